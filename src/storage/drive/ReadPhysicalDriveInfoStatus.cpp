// Steps of the physical drive information read that decide the drive's
// status (with the erase report and the monitoring counters that feed it)
// and publish its capacity and identity.

#include <cstdint>

#include "command/controller/PhysicalDriveSubCommands.h"
#include "common/text/Strings.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/logical/ReadLogicalDriveInfoSupport.h"
#include "storage/drive/ReadPhysicalDriveInfo.h"
#include "storage/drive/ReadPhysicalDriveInfoSupport.h"
#include "storage/operations/Sanitize.h"
#include "storage/drive/StoragePres.h"
#include "command/structures/StructureText.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/AssociationVocabulary.h"
#include "storage/vocabulary/PhysicalDriveIdentityVocabulary.h"
#include "storage/vocabulary/PhysicalDriveInfoVocabulary.h"

namespace Operations {

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;
namespace AC = Interface::StorageMod::ArrayController;
using namespace LogicalDriveInfo;
using namespace PhysicalDriveInfo;

constexpr std::uint8_t SMART_ERROR_REPORTED = 0x37;  // bLastFailureReason
// The 32-bit block count at its ceiling. It sends publishStatusAndIdentity to the 64-bit count
// when the visit allows large drives.
constexpr std::uint32_t BLOCKS_IN_BIG_COUNT = 0xFFFFFFFF;

// A drive counts as failed only if this bit and the next are both clear and its state is not to
// come from erase progress.
constexpr std::uint8_t STATUS_DISK_PRESENT = 1u << 0;      // of bDeviceFlags
constexpr std::uint8_t NON_DISK_PRESENT = 1u << 1;
constexpr std::uint16_t STATE_FROM_ERASE_PROGRESS = 1u << 4;  // of wExtraDeviceFlags
// Both bits must be set: 0x0600 in the flags means worn out, 0x0200 alone does not.
constexpr std::uint16_t WEAR_OUT_TRIPPED_WITH_GAUGE = (1u << 9) | (1u << 10);
// Both bits are required before a predicted failure is believed, whereas either bit of the next
// mask is enough to show one.
constexpr std::uint8_t PREDICTIVE_REPORTING = (1u << 0) | (1u << 2);  // of bMoreDeviceFlags: supported, enabled
constexpr std::uint8_t PREDICTIVE_FAILURE_SEEN = (1u << 1) | (1u << 3);  // since factory, since power-on

// XRB support codes: the drive is usable for RAID (0, 1) or rejected for a
// reason the status rules leave to the drive type (6, 7).
constexpr std::uint8_t XRB_UNSUPPORTED_BLOCK_SIZE = 6;
constexpr std::uint8_t XRB_UNSUPPORTED_SMR_DRIVE = 7;

// Asked twice in publishStatusAndIdentity: first to keep these codes from giving the "not
// supported" status, then to mark the drive type as unsupported for RAID.
bool xrbRejectsForRaid(std::uint8_t code)
{
    return code == XRB_UNSUPPORTED_BLOCK_SIZE || code == XRB_UNSUPPORTED_SMR_DRIVE;
}

// Drives whose controller ships no minimum firmware although they need one.
struct MinimumFirmware {
    // Model and firmware are compared whole with the trimmed identify fields, so the spaces inside
    // a model name must match exactly. The lookup reads exactly three firmware entries.
    char const* model;
    char const* firmware[3];
    char const* minimum;
};
MinimumFirmware const IMPLIED_MINIMUM_FIRMWARE[] = {
    {"ATA     NX7420RTPLV", {"QVG1", "QVG2", "QVG3"}, "QVG6"},
};

// Takes the full width of the field, so the field needs no terminating null.
std::string trimmedField(char const* field, std::size_t width)
{
    return Common::Trim(std::string(field, width));
}

// Monitoring counters: name, offset and width in the A0h answer. Service
// hours (minutes in the answer) are converted apart.
struct Counter {
    // The offset and width are in bytes. Widths 2, 4 and 8 are the ones the maximum check tells
    // apart.
    char const* name;
    std::uint32_t offset;
    unsigned width;
};
constexpr std::uint32_t REFERENCE_MINUTES_OFFSET = 68;
// The same table drives clearing and reading, so one new row covers both. Rows go out in this
// order, which is not the order of their offsets.
Counter const COUNTERS[] = {
    {PD::ATTR_NAME_MNP_PREDICTIVE_FAILURES, 208, 4},
    {PD::ATTR_NAME_MNP_SECTORS_READ, 72, 8},
    {PD::ATTR_NAME_MNP_SECTORS_WRITTEN, 96, 8},
    {PD::ATTR_NAME_MNP_HARD_READ_ERRORS, 80, 4},
    {PD::ATTR_NAME_MNP_RETRY_RECOVERED_READ_ERRORS, 84, 4},
    {PD::ATTR_NAME_MNP_ECC_RECOVERED_READ_ERRORS, 88, 8},
    {PD::ATTR_NAME_MNP_HARD_WRITE_ERRORS, 104, 4},
    {PD::ATTR_NAME_MNP_RETRY_RECOVERED_WRITE_ERRORS, 108, 4},
    {PD::ATTR_NAME_MNP_SEEK_COUNT, 112, 8},
    {PD::ATTR_NAME_MNP_SEEK_ERRORS, 120, 8},
    {PD::ATTR_NAME_MNP_HOT_PLUG_COUNT, 182, 4},
    {PD::ATTR_NAME_MNP_FAILED_READ_RECOVERS, 158, 2},
    {PD::ATTR_NAME_MNP_SCSI_BUS_FAULTS, 178, 4},
    {PD::ATTR_NAME_MNP_DRQ_TIME_OUTS, 150, 2},
    {PD::ATTR_NAME_MNP_OTHER_TIME_OUTS, 152, 2},
    {PD::ATTR_NAME_MNP_SPIN_UP_ERRORS, 156, 2},
    {PD::ATTR_NAME_MNP_FORMAT_ERRORS, 162, 2},
    {PD::ATTR_NAME_MNP_NOT_READY_ERRORS, 166, 4},
    {PD::ATTR_NAME_MNP_FAILED_WRITE_RECOVERS, 160, 2},
    {PD::ATTR_NAME_MNP_ABORTED_COMMANDS, 202, 2},
    {PD::ATTR_NAME_MNP_HARDWARE_ERRORS, 200, 2},
    {PD::ATTR_NAME_MNP_MEDIA_FAILURES, 198, 2},
    {PD::ATTR_NAME_MNP_BAD_TARGET_ERRORS, 206, 2},
};

// The maximum of a counter's own width marks it as having no value to publish. So 65,535 is
// dropped from a 2-byte counter but kept in a 4-byte one, and the width must match the one used
// for reading.
bool isMaxOfWidth(std::uint64_t value, unsigned width)
{
    switch (width) {
    case 2: return isMaxValue(static_cast<unsigned short>(value));
    case 4: return isMaxValue(static_cast<unsigned int>(value));
    default: return isMaxValue(static_cast<unsigned long long>(value));
    }
}

// The counters go before every status decision: only a drive found good,
// with a good A0h read, carries them.
void clearCounters(Schema::PhysicalDrive& drive)
{
    drive.Clear(PD::ATTR_NAME_MNP_SERVICE_HOURS);
    for (Counter const& counter : COUNTERS) {
        drive.Clear(counter.name);
    }
}

// Shared by both places that report a failed drive, so that the same failure reason gives the same
// status text in each.
char const* failedStatus(std::uint8_t lastFailureReason)
{
    return lastFailureReason == SMART_ERROR_REPORTED ? PD::ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA
                                                     : PD::ATTR_VALUE_STATUS_FAILED;
}

// Gathers the four results of an erase query so that they are published together. The percentage
// starts at 0 in case the query does not set it.
struct EraseReport {
    std::string status;
    std::string eraseStatus;
    std::string pattern;
    unsigned short percent = 0;

