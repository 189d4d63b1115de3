#include "command/structures/StructureByteOrder.h"

#include <cstring>

#include "common/text/lcngordr.h"

namespace {

template <class T>
void convertNumber(unsigned char* at, Interface::SysMod::Command::EnTransferType direction)
{
    T value;
    std::memcpy(&value, at, sizeof(T));
    value = direction == Interface::SysMod::Command::TRANSFER_TYPE_IN ? ConvertLittleEndianToValue(value)
                                                                      : ConvertValueToLittleEndian(value);
    std::memcpy(at, &value, sizeof(T));
}

}  // namespace

void ConvertMember(unsigned char* at, unsigned width, Interface::SysMod::Command::EnTransferType direction)
{
    switch (width) {
    case 2:
        convertNumber<std::uint16_t>(at, direction);
        break;
    case 4:
        convertNumber<std::uint32_t>(at, direction);
        break;
    case 8:
        convertNumber<std::uint64_t>(at, direction);
        break;
    default:
        break;
    }
}

void ConvertMembers(void* structure, std::span<ConvertedMember const> members,
                    Interface::SysMod::Command::EnTransferType direction)
{
    if (structure == nullptr)
        return;
    auto* base = static_cast<unsigned char*>(structure);
    for (ConvertedMember const& member : members)
        ConvertMember(base + member.offset, member.width, direction);
}

void ReverseMember(unsigned char* at, unsigned width)
{
    for (unsigned i = 0; i < width / 2; ++i) {
        unsigned char const byte = at[i];
        at[i] = at[width - 1 - i];
        at[width - 1 - i] = byte;
    }
}

void ReverseMembers(void* structure, std::span<ConvertedMember const> members)
{
    if (structure == nullptr)
        return;
    auto* base = static_cast<unsigned char*>(structure);
    for (ConvertedMember const& member : members)
        ReverseMember(base + member.offset, member.width);
}
