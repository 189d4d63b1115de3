// The controller's status reads over hostile controller answers through the
// stand-in driver: the online-firmware-activation status (D4h), the
// enclosure information read (65h), the port information read (11h, 66h,
// 64h, the 83h protocol sets and the feature pages) with any port id,
// location, connection number and PHY count, and the maintenance state
// (17h) as the identify-LED status and the identify LEDs read it.
//
// Promises checked: the activation status is one of its values, with a
// percent only for the running phases and delays only while delaying or
// pending (the remaining one never 0); an enclosure serial number holds at
// most 24 characters and a port name at most 8; the target counts are only
// published for a direct-attach support byte; the identify-LED status
// lists as many drive numbers as it counts, each below the controller's.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "OneNodeTree.h"
#include "StandInDriver.h"
#include "core/tree/ModRoot.h"
#include "sim/controllers/BmicController.h"
#include "sim/drivers/RaidDriverDevice.h"
#include "sim/controllers/SimulatedControllerInformation.h"
#include "sim/controllers/SimulatedPorts.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/controllers/Port.h"
#include "storage/operations/ReadDeviceLEDInfo.h"
#include "storage/controller/ReadOFAStatus.h"
#include "storage/controller/ReadPortInfo.h"
#include "storage/enclosure/ReadStorageEnclosureInfo.h"
#include "storage/devices/enclosures/StorageEnclosure.h"
#include "storage/operations/WriteDeviceBlink.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerCommandFeatureVocabulary.h"
#include "storage/vocabulary/controller/ControllerConnectivityVocabulary.h"
#include "storage/vocabulary/controller/ControllerStatusReadVocabulary.h"
#include "storage/vocabulary/MaintenanceVocabulary.h"
#include "storage/vocabulary/PortVocabulary.h"
#include "storage/vocabulary/StorageEnclosureVocabulary.h"
#include "sysmod/CommandTestSupport.h"