    // Writes the drive's status too, not just the erase attributes, so calling this also decides
    // the status until a later rule replaces it.
    void publishOn(Schema::PhysicalDrive& drive) const
    {
        publish(drive, PD::ATTR_NAME_STATUS, status);
        publish(drive, PD::ATTR_NAME_ERASE_STATUS, eraseStatus);
        publish(drive, PD::ATTR_NAME_ERASE_PATTERN, pattern);
        publish(drive, PD::ATTR_NAME_ERASE_PERCENT_COMPLETE, percent);
    }
};

} // namespace

// Adds to counters that the caller has already cleared: each early return and each skipped value
// leaves its attribute absent, not stale.
void ReadPhysicalDriveInfo::ReadMNPInfo(DevicePtr, Schema::PhysicalDrive& drive,
                                        Common::copy_ptr<_PHYSICAL_DRIVE_STATUS> identify)
{
    // An unstamped drive is not asked for statistics at all.
    if (identify->bDriveStamped == 0) {
        return;
    }
    SenseMNPStatistics command(drive.physicalDriveNumber(), 0, 2);
    if (!command(drive)) {
        return;
    }
    std::uint64_t minutes = 0;
    readAt(command.buffer(), REFERENCE_MINUTES_OFFSET, 4, minutes);
    // All ones in the 4-byte field means there is no value to convert.
    if (!isMaxValue(static_cast<unsigned int>(minutes))) {
        // Whole hours only: 150 minutes become 2.
        publish(drive, PD::ATTR_NAME_MNP_SERVICE_HOURS, unsignedText(minutes / 60));
    }
    for (Counter const& counter : COUNTERS) {
        std::uint64_t value = 0;
        // A counter that cannot be read, or that stands at its maximum, is skipped by itself and
        // the rest are still published.
        if (readAt(command.buffer(), counter.offset, counter.width, value) && !isMaxOfWidth(value, counter.width)) {
            publish(drive, counter.name, unsignedText(value));
        }
    }
}

