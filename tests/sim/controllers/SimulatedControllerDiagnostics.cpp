/*
 * Turns the diagnostics part of an array controller description into reply bytes for the simulated
 * controller. Identify fields go into an image the caller owns, which must already have the size
 * IdentifyControllerSize gives, because the fixed offsets are written without resizing. The other
 * replies are built here as zero-filled images, patched and handed to the controller by key or
 * opcode. The debug logs alone keep state after setup: their handler owns a copy that clear
 * commands change.
 */
#include "sim/controllers/SimulatedControllerDiagnostics.h"

#include <algorithm>
#include <memory>

#include "sim/controllers/DriveIdentifyAnswers.h"
#include "sim/controllers/SimulatedArrayController.h"
#include "sim/drivers/Bytes.h"

namespace Sim {

namespace {

constexpr std::size_t FIXED_IDENTIFY_SIZE = 1024;
constexpr std::size_t LARGEST_NVRAM = 8192;
constexpr std::size_t MAINTENANCE_SIZE = 512;
constexpr std::size_t ERASE_PROGRESS_SIZE = 1024;
constexpr std::size_t BACKPLANE_SET_SIZE = 98;
constexpr std::size_t FIRMWARE_ACTIVATION_SIZE = 16;

}  // namespace

std::size_t IdentifyControllerSize(const ArrayControllerDescription& description)
{
    // A described length of 600 still gives 1024 bytes, one of 1500 gives 1500.
    return std::max<std::size_t>(FIXED_IDENTIFY_SIZE, description.diagnostics.identifyLength);
}

void PutControllerDiagnostics(std::vector<std::uint8_t>& identify, const ArrayControllerDescription& description)
{
    const ControllerDiagnostics& diagnostics = description.diagnostics;
    PutLE(identify.data(), 26, diagnostics.boardId, 4);
    identify[30] = diagnostics.swappedCableFlags;
    identify[41] = diagnostics.controllerFlags;
    identify[43] = diagnostics.expandDisableCode;
    std::copy(diagnostics.bigExternalDriveMap.begin(), diagnostics.bigExternalDriveMap.end(), identify.begin() + 70);
    std::copy(diagnostics.redundancy.begin(), diagnostics.redundancy.end(), identify.begin() + 105);
    identify[114] = diagnostics.moreSwappedCableFlags;
    identify[145] = diagnostics.moreControllerFlags;
    PutLE(identify.data(), 164, diagnostics.externalMapOffset, 2);
    PutLE(identify.data(), 234, diagnostics.yetMoreSwappedCableFlags, 2);
    PutLE(identify.data(), 238, diagnostics.zonedInMapOffset, 2);
    PutLE(identify.data(), 282, diagnostics.encryptionStatus, 4);
    // At 1024 bytes or fewer, offset 196 keeps what the caller's image held.
    if (identify.size() > FIXED_IDENTIFY_SIZE) {
        PutLE(identify.data(), 196, identify.size(), 4);
    }
    // Written last, so that a patch overrides the fields above. Bytes past the end are dropped:
    // four bytes at 1022 of a 1024-byte image write two.
    for (const auto& [offset, bytes] : diagnostics.identifyBytes) {
        for (std::size_t i = 0; i < bytes.size() && offset + i < identify.size(); ++i) {
            identify[offset + i] = bytes[i];
        }
    }
}

void AnswerControllerDiagnostics(CissController& controller, const ArrayControllerDescription& description)
{
    std::vector<std::uint8_t> image = description.diagnostics.localNvram;
    // Pads a short image to 8192 bytes but does not cut a longer one.
    image.resize(std::max(image.size(), LARGEST_NVRAM), 0);
    controller.SetAnswer(LOCAL_NVRAM_KEY, image);

    const ControllerDiagnostics& diagnostics = description.diagnostics;
    std::vector<std::uint8_t> powerMode = diagnostics.powerMode;
    powerMode.resize(17, 0);
    controller.SetAnswer(GET_POWER_MODE_KEY, powerMode);
    controller.SetAnswer(GET_DEFAULT_POWER_MODE_KEY, {diagnostics.defaultPowerMode});
    std::vector<std::uint8_t> record = diagnostics.manufacturingRecord;
    record.resize(256, 0);
    controller.SetReadData(MANUFACTURING_DATA_OPCODE, record);

    AnswerDebugLogs(controller, diagnostics.debugLogs, diagnostics.debugLogReportedSizes);

    std::vector<std::uint8_t> maintenance(MAINTENANCE_SIZE, 0);
    PutBytesGrowing(maintenance, diagnostics.maintenanceBytes);
    controller.SetAnswer(SENSE_MAINTENANCE_KEY, maintenance);
    if (!diagnostics.eraseProgressBytes.empty()) {
        std::vector<std::uint8_t> erase(ERASE_PROGRESS_SIZE, 0);
        PutBytesGrowing(erase, diagnostics.eraseProgressBytes);
        controller.SetAnswer(ERASE_PROGRESS_KEY, erase);
    }
    for (const auto& [selector, patches] : diagnostics.backplaneSets) {
        std::vector<std::uint8_t> set(BACKPLANE_SET_SIZE, 0);
        // PutBytes does not grow the image, so the set stays at 98 bytes whatever the patches
        // hold.
        PutBytes(set, patches);
        controller.SetAnswer(BackplaneDiscoveryKey(selector), set);
    }
    for (const auto& [subcommand, patches] : diagnostics.firmwareActivation) {
        std::vector<std::uint8_t> reply(FIRMWARE_ACTIVATION_SIZE, 0);
        PutBytes(reply, patches);
        controller.SetAnswer(OnlineFirmwareActivationKey(subcommand), reply);
    }
}

void PutBytesGrowing(std::vector<std::uint8_t>& image, const BytePatches& patches)
{
    // The image is grown for the whole list before a byte is written, since PutBytes drops what
    // lies past the end. A 4-byte patch at 600 turns 512 bytes into 604, with zeros from 512 to
    // 599.
    for (const auto& [offset, bytes] : patches) {
        image.resize(std::max(image.size(), offset + bytes.size()), 0);
    }
    PutBytes(image, patches);
}

void AnswerDebugLogs(BmicController& controller, const std::map<std::uint8_t, std::vector<std::uint8_t>>& logs,
                     const std::map<std::uint8_t, std::uint32_t>& reportedSizes)
{
    // Held through a shared pointer so that a clear lasts from one command to the next, even if
    // the handler itself is copied.
    auto images = std::make_shared<std::map<std::uint8_t, std::vector<std::uint8_t>>>(logs);
    controller.SetOpcodeHandler(DEBUG_LOG_OPCODE, [images, reportedSizes](const BmicCommand& command,
                                                                        const ScsiCommand&) {
        const auto type = static_cast<std::uint8_t>(command.driveIndex & 0xFF);
        // Indexing adds an empty log for an unlisted type, which then reports size 0 and reads as
        // zeros.
        std::vector<std::uint8_t>& log = (*images)[type];
        ScsiReply reply;
        // The low byte is the log type and the high byte the action: 0103h reads log 3.
        switch (command.driveIndex >> 8) {
        case 0: {
            const auto reported = reportedSizes.find(type);
            reply.data.resize(4, 0);
            PutLE(reply.data.data(), 0, reported != reportedSizes.end() ? reported->second : log.size(), 4);
            break;
        }
        case 1:
            // An offset at or past the end must not reach the iterator arithmetic. For a 100-byte
            // log, offset 90 and a 32-byte transfer copy 10 bytes, and the resize below adds 22
            // zeros.
            if (command.parameter < log.size()) {
                const std::size_t end = std::min<std::size_t>(log.size(), command.parameter + command.transferLength);
                reply.data.assign(log.begin() + command.parameter, log.begin() + static_cast<std::ptrdiff_t>(end));
            }
            break;
        case 2:
            log.clear();
            break;
        default:
            break;
        }
        reply.data.resize(command.transferLength, 0);
        return reply;
    });
}

}  // namespace Sim
