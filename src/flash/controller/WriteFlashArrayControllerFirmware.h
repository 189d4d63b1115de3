#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "command/structures/ControllerStructures.h"
#include "common/containers/SharedPtr.h"
#include "core/operations/Capability.h"
#include "core/operations/DeviceOperation.h"
#include "core/operations/OperationReturn.h"
#include "storage/devices/controllers/ArrayController.h"

namespace Operations {

// Writes a firmware image into an array controller, or drives its online
// firmware activation (OFA), as ATTR_NAME_CMD says: simple flash (also when
// absent), validate, initiate, abort or soft reset. Never attached by the
// tool: a caller attaches it by name and performs it with arguments.
//
// Every refusal comes before the first command, the background-activity
// pause included: an unknown command, an image argument that fails its
// checks (see Flash::ReadImageArguments), a missing or unreadable image
// file, an image of more than 65535 segments, and a command the
// controller's OFA state rules out.
class WriteFlashArrayControllerFirmware : public Schema::VisitorArrayController,
                                          public Core::DeviceOperation,
                                          public Core::CapabilityPublisher {
public:
    // Image segments travel in pieces of at most this many bytes, numbered
    // in 16 bits: the largest image is 65535 segments.
    static constexpr std::uint32_t SEGMENT_SIZE = 0x4000;
    static constexpr std::uint64_t MAXIMUM_IMAGE_SIZE = std::uint64_t(0xFFFF) * SEGMENT_SIZE;
    // The flash command's time-out in the buffer form without TOFU, seconds.
    static constexpr std::uint32_t BUFFER_FLASH_TIMEOUT_SECONDS = 60;

    WriteFlashArrayControllerFirmware();
    ~WriteFlashArrayControllerFirmware() override = default;

    using Core::VisitorDevice::visit;

    // Checks the command, refuses what the OFA state rules out
    // ("ATTR_VALUE_STATUS_FAILED" with the OFA-running reason), then runs
    // the command's member.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

    // A new tree describing the arguments for that controller.
    Common::shared_ptr<Core::Capability> getCapabilityPtr(Common::shared_ptr<Core::Device> device) override;

    std::string nameImpl() const override;
    int eTypeImpl() const override;
    // Array controllers only, refused while encryption locks the firmware.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // The simple flash: the buffer pair when both are given (visitOld),
    // else the file ATTR_NAME_FIRMWARE_FILE_NAME (missing: argument-missing).
    // The file form pauses background activity, empties the collected
    // buffer, sends the segments, flashes, empties the buffer again and
    // resumes; once the pause is sent the resume always is.
    void DoSimpleFlash(Schema::ArrayController& controller, Core::OperationReturn& result);
    // The buffer form on its own result; refuses while OFA runs or an
    // activation is delayed or pending. One level-2 log line per segment.
    Core::OperationReturn visitOld(Schema::ArrayController& controller);

    // Reads a whole file through the platform. On success `data` holds its
    // bytes, `size` their count and the result is untouched. A file that
    // cannot be opened, is empty, or cannot be read whole: `data` and `size`
    // untouched, the result ATTR_VALUE_STATUS_FAILURE with
    // ATTR_VALUE_OPERATION_FAILURE_REASON_FILE_READ_ERROR and the error
    // number (an integer). A file longer than `maximumSize` is not read: the
    // result ATTR_VALUE_STATUS_ARGUMENT_INVALID naming ATTR_NAME_BUFFER_SIZE.
    static void ReadFileData(std::string const& fileName, std::uint32_t& size, std::vector<std::uint8_t>& data,
                             Core::OperationReturn& result, std::uint64_t maximumSize = 0xFFFFFFFFu);

    // OFA members. True when the controller supports OFA and has it
    // enabled; otherwise the reason list is published and false returned.
    bool CheckFWAndDriver(Schema::ArrayController& controller, Core::OperationReturn& result);
    // Publishes ATTR_NAME_VALIDATE_FAILURE_REASON (a list) when the record's
    // response code is not 0: one reason per defined bit, in bit order.
    static void PublishValidateBuffer(Core::OperationReturn& result, _OFA_RESPONSE_DATA const* record);
    // Asks whether an activation may go ahead; an objection leaves a
    // success carrying the reasons.
    void DoOFAValidate(Schema::ArrayController& controller, Core::OperationReturn& result);
    // Starts an activation after ATTR_NAME_OFA_INITIATE_DELAY minutes
    // (capped at 65535). A failed check or a controller objection makes the
    // result ATTR_VALUE_STATUS_FAILURE with the reasons. Returns whether the
    // check passed.
    bool DoOFAInitiate(Schema::ArrayController& controller, Core::OperationReturn& result);
    // Cancels a delayed or pending activation; a controller answer with a
    // non-zero response code makes the result ATTR_VALUE_STATUS_FAILURE
    // with ATTR_NAME_ABORT_FAILURE_REASON.
    void DoOFAAbort(Schema::ArrayController& controller, Core::OperationReturn& result);
    // Activates through a controller soft reset; refused with
    // "ATTR_VALUE_STATUS_FAILED" when the controller does not support it,
    // and failing as initiate does.
    void DoOFASoftReset(Schema::ArrayController& controller, Core::OperationReturn& result);
    // Validate, then initiate while the result is a success.
    bool DoOFAValidateInitiate(Schema::ArrayController& controller, Core::OperationReturn& result);

private:
    // Sends `image` as collected-buffer segments while the result is a
    // success; with `log`, one line per segment.
    void SendSegments(Schema::ArrayController& controller, std::uint8_t const* image, std::uint32_t size, bool log,
                      Core::OperationReturn& result);
};

} // namespace Operations
