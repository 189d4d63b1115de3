#include "command/controller/BmicCommand.h"

#include <algorithm>
#include <cstring>

#include "command/cache/CommandCache.h"
#include "command/sending/DeviceReadiness.h"
#include "common/streams/DebugLogger.h"
#include "sysmod/Platform.h"

namespace {

// The fixed-format sense a standing answer is given back in: response code
// 70h (current error), 10 bytes after the first 8.
constexpr std::uint8_t FIXED_SENSE_CURRENT = 0x70;
constexpr std::uint8_t FIXED_SENSE_ADDITIONAL_LENGTH = 10;

// The sense bytes of the current attempt that the send reported back.
SenseFields returnedSense(Interface::SysMod::Command::BMICRequest const& request)
{
    std::uint32_t const length = std::min(request.senseLength, BmicCommand::SENSE_BUFFER_LENGTH);
    return DecodeSenseData(request.sense, length);
}

}  // namespace

bool BmicCommand::sendCommand(BMICDevice& device)
{
    return SendRequest(device);
}

bool BmicCommand::SendRequest(BMICDevice& device)
{
    Interface::SysMod::Command::BMICRequest const key = m_runKey ? *m_runKey : KeyOfRequest();
    m_request.opcode = key.opcode;
    m_request.cdbParameter = key.cdbParameter;
    m_request.driveIndex = key.driveIndex;
    std::uint32_t const transferLength =
        m_request.transferLengthOverride != 0 ? m_request.transferLengthOverride : m_request.dataLength;
    m_request.transferred = 0;
    SetAnswerLength(0, 0);
    if (transferLength > MAX_TRANSFER_LENGTH || (m_request.dataLength != 0 && m_request.data == nullptr))
        return RefuseRequest();
    bool const result = device.sendBMICCommand(*this);
    std::uint16_t const status = m_request.commandStatus;
    // Judged when an answer came: the call succeeded, or reported an underrun
    // or overrun (a failed call without any status reached no device).
    if (m_request.lowLevelStatus == 0 && m_request.scsiStatus == 0 && ((result && status == 0) || status == 2 || status == 3) &&
        m_request.transferType == Interface::SysMod::Command::TRANSFER_TYPE_IN && m_request.data != nullptr) {
        std::uint32_t const received = std::min(m_request.transferred, m_request.dataLength);
        SetAnswerLength(received, std::min(WholeAnswerBytes(received), m_request.dataLength));
    }
    return result && !isShortAnswer();
}

std::uint32_t BmicCommand::WholeAnswerBytes(std::uint32_t /*received*/) const
{
    return m_request.dataLength;
}

bool BmicCommand::RefuseRequest()
{
    m_request.lowLevelStatus = REQUEST_REFUSED;
    return false;
}

bool BmicCommand::RejectAnswer()
{
    m_request.lowLevelStatus = ANSWER_REJECTED;
    return false;
}

bool BmicCommand::isRetryable() const
{
    return DeviceReadiness::AnswerSaysComingUp(m_request.scsiStatus, returnedSense(m_request));
}

std::optional<SenseFields> BmicCommand::comingUpSense() const
{
    SenseFields sense;
    sense.senseKey = bSenseKey();
    sense.asc = bASC();
    sense.ascq = bASCQ();
    if (i32LowLevelStatus() != 0 || !DeviceReadiness::AnswerSaysComingUp(bScsiStatus(), sense)) {
        return std::nullopt;
    }
    return sense;
}

bool BmicCommand::isUnitAttention() const
{
    return m_request.scsiStatus == 0x02 && returnedSense(m_request).senseKey == 0x06;
}

