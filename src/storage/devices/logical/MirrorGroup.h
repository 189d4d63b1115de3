#pragma once

#include "common/containers/List.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "storage/devices/Visitor.h"
#include "storage/devices/logical/DriveGroup.h"

namespace Schema {

class MirrorGroup;
using VisitorMirrorGroup = Visitor<MirrorGroup>;

// One mirror group of a logical drive; a child of the drive, identity
// "<drive's identity>,MG:<number>".
class MirrorGroup : public DriveGroup<MirrorGroup>, public DeviceOperationRegistry<MirrorGroup> {
public:
    // Publishes ATTR_NAME_TYPE = ATTR_VALUE_TYPE_MIRROR_GROUP and
    // ATTR_NAME_MIRROR_GROUP_NUMBER = the number; keeps a copy of the members.
    MirrorGroup(unsigned char const& number, Common::list<unsigned short> const& drives);
    MirrorGroup(MirrorGroup const& other) = default;
    ~MirrorGroup() override = default;
};

} // namespace Schema
