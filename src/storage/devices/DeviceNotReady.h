#pragma once

#include <optional>

#include "command/scsi/SenseData.h"
#include "core/tree/Device.h"

// Whether a device of the tree used up its retry window in this report
// operation without becoming ready (command/sending/DeviceReadiness.h): the answer
// that closed the window, for an array controller or a logical or physical
// drive behind one that did; none for any other device (the commands of an
// enclosure, a SEP or an array count for their controller).
std::optional<SenseFields> DeviceNotReady(Core::Device const& device);
