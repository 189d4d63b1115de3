#include "sysmod/transport/BsgRecord.h"

namespace Core::SysMod {

namespace SysCommand = Interface::SysMod::Command;

namespace {

std::uint64_t Address(const void* pointer)
{
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

}  // namespace

sg_io_v4 MakeBsgRecord(Interface::SysMod::Command::EnTransferType transferType, const std::uint8_t* cdb, std::uint32_t cdbLength,
                       std::uint8_t* data, std::uint32_t dataLength, std::uint8_t* sense,
                       std::uint32_t senseCapacity)
{
    sg_io_v4 record{};
    record.guard = 'Q';
    record.request_len = cdbLength;
    record.request = Address(cdb);
    record.max_response_len = sense == nullptr ? 0 : senseCapacity;
    record.response = Address(sense);
    if (transferType == SysCommand::TRANSFER_TYPE_IN || transferType == SysCommand::TRANSFER_TYPE_IN_OUT) {
        record.din_xfer_len = dataLength;
        record.din_xferp = Address(data);
    }
    if (transferType == SysCommand::TRANSFER_TYPE_OUT || transferType == SysCommand::TRANSFER_TYPE_IN_OUT) {
        record.dout_xfer_len = dataLength;
        record.dout_xferp = Address(data);
    }
    return record;
}

}  // namespace Core::SysMod
