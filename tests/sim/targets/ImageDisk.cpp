/*
 * Keeps placed data in a map of whole blocks keyed by block address and serves READ commands from
 * it. Put fills the map, Answer takes address and count from the CDB, and Read checks the range,
 * then the failing blocks, and builds the data.
 */
#include "sim/targets/ImageDisk.h"

#include <algorithm>

#include "sim/drivers/Bytes.h"

namespace Sim {

void ImageDisk::Put(std::uint64_t lba, const std::vector<std::uint8_t>& bytes)
{
    // With 512-byte blocks, 700 bytes put at block 5 fill block 5 and the first 188 bytes of block
    // 6; the rest of block 6 is zero, or keeps what an earlier Put left there.
    for (std::size_t at = 0; at < bytes.size(); at += m_blockSize) {
        std::vector<std::uint8_t>& block = m_image[lba + at / m_blockSize];
        block.resize(m_blockSize, 0);
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), std::min<std::size_t>(m_blockSize, bytes.size() - at),
                    block.begin());
    }
}

ScsiReply ImageDisk::Answer(const ScsiCommand& command)
{
    const std::vector<std::uint8_t>& cdb = command.cdb;
    if (cdb.size() == 10 && cdb[0] == 0x28) {
        return Read(GetBE(cdb, 2, 4), GetBE(cdb, 7, 2), command.transferLength);
    }
    if (cdb.size() == 16 && cdb[0] == 0x88) {
        return Read(GetBE(cdb, 2, 8), GetBE(cdb, 10, 4), command.transferLength);
    }
    return ScsiDisk::Answer(command);
}

ScsiReply ImageDisk::Read(std::uint64_t lba, std::uint64_t count, std::uint32_t allocation)
{
    // Subtracting instead of adding lba and count keeps a huge count from wrapping; the first test
    // makes the subtraction valid.
    if (lba >= m_blocks || count > m_blocks - lba) {
        return CheckCondition(FixedSense(0x05, 0x21, 0x00));
    }
    // The lowest failing address from lba on decides for the whole range: 8 blocks read at 100
    // fail for 107, not for 108.
    const auto failing = m_failing.lower_bound(lba);
    if (failing != m_failing.end() && *failing < lba + count) {
        return CheckCondition(FixedSense(0x03, 0x11, 0x00));
    }
    std::vector<std::uint8_t> data(count * m_blockSize, 0);
    for (std::uint64_t block = 0; block < count; ++block) {
        const auto found = m_image.find(lba + block);
        if (found != m_image.end()) {
            std::copy(found->second.begin(), found->second.end(),
                      data.begin() + static_cast<std::ptrdiff_t>(block * m_blockSize));
        }
    }
    return DataReply(std::move(data), allocation);
}

}  // namespace Sim
