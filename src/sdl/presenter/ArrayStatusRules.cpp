// Status messages of an array: its status, free-space gaps, redundant paths,
// split-mirror roles and unaligned logical drives.

#include "sdl/presenter/KVRPresenter.h"
#include "sdl/presenter/StatusRules.h"
#include "storage/vocabulary/ArrayVocabulary.h"

namespace TVKSDL_PRIVATE::StatusRules {

namespace {

namespace AR = Interface::StorageMod::Array;

// The rows hold values of a single attribute, which is named where the table is used. The severity
// constants are also what severityCode compares against, so a different severity text would be
// counted there as 0, critical.
constexpr StatusRow statusRows[] = {
    {AR::ATTR_VALUE_STATUS_FAILED, KVR_STATUS_CRITICAL, "Array status: The array has failed"},
    {AR::ATTR_VALUE_STATUS_HAS_ERASING_DRIVE, KVR_STATUS_WARNING,
     "The array currently has a drive erase operation queued, running, stopped or completed on a logical or "
     "physical drive"},
    {AR::ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE, KVR_STATUS_INFORMATIONAL,
     "Array status: The array contains one logical drive that is undergoing offline rapid parity initialization. "
     "Some operations on this array will be unavailable until the rapid parity initialization process completes."},
    {AR::ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL, KVR_STATUS_WARNING,
     "Array status: The array has a spare drive assigned which is smaller than the smallest data drive in the "
     "array. Some operations in the array will not be available."},
};

// Each of these rows names its own attribute, so the conditions are independent of each other: an
// array with both gaps and a path failure can get both messages.
constexpr AttributeRule conditionRules[] = {
    {AR::ATTR_NAME_ARRAY_HAS_GAPS, AR::ATTR_VALUE_ARRAY_HAS_GAPS_TRUE, KVR_STATUS_WARNING,
     "Array status: The array contains at least one free space fragment before or between logical drives. This "
     "condition does not affect the reliability or performance of existing logical drives. However, some array "
     "and logical drive operations will be unavailable until the space is consolidate and reclaimed.  Run the "
     "Consolidate Array Free Space operation."},
    {AR::ATTR_NAME_MULTI_DOMAIN_STATUS, AR::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE, KVR_STATUS_WARNING,
     "Redundant Path Failure: Multi-domain path failure"},
};

// Only the orphaned backup is a warning, as it asks for the array to be activated or deleted; the
// other two roles merely limit operations.
constexpr StatusRow splitMirrorRows[] = {
    {AR::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY, KVR_STATUS_INFORMATIONAL,
     "Array status: This is the primary array in a split mirror backup set. Some operations on this array are not "
     "allowed"},
    {AR::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP, KVR_STATUS_INFORMATIONAL,
     "Array status: This is a split mirror backup array. Some operations on this array are not allowed."},
    {AR::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN, KVR_STATUS_WARNING,
     "Array status: This is a split mirror backup array with a missing primary array. The array must be either "
     "activated or deleted."},
};

// Kept apart from conditionRules because it depends on the array type. Moved there, it would also
// be reported for split-mirror arrays.
constexpr AttributeRule unalignedRule[] = {
    {AR::ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES, AR::ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_TRUE,
     KVR_STATUS_WARNING,
     "Array status: This array contains at least one logical drive which is not aligned to the optimal physical "
     "drive block size."},
};

} // namespace

// The array is dereferenced without a test, so the handle must not be empty. Messages are added in
// the order status, conditions, then split-mirror role or alignment.
void arrayStatus(DevicePtr const& array, StatusMessages& messages)
{
    pushFirstMatch(messages, array->getValueFor(AR::ATTR_NAME_STATUS), statusRows);
    pushEveryMatch(messages, *array, conditionRules);
    // A split-mirror array is not told about alignment.
    if (!pushAttributeMatch(messages, *array, AR::ATTR_NAME_ARRAY_TYPE, splitMirrorRows)) {
        // Reached only when no split-mirror row matched. A primary split-mirror array with
        // unaligned drives therefore gets its role message alone, while an ordinary array with
        // such drives gets the warning.
        pushEveryMatch(messages, *array, unalignedRule);
    }
}

} // namespace TVKSDL_PRIVATE::StatusRules
