// The dumps of a physical drive, a tape drive and an external controller
// over hostile controller and device answers: the identify data with every
// annotation (flag tables, per-PHY walks for any PHY count), the
// statistics, error log and special inquiry with their cached forms, the
// mode pages, the vital product data pages and the extended drive data. The
// controller's node answers through the stand-in driver. An input's first
// byte picks a whole dump (of any of the three) or one step of a physical
// drive's, so that most runs cost one parse; for most inputs only the
// start of each reply reaches the dump (no per-PHY walk), the rest of the
// bytes only when that byte's high four bits are all set.
//
// Promises checked: the dump answers success with its sections in their
// fixed order; every error log entry kept raw decodes; no per-PHY array gets more index nodes than its 256 entries;
// the unit serial number holds at most the 251 bytes of its page; each
// designator's byte list has as many bytes as its length states; each mode
// page's byte list is as long as its own length byte says, and the header
// holds at least the 8 bytes of the mode parameter header.

#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "OneNodeTree.h"
#include "StandInDriver.h"
#include "core/MIRTModVocabulary.h"
#include "core/tree/ModRoot.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "diagnostics/frame/CompositeIndex.h"
#include "diagnostics/frame/DumpTree.h"
#include "sim/controllers/BmicController.h"
#include "sim/drivers/RaidDriverDevice.h"
#include "sim/targets/SasDrive.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/controllers/ExternalArrayController.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/devices/drives/TapeDrive.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "sysmod/CommandTestSupport.h"
#include "sysmod/discovery/DeviceInfo.h"

