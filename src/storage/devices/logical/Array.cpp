/*
 * Models a RAID array through its drive maps and recognises it again after its layout has changed.
 * The constructor copies what discovery found, the two number methods edit the logical drive map
 * in between, and UpdateWith overwrites it all with the state of a rediscovered array. operator==
 * decides from the maps alone whether two objects are the same array; the array number plays no
 * part, so a renumbered array is still found and then takes its new number.
 */
#include "storage/devices/logical/Array.h"

#include <algorithm>

#include "core/MIRTModVocabulary.h"
#include "storage/devices/StorageSystemIdentity.h"
#include "storage/vocabulary/ArrayVocabulary.h"

namespace Schema {

namespace AR = Interface::StorageMod::Array;

namespace {

// Whether the two maps list the same drives: equal over the bytes both hold,
// no drive beyond them in the longer one.
bool sameDrives(DriveMap const& a, DriveMap const& b)
{
    std::uint64_t const common = std::min(a.length(), b.length());
    for (std::uint64_t i = 0; i < common; ++i) {
        if (a.data()[i] != b.data()[i]) {
            return false;
        }
    }
    // Maps of different length can still be the same: bytes {05} and {05, 00} are equal, {05} and
    // {05, 01} are not. With equal lengths the loop below has nothing to check.
    DriveMap const& longer = a.length() > b.length() ? a : b;
    for (std::uint64_t i = common; i < longer.length(); ++i) {
        if (longer.data()[i] != 0) {
            return false;
        }
    }
    return true;
}

} // namespace

Array::Array(unsigned short const& number, LogicalDriveMap const& logicalDrives, PhysicalDriveMap const& dataDrives,
             PhysicalDriveMap const& transientDataDrives, PhysicalDriveMap const& spareDrives,
             PhysicalDriveMap const& activeSpares, PhysicalDriveMap const& failedDrives,
             Common::list<LogicalDriveDetails> const& details, ArraySpareType spareType, bool acceleratedIOMode)
    : m_details(details),
      m_number(number),
      m_logicalDrives(logicalDrives),
      m_dataDrives(dataDrives),
      m_transientDataDrives(transientDataDrives),
      m_spareDrives(spareDrives),
      m_activeSpares(activeSpares),
      m_failedDrives(failedDrives),
      m_spareType(spareType),
      m_acceleratedIOMode(acceleratedIOMode)
{
    Receive(Core::Attribute(Interface::MIRTMod::Device::ATTR_NAME_TYPE, Core::AttributeValue(AR::ATTR_VALUE_TYPE_ARRAY)));
    Receive(Core::Attribute(AR::ATTR_NAME_ARRAY_NUMBER, Core::AttributeValue(std::to_string(number))));
    // The spare type alone decides this, even when the spare map is empty. A value other than
    // these two publishes no rebuild mode.
    if (spareType == SPARE_TYPE_DEDICATED) {
        Receive(Core::Attribute(AR::ATTR_NAME_SPARE_REBUILD_MODE,
                                Core::AttributeValue(AR::ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED)));
    } else if (spareType == SPARE_TYPE_ROAMING) {
        Receive(Core::Attribute(AR::ATTR_NAME_SPARE_REBUILD_MODE,
                                Core::AttributeValue(AR::ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING)));
    }
}

void Array::AddLogicalDriveNumber(unsigned short n)
{
    // Only the map changes here. The list behind logicalDriveDetails() keeps its entries until
    // UpdateWith replaces it, so the two can differ in the meantime; the same holds for removal
    // below.
    m_logicalDrives.set(n, true);
}

void Array::RemoveLogicalDriveNumber(unsigned short n)
{
    m_logicalDrives.set(n, false);
}

std::string Array::driveTypeMixing(unsigned char const& code)
{
    // The position is the controller's code, from 0 for not allowed to 9 for NVMe only, so new
    // entries belong at the end. Codes from 10 up fall back to not allowed.
    static char const* const mixing[] = {
        AR::ATTR_VALUE_DRIVE_TYPE_MIXING_NOT_ALLOWED,   AR::ATTR_VALUE_DRIVE_TYPE_MIXING_NO_RESTRICTION,
        AR::ATTR_VALUE_DRIVE_TYPE_MIXING_SAS_HDD_ONLY,  AR::ATTR_VALUE_DRIVE_TYPE_MIXING_SATA_HDD_ONLY,
        AR::ATTR_VALUE_DRIVE_TYPE_MIXING_SSD_ONLY,      AR::ATTR_VALUE_DRIVE_TYPE_MIXING_SAS_SSD_ONLY,
        AR::ATTR_VALUE_DRIVE_TYPE_MIXING_SATA_SSD_ONLY, AR::ATTR_VALUE_DRIVE_TYPE_MIXING_SAS_ONLY,
        AR::ATTR_VALUE_DRIVE_TYPE_MIXING_SATA_ONLY,     AR::ATTR_VALUE_DRIVE_TYPE_MIXING_NVME_ONLY,
    };
    return code < std::size(mixing) ? mixing[code] : AR::ATTR_VALUE_DRIVE_TYPE_MIXING_NOT_ALLOWED;
}

std::string Array::toStringImpl() const
{
    return storageSystemIdentity(*this) + ",A:" + std::to_string(m_number);
}

bool Array::operator==(Core::Device const& other) const
{
    auto const* array = dynamic_cast<Array const*>(&other);
    // The shared drive is checked first because logical drive numbers are reused: two arrays on
    // separate drives may both list logical drive 0 and would otherwise count as the same.
    if (array == nullptr || !m_dataDrives.sharesADriveWith(array->m_dataDrives)) {
        return false;
    }
    // One of the two maps may change between discoveries. Data drives 1 to 3 with logical drive 0
    // still match after drive 4 is added (same logical drives) or after logical drive 1 is created
    // (same data drives), but not after both.
    return sameDrives(m_dataDrives, array->m_dataDrives) || sameDrives(m_logicalDrives, array->m_logicalDrives);
}

void Array::UpdateWith(DevicePtr device)
{
    auto const* array = dynamic_cast<Array const*>(device.get());
    if (array == nullptr) {
        return;
    }
    m_number = array->m_number;
    m_logicalDrives = array->m_logicalDrives;
    m_dataDrives = array->m_dataDrives;
    m_transientDataDrives = array->m_transientDataDrives;
    m_spareDrives = array->m_spareDrives;
    m_activeSpares = array->m_activeSpares;
    m_failedDrives = array->m_failedDrives;
    m_spareType = array->m_spareType;
    // An update with itself does not return early, since the deleted mark must still be cleared
    // below; only the list copy is skipped.
    if (array != this) {
        m_details = array->m_details;
    }
    m_acceleratedIOMode = array->m_acceleratedIOMode;
    m_deleted = false;
}

Core::OperationReturn Array::performImpl(Core::VisitorDevice& visitor)
{
    return dispatchVisit(visitor, *this);
}

} // namespace Schema
