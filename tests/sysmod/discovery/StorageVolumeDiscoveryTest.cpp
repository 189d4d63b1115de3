// Volume discovery, volume information and extents on fake block devices.

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/machines/DiscoveryTargets.h"
#include "sim/platform/SimulatedPlatform.h"
#include "sim/platform/SystemTree.h"
#include "sim/targets/DriveData.h"
#include "sysmod/sysfs/FileSystemSnapshot.h"
#include "sysmod/transport/CommandEntryPoints.h"
#include "sysmod/discovery/DiscoveryFailures.h"
#include "sysmod/discovery/StorageExtents.h"
#include "sysmod/discovery/StorageVolumeDiscovery.h"
#include "sysmod/discovery/VolumeSasUnit.h"
#include "DiscoveryTestSupport.h"

namespace StorageVolumeDiscoveryTest {

using namespace Interface::SysMod::Discovery;
using namespace Core::SysMod;
using DiscoveryTest::ExpectFields;
using DiscoveryTest::Field;
using DiscoveryTest::Items;

namespace {

// Each test lays out sysfs folders, device nodes or mount tables in a simulated platform, calls a
// discovery function and checks the device-info strings, extents, failures or block sizes it
// gives. In the usual path an adapter string picks the disks below its base folder, and discovery
// turns them into volume strings. Those strings are then the input for finding extents or sending
// SCSI commands. The platform belongs to the fixture, but s_PartitionMountMap is a global outside
// it: volume discovery fills it from the mount tables and extent discovery reads it, so volumes
// must be discovered first or the map filled by hand.
const std::string FUNCTION = "/sys/devices/pci0000:00/0000:03:00.0";
// A sibling PCI function on the same bus root. A disk placed here must not show up among the
// volumes of an adapter based at FUNCTION.
const std::string OTHER_FUNCTION = "/sys/devices/pci0000:00/0000:04:00.0";

// Builds the string that stands for an adapter. The base folder decides which disks belong to it,
// while driver, type and PCI class steer how they are filtered, labelled and read. The class is
// hex text without a prefix, and one test passes just its first four digits.
std::string Adapter(const std::string& base, const std::string& driver, const std::string& deviceType,
                    const std::string& pciClass = "010400")
{
    DeviceInfoArray fields;
    fields[DEVICE_INFO_PCI_DEVICE_CLASS] = pciClass;
    fields[DEVICE_INFO_BASE_ID] = base;
    fields[DEVICE_INFO_DRIVER_ID] = driver;
    fields[DEVICE_INFO_DEVICE_TYPE] = deviceType;
    return toDeviceInfo(fields);
}

// Gives 16 bytes counting up from the first, so the top half of that byte sets the NAA type.
// Naa(0x60) is 60 61 62 up to 6F and is expected back as the text
// 606162636465666768696A6B6C6D6E6F.
std::vector<std::uint8_t> Naa(std::uint8_t first)
{
    std::vector<std::uint8_t> naa(16);
    for (std::size_t i = 0; i < naa.size(); ++i) {
        naa[i] = static_cast<std::uint8_t>(first + i);
    }
    return naa;
}

// Googletest builds a new fixture for each test, so disks, nodes and injected faults do not carry
// over from one test to the next. The global mount map is not reset by this.
class StorageVolumeDiscoveryTest : public ::testing::Test {
protected:
    // A SCSI disk below `function` with its block device; returns the block folder.
    std::string AddDisk(const std::string& function, unsigned target, const std::string& name,
                        std::uint64_t sectors, const std::string& vendor = "SIMV", const std::string& model = "DISK",
                        bool removable = false)
    {
        // All disks of one function share host0 and differ by target. Calling AddDisk again with
        // the same target addresses the same SCSI folder, which the device model test uses to
        // rewrite one disk several times.
        const std::string host = function + "/host0";
        platform.Tree().AddFile(host + "/scsi_host/host0/proc_name", "sim\n");
        // Only the target varies; channel and LUN keep their defaults. Target 1 therefore lands in
        // target0:0:1/0:0:1:0, a path one test below spells out itself.
        Sim::ScsiUnit unit;
        unit.target = target;
        unit.vendor = vendor;
        unit.model = model;
        const std::string device = Sim::AddScsiDevice(platform.Tree(), host, unit);
        Sim::BlockDevice block;
        block.name = name;
        block.sectors = sectors;
        block.removable = removable;
        return Sim::AddBlockDevice(platform.Tree(), device, block);
    }

    // Registers a node that answers from the given VPD data and hands back a shared pointer to it.
    // The caller can keep that pointer to inject failures, swap the answers or look at the
    // commands the node received.
    std::shared_ptr<Sim::BlockNode> AddNode(const std::string& path, const Sim::VpdData& data)
    {
        auto node = std::make_shared<Sim::BlockNode>(data);
        platform.AddDeviceNode(path, node);
        return node;
    }

