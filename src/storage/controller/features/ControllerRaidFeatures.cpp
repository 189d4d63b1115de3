// The RAID feature pages: whether the controller is a software RAID stack
// (page 10/1) and which RAID features its firmware offers (page 2/1).

#include <cstddef>
#include <cstdint>

#include "storage/controller/ControllerInfoSupport.h"
#include "storage/controller/ReadArrayControllerInfo.h"
#include "storage/controller/features/ControllerFeaturePage.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerFeatureVocabulary.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
using namespace ControllerInfo;

// Consulted only when the sense feature command is not supported; otherwise the answer is bit 0 of
// member 4 of page 10/1.
constexpr unsigned SOFTWARE_RAID_FLAG = 26;  // of dwYetMoreControllerFlags

// Where a RAID flag comes from: a bit of a page member, or of an identify
// member; a flag with no source of one kind is false there.
enum class Page { NONE, FLAGS, FLAGS2, SPARES, LEVELS };
// The kinds also say how the member is judged: YET_MORE_CLEAR is true when its bit is 0, VUR tests
// a range of values instead of a bit, and SPLIT_FEATURE_BYTE is a FEATURE_BYTE that software RAID
// forces to false.
enum class Identify { NONE, YET_MORE, YET_MORE_CLEAR, EVEN_MORE, EXTRA, FEATURE_BYTE, VUR, SPLIT_FEATURE_BYTE };

// One row serves both ways of asking: fromPage uses page and pageBit, raidFromIdentify uses
// identify and identifyBit. A call of publishRAIDSupport takes one of the two ways for the whole
// table and never mixes them. The bit beside a NONE source is not looked at.
struct RaidFlag {
    char const* name;
    Page page;
    unsigned pageBit;
    Identify identify;
    unsigned identifyBit;  // bit of the member, or byte * 8 + bit of pbFeaturesSupported
};

// Packs a place in pbFeaturesSupported, whose element 0 is counted as byte 118, into one number
// that raidFromIdentify splits again. feature(123, 0) is 5 * 8 + 0 = 40, which gives back element
// 40 / 8 = 5 and bit 40 % 8 = 0. The byte must be at least 118, because the unsigned subtraction
// would wrap below it, and the bit at most 7, because a larger one would land in the next element.
constexpr unsigned feature(unsigned byte, unsigned bit) { return (byte - 118) * 8 + bit; }

// In publishing order; the last is published in every mode.
constexpr RaidFlag RAID_FLAGS[] = {
    {AC::ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_SUPPORTED, Page::FLAGS2, 2, Identify::EXTRA, 2},
    {AC::ATTR_NAME_ROAMING_SPARES_SUPPORTED, Page::SPARES, 0, Identify::EVEN_MORE, 18},
    {AC::ATTR_NAME_FIRMWARE_SUPPORTS_REORDER_COMMAND, Page::FLAGS, 4, Identify::YET_MORE, 2},
    {AC::ATTR_NAME_MPG_SUPPORTED, Page::FLAGS, 0, Identify::YET_MORE, 4},
    {AC::ATTR_NAME_PARITY_RAID_SUPPORTED, Page::FLAGS2, 4, Identify::YET_MORE_CLEAR, 0},
    {AC::ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION_SUPPORTED, Page::FLAGS2, 4, Identify::YET_MORE_CLEAR, 0},
    {AC::ATTR_NAME_NWAY_MIRRORING_SUPPORTED, Page::LEVELS, 10, Identify::FEATURE_BYTE, feature(123, 0)},
    {AC::ATTR_NAME_SPLIT_MIRROR_SUPPORTED, Page::FLAGS, 6, Identify::SPLIT_FEATURE_BYTE, feature(118, 6)},
    {AC::ATTR_NAME_ONLINE_SPLIT_MIRROR_SUPPORTED, Page::FLAGS, 7, Identify::SPLIT_FEATURE_BYTE, feature(122, 6)},
    {AC::ATTR_NAME_IS_VUR_SUPPORTED, Page::LEVELS, 4, Identify::VUR, 0},
    {AC::ATTR_NAME_INCONSISTENCY_REPAIR_POLICY_SUPPORTED, Page::LEVELS, 4, Identify::VUR, 0},
    {AC::ATTR_NAME_RAID_50_SUPPORTED, Page::LEVELS, 7, Identify::FEATURE_BYTE, feature(119, 2)},
    {AC::ATTR_NAME_RAID_60_SUPPORTED, Page::LEVELS, 8, Identify::FEATURE_BYTE, feature(119, 4)},
    {AC::ATTR_NAME_4K_RAID_SUPPORTED, Page::FLAGS2, 5, Identify::NONE, 0},
    {AC::ATTR_NAME_MIN_STRIP_SIZE_SUPPORTED, Page::FLAGS2, 6, Identify::EXTRA, 24},
    {AC::ATTR_NAME_CLEAR_CONTROLLER_CONFIG_SUPPORTED, Page::FLAGS, 1, Identify::EXTRA, 3},
};
// Follows the table when a row is added, and with it the array and loops of publishRAIDSupport.
// RAID_CLEARED_FIRST does not follow: a new name has to be entered there as well.
constexpr std::size_t FLAGS = sizeof RAID_FLAGS / sizeof RAID_FLAGS[0];

