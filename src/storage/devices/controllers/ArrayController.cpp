/*
 * Turns a controller's raw replies and published attributes into answers that operations share.
 * InitializeSupport derives the support flags from either the feature pages or the identify data,
 * with getSenseFeaturePage walking the page buffer and isControllerModeFieldValid guarding the
 * mode byte. The static tests keep no state and work from the attributes of the device they are
 * given. Status changes go through SetControllerStatusNotOk, which also clears the flag that
 * SetStatusReadFailed then sets. After a rediscovery, UpdateWith carries the newer object's flags
 * into the existing one, and addChildImpl keeps arrays behind the other children.
 */
#include "storage/devices/controllers/ArrayController.h"

#include <algorithm>
#include <cstring>

#include "common/text/Conversion.h"
#include "common/text/lcngordr.h"
#include "core/MIRTModVocabulary.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace Schema {

namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;

namespace {

// Every name of the Kesh controller family begins with this text.
constexpr char keshFamilyName[] = "ATTR_VALUE_CONTROLLER_NAME_KESH";

// Bits count from 0 at the low end, so 0x28 has bits 3 and 5 set. The number must stay below 32,
// because a shift by the full width is undefined; byte fields are widened on the call and only
// have bits 0 to 7 to offer.
bool flagBit(std::uint32_t value, unsigned int number)
{
    return ((value >> number) & 1u) != 0;
}

// An empty pointer reads as empty text, which lets the callers below compare or convert the value
// without a null check of their own.
std::string valueOf(Common::shared_ptr<Core::Device> const& device, char const* name)
{
    return device ? device->getValueFor(name) : std::string();
}

} // namespace

ArrayController::ArrayController(std::string const& deviceHandle, [[maybe_unused]] bool const& flag,
                                 unsigned short const& maxLogicalUnits, unsigned short const& maxPhysicalUnits,
                                 std::string const& uniqueId)
    : ConcreteBMICDevice(deviceHandle, maxLogicalUnits, maxPhysicalUnits), ConcreteSCSIDevice(deviceHandle),
      m_uniqueId(uniqueId)
{
    Receive(Core::Attribute(Interface::MIRTMod::Device::ATTR_NAME_TYPE,
                            Core::AttributeValue(AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)));
}

void ArrayController::InitializeSupport(Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                        Common::copy_ptr<_SENSE_FEATURE> const& features, bool useFeaturePages)
{
    // Work on a zeroed local copy, so that a missing identify answer reads as all bits clear. In
    // the identify branch below, that leaves RAID 5 supported, since its bit is inverted, and the
    // other flags from identify clear.
    _IDENTIFY_CONTROLLER id{};
    if (identify.get() != nullptr) {
        std::memcpy(&id, identify.get(), sizeof id);
    }
    std::uint32_t const yetMoreFlags = ConvertLittleEndianToValue(id.dwYetMoreControllerFlags);

    if (useFeaturePages) {
        if (_SENSE_FEATURE_PAGE_HEADER const* header = getSenseFeaturePage(features, 2, 1)) {
            // Only the bytes that the page reports and that lie in the buffer
            // count; the rest of the structure reads as zero.
            auto const* base = reinterpret_cast<unsigned char const*>(features.get());
            auto const* at = reinterpret_cast<unsigned char const*>(header);
            // What is left of the buffer from the page's start: a page at offset 100 of the 512
            // bytes leaves 412.
            std::size_t const inBuffer = sizeof(_SENSE_FEATURE) - static_cast<std::size_t>(at - base);
            std::size_t const inPage =
                sizeof(_SENSE_FEATURE_PAGE_HEADER) + ConvertLittleEndianToValue(header->wPageLength);
            _SENSE_FEATURE_PAGE_2_RAID_SUB_PAGE_1 raid{};
            // Each bound guards something different: the structure's size keeps the copy inside
            // raid, inBuffer keeps the read inside the reply, and inPage keeps bytes of the
            // following page from being taken for flags of this one.
            std::memcpy(&raid, at, std::min({sizeof raid, inBuffer, inPage}));
            std::uint32_t const raidLevels = ConvertLittleEndianToValue(raid.dwRAIDLevelSupportBitmap);

            m_extendedDrivemapSupport = flagBit(raid.bFlags2, 3);
            m_over2TBSupport = flagBit(raid.bFlags, 5);
            m_splitMirrorSupport = flagBit(raid.bFlags, 6);
            // Set whatever the bitmap says, so on this path allowRAID56 can be true while
            // RAID5Supported is false; the identify path keeps the two equal.
            m_allowRAID56 = true;
            m_allowNWayMirror = flagBit(raidLevels, 10);
            m_RAID5Supported = flagBit(raidLevels, 3);
        }
    } else {
        m_extendedDrivemapSupport = flagBit(id.bMoreControllerFlags, 6);
        // This bit has the opposite sense to the others: set means that RAID 5 is not supported.
        m_RAID5Supported = !flagBit(yetMoreFlags, 0);
        m_allowRAID56 = m_RAID5Supported;
        m_over2TBSupport = flagBit(id.bMoreControllerFlags, 7);
        m_splitMirrorSupport = flagBit(id.bMoreControllerFlags, 4);
        m_allowNWayMirror = flagBit(id.pbFeaturesSupported[5], 1);
    }

    // RAID mode is the starting assumption on both paths, and only a meaningful mode byte can end
    // it. With a valid field, mode 1 clears the flag while 0 and 2 keep it; without one, the byte
    // is ignored.
    m_velaArrayMode = true;
    if (isControllerModeFieldValid(identify) && id.bCurrentControllerMode != 0 && id.bCurrentControllerMode != 2) {
        m_velaArrayMode = false;
    }
}

