// The controller reads of the power mode, subsystem information and
// manufacturing data and the debug log read, over hostile controller
// answers through the stand-in driver: the power mode dump (EEh), the
// subsystem information dump (66h, with any structure length it reports),
// the manufacturing record (82h) in any format, and one debug log (77h) of
// any type, with and without a clear.
//
// Promises checked: a power mode bit node names a set bit below 8 of its
// member; a revision text holds no NUL and at most 16 bytes; a published
// manufacturing field has its documented form; a successful debug log read
// publishes the size it was told and data of the length that size gives,
// and a size above the cap publishes nothing.

#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "OneNodeTree.h"
#include "StandInDriver.h"
#include "command/CommandMod.h"
#include "common/text/Strings.h"
#include "core/MIRTModVocabulary.h"
#include "core/tree/ModRoot.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "diagnostics/reads/ReadArrayControllerManufacturingData.h"
#include "diagnostics/reads/ReadDebugLog.h"
#include "sim/controllers/BmicController.h"
#include "sim/controllers/SimulatedControllerDiagnostics.h"
#include "sim/drivers/Bytes.h"
#include "sim/drivers/RaidDriverDevice.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"
#include "sysmod/CommandTestSupport.h"

namespace ControllerReads {

using namespace Fuzz;

namespace {

namespace Tree = Interface::DiagnosticMod::AttributeComposite;
namespace DM = Interface::DiagnosticMod::ArrayController;
namespace AC = Interface::StorageMod::ArrayController;
namespace Result = Interface::MIRTMod::OperationReturn;
using DevicePtr = Common::shared_ptr<Core::Device>;
using NodePtr = DumpTree::NodePtr;

// The tree, the controller built in Run and the recording in Seeds all use this one path, which is
// how the driver requests of a run reach the node set up for it.
const char* const NODE = "/dev/tlrix/c0d0";
// Run draws an index into this table and Seeds writes one as type % 3, so a change in length or
// order changes what seeds mean. ExpectSoundManufacturing demands that the last entry makes the
// read fail.
const char* const FORMATS[] = {AC::ATTR_VALUE_CONTROLLER_MANUFACTURING_DATA_FORMAT_DEFAULT,
                               AC::ATTR_VALUE_CONTROLLER_MANUFACTURING_DATA_FORMAT_OEM1, "none"};
// The position is the meaning here: ExpectSoundDebugLog treats index 3 as the debug token and
// index 4 as the persistent event log, and Seeds stores the answer for index n under log type n +
// 1. Keep the three in step.
const char* const LOG_TYPES[] = {DM::ATTR_VALUE_LOG_TYPE_LAST_CRASH_DUMP, DM::ATTR_VALUE_LOG_TYPE_PAL_SHIM_LOG,
                                 DM::ATTR_VALUE_LOG_TYPE_VIRTUALIZATION_STATS, DM::ATTR_VALUE_LOG_TYPE_DEBUG_TOKEN,
                                 DM::ATTR_VALUE_LOG_TYPE_PERSISTENT_EVENT_LOG};

Nodes& Fixed()
{
    return OneNodeTree(NODE);
}

// Gives the empty string for an absent attribute. The callers hand the result to std::stoull or
// std::stoul, which throw on an empty text, so a member or bit node without a value ends the run
// instead of being passed over.
std::string textOf(const NodePtr& node, const char* key)
{
    DumpTree::AttributeMap attributes = DumpTree::attributesOf(*node);
    auto found = attributes.find(key);
    return found == attributes.end() ? std::string() : found->second.value.toString();
}

// Walks three levels: sections, their members, and the bit nodes below each member. The check goes
// one way only: a bit node must match a set bit, but a set bit without a node passes.
void ExpectSoundPowerModes(const NodePtr& root)
{
    for (auto section = root->beginChild(); section != root->endChild(); ++section) {
        for (auto member = (*section)->beginChild(); member != (*section)->endChild(); ++member) {
            if ((*member)->first != Tree::ATTR_NAME_MEMBER) {
                continue;
            }
            // The member value is read as hexadecimal, while the bit position below is decimal. A
            // value of 71 has bits 0, 4, 5 and 6 set, so a node for bit 1 fails.
            const unsigned long long value = std::stoull(textOf(*member, Tree::ATTR_NAME_VALUE), nullptr, 16);
            for (auto bit = (*member)->beginChild(); bit != (*member)->endChild(); ++bit) {
                const unsigned position = std::stoul(textOf(*bit, Tree::ATTR_NAME_VALUE));
                // The range test comes first because shifting a 64-bit value by 64 or more is
                // undefined.
                FUZZ_CHECK(position < 8 && ((value >> position) & 1) != 0,
                           "a power mode node for a clear bit " + std::to_string(position));
            }
        }
    }
}

void ExpectSoundRevisions(const NodePtr& root)
{
    for (auto section = root->beginChild(); section != root->endChild(); ++section) {
        // Both members are expected in each section, whatever the controller answered; only their
        // meta value is optional.
        for (const char* name : {"sHBAFirmwareRev", "sHBAModeOptionROMRev"}) {
            const NodePtr member = Operations::ReadDeviceDiagnosticInfo::findComposite(*section, name);
            DumpTree::AttributeMap attributes = DumpTree::attributesOf(*member);
            auto const meta = attributes.find(Tree::ATTR_NAME_META_VALUE);
            if (meta == attributes.end()) {
                continue;
            }
            // The meta value is itself an attribute wrapped in a value, so the text lies one level
            // deeper than textOf reaches.
            const std::string text = meta->second.getAs<Core::Attribute>().second.value.toString();
            FUZZ_CHECK(text.size() <= 16 && text.find('\0') == std::string::npos,
                       std::string("a revision text beyond its member: ") + name);
        }
    }
}

void ExpectSoundManufacturing(const Core::OperationReturn& result, const std::string& format)
{
    // Hostile answers may well make the read fail, so a failure of any format is accepted and only
    // a success is held to the rules below.
    if (!result) {
        return;
    }
    FUZZ_CHECK(format != "none", "an unknown format that succeeds");
    // The default WWID and serial number are expected together: finding the first makes the second
    // mandatory, at exactly 15 bytes.
    if (result.hasAttribute(DM::ATTR_NAME_MANUFACTURING_WWID)) {
        const std::string wwid = result.getValueFor(DM::ATTR_NAME_MANUFACTURING_WWID);
        FUZZ_CHECK(wwid.size() == 16 && wwid.find_first_not_of("0123456789ABCDEF") == std::string::npos,
                   "a default WWID that is not 16 hexadecimal digits");
        FUZZ_CHECK(result.getValueFor(DM::ATTR_NAME_MANUFACTURING_SERIAL_NUMBER).size() == 15,
                   "a default serial number that is not 15 bytes");
    }
    for (const char* name : {DM::ATTR_NAME_MANUFACTURING_1_CARD_NAME, DM::ATTR_NAME_MANUFACTURING_1_MANUFACTURER,
                             DM::ATTR_NAME_MANUFACTURING_1_SERIAL_NUMBER, DM::ATTR_NAME_MANUFACTURING_1_PART_NUMBER,
                             DM::ATTR_NAME_MANUFACTURING_1_MODEL, DM::ATTR_NAME_MANUFACTURING_1_CARD_SKU}) {
        // Each field may be absent, but a published one must hold text. One made up only of blanks
        // trims to nothing and so must be left out, not published empty.
        if (result.hasAttribute(name)) {
            const std::string text = result.getValueFor(name);
            FUZZ_CHECK(!text.empty() && Common::TrimRight(text) == text, std::string("an untrimmed field: ") + name);
        }
    }
    if (result.hasAttribute(DM::ATTR_NAME_MANUFACTURING_1_WWID)) {
        const std::string wwid = result.getValueFor(DM::ATTR_NAME_MANUFACTURING_1_WWID);
        // Leading zeros must be stripped: 12AB passes, 0012AB fails, and so does a lone 0. Only
        // the length and the first character are tested.
        FUZZ_CHECK(!wwid.empty() && wwid.size() <= 32 && wwid[0] != '0', "an OEM WWID with a leading zero");
    }
}

void ExpectSoundDebugLog(const Core::OperationReturn& result, unsigned type)
{
    const bool hasSize = result.hasAttribute(DM::ATTR_NAME_DEBUG_LOG_SIZE);
    if (!result) {
        return;
    }
    FUZZ_CHECK(hasSize, "a successful debug log read without its size");
    const unsigned long long size = std::stoull(result.getValueFor(DM::ATTR_NAME_DEBUG_LOG_SIZE));
    FUZZ_CHECK(size <= Operations::ReadDebugLog::MAX_LOG_SIZE, "a log above the cap");
    const char* const data = type == 3   ? DM::ATTR_NAME_DEBUG_TOKEN
                             : type == 4 ? DM::ATTR_NAME_PERSISTENT_EVENT_LOG
                                         : DM::ATTR_NAME_DEBUG_LOG_TEXT;
    // A token is published as two characters per byte, so 200 bytes give 400. An event log keeps
    // whole records only, dropping a partial one at the end. Other logs keep their length.
    const unsigned long long expected = type == 3   ? 2 * size
                                        : type == 4 ? size - size % Operations::ReadDebugLog::EVENT_RECORD_SIZE
                                                    : size;
    if (size == 0) {
        // For an empty log the data attribute must be absent, not present with an empty value.
        FUZZ_CHECK(!result.hasAttribute(data), "data published for an empty log");
        return;
    }
    FUZZ_CHECK(result.getValueFor(data).size() == expected, "log data of another length than its size gives");
}

void Run(Input& input, bool fuzzing)
{
    Nodes& nodes = Fixed();
    // These three draws must keep the order and widths in which Seeds writes its prefix; what
    // follows in the input is left for the driver's answers.
    const char* const format = FORMATS[input.Pick(std::size(FORMATS))];
    const unsigned type = input.Pick(std::size(LOG_TYPES));
    const bool clear = input.Flag();
    // Seeds calls with fuzzing false, so that the answers come from its simulated controller and
    // not from the input.
    if (fuzzing) {
        nodes.Driver().Script(&input);
    }
    DevicePtr const root = (new Schema::ModRoot())->getDevicePtr();
    DevicePtr const controller(new Schema::ArrayController(
        CommandTest::DeviceInfo({NODE, 0, "CISS:0000000000000000", "CISS:0000000000000000", "ARRAY_CONTROLLER"}), false,
        32, 128, "5"));
    root->receive(controller);
    // The three support attributes are set whichever log type was drawn, so missing support is
    // never the reason for a refused read.
    for (auto const& [name, value] :
         {std::pair{AC::ATTR_NAME_CONTROLLER_MANUFACTURING_DATA_FORMAT, format},
          std::pair{AC::ATTR_NAME_SMR_VIRTUALIZATION_SUPPORTED, AC::ATTR_VALUE_SMR_VIRTUALIZATION_SUPPORTED_TRUE},
          std::pair{AC::ATTR_NAME_DEBUG_TOKEN_SUPPORTED, AC::ATTR_VALUE_DEBUG_TOKEN_SUPPORTED_TRUE},
          std::pair{AC::ATTR_NAME_PERSISTENT_EVENT_LOG_SUPPORTED, AC::ATTR_VALUE_PERSISTENT_EVENT_LOG_SUPPORTED_TRUE}}) {
        controller->Receive(Core::Attribute(name, Core::AttributeValue(value)));
    }
    BMICDevice& bmic = dynamic_cast<BMICDevice&>(*controller);

    // The order of the four reads is part of the input format: the driver answers requests as they
    // come, so swapping two reads would give saved inputs another meaning.
    Operations::ReadDeviceDiagnosticInfo reader;
    NodePtr const power = DumpTree::newNode(Tree::ATTR_NAME_DIAGNOSTIC_DATA, DumpTree::AttributeMap());
    reader.GetPowerModeData(bmic, power);
    ExpectSoundPowerModes(power);
    // A tree of its own, because ExpectSoundRevisions looks for the revision members in every
    // section and the power mode sections would not hold them.
    NodePtr const subsystem = DumpTree::newNode(Tree::ATTR_NAME_DIAGNOSTIC_DATA, DumpTree::AttributeMap());
    reader.GetSenseSubsystemInformation(bmic, subsystem);
    ExpectSoundRevisions(subsystem);

    Common::shared_ptr<Core::DeviceOperation> const manufacturing(new Operations::ReadArrayControllerManufacturingData());
    ExpectSoundManufacturing(controller->perform(manufacturing), format);

    Common::shared_ptr<Core::DeviceOperation> const debugLog(new Operations::ReadDebugLog());
    using Entry = Core::DeviceOperation::ArgumentEntry;
    using Argument = Core::DeviceOperation::Argument;
    debugLog->SetArgument(Entry(Core::DeviceOperation::ACTION_VALUE,
                                Argument(DM::ATTR_NAME_LOG_TYPE, Core::AttributeValue(LOG_TYPES[type]))));
    // Without the flag the argument is left out altogether, not set to a false value.
    if (clear) {
        debugLog->SetArgument(Entry(Core::DeviceOperation::ACTION_VALUE,
                                    Argument(DM::ATTR_NAME_CLEAR_LOG, Core::AttributeValue(DM::ATTR_VALUE_CLEAR_LOG_TRUE))));
    }
    ExpectSoundDebugLog(controller->perform(debugLog), type);
    // The driver holds a pointer to the caller's local input, so it must be detached before Run
    // returns.
    nodes.Driver().Script(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input input(data, size);
    Run(input, true);
    return 0;
}

// Makes one seed per log type: a simulated controller is given an answer for each read, Run is
// played against it, and the recorded answers follow the prefix of choices.
std::vector<std::string> Fuzz::Seeds()
{
    Nodes& nodes = Fixed();
    std::vector<std::string> seeds;
    // The counter is 16 bits wide on purpose: Put(type) below takes its width from it, and Run's
    // Pick must find the same number of bytes.
    for (std::uint16_t type = 0; type < static_cast<std::uint16_t>(std::size(LOG_TYPES)); ++type) {
        std::vector<std::uint8_t> power(17, 0);
        power[0] = 3;
        // Flips low bits so the seeds differ: type 0 gives 0x71, type 1 gives 0x70 and type 2
        // gives 0x73.
        power[8] = static_cast<std::uint8_t>(0x71 ^ type);
        std::vector<std::uint8_t> subsystem(2048, 0);
        // Writes A to R, 18 letters without a NUL, two more than the 16 bytes ExpectSoundRevisions
        // allows a text.
        for (std::size_t i = 0; i < 18; ++i) {
            subsystem[1224 + i] = static_cast<std::uint8_t>('A' + i);
        }
        std::vector<std::uint8_t> record(256, 0);
        for (std::size_t i = 1; i < 185; ++i) {
            record[i] = static_cast<std::uint8_t>(i < 20 ? '0' : 'a' + i % 26);
        }
        record[218] = 16;
        // Type 0 gets 16584 bytes and the others 200, so both a long and a short log are seeded.
        // The byte values wrap after 255, which puts NUL bytes inside the long one.
        std::vector<std::uint8_t> log(200 + 16384 * (type == 0 ? 1 : 0));
        for (std::size_t i = 0; i < log.size(); ++i) {
            log[i] = static_cast<std::uint8_t>(i);
        }
        auto controller = std::make_shared<Sim::BmicController>();
        controller->SetAnswer(Sim::GET_POWER_MODE_KEY, power);
        controller->SetAnswer(Sim::GET_DEFAULT_POWER_MODE_KEY, {4});
        controller->SetReadData(0x66, subsystem);
        controller->SetReadData(Sim::MANUFACTURING_DATA_OPCODE, record);
        Sim::AnswerDebugLogs(*controller, {{static_cast<std::uint8_t>(type + 1), log}});
        auto node = std::make_shared<Sim::RaidDriverDevice>();
        node->SetController(controller);

        Seed prefix;
        // Format index, log type, clear flag. Type 1 picks the second format with a clear, type 2
        // the unknown format without one, and type 3 the first format with a clear.
        prefix.Put<std::uint16_t>(type % 3).Put(type).Put<std::uint8_t>(type & 1);
        Seed recording;
        nodes.Record(NODE, node, recording);
        seeds.push_back(nodes.Recorded(prefix, recording, [](Input& input) { Run(input, false); }));
    }
    return seeds;
}

}  // namespace ControllerReads
