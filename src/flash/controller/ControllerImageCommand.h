#pragma once

#include <cstdint>

#include "common/containers/SharedPtr.h"
#include "core/operations/OperationReturn.h"
#include "core/tree/Device.h"
#include "flash/download/ImageView.h"
#include "storage/devices/controllers/ArrayController.h"

// The one controller command (opcode 6Ch, a write) that carries a whole
// firmware image to a part the controller reaches on the caller's behalf: its
// cache module, the carrier of one of its drives, or the PIC of one of its
// backplanes. The CDB parameter tells the three apart.
namespace Flash {

struct ControllerImageTarget {
    enum Part { CACHE_MODULE, DRIVE_CARRIER, BACKPLANE_PIC };
    Part part = CACHE_MODULE;
    // CDB bytes 2-5 (big-endian) and CDB byte 9.
    std::uint32_t parameter = 0;
    std::uint8_t highByte = 0;

    // All zero.
    static ControllerImageTarget CacheModule();
    // Byte 2 the low byte of the drive's device number, byte 3 01h, byte 9
    // its high byte.
    static ControllerImageTarget DriveCarrier(std::uint16_t deviceNumber);
    // Byte 2 the box index, byte 3 02h.
    static ControllerImageTarget BackplanePIC(std::uint8_t boxIndex);
};

// Sends `image` (at most 65535 bytes: the CDB's length field) to `target`
// through the controller, unchanged, as one command run through
// DeviceCommandReturn::executeCommand; a failure is recorded in `result`.
// True when sent and answered without failure.
bool SendControllerImage(Schema::ArrayController& controller, ControllerImageTarget const& target,
                         ImageView const& image, Core::OperationReturn& result);

// The nearest array controller at or above `device` (never a failed
// controller or a host bus adapter); null when there is none.
Schema::ArrayController* ArrayControllerAbove(Common::shared_ptr<Core::Device> const& device);

} // namespace Flash
