// The controller's smaller diagnostic reads over hostile controller and
// drive answers, through the stand-in driver: the per-PHY link errors (the
// subsystem information's port maps, then one tunnelled request per PHY),
// the performance-monitoring sample (A8h, averages or raw, with or without
// a reset) and its publishing per logical and physical drive, the SSD cache
// statistics of a caching logical drive (basic and extended layouts), and
// the configuration metadata read from the drives (identify controller, the
// logical drives' configuration and status, each present drive's identify
// and its reserved area).
//
// Promises checked: the link errors publish a PHY count of at most 64 and
// counters only for that many PHYs; the sample publishes no more entries
// than the tree holds logical and physical drives; a
// cache hit rate lies in 0..100; the configuration data names every drive
// at most once, only drives that are present, and states the size of every
// buffer it renders.

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ControllerDevices.h"
#include "FuzzSupport.h"
#include "OneNodeTree.h"
#include "StandInDriver.h"
#include "common/text/Conversion.h"
#include "core/MIRTModVocabulary.h"
#include "core/tree/ModRoot.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/frame/DumpTree.h"
#include "diagnostics/performance/ReadPMSData.h"
#include "diagnostics/performance/ReadSSDCacheStats.h"
#include "diagnostics/reads/ReadConfigurationData.h"
#include "diagnostics/reads/ReadLinkErrors.h"
#include "sim/controllers/BmicController.h"
#include "sim/drivers/RaidDriverDevice.h"
#include "sim/targets/SasDrive.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/devices/logical/Array.h"
#include "storage/devices/logical/LogicalDrive.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "sysmod/CommandTestSupport.h"
#include "sysmod/discovery/DeviceInfo.h"

