#pragma once

// The device side of the diagnostics API: which devices can be diagnosed,
// the selection that the report, log and console functions act on, and the
// display details of a selected controller. Main thread only, after
// TVKSDL::SDLInitialize, never while a report job runs.

#include <map>
#include <string>

#include "common/containers/SharedPtr.h"
#include "common/containers/Vector.h"
#include "core/attributes/NamedText.h"
#include "core/tree/Device.h"

namespace TVKSDL {

// The device classes a caller may ask for; each text equals its own name.
// Any other text (also one differing only in case) is no class.
DRAVIX_NAMED_TEXT(SDLClassAllDevices)
DRAVIX_NAMED_TEXT(SDLClassKVRReport)
DRAVIX_NAMED_TEXT(SDLClassSSDReport)
DRAVIX_NAMED_TEXT(SDLClassHasConsole)

// The unique identifiers of the array controllers, in depth-first order
// from the root, after a top-level re-enumeration of the API's root (the
// command cache cleared first; every device walked is registered; devices
// found below controllers and host bus adapters by earlier walks leave the
// tree). The same list for every class; empty, with nothing re-enumerated,
// for no class. Host bus adapters and failed controllers are not listed.
Common::vector<std::string> SDLEnumerateDiagDevices(std::string const& deviceClass);

// Makes the registered device with that identifier the whole selection and
// answers true. False, the selection unchanged, when no walk has registered
// the identifier or no device of the tree carries it any more (a device that
// has left the tree is not selectable). Re-enumerates nothing.
bool SDLSelectDiagDevice(std::string const& deviceId);

// Empties the selection; for a class, re-enumerates the top level as
// SDLEnumerateDiagDevices does and selects, in the root's child order, its
// array controllers and failed controllers, and its host bus adapters
// unless the class is SDLClassHasConsole; true, also when nothing was
// selected. For no class: false, the selection left empty.
bool SDLSelectAllDevices(std::string const& deviceClass);

// Empties the selection.
void SDLUnselectAllDevices();

// For a selection of exactly one array controller, "SLOT" and "LABEL" as
// TVKSDL_PRIVATE::_GetControllerSlotLocationAndLabel gives them; otherwise
// an empty map.
std::map<std::string, std::string> SDLGetDeviceDetails();

} // namespace TVKSDL

namespace TVKSDL_PRIVATE {

// Registers the device under its ATTR_NAME_UNIQUE_ID, replacing an earlier
// entry; the callback the API's re-enumerations hand every walked device to.
void _RegisterDiagDeviceCallback(Common::shared_ptr<Core::Device> device);

} // namespace TVKSDL_PRIVATE
