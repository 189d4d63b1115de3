#pragma once

#include <string>

#include "command/firmware/Zelmar.h"
#include "common/containers/SharedPtr.h"
#include "core/operations/Capability.h"
#include "core/operations/DeviceOperation.h"
#include "storage/devices/drives/PhysicalDrive.h"

namespace Operations {

// Updates a drive behind an array controller without writing to the drive:
// its image and the drive commands that apply it travel to the controller
// as one firmware-update package, in segments of 32768 bytes (36h), and
// the controller is asked to apply it at the next reboot (37h). Never
// attached by the tool.
class PhysicalDriveWriteDeferredUpdate : public Schema::VisitorPhysicalDrive,
                                         public Core::DeviceOperation,
                                         public Core::CapabilityPublisher {
public:
    // The package of one drive: its model, revision (trimmed, at most four
    // characters) and serial number, the update engine of its protocol,
    // and the instructions that restart it once the image is in.
    class PhysicalDriveZelmar;

    static constexpr std::uint32_t SEGMENT_SIZE = 32768;
    // The CDB numbers segments in one byte.
    static constexpr std::uint32_t MAXIMUM_SEGMENTS = 255;
    static constexpr std::uint32_t MAXIMUM_TRANSFER_SIZE = 0x20000;

    PhysicalDriveWriteDeferredUpdate();
    ~PhysicalDriveWriteDeferredUpdate() override = default;

    using Core::VisitorDevice::visit;

    // Arguments: the image (required; the later missing one named), the
    // WRITE BUFFER mode of the package's pieces (decimal; 7 when missing; 5,
    // 7 and 14, and 239 built as 14) and their transfer size (32768; 1 to
    // 131072, any for mode 5). Any other mode or size, an image that fails
    // its checks, or a package of more than 255 segments: ARGUMENT_INVALID
    // naming the argument, before anything is sent. Then the package goes
    // out segment by segment (the first failure ends it and its text is
    // logged at level 8191 in pieces of 2046 characters), and the update is
    // queued. "Flash succeeded" or "Flash failed" ends the log.
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;

    // The buffer address, then the modes 5, 7 (default), 14 and 239, each
    // with its transfer size (but 5; maximum 131072, default 32768) and a
    // buffer size (maximum 16777215 under 5, 4294967295 otherwise).
    Common::shared_ptr<Core::Capability> getCapabilityPtr(Common::shared_ptr<Core::Device> device) override;
    Common::shared_ptr<Core::Capability> getTransferSizeCapabilityPtr(Common::shared_ptr<Core::Device> device);

    std::string nameImpl() const override;
    int eTypeImpl() const override;
    // First refusal standing: no array controller (NOT_APPLICABLE); the
    // controller's status filter; any online firmware activation; the
    // package version against the drive's protocol; no drive type; a drive
    // in HBA mode (drive type, controller or port mode, pending or not, or
    // an unassigned drive on a mixed port); then, also after an HBA-mode
    // refusal, a firmware revision longer than 4 characters.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // The package in 32768-byte segments (a last one zero past the
    // package); the first failure ends it.
    Core::OperationReturn transfer(Schema::PhysicalDrive& drive, Zelmar const& package);
    // Asks the controller to apply the update at the next reboot.
    Core::OperationReturn activate(Schema::PhysicalDrive& drive);
    // Reads the drive's deferred-update status and logs it.
    Core::OperationReturn verify(Schema::PhysicalDrive& drive);
};

class PhysicalDriveWriteDeferredUpdate::PhysicalDriveZelmar : public Zelmar {
protected:
    // The generic instructions; for modes 5 and 7 on a drive behind a
    // controller that answers an SPC-4 INQUIRY, the reset its microcode
    // needs (none for SATA; by the drive's ACTIVATE MICROCODE field for
    // SAS; sleep and bus device reset without an interface); then always
    // sleep 2000, START STOP UNIT and TEST UNIT READY.
    void buildInstructions(std::uint8_t const* image, std::uint64_t imageSize, int mode, bool activate,
                           std::uint64_t chunkSize) override;
    std::string getDeviceModel() const override;
    std::string getDeviceFirmwareVersion() const override;
    std::string getDeviceSerialNumber() const override;
    // "0102" for a SATA and "0101" for a SAS drive that has an interface.
    std::string getUpdateEngine() const override;
};

} // namespace Operations
