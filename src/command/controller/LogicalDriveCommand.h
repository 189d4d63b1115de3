#pragma once

#include <cstdint>

#include "command/controller/BmicCommand.h"
#include "command/controller/BmicCommandCatalogue.h"
#include "sysmod/transport/WholeAnswer.h"
#include "command/structures/TotalStructureLength.h"
#include "common/containers/CopyPtr.h"

// A controller command about one logical drive: the logical drive number goes
// into the request's 16-bit drive index (CDB bytes 1 and 9) and CDB bytes 2
// to 5 are always zero. Users build one of the three forms
// (SenseLogicalDriveCommand, SetLogicalDriveCommand,
// NoTransferLogicalDriveCommand) and run it through BmicCommand::operator().
template <class Trait>
class LogicalDriveCommand : public BmicCommand {
public:
    using Structure = typename Trait::Structure;
    using Buffer = Common::copy_ptr<Structure>;
    using EnTransferType = Interface::SysMod::Command::EnTransferType;

    ~LogicalDriveCommand() override = 0;

    // Fills the request's data phase (its address comes from its key) and
    // sends it. A read offers the larger of its buffer
    // and the size recorded for the opcode. On the first read of the opcode
    // on a controller the structure size is recorded; on a large controller
    // (more than 32 logical or more than 128 physical units) a structure that
    // reports its own length is first sent once to learn it (recorded when
    // non-zero), and the read is then always sent a second time, the second
    // answer being the one reported. A reported length the CDB cannot carry
    // fails the command (ANSWER_REJECTED).
    bool sendCommand(BMICDevice& device) override;

    // A whole answer holds the structure (the size the product parses), or
    // the length a structure that reports its own gives, once that has come.
    std::uint32_t WholeAnswerBytes(std::uint32_t received) const override
    {
        static_assert(NO_TOTAL_LENGTH == WholeAnswer::NO_LENGTH_MEMBER);
        return WholeAnswer::StructureNeeds(m_request.data, received, m_request.dataLength, Trait::DefaultReadSize,
                                           Trait::TotalLengthOffset);
    }

    Buffer& buffer() { return m_buffer; }
    Buffer const& buffer() const { return m_buffer; }
    std::uint16_t LogicalDriveNumber() const { return m_logicalDriveNumber; }
    void SetLogicalDriveNumber(std::uint16_t value) { m_logicalDriveNumber = value; }
    std::uint32_t TransferLengthOverride() const { return m_transferLengthOverride; }
    void SetTransferLengthOverride(std::uint32_t value) { m_transferLengthOverride = value; }
    EnTransferType TransferType() const { return m_transferType; }
    DeviceReadiness::Unit AddressedUnit() const override
    {
        return {std::string(), DeviceReadiness::Unit::Kind::LogicalDrive, m_logicalDriveNumber};
    }
    // The opcode, a zero parameter and the logical drive number.
    Interface::SysMod::Command::BMICRequest KeyOfRequest() const override
    {
        Interface::SysMod::Command::BMICRequest key = m_request;
        key.opcode = Trait::Opcode;
        key.cdbParameter = 0;
        key.driveIndex = m_logicalDriveNumber;
        return key;
    }

protected:
    LogicalDriveCommand(std::uint16_t logicalDriveNumber, std::uint32_t transferLengthOverride, Buffer const& buffer,
                        EnTransferType transferType)
        : m_logicalDriveNumber(logicalDriveNumber),
          m_transferLengthOverride(transferLengthOverride),
          m_buffer(buffer),
          m_transferType(transferType)
    {
    }
    // With a default (one zero-filled structure) buffer, made in place.
    LogicalDriveCommand(std::uint16_t logicalDriveNumber, std::uint32_t transferLengthOverride,
                        EnTransferType transferType)
        : m_logicalDriveNumber(logicalDriveNumber),
          m_transferLengthOverride(transferLengthOverride),
          m_transferType(transferType)
    {
    }
    LogicalDriveCommand(LogicalDriveCommand const&) = default;
    LogicalDriveCommand& operator=(LogicalDriveCommand const&) = default;

    void attachBuffer()
    {
        m_request.data = reinterpret_cast<std::uint8_t*>(m_buffer.get());
        m_request.dataLength = RequestDataLength(m_buffer.byteSize());
    }

    std::uint16_t m_logicalDriveNumber = 0;
    std::uint32_t m_transferLengthOverride = 0;
    Buffer m_buffer{};
    EnTransferType m_transferType = Interface::SysMod::Command::TRANSFER_TYPE_NONE;
};

template <class Trait>
LogicalDriveCommand<Trait>::~LogicalDriveCommand() = default;

