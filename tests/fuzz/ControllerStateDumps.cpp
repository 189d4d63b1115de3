// The controller state dumps over hostile controller answers through the
// stand-in driver: surface status (70h, with any structure length it
// reports), maintenance (17h), expansion ability (59h) and erase progress
// (E5h), on a controller of any unit limits with a few logical and physical
// drives; then MNP status (72h), sensor data (78h), the two online firmware
// activation reads (D4h), the out-of-band messaging interface (80h) and the
// three backplane discovery protocol sets (83h). An input's first byte
// picks one of these dumps, so a run costs one parse; for most inputs the
// unit limits stay at most 129 and only the start of each reply reaches
// the dump, the larger limits and the rest of the bytes only when that
// byte's high four bits are all set.
//
// Promises checked: each dump writes one section or one failure record
// (the backplane dump one per set); a pseudo-member's value holds as many
// elements as its size says; entries stand in ascending order, inside their
// array, and only for drives that exist (surface status, expansion ability)
// or for non-zero elements; a backplane set decodes at most the 16 ports its
// reply holds; a configuration byte gets at most its reading's four nodes.

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "OneNodeTree.h"
#include "StandInDriver.h"
#include "common/containers/Less.h"
#include "core/tree/ModRoot.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "diagnostics/frame/StateDumpFrame.h"
#include "sim/controllers/BmicController.h"
#include "sim/drivers/Bytes.h"
#include "sim/drivers/RaidDriverDevice.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/devices/logical/LogicalDrive.h"
#include "sysmod/CommandTestSupport.h"