namespace PhysicalDriveDump {

using namespace Fuzz;

namespace {

namespace Tree = Interface::DiagnosticMod::AttributeComposite;
namespace AC = Interface::StorageMod::ArrayController;
namespace PD = Interface::StorageMod::PhysicalDrive;
using DevicePtr = Common::shared_ptr<Core::Device>;
using NodePtr = DumpTree::NodePtr;

const char* const NODE = "/dev/tlrix/c0d0";
enum Kind : std::uint8_t { PHYSICAL_DRIVE, TAPE_DRIVE, EXTERNAL_CONTROLLER, KINDS };
// What a physical drive's input drives: the whole dump, or one of its
// steps alone (a run then costs that one parse).
enum Step : std::uint8_t { WHOLE, IDENTIFY, WEAR_GAUGE, MODE_PAGES, SERIAL_PAGE, DESIGNATORS, EXTENDED_DATA, STEPS };
struct Choice {
    Kind kind;
    Step step;
};
// The choices of an input's first byte (its low four bits): the whole
// dumps and the identify step, the dearest, come less often.
const Choice CHOICES[16] = {{PHYSICAL_DRIVE, WHOLE},         {TAPE_DRIVE, WHOLE},
                            {EXTERNAL_CONTROLLER, WHOLE},    {PHYSICAL_DRIVE, IDENTIFY},
                            {PHYSICAL_DRIVE, IDENTIFY},      {PHYSICAL_DRIVE, WEAR_GAUGE},
                            {PHYSICAL_DRIVE, WEAR_GAUGE},    {PHYSICAL_DRIVE, MODE_PAGES},
                            {PHYSICAL_DRIVE, MODE_PAGES},    {PHYSICAL_DRIVE, SERIAL_PAGE},
                            {PHYSICAL_DRIVE, SERIAL_PAGE},   {PHYSICAL_DRIVE, DESIGNATORS},
                            {PHYSICAL_DRIVE, DESIGNATORS},   {PHYSICAL_DRIVE, EXTENDED_DATA},
                            {PHYSICAL_DRIVE, EXTENDED_DATA}, {PHYSICAL_DRIVE, WHOLE}};
// With WHOLE_REPLIES: every reply byte reaches the dump. Otherwise
// only the first ones, up to just before the identify data's PHY count.
constexpr std::size_t REPLY_START = 194;
const char* const ORDER[] = {"PHYSICAL_DRIVE_STATUS",
                             "VELA_SSD_WEAR_GAUGE",
                             "SENSE_MNP_STATISTICS",
                             "SENSE_MNP_STATISTICS",
                             "SENSE_MNP_STATISTICS",
                             "SENSE_MNP_STATISTICS",
                             "SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG",
                             "PASS_THROUGH_SPECIAL_INQUIRY",
                             "MODE_SENSE_10",
                             "VPD_PAGE_80",
                             "VPD_PAGE_83",
                             "EXTENDED_DRIVE_DATA",
                             "DEVICE_INFO"};
const char* const PHY_ARRAYS[] = {"bPHYConnectedDeviceType", "wPHYToAttachedDeviceIndex", "bMaxLinkRate",
                                  "bNegotiatedLogicalLinkRate", "bNegotiatedPhysicalLinkRate"};

// Features rare below 16 hits, not 255 (README.md). Most inputs are cut
// (WHOLE_REPLIES) and cost a few times less than the whole ones: libFuzzer
// schedules the cheaper inputs of its corpus more.
const DefaultFlags FLAGS{"-entropic_feature_frequency_threshold=16", "-entropic_scale_per_exec_time=1"};

Nodes& Fixed()
{
    return OneNodeTree(NODE);
}

std::string textOf(const NodePtr& node, const char* key)
{
    const DumpTree::AttributeMap& attributes = DumpTree::attributesOf(*node);
    auto found = attributes.find(key);
    return found == attributes.end() ? std::string() : found->second.value.toString();
}

std::vector<NodePtr> childrenOf(const NodePtr& node)
{
    return std::vector<NodePtr>(node->beginChild(), node->endChild());
}

std::size_t elements(const std::string& rendered)
{
    std::istringstream words(rendered);
    std::size_t count = 0;
    for (std::string word; words >> word;) {
        ++count;
    }
    return count;
}

// The value of the member of that name below `node`.
std::string valueOf(const NodePtr& node, const char* member)
{
    return textOf(Operations::ReadDeviceDiagnosticInfo::findComposite(node, member), Tree::ATTR_NAME_VALUE);
}

// The device information texts, made once: texts only, no device state.
const std::string& ControllerInfo()
{
    static const std::string info =
        CommandTest::DeviceInfo({NODE, 0, "CISS:0000000000000000", "CISS:0000000000000000", "ARRAY_CONTROLLER"});
    return info;
}

// The drive's (or tape's) device information with `number` as its index.
std::string DeviceInfo(bool tape, std::uint16_t number)
{
    namespace SM = Core::SysMod;
    static const auto fieldsOf = [](const char* type) {
        SM::DeviceInfoArray fields;
        SM::toPropertyTable(
            CommandTest::DeviceInfo({NODE, 0, "CISS:0000000000004001", "CISS:0000000000000000", type}), fields);
        return fields;
    };
    static const SM::DeviceInfoArray DRIVE = fieldsOf("PHYSICAL_DRIVE");
    static const SM::DeviceInfoArray TAPE = fieldsOf("TAPE_DRIVE");
    SM::DeviceInfoArray fields = tape ? TAPE : DRIVE;
    fields[SM::DEVICE_INFO_DEVICE_INDEX] = std::to_string(number);
    return SM::toDeviceInfo(fields);
}

void ExpectSoundSection(const std::string& name, const NodePtr& section)
{
    if (name == "PHYSICAL_DRIVE_STATUS") {
        const CompositeIndex members(section);
        for (const char* array : PHY_ARRAYS) {
            const NodePtr walk = members.find(array);
            auto const walked = static_cast<std::size_t>(std::distance(walk->beginChild(), walk->endChild()));
            FUZZ_CHECK(walked <= 256, std::string(array) + " walked " + std::to_string(walked) + " entries");
        }
    } else if (name == "SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG") {
        // The entries stay raw until the report decodes them: every one
        // decodes. A decode reads only the entry's bytes, so each distinct
        // entry is decoded once (most of a log is alike empty slots).
        const NodePtr entries =
            Operations::ReadDeviceDiagnosticInfo::findComposite(section, "PhysicalDriveErrorLogEntries");
        const DumpTree::RawElements* raw = DumpTree::rawElementsOf(*entries);
        std::set<std::string_view> decoded;
        for (std::size_t index = 0; index < DumpTree::elementCount(*entries); ++index) {
            if (raw != nullptr &&
                !decoded.insert({reinterpret_cast<const char*>(raw->bytes.data()) + index * raw->elementSize,
                                 raw->elementSize})
                     .second) {
                continue;
            }
            FUZZ_CHECK(DumpTree::elementAt(entries, index) != nullptr, "an error log entry that does not decode");
        }
    } else if (name == "VPD_PAGE_80" && section->beginChild() != section->endChild()) {
        std::string const serial = valueOf(section, "bProductSerialNumber");
        FUZZ_CHECK(serial.size() <= 251, "a serial number of " + std::to_string(serial.size()) + " bytes");
    } else if (name == "VPD_PAGE_83" && section->beginChild() != section->endChild() &&
               (*section->beginChild())->first == std::string(Tree::ATTR_NAME_MEMBER_STRUCTURE)) {
        const NodePtr& designators = *section->beginChild();
        for (auto instance = designators->beginChild(); instance != designators->endChild(); ++instance) {
            unsigned long const length = std::stoul(valueOf(*instance, "bIdentifierLength"), nullptr, 16);
            FUZZ_CHECK(elements(valueOf(*instance, "bIdentifier (Hex)")) == length &&
                           valueOf(*instance, "bIdentifier").size() == 2 * length &&
                           valueOf(*instance, "bIdentifier (as String)").size() == length,
                       "a designator whose bytes are not its length");
        }
    } else if (name == "MODE_SENSE_10" && childrenOf(section).size() == 2) {
        FUZZ_CHECK(elements(valueOf(section, "bHeader")) >= 8, "a mode header shorter than 8 bytes");
        for (const NodePtr& page : childrenOf(childrenOf(section).back())) {
            std::istringstream bytes(valueOf(page, "bPageData"));
            std::string code, length;
            bytes >> code >> length;
            FUZZ_CHECK(elements(valueOf(page, "bPageData")) == std::stoul(length, nullptr, 16) + 2,
                       "a mode page whose bytes are not its length");
        }
    }
}

void ExpectSound(const NodePtr& root)
{
    std::size_t next = 0;
    for (const NodePtr& section : childrenOf(root)) {
        const std::string name = textOf(section, Tree::ATTR_NAME_NAME);
        while (next < std::size(ORDER) && name != ORDER[next]) {
            ++next;
        }
        FUZZ_CHECK(next < std::size(ORDER), "a section out of order: " + name);
        ++next;
        ExpectSoundSection(name, section);
    }
}

void Run(Input& input, bool fuzzing)
{
    Nodes& nodes = Fixed();
    const auto selector = input.Take<std::uint8_t>();
    const Kind kind = CHOICES[selector & 0x0F].kind;
    const Step step = CHOICES[selector & 0x0F].step;
    const std::uint16_t number = input.Take<std::uint16_t>();
    const std::uint8_t facts = input.Take<std::uint8_t>();
    if (fuzzing) {
        nodes.Driver().Script(&input);
        nodes.Driver().Cap(WholeReplies(selector) ? 0 : REPLY_START);
    }
    DevicePtr const root = (new Schema::ModRoot())->getDevicePtr();
    DevicePtr const controller(new Schema::ArrayController(ControllerInfo(), false, 32, 1024, "5"));
    root->receive(controller);
    auto const publish = [](const DevicePtr& device, const char* name, const char* value) {
        device->Receive(Core::Attribute(name, Core::AttributeValue(value)));
    };
    if ((facts & 1u) != 0) {
        publish(controller, AC::ATTR_NAME_ENCRYPTION_SUPPORTED, AC::ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE);
    }
    if ((facts & 2u) != 0) {
        publish(controller, AC::ATTR_NAME_EXTENDED_DRIVE_DATA_SUPPORTED, AC::ATTR_VALUE_EXTENDED_DRIVE_DATA_SUPPORTED_TRUE);
    }

    std::string const info = DeviceInfo(kind == TAPE_DRIVE, number);

    Operations::ReadDeviceDiagnosticInfo reader;
    Core::OperationReturn result;
    if (kind == TAPE_DRIVE) {
        DevicePtr const tape(new Schema::TapeDrive(info, number));
        controller->receive(tape);
        result = reader.visit(dynamic_cast<Schema::TapeDrive&>(*tape));
    } else if (kind == EXTERNAL_CONTROLLER) {
        DevicePtr const external(new Schema::ExternalArrayController(info));
        controller->receive(external);
        result = reader.visit(dynamic_cast<Schema::ExternalArrayController&>(*external));
    } else {
        DevicePtr const drive(new Schema::PhysicalDrive(info, number, Schema::PhysicalDrive::DRIVE_TYPE_DATA));
        controller->receive(drive);
        if ((facts & 4u) != 0) {
            publish(drive, PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SAS_SSD);
        }
        auto& physical = dynamic_cast<Schema::PhysicalDrive&>(*drive);
        if (step != WHOLE) {
            NodePtr const out = DumpTree::newNode(Tree::ATTR_NAME_DIAGNOSTIC_DATA, DumpTree::AttributeMap());
            switch (step) {
            case IDENTIFY:
                reader.GetIdentifyPhysicalDrive(physical, out, number);
                break;
            case WEAR_GAUGE:
                reader.GetVelaSSDWearGauge(physical, out);
                break;
            case MODE_PAGES:
                reader.GetModeSense(physical, out);
                break;
            case SERIAL_PAGE:
                reader.GetVPDPage80(physical, out);
                break;
            case DESIGNATORS:
                reader.GetVPDPage83(physical, out);
                break;
            default:
                reader.GetExtendedData(physical, out, number);
                break;
            }
            ExpectSound(out);
            nodes.Driver().Script(nullptr);
            nodes.Driver().Cap(0);
            return;
        }
        result = reader.visit(physical);
    }
    FUZZ_CHECK(result.getValueFor(Interface::MIRTMod::OperationReturn::ATTR_NAME_STATUS) ==
                   Interface::MIRTMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS,
               "a dump that does not answer success");
    ExpectSound(result.getPublicValueFor(Tree::ATTR_NAME_DIAGNOSTIC_DATA).getAs<NodePtr>());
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
    // The drive: flags set everywhere, 300 PHYs, a cached statistics
    // answer, pages and designators, extended data present.
    std::vector<std::uint8_t> identify(3072, 0);
    for (std::size_t offset : {103, 104, 106, 107, 1221, 1222, 1223, 1737, 1867, 1932, 1933, 2552, 2554, 2555, 2556,
                               2557, 2558}) {
        identify[offset] = 0xFF;
    }
    identify[194] = 0x2C;
    identify[195] = 0x01;
    identify[120] = 9;
    identify[2608] = 1;
    std::vector<std::uint8_t> mode = {0x00, 0x16, 0, 0, 0, 0, 0, 8, 1, 2, 3, 4, 5, 6, 7, 8,
                                      0x88, 0x02, 0xAA, 0xBB, 0x0A, 0x01, 0x01, 0x1A};
    for (std::uint16_t choice = 0; choice < std::uint16_t{KINDS} + std::uint16_t{STEPS} - 1; ++choice) {
        // Each kind's whole dump, then each step of a physical drive's.
        std::uint16_t const kind = choice < KINDS ? choice : PHYSICAL_DRIVE;
        std::uint16_t const step = choice < KINDS ? WHOLE : choice - KINDS + 1;
        auto controller = std::make_shared<Sim::BmicController>();
        controller->SetReadData(0x15, identify);
        controller->SetReadData(0x84, std::vector<std::uint8_t>(26, 0x41));
        Sim::ScsiReply cached;
        cached.status = 0x02;
        cached.sense = {0x70, 0, 0x05, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0x3A, 0x00};
        cached.data = std::vector<std::uint8_t>(512, 0x5A);
        controller->FailAnswer(Sim::BmicKey{0xA0, 0x2C000200u, 0x0100}, 0, cached);
        auto disk = std::make_shared<Sim::SasDrive>();
        disk->SetVpdPage(0x80, {0x00, 0x80, 0x00, 0x06, ' ', 'S', 'N', 0, '1', ' '});
        disk->SetVpdPage(0x83, {0x00, 0x83, 0x00, 0x18, 0x01, 0x03, 0x00, 0x08, 0x50, 0, 0, 0, 0, 0, 0, 1,
                                0x61, 0x93, 0x00, 0x08, 0x50, 0, 0, 0, 0, 0, 0, 2});
        disk->SetModeData(mode);
        auto node = std::make_shared<Sim::RaidDriverDevice>();
        node->SetController(controller);
        node->Targets().Add({0, 0, 0, 0, 0, 0, 0x40, 0x01}, disk);

        std::uint8_t selector = 0;
        while (CHOICES[selector].kind != kind || CHOICES[selector].step != step) {
            ++selector;
        }
        Seed prefix;
        prefix.Put<std::uint8_t>(selector | WHOLE_REPLIES).Put<std::uint16_t>(300).Put<std::uint8_t>(0x07);
        Seed recording;
        nodes.Record(NODE, node, recording);
        AddBothForms(seeds, nodes.Recorded(prefix, recording, [](Input& input) { Run(input, false); }));
    }
    return seeds;
}

}  // namespace PhysicalDriveDump
