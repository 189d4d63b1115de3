/*
 * Turns the storage adapters the system lists into controller children of the root. Handles are
 * sorted by slot, and each one is parsed into an Adapter record that the later steps read and fill
 * in. An adapter with status "OK" is normally sent an identify; if that succeeds it becomes an
 * ArrayController, and in the other cases a FailedArrayController built from the same record. The
 * unique id links one discovery to the next: through it an earlier failed controller is found
 * again, and its remembered identify answer decides whether a new identify is sent. Attributes are
 * published before the device is handed to the root.
 */
#include "storage/discovery/DiscoverArrayController.h"

#include <algorithm>
#include <cstring>

#include "command/controller/BmicCommandCatalogue.h"
#include "command/controller/ConcreteBMICDevice.h"
#include "command/controller/GetSenseFeaturePages.h"
#include "command/controller/SenseControllerCommand.h"
#include "command/sending/DeviceReadiness.h"
#include "command/iterators/StorageAdapterIterator.h"
#include "common/containers/Algorithm.h"
#include "common/text/Conversion.h"
#include "common/containers/List.h"
#include "common/text/Strings.h"
#include "core/tree/ModRoot.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/controllers/FailedArrayController.h"
#include "storage/devices/Crc32.h"
#include "storage/devices/FailureOfCommand.h"
#include "storage/controller/ReadArrayControllerInfo.h"
#include "storage/models/WriteAllowedControllerDiscovery.h"
#include "storage/vocabulary/ModRootVocabulary.h"

