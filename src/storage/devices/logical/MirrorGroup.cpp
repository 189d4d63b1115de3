/*
 * Hands DriveGroup the type value, number attribute and identity tag that mark a mirror group; it
 * adds no logic of its own.
 */
#include "storage/devices/logical/MirrorGroup.h"

#include "storage/vocabulary/MirrorGroupVocabulary.h"

namespace Schema {

MirrorGroup::MirrorGroup(unsigned char const& number, Common::list<unsigned short> const& drives)
    : DriveGroup<MirrorGroup>(number, drives, Interface::StorageMod::MirrorGroup::ATTR_VALUE_TYPE_MIRROR_GROUP,
                               Interface::StorageMod::MirrorGroup::ATTR_NAME_MIRROR_GROUP_NUMBER, ",MG:")
{
}

} // namespace Schema