bool BmicCommand::operator()(BMICDevice& device)
{
    ResetStatus();
    std::uint8_t sense[SENSE_BUFFER_LENGTH];
    m_request.timeout = m_timeout;

    PreProcessCommand();
    // The command's key, taken once: every send of this run goes to it.
    m_runKey = KeyOfRequest();
    std::uint64_t const command = MAKE_BMIC_KEY(*m_runKey);
    // The unit's controller key is asked for only when an answer says the
    // device is coming up: most commands never need it.
    DeviceReadiness::Unit unit = AddressedUnit();
    bool keyed = false;
    auto const keyedUnit = [&]() -> DeviceReadiness::Unit const& {
        if (!keyed) {
            unit.controller = device.readinessKey();
            keyed = true;
        }
        return unit;
    };
    bool lastResult = false;
    unsigned sends = 0;
    bool secondTry = false;
    bool fromDevice = true;
    bool answeredNotReady = false;
    // The report's device sections are made: a command whose last answer
    // made its device not ready is asked no more, and that answer stands.
    // The ledger knows commands by the command cache's key.
    std::optional<DeviceReadiness::NotReadyAnswer> const standing =
        DeviceReadiness::AnswersStand() && DeviceReadiness::AnyStandingAnswer()
            ? DeviceReadiness::StandingAnswer(keyedUnit(), command)
            : std::nullopt;
    if (standing) {
        std::memset(sense, 0, sizeof(sense));
        sense[0] = FIXED_SENSE_CURRENT;
        sense[2] = standing->sense.senseKey;
        sense[7] = FIXED_SENSE_ADDITIONAL_LENGTH;
        sense[12] = standing->sense.asc;
        sense[13] = standing->sense.ascq;
        m_request.sense = sense;
        m_request.senseLength = SENSE_BUFFER_LENGTH;
        m_request.lowLevelStatus = 0;
        m_request.commandStatus = standing->commandStatus;
        m_request.scsiStatus = standing->scsiStatus;
        m_request.transferred = 0;
        SetAnswerLength(0, 0);
    }
    while (!standing) {
        // Every attempt starts clean: nothing of an earlier answer can be
        // taken for this one's.
        std::memset(sense, 0, sizeof(sense));
        m_request.sense = sense;
        m_request.senseLength = SENSE_BUFFER_LENGTH;
        m_request.lowLevelStatus = 0;
        m_request.commandStatus = 0;
        m_request.scsiStatus = 0;

        std::uint64_t const storedBefore = AnswersFromMemory();
        lastResult = sendCommand(device);
        fromDevice = AnswersFromMemory() == storedBefore;
        ++sends;
        if (!isRetryable())
            break;
        // Each answer that says the device is not ready counts for it.
        if (SenseFields const answered = returnedSense(m_request);
            DeviceReadiness::AnswerSaysNotReady(m_request.scsiStatus, answered)) {
            DeviceReadiness::CountNotReadyAnswer(keyedUnit(), answered);
            answeredNotReady = true;
        }
        // No pause after the last try.
        if (sends > m_maxRetries)
            break;
        if (DeviceReadiness::TakePause(keyedUnit())) {
            Common::DebugLogger::LogCommand("BMIC COMMAND RETRY");
            Core::SysMod::Platform::Current().Sleep(RETRY_DELAY_MILLISECONDS);
        } else if (isUnitAttention() && !secondTry) {
            // The window is spent; a unit attention, which a device raises
            // once after a reset, still gets its second try at once.
            secondTry = true;
            Common::DebugLogger::LogCommand("BMIC COMMAND RETRY");
        } else {
            // The window is spent: this answer stands.
            break;
        }
    }
    bool const comingUp = isRetryable();
    m_runKey.reset();
    if (m_maxRetries != 0 && comingUp)
        DeviceReadiness::EndOfRetries(keyedUnit(), command, true,
                                      {m_request.commandStatus, m_request.scsiStatus, returnedSense(m_request)});
    PostProcessCommand();

    bool result;
    if (m_request.lowLevelStatus != 0) {
        SetLowLevelFailure(static_cast<std::int32_t>(m_request.lowLevelStatus));
        result = false;
    } else if (m_request.commandStatus == 0 && m_request.scsiStatus == 0) {
        result = lastResult;
    } else {
        SetCommandStatus(m_request.commandStatus, m_request.scsiStatus);
        if (m_request.senseLength > 1)
            SetSense(returnedSense(m_request));
        // An underrun or overrun is a good answer only beside a good SCSI
        // status.
        result = m_request.scsiStatus == 0 && (m_request.commandStatus == 2 || m_request.commandStatus == 3);
    }
    // The rest of a short answer never came, whatever the statuses say.
    if (isShortAnswer())
        result = false;
    // Good data from the device itself (not a stored answer): a device
    // found not ready earlier is ready now, and one that answered not ready
    // came up.
    if (result && !comingUp && fromDevice && !standing &&
        (answeredNotReady || DeviceReadiness::AnyNotReady() || DeviceReadiness::MayHaveAnsweredNotReady(unit)))
        DeviceReadiness::Ready(keyedUnit(), command);
    // The sense buffer ends with this call.
    m_request.sense = nullptr;
    m_request.senseLength = 0;
    return result;
}
