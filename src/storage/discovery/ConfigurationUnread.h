#pragma once

// Whether a logical drive's configuration (50h) of a controller went unread
// in the latest scan: the controller holds the record of its failure
// (LogicalDriveScan.h). What that number holds is unknown, a logical drive
// on any of the controller's arrays among the possibilities, so what is
// counted or measured over its logical drives is not known either.

#include "common/containers/SharedPtr.h"
#include "core/tree/Device.h"

namespace Schema {
class ArrayController;
}

namespace LogicalDriveScan {

// The section a logical drive's configuration read fills, under which the
// controller records its failure (the unit: "Logical Drive N").
inline constexpr char CONFIGURATION_STRUCTURE[] = "LOGICAL_DRIVE_CONFIG";

// True while the controller holds a record of CONFIGURATION_STRUCTURE: a
// configuration failed, or answered what cannot be one.
bool configurationUnread(Schema::ArrayController const& controller);

// The same of the array controller `device` is or is below; false for none
// (or a failed controller, which keeps no records).
bool configurationUnread(Common::shared_ptr<Core::Device> const& device);

} // namespace LogicalDriveScan
