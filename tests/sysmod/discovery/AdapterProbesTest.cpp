// The adapter probes of discovery: the node search below an adapter's
// sysfs folder, the PCI ID database lookup (on a fake file and on this
// machine's real database), the fast-path attribute and the candidate
// controller test.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/machines/DiscoveryTargets.h"
#include "sim/platform/SimulatedPlatform.h"
#include "sim/platform/SystemTree.h"
#include "sysmod/sysfs/FMItem.h"
#include "sysmod/Platform.h"
#include "sysmod/discovery/DiscoveryFailures.h"
#include "sysmod/discovery/StorageAdapterDiscovery.h"
#include "DiscoveryTestSupport.h"

namespace AdapterProbesTest {

using namespace Interface::SysMod::Discovery;
using namespace Core::SysMod;

namespace {

// The adapter folder that the fixture's tests build under and then hand to the probes. Removing it
// clears the hosts and units below it, which some tests use to start a second layout from nothing.
const std::string FUNCTION = "/sys/devices/pci0000:00/0000:03:00.0";

// gtest makes a new fixture object for each test, so a tree or device node set up through one
// test's platform is set up again where another test needs it.
class AdapterProbesTest : public ::testing::Test {
protected:
    // Adds a unit below hostN of the adapter and returns its sysfs path, so that a test can hang
    // further entries on it. The type is the SCSI peripheral device type: 0x00 is a disk, 0x0C a
    // storage array controller. An empty generic name or a false bsg leaves that way to a node
    // out. Fields not set here keep the defaults of ScsiUnit.
    std::string AddUnit(unsigned host, unsigned target, unsigned type, const std::string& generic, bool bsg)
    {
        const std::string hostFolder = FUNCTION + "/host" + std::to_string(host);
        Sim::ScsiUnit unit;
        unit.target = target;
        unit.type = type;
        unit.genericName = generic;
        unit.bsg = bsg;
        return Sim::AddScsiDevice(platform.Tree(), hostFolder, unit);
    }

    // field 4 and the result of the node search for `driver`.
    std::pair<std::string, bool> Node(const std::string& driver)
    {
        DeviceInfoArray fields;
        // The marker tells a search that wrote nothing apart from one that wrote an empty name.
        fields[DEVICE_INFO_NODE] = "unchanged";
        FMDirectory directory(FUNCTION);
        const bool found = GetDeviceNodeName(directory, driver, fields);
        return {fields[DEVICE_INFO_NODE], found};
    }

