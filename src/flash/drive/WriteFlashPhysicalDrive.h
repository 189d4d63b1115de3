#pragma once

#include <string>

#include "common/containers/SharedPtr.h"
#include "core/operations/Capability.h"
#include "core/operations/DeviceOperation.h"
#include "storage/devices/drives/NonVelaArrayPhysicalDrive.h"
#include "storage/devices/drives/PhysicalDrive.h"

namespace Operations {

// One NVMe firmware commit action the drive flash knows: its argument text,
// the commit-action code it sends (-1: refused, never sent), whether the
// image is downloaded first, whether the capability offers it, and the
// ATTR_NAME_NVME_RESET_REQUIRED_TO_ACTIVATE_FW value a successful commit
// adds (null: none).
struct NVMeCommitAction {
    char const* text;
    int code;
    bool downloadsImage;
    bool offered;
    char const* resetRequired;
};

// The six commit actions, in the order the capability lists them.
extern NVMeCommitAction const gNVMECommitActions[6];

// Writes a firmware image into one drive: a drive behind a RAID controller
// (any protocol) and a non-array drive that is not NVMe take SCSI WRITE
// BUFFER, or ATA DOWNLOAD MICROCODE through ATA PASS-THROUGH (16) when the
// subcommand argument is given; a non-array NVMe drive takes NVMe Firmware
// Image Download and Firmware Commit. Never attached by the tool.
class WriteFlashPhysicalDrive : public Schema::VisitorPhysicalDrive,
                                public Schema::VisitorNonVelaArrayPhysicalDrive,
                                public Core::DeviceOperation,
                                public Core::CapabilityPublisher {
public:
    WriteFlashPhysicalDrive();
    ~WriteFlashPhysicalDrive() override = default;

    using Core::VisitorDevice::visit;

    // visitSCSI's result with the drive's ATTR_NAME_UNIQUE_ID.
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
    // visitNVME's for an NVMe drive, else visitSCSI's; with the unique id.
    Core::OperationReturn visit(Schema::NonVelaArrayPhysicalDrive& drive) override;

    // A drive behind a RAID controller: the SCSI tree whatever its protocol;
    // a non-array drive: the NVMe tree for an NVMe drive, else the SCSI
    // tree; any other device: an empty root.
    Common::shared_ptr<Core::Capability> getCapabilityPtr(Common::shared_ptr<Core::Device> device) override;

    std::string nameImpl() const override;
    int eTypeImpl() const override;
    // A drive behind a RAID controller: the controller's status filter, any
    // online firmware activation, then a drive status other than OK
    // ("ATTR_VALUE_UNAVAILABLE_REASON_HAS_FAILED_PHYSICAL_DRIVE"). Another
    // device than the two drive classes: OPERATION_NOT_APPLICABLE. Either
    // drive: a locked self-encrypting drive is PHYSICAL_DRIVE_SED_LOCKED.
    // The first refusal stands.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // The WRITE BUFFER or ATA path. Arguments (decimal): the WRITE BUFFER
    // mode (5, 7, 14 or 239; missing: 7 for an NVMe drive, 239 otherwise)
    // and its transfer size (32768), or the DOWNLOAD MICROCODE subcommand
    // (3, 7, 14 or 239; its presence selects the ATA path) and its transfer
    // size (32768); the image.
    //
    // No drive or no SCSI interface: PERFORM_NOT_REACHABLE. Missing image
    // arguments (not asked for with mode 15): ARGUMENT_MISSING naming the
    // later one. Then, before anything is logged or sent, ARGUMENT_INVALID
    // naming the argument for an image that fails its checks or is empty; a
    // transfer size of 0 or above 0xFFFFFF; on the WRITE BUFFER path an
    // image of 16 MiB or more; on the ATA path an image or transfer size
    // that is not a whole number of 512-byte blocks, or a piece whose block
    // count or block offset does not fit 16 bits. A mode not listed (15
    // included): ARGUMENT_INVALID between the start line and "Flash failed".
    // 239 sends the 14 download and, when it succeeded, the activation
    // (15) without data.
    Core::OperationReturn visitSCSI(Common::shared_ptr<Core::Device> drive);

    // The NVMe path. Arguments: the commit action (one of gNVMECommitActions;
    // missing: REPLACE_NO_ACTIVATE), the slot (decimal; missing: 0, the
    // drive chooses) and, for the two actions that download, the image.
    //
    // No drive or no NVMe interface: PERFORM_NOT_REACHABLE. An unknown
    // action, ACTIVATE, REPLACE_ACTIVATE, or ACTIVATE_WITHOUT_RESET on a
    // drive that reports it cannot: ARGUMENT_INVALID. A slot above 7, or
    // above the drive's ATTR_NAME_NVME_FW_SLOT_COUNT when it has one:
    // ARGUMENT_INVALID naming it. A downloading action: a missing address,
    // then size, ARGUMENT_MISSING naming the first missing; an image that
    // fails its checks, is empty or not a whole number of dwords:
    // ARGUMENT_INVALID naming it. Then the download in pieces of 1024
    // dwords and, if it succeeded, the commit (time-out 60). A successful
    // commit adds the action's reset-required value; a failed one whose
    // NVMe status is command specific (type 1) adds NVM_SUBSYSTEM for 10h,
    // RESET for 11h and CONVENTIONAL for 0Bh. No outcome line is logged.
    Core::OperationReturn visitNVME(Common::shared_ptr<Core::Device> drive);

    // The SCSI tree: the buffer address at the root; the WRITE BUFFER modes
    // (an NVMe drive: 239 alone, default; else 5, 7, 14, 239 with 7
    // default), each with its transfer size (but 5) and a buffer size
    // (maximum the platform's for 5, else 4294967295); for a SATA drive the
    // DOWNLOAD MICROCODE subcommands 3, 7, 14, 239, none default, each with
    // its transfer size (but 7) and a buffer size of maximum 130560.
    Common::shared_ptr<Core::Capability> getScsiDriveCapabilityPtr(Common::shared_ptr<Core::Device> drive);

    // The NVMe tree: the offered commit actions (REPLACE_NO_ACTIVATE
    // default and current; the two downloading ones with buffer address and
    // size), then the slots from the first offered (1, or 2 when slot 1 is
    // read-only and the drive has more than one) to the slot count (1 when
    // unknown), the first one default.
    Common::shared_ptr<Core::Capability> getNvmeDriveCapabilityPtr(Common::shared_ptr<Core::Device> drive);

    // The capability of a drive: the NVMe tree for a non-array NVMe drive,
    // else (a drive behind a RAID controller whatever its protocol) the
    // SCSI tree.
    Common::shared_ptr<Core::Capability> getPhysicalDriveCapabilityPtr(Common::shared_ptr<Core::Device> drive);

    // The transfer-size class `name`: maximum the platform's, default 32768.
    Common::shared_ptr<Core::Capability> getTransferSizeCapabilityPtr(Common::shared_ptr<Core::Device> drive,
                                                                      std::string name);
};

} // namespace Operations
