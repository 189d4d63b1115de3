#pragma once

#include <optional>

#include "command/scsi/SenseData.h"
#include "command/sending/DeviceReadiness.h"
#include "core/tree/Device.h"

// The readiness unit of a device of the tree (command/sending/DeviceReadiness.h):
// an array controller, or a logical or physical drive behind one; none for
// any other device (the commands of an enclosure, a SEP or an array count
// for their controller).
std::optional<DeviceReadiness::Unit> ReadinessUnit(Core::Device const& device);

// Whether a device of the tree was still not ready when this report
// operation's retry window was spent, and brought no good data since: the
// answer that made it not ready; none for a device without a unit of its
// own (ReadinessUnit).
std::optional<SenseFields> DeviceNotReady(Core::Device const& device);
