/*
 * Provides the base of the simulated SCSI targets and a plain disk built on it. Execute records a
 * command, then returns a queued reply if there is one and otherwise calls the virtual Answer,
 * where derived targets add their behaviour and pass the rest down. The base Answer rejects
 * everything as an unknown opcode. Attach connects a target to a device node, and MakeCommand
 * builds the command objects from raw CDB bytes.
 */
#include "sim/ScsiTarget.h"

#include <algorithm>

namespace Sim {

namespace {

constexpr std::uint32_t BLOCK_SIZE = 512;

// Returns 64 bits because the 16-byte read and write commands carry an eight-byte block address.
// Bytes beyond the end of the CDB are not read.
std::uint64_t BigEndian(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t count)
{
    std::uint64_t value = 0;
    for (std::size_t index = 0; index < count && offset + index < bytes.size(); ++index) {
        value = (value << 8) | bytes[offset + index];
    }
    return value;
}

// Pads with spaces and cuts longer text at the width. The vector must already reach offset +
// width, since nothing is resized here.
void PutText(std::vector<std::uint8_t>& bytes, std::size_t offset, const std::string& text, std::size_t width)
{
    for (std::size_t index = 0; index < width; ++index) {
        bytes[offset + index] = static_cast<std::uint8_t>(index < text.size() ? text[index] : ' ');
    }
}

}  // namespace

std::vector<std::uint8_t> FixedSense(std::uint8_t key, std::uint8_t asc, std::uint8_t ascq)
{
    std::vector<std::uint8_t> sense(18, 0);
    sense[0] = 0x70;
    sense[2] = key;
    // Additional sense length: 18 bytes in total less the 8 up to and including this one.
    sense[7] = 10;
    sense[12] = asc;
    sense[13] = ascq;
    return sense;
}

std::vector<std::uint8_t> DescriptorSense(std::uint8_t key, std::uint8_t asc, std::uint8_t ascq)
{
    // The final 0 is the length of the descriptors that follow, so this is a bare header with
    // none.
    return {0x72, key, asc, ascq, 0, 0, 0, 0};
}

ScsiReply CheckCondition(std::vector<std::uint8_t> sense)
{
    ScsiReply reply;
    reply.status = SCSI_STATUS_CHECK_CONDITION;
    reply.sense = std::move(sense);
    return reply;
}

// The command is recorded before any reply is chosen, so those answered from the queue appear in
// Commands() too. The lock ends before Answer runs; an override may therefore call Commands() or
// QueueReply(), which take the same non-recursive mutex.
ScsiReply ScsiTarget::Execute(const ScsiCommand& command)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_commands.push_back(command);
        if (!m_replies.empty()) {
            ScsiReply reply = std::move(m_replies.front());
            m_replies.pop_front();
            return reply;
        }
    }
    return Answer(command);
}

// Replies are used once each, in the order queued. A queued reply replaces Answer entirely, so a
// write that receives one stores nothing.
void ScsiTarget::QueueReply(ScsiReply reply)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_replies.push_back(std::move(reply));
}

std::vector<ScsiCommand> ScsiTarget::Commands() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_commands;
}

ScsiReply ScsiTarget::Answer(const ScsiCommand&)
{
    // Illegal request, invalid command operation code.
    return CheckCondition(FixedSense(0x05, 0x20, 0x00));
}

ScsiDisk::ScsiDisk(std::string vendor, std::string product, std::uint64_t blocks)
    : m_vendor(std::move(vendor)), m_product(std::move(product)), m_blocks(blocks)
{
}

std::vector<std::uint8_t> ScsiDisk::Block(std::uint64_t lba) const
{
    const auto found = m_store.find(lba);
    // Only written blocks are stored, and others read as zeros, so a large disk costs no memory
    // until it is used.
    return found == m_store.end() ? std::vector<std::uint8_t>(BLOCK_SIZE, 0) : found->second;
}