    Sim::SimulatedPlatform platform;
};

// Five disks go in and two volumes come out: the removable one, the one of zero sectors and the
// one below the other function are passed over. The two that stay show where each field is taken
// from.
TEST_F(StorageVolumeDiscoveryTest, VolumesOfARaidController)
{
    const std::string sda = AddDisk(FUNCTION, 0, "sda", 1000, "SIM", "LOGICAL VOLUME");
    platform.Tree().AddFile(sda + "/device/unique_id", "600508B1001C0123\n");
    AddDisk(FUNCTION, 1, "sdb", 1000, "SIM", "CDROM", true);  // removable
    AddDisk(FUNCTION, 2, "sdc", 0);                            // empty
    // The vendor is empty here. The model field then falls back to the node path /dev/sde, even
    // though the model itself has text.
    const std::string sde = AddDisk(FUNCTION, 4, "sde", 2000, "", "NOVENDOR");
    AddDisk(OTHER_FUNCTION, 0, "sdd", 1000);  // another adapter's
    Sim::VpdData withSerial;
    // The blanks on both sides must be gone in field 6.
    withSerial.serial = "  PDNLH0BRH6V0JR ";
    // This name differs from the unique_id file on purpose. Had page 83h been used for sda, field
    // 18 would begin with 6061 instead of 6005.
    withSerial.naa = Naa(0x60);
    auto nodeA = AddNode("/dev/sda", withSerial);
    Sim::VpdData identified;
    // With no unique_id file for sde, its bytes 10 to 1F must come back from page 83h as 32 hex
    // digits.
    identified.naa = Naa(0x10);
    AddNode("/dev/sde", identified);

    Common::list<std::string> volumes;
    EXPECT_EQ(DiscoverStorageVolumes(Adapter(FUNCTION, "kvsd", "ARRAY_CONTROLLER"), volumes), 2);
    const std::vector<std::string> items = Items(volumes);
    ASSERT_EQ(items.size(), 2u);
    ExpectFields(items[0], {{3, sda},
                            {4, "/dev/sda"},
                            {6, "PDNLH0BRH6V0JR"},
                            {11, "kvsd"},
                            {16, "/dev/sda"},
                            {18, "600508B1001C0123"},
                            {22, "RAID"},
                            {25, "SIM     LOGICAL VOLUME"},
                            {26, "UNKNOWN"}});
    ExpectFields(items[1], {{3, sde},
                            {4, "/dev/sde"},
                            {11, "kvsd"},
                            {16, "/dev/sde"},
                            {18, "101112131415161718191A1B1C1D1E1F"},
                            {22, "RAID"},
                            {25, "/dev/sde"},
                            {26, "UNKNOWN"}});
    // sysfs had the unique id: page 83h was not asked for, page 80h was.
    std::vector<std::uint8_t> pages;
    // Byte 2 of an INQUIRY command holds the page code. The expected order is the list of
    // supported pages (00h) first, then the serial number page.
    for (const Sim::ScsiCommand& command : nodeA->Commands()) {
        pages.push_back(command.cdb[2]);
    }
    EXPECT_EQ(pages, (std::vector<std::uint8_t>{0x00, 0x80}));
}

// The driver name alone changes the outcome for the same disk. Behind aacraid a removable disk is
// kept and an id of 32 zeros becomes empty; behind another driver the disk is dropped and the
// zeros are passed on.
TEST_F(StorageVolumeDiscoveryTest, AacraidKeepsRemovableAndBlanksAZeroUniqueId)
{
    const std::string sda = AddDisk(FUNCTION, 0, "sda", 1000, "SIM", "RAID", true);
    platform.Tree().AddFile(sda + "/device/unique_id", "00000000000000000000000000000000\n");
    AddNode("/dev/sda", Sim::VpdData{});
    Common::list<std::string> volumes;
    EXPECT_EQ(DiscoverStorageVolumes(Adapter(FUNCTION, "aacraid", "ARRAY_CONTROLLER"), volumes), 1);
    EXPECT_EQ(Field(*volumes.begin(), DEVICE_INFO_VOLUME_UNIQUE_ID), "");

    // Behind another driver the 32 zeros stay and the removable disk is gone.
    AddDisk(FUNCTION, 1, "sdb", 1000);
    // This is the SCSI device folder that the block folder's device link leads to, so the file is
    // found the same way as sda's unique_id above.
    platform.Tree().AddFile(FUNCTION + "/host0/target0:0:1/0:0:1:0/unique_id", "00000000000000000000000000000000\n");
    Common::list<std::string> others;
    EXPECT_EQ(DiscoverStorageVolumes(Adapter(FUNCTION, "kvsd", "CSMI_HBA"), others), 1);
    EXPECT_EQ(Field(*others.begin(), DEVICE_INFO_VOLUME_UNIQUE_ID), "00000000000000000000000000000000");
    EXPECT_EQ(Field(*others.begin(), DEVICE_INFO_BUS_TYPE), "SCSI");
    EXPECT_EQ(Field(*others.begin(), DEVICE_INFO_DEVICE_MODEL), "SIMV    DISK");

    // The list is appended to.
    DiscoverStorageVolumes(Adapter(FUNCTION, "aacraid", "ARRAY_CONTROLLER"), others);
    // One entry was there from the kvsd call, and aacraid adds both sda and sdb, which makes
    // three. Callers that want a fresh result must clear the list themselves.
    EXPECT_EQ(others.size(), 3u);
}

// Both disks sit behind a SATA class adapter. The one whose INQUIRY fails takes serial, world-wide
// name and bus type ATA from IDENTIFY data; the one whose INQUIRY answers is reported as SCSIPT.
TEST_F(StorageVolumeDiscoveryTest, AtaIdentityBehindASataAdapter)
{
    AddDisk(FUNCTION, 0, "sda", 1000, "ATA", "SIMSSD");
    AddDisk(FUNCTION, 1, "sdb", 1000, "ATA", "SIMSSD");
    std::vector<std::uint8_t> identify(512, 0);
    const std::string serial = "  ATASERIAL01        ";
    // IDENTIFY data is 256 words of two bytes. The serial number fills words 10 to 19, which are
    // bytes 20 to 39, and is stored here in reading order.
    std::copy(serial.begin(), serial.begin() + 20, identify.begin() + 20);
    const std::uint8_t wwn[8] = {0x00, 0x50, 0x0B, 0x17, 0x04, 0x83, 0x22, 0x11};  // words 108..111 as stored
    // Word 108 starts at byte 216. Each word has its low byte first, so 00 50, 0B 17, 04 83, 22 11
    // reads as 5000, 170B, 8304, 1122 and gives the id 5000170B83041122.
    std::copy(wwn, wwn + 8, identify.begin() + 216);
    auto sda = AddNode("/dev/sda", Sim::VpdData{});
    sda->FailNext(1, EIO);  // the SCSI INQUIRY does not go through
    sda->SetIdentify(identify);
    auto sdb = AddNode("/dev/sdb", Sim::VpdData{});
    // A name of eight zero bytes must give an empty id, not sixteen zero digits.
    sdb->SetIdentify(std::vector<std::uint8_t>(512, 0));  // no world-wide name

    Common::list<std::string> volumes;
    DiscoverStorageVolumes(Adapter(FUNCTION, "ahci", "DUMB_HBA", "010601"), volumes);
    const std::vector<std::string> items = Items(volumes);
    ASSERT_EQ(items.size(), 2u);
    // The serial is padded with blanks on both sides in the 20-byte field and must come back
    // trimmed.
    EXPECT_EQ(Field(items[0], DEVICE_INFO_SERIAL_NUMBER), "ATASERIAL01");
    EXPECT_EQ(Field(items[0], DEVICE_INFO_VOLUME_UNIQUE_ID), "5000170B83041122");
    EXPECT_EQ(Field(items[0], DEVICE_INFO_BUS_TYPE), "ATA");
    EXPECT_EQ(Field(items[1], DEVICE_INFO_VOLUME_UNIQUE_ID), "");
    EXPECT_EQ(Field(items[1], DEVICE_INFO_BUS_TYPE), "SCSIPT");

    // A class of another subclass sends no identify.
    const std::size_t before = sdb->RequestCount(0x030D);
    DiscoverStorageVolumes(Adapter(FUNCTION, "simx", "DUMB_HBA", "0104"), volumes);
    EXPECT_EQ(sdb->RequestCount(0x030D), before);
}

// Field 18 from page 83h: the logical unit's own NAA name, of 8 bytes (a
// disk's; a SATA disk's through its translating layer) or 16 (a logical
// volume's), wherever the page has it; a port's name or a vendor
// identification is no name of the volume.
TEST_F(StorageVolumeDiscoveryTest, TheLogicalUnitsNaaNameWhereverThePageHasIt)
{
    // The disk gets no unique_id file, so field 18 has to come from page 83h in every case below.
    AddDisk(FUNCTION, 0, "sda", 1000);
    Sim::VpdData data;
    data.naa = Naa(0x60);  // page 83h listed
    // An 8-byte name whose first half byte is 5, the NAA type of SAS and SATA disks. Its text form
    // is 5000C50012345670.
    const std::vector<std::uint8_t> disk = {0x50, 0x00, 0xC5, 0x00, 0x12, 0x34, 0x56, 0x70};
    const std::vector<std::uint8_t> port = {0x50, 0x0C, 0x0F, 0x00, 0x00, 0x01, 0x00, 0x01};
    // The leading numbers are the code set (1 binary, 2 ASCII), the designator type (1 vendor
    // identification, 3 NAA) and the association (0 logical unit, 1 target port). A usable name is
    // therefore 1, 3, 0 with 8 or 16 bytes.
    const Sim::Designator vendor{2, 1, 0, std::vector<std::uint8_t>(28, 'A')};
    const Sim::Designator targetPort{1, 3, 1, port, 6, true};
    // One row of the table: the designators in page order and the text expected in field 18. An
    // empty text means that no designator qualifies and nothing is put in its place.
    struct Case {
        const char* what;
        std::vector<Sim::Designator> designators;
        std::string identifier;
        int pageLength = -1;  // the page length byte, where it is not the page's own
    };
    // The order of designators changes between rows while the result stays the same, which rules
    // out simply taking the first one. The 12-byte name starts like a valid one but is refused for
    // its length.
    const std::vector<Case> cases = {
        {"a SAS disk: its own name, then its port's", {{1, 3, 0, disk}, targetPort}, "5000C50012345670"},
        {"a translating layer that names the vendor first", {vendor, {1, 3, 0, disk}, targetPort},
         "5000C50012345670"},
        {"the port's name before the logical unit's", {targetPort, {1, 3, 0, disk}}, "5000C50012345670"},
        {"a logical volume's NAA 6", {{1, 3, 0, Naa(0x60)}}, "606162636465666768696A6B6C6D6E6F"},
        {"a SATA disk without a world wide name", {vendor, targetPort}, ""},
        {"a name in ASCII", {{2, 3, 0, disk}}, ""},
        {"a name of another length", {{1, 3, 0, std::vector<std::uint8_t>(12, 0x51)}}, ""},
        {"a name cut off by the page's length", {{1, 3, 0, disk}}, "", 8},
    };
    auto node = AddNode("/dev/sda", data);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> page = Sim::DeviceIdentificationPage(c.designators);
        if (c.pageLength >= 0) {
            // Byte 3 is the low byte of the page length, which does not count the 4-byte page
            // header. A length of 8 leaves 4 bytes for the designator's own header and 4 of the
            // name's 8 bytes, so the name must be ignored and not returned in half.
            page[3] = static_cast<std::uint8_t>(c.pageLength);
        }
        // Only page 83h is replaced; the page list and the other pages still come from the VPD
        // data. The lambda refers to a page that lives for one pass of the loop, so a new
        // responder is set in each pass before discovery runs.
        node->SetResponder([&data, &page](const Sim::ScsiCommand& command) {
            return command.cdb[0] == 0x12 && command.cdb[1] == 0x01 && command.cdb[2] == 0x83
                       ? Sim::DataReply(page, command.cdb[4])
                       : Sim::AnswerInquiry(data, command);
        });
        Common::list<std::string> volumes;
        ASSERT_EQ(DiscoverStorageVolumes(Adapter(FUNCTION, "simhba", "CSMI_HBA", "010700"), volumes), 1);
        EXPECT_EQ(Field(*volumes.begin(), DEVICE_INFO_VOLUME_UNIQUE_ID), c.identifier);
    }
}

// A page of the volume's vital product data that does not come back GOOD
// and whole is noted against its node, with what the command left; the
// volume is listed without what the page holds (half a serial number page
// gives none). A later discovery whose reads answer forgets it.
TEST_F(StorageVolumeDiscoveryTest, PagesThatFailAreNotedAgainstTheVolume)
{
    AddDisk(FUNCTION, 0, "sda", 1000);
    Sim::VpdData data;
    data.serial = "VOLSERIAL0000001";
    data.naa = Naa(0x60);
    // Sense data in fixed format: byte 0 is the response code 70h, byte 2 the sense key 2 (NOT
    // READY), byte 7 the additional length, and bytes 12 and 13 the code 04h/01h for a unit that
    // is becoming ready.
    const Sim::ScsiReply notReady = Sim::CheckCondition({0x70, 0, 0x02, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0x04, 0x01});
    struct Case {
        const char* what;
        int transportError;          // errno of the page list's SG_IO; 0: it goes through
        std::uint8_t failingPage;    // answered `reply` instead; 0xFF: none
        bool cut;                    // that page's answer cut to 8 bytes
        std::string structure;       // what is noted
        std::uint8_t scsiStatus;
        std::uint8_t senseKey;
        std::string serial;
        std::string identifier;
    };
    const std::string wholeId = "606162636465666768696A6B6C6D6E6F";
    // A failed page list costs both serial and identifier, because it is what tells discovery
    // which pages the device has. A failed serial page costs the serial alone, and the
    // identification page is still read.
    const std::vector<Case> cases = {
        {"the page list does not go through", EIO, 0xFF, false, VOLUME_PAGE_LIST, 0, 0, "", ""},
        {"the page list not ready", 0, 0x00, false, VOLUME_PAGE_LIST, 2, 2, "", ""},
        {"the serial number page not ready", 0, 0x80, false, VOLUME_SERIAL_NUMBER_PAGE, 2, 2, "", wholeId},
        {"half a serial number page", 0, 0x80, true, VOLUME_SERIAL_NUMBER_PAGE, 0, 0, "", wholeId},
        {"the identification page not ready", 0, 0x83, false, VOLUME_IDENTIFICATION_PAGE, 2, 2, "VOLSERIAL0000001",
         ""},
    };
    auto node = AddNode("/dev/sda", data);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The regular answer is built first and then replaced or shortened for the one failing
        // page. A failing page of 0xFF matches none of the pages discovery reads here, so that
        // case rests on the transport error alone.
        node->SetResponder([&data, &c, &notReady](const Sim::ScsiCommand& command) {
            Sim::ScsiReply reply = Sim::AnswerInquiry(data, command);
            if (command.cdb[0] == 0x12 && command.cdb[2] == c.failingPage) {
                if (!c.cut) {
                    return notReady;
                }
                // Eight bytes are the 4-byte page header and the first 4 of 16 serial characters.
                // The command still ends GOOD, so the shortfall shows only by comparing the bytes
                // received with those needed.
                reply.data.resize(8);
            }
            return reply;
        });
        if (c.transportError != 0) {
            // The error hits the next request whatever it is. It is armed right before discovery
            // because the page list is the first thing the node is asked for.
            node->FailNext(1, c.transportError);
        }
        Common::list<std::string> volumes;
        ASSERT_EQ(DiscoverStorageVolumes(Adapter(FUNCTION, "simhba", "DUMB_HBA"), volumes), 1);
        EXPECT_EQ(Field(*volumes.begin(), DEVICE_INFO_SERIAL_NUMBER), c.serial);
        EXPECT_EQ(Field(*volumes.begin(), DEVICE_INFO_VOLUME_UNIQUE_ID), c.identifier);
        const std::vector<DiscoveryFailure> noted = DiscoveryFailuresOf("/dev/sda");
        // Exactly one failure also shows that the notes of earlier rows do not pile up on the same
        // node.
        ASSERT_EQ(noted.size(), 1u);
        EXPECT_EQ(noted[0].structure, c.structure);
        // The two sides are compared as yes or no, since the row says whether the transport failed
        // and not which value is stored for it.
        EXPECT_EQ(noted[0].lowLevelStatus != 0, c.transportError != 0);
        EXPECT_EQ(noted[0].scsiStatus, c.scsiStatus);
        // Sense data can be empty, for instance when the transport failed or the page was merely
        // short, so its length is checked before the key in byte 2 is read.
        EXPECT_EQ(noted[0].sense.size() > 2 ? noted[0].sense[2] : 0, c.senseKey);
        EXPECT_EQ(noted[0].bytesReceived < noted[0].bytesNeeded, c.cut);

        node->SetResponder([&data](const Sim::ScsiCommand& command) { return Sim::AnswerInquiry(data, command); });
        // Discovery appends, so without this the checks below would look at the volume from the
        // failed run at the front of the list.
        volumes.clear();
        ASSERT_EQ(DiscoverStorageVolumes(Adapter(FUNCTION, "simhba", "DUMB_HBA"), volumes), 1);
        EXPECT_EQ(Field(*volumes.begin(), DEVICE_INFO_SERIAL_NUMBER), "VOLSERIAL0000001");
        EXPECT_TRUE(DiscoveryFailuresOf("/dev/sda").empty()) << "forgotten once the pages answer";
    }
}

