/*
 * Collects usage figures from a SATA or SAS physical drive and publishes them as text attributes
 * on the drive object itself. A visit goes through readLogs, which picks the transport by the
 * drive's protocol attribute and collects failed reads in a tree that travels in the operation
 * result. On either transport the drive is first asked which log pages it has, and that answer
 * decides what is read next. The workload figures come first and the standard statistics after
 * them, and on SATA one General Statistics read can serve both. A page the drive refuses is kept
 * apart from a page whose read failed.
 */
#include "diagnostics/reads/ReadPhysicalDriveExtInfo.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdint>
#include <optional>
#include <string>

#include "command/ata/ATAReadLogExt.h"
#include "command/scsi/LogSense.h"
#include "command/scsi/ScsiPageStructures.h"
#include "command/sending/ReadOutcome.h"
#include "common/containers/Bitset.h"
#include "common/text/lcngordr.h"
#include "core/operations/Filter.h"
#include "core/operations/FilterReturn.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "diagnostics/frame/DumpTree.h"
#include "storage/vocabulary/PhysicalDriveIdentityVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"

namespace Operations {

namespace {

namespace DP = Interface::DiagnosticMod::PhysicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Tree = Interface::DiagnosticMod::AttributeComposite;
using NodePtr = DumpTree::NodePtr;

// The section the logs feed, under whose name a failed log read is shown.
constexpr char WORKLOAD_INFORMATION[] = "WORKLOAD_INFORMATION";

// The first three are ATA log addresses; the two statistics values are page numbers inside the
// DEVICE_STATISTICS log. The three _PAGE values are SCSI log page codes, used as bit positions in
// the supported-pages set. The two kinds are not interchangeable.
constexpr std::uint8_t LOG_DIRECTORY = 0x00;
constexpr std::uint8_t DEVICE_STATISTICS = 0x04;
constexpr std::uint8_t WORKLOAD_LOG = 0xB6;
constexpr std::uint8_t GENERAL_STATISTICS = 0x01;
constexpr std::uint8_t SOLID_STATE_STATISTICS = 0x07;
constexpr std::uint8_t SOLID_STATE_MEDIA_PAGE = 0x11;
constexpr std::uint8_t BACKGROUND_SCAN_PAGE = 0x15;
constexpr std::uint8_t WORKLOAD_PAGE = 0x36;
constexpr unsigned LOG_PAGE_TIMEOUT_SECONDS = 15;

using AtaPage = std::uint8_t[512];

// "<what> <number>h" with the number in two hexadecimal digits.
std::string numbered(char const* what, unsigned number)
{
    // The mask holds the number to two digits, so "Log Page" with 0x36 gives "Log Page 36h".
    // snprintf cuts a longer text to the buffer instead of running past it.
    char text[48];
    std::snprintf(text, sizeof text, "%s %02Xh", what, number & 0xFFu);
    return text;
}

// A failed log read as a failure record under `failures` (none: not kept);
// a drive without the page refuses it (ILLEGAL REQUEST): that is its
// answer, not a failure.
void recordFailure(NodePtr const& failures, ScsiCommand& command, std::uint8_t page)
{
    // The status is that of the last send, so this must be called after the command was sent and
    // before it is used again.
    SCSIStatus const& status = command;
    if (!status.isRefusal()) {
        ReadDeviceDiagnosticInfo::CommandError(command, WORKLOAD_INFORMATION, failures,
                                               numbered("Log Page", page).c_str());
    }
}

// One 512-byte page of an ATA log into a zeroed buffer; a failure goes under
// `failures`, except the drive's refusal (ABRT), which is its answer.
ReadOutcome askAtaLog(ATADevice& ata, std::uint8_t address, std::uint8_t page, AtaPage& buffer, NodePtr const& failures)
{
    // Zeroing comes before the send, so a byte the drive does not deliver reads as 0 and not as
    // stack content. PublishLogInfoSATA counts on this when it looks into the directory without a
    // successful read.
    std::fill(std::begin(buffer), std::end(buffer), std::uint8_t(0));
    // The report's reads of one log page meet in the command cache.
    ATAReadLogExt read(address, page, 1, buffer, sizeof buffer);
    read.PassThrough(false);
    bool const good = read(ata);
    if (good) {
        return ReadOutcome::ANSWERED;
    }
    // Tested before any failure record is built, so a refusal leaves nothing under `failures`.
    if (read.isCommandAborted()) {
        return ReadOutcome::REFUSED;
    }
    auto const& request = read.Request();
    SenseFields const& sense = read.Sense();
    // The initializers are positional: they must stay in the order of CommandFailure's members.
    ReadDeviceDiagnosticInfo::CommandFailure failure{static_cast<std::int32_t>(request.lowLevelStatus),
                                                     request.commandStatus,
                                                     request.scsiStatus,
                                                     sense.senseKey,
                                                     sense.asc,
                                                     sense.ascq,
                                                     read.dwBytesReceived(),
                                                     read.dwBytesNeeded()};
    // Delivered with nothing wrong in its statuses: the registers the
    // command asks back never came.
    if (failure.lowLevelStatus == 0 && failure.commandStatus == 0 && failure.scsiStatus == 0 &&
        failure.bytesReceived >= failure.bytesNeeded) {
        failure.implausible = "the answer carried no ATA registers";
    }
    // The two parts join into one variation text, for example "Log 04h Page 01h" for General
    // Statistics.
    ReadDeviceDiagnosticInfo::RecordCommandFailure(failure, WORKLOAD_INFORMATION, failures,
                                                   (numbered("Log", address) + numbered(" Page", page)).c_str());
    return ReadOutcome::FAILED;
}

// For callers that need just the data: a refusal and a failure both give false, and differ only in
// the record left under `failures`.
bool readAtaLog(ATADevice& ata, std::uint8_t address, std::uint8_t page, AtaPage& buffer, NodePtr const& failures)
{
    return askAtaLog(ata, address, page, buffer, failures) == ReadOutcome::ANSWERED;
}

// The number of pages the log directory gives for a log.
unsigned pagesOf(AtaPage const& directory, std::uint8_t address)
{
    // The directory holds one two-byte little-endian count per log address, so log 04h is at bytes
    // 8 and 9 and log B6h at bytes 364 and 365. The highest address, FFh, ends at byte 511, so no
    // address leaves the page. A count of 0 means the drive does not have the log.
    return static_cast<unsigned>(ReadLittleEndianBytes(directory + 2 * address, 2));
}

// Values go on the drive, not into the operation result; the result carries the failure tree
// alone.
void publishOnDrive(Core::Device& drive, char const* name, std::string const& value)
{
    Core::AttributePublisher::Publish(drive, Core::Attribute(name, Core::AttributeValue(value)));
}

// The wide parameter also makes an unsigned char print as a number: a usage of 37 gives "37", not
// a character.
std::string decimal(unsigned long long value)
{
    return std::to_string(value);
}

// "%f" of the value (six decimals) without regard to the locale.
std::string fixed(double value)
{
    // to_chars writes no terminating NUL, so the string is built from the returned end pointer.
    // The largest value passed here, a 32-bit minute count divided by 60, has eight digits before
    // the point, which fits easily.
    char text[64];
    auto const written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    return std::string(text, written.ptr);
}

// Firmware with this prefix makes the readers ask for workload figures even when the drive does
// not list the page. A revision shorter than two characters compares unequal, so it is no match.
bool isMakersFirmware(Core::Device const& drive)
{
    return drive.hasAttribute(PD::ATTR_NAME_FIRMWARE_REVISION) &&
           drive.getValueFor(PD::ATTR_NAME_FIRMWARE_REVISION).compare(0, 2, "QV") == 0;
}

// The workload log's fields, the same on both transports.
struct Workload {
    // Numbers already in host order. `hundredthsUsed` is in hundredths of a percent, so 1234
    // stands for 12.34; a `rated` of 0 means the log gives no rating.
    unsigned hours;
    unsigned hundredthsUsed;
    unsigned rated;
    std::uint64_t blocksRead;
    std::uint64_t blocksWritten;
};

void publishWorkload(Core::Device& drive, Workload const& workload)
{
    // Nothing is lost in the narrowing, since both transports fill `rated` from a two-byte field.
    unsigned short rated = static_cast<unsigned short>(workload.rated);
    // The drive's own rating wins; the model table is asked only when the log holds 0. A model
    // missing there leaves 0, which is published as "0".
    if (rated == 0) {
        ReadPhysicalDriveExtInfo::GetMaxWorkloadForDevice(drive, rated);
    }
    publishOnDrive(drive, DP::ATTR_NAME_WLL_POWER_ON_HOURS, decimal(workload.hours));
    publishOnDrive(drive, DP::ATTR_NAME_WLL_SSD_UTILIZATION, fixed(workload.hundredthsUsed / 100.0));
    publishOnDrive(drive, DP::ATTR_NAME_WLL_MAX_RATED_TB_PER_YEAR, decimal(rated));
    publishOnDrive(drive, DP::ATTR_NAME_WLL_TOTAL_LBA_READ, decimal(workload.blocksRead));
    publishOnDrive(drive, DP::ATTR_NAME_WLL_TOTAL_LBA_WRITTEN, decimal(workload.blocksWritten));
}

// The workload log as stored (every field big-endian).
Workload workloadOf(std::uint8_t const* bytes)
{
    // Fields are put together byte by byte because some, such as the one at offset 21, are not
    // aligned. Bytes 04h D2h at offset 26 give 1234, published as "12.340000". The highest byte
    // read is 51, so the caller must hand over at least 52 bytes.
    return {static_cast<unsigned>(ReadBigEndianBytes(bytes + 18, 2)),
            static_cast<unsigned>(ReadBigEndianBytes(bytes + 26, 2)),
            static_cast<unsigned>(ReadBigEndianBytes(bytes + 21, 2)), ReadBigEndianBytes(bytes + 36, 8),
            ReadBigEndianBytes(bytes + 44, 8)};
}

// The standard statistics: General Statistics' power-on hours and Solid
// State Statistics' endurance indicator (at most 100).
unsigned powerOnHoursOf(AtaPage const& page)
{
    // Unlike the workload log, the statistics pages are little-endian: bytes 10h 27h 00h 00h at
    // offset 16 give 10000 hours.
    return static_cast<unsigned>(ReadLittleEndianBytes(page + 16, 4));
}

unsigned char usageOf(AtaPage const& page)
{
    // The indicator may go past 100 on a drive used beyond its rated endurance, so 130 is reported
    // as 100. The template argument is spelled out because the byte and the int literal would
    // otherwise deduce different types.
    return std::min<unsigned char>(page[8], 100);
}

// A device statistics page's value: 0 when the drive has not the page,
// nothing when its read failed (unknown).
template <class Value>
std::optional<Value> standardStatistic(ATADevice& ata, std::uint8_t statisticsPage, Value (*valueOf)(AtaPage const&),
                                       NodePtr const& failures)
{
    // Left uninitialized on purpose of cost alone: askAtaLog zeroes it before sending. `valueOf`
    // sees the page only when the drive answered.
    AtaPage page;
    switch (askAtaLog(ata, DEVICE_STATISTICS, statisticsPage, page, failures)) {
    case ReadOutcome::ANSWERED:
        return valueOf(page);
    case ReadOutcome::REFUSED:
        return Value{0};
    case ReadOutcome::FAILED:
        break;
    }
    return std::nullopt;
}

// The page number and the decoding function belong together: powerOnHoursOf reads offsets that
// have this meaning on General Statistics alone.
std::optional<unsigned> standardPowerOnHours(ATADevice& ata, NodePtr const& failures)
{
    return standardStatistic(ata, GENERAL_STATISTICS, powerOnHoursOf, failures);
}

std::optional<unsigned char> standardUsage(ATADevice& ata, NodePtr const& failures)
{
    return standardStatistic(ata, SOLID_STATE_STATISTICS, usageOf, failures);
}

class ReadPhysicalDriveExtInfoFilter : public Core::Filter {
public:
    // The device is not looked at; a default FilterReturn carries no reason against the operation.
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device>) const override { return Core::FilterReturn(); }
};

// A template because the two drive classes are visited separately, yet each converts to both
// SCSIDevice and ATADevice. The protocol attribute decides which conversion is used; with neither
// protocol nothing is sent and the result stays empty.
template <class Drive>
Core::OperationReturn readLogs(Drive& drive)
{
    NodePtr const failures = DumpTree::newNode(Tree::ATTR_NAME_DIAGNOSTIC_DATA, DumpTree::AttributeMap());
    if (drive.hasAttributeAndIs(PD::ATTR_NAME_PROTOCOL, PD::ATTR_VALUE_PROTOCOL_SAS)) {
        ReadPhysicalDriveExtInfo::PublishLogInfoSAS(drive, static_cast<SCSIDevice&>(drive), failures);
    } else if (drive.hasAttributeAndIs(PD::ATTR_NAME_PROTOCOL, PD::ATTR_VALUE_PROTOCOL_SATA)) {
        ReadPhysicalDriveExtInfo::PublishLogInfoSATA(drive, static_cast<ATADevice&>(drive), failures);
    }
    Core::OperationReturn result;
    // The node is created up front so the readers can append to it, but it is attached only when
    // it gained a child. A perform without failures therefore returns no tree.
    if (failures->beginChild() != failures->endChild()) {
        result.Receive(Core::Attribute(Tree::ATTR_NAME_DIAGNOSTIC_DATA, Core::AttributeValue(failures)));
    }
    return result;
}

} // namespace

