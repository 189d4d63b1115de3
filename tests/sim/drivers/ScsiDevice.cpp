/*
 * Serves SG_IO requests by decoding the caller's record into a ScsiCommand, getting a ScsiReply
 * for it and writing the outcome back into the same record. Answer picks the handler by the
 * record's tag, and both handlers work in the same order: check, decode, call Reply, then store
 * data, sense, statuses and residuals. Reply is where commands are recorded and queued replies are
 * used up, under m_recordMutex. A handler's return of 0 means the record was answered, even if the
 * statuses in it report a failed command; its negative returns come before Reply, so they record
 * nothing and use no queued reply.
 */
#include "sim/drivers/ScsiDevice.h"
#include "sim/platform/CommandRecorder.h"

#include <linux/bsg.h>
#include <scsi/sg.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace Sim {

namespace {

constexpr std::uint16_t DRIVER_SENSE_FLAG = 0x08;
constexpr std::uint32_t MAX_CDB_LENGTH = 32;

// The version 4 record carries addresses as 64-bit integers; going through uintptr_t gives the
// cast an integer of pointer width on 32-bit builds too.
std::uint8_t* Pointer(std::uint64_t address)
{
    return reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(address));
}

}  // namespace

void ScsiDevice::SetResponder(Responder responder)
{
    std::lock_guard<std::mutex> lock(m_recordMutex);
    m_responder = std::move(responder);
}

void ScsiDevice::QueueReply(ScsiReply reply)
{
    std::lock_guard<std::mutex> lock(m_recordMutex);
    m_replies.push_back(std::move(reply));
}

std::vector<ScsiCommand> ScsiDevice::Commands() const
{
    std::lock_guard<std::mutex> lock(m_recordMutex);
    return m_commands;
}

ScsiReply ScsiDevice::Execute(const ScsiCommand& command)
{
    // An unset std::function tests false. The default reply then has status 0 and no bytes, so a
    // read ends with its whole length as the residual.
    if (m_responder) {
        return m_responder(command);
    }
    return ScsiReply{};
}

int ScsiDevice::AnswerOther(std::uint32_t, void*)
{
    return -ENOTTY;
}

int ScsiDevice::Answer(std::uint32_t request, void* argument)
{
    if (request != SG_IO) {
        return AnswerOther(request, argument);
    }
    if (argument == nullptr) {
        return -EFAULT;
    }
    // Both records begin with a 32-bit tag: 'S' (version 3) or 'Q' (version 4).
    std::int32_t tag;
    std::memcpy(&tag, argument, sizeof tag);
    if (tag == 'S') {
        return AnswerVersion3(argument);
    }
    if (tag == 'Q') {
        return AnswerVersion4(argument);
    }
    return -EINVAL;
}

ScsiReply ScsiDevice::Reply(const ScsiCommand& command)
{
    ScsiReply reply;
    bool queued = false;
    {
        std::lock_guard<std::mutex> lock(m_recordMutex);
        // Recording comes before the choice of reply, so commands answered from the queue are
        // listed too. With recording off, queued replies are still used up.
        if (CommandRecording()) {
            m_commands.push_back(command);
        }
        if (!m_replies.empty()) {
            reply = std::move(m_replies.front());
            m_replies.pop_front();
            queued = true;
        }
    }
    // Execute runs after the block above has released m_recordMutex. The mutex is not recursive,
    // so a responder that calls QueueReply or Commands on this device would deadlock if it were
    // still held.
    return queued ? reply : Execute(command);
}

