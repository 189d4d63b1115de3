// Whole visits of the drive information read: a drive that answers
// nothing, a drive whose identify data set nearly every field on a
// controller with every capability, and the same drive visited again after
// it changed.

#include <gtest/gtest.h>

#include <string>

#include "DriveInfoBench.h"
#include "storage/devices/controllers/Port.h"
#include "storage/vocabulary/PhysicalDriveIdentityVocabulary.h"
#include "storage/vocabulary/PhysicalDriveInfoVocabulary.h"
#include "storage/vocabulary/PortVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerConnectivityVocabulary.h"
#include "storage/vocabulary/controller/ControllerIdentityVocabulary.h"

namespace PhysicalDriveVisitTest {

namespace {

using namespace StorageTest;
using namespace StorageTest::DriveInfo;
using DevicePtr = Common::shared_ptr<Core::Device>;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace AC = Interface::StorageMod::ArrayController;
namespace PT = Interface::StorageMod::Port;

// Every capability the visit tests, on the controller, and an HBA port of
// connection number 1 (returned).
DevicePtr richController(DriveInfoBench& bench)
{
    // The last pair is not a flag but the identifier of the primary boot volume. richDrive() gives
    // its drive the same 16 bytes as uniqueId, and the rich visit expects that drive to be a boot
    // target, so the two have to be changed together.
    for (auto const& [name, value] : std::initializer_list<std::pair<char const*, char const*>>{
             {AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, AC::ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE},
             {AC::ATTR_NAME_MULTI_PATH_SUPPORTED, AC::ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE},
             {AC::ATTR_NAME_CONTROLLER_SANITIZE_SUPPORTED, AC::ATTR_VALUE_CONTROLLER_SANITIZE_SUPPORTED_TRUE},
             {AC::ATTR_NAME_SED_INFO_SUPPORTED, AC::ATTR_VALUE_SED_INFO_SUPPORTED_TRUE},
             {AC::ATTR_NAME_EXTENDED_DRIVE_DATA_SUPPORTED, AC::ATTR_VALUE_EXTENDED_DRIVE_DATA_SUPPORTED_TRUE},
             {AC::ATTR_NAME_RAPID_PARITY_INITIALIZATION_SUPPORTED,
              AC::ATTR_VALUE_RAPID_PARITY_INITIALIZATION_SUPPORTED_TRUE},
             {AC::ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED,
              AC::ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_TRUE},
             {AC::ATTR_NAME_BOOT_VOLUME_PRIMARY, "0123456789ABCDEF0000000000000001"},
         }) {
        bench.controllerHas(name, value);
    }
    // Connection number 1 is also the first entry of connectorInfo in richDrive(), so the drive's
    // first connector has a port to be found. The port holds its own mode, apart from the
    // connectorMode in the identify data.
    Common::shared_ptr<Schema::Port> const port(new Schema::Port("", 1));
    port->Receive(Core::Attribute(PT::ATTR_NAME_PORT_CONNECTION_NUMBER, Core::AttributeValue(std::string("1"))));
    port->Receive(Core::Attribute(PT::ATTR_NAME_PORT_MODE, Core::AttributeValue(PT::ATTR_VALUE_PORT_MODE_HBA)));
    // EXPECT and not ASSERT, because a fatal gtest assertion needs a function that returns void
    // and this one returns the port.
    EXPECT_TRUE(bench.arrayController()->receive(port));
    // The identifier takes the first 14 of 64 bytes and zeros fill the rest. The rich visit
    // expects exactly FOREIGN-KEY-01 back, so the padding must not show in the attribute.
    Bytes sedKeys(64, 0);
    std::string const key = "FOREIGN-KEY-01";
    std::copy(key.begin(), key.end(), sedKeys.begin());
    bench.controller->SetAnswer(Sim::BmicKey{0xE8, 3, DRIVE}, sedKeys);
    // The text starts at byte 0 and the bytes behind it stay zero, which is why the rich visit
    // expects SKU-77 as the SKU and an empty part number.
    Bytes oem(26, 0);
    std::string const sku = "SKU-77";
    std::copy(sku.begin(), sku.end(), oem.begin());
    // Here the drive number sits in the top byte of the key's second field, whereas the 0xE8 key
    // above has it in the third. For a drive 3 the second field would be 0x03000001.
    bench.controller->SetAnswer(Sim::BmicKey{0x84, (DRIVE << 24) | 1, 0}, oem);
    // Two counters are set in a zeroed block, little endian: 600 in four bytes at offset 68 and
    // 123456 in eight bytes at offset 112. They are expected back as 10 service hours (600 / 60)
    // and a seek count of 123456, and the other counters as 0, so a counter taken from the wrong
    // offset shows.
    Bytes mnp(512, 0);
    Sim::PutLE(mnp.data(), 68, 600, 4);
    Sim::PutLE(mnp.data(), 112, 123456, 8);
    bench.controller->SetAnswer(Sim::BmicKey{0xA0, (DRIVE << 24) | 0x0200, 0}, mnp);
    return port;
}

// A healthy, stamped SATA SSD on two connectors in HBA mode, two paths,
// temperatures, an OPAL drive foreign owned, sanitize by crypto scramble.
Identify richDrive()
{
    // Fields not set below, such as the serial number and the current firmware revision, keep what
    // healthyDisk() gave them.
    Identify identify = healthyDisk();
    identify.deviceType = 1;
    // A rotation rate of 1 is the standard mark of a medium that does not rotate, so the drive is
    // expected as an SSD and no speed is among the expected attributes.
    identify.rpm = 1;
    identify.stamped = 1;
    identify.evenMoreDeviceFlags = 0xC0;
    identify.extraDeviceFlags = 0x4000;
    // The 32-bit count is at its maximum, and the capacity is expected from the 64-bit one:
    // 7814037168 blocks of 512 bytes, or 3907018584 KB.
    identify.totalBlocks = 0xFFFFFFFF;
    identify.bigTotalBlocks = 7814037168ull;
    identify.reservedBlocks = 2048;
    identify.wwid = {0x50, 0x00, 0xC5, 0x00, 0x12, 0x34, 0x56, 0x78};
    // The first eight bytes make the short identifier, 0123456789ABCDEF, and the sixteen together
    // the long one.
    identify.uniqueId = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0, 0, 0, 0, 0, 0, 0, 1};
    identify.phyCount = 2;
    // One bit per path, with path 0 in bit 0. 0x03 makes two paths present and 0x02 marks path 1
    // as failed, so both are still counted and listed while the multi domain status is a path
    // failure.
    identify.presentMap = 0x03;
    identify.failureMap = 0x02;
    identify.activePath = 0;
    // Two characters per path, matched with one box number per path in pathBoxes. With bay 5, path
    // 0 becomes 1I:1:5 and path 1 becomes 2I:2:5.
    identify.pathPorts = "1I2I";
    identify.pathBoxes = {1, 2, 0, 0, 0, 0, 0, 0};
    // This differs from the F100 the drive reports, so a firmware update is expected to be
    // required.
    identify.minimumFirmware = "F200";
    identify.currentTemperature = 35;
    identify.temperatureThreshold = 70;
    identify.maximumTemperature = 52;
    identify.connectorMode = 1;
    // One connector number per phy. Connectors 1 and 2 differ, hence the expected dual domain; the
    // 0xFF entries are published as 255.
    identify.connectorInfo = {1, 2, 0xFF, 0xFF};
    identify.featureFlags = 0x1 | (1u << 12) | (1u << 13);
    identify.oemId = 1;
    // With just bit 2 set, crypto scramble is expected as supported and block erase and overwrite
    // as not. The one estimated time published is that of crypto scramble, taken from cryptoTime.
    identify.sanitizeSupport = 0x04;
    identify.cryptoTime = 5;
    return identify;
}

// The controller is as capable as in the rich visit, so what is left out here is left out because
// the identify failed, not because a capability is missing.
TEST(PhysicalDriveVisit, ADriveThatAnswersNothing)
{
    DriveInfoBench bench;
    richController(bench);
    auto const drive = bench.driveWith(nullptr);
    bench.read(drive);
    // Every capability is on, yet nothing is decoded from a buffer that
    // holds no answer: no unknown interface and the role it would imply,
    // no connectors numbered 0 (which would find port 0 and a dual domain),
    // no box or bay 0, no exposure, no sanitize reading (through this
    // controller it is the identify's). The drive keeps its role from
    // discovery and gets its failed status, and the record of its identify.
    Attributes const expected = {
        {"ATTR_NAME_PHYSICAL_DRIVE_STATUS_FAILURE",
         "Command Status 0x0001, SCSI Status 0x02, Sense Key 0x05, ASC 0x24, ASCQ 0x00"},
        {"ATTR_NAME_TYPE", PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE},
        {"ATTR_NAME_UNIQUE_ID", drive->getValueFor("ATTR_NAME_UNIQUE_ID")},
        {PD::ATTR_NAME_DEVICE_NUMBER, "3"},
        {PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_DATA},
        {PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_FAILED},
    };
    EXPECT_EQ(changes(expected, attributesOf(*drive)), Attributes());
    // richController() prepared answers for these three opcodes, so a needless read would succeed
    // and might leave no error behind; counting the commands reveals it. The counts are unsigned,
    // so a sum of 0 means that none was sent.
    EXPECT_EQ(bench.bmicCount(0xA0) + bench.bmicCount(0x84) + bench.bmicCount(0xE8), 0u)
        << "nothing but the identify reads for a drive that does not answer";
}

// Three visits share one bench and one drive, and the later ones build on the attributes left
// before them: a full first read, a read after the identify data and the port mode changed, and a
// read after rediscovery. The order of these blocks therefore matters.
TEST(PhysicalDriveVisit, ARichDriveAndASecondVisitAfterItChanged)
{
    DriveInfoBench bench;
    DevicePtr const port = richController(bench);
    Identify identify = richDrive();
    auto const drive = bench.driveWith(&identify);
    bench.read(drive);
    Attributes const first = attributesOf(*drive);
    // The unique identifier and the marketing blocks are filled in from the drive itself, so for
    // these two the table states that the attribute is there, not what it should hold. first.at()
    // throws if the marketing blocks are absent.
    Attributes const expected = {
        {"ATTR_NAME_TYPE", PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE},
        {"ATTR_NAME_UNIQUE_ID", drive->getValueFor("ATTR_NAME_UNIQUE_ID")},
        {PD::ATTR_NAME_DEVICE_NUMBER, "3"},
        {PD::ATTR_NAME_PHYSICAL_DRIVE_OEM_ID_1_SKU, "SKU-77"},
        {PD::ATTR_NAME_PHYSICAL_DRIVE_OEM_ID_1_PART_NUMBER, ""},
        {PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SATA_SSD},
        {PD::ATTR_NAME_IS_MULTI_ACTUATOR_DRIVE, PD::ATTR_VALUE_IS_MULTI_ACTUATOR_DRIVE_FALSE},
        {PD::ATTR_NAME_PROTOCOL, PD::ATTR_VALUE_PROTOCOL_SATA},
        {PD::ATTR_NAME_MEDIA_TYPE, PD::ATTR_VALUE_MEDIA_TYPE_SSD},
        {PD::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT, PD::ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE},
        {PD::ATTR_NAME_MASKED_FROM_HBA_HAS_RIS, PD::ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_FALSE},
        // An HBA connector of a mixed-mode controller, not masked.
        {PD::ATTR_NAME_DRIVE_EXPOSED_TO_OS, PD::ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE},
        {PD::ATTR_NAME_DRIVE_UNIQUE_ID, "0123456789ABCDEF"},
        {PD::ATTR_NAME_DRIVE_UNIQUE_ID_LONG, "0123456789ABCDEF0000000000000001"},
        {PD::ATTR_NAME_PORT_MODE, PD::ATTR_VALUE_PORT_MODE_HBA},
        {PD::ATTR_NAME_DRIVE_CONNECTOR_PHY0, "1"},
        {PD::ATTR_NAME_DRIVE_CONNECTOR_PHY1, "2"},
        {PD::ATTR_NAME_DRIVE_CONNECTOR_PHY2, "255"},
        {PD::ATTR_NAME_DRIVE_CONNECTOR_PHY3, "255"},
        {PD::ATTR_NAME_DRIVE_PORTS_MATCH, PD::ATTR_VALUE_DRIVE_PORTS_MATCH_TRUE},
        {PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE},
        {PD::ATTR_NAME_DRIVE_ON_BOOT_CONNECTOR, PD::ATTR_VALUE_DRIVE_ON_BOOT_CONNECTOR_FALSE},
        {PD::ATTR_NAME_DRIVE_CONNECTOR_DUAL_DOMAIN, PD::ATTR_VALUE_DRIVE_CONNECTOR_DUAL_DOMAIN_TRUE},
        {PD::ATTR_NAME_SANITIZE_WHITELISTED_DRIVE, PD::ATTR_VALUE_SANITIZE_WHITELISTED_DRIVE_FALSE},
        {PD::ATTR_NAME_SANITIZE_ERASE_SUPPORTED, PD::ATTR_VALUE_SANITIZE_ERASE_SUPPORTED_TRUE},
        {PD::ATTR_NAME_SANITIZE_METHOD_CRYPTO_SCRAMBLE_SUPPORTED,
         PD::ATTR_VALUE_SANITIZE_METHOD_CRYPTO_SCRAMBLE_SUPPORTED_TRUE},
        {PD::ATTR_NAME_SANITIZE_METHOD_BLOCK_ERASE_SUPPORTED, PD::ATTR_VALUE_SANITIZE_METHOD_BLOCK_ERASE_SUPPORTED_FALSE},
        {PD::ATTR_NAME_SANITIZE_METHOD_OVERWRITE_SUPPORTED, PD::ATTR_VALUE_SANITIZE_METHOD_OVERWRITE_SUPPORTED_FALSE},
        {PD::ATTR_NAME_SANITIZE_UNRESTRICTED_SUPPORTED, PD::ATTR_VALUE_SANITIZE_UNRESTRICTED_SUPPORTED_FALSE},
        {PD::ATTR_NAME_SANITIZE_CRYPTO_SCRAMBLE_ESTIMATED_TIME, "5"},
        {PD::ATTR_NAME_PORT, "1I"},
        {PD::ATTR_NAME_BOX, "1"},
        {PD::ATTR_NAME_BAY, "5"},
        {PD::ATTR_NAME_MULTI_DOMAIN_PATHS, " "},
        {PD::ATTR_NAME_MULTI_DOMAIN_PATH_ACTIVE_PATH, "0"},
        {PD::ATTR_NAME_MULTI_DOMAIN_PATH_TOTAL_PATHS, "2"},
        {PD::ATTR_NAME_MULTI_DOMAIN_PATH_0, "1I:1:5"},
        {PD::ATTR_NAME_MULTI_DOMAIN_PATH_1, "2I:2:5"},
        {PD::ATTR_NAME_MNP_SERVICE_HOURS, "10"},
        {PD::ATTR_NAME_MNP_PREDICTIVE_FAILURES, "0"},
        {PD::ATTR_NAME_MNP_SECTORS_READ, "0"},
        {PD::ATTR_NAME_MNP_SECTORS_WRITTEN, "0"},
        {PD::ATTR_NAME_MNP_HARD_READ_ERRORS, "0"},
        {PD::ATTR_NAME_MNP_RETRY_RECOVERED_READ_ERRORS, "0"},
        {PD::ATTR_NAME_MNP_ECC_RECOVERED_READ_ERRORS, "0"},
        {PD::ATTR_NAME_MNP_HARD_WRITE_ERRORS, "0"},
        {PD::ATTR_NAME_MNP_RETRY_RECOVERED_WRITE_ERRORS, "0"},
        {PD::ATTR_NAME_MNP_SEEK_COUNT, "123456"},
        {PD::ATTR_NAME_MNP_SEEK_ERRORS, "0"},
        {PD::ATTR_NAME_MNP_HOT_PLUG_COUNT, "0"},
        {PD::ATTR_NAME_MNP_FAILED_READ_RECOVERS, "0"},
        {PD::ATTR_NAME_MNP_SCSI_BUS_FAULTS, "0"},
        {PD::ATTR_NAME_MNP_DRQ_TIME_OUTS, "0"},
        {PD::ATTR_NAME_MNP_OTHER_TIME_OUTS, "0"},
        {PD::ATTR_NAME_MNP_SPIN_UP_ERRORS, "0"},
        {PD::ATTR_NAME_MNP_FORMAT_ERRORS, "0"},
        {PD::ATTR_NAME_MNP_NOT_READY_ERRORS, "0"},
        {PD::ATTR_NAME_MNP_FAILED_WRITE_RECOVERS, "0"},
        {PD::ATTR_NAME_MNP_ABORTED_COMMANDS, "0"},
        {PD::ATTR_NAME_MNP_HARDWARE_ERRORS, "0"},
        {PD::ATTR_NAME_MNP_MEDIA_FAILURES, "0"},
        {PD::ATTR_NAME_MNP_BAD_TARGET_ERRORS, "0"},
        {PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_OK},
        {PD::ATTR_NAME_RIS_BLOCKS, "2048"},
        {PD::ATTR_NAME_RIS_KB, "1024"},
        {PD::ATTR_NAME_BLOCK_SIZE, "512"},
        {PD::ATTR_NAME_TOTAL_BLOCKS, "7814037168"},
        {PD::ATTR_NAME_TOTAL_KB, "3907018584"},
        {PD::ATTR_NAME_MARKETING_BLOCKS, first.at(PD::ATTR_NAME_MARKETING_BLOCKS)},
        {PD::ATTR_NAME_LOCATION_HINT, PD::ATTR_VALUE_LOCATION_HINT_NONE},
        {PD::ATTR_NAME_NATIVE_BLOCK_SIZE, "512"},
        {PD::ATTR_NAME_SERIAL_NUMBER, "SN0001"},
        {PD::ATTR_NAME_DRIVE_MODEL, "SIMVEND SIMDISK"},
        {PD::ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION, "F200"},
        {PD::ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE, PD::ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE},
        {PD::ATTR_NAME_WWID, "5000C50012345678"},
        {PD::ATTR_NAME_FIRMWARE_REVISION, "F100"},
        {PD::ATTR_NAME_STAMPED, PD::ATTR_VALUE_STAMPED_YES},
        {PD::ATTR_NAME_LAST_FAILURE_REASON, PD::ATTR_VALUE_LAST_FAILURE_REASON_NO_FAILURE},
        {PD::ATTR_NAME_PHY_COUNT, "2"},
        {PD::ATTR_NAME_NCQ_CAPABLE, PD::ATTR_VALUE_NCQ_CAPABLE_TRUE},
        {PD::ATTR_NAME_NCQ_ENABLED, PD::ATTR_VALUE_NCQ_ENABLED_TRUE},
        {PD::ATTR_NAME_MULTI_DOMAIN_STATUS, PD::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE},
        {PD::ATTR_NAME_UNSUPPORTED_CONFIG_MEMBER, PD::ATTR_VALUE_UNSUPPORTED_CONFIG_MEMBER_FALSE},
        {PD::ATTR_NAME_CURRENT_TEMPERATURE, "35"},
        {PD::ATTR_NAME_TEMPERATURE_THRESHOLD, "70"},
        {PD::ATTR_NAME_MAXIMUM_TEMPERATURE, "52"},
        {PD::ATTR_NAME_RPI_CAPABLE, PD::ATTR_VALUE_RPI_CAPABLE_TRUE},
        {PD::ATTR_NAME_BOOT_TARGET, PD::ATTR_VALUE_BOOT_TARGET_TRUE},
        {PD::ATTR_NAME_DRIVE_FEATURE_SED, PD::ATTR_VALUE_DRIVE_FEATURE_SED_TRUE},
        {PD::ATTR_NAME_DRIVE_MANAGED_SED_IS_OFS, PD::ATTR_VALUE_DRIVE_MANAGED_SED_IS_OFS_FALSE},
        {PD::ATTR_NAME_DRIVE_MANAGED_SED_IS_OTHERWISE_OWNED, PD::ATTR_VALUE_DRIVE_MANAGED_SED_IS_OTHERWISE_OWNED_FALSE},
        {PD::ATTR_NAME_DRIVE_MANAGED_SED_IS_VADE_OWNED, PD::ATTR_VALUE_DRIVE_MANAGED_SED_IS_VADE_OWNED_FALSE},
        {PD::ATTR_NAME_DRIVE_MANAGED_SED_IS_FOREIGN_OWNED, PD::ATTR_VALUE_DRIVE_MANAGED_SED_IS_FOREIGN_OWNED_TRUE},
        {PD::ATTR_NAME_DRIVE_MANAGED_SED_IS_OPAL, PD::ATTR_VALUE_DRIVE_MANAGED_SED_IS_OPAL_TRUE},
        {PD::ATTR_NAME_DRIVE_MANAGED_SED_IS_ENTERPRISE, PD::ATTR_VALUE_DRIVE_MANAGED_SED_IS_ENTERPRISE_FALSE},
        {PD::ATTR_NAME_DRIVE_MANAGED_SED_IS_INCOMPATIBLE, PD::ATTR_VALUE_DRIVE_MANAGED_SED_IS_INCOMPATIBLE_FALSE},
        {PD::ATTR_NAME_DRIVE_MANAGED_SED_IS_DATA_LOCKED, PD::ATTR_VALUE_DRIVE_MANAGED_SED_IS_DATA_LOCKED_FALSE},
        {PD::ATTR_NAME_DRIVE_MANAGED_SED_FOREIGN_DRIVE_NEEDS_RESET_KEY,
         PD::ATTR_VALUE_DRIVE_MANAGED_SED_FOREIGN_DRIVE_NEEDS_RESET_KEY_FALSE},
        {PD::ATTR_NAME_DRIVE_MANAGED_SED_IS_LOCKED_OUT, PD::ATTR_VALUE_DRIVE_MANAGED_SED_IS_LOCKED_OUT_FALSE},
        {PD::ATTR_NAME_DRIVE_MANAGED_SED_USED_UNDER_REMOTE, PD::ATTR_VALUE_DRIVE_MANAGED_SED_USED_UNDER_REMOTE_FALSE},
        {PD::ATTR_NAME_DRIVE_MANAGED_SED_FOREIGN_MASTER_KEY_IDENTIFIER, "FOREIGN-KEY-01"},
        {PD::ATTR_NAME_ARRAY_DRIVE, "ATTR_VALUE_ARRAY_DRIVE_SATA_SSD"},
    };
    EXPECT_EQ(changes(expected, first), Attributes());

    // Visited again: path 1 gone, no disk present any more, the port out
    // of HBA mode. The drive type step 13 wrote stays until discovery
    // merges the drive anew; so does path 1's single attribute.
    identify.presentMap = 0x01;
    identify.failureMap = 0;
    // With no disk present the status is expected to turn to failed and the MNP counters to go,
    // although the controller still has its answer for opcode 0xA0.
    identify.deviceFlags = 0;
    bench.controller->SetAnswer(Sim::IdentifyPhysicalDriveKey(DRIVE), identify.bytes());
    // The connectorMode in the identify data is unchanged, so the drive's own port mode stays as
    // it was, and what changes is whether the two match.
    port->Receive(Core::Attribute(PT::ATTR_NAME_PORT_MODE, Core::AttributeValue(PT::ATTR_VALUE_PORT_MODE_MIXED)));
    Attributes gone;
    for (auto const& [name, value] : first) {
        // rfind with position 0 can match at the start alone, which makes this a prefix test. The
        // names come from the first visit, so a counter added to that read is covered here without
        // a further change.
        if (name.rfind("ATTR_NAME_MNP_", 0) == 0) {
            gone[name] = GONE;
        }
    }
    // The read yields the differences this visit made, so an attribute not listed has to be
    // unchanged. With path 1 neither present nor failed, the total drops from 2 to 1 and the multi
    // domain status returns to OK.
    EXPECT_EQ(bench.read(drive),
              with(gone, {{PD::ATTR_NAME_DRIVE_PORTS_MATCH, PD::ATTR_VALUE_DRIVE_PORTS_MATCH_FALSE},
                          {PD::ATTR_NAME_MULTI_DOMAIN_PATHS, ""},
                          {PD::ATTR_NAME_MULTI_DOMAIN_PATH_TOTAL_PATHS, "1"},
                          {PD::ATTR_NAME_MULTI_DOMAIN_STATUS, PD::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK},
                          {PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_FAILED}}));

    // Rediscovery merges a fresh spare drive: the next visit writes no HBA
    // drive type, so discovery's stands.
    DevicePtr const fresh(new Schema::PhysicalDrive("", DRIVE, Schema::PhysicalDrive::DRIVE_TYPE_SPARE));
    drive->UpdateWith(fresh);
    // The new device's attributes are handed over one by one, so the HBA drive type left from the
    // first visit gives way to the spare type.
    for (auto const& [name, value] : attributesOf(*fresh)) {
        drive->Receive(Core::Attribute(name, Core::AttributeValue(value)));
    }
    // The port is still in mixed mode here. In HBA mode the visit would be expected to write the
    // HBA drive type again and hide what discovery set.
    bench.read(drive);
    EXPECT_EQ(drive->getValueFor(PD::ATTR_NAME_DRIVE_TYPE), PD::ATTR_VALUE_DRIVE_TYPE_SPARE);
}

} // namespace

}  // namespace PhysicalDriveVisitTest