// A volume carries no Protocol Type; commands sent through its own string
// must still reach its node (the readers of the drives behind plain host bus
// adapters and CSMI adapters send theirs that way).
TEST_F(StorageVolumeDiscoveryTest, CommandsReachAVolumeThroughItsOwnString)
{
    AddDisk(FUNCTION, 0, "sda", 1000);
    Sim::VpdData data;
    data.serial = "VOLSERIAL1";
    auto node = AddNode("/dev/sda", data);
    for (const char* adapterType : {"DUMB_HBA", "CSMI_HBA"}) {
        SCOPED_TRACE(adapterType);
        Common::list<std::string> volumes;
        ASSERT_EQ(DiscoverStorageVolumes(Adapter(FUNCTION, "simhba", adapterType), volumes), 1);
        EXPECT_EQ(Field(*volumes.begin(), DEVICE_INFO_PROTOCOL_TYPE), "");

        // INQUIRY with the EVPD bit set for page 80h. The allocation length 0x60 is 96 and has to
        // match the size of the answer buffer.
        std::uint8_t cdb[6] = {0x12, 0x01, 0x80, 0x00, 0x60, 0x00};
        std::uint8_t answer[96] = {};
        Interface::SysMod::Command::SCSIRequest request;
        request.timeout = 5;
        // The request takes plain pointers to the local arrays, which must stay in scope until the
        // command has returned.
        request.cdb = cdb;
        request.cdbLength = sizeof cdb;
        request.data = answer;
        request.dataLength = sizeof answer;
        // Counting the node's commands around the call proves that this node was reached and that
        // exactly one command was sent.
        const std::size_t before = node->Commands().size();
        ASSERT_TRUE(Interface::SysMod::Command::SendSCSICommand(*volumes.begin(), request));
        EXPECT_EQ(request.scsiStatus, 0);
        // Byte 3 of page 80h is the length of the serial and the text starts at byte 4, so ten
        // characters are read here.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(answer + 4), answer[3]), "VOLSERIAL1");
        EXPECT_EQ(node->Commands().size(), before + 1);
    }
}