int ScsiDevice::AnswerVersion3(void* argument)
{
    auto& header = *static_cast<sg_io_hdr_t*>(argument);
    // Scatter lists are refused because dxferp is used below as one flat buffer.
    if (header.cmdp == nullptr || header.cmd_len == 0 || header.cmd_len > MAX_CDB_LENGTH ||
        header.iovec_count != 0) {
        return -EINVAL;
    }
    ScsiCommand command;
    command.cdb.assign(header.cmdp, header.cmdp + header.cmd_len);
    command.sgDirection = header.dxfer_direction;
    switch (header.dxfer_direction) {
    case SG_DXFER_TO_DEV:
        command.direction = DataDirection::ToDevice;
        break;
    case SG_DXFER_FROM_DEV:
        command.direction = DataDirection::FromDevice;
        break;
    case SG_DXFER_TO_FROM_DEV:
        command.direction = DataDirection::Both;
        break;
    // Any other direction value counts as no data; sgDirection keeps the value as sent.
    default:
        command.direction = DataDirection::None;
        break;
    }
    auto* data = static_cast<std::uint8_t*>(header.dxferp);
    // A length sent without a direction is dropped, so it neither requires a buffer nor shows up
    // in the residual.
    command.transferLength = command.direction == DataDirection::None ? 0 : header.dxfer_len;
    if (command.transferLength != 0 && data == nullptr) {
        return -EFAULT;
    }
    if (command.direction == DataDirection::ToDevice || command.direction == DataDirection::Both) {
        command.dataOut.assign(data, data + command.transferLength);
    }
    // Without a sense buffer the capacity is 0, which makes the sense copy below zero bytes long
    // and leaves the null sbp untouched.
    command.senseCapacity = header.sbp == nullptr ? 0 : header.mx_sb_len;
    command.timeoutMilliseconds = header.timeout;

    const ScsiReply reply = Reply(command);

    std::uint32_t transferred = 0;
    if (command.direction == DataDirection::FromDevice || command.direction == DataDirection::Both) {
        // The smaller size wins: for 96 bytes offered and 36 in the reply, 36 are copied and resid
        // becomes 60. Reply data beyond the offer is cut off.
        transferred = std::min<std::uint32_t>(command.transferLength,
                                              static_cast<std::uint32_t>(reply.data.size()));
        std::copy_n(reply.data.begin(), transferred, data);
    } else {
        // A write counts as fully taken, so its residual is 0 whatever the reply holds.
        transferred = command.transferLength;
    }
    const auto senseLength = static_cast<std::uint8_t>(
        std::min<std::size_t>(command.senseCapacity, reply.sense.size()));
    std::copy_n(reply.sense.begin(), senseLength, header.sbp);

    header.status = reply.status;
    // The masked status is the status without its lowest bit: CHECK CONDITION, 0x02, becomes 0x01.
    header.masked_status = static_cast<unsigned char>((reply.status >> 1) & 0x7F);
    header.msg_status = 0;
    header.sb_len_wr = senseLength;
    header.host_status = reply.hostStatus;
    // The flag follows the bytes really copied: sense in the reply with no room for it at the host
    // leaves the flag clear.
    header.driver_status = static_cast<unsigned short>(reply.driverStatus |
                                                       (senseLength != 0 ? DRIVER_SENSE_FLAG : 0));
    header.resid = static_cast<int>(command.transferLength - transferred);
    header.duration = 0;
    header.info = (reply.status != 0 || reply.hostStatus != 0 || header.driver_status != 0) ? SG_INFO_CHECK : 0;
    return 0;
}

int ScsiDevice::AnswerVersion4(void* argument)
{
    auto& record = *static_cast<sg_io_v4*>(argument);
    // Protocol 0 with subprotocol 0 is the SCSI command set of bsg; other kinds of request are
    // refused.
    if (record.request == 0 || record.request_len == 0 || record.request_len > MAX_CDB_LENGTH ||
        record.protocol != 0 || record.subprotocol != 0 || record.din_iovec_count != 0 ||
        record.dout_iovec_count != 0) {
        return -EINVAL;
    }
    ScsiCommand command;
    command.bsg = true;
    const std::uint8_t* cdb = Pointer(record.request);
    command.cdb.assign(cdb, cdb + record.request_len);
    const bool in = record.din_xfer_len != 0;
    const bool out = record.dout_xfer_len != 0;
    if ((in && record.din_xferp == 0) || (out && record.dout_xferp == 0)) {
        return -EFAULT;
    }
    command.direction = in && out ? DataDirection::Both
                        : in      ? DataDirection::FromDevice
                        : out     ? DataDirection::ToDevice
                                  : DataDirection::None;
    // With data both ways the larger length is kept: 512 out and 64 in give 512. The copies in
    // each direction use their own lengths.
    command.transferLength = std::max(record.din_xfer_len, record.dout_xfer_len);
    if (out) {
        const std::uint8_t* data = Pointer(record.dout_xferp);
        command.dataOut.assign(data, data + record.dout_xfer_len);
    }
    command.senseCapacity = record.response == 0 ? 0 : record.max_response_len;
    command.timeoutMilliseconds = record.timeout;

    const ScsiReply reply = Reply(command);

    std::uint32_t transferred = 0;
    if (in) {
        transferred = std::min<std::uint32_t>(record.din_xfer_len, static_cast<std::uint32_t>(reply.data.size()));
        std::copy_n(reply.data.begin(), transferred, Pointer(record.din_xferp));
    }
    const auto senseLength = static_cast<std::uint32_t>(
        std::min<std::size_t>(command.senseCapacity, reply.sense.size()));
    // A zero response address gave a capacity of 0 above, so nothing is written through the null
    // pointer.
    std::copy_n(reply.sense.begin(), senseLength, Pointer(record.response));

    record.device_status = reply.status;
    record.transport_status = reply.hostStatus;
    record.driver_status = reply.driverStatus | (senseLength != 0 ? DRIVER_SENSE_FLAG : 0);
    record.response_len = senseLength;
    // Only input can fall short: 512 bytes asked for and 100 supplied leave 412.
    record.din_resid = static_cast<std::int32_t>(in ? record.din_xfer_len - transferred : 0);
    record.dout_resid = 0;
    record.duration = 0;
    record.info = 0;
    return 0;
}

}  // namespace Sim
