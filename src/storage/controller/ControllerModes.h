#pragma once

#include "core/tree/Device.h"

// A controller's RAID or HBA mode as the attributes of the controller
// information read state it. A missing attribute reads as "not HBA"; the
// yes/no attribute counts only when its value ends in "_TRUE".
namespace ControllerModes {

// HBA mode by either statement: ATTR_NAME_CONTROLLER_MODE is
// ATTR_VALUE_CONTROLLER_MODE_HBA, or ATTR_NAME_HBA_MODE_ENABLED is true.
bool inHBAModeByEither(Core::Device const& controller);

// ATTR_NAME_CONTROLLER_MODE decides when the controller has it (HBA or
// not); without it, ATTR_NAME_HBA_MODE_ENABLED is
// ATTR_VALUE_HBA_MODE_ENABLED_TRUE.
bool inHBAMode(Core::Device const& controller);

// ATTR_NAME_PENDING_CONTROLLER_MODE decides when the controller has it
// (ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA or not); without it,
// ATTR_NAME_HBA_MODE_ENABLED is ATTR_VALUE_HBA_MODE_ENABLED_TRUE.
bool hbaModePending(Core::Device const& controller);

// ATTR_NAME_HBA_MIXED_MODE_SUPPORTED is true.
bool hbaMixedModeSupported(Core::Device const& controller);

} // namespace ControllerModes