ReadPhysicalDriveExtInfo::ReadPhysicalDriveExtInfo() : Core::DeviceOperation(TYPE_MODIFIER_DEFAULT) {}

Core::OperationReturn ReadPhysicalDriveExtInfo::visit(Schema::PhysicalDrive& drive)
{
    return readLogs(drive);
}

Core::OperationReturn ReadPhysicalDriveExtInfo::visit(Schema::NonVelaArrayPhysicalDrive& drive)
{
    return readLogs(drive);
}

void ReadPhysicalDriveExtInfo::GetMaxWorkloadForDevice(Core::Device& drive, unsigned short& rated)
{
    // Cleared first, so a value the caller had in `rated` never survives a missing or unknown
    // model.
    rated = 0;
    if (!drive.hasAttribute(PD::ATTR_NAME_DRIVE_MODEL)) {
        return;
    }
    std::string const model = drive.getValueFor(PD::ATTR_NAME_DRIVE_MODEL);
    // A substring search, so text before or after the model number does not matter. The first
    // match wins.
    if (model.find("ST3000NC002") != std::string::npos) {
        rated = 180;
    } else if (model.find("ST3000DM001") != std::string::npos) {
        rated = 55;
    }
}

unsigned ReadPhysicalDriveExtInfo::ReadStandardPagePowerOnHours(ATADevice& ata, NodePtr const& failures)
{
    // A refused page and a failed read both become 0 here. PublishLogInfoSATA uses the optional
    // form instead, because it must leave out an unknown value.
    return standardPowerOnHours(ata, failures).value_or(0);
}

