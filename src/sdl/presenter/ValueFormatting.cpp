// Raw values with their units: attributes of devices (mirtMetaName,
// mirtMetaValue, GetDisplayValue) and members of controller structures
// (guiMetaValue), with the number helpers they share.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/text/Conversion.h"
#include "core/MIRTModVocabulary.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "sdl/presenter/ByteSizeText.h"
#include "sdl/commandline/ToNumber.h"
#include "sdl/presenter/KVRPresenter.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/ArrayVocabulary.h"
#include "storage/vocabulary/DiskExtentVocabulary.h"
#include "storage/vocabulary/DriveCageVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"

namespace TVKSDL_PRIVATE {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace AR = Interface::StorageMod::Array;
namespace DC = Interface::StorageMod::DriveCage;
namespace DE = Interface::StorageMod::DiskExtent;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;

// A byte count in units of 1024 with the unit's binary name ("1 MiB"); the
// bare number below 1024.
std::string sizeText(unsigned long long bytes)
{
    return TVKCOMMON::ByteToStringWithUnit(static_cast<long long>(bytes), true, false, false);
}

// --- Device attributes ------------------------------------------------------

enum class AttributeForm {
    // GetDisplayValue gives the same result for this form as for a name without a row. The row
    // still counts for hasDisplayForm, so mirtMetaValue reads the device before it falls back to
    // the plain text.
    Unchanged,
    CountedFromOne,     // numbers counted from 0, shown from 1
    BlocksAsSize,       // number x block size, as a size
    BytesAsSize,        // the number itself, as a size
    BlocksAsShortSize,  // number x block size, one decimal, "KB" names
    DriveMarketingSize, // a physical drive's blocks as its label states them
    MinutesOrDisabled,  // 0: "Disabled"; otherwise "<n> min"
    WholePercent,
    PercentTwoDecimals,
};

// Names are compared whole and exactly. A form says only how the value is written: the block size
// and the device type it may need are passed to GetDisplayValue by the caller.
struct AttributeRow {
    char const* name;
    AttributeForm form;
};

// The first row naming the attribute decides; any other attribute is shown
// unchanged.
constexpr AttributeRow ATTRIBUTE_ROWS[] = {
    {LD::ATTR_NAME_SECTORS, AttributeForm::Unchanged},
    {LD::ATTR_NAME_DRIVE_NUMBER, AttributeForm::CountedFromOne},
    {DC::ATTR_NAME_BUS, AttributeForm::CountedFromOne},
    {AC::ATTR_NAME_HBA_PORT, AttributeForm::CountedFromOne},
    {LD::ATTR_NAME_USEABLE_BLOCKS, AttributeForm::BlocksAsSize},
    {LD::ATTR_NAME_STRIPE_SIZE, AttributeForm::BlocksAsSize},
    {DE::ATTR_NAME_DISK_EXTENT_SIZE, AttributeForm::BytesAsSize},
    {AR::ATTR_NAME_FREE_BLOCKS, AttributeForm::BlocksAsShortSize},
    {PD::ATTR_NAME_TOTAL_BLOCKS, AttributeForm::DriveMarketingSize},
    {AC::ATTR_NAME_MNP_DELAY, AttributeForm::MinutesOrDisabled},
    {AC::ATTR_NAME_CACHE_SIZE_READ, AttributeForm::BlocksAsSize},
    {AC::ATTR_NAME_CACHE_SIZE_WRITE, AttributeForm::BlocksAsSize},
    {AC::ATTR_NAME_CONTROLLER_MEMORY_SIZE, AttributeForm::BlocksAsSize},
    {AC::ATTR_NAME_CACHE_SIZE_TOTAL, AttributeForm::BlocksAsSize},
    {AC::ATTR_NAME_CACHE_SIZE_TOTAL_BBBWC, AttributeForm::BlocksAsSize},
    {AC::ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC, AttributeForm::BlocksAsSize},
    {PD::ATTR_NAME_ERASE_PERCENT_COMPLETE, AttributeForm::WholePercent},
    {LD::ATTR_NAME_EXPAND_PERCENT_COMPLETE, AttributeForm::WholePercent},
    {LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE, AttributeForm::WholePercent},
    {LD::ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE, AttributeForm::WholePercent},
    {LD::ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED, AttributeForm::PercentTwoDecimals},
};

// --- Structure members --------------------------------------------------------

struct CodeText {
    // Compared as text with the output of toDecimal, so it must be plain decimal without leading
    // zeros or "0x". A raw link rate of "a" becomes "10" and finds "6 Gbps".
    char const* code; // decimal
    char const* text;
};

// Only points at its rows and does not own them. The row arrays have static storage, so the
// pointers hold for the whole run. `otherwise` is the text for a code that no row names, and must
// not be null because codeText turns it into a string.
struct CodeTable {
    CodeText const* rows;
    std::size_t count;
    char const* otherwise;
};

// Has no row for 0, so a raw value of 0 shows the table's "Unknown".
constexpr CodeText CACHE_VERSIONS[] = {{"1", "Write-thru only"}, {"2", "Write-thru and Write-back"}};
// Shared by the members bConnectionMode and bConnectorMode, so a change here shows in both.
constexpr CodeText CONNECTION_MODES[] = {{"0", "RAID"}, {"1", "HBA"}, {"2", "Mixed"}};
constexpr CodeText BACKUP_POWER_STATES[] = {{"0", "Uninitialized"}, {"1", "Disconnected"}, {"2", "Charging"},
                                            {"3", "Charged"},       {"4", "Not Charged"},  {"5", "Hot Removed"},
                                            {"6", "Charge Timeout"}, {"7", "Failure"}};
// SAS link rate codes.
constexpr CodeText LINK_RATES[] = {{"0", "Unknown"}, {"8", "1.5 Gbps"}, {"9", "3 Gbps"},
                                   {"10", "6 Gbps"}, {"11", "12 Gbps"}, {"12", "24 Gbps"}};

// The counts come from std::size, so a row added to an array is found without a change here.
constexpr CodeTable CACHE_VERSION_TABLE{CACHE_VERSIONS, std::size(CACHE_VERSIONS), "Unknown"};
constexpr CodeTable CONNECTION_MODE_TABLE{CONNECTION_MODES, std::size(CONNECTION_MODES), "Unknown"};
constexpr CodeTable BACKUP_POWER_TABLE{BACKUP_POWER_STATES, std::size(BACKUP_POWER_STATES), "Unknown"};
// Code 0 has its own text, "Unknown", so a code without a row needs a different one: 1 to 7, for
// example, read "Invalid".
constexpr CodeTable LINK_RATE_TABLE{LINK_RATES, std::size(LINK_RATES), "Invalid"};

// Every form that reads a number takes the raw text as hexadecimal, through toDecimalVal, so a raw
// "10" means 16. A new form needs its own case in memberText, or it ends in the empty text there.
enum class MemberForm {
    Nothing,       // the empty text
    Decimal,       // the value in decimal, then the suffix
    Size,          // value x unit bytes, as a size
    Tenths,        // tenths of seconds as whole seconds, then the suffix
    Code,          // the text of the value's code
    SasAddress,    // eight "0xHH" bytes as 16 hexadecimal digits
    BypassLimit,   // 16 KiB steps; 0 (or nothing) means 1040 KiB
};

// Rows are written by position, so the order of these fields is fixed by the table: a field
// inserted in the middle would shift the values of the longer rows. Fields left out keep the
// defaults below. Which of them count depends on the form: `unit` is read for Size, `codes` for
// Code, and the suffix for Decimal and Tenths.
struct MemberRow {
    char const* member = nullptr;
    MemberForm form = MemberForm::Nothing;
    char const* suffix = "";
    // A Size row must set this, since the default 0 would turn every value into a size of 0.
    unsigned long long unit = 0;
    // Must be set in a Code row, because memberText dereferences it without a test.
    CodeTable const* codes = nullptr;
    // Compared as text, with null meaning any offset. wTimerRemaining needs it: at "98" the value
    // is in tenths of seconds and at "2" in minutes, and at any other offset no row holds and
    // nothing is shown.
    char const* offset = nullptr; // the row holds only at this offset
    // With this set, "dwOffsetTo" covers every member name that begins so. Such rows cannot be
    // looked up by name and are kept apart in MemberIndex.
    bool prefix = false;          // `member` is the start of the member name
};

// The first matching row decides; a member without a row shows nothing.
MemberRow const MEMBER_ROWS[] = {
    {"wBlockSize", MemberForm::Decimal, " Bytes Per Block"},
    {"dwTotalBlocks", MemberForm::Nothing},
    {"dwRISSize", MemberForm::Size, "", 512},
    {"dwExpansionMemorySize", MemberForm::Size, "", 1024},
    {"wDaughterboardSizeInMB", MemberForm::Size, "", 1048576},
    {"dwMaximumSafeFullStripeSizeMB", MemberForm::Size, "", 1048576},
    {"bLUCacheVersion", MemberForm::Code, "", 0, &CACHE_VERSION_TABLE},
    {"wSurfaceDelay", MemberForm::Tenths, " second(s)"},
    {"wTimerRemaining", MemberForm::Tenths, " second(s)", 0, nullptr, "98"},
    {"dwDuration", MemberForm::Tenths, " second(s)"},
    {"dwElapsed", MemberForm::Tenths, " second(s)"},
    {"dwLastBackupTime", MemberForm::Decimal, " millisecond(s)"},
    {"dwLastRestoreTime", MemberForm::Decimal, " millisecond(s)"},
    {"wTimerRemaining", MemberForm::Decimal, " minute(s)", 0, nullptr, "2"},
    {"wMNPDelay", MemberForm::Decimal, " minute(s)"},
    {"dwMaxCoalesceDelay", MemberForm::Decimal, " microseconds"},
    {"bPercentWriteCache", MemberForm::Decimal, "%"},
    {"bPercentReadCache", MemberForm::Decimal, "%"},
    {"bDefaultPercentReadCache", MemberForm::Decimal, "%"},
    {"bDefaultPercentWriteCache", MemberForm::Decimal, "%"},
    {"bInitializationPercentageComplete", MemberForm::Decimal, "%"},
    {"dwOffsetTo", MemberForm::Decimal, "", 0, nullptr, nullptr, true},
    {"wOffsetTo", MemberForm::Decimal, "", 0, nullptr, nullptr, true},
    // Counters, in plain decimal.
    {"bBackedOutWriteDrives", MemberForm::Decimal},
    {"bBayCount", MemberForm::Decimal},
    {"bBoxIndex", MemberForm::Decimal},
    {"bBussesForICL", MemberForm::Decimal},
    {"bCacheBatteryCount", MemberForm::Decimal},
    {"bConfiguredLogicalDrives", MemberForm::Decimal},
    {"bControllerSlotNumber", MemberForm::Decimal},
    {"bDrivesPerBus", MemberForm::Decimal},
    {"bEnclosureCount", MemberForm::Decimal},
    {"bEntrySize", MemberForm::Decimal},
    {"bExpanderCount", MemberForm::Decimal},
    {"bExternalPortCount", MemberForm::Decimal},
    {"bFibreChipCount", MemberForm::Decimal},
    {"bInternalPortCount", MemberForm::Decimal},
    {"bMaxCoalesceCommands", MemberForm::Decimal},
    {"bMaxErrorLogEntries", MemberForm::Decimal},
    {"bMemorySizeShiftFactor", MemberForm::Decimal},
    {"bMinimumRequestsForImplicitPathChange", MemberForm::Decimal},
    {"bPCISlot", MemberForm::Decimal},
    {"bPhysicalBay", MemberForm::Decimal},
    {"bPhysicalBox", MemberForm::Decimal},
    {"bSCSIBus", MemberForm::Decimal},
    {"bSCSIChipCount", MemberForm::Decimal},
    {"bSCSIID", MemberForm::Decimal},
    {"bSCSIInitiatorID", MemberForm::Decimal},
    {"bSCSILUN", MemberForm::Decimal},
    {"bSCSITargetID", MemberForm::Decimal},
    {"bSEPCount", MemberForm::Decimal},
    {"bSnapshotRISCounter", MemberForm::Decimal},
    {"dwErrorsLogged", MemberForm::Decimal},
    {"dwFixedStructureLength", MemberForm::Decimal},
    {"dwHotPlugCount", MemberForm::Decimal},
    {"dwIRQDeglitchCount", MemberForm::Decimal},
    {"dwInitiatorCount", MemberForm::Decimal},
    {"dwInterruptCount", MemberForm::Decimal},
    {"dwMaximumBlocks", MemberForm::Decimal},
    {"dwTotalStructureLength", MemberForm::Decimal},
    {"wAlarmCount", MemberForm::Decimal},
    {"wBadTargetCount", MemberForm::Decimal},
    {"wBatteryCount", MemberForm::Decimal},
    {"wBusFaults", MemberForm::Decimal},
    {"wDriveRebuildCount", MemberForm::Decimal},
    {"wEntryCount", MemberForm::Decimal},
    {"wExtendedLogicalUnitCount", MemberForm::Decimal},
    {"wFailedBatteries", MemberForm::Decimal},
    {"wMaxDriverRequests", MemberForm::Decimal},
    {"wMaximumLogicalDevicesSupported", MemberForm::Decimal},
    {"wMaximumPhysicalDevicesSupported", MemberForm::Decimal},
    {"wMaximumPhysicalDrivesPerLogicalUnit", MemberForm::Decimal},
    {"wPHYCount", MemberForm::Decimal},
    {"wParityReadErrors", MemberForm::Decimal},
    {"wParityWriteErrors", MemberForm::Decimal},
    {"wSeekCount", MemberForm::Decimal},
    {"wSpinRetries", MemberForm::Decimal},
    {"wTotalNumberOfBackups", MemberForm::Decimal},
    {"bGBProcessorVersionMajor", MemberForm::Decimal},
    {"bGBProcessorVersionMinor", MemberForm::Decimal},
    {"sBoardConfigurationHash", MemberForm::Decimal},
    {"wExtendedPCISlot", MemberForm::Decimal},
    // World-wide addresses.
    {"bSASAddress", MemberForm::SasAddress},
    {"bWWID", MemberForm::SasAddress},
    {"bWWIDNumber", MemberForm::SasAddress},
    {"bPortName", MemberForm::SasAddress, "", 0, nullptr, "36"},
    {"bConnectionMode", MemberForm::Code, "", 0, &CONNECTION_MODE_TABLE},
    {"bConnectorMode", MemberForm::Code, "", 0, &CONNECTION_MODE_TABLE},
    {"dwBigBlockCacheLineBypassLimit", MemberForm::BypassLimit},
    {"bBackupPowerStatus", MemberForm::Code, "", 0, &BACKUP_POWER_TABLE},
    {"bHighRateLimitDefault", MemberForm::Code, "", 0, &LINK_RATE_TABLE},
};

bool matches(MemberRow const& row, std::string_view member, std::string_view offset)
{
    // A prefix row also matches a member name equal to the prefix itself. An exact row accepts no
    // longer name.
    bool const named = row.prefix ? member.starts_with(row.member) : member == row.member;
    return named && (row.offset == nullptr || offset == row.offset);
}

// The digits of eight bytes written "0xHH" one separator apart: the two
// characters at 2, 7, ..., 37. The empty text for a shorter value.
std::string sasAddress(std::string const& value)
{
    std::string address;
    // Eight groups of four characters and seven separators make 8 x 4 + 7 = 39, so below that
    // length the last pair, at 37 and 38, would be cut short or missing. A longer value is
    // accepted and its tail ignored.
    if (value.size() < 39) {
        return address;
    }
    // Steps by 5, the width of one "0xHH" and its separator. "0x50 0x01 ..." gives "50" from 2 and
    // "01" from 7, so the address begins "5001". The digits are copied as they stand, with no
    // check that they are hexadecimal.
    for (std::size_t at = 2; at <= 37; at += 5) {
        address += value.substr(at, 2);
    }
    return address;
}

// Expects the code already in the decimal form of the table, as toDecimal gives it; a raw
// hexadecimal text could miss its row or hit a wrong one.
std::string codeText(CodeTable const& table, std::string const& code)
{
    for (std::size_t i = 0; i < table.count; ++i) {
        if (code == table.rows[i].code) {
            return table.rows[i].text;
        }
    }
    return table.otherwise;
}

// Turns the raw text into what is shown, by the form of a row that guiMetaValue has already
// matched. It does not check the name or the offset again.
std::string memberText(MemberRow const& row, std::string const& value)
{
    switch (row.form) {
    case MemberForm::Nothing:
        return std::string();
    case MemberForm::Decimal:
        // A raw "200" for wBlockSize is 512 and reads "512 Bytes Per Block".
        return toDecimal(value) + row.suffix;
    case MemberForm::Size:
        // A raw "10" for dwRISSize is 16, and 16 x 512 gives 8192 bytes for sizeText. Both factors
        // are unsigned long long, so even a full 32-bit count of megabytes does not overflow the
        // product.
        return sizeText(toDecimalVal(value) * row.unit);
    case MemberForm::Tenths:
        // The integer division drops the remainder: a raw "1f" is 31 tenths and reads "3
        // second(s)", and anything under ten tenths reads 0.
        return std::to_string(toDecimalVal(value) / 10) + row.suffix;
    case MemberForm::Code:
        // toDecimal brings spellings such as "0x0A", "a" and "0a" to the same "10" before the
        // lookup.
        return codeText(*row.codes, toDecimal(value));
    case MemberForm::SasAddress:
        return sasAddress(value);
    case MemberForm::BypassLimit: {
        // A raw "4" gives 4 x 16 = "64 KiB". A text without digits also parses to 0 and so shows
        // the 1040 KiB of a zero limit.
        unsigned long long const steps = toDecimalVal(value);
        return (steps == 0 ? std::string("1040") : std::to_string(steps * 16)) + " KiB";
    }
    }
    // Reached only by a form without a case above, and gives the same empty text as a member
    // without a row.
    return std::string();
}

} // namespace