_SENSE_FEATURE_PAGE_HEADER* ArrayController::getSenseFeaturePage(Common::copy_ptr<_SENSE_FEATURE> const& features,
                                                                 unsigned char page, unsigned char subpage)
{
    auto* base = reinterpret_cast<unsigned char*>(features.get());
    if (base == nullptr) {
        return nullptr;
    }
    constexpr std::size_t headerSize = sizeof(_SENSE_FEATURE_PAGE_HEADER);
    // The reported length comes from the controller and may exceed the buffer, so the smaller of
    // the two bounds every read in the walk.
    std::size_t const limit = std::min<std::size_t>(
        ConvertLittleEndianToValue(features->StartingHeader.wTotalLength), sizeof(_SENSE_FEATURE));

    std::size_t cursor = sizeof(_SENSE_FEATURE_STARTING_HEADER);
    // The cursor never passes limit, so the unsigned subtraction limit - cursor below cannot wrap.
    // A full header must fit before its fields are read.
    while (cursor + headerSize <= limit) {
        auto* header = reinterpret_cast<_SENSE_FEATURE_PAGE_HEADER*>(base + cursor);
        // The page length leaves out the header, so the header size is added. A page of length 0
        // therefore still moves the cursor on, and the loop is sure to end.
        std::size_t const step = headerSize + ConvertLittleEndianToValue(header->wPageLength);
        if (header->bPageCode == page && header->bSubPageCode == subpage) {
            // The first match wins; a page cut off by the range is not given out.
            return step <= limit - cursor ? header : nullptr;
        }
        // A page reaching past the range gives no usable position for the next one, so the walk
        // stops. For example, with limit 100 and cursor 60, a step of 48 exceeds the 40 bytes
        // left.
        if (step > limit - cursor) {
            break;
        }
        cursor += step;
    }
    return nullptr;
}

bool ArrayController::isControllerModeFieldValid(Common::copy_ptr<_IDENTIFY_CONTROLLER> identify)
{
    if (identify.get() == nullptr) {
        return false;
    }
    // The length test is strict: 292 fails and 293 passes. Both fields are little-endian in the
    // reply and have to be converted before they are tested.
    return flagBit(ConvertLittleEndianToValue(identify->dwYetMoreControllerFlags), 20) &&
           ConvertLittleEndianToValue(identify->dwFixedStructureLength) > 292;
}

bool ArrayController::supportsAllRAIDRPI() const
{
    return hasAttributeAndIsTrue(AC::ATTR_NAME_ALL_RAID_RPI_SUPPORTED);
}

bool ArrayController::isBlornController() const
{
    return hasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FLENDRO);
}

void ArrayController::SetControllerStatusNotOk(std::string const& state)
{
    Receive(Core::Attribute(AC::ATTR_NAME_STATUS, Core::AttributeValue(AC::ATTR_VALUE_STATUS_NOT_OK)));
    Receive(Core::Attribute(AC::ATTR_NAME_CONTROLLER_STATE, Core::AttributeValue(state)));
    // Any direct call means a fault beyond a failed status read, so the flag falls here;
    // SetStatusReadFailed sets it again after its own call.
    m_statusReadFailedOnly = false;
}

void ArrayController::SetStatusReadFailed()
{
    // Has to be read before the next call overwrites the status. On a second failed read the
    // status is already not OK, so wasOk is false and the flag ends up clear.
    bool const wasOk = hasAttributeAndIs(AC::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_OK);
    SetControllerStatusNotOk(AC::ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR);
    m_statusReadFailedOnly = wasOk;
}

