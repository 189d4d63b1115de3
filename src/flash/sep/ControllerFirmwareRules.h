#pragma once

#include <span>

#include "core/tree/Device.h"

// The lowest controller firmware with which an operation on a device behind
// the controller may run, as a table of rules: a rule names a controller
// (ATTR_NAME_CONTROLLER_NAME) or a firmware family
// (ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY) and a minimum version.
namespace Flash {

struct ControllerFirmwareRule {
    enum class Key { Name, Family };
    Key key = Key::Name;
    char const* value = nullptr;
    float minimumVersion = 0.0f;
    bool anyVersion = false;  // the name or family alone suffices
};

// Whether any rule passes for the controller: its name or family equals the
// rule's value exactly and its ATTR_NAME_FIRMWARE_VERSION, read as the
// leading decimal number of the text (0 without one), is at least the
// minimum (compared as floats). A controller without a firmware version
// counts as version 0 and its name is not read, so only its family rules
// can pass.
bool PassesControllerFirmwareRules(Core::Device const& controller, std::span<ControllerFirmwareRule const> rules);

// The lowest controller firmware that lets the backplane processors (SEP)
// behind it be flashed, by the enclosure firmware flash and the SEP firmware
// flash alike.
std::span<ControllerFirmwareRule const> SEPFlashFirmwareRules();

} // namespace Flash