// --- Number helpers -----------------------------------------------------------

unsigned long long toDecimalVal(std::string const& text)
{
    // strtoull reads what "%llx" reads (blanks, a sign, "0x", digits) and
    // gives 0 when there are no digits, the largest value on overflow.
    return std::strtoull(text.c_str(), nullptr, 16);
}

// "1F" gives "31", and a text without digits gives "0", so callers cannot tell a missing number
// from a real zero.
std::string toDecimal(std::string const& text)
{
    return std::to_string(toDecimalVal(text));
}

std::string increment(std::string const& text)
{
    // Starts at 0 so that the sum below is defined even if toNumber should leave it unwritten.
    std::uint32_t number = 0;
    TVKCOMMON::toNumber(number, text);
    // The sum is unsigned, so the largest 32-bit number wraps to "0" instead of overflowing.
    return std::to_string(static_cast<std::uint32_t>(number + 1u));
}

// Rounds to the given decimals: "45.678" gives "45.68%" with two and "46%" with none. A text that
// does not start with a number counts as 0.
std::string toPercent(std::string const& text, int decimals)
{
    auto const number = static_cast<float>(std::strtod(text.c_str(), nullptr));
    char buffer[512];
    // The largest float has 39 digits before the point, so 512 characters are ample for the 0 and
    // 2 decimals in use.
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(number));
    return std::string(buffer) + "%";
}

