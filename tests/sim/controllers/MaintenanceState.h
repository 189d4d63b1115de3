#pragma once

// A simulated controller's maintenance state: Sense Maintenance (17h)
// answers the state, Set Maintenance (16h) replaces it with what it
// carries, so the next 17h returns what the last 16h wrote. The state is an
// image of the maintenance structure (512 bytes unless it reports a longer
// total length at offset 268, which the command layer then reads whole).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "sim/controllers/BmicController.h"

namespace Sim {

class MaintenanceState {
public:
    // Installs the 17h and 16h answers on `controller`.
    explicit MaintenanceState(BmicController& controller);

    // A structure of `length` bytes (at least 512): duration, elapsed time,
    // extended flag offset and total length (offset 268) written; every
    // flag 0.
    void Reset(std::uint32_t duration, std::uint32_t elapsed, std::uint16_t extendedOffset = 0,
               std::size_t length = 512);
    // The flag byte of drive `number` in the array at `offset` (8: the base
    // array).
    void SetFlag(std::size_t offset, std::size_t number, std::uint8_t flag);
    std::vector<std::uint8_t> Image() const;
    // What each 16h carried, in order.
    std::vector<std::vector<std::uint8_t>> Written() const;

private:
    struct State {
        mutable std::mutex mutex;
        std::vector<std::uint8_t> image;
        std::vector<std::vector<std::uint8_t>> written;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// The little-endian 32-bit number at `offset` of `bytes`.
std::uint32_t Dword(const std::vector<std::uint8_t>& bytes, std::size_t offset);

}  // namespace Sim
