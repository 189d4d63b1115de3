#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "common/containers/SharedPtr.h"
#include "core/tree/Device.h"

namespace Schema {
class ArrayController;
}

// What finds a backplane processor (SEP) again after its firmware restarted
// it, when it may come back under another device index or node: its
// controller's Identify Physical Drive answer read into the few fields that
// tell SEPs apart, and the walk over the SEPs the controller reports now.
namespace Flash {

// The identity fields of one Identify Physical Drive answer. Unset values
// read as empty texts and 0 boxes.
struct SEPIdentifyAnswer {
    std::string productId;         // model bytes 8-23 (offset 20), to the first NUL
    std::string firmwareRevision;  // offset 92, at most 8 characters, to the first NUL
    std::string wwid;              // the first 8 bytes at 142 as 16 upper-case hex digits
    std::string port;              // offset 112, 2 characters; unset: "", "  " or "??"
    std::uint8_t box = 0;          // offset 114; unset: 0 or FFh
    std::uint8_t pathPresentMap = 0;  // offset 1736: bit n, path n present
    std::uint8_t activePath = 0;      // offset 1738
    std::array<std::string, 8> pathPorts;    // 8 x 2 characters at 1739, each read as `port`
    std::array<std::uint8_t, 8> pathBoxes{}; // 8 bytes at 1755, each read as `box`

    // Path n is present; never for n of 8 or more.
    bool PathPresent(unsigned n) const { return n < 8 && (pathPresentMap >> n & 1u) != 0; }
};

// Reads `size` bytes of an answer; bytes past the end read as zero, so a
// short or empty answer gives unset fields and a zero WWID.
SEPIdentifyAnswer ReadSEPIdentifyAnswer(std::uint8_t const* data, std::size_t size);

// A port text as the answers carry it: to the first NUL, at most 2
// characters; "" when that is empty, two blanks or "??".
std::string PortText(char const* field, std::size_t width);
// A box byte: 0 when it is FFh.
inline std::uint8_t BoxNumber(std::uint8_t box)
{
    return box == 0xFF ? 0 : box;
}

// The array controller whose commands reach the SEP: the first array
// controller at or below the storage system of the SEP's parent. Null when
// that storage system is a host bus adapter, when there is none, or when it
// is a failed controller with no array controller below it; such a SEP
// cannot be identified through a controller.
Schema::ArrayController* ControllerOfSEP(Common::shared_ptr<Core::Device> const& sep);

// Identify Physical Drive for `index` through the controller, neither read
// from nor stored in the command cache. True with `answer` read after a
// success; false, `answer` untouched, after a failure.
bool IdentifySEP(Schema::ArrayController& controller, std::uint16_t index, SEPIdentifyAnswer& answer);

// Where a SEP was found: its port and box, and on a multipath controller the
// port and box of its active path.
struct SEPLocation {
    std::string port;
    std::uint8_t box = 0;
    std::string alternatePort;
    std::uint8_t alternateBox = 0;
};

// The location an answer gives: port and box (each "" or 0 when unset); when
// both are set and the controller supports multipath, the entries of the
// active path, when that path is present (each "" or 0 when unset).
SEPLocation LocationOf(SEPIdentifyAnswer const& answer, bool multipath);

// An answer is at the recorded location: both sides need port and box set;
// with an alternate port and box recorded, the answer's active path must be
// present and carry them, else its port and box must equal the recorded.
bool AtLocation(SEPLocation const& recorded, SEPIdentifyAnswer const& answer);

// One pass over the SEPs the controller reports now: the controller's
// cached lists and reads are emptied first, then each listed SEP, in list
// order, is identified until `matches` accepts its answer (true) or an
// Identify fails (false; the failed device is not offered to `matches`).
// False when no listed SEP matched.
bool FindSEP(Schema::ArrayController& controller, std::function<bool(SEPIdentifyAnswer const&)> const& matches);

} // namespace Flash
