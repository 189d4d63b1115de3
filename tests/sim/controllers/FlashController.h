#pragma once

// The firmware-update side of a simulated controller, answered on a
// BmicController: the collect-buffer writes (D2h) are reassembled into the
// controller's collected image, a free (D3h) empties it, the flash command
// (F7h) takes it as the flashed image, and the online-firmware-activation
// commands (D4h) answer what the test scripted per sub-command. Everything
// else the BmicController records as it does for any command (opcode,
// parameter, data, direction, time-out), so a test checks both what was
// sent and what the controller made of it.
//
// Failures are injected on the BmicController by key, before these answers:
// e.g. FailAnswer({0xD2, SegmentParameter(3, 5), 0}, 1, FlashError()) fails
// segment 3 of 5 with the flash-error status.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "sim/controllers/BmicController.h"

namespace Sim {

class FlashController {
public:
    // One collect-buffer write as received: its segment number, the count
    // it announced and its length.
    struct Segment {
        std::uint16_t number = 0;
        std::uint16_t count = 0;
        std::uint32_t length = 0;
        bool operator==(const Segment&) const = default;
    };

    // Installs the answers of D2h, D3h, F7h and D4h on `bmic`.
    explicit FlashController(std::shared_ptr<BmicController> bmic);

    // The CDB parameter of segment `number` of `count`: the number's low
    // byte, the count's low byte, the number's high byte, the count's high
    // byte, from bit 0 upward.
    static std::uint32_t SegmentParameter(std::uint16_t number, std::uint16_t count);
    // The answer of a controller that refuses a flash command: command
    // status 00FFh, CHECK CONDITION, ILLEGAL REQUEST, ASC 2Ch, the ASCQ.
    static ScsiReply FlashError(std::uint8_t ascq = 0x00);

    // The 16 bytes D4h with that sub-command answers (1: the validate read;
    // 2, 4, 5: the record sent both ways comes back as these bytes). Without
    // an answer set: zeros.
    void SetActivationAnswer(std::uint8_t subCommand, std::vector<std::uint8_t> answer);

    // The segments received since the last free, reassembled in order.
    std::vector<std::uint8_t> Collected() const;
    // Every segment received, in order (across frees).
    std::vector<Segment> Segments() const;
    // The collected image at each flash command, in order.
    std::vector<std::vector<std::uint8_t>> Flashed() const;

private:
    struct State {
        mutable std::mutex mutex;
        std::vector<std::uint8_t> collected;
        std::vector<Segment> segments;
        std::vector<std::vector<std::uint8_t>> flashed;
        std::map<std::uint8_t, std::vector<std::uint8_t>> answers;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

}  // namespace Sim
