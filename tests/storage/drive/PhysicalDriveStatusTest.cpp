// The drive information read's status, capacity, identity and monitoring
// counters: each case compares every attribute that differs from a healthy
// disk's visit, with earlier values seeded where a visit must keep them.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DriveInfoBench.h"
#include "sim/drivers/Bytes.h"
#include "sim/targets/SanitizeDrive.h"
#include "sim/targets/SasDrive.h"
#include "storage/vocabulary/AssociationVocabulary.h"
#include "storage/vocabulary/PhysicalDriveIdentityVocabulary.h"
#include "storage/vocabulary/PhysicalDriveInfoVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace PhysicalDriveStatusTest {

namespace {

using namespace StorageTest;
using namespace StorageTest::DriveInfo;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace AC = Interface::StorageMod::ArrayController;

// The answer of INQUIRY page 80h: page length, then the serial bytes.
Bytes unitSerialPage(std::uint8_t length, std::string const& serial)
{
    // The length byte is passed apart from the serial, so a page can claim more or fewer bytes
    // than it holds: a length of 0 in front of "SN0001", or 255 in front of 251 characters. The
    // serial starts at byte 4.
    Bytes page = {0x00, 0x80, 0x00, length};
    Sim::AppendBytes(page, serial);
    return page;
}

// Gives a factory rather than a drive, so a case builds its own SAS target when it runs. The page
// is captured by value and outlives the temporary that the caller passed in.
std::function<std::shared_ptr<Sim::ScsiTarget>()> answeringPage80(Bytes page)
{
    return [page] {
        auto drive = std::make_shared<Sim::SasDrive>();
        // Only page 80h is set here; the identify answer still comes from the controller, which
        // lets the two serial numbers disagree.
        drive->SetVpdPage(0x80, page);
        return drive;
    };
}

TEST(PhysicalDriveStatus, HealthyDiskWholeListing)
{
    // The unique id and the marketing block count are copied from this visit into the expected
    // list. For those two the test proves only that they are present, since at() throws when a
    // name is missing; the other values are spelled out.
    Attributes const healthy = visited(healthyDisk());
    // The sizes follow from the identify data: 1000 blocks of 512 bytes are 500 KB. An attribute
    // the visit newly publishes must be added here, and in the other tests it becomes part of the
    // baseline that cases are compared with.
    Attributes const expected = {
        {Interface::MIRTMod::Device::ATTR_NAME_TYPE, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE},
        {PD::ATTR_NAME_DEVICE_NUMBER, "3"},
        {"ATTR_NAME_UNIQUE_ID", healthy.at("ATTR_NAME_UNIQUE_ID")},  // the tree's identity of the drive
        {PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_DATA},
        {PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SAS},
        {PD::ATTR_NAME_IS_MULTI_ACTUATOR_DRIVE, PD::ATTR_VALUE_IS_MULTI_ACTUATOR_DRIVE_FALSE},
        {PD::ATTR_NAME_PROTOCOL, PD::ATTR_VALUE_PROTOCOL_SAS},
        {PD::ATTR_NAME_MEDIA_TYPE, PD::ATTR_VALUE_MEDIA_TYPE_HDD},
        {PD::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT, PD::ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE},
        {PD::ATTR_NAME_MASKED_FROM_HBA_HAS_RIS, PD::ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_FALSE},
        {PD::ATTR_NAME_DRIVE_EXPOSED_TO_OS, PD::ATTR_VALUE_DRIVE_EXPOSED_TO_OS_FALSE},
        {PD::ATTR_NAME_SANITIZE_ERASE_SUPPORTED, PD::ATTR_VALUE_SANITIZE_ERASE_SUPPORTED_FALSE},
        {PD::ATTR_NAME_PORT, "1I"},
        {PD::ATTR_NAME_BOX, "1"},
        {PD::ATTR_NAME_BAY, "5"},
        {PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_OK},
        {PD::ATTR_NAME_RIS_BLOCKS, "0"},
        {PD::ATTR_NAME_RIS_KB, "0"},
        {PD::ATTR_NAME_BLOCK_SIZE, "512"},
        {PD::ATTR_NAME_TOTAL_BLOCKS, "1000"},
        {PD::ATTR_NAME_TOTAL_KB, "500"},
        {PD::ATTR_NAME_MARKETING_BLOCKS, healthy.at(PD::ATTR_NAME_MARKETING_BLOCKS)},
        {PD::ATTR_NAME_LOCATION_HINT, PD::ATTR_VALUE_LOCATION_HINT_NONE},
        {PD::ATTR_NAME_NATIVE_BLOCK_SIZE, "512"},
        {PD::ATTR_NAME_SERIAL_NUMBER, "SN0001"},
        {PD::ATTR_NAME_DRIVE_MODEL, "SIMVEND SIMDISK"},
        // The drive's SCSI path answers nothing: no unit serial number, and
        // so no mismatch verdict.
        {PD::ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE, PD::ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_FALSE},
        {PD::ATTR_NAME_FIRMWARE_REVISION, "F100"},
        {PD::ATTR_NAME_STAMPED, PD::ATTR_VALUE_STAMPED_NO},
        {PD::ATTR_NAME_LAST_FAILURE_REASON, PD::ATTR_VALUE_LAST_FAILURE_REASON_NO_FAILURE},
        {PD::ATTR_NAME_PHY_COUNT, "0"},
        {PD::ATTR_NAME_ROTATIONAL_SPEED, "15000"},
        {PD::ATTR_NAME_UNSUPPORTED_CONFIG_MEMBER, PD::ATTR_VALUE_UNSUPPORTED_CONFIG_MEMBER_FALSE},
        {PD::ATTR_NAME_ARRAY_DRIVE, "ATTR_VALUE_ARRAY_DRIVE_SAS_HDD"},
    };
    // Comparing whole maps catches an unexpected extra attribute as well as a wrong value.
    EXPECT_EQ(changes(expected, healthy), Attributes());
}

TEST(PhysicalDriveStatus, StatusRules)
{
    // Kept as a callable because a case takes a single setup function; the erase report cases call
    // it inside their own setup and then add the controller's answer.
    auto const sanitizeManaged =
        controllerHas(AC::ATTR_NAME_CONTROLLER_SANITIZE_SUPPORTED, AC::ATTR_VALUE_CONTROLLER_SANITIZE_SUPPORTED_TRUE);
    // Changes the role the bench supplies, not the identify data, so it can be combined with any
    // edit of the disk.
    BenchSetup const unknownRole = [](DriveInfoBench& bench) {
        bench.driveType = Schema::PhysicalDrive::DRIVE_TYPE_ROLE_UNKNOWN;
    };
    // Both attributes change together when no earlier rule decides. Cases where an earlier rule
    // wins spell out their own status and keep only the unknown drive type.
    Attributes const roleUnknown = {{PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNKNOWN},
                                    {PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_ROLE_UNKNOWN}};
    // A row holds a name, an edit of the identify data, the expected differences from a healthy
    // visit, a bench setup, attributes seeded beforehand and a target factory; trailing parts may
    // be left out. Seeds that survive must be listed as differences too, as with the transient
    // data drive. The flag rows work bit by bit: 07h is supported (1), seen since the factory (2)
    // and enabled (4), so it trips; 03h lacks the enabled bit and does not; 0Dh trips through bit
    // 8. Likewise 0200h needs 0400h beside it before a wear-out trip counts.
    checkAgainstHealthyDisk({
        {"no disk present", [](Identify& i) { i.deviceFlags = 0; }, {{PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_FAILED}}},
        {"no disk present, last failure 37h", [](Identify& i) { i.deviceFlags = 0; i.lastFailureReason = 0x37; },
         {{PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA},
          {PD::ATTR_NAME_LAST_FAILURE_REASON, PD::ATTR_VALUE_LAST_FAILURE_REASON_SMART_ERROR_REPORTED}}},
        {"a non-disk device is present", [](Identify& i) { i.deviceFlags = 0x02; }, {}},
        {"wear-out trip without gauge data", [](Identify& i) { i.extraDeviceFlags = 0x0200; }, {}},
        {"wear-out trip with gauge data", [](Identify& i) { i.extraDeviceFlags = 0x0600; },
         {{PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE}}},
        {"XRB 1", [](Identify& i) { i.xrb = 1; }, {}},
        {"XRB 3", [](Identify& i) { i.xrb = 3; },
         {{PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_NOT_SUPPORTED},
          {AC::ATTR_NAME_XRB_SUPPORT, AC::ATTR_VALUE_XRB_SUPPORT_SMALLER_CAPACITY_DRIVE_NOT_SUPPORTED}}},
        {"XRB 6: the rules go on, then the drive type", [](Identify& i) { i.xrb = 6; },
         {{PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNSUPPORTED_FOR_RAID},
          {AC::ATTR_NAME_XRB_SUPPORT, AC::ATTR_VALUE_XRB_SUPPORT_UNSUPPORTED_BLOCK_SIZE}}},
        {"XRB 7 on a predictive failure", [](Identify& i) { i.xrb = 7; i.moreDeviceFlags = 0x07; },
         {{PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE},
          {PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNSUPPORTED_FOR_RAID},
          {AC::ATTR_NAME_XRB_SUPPORT, AC::ATTR_VALUE_XRB_SUPPORT_UNSUPPORTED_SMR_DRIVE}}},
        {"a transient data drive", {},
         {{PD::ATTR_NAME_TRANSIENT_DATA_DRIVE, PD::ATTR_VALUE_TRANSIENT_DATA_DRIVE_TRUE},
          {PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_TRANSIENT_DATA_DRIVE}},
         {},
         {{PD::ATTR_NAME_TRANSIENT_DATA_DRIVE, PD::ATTR_VALUE_TRANSIENT_DATA_DRIVE_TRUE}}},
        // A drive whose role went unread may be a transient data drive: the
        // status that rule would decide is not known, whatever the later
        // rules find; the rules before it still decide.
        {"role unknown", {}, roleUnknown, unknownRole},
        {"role unknown, a predictive failure since the factory", [](Identify& i) { i.moreDeviceFlags = 0x07; },
         roleUnknown, unknownRole},
        {"role unknown, no blocks", [](Identify& i) { i.totalBlocks = 0; },
         with(roleUnknown, {{PD::ATTR_NAME_TOTAL_BLOCKS, "0"}, {PD::ATTR_NAME_TOTAL_KB, "0"},
                            {PD::ATTR_NAME_MARKETING_BLOCKS, "10"}}),
         unknownRole},
        {"role unknown, no disk present", [](Identify& i) { i.deviceFlags = 0; },
         {{PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNKNOWN}, {PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_FAILED}},
         unknownRole},
        {"role unknown, XRB 3", [](Identify& i) { i.xrb = 3; },
         {{PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNKNOWN},
          {PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_NOT_SUPPORTED},
          {AC::ATTR_NAME_XRB_SUPPORT, AC::ATTR_VALUE_XRB_SUPPORT_SMALLER_CAPACITY_DRIVE_NOT_SUPPORTED}},
         unknownRole},
        {"S.M.A.R.T. reporting supported and enabled, nothing seen", [](Identify& i) { i.moreDeviceFlags = 0x05; }, {}},
        {"a predictive failure since the factory", [](Identify& i) { i.moreDeviceFlags = 0x07; },
         {{PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE}}},
        {"a predictive failure since power-on", [](Identify& i) { i.moreDeviceFlags = 0x0D; },
         {{PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE}}},
        {"reporting not enabled", [](Identify& i) { i.moreDeviceFlags = 0x03; }, {}},
        {"no blocks", [](Identify& i) { i.totalBlocks = 0; },
         {{PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_SIZE_NOT_VALID},
          {PD::ATTR_NAME_TOTAL_BLOCKS, "0"},
          {PD::ATTR_NAME_TOTAL_KB, "0"},
          {PD::ATTR_NAME_MARKETING_BLOCKS, "10"}}},
        // The controller's erase report (rule 5), through the drive's
        // sanitize reader: erasing, 40 %, pattern 1.
        {"state from the controller's erase report", [](Identify& i) { i.deviceFlags = 0; i.extraDeviceFlags = 0x10; },
         {{PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS},
          {PD::ATTR_NAME_ERASE_STATUS, PD::ATTR_VALUE_ERASE_STATUS_ERASING},
          {PD::ATTR_NAME_ERASE_PATTERN, PD::ATTR_VALUE_ERASE_PATTERN_1},
          {PD::ATTR_NAME_ERASE_PERCENT_COMPLETE, "40"}},
         [sanitizeManaged](DriveInfoBench& bench) {
             // The controller must be marked as managing sanitize as well as have a report to
             // give, so both are set up here.
             sanitizeManaged(bench);
             Sim::EraseProgress progress;
             // The report has one word per drive, indexed by drive number. (40 << 8) | 2 is 2802h:
             // the upper byte is the percentage, and the low byte 2 is read back as erasing with
             // pattern 1. The disk is also marked absent in this case, yet the status is the
             // erase, so this rule outranks FAILED.
             progress.words[DRIVE] = (40 << 8) | 2;
             bench.controller->SetAnswer(Sim::ERASE_PROGRESS_KEY, Sim::EraseProgressImage(progress));
         }},
        {"state from the erase report, which fails: only the percentage", [](Identify& i) { i.extraDeviceFlags = 0x10; },
         {{PD::ATTR_NAME_STATUS, GONE}, {PD::ATTR_NAME_ERASE_PERCENT_COMPLETE, "0"}},
         [sanitizeManaged](DriveInfoBench& bench) {
             sanitizeManaged(bench);
             // With the report unreadable the status is left out altogether rather than falling
             // back to OK, although the disk is present. The percentage is still published, as 0.
             bench.controller->FailAnswer(Sim::ERASE_PROGRESS_KEY);
         }},
    });
}

TEST(PhysicalDriveStatus, AnEraseTheDriveReportsItself)
{
    // A controller of a family whose drives are asked directly: the SAS
    // drive's REQUEST SENSE reports a sanitize at 25 %.
    auto const directAccess = [](DriveInfoBench& bench) {
        // This setup alone makes the drive's own sense data count; the sanitizing target is
        // supplied separately, through the last column of the table.
        bench.controllerHas(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FLENDRO);
    };
    auto const sanitizing = [] {
        auto drive = std::make_shared<Sim::SanitizeDrive>();
        // Sense key 2 with code 04h/1Bh is the standard SCSI report of a logical unit that is not
        // ready because a sanitize is in progress.
        Bytes sense = Sim::FixedSense(0x02, 0x04, 0x1B);
        // Bit 7 of byte 15 marks the sense-key specific bytes as valid; without it the progress in
        // bytes 16 and 17 carries no meaning.
        sense[15] = 0x80;
        // Progress is a big-endian fraction of 65536: 4000h is 16384, and 16384 / 65536 gives the
        // 25 % expected below.
        Sim::PutBE(sense.data(), 16, 0x4000, 2);
        drive->SetRequestSense(sense);
        return drive;
    };
    // The sense data tells progress but not the kind of sanitize, hence the unknown pattern. The
    // running flag appears only on this direct path; the erase report cases above do not expect
    // it.
    Attributes const erasing = {
        {PD::ATTR_NAME_SANITIZE_ERASE_RUNNING, PD::ATTR_VALUE_SANITIZE_ERASE_RUNNING_TRUE},
        {PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS},
        {PD::ATTR_NAME_ERASE_STATUS, PD::ATTR_VALUE_ERASE_STATUS_ERASING},
        {PD::ATTR_NAME_ERASE_PATTERN, PD::ATTR_VALUE_ERASE_PATTERN_SANITIZE_UNKNOWN},
        {PD::ATTR_NAME_ERASE_PERCENT_COMPLETE, "25"},
    };
    // Here the erase is weaker than in the controller's report: a missing disk or a wear-out trip
    // replaces the status, while the other erase attributes stay. The rows express this by
    // overriding just the status in the shared list. The last row uses the default target and
    // controller, and its empty expectation means the seeded flag has to be removed, not merely
    // set to false.
    checkAgainstHealthyDisk({
        {"a healthy drive: the erase stands", {}, erasing, directAccess, {}, sanitizing},
        {"no disk present: the erase attributes stay, the status is FAILED", [](Identify& i) { i.deviceFlags = 0; },
         with(erasing, {{PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_FAILED}}), directAccess, {}, sanitizing},
        {"a wear-out trip outranks the erase", [](Identify& i) { i.extraDeviceFlags = 0x0600; },
         with(erasing, {{PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE}}), directAccess, {},
         sanitizing},
        {"an erase running flag from an earlier visit goes", {}, {}, {},
         {{PD::ATTR_NAME_SANITIZE_ERASE_RUNNING, PD::ATTR_VALUE_SANITIZE_ERASE_RUNNING_TRUE}}},
    });
}

TEST(PhysicalDriveStatus, Capacity)
{
    // Used twice below: as the setup of the 64-bit case and in the extra visit that supplies its
    // expected marketing count.
    BenchSetup const largeDrives = controllerHas(AC::ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED,
                                            AC::ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_TRUE);
    // The 32-bit count is full and the 64-bit count is one higher, so the published total shows
    // which field was used: 4294967295 or 4294967296.
    auto const beyond32Bits = [](Identify& i) {
        i.totalBlocks = 0xFFFFFFFF;
        i.bigTotalBlocks = 0x100000000ull;
    };
    // KB figures are blocks times block size over 1024, rounded down: 32768 reserved blocks of 512
    // bytes are 16384 KB, and 4294967295 blocks are 2147483647 KB with the half dropped. The
    // native size is the block size shifted by the exponent, 512 << 3 = 4096. For the two huge
    // disks the marketing count is taken from a second visit with the same edit and controller, so
    // those rows fix the block and KB figures only. A block size of 4096 also changes the
    // interface, array drive and drive type.
    checkAgainstHealthyDisk({
        {"reserved area of 32768 blocks, 8 logical blocks per physical one",
         [](Identify& i) { i.reservedBlocks = 32768; i.blockExponent = 3; },
         {{PD::ATTR_NAME_RIS_BLOCKS, "32768"}, {PD::ATTR_NAME_RIS_KB, "16384"}, {PD::ATTR_NAME_NATIVE_BLOCK_SIZE, "4096"}}},
        {"FFFFFFFFh blocks without the 2 TiB capability", beyond32Bits,
         {{PD::ATTR_NAME_TOTAL_BLOCKS, "4294967295"},
          {PD::ATTR_NAME_TOTAL_KB, "2147483647"},
          {PD::ATTR_NAME_MARKETING_BLOCKS, visited([&] { Identify i = healthyDisk(); beyond32Bits(i); return i; }())
                                               .at(PD::ATTR_NAME_MARKETING_BLOCKS)}}},
        {"FFFFFFFFh blocks with it: the 64-bit count", beyond32Bits,
         {{PD::ATTR_NAME_TOTAL_BLOCKS, "4294967296"},
          {PD::ATTR_NAME_TOTAL_KB, "2147483648"},
          {PD::ATTR_NAME_MARKETING_BLOCKS,
           visited([&] { Identify i = healthyDisk(); beyond32Bits(i); return i; }(), largeDrives)
               .at(PD::ATTR_NAME_MARKETING_BLOCKS)}},
         largeDrives},
        {"4096-byte blocks", [](Identify& i) { i.blockSize = 4096; },
         {{PD::ATTR_NAME_BLOCK_SIZE, "4096"},
          {PD::ATTR_NAME_TOTAL_KB, "4000"},
          {PD::ATTR_NAME_NATIVE_BLOCK_SIZE, "4096"},
          {PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SAS_4K},
          {PD::ATTR_NAME_ARRAY_DRIVE, "ATTR_VALUE_ARRAY_DRIVE_SAS_HDD_4K"},
          {PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNSUPPORTED_FOR_RAID}}},
    });
}

TEST(PhysicalDriveStatus, Identity)
{
    // The vendor part is padded to eight characters before the product name. Both rows that use
    // this model leave the identify minimum alone, so the QVG6 floor comes from the model itself
    // and is published only while the firmware is below it.
    std::string const nx = "ATA     NX7420RTPLV";
    // Firmware revisions are compared as text, character by character: in A100 against A99 the '1'
    // sorts before the '9', so A100 counts as older although 100 is the larger number. Blanks are
    // ignored in the comparison, yet the firmware is published as read, with its trailing blanks,
    // while the minimum is published trimmed. The stamped row makes the statistics read fail so
    // that only the stamp differs. In the last row F100 is below F200, but without a serial number
    // the verdict is removed instead of becoming true.
    checkAgainstHealthyDisk({
        {"an old firmware of a drive with an implied minimum",
         [&](Identify& i) { i.model = nx; i.firmware = "QVG2"; },
         {{PD::ATTR_NAME_DRIVE_MODEL, nx},
          {PD::ATTR_NAME_FIRMWARE_REVISION, "QVG2"},
          {PD::ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION, "QVG6"},
          {PD::ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE, PD::ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE}}},
        {"the same drive on QVG6: no minimum", [&](Identify& i) { i.model = nx; i.firmware = "QVG6"; },
         {{PD::ATTR_NAME_DRIVE_MODEL, nx}, {PD::ATTR_NAME_FIRMWARE_REVISION, "QVG6"}}},
        {"A100 orders before A99", [](Identify& i) { i.firmware = "A100"; i.minimumFirmware = "A99"; },
         {{PD::ATTR_NAME_FIRMWARE_REVISION, "A100"},
          {PD::ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION, "A99"},
          {PD::ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE, PD::ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE}}},
        {"a prefix orders first", [](Identify& i) { i.firmware = "ABC"; i.minimumFirmware = "ABCD"; },
         {{PD::ATTR_NAME_FIRMWARE_REVISION, "ABC"},
          {PD::ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION, "ABCD"},
          {PD::ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE, PD::ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE}}},
        {"equal texts, blanks trimmed", [](Identify& i) { i.firmware = "F100    "; i.minimumFirmware = " F100"; },
         {{PD::ATTR_NAME_FIRMWARE_REVISION, "F100    "}, {PD::ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION, "F100"}}},
        {"a world-wide identifier",
         [](Identify& i) { i.wwid = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}; },
         {{PD::ATTR_NAME_WWID, "0123456789ABCDEF"}}},
        {"a zero identifier keeps the earlier one", {}, {{PD::ATTR_NAME_WWID, "5000C500AAAAAAAA"}}, {},
         {{PD::ATTR_NAME_WWID, "5000C500AAAAAAAA"}}},
        {"stamped", [](Identify& i) { i.stamped = 1; },
         {{PD::ATTR_NAME_STAMPED, PD::ATTR_VALUE_STAMPED_YES}},
         [](DriveInfoBench& bench) { bench.controller->FailAnswer(Sim::BmicKey{0xA0, (DRIVE << 24) | 0x0200, 0}); }},
        {"the long product id where the controller keeps one", [](Identify& i) { i.longProductId = "SIMVEND SIMDISK 4000 LONG"; },
         {{PD::ATTR_NAME_DRIVE_MODEL, "SIMVEND SIMDISK 4000 LONG"}},
         controllerHas(AC::ATTR_NAME_DRIVE_LONG_PRODUCT_ID_SUPPORT, AC::ATTR_VALUE_DRIVE_LONG_PRODUCT_ID_SUPPORT_TRUE)},
        {"no serial number: no unit serial read, no firmware verdict",
         [](Identify& i) { i.serial = ""; i.minimumFirmware = "F200"; },
         {{PD::ATTR_NAME_SERIAL_NUMBER, GONE}, {PD::ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE, GONE}}},
    });
}