unsigned char ReadPhysicalDriveExtInfo::ReadStandardPageUsage(ATADevice& ata, NodePtr const& failures)
{
    return standardUsage(ata, failures).value_or(0);
}

void ReadPhysicalDriveExtInfo::PublishLogInfoSATA(Core::Device& drive, ATADevice& ata, NodePtr const& failures)
{
    bool const makers = isMakersFirmware(drive);
    AtaPage directory;
    bool const listed = readAtaLog(ata, LOG_DIRECTORY, 0, directory, failures);
    // Taken from the directory once and used twice: to choose the source of the workload figures,
    // and to decide whether the standard values are published at all.
    bool const statistics = pagesOf(directory, DEVICE_STATISTICS) != 0;
    // General Statistics once asked stand for the standard power-on hours
    // too (unknown when that read failed): with the command cache off
    // (outside a report operation) a second read would reach the drive again.
    bool generalAsked = false;
    std::optional<unsigned> generalHours;
    // With no directory the read goes on only for the maker's firmware, which is then asked for
    // General Statistics unlisted.
    if (listed || makers) {
        AtaPage page;
        // The workload log is preferred. When it is listed but its read fails, General Statistics
        // does not take its place here; that page may still be read below for the standard hours.
        if (pagesOf(directory, WORKLOAD_LOG) != 0) {
            if (readAtaLog(ata, WORKLOAD_LOG, 0, page, failures)) {
                publishWorkload(drive, workloadOf(page));
            }
        } else if (statistics || makers) {
            ReadOutcome const outcome = askAtaLog(ata, DEVICE_STATISTICS, GENERAL_STATISTICS, page, failures);
            bool const read = outcome == ReadOutcome::ANSWERED;
            generalAsked = true;
            // A refusal counts as a known 0, while a failure leaves the hours empty so that they
            // are not published further down.
            if (outcome != ReadOutcome::FAILED) {
                generalHours = read ? powerOnHoursOf(page) : 0u;
            }
            if (read) {
                unsigned short rated = 0;
                GetMaxWorkloadForDevice(drive, rated);
                publishOnDrive(drive, DP::ATTR_NAME_WLL_POWER_ON_HOURS, decimal(*generalHours));
                // Each counter is taken as six little-endian bytes of its eight-byte slot; the
                // upper two bytes are not part of the number. This page has no endurance figure,
                // so ATTR_NAME_WLL_SSD_UTILIZATION is not published on this path.
                publishOnDrive(drive, DP::ATTR_NAME_WLL_TOTAL_LBA_WRITTEN, decimal(ReadLittleEndianBytes(page + 24, 6)));
                publishOnDrive(drive, DP::ATTR_NAME_WLL_TOTAL_LBA_READ, decimal(ReadLittleEndianBytes(page + 40, 6)));
                publishOnDrive(drive, DP::ATTR_NAME_WLL_MAX_RATED_TB_PER_YEAR, decimal(rated));
            }
        } else {
            return;
        }
    }
    // Also ends the work for the maker's firmware that was asked for General Statistics above
    // without the log being listed: its hours are published as a workload value only.
    if (!statistics) {
        return;
    }
    // (a statistic whose page read failed is unknown, not 0)
    std::optional<unsigned> const hours = generalAsked ? generalHours : standardPowerOnHours(ata, failures);
    std::optional<unsigned char> const used = standardUsage(ata, failures);
    if (hours) {
        publishOnDrive(drive, DP::ATTR_NAME_INDUSTRY_STANDARD_POWER_ON_HOURS, decimal(*hours));
    }
    if (used) {
        publishOnDrive(drive, DP::ATTR_NAME_INDUSTRY_STANDARD_SSD_UTILIZATION, decimal(*used));
    }
}

