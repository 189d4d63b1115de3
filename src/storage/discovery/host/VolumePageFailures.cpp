#include "storage/discovery/host/VolumePageFailures.h"

#include <cstdint>

#include "command/scsi/SenseData.h"
#include "command/structures/TypeProxy.h"
#include "storage/discovery/DiscoverOperation.h"
#include "storage/vocabulary/StorageVolumeVocabulary.h"
#include "sysmod/discovery/DiscoveryFailures.h"
#include "sysmod/discovery/StorageVolumeDiscovery.h"

namespace Operations {

namespace {

namespace SV = Interface::StorageMod::StorageVolume;
namespace Discovery = Interface::SysMod::Discovery;

char const* attributeOf(std::string const& structure)
{
    if (structure == Discovery::VOLUME_PAGE_LIST) {
        return SV::ATTR_NAME_VOLUME_PAGE_LIST_FAILURE;
    }
    if (structure == Discovery::VOLUME_SERIAL_NUMBER_PAGE) {
        return SV::ATTR_NAME_VOLUME_SERIAL_NUMBER_PAGE_FAILURE;
    }
    if (structure == Discovery::VOLUME_IDENTIFICATION_PAGE) {
        return SV::ATTR_NAME_VOLUME_IDENTIFICATION_PAGE_FAILURE;
    }
    return nullptr;
}

std::string recordOf(Discovery::DiscoveryFailure const& failure)
{
    if (failure.lowLevelStatus != 0) {
        // The request never reached the volume: its other fields mean nothing.
        return "Low Level Status " + toNumberTypeProxy(failure.lowLevelStatus);
    }
    SenseFields const sense = DecodeSenseData(failure.sense.data(), static_cast<std::uint32_t>(failure.sense.size()));
    std::string text = "SCSI Status " + toNumberTypeProxy(failure.scsiStatus) + ", Sense Key " +
                       toNumberTypeProxy(sense.senseKey) + ", ASC " + toNumberTypeProxy(sense.asc) + ", ASCQ " +
                       toNumberTypeProxy(sense.ascq);
    if (failure.bytesReceived < failure.bytesNeeded) {
        text += ", Bytes Received " + toNumberTypeProxy(failure.bytesReceived) + ", Bytes Needed " +
                toNumberTypeProxy(failure.bytesNeeded);
    }
    return text;
}

} // namespace

void publishVolumePageFailures(Core::Device& volume, std::string const& node)
{
    for (Discovery::DiscoveryFailure const& failure : Discovery::DiscoveryFailuresOf(node)) {
        if (char const* const name = attributeOf(failure.structure)) {
            publishNonEmpty(volume, name, Core::AttributeValue(recordOf(failure)));
        }
    }
}

} // namespace Operations