// The reads discovery sent each volume come back with the volume's string
// and what the volume's own string would have brought through the SCSI
// entry point, failed ones too; a discovery the open walk answers from
// what it saw sends nothing and gives none.
TEST_F(StorageVolumeDiscoveryTest, TheReadsSentComeBackWithTheirVolume)
{
    AddDisk(FUNCTION, 0, "sda", 1000);
    AddDisk(FUNCTION, 1, "sdb", 1000);
    Sim::VpdData data;
    data.serial = "VOLSERIAL1";
    data.naa = Naa(0x20);
    AddNode("/dev/sda", data);
    // The returned pointer is not kept; the platform still has the node and the armed failure. It
    // strikes the first read, and without a page list no further page of sdb is asked for.
    AddNode("/dev/sdb", data)->FailNext(1, EIO);
    const FileSystemWalk walk;
    Common::list<std::string> volumes;
    std::vector<VolumeRead> reads;
    ASSERT_EQ(DiscoverStorageVolumes(Adapter(FUNCTION, "simhba", "DUMB_HBA"), volumes, reads), 2);
    const std::vector<std::string> items = Items(volumes);
    ASSERT_EQ(reads.size(), 4u);  // sda: pages 00h, 80h, 83h; sdb: the list, not delivered
    for (std::size_t index = 0; index < reads.size(); ++index) {
        const VolumeRead& read = reads[index];
        SCOPED_TRACE(index);
        // The first three reads belong to sda and the last to sdb. The string stored with a read
        // must be the finished one from the volume list, not an earlier partial form.
        EXPECT_EQ(read.volume, items[index < 3 ? 0 : 1]);
        ASSERT_EQ(read.cdb.size(), 6u);
        EXPECT_EQ(read.cdb[2], (std::vector<std::uint8_t>{0x00, 0x80, 0x83, 0x00})[index]);
        // The whole 96-byte buffer is returned even for a shorter answer, and the transferred
        // count tells how much of it is filled. The comparison buffer below starts as zeros so
        // that the unused tails match too.
        EXPECT_EQ(read.data.size(), 96u);
        EXPECT_EQ(read.sense.size(), 32u);
        std::uint8_t cdb[6];
        std::copy(read.cdb.begin(), read.cdb.end(), cdb);
        std::vector<std::uint8_t> answer(96, 0);
        Interface::SysMod::Command::SCSIRequest request;
        request.cdb = cdb;
        request.cdbLength = sizeof cdb;
        request.data = answer.data();
        request.dataLength = 96;
        // A delivered read is repeated through the volume's own string and must give the same
        // bytes. The undelivered one is not repeated, because its single armed failure is used up
        // and the node would now answer.
        if (index < 3) {
            ASSERT_TRUE(read.delivered);
            ASSERT_TRUE(Interface::SysMod::Command::SendSCSICommand(read.volume, request));
            EXPECT_EQ(read.data, answer);
            EXPECT_EQ(read.transferred, request.transferred);
            EXPECT_LT(read.transferred, 96u);
            EXPECT_EQ(read.scsiStatus, request.scsiStatus);
        } else {
            EXPECT_FALSE(read.delivered);
            // For a read that never reached the device, the low level status holds the errno of
            // the failed request.
            EXPECT_EQ(read.lowLevelStatus, static_cast<std::uint32_t>(EIO));
            EXPECT_EQ(read.transferred, 0u);
        }
    }
    // The walk opened before the first discovery is still in scope here. Both volumes are listed
    // again, but the list of reads stays empty because the node is not asked a second time.
    Common::list<std::string> again;
    std::vector<VolumeRead> none;
    EXPECT_EQ(DiscoverStorageVolumes(Adapter(FUNCTION, "simhba", "DUMB_HBA"), again, none), 2);
    EXPECT_TRUE(none.empty());
}

