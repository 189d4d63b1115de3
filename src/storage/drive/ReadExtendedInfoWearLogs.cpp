// The SATA and SAS wear readers of the SSD wear read, the device statistics
// routines and the wear-out estimate.

#include <cmath>
#include <cstdio>
#include <limits>

#include "command/ata/ATAReadLogExt.h"
#include "command/scsi/LogSense.h"
#include "command/sending/ReadOutcome.h"
#include "common/containers/Bitset.h"
#include "common/text/lcngordr.h"
#include "storage/drive/ReadExtendedInfo.h"
#include "storage/drive/ReadExtendedInfoSupport.h"
#include "storage/logical/ReadLogicalDriveInfoSupport.h"
#include "storage/vocabulary/PhysicalDriveInfoVocabulary.h"

namespace Operations {

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;
using namespace LogicalDriveInfo;

constexpr std::uint8_t LOG_DIRECTORY = 0x00;
constexpr std::uint8_t DEVICE_STATISTICS = 0x04;
constexpr std::uint8_t VENDOR_WEAR_LOG = 0xB6;
constexpr std::uint8_t GENERAL_STATISTICS = 0x01;
constexpr std::uint8_t SOLID_STATE_STATISTICS = 0x07;
constexpr std::uint8_t SOLID_STATE_MEDIA_PAGE = 0x11;
constexpr std::uint8_t BACKGROUND_SCAN_PAGE = 0x15;
constexpr std::uint8_t VENDOR_WEAR_PAGE = 0x36;
constexpr std::uint8_t ENDURANCE_LIMIT_MET_ASC = 0x5D;
constexpr std::uint8_t ENDURANCE_LIMIT_MET_ASCQ = 0x73;

// One 512-byte page of an ATA log.
ReadOutcome readAtaLog(ATADevice& ata, std::uint8_t address, std::uint8_t page, std::uint8_t (&buffer)[512])
{
    // A transfer shorter than the page then leaves zeros, not stack bytes: a zero directory word
    // means not listed, and a zero flag byte means no statistic.
    std::fill(std::begin(buffer), std::end(buffer), std::uint8_t(0));
    // The report's reads of one log page meet in the command cache.
    ATAReadLogExt read(address, page, 1, buffer, sizeof buffer);
    // The SCSI reads that go through sendCurrent set the opposite, so a SATA answer may come from
    // the cache where those do not.
    read.PassThrough(false);
    bool const answered = read(ata);
    return OutcomeOf(answered, read);
}

// The callers tell three cases apart: ANSWERED, FAILED, and any other outcome, after which they
// publish no unknown.
ReadOutcome sendCurrentLog(ScsiCommand& command, SCSIDevice& scsi)
{
    bool const answered = ExtendedInfo::sendCurrent(command, scsi);
    return OutcomeOf(answered, command);
}

// A device statistic: its value (the low `width` bytes) when its supported
// (bit 63) and valid (bit 62) flags are both set; nothing when they are not
// (the drive's answer) or the page's read failed (`failed` set).
std::optional<std::uint64_t> deviceStatistic(ATADevice& ata, std::uint8_t page, std::size_t offset,
                                             std::size_t width, bool* failed = nullptr)
{
    std::uint8_t buffer[512];
    ReadOutcome const outcome = readAtaLog(ata, DEVICE_STATISTICS, page, buffer);
    // Written before either early return, so a caller that gets nothing back can still tell a
    // failed read (true) from a statistic whose flags are not set (false).
    if (failed != nullptr) {
        *failed = outcome == ReadOutcome::FAILED;
    }
    if (outcome != ReadOutcome::ANSWERED) {
        return std::nullopt;
    }
    // The statistic is eight little-endian bytes, so bits 63 and 62 are the top two of its last
    // byte: C0h passes, 80h (supported but not valid) gives nothing. The width must stay below 8
    // to keep this byte out of the value, and the offset at most 504 to stay inside the page.
    std::uint8_t const flags = buffer[offset + 7];
    if ((flags & 0xC0) != 0xC0) {
        return std::nullopt;
    }
    return ReadLittleEndianBytes(buffer + offset, width);
}

// The vendor wear fields shared by ATA log B6h and SCSI page 36h.
struct VendorWear {
    unsigned hours;
    // Percent, with two decimals from the drive, and not capped: the raw field can give up to
    // 655.35.
    double used;
    bool full;
};

VendorWear vendorWear(std::uint8_t const* bytes)
{
    // The fields are big-endian, unlike the ATA directory and statistics, and the bytes must reach
    // at least offset 29. A used field of 04D2h is 1234, so 12.34 percent. The hours field has two
    // bytes and ends at 65535.
    return {static_cast<unsigned>(ReadBigEndianBytes(bytes + 18, 2)), ReadBigEndianBytes(bytes + 26, 2) / 100.0,
            ReadBigEndianBytes(bytes + 28, 2) == 0xFFFF};
}

void publishVendorWear(Core::Device& drive, VendorWear const& wear)
{
    publish(drive, PD::ATTR_NAME_EXINFO_POWER_ON_HOURS, unsignedText(wear.hours));
    publish(drive, PD::ATTR_NAME_EXINFO_SSD_UTILIZATION, realText(wear.used));
}

void publishLogFull(Core::Device& drive, bool full)
{
    publishFlag(drive, PD::ATTR_NAME_EXINFO_LOG_FULL, full, PD::ATTR_VALUE_EXINFO_LOG_FULL_TRUE,
                PD::ATTR_VALUE_EXINFO_LOG_FULL_FALSE);
}

void publishSupported(Core::Device& drive, bool supported)
{
    publishFlag(drive, PD::ATTR_NAME_EXINFO_SUPPORTED, supported, PD::ATTR_VALUE_EXINFO_SUPPORTED_TRUE,
                PD::ATTR_VALUE_EXINFO_SUPPORTED_FALSE);
}

// The reads that would say whether the drive reports its wear failed: not
// FALSE, unknown.
void publishSupportUnread(Core::Device& drive)
{
    publish(drive, PD::ATTR_NAME_EXINFO_SUPPORTED, std::string(PD::ATTR_VALUE_EXINFO_SUPPORTED_UNKNOWN));
}

// A read the wear-out estimate needs failed: no estimate, and its warning
// unknown rather than none.
void publishEstimateUnread(Core::Device& drive)
{
    publish(drive, PD::ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING,
            std::string(PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_UNKNOWN));
}

// Days left and the used percentage taken (at most 100), when hours and
// used are both above zero.
struct Estimate {
    double days;
    double used;
};

std::optional<Estimate> estimate(double used, double hours)
{
    // Zero hours or zero use would end in a division by zero. Written as negated comparisons, the
    // test also turns away a NaN.
    if (!(hours > 0) || !(used > 0)) {
        return std::nullopt;
    }
    double const taken = used > 100 ? 100 : used;
    // Percent used per day, taking the wear so far as even. With 20 percent used in 4800 hours the
    // rate is 0.1 a day, and the remaining 80 percent last 800 days. At 100 percent the result is
    // 0 days.
    double const rate = taken / hours * 24;
    return Estimate{(100 - taken) / rate, taken};
}

// Whole days; a count beyond 32 bits shows as the largest 32-bit number.
std::string daysText(double days)
{
    double const most = std::numeric_limits<std::uint32_t>::max();
    // The limit is applied before the cast, since converting a double outside the 32-bit range is
    // undefined.
    return unsignedText(static_cast<std::uint32_t>(days >= most ? most : std::trunc(days)));
}

char const* utilizationWarning(double used)
{
    // The higher limit has to be tested first, or 98 and above would stop at the 5 percent answer.
    // 97.99 gives 5PERCENT, 94.99 gives NONE.
    if (used >= 98) {
        return PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT;
    }
    if (used >= 95) {
        return PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT;
    }
    return PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE;
}

void publishEstimate(Core::Device& drive, std::optional<Estimate> const& found)
{
    // Without an estimate these defaults are still published, so both warnings read as not raised,
    // while the remaining days are not written at all.
    bool warning56 = false;
    char const* warningUsed = PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE;
    if (found) {
        publish(drive, PD::ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT, daysText(found->days));
        // Tested on the untruncated days: 56.0 raises the warning and 56.5 does not, though both
        // show as 56.
        warning56 = found->days <= 56;
        warningUsed = utilizationWarning(found->used);
    }
    publishFlag(drive, PD::ATTR_NAME_EXINFO_HAS_56DAY_WARNING, warning56, PD::ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE,
                PD::ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_FALSE);
    publish(drive, PD::ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING, std::string(warningUsed));
}

} // namespace

