#pragma once

#include <cstdint>
#include <vector>

#include "common/containers/SharedPtr.h"
#include "core/operations/Capability.h"
#include "core/operations/DeviceOperation.h"
#include "core/operations/FilterReturn.h"
#include "core/operations/OperationReturn.h"
#include "core/tree/Device.h"
#include "storage/devices/controllers/ArrayController.h"

// What the backplane NVRAM write and read share: the I2C ids a controller
// offers, the availability test, the I2C-id argument, and the NVRAM
// pass-through request (opcode 46h) through which the controller reaches the
// NVRAM chosen by its I2C id.
namespace Flash::BackplaneNVRAM {

// The NVRAM holds this many bytes.
inline constexpr std::uint32_t NVRAM_SIZE = 256;

// The I2C ids the controller offers, in order: 1 for the families OBRANTE,
// GRUNVEL and OEM1; 4 and 5 when the bus-parameters read (65h) of
// parameter 0, then 1, succeeds and reports bays; with `offerId8`, 8 for the
// families PLINDOR, GRUNVEL and OEM1. The two reads are sent directly; a
// failed one adds nothing.
std::vector<std::uint8_t> OfferedI2CIds(Schema::ArrayController& controller, bool offerId8);

// The I2C-id class (closed) holding `ids`, in order.
Common::shared_ptr<Core::Capability> I2CIdClass(std::vector<std::uint8_t> const& ids);

// A root carrying ATTR_NAME_UNAVAILABLE_REASON = NVRAM_NOT_FOUND.
Common::shared_ptr<Core::Capability> NotFoundCapability();

// The availability test: controller status, then the activation test
// (strict: even a pending activation refuses), then the family (FLENDRO,
// MARNOX, PLINDOR, OEM1, GRUNVEL, OBRANTE, else OPERATION_NOT_SUPPORTED),
// then, with `minimumFirmware`, a firmware version that reads below 0.02
// (REQUIRE_CONTROLLER_FIRMWARE_UPGRADE), then the controller's offered
// ids: none refuses NVRAM_NOT_FOUND. Sends nothing before the family test
// passes.
Core::FilterReturn Availability(Common::shared_ptr<Core::Device> const& device, bool strictActivation,
                                bool minimumFirmware, bool offerId8);

// Reads ATTR_NAME_BMIC_I2C_ID once (the caller has checked it is set): a
// decimal number up to 255, and not 1 on a family other than OBRANTE,
// GRUNVEL and OEM1. Otherwise false and the result ARGUMENT_INVALID naming
// it.
bool ReadI2CId(Core::DeviceOperation const& operation, Schema::ArrayController const& controller, std::uint8_t& id,
               Core::OperationReturn& result);

// Whether the controller's family is one of `families` (exact texts).
bool FamilyIs(Core::Device const& controller, std::initializer_list<char const*> families);

// The write form: `size` bytes at `data` to the NVRAM of `id`, the CDB
// length `size`.
bool Write(Schema::ArrayController& controller, std::uint8_t id, std::uint8_t const* data, std::uint32_t size,
           Core::OperationReturn& result);

// The read form: the CDB length `length`, into a zeroed buffer of at least
// `bufferSize` bytes; `data` gets the buffer as returned.
bool Read(Schema::ArrayController& controller, std::uint8_t id, std::uint32_t length, std::uint32_t bufferSize,
          std::vector<std::uint8_t>& data, Core::OperationReturn& result);

} // namespace Flash::BackplaneNVRAM
