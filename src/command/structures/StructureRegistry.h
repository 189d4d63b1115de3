#pragma once
// The controller structure registry: for every registered structure its name
// and declared size, for every member its name, offset, size and type text.
// Filled once, on its first use from any thread, by the filler the command
// module's start-up names (Interface::CommandMod::InitializeModule), so a
// run that reads no structure never builds it; afterwards only read,
// without locks. Records are only appended; a record's index never changes
// and its texts stay valid for the life of the process. Names and type texts are kept to their first 63
// characters. Nothing here reports an error or writes a log.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A map from a name to a record index, looked up by any text of the name
// without building a string.
struct RecordNameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>{}(name); }
};
using RecordIndex = std::unordered_map<std::string, std::uint64_t, RecordNameHash, std::equal_to<>>;

// One registered structure.
struct StructureRecord {
    std::string name;
    std::uint64_t size = 0;                // declared size; 0 until SetStructureSize
    std::vector<std::uint64_t> members;    // member record indices, registration order
    RecordIndex memberIndex;               // first member record of a name
};

// One registered member.
struct MemberRecord {
    std::uint64_t structureIndex = 0;
    std::string name;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;                // for an array, the whole array
    std::string type;                      // as stored, without a "VA_" prefix
};

// Names the work that fills the registry (it calls the three functions
// below); it runs once, on the first use of any function below but its own
// calls.
void SetStructureRegistryFiller(void (*fill)());

// Appends a structure record of size 0. A name registered again gets a second
// record that no lookup finds.
void AddStructure(char const* name);

// Appends a member record to the first structure of that name; the type text
// loses a leading "VA_". Does nothing when the structure is not registered.
void AddStructureMember(char const* structure, char const* member, unsigned long const& offset,
                        unsigned long const& size, char const* type);

// Sets the declared size of the first structure of that name; does nothing
// when it is not registered.
void SetStructureSize(char const* name, unsigned long const& size);

// Number of structure and member records.
std::uint64_t structureInstanceCount();
std::uint64_t memberInstanceCount();

// The record at index, or null past the end.
StructureRecord const* structureInstance(std::uint64_t index);
MemberRecord const* memberInstance(std::uint64_t index);

// Index of the first structure record of that name; false when none.
bool findStructure(std::string_view name, std::uint64_t& index);