// --- Device attributes ----------------------------------------------------------

namespace {

// Whether GetDisplayValue has a form for the attribute `name`.
bool hasDisplayForm(std::string_view name)
{
    // Must walk the same table as GetDisplayValue. mirtMetaValue trusts a false here to skip
    // reading the device, so a name formatted there but unknown here would lose its unit.
    for (AttributeRow const& row : ATTRIBUTE_ROWS) {
        if (name == row.name) {
            return true;
        }
    }
    return false;
}

} // namespace

// Works only on its arguments and does not read a device. A name without a row returns the value
// as it came, and mirtMetaValue relies on that: it takes an equal text to mean that no formatting
// took place. The block size counts only for forms that multiply blocks, and the device type only
// for the marketing size.
std::string GetDisplayValue(std::string const& name, std::string const& value, std::string const& deviceType,
                            unsigned long long blockSize)
{
    for (AttributeRow const& row : ATTRIBUTE_ROWS) {
        if (name != row.name) {
            continue;
        }
        // A lambda, so that the text is parsed only for the size forms. The others work on the
        // text itself or do their own parsing.
        auto const number = [&value] { return Conversion::toNumber<unsigned long long>(value); };
        switch (row.form) {
        case AttributeForm::Unchanged:
            return value;
        case AttributeForm::CountedFromOne:
            return increment(value);
        case AttributeForm::BlocksAsSize:
            // With 512-byte blocks, 2048 blocks are 1048576 bytes and read "1 MiB".
            return sizeText(number() * blockSize);
        case AttributeForm::BytesAsSize:
            return sizeText(number());
        case AttributeForm::BlocksAsShortSize:
            return TVKCOMMON::ByteToStringWithUnit(static_cast<long long>(number() * blockSize), true, true, true);
        case AttributeForm::DriveMarketingSize:
            // Only a physical drive gets the label size. On another device type the same attribute
            // keeps its raw block count, and mirtMetaValue then treats it as plain text.
            return deviceType == PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE ? TVKCOMMON::ByteToMarketingSize(number() * blockSize)
                                                                     : value;
        case AttributeForm::MinutesOrDisabled:
            // Compares the text, not a number: "0" reads "Disabled" and "5" reads "5 min".
            return value == "0" ? std::string("Disabled") : value + " min";
        case AttributeForm::WholePercent:
            return toPercent(value, 0);
        case AttributeForm::PercentTwoDecimals:
            return toPercent(value, 2);
        }
    }
    return value;
}