namespace ControllerStateDumps {

using namespace Fuzz;

namespace {

namespace Tree = Interface::DiagnosticMod::AttributeComposite;
using DevicePtr = Common::shared_ptr<Core::Device>;
using NodePtr = DumpTree::NodePtr;

const char* const NODE = "/dev/tlrix/c0d0";
const std::uint16_t UNITS[] = {0, 16, 32, 64, 128, 129, 300, 65535};
// The members the dumps build by hand (their size counts elements).
const std::set<std::string, Common::less<std::string>> PSEUDO_MEMBERS = {
    "wExtendedSurfaceAnalysisStatus", "dwExtendedSurfaceAnalysisPassTime", "dwExtendedSurfaceAnalysisPassCount",
    "wExtendedControllerResets", "dwExtendedBlocksReassigned", "qwExtendedInconsistentBlock",
    "qwExtendedCurrentBlock", "dwVolumeParityInconsistenciesRepaired", "dwDriveParityInconsistenciesRepaired",
    "dwExtendedInitializationPercentComplete", "bExtendedMaintenanceFlags", "bExtendedTransformationCapabilityStatus",
    "wPhysicalDriveEraseState", "wLogicalDriveEraseState"};

// Features rare below 16 hits, not 255 (README.md): with the default, the
// search of the rare-feature list costs a tenth of a run. Most inputs are cut
// (WHOLE_REPLIES) and cost a few times less than the whole ones: libFuzzer
// schedules the cheaper inputs of its corpus more.
const DefaultFlags FLAGS{"-entropic_feature_frequency_threshold=16", "-entropic_scale_per_exec_time=1"};

Nodes& Fixed()
{
    return OneNodeTree(NODE);
}

// The node's text under `key`, in place where it holds one (else made in
// `scratch`): most members are looked at only by name.
const std::string& textIn(const NodePtr& node, const char* key, std::string& scratch)
{
    const DumpTree::AttributeMap& attributes = DumpTree::attributesOf(*node);
    auto found = attributes.find(key);
    if (found == attributes.end()) {
        scratch.clear();
        return scratch;
    }
    return found->second.text(scratch);
}

std::string textOf(const NodePtr& node, const char* key)
{
    const DumpTree::AttributeMap& attributes = DumpTree::attributesOf(*node);
    auto found = attributes.find(key);
    return found == attributes.end() ? std::string() : found->second.value.toString();
}

// The drive number an entry's association names, as text.
std::string namedDrive(const NodePtr& entry, bool& logical)
{
    const DumpTree::AttributeMap& attributes = DumpTree::attributesOf(*entry);
    auto found = attributes.find(Tree::ATTR_NAME_ASSOCIATION);
    const auto* association =
        found == attributes.end() ? nullptr : found->second.value.getIf<DumpTree::Selector>();
    if (association == nullptr) {
        return std::string();
    }
    auto drive = association->find("ATTR_NAME_DRIVE_NUMBER");
    logical = drive != association->end();
    if (!logical) {
        drive = association->find("ATTR_NAME_DEVICE_NUMBER");
    }
    return drive == association->end() ? std::string() : drive->second.value.toString();
}

void ExpectSoundSection(const NodePtr& root, const StateDump::DriveLists& lists, bool existingOnly)
{
    FUZZ_CHECK(std::distance(root->beginChild(), root->endChild()) == 1, "a dump without exactly one section");
    for (auto section = root->beginChild(); section != root->endChild(); ++section) {
        for (auto member = (*section)->beginChild(); member != (*section)->endChild(); ++member) {
            std::string scratch;
            const bool pseudo = PSEUDO_MEMBERS.count(textIn(*member, Tree::ATTR_NAME_NAME, scratch)) != 0;
            const std::string size = pseudo ? textOf(*member, Tree::ATTR_NAME_SIZE) : std::string();
            if (pseudo) {
                std::istringstream items(textOf(*member, Tree::ATTR_NAME_VALUE));
                std::string item;
                unsigned long long count = 0;
                while (items >> item) {
                    ++count;
                }
                FUZZ_CHECK(std::to_string(count) == size, "a pseudo-member whose value and size differ");
            }
            long long previous = -1;
            for (auto entry = (*member)->beginChild(); entry != (*member)->endChild(); ++entry) {
                if ((*entry)->first != Tree::ATTR_NAME_INDEX) {
                    continue;
                }
                const long long index = std::stoll(textOf(*entry, Tree::ATTR_NAME_VALUE));
                FUZZ_CHECK(index > previous, "entries out of order");
                previous = index;
                if (pseudo) {
                    FUZZ_CHECK(index < std::stoll(size), "an entry past its array");
                }
                if (existingOnly && (*section)->first == Tree::ATTR_NAME_STRUCTURE) {
                    bool logical = false;
                    const std::string drive = namedDrive(*entry, logical);
                    FUZZ_CHECK((logical ? lists.logical : lists.physical).contains(drive),
                               "an entry for a drive that does not exist: " + drive);
                }
            }
        }
    }
}

// The dumps, one per input: an input drives only the parse it picks.
enum Dump : std::uint8_t {
    MAINTENANCE, SURFACE, EXPANSION, ERASE, MNP, SENSORS, OFA_STATUS, OFA_REASONS, OUT_OF_BAND, BACKPLANE, DUMPS
};
// The dumps of an input's first byte (its low four bits): the maintenance
// and backplane dumps, the dearest, come less often.
const Dump CHOICES[16] = {MAINTENANCE, SURFACE,    SURFACE,     EXPANSION,   ERASE,       MNP,
                          MNP,         SENSORS,    SENSORS,     OFA_STATUS,  OFA_STATUS,  OFA_REASONS,
                          OFA_REASONS, OUT_OF_BAND, OUT_OF_BAND, BACKPLANE};
// With WHOLE_REPLIES: every unit limit and every reply byte.
// Otherwise the limits up to 129 and the first bytes of each reply.
constexpr unsigned SMALL_UNITS = 6;
constexpr std::size_t REPLY_START = 128;

void Run(Input& input, bool fuzzing)
{
    Nodes& nodes = Fixed();
    const auto selector = input.Take<std::uint8_t>();
    const bool whole = WholeReplies(selector);
    const Dump dump = CHOICES[selector & 0x0F];
    const unsigned limits = whole ? std::size(UNITS) : SMALL_UNITS;
    const std::uint16_t logicalUnits = UNITS[input.Pick(limits)];
    const std::uint16_t physicalUnits = UNITS[input.Pick(limits)];
    const std::uint8_t drives = static_cast<std::uint8_t>(input.Pick(256));
    if (fuzzing) {
        nodes.Driver().Script(&input);
        nodes.Driver().Cap(whole ? 0 : REPLY_START);
    }
    DevicePtr const root = (new Schema::ModRoot())->getDevicePtr();
    static const std::string controllerInfo =
        CommandTest::DeviceInfo({NODE, 0, "CISS:0000000000000000", "CISS:0000000000000000", "ARRAY_CONTROLLER"});
    DevicePtr const controller(new Schema::ArrayController(controllerInfo, false, logicalUnits, physicalUnits, "5"));
    root->receive(controller);
    // A few drives: logical drives 0, 3, 40 and physical drives 0, 5, 130 as
    // the input's bits say.
    const unsigned short numbers[] = {0, 3, 40};
    const unsigned short devices[] = {0, 5, 130};
    // Their device information texts, made once.
    static const std::string driveInfos[] = {
        CommandTest::DeviceInfo({NODE, 0, "PD0", "PD", "PHYSICAL_DRIVE"}),
        CommandTest::DeviceInfo({NODE, 0, "PD5", "PD", "PHYSICAL_DRIVE"}),
        CommandTest::DeviceInfo({NODE, 0, "PD130", "PD", "PHYSICAL_DRIVE"})};
    for (unsigned i = 0; i < 3; ++i) {
        if ((drives >> i) & 1) {
            controller->receive(DevicePtr(new Schema::LogicalDrive(numbers[i], "")));
        }
        if ((drives >> (i + 3)) & 1) {
            controller->receive(DevicePtr(
                new Schema::PhysicalDrive(driveInfos[i], devices[i], Schema::PhysicalDrive::DRIVE_TYPE_DATA)));
        }
    }
    BMICDevice& bmic = dynamic_cast<BMICDevice&>(*controller);
    Core::Device& device = *controller;
    const StateDump::DriveLists lists = StateDump::driveListsOf(controller);

    Operations::ReadDeviceDiagnosticInfo reader;
    NodePtr const out = DumpTree::newNode(Tree::ATTR_NAME_DIAGNOSTIC_DATA, DumpTree::AttributeMap());
    const auto sections = [](const NodePtr& node) { return std::distance(node->beginChild(), node->endChild()); };
    switch (dump) {
    case MAINTENANCE:
        reader.GetSenseMaintenance(bmic, out);
        ExpectSoundSection(out, lists, false);
        break;
    case SURFACE:
        reader.GetSenseSurfaceStatus(bmic, out);
        ExpectSoundSection(out, lists, true);
        break;
    case EXPANSION:
        reader.GetSenseExpansionAbility(bmic, out, lists.logical);
        ExpectSoundSection(out, lists, true);
        break;
    case ERASE:
        reader.GetSenseEraseProgress(bmic, out);
        ExpectSoundSection(out, lists, false);
        break;
    case MNP:
    case SENSORS:
    case OFA_STATUS:
    case OFA_REASONS:
        if (dump == MNP) {
            reader.GetSenseMNPStatus(bmic, out);
        } else if (dump == SENSORS) {
            reader.GetSensorInfo(bmic, out);
        } else if (dump == OFA_STATUS) {
            reader.GetOFAData(device, out);
        } else {
            reader.GetOFAValidateInfo(device, out);
        }
        FUZZ_CHECK(sections(out) == 1, "a plain dump without exactly one section");
        break;
    case OUT_OF_BAND:
        reader.GetOOBMessagingInterface(device, out);
        FUZZ_CHECK(sections(out) == 1, "the out-of-band dump without exactly one section");
        for (auto member = (*out->beginChild())->beginChild(); member != (*out->beginChild())->endChild(); ++member) {
            FUZZ_CHECK(sections(*member) <= 4, "a configuration byte with more nodes than its reading has");
        }
        break;
    default:
        reader.GetBackplaceDiscoveryProtocol(device, out);
        FUZZ_CHECK(sections(out) == 3, "the backplane dump without one section per set");
        for (auto set = out->beginChild(); set != out->endChild(); ++set) {
            for (auto list = (*set)->beginChild(); list != (*set)->endChild(); ++list) {
                if (textOf(*list, Tree::ATTR_NAME_NAME) == "Connector Structure decoded per Port") {
                    FUZZ_CHECK(sections(*list) <= 16, "more ports than the reply holds");
                }
            }
        }
        break;
    }
    nodes.Driver().Script(nullptr);
    nodes.Driver().Cap(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input input(data, size);
    Run(input, true);
    return 0;
}

std::vector<std::string> Fuzz::Seeds()
{
    Nodes& nodes = Fixed();
    std::vector<std::string> seeds;
    for (std::uint16_t variant = 0; variant < 3; ++variant) {
        // Surface status with every extended array in a longer reply.
        std::vector<std::uint8_t> surface(8192, 0);
        Sim::PutLE(surface.data(), 1422, surface.size(), 4);
        Sim::PutLE(surface.data(), 1426, 8 << variant, 2);
        Sim::PutLE(surface.data(), 1428, 16 << variant, 2);
        Sim::PutLE(surface.data(), 1430, 1394 + 30 * variant, 4);
        for (std::size_t field = 1394; field <= 1418; field += 4) {
            Sim::PutLE(surface.data(), field, 7200 + (field - 1394) * 16, 4);
        }
        for (std::size_t i = 7200; i < surface.size(); i += 3) {
            surface[i] = static_cast<std::uint8_t>(i);
        }
        std::vector<std::uint8_t> maintenance(512, 0);
        maintenance[8 + 5] = 0x07;
        Sim::PutLE(maintenance.data(), 264, 300, 2);
        maintenance[300 + 130] = 0x03;
        std::vector<std::uint8_t> expansion(512, 0);
        Sim::PutLE(expansion.data(), 0, 0x15u << variant, 4);
        expansion[8 + 3] = 2;
        Sim::PutLE(expansion.data(), 40, 52, 2);
        Sim::PutLE(expansion.data(), 42, 64, 2);
        Sim::PutLE(expansion.data(), 44, 116, 4);
        expansion[52 + 40] = 3;
        std::vector<std::uint8_t> erase(1032, 0);
        Sim::PutLE(erase.data(), 0, 1024, 4);
        Sim::PutLE(erase.data(), 4, 1028, 4);
        Sim::PutLE(erase.data(), 8, 2, 2);
        Sim::PutLE(erase.data(), 10, 2, 2);
        Sim::PutLE(erase.data(), 12, erase.size(), 4);
        Sim::PutLE(erase.data(), 16, 24, 4);
        Sim::PutLE(erase.data(), 1026, 3, 2);
        Sim::PutLE(erase.data(), 1028, 0x110, 2);

        auto controller = std::make_shared<Sim::BmicController>();
        controller->SetReadData(0x70, surface);
        controller->SetReadData(0x17, maintenance);
        controller->SetReadData(0x59, expansion);
        controller->SetReadData(0xE5, erase);
        // MNP status, sensor data, activation status and reasons, the
        // interface settings (PBSI active, MCTP pending) and a backplane set
        // of two ports (every set answers the same).
        controller->SetReadData(0x72, std::vector<std::uint8_t>(16, static_cast<std::uint8_t>(variant)));
        controller->SetReadData(0x78, std::vector<std::uint8_t>(1516, 0x11));
        controller->SetReadData(0xD4, {0x01, 0x81, 0x20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        std::vector<std::uint8_t> outOfBand(256, 0);
        outOfBand[0] = 1;
        outOfBand[1] = 0x0B;
        outOfBand[4] = 2;
        outOfBand[5] = 0x18;
        controller->SetReadData(0x80, outOfBand);
        std::vector<std::uint8_t> backplane(98, 0);
        backplane[0] = static_cast<std::uint8_t>(2 + 15 * variant);
        backplane[1] = 6;
        backplane[2] = 1;
        backplane[3] = 6;
        controller->SetReadData(0x83, backplane);
        auto node = std::make_shared<Sim::RaidDriverDevice>();
        node->SetController(controller);

        for (std::uint16_t dump = 0; dump < DUMPS; ++dump) {
            std::uint8_t selector = 0;
            while (CHOICES[selector] != dump) {
                ++selector;
            }
            Seed prefix;
            prefix.Put<std::uint8_t>(selector | WHOLE_REPLIES)
                .Put<std::uint16_t>(2 + variant)
                .Put<std::uint16_t>(4 + variant)
                .Put<std::uint16_t>(0x3F);
            Seed recording;
            nodes.Record(NODE, node, recording);
            AddBothForms(seeds, nodes.Recorded(prefix, recording, [](Input& input) { Run(input, false); }));
        }
    }
    return seeds;
}

}  // namespace ControllerStateDumps
