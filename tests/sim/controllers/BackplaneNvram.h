#pragma once

// The backplane NVRAMs a simulated controller reaches through its NVRAM
// pass-through command (46h), answered on a BmicController: each I2C id
// (CDB byte 2) has a 256-byte store. A write (CDB byte 3 01h) puts its data
// at the start of the store (at most 256 bytes); a read answers the store,
// zero-padded to the length the host offered. Failures are injected on the
// BmicController by key: a read is {0x46, ReadParameter(id), 0}, a write
// {0x46, WriteParameter(id), 0}.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "sim/controllers/BmicController.h"

namespace Sim {

class BackplaneNvram {
public:
    static constexpr std::size_t SIZE = 256;

    explicit BackplaneNvram(std::shared_ptr<BmicController> bmic);

    static std::uint32_t ReadParameter(std::uint8_t id) { return std::uint32_t(id) << 24; }
    static std::uint32_t WriteParameter(std::uint8_t id) { return std::uint32_t(id) << 24 | 0x10000u; }

    // The store of `id` (zeros until written).
    std::vector<std::uint8_t> Contents(std::uint8_t id) const;
    void SetContents(std::uint8_t id, std::vector<std::uint8_t> contents);
    // From now on, reads of `id` answer the store with its first byte
    // inverted (an NVRAM that does not keep what it was given).
    void CorruptReads(std::uint8_t id);

private:
    struct State {
        mutable std::mutex mutex;
        std::map<std::uint8_t, std::vector<std::uint8_t>> stores;
        std::map<std::uint8_t, bool> corrupt;
        std::vector<std::uint8_t>& store(std::uint8_t id);
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

}  // namespace Sim
