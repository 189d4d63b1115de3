#pragma once

// Requests the system layer does not send because the device gives them no
// road: each is failed with a low-level status of its own (an errno that
// names the reason), never with the all-zero status of a request that
// reached no device and says nothing. A failure record of such a request
// reads the reason in words (NotSentReason).

#include <cerrno>
#include <cstdint>

namespace Core {
namespace SysMod {

// The device has no unit address: discovery made it from a drive map of
// the controller's while the physical unit list named no such unit (the
// list failed, or it does not name it), so no command reaches it.
inline constexpr std::uint32_t NOT_SENT_NO_UNIT_ADDRESS = EDESTADDRREQ;
// The device's address is not one its road takes (a CISS road without a
// CISS or BMIC address, a CSMI road without a whole CSMI address, an ATA
// command to an address that is neither a controller's nor a CSMI
// adapter's).
inline constexpr std::uint32_t NOT_SENT_UNUSABLE_ADDRESS = EADDRNOTAVAIL;
// The device's protocol type names no road at all.
inline constexpr std::uint32_t NOT_SENT_NO_ROAD = EPROTONOSUPPORT;

// The words for a low-level status the system layer gives a request it did
// not send, as a failure record shows them after "not read: "; null for
// any other status.
char const* NotSentReason(std::int32_t lowLevelStatus);

}  // namespace SysMod
}  // namespace Core
