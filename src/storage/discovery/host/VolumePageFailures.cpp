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

// Each page volume discovery asks, the attribute that records its failure,
// and the volume's values only it could have given: the page list names
// the other two pages, so with it unread neither their serial number nor
// their identifier is known.
struct PageRead {
    char const* structure;
    char const* record;
    char const* told[2];
};

PageRead const PAGE_READS[] = {
    {Discovery::VOLUME_PAGE_LIST, SV::ATTR_NAME_VOLUME_PAGE_LIST_FAILURE,
     {SV::ATTR_NAME_VOLUME_SERIAL_NUMBER, SV::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER}},
    {Discovery::VOLUME_SERIAL_NUMBER_PAGE, SV::ATTR_NAME_VOLUME_SERIAL_NUMBER_PAGE_FAILURE,
     {SV::ATTR_NAME_VOLUME_SERIAL_NUMBER, nullptr}},
    {Discovery::VOLUME_IDENTIFICATION_PAGE, SV::ATTR_NAME_VOLUME_IDENTIFICATION_PAGE_FAILURE,
     {SV::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, nullptr}},
};

PageRead const* pageReadOf(std::string const& structure)
{
    for (PageRead const& read : PAGE_READS) {
        if (structure == read.structure) {
            return &read;
        }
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
        PageRead const* const read = pageReadOf(failure.structure);
        if (read == nullptr) {
            continue;
        }
        publishNonEmpty(volume, read->record, Core::AttributeValue(recordOf(failure)));
        for (char const* told : read->told) {
            // (another source may have given it: the system's own identifier,
            // the identify data)
            if (told != nullptr && volume.hasAttribute(told) && volume.getValueFor(told).empty()) {
                volume.Clear(told);
            }
        }
    }
}

} // namespace Operations
