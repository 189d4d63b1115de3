#pragma once

#include <cstdint>
#include <string>

#include "common/containers/SharedPtr.h"
#include "core/operations/Capability.h"
#include "core/operations/DeviceOperation.h"
#include "storage/devices/enclosures/SEP.h"

namespace Operations {

// Downloads a firmware image into one enclosure processor (SEP) with SCSI
// WRITE BUFFER sent to the processor itself, then, behind an array
// controller, waits until the controller lists it again. Never attached by
// the tool.
//
// Arguments: ATTR_NAME_SCSI_WRITE_BUFFER_MODE (required; 1, 5, 7, 14, 15 or
// 239: a mode 0Eh download followed, when it succeeded, by a mode 0Fh
// activation), the image (ATTR_NAME_BUFFER_ADDRESS and ATTR_NAME_BUFFER_SIZE,
// required unless the mode is 15), ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE (bytes
// per command of a segmented download, default 4096) and
// ATTR_NAME_SCSI_WRITE_BUFFER_ID (default 0). The transfer size is read as
// Flash::ReadFlashNumber reads (leading blanks and '+' allowed, up to the
// first other character).
class WriteFlashSESFirmware : public Schema::VisitorSEP, public Core::DeviceOperation, public Core::CapabilityPublisher {
public:
    static constexpr std::uint32_t DEFAULT_TRANSFER_SIZE = 4096;
    // WRITE BUFFER carries offsets and lengths in 24 bits.
    static constexpr std::uint32_t MAXIMUM_TRANSFER = 0xFFFFFF;
    static constexpr std::uint32_t SETTLE_MILLISECONDS = 15000;
    static constexpr std::uint32_t PING_INTERVAL_MILLISECONDS = 15000;
    static constexpr unsigned MAXIMUM_PINGS = 25;

    WriteFlashSESFirmware();
    ~WriteFlashSESFirmware() override = default;

    using Core::VisitorDevice::visit;

    // Missing arguments: ATTR_VALUE_STATUS_ARGUMENT_MISSING naming the last
    // missing one, nothing sent. An image or size that does not describe one
    // image below 16 MiB, or a transfer size of 0 or of 16 MiB or more for a
    // segmented mode: ATTR_VALUE_STATUS_ARGUMENT_INVALID naming it, nothing
    // sent. Another mode: ATTR_VALUE_STATUS_ARGUMENT_INVALID without a name.
    // A failed command: its status and details; mode 239 adds
    // ATTR_NAME_ADDITIONAL_STATUS after a flash error and then skips the
    // activation. After a success behind an array controller it waits 15 s,
    // then pings every 15 s, at most 25 times; the wait never changes the
    // result. Behind an adapter, or with no controller to reach, it does not
    // wait. The SEP's unique id is published once anything was attempted.
    Core::OperationReturn visit(Schema::SEP& sep) override;

    // Buffer id, then the modes 1, 5, 7, 14, 239, 15 with their transfer
    // size, address and size classes (none under 15).
    Common::shared_ptr<Core::Capability> getCapabilityPtr(Common::shared_ptr<Core::Device> device) override;

    // The transfer-size class: default 4096, maximum the platform's.
    Common::shared_ptr<Core::Capability> getTransferSizeCapabilityPtr(Common::shared_ptr<Core::Device> device);

    std::string nameImpl() const override;
    int eTypeImpl() const override;
    // Refused as not applicable without a storage system, behind an adapter
    // that is no CSMI adapter, or behind a failed controller with no
    // controller below; behind a controller by its online firmware
    // activation or status, and for a SEP by too old controller firmware.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
