// The physical drive information read on drives behind a simulated array
// controller: its frame (clears, controller search, a failing identify) and
// the steps that describe the drive itself. Each case compares every
// attribute the visit changed, with earlier values seeded where the visit
// must keep or remove them.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DriveInfoBench.h"
#include "core/tree/ModRoot.h"
#include "sim/targets/SasDrive.h"
#include "storage/devices/enclosures/DriveCage.h"
#include "storage/drive/ReadPhysicalDriveInfo.h"
#include "storage/vocabulary/PhysicalDriveIdentityVocabulary.h"
#include "storage/vocabulary/PhysicalDriveInfoVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace PhysicalDriveInfoTest {

namespace {

using namespace StorageTest;
using namespace StorageTest::DriveInfo;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace AC = Interface::StorageMod::ArrayController;
using OperationPtr = ControllerDiscoveryBench::OperationPtr;
using DevicePtr = ControllerDiscoveryBench::DevicePtr;

// What a zero identify buffer gives the drive-kind steps.
Attributes const ZERO_BUFFER_KIND = {
    {PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_UNKNOWN},
    {PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNSUPPORTED_FOR_RAID},
    {PD::ATTR_NAME_IS_MULTI_ACTUATOR_DRIVE, PD::ATTR_VALUE_IS_MULTI_ACTUATOR_DRIVE_FALSE},
    {PD::ATTR_NAME_PROTOCOL, PD::ATTR_VALUE_PROTOCOL_OTHER},
    {PD::ATTR_NAME_MEDIA_TYPE, PD::ATTR_VALUE_MEDIA_TYPE_OTHER},
    {PD::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT, PD::ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE},
    {PD::ATTR_NAME_ARRAY_DRIVE, "ATTR_VALUE_ARRAY_DRIVE__HDD"},
};

// What the attachment, status and closing steps give a drive whose
// identify data sets none of their fields, after a good identify: no disk
// present (so FAILED), nothing stamped, no capacity.
Attributes const IDENTIFIED_REST = {
    {PD::ATTR_NAME_MASKED_FROM_HBA_HAS_RIS, PD::ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_FALSE},
    {PD::ATTR_NAME_DRIVE_EXPOSED_TO_OS, PD::ATTR_VALUE_DRIVE_EXPOSED_TO_OS_FALSE},
    {PD::ATTR_NAME_SANITIZE_ERASE_SUPPORTED, PD::ATTR_VALUE_SANITIZE_ERASE_SUPPORTED_FALSE},
    {PD::ATTR_NAME_BOX, "0"},
    {PD::ATTR_NAME_BAY, "0"},
    {PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_FAILED},
    {PD::ATTR_NAME_RIS_BLOCKS, "0"},
    {PD::ATTR_NAME_RIS_KB, "0"},
    {PD::ATTR_NAME_BLOCK_SIZE, "512"},
    {PD::ATTR_NAME_TOTAL_BLOCKS, "0"},
    {PD::ATTR_NAME_TOTAL_KB, "0"},
    {PD::ATTR_NAME_MARKETING_BLOCKS, "10"},
    {PD::ATTR_NAME_LOCATION_HINT, PD::ATTR_VALUE_LOCATION_HINT_NONE},
    {PD::ATTR_NAME_NATIVE_BLOCK_SIZE, "512"},
    {PD::ATTR_NAME_STAMPED, PD::ATTR_VALUE_STAMPED_NO},
    {PD::ATTR_NAME_LAST_FAILURE_REASON, PD::ATTR_VALUE_LAST_FAILURE_REASON_NO_FAILURE},
    {PD::ATTR_NAME_PHY_COUNT, "0"},
    {PD::ATTR_NAME_ROTATIONAL_SPEED, "15000"},
    {PD::ATTR_NAME_UNSUPPORTED_CONFIG_MEMBER, PD::ATTR_VALUE_UNSUPPORTED_CONFIG_MEMBER_FALSE},
};

// All a failed identify gives: the failed status, and that a controller
// offering no sanitize road cannot erase the drive. Nothing is decoded from
// the buffer: not the unknown interface, nor the role it would imply, nor
// a location, exposure or authentication.
Attributes const FAILED_IDENTIFY = {
    {PD::ATTR_NAME_SANITIZE_ERASE_SUPPORTED, PD::ATTR_VALUE_SANITIZE_ERASE_SUPPORTED_FALSE},
    {PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_FAILED},
};

// The record a refused identify leaves for the operation dump.
std::string const REFUSED = "Command Status 0x0001, SCSI Status 0x02, Sense Key 0x05, ASC 0x24, ASCQ 0x00";

// What a 15000 rpm SAS disk with nothing else set gives.
Attributes const SAS_DISK_KIND = with(IDENTIFIED_REST, {
    {PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SAS},
    {PD::ATTR_NAME_IS_MULTI_ACTUATOR_DRIVE, PD::ATTR_VALUE_IS_MULTI_ACTUATOR_DRIVE_FALSE},
    {PD::ATTR_NAME_PROTOCOL, PD::ATTR_VALUE_PROTOCOL_SAS},
    {PD::ATTR_NAME_MEDIA_TYPE, PD::ATTR_VALUE_MEDIA_TYPE_HDD},
    {PD::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT, PD::ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE},
    {PD::ATTR_NAME_ARRAY_DRIVE, "ATTR_VALUE_ARRAY_DRIVE_SAS_HDD"},
});

Attributes kindOf(Identify const& identify)
{
    Attributes kind = SAS_DISK_KIND;
    if (identify.deviceType == 1) {
        kind[PD::ATTR_NAME_PROTOCOL] = PD::ATTR_VALUE_PROTOCOL_SATA;
        kind[PD::ATTR_NAME_NCQ_CAPABLE] = PD::ATTR_VALUE_NCQ_CAPABLE_FALSE;
    }
    if (identify.rpm == 1) {
        kind[PD::ATTR_NAME_MEDIA_TYPE] = PD::ATTR_VALUE_MEDIA_TYPE_SSD;
        kind[PD::ATTR_NAME_INTERFACE] =
            identify.deviceType == 1 ? PD::ATTR_VALUE_INTERFACE_SATA_SSD : PD::ATTR_VALUE_INTERFACE_SAS_SSD;
        kind[PD::ATTR_NAME_ARRAY_DRIVE] =
            identify.deviceType == 1 ? "ATTR_VALUE_ARRAY_DRIVE_SATA_SSD" : "ATTR_VALUE_ARRAY_DRIVE_SAS_SSD";
        kind.erase(PD::ATTR_NAME_ROTATIONAL_SPEED);
    }
    if (identify.blockSize == 4096) {
        kind[PD::ATTR_NAME_INTERFACE] += "_4K";
        kind[PD::ATTR_NAME_ARRAY_DRIVE] += "_4K";
        kind[PD::ATTR_NAME_BLOCK_SIZE] = "4096";
        kind[PD::ATTR_NAME_NATIVE_BLOCK_SIZE] = "4096";
    }
    return kind;
}

TEST(PhysicalDriveInfoFrame, ClearsConditionalAttributesAndKeepsGoingAfterAFailedIdentify)
{
    Attributes const seeded = {
        {PD::ATTR_NAME_ERASE_STATUS, "x"},
        {PD::ATTR_NAME_ERASE_PATTERN, "x"},
        {PD::ATTR_NAME_ERASE_PERCENT_COMPLETE, "x"},
        {PD::ATTR_NAME_SANITIZE_ESTIMATED_TIME, "x"},
        {PD::ATTR_NAME_SANITIZE_CRYPTO_SCRAMBLE_ESTIMATED_TIME, "x"},
        {AC::ATTR_NAME_XRB_SUPPORT, "x"},
        {PD::ATTR_NAME_CURRENT_TEMPERATURE, "x"},
        {PD::ATTR_NAME_TEMPERATURE_THRESHOLD, "x"},
        {PD::ATTR_NAME_MAXIMUM_TEMPERATURE, "x"},
        {PD::ATTR_NAME_BOOT_TARGET, "x"},
        // Kept: written again only when its step has something.
        {PD::ATTR_NAME_DRIVE_UNIQUE_ID, "0123"},
        {PD::ATTR_NAME_EXINFO_POWER_ON_HOURS, "77"},
    };
    Attributes cleared;
    for (auto const& [name, value] : seeded) {
        if (name != PD::ATTR_NAME_DRIVE_UNIQUE_ID && name != PD::ATTR_NAME_EXINFO_POWER_ON_HOURS) {
            cleared[name] = GONE;
        }
    }
    Identify const disk;
    struct Case {
        char const* what;
        Identify const* identify;
        Attributes expected;
    };
    std::vector<Case> const cases = {
        {"a good identify", &disk, with(cleared, SAS_DISK_KIND)},
        // The data drive stays one: nothing the controller answered says
        // otherwise (authentication support on, and nothing decoded).
        {"a failing identify: nothing decoded, the role kept, the result still success, its record", nullptr,
         with(with(cleared, FAILED_IDENTIFY), {{"ATTR_NAME_PHYSICAL_DRIVE_STATUS_FAILURE", REFUSED}})},
    };
    for (Case const& c : cases) {
        DriveInfoBench bench;
        if (c.identify == nullptr) {
            bench.controllerHas(AC::ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT,
                                AC::ATTR_VALUE_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT_TRUE);
        }
        auto const drive = bench.driveWith(c.identify, nullptr, seeded);
        EXPECT_EQ(bench.read(drive), c.expected) << c.what;
        EXPECT_EQ(bench.bmicCount(0x15), 1u) << c.what << ": one identify per visit";
    }
}

TEST(PhysicalDriveInfoFrame, FindsTheControllerAboveACageAndCopesWithoutOne)
{
    Identify const disk;
    Attributes const authenticated = with(SAS_DISK_KIND,
        {{PD::ATTR_NAME_CARRIER_AUTHENTICATION_STATUS, PD::ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_NOT_APPLICABLE_OK},
         {PD::ATTR_NAME_DRIVE_AUTHENTICATION_STATUS, PD::ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_NOT_APPLICABLE_OK},
         {PD::ATTR_NAME_CARRIER_APPLICATION_VERSION, "0"},
         {PD::ATTR_NAME_CARRIER_BOOTLOADER_VERSION, "0"}});
    {
        DriveInfoBench bench;
        bench.controllerHas(AC::ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT,
                            AC::ATTR_VALUE_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT_TRUE);
        DevicePtr const cage(new Schema::DriveCage(0, 1, "1I", PhysicalDriveMap()));
        ASSERT_TRUE(bench.arrayController()->receive(cage));
        auto const drive = bench.driveWith(&disk, nullptr, {}, cage);
        EXPECT_EQ(bench.read(drive), authenticated) << "below a cage: the controller's capability seen";
    }
    {
        // A drive with no controller above it: no identify answer, every
        // capability false, nothing published anywhere else.
        DevicePtr const root = (new Schema::ModRoot())->getDevicePtr();
        Common::shared_ptr<Schema::PhysicalDrive> const drive(
            new Schema::PhysicalDrive("", DRIVE, Schema::PhysicalDrive::DRIVE_TYPE_DATA));
        ASSERT_TRUE(root->receive(drive));
        Attributes const before = attributesOf(*drive);
        EXPECT_TRUE(static_cast<bool>(drive->perform(OperationPtr(new Operations::ReadPhysicalDriveInfo()))));
        EXPECT_EQ(changes(before, attributesOf(*drive)), FAILED_IDENTIFY);
    }
}

TEST(PhysicalDriveInfoFrame, AnUnknownInterfaceDriveTypeLapsesWhenTheDriveIsRediscovered)
{
    DriveInfoBench bench;
    Identify unknown;
    unknown.deviceType = 0;
    auto const drive = bench.driveWith(&unknown);
    bench.read(drive);
    ASSERT_EQ(drive->getValueFor(PD::ATTR_NAME_DRIVE_TYPE), PD::ATTR_VALUE_DRIVE_TYPE_UNSUPPORTED_FOR_RAID);
    // Rediscovery merges a fresh drive; the next visit identifies it.
    DevicePtr const fresh(new Schema::PhysicalDrive("", DRIVE, Schema::PhysicalDrive::DRIVE_TYPE_SPARE));
    drive->UpdateWith(fresh);
    for (auto const& [name, value] : attributesOf(*fresh)) {
        drive->Receive(Core::Attribute(name, Core::AttributeValue(value)));
    }
    Identify const disk;
    bench.controller->SetAnswer(Sim::IdentifyPhysicalDriveKey(DRIVE), disk.bytes());
    bench.read(drive);
    EXPECT_EQ(drive->getValueFor(PD::ATTR_NAME_DRIVE_TYPE), PD::ATTR_VALUE_DRIVE_TYPE_SPARE);
}

TEST(PhysicalDriveInfoSteps, DriveKindFromTheIdentifyData)
{
    struct Case {
        char const* what;
        std::function<void(Identify&)> change;
        Attributes expected;
    };
    std::vector<Case> const cases = {
        {"SAS disk", {}, SAS_DISK_KIND},
        {"SATA SSD of 4K blocks",
         [](Identify& i) { i = sataSsd(); i.blockSize = 4096; },
         with(kindOf(sataSsd()), {{PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SATA_SSD_4K},
                                  {PD::ATTR_NAME_ARRAY_DRIVE, "ATTR_VALUE_ARRAY_DRIVE_SATA_SSD_4K"},
                                  {PD::ATTR_NAME_BLOCK_SIZE, "4096"},
                                  {PD::ATTR_NAME_NATIVE_BLOCK_SIZE, "4096"}})},
        {"NVMe SSD", [](Identify& i) { i.deviceType = 9; i.rpm = 1; },
         with(kindOf(sasSsd()), {{PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_NVME_SSD},
                                 {PD::ATTR_NAME_PROTOCOL, PD::ATTR_VALUE_PROTOCOL_NVME},
                                 {PD::ATTR_NAME_ARRAY_DRIVE, "ATTR_VALUE_ARRAY_DRIVE_NVME_SSD"}})},
        {"multi-actuator disk of two LUNs", [](Identify& i) { i.luns = 2; },
         with(SAS_DISK_KIND, {{PD::ATTR_NAME_IS_MULTI_ACTUATOR_DRIVE, PD::ATTR_VALUE_IS_MULTI_ACTUATOR_DRIVE_TRUE},
                              {PD::ATTR_NAME_MULTI_ACTUATOR_LUN_COUNT, "2"}})},
        {"an unknown device type", [](Identify& i) { i.deviceType = 0; }, with(IDENTIFIED_REST, ZERO_BUFFER_KIND)},
    };
    for (Case const& c : cases) {
        Identify identify;
        if (c.change) {
            c.change(identify);
        }
        DriveInfoBench bench;
        EXPECT_EQ(bench.read(bench.driveWith(&identify)), c.expected) << c.what;
    }
}

TEST(PhysicalDriveInfoSteps, AuthenticationCodes)
{
    struct Case {
        std::uint8_t drive;
        std::uint8_t carrier;
        char const* driveStatus;
        char const* carrierStatus;
    };
    std::vector<Case> const cases = {
        {0x80, 0, PD::ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_NOT_APPLICABLE_OK,
         PD::ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_NOT_APPLICABLE_OK},
        {0, 1, PD::ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL_RESULT0, PD::ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_OK},
        {1, 2, PD::ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL_RESULT1,
         PD::ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_NO_COMMUNICATION},
        {2, 0x80, PD::ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL, PD::ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_FAIL},
        {0x80, 7, PD::ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_OK, PD::ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_FAIL},
        {9, 1, PD::ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL, PD::ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_OK},
    };
    for (Case const& c : cases) {
        Identify identify;
        identify.driveAuthentication = c.drive;
        identify.carrierAuthentication = c.carrier;
        identify.carrierApplication = 12;
        identify.carrierBootloader = 250;
        DriveInfoBench bench;
        bench.controllerHas(AC::ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT,
                            AC::ATTR_VALUE_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT_TRUE);
        EXPECT_EQ(bench.read(bench.driveWith(&identify)),
                  with(SAS_DISK_KIND, {{PD::ATTR_NAME_DRIVE_AUTHENTICATION_STATUS, c.driveStatus},
                                       {PD::ATTR_NAME_CARRIER_AUTHENTICATION_STATUS, c.carrierStatus},
                                       {PD::ATTR_NAME_CARRIER_APPLICATION_VERSION, "12"},
                                       {PD::ATTR_NAME_CARRIER_BOOTLOADER_VERSION, "250"}}))
            << "drive " << int(c.drive) << " carrier " << int(c.carrier);
    }
    // Without the controller's support nothing is written, earlier values stay.
    Identify identify;
    identify.carrierAuthentication = 2;
    DriveInfoBench bench;
    EXPECT_EQ(bench.read(bench.driveWith(&identify, nullptr, {{PD::ATTR_NAME_CARRIER_AUTHENTICATION_STATUS, "old"}})),
              SAS_DISK_KIND);
}

TEST(PhysicalDriveInfoSteps, WearFromTheControllerGauge)
{
    struct Case {
        char const* what;
        Identify identify;
        Attributes expected;  // besides the drive kind
    };
    auto gauge = [](std::uint16_t flags, std::uint16_t used, std::uint16_t hours, Identify identify = sasSsd()) {
        identify.extraDeviceFlags = flags;
        identify.enduranceUsed = used;
        identify.powerOnHours = hours;
        return identify;
    };
    Identify sas4k = gauge(0x400, 1234, 1000, sataSsd());
    sas4k.blockSize = 4096;
    std::vector<Case> const cases = {
        {"12.34 % used after 1000 hours", gauge(0x400, 1234, 1000),
         {{PD::ATTR_NAME_EXINFO_SUPPORTED, PD::ATTR_VALUE_EXINFO_SUPPORTED_TRUE},
          {PD::ATTR_NAME_EXINFO_LOG_FULL, PD::ATTR_VALUE_EXINFO_LOG_FULL_FALSE},
          {PD::ATTR_NAME_EXINFO_POWER_ON_HOURS, "1000"},
          {PD::ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT, PD::ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_FALSE},
          {PD::ATTR_NAME_EXINFO_SSD_UTILIZATION, "12.340000"},
          // 87.66 / (12.34 / 1000 * 24) = 295.99
          {PD::ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT, "295"},
          {PD::ATTR_NAME_EXINFO_HAS_56DAY_WARNING, PD::ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_FALSE},
          {PD::ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING, PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE}}},
        {"log full: no utilisation, no estimate", gauge(0x400, 0x8000, 1000),
         {{PD::ATTR_NAME_EXINFO_SUPPORTED, PD::ATTR_VALUE_EXINFO_SUPPORTED_TRUE},
          {PD::ATTR_NAME_EXINFO_LOG_FULL, PD::ATTR_VALUE_EXINFO_LOG_FULL_TRUE},
          {PD::ATTR_NAME_EXINFO_POWER_ON_HOURS, "1000"},
          {PD::ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT, PD::ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_FALSE}}},
        {"wear-out trip: no estimate", gauge(0x600, 9900, 1000),
         {{PD::ATTR_NAME_EXINFO_SUPPORTED, PD::ATTR_VALUE_EXINFO_SUPPORTED_TRUE},
          {PD::ATTR_NAME_EXINFO_LOG_FULL, PD::ATTR_VALUE_EXINFO_LOG_FULL_FALSE},
          {PD::ATTR_NAME_EXINFO_POWER_ON_HOURS, "1000"},
          {PD::ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT, PD::ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE},
          {PD::ATTR_NAME_EXINFO_SSD_UTILIZATION, "99.000000"}}},
        {"no gauge data", gauge(0, 1234, 1000), {{PD::ATTR_NAME_EXINFO_SUPPORTED, PD::ATTR_VALUE_EXINFO_SUPPORTED_FALSE}}},
        {"a hard disk", gauge(0x400, 1234, 1000, Identify()), {}},
        {"a 4K SATA SSD", sas4k, {}},
    };
    for (Case const& c : cases) {
        DriveInfoBench bench;
        bench.controllerHas(AC::ATTR_NAME_GASGAUGE_SUPPORTED, AC::ATTR_VALUE_GASGAUGE_SUPPORTED_TRUE);
        auto const drive = bench.driveWith(&c.identify);
        EXPECT_EQ(bench.read(drive), with(kindOf(c.identify), c.expected)) << c.what;
    }
}

TEST(PhysicalDriveInfoSteps, WearReadFromTheDriveWithoutAGauge)
{
    struct Case {
        char const* what;
        Identify identify;
        std::function<void(Sim::SasDrive&)> answers;
        Attributes expected;  // besides the drive kind
    };
    std::vector<Case> const cases = {
        {"SAS SSD: 125 minutes are 2 hours",
         sasSsd(),
         [](Sim::SasDrive& d) {
             d.SetLogPage(0x11, mediaPage(50));
             d.SetLogPage(0x15, scanPage(125));
         },
         {{PD::ATTR_NAME_EXINFO_SSD_UTILIZATION, "50.000000"},
          {PD::ATTR_NAME_EXINFO_POWER_ON_HOURS, "2"},
          {PD::ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT, "0"},
          {PD::ATTR_NAME_EXINFO_HAS_56DAY_WARNING, PD::ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE},
          {PD::ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING, PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE}}},
        {"SAS SSD: 4,000,000 minutes are 66666 hours, not cut to 16 bits",
         sasSsd(),
         [](Sim::SasDrive& d) { d.SetLogPage(0x15, scanPage(4000000)); },
         {{PD::ATTR_NAME_EXINFO_POWER_ON_HOURS, "66666"}}},
        {"SATA SSD: 70000 hours from the device statistics, not cut to 16 bits",
         sataSsd(),
         [](Sim::SasDrive& d) {
             d.SetAtaLog(0x04, 0x01, generalStatistics(70000));
             d.SetAtaLog(0x04, 0x07, solidStateStatistics(20));
         },
         // 80 / (20 / 70000 * 24) = 11666.7
         {{PD::ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT, "11666"},
          {PD::ATTR_NAME_EXINFO_HAS_56DAY_WARNING, PD::ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_FALSE},
          {PD::ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING, PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE}}},
        {"SATA SSD whose statistics are not valid", sataSsd(),
         [](Sim::SasDrive& d) {
             d.SetAtaLog(0x04, 0x01, generalStatistics(70000, 0x80));
             d.SetAtaLog(0x04, 0x07, solidStateStatistics(10, 0x40));
         },
         {}},
        {"SATA SSD answering nothing", sataSsd(), {}, {}},
    };
    for (Case const& c : cases) {
        DriveInfoBench bench;
        auto target = std::make_shared<Sim::SasDrive>();
        if (c.answers) {
            c.answers(*target);
        }
        auto const drive = bench.driveWith(&c.identify, target);
        EXPECT_EQ(bench.read(drive), with(kindOf(c.identify), c.expected)) << c.what;
    }
}

TEST(PhysicalDriveInfoSteps, EncryptionAndWriteBufferModes)
{
    std::vector<std::string> const keyStates = {
        PD::ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY, PD::ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_KEY_SAVE_PENDING,
        PD::ATTR_NAME_ENCRYPTION_UNABLE_TO_DECRYPT_KEK, PD::ATTR_NAME_ENCRYPTION_KEK_NOT_FOUND,
        PD::ATTR_NAME_ENCRYPTION_KEK_NOT_RETRIEVED_FROM_TULVO_CONNECTION_ISSUE};
    std::vector<std::string> const modes = {
        PD::ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_D, PD::ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_E,
        PD::ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_7, PD::ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_5};
    Attributes seeded;
    for (std::string const& name : keyStates) {
        seeded[name] = "old";
    }
    for (std::string const& name : modes) {
        seeded[name] = "old";
    }
    seeded[PD::ATTR_NAME_ENCRYPTION_DRIVE_KEY_NAME] = "earlier key";
    struct Case {
        char const* what;
        bool enabled;
        Identify identify;
        Attributes expected;
    };
    Identify plain;
    Identify encrypted;
    encrypted.encryptionFlags = 0xF4;             // every key state
    encrypted.miscDriveFlags = 0x02 | 0x04 | 0x20;  // encrypted, modes D and 5
    encrypted.keyName = "  drive key 7 ";
    encrypted.driveEncryptionFlags = 0x18;
    Identify blankName = encrypted;
    blankName.keyName = "   ";
    blankName.encryptionFlags = 0;
    blankName.miscDriveFlags = 0x02;
    Attributes modesGone;
    for (std::string const& name : modes) {
        modesGone[name] = GONE;
    }
    Attributes keysGone;
    for (std::string const& name : keyStates) {
        keysGone[name] = GONE;
    }
    std::vector<Case> const cases = {
        {"encryption disabled on the controller: only the modes", false, plain, modesGone},
        {"nothing set", true, plain,
         with(with(modesGone, keysGone),
              {{PD::ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE, PD::ATTR_VALUE_ENCRYPTION_ENCRYPTED_DRIVE_FALSE},
               {PD::ATTR_NAME_ENCRYPTION_DATA_KEYS_VOLATILE, PD::ATTR_VALUE_ENCRYPTION_DATA_KEYS_VOLATILE_FALSE},
               {PD::ATTR_NAME_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP,
                PD::ATTR_VALUE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP_FALSE}})},
        {"an encrypted drive with every key state", true, encrypted,
         {{PD::ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY, PD::ATTR_VALUE_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY_TRUE},
          {PD::ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_KEY_SAVE_PENDING,
           PD::ATTR_VALUE_ENCRYPTION_ENABLED_DRIVE_KEY_SAVE_PENDING_TRUE},
          {PD::ATTR_NAME_ENCRYPTION_UNABLE_TO_DECRYPT_KEK, PD::ATTR_VALUE_ENCRYPTION_UNABLE_TO_DECRYPT_KEK_TRUE},
          {PD::ATTR_NAME_ENCRYPTION_KEK_NOT_FOUND, PD::ATTR_VALUE_ENCRYPTION_KEK_NOT_FOUND_TRUE},
          {PD::ATTR_NAME_ENCRYPTION_KEK_NOT_RETRIEVED_FROM_TULVO_CONNECTION_ISSUE,
           PD::ATTR_VALUE_ENCRYPTION_KEK_NOT_RETRIEVED_FROM_TULVO_CONNECTION_ISSUE_TRUE},
          {PD::ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE, PD::ATTR_VALUE_ENCRYPTION_ENCRYPTED_DRIVE_TRUE},
          {PD::ATTR_NAME_ENCRYPTION_DRIVE_KEY_NAME, "drive key 7"},
          {PD::ATTR_NAME_ENCRYPTION_DATA_KEYS_VOLATILE, PD::ATTR_VALUE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE},
          {PD::ATTR_NAME_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP, PD::ATTR_VALUE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP_TRUE},
          {PD::ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_D, PD::ATTR_VALUE_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_D_TRUE},
          {PD::ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_E, GONE},
          {PD::ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_7, GONE},
          {PD::ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_5, PD::ATTR_VALUE_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_5_TRUE}}},
        {"a blank key name keeps the earlier one", true, blankName,
         with(with(modesGone, keysGone),
              {{PD::ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE, PD::ATTR_VALUE_ENCRYPTION_ENCRYPTED_DRIVE_TRUE},
               {PD::ATTR_NAME_ENCRYPTION_DATA_KEYS_VOLATILE, PD::ATTR_VALUE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE},
               {PD::ATTR_NAME_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP,
                PD::ATTR_VALUE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP_TRUE}})},
    };
    for (Case const& c : cases) {
        DriveInfoBench bench;
        if (c.enabled) {
            bench.controllerHas(AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE);
        }
        EXPECT_EQ(bench.read(bench.driveWith(&c.identify, nullptr, seeded)), with(SAS_DISK_KIND, c.expected)) << c.what;
    }
}

TEST(PhysicalDriveInfoSteps, UniqueIdentifiers)
{
    Bytes const half = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0, 0, 0, 0, 0, 0, 0, 0};
    Bytes const tail = {0, 0, 0, 0, 0, 0, 0, 0, 0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
    Bytes const whole = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
    struct Case {
        char const* what;
        std::uint8_t deviceType;
        Bytes id;
        Attributes expected;
    };
    std::vector<Case> const cases = {
        {"NVMe, second half zero", 9, half,
         {{PD::ATTR_NAME_DRIVE_UNIQUE_ID, "0123456789ABCDEF"},
          {PD::ATTR_NAME_DRIVE_UNIQUE_ID_LONG, "0123456789ABCDEF0000000000000000"}}},
        {"NVMe, whole", 9, whole,
         {{PD::ATTR_NAME_DRIVE_UNIQUE_ID, "0123456789ABCDEFFEDCBA9876543210"},
          {PD::ATTR_NAME_DRIVE_UNIQUE_ID_LONG, "0123456789ABCDEFFEDCBA9876543210"}}},
        {"SAS, whole", 2, whole,
         {{PD::ATTR_NAME_DRIVE_UNIQUE_ID, "0123456789ABCDEF"},
          {PD::ATTR_NAME_DRIVE_UNIQUE_ID_LONG, "0123456789ABCDEFFEDCBA9876543210"}}},
        {"SAS, first half zero: only the long one", 2, tail,
         {{PD::ATTR_NAME_DRIVE_UNIQUE_ID_LONG, "0000000000000000FEDCBA9876543210"}}},
        {"all zero: the earlier ones stay", 9, Bytes(16, 0), {}},
    };
    for (Case const& c : cases) {
        Identify identify;
        identify.deviceType = c.deviceType;
        identify.uniqueId = c.id;
        DriveInfoBench bench;
        auto const drive = bench.driveWith(&identify, nullptr,
                                           {{PD::ATTR_NAME_DRIVE_UNIQUE_ID, "OLD"}, {PD::ATTR_NAME_DRIVE_UNIQUE_ID_LONG, "OLD"}});
        Attributes changed = bench.read(drive);
        for (auto const& [name, value] : kindOf(identify)) {
            changed.erase(name);
        }
        changed.erase(PD::ATTR_NAME_INTERFACE);
        changed.erase(PD::ATTR_NAME_PROTOCOL);
        changed.erase(PD::ATTR_NAME_ARRAY_DRIVE);
        EXPECT_EQ(changed, c.expected) << c.what;
    }
}

} // namespace

}  // namespace PhysicalDriveInfoTest