double ArrayController::calculateMaxWritePercent(DevicePtr controller, NBWCAction action)
{
    if (action == NBWC_FULL_CACHE) {
        return 100.0;
    }
    if (action == NBWC_UNLESS_ENABLED &&
        valueOf(controller, LD::ATTR_NAME_NO_BATTERY_WRITE_CACHE) == LD::ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED) {
        return 100.0;
    }
    // Sizes are published in 64 bits.
    auto const total = Conversion::toNumber<unsigned long long>(valueOf(controller, AC::ATTR_NAME_CACHE_SIZE_TOTAL));
    auto const unbacked =
        Conversion::toNumber<unsigned long long>(valueOf(controller, AC::ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC));
    // Keeps the division away from zero and the unsigned difference from wrapping when the
    // unbacked part is as large as the total or larger.
    if (total == 0 || unbacked >= total) {
        return 0.0;
    }
    // Dividing by 5 before the cut to a whole number gives the rounding down to multiples of 5.
    // With a total of 4096 and 512 unbacked, the share is 87.5 percent, 17.5 after the division,
    // cut to 17, and the result is 85.
    double const share = static_cast<double>(total - unbacked) / static_cast<double>(total) * 100.0 / 5.0;
    return static_cast<double>(static_cast<unsigned int>(share) * 5u);
}

bool ArrayController::isKeshController(DevicePtr controller)
{
    std::string const name = valueOf(controller, AC::ATTR_NAME_CONTROLLER_NAME);
    // The family text may stand anywhere in the name, which covers every member of the family; the
    // other two names must match in full.
    return name.find(keshFamilyName) != std::string::npos || name == AC::ATTR_VALUE_CONTROLLER_NAME_OSPREL ||
           name == AC::ATTR_VALUE_CONTROLLER_NAME_MORVIK;
}

// The adjacent literals join into one text that is recognised by exact match, so changing a
// character would make controllers set up earlier go unrecognised. A text longer than 255
// characters does not compile, as the terminating NUL must fit.
char const ArrayController::WriteSetEncryptionOneButtonSetupQuestion[256] =
    "One-button encryption setup stored this recovery question; it has no answer a person chose. Reco"
    "ver with the crypto officer password instead. YZ0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789AB"
    "CDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ012";
static_assert(sizeof ArrayController::WriteSetEncryptionOneButtonSetupQuestion == 256);

bool ArrayController::IsOFADelayedOrPending(DevicePtr controller)
{
    if (!controller || !controller->hasAttribute(AC::ATTR_NAME_OFA_STATUS)) {
        return false;
    }
    std::string const status = controller->getValueFor(AC::ATTR_NAME_OFA_STATUS);
    // Initiate-pending also satisfies IsOFARunning, while initiate-delaying does not, so the two
    // tests are not opposites.
    return status == AC::ATTR_VALUE_OFA_STATUS_INITIATE_DELAYING || status == AC::ATTR_VALUE_OFA_STATUS_INITIATE_PENDING;
}

bool ArrayController::FeatureSupportedOrUnread(DevicePtr const& controller, char const* name)
{
    if (!controller) {
        return false;
    }
    // A published value decides even when the failure attribute is there too; the failure counts
    // only for a flag that is absent.
    if (controller->hasAttribute(name)) {
        return controller->hasAttributeAndIsTrue(name);
    }
    return controller->hasAttribute(AC::ATTR_NAME_SENSE_FEATURE_FAILURE);
}

bool ArrayController::IsOFARunning(DevicePtr controller)
{
    if (!controller || !controller->hasAttribute(AC::ATTR_NAME_OFA_STATUS)) {
        return false;
    }
    // Running is defined by exclusion: a status text not listed here counts as running, so a new
    // idle status has to be added to this list.
    static char const* const notRunning[] = {
        AC::ATTR_VALUE_OFA_STATUS_NOT_RUNNING,
        AC::ATTR_VALUE_OFA_STATUS_NOT_RUNNING_LAST_ATTEMPT_FAILED,
        AC::ATTR_VALUE_OFA_STATUS_NOT_ENABLED,
        AC::ATTR_VALUE_OFA_STATUS_INITIATE_DELAYING,
        AC::ATTR_VALUE_OFA_STATUS_NOT_RUNNING_LAST_ATTEMPT_ABORTED,
    };
    std::string const status = controller->getValueFor(AC::ATTR_NAME_OFA_STATUS);
    return std::none_of(std::begin(notRunning), std::end(notRunning),
                        [&status](char const* state) { return status == state; });
}