std::string CKVRPresenter::mirtMetaName(AttributeIterator attribute)
{
    return mirtMetaName(attribute->first);
}

std::string CKVRPresenter::mirtMetaName(std::string const& name)
{
    return sentCase(stripMirtNamePrefix(name), " ");
}

std::string CKVRPresenter::mirtMetaValue(AttributeIterator attribute, DevicePtr device)
{
    // Reads the element the iterator points at, so the iterator must not be the end.
    return mirtMetaValue(attribute->first, attribute->second, device);
}

// Tries the ways to show a value in a fixed order: a translation from displayValue, the rotational
// speed, an associated device, a form from the attribute table, and last the text without its
// prefix in sentence case. The first that changes the text wins, and the device is read late
// because most steps can do without it.
std::string CKVRPresenter::mirtMetaValue(std::string const& name, Core::AttributeValue const& value,
                                         DevicePtr device)
{
    // `text` is a reference that may refer into this string, so the string has to be declared
    // first and live as long as the reference is used.
    std::string scratch;
    std::string const& text = value.text(scratch);
    // A difference from the raw text is the only sign that a translation was found. One that
    // equals the raw text counts as none, and the later steps still run.
    std::string const translated = displayValue(name, text, "");
    if (translated != text) {
        return translated;
    }
    if (name == PD::ATTR_NAME_ROTATIONAL_SPEED) {
        return text + " RPM";
    }
    if (name == Interface::DiagnosticMod::AttributeComposite::ATTR_NAME_ASSOCIATION) {
        // Any value other than a criteria map holds no criteria.
        CriteriaMap const* const criteria = value.getIf<CriteriaMap>();
        // Without a criteria map the name stays empty, as it does when no device name comes back,
        // and the raw text is shown in both cases.
        std::string const associated = criteria ? findAssociatedDevice(*criteria, device) : std::string();
        return associated.empty() ? text : associated;
    }
    if (!hasDisplayForm(name)) {
        // No unit to add: the device need not be read.
        return sentCase(stripMirtValuePrefix(name, text), " ");
    }
    // Used when there is no device or it has no block size of its own. The size matters: 2048
    // blocks are 1 MiB at 512 bytes but 8 MiB at 4096.
    unsigned long long blockSize = 512;
    std::string type;
    // The device may be null. The type then stays empty and a drive's total blocks keep their raw
    // count.
    if (device) {
        if (device->hasAttribute(PD::ATTR_NAME_BLOCK_SIZE)) {
            blockSize = Conversion::toNumber<unsigned long long>(device->getValueFor(PD::ATTR_NAME_BLOCK_SIZE));
        }
        type = device->getValueFor(Interface::MIRTMod::Device::ATTR_NAME_TYPE);
    }
    std::string const formatted = GetDisplayValue(name, text, type, blockSize);
    // An equal text means that the form added nothing, as with Unchanged, so the value is treated
    // like one without a row.
    if (formatted != text) {
        return formatted;
    }
    return sentCase(stripMirtValuePrefix(name, text), " ");
}

