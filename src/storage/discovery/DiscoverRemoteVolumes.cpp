/*
 * Reads the controller's logical device report once, when the iterator is built, and turns each
 * external record into a RemoteVolume child. A record supplies the values in two ways: two come
 * from its parsed property table, the bus index from the record text itself. With no records the
 * loop body never runs and the result is still success.
 */
#include "storage/discovery/DiscoverRemoteVolumes.h"

#include "command/iterators/LogicalDeviceIterator.h"
#include "storage/devices/logical/RemoteVolume.h"
#include "storage/vocabulary/RemoteVolumeVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "sysmod/discovery/DeviceInfo.h"

namespace Operations {

namespace {

namespace RV = Interface::StorageMod::RemoteVolume;
using namespace Core::SysMod;

} // namespace

std::string DiscoverRemoteVolumes::nameImpl() const
{
    return Interface::StorageMod::ArrayController::OPERATION_DISCOVER_REMOTE_VOLUMES;
}

Core::OperationReturn DiscoverRemoteVolumes::visit(Schema::ArrayController& controller)
{
    LogicalDeviceIterator const devices(controller);
    for (std::string const& record : devices.logicalDevices) {
        // Declared inside the loop, so each record is parsed into a fresh array and no field can
        // carry over from the record before.
        DeviceInfoArray fields;
        toPropertyTable(record, fields);
        auto* volume = new Schema::RemoteVolume();
        // The identity is built from these, so they go on before the hand-over.
        publishNonEmpty(*volume, RV::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER,
                        Core::AttributeValue(fields[DEVICE_INFO_VOLUME_UNIQUE_ID]));
        publishNonEmpty(*volume, RV::ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX,
                        Core::AttributeValue(getDeviceBusIndex(record)));
        publishNonEmpty(*volume, RV::ATTR_NAME_VOLUME_NUMBER, Core::AttributeValue(fields[DEVICE_INFO_DEVICE_INDEX]));
        handOverChild(controller, volume);
    }
    return Core::OperationReturn();
}

} // namespace Operations