namespace StatusReads {

using namespace Fuzz;

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace PT = Interface::StorageMod::Port;
namespace SE = Interface::StorageMod::StorageEnclosure;
using DevicePtr = Common::shared_ptr<Core::Device>;

const char* const NODE = "/dev/tlrix/c0d0";

// Returns a reference to the one-node tree, which outlives any single run. Run and Seeds both go
// through here, so they work on the same node path.
Nodes& Fixed()
{
    return OneNodeTree(NODE);
}

// Hands the device one attribute as if discovery had found it. Run uses it to put facts in place
// before an operation that may look at them.
void set(Core::Device& device, const char* name, const std::string& value)
{
    device.Receive(Core::Attribute(name, Core::AttributeValue(value)));
}

// Sorts the published status into groups and derives from the group which other attributes must be
// there. A controller without the status attribute passes unchecked, since nothing was published.
void ExpectSoundActivation(const Core::Device& controller)
{
    if (!controller.hasAttribute(AC::ATTR_NAME_OFA_STATUS)) {
        return;
    }
    const std::string status = controller.getValueFor(AC::ATTR_NAME_OFA_STATUS);
    // UNKNOWN belongs to this group, so a phase the table can't name must still come with a
    // percent.
    const bool running = status == AC::ATTR_VALUE_OFA_STATUS_FLUSHING || status == AC::ATTR_VALUE_OFA_STATUS_PAUSING_BKGND ||
                         status == AC::ATTR_VALUE_OFA_STATUS_FINAL_CHECK ||
                         status == AC::ATTR_VALUE_OFA_STATUS_HOST_CALMING ||
                         status == AC::ATTR_VALUE_OFA_STATUS_METADATA_PREP ||
                         status == AC::ATTR_VALUE_OFA_STATUS_RESETTING || status == AC::ATTR_VALUE_OFA_STATUS_UNKNOWN;
    // Delaying counts twice: it needs a percent like a running phase and delay times like a wait.
    // INITIATE_PENDING needs the delays but must have no percent.
    const bool delaying = status == AC::ATTR_VALUE_OFA_STATUS_INITIATE_DELAYING;
    const bool waiting = delaying || status == AC::ATTR_VALUE_OFA_STATUS_INITIATE_PENDING;
    const bool stopped = status == AC::ATTR_VALUE_OFA_STATUS_NOT_RUNNING ||
                         status == AC::ATTR_VALUE_OFA_STATUS_NOT_ENABLED ||
                         status == AC::ATTR_VALUE_OFA_STATUS_NOT_RUNNING_LAST_ATTEMPT_FAILED ||
                         status == AC::ATTR_VALUE_OFA_STATUS_NOT_RUNNING_LAST_ATTEMPT_ABORTED;
    // A failed read: neither a phase's percent nor a wait's delays.
    const bool unread = status == AC::ATTR_VALUE_OFA_STATUS_NOT_READ;
    FUZZ_CHECK(running || waiting || stopped || unread, "an activation status outside the table: " + status);
    // Comparing the two truth values tests both directions at once. A percent on a stopped or
    // unread status fails just as a missing percent on a flushing one does.
    FUZZ_CHECK(controller.hasAttribute(AC::ATTR_NAME_OFA_STATUS_PERCENT_COMPLETE) == (running || delaying),
               "a percent where the phase has none, or none where it has one");
    FUZZ_CHECK(controller.hasAttribute(AC::ATTR_NAME_OFA_DELAY_TIME_SET) == waiting, "delays outside a wait");
    if (waiting) {
        FUZZ_CHECK(controller.getValueFor(AC::ATTR_NAME_OFA_DELAY_TIME_REMAINING) != "0", "no time left while waiting");
    }
}

// Both limits are upper bounds counted in characters, so a shorter or empty text passes whatever
// the controller answered.
void ExpectSoundEnclosure(const Core::Device& enclosure)
{
    FUZZ_CHECK(enclosure.getValueFor(SE::ATTR_NAME_SERIAL_NUMBER).size() <= 24, "a serial number beyond 24 characters");
    FUZZ_CHECK(enclosure.getValueFor(SE::ATTR_NAME_PORT).size() <= 8, "a port name beyond 8 characters");
}

// Either target count alone is enough to demand the direct-attach attribute with its TRUE value. A
// port that has neither count passes, whatever its other attributes say.
void ExpectSoundPort(const Core::Device& port)
{
    if (port.hasAttribute(AC::ATTR_NAME_CURRENT_TARGET_COUNT) || port.hasAttribute(AC::ATTR_NAME_PENDING_TARGET_COUNT)) {
        FUZZ_CHECK(port.hasAttributeAndIs(PT::ATTR_NAME_BP_DISCOVERY_PROTOCOL_DIRECT_ATTACH_SUPPORTED,
                                          PT::ATTR_VALUE_BP_DISCOVERY_PROTOCOL_DIRECT_ATTACH_SUPPORTED_TRUE),
                   "a target count without direct attach");
    }
}

// Checks the values carried by the operation's result rather than attributes on a device. A result
// that tests false has no list to judge, so it is passed over.
void ExpectSoundLedStatus(const Core::OperationReturn& result)
{
    if (!result) {
        return;
    }
    // std::stoul throws on text that doesn't start with a number, so an empty or garbled count
    // can't slip through as 0.
    const unsigned count = static_cast<unsigned>(std::stoul(result.getValueFor("ATTR_NAME_NUM_DEVICES_IDENTIFYING")));
    const std::string numbers = result.getValueFor("ATTR_NAME_IDENTIFYING_DEVICE_NUMBERS");
    unsigned listed = 0;
    std::size_t start = 0;
    // Walks the comma-separated list. For "3,17" the first item ends at 1 and the second at 4,
    // then start becomes 5 and the loop ends with two listed. An empty list never enters the loop,
    // so its count has to be 0.
    while (start < numbers.size()) {
        // find gives npos for the last item; the minimum turns that into the end of the text,
        // which keeps end + 1 from wrapping to 0 and starting the walk again.
        const std::size_t end = std::min(numbers.find(',', start), numbers.size());
        // The 128 is the same number that Run passes when it builds the controller, so the two
        // must change together.
        FUZZ_CHECK(std::stoul(numbers.substr(start, end - start)) < 128, "a drive number beyond the controller's");
        ++listed;
        start = end + 1;
    }
    FUZZ_CHECK(listed == count, "a count other than the numbers listed");
}

// Plays one input against a freshly built root, controller, enclosure and port. With fuzzing set,
// the driver takes its answers from the input; without it, the answers come from the node that
// Seeds is recording.
void Run(Input& input, bool fuzzing)
{
    Nodes& nodes = Fixed();
    // The order and width of these seven reads form the input's layout. The prefix written in
    // Seeds follows it field by field, so a field added or moved here has to be added or moved
    // there too.
    const bool enabled = input.Flag();
    const std::uint8_t boxIndex = input.Take<std::uint8_t>();
    const std::uint8_t portId = input.Take<std::uint8_t>();
    const bool internal = input.Flag();
    const std::uint8_t connectionNumber = input.Take<std::uint8_t>();
    const std::uint8_t phys = input.Take<std::uint8_t>();
    const bool longNames = input.Flag();
    // The driver is connected after the fields above are taken, so what is left of the input
    // serves as controller answers.
    if (fuzzing) {
        nodes.Driver().Script(&input);
    }
    DevicePtr const root = (new Schema::ModRoot())->getDevicePtr();
    DevicePtr const controller(new Schema::ArrayController(
        CommandTest::DeviceInfo({NODE, 0, "CISS:0000000000000000", "CISS:0000000000000000", "ARRAY_CONTROLLER"}), false,
        32, 128, "5"));
    // The attributes that follow are the same in each run except two: whether activation is
    // enabled and whether long connector names are supported come from the input.
    root->receive(controller);
    set(*controller, AC::ATTR_NAME_CONTROLLER_OFA_SUPPORTED, AC::ATTR_VALUE_CONTROLLER_OFA_SUPPORTED_TRUE);
    set(*controller, AC::ATTR_NAME_CONTROLLER_OFA_ENABLED,
        enabled ? AC::ATTR_VALUE_CONTROLLER_OFA_ENABLED_TRUE : AC::ATTR_VALUE_CONTROLLER_OFA_ENABLED_FALSE);
    set(*controller, AC::ATTR_NAME_CONTROLLER_SUPPORTS_BP_DISCOVERY_PROTOCOL_CMD_GET_CURRENT,
        AC::ATTR_VALUE_CONTROLLER_SUPPORTS_BP_DISCOVERY_PROTOCOL_CMD_GET_CURRENT_TRUE);
    set(*controller, AC::ATTR_NAME_CONTROLLER_PORT_RATE_LIMIT_SUPPORTED,
        AC::ATTR_VALUE_CONTROLLER_PORT_RATE_LIMIT_SUPPORTED_TRUE);
    set(*controller, AC::ATTR_NAME_DUAL_DOMAIN_ENABLED, AC::ATTR_VALUE_DUAL_DOMAIN_ENABLED_TRUE);
    if (longNames) {
        set(*controller, AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED, AC::ATTR_VALUE_LONG_CONNECTOR_NAMES_SUPPORTED_TRUE);
    }
    // The return value is dropped on purpose of the check: a failed read may also leave a status
    // behind, and the controller's attributes have to be sound in either case.
    controller->perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::ReadOFAStatus()));
    ExpectSoundActivation(*controller);

    // The box index may be any value from 0 to 255, so the read also meets indexes for which no
    // box was described.
    DevicePtr const enclosure(new Schema::StorageEnclosure(0, "", "FUZZBOX"));
    controller->receive(enclosure);
    set(*enclosure, SE::ATTR_NAME_BOX_INDEX, std::to_string(boxIndex));
    enclosure->perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::ReadStorageEnclosureInfo()));
    ExpectSoundEnclosure(*enclosure);

    // The port gets its id twice, in the constructor and as an attribute, from the same input
    // byte. Location, connection number and PHY count are set before the read and need not agree
    // with each other.
    DevicePtr const port(new Schema::Port("", portId));
    controller->receive(port);
    set(*port, PT::ATTR_NAME_PORT_ID, std::to_string(portId));
    set(*port, PT::ATTR_NAME_PORT_LOCATION, internal ? PT::ATTR_VALUE_PORT_LOCATION_INTERNAL : "external");
    set(*port, PT::ATTR_NAME_PORT_CONNECTION_NUMBER, std::to_string(connectionNumber));
    set(*port, PT::ATTR_NAME_PORT_PHY_COUNT, std::to_string(phys));
    port->perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::ReadPortInfo()));
    ExpectSoundPort(*port);

    ExpectSoundLedStatus(controller->perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::ReadDeviceLEDInfo())));
    // The blink interval reuses the PHY count byte, which gives 0 to 255 without another input
    // field. Nothing is checked afterwards; the write just has to get through whatever state the
    // controller answers.
    Common::shared_ptr<Core::DeviceOperation> const blink(new Operations::WriteDeviceBlink());
    blink->SetArgument(Core::DeviceOperation::ArgumentEntry(
        Core::DeviceOperation::ACTION_VALUE,
        Core::DeviceOperation::Argument(AC::ATTR_NAME_BLINK_INTERVAL, Core::AttributeValue(std::to_string(phys)))));
    controller->perform(blink);
    // The driver was given a pointer to the caller's Input, which dies when the caller returns,
    // while the nodes live on. Without this reset the next use would reach a dead object.
    nodes.Driver().Script(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input input(data, size);
    Run(input, true);
    return 0;
}

