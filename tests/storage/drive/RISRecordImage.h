#pragma once

// The record of a drive's reserved information sector, as a controller
// writes it, for tests that place one on a simulated disk.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "sim/drivers/Bytes.h"
#include "storage/devices/Crc32.h"

namespace StorageTest {

// A record as a controller writes it: `index` in byte 0, the value, the
// serial, a drive table with entries 0-7 (box 10 + i, bay 20 + i, device
// identifier "DEVICE-i..."), the length and the CRC over bytes 16 to it.
struct RISRecordImage {
    std::uint8_t index = 0;
    std::uint16_t value = 100;
    std::string serial = "CTRLSERIAL0001";
    std::size_t length = 21296 + 32 * 8;
    std::string signature = "KVSD_RIS";

    std::vector<std::uint8_t> bytes(std::size_t size = 0) const
    {
        // Written whole, then cut to the bytes asked for.
        std::vector<std::uint8_t> image(std::max<std::size_t>(21296 + 32 * 8, std::max(size, length)), 0);
        image[0] = index;
        std::memcpy(image.data() + 16, signature.data(), 8);
        Sim::PutBE(image.data(), 24, value, 2);
        Sim::PutBE(image.data(), 40, length, 4);
        std::memcpy(image.data() + 4232, serial.data(), std::min<std::size_t>(serial.size(), 16));
        for (std::size_t i = 0; i < 8; ++i) {
            std::uint8_t* entry = image.data() + 21296 + 32 * i;
            std::string const id = "DEVICE-" + std::to_string(i) + "-IDENTIFIER-XYZ";
            std::memcpy(entry, id.data(), 20);
            entry[21] = static_cast<std::uint8_t>(10 + i);
            entry[22] = static_cast<std::uint8_t>(20 + i);
        }
        image.resize(size != 0 ? size : length);
        seal(image);
        return image;
    }

    void seal(std::vector<std::uint8_t>& image) const
    {
        std::size_t const checked = std::min(length, image.size());
        if (checked >= 16) {
            Sim::PutBE(image.data(), 8,
                       Schema::crc32(std::string_view(reinterpret_cast<char const*>(image.data() + 16), checked - 16)),
                       4);
        }
    }
};

} // namespace StorageTest
