/*
 * Answers pass-through records in place: AnswerPassthru decodes the record, picks the controller
 * or a target by LUN, has it execute the CDB and writes status, sense and residual count back into
 * the record. Read data go to the separate buffer the record points to. Malformed records fail
 * with an errno, whereas an unknown LUN succeeds and is reported in the command status.
 */
#include "sim/drivers/RaidDriverDevice.h"

#include <algorithm>
#include <cerrno>

#include "sim/drivers/Bytes.h"
#include "sim/platform/CommandRecorder.h"

namespace Sim {

namespace {

constexpr std::uint32_t PASSTHRU = 0xC058420Bu;
constexpr std::uint32_t BIG_PASSTHRU = 0xC0604212u;

}  // namespace

std::vector<PassthruRecord> RaidDriverDevice::Records() const
{
    return m_records;
}

int RaidDriverDevice::Answer(std::uint32_t request, void* argument)
{
    switch (request) {
    case PASSTHRU:
    case BIG_PASSTHRU:
        if (argument == nullptr) {
            return -EFAULT;
        }
        return AnswerPassthru(request == BIG_PASSTHRU, static_cast<std::uint8_t*>(argument));
    // Succeeds without looking at the argument, so null is fine here.
    case REGNEWD:
        return 0;
    default:
        return -ENOTTY;
    }
}

int RaidDriverDevice::AnswerPassthru(bool big, std::uint8_t* record)
{
    PassthruRecord received;
    received.big = big;
    received.raw.assign(record, record + (big ? 96 : 88));
    std::copy_n(record, 8, received.lun.begin());
    const std::size_t cdbLength = record[8];
    received.type = record[9];
    received.timeout = static_cast<std::uint16_t>(GetLE(record, 10, 2));
    // The layouts part at byte 76: a normal record has a 2-byte size there and its buffer address
    // at 80, a big one the chunk size at 76, the size at 80 and the address at 88.
    received.bufferSize = static_cast<std::uint32_t>(big ? GetLE(record, 80, 4) : GetLE(record, 76, 2));
    received.chunkSize = big ? static_cast<std::uint32_t>(GetLE(record, 76, 4)) : 0;
    std::uint8_t* buffer = UserPointer(GetLE(record, big ? 88 : 80, 8));
    if (cdbLength == 0 || cdbLength > 16 || (received.bufferSize != 0 && buffer == nullptr)) {
        return -EINVAL;
    }
    static const DataDirection directions[] = {DataDirection::None, DataDirection::ToDevice,
                                               DataDirection::FromDevice, DataDirection::Both};
    // The top two bits of the type pick the direction, so 0x80 gives index 2, from the device. A
    // type with any of its low three bits set moves no data.
    const DataDirection direction = (received.type & 0x07) == 0 ? directions[received.type >> 6] : DataDirection::None;
    received.command = MakeCommand(record + 12, cdbLength, direction, received.bufferSize, buffer);
    if (CommandRecording()) {
        m_records.push_back(received);
    }

    // An all-zero LUN goes to the controller without a look at the target map; with no controller
    // set it ends as an unknown LUN.
    const bool controller = std::all_of(received.lun.begin(), received.lun.end(), [](auto b) { return b == 0; });
    const std::shared_ptr<ScsiTarget> target = controller ? m_controller : m_targets.Find(received.lun);
    // Clears bytes 28 to 75 and stops short of the size fields at 76. The 32 bytes of sense from
    // 44 end at the same place.
    std::fill_n(record + 28, 48, std::uint8_t{0});  // status, sense, error information
    if (!target) {
        PutLE(record, 30, 4, 2);
        return 0;
    }
    const ScsiReply reply = target->Execute(received.command);
    std::size_t transferred = received.command.transferLength;
    if (direction == DataDirection::FromDevice || direction == DataDirection::Both) {
        transferred = std::min<std::size_t>(reply.data.size(), received.bufferSize);
        std::copy_n(reply.data.begin(), transferred, buffer);
    }
    const std::size_t senseLength = std::min<std::size_t>(reply.sense.size(), 32);
    record[28] = reply.status;
    record[29] = static_cast<std::uint8_t>(senseLength);
    // The first match wins, so a short read with a non-zero SCSI status reports 1, not 2. A good
    // read of 512 bytes that yields 96 reports 2, with a residual of 416.
    const std::uint16_t commandStatus = reply.commandStatus != 0                      ? reply.commandStatus
                                         : reply.status != 0                           ? 1
                                         : transferred < received.command.transferLength ? 2
                                                                                       : 0;
    PutLE(record, 30, commandStatus, 2);
    PutLE(record, 32, received.command.transferLength - transferred, 4);
    std::copy_n(reply.sense.begin(), senseLength, record + 44);
    return 0;
}

}  // namespace Sim