template <class Trait>
bool LogicalDriveCommand<Trait>::sendCommand(BMICDevice& device)
{
    using namespace Interface::SysMod::Command;
    m_request.data = nullptr;
    m_request.dataLength = 0;
    m_request.transferType = m_transferType;

    if (m_transferType == TRANSFER_TYPE_IN) {
        std::uint32_t size = device.readSizeFromCacheFor(Trait::Opcode);
        if (size == 0) {
            size = Trait::DefaultReadSize;
            device.WriteSizeToCacheFor(Trait::Opcode, size);
            if constexpr (Trait::TotalLengthOffset != NO_TOTAL_LENGTH) {
                bool const large = device.maxLogicalUnits() > 32 || device.maxPhysicalUnits() > 128;
                if (large) {
                    attachBuffer();
                    m_request.transferLengthOverride = 0;
                    std::uint32_t total = 0;
                    if (SendRequest(device) &&
                        ReadTotalStructureLength(m_buffer.get(), m_buffer.byteSize(), Trait::TotalLengthOffset,
                                                 total) &&
                        total != 0) {
                        if (total > MAX_TRANSFER_LENGTH)
                            return RejectAnswer();
                        size = total;
                    }
                    device.WriteSizeToCacheFor(Trait::Opcode, size);
                    // The answer of the probe is not the one reported.
                    m_request.lowLevelStatus = 0;
                    m_request.commandStatus = 0;
                    m_request.scsiStatus = 0;
                }
            }
        }
        if (size > MAX_TRANSFER_LENGTH)
            return RefuseRequest();
        if (m_buffer.byteSize() < size)
            m_buffer = Buffer(size);
    }
    if (m_transferType != TRANSFER_TYPE_NONE)
        attachBuffer();
    m_request.transferLengthOverride = m_transferLengthOverride;
    return SendRequest(device);
}

// A read about one logical drive; the returned structure is converted to host
// byte order after the last send, whatever its outcome.
template <class Trait>
class SenseLogicalDriveCommand : public LogicalDriveCommand<Trait> {
public:
    using typename LogicalDriveCommand<Trait>::Buffer;

    // The override, when not 0, is the transfer length put into the CDB in
    // place of the buffer size (a count of blocks for block reads).
    explicit SenseLogicalDriveCommand(std::uint16_t logicalDriveNumber, std::uint32_t transferLengthOverride = 0)
        : LogicalDriveCommand<Trait>(logicalDriveNumber, transferLengthOverride,
                                     Interface::SysMod::Command::TRANSFER_TYPE_IN)
    {
    }
    ~SenseLogicalDriveCommand() override = default;

    void PostProcessCommand() override
    {
        Trait::ProcessBuffer(this->m_buffer.get(), Interface::SysMod::Command::TRANSFER_TYPE_IN);
    }
};

// A write about one logical drive: a deep copy of the caller's payload,
// converted to controller byte order once before the first send of each run.
template <class Trait>
class SetLogicalDriveCommand : public LogicalDriveCommand<Trait> {
public:
    using typename LogicalDriveCommand<Trait>::Buffer;

    SetLogicalDriveCommand(std::uint16_t logicalDriveNumber, Buffer const& payload,
                           std::uint32_t transferLengthOverride = 0)
        : LogicalDriveCommand<Trait>(logicalDriveNumber, transferLengthOverride, payload,
                                     Interface::SysMod::Command::TRANSFER_TYPE_OUT)
    {
    }
    SetLogicalDriveCommand(std::uint16_t logicalDriveNumber, void const* payload, std::uint64_t byteSize,
                           std::uint32_t transferLengthOverride = 0)
        : SetLogicalDriveCommand(logicalDriveNumber, Buffer::copyOf(payload, byteSize), transferLengthOverride)
    {
    }
    ~SetLogicalDriveCommand() override = default;

    void PreProcessCommand() override
    {
        Trait::ProcessBuffer(this->m_buffer.get(), Interface::SysMod::Command::TRANSFER_TYPE_OUT);
    }
};

// A command about one logical drive without a data phase.
template <class Trait>
class NoTransferLogicalDriveCommand : public LogicalDriveCommand<Trait> {
public:
    using typename LogicalDriveCommand<Trait>::Buffer;

    explicit NoTransferLogicalDriveCommand(std::uint16_t logicalDriveNumber)
        : LogicalDriveCommand<Trait>(logicalDriveNumber, 0, Interface::SysMod::Command::TRANSFER_TYPE_NONE)
    {
    }
    ~NoTransferLogicalDriveCommand() override = default;

    void PreProcessCommand() override {}
};
