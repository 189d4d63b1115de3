#include "command/structures/StructureProxy.h"

#include <cstring>

#include "command/structures/StructureRegistry.h"
#include "command/structures/TypeProxyFactory.h"

namespace {

std::string const kArraySuffix = " []";

bool endsWithArraySuffix(std::string const& text) {
    return text.size() >= kArraySuffix.size() &&
           text.compare(text.size() - kArraySuffix.size(), kArraySuffix.size(), kArraySuffix) == 0;
}

bool namesStructure(std::string const& typeText) {
    std::string_view base = typeText;
    if (endsWithArraySuffix(typeText)) base.remove_suffix(kArraySuffix.size());
    std::uint64_t index = 0;
    return findStructure(base, index);
}

// The rendering of members whose type has no proxy.
HexTypeProxy const& hexProxy() {
    static HexTypeProxy const proxy;
    return proxy;
}

// The proxy that renders a member of that type text: its own, else the raw one.
TypeProxy const& proxyFor(std::string const& type) {
    TypeProxy const* const proxy = TypeProxyFactory().findProxy(type);
    return proxy != nullptr ? *proxy : hexProxy();
}

}  // namespace

StructureProxy::StructureProxy(char const* structureName, unsigned char* buffer, unsigned long length)
    : m_buffer(buffer), m_length(buffer == nullptr ? 0 : length) {
    if (structureName != nullptr) m_bound = findStructure(structureName, m_structureIndex);
}

StructureProxy::StructureProxy(char const* structureName, unsigned char* buffer)
    : StructureProxy(structureName, buffer, 0) {
    if (m_buffer != nullptr) m_length = getStructureSize();
}

std::uint64_t StructureProxy::getStructureSize() const {
    StructureRecord const* record = m_bound ? structureInstance(m_structureIndex) : nullptr;
    return record == nullptr ? 0 : record->size;
}

Common::list<char const*> StructureProxy::memberNameList() const {
    Common::list<char const*> names;
    StructureRecord const* record = m_bound ? structureInstance(m_structureIndex) : nullptr;
    if (record == nullptr) return names;
    for (std::uint64_t index : record->members) names.push_back(memberInstance(index)->name.c_str());
    return names;
}

std::vector<MemberRecord const*> StructureProxy::members() const {
    std::vector<MemberRecord const*> members;
    StructureRecord const* record = m_bound ? structureInstance(m_structureIndex) : nullptr;
    if (record == nullptr) return members;
    members.reserve(record->members.size());
    // Without repeated names every record is the first of its name.
    bool const repeated = record->memberIndex.size() != record->members.size();
    for (std::uint64_t index : record->members) {
        MemberRecord const* member = memberInstance(index);
        if (repeated) member = findMember(member->name.c_str());
        members.push_back(member);
    }
    return members;
}

MemberRecord const* StructureProxy::findMember(char const* member) const {
    StructureRecord const* record = m_bound ? structureInstance(m_structureIndex) : nullptr;
    if (record == nullptr || member == nullptr) return nullptr;
    auto const found = record->memberIndex.find(std::string_view(member));
    return found == record->memberIndex.end() ? nullptr : memberInstance(found->second);
}

bool StructureProxy::insideBuffer(MemberRecord const& member) const {
    return m_buffer != nullptr && member.offset <= m_length && member.size <= m_length - member.offset;
}

void StructureProxy::MemberInfo(char const* member, std::string& typeName, unsigned long& size,
                                unsigned long& offset, bool& isStructure) const {
    MemberRecord const* found = findMember(member);
    if (found != nullptr) MemberInfo(*found, typeName, size, offset, isStructure);
}

void StructureProxy::MemberInfo(MemberRecord const& record, std::string& typeName, unsigned long& size,
                                unsigned long& offset, bool& isStructure) const {
    bool const hasProxy = TypeProxyFactory().findProxy(record.type) != nullptr;
    isStructure = namesStructure(record.type);
    typeName = hasProxy || isStructure ? record.type : hexProxy().name();
    size = record.size;
    offset = record.offset;
}

std::string StructureProxy::read(char const* member) const {
    MemberRecord const* found = findMember(member);
    return found != nullptr ? read(*found) : std::string();
}

std::string StructureProxy::read(MemberRecord const& record) const {
    // Only members that lie wholly inside the buffer are rendered.
    if (!insideBuffer(record)) return {};
    unsigned long const size = record.size;
    std::string text;
    proxyFor(record.type).Read(m_buffer + record.offset, size, text);
    return text;
}

void StructureProxy::Write(char const* member, std::string const& text) {
    MemberRecord const* found = findMember(member);
    if (found == nullptr || !insideBuffer(*found)) return;
    MemberRecord const& record = *found;
    unsigned long const size = record.size;
    unsigned char* data = m_buffer + record.offset;
    proxyFor(record.type).Write(data, size, text);
}