// Removed first, in this order, so that no earlier value survives.
constexpr char const* RAID_CLEARED_FIRST[] = {
    AC::ATTR_NAME_4K_RAID_SUPPORTED,
    AC::ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_SUPPORTED,
    AC::ATTR_NAME_ROAMING_SPARES_SUPPORTED,
    AC::ATTR_NAME_FIRMWARE_SUPPORTS_REORDER_COMMAND,
    AC::ATTR_NAME_MPG_SUPPORTED,
    AC::ATTR_NAME_PARITY_RAID_SUPPORTED,
    AC::ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION_SUPPORTED,
    AC::ATTR_NAME_NWAY_MIRRORING_SUPPORTED,
    AC::ATTR_NAME_SPLIT_MIRROR_SUPPORTED,
    AC::ATTR_NAME_ONLINE_SPLIT_MIRROR_SUPPORTED,
    AC::ATTR_NAME_IS_VUR_SUPPORTED,
    AC::ATTR_NAME_INCONSISTENCY_REPAIR_POLICY_SUPPORTED,
    AC::ATTR_NAME_RAID_50_SUPPORTED,
    AC::ATTR_NAME_RAID_60_SUPPORTED,
    AC::ATTR_NAME_MIN_STRIP_SIZE_SUPPORTED,
    AC::ATTR_NAME_CLEAR_CONTROLLER_CONFIG_SUPPORTED,
};

// bRAID6Support values that mean VUR.
constexpr std::uint8_t VUR_FIRST = 0xC0;
// Both ends belong to the range, so 0xC9 still counts and 0xCA does not.
constexpr std::uint8_t VUR_LAST = 0xC9;

bool fromPage(FeaturePage const& page, RaidFlag const& flag)
{
    switch (flag.page) {
    case Page::FLAGS:
        return bit(page.member(4), flag.pageBit);
    case Page::FLAGS2:
        return bit(page.member(5), flag.pageBit);
    case Page::SPARES:
        return bit(page.member(6), flag.pageBit);
    case Page::LEVELS:
        // The levels lie further into the page than the other members, so the length is tested
        // before they are read. On a page too short for them, the flags that rest on LEVELS are
        // false.
        return page.length() > 4 && bit(page.value(8, 4), flag.pageBit);
    case Page::NONE:
        break;
    }
    return false;
}

