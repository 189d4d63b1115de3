#include "command/controller/ReportLuns.h"

#include <cstring>
#include <vector>

#include "command/scsi/BigEndianFields.h"

namespace SysCommand = Interface::SysMod::Command;

namespace {

constexpr std::uint32_t HEADER_BYTES = 8;

// Reads the list in two passes; hands each entry of `entrySize` bytes to
// `add`. False for a failed first pass, a format byte that differs from
// `format` or an impossible list length.
template <class Add>
bool ReadLunList(std::uint8_t opcode, std::uint8_t format, std::uint32_t entrySize,
                 Add add, auto send, auto reject)
{
    std::uint8_t header[HEADER_BYTES] = {};
    std::uint8_t cdb[12] = {opcode, format};
    BigEndianFields::Put32(cdb + 6, HEADER_BYTES);
    if (!send(cdb, header, HEADER_BYTES))
        return false;
    if (header[4] != format)
        return false;
    std::uint32_t const listLength = BigEndianFields::Get32(header);
    if (listLength > ReportLogicalLuns::MAX_LIST_BYTES)
        return reject();

    std::uint32_t const total = listLength + HEADER_BYTES;
    std::vector<std::uint8_t> list(total, 0);
    BigEndianFields::Put32(cdb + 6, total);
    if (send(cdb, list.data(), total)) {
        std::uint32_t const count = listLength / entrySize;
        for (std::uint32_t i = 0; i < count; ++i)
            add(list.data() + HEADER_BYTES + i * entrySize);
    }
    return true;
}

}  // namespace

bool ReportLogicalLuns::sendCommand(SCSIDevice& device)
{
    return ReadLunList(
        0xC2, m_extended, m_extended == 0 ? 8 : 24, [this](std::uint8_t* entry) { AddItem(entry); },
        [this, &device](std::uint8_t* cdb, std::uint8_t* data, std::uint32_t length) {
            return SendCdb(device, cdb, 12, SysCommand::TRANSFER_TYPE_IN, data, length);
        },
        [this] { return RejectAnswer(); });
}

void ReportLogicalLuns::AddItem(void* entry)
{
    LunAddress lun;
    std::memcpy(lun.data(), entry, lun.size());
    m_luns.push_back(lun);
}

void ReportLogicalLunsEx::AddItem(void* entry)
{
    ExtendedLunEntry item;
    std::memcpy(item.data(), entry, item.size());
    m_entries.push_back(item);
}

bool ReportPhysicalLunsType2::sendCommand(SCSIDevice& device)
{
    return ReadLunList(
        0xC3, 0x02, 24,
        [this](std::uint8_t* entry) {
            ExtendedLunEntry item;
            std::memcpy(item.data(), entry, item.size());
            m_entries.push_back(item);
        },
        [this, &device](std::uint8_t* cdb, std::uint8_t* data, std::uint32_t length) {
            return SendCdb(device, cdb, 12, SysCommand::TRANSFER_TYPE_IN, data, length);
        },
        [this] { return RejectAnswer(); });
}
