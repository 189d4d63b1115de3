#pragma once

// An in-memory disk as a logical-I/O sender: blocks of one size kept in a
// map (unwritten blocks read as zeros), every command recorded, and chosen
// blocks that fail to read or write.

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "command/block/LogicalIOCommand.h"
#include "command/block/LogicalIODevice.h"

namespace StorageTest {

class MemoryDisk : public LogicalIODevice {
public:
    using Bytes = std::vector<std::uint8_t>;

    struct Command {
        bool write;
        std::uint64_t lba;
        std::uint32_t length;
        std::uint16_t blockSize;
    };

    explicit MemoryDisk(std::uint32_t blockSize) : m_blockSize(blockSize) {}

    bool sendLogicalIOCommand(LogicalIOCommand& command) const override
    {
        auto& request = command.Request();
        bool const write = request.transferType == Interface::SysMod::Command::TRANSFER_TYPE_OUT;
        commands.push_back({write, request.logicalBlockAddress, request.dataLength, request.blockSize});
        if ((write ? failWrites : failReads).count(request.logicalBlockAddress) != 0 ||
            request.dataLength != m_blockSize) {
            request.lowLevelStatus = 5; // EIO
            return false;
        }
        Bytes& block = blocks[request.logicalBlockAddress];
        block.resize(m_blockSize, 0);
        if (write) {
            std::memcpy(block.data(), request.data, m_blockSize);
        } else {
            std::memcpy(request.data, block.data(), m_blockSize);
        }
        return true;
    }

    Bytes block(std::uint64_t lba) const
    {
        auto const found = blocks.find(lba);
        return found == blocks.end() ? Bytes(m_blockSize, 0) : found->second;
    }
    void setBlock(std::uint64_t lba, Bytes const& bytes) { blocks[lba] = bytes; }

    std::vector<Command> writes() const
    {
        std::vector<Command> found;
        for (Command const& c : commands) {
            if (c.write) {
                found.push_back(c);
            }
        }
        return found;
    }

    mutable std::map<std::uint64_t, Bytes> blocks;
    mutable std::vector<Command> commands;
    std::set<std::uint64_t> failReads;
    std::set<std::uint64_t> failWrites;

private:
    std::uint32_t m_blockSize;
};

} // namespace StorageTest
