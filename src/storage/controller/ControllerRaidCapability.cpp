// The controller information read's capability: the RAID levels a
// controller in RAID mode offers and, for each, the strip sizes allowed
// (in 512-byte blocks and in KiB) and the default one.

#include <cstdint>
#include <string>

#include "core/MIRTModVocabulary.h"
#include "storage/controller/ControllerInfoSupport.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/controller/ReadArrayControllerInfo.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace Caps = Interface::MIRTMod::Capability;

// Applies when a controller reports no minimum of its own, and again in publishStripInfo when the
// minimum passed is 0. It equals 8 KiB.
constexpr unsigned short USUAL_MINIMUM_STRIP = 16; // blocks

// Default strip sizes (block counts, as text) and limits of a group of
// controllers.
struct StripDefaults {
    // Defaults are kept as text because publishStripInfo compares them with std::to_string of each
    // size. They must be plain decimal, and a default that the walk from minimum to maximum does
    // not reach leaves no size marked as default.
    char const* raid0;
    char const* raid1;
    char const* raid10;
    char const* raid5;
    char const* raid50;
    char const* raid6;
    char const* raid60;
    bool largeMirrorStrips; // mirror strips up to 2048 blocks, else 512
    bool wideParityFallback; // without reported maxima, parity strips up to 512 blocks, else 128
};

// NAME compares the keys with the controller's name, FAMILY compares them with its firmware
// family, and ANY accepts every controller without looking at the keys.
enum class Match { NAME, FAMILY, ANY };

// An initializer_list does not own its elements. The arrays behind `keys` last because the rows
// are namespace-scope objects initialised in place; a row built inside a function and returned by
// value would be left with a dangling list.
struct StripDefaultsRow {
    Match match = Match::NAME;
    std::initializer_list<char const*> keys;
    StripDefaults defaults = {};
};

// The first row that matches the controller applies.
StripDefaultsRow const stripDefaultsRows[] = {
    {Match::NAME, {AC::ATTR_VALUE_CONTROLLER_NAME_DURSKEL}, {"256", "256", "256", "128", "32", "32", "32", false, true}},
    {Match::FAMILY,
     {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_WOLDAX, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TREVASK},
     {"512", "512", "512", "128", "32", "128", "32", false, true}},
    {Match::FAMILY,
     {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KORRAT},
     {"512", "512", "512", "512", "512", "512", "512", false, true}},
    {Match::FAMILY,
     {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FLENDRO, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MARNOX,
      AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PLINDOR, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL,
      AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OEM1, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OBRANTE},
     {"512", "512", "512", "512", "512", "512", "512", true, true}},
    {Match::FAMILY,
     {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUOMBY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_XRB_BELSKO,
      AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ZOBREL},
     {"256", "256", "256", "128", "32", "32", "32", false, true}},
    {Match::NAME, {AC::ATTR_VALUE_CONTROLLER_NAME_KALVERN}, {"256", "256", "256", "128", "32", "32", "32", false, true}},
    {Match::ANY, {}, {"256", "256", "256", "32", "32", "32", "32", false, false}},
};

// Row order decides between overlapping matches: a controller that matches the first row by name
// gets its 256-block RAID 0 default even if its family is listed further down with 512. The ANY
// row must stay last, since rows after it would never be reached. The reference returned points
// into the static table and stays valid.
StripDefaults const& stripDefaultsFor(std::string const& name, std::string const& family)
{
    for (StripDefaultsRow const& row : stripDefaultsRows) {
        if (row.match == Match::ANY || ControllerInfo::isOneOf(row.match == Match::NAME ? name : family, row.keys)) {
            return row.defaults;
        }
    }
    // Reached only if the table has no ANY row; the last row then serves as the default.
    return stripDefaultsRows[std::size(stripDefaultsRows) - 1].defaults;
}

// An absent attribute gives empty text, so callers can compare the result without checking for the
// attribute first.
std::string capabilityTextOf(Core::Device const& device, char const* name)
{
    return device.hasAttribute(name) ? device.getValueFor(name) : std::string();
}

// The attribute's value when it holds an unsigned 16-bit number; else 0.
unsigned short sizeOf(Core::Device const& device, char const* name)
{
    return device.getPublicValueFor(name).value.getAs<unsigned short>();
}

unsigned short atMost(unsigned short value, unsigned short limit)
{
    return value < limit ? value : limit;
}

