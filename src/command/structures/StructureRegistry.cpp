#include "command/structures/StructureRegistry.h"

#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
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
    RecordIndex structureIndex;  // first record of a name
};

Registry& registry() {
    static Registry instance;
    return instance;
}

std::atomic<void (*)()> g_filler{nullptr};
std::atomic<bool> g_filled{false};
std::once_flag g_fillOnce;
thread_local bool t_filling = false;  // this thread runs the filler

// The registry, filled first when a filler is named: every use but the
// filler's own registrations, so records keep the order they had when the
// catalogue was registered at start-up.
Registry& filledRegistry() {
    if (!t_filling && !g_filled.load(std::memory_order_acquire)) {
        if (void (*const fill)() = g_filler.load()) {
            std::call_once(g_fillOnce, [fill] {
                t_filling = true;
                fill();
                t_filling = false;
                g_filled.store(true, std::memory_order_release);
            });
        }
    }
    return registry();
}

bool findIn(Registry const& r, std::string_view name, std::uint64_t& index) {
    auto const found = r.structureIndex.find(name);
    if (found == r.structureIndex.end()) return false;
    index = found->second;
    return true;
}

}  // namespace

void SetStructureRegistryFiller(void (*fill)()) { g_filler.store(fill); }

void AddStructure(char const* name) {
    Registry& r = filledRegistry();
    StructureRecord record;
    record.name = storedText(name);
    r.structureIndex.emplace(record.name, r.structures.size());
    r.structures.push_back(std::move(record));
}

void AddStructureMember(char const* structure, char const* member, unsigned long const& offset,
                        unsigned long const& size, char const* type) {
    if (structure == nullptr) return;
    Registry& r = filledRegistry();
    std::uint64_t index = 0;
    if (!findIn(r, structure, index)) return;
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
    Registry& r = filledRegistry();
    if (findIn(r, name, index)) r.structures[index].size = size;
}

std::uint64_t structureInstanceCount() { return filledRegistry().structures.size(); }

std::uint64_t memberInstanceCount() { return filledRegistry().members.size(); }

StructureRecord const* structureInstance(std::uint64_t index) {
    Registry const& r = filledRegistry();
    return index < r.structures.size() ? &r.structures[index] : nullptr;
}

MemberRecord const* memberInstance(std::uint64_t index) {
    Registry const& r = filledRegistry();
    return index < r.members.size() ? &r.members[index] : nullptr;
}

bool findStructure(std::string_view name, std::uint64_t& index) { return findIn(filledRegistry(), name, index); }