// --- Structure members ------------------------------------------------------------

// The rows of each member name, in table order, and the rows that hold for
// every name with their prefix: built once, so a lookup reads only the rows
// that can match.
struct MemberIndex {
    // The keys are views of the string literals in MEMBER_ROWS, which outlive the index, and a
    // lookup by view needs no string built. The numbers are row positions in rising order. A name
    // can have several: wTimerRemaining has two, told apart by offset.
    std::unordered_map<std::string_view, std::vector<std::size_t>> named;
    // Walked on every lookup, because a hash of the full member name cannot find a row that holds
    // only its beginning.
    std::vector<std::size_t> prefixed;

    MemberIndex()
    {
        // Going forward through the table is what keeps each list in table order, and guiMetaValue
        // relies on that when it stops at the first match.
        for (std::size_t at = 0; at < std::size(MEMBER_ROWS); ++at) {
            if (MEMBER_ROWS[at].prefix) {
                prefixed.push_back(at);
            } else {
                named[MEMBER_ROWS[at].member].push_back(at);
            }
        }
    }
};

// Gives the same row as a walk through the whole table would. The result is empty both for a
// member without a row and for one whose form is Nothing, so a caller cannot tell these apart.
std::string CKVRPresenter::guiMetaValue(std::string_view member, std::string const& value, std::string_view offset)
{
    // Built on the first call, which the language guards against concurrent callers. It is const
    // afterwards, so later lookups only read it.
    static MemberIndex const index;
    // The first matching row in table order decides.
    std::size_t first = std::size(MEMBER_ROWS);
    // `first` starts one past the last row, which stands for no match, and stays there if the name
    // is unknown or none of its rows holds at this offset.
    if (auto const rows = index.named.find(member); rows != index.named.end()) {
        for (std::size_t at : rows->second) {
            // The name is already known to be equal, so the offset decides. For wTimerRemaining at
            // "2" the tenths row is passed over and the minutes row taken.
            if (matches(MEMBER_ROWS[at], member, offset)) {
                first = at;
                break;
            }
        }
    }
    for (std::size_t at : index.prefixed) {
        // A prefix row wins only if it stands earlier in the table than the exact row found above.
        // This comparison keeps the table order valid across the two separate lists.
        if (at < first && matches(MEMBER_ROWS[at], member, offset)) {
            first = at;
            break;
        }
    }
    return first < std::size(MEMBER_ROWS) ? memberText(MEMBER_ROWS[first], value) : std::string();
}

} // namespace TVKSDL_PRIVATE