// Field 25: the vendor padded to 8 characters, then the model, each the
// whole trimmed first line of its file.
TEST_F(StorageVolumeDiscoveryTest, DeviceModelKeepsTheWholeVendorAndModel)
{
    // SIM VEND CO has 11 characters, more than the 8 it would be padded to, so the model follows
    // it with no blank between. A tab inside the model turns into a blank, a trailing 7F
    // disappears with the trimming, and a blank vendor gives the node path.
    struct Case {
        const char* vendor;
        const char* model;
        std::string expected;
    } const cases[] = {
        {"ATA     \n", "DRAVIX SATA DISK A1                     \n", "ATA     DRAVIX SATA DISK A1"},
        {"SIM VEND CO\n", " LOGICAL VOLUME\n", "SIM VEND COLOGICAL VOLUME"},
        {"ATA\n", "BAD\tMODEL\x7F\n", "ATA     BAD MODEL"},
        {"  \n", "MODEL ONLY\n", "/dev/sda"},
    };
    auto node = AddNode("/dev/sda", Sim::VpdData{});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Adding the disk again writes its default vendor and model, and the two lines after it
        // then put the row's text in their place through the device link.
        const std::string sda = AddDisk(FUNCTION, 0, "sda", 1000);
        platform.Tree().AddFile(sda + "/device/vendor", c.vendor);
        platform.Tree().AddFile(sda + "/device/model", c.model);
        Common::list<std::string> volumes;
        ASSERT_EQ(DiscoverStorageVolumes(Adapter(FUNCTION, "simx", "DUMB_HBA"), volumes), 1);
        EXPECT_EQ(Field(*volumes.begin(), DEVICE_INFO_DEVICE_MODEL), c.expected);
    }
}

// What a device or sysfs supplies cannot add fields to a volume's string:
// control characters become blanks on every road, so the Protocol Type and
// Protocol Address stay the volume's own (empty) and a serial read through
// VPD page 80h equals the same serial read through ATA IDENTIFY.
TEST_F(StorageVolumeDiscoveryTest, SuppliedTextNeverAddsFields)
{
    // The text is shaped like the fields of a device-info string. If its line breaks survived, 5
    // and the CISS address would become fields of their own.
    const std::string hostile = "AB\r\n/dev/sdz\r\n5\r\nCISS:0000000000000000";
    // Each control character becomes one blank, so a line break of two characters leaves two
    // blanks and the length stays the same.
    const std::string stored = "AB  /dev/sdz  5  CISS:0000000000000000";
    AddDisk(FUNCTION, 0, "sda", 1000, "ATA", "SIMSSD");
    AddDisk(FUNCTION, 1, "sdb", 1000, "ATA", "SIMSSD");
    // The block device's name is itself a line break, so its node path must appear as /dev/
    // followed by two blanks.
    AddDisk(FUNCTION, 2, "\r\n", 1000, "ATA", "SIMSSD");
    Sim::VpdData vpd;
    vpd.serial = hostile;
    AddNode("/dev/sda", vpd);
    std::vector<std::uint8_t> identify(512, 0);
    const std::string ataSerial = "AB\r\n/dev/sdz\r\n5\r\n";  // 20 bytes, as the drive stores it
    std::copy(ataSerial.begin(), ataSerial.end(), identify.begin() + 20);
    auto sdb = AddNode("/dev/sdb", Sim::VpdData{});
    sdb->FailNext(1, EIO);  // no INQUIRY: the ATA road
    sdb->SetIdentify(identify);

    Common::list<std::string> volumes;
    ASSERT_EQ(DiscoverStorageVolumes(Adapter(FUNCTION, "ahci", "DUMB_HBA", "010601"), volumes), 3);
    for (const std::string& volume : volumes) {
        std::size_t separators = 0;
        // The search goes on two characters past each match, so a separator is never counted
        // twice.
        for (std::size_t at = volume.find("\r\n"); at != std::string::npos; at = volume.find("\r\n", at + 2)) {
            ++separators;
        }
        // Every volume string here has 27 separators whatever its fields hold. One line break let
        // through from a serial or a name would raise the count and shift the fields after it.
        EXPECT_EQ(separators, 27u) << volume;
        EXPECT_EQ(Field(volume, DEVICE_INFO_PROTOCOL_TYPE), "");
        EXPECT_EQ(Field(volume, DEVICE_INFO_PROTOCOL_ADDRESS), "");
        EXPECT_EQ(Field(volume, DEVICE_INFO_VOLUME_IN_USE), "UNKNOWN");
    }
    std::map<std::string, std::string> byNode;
    for (const std::string& volume : volumes) {
        byNode[Field(volume, DEVICE_INFO_NODE)] = volume;
    }
    EXPECT_EQ(Field(byNode["/dev/sda"], DEVICE_INFO_SERIAL_NUMBER), stored);
    // The line break at the end has become blanks and is trimmed away, while the breaks inside the
    // text stay as double blanks.
    EXPECT_EQ(Field(byNode["/dev/sdb"], DEVICE_INFO_SERIAL_NUMBER), "AB  /dev/sdz  5");
    EXPECT_EQ(Field(byNode["/dev/sdb"], DEVICE_INFO_BUS_TYPE), "ATA");
    // Checked before the lookup, because operator[] would add an empty entry for a missing node
    // and hide what went wrong.
    ASSERT_EQ(byNode.count("/dev/  "), 1u);
    EXPECT_EQ(Field(byNode["/dev/  "], DEVICE_INFO_VOLUME_OS_NAME), "/dev/  ");
}

