#pragma once

#include "common/containers/List.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "storage/devices/Visitor.h"
#include "storage/devices/logical/DriveGroup.h"

namespace Schema {

class ParityGroup;
using VisitorParityGroup = Visitor<ParityGroup>;

// One parity group of a logical drive; a child of the drive, identity
// "<drive's identity>,PG:<number>".
class ParityGroup : public DriveGroup<ParityGroup>, public DeviceOperationRegistry<ParityGroup> {
public:
    // Publishes ATTR_NAME_TYPE = ATTR_VALUE_TYPE_PARITY_GROUP and
    // ATTR_NAME_PARITY_GROUP_NUMBER = the number; keeps a copy of the members.
    ParityGroup(unsigned char const& number, Common::list<unsigned short> const& drives);
    ParityGroup(ParityGroup const& other) = default;
    ~ParityGroup() override = default;
};

} // namespace Schema
