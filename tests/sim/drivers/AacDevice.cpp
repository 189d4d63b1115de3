/*
 * Answers an adapter's ioctl requests from memory, decoding each one from raw bytes at fixed
 * offsets and writing the answer back into the caller's buffer. The setters fill the targets,
 * options, virtual device numbers and revision that later requests read. An SRB takes the longest
 * path: AnswerSrb checks its sizes, builds a command, has the matching target execute it and
 * writes a reply right behind the request. A negative errno means the request was refused, while a
 * missing target is reported inside the reply with a result of 0.
 */
#include "sim/drivers/AacDevice.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "sim/drivers/Bytes.h"
#include "sim/platform/CommandRecorder.h"

namespace Sim {

namespace {

constexpr std::uint32_t SENDFIB = 0x42008u;
constexpr std::uint32_t SEND_RAW_SRB = 0x4204Cu;
constexpr std::uint32_t REV_CHECK = 0x420ECu;
constexpr std::uint32_t RESET_IOP = 0x42170u;
constexpr std::uint8_t SRB_SELECTION_TIMEOUT = 0x20;

}  // namespace

void AacDevice::AddTarget(std::uint8_t bus, std::uint8_t target, std::uint8_t lun, std::shared_ptr<ScsiTarget> device)
{
    // A second target at the same address replaces the first.
    m_targets[{bus, target, lun}] = std::move(device);
}

void AacDevice::SetVirtualDevice(std::uint16_t bus, std::uint16_t target, std::uint16_t lun)
{
    m_virtual[0] = bus;
    m_virtual[1] = target;
    m_virtual[2] = lun;
}

void AacDevice::SetRevision(std::uint8_t major, std::uint8_t minor, std::uint8_t dash, std::uint32_t build)
{
    // Clearing first keeps the bytes not set below at zero. Revision 1, 2, dash 5, build 0x1234
    // gives 00 00 00 00 05 00 02 01 34 12 00 00.
    std::memset(m_revision, 0, sizeof m_revision);
    m_revision[4] = dash;
    m_revision[6] = minor;
    m_revision[7] = major;
    PutLE(m_revision, 8, build, 4);
}

int AacDevice::Answer(std::uint32_t request, void* argument)
{
    auto* buffer = static_cast<std::uint8_t*>(argument);
    if (buffer == nullptr) {
        return -EFAULT;
    }
    switch (request) {
    case SENDFIB: {
        const auto command = static_cast<std::uint16_t>(GetLE(buffer, 4, 2));
        // Recorded before the command is checked, so one refused with EINVAL is kept too.
        if (CommandRecording()) {
            m_fibCommands.push_back(command);
        }
        if (command == 703) {
            PutLE(buffer, 112, m_options, 4);
        } else if (command == 706) {
            for (int index = 0; index < 3; ++index) {
                PutLE(buffer, 232 + 2 * index, m_virtual[index], 2);
            }
        } else {
            return -EINVAL;
        }
        return 0;
    }
    case SEND_RAW_SRB:
        return AnswerSrb(buffer);
    case REV_CHECK:
        if (m_revisionError != 0) {
            return -m_revisionError;
        }
        std::memcpy(buffer, m_revision, sizeof m_revision);
        return 0;
    case RESET_IOP:
        if (CommandRecording()) {
            m_resets.push_back(buffer[0]);
        }
        return 0;
    default:
        return -ENOTTY;
    }
}

int AacDevice::AnswerSrb(std::uint8_t* buffer)
{
    SrbRecord record;
    const auto count = static_cast<std::uint32_t>(GetLE(buffer, 24, 4));
    // The request is 56 bytes alone or 68 with one 12-byte scatter-gather element. The count also
    // places the reply, so any other value is refused.
    if (count != 56 && count != 68) {
        return -EINVAL;
    }
    record.raw.assign(buffer, buffer + count);
    record.channel = static_cast<std::uint32_t>(GetLE(buffer, 4, 4));
    record.id = static_cast<std::uint32_t>(GetLE(buffer, 8, 4));
    record.lun = static_cast<std::uint32_t>(GetLE(buffer, 12, 4));
    record.flags = static_cast<std::uint32_t>(GetLE(buffer, 20, 4));
    const auto cdbSize = static_cast<std::uint32_t>(GetLE(buffer, 32, 4));
    const auto sgCount = static_cast<std::uint32_t>(GetLE(buffer, 52, 4));
    // The CDB field runs from 36 to 51, hence the limit of 16. A 68-byte request with no element
    // in use is accepted and carries no data.
    if (cdbSize == 0 || cdbSize > 16 || sgCount > 1 || (sgCount == 1 && count != 68)) {
        return -EINVAL;
    }
    std::uint8_t* data = nullptr;
    std::uint32_t length = 0;
    if (sgCount == 1) {
        data = UserPointer(GetLE(buffer, 56, 4) | (GetLE(buffer, 60, 4) << 32));
        length = static_cast<std::uint32_t>(GetLE(buffer, 64, 4));
    }
    // The flags are compared whole: a value with further bits set counts as no data.
    const DataDirection direction = record.flags == 0x40   ? DataDirection::FromDevice
                                    : record.flags == 0x80 ? DataDirection::ToDevice
                                    : record.flags == 0xC0 ? DataDirection::Both
                                                           : DataDirection::None;
    record.command = MakeCommand(buffer + 36, cdbSize, direction, length, data);
    // Kept before the target is looked up, so SRBs to an empty address are recorded, while those
    // refused above are not.
    if (CommandRecording()) {
        m_srbs.push_back(record);
    }

    std::uint8_t* reply = buffer + count;
    std::memset(reply, 0, 52);
    const auto found = m_targets.find({static_cast<std::uint8_t>(record.channel), static_cast<std::uint8_t>(record.id),
                                       static_cast<std::uint8_t>(record.lun)});
    if (found == m_targets.end()) {
        PutLE(reply, 4, SRB_SELECTION_TIMEOUT, 4);
        return 0;
    }
    const ScsiReply answer = found->second->Execute(record.command);
    // Unless data come back, the command's full length is reported as transferred. A read with
    // room for 36 bytes and an answer of 96 copies and reports 36.
    std::size_t transferred = record.command.transferLength;
    if (direction == DataDirection::FromDevice || direction == DataDirection::Both) {
        transferred = std::min<std::size_t>(answer.data.size(), length);
        std::copy_n(answer.data.begin(), transferred, data);
    }
    // The target has already executed the command whatever status is set here, and the value stays
    // in force until SetSrbStatus changes it.
    PutLE(reply, 4, m_srbStatus, 4);
    PutLE(reply, 8, answer.status, 4);
    PutLE(reply, 12, transferred, 4);
    // The size the device reported, though the reply holds only 30 bytes.
    PutLE(reply, 16, answer.sense.size(), 4);
    std::copy_n(answer.sense.begin(), std::min<std::size_t>(answer.sense.size(), 30), reply + 20);
    return 0;
}

}  // namespace Sim