std::optional<std::uint8_t> ReadExtendedInfo::DeviceStatisticsUsage(ATADevice& ata)
{
    std::optional<std::uint64_t> const used = deviceStatistic(ata, SOLID_STATE_STATISTICS, 8, 1);
    if (!used) {
        return std::nullopt;
    }
    // The byte can hold up to 255; 130 becomes 100.
    return static_cast<std::uint8_t>(*used > 100 ? 100 : *used);
}

std::optional<std::uint32_t> ReadExtendedInfo::DeviceStatisticsPowerOnHours(ATADevice& ata)
{
    std::optional<std::uint64_t> const hours = deviceStatistic(ata, GENERAL_STATISTICS, 16, 4);
    if (!hours) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(*hours);
}

unsigned char ReadExtendedInfo::ReadStandardPageUsage(ATADevice& ata)
{
    // Zero stands both for an unused drive and for no answer; DeviceStatisticsUsage keeps the two
    // apart.
    return DeviceStatisticsUsage(ata).value_or(0);
}

unsigned int ReadExtendedInfo::ReadStandardPagePowerOnHours(ATADevice& ata)
{
    return DeviceStatisticsPowerOnHours(ata).value_or(0);
}

void ReadExtendedInfo::PublishWearoutValues(double used, unsigned long long powerOnHours, Core::Device& drive)
{
    std::optional<Estimate> const found = estimate(used, static_cast<double>(powerOnHours));
    // Unlike PublishDaysUntilWearout, nothing is written when there is no estimate, not even the
    // warnings.
    if (found) {
        publishEstimate(drive, found);
    }
}