// Builds four simulated controllers with well-formed answers and lets Run talk to them. Each seed
// joins the fields Run takes first with the answers recorded on the way, so fuzzing starts from
// inputs that get past the first length and format tests.
std::vector<std::string> Fuzz::Seeds()
{
    Nodes& nodes = Fixed();
    std::vector<std::string> seeds;
    for (std::uint8_t round = 0; round < 4; ++round) {
        auto controller = std::make_shared<Sim::BmicController>();
        // The first answer byte runs from 0xFA to 0xFD over the four rounds, so the seeds don't
        // all report the same activation state.
        controller->SetAnswer(Sim::BmicKey{0xD4, 3, 0}, {static_cast<std::uint8_t>(0xFA + round), 40, 10, 0, 0, 0});
        std::vector<std::uint8_t> box(1536, 0);
        box[36] = 1;
        box[105] = round;
        box[266] = 8;
        // Fills bytes 268 to 297 with thirty different characters, 'A' (65) up to '^' (94),
        // leaving no zero byte inside the run.
        for (std::size_t i = 0; i < 30; ++i) {
            box[268 + i] = static_cast<std::uint8_t>('A' + i);
        }
        box[324] = 2;
        box[325] = 5;
        box[326] = static_cast<std::uint8_t>(6 + round % 2);
        box[423] = 3;
        box[424] = round;
        box[425] = round;
        box[482] = 0xFC;  // fixed length 1276: the connector maps count
        box[483] = 0x04;
        controller->SetReadData(0x65, box);
        Sim::PortsDescription ports = Sim::StandardPorts();
        std::vector<std::uint8_t> subsystem(2048, 0);
        Sim::PutPorts(subsystem, ports);
        controller->SetReadData(0x66, subsystem);
        // The 98 bytes are 2 leading bytes plus 16 entries of 6, as the first two bytes say. In
        // round 3 the entry at 2 + 18 = 20 is filled, and its byte 22 becomes 1, 2 or 4 for
        // selectors 0, 1 and 3, which tells the three answers apart.
        for (std::uint32_t selector : {0u, 1u, 3u}) {
            std::vector<std::uint8_t> set(98, 0);
            set[0] = 16;
            set[1] = 6;
            set[2 + 6 * round] = 7;
            set[2 + 6 * round + 2] = static_cast<std::uint8_t>(selector + 1);
            controller->SetAnswer(Sim::BmicKey{0x83, selector, 0}, set);
        }
        // Both multi-byte numbers are stored low byte first: 0x2D, 0x01 is 301 and 0x00, 0x02 is
        // 512, the size of the buffer. The byte set to 1 moves from 8 to 11 with the round.
        std::vector<std::uint8_t> maintenance(512, 0);
        maintenance[0] = 0x2D;  // 301
        maintenance[1] = 0x01;
        maintenance[8 + round] = 1;
        maintenance[268] = 0x00;
        maintenance[269] = 0x02;  // total length 512
        controller->SetReadData(0x17, maintenance);
        std::vector<std::uint8_t> body(19, 0xFF);
        controller->SetReadData(0x61, Sim::FeaturePagesImage({{14, 7, body, std::nullopt}}));
        auto node = std::make_shared<Sim::RaidDriverDevice>();
        node->SetController(controller);

        Seed prefix;
        // Written in the order Run reads. Round 2 gives 1, 0, 2, 0, 2, 8, 1: activation enabled,
        // box 0, port 2, not internal, connection 2, 8 PHYs, long names on.
        prefix.Put<std::uint8_t>(1).Put<std::uint8_t>(0).Put<std::uint8_t>(round).Put<std::uint8_t>(round & 1);
        prefix.Put<std::uint8_t>(round).Put<std::uint8_t>(8).Put<std::uint8_t>(round >> 1);
        Seed recording;
        nodes.Record(NODE, node, recording);
        // Run is called with fuzzing off so that it doesn't script the driver from the input,
        // which would replace the simulated answers being recorded.
        seeds.push_back(nodes.Recorded(prefix, recording, [](Input& input) { Run(input, false); }));
    }
    return seeds;
}

}  // namespace StatusReads