std::string ArrayController::CreateArrayDriveString(DevicePtr drive)
{
    if (!drive) {
        return std::string();
    }
    auto contains = [](std::string const& text, char const* part) { return text.find(part) != std::string::npos; };

    std::string const interface = drive->getValueFor("ATTR_NAME_INTERFACE");
    std::string key = "ATTR_VALUE_ARRAY_DRIVE_";
    if (contains(interface, "NVME")) {
        key += "NVME";
    } else if (contains(interface, "SAS")) {
        key += "SAS";
    } else if (contains(interface, "SATA")) {
        key += "SATA";
    }
    // The interface text supplies both bus and medium. One without SSD counts as HDD, and one
    // without a known bus leaves a double underscore, as in "ATTR_VALUE_ARRAY_DRIVE__HDD".
    key += contains(interface, "SSD") ? "_SSD" : "_HDD";

    DevicePtr const controller = arrayControllerFinder(drive);
    if (controller && controller->hasAttributeAndIsTrue(AC::ATTR_NAME_CONTROLLER_MANAGED_SED_ENABLED)) {
        // OPAL is asked first and wins when a drive reports both kinds.
        if (drive->hasAttributeAndIsTrue("ATTR_NAME_DRIVE_MANAGED_SED_IS_OPAL")) {
            key += "_OPAL_SED";
        } else if (drive->hasAttributeAndIsTrue("ATTR_NAME_DRIVE_MANAGED_SED_IS_ENTERPRISE")) {
            key += "_ENTERPRISE_SED";
        }
    }
    if (drive->getValueFor("ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT") ==
        "ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_DM") {
        key += "_SMR_DM";
    }
    // With the parts above, a SATA SSD with 4096-byte blocks and no other feature gives
    // "ATTR_VALUE_ARRAY_DRIVE_SATA_SSD_4K".
    if (contains(drive->getValueFor("ATTR_NAME_BLOCK_SIZE"), "4096")) {
        key += "_4K";
    }
    return key;
}

std::string ArrayController::toStringImpl() const
{
    return "AC:" + m_uniqueId;
}

bool ArrayController::operator==(Core::Device const& other) const
{
    auto const* controller = dynamic_cast<ArrayController const*>(&other);
    return controller != nullptr && controller->m_uniqueId == m_uniqueId;
}

void ArrayController::UpdateWith(DevicePtr device)
{
    // The cast comes before Clear, so an empty pointer or a device of another class leaves this
    // controller's attributes intact.
    auto const* newer = dynamic_cast<ArrayController const*>(device.get());
    if (newer == nullptr) {
        return;
    }
    Clear();
    m_allowRAID56 = newer->m_allowRAID56;
    m_allowNWayMirror = newer->m_allowNWayMirror;
    m_RAID5Supported = newer->m_RAID5Supported;
    m_extendedDrivemapSupport = newer->m_extendedDrivemapSupport;
    m_over2TBSupport = newer->m_over2TBSupport;
    m_splitMirrorSupport = newer->m_splitMirrorSupport;
    m_velaArrayMode = newer->m_velaArrayMode;
    m_transformationMemorySize = newer->m_transformationMemorySize;
    m_powerlessTransformSupport = newer->m_powerlessTransformSupport;
    m_statusReadFailedOnly = newer->m_statusReadFailedOnly;
    // Failures are added to the ones already held, not replaced. Without this check, an update
    // from the object itself would grow the list while the loop walks it.
    if (&newer->m_findingFailures != &m_findingFailures) {
        for (Storage::FindingFailures::Entry const& entry : newer->m_findingFailures.entries()) {
            m_findingFailures.add(entry.structure, entry.unit, entry.failure, entry.dumpReadsItself);
        }
    }
}

Core::OperationReturn ArrayController::performImpl(Core::VisitorDevice& visitor)
{
    return dispatchVisit(visitor, *this);
}

// Relies on the child's type attribute being published before it is added. With children port,
// array A, array B, a new enclosure goes in before A. An array, or a first child of another kind,
// falls through to the base class.
bool ArrayController::addChildImpl(DevicePtr device)
{
    if (!isLogical(device)) {
        for (ChildIterator it = beginChild(); it != endChild(); ++it) {
            if (isLogical(*it)) {
                insertChild(it, device);
                // Returning at once matters: the insertion may invalidate the iterator, and going
                // on would insert the device again before the next array.
                return true;
            }
        }
    }
    return DeviceComposite::addChildImpl(device);
}

bool isLogical(Common::shared_ptr<Core::Device> device)
{
    return device && device->hasAttributeAndIs(Interface::MIRTMod::Device::ATTR_NAME_TYPE, "ATTR_VALUE_TYPE_ARRAY");
}

} // namespace Schema
