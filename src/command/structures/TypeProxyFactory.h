#pragma once
// The process-wide list of type proxies, looked up by member type text.
// Filled once at start-up (RegisterStandardProxies), afterwards only read,
// without locks.

#include <string>
#include <string_view>

#include "command/structures/TypeProxy.h"
#include "common/containers/List.h"
#include "common/containers/SharedPtr.h"

class TypeProxyFactory {
public:
    // The first listed proxy whose name equals name exactly (length and every
    // character); an empty pointer when none does.
    Common::shared_ptr<TypeProxy> find(std::string_view name) const;
    // The same proxy without sharing it (proxies stay listed for the life of
    // the process); null when none.
    TypeProxy const* findProxy(std::string_view name) const;

    // Appends proxy unless a proxy of the same name is already listed, in which
    // case the list is unchanged and the first one stays in effect. An empty
    // pointer is ignored.
    void Add(Common::shared_ptr<TypeProxy> proxy);

    // Registers the twelve proxies of the registry's member types, in this
    // order: "BYTE", "WORD", "DWORD", "QWORD", their " []" arrays, "char",
    // "char []", "RESERVED", "RESERVED []". Harmless to call again.
    static void RegisterStandardProxies();

    static Common::list<Common::shared_ptr<TypeProxy>> m_typeProxyList;
};