// An NVMe volume is described from sysfs alone. Its node is registered only to prove that it
// receives no request, and the model field falls back to the node path.
TEST_F(StorageVolumeDiscoveryTest, NvmeVolumesAreNotAsked)
{
    const std::string folder = FUNCTION + "/nvme/nvme0";
    platform.Tree().AddDirectory(folder);
    Sim::BlockDevice block;
    block.name = "nvme0n1";
    block.sectors = 4096;
    const std::string nvme = Sim::AddBlockDevice(platform.Tree(), folder, block);
    // This disk lies below the same PCI function but is no NVMe device, so it must not be counted
    // for an nvme adapter.
    AddDisk(FUNCTION, 0, "sda", 100);
    auto node = AddNode("/dev/nvme0n1", Sim::VpdData{});

    Common::list<std::string> volumes;
    EXPECT_EQ(DiscoverStorageVolumes(Adapter(FUNCTION, "nvme", "NVME_DEVICE", "010802"), volumes), 1);
    ExpectFields(*volumes.begin(), {{3, nvme},
                                    {4, "/dev/nvme0n1"},
                                    {11, "nvme"},
                                    {16, "/dev/nvme0n1"},
                                    {20, "5"},
                                    {22, "NVME"},
                                    {25, "/dev/nvme0n1"},
                                    {26, "UNKNOWN"}});
    EXPECT_EQ(node->RequestCount(), 0u);
}

// In sysfs an exclamation mark stands for the slash in a block device's name, so tlrix!c0d0
// belongs to the node /dev/tlrix/c0d0. The base path of the volume is the target of the device
// link, not the folder in /sys/block.
TEST_F(StorageVolumeDiscoveryTest, TlrixVolumesOnTheOldLayout)
{
    // /sys/block/tlrix!c0d0 is a folder of its own with a "device" link.
    const std::string device = FUNCTION + "/tlrix0/c0d0";
    platform.Tree().AddFile(device + "/vendor", "SIM\n");
    platform.Tree().AddFile(device + "/model", "VOLUME\n");
    platform.Tree().AddFile("/sys/block/tlrix!c0d0/size", "2048\n");
    platform.Tree().AddFile("/sys/block/tlrix!c0d0/removable", "0\n");
    platform.Tree().AddSymlink("/sys/block/tlrix!c0d0/device", device);
    // A block folder with no size and no device link has to be skipped without disturbing the
    // search.
    platform.Tree().AddDirectory("/sys/block/sda");
    auto node = AddNode("/dev/tlrix/c0d0", Sim::VpdData{});
    // With an open count from the node, the in-use field becomes YES. In tests that set none it
    // stays UNKNOWN.
    node->SetOpenCount(2);

    Common::list<std::string> volumes;
    EXPECT_EQ(DiscoverStorageVolumes(Adapter(FUNCTION, "tlrix", "ARRAY_CONTROLLER"), volumes), 1);
    ExpectFields(*volumes.begin(), {{3, device},
                                    {4, "/dev/tlrix/c0d0"},
                                    {11, "tlrix"},
                                    {16, "/dev/tlrix/c0d0"},
                                    {22, "RAID"},
                                    {25, "SIM     VOLUME"},
                                    {26, "YES"}});
}

// The path of host1 is also the beginning of the path of host10. Matching must stop at a folder
// boundary, or sdb would be taken for a disk of host1.
TEST_F(StorageVolumeDiscoveryTest, AnAdapterFolderIsNotAPrefixOfItsNeighbours)
{
    const std::string host1 = "/sys/devices/platform/sim/host1";
    const std::string host10 = "/sys/devices/platform/sim/host10";
    for (const std::string& host : {host1, host10}) {
        Sim::ScsiUnit unit;
        const std::string device = Sim::AddScsiDevice(platform.Tree(), host, unit);
        Sim::BlockDevice block;
        block.name = host == host1 ? "sda" : "sdb";
        block.sectors = 10;
        Sim::AddBlockDevice(platform.Tree(), device, block);
    }
    Common::list<std::string> volumes;
    EXPECT_EQ(DiscoverStorageVolumes(Adapter(host1, "iscsi_tcp", "DUMB_HBA"), volumes), 1);
    EXPECT_EQ(Field(*volumes.begin(), DEVICE_INFO_NODE), "/dev/sda");
    // An empty base path matches nothing, although every path begins with it. The result is 0
    // while the list still holds sda, so the return value counts what this call added and not the
    // size of the list.
    EXPECT_EQ(DiscoverStorageVolumes(Adapter("", "iscsi_tcp", "DUMB_HBA"), volumes), 0);
}

