/*
 * Answers the BMIC commands sent to the simulated controller and unwraps the SSP and SMP requests
 * that a 68h command carries. Answer sorts CDBs three ways: to AnswerTunnel, to its own BMIC
 * handling, or to the ScsiTarget base. A BMIC command is counted and its hook run before the
 * lookup of an injected failure, then an opcode handler, then the set data. The tunnel path edits
 * a copy of the host's payload in place and returns it as the reply data, so an answer keeps the
 * layout and size of its request.
 */
#include "sim/controllers/BmicController.h"
#include "sim/platform/CommandRecorder.h"

#include <algorithm>

#include "sim/drivers/Bytes.h"

namespace Sim {

namespace {

constexpr std::size_t SSP_LUN = 40;
constexpr std::size_t SSP_CDB_LENGTH = 48;
constexpr std::size_t SSP_CDB = 52;
constexpr std::size_t SSP_FLAGS = 68;
constexpr std::size_t SSP_DATA_LENGTH = 96;
constexpr std::size_t SSP_DATA_PRESENT = 104;
constexpr std::size_t SSP_STATUS = 105;
constexpr std::size_t SSP_SENSE_LENGTH = 106;
constexpr std::size_t SSP_SENSE = 108;
// Starts right after the 256 bytes for sense data (108 + 256 = 364), which is why AnswerTunnel
// cuts the sense at 256.
constexpr std::size_t SSP_DATA_BYTES = 364;
constexpr std::size_t SSP_DATA = 368;
// The SMP payload: the destination SAS address at 32, the count of request
// bytes after the frame's header at 40, the request frame from 44; the
// connection status at 1064, the count of response bytes after the frame's
// header at 1068, the response frame from 1072.
constexpr std::size_t SMP_DESTINATION = 32;
constexpr std::size_t SMP_REQUEST_BYTES = 40;
constexpr std::size_t SMP_REQUEST_FRAME = 44;
constexpr std::size_t SMP_CONNECTION_STATUS = 1064;
constexpr std::size_t SMP_RESPONSE_BYTES = 1068;
constexpr std::size_t SMP_RESPONSE_FRAME = 1072;
// The most frame bytes after the 4-byte header: a full request ends at 44 + 4 + 1016 = 1064, where
// the connection status starts, and a full response at 1072 + 4 + 1016 = 2092, the payload's size.
constexpr std::size_t SMP_FRAME_BYTES = 1016;
constexpr std::uint8_t CONNECTION_NO_DESTINATION = 0x02;
constexpr std::size_t SMP_PAYLOAD_SIZE = 2092;
constexpr std::uint64_t LINK_ERRORS_CONTROL_CODE = 22;
constexpr std::size_t LINK_ERRORS_SIZE = 48;
constexpr std::size_t LINK_ERRORS_RETURN_CODE = 20;
constexpr std::size_t LINK_ERRORS_PHY = 28;
constexpr std::size_t LINK_ERRORS_COUNTERS = 32;

DataDirection FromFlags(std::uint32_t flags)
{
    switch (flags) {
    case 1:
        return DataDirection::FromDevice;
    case 2:
        return DataDirection::ToDevice;
    case 3:
        return DataDirection::Both;
    default:
        return DataDirection::None;
    }
}

}  // namespace

namespace {

// A read answers its data zero-padded to the requested length, so the
// zeros that end the data need not be stored (a large machine holds
// thousands of mostly empty images).
std::vector<std::uint8_t> withoutTrailingZeros(std::vector<std::uint8_t> data)
{
    // last.base() is the position just after the last nonzero byte: 05 00 07 00 00 keeps three
    // bytes. All-zero data becomes empty, yet its map entry stays, so a read is still answered
    // with zeros and not refused.
    const auto last = std::find_if(data.rbegin(), data.rend(), [](std::uint8_t byte) { return byte != 0; });
    data.erase(last.base(), data.end());
    data.shrink_to_fit();
    return data;
}

}  // namespace

void BmicController::SetReadData(std::uint8_t opcode, std::vector<std::uint8_t> data)
{
    m_readData[opcode] = withoutTrailingZeros(std::move(data));
}

void BmicController::SetAnswer(const BmicKey& key, std::vector<std::uint8_t> data)
{
    m_answers[key] = withoutTrailingZeros(std::move(data));
}

void BmicController::FailAnswer(const BmicKey& key, unsigned times)
{
    FailAnswer(key, times, InvalidField());
}

void BmicController::FailAnswer(const BmicKey& key, unsigned times, ScsiReply failure)
{
    m_failures[key] = Failure{times, std::move(failure)};
}

void BmicController::SetOpcodeHandler(std::uint8_t opcode, OpcodeHandler handler)
{
    m_handlers[opcode] = std::move(handler);
}

unsigned BmicController::Count(const BmicKey& key) const
{
    const auto found = m_counts.find(key);
    return found == m_counts.end() ? 0 : found->second;
}

std::vector<BmicCommand> BmicController::BmicCommands() const
{
    return m_bmic;
}

std::vector<TunnelledCommand> BmicController::Tunnelled() const
{
    return m_tunnelled;
}

ScsiReply BmicController::Answer(const ScsiCommand& command)
{
    const std::vector<std::uint8_t>& cdb = command.cdb;
    // Tested first, because a 16-byte 27h CDB also passes the next check and would be accepted as
    // a plain write. Tunnelled commands therefore get no count, hook or injected failure.
    if (cdb.size() == 16 && cdb[0] == 0x27 && cdb[6] == 0x68) {
        return AnswerTunnel(command);
    }
    if ((cdb.size() != 10 && cdb.size() != 16) || (cdb[0] != 0x26 && cdb[0] != 0x27)) {
        return ScsiTarget::Answer(command);
    }
    BmicCommand bmic;
    bmic.cdb = cdb;
    bmic.opcode = cdb[6];
    // Byte 1 is the low half: 05h there and 01h in byte 9 give index 0105h, 261.
    bmic.driveIndex = static_cast<std::uint16_t>(cdb[1] | (cdb[9] << 8));
    bmic.parameter = static_cast<std::uint32_t>(GetBE(cdb, 2, 4));
    bmic.transferLength = static_cast<std::uint16_t>(GetBE(cdb, 7, 2));
    bmic.dataOut = command.dataOut;
    if (CommandRecording()) {
        m_bmic.push_back(bmic);
    }
    const BmicKey key{bmic.opcode, bmic.parameter, bmic.driveIndex};
    ++m_counts[key];
    // The hook runs before the failure lookup, so a failure it sets for this key already applies
    // to this command.
    if (const auto hook = m_hooks.find(key); hook != m_hooks.end()) {
        hook->second();
    }

    const auto failure = m_failures.find(key);
    if (failure != m_failures.end()) {
        // Copied because erasing the entry destroys its reply. With times 2, the first command
        // leaves 1, the second erases the entry and the third goes on to the handler or data; 0
        // matches neither branch and stays in force.
        const ScsiReply reply = failure->second.reply;
        if (failure->second.remaining == 1) {
            m_failures.erase(failure);
        } else if (failure->second.remaining > 1) {
            --failure->second.remaining;
        }
        return reply;
    }
    if (const auto handler = m_handlers.find(bmic.opcode); handler != m_handlers.end()) {
        // The copy keeps the callable alive through a blocking call, even if SetOpcodeHandler
        // replaces the entry meanwhile.
        const OpcodeHandler answer = handler->second;
        return answer(bmic, command);
    }
    ScsiReply reply;
    if (cdb[0] == 0x26) {
        const auto keyed = m_answers.find(key);
        const auto found = m_readData.find(bmic.opcode);
        if (keyed == m_answers.end() && found == m_readData.end()) {
            // A read the controller does not know, as a real controller
            // refuses an unsupported command.
            return ScsiTarget::Answer(command);
        }
        reply.data = keyed != m_answers.end() ? keyed->second : found->second;
        // Puts back the zeros dropped on storing: 4 stored bytes read with a length of 512 gain
        // 508 zeros.
        reply.data.resize(command.transferLength, 0);
    }
    return reply;
}

void BmicController::Keep(const TunnelledCommand& record)
{
    if (CommandRecording()) {
        m_tunnelled.push_back(record);
    }
}

// Turns the request into its response in place. The fixed offsets rely on the caller's check that
// the payload holds at least SMP_PAYLOAD_SIZE bytes.
void BmicController::AnswerTunnelledSmp(std::vector<std::uint8_t>& payload) const
{
    SasAddress destination{};
    std::copy_n(payload.begin() + SMP_DESTINATION, destination.size(), destination.begin());
    // Clears the response part so that no host bytes come back in it; the connection status stays
    // zero when an expander is found.
    std::fill(payload.begin() + SMP_CONNECTION_STATUS, payload.end(), std::uint8_t{0});
    const auto expander = m_expanders.find(destination);
    if (expander == m_expanders.end()) {
        payload[SMP_CONNECTION_STATUS] = CONNECTION_NO_DESTINATION;
        return;
    }
    const std::size_t requestBytes =
        std::min<std::size_t>(GetLE(payload.data(), SMP_REQUEST_BYTES, 4), SMP_FRAME_BYTES);
    const std::vector<std::uint8_t> answer = AnswerSmp(destination, expander->second,
                                                       payload.data() + SMP_REQUEST_FRAME, 4 + requestBytes);
    if (answer.size() < 4) {
        return;
    }
    const std::size_t count = std::min<std::size_t>(answer.size() - 4, SMP_FRAME_BYTES);
    PutLE(payload.data(), SMP_RESPONSE_BYTES, count, 4);
    std::copy_n(answer.begin(), 4 + count, payload.begin() + SMP_RESPONSE_FRAME);
}

ScsiReply BmicController::AnswerTunnel(const ScsiCommand& command)
{
    std::vector<std::uint8_t> payload = command.dataOut;
    const std::size_t declared = static_cast<std::size_t>(GetBE(command.cdb, 7, 2));
    // Handled ahead of the general size check, as its 48 bytes are fewer than the 368 an SSP
    // payload needs.
    if (GetBE(command.cdb, 2, 4) == LINK_ERRORS_CONTROL_CODE && payload.size() >= LINK_ERRORS_SIZE &&
        declared == LINK_ERRORS_SIZE && command.direction == DataDirection::Both) {
        TunnelledCommand record;
        record.payload = payload;
        record.controlCode = LINK_ERRORS_CONTROL_CODE;
        Keep(record);
        const auto found = m_linkErrors.find(payload[LINK_ERRORS_PHY]);
        const LinkErrors answer = found != m_linkErrors.end() ? found->second : LinkErrors{1, {}};
        PutLE(payload.data(), LINK_ERRORS_RETURN_CODE, answer.returnCode, 4);
        for (std::size_t i = 0; i < 4; ++i) {
            PutLE(payload.data(), LINK_ERRORS_COUNTERS + 4 * i, answer.counters[i], 4);
        }
        ScsiReply reply;
        reply.data = std::move(payload);
        return reply;
    }
    if (payload.size() < declared || payload.size() < SSP_DATA || command.direction != DataDirection::Both) {
        return InvalidField();
    }
    TunnelledCommand record;
    // Taken before the payload is edited, so the record shows the request as it arrived.
    record.payload = payload;
    record.controlCode = static_cast<std::uint32_t>(GetBE(command.cdb, 2, 4));
    ScsiReply reply;

    if (record.controlCode == 23 && payload.size() >= SMP_PAYLOAD_SIZE) {
        AnswerTunnelledSmp(payload);
        Keep(record);
        reply.data = std::move(payload);
        return reply;
    }
    if (record.controlCode != 24) {
        return InvalidField();
    }

    std::copy_n(payload.begin() + SSP_LUN, record.lun.size(), record.lun.begin());
    const std::size_t cdbLength = std::min<std::size_t>(payload[SSP_CDB_LENGTH], 16);
    const auto dataLength = static_cast<std::uint32_t>(GetLE(payload.data(), SSP_DATA_LENGTH, 4));
    const DataDirection direction = FromFlags(static_cast<std::uint32_t>(GetLE(payload.data(), SSP_FLAGS, 4)));
    // 4096 data bytes need a payload of at least 368 + 4096 = 4464. The bound covers both the data
    // given to MakeCommand and the data copied back later.
    if (SSP_DATA + dataLength > payload.size()) {
        return InvalidField();
    }
    record.command = MakeCommand(payload.data() + SSP_CDB, cdbLength, direction, dataLength, payload.data() + SSP_DATA);
    // Recorded before the target is looked up, so a request to an unknown LUN is kept too.
    Keep(record);

    const std::shared_ptr<ScsiTarget> target = m_targets.Find(record.lun);
    if (!target) {
        return CheckCondition(FixedSense(0x05, 0x25, 0x00));  // logical unit not supported
    }
    const ScsiReply answer = target->Execute(record.command);
    // The device's status goes inside the payload, while the carrying reply keeps its default one:
    // a failed device command still comes back as an answered tunnel command.
    payload[SSP_STATUS] = answer.status;
    if (!answer.sense.empty()) {
        const std::size_t senseLength = std::min<std::size_t>(answer.sense.size(), 256);
        payload[SSP_DATA_PRESENT] = 2;
        PutBE(payload.data(), SSP_SENSE_LENGTH, senseLength, 2);
        std::copy_n(answer.sense.begin(), senseLength, payload.begin() + SSP_SENSE);
    }
    if (direction == DataDirection::FromDevice || direction == DataDirection::Both) {
        // The stored count tells the host of a short answer: 36 bytes from the target for a
        // 96-byte request put 36 at offset 364, and the rest of the data area keeps what the host
        // sent.
        const std::size_t count = std::min<std::size_t>(answer.data.size(), dataLength);
        std::copy_n(answer.data.begin(), count, payload.begin() + SSP_DATA);
        PutLE(payload.data(), SSP_DATA_BYTES, count, 4);
    }
    reply.data = std::move(payload);
    return reply;
}

}  // namespace Sim
