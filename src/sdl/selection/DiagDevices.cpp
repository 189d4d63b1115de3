#include "sdl/selection/DiagDevices.h"

#include "common/containers/Pair.h"
#include "core/MIRTModVocabulary.h"
#include "core/attributes/AttributeValue.h"
#include "core/tree/DeviceFinder.h"
#include "sdl/SDLGlobals.h"
#include "sdl/job/ReportOperation.h"
#include "sdl/presenter/ControllerSlotLocation.h"
#include "sdl/selection/ReenumeratePredicates.h"
#include "sdl/selection/SupportedControllers.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/FailedArrayControllerVocabulary.h"

namespace TVKSDL {

namespace {

namespace MIRT = Interface::MIRTMod;
namespace Storage = Interface::StorageMod;
using DevicePtr = Common::shared_ptr<Core::Device>;

bool isClass(std::string const& deviceClass)
{
    for (char const* known : {SDLClassKVRReport, SDLClassSSDReport, SDLClassAllDevices, SDLClassHasConsole}) {
        if (deviceClass == known) {
            return true;
        }
    }
    return false;
}

std::string typeOf(DevicePtr const& device)
{
    return device->getValueFor(MIRT::Device::ATTR_NAME_TYPE);
}

std::string uniqueIdOf(DevicePtr const& device)
{
    return device->getValueFor(MIRT::Device::ATTR_NAME_UNIQUE_ID);
}

// Discovery at the top level of the API's root, every walked device
// registered. A selection begins a report operation.
void reenumerateTopLevel()
{
    DevicePtr const root = TVKSDL_PRIVATE::SDLGlobals().rootDevice;
    TVKSDL_PRIVATE::BeginReportOperation();
    TVKCOMMON::TopLevelReenumeratePredicateWithCallback const predicate(
        root, &TVKSDL_PRIVATE::_RegisterDiagDeviceCallback);
    root->Reenumerate(predicate);
}

// The first device of the API's tree with that attribute value, in
// depth-first order; empty when none.
DevicePtr findInTree(char const* name, std::string const& value)
{
    Core::DeviceFinder finder(TVKSDL_PRIVATE::SDLGlobals().rootDevice);
    finder.AddAttribute(Common::pair<std::string, Core::AttributeValue>(name, Core::AttributeValue(value)));
    return finder.find(Core::DeviceFinder::DOWN);
}

} // namespace

Common::vector<std::string> SDLEnumerateDiagDevices(std::string const& deviceClass)
{
    Common::vector<std::string> ids;
    if (!isClass(deviceClass)) {
        return ids;
    }
    reenumerateTopLevel();
    Core::DeviceFinder finder(TVKSDL_PRIVATE::SDLGlobals().rootDevice);
    finder.AddAttribute(Common::pair<std::string, Core::AttributeValue>(
        MIRT::Device::ATTR_NAME_TYPE, Core::AttributeValue(Storage::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)));
    Core::DeviceFinder::DeviceList controllers;
    finder.find(controllers, Core::DeviceFinder::DOWN);
    for (DevicePtr const& controller : controllers) {
        ids.push_back(uniqueIdOf(controller));
    }
    return ids;
}

bool SDLSelectDiagDevice(std::string const& deviceId)
{
    TVKSDL_PRIVATE::_SDLGlobals& globals = TVKSDL_PRIVATE::SDLGlobals();
    if (globals.diagDevices.find(deviceId) == globals.diagDevices.end()) {
        return false;
    }
    // The registry keeps devices that later walks removed; only one the tree
    // still holds may be selected, and the registry then holds that one.
    DevicePtr const live = findInTree(MIRT::Device::ATTR_NAME_UNIQUE_ID, deviceId);
    if (!live) {
        return false;
    }
    TVKSDL_PRIVATE::_RegisterDiagDeviceCallback(live);
    globals.selectedDeviceIds.clear();
    globals.selectedDeviceIds.push_back(deviceId);
    return true;
}

bool SDLSelectAllDevices(std::string const& deviceClass)
{
    TVKSDL_PRIVATE::_SDLGlobals& globals = TVKSDL_PRIVATE::SDLGlobals();
    globals.selectedDeviceIds.clear();
    if (!isClass(deviceClass)) {
        return false;
    }
    reenumerateTopLevel();
    bool const withAdapters = deviceClass != SDLClassHasConsole;
    for (DevicePtr const& child : globals.rootDevice->childSnapshot()) {
        std::string const type = typeOf(child);
        if (type == Storage::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER ||
            type == Storage::FailedArrayController::ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER ||
            (withAdapters && type == Storage::HostBusAdapter::ATTR_VALUE_TYPE_HBA)) {
            globals.selectedDeviceIds.push_back(uniqueIdOf(child));
        }
    }
    return true;
}

void SDLUnselectAllDevices()
{
    TVKSDL_PRIVATE::SDLGlobals().selectedDeviceIds.clear();
}

std::map<std::string, std::string> SDLGetDeviceDetails()
{
    std::map<std::string, std::string> details;
    TVKSDL_PRIVATE::_SDLGlobals& globals = TVKSDL_PRIVATE::SDLGlobals();
    if (globals.selectedDeviceIds.size() != 1) {
        return details;
    }
    auto const entry = globals.diagDevices.find(globals.selectedDeviceIds[0]);
    if (entry == globals.diagDevices.end() || !entry->second ||
        typeOf(entry->second) != Storage::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER) {
        return details;
    }
    bool embedded = false;
    std::string slot;
    std::string location;
    std::string label;
    TVKSDL_PRIVATE::_GetControllerSlotLocationAndLabel(entry->second, embedded, slot, location, label);
    details["SLOT"] = slot;
    details["LABEL"] = label;
    return details;
}

} // namespace TVKSDL

namespace TVKSDL_PRIVATE {

void _RegisterDiagDeviceCallback(Common::shared_ptr<Core::Device> device)
{
    if (!device) {
        return;
    }
    TVKSDL_PRIVATE::SDLGlobals().diagDevices.insert(Common::pair<std::string, Common::shared_ptr<Core::Device>>(
        device->getValueFor(Interface::MIRTMod::Device::ATTR_NAME_UNIQUE_ID), device));
}

} // namespace TVKSDL_PRIVATE
