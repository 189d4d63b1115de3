#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/containers/List.h"
#include "common/containers/Map.h"

class ConcreteSCSIDevice;

// The logical devices of one controller as handles: those of external
// controllers in a list, the controller's own logical drives by number.
// Filled by the constructor through the command cache; a number the first
// discovery did not return is looked up on demand.
class LogicalDeviceIterator {
public:
    using DeviceMap = Common::map<std::uint16_t, std::string>;

    explicit LogicalDeviceIterator(const ConcreteSCSIDevice& controller);

    // The entry of logical drive `number`; when the map lacks it, discovery
    // is asked for that one drive first. logicalDevicesByNumber.end() when
    // the drive does not exist.
    DeviceMap::iterator findInternal(std::uint16_t number);
    // The handle findInternal finds for `number`; the empty text when the
    // drive does not exist. Discovery gives any number the list lacks a
    // handle that addresses it through the controller, whether or not a
    // logical drive is there.
    std::string handleOf(std::uint16_t number);
    // The handle of `number` from the list the first discovery returned (the
    // controller's logical unit report: the logical drives it shows the
    // host); the empty text when that list lacks it. Asks nothing.
    std::string listedHandleOf(std::uint16_t number) const;

    Common::list<std::string> logicalDevices;
    DeviceMap logicalDevicesByNumber;
    std::string controllerHandle;

private:
    // The numbers of the first discovery's list, ascending.
    std::vector<std::uint16_t> listedNumbers;
};
