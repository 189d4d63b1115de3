#pragma once

#include <cstdint>

#include "command/controller/BmicCommand.h"
#include "command/controller/BmicCommandCatalogue.h"
#include "sysmod/transport/WholeAnswer.h"
#include "command/structures/TotalStructureLength.h"
#include "common/containers/CopyPtr.h"

// The common part of a controller command built from a trait: it owns the
// data buffer and the addressing values, and fills the request for each send.
// Users build one of the three forms (SenseControllerCommand,
// SetControllerCommand, NoTransferControllerCommand) and run it through
// BmicCommand::operator().
template <class Trait>
class ControllerCommand : public BmicCommand {
public:
    using Structure = typename Trait::Structure;
    using Buffer = Common::copy_ptr<Structure>;
    using EnTransferType = Interface::SysMod::Command::EnTransferType;

    ~ControllerCommand() override = 0;

    // Fills the request's data phase from the command's fields (its address
    // comes from its key, KeyOfRequest) and sends it once. A read
    // (transfer type 0) offers the larger of its buffer and the size the
    // device recorded for the opcode; on the first read of the opcode on a
    // controller the structure size is recorded and, for a structure that
    // reports its own length, the buffer is sent once to learn that length,
    // recorded, and sent again when the buffer must grow (a second send is
    // made only then). A reported length the CDB cannot carry fails the
    // command (ANSWER_REJECTED). Writes and no-transfer commands never
    // consult the record.
    bool sendCommand(BMICDevice& device) override;

    // A whole answer holds the structure (the size the product parses), or
    // the length a structure that reports its own gives, once that has come.
    std::uint32_t WholeAnswerBytes(std::uint32_t received) const override
    {
        static_assert(NO_TOTAL_LENGTH == WholeAnswer::NO_LENGTH_MEMBER);
        return WholeAnswer::StructureNeeds(m_request.data, received, m_request.dataLength, Trait::DefaultReadSize,
                                           Trait::TotalLengthOffset);
    }

    // The data buffer: after a read, the returned structure (a buffer that
    // grew keeps its larger size).
    Buffer& buffer() { return m_buffer; }
    Buffer const& buffer() const { return m_buffer; }

    std::uint32_t TransferLengthOverride() const { return m_transferLengthOverride; }
    void SetTransferLengthOverride(std::uint32_t value) { m_transferLengthOverride = value; }
    EnTransferType TransferType() const { return m_transferType; }
    void SetTransferType(EnTransferType value) { m_transferType = value; }
    std::uint32_t CDBParameter() const { return m_cdbParameter; }
    void SetCDBParameter(std::uint32_t value) { m_cdbParameter = value; }
    std::uint8_t DriveIndexHighByte() const { return m_driveIndexHighByte; }
    void SetDriveIndexHighByte(std::uint8_t value) { m_driveIndexHighByte = value; }

    // The opcode, the CDB parameter and the drive index: the low byte as the
    // request holds it (a form's own), the high byte the command's.
    Interface::SysMod::Command::BMICRequest KeyOfRequest() const override
    {
        Interface::SysMod::Command::BMICRequest key = m_request;
        key.opcode = Trait::Opcode;
        key.cdbParameter = m_cdbParameter;
        key.driveIndex = static_cast<std::uint16_t>((m_request.driveIndex & 0x00FF) | (m_driveIndexHighByte << 8));
        return key;
    }

protected:
    ControllerCommand(Buffer const& buffer, EnTransferType transferType, std::uint32_t cdbParameter,
                      std::uint8_t driveIndexHighByte, std::uint32_t transferLengthOverride)
        : m_buffer(buffer),
          m_transferLengthOverride(transferLengthOverride),
          m_transferType(transferType),
          m_cdbParameter(cdbParameter),
          m_driveIndexHighByte(driveIndexHighByte)
    {
    }
    ControllerCommand(ControllerCommand const&) = default;
    ControllerCommand& operator=(ControllerCommand const&) = default;

    void attachBuffer()
    {
        m_request.data = reinterpret_cast<std::uint8_t*>(m_buffer.get());
        m_request.dataLength = RequestDataLength(m_buffer.byteSize());
    }

    Buffer m_buffer{};
    std::uint32_t m_transferLengthOverride = 0;
    EnTransferType m_transferType = Interface::SysMod::Command::TRANSFER_TYPE_NONE;
    std::uint32_t m_cdbParameter = 0;
    std::uint8_t m_driveIndexHighByte = 0;
};

template <class Trait>
ControllerCommand<Trait>::~ControllerCommand() = default;

template <class Trait>
bool ControllerCommand<Trait>::sendCommand(BMICDevice& device)
{
    using namespace Interface::SysMod::Command;
    m_request.data = nullptr;
    m_request.dataLength = 0;
    m_request.transferType = m_transferType;

    if (m_transferType == TRANSFER_TYPE_NONE) {
        // No data phase.
    } else if (m_transferType != TRANSFER_TYPE_IN) {
        attachBuffer();
    } else {
        std::uint32_t size = device.readSizeFromCacheFor(Trait::Opcode);
        bool probed = false;
        bool probeResult = false;
        if (size == 0) {
            size = Trait::DefaultReadSize;
            device.WriteSizeToCacheFor(Trait::Opcode, size);
            if constexpr (Trait::TotalLengthOffset != NO_TOTAL_LENGTH) {
                attachBuffer();
                m_request.transferLengthOverride = 0;
                probeResult = SendRequest(device);
                std::uint32_t total = 0;
                if (probeResult &&
                    ReadTotalStructureLength(m_buffer.get(), m_buffer.byteSize(), Trait::TotalLengthOffset, total) &&
                    total != 0) {
                    if (total > MAX_TRANSFER_LENGTH)
                        return RejectAnswer();
                    size = total;
                }
                device.WriteSizeToCacheFor(Trait::Opcode, size);
                probed = true;
            }
        }
        if (size > MAX_TRANSFER_LENGTH)
            return RefuseRequest();
        if (m_buffer.byteSize() < size) {
            m_buffer = Buffer(size);
        } else if (probed) {
            return probeResult;
        }
        attachBuffer();
    }
    m_request.transferLengthOverride = m_transferLengthOverride;
    return SendRequest(device);
}
