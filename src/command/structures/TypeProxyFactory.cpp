/*
 * Keeps one static list of type proxies and answers lookups by scanning it from the front. Add and
 * both lookups share the same scan, so a name that blocks a second registration is one a lookup
 * would find. The list has no lock, so registration must be over before other threads search it.
 */
#include "command/structures/TypeProxyFactory.h"

#include "common/containers/Less.h"

Common::list<Common::shared_ptr<TypeProxy>> TypeProxyFactory::m_typeProxyList;

namespace {

// The first listed proxy named `name`; null when none.
Common::shared_ptr<TypeProxy> const* listed(Common::list<Common::shared_ptr<TypeProxy>> const& proxies,
                                            std::string_view name) {
    for (auto const& proxy : proxies) {
        // The list is public, so an empty pointer could get in without Add; this test keeps name()
        // from being called through one.
        if (proxy && Common::SameText(proxy->name(), name)) return &proxy;
    }
    return nullptr;
}

}  // namespace

Common::shared_ptr<TypeProxy> TypeProxyFactory::find(std::string_view name) const {
    auto const* const proxy = listed(m_typeProxyList, name);
    return proxy != nullptr ? *proxy : Common::shared_ptr<TypeProxy>();
}

TypeProxy const* TypeProxyFactory::findProxy(std::string_view name) const {
    auto const* const proxy = listed(m_typeProxyList, name);
    return proxy != nullptr ? proxy->get() : nullptr;
}

void TypeProxyFactory::Add(Common::shared_ptr<TypeProxy> proxy) {
    // The empty test must come first, since name() is called through the pointer.
    if (!proxy || find(proxy->name())) return;
    m_typeProxyList.push_back(proxy);
}

void TypeProxyFactory::RegisterStandardProxies() {
    // The list is static, so what this local object adds is seen through every other instance.
    TypeProxyFactory factory;
    factory.Add(Common::make_shared<NumberTypeProxy<unsigned char, true>>("BYTE"));
    factory.Add(Common::make_shared<NumberTypeProxy<unsigned short, true>>("WORD"));
    factory.Add(Common::make_shared<NumberTypeProxy<unsigned int, true>>("DWORD"));
    factory.Add(Common::make_shared<NumberTypeProxy<unsigned long long, true>>("QWORD"));
    factory.Add(Common::make_shared<NumberArrayTypeProxy<unsigned char, true>>("BYTE []"));
    factory.Add(Common::make_shared<NumberArrayTypeProxy<unsigned short, true>>("WORD []"));
    factory.Add(Common::make_shared<NumberArrayTypeProxy<unsigned int, true>>("DWORD []"));
    factory.Add(Common::make_shared<NumberArrayTypeProxy<unsigned long long, true>>("QWORD []"));
    factory.Add(Common::make_shared<StringTypeProxy>("char"));
    factory.Add(Common::make_shared<StringTypeProxy>("char []"));
    factory.Add(Common::make_shared<NullTypeProxy>("RESERVED"));
    factory.Add(Common::make_shared<NullTypeProxy>("RESERVED []"));
}