bool raidFromIdentify(_IDENTIFY_CONTROLLER const& id, bool evenMoreValid, bool extraValid, bool softwareRaid,
                  RaidFlag const& flag)
{
    switch (flag.identify) {
    case Identify::YET_MORE:
        return bit(id.dwYetMoreControllerFlags, flag.identifyBit);
    case Identify::YET_MORE_CLEAR:
        // The bit is inverted: the flag holds while the bit is 0. A member of all zeros therefore
        // makes the two rows of this kind true, where the plain bit tests give false.
        return !bit(id.dwYetMoreControllerFlags, flag.identifyBit);
    case Identify::EVEN_MORE:
        // The validity test, made once by the caller, goes before the bit, so bits of a member
        // that is not valid never turn a flag on.
        return evenMoreValid && bit(id.dwEvenMoreControllerFlags, flag.identifyBit);
    case Identify::EXTRA:
        return extraValid && bit(id.dwExtraControllerFlags, flag.identifyBit);
    case Identify::FEATURE_BYTE:
        // For RAID 60, feature(119, 4) is 12, which reads element 1, bit 4.
        return bit(id.pbFeaturesSupported[flag.identifyBit / 8], flag.identifyBit % 8);
    case Identify::SPLIT_FEATURE_BYTE:
        return !softwareRaid && bit(id.pbFeaturesSupported[flag.identifyBit / 8], flag.identifyBit % 8);
    case Identify::VUR:
        // The whole byte is compared as a number: 0xC5 gives true, 0xBF gives false. The two rows
        // of this kind always agree.
        return id.bRAID6Support >= VUR_FIRST && id.bRAID6Support <= VUR_LAST;
    case Identify::NONE:
        break;
    }
    return false;
}

} // namespace

void ReadArrayControllerInfo::publishSoftwareRAIDInfo(Schema::ArrayController& controller,
                                                      Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                                      Common::copy_ptr<_SENSE_FEATURE> const& features,
                                                      bool senseFeatureSupported)
{
    bool softwareRaid = false;
    if (senseFeatureSupported) {
        FeaturePage const page(features, true, 10, 1);
        softwareRaid = bit(page.member(4), 0);
    } else {
        // The same question is put to the identify data, so the attribute published below has one
        // meaning whichever way it was found.
        softwareRaid = bit(structureOf(identify).dwYetMoreControllerFlags, SOFTWARE_RAID_FLAG);
    }
    publishFlag(controller, AC::ATTR_NAME_IS_SOFTWARE_RAID, softwareRaid);
}

void ReadArrayControllerInfo::publishRAIDSupport(Schema::ArrayController& controller,
                                                 Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                                 Common::copy_ptr<_SENSE_FEATURE> const& features,
                                                 bool senseFeatureSupported)
{
    // Runs before the mode is considered. Outside Vela array mode only the last flag is published
    // again, so the other names stay absent instead of keeping a value from an earlier read.
    for (char const* name : RAID_CLEARED_FIRST) {
        controller.Clear(name);
    }
    // Indexed like RAID_FLAGS. All values are worked out first, so both sources share the one
    // publishing loop at the end.
    bool values[FLAGS] = {};
    if (senseFeatureSupported) {
        FeaturePage const page(features, true, 2, 1);
        for (std::size_t index = 0; index < FLAGS; ++index) {
            values[index] = fromPage(page, RAID_FLAGS[index]);
        }
    } else {
        // Read back from the attribute that publishSoftwareRAIDInfo sets, so on this branch that
        // method must have run for the controller beforehand. It affects only the two split mirror
        // flags.
        bool const softwareRaid =
            controller.hasAttributeAndIs(AC::ATTR_NAME_IS_SOFTWARE_RAID, AC::ATTR_VALUE_IS_SOFTWARE_RAID_TRUE);
        _IDENTIFY_CONTROLLER const id = structureOf(identify);
        bool const evenMoreValid = isEvenMoreControllerFlagsValid(identify);
        bool const extraValid = isExtraControllerFlagsValid(identify);
        for (std::size_t index = 0; index < FLAGS; ++index) {
            values[index] = raidFromIdentify(id, evenMoreValid, extraValid, softwareRaid, RAID_FLAGS[index]);
        }
    }
    // With 16 rows, FLAGS - 1 is 15, so outside Vela array mode the loop runs once, for the clear
    // configuration flag. Moving that row from the end of the table would publish a different flag
    // there.
    std::size_t const first = controller.isVelaArrayMode() ? 0 : FLAGS - 1;
    for (std::size_t index = first; index < FLAGS; ++index) {
        publishFlag(controller, RAID_FLAGS[index].name, values[index]);
    }
}

} // namespace Operations
