// Every registered controller structure laid over a buffer of any length and
// any content, as the dumps lay them over what a controller answered: each
// member read, described and written. Nothing is read or written outside the
// buffer (sized exactly), a member not wholly inside it reads as empty text
// and is not written, and writing a member changes no byte outside it.

#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "command/CommandMod.h"
#include "command/structures/StructureProxy.h"
#include "command/structures/StructureRegistry.h"

namespace StructureProxies {

namespace {

std::uint64_t Structures()
{
    static const std::uint64_t count = [] {
        Interface::CommandMod::InitializeModule(false);
        return structureInstanceCount();
    }();
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::uint64_t count = Structures();
    Fuzz::Input input(data, size);
    const StructureRecord* record = structureInstance(input.Take<std::uint16_t>() % count);
    const std::string written = input.Chunk();
    const std::string memberChoice = input.Chunk();
    Fuzz::ExactBuffer buffer(input.Rest());

    StructureProxy proxy(record->name.c_str(), buffer.data(), buffer.size());
    const Common::list<const char*> members = proxy.memberNameList();
    for (const char* member : members) {
        std::string type;
        unsigned long memberSize = 0;
        unsigned long offset = 0;
        bool isStructure = false;
        proxy.MemberInfo(member, type, memberSize, offset, isStructure);
        const bool inside = offset + memberSize <= buffer.size();
        const std::string text = proxy.read(member);
        FUZZ_CHECK(inside || text.empty(), std::string("a member past the buffer read as ") + text);
    }
    // One member written with text from the input.
    if (!members.empty()) {
        auto chosen = members.begin();
        std::advance(chosen, memberChoice.size() % members.size());
        std::string type;
        unsigned long memberSize = 0;
        unsigned long offset = 0;
        bool isStructure = false;
        proxy.MemberInfo(*chosen, type, memberSize, offset, isStructure);
        const std::vector<std::uint8_t> before = buffer.bytes();
        proxy.Write(*chosen, written);
        const bool inside = offset + memberSize <= buffer.size();
        for (std::size_t i = 0; i < before.size(); ++i) {
            const bool inMember = inside && i >= offset && i < offset + memberSize;
            FUZZ_CHECK(inMember || before[i] == buffer.bytes()[i],
                       record->name + "." + *chosen + " wrote byte " + std::to_string(i));
        }
    }
    return 0;
}

std::vector<std::string> Fuzz::Seeds()
{
    // Each structure over a buffer of its declared size, half filled.
    std::vector<std::string> seeds;
    const std::uint64_t count = Structures();
    for (std::uint64_t index = 0; index < count && index < 0xFFFF; index += 7) {
        const StructureRecord* record = structureInstance(index);
        std::string bytes(record->size, '\0');
        for (std::size_t i = 0; i < bytes.size() / 2; ++i) {
            bytes[i] = static_cast<char>(0x20 + i % 95);
        }
        seeds.push_back(Seed().Put<std::uint16_t>(static_cast<std::uint16_t>(index)).Chunk("0x12").Chunk("").Raw(bytes).Bytes());
    }
    return seeds;
}

}  // namespace StructureProxies
