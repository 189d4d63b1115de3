#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "sysmod/transport/CommandRequests.h"

// One multi-byte number inside a controller structure: its byte position and
// width (2, 4 or 8).
struct ConvertedMember {
    std::uint32_t offset = 0;
    std::uint8_t width = 0;
};

// The converted member `member` of the packed structure S, named as the
// structure registry names it.
#define CONVERTED_MEMBER(S, member) \
    ConvertedMember { static_cast<std::uint32_t>(offsetof(S, member)), static_cast<std::uint8_t>(sizeof(S::member)) }

// Converts the listed members of `structure` in place: direction 0 (In) from
// controller order (little-endian) to host order, any other direction from
// host order to controller order. An identity on little-endian hosts. Other
// bytes are never touched.
void ConvertMembers(void* structure, std::span<ConvertedMember const> members,
                    Interface::SysMod::Command::EnTransferType direction);

// Converts one number of `width` bytes at `at` as ConvertMembers does.
void ConvertMember(unsigned char* at, unsigned width, Interface::SysMod::Command::EnTransferType direction);

// Reverses the bytes of every listed member, as a conversion does on a
// big-endian host: shows which bytes a hook converts on any host.
void ReverseMembers(void* structure, std::span<ConvertedMember const> members);
void ReverseMember(unsigned char* at, unsigned width);

// A byte-order hook that converts a fixed list of members.
template <std::span<ConvertedMember const> (*List)()>
struct MemberListOrder {
    static void Convert(void* structure, Interface::SysMod::Command::EnTransferType direction)
    {
        ConvertMembers(structure, List(), direction);
    }
    static std::span<ConvertedMember const> Members() { return List(); }
};

// The hook of a structure with no number to convert.
struct NoConversion {
    static void Convert(void*, Interface::SysMod::Command::EnTransferType) {}
    static std::span<ConvertedMember const> Members() { return {}; }
};
