// The RAID layout arithmetic of a logical drive: valid drive counts and data
// drives per level, stripe multipliers, transformation memory, stripe
// alignment and the legacy geometry values (usable size, drive parameter
// table, signature and backup time stamp).

#include <bit>
#include <ctime>
#include <initializer_list>

#include "common/text/Conversion.h"
#include "common/time/Time.h"
#include "storage/devices/logical/Array.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/devices/logical/LogicalDrive.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"

namespace Schema {

namespace LD = Interface::StorageMod::LogicalDrive;
namespace AC = Interface::StorageMod::ArrayController;

namespace {

using u16 = unsigned short;

u16 w(unsigned int value)
{
    return static_cast<u16>(value);
}

// Fills the defaults of the Get forms from the drive: a count of 0 from the
// data drives of the parent array, an empty level from ATTR_NAME_RAID and a
// group count of FFFFh from ATTR_NAME_PARITY_GROUP_COUNT (0 when absent). A
// parent that is not an array gives no count.
void GetLogicalDriveDefaultsFor(LogicalDrive const& drive, u16& count, std::string& raidLevel, u16& groups)
{
    if (count == 0) {
        if (auto const* array = dynamic_cast<Array const*>(drive.pParent().get())) {
            PhysicalDriveMap const& dataDrives = array->dataDriveList();
            unsigned int set = 0;
            for (std::uint64_t i = 0; i < dataDrives.length(); ++i) {
                set += static_cast<unsigned int>(std::popcount(dataDrives.data()[i]));
            }
            count = w(set);
        }
    }
    if (raidLevel.empty()) {
        raidLevel = drive.getValueFor(LD::ATTR_NAME_RAID);
    }
    if (groups == 0xFFFF) {
        groups = 0;
        if (drive.hasAttribute(LD::ATTR_NAME_PARITY_GROUP_COUNT)) {
            groups = Conversion::toNumber<u16>(drive.getValueFor(LD::ATTR_NAME_PARITY_GROUP_COUNT));
        }
    }
}

// The value when held as an unsigned 16-bit number, else 0.
u16 wordAttribute(Common::shared_ptr<Core::Device> const& device, char const* name)
{
    return device ? device->getPublicValueFor(name).getAs<u16>() : u16(0);
}

bool raidOneOf(std::string const& level, std::initializer_list<char const*> levels)
{
    for (char const* candidate : levels) {
        if (level == candidate) {
            return true;
        }
    }
    return false;
}

} // namespace

bool LogicalDrive::isDriveCountValidFor(std::string const& raidLevel, unsigned short count, unsigned short groups,
                                        unsigned short& dataDrives)
{
    u16 const n = count;
    u16 const g = groups;
    if (raidLevel == LD::ATTR_VALUE_RAID_61) {
        dataDrives = w(n / 2 - 2);
        return n >= 8 && n % 2 == 0;
    }
    if (raidLevel == LD::ATTR_VALUE_RAID_60) {
        bool const valid = n >= 8 && g >= 2 && n % g == 0 && n / g >= 4;
        if (valid) {
            dataDrives = w(n - 2 * g);
        }
        return valid;
    }
    if (raidLevel == LD::ATTR_VALUE_RAID_6) {
        dataDrives = w(n - 2);
        return n >= 4;
    }
    if (raidLevel == LD::ATTR_VALUE_RAID_51) {
        dataDrives = w(n / 2 - 1);
        return n >= 6 && n % 2 == 0;
    }
    if (raidLevel == LD::ATTR_VALUE_RAID_50) {
        bool const valid = g >= 2 && n >= 6 && n % g == 0 && n / g >= 3;
        if (valid) {
            dataDrives = w(n - g);
        }
        return valid;
    }
    if (raidLevel == LD::ATTR_VALUE_RAID_5 || raidLevel == LD::ATTR_VALUE_RAID_4) {
        dataDrives = w(n - 1);
        return n >= 3;
    }
    if (raidLevel == LD::ATTR_VALUE_RAID_1E) {
        return false;
    }
    if (raidLevel == LD::ATTR_VALUE_RAID_10) {
        dataDrives = w(n / 2);
        return n >= 4 && n % 2 == 0;
    }
    if (raidLevel == LD::ATTR_VALUE_RAID_10ADM) {
        dataDrives = w(n / 3);
        return n >= 6 && n % 3 == 0;
    }
    if (raidLevel == LD::ATTR_VALUE_RAID_1) {
        dataDrives = w(n / 2);
        return n == 2;
    }
    if (raidLevel == LD::ATTR_VALUE_RAID_1ADM) {
        dataDrives = w(n / 3);
        return n == 3;
    }
    if (raidLevel == LD::ATTR_VALUE_RAID_0) {
        dataDrives = n;
        return n >= 1;
    }
    return false;
}

unsigned short LogicalDrive::CalcTransformationStripeMultiplier(unsigned short count, std::string raidLevel,
                                                                unsigned short groups)
{
    u16 dataDrives = 0;
    isDriveCountValidFor(raidLevel, count, groups, dataDrives);
    return dataDrives;
}

unsigned int LogicalDrive::CalcFullStripeMultiplier(unsigned short count, std::string raidLevel,
                                                    unsigned short groups)
{
    unsigned int const n = count;
    unsigned int const g = groups;
    if (raidLevel == LD::ATTR_VALUE_RAID_0) {
        return n;
    }
    if (raidOneOf(raidLevel, {LD::ATTR_VALUE_RAID_1, LD::ATTR_VALUE_RAID_10})) {
        return n / 2;
    }
    if (raidOneOf(raidLevel, {LD::ATTR_VALUE_RAID_1ADM, LD::ATTR_VALUE_RAID_10ADM})) {
        return n / 3;
    }
    if (raidOneOf(raidLevel, {LD::ATTR_VALUE_RAID_50, LD::ATTR_VALUE_RAID_60})) {
        return g == 0 ? 0 : n / g;
    }
    return g == 0 ? n : n / g;
}

std::int64_t LogicalDrive::CalcUserFullStripeMultiplier(unsigned short count, std::string raidLevel,
                                                        unsigned short groups)
{
    std::int64_t const n = count;
    std::int64_t const g = groups;
    if (raidLevel == LD::ATTR_VALUE_RAID_0) {
        return n;
    }
    if (raidOneOf(raidLevel, {LD::ATTR_VALUE_RAID_1, LD::ATTR_VALUE_RAID_10})) {
        return n / 2;
    }
    if (raidLevel == LD::ATTR_VALUE_RAID_5) {
        return n - 1;
    }
    if (raidLevel == LD::ATTR_VALUE_RAID_50 && g != 0) {
        return (n - g) / g;
    }
    if (raidLevel == LD::ATTR_VALUE_RAID_6) {
        return n - 2;
    }
    if (raidLevel == LD::ATTR_VALUE_RAID_60 && g != 0) {
        return (n - 2 * g) / g;
    }
    if (raidOneOf(raidLevel, {LD::ATTR_VALUE_RAID_1ADM, LD::ATTR_VALUE_RAID_10ADM})) {
        return n / 3;
    }
    return 0;
}

unsigned short LogicalDrive::GetTransformationStripeMultiplier(unsigned short count, std::string raidLevel,
                                                               unsigned short groups) const
{
    GetLogicalDriveDefaultsFor(*this, count, raidLevel, groups);
    return CalcTransformationStripeMultiplier(count, raidLevel, groups);
}

unsigned int LogicalDrive::GetFullStripeMultiplier(unsigned short count, std::string raidLevel,
                                                   unsigned short groups) const
{
    GetLogicalDriveDefaultsFor(*this, count, raidLevel, groups);
    return CalcFullStripeMultiplier(count, raidLevel, groups);
}

std::int64_t LogicalDrive::GetUserFullStripeMultiplier(unsigned short count, std::string raidLevel,
                                                       unsigned short groups) const
{
    GetLogicalDriveDefaultsFor(*this, count, raidLevel, groups);
    return CalcUserFullStripeMultiplier(count, raidLevel, groups);
}

unsigned short LogicalDrive::maxStripeAlignment(DevicePtr device, unsigned short /*unused*/)
{
    DevicePtr const controller = arrayControllerFinder(device);
    u16 const raid45 = wordAttribute(controller, AC::ATTR_NAME_RAID_45_STRIPE_SIZE);
    u16 const raid6 = wordAttribute(controller, AC::ATTR_NAME_RAID_6_STRIPE_SIZE);
    if (raid45 == 0 && raid6 == 0) {
        return 512;
    }
    return raid45 > raid6 ? raid45 : raid6;
}

bool LogicalDrive::EnoughMemoryToTransform(unsigned short count, std::string const& raidLevel, unsigned short groups,
                                           std::uint64_t newStripeSizeKB) const
{
    std::uint64_t const current = Conversion::toNumber<std::uint64_t>(getValueFor(LD::ATTR_NAME_STRIPE_SIZE_KB));
    std::uint64_t memory = 0;
    if (auto const* controller = dynamic_cast<ArrayController const*>(arrayControllerFinder(pParent()).get())) {
        memory = controller->getTransformationMemorySize();
    }
    std::uint64_t needed = 0;
    if (newStripeSizeKB == 0 || newStripeSizeKB == current) {
        if (__builtin_mul_overflow(current, GetTransformationStripeMultiplier(count, raidLevel, groups), &needed)) {
            return false;
        }
        return memory >= needed;
    }
    std::uint64_t present = 0;
    std::uint64_t wanted = 0;
    if (__builtin_mul_overflow(current, GetTransformationStripeMultiplier(0, std::string(), 0xFFFF), &present) ||
        __builtin_mul_overflow(newStripeSizeKB, GetTransformationStripeMultiplier(count, raidLevel, groups),
                               &wanted)) {
        return false;
    }
    needed = Conversion::LCM<std::uint64_t>(present, wanted);
    // The multiple does not fit in 64 bits: no memory holds it.
    if (needed == 0) {
        return false;
    }
    return memory >= needed;
}

void LogicalDrive::MaxUserSize(bool const& noLimit, bool const& bootLimit, bool const& /*unused*/,
                               std::uint64_t const& rawSize, unsigned char const& sectorsPerTrack,
                               unsigned short const& roundingUnit, unsigned short const& divisor,
                               unsigned short const& multiplier, std::uint64_t& result, unsigned short /*unusedWord*/,
                               bool const& capAtBoot)
{
    result = rawSize;
    std::uint64_t const s = sectorsPerTrack;
    if (divisor == 0 || roundingUnit == 0 || s == 0) {
        result = 0;
        return;
    }
    std::uint64_t const q = rawSize / divisor;
    std::uint64_t const r = q % roundingUnit;
    result = r + multiplier * (q - r);

    bool const below32 = s == 32 && result < MAX_BOOT_BOUNDARY_32;
    bool const below63 = s == 63 && result < MAX_BOOT_BOUNDARY_63;
    if (below32 || below63) {
        result -= result % (s * 255);
    }
    if (noLimit) {
        return;
    }
    if (result > MAX_LOGICAL_DRIVE_BOUNDARY) {
        result = MAX_LOGICAL_DRIVE_BOUNDARY;
    }
    if (bootLimit) {
        if (capAtBoot) {
            if (s == 32 && result > MAX_BOOT_BOUNDARY_32) {
                result = MAX_BOOT_BOUNDARY_32;
            } else if (s == 63 && result > MAX_BOOT_BOUNDARY_63) {
                result = MAX_BOOT_BOUNDARY_63;
            }
        }
        return;
    }
    std::uint64_t const cylinderLimit = s * MAX_CYLINDERS * 255;
    if (result > cylinderLimit) {
        result = cylinderLimit;
    }
}

void LogicalDrive::SetDriveParameterTable(_DRIVE_PARAM_TABLE& table, unsigned char heads,
                                          unsigned char sectorsPerTrack, unsigned short cylinders)
{
    table.bMaxHeads = heads;
    table.bSectorsPerTrack = sectorsPerTrack;
    table.wMaxCylinders = cylinders;
    table.wLandingZone = cylinders;
    table.wPreCompCylinder = 0xFFFF;
    table.bDriveControl = heads >= 9 ? 8 : 0;
    unsigned char const* const bytes = reinterpret_cast<unsigned char const*>(&table);
    unsigned char sum = 0;
    for (std::size_t i = 0; i + 1 < sizeof table; ++i) {
        sum = static_cast<unsigned char>(sum + bytes[i]);
    }
    table.bChecksum = static_cast<unsigned char>(0x100 - sum);
}

namespace {

// The local time now; false when it cannot be determined (the snapshot then
// holds no day of the month).
bool localNow(std::tm& now)
{
    Common::time const snapshot;
    now = snapshot.localTime();
    return now.tm_mday != 0;
}

} // namespace

std::uint32_t LogicalDrive::GenerateSignature(unsigned short seed)
{
    std::tm now{};
    if (!localNow(now)) {
        return 0;
    }
    return (static_cast<std::uint32_t>(seed & 0x3F) << 26) | (static_cast<std::uint32_t>(now.tm_mon & 0xF) << 22) |
           (static_cast<std::uint32_t>(now.tm_mday & 0x1F) << 17) |
           (static_cast<std::uint32_t>(now.tm_hour & 0x1F) << 12) |
           (static_cast<std::uint32_t>(now.tm_min & 0x3F) << 6) | static_cast<std::uint32_t>(now.tm_sec & 0x3F);
}

void LogicalDrive::GenerateBackupTimestamp(std::uint32_t& timestamp)
{
    timestamp = 0;
    std::tm now{};
    if (!localNow(now)) {
        return;
    }
    timestamp = (static_cast<std::uint32_t>((now.tm_year + 1900) & 0xFFF) << 20) |
                (static_cast<std::uint32_t>((now.tm_mon + 1) & 0xF) << 16) |
                (static_cast<std::uint32_t>(now.tm_mday & 0x1F) << 11) |
                (static_cast<std::uint32_t>(now.tm_hour & 0x1F) << 6) | static_cast<std::uint32_t>(now.tm_min & 0x3F);
}

} // namespace Schema
