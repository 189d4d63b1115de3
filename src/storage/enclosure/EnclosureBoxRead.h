#pragma once

#include <string>

#include "command/controller/BMICDevice.h"
#include "core/operations/OperationReturn.h"
#include "storage/devices/enclosures/StorageEnclosure.h"
#include "storage/enclosure/PlausibleBusParameters.h"

namespace Operations {

// The box a record of its bus parameters names, as enclosure discovery and
// the enclosure's readers name it: "Box index 2", "Box index 2, target 1".
std::string boxUnitName(Schema::StorageEnclosure::DriveCageLocation const& location);

// The answer of a read of the bus parameters (Sense Bus Parameters, 65h) of
// an enclosure's box at `location` that succeeded, judged by a reader that
// runs once the enclosure stands (its information read, its drive cage,
// SEP and expander discovery, its port association); `sense` was sent
// through `sender`. True when it can be a box's parameters: the enclosure
// forgets its record of an earlier answer that could not be.
//
// Otherwise the answer is a failure of the reader's operation: `result`,
// when it still reports success, becomes ATTR_VALUE_STATUS_FAILURE with what
// is wrong with the answer as ATTR_NAME_OPERATION_FAILURE_REASON; and the
// enclosure records it (readFailures, "SENSE_BUS_PARAMETERS" with the box's
// name): the command succeeded, so nothing else would say why the enclosure
// shows nothing of it. A failed send is the reader's own to handle (the
// enclosure's dump records a send that fails again).
bool judgeEnclosureBox(Schema::StorageEnclosure& enclosure, Schema::StorageEnclosure::DriveCageLocation const& location,
                       PlausibleBusParameters::Command const& sense, BMICDevice const& sender,
                       Core::OperationReturn& result);

} // namespace Operations
