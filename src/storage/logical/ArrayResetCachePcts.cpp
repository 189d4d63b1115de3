// Resetting the controller's read/write cache split to its default shares,
// through an array (its controller commands go to the controller).

#include <cstdint>

#include "command/controller/BmicCommandCatalogue.h"
#include "command/controller/SenseControllerCommand.h"
#include "command/controller/SetControllerCommand.h"
#include "command/sending/DeviceCommandReturn.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/logical/Array.h"

namespace Schema {

void Array::ResetCachePctsToDefault(Array& array, Core::OperationReturn& result)
{
    SenseControllerCommand<SenseControllerCacheConfigStatusTrait> sense;
    if (!result || !DeviceCommandReturn::executeCommand(sense, array, result)) {
        return;
    }
    Common::copy_ptr<_CACHE_CONFIG_STATUS> status = sense.buffer();
    _CACHE_CONFIG_STATUS* const cache = status.get();

    // Whole percentages; a share the controller reports above 100 counts as
    // 100, so the write size never exceeds the memory.
    unsigned int read = cache->bDefaultPercentReadCache;
    unsigned int write = cache->bDefaultPercentWriteCache;
    if (read == 0 && write == 0) {
        read = 10;
        write = 90;
    }
    if (write > 100) {
        write = 100;
    }
    if (DevicePtr const controller = arrayControllerFinder(array.getDevicePtr())) {
        double const maxWrite = ArrayController::calculateMaxWritePercent(controller, ArrayController::NBWC_UNLESS_ENABLED);
        auto const cap = static_cast<unsigned int>(maxWrite < 0.0 ? 0.0 : maxWrite > 100.0 ? 100.0 : maxWrite);
        if (write > cap) {
            read = 100 - cap;
            write = cap;
        }
    }

    // The write share of the memory in units of 2^shift, then back in the
    // structure's units; in 64 bits (at most 2^16 << 31 times 100), so no
    // share of any memory size wraps.
    unsigned int const shift = cache->bMemorySizeShiftFactor & 0x1F;
    std::uint64_t const total = cache->wTotalMemorySize;
    std::uint64_t const writeSize = ((total << shift) * write / 100) >> shift;
    cache->wWriteCacheSize = static_cast<std::uint16_t>(writeSize);
    cache->wReadCacheSize = read > 0 ? static_cast<std::uint16_t>(total - writeSize) : 0;

    SetControllerCommand<SetControllerCacheConfigStatusTrait> set(status);
    DeviceCommandReturn::executeCommand(set, array, result);
}

} // namespace Schema
