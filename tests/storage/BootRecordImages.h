#pragma once

// Block images of the boot records a drive may hold, as the tests write them
// to simulated disks or hand them out as a controller's block read.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include <zlib.h>

namespace StorageTest {

// A master boot record: the boot signature, the first partition entry active
// and the other three empty, the disk signature most significant byte first,
// 11h everywhere else. A block is never smaller than the record's 512 bytes.
inline std::vector<std::uint8_t> mbr(std::size_t blockSize = 512, std::uint32_t diskSignature = 0)
{
    std::vector<std::uint8_t> block(std::max<std::size_t>(blockSize, 512), 0x11);
    for (std::size_t entry = 0; entry < 4; ++entry) {
        block[446 + entry * 16] = entry == 0 ? 0x80 : 0x00;
    }
    for (int i = 0; i < 4; ++i) {
        block[440 + i] = static_cast<std::uint8_t>(diskSignature >> (24 - 8 * i));
    }
    block[510] = 0x55;
    block[511] = 0xAA;
    return block;
}

// A GUID partition table header in block `myLBA` naming `alternateLBA`, with
// its CRC; 77h beyond the 92-byte header, where the CRC does not reach. A
// block is never smaller than the header.
inline std::vector<std::uint8_t> gptHeader(std::size_t blockSize, std::uint64_t myLBA, std::uint64_t alternateLBA)
{
    std::vector<std::uint8_t> block(std::max<std::size_t>(blockSize, 92), 0x77);
    std::memset(block.data(), 0, 92);
    std::memcpy(block.data(), "EFI PART", 8);
    block[10] = 1;  // revision 1.0
    block[12] = 92; // header size
    for (int i = 0; i < 8; ++i) {
        block[24 + i] = static_cast<std::uint8_t>(myLBA >> (8 * i));
        block[32 + i] = static_cast<std::uint8_t>(alternateLBA >> (8 * i));
    }
    auto const crc = static_cast<std::uint32_t>(crc32(0L, block.data(), 92));
    for (int i = 0; i < 4; ++i) {
        block[16 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    }
    return block;
}

} // namespace StorageTest
