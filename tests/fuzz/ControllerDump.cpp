// The Identify Controller reply, of any content and of any length from the
// fixed 1024 bytes up (a controller may report a longer structure), dumped
// and annotated as the controller dump does for a controller of any number
// of physical units. Nothing is read outside the reply (sized exactly); an
// extended drive map lies inside it and past its start, its size counts its
// kept bytes in bits, and each of its bit nodes names a position inside it.

#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "command/CommandMod.h"
#include "diagnostics/ControllerDumpSteps.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/DumpAnnotation.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "sim/SimulatedArrayController.h"

namespace {

namespace Tree = Interface::DiagnosticMod::AttributeComposite;
constexpr std::size_t FIXED_LENGTH = 1024;

Operations::ReadDeviceDiagnosticInfo& Reader()
{
    static Operations::ReadDeviceDiagnosticInfo* reader = [] {
        Interface::CommandMod::InitializeModule(false);
        return new Operations::ReadDeviceDiagnosticInfo();
    }();
    return *reader;
}

std::string Text(DumpTree::NodePtr const& node, char const* key)
{
    DumpTree::AttributeMap attributes = DumpTree::attributesOf(*node);
    auto const found = attributes.find(key);
    return found == attributes.end() ? std::string() : found->second.value.toString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Operations::ReadDeviceDiagnosticInfo& reader = Reader();
    Fuzz::Input input(data, size);
    auto const units = input.Take<std::uint16_t>();
    std::string bytes = input.Rest();
    if (bytes.size() < FIXED_LENGTH) {
        bytes.resize(FIXED_LENGTH, '\0');
    }
    Operations::ControllerDump::IdentifyReply reply(bytes.size());
    std::memcpy(reply.get(), bytes.data(), bytes.size());
    auto const* const reply_bytes = reinterpret_cast<unsigned char const*>(reply.get());

    DumpTree::NodePtr const section = DumpAnnotation::addStructure(DumpTree::NodePtr(), "IDENTIFY_CONTROLLER");
    reader.ProcessStructure("IDENTIFY_CONTROLLER", reply_bytes, static_cast<unsigned long>(reply.byteSize()), section,
                            Operations::ReadDeviceDiagnosticInfo::DevicePtr());
    Operations::ControllerDump::annotateIdentifyController(section, reply, units);

    for (auto member = section->beginChild(); member != section->endChild(); ++member) {
        std::string const name = Text(*member, Tree::ATTR_NAME_NAME);
        if (name.rfind("bExtended", 0) != 0) {
            continue;
        }
        FUZZ_CHECK(units > 128, name + " written for " + std::to_string(units) + " units");
        unsigned long long const offset = std::stoull(Text(*member, Tree::ATTR_NAME_OFFSET));
        unsigned long long const bits = std::stoull(Text(*member, Tree::ATTR_NAME_SIZE));
        FUZZ_CHECK(offset != 0 && bits % 8 == 0 && offset + bits / 8 <= reply.byteSize(),
                   name + " at " + std::to_string(offset) + " of " + std::to_string(bits) + " bits");
        FUZZ_CHECK(bits / 8 <= (units + 7u) / 8u, name + " longer than the units' map");
        for (auto bit = (*member)->beginChild(); bit != (*member)->endChild(); ++bit) {
            unsigned long long const position = std::stoull(Text(*bit, Tree::ATTR_NAME_VALUE));
            FUZZ_CHECK(position < bits, name + " names position " + std::to_string(position));
            FUZZ_CHECK((reply_bytes[offset + position / 8] >> (position % 8) & 1u) != 0,
                       name + " names a clear position " + std::to_string(position));
        }
    }
    return 0;
}

std::vector<std::string> Fuzz::Seeds()
{
    std::vector<std::string> seeds;
    // The simulated controller's replies: 128 units; 129 units with the
    // extended maps and a zoned-in map running past the reply; a longer reply.
    struct Shape {
        std::uint16_t units;
        std::uint16_t zonedIn;
        std::uint32_t length;
    };
    for (Shape const shape : {Shape{128, 0, 0}, Shape{129, 1020, 0}, Shape{300, 1100, 1536}}) {
        Sim::ArrayControllerDescription description;
        description.maxPhysicalUnits = shape.units;
        description.drives.present = {0, 5, 127, 128};
        description.diagnostics.swappedCableFlags = 0xA5;
        description.diagnostics.redundancy = {0x1F, 0, 0x01, 11};
        description.diagnostics.zonedInMapOffset = shape.zonedIn;
        description.diagnostics.identifyLength = shape.length;
        description.evenMoreFlagsValid = true;
        description.fixedStructureLength = 1024;
        description.information.evenMoreFlags = 0x7FFF0000;
        description.information.extraFlags = 0x03;
        std::vector<std::uint8_t> const image = Sim::IdentifyControllerImage(description);
        seeds.push_back(Fuzz::Seed()
                            .Put<std::uint16_t>(shape.units)
                            .Raw(std::string(image.begin(), image.end()))
                            .Bytes());
    }
    return seeds;
}