void ReadPhysicalDriveExtInfo::PublishLogInfoSAS(Core::Device& drive, SCSIDevice& scsi, NodePtr const& failures)
{
    bool const makers = isMakersFirmware(drive);
    // Filled by the supported-pages command, one bit per page code; the tests below are meaningful
    // only after that command succeeded.
    Common::bitset<256ul> pages;
    ReadSupportedLogPages supported(pages);
    supported.PassThrough(true);
    supported.SetTimeout(LOG_PAGE_TIMEOUT_SECONDS);
    // Without the list nothing more is asked, not even for the maker's firmware.
    if (!supported(scsi)) {
        recordFailure(failures, supported, 0x00);
        return;
    }
    if (pages.test(WORKLOAD_PAGE) || makers) {
        _WLL_PAGE_36 workload{};
        ReadWLLPage read(workload);
        read.PassThrough(true);
        read.SetTimeout(LOG_PAGE_TIMEOUT_SECONDS);
        if (!read(scsi)) {
            recordFailure(failures, read, WORKLOAD_PAGE);
        } else {
            // The reader turned the fields at 21, 36 and 44 to host order.
            auto const* bytes = reinterpret_cast<std::uint8_t const*>(&workload);
            // Hours and utilization are still big-endian in the buffer and come out right here.
            // The other three fields were already converted, so decoding them again would swap
            // their bytes on a little-endian host; they are replaced from the structure below.
            Workload fields = workloadOf(bytes);
            fields.rated = std::uint16_t{workload.wField21};
            fields.blocksRead = std::uint64_t{workload.qwField36};
            fields.blocksWritten = std::uint64_t{workload.qwField44};
            publishWorkload(drive, fields);
        }
    }
    // Both pages must be listed before either is read. After that they are independent: a failure
    // of one is recorded and the other is still asked.
    if (pages.test(SOLID_STATE_MEDIA_PAGE) && pages.test(BACKGROUND_SCAN_PAGE)) {
        _SSMLOG_PAGE_11 media{};
        ReadSSMLogPage readMedia(media);
        if (readMedia(scsi)) {
            publishOnDrive(drive, DP::ATTR_NAME_INDUSTRY_STANDARD_SSD_UTILIZATION,
                    decimal(media.bPercentageUsedEnduranceIndicator));
        } else {
            recordFailure(failures, readMedia, SOLID_STATE_MEDIA_PAGE);
        }
        _PDLOG_PAGE_15 scan{};
        ReadPDLogPage readScan(scan);
        if (readScan(scsi)) {
            // The drive counts minutes, so hours are published with a fraction: 90 minutes give
            // "1.500000". The SATA path publishes the same attribute as a whole number.
            publishOnDrive(drive, DP::ATTR_NAME_INDUSTRY_STANDARD_POWER_ON_HOURS,
                    fixed(std::uint32_t{scan.dwAccumulatedPowerOnMinutes} / 60.0));
        } else {
            recordFailure(failures, readScan, BACKGROUND_SCAN_PAGE);
        }
    }
}

std::string ReadPhysicalDriveExtInfo::nameImpl() const
{
    return DP::OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO;
}

int ReadPhysicalDriveExtInfo::eTypeImpl() const
{
    return OPERATION_TYPE_WRITE;
}

Common::shared_ptr<Core::Filter> ReadPhysicalDriveExtInfo::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new ReadPhysicalDriveExtInfoFilter());
}

} // namespace Operations