TEST(PhysicalDriveStatus, UnitSerialNumberAndItsComparison)
{
    // The NUL is appended as a char because a string literal would be cut at it. 6 + 1 + 13
    // characters make 20, and with the four header bytes the NUL lies at byte 10 of the page.
    std::string const twenty = std::string("ABCDEF") + '\0' + "GHIJKLMNOPQRS";
    // Four header bytes and 251 characters make a page of 255 bytes, four fewer than its length
    // byte of 255 announces.
    std::string const long251(251, 'Z');
    // The serial ends at the page length or at the first NUL, whichever comes first. The row with
    // length 0 carries the healthy disk's own SN0001, so a reader that ignored the length would
    // publish a match and fail the row. In the seeded row neither XYZ nor a mismatch verdict may
    // appear, and the firmware verdict goes although F100 is below F200: both belong to the step
    // that is skipped.
    checkAgainstHealthyDisk({
        {"trailing blanks in the identify serial: the same serial",
         [](Identify& i) { i.serial = "ABC123   "; },
         {{PD::ATTR_NAME_SERIAL_NUMBER, "ABC123   "},
          {PD::ATTR_NAME_VPD80_SERIAL_NUMBER, "ABC123"},
          {PD::ATTR_NAME_SERIAL_NUMBER_MISMATCH, PD::ATTR_VALUE_SERIAL_NUMBER_MISMATCH_FALSE}},
         {}, {}, answeringPage80(unitSerialPage(6, "ABC123"))},
        {"another serial", {},
         {{PD::ATTR_NAME_VPD80_SERIAL_NUMBER, "XYZ"},
          {PD::ATTR_NAME_SERIAL_NUMBER_MISMATCH, PD::ATTR_VALUE_SERIAL_NUMBER_MISMATCH_TRUE}},
         {}, {}, answeringPage80(unitSerialPage(3, "XYZ"))},
        {"page length 0: no unit serial, no verdict", {}, {}, {}, {}, answeringPage80(unitSerialPage(0, "SN0001"))},
        {"page length 20 with a NUL at byte 10", {},
         {{PD::ATTR_NAME_VPD80_SERIAL_NUMBER, "ABCDEF"},
          {PD::ATTR_NAME_SERIAL_NUMBER_MISMATCH, PD::ATTR_VALUE_SERIAL_NUMBER_MISMATCH_TRUE}},
         {}, {}, answeringPage80(unitSerialPage(20, twenty))},
        {"page length 255 without a NUL: 251 characters", {},
         {{PD::ATTR_NAME_VPD80_SERIAL_NUMBER, long251},
          {PD::ATTR_NAME_SERIAL_NUMBER_MISMATCH, PD::ATTR_VALUE_SERIAL_NUMBER_MISMATCH_TRUE}},
         {}, {}, answeringPage80(unitSerialPage(255, long251))},
        {"a unit serial read before: not asked again, firmware checks not run again",
         [](Identify& i) { i.minimumFirmware = "F200"; },
         {{PD::ATTR_NAME_VPD80_SERIAL_NUMBER, "EARLIER"}, {PD::ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE, GONE}},
         {}, {{PD::ATTR_NAME_VPD80_SERIAL_NUMBER, "EARLIER"}}, answeringPage80(unitSerialPage(3, "XYZ"))},
    });

    // A drive that never answers is asked at every visit; one that answers
    // once is not asked again.
    DriveInfoBench bench;
    // The test keeps its own pointer to the target in order to look through the commands it
    // received.
    auto const target = std::make_shared<Sim::SasDrive>();
    Identify const disk = healthyDisk();
    // One drive object serves both visits, so whatever the first visit stored would be seen by the
    // second.
    auto const drive = bench.driveWith(&disk, target);
    auto const inquiries80 = [&] {
        unsigned count = 0;
        for (Sim::ScsiCommand const& command : target->Commands()) {
            // Counts INQUIRY (12h) only with the vital product data bit set and page 80h asked
            // for; standard inquiries and other pages do not disturb the number.
            count += command.cdb[0] == 0x12 && (command.cdb[1] & 1) != 0 && command.cdb[2] == 0x80 ? 1 : 0;
        }
        return count;
    };
    // Refuses every INQUIRY, whatever its page, so no unit serial number can be stored between the
    // visits.
    target->Refuse(0x12);
    bench.read(drive);
    bench.read(drive);
    EXPECT_FALSE(drive->hasAttribute(PD::ATTR_NAME_SERIAL_NUMBER_MISMATCH));
    // Two visits, two requests: the failure is not remembered, and a visit does not repeat the
    // request on its own.
    EXPECT_EQ(inquiries80(), 2u);
}

