// How the drive information read describes a drive's attachment: OEM data,
// exposure to the operating system, connectors and ports, sanitize
// capabilities, port, box and bay, and redundant paths. Each table case
// compares every attribute that differs from a healthy disk's visit.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DriveInfoBench.h"
#include "common/text/Concat.h"
#include "storage/devices/controllers/Port.h"
#include "storage/vocabulary/PhysicalDriveInfoVocabulary.h"
#include "storage/vocabulary/PortVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerConnectivityVocabulary.h"
#include "storage/vocabulary/controller/ControllerIdentityVocabulary.h"

namespace PhysicalDriveAttachmentTest {

namespace {

using namespace StorageTest;
using namespace StorageTest::DriveInfo;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace AC = Interface::StorageMod::ArrayController;
namespace PT = Interface::StorageMod::Port;

// Gives the key under which the simulated controller files the answer for one drive. For 300 =
// 0x012C the second part is 0x2C000001 and the third is 0x0100, the high byte staying in its upper
// half. The cast comes before the shift so that a low byte of 0x80 or more is not shifted into the
// sign bit of an int.
Sim::BmicKey extendedDataKey(std::uint16_t number)
{
    return Sim::BmicKey{0x84, static_cast<std::uint32_t>(number & 0xFF) << 24 | 1, static_cast<std::uint16_t>(number & 0xFF00)};
}

// Builds the 26-byte answer: two fields of 13 bytes, SKU first, each padded with zeros. A text of
// 13 characters fills its field and leaves no terminator, so a reader has to stop at the field's
// length; a longer text is cut.
Bytes extendedData(std::string const& sku, std::string const& part)
{
    Bytes data(26, 0);
    std::copy_n(sku.begin(), std::min<std::size_t>(sku.size(), 13), data.begin());
    std::copy_n(part.begin(), std::min<std::size_t>(part.size(), 13), data.begin() + 13);
    return data;
}

TEST(PhysicalDriveAttachment, ExtendedDriveData)
{
    BenchSetup const supported =
        controllerHas({{AC::ATTR_NAME_EXTENDED_DRIVE_DATA_SUPPORTED, AC::ATTR_VALUE_EXTENDED_DRIVE_DATA_SUPPORTED_TRUE}});
    // The returned setup holds copies of the support setup and the data, because it runs later,
    // when the table is worked through.
    auto const answering = [&](Bytes data) {
        return [supported, data](DriveInfoBench& bench) {
            supported(bench);
            bench.controller->SetAnswer(extendedDataKey(DRIVE), data);
        };
    };
    auto const oem = [](std::uint8_t id) { return [id](Identify& i) { i.oemId = id; }; };
    // A case gives its name, the change to the healthy disk's identify data, the attributes
    // expected to differ, and optionally a bench setup and attributes the drive holds before the
    // read. An empty expectation means the visit ends like the healthy disk's. Seeding OLD tells a
    // value that was overwritten with an empty text from one that was left alone.
    checkAgainstHealthyDisk({
        {"a 13-character SKU does not run into the part number", oem(1),
         {{PD::ATTR_NAME_PHYSICAL_DRIVE_OEM_ID_1_SKU, "SKU-123456789"},
          {PD::ATTR_NAME_PHYSICAL_DRIVE_OEM_ID_1_PART_NUMBER, "PN-0042"}},
         answering(extendedData("SKU-123456789", "PN-0042"))},
        {"empty texts are written", oem(1),
         {{PD::ATTR_NAME_PHYSICAL_DRIVE_OEM_ID_1_SKU, ""}, {PD::ATTR_NAME_PHYSICAL_DRIVE_OEM_ID_1_PART_NUMBER, ""}},
         answering(extendedData("", "")),
         {{PD::ATTR_NAME_PHYSICAL_DRIVE_OEM_ID_1_SKU, "OLD"}, {PD::ATTR_NAME_PHYSICAL_DRIVE_OEM_ID_1_PART_NUMBER, "OLD"}}},
        {"another OEM id: nothing asked", oem(2), {}, answering(extendedData("SKU", "PN"))},
        {"not supported by the controller", oem(1), {}, [](DriveInfoBench& bench) {
             // The answer is in place although the controller does not announce support, so a read
             // made regardless would show up as unexpected attributes.
             bench.controller->SetAnswer(extendedDataKey(DRIVE), extendedData("SKU", "PN"));
         }},
        {"the read fails: earlier values stay", oem(1), {{PD::ATTR_NAME_PHYSICAL_DRIVE_OEM_ID_1_SKU, "OLD"}},
         [&](DriveInfoBench& bench) {
             // Support is announced first, so that the read is really attempted and its failure is
             // what keeps the old value.
             supported(bench);
             bench.controller->FailAnswer(extendedDataKey(DRIVE));
         },
         {{PD::ATTR_NAME_PHYSICAL_DRIVE_OEM_ID_1_SKU, "OLD"}}},
    });

    // Drive 300: low byte in CDB byte 2, high byte in byte 9, selector 1.
    DriveInfoBench bench;
    // The number is set before the drive is built, and it must match the key of the answer; with a
    // high byte of 1, a key made from the low byte alone would miss.
    bench.number = 300;
    supported(bench);
    bench.controller->SetAnswer(extendedDataKey(300), extendedData("SKU300", "PN300"));
    Identify identify = healthyDisk();
    identify.oemId = 1;
    // at() throws if the SKU was not written, which fails the test instead of comparing an empty
    // text.
    EXPECT_EQ(bench.read(bench.driveWith(&identify)).at(PD::ATTR_NAME_PHYSICAL_DRIVE_OEM_ID_1_SKU), "SKU300");
    EXPECT_EQ(bench.controller->Count(extendedDataKey(300)), 1u);
}

// Decides from the controller's kind, the drive's connector mode, its flags and its type whether
// the operating system sees the drive. An HBA controller asks only for M to be clear. A RAID
// controller exposes a drive with H and without M, or one with E if it supports that flag. A
// mixed-mode controller follows the drive's connector: mode 0 as RAID, mode 1 as HBA, mode 2 by
// rules of its own, and any other mode tested here hides the drive.
TEST(PhysicalDriveAttachment, ExposureToTheOperatingSystem)
{
    constexpr std::uint32_t M = 0x80;    // masked from HBA mode: has a reserved area
    constexpr std::uint32_t H = 0x100;   // in HBA mode
    constexpr std::uint32_t E = 0x4000;  // exposed
    // The B14 kinds also announce support for bit 14 of the flags, which is E: 1 << 14 is 0x4000.
    // Without that announcement E is ignored, so E alone exposes a drive on RAID_B14 but not on
    // RAID.
    enum Controller { RAID, RAID_B14, HBA, MIXED, MIXED_B14 };
    struct Row {
        Controller controller;
        // 0 is a RAID connector, 1 an HBA connector and 2 a mixed one; 3 has no defined mode. The
        // first row shows that an HBA controller does not look at it, as the drive is exposed in
        // spite of the 3.
        std::uint8_t connectorMode;
        std::uint32_t flags;
        Schema::PhysicalDrive::EnDriveType type;
        bool exposed;
    };
    using T = Schema::PhysicalDrive;
    // On a mixed connector the rows differ by bit 14 support. With it E decides, and H alone is
    // not enough. Without it a data drive needs H, while an unassigned drive or one unsupported
    // for RAID is exposed without H; the unassigned drive with M shows that the mask still hides
    // it.
    std::vector<Row> const rows = {
        {HBA, 3, 0, T::DRIVE_TYPE_DATA, true},            // HBA controller: M alone decides
        {HBA, 0, M | E, T::DRIVE_TYPE_DATA, false},
        {RAID_B14, 1, E, T::DRIVE_TYPE_DATA, true},
        {RAID_B14, 0, H, T::DRIVE_TYPE_DATA, true},
        {RAID_B14, 0, H | M, T::DRIVE_TYPE_DATA, false},
        {RAID, 0, E, T::DRIVE_TYPE_DATA, false},
        {RAID, 0, H, T::DRIVE_TYPE_DATA, true},
        {RAID, 0, H | M, T::DRIVE_TYPE_DATA, false},
        {MIXED_B14, 2, E, T::DRIVE_TYPE_DATA, true},
        {MIXED_B14, 2, H, T::DRIVE_TYPE_DATA, false},
        {MIXED, 2, 0, T::DRIVE_TYPE_UNASSIGNED, true},
        {MIXED, 2, M, T::DRIVE_TYPE_UNASSIGNED, false},
        {MIXED, 2, 0, T::DRIVE_TYPE_DATA, false},
        {MIXED, 2, H, T::DRIVE_TYPE_DATA, true},
        {MIXED, 2, 0, T::DRIVE_TYPE_UNSUPPORTED_FOR_RAID, true},
        {MIXED, 1, M, T::DRIVE_TYPE_DATA, false},        // the drive's HBA connector
        {MIXED, 0, H, T::DRIVE_TYPE_DATA, true},         // the drive's RAID connector
        {MIXED_B14, 3, E, T::DRIVE_TYPE_DATA, false},    // no defined mode
    };
    for (std::size_t r = 0; r < rows.size(); ++r) {
        Row const& row = rows[r];
        // Each row gets a new bench, since controller attributes set for one row would otherwise
        // decide the next.
        DriveInfoBench bench;
        bench.driveType = row.type;
        // The plain RAID kind sets nothing in these three steps and so runs with the bench's
        // controller as it comes. MIXED_B14 takes part in two of them.
        if (row.controller == HBA) {
            bench.controllerHas(AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_HBA);
        }
        if (row.controller == MIXED || row.controller == MIXED_B14) {
            bench.controllerHas(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, AC::ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE);
        }
        if (row.controller == RAID_B14 || row.controller == MIXED_B14) {
            bench.controllerHas(AC::ATTR_NAME_BIT14_MISCFLAGS_ID_PHYS_DRIVE_SUPPORT,
                                AC::ATTR_VALUE_BIT14_MISCFLAGS_ID_PHYS_DRIVE_SUPPORT_TRUE);
        }
        Identify identify = healthyDisk();
        identify.connectorMode = row.connectorMode;
        // The flags are replaced as a whole, so no bit of the healthy disk can influence the row.
        identify.miscDriveFlags = row.flags;
        auto const drive = bench.driveWith(&identify);
        bench.read(drive);
        EXPECT_EQ(drive->getValueFor(PD::ATTR_NAME_DRIVE_EXPOSED_TO_OS),
                  row.exposed ? PD::ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE : PD::ATTR_VALUE_DRIVE_EXPOSED_TO_OS_FALSE)
            << "row " << r;
        // The reserved area follows M alone, whatever the controller or the outcome above: H | M
        // is 0x180, and 0x180 & 0x80 is not zero, so it is reported.
        EXPECT_EQ(drive->getValueFor(PD::ATTR_NAME_MASKED_FROM_HBA_HAS_RIS),
                  (row.flags & M) != 0 ? PD::ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_TRUE
                                       : PD::ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_FALSE)
            << "row " << r;
    }
}

// A port below the controller with that connection number and modes.
BenchSetup port(unsigned connection, char const* mode, char const* pending = nullptr, bool boot = false)
{
    // The setup captures the mode texts as pointers, so they must outlive it; the vocabulary
    // constants passed by the cases do.
    return [=](DriveInfoBench& bench) {
        Common::shared_ptr<Schema::Port> const device(new Schema::Port("", static_cast<unsigned short>(connection)));
        device->Receive(Core::Attribute(PT::ATTR_NAME_PORT_CONNECTION_NUMBER, Core::AttributeValue(std::to_string(connection))));
        device->Receive(Core::Attribute(PT::ATTR_NAME_PORT_MODE, Core::AttributeValue(mode)));
        // Without a pending mode the attribute is left out altogether, and so is the boot
        // attribute below, so these cases also cover ports that do not carry them.
        if (pending != nullptr) {
            device->Receive(Core::Attribute(PT::ATTR_NAME_PENDING_PORT_MODE, Core::AttributeValue(pending)));
        }
        if (boot) {
            device->Receive(Core::Attribute(PT::ATTR_NAME_PORT_IS_BOOT_CONNECTOR,
                                            Core::AttributeValue(PT::ATTR_VALUE_PORT_IS_BOOT_CONNECTOR_TRUE)));
        }
        // A refused port would leave the controller without one, and the case would then test
        // something else; the check makes that visible.
        EXPECT_TRUE(bench.arrayController()->receive(device));
    };
}

// Joins two setups into one, since a case has room for a single setup. They run in the order
// given, and both are held by value because the parameters are gone when the result is called.
BenchSetup both(BenchSetup a, BenchSetup b)
{
    return [a, b](DriveInfoBench& bench) {
        a(bench);
        b(bench);
    };
}

TEST(PhysicalDriveAttachment, ConnectorsAndPorts)
{
    // Passed as the last argument of the first table below, so that it applies to all of its cases
    // in addition to their own setups.
    BenchSetup const mixed =
        controllerHas({{AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, AC::ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE}});
    auto const connectors = [](std::uint8_t mode, Bytes info) {
        return [mode, info](Identify& i) {
            i.connectorMode = mode;
            i.connectorInfo = info;
        };
    };
    // Collects the attributes a mixed-mode controller adds for a drive with connectors. The last
    // two connectors are fixed at 255, the decimal text of 0xFF, because no case here uses more
    // than two.
    auto const attached = [](char const* mode, std::string const& phy0, std::string const& phy1, bool match,
                             bool dual, bool boot = false) {
        return Attributes{
            {PD::ATTR_NAME_PORT_MODE, mode},
            {PD::ATTR_NAME_DRIVE_CONNECTOR_PHY0, phy0},
            {PD::ATTR_NAME_DRIVE_CONNECTOR_PHY1, phy1},
            {PD::ATTR_NAME_DRIVE_CONNECTOR_PHY2, "255"},
            {PD::ATTR_NAME_DRIVE_CONNECTOR_PHY3, "255"},
            {PD::ATTR_NAME_DRIVE_PORTS_MATCH,
             match ? PD::ATTR_VALUE_DRIVE_PORTS_MATCH_TRUE : PD::ATTR_VALUE_DRIVE_PORTS_MATCH_FALSE},
            {PD::ATTR_NAME_DRIVE_ON_BOOT_CONNECTOR,
             boot ? PD::ATTR_VALUE_DRIVE_ON_BOOT_CONNECTOR_TRUE : PD::ATTR_VALUE_DRIVE_ON_BOOT_CONNECTOR_FALSE},
            {PD::ATTR_NAME_DRIVE_CONNECTOR_DUAL_DOMAIN,
             dual ? PD::ATTR_VALUE_DRIVE_CONNECTOR_DUAL_DOMAIN_TRUE : PD::ATTR_VALUE_DRIVE_CONNECTOR_DUAL_DOMAIN_FALSE},
        };
    };
    Attributes const hbaMode = {{PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE}};
    // An HBA connector on a mixed-mode controller: exposed unless masked.
    Attributes const exposed = {{PD::ATTR_NAME_DRIVE_EXPOSED_TO_OS, PD::ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE}};
    // 0xFF stands for an absent connector. This drive has connector 3 only and is expected as 3,
    // 255, 255, 255 and not dual domain; the next one adds connector 4 and becomes dual domain.
    Bytes const one = {3, 0xFF, 0xFF, 0xFF};
    Bytes const two = {3, 4, 0xFF, 0xFF};
    // The drive's connectors are matched to ports by connection number. With connector 3 and a
    // port numbered 5 nothing is compared, so the drive still matches and its type stays. In the
    // two-connector case port 4 alone brings the pending HBA type and the boot mark, so one
    // matching port is enough for either. Only connector mode 1 also exposes the drive; modes 0
    // and 7 on the same HBA port change the type but not the exposure.
    checkAgainstHealthyDisk({
        {"one connector and no port device", connectors(0, one),
         attached(PD::ATTR_VALUE_PORT_MODE_VELAARRAY, "3", "255", true, false)},
        {"HBA connector on an HBA port", connectors(1, one),
         with(with(attached(PD::ATTR_VALUE_PORT_MODE_HBA, "3", "255", true, false), hbaMode), exposed),
         port(3, PT::ATTR_VALUE_PORT_MODE_HBA)},
        {"RAID connector on an HBA port: no match, still an HBA drive", connectors(0, one),
         with(attached(PD::ATTR_VALUE_PORT_MODE_VELAARRAY, "3", "255", false, false), hbaMode),
         port(3, PT::ATTR_VALUE_PORT_MODE_HBA)},
        {"no defined mode always matches", connectors(7, one),
         with(attached(PD::ATTR_VALUE_PORT_MODE_UNKNOWN, "3", "255", true, false), hbaMode),
         port(3, PT::ATTR_VALUE_PORT_MODE_HBA)},
        {"two connectors, one pending HBA on a boot connector", connectors(2, two),
         with(attached(PD::ATTR_VALUE_PORT_MODE_MIXED, "3", "4", true, true, true),
              {{PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING}}),
         both(port(3, PT::ATTR_VALUE_PORT_MODE_MIXED), port(4, PT::ATTR_VALUE_PORT_MODE_MIXED,
                                                            PT::ATTR_VALUE_PENDING_PORT_MODE_HBA, true))},
        {"a port of another number decides nothing", connectors(1, one),
         with(attached(PD::ATTR_VALUE_PORT_MODE_HBA, "3", "255", true, false), exposed),
         port(5, PT::ATTR_VALUE_PORT_MODE_VELAARRAY)},
    }, mixed);
    // Without mixed mode support nothing of this is read or written.
    checkAgainstHealthyDisk({
        {"not a mixed-mode controller", connectors(1, one), {}, port(3, PT::ATTR_VALUE_PORT_MODE_HBA)},
    });
}

TEST(PhysicalDriveAttachment, SanitizeCapabilities)
{
    // Support for sanitize goes to the whole table as its last argument, while support for the
    // lock commands is a separate attribute that single cases add.
    BenchSetup const managed = controllerHas(
        {{AC::ATTR_NAME_CONTROLLER_SANITIZE_SUPPORTED, AC::ATTR_VALUE_CONTROLLER_SANITIZE_SUPPORTED_TRUE}});
    BenchSetup const locks = controllerHas(
        {{AC::ATTR_NAME_SANITIZE_LOCK_FREEZE_SUPPORTED, AC::ATTR_VALUE_SANITIZE_LOCK_FREEZE_SUPPORTED_TRUE}});
    // Overwrite and crypto scramble, unrestricted; a frozen lock with both
    // lock commands; FFFFh for both times.
    auto const capable = [](Identify& i) {
        i.sanitizeSupport = 0x01 | 0x04 | 0x10;
        i.sanitizePolicy = 0x01 | 0x02 | (1 << 2) | 0x20;
        // The same FFFFh is treated differently for the two times: as overwrite time it is
        // published as 65535, as crypto scramble time it is left out.
        i.overwriteTime = 0xFFFF;
        i.cryptoTime = 0xFFFF;
    };
    // Block erase is expected as not supported because the capable drive offers only the other two
    // methods. There is no entry for the crypto scramble time, as its FFFFh is not published.
    Attributes const methods = {
        {PD::ATTR_NAME_SANITIZE_WHITELISTED_DRIVE, PD::ATTR_VALUE_SANITIZE_WHITELISTED_DRIVE_FALSE},
        {PD::ATTR_NAME_SANITIZE_ERASE_SUPPORTED, PD::ATTR_VALUE_SANITIZE_ERASE_SUPPORTED_TRUE},
        {PD::ATTR_NAME_SANITIZE_METHOD_CRYPTO_SCRAMBLE_SUPPORTED, PD::ATTR_VALUE_SANITIZE_METHOD_CRYPTO_SCRAMBLE_SUPPORTED_TRUE},
        {PD::ATTR_NAME_SANITIZE_METHOD_BLOCK_ERASE_SUPPORTED, PD::ATTR_VALUE_SANITIZE_METHOD_BLOCK_ERASE_SUPPORTED_FALSE},
        {PD::ATTR_NAME_SANITIZE_METHOD_OVERWRITE_SUPPORTED, PD::ATTR_VALUE_SANITIZE_METHOD_OVERWRITE_SUPPORTED_TRUE},
        {PD::ATTR_NAME_SANITIZE_UNRESTRICTED_SUPPORTED, PD::ATTR_VALUE_SANITIZE_UNRESTRICTED_SUPPORTED_TRUE},
        {PD::ATTR_NAME_SANITIZE_ESTIMATED_TIME, "65535"},
    };
    // The first four entries follow from the device type, which turns the healthy SAS disk into a
    // SATA one, and have nothing to do with sanitize. The other five need both a SATA drive and a
    // controller with lock support, as the first and third cases below show by lacking one of the
    // two.
    Attributes const sataLocks = {
        {PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SATA},
        {PD::ATTR_NAME_PROTOCOL, PD::ATTR_VALUE_PROTOCOL_SATA},
        {PD::ATTR_NAME_ARRAY_DRIVE, "ATTR_VALUE_ARRAY_DRIVE_SATA_HDD"},
        {PD::ATTR_NAME_NCQ_CAPABLE, PD::ATTR_VALUE_NCQ_CAPABLE_FALSE},
        {PD::ATTR_NAME_SANITIZE_LOCK_FREEZE_SUPPORTED, PD::ATTR_VALUE_SANITIZE_LOCK_FREEZE_SUPPORTED_TRUE},
        {PD::ATTR_NAME_SANITIZE_LOCK_ANTIFREEZE_SUPPORTED, PD::ATTR_VALUE_SANITIZE_LOCK_ANTIFREEZE_SUPPORTED_TRUE},
        {PD::ATTR_NAME_SANITIZE_LOCK_FREEZE_ERROR, PD::ATTR_VALUE_SANITIZE_LOCK_FREEZE_ERROR_FALSE},
        {PD::ATTR_NAME_SANITIZE_LOCK_ANTIFREEZE_ERROR, PD::ATTR_VALUE_SANITIZE_LOCK_ANTIFREEZE_ERROR_TRUE},
        {PD::ATTR_NAME_SANITIZE_LOCK, PD::ATTR_VALUE_SANITIZE_LOCK_FREEZE},
    };
    // The last two cases differ in what happens to earlier values. With a driver that lacks
    // sanitize the step is skipped and OLD survives. With a drive that offers no method the step
    // runs and removes the old estimated time, so the result equals the healthy disk's and nothing
    // is expected.
    checkAgainstHealthyDisk({
        {"a SAS drive: methods and times, no locks", capable, methods, locks},
        {"a SATA drive with lock support on the controller", [&](Identify& i) { capable(i); i.deviceType = 1; },
         with(methods, sataLocks), locks},
        {"a SATA drive, the controller without lock support", [&](Identify& i) { capable(i); i.deviceType = 1; },
         with(methods, {{PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SATA},
                        {PD::ATTR_NAME_PROTOCOL, PD::ATTR_VALUE_PROTOCOL_SATA},
                        {PD::ATTR_NAME_ARRAY_DRIVE, "ATTR_VALUE_ARRAY_DRIVE_SATA_HDD"},
                        {PD::ATTR_NAME_NCQ_CAPABLE, PD::ATTR_VALUE_NCQ_CAPABLE_FALSE}})},
        {"a crypto scramble time is published unless FFFFh", [&](Identify& i) { capable(i); i.cryptoTime = 30; },
         with(methods, {{PD::ATTR_NAME_SANITIZE_CRYPTO_SCRAMBLE_ESTIMATED_TIME, "30"}})},
        {"a driver without sanitize: nothing, earlier values stay", capable,
         {{PD::ATTR_NAME_SANITIZE_ERASE_SUPPORTED, "OLD"}},
         controllerHas({{AC::ATTR_NAME_DRIVER_NAME, "aacraid"}}),
         {{PD::ATTR_NAME_SANITIZE_ERASE_SUPPORTED, "OLD"}}},
        {"no method: erase not supported, times gone", {}, {}, {},
         {{PD::ATTR_NAME_SANITIZE_ESTIMATED_TIME, "9"}}},
    }, managed);
}

TEST(PhysicalDriveAttachment, PortBoxAndBay)
{
    // The long name of the box and the long names of the connectors are announced by separate
    // attributes, so each case switches on just the source it tests.
    BenchSetup const longBox = controllerHas(
        {{AC::ATTR_NAME_LONG_BOX_CONNECTOR_NAME_SUPPORTED, AC::ATTR_VALUE_LONG_BOX_CONNECTOR_NAME_SUPPORTED_TRUE}});
    BenchSetup const longNames = controllerHas(
        {{AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED, AC::ATTR_VALUE_LONG_CONNECTOR_NAMES_SUPPORTED_TRUE}});
    // Three names of 8 bytes each, padded with NULs, with blanks behind, and with blanks on both
    // sides. The explicit length is needed because a string built from the literal alone would end
    // at its first NUL.
    std::string const names = std::string("CN0\0\0\0\0\0", 8) + "CN1     " + "  CN2   ";
    checkAgainstHealthyDisk({
        {"the box's long connector name, trimmed", [](Identify& i) { i.longBoxConnectorName = " BOX-A  "; },
         {{PD::ATTR_NAME_PORT, "BOX-A"}}, longBox},
        {"a long box name of blanks: the short port", [](Identify& i) { i.longBoxConnectorName = "        "; }, {}, longBox},
        {"the active path's long name", [&](Identify& i) { i.longConnectorNames = names; i.activePath = 2; },
         {{PD::ATTR_NAME_PORT, "CN2"}}, longNames},
        {"an active path of 8 names no long name: the short port", [&](Identify& i) { i.longConnectorNames = names; i.activePath = 8; },
         {}, longNames},
        {"an empty long name: the short port", [&](Identify& i) { i.longConnectorNames = names; i.activePath = 3; }, {},
         longNames},
        {"port ??", [](Identify& i) { i.port = "??"; }, {{PD::ATTR_NAME_PORT, PD::ATTR_VALUE_PORT_UNKNOWN}}},
        {"no port at all: the earlier one stays", [](Identify& i) { i.port = ""; }, {{PD::ATTR_NAME_PORT, "OLD"}}, {},
         {{PD::ATTR_NAME_PORT, "OLD"}}},
        {"box and bay unknown", [](Identify& i) { i.box = 0xFF; i.bay = 0xFF; },
         {{PD::ATTR_NAME_BOX, PD::ATTR_VALUE_BOX_UNKNOWN}, {PD::ATTR_NAME_BAY, PD::ATTR_VALUE_BAY_UNKNOWN}}},
    });
}

// Each listed path as "port box bay status active", in list order.
std::vector<std::string> pathsOf(Core::Device const& device)
{
    // Stays empty if the device has no path list at all, which is what the case without paths
    // expects.
    std::vector<std::string> paths;
    for (auto entry = device.beginAttribute(); entry != device.endAttribute(); ++entry) {
        if (entry->first != PD::ATTR_NAME_MULTI_DOMAIN_PATHS) {
            continue;
        }
        for (Core::AttributeValue const& path : entry->second.getAs<Common::list<Core::AttributeValue>>()) {
            auto const fields = path.getAs<Common::map<std::string, Core::AttributeValue>>();
            std::string text;
            char const* separator = "";
            // The order of these names fixes the order of the words in the text, and the expected
            // lists in the test below rely on it.
            for (char const* name : {PD::ATTR_NAME_PORT, PD::ATTR_NAME_BOX, PD::ATTR_NAME_BAY,
                                     PD::ATTR_NAME_MULTI_DOMAIN_STATUS, PD::ATTR_NAME_IS_PATH_ACTIVE}) {
                // A missing field turns into a question mark instead of an exception, so the
                // comparison shows which field is absent.
                auto const field = fields.find(name);
                Common::Append(text,
                               {separator, (field == fields.end() ? std::string("?") : field->second.value.toString())});
                separator = " ";
            }
            paths.push_back(text);
        }
    }
    return paths;
}

// The paths come from two bit maps, present and failed, where bit n stands for path n. A path in
// either map is listed and counted; the active one comes first and the rest follow in ascending
// order.
TEST(PhysicalDriveAttachment, RedundantPaths)
{
    std::string const OK = PD::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK;
    std::string const FAILED = PD::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE;
    std::string const ACTIVE = PD::ATTR_VALUE_IS_PATH_ACTIVE_TRUE;
    std::string const IDLE = PD::ATTR_VALUE_IS_PATH_ACTIVE_FALSE;
    struct Paths {
        char const* what;
        std::function<void(Identify&)> change;
        // Tells whether the controller announces long connector names, which then replace the
        // short port in the list.
        bool longNames;
        std::vector<std::string> listed;
        Attributes expected;  // besides the list, what differs from the healthy disk
    };
    auto const maps = [](std::uint8_t present, std::uint8_t failed, std::uint8_t active) {
        return [=](Identify& i) {
            i.presentMap = present;
            i.failureMap = failed;
            i.activePath = active;
            // Two characters for each path, so path 0 is 2E, path 1 is two NULs and path 5 is 4I.
            // The length is given to keep the NULs. The literal is split because \0 followed by
            // the digit 1 would be read as one octal escape, leaving fewer than 16 characters.
            i.pathPorts.assign("2E\0\0" "1I2I3I4I5I6I", 16);
            // Path n has box n + 3 here, so a wrong index shows up in the expected texts.
            i.pathBoxes = {3, 4, 5, 6, 7, 8, 9, 10};
            i.bay = 12;
        };
    };
    // The bay belongs to the drive and not to a path, so all paths share it, and the changed bay
    // is part of each expectation.
    Attributes const bay12 = {{PD::ATTR_NAME_BAY, "12"}};
    // In the second case 0x21 has bits 0 and 5 set, which makes two paths. Path 5 is active and
    // leads with port 4I and box 5 + 3 = 8; path 0 follows with 2E and box 3, failed because of
    // bit 0 in 0x01. In the third case 0x04 marks path 2 as failed though not present: it is
    // counted and listed as 1I with box 5, but gets no attribute of its own and sets no overall
    // status.
    std::vector<Paths> const cases = {
        {"no path", maps(0, 0, 0), false, {},
         with(bay12, {{PD::ATTR_NAME_MULTI_DOMAIN_PATH_ACTIVE_PATH, "0"}, {PD::ATTR_NAME_MULTI_DOMAIN_PATH_TOTAL_PATHS, "0"}})},
        {"paths 0 and 5, path 0 failed, path 5 active", maps(0x21, 0x01, 5), false,
         {"4I 8 12 " + OK + " " + ACTIVE, "2E 3 12 " + FAILED + " " + IDLE},
         with(bay12, {{PD::ATTR_NAME_MULTI_DOMAIN_PATHS, " "},
                      {PD::ATTR_NAME_MULTI_DOMAIN_PATH_ACTIVE_PATH, "5"},
                      {PD::ATTR_NAME_MULTI_DOMAIN_PATH_TOTAL_PATHS, "2"},
                      {PD::ATTR_NAME_MULTI_DOMAIN_PATH_0, "2E:3:12"},
                      {PD::ATTR_NAME_MULTI_DOMAIN_STATUS, FAILED}})},
        {"a failed path that is not present: listed, no single attribute", maps(0, 0x04, 0), false,
         {"1I 5 12 " + FAILED + " " + IDLE},
         with(bay12, {{PD::ATTR_NAME_MULTI_DOMAIN_PATHS, ""},
                      {PD::ATTR_NAME_MULTI_DOMAIN_PATH_ACTIVE_PATH, "0"},
                      {PD::ATTR_NAME_MULTI_DOMAIN_PATH_TOTAL_PATHS, "1"}})},
        {"active path 7 not listed: ascending, none active", maps(0x03, 0, 7), false,
         {"2E 3 12 " + OK + " " + IDLE, " 4 12 " + OK + " " + IDLE},
         with(bay12, {{PD::ATTR_NAME_MULTI_DOMAIN_PATHS, " "},
                      {PD::ATTR_NAME_MULTI_DOMAIN_PATH_ACTIVE_PATH, "7"},
                      {PD::ATTR_NAME_MULTI_DOMAIN_PATH_TOTAL_PATHS, "2"},
                      {PD::ATTR_NAME_MULTI_DOMAIN_PATH_0, "2E:3:12"},
                      {PD::ATTR_NAME_MULTI_DOMAIN_PATH_1, ":4:12"},
                      {PD::ATTR_NAME_MULTI_DOMAIN_STATUS, OK}})},
        {"a port of two NULs; long names in the list only",
         [&](Identify& i) {
             // The common values are set first, because the next line replaces the ports they
             // contain.
             maps(0x01, 0, 0)(i);
             i.pathPorts = std::string(16, '\0');
             // One name of 8 bytes covers path 0 only. The list and the drive's own port take it,
             // while the single path attribute keeps the short port, which is empty here and gives
             // :3:12.
             i.longConnectorNames = "CN1     ";
         },
         true, {"CN1 3 12 " + OK + " " + ACTIVE},
         with(bay12, {{PD::ATTR_NAME_MULTI_DOMAIN_PATHS, ""},
                      {PD::ATTR_NAME_MULTI_DOMAIN_PATH_ACTIVE_PATH, "0"},
                      {PD::ATTR_NAME_MULTI_DOMAIN_PATH_TOTAL_PATHS, "1"},
                      {PD::ATTR_NAME_MULTI_DOMAIN_PATH_0, ":3:12"},
                      {PD::ATTR_NAME_MULTI_DOMAIN_STATUS, OK},
                      // The drive's own port: the active path's long name.
                      {PD::ATTR_NAME_PORT, "CN1"}})},
    };
    // One visit of the unchanged disk is the baseline for all cases, taken without multi-path
    // support, so the attributes that support adds count as changes.
    Attributes const healthy = visited(healthyDisk());
    for (Paths const& c : cases) {
        DriveInfoBench bench;
        bench.controllerHas(AC::ATTR_NAME_MULTI_PATH_SUPPORTED, AC::ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE);
        if (c.longNames) {
            bench.controllerHas(AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED, AC::ATTR_VALUE_LONG_CONNECTOR_NAMES_SUPPORTED_TRUE);
        }
        Identify identify = healthyDisk();
        // The change is applied before the drive is set up with the identify data and read.
        c.change(identify);
        auto const drive = bench.driveWith(&identify);
        bench.read(drive);
        EXPECT_EQ(pathsOf(*drive), c.listed) << c.what;
        // In this comparison the path list shows only its length, as one blank between entries:
        // two paths give a single blank and one path an empty text. The contents are therefore
        // checked separately through pathsOf.
        EXPECT_EQ(changes(healthy, attributesOf(*drive)), c.expected) << c.what;
    }

    // Without multi-path support nothing of this is written, earlier values stay.
    Identify identify = healthyDisk();
    // The same maps as in the second case above, now without the controller's support. The seeded
    // total of 4 must survive instead of becoming 2, and no list or active path appears. The
    // overall status is still expected as failed, so it does not depend on that support.
    maps(0x21, 0x01, 5)(identify);
    Attributes const seeded = {{PD::ATTR_NAME_MULTI_DOMAIN_PATH_TOTAL_PATHS, "4"}};
    EXPECT_EQ(changes(healthy, visited(identify, {}, seeded)),
              with(with(bay12, seeded), {{PD::ATTR_NAME_MULTI_DOMAIN_STATUS, FAILED}}));
}

} // namespace

}  // namespace PhysicalDriveAttachmentTest