// Volume discovery reads the mount tables into the global map, and the extents are then found by
// looking up each partition there. The order of the two calls is therefore part of the test.
TEST_F(StorageVolumeDiscoveryTest, MountTableAndExtents)
{
    const std::string sda = AddDisk(FUNCTION, 0, "sda", 100000);
    // The last three numbers are the partition number, its first sector and its length in sectors.
    Sim::AddPartition(platform.Tree(), sda, "sda1", 1, 2048, 1000);
    Sim::AddPartition(platform.Tree(), sda, "sda2", 2, 4096, 2000);
    Sim::AddPartition(platform.Tree(), sda, "sda3", 3, 8192, 3000);
    const std::string sdf = AddDisk(FUNCTION, 5, "sdf", 777);
    Sim::SetMountTable(platform.Tree(), "/etc/mtab",
                       {{"/dev/sda2", "/"}, {"/dev/sda2", "/mnt/alt"}, {"/dev/sdf", "/data"}, {"proc", "/proc"}});
    Sim::SetMountTable(platform.Tree(), "/etc/fstab",
                       {{"/dev/sda1", "swap", "swap"}, {"/dev/sda3", "/home"}, {"/dev/sda4", "none", "swap"}});

    Common::list<std::string> volumes;
    ASSERT_EQ(DiscoverStorageVolumes(Adapter(FUNCTION, "simx", "DUMB_HBA"), volumes), 2);
    // The four keys are /dev/sda2, /dev/sdf and proc from mtab and /dev/sda1 from fstab.
    EXPECT_EQ(s_PartitionMountMap.size(), 4u);  // fstab counts only mount directory "swap"
    EXPECT_TRUE(s_PartitionMountMap.find("/dev/sda4") == s_PartitionMountMap.end());
    // Two mounts of one device are joined with a comma in the order of the table.
    EXPECT_EQ(s_PartitionMountMap["/dev/sda2"], "/,/mnt/alt");
    EXPECT_EQ(s_PartitionMountMap["/dev/sda1"], "swap");
    EXPECT_TRUE(s_PartitionMountMap.find("/dev/sda3") == s_PartitionMountMap.end());

    Common::list<StorageExtentInfo> extents;
    // The disk has three partitions, but sda3 is not in the map and gives no extent.
    EXPECT_EQ(DiscoverStorageExtents(*volumes.begin(), extents), 2);
    const std::vector<StorageExtentInfo> got(extents.begin(), extents.end());
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].extentNumber, 1u);
    // Sysfs counts in units of 512 bytes and the extent in bytes, so sector 2048 becomes offset
    // 1048576.
    EXPECT_EQ(got[0].offset, 2048u * 512);
    EXPECT_EQ(got[0].size, 1000u * 512);
    EXPECT_EQ(got[0].name, "/dev/sda1");
    EXPECT_EQ(got[0].mountPoint, "swap");
    EXPECT_EQ(got[0].partitionType, "UNKNOWN");
    EXPECT_EQ(got[1].extentNumber, 2u);
    EXPECT_EQ(got[1].mountPoint, "/,/mnt/alt");

    // A disk mounted without partitions: the whole disk, number 0.
    EXPECT_EQ(DiscoverStorageExtents(*std::next(volumes.begin()), extents), 1);
    // The new extent is at the front although the list held two before. Unlike volume discovery,
    // this call does not append to what it is given.
    EXPECT_EQ(extents.begin()->extentNumber, 0u);
    EXPECT_EQ(extents.begin()->offset, 0u);
    EXPECT_EQ(extents.begin()->size, 777u * 512);
    EXPECT_EQ(extents.begin()->mountPoint, "/data");
    (void)sdf;
}

// Names that end in a digit put a p before the partition number, as in nvme0n1p2. Both the number
// and the node name must come out right for that form.
TEST_F(StorageVolumeDiscoveryTest, PartitionNamesOfTlrixAndNvme)
{
    platform.Tree().AddFile("/sys/devices/virtual/block/tlrix!c0d0/tlrix!c0d0p1/start", "63\n");
    platform.Tree().AddFile("/sys/devices/virtual/block/tlrix!c0d0/tlrix!c0d0p1/size", "100\n");
    platform.Tree().AddFile("/sys/devices/virtual/block/nvme0n1/nvme0n1p2/start", "2048\n");
    platform.Tree().AddFile("/sys/devices/virtual/block/nvme0n1/nvme0n1p2/size", "10\n");
    // No volume discovery runs in this test, so the map is filled by hand. It is emptied first
    // because it may still hold mounts from an earlier test.
    s_PartitionMountMap.clear();
    s_PartitionMountMap["/dev/tlrix/c0d0p1"] = "/boot";
    s_PartitionMountMap["/dev/nvme0n1p2"] = "/srv";

    DeviceInfoArray fields;
    fields[DEVICE_INFO_BASE_ID] = "/sys/devices/virtual/block/tlrix!c0d0";
    fields[DEVICE_INFO_NODE] = "/dev/tlrix/c0d0";
    fields[DEVICE_INFO_DRIVER_ID] = "tlrix";
    Common::list<StorageExtentInfo> extents;
    ASSERT_EQ(DiscoverStorageExtents(toDeviceInfo(fields), extents), 1);
    EXPECT_EQ(extents.begin()->name, "/dev/tlrix/c0d0p1");
    EXPECT_EQ(extents.begin()->extentNumber, 1u);
    EXPECT_EQ(extents.begin()->offset, 63u * 512);

    // The same array is used again, so base path, node and driver have to change together to
    // describe the second disk.
    fields[DEVICE_INFO_BASE_ID] = "/sys/devices/virtual/block/nvme0n1";
    fields[DEVICE_INFO_NODE] = "/dev/nvme0n1";
    fields[DEVICE_INFO_DRIVER_ID] = "nvme";
    ASSERT_EQ(DiscoverStorageExtents(toDeviceInfo(fields), extents), 1);
    EXPECT_EQ(extents.begin()->name, "/dev/nvme0n1p2");
    EXPECT_EQ(extents.begin()->extentNumber, 2u);
    // The map outlives the fixture, so the entries made by hand are removed and cannot reach a
    // later test.
    s_PartitionMountMap.clear();
}

// A block device's name is a name: one holding "*", "?", "[" or "\" finds
// its own partitions and nothing else of its folder. Each entry beside the
// partition is one the name, taken as a pattern, would match.
TEST_F(StorageVolumeDiscoveryTest, BlockNamesWithPatternCharactersFindTheirOwnPartitionsOnly)
{
    struct Case {
        std::string name;
        std::string mtabName;  // as the mount table escapes it
        std::string stray;     // a partition folder of another name, or empty
    };
    const std::vector<Case> cases = {
        {"[s]ize", "[s]ize", ""},   // matched its own size file, shorter than the name
        {"*****", "*****", ""},     // matched every entry
        {"que?e", "que?e", ""},     // matched its queue folder
        {"\\ro", "\\134ro", ""},    // matched its ro file
        {"sd?", "sd?", "sdq1"},     // matched another partition, taken as its own
        {"sd[a-z]", "sd[a-z]", "sdq1"},
    };
    std::vector<Sim::MountEntry> mounts;
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const Case& one = cases[index];
        const std::string block = AddDisk(FUNCTION, static_cast<unsigned>(index), one.name, 100000);
        // Every disk gets its own start sector so that a wrong partition shows in the offset. For
        // index 2 it is sector 6144, or byte 3145728.
        Sim::AddPartition(platform.Tree(), block, one.name + "1", 1, 2048 * (index + 1), 100);
        if (!one.stray.empty()) {
            Sim::AddPartition(platform.Tree(), block, one.stray, 1, 7, 7);
        }
        // A mount table writes a backslash as the octal escape \134. The lookup only succeeds if
        // the escape has been undone, since the node name holds the plain character.
        mounts.push_back({"/dev/" + one.mtabName + "1", "/mnt/" + std::to_string(index)});
    }
    Sim::SetMountTable(platform.Tree(), "/etc/mtab", mounts);
    // An empty fstab leaves mtab as the one source of mount points.
    Sim::SetMountTable(platform.Tree(), "/etc/fstab", {});

    Common::list<std::string> volumes;
    ASSERT_EQ(DiscoverStorageVolumes(Adapter(FUNCTION, "simx", "DUMB_HBA"), volumes),
              static_cast<int>(cases.size()));
    // Volumes are looked up by node, so the test does not depend on the order in which these
    // unusual names are listed.
    std::map<std::string, std::string> byNode;
    for (const std::string& volume : volumes) {
        byNode[Field(volume, DEVICE_INFO_NODE)] = volume;
    }
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const Case& one = cases[index];
        SCOPED_TRACE(one.name);
        const auto volume = byNode.find("/dev/" + one.name);
        ASSERT_NE(volume, byNode.end());
        Common::list<StorageExtentInfo> extents;
        ASSERT_EQ(DiscoverStorageExtents(volume->second, extents), 1);
        EXPECT_EQ(extents.begin()->name, "/dev/" + one.name + "1");
        EXPECT_EQ(extents.begin()->extentNumber, 1u);
        EXPECT_EQ(extents.begin()->offset, 2048u * (index + 1) * 512);
        EXPECT_EQ(extents.begin()->mountPoint, "/mnt/" + std::to_string(index));
    }
}