    Sim::SimulatedPlatform platform;
};

TEST_F(AdapterProbesTest, NodeOfTheStorageArrayControllerDevice)
{
    AddUnit(0, 1, 0x00, "sg1", true);  // a disk: not the controller
    // The disk has a generic node as well, so picking sg3 over sg1 shows that the choice goes by
    // device type and not by which unit has a node.
    AddUnit(0, 0, 0x0C, "sg3", true);
    EXPECT_EQ(Node("kvsd"), std::make_pair(std::string("/dev/sg3"), true));
}

TEST_F(AdapterProbesTest, NodeFallsBackToBsgThenGeneric)
{
    // Without a generic name the node is built from the unit's SCSI address, here host 0, channel
    // 0, target 0, LUN 0.
    AddUnit(0, 0, 0x0C, "", true);
    EXPECT_EQ(Node("kvsd"), std::make_pair(std::string("/dev/bsg/0:0:0:0"), true));

    // The first unit must go, or its bsg entry could still answer the second search.
    platform.Tree().Remove(FUNCTION);
    const std::string unit = AddUnit(0, 0, 0x0C, "", false);
    platform.Tree().AddFile("/sys/class/scsi_generic/sg4/dev", "21:4\n");
    // This unit has neither name set, so the generic link is what leads to sg4.
    platform.Tree().AddSymlink(unit + "/generic", "/sys/class/scsi_generic/sg4");
    EXPECT_EQ(Node("kvsd"), std::make_pair(std::string("/dev/sg4"), true));
}

TEST_F(AdapterProbesTest, NodeNotFoundLeavesTheFieldAlone)
{
    // Both kinds of node exist here, but the unit is a disk, so neither may be used.
    AddUnit(0, 0, 0x00, "sg0", true);
    EXPECT_EQ(Node("kvsd"), std::make_pair(std::string("unchanged"), false));
    EXPECT_EQ(Node("smartpqi"), std::make_pair(std::string("unchanged"), false));
}

TEST_F(AdapterProbesTest, TlrixBlockNodes)
{
    // Sysfs writes a slash in a device name as an exclamation mark, so tlrix!c1d0 becomes
    // /dev/tlrix/c1d0.
    platform.Tree().AddDirectory(FUNCTION + "/disk0/block:tlrix!c1d0");
    EXPECT_EQ(Node("tlrix"), std::make_pair(std::string("/dev/tlrix/c1d0"), true));
    platform.Tree().Remove(FUNCTION + "/disk0");
    // In the second layout the name comes from the inner folder: c2d0 below tlrix2 gives
    // /dev/tlrix/c2d0, without the 2 of the outer one. The first layout is removed beforehand so
    // that it cannot answer.
    platform.Tree().AddDirectory(FUNCTION + "/tlrix2/c2d0");
    EXPECT_EQ(Node("tlrix"), std::make_pair(std::string("/dev/tlrix/c2d0"), true));
    AddUnit(0, 0, 0x0C, "sg5", true);  // a generic node replaces it
    EXPECT_EQ(Node("tlrix"), std::make_pair(std::string("/dev/sg5"), true));
}

TEST_F(AdapterProbesTest, NvmeControllerNodes)
{
    platform.Tree().AddDirectory(FUNCTION + "/nvme/nvme2/nvme2n1");
    // The controller is wanted, not its namespace nvme2n1. The result is false although the field
    // was filled, so for this driver false does not mean that the field is unchanged.
    EXPECT_EQ(Node("nvme"), std::make_pair(std::string("/dev/nvme2"), false));
    // The nvme folder is still there, so this also fixes the precedence: the block entry wins,
    // with nvme1n1 cut down to nvme1.
    platform.Tree().AddDirectory(FUNCTION + "/block/nvme1n1");  // older kernels
    EXPECT_EQ(Node("nvme"), std::make_pair(std::string("/dev/nvme1"), false));
}

TEST_F(AdapterProbesTest, DescriptionFromTheDatabase)
{
    // The same ID is looked up again once the file exists and must then be found, so the empty
    // answer may not be remembered.
    EXPECT_EQ(GetDeviceDescription("d7a10290"), "");  // no database at all
    // Indentation carries the meaning: no tab starts a vendor, one tab a device of that vendor,
    // two tabs a subsystem. Trailing blanks and carriage returns are not part of a name.
    platform.Tree().AddFile("/usr/share/misc/pci.ids",
                            "d7a1  Simulated Storage Maker  \n"
                            "\t0290  Sim Array 9000\n"
                            "\t\td7a1 0e5a  Sim Array 9000 8i\n"
                            "1f0e  Example HBA Vendor\r\n"
                            "# a comment among the devices\r\n"
                            "\t0291  Example device \r\n"
                            "\t0292\n");
    platform.Tree().AddSymlink("/usr/share/hwdata/pci.ids", "/usr/share/misc/pci.ids");  // as Debian links it
    struct Case {
        const char* id;
        const char* description;
    };
    // An ID is four vendor digits followed by four device digits: d7a10290 is device 0290 of
    // vendor d7a1. A known vendor with an unknown or nameless device gives the vendor name after
    // "Adapter: "; an unknown vendor or an ID of seven digits gives an empty string.
    for (const Case& c : {Case{"d7a10290", "Sim Array 9000"},
                          Case{"d7a10e5a", "Adapter: Simulated Storage Maker"},  // a subsystem line is no device
                          Case{"d7a10291", "Adapter: Simulated Storage Maker"},  // listed under the next vendor only
                          Case{"1f0e0291", "Example device"},                    // line ends of another system
                          Case{"1f0e0292", "Adapter: Example HBA Vendor"},       // a device without a name
                          Case{"D7A10290", ""},                                  // case matters
                          Case{"abcd0290", ""},
                          Case{"d7a1029", ""}}) {
        EXPECT_EQ(GetDeviceDescription(c.id), c.description) << c.id;
    }
}

// Uses no fixture, because the lookup has to reach the files of this machine and not a simulated
// tree.
TEST(RealPciIdDatabase, WellKnownIdsGiveTheirPublishedNames)
{
    if (FMItem("/usr/share/misc/pci.ids").canonicalName().empty() &&
        FMItem("/usr/share/hwdata/pci.ids").canonicalName().empty()) {
        GTEST_SKIP() << "no PCI ID database installed";
    }
    EXPECT_EQ(GetDeviceDescription("8086100e"), "82540EM Gigabit Ethernet Controller");
    EXPECT_EQ(GetDeviceDescription("10000097"), "SAS3008 PCI-Express Fusion-MPT SAS-3");
    // No device ffff is expected under vendor 1000, so the vendor fallback is checked on real data
    // too.
    EXPECT_EQ(GetDeviceDescription("1000ffff"), "Adapter: Broadcom / LSI");
}

TEST_F(AdapterProbesTest, FastPathAttribute)
{
    const std::string attribute = FUNCTION + "/host0/scsi_host/host0/qv_ssd_vela_path_status";
    struct Case {
        const char* driver;
        const char* contents;  // null: no attribute
        const char* expected;
    };
    // The file's presence decides between NO and YES, and its text between ENABLED and DISABLED.
    // The word is searched for inside the text, so "1 enabledness" counts, while "Enabled" does
    // not because case matters. For tlrix the answer is NO even with the attribute there.
    for (const Case& c : {Case{"kvsd", nullptr, "NO"}, Case{"kvsd", "1 enabledness\n", "YES:ENABLED"},
                          Case{"kvsd", "\n", "YES:DISABLED"}, Case{"smartpqi", "Enabled\n", "YES:DISABLED"},
                          Case{"tlrix", "enabled\n", "NO"}}) {
        // Clears the attribute of the previous case, then puts the bare folder back so that a case
        // without an attribute still has an adapter to look at.
        platform.Tree().Remove(FUNCTION);
        platform.Tree().AddDirectory(FUNCTION);
        if (c.contents != nullptr) {
            platform.Tree().AddFile(attribute, c.contents);
        }
        DeviceInfoArray fields;
        fields[DEVICE_INFO_DRIVER_ID] = c.driver;
        FMDirectory directory(FUNCTION);
        PublishDriverSPORVINSupport(directory, fields);
        EXPECT_EQ(fields[DEVICE_INFO_DRIVER_IO_BYPASS], c.expected) << c.driver << " " << (c.contents ? c.contents : "-");
    }
}

TEST_F(AdapterProbesTest, CandidateSerialNumberIsBoundedAndOptional)
{
    auto controller = std::make_shared<Sim::CissController>();
    auto node = std::make_shared<Sim::RaidAdapterNode>(controller);
    platform.AddDeviceNode("/dev/sg0", node);
    DeviceInfoArray fields;
    fields[DEVICE_INFO_NODE] = "/dev/sg0";
    fields[DEVICE_INFO_DRIVER_NAME] = "kvsd";

    // A page that claims 200 bytes: at most the 92 the buffer holds.
    Sim::ScsiReply longPage;
    // 96 bytes are the 4-byte page header plus 92 bytes of serial number; byte 3 of the header is
    // the declared length.
    longPage.data.assign(96, 'A');
    longPage.data[3] = 200;
    controller->QueueReply(longPage);
    Common::list<std::string> raid;
    ASSERT_TRUE(ProcessCandidateVelaArray(fields, raid, STORAGE_ADAPTER_RAID));
    EXPECT_EQ(fields[DEVICE_INFO_SERIAL_NUMBER], std::string(92, 'A'));
    EXPECT_EQ(fields[DEVICE_INFO_DRIVER_VERSION], "0.0.0");

    // Page length 4: no serial; a refused INQUIRY does not refuse the controller.
    Sim::ScsiReply shortPage;
    shortPage.data = {0x0C, 0x80, 0x00, 0x04, 'W', 'X', 'Y', 'Z'};
    controller->QueueReply(shortPage);
    // Empties the field first, since it still holds the 92 letters from the call before.
    fields[DEVICE_INFO_SERIAL_NUMBER].clear();
    ASSERT_TRUE(ProcessCandidateVelaArray(fields, raid, STORAGE_ADAPTER_PQI));
    EXPECT_EQ(fields[DEVICE_INFO_SERIAL_NUMBER], "");
    node->FailNext(100, EIO);
    EXPECT_TRUE(ProcessCandidateVelaArray(fields, raid, STORAGE_ADAPTER_RAID));
    // One entry per accepted call, although all three calls name the same node: the list is not
    // checked for duplicates.
    EXPECT_EQ(raid.size(), 3u);

    EXPECT_FALSE(ProcessCandidateVelaArray(fields, raid, STORAGE_ADAPTER_CSMI));
    EXPECT_EQ(raid.size(), 3u);
}

TEST_F(AdapterProbesTest, AFailedSerialNumberInquiryIsNotedAgainstTheNode)
{
    auto controller = std::make_shared<Sim::CissController>();
    auto node = std::make_shared<Sim::RaidAdapterNode>(controller);
    platform.AddDeviceNode("/dev/sg0", node);
    DeviceInfoArray fields;
    fields[DEVICE_INFO_NODE] = "/dev/sg0";
    fields[DEVICE_INFO_DRIVER_NAME] = "kvsd";
    Common::list<std::string> raid;
    // Keeps the notes about the serial number page and drops those on other structures, so the
    // counts below do not depend on what else was asked of the node.
    const auto noted = [] {
        std::vector<DiscoveryFailure> failures = DiscoveryFailuresOf("/dev/sg0");
        std::erase_if(failures, [](const DiscoveryFailure& failure) { return failure.structure != "VPD_PAGE_80"; });
        return failures;
    };

    // Answered, but BUSY: no serial number, and the failure kept.
    Sim::ScsiReply busy;
    busy.status = 0x08;
    controller->QueueReply(busy);
    ASSERT_TRUE(ProcessCandidateVelaArray(fields, raid, STORAGE_ADAPTER_RAID));
    EXPECT_EQ(fields[DEVICE_INFO_SERIAL_NUMBER], "");
    std::vector<DiscoveryFailure> failures = noted();
    ASSERT_EQ(failures.size(), 1u);
    // A low-level status of 0 means that the command was delivered; the refusal shows in the SCSI
    // status, where 0x08 is BUSY.
    EXPECT_EQ(failures[0].lowLevelStatus, 0);
    EXPECT_EQ(failures[0].scsiStatus, 0x08);

    // A good page takes the note away.
    Sim::ScsiReply page;
    page.data = {0x0C, 0x80, 0x00, 0x08, 'S', 'I', 'M', 'C', 'T', 'L', '0', '1'};
    controller->QueueReply(page);
    ASSERT_TRUE(ProcessCandidateVelaArray(fields, raid, STORAGE_ADAPTER_RAID));
    EXPECT_EQ(fields[DEVICE_INFO_SERIAL_NUMBER], "SIMCTL01");
    EXPECT_TRUE(noted().empty());

    // Cut short: fewer bytes than the page declares, no serial from half a
    // page, and the counts kept.
    Sim::ScsiReply cut;
    // The header declares 8 bytes of serial number, so 4 + 8 = 12 are needed, but 6 arrive.
    cut.data = {0x0C, 0x80, 0x00, 0x08, 'S', 'I'};
    controller->QueueReply(cut);
    fields[DEVICE_INFO_SERIAL_NUMBER].clear();
    ASSERT_TRUE(ProcessCandidateVelaArray(fields, raid, STORAGE_ADAPTER_RAID));
    EXPECT_EQ(fields[DEVICE_INFO_SERIAL_NUMBER], "");
    failures = noted();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].bytesReceived, 6u);
    EXPECT_EQ(failures[0].bytesNeeded, 12u);

    // Never delivered: the reason the handler gives.
    node->FailNext(100, EIO);
    ASSERT_TRUE(ProcessCandidateVelaArray(fields, raid, STORAGE_ADAPTER_RAID));
    failures = noted();
    ASSERT_EQ(failures.size(), 1u);
    // The exact code is left open; what counts is that it differs from the 0 of a command that was
    // answered.
    EXPECT_NE(failures[0].lowLevelStatus, 0);
}

}  // namespace

}  // namespace AdapterProbesTest