// The monitoring statistics answer: reference minutes at 68 and the given
// counters (offset, width, value).
struct Field {
    // Byte offset into the 512-byte answer; the width below is in bytes as well.
    std::size_t offset;
    unsigned width;
    std::uint64_t value;
};

Bytes mnpAnswer(std::uint32_t minutes, std::vector<Field> const& fields)
{
    // Fields that are not given stay zero, which reads as a count of 0 and not as a missing
    // counter.
    Bytes answer(512, 0);
    // The statistics are little-endian, unlike the SCSI sense data above.
    Sim::PutLE(answer.data(), 68, minutes, 4);
    for (Field const& field : fields) {
        Sim::PutLE(answer.data(), field.offset, field.value, field.width);
    }
    return answer;
}

// The top byte of the second word is the low byte of the drive number and the third word holds its
// high byte, which is zero for this drive. A read with any other selector does not find the
// answers stored under this key.
Sim::BmicKey const MNP_KEY{0xA0, (DRIVE << 24) | 0x0200, 0};

TEST(PhysicalDriveStatus, MonitoringCounters)
{
    struct Counter {
        char const* name;
        std::size_t offset;
        unsigned width;
    };
    // The offsets follow no alignment: the 4-byte counters at 178 and 182, for example, are not on
    // 4-byte boundaries. A new counter added here joins the distinct, maximum, zero and removal
    // checks below without further work.
    std::vector<Counter> const counters = {
        {PD::ATTR_NAME_MNP_PREDICTIVE_FAILURES, 208, 4},    {PD::ATTR_NAME_MNP_SECTORS_READ, 72, 8},
        {PD::ATTR_NAME_MNP_SECTORS_WRITTEN, 96, 8},         {PD::ATTR_NAME_MNP_HARD_READ_ERRORS, 80, 4},
        {PD::ATTR_NAME_MNP_RETRY_RECOVERED_READ_ERRORS, 84, 4}, {PD::ATTR_NAME_MNP_ECC_RECOVERED_READ_ERRORS, 88, 8},
        {PD::ATTR_NAME_MNP_HARD_WRITE_ERRORS, 104, 4},      {PD::ATTR_NAME_MNP_RETRY_RECOVERED_WRITE_ERRORS, 108, 4},
        {PD::ATTR_NAME_MNP_SEEK_COUNT, 112, 8},             {PD::ATTR_NAME_MNP_SEEK_ERRORS, 120, 8},
        {PD::ATTR_NAME_MNP_HOT_PLUG_COUNT, 182, 4},         {PD::ATTR_NAME_MNP_FAILED_READ_RECOVERS, 158, 2},
        {PD::ATTR_NAME_MNP_SCSI_BUS_FAULTS, 178, 4},        {PD::ATTR_NAME_MNP_DRQ_TIME_OUTS, 150, 2},
        {PD::ATTR_NAME_MNP_OTHER_TIME_OUTS, 152, 2},        {PD::ATTR_NAME_MNP_SPIN_UP_ERRORS, 156, 2},
        {PD::ATTR_NAME_MNP_FORMAT_ERRORS, 162, 2},          {PD::ATTR_NAME_MNP_NOT_READY_ERRORS, 166, 4},
        {PD::ATTR_NAME_MNP_FAILED_WRITE_RECOVERS, 160, 2},  {PD::ATTR_NAME_MNP_ABORTED_COMMANDS, 202, 2},
        {PD::ATTR_NAME_MNP_HARDWARE_ERRORS, 200, 2},        {PD::ATTR_NAME_MNP_MEDIA_FAILURES, 198, 2},
        {PD::ATTR_NAME_MNP_BAD_TARGET_ERRORS, 206, 2},
    };
    // Distinct values: each counter is read from its own place; the largest
    // value of each width less one is still a count.
    std::vector<Field> distinct;
    std::vector<Field> allOnes;
    // Service hours are whole hours of the reference minutes: 119 / 60 is 1. They are not in the
    // table because they are converted, not copied.
    Attributes published = {{PD::ATTR_NAME_MNP_SERVICE_HOURS, "1"}};
    for (std::size_t i = 0; i < counters.size(); ++i) {
        // The 8-byte case is separate because shifting a 64-bit value by 64 is undefined. For 2
        // bytes the formula gives 65535.
        std::uint64_t const max = counters[i].width == 8 ? ~0ull : (1ull << (8 * counters[i].width)) - 1;
        // Row 1 is an 8-byte counter and gets 18446744073709551614, which would be damaged by a
        // signed or narrower type on the way to text. The others get 100, 102, 103 and so on,
        // small enough for 2 bytes and all different, so two swapped offsets show up.
        std::uint64_t const value = i == 1 ? max - 1 : 100 + i;
        distinct.push_back({counters[i].offset, counters[i].width, value});
        // All bits set stands for a counter with no value, so this list must publish nothing.
        allOnes.push_back({counters[i].offset, counters[i].width, max});
        published[counters[i].name] = std::to_string(value);
    }
    Attributes zeros = {{PD::ATTR_NAME_MNP_SERVICE_HOURS, "0"}};
    for (Counter const& counter : counters) {
        zeros[counter.name] = "0";
    }
    // The zero case stores 7 at offset 156 and 9 at offset 204. Only the 7 may be published; a
    // reader using the other place would give 9.
    zeros[PD::ATTR_NAME_MNP_SPIN_UP_ERRORS] = "7";
    // The stamp is what makes the visit ask for the statistics, so rows that expect counters need
    // it.
    auto stamped = [](Identify& i) { i.stamped = 1; };
    auto answering = [](Bytes answer) {
        return [answer](DriveInfoBench& bench) { bench.controller->SetAnswer(MNP_KEY, answer); };
    };
    Attributes const stampedYes = {{PD::ATTR_NAME_STAMPED, PD::ATTR_VALUE_STAMPED_YES}};
    // Minutes follow the same rule as the counters: FFFFFFFFh publishes no service hours. A failed
    // read likewise adds nothing and leaves the status alone. The last row offers a good answer to
    // a disk without the stamp, so it shows both that the answer is not used and that the seeded
    // counter is removed.
    checkAgainstHealthyDisk({
        {"119 minutes are 1 hour; each counter from its field", stamped, with(stampedYes, published),
         answering(mnpAnswer(119, distinct))},
        {"every counter at its width's maximum, minutes too: none published", stamped, stampedYes,
         answering(mnpAnswer(0xFFFFFFFF, allOnes))},
        {"zero counts are counts; spin retries, not spin-up failures", stamped, with(stampedYes, zeros),
         answering(mnpAnswer(0, {{156, 2, 7}, {204, 2, 9}}))},
        {"the read fails: no counter, still OK", stamped, stampedYes,
         [](DriveInfoBench& bench) { bench.controller->FailAnswer(MNP_KEY); }},
        // An unread role leaves the status undecided, not the counters.
        {"role unknown: the counters all the same", stamped,
         with(with(stampedYes, published), {{PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNKNOWN},
                                            {PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_ROLE_UNKNOWN}}),
         [answer = mnpAnswer(119, distinct)](DriveInfoBench& bench) {
             // One setup has to provide both the statistics and the unread role, because a case
             // has room for only one.
             bench.controller->SetAnswer(MNP_KEY, answer);
             bench.driveType = Schema::PhysicalDrive::DRIVE_TYPE_ROLE_UNKNOWN;
         }},
        // The seeded counter would show as a difference if it stayed.
        {"not stamped: earlier counters go", {}, {}, answering(mnpAnswer(119, distinct)),
         {{PD::ATTR_NAME_MNP_SEEK_COUNT, "5"}}},
    });

    // A0h goes to the drive's number, with the selectors of the statistics.
    {
        DriveInfoBench bench;
        Identify disk = healthyDisk();
        bench.read(bench.driveWith(&disk));
        // Counts the opcode whatever its selectors, so a request to a wrong drive number would be
        // noticed too.
        EXPECT_EQ(bench.bmicCount(0xA0), 0u) << "not stamped: nothing sent";
    }
    {
        DriveInfoBench bench;
        bench.number = 300;
        Identify disk = healthyDisk();
        disk.stamped = 1;
        // 300 is 12Ch: the low byte 2Ch goes to the top of the second word, giving 2C000200h, and
        // the high byte 1 goes into the third word as 0100h. A number above 255 is needed to see
        // that the high byte is sent.
        Sim::BmicKey const key{0xA0, (300u & 0xFF) << 24 | 0x0200, 0x0100};
        // Stored under the full key, so the 600 minutes arrive as 10 hours only if both halves of
        // the number are right.
        bench.controller->SetAnswer(key, mnpAnswer(600, {}));
        Attributes const changed = bench.read(bench.driveWith(&disk));
        EXPECT_EQ(bench.controller->Count(key), 1u);
        EXPECT_EQ(changed.at(PD::ATTR_NAME_MNP_SERVICE_HOURS), "10");
    }

    // Counters belong to a drive found good: once it fails they go.
    DriveInfoBench bench;
    Identify disk = healthyDisk();
    disk.stamped = 1;
    bench.controller->SetAnswer(MNP_KEY, mnpAnswer(119, distinct));
    auto const drive = bench.driveWith(&disk);
    bench.read(drive);
    // Makes sure there are counters to lose; otherwise the removal below would prove nothing.
    ASSERT_TRUE(drive->hasAttribute(PD::ATTR_NAME_MNP_SEEK_COUNT));
    disk.deviceFlags = 0;
    // The next visit reads the encoded identify answer held by the controller, so the edited disk
    // is encoded and stored again. The statistics answer stays in place, which means the counters
    // go because of the failed status and not for want of data.
    bench.controller->SetAnswer(Sim::IdentifyPhysicalDriveKey(DRIVE), disk.bytes());
    Attributes gone;
    for (auto const& [name, value] : published) {
        // Only the names are used; service hours are among them and must go with the counters.
        gone[name] = GONE;
    }
    // The read returns what this visit changed, so the stamp, still set, is not in the list.
    EXPECT_EQ(bench.read(drive), with(gone, {{PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_FAILED}}));
}

} // namespace

}  // namespace PhysicalDriveStatusTest
