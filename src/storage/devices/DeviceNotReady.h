#pragma once

#include <optional>
#include <string>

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

// The sense of a not-ready answer in words: "(sense key 02h, ASC 04h, ASCQ
// 01h)".
std::string NotReadySense(SenseFields const& sense);

// The length of the report operation's retry window, in seconds.
unsigned RetryWindowSeconds();

// The device's note while the report shows it not ready
// (DeviceReadiness::NotReadyAsShown): "Not ready (sense key 02h, ASC 04h,
// ASCQ 01h) when the retry window of 120 seconds was spent"; none for any
// other device.
std::optional<std::string> NotReadyNoteOf(Core::Device const& device);