// The short way for a drive already known to have failed: it drops the counters and sets the
// status without running the rules of publishStatusAndIdentity. It still needs visit.identify for
// the failure reason.
void ReadPhysicalDriveInfo::publishFailedDriveStatus(Visit& visit)
{
    clearCounters(visit.drive);
    publish(visit.drive, PD::ATTR_NAME_STATUS, std::string(failedStatus(visit.identify->bLastFailureReason)));
}

// The interface, the transient data role and the drive type must be on the drive before this runs,
// since the erase query and the status rules read them. The erase query comes first because its
// outcome is one of the rules.
void ReadPhysicalDriveInfo::publishStatusAndIdentity(Visit& visit)
{
    Schema::PhysicalDrive& drive = visit.drive;
    auto const& identify = *visit.identify;
    std::uint64_t total = identify.dwTotalBlocks;
    // Without large drive support the count stays at 0xFFFFFFFF. With it, the 64-bit count
    // replaces that value, and the status and capacity steps below both use the result.
    if (visit.largeDrives && identify.dwTotalBlocks == BLOCKS_IN_BIG_COUNT) {
        total = identify.qwBIGTotalBlockCount;
    }
    bool const stateFromEraseProgress = (identify.wExtraDeviceFlags & STATE_FROM_ERASE_PROGRESS) != 0;

    // The erase the drive itself reports.
    drive.Clear(PD::ATTR_NAME_SANITIZE_ERASE_RUNNING);
    // Set only when the drive's own report shows an erase in progress. It later prevents a second
    // query and keeps the ordinary rules from replacing the erase status.
    bool eraseReported = false;
    std::string interfaceText;
    if (!attributeIs(visit.controller, AC::ATTR_NAME_CONTROLLER_SANITIZE_SUPPORTED,
                     AC::ATTR_VALUE_CONTROLLER_SANITIZE_SUPPORTED_TRUE) &&
        isOneOf(drive.getTextFor(PD::ATTR_NAME_INTERFACE, interfaceText),
                {PD::ATTR_VALUE_INTERFACE_SAS_SSD, PD::ATTR_VALUE_INTERFACE_SATA_SSD, PD::ATTR_VALUE_INTERFACE_SAS,
                 PD::ATTR_VALUE_INTERFACE_SATA}) &&
        visit.sanitize && visit.sanitize->mDirectAccessSupported) {
        // Reached only for SAS and SATA drives behind a controller that does not report sanitize
        // support, and only if the visit has a sanitize object with direct access.
        EraseReport report;
        visit.sanitize->ReadEraseStatus(report.status, report.eraseStatus, report.pattern, report.percent);
        // Any other answer is dropped and the ordinary rules decide. Even an erase in progress
        // gives way to the failed, worn-out, unsupported and transient rules, which come earlier
        // in the chain.
        if (report.status == PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS) {
            publish(drive, PD::ATTR_NAME_SANITIZE_ERASE_RUNNING, std::string(PD::ATTR_VALUE_SANITIZE_ERASE_RUNNING_TRUE));
            report.publishOn(drive);
            eraseReported = true;
        }
    }

    // The status: the first rule that applies decides.
    clearCounters(drive);
    auto status = [&drive](char const* value) { publish(drive, PD::ATTR_NAME_STATUS, std::string(value)); };
    std::uint8_t const xrb = identify.bXRBSupport;
    // Flags of 0x02 are enough to avoid failure, as either presence bit will do. With neither bit,
    // a drive whose state comes from erase progress is still not called failed.
    bool const failed = (identify.bDeviceFlags & (STATUS_DISK_PRESENT | NON_DISK_PRESENT)) == 0 && !stateFromEraseProgress;
    bool const wornOut = (identify.wExtraDeviceFlags & WEAR_OUT_TRIPPED_WITH_GAUGE) == WEAR_OUT_TRIPPED_WITH_GAUGE;
    // Codes 0 and 1 are usable, and 6 and 7 are handled through the drive type after the chain. A
    // code such as 3 is therefore not supported.
    bool const notSupported = xrb != 0 && xrb != 1 && !xrbRejectsForRaid(xrb);
    if (failed) {
        status(failedStatus(identify.bLastFailureReason));
    } else if (wornOut) {
        status(PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE);
    } else if (notSupported) {
        status(PD::ATTR_VALUE_STATUS_NOT_SUPPORTED);
        // The support code goes out with the status, so that the reason for the rejection can be
        // seen.
        publish(drive, AC::ATTR_NAME_XRB_SUPPORT, Schema::ArrayController::xrbSupport(xrb));
    } else if (drive.hasAttributeAndIs(PD::ATTR_NAME_TRANSIENT_DATA_DRIVE, PD::ATTR_VALUE_TRANSIENT_DATA_DRIVE_TRUE)) {
        status(PD::ATTR_VALUE_STATUS_TRANSIENT_DATA_DRIVE);
    } else if (stateFromEraseProgress) {
        // If the drive has already reported a running erase, its attributes are in place and the
        // controller is not asked again.
        if (!eraseReported) {
            EraseReport report;
            // Unlike the drive's own report, this one is published whatever status it returns,
            // because here the status is to come from the erase state.
            Sanitize(drive).ReadEraseStatusSupportedController(report.status, report.eraseStatus, report.pattern,
                                                               report.percent);
            report.publishOn(drive);
        }
    } else if (eraseReported) {
        // The drive's own erase report stands.
    } else if ((identify.bMoreDeviceFlags & PREDICTIVE_REPORTING) == PREDICTIVE_REPORTING &&
               (identify.bMoreDeviceFlags & PREDICTIVE_FAILURE_SEEN) != 0) {
        // Example: bMoreDeviceFlags 0x07 has reporting supported and enabled plus a failure seen,
        // so it lands here. With 0x06 reporting is incomplete and the failure bit is ignored.
        status(PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE);
    } else if (total == 0) {
        // Tests the count chosen above, so a large drive whose 64-bit count is 0 lands here too.
        status(PD::ATTR_VALUE_STATUS_SIZE_NOT_VALID);
    } else {
        // The one place where the counters are read, which keeps them off every drive that an
        // earlier rule has claimed.
        ReadMNPInfo(visit.storageSystem, drive, visit.identify);
        status(PD::ATTR_VALUE_STATUS_OK);
    }
    // A drive whose role went unread may be a transient data drive, whose
    // rule would decide here: the later rules ran for what they read (an
    // erase's report, the monitoring counters), but the status they gave is
    // not known to be the drive's.
    if (!failed && !wornOut && !notSupported && drive.driveType() == Schema::PhysicalDrive::DRIVE_TYPE_ROLE_UNKNOWN) {
        // The three excluded rules stand before the transient data rule, so their status holds
        // whatever the role turns out to be.
        status(PD::ATTR_VALUE_STATUS_ROLE_UNKNOWN);
    }
    // Runs apart from the chain, so a drive with code 6 or 7 can have an OK status and still be
    // marked unsupported for RAID.
    if (xrbRejectsForRaid(xrb)) {
        publish(drive, PD::ATTR_NAME_DRIVE_TYPE, std::string(PD::ATTR_VALUE_DRIVE_TYPE_UNSUPPORTED_FOR_RAID));
        publish(drive, AC::ATTR_NAME_XRB_SUPPORT, Schema::ArrayController::xrbSupport(xrb));
    }

    // Capacity.
    std::uint64_t const blockSize = identify.wLogicalBlockSize;
    publish(drive, PD::ATTR_NAME_RIS_BLOCKS, unsignedText(identify.dwReservedBlocks));
    // The shift by 10 turns bytes into KB and rounds down: 65 blocks of 512 bytes are 33,280
    // bytes, or 32 KB. The block size was widened to 64 bits above so that the product is formed
    // in 64 bits.
    publish(drive, PD::ATTR_NAME_RIS_KB, static_cast<std::uint64_t>((blockSize * identify.dwReservedBlocks) >> 10));
    publish(drive, PD::ATTR_NAME_BLOCK_SIZE, blockSize);
    publish(drive, PD::ATTR_NAME_TOTAL_BLOCKS, unsignedText(total));
    // The product of a 64-bit count and a 16-bit size cannot overflow before
    // 2^48 blocks; it is taken modulo 2^64 as the count's own arithmetic.
    publish(drive, PD::ATTR_NAME_TOTAL_KB, static_cast<std::uint64_t>((total * blockSize) >> 10));
    // This helper and the next are given the drive itself, after its block size and total have
    // been published, so whatever they read of those is current.
    publish(drive, PD::ATTR_NAME_MARKETING_BLOCKS, StoragePres::PhysicalDrive::marketingBlocksFor(drive));
    publish(drive, PD::ATTR_NAME_LOCATION_HINT, StoragePres::PhysicalDrive::locationHintFor(visit.storageSystem, drive));
    unsigned const exponent = identify.bLogicalBlocksPerPhysicalBlockExponent;
    // The limit on the exponent keeps the shift valid and inside 64 bits; the second test keeps
    // the result within 32 bits. A 512-byte block with exponent 3 gives 4096, while 4096 with
    // exponent 20 is too large and publishes nothing.
    if (exponent < 32 && (blockSize << exponent) <= UINT32_MAX) {
        publish(drive, PD::ATTR_NAME_NATIVE_BLOCK_SIZE, unsignedText(blockSize << exponent));
    }

    // Serial number and model.
    publish(drive, PD::ATTR_NAME_SERIAL_NUMBER, fieldText(identify.sDriveSerialNumber, sizeof identify.sDriveSerialNumber));
    // The long product field is used only if the controller says it supports it; otherwise the
    // model comes from the ordinary field.
    if (attributeIsTrue(visit.controller, AC::ATTR_NAME_DRIVE_LONG_PRODUCT_ID_SUPPORT)) {
        publish(drive, PD::ATTR_NAME_DRIVE_MODEL, fieldText(identify.bLongProductID, sizeof identify.bLongProductID));
    } else {
        publish(drive, PD::ATTR_NAME_DRIVE_MODEL, fieldText(identify.sDriveModel, sizeof identify.sDriveModel));
    }

    // Unit serial number and firmware checks, until the unit serial number
    // has been read once.
    if (drive.hasAttribute(PD::ATTR_NAME_SERIAL_NUMBER) && !drive.hasAttribute(PD::ATTR_NAME_VPD80_SERIAL_NUMBER)) {
        // Success is judged by whether the attribute has appeared on the drive. If it has not, the
        // mismatch flag is left alone, the firmware check still runs, and the next pass tries
        // again.
        GetVPDPage80(drive.getDevicePtr());
        if (drive.hasAttribute(PD::ATTR_NAME_VPD80_SERIAL_NUMBER)) {
            // Both sides are trimmed, so a difference in padding alone is not a mismatch.
            bool const same = Common::Trim(drive.getValueFor(PD::ATTR_NAME_SERIAL_NUMBER)) ==
                              Common::Trim(drive.getValueFor(PD::ATTR_NAME_VPD80_SERIAL_NUMBER));
            publishFlag(drive, PD::ATTR_NAME_SERIAL_NUMBER_MISMATCH, !same, PD::ATTR_VALUE_SERIAL_NUMBER_MISMATCH_TRUE,
                        PD::ATTR_VALUE_SERIAL_NUMBER_MISMATCH_FALSE);
        }
        std::string const model = trimmedField(identify.sDriveModel, sizeof identify.sDriveModel);
        std::string const firmware =
            trimmedField(identify.sDriveFirmwareRevision, sizeof identify.sDriveFirmwareRevision);
        std::string minimum =
            trimmedField(identify.sMinimumGoodFirmwareRevision, sizeof identify.sMinimumGoodFirmwareRevision);
        for (MinimumFirmware const& implied : IMPLIED_MINIMUM_FIRMWARE) {
            // A minimum given in the identify data takes precedence; the table serves only drives
            // that report none.
            if (minimum.empty() && model == implied.model && isOneOf(firmware, {implied.firmware[0], implied.firmware[1],
                                                                                implied.firmware[2]})) {
                // A listed drive at QVG2 gets the minimum QVG6 and so needs an update. At QVG4,
                // which is not listed, it gets no minimum and no update.
                minimum = implied.minimum;
            }
        }
        bool update = false;
        if (!minimum.empty()) {
            publish(drive, PD::ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION, minimum);
            update = firmware < minimum;  // byte order, a prefix first
        }
        // Outside the test above, so a drive without a minimum is published as needing no update
        // instead of having no answer.
        publishFlag(drive, PD::ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE, update, PD::ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE,
                    PD::ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_FALSE);
    }

    // Remaining identity.
    publish(drive, PD::ATTR_NAME_WWID, hexUnlessZero(identify.bWWID, 8));
    // Outside the one-time block, so the revision is published on each pass, even after the unit
    // serial number has been read.
    publish(drive, PD::ATTR_NAME_FIRMWARE_REVISION,
            fieldText(identify.sDriveFirmwareRevision, sizeof identify.sDriveFirmwareRevision));
    // Any value other than zero counts as stamped, the same test that ReadMNPInfo uses before it
    // asks for counters.
    publish(drive, PD::ATTR_NAME_STAMPED,
            std::string(identify.bDriveStamped != 0 ? PD::ATTR_VALUE_STAMPED_YES : PD::ATTR_VALUE_STAMPED_NO));
}

} // namespace Operations