void ReadExtendedInfo::PublishDaysUntilWearout(Core::Device& drive, double used, double hours)
{
    publishEstimate(drive, estimate(used, hours));
}

void ReadExtendedInfo::PublishLogInfoSATA(Core::Device& drive, ATADevice& ata)
{
    std::uint8_t directory[512];
    ReadOutcome const listing = readAtaLog(ata, LOG_DIRECTORY, 0, directory);
    if (listing == ReadOutcome::FAILED) {
        publishSupportUnread(drive);
    }
    if (listing != ReadOutcome::ANSWERED) {
        return;
    }
    Common::bitset<256ul> listed;
    for (std::size_t address = 0; address < 256; ++address) {
        // Each address has a two-byte little-endian page count, and zero means the log is absent.
        // Address B6h is read from bytes 364 and 365.
        listed.set(address, ReadLittleEndianBytes(directory + 2 * address, 2) != 0);
    }
    ExtendedInfo::setLogPageList(drive, listed);

    bool supported = false;
    bool unread = false;
    // The vendor log wins when both are listed. If its read then fails, the device statistics are
    // not tried.
    if (listed.test(VENDOR_WEAR_LOG)) {
        std::uint8_t log[512];
        ReadOutcome const outcome = readAtaLog(ata, VENDOR_WEAR_LOG, 0, log);
        if (outcome == ReadOutcome::ANSWERED) {
            VendorWear const wear = vendorWear(log);
            publishVendorWear(drive, wear);
            PublishWearoutValues(wear.used, wear.hours, drive);
            publishLogFull(drive, wear.full);
            supported = true;
        }
        // Only a failed read makes support unknown; any other missing answer leaves it FALSE.
        unread = outcome == ReadOutcome::FAILED;
    } else if (listed.test(DEVICE_STATISTICS)) {
        bool hoursFailed = false;
        bool usedFailed = false;
        std::optional<std::uint64_t> const hours = deviceStatistic(ata, GENERAL_STATISTICS, 16, 4, &hoursFailed);
        std::optional<std::uint64_t> const used = deviceStatistic(ata, SOLID_STATE_STATISTICS, 8, 1, &usedFailed);
        if (hours) {
            publish(drive, PD::ATTR_NAME_EXINFO_POWER_ON_HOURS, unsignedText(static_cast<std::uint32_t>(*hours)));
        }
        if (used) {
            publish(drive, PD::ATTR_NAME_EXINFO_SSD_UTILIZATION, unsignedText(std::min<std::uint64_t>(*used, 100)));
        }
        // Either value alone counts as support, and a failed read matters for support only when
        // neither came.
        supported = hours || used;
        unread = !supported && (hoursFailed || usedFailed);
        if (supported && (hoursFailed || usedFailed)) {
            publishEstimateUnread(drive);
        } else {
            // A missing value goes in as zero, which the estimate turns away, so nothing is
            // published for it. That also covers the case where both reads failed.
            PublishWearoutValues(static_cast<double>(std::min<std::uint64_t>(used.value_or(0), 100)),
                                 hours.value_or(0), drive);
        }
    }
    if (unread) {
        publishSupportUnread(drive);
    } else {
        publishSupported(drive, supported);
    }
}