ScsiReply ScsiDisk::Answer(const ScsiCommand& command)
{
    const std::vector<std::uint8_t>& cdb = command.cdb;
    ScsiReply reply;
    switch (cdb.empty() ? 0xFF : cdb[0]) {
    case 0x00:  // TEST UNIT READY
        return reply;
    case 0x12: {  // INQUIRY, standard data
        if (cdb.size() >= 2 && (cdb[1] & 0x01) != 0) {
            return CheckCondition(FixedSense(0x05, 0x24, 0x00));
        }
        std::vector<std::uint8_t> data(96, 0);
        data[2] = 0x06;
        data[3] = 0x02;
        data[4] = static_cast<std::uint8_t>(data.size() - 5);
        PutText(data, 8, m_vendor, 8);
        PutText(data, 16, m_product, 16);
        PutText(data, 32, "0001", 4);
        const std::size_t allocation = static_cast<std::size_t>(BigEndian(cdb, 3, 2));
        // The allocation length cuts the reply: 36 returns the first 36 bytes and 0 returns none.
        // Byte 4 still gives the full length, 91.
        data.resize(std::min(data.size(), allocation));
        reply.data = std::move(data);
        return reply;
    }
    case 0x25: {  // READ CAPACITY (10)
        std::vector<std::uint8_t> data(8, 0);
        const std::uint64_t last = m_blocks - 1;
        for (int index = 0; index < 4; ++index) {
            // Most significant byte first: 2048 blocks have last address 2047, sent as 00 00 07
            // FF.
            data[index] = static_cast<std::uint8_t>(last >> (24 - 8 * index));
        }
        // 512 is 0200h, so byte 6 becomes 2 and byte 7 stays 0. This works only for block sizes
        // that are multiples of 256.
        data[6] = BLOCK_SIZE >> 8;
        reply.data = std::move(data);
        return reply;
    }
    case 0x28:
    case 0x2A:
        return Transfer(command, cdb[0] == 0x2A, BigEndian(cdb, 2, 4), static_cast<std::uint32_t>(BigEndian(cdb, 7, 2)));
    case 0x88:
    case 0x8A:
        return Transfer(command, cdb[0] == 0x8A, BigEndian(cdb, 2, 8),
                        static_cast<std::uint32_t>(BigEndian(cdb, 10, 4)));
    default:
        return ScsiTarget::Answer(command);
    }
}

ScsiReply ScsiDisk::Transfer(const ScsiCommand& command, bool write, std::uint64_t lba, std::uint32_t count)
{
    // The first test keeps the subtraction from wrapping, and subtracting avoids overflow in lba +
    // count. With 100 blocks and lba 98, a count of 2 passes and 3 is refused. Refusal comes
    // before the loop, so no part of the request is stored.
    if (lba >= m_blocks || count > m_blocks - lba) {
        return CheckCondition(FixedSense(0x05, 0x21, 0x00));  // LBA out of range
    }
    ScsiReply reply;
    for (std::uint32_t index = 0; index < count; ++index) {
        if (write) {
            // Starting from zeros means that a data buffer shorter than the count leaves the
            // remaining bytes zero rather than keeping the old contents.
            std::vector<std::uint8_t> block(BLOCK_SIZE, 0);
            const std::size_t offset = std::size_t{index} * BLOCK_SIZE;
            for (std::size_t byte = 0; byte < BLOCK_SIZE && offset + byte < command.dataOut.size(); ++byte) {
                block[byte] = command.dataOut[offset + byte];
            }
            m_store[lba + index] = std::move(block);
        } else {
            const std::vector<std::uint8_t> block = Block(lba + index);
            reply.data.insert(reply.data.end(), block.begin(), block.end());
        }
    }
    return reply;
}

void Attach(ScsiDevice& device, std::shared_ptr<ScsiTarget> target)
{
    // The lambda holds a shared pointer, so the target lives at least as long as the responder
    // does.
    device.SetResponder([target](const ScsiCommand& command) { return target->Execute(command); });
}

}  // namespace Sim

namespace Sim {

// The CDB and data are copied, so the caller's buffers may go away afterwards. For outgoing data,
// the buffer must hold at least transferLength bytes.
ScsiCommand MakeCommand(const std::uint8_t* cdb, std::size_t cdbLength, DataDirection direction,
                        std::uint32_t transferLength, const std::uint8_t* data)
{
    ScsiCommand command;
    command.cdb.assign(cdb, cdb + cdbLength);
    command.direction = direction;
    // A command without a data phase gets length 0, whatever the caller passed.
    command.transferLength = direction == DataDirection::None ? 0 : transferLength;
    if ((direction == DataDirection::ToDevice || direction == DataDirection::Both) && data != nullptr) {
        command.dataOut.assign(data, data + command.transferLength);
    }
    return command;
}

}  // namespace Sim