// Each call creates a new node. publishStripInfo relies on this to give every RAID level its own
// pair of strip size lists.
Common::shared_ptr<Core::Capability> argumentClass(char const* name)
{
    return Common::shared_ptr<Core::Capability>(
        new CapabilityClass(Core::AttributeValue(name), Core::AttributeValue(Caps::ATTR_VALUE_INSTANCE_TYPE_STRING),
                            Core::AttributeValue(Caps::ATTR_VALUE_CARDINALITY_SINGLE),
                            Core::AttributeValue(Caps::ATTR_VALUE_ACTION_NONE),
                            Core::AttributeValue(Caps::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
}

} // namespace

// The result is an empty capability, not a null pointer, when there is no storage system, its type
// is not array controller, or the device is not a controller in RAID mode.
Common::shared_ptr<Core::Capability> ReadArrayControllerInfo::getCapabilityPtr(Common::shared_ptr<Core::Device> device)
{
    Common::shared_ptr<Core::Capability> capability(new Core::Capability());
    Common::shared_ptr<Core::Device> const storageSystem = storageSystemFinder(device);
    auto const* controller = dynamic_cast<Schema::ArrayController const*>(device.get());
    // The storage system pointer is tested first because the type comparison dereferences it.
    if (storageSystem && capabilityTextOf(*storageSystem, Interface::MIRTMod::Device::ATTR_NAME_TYPE) ==
                             AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER &&
        controller != nullptr && controller->isVelaArrayMode()) {
        capability = getRaidCapabilityPtr(device);
    }
    return capability;
}

// The controller is looked up again below the storage system instead of casting the argument. RAID
// mode is not tested here; getCapabilityPtr does that before calling.
Common::shared_ptr<Core::Capability> ReadArrayControllerInfo::getRaidCapabilityPtr(
    Common::shared_ptr<Core::Device> device)
{
    Common::shared_ptr<Core::Capability> capability(new Core::Capability());
    Common::shared_ptr<Core::Device> const found = arrayControllerBelowFinder(storageSystemFinder(device));
    auto const* controller = dynamic_cast<Schema::ArrayController const*>(found.get());
    if (controller == nullptr) {
        return capability;
    }
    StripDefaults const& defaults = stripDefaultsFor(capabilityTextOf(*controller, AC::ATTR_NAME_CONTROLLER_NAME),
                                                     capabilityTextOf(*controller, AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY));

    unsigned short mirrorMaximum = 512;
    unsigned short raid5Maximum = defaults.wideParityFallback ? 512 : 128;
    unsigned short raid6Maximum = raid5Maximum;
    // A nonzero mirror size is taken as the sign that the controller reports its maxima, and all
    // three fallbacks are then replaced together. A reported mirror size of 1024 stays 1024 where
    // large mirror strips are allowed and becomes 512 elsewhere. The parity maxima are capped at
    // 2048 for every controller group.
    if (unsigned short const mirror = sizeOf(*controller, AC::ATTR_NAME_RAID_01_STRIPE_SIZE); mirror != 0) {
        mirrorMaximum = atMost(mirror, defaults.largeMirrorStrips ? 2048 : 512);
        raid5Maximum = atMost(sizeOf(*controller, AC::ATTR_NAME_RAID_45_STRIPE_SIZE), 2048);
        raid6Maximum = atMost(sizeOf(*controller, AC::ATTR_NAME_RAID_6_STRIPE_SIZE), 2048);
    }
    unsigned short mirrorMinimum = USUAL_MINIMUM_STRIP;
    unsigned short parityMinimum = USUAL_MINIMUM_STRIP;
    // Reported minimums count only when the controller declares support for them, and each
    // replaces the usual one only if its attribute exists. A value that does not read as a 16-bit
    // number arrives as 0, which publishStripInfo turns into the usual minimum.
    if (controller->hasAttributeAndIsTrue(AC::ATTR_NAME_MIN_STRIP_SIZE_SUPPORTED)) {
        if (controller->hasAttribute(AC::ATTR_NAME_MIN_RAID_0_1_STRIP_SIZE)) {
            mirrorMinimum = sizeOf(*controller, AC::ATTR_NAME_MIN_RAID_0_1_STRIP_SIZE);
        }
        if (controller->hasAttribute(AC::ATTR_NAME_MIN_PARITY_STRIP_SIZE)) {
            parityMinimum = sizeOf(*controller, AC::ATTR_NAME_MIN_PARITY_STRIP_SIZE);
        }
    }

    Common::shared_ptr<Core::Capability> raid = argumentClass(LD::ATTR_NAME_RAID);
    capability->Subscribe(raid);
    bool const nWayMirror = controller->allowNWayMirror();
    publishStripInfo(raid, LD::ATTR_VALUE_RAID_0, mirrorMinimum, mirrorMaximum, defaults.raid0);
    publishStripInfo(raid, LD::ATTR_VALUE_RAID_1, mirrorMinimum, mirrorMaximum, defaults.raid1);
    // The ADM levels have no defaults of their own and share those of RAID 1 and RAID 10.
    if (nWayMirror) {
        publishStripInfo(raid, LD::ATTR_VALUE_RAID_1ADM, mirrorMinimum, mirrorMaximum, defaults.raid1);
    }
    publishStripInfo(raid, LD::ATTR_VALUE_RAID_10, mirrorMinimum, mirrorMaximum, defaults.raid10);
    if (nWayMirror) {
        publishStripInfo(raid, LD::ATTR_VALUE_RAID_10ADM, mirrorMinimum, mirrorMaximum, defaults.raid10);
    }
    // No parity level is offered unless this holds. RAID 5 and RAID 6 each need a further check of
    // their own.
    if (controller->allowRAID56()) {
        if (controller->RAID5Supported()) {
            publishStripInfo(raid, LD::ATTR_VALUE_RAID_5, parityMinimum, raid5Maximum, defaults.raid5);
        }
        if (controller->hasAttributeAndIsTrue(AC::ATTR_NAME_IS_VUR_SUPPORTED)) {
            publishStripInfo(raid, LD::ATTR_VALUE_RAID_6, parityMinimum, raid6Maximum, defaults.raid6);
        }
        publishStripInfo(raid, LD::ATTR_VALUE_RAID_50, parityMinimum, raid5Maximum, defaults.raid50);
        publishStripInfo(raid, LD::ATTR_VALUE_RAID_60, parityMinimum, raid6Maximum, defaults.raid60);
    }
    return capability;
}

// Adds one level to the RAID class, with its sizes listed in blocks and in KiB. With minimum 16,
// maximum 128 and default "32", the block sizes are 16, 32, 64 and 128, the KiB sizes are 8, 16,
// 32 and 64, and the second of each list is the default.
void ReadArrayControllerInfo::publishStripInfo(Common::shared_ptr<Core::Capability>& raidClass,
                                               std::string const& level, unsigned short minimumStripSize,
                                               unsigned short maximumStripSize, std::string const& defaultStripSize)
{
    Common::shared_ptr<Core::Capability> const instance(
        new CapabilityInstance(Core::AttributeValue(level), false, false));
    raidClass->Subscribe(instance);
    Common::shared_ptr<Core::Capability> const blocks = argumentClass(LD::ATTR_NAME_STRIPE_SIZE);
    Common::shared_ptr<Core::Capability> const kilobytes = argumentClass(LD::ATTR_NAME_STRIPE_SIZE_KB);
    instance->Subscribe(blocks);
    instance->Subscribe(kilobytes);
    // A minimum of 0 would never double: the usual minimum stands in. The
    // sizes double in 32 bits, so the walk ends for any maximum.
    std::uint32_t const minimum = minimumStripSize == 0 ? USUAL_MINIMUM_STRIP : minimumStripSize;
    // Sizes are the minimum times powers of two, so a maximum off that path is not listed itself:
    // from 16 up to 200 the last size is 128. When the maximum is below the minimum the level is
    // still published, but without sizes.
    for (std::uint32_t size = minimum; size <= maximumStripSize; size *= 2) {
        bool const isDefault = std::to_string(size) == defaultStripSize;
        blocks->Subscribe(Common::shared_ptr<Core::Capability>(
            new CapabilityInstance(Core::AttributeValue(static_cast<unsigned long long>(size)), isDefault, false)));
        // Two 512-byte blocks make one KiB, hence the halving. The default flag is worked out once
        // from the block count and used for both lists, so they mark the same size.
        kilobytes->Subscribe(Common::shared_ptr<Core::Capability>(
            new CapabilityInstance(Core::AttributeValue(static_cast<unsigned long long>(size / 2)), isDefault, false)));
    }
}

} // namespace Operations
