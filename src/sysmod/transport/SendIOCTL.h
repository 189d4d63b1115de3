#pragma once

#include <cstdint>

namespace Core {
namespace SysMod {

// The single place where the system calls ioctl.
//
// Sends `request` (a 32-bit code, sign-extended to the platform's request
// type) on `descriptor` with `buffer` as argument (none when null). A driver
// that answers EAGAIN or EBUSY is asked again, at most `maxCalls` calls in
// all (at least one is always made), sleeping 1, 2, 4, 8 and then 10
// seconds between calls; every other failure ends at once.
//
// Returns true when the request succeeded; `error` is then 0. On failure
// `error` holds the errno of the last call. For the NVMe admin command a
// successful call still fails when the NVMe status in the result (status
// code and status code type, the low 11 bits) is not 0; `error` then holds
// that status.
bool SendIOCTL(std::int32_t descriptor, std::uint32_t request, void* buffer,
               std::uint32_t& error, std::uint64_t maxCalls);

// The `maxCalls` most callers give.
inline constexpr std::uint64_t SEND_IOCTL_MAX_CALLS = 10;

// Always false: the system never runs on a cell-based server.
bool isCellBasedSystem();

}  // namespace SysMod
}  // namespace Core