void ReadExtendedInfo::PublishLogInfoSAS(Core::Device& drive, SCSIDevice& scsi)
{
    Common::bitset<256ul> listed;
    ReadSupportedLogPages pages(listed);
    ReadOutcome const listing = sendCurrentLog(pages, scsi);
    if (listing == ReadOutcome::FAILED) {
        publishSupportUnread(drive);
    }
    if (listing != ReadOutcome::ANSWERED) {
        return;
    }
    ExtendedInfo::setLogPageList(drive, listed);

    bool supported = false;
    bool unread = false;
    // Both stay zero unless a read fills them, and zero in either one means no estimate further
    // down.
    double used = 0;
    unsigned hours = 0;
    if (listed.test(VENDOR_WEAR_PAGE)) {
        _WLL_PAGE_36 page{};
        ReadWLLPage read(page);
        ReadOutcome const outcome = sendCurrentLog(read, scsi);
        if (outcome == ReadOutcome::ANSWERED) {
            // The page is viewed as raw bytes from its start, so its layout must keep the offsets
            // 18, 26 and 28 that vendorWear reads.
            VendorWear const wear = vendorWear(reinterpret_cast<std::uint8_t const*>(&page));
            publishVendorWear(drive, wear);
            publishLogFull(drive, wear.full);
            hours = wear.hours;
            used = wear.used;
            supported = true;
        }
        unread = outcome == ReadOutcome::FAILED;
    } else if (listed.test(SOLID_STATE_MEDIA_PAGE) && listed.test(BACKGROUND_SCAN_PAGE)) {
        ExtendedInfo::MediaWear const wear = ExtendedInfo::readMediaWear(scsi);
        if (wear.used) {
            used = *wear.used > 100 ? 100 : *wear.used;
            publish(drive, PD::ATTR_NAME_EXINFO_SSD_UTILIZATION, realText(used));
            // Only the used percentage decides support here; hours alone are published but leave
            // it FALSE, unlike in the SATA reader.
            supported = true;
        }
        if (wear.hours) {
            hours = *wear.hours;
            publish(drive, PD::ATTR_NAME_EXINFO_POWER_ON_HOURS, unsignedText(hours));
        }
    }
    if (unread) {
        publishSupportUnread(drive);
    } else {
        publishSupported(drive, supported);
    }

    // Stays false when the page is not listed or its read fails, so the estimate below is then
    // still made.
    bool tripped = false;
    if (listed.test(ExtendedInfo::INFORMATIONAL_EXCEPTIONS_PAGE)) {
        _WLL_PAGE_2F_PARAM_0 exceptions{};
        ReadWLLSmartPageParam0 readExceptions(exceptions);
        if (ExtendedInfo::sendCurrent(readExceptions, scsi)) {
            tripped = exceptions.bInformationalExceptionASC == ENDURANCE_LIMIT_MET_ASC &&
                      exceptions.bInformationalExceptionASCQ == ENDURANCE_LIMIT_MET_ASCQ;
            // Published only from an answered read; after a failed one the attribute is left as it
            // was.
            publishFlag(drive, PD::ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT, tripped,
                        PD::ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE,
                        PD::ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_FALSE);
        }
        // Sent whether or not the parameter 0 read succeeded.
        _WLL_PAGE_2F_PARAM_4 cycles{};
        ReadWLLSmartPageParam4 readCycles(cycles);
        if (ExtendedInfo::sendCurrent(readCycles, scsi)) {
            publish(drive, PD::ATTR_NAME_EXINFO_POWER_CYCLES, unsignedText(ReadBigEndianBytes(cycles.bValue, 4)));
        }
    }
    // A drive that reports its endurance limit as met gets neither remaining days nor the two
    // estimate warnings.
    if (supported && !tripped) {
        PublishDaysUntilWearout(drive, used, hours);
    }
}

} // namespace Operations