namespace Operations {

namespace {

using namespace Core::SysMod;

// The limits a controller's sender starts with, and those of a controller
// whose identify data give 0.
constexpr std::uint16_t DEFAULT_MAX_LOGICAL_UNITS = 32;
constexpr std::uint16_t DEFAULT_MAX_PHYSICAL_UNITS = 128;
// dwFixedStructureLength up to this: the identify data carry only the
// one-byte PCI slot.
constexpr std::uint32_t SHORT_IDENTIFY_LENGTH = 453;
// Tested in dwEvenMoreControllerFlags, and only after that field is known to be valid.
constexpr std::uint32_t SENSE_FEATURE_PAGES_SUPPORTED = 1u << 31;
// Part of the identity: the checksum covers the whole block, zero padding included, so another
// size would give controllers other unique ids.
constexpr std::size_t UNIQUE_ID_BLOCK = 256;
// The section a controller's identify fills, which its record stands for.
char const IDENTIFY_STRUCTURE[] = "IDENTIFY_CONTROLLER";

// Both discoverAdapter and AskIdentifyAgain build their unit here, so they ask about the same
// readiness state for the same handle.
DeviceReadiness::Unit readinessUnitOf(std::string const& handle)
{
    return DeviceReadiness::Unit{getDeviceUniqueKey(handle), DeviceReadiness::Unit::Kind::Controller, 0};
}

// The root's failed controller of that unique id; null when it has none.
Schema::FailedArrayController const* failedChild(Schema::ModRoot& root, std::string const& uniqueId)
{
    // A throwaway device that serves only as the comparison key for the children.
    Schema::FailedArrayController const probe(uniqueId);
    for (Common::shared_ptr<Core::Device> const& child : root.childSnapshot()) {
        if (*child == probe) {
            // The pointer is borrowed: the snapshot ends with this function, so it is good only
            // while the root keeps the child. discoverAdapter copies what it needs before a new
            // child is handed over.
            return dynamic_cast<Schema::FailedArrayController const*>(child.get());
        }
    }
    return nullptr;
}

} // namespace

std::string DiscoverArrayController::nameImpl() const
{
    return Interface::StorageMod::ModRoot::OPERATION_DISCOVER_ARRAY_CONTROLLERS;
}

// Equal slot texts give false in both directions, as a sort predicate must.
bool DiscoverArrayController::slotSortPredicate(std::string first, std::string second)
{
    auto slotOf = [](std::string const& handle) {
        DeviceInfoArray fields;
        toPropertyTable(handle, fields);
        return fields[DEVICE_INFO_SLOT] == "UNKNOWN" ? std::string("S:0") : fields[DEVICE_INFO_SLOT];
    };
    return slotOf(first) < slotOf(second);
}

std::string DiscoverArrayController::uniqueIdFor(DeviceInfoArray const& fields)
{
    std::string const key =
        Common::Trim(fields[DEVICE_INFO_SLOT]) + ":" + fields[DEVICE_INFO_PCI_ADDRESS] + ":" + fields[DEVICE_INFO_BASE_ID];
    char block[UNIQUE_ID_BLOCK] = {};
    // At most 255 characters are copied, so the last byte stays zero; a longer key is cut and
    // differences after that point don't count.
    std::memcpy(block, key.data(), std::min(key.size(), UNIQUE_ID_BLOCK - 1));
    return std::to_string(Schema::crc32(std::string_view(block, sizeof block)));
}

Core::OperationReturn DiscoverArrayController::visit(Schema::ModRoot& root)
{
    StorageAdapterIterator const adapters;
    // A copy, because the iterator is const and the list is sorted in place.
    Common::list<std::string> handles = adapters.raidControllers;
    Common::sort(handles.begin(), handles.end(), slotSortPredicate);
    for (std::string const& handle : handles) {
        // An adapter that is not taken gives null, which is passed on as well.
        handOverChild(root, discoverAdapter(root, handle));
    }
    return Core::OperationReturn();
}

Core::Device* DiscoverArrayController::discoverAdapter(Schema::ModRoot& root, std::string const& handle)
{
    Adapter adapter;
    adapter.handle = handle;
    toPropertyTable(handle, adapter.fields);
    adapter.statusText = adapter.fields[DEVICE_INFO_CONTROLLER_STATUS];
    // A text that is empty or longer than eight characters leaves 0.
    Conversion::xtoi(adapter.fields[DEVICE_INFO_PCI_VENDOR_DEVICE_ID], adapter.deviceId);
    Conversion::xtoi(adapter.fields[DEVICE_INFO_PCI_SUBSYSTEM_ID], adapter.subsystemId);
    adapter.uniqueId = uniqueIdFor(adapter.fields);
    adapter.location =
        ControllerLocation::parse(adapter.fields[DEVICE_INFO_SLOT], adapter.fields[DEVICE_INFO_PCI_ADDRESS]);
    // The lookup takes the ids as decimal text, subsystem first, so ids written as hexadecimal 10
    // are passed as "16".
    adapter.controllerName = WriteAllowedControllerDiscovery::controllerIDTostring(
        std::to_string(adapter.subsystemId), std::to_string(adapter.deviceId));
    // Decided before a sender exists, so an adapter that is not taken is sent no command.
    if (adapter.controllerName.empty() || !WriteAllowedControllerDiscovery::isControllerEnabled(adapter.controllerName)) {
        return nullptr;
    }

    Core::Device* device = nullptr;
    if (adapter.statusText == "OK") {
        Schema::FailedArrayController const* const earlier = failedChild(root, adapter.uniqueId);
        std::optional<SenseFields> const earlierAnswer =
            earlier != nullptr ? earlier->identifyComingUp() : std::optional<SenseFields>();
        DeviceReadiness::Unit const unit = readinessUnitOf(handle);
        // Both conditions are needed: without an earlier answer there is nothing to carry over,
        // and a unit no longer marked not ready is probed afresh.
        if (earlierAnswer && DeviceReadiness::NotReady(unit)) {
            // Not ready since its identify said so: it stays as the report
            // shows it, until AskIdentifyAgain finds it answering.
            adapter.statusText = "FAILED_COMMUNICATION";
            // Carried into the new failed controller; otherwise the next discovery would find no
            // earlier answer and send an identify again.
            adapter.comingUp = earlierAnswer;
            adapter.failures = earlier->readFailures();
        } else {
            device = probe(adapter, handle);
        }
    }
    // Null has three causes: a status other than "OK", a controller still coming up, or a failed
    // identify. The adapter's status text tells them apart.
    if (device == nullptr) {
        device = newFailedArrayController(adapter);
    }
    publishControllerAttributes(*device, adapter);
    return device;
}

Core::Device* DiscoverArrayController::probe(Adapter& adapter, std::string const& handle)
{
    // The controller's own limits are in the identify data still to be read, so this sender starts
    // with the defaults.
    ConcreteBMICDevice sender(handle, DEFAULT_MAX_LOGICAL_UNITS, DEFAULT_MAX_PHYSICAL_UNITS);
    SenseControllerCommand<IdentifyControllerTrait> identify;
    // On failure the adapter record takes the status, the sense answer and the failure, since the
    // command object ends with this function and newFailedArrayController reads only the record.
    if (!identify(sender)) {
        adapter.statusText = "FAILED_COMMUNICATION";
        adapter.comingUp = identify.comingUpSense();
        adapter.failures.add(IDENTIFY_STRUCTURE, std::string(), Storage::FailureOfCommand(identify));
        return nullptr;
    }
    Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identifyData = identify.buffer();
    _IDENTIFY_CONTROLLER const& data = *identifyData.get();

    // The validity check comes first, so the flag is not read from identify data that do not carry
    // it.
    bool const featurePages = ReadArrayControllerInfo::isEvenMoreControllerFlagsValid(identifyData) &&
                              (data.dwEvenMoreControllerFlags & SENSE_FEATURE_PAGES_SUPPORTED) != 0;
    Common::copy_ptr<_SENSE_FEATURE> features;
    if (featurePages) {
        GetSenseFeaturePages pages;
        if (pages(sender)) {
            // The two buffers may differ in size; the smaller one bounds the copy.
            std::memcpy(features.get(), pages.buffer().get(),
                        std::min<std::uint64_t>(features.byteSize(), pages.buffer().byteSize()));
        }
    }

    std::uint16_t const maxLogicalUnits =
        data.wMaximumLogicalDevicesSupported != 0 ? data.wMaximumLogicalDevicesSupported : DEFAULT_MAX_LOGICAL_UNITS;
    std::uint16_t const maxPhysicalUnits =
        data.wMaximumPhysicalDevicesSupported != 0 ? data.wMaximumPhysicalDevicesSupported : DEFAULT_MAX_PHYSICAL_UNITS;
    // A length of 453 selects bPCISlot and 454 selects wExtendedPCISlot. The choice is kept
    // because the "no slot" value depends on the width.
    adapter.shortSlot = data.dwFixedStructureLength <= SHORT_IDENTIFY_LENGTH;
    adapter.identifySlot =
        std::to_string(adapter.shortSlot ? unsigned{data.bPCISlot} : unsigned{data.wExtendedPCISlot});

    auto* controller = new Schema::ArrayController(handle, false, maxLogicalUnits, maxPhysicalUnits, adapter.uniqueId);
    // featurePages says that the identify data announce the pages, not that reading them worked.
    controller->InitializeSupport(identifyData, features, featurePages);
    return controller;
}

bool DiscoverArrayController::AskIdentifyAgain(Schema::FailedArrayController const& failed)
{
    DeviceReadiness::Unit const unit = readinessUnitOf(failed.handle());
    // A controller without a remembered answer, or one already marked ready, leaves here before a
    // sender is built.
    if (!failed.identifyComingUp() || !DeviceReadiness::NotReady(unit)) {
        return false;
    }
    ConcreteBMICDevice sender(failed.handle(), DEFAULT_MAX_LOGICAL_UNITS, DEFAULT_MAX_PHYSICAL_UNITS);
    SenseControllerCommand<IdentifyControllerTrait> identify;
    // Good data from the controller itself makes it ready: discovery then
    // asks it (from the cache) again.
    return identify(sender) && !DeviceReadiness::NotReady(unit);
}

} // namespace Operations
