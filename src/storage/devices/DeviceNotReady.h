#pragma once

#include <optional>

#include "command/scsi/SenseData.h"
#include "core/tree/Device.h"

// Whether a device of the tree was still not ready when this report
// operation's retry window was spent, and brought no good data since
// (command/sending/DeviceReadiness.h): the answer that made it not ready,
// for an array controller or a logical or physical drive behind one; none
// for any other device (the commands of an enclosure, a SEP or an array
// count for their controller).
std::optional<SenseFields> DeviceNotReady(Core::Device const& device);
