#include "command/structures/StructureRegistry.h"

#include <cstring>
#include <deque>
#include <unordered_map>

namespace {

// Texts are kept as a 64-character field would hold them: at most 63 characters.
constexpr std::size_t kMaxText = 63;

std::string storedText(char const* text) {
    if (text == nullptr) return {};
    return std::string(text, strnlen(text, kMaxText));
}

// Deques keep every record, and so every name's storage, in place as they grow.
struct Registry {
    std::deque<StructureRecord> structures;
    std::deque<MemberRecord> members;
    std::unordered_map<std::string, std::uint64_t> structureIndex;  // first record of a name
};

Registry& registry() {
    static Registry instance;
    return instance;
}

}  // namespace

void AddStructure(char const* name) {
    Registry& r = registry();
    StructureRecord record;
    record.name = storedText(name);
    r.structureIndex.emplace(record.name, r.structures.size());
    r.structures.push_back(std::move(record));
}

void AddStructureMember(char const* structure, char const* member, unsigned long const& offset,
                        unsigned long const& size, char const* type) {
    if (structure == nullptr) return;
    std::uint64_t index = 0;
    if (!findStructure(structure, index)) return;
    Registry& r = registry();
    // Base member types are handed over with a "VA_" prefix; the registry
    // stores them without it.
    char const* typeText = type == nullptr ? "" : type;
    if (std::strncmp(typeText, "VA_", 3) == 0) typeText += 3;
    MemberRecord record;
    record.structureIndex = index;
    record.name = storedText(member);
    record.offset = offset;
    record.size = size;
    record.type = storedText(typeText);
    r.structures[index].memberIndex.emplace(record.name, r.members.size());
    r.structures[index].members.push_back(r.members.size());
    r.members.push_back(std::move(record));
}

void SetStructureSize(char const* name, unsigned long const& size) {
    if (name == nullptr) return;
    std::uint64_t index = 0;
    if (findStructure(name, index)) registry().structures[index].size = size;
}

std::uint64_t structureInstanceCount() { return registry().structures.size(); }

std::uint64_t memberInstanceCount() { return registry().members.size(); }

StructureRecord const* structureInstance(std::uint64_t index) {
    Registry const& r = registry();
    return index < r.structures.size() ? &r.structures[index] : nullptr;
}

MemberRecord const* memberInstance(std::uint64_t index) {
    Registry const& r = registry();
    return index < r.members.size() ? &r.members[index] : nullptr;
}

bool findStructure(std::string const& name, std::uint64_t& index) {
    Registry const& r = registry();
    auto const found = r.structureIndex.find(name);
    if (found == r.structureIndex.end()) return false;
    index = found->second;
    return true;
}
