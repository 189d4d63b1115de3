#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "common/containers/SharedPtr.h"
#include "core/attributes/AttributePublisher.h"
#include "core/operations/OperationReturn.h"
#include "core/tree/Device.h"
#include "storage/drive/DriveSanitize.h"

namespace Schema {
class PhysicalDrive;
}

// Sanitize (secure erase) of one physical drive behind an array
// controller: which methods the drive supports and, once an erase has
// been started, how far it is. Two paths:
// - the controller path, when the controller advertises sanitize support
//   (ATTR_NAME_CONTROLLER_SANITIZE_SUPPORTED true): the drive's Identify
//   Physical Drive data (15h) and the controller's Sense Drive Erase
//   Progress structure (E5h);
// - the direct path, when the controller does not advertise it but belongs
//   to the Flendro or Marnox firmware family and both sanitize capability
//   switches are on: the drive is asked itself through its SCSI (SAS
//   drives) or ATA (SATA drives) pass-through interface
//   (DriveSanitize.h), chosen by the drive's ATTR_NAME_PROTOCOL for the
//   capability and by its ATTR_NAME_INTERFACE for the status.
//
// The constructor reads the capability; the status readers ask again on
// each call and only read (no command that changes the drive or its
// failure state). The erase starters, which nothing in the program calls,
// do start erases. A failed command is never reported by the readers: what
// it would have set stays as it was.
class Sanitize : public Core::AttributePublisher, public DriveSanitize::Capability {
public:
    using EraseStatus = DriveSanitize::EraseStatus;

    // Sanitize methods of the direct erase starters.
    enum Method : unsigned short { CRYPTO_SCRAMBLE = 1, BLOCK_ERASE = 2, OVERWRITE = 3 };

    static constexpr std::size_t WHITELIST_MODELS = 19;
    // The whitelisted drive models (eleven upper-case letters and digits, no
    // vendor prefix), then an empty text that ends the list.
    static std::array<char const*, WHITELIST_MODELS + 1> const mWhiteList;

    // The form the drive information read uses: reads the capability.
    explicit Sanitize(Schema::PhysicalDrive& drive);
    // Reads the capability when the device is a physical drive; any other
    // device supports nothing and gets no path.
    explicit Sanitize(Common::shared_ptr<Core::Device> device);
    ~Sanitize() override = default;

    // Path choice and capability reading, all run by the constructor.
    void Initialize();
    void InitializeWithSupportedController();
    void InitializeWithUnsupportedController();
    // m_DirectAccessSanitizeSupport for a controller of the Flendro or
    // Marnox firmware family; false for any other family and without a
    // controller.
    bool ControllerSupportedThruDirectAccess() const;
    void ReadDirectSAS();
    void ReadDirectSATA();

    // True when mWhitelisted is set, or when the model (an identify model:
    // one that begins with "QV " loses those characters and then its white
    // space and NULs at both ends) equals a listed model exactly.
    bool DriveIsInWhitelist(std::string model) const;

    // Erase status, through the controller when it advertises sanitize, else
    // directly (only when the direct path is allowed, by the drive's
    // interface). Each assigns only what it determines.
    void ReadEraseStatus(std::string& status, std::string& eraseStatus, std::string& pattern, unsigned short& percent);
    // Sense Drive Erase Progress and this drive's word of its table. A
    // failed read, a structure without a table or a drive beyond it sets
    // nothing at all.
    void ReadEraseStatusSupportedController(std::string& status, std::string& eraseStatus, std::string& pattern,
                                            unsigned short& percent);
    void ReadEraseStatusUnsupportedController(std::string& status, std::string& eraseStatus, std::string& pattern,
                                              unsigned short& percent);
    void ReadEraseStatusSAS(std::string& status, std::string& eraseStatus, std::string& pattern,
                            unsigned short& percent);
    void ReadEraseStatusSATA(std::string& status, std::string& eraseStatus, std::string& pattern,
                             unsigned short& percent);

    // Erase starters. `word` has the layout of an erase state word (bits 5-7
    // pattern, 3-4 sanitize method). Each leaves its outcome in `result`.
    // Through the controller (when it advertises sanitize): the erase
    // progress structure is read, every entry of its table set to 0 but this
    // drive's, set to `word`, and the structure written back (E4h); a
    // failed read, or a table without this drive, fails and sends nothing
    // more. Directly: the method and unrestricted option from the word; a
    // drive the direct path does not reach (not allowed, or neither a SAS
    // nor a SATA interface) fails with ATTR_VALUE_STATUS_NOT_SUPPORTED.
    void DoSanitizeErase(Core::OperationReturn& result, unsigned short word);
    void DoSanitizeSupportedController(Core::OperationReturn& result, unsigned short word);
    void DoSanitizeUnsupportedController(Core::OperationReturn& result, unsigned short word);
    // SANITIZE with service action 3, 2 or 1 for methods 1, 2, 3, the
    // unrestricted flag as its AUSE bit; result reset first. Any other
    // method sends nothing and fails with ATTR_VALUE_STATUS_ARGUMENT_INVALID.
    void DoSanitizeDirectSAS(Core::OperationReturn& result, unsigned short method, bool unrestricted);
    // The drive's OPERATION_SEND_ATA_COMMAND performed with the ATA sanitize
    // command of the method (crypto scramble, block erase, overwrite) as its
    // ATTR_NAME_ATA_COMMAND argument; result is the perform's. Any other
    // method performs nothing and fails like the SAS starter.
    void DoSanitizeDirectSATA(Core::OperationReturn& result, unsigned short method, bool unrestricted);

    Common::shared_ptr<Core::Device> mDevice;
    Schema::PhysicalDrive* mPhysicalDrive = nullptr;
    Common::shared_ptr<Core::Device> mController;
    std::uint16_t mDriveNumber = 0;
    bool mControllerSanitizeSupported = false;
    bool mDirectAccessSupported = false;

private:
    std::string driveAttribute(char const* name) const;
};