// Block sizes come from the node if it answers and otherwise from the queue files, and the flags
// tell which values were found. Three values give 0x07, and the three of the geometry raise that
// to 0x3F.
TEST_F(StorageVolumeDiscoveryTest, VolumeInformation)
{
    const std::string sda = AddDisk(FUNCTION, 0, "sda", 123456);
    platform.Tree().AddFile(sda + "/queue/logical_block_size", "4096\n");
    auto node = AddNode("/dev/sda", Sim::VpdData{});
    DeviceInfoArray fields;
    fields[DEVICE_INFO_BASE_ID] = sda;
    fields[DEVICE_INFO_NODE] = "/dev/sda";
    const std::string volume = toDeviceInfo(fields);

    StorageVolumeInformation information;
    ASSERT_TRUE(GetStorageVolumeInformation(volume, information));
    // No geometry, no BLKSSZGET: the queue files give the block sizes.
    EXPECT_EQ(information.validFlags, 0x07);
    // The size is the sector count as the size file has it, not a number of bytes.
    EXPECT_EQ(information.size, 123456u);
    EXPECT_EQ(information.logicalBlockSize, 4096u);
    EXPECT_EQ(information.physicalBlockSize, 512u);

    node->SetGeometry(255, 63, 1024);
    // The node's answer of 520 must win over the 4096 in the queue file.
    node->SetLogicalBlockSize(520);
    // Without this file there is no source for the physical block size, and the logical one has to
    // stand in for it.
    platform.Tree().Remove(sda + "/queue/physical_block_size");
    ASSERT_TRUE(GetStorageVolumeInformation(volume, information));
    EXPECT_EQ(information.validFlags, 0x3F);
    EXPECT_EQ(information.heads, 255u);
    EXPECT_EQ(information.sectorsPerTrack, 63u);
    EXPECT_EQ(information.cylinders, 1024u);
    EXPECT_EQ(information.logicalBlockSize, 520u);
    EXPECT_EQ(information.physicalBlockSize, 520u);  // copied from the logical size

    // The base path still leads to sda, but no value is found for this node. The call returns true
    // all the same, so a caller must go by the flags and not by the return value.
    fields[DEVICE_INFO_NODE] = "/dev/sdz";
    ASSERT_TRUE(GetStorageVolumeInformation(toDeviceInfo(fields), information));
    EXPECT_EQ(information.validFlags, 0);

    // Within one walk (a report's) the volume is read once.
    const FileSystemWalk walk;
    // This first read inside the walk is the one that is remembered. Node and size file are
    // changed after it, and the second read must still give the old heads and size.
    ASSERT_TRUE(GetStorageVolumeInformation(volume, information));
    node->SetGeometry(16, 32, 2048);
    platform.Tree().AddFile(sda + "/size", "654321\n");
    ASSERT_TRUE(GetStorageVolumeInformation(volume, information));
    EXPECT_EQ(information.heads, 255u);
    EXPECT_EQ(information.size, 123456u);
}

// The SAS unit of a volume's SCSI device: its "sas_address" file and the
// logical unit its H:C:T:L name ends in; without a readable non-zero
// address of at most 64 bits, none.
TEST_F(StorageVolumeDiscoveryTest, SasUnitOfAVolume)
{
    // Accepted text is trimmed, may lack the 0x, and is padded to 16 upper case digits, so 0x1f
    // becomes 000000000000001F. The row starting with 0x15 has 17 digits, which is 68 bits and too
    // long; a stray minus sign or a bare 0x is refused as well.
    struct Case {
        const char* file;  // null: no such file
        unsigned lun;
        const char* address;
    } const cases[] = {
        {"0x500c0f0000010001\n", 0, "500C0F0000010001"},
        {"500C0F0000010002", 0, "500C0F0000010002"},
        {" 0x1f \n", 3, "000000000000001F"},
        {"0x0000000000000000\n", 0, ""},
        {"0x1500c0f0000010001\n", 0, ""},
        {"0x500c0f00-0010001\n", 0, ""},
        {"0x\n", 0, ""},
        {"", 0, ""},
        {nullptr, 0, ""},
    };
    const std::string host = FUNCTION + "/host0";
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        Sim::ScsiUnit unit;
        // A target for each row keeps the device folders apart, so the address file of one row
        // cannot be found by the next.
        unit.target = static_cast<unsigned>(i);
        unit.lun = c.lun;
        const std::string device = Sim::AddScsiDevice(platform.Tree(), host, unit);
        // A missing file and an empty one are separate rows, and both must end in no address.
        if (c.file != nullptr) {
            platform.Tree().AddFile(device + "/sas_address", c.file);
        }
        Sim::BlockDevice block;
        block.name = "sd" + std::string(1, static_cast<char>('a' + i));
        DeviceInfoArray fields;
        // The base path is the only field set, which is all that the SAS unit lookup needs.
        fields[DEVICE_INFO_BASE_ID] = Sim::AddBlockDevice(platform.Tree(), device, block);
        const VolumeSasUnit found = VolumeSasUnitOf(toDeviceInfo(fields));
        EXPECT_EQ(found.address, c.address) << i;
        // The LUN is reported only together with an address. Without one it must be 0.
        EXPECT_EQ(found.lun, *c.address != '\0' ? c.lun : 0u) << i;
    }
    // A string with no base path gives no address.
    EXPECT_EQ(VolumeSasUnitOf(toDeviceInfo(DeviceInfoArray())).address, "");
}

}  // namespace

}  // namespace StorageVolumeDiscoveryTest
