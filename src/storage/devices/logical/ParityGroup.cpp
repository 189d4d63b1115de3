/*
 * Hands DriveGroup the type value, number attribute and identity tag that mark a parity group; it
 * adds no logic of its own.
 */
#include "storage/devices/logical/ParityGroup.h"

#include "storage/vocabulary/ParityGroupVocabulary.h"

namespace Schema {

ParityGroup::ParityGroup(unsigned char const& number, Common::list<unsigned short> const& drives)
    : DriveGroup<ParityGroup>(number, drives, Interface::StorageMod::ParityGroup::ATTR_VALUE_TYPE_PARITY_GROUP,
                               Interface::StorageMod::ParityGroup::ATTR_NAME_PARITY_GROUP_NUMBER, ",PG:")
{
}

} // namespace Schema