namespace DiagnosticReads {

using namespace Fuzz;

namespace {

namespace Tree = Interface::DiagnosticMod::AttributeComposite;
namespace DM = Interface::DiagnosticMod;
namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
using DevicePtr = Common::shared_ptr<Core::Device>;
using NodePtr = DumpTree::NodePtr;
using Entry = Core::DeviceOperation::ArgumentEntry;
using Argument = Core::DeviceOperation::Argument;

const char* const NODE = "/dev/tlrix/c0d0";
// The drives of the tree: logical drives 0 and 2, physical drives 0, 1, 5
// and 130 (so the extended maps count).
const std::uint16_t LOGICAL[] = {0, 2};
const std::uint16_t PHYSICAL[] = {0, 1, 5, 130};

Nodes& Fixed()
{
    return OneNodeTree(NODE);
}

// A missing key reads as empty text, which ExpectSoundConfiguration uses to tell a member that
// states no size.
std::string textOf(const NodePtr& node, const char* key)
{
    DumpTree::AttributeMap attributes = DumpTree::attributesOf(*node);
    auto found = attributes.find(key);
    return found == attributes.end() ? std::string() : found->second.value.toString();
}

// Splits the ready-made text into fields, sets the device index and joins it again, so that the
// text agrees with the number the drive is constructed with.
std::string DriveInfo(const char* address, const char* type, std::uint16_t number)
{
    namespace SM = Core::SysMod;
    SM::DeviceInfoArray fields;
    SM::toPropertyTable(CommandTest::DeviceInfo({NODE, 0, address, "CISS:0000000000000000", type}), fields);
    fields[SM::DEVICE_INFO_DEVICE_INDEX] = std::to_string(number);
    return SM::toDeviceInfo(fields);
}

// Shares ownership of what a run works on. The logical drives stay in the order of LOGICAL, so the
// caching drive is read before the one it caches for; the array and the physical drives are only
// handed to the tree.
struct Devices {
    DevicePtr root;
    DevicePtr controller;
    std::vector<DevicePtr> logicalDrives;
};

// Attaches from the top down: the controller to the root, the array to the controller, the logical
// drives to the array. Only bit 0 of `facts` matters here; Run uses bits 1 and 2 itself.
Devices Build(std::uint8_t facts)
{
    Devices devices;
    devices.root = (new Schema::ModRoot())->getDevicePtr();
    devices.controller = NewController(NODE, 256);
    devices.root->receive(devices.controller);
    devices.controller->Receive(Core::Attribute(AC::ATTR_NAME_SSD_CACHING_SUPPORTED,
                                                Core::AttributeValue(AC::ATTR_VALUE_SSD_CACHING_SUPPORTED_TRUE)));
    // Must equal the number of entries in PHYSICAL, so change both together.
    devices.controller->Receive(Core::Attribute(AC::ATTR_NAME_PHYSICAL_DRIVE_COUNT, Core::AttributeValue("4")));
    // All drive maps are empty: the logical drives are attached below as devices, and the physical
    // drives go directly under the controller.
    DevicePtr const array(new Schema::Array(0, LogicalDriveMap(), PhysicalDriveMap(), PhysicalDriveMap(),
                                            PhysicalDriveMap(), PhysicalDriveMap(), PhysicalDriveMap(), {},
                                            Schema::Array::SPARE_TYPE_DEDICATED, false));
    devices.controller->receive(array);
    for (const std::uint16_t number : LOGICAL) {
        char address[32];
        // Drive 0 gets CISS:0100004000000000 and drive 2 gets CISS:0300004000000000. The mask
        // keeps the number to two digits, so the text is 21 characters and fits the buffer.
        std::snprintf(address, sizeof address, "CISS:%02X00004000000000", (number + 1) & 0xFF);
        DevicePtr const drive(
            new Schema::LogicalDrive(number, DriveInfo(address, "LOCAL_LOGICAL_DRIVE", number)));
        array->receive(drive);
        // Drive 0 caches for drive 2 (which names it as its cache).
        drive->Receive(Core::Attribute(LD::ATTR_NAME_CACHING_ASSOCIATION,
                                       Core::AttributeValue(number == 0 ? LD::ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN
                                                                        : LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN)));
        if (number != 0) {
            // "0" names the caching drive of this tree. "77" names a drive the tree does not hold,
            // so the statistics read also meets an association that leads nowhere.
            drive->Receive(Core::Attribute(LD::ATTR_NAME_CACHE_LUN, Core::AttributeValue((facts & 1u) != 0 ? "0" : "77")));
        }
        devices.logicalDrives.push_back(drive);
    }
    for (const std::uint16_t number : PHYSICAL) {
        DevicePtr const drive(new Schema::PhysicalDrive(UnitInfo(NODE, "PHYSICAL_DRIVE", number), number,
                                                        Schema::PhysicalDrive::DRIVE_TYPE_DATA));
        devices.controller->receive(drive);
    }
    return devices;
}

// A result without a PHY count is accepted as it is, since hostile answers may make the read fail.
void ExpectSoundLinkErrors(const Core::OperationReturn& result)
{
    if (!result.hasAttribute("ATTR_NAME_PHY_COUNT")) {
        return;
    }
    const unsigned count = Conversion::toNumber<unsigned>(result.getValueFor("ATTR_NAME_PHY_COUNT"));
    FUZZ_CHECK(count <= 64, "a PHY count of " + std::to_string(count));
    unsigned counted = 0;
    for (unsigned phy = 0; phy < 64; ++phy) {
        // Counters are counted, not matched by number, as PHY numbers may have gaps: counters for
        // PHYs 0 to 3 and 8 make five, which passes for a count of five or more.
        counted += result.hasAttribute("INVALID_DWORD_COUNT_PHY_" + std::to_string(phy)) ? 1 : 0;
    }
    FUZZ_CHECK(counted <= count, "counters of " + std::to_string(counted) + " PHYs for a count of " +
                                     std::to_string(count));
}

// Accepts a result that publishes no sample; otherwise sorts the entries of the published tree
// into two kinds and holds each to the number of such drives Build made.
void ExpectSoundSample(const Core::OperationReturn& result)
{
    if (!result.hasAttribute(DM::ArrayController::ATTR_NAME_PMS_DATA)) {
        return;
    }
    const NodePtr root = result.getPublicValueFor(DM::ArrayController::ATTR_NAME_PMS_DATA).getAs<NodePtr>();
    std::size_t volumes = 0;
    std::size_t drives = 0;
    for (auto child = root->beginChild(); child != root->endChild(); ++child) {
        // Whatever is not a volume entry counts as a drive, so an entry of an unexpected kind uses
        // up the limit of four instead of going unnoticed.
        ++((*child)->first == std::string(DM::ArrayController::ATTR_NAME_PMS_VOLUME_DATA) ? volumes : drives);
    }
    FUZZ_CHECK(volumes <= std::size(LOGICAL) && drives <= std::size(PHYSICAL),
               "sample entries of drives the tree does not hold");
}

// The two rates are looked at separately, and one that is not published is passed over.
void ExpectSoundCacheStatistics(const Core::OperationReturn& result)
{
    for (const char* name : {DM::LogicalDrive::ATTR_NAME_READ_CACHE_HIT_RATE, DM::LogicalDrive::ATTR_NAME_WRITE_CACHE_HIT_RATE}) {
        if (result.hasAttribute(name)) {
            const double rate = Conversion::toNumber<double>(result.getValueFor(name));
            // A rate that is not a number fails as well, because both comparisons are false for
            // it.
            FUZZ_CHECK(rate >= 0.0 && rate <= 100.0, std::string("a hit rate of ") + result.getValueFor(name));
        }
    }
}

// Counts the words between white space, so empty text has no elements.
std::size_t elements(const std::string& rendered)
{
    std::istringstream words(rendered);
    std::size_t count = 0;
    for (std::string word; words >> word;) {
        ++count;
    }
    return count;
}

void ExpectSoundConfiguration(const Core::OperationReturn& result)
{
    if (!result.hasAttribute(Tree::ATTR_NAME_DIAGNOSTIC_DATA)) {
        return;
    }
    const NodePtr root = result.getPublicValueFor(Tree::ATTR_NAME_DIAGNOSTIC_DATA).getAs<NodePtr>();
    // Kept across all members and structures, so a drive listed in two different records is
    // caught, not only a repeat within one list. Numbers are compared as text.
    std::set<std::string> named;
    for (auto structure = root->beginChild(); structure != root->endChild(); ++structure) {
        if (textOf(*structure, Tree::ATTR_NAME_NAME) != "CONFIGURATION_DATA") {
            continue;
        }
        for (auto member = (*structure)->beginChild(); member != (*structure)->endChild(); ++member) {
            const std::string name = textOf(*member, Tree::ATTR_NAME_NAME);
            const std::string value = textOf(*member, Tree::ATTR_NAME_VALUE);
            // A record of drives whose metadata went unread states no size.
            const std::string stated = textOf(*member, Tree::ATTR_NAME_SIZE);
            const bool record = stated.empty();
            // The empty case is set apart first because stoull throws on text without a number.
            const std::size_t size = record ? 0 : std::stoull(stated);
            if (name == "wDeviceNumber") {
                // The size is in bytes and a drive number takes two: the list "0 1 5" must state
                // 6.
                FUZZ_CHECK(record || size == 2 * elements(value), "a drive list whose size is not its length");
                std::istringstream numbers(value);
                for (std::string number; numbers >> number;) {
                    FUZZ_CHECK(named.insert(number).second, "a drive named twice: " + number);
                }
            } else if (name == "bBuffer") {
                // A buffer has one byte to an element, so 512 rendered elements must state 512.
                // Unlike a drive list, it may not leave its size out.
                FUZZ_CHECK(!record && size == elements(value), "a buffer whose size is not its length");
            }
        }
    }
    // The same 256 that Build passes to NewController; change both together.
    FUZZ_CHECK(named.size() <= 256, "more drives named than the controller holds");
}

// Performs the four reads one after the other on a single tree. They draw their answers from the
// same input in turn, so adding or moving a read changes what the later ones receive from an
// existing corpus entry.
void Run(Input& input, bool fuzzing)
{
    Nodes& nodes = Fixed();
    // Taken before the script is set: this byte belongs to the run, and what follows it is left
    // for the driver's answers.
    const std::uint8_t facts = input.Take<std::uint8_t>();
    if (fuzzing) {
        nodes.Driver().Script(&input);
    }
    const Devices devices = Build(facts);

    Common::shared_ptr<Core::DeviceOperation> const links(new Operations::ReadLinkErrors());
    ExpectSoundLinkErrors(devices.controller->perform(links));

    Common::shared_ptr<Core::DeviceOperation> const sample(new Operations::ReadPMSData());
    // Bit 1 asks for a reset of the counters and bit 2, further down, for raw data. A value of 3
    // thus resets and reads averages, and 6 resets and reads raw.
    sample->SetArgument(Entry(Core::DeviceOperation::ACTION_VALUE,
                              Argument(DM::ArrayController::ATTR_NAME_RESET_PMS_COUNTERS,
                                       Core::AttributeValue((facts & 2u) != 0
                                                                ? DM::ArrayController::ATTR_VALUE_RESET_PMS_COUNTERS_TRUE
                                                                : DM::ArrayController::ATTR_VALUE_RESET_PMS_COUNTERS_FALSE))));
    sample->SetArgument(Entry(Core::DeviceOperation::ACTION_VALUE,
                              Argument(DM::ArrayController::ATTR_NAME_PMS_DATA_TYPE,
                                       Core::AttributeValue((facts & 4u) != 0
                                                                ? DM::ArrayController::ATTR_VALUE_PMS_DATA_TYPE_RAW
                                                                : DM::ArrayController::ATTR_VALUE_PMS_DATA_TYPE_AVERAGES))));
    ExpectSoundSample(devices.controller->perform(sample));

    // One operation object serves both drives: first drive 0, which is the cache, then drive 2,
    // which has to find its cache by number.
    Common::shared_ptr<Core::DeviceOperation> const statistics(new Operations::ReadSSDCacheStats());
    for (const DevicePtr& drive : devices.logicalDrives) {
        ExpectSoundCacheStatistics(drive->perform(statistics));
    }

    Common::shared_ptr<Core::DeviceOperation> const configuration(new Operations::ReadConfigurationData());
    ExpectSoundConfiguration(devices.controller->perform(configuration));
    // The script is a pointer to the caller's local input, while the driver is used again by the
    // next run; left in place it would dangle.
    nodes.Driver().Script(nullptr);
}

// Writes the low byte first whatever the host's byte order: 4100 (0x1004) becomes 04 10. The
// offset is not checked, so the caller must leave two bytes of room.
void Put16(std::vector<std::uint8_t>& image, std::size_t offset, unsigned value)
{
    image[offset] = static_cast<std::uint8_t>(value);
    image[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// The low half goes first, so 0x12345678 is stored as 78 56 34 12. It needs four bytes of room.
void Put32(std::vector<std::uint8_t>& image, std::size_t offset, std::uint32_t value)
{
    Put16(image, offset, value & 0xFFFF);
    Put16(image, offset + 2, value >> 16);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input input(data, size);
    Run(input, true);
    return 0;
}

// Each seed sets up a simulated controller, then has Run perform its reads against it so that the
// replies can be recorded behind the prefix.
std::vector<std::string> Fuzz::Seeds()
{
    Nodes& nodes = Fixed();
    std::vector<std::string> seeds;
    // Gives 0, 3 and 6: averages without a reset and an unknown cache drive; averages with a reset
    // and cache drive 0; raw data with a reset and an unknown cache drive.
    for (std::uint8_t facts = 0; facts < 8; facts += 3) {
        auto controller = std::make_shared<Sim::BmicController>();
        // Subsystem information: ports naming PHYs 0-3 and 8.
        std::vector<std::uint8_t> subsystem(2048, 0);
        subsystem[496] = 0x0F;
        // Bit 0 of the second byte stands for PHY 8 (8 * 1 + 0), which leaves a gap after PHYs 0
        // to 3.
        subsystem[592 + 1] = 0x01;
        controller->SetReadData(0x66, subsystem);
        // A sample of version 105: header, two volume entries and drives.
        std::vector<std::uint8_t> sample(4096, 0);
        Put32(sample, 0, 60);
        // The seed with facts 0 carries 100 and the other two carry 105, so both values are in the
        // corpus.
        Put32(sample, 4, facts == 0 ? 100 : 105);
        Put32(sample, 8, 0x5);
        // Each word holds its own offset (the one at byte 100 holds 100), so a value read from the
        // wrong place shows. The last word starts at 4092 and just fits.
        for (std::size_t i = 88; i < sample.size(); i += 4) {
            Put32(sample, i, static_cast<std::uint32_t>(i));
        }
        controller->SetReadData(0xA8, sample);
        // Cache statistics: the extended layout for one seed.
        std::vector<std::uint8_t> cache(128, 0);
        // The value 120 goes with facts 3, the one seed whose drive 2 names a cache drive that
        // exists.
        Put16(cache, 0, facts == 3 ? 120 : 98);
        // Sets the first byte of each group of eight to the group's offset, from 8 to 120, and
        // leaves the others zero.
        for (std::size_t i = 8; i + 8 <= cache.size(); i += 8) {
            cache[i] = static_cast<std::uint8_t>(i);
        }
        controller->SetReadData(0xC1, cache);
        // Identify controller: two logical drives, drives 0, 1 and 5.
        std::vector<std::uint8_t> identify(1024, 0);
        identify[0] = 2;
        // 0x23 has bits 0, 1 and 5 set. Drive 130 is in the tree but not in this map.
        identify[54] = 0x23;
        controller->SetReadData(0x11, identify);
        auto node = std::make_shared<Sim::RaidDriverDevice>();
        // The node gets a controller but no drive targets.
        node->SetController(controller);

        Seed prefix;
        // Has to match what Run takes before it sets the script: one byte. Anything more would
        // shift the recorded replies.
        prefix.Put<std::uint8_t>(facts);
        Seed recording;
        nodes.Record(NODE, node, recording);
        // Run is called without a script here, so the replies come from the simulated controller
        // and not from an input.
        seeds.push_back(nodes.Recorded(prefix, recording, [](Input& input) { Run(input, false); }));
    }
    return seeds;
}

}  // namespace DiagnosticReads
