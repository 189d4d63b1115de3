#pragma once

// A disk whose READ (10) and READ (16) answer from a sparse image: bytes
// placed at any block address, however high, and zeros elsewhere, in
// blocks of the size given. A read reaching past the last block, or one
// covering a block set to fail, ends in CHECK CONDITION (ILLEGAL REQUEST,
// LBA out of range; MEDIUM ERROR, unrecovered read error). Everything
// else is the disk's (ScsiDisk), and every command is recorded.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "sim/targets/ScsiTarget.h"

namespace Sim {

class ImageDisk : public ScsiDisk {
public:
    ImageDisk(std::uint64_t blocks, std::uint32_t blockSize = 512)
        : ScsiDisk("SIMVEND", "SIM IMAGE DISK", blocks), m_blocks(blocks), m_blockSize(blockSize)
    {
    }

    // Places `bytes` from the start of block `lba` on.
    void Put(std::uint64_t lba, const std::vector<std::uint8_t>& bytes);
    void FailRead(std::uint64_t lba) { m_failing.insert(lba); }
    // Every block reads well again.
    void HealReads() { m_failing.clear(); }

protected:
    ScsiReply Answer(const ScsiCommand& command) override;

private:
    ScsiReply Read(std::uint64_t lba, std::uint64_t count, std::uint32_t allocation);

    std::uint64_t m_blocks;
    std::uint32_t m_blockSize;
    std::map<std::uint64_t, std::vector<std::uint8_t>> m_image;  // by block
    std::set<std::uint64_t> m_failing;
};

}  // namespace Sim
