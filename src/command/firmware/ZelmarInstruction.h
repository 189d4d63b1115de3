#pragma once

#include <cstdint>
#include <memory>

#include "command/firmware/Zelmar.h"

// The instruction records of a firmware-update package: each object fills
// one 40-byte record. A SCSI instruction ('S') is a command the controller
// sends to the drive; a controller instruction ('C') is a command to the
// controller's own update engine (sleep, bus device reset). The first 20
// bytes share one layout: tag, timeout, flags (u16), parameter flags (u32,
// SCSI only), data offset and length (u32 each, inside the data area),
// repeat count and repeat delay (u16 each); all little-endian.

class Zelmar::InstructionInterface {
public:
    static constexpr std::uint8_t RECORD_SIZE = 40;

    virtual ~InstructionInterface() = default;

    // The record, filled anew from the fields on every call (the rest
    // zero), or null when the instruction is empty. The buffer belongs to
    // the instruction and is valid until the next call or its end.
    virtual std::uint8_t const* getInstruction() = 0;
    // RECORD_SIZE when the instruction is not empty, else 0.
    virtual std::uint8_t getInstructionSize() const = 0;
    // Every field but the tag becomes 0.
    virtual void reset();

    std::uint8_t tag() const { return m_tag; }
    std::uint32_t dataOffset() const { return m_dataOffset; }
    std::uint32_t dataLength() const { return m_dataLength; }
    void setDataOffset(std::uint32_t offset) { m_dataOffset = offset; }
    void setDataLength(std::uint32_t length) { m_dataLength = length; }

protected:
    explicit InstructionInterface(std::uint8_t tag) : m_tag(tag) {}
    InstructionInterface(InstructionInterface const&) = default;
    InstructionInterface& operator=(InstructionInterface const&) = delete;

    // The first 20 bytes of the record from the fields; `parameterFlags` at
    // bytes 4-7.
    void fillCommonPart(std::uint8_t* record, std::uint32_t parameterFlags) const;

    std::uint8_t m_tag;
    std::uint8_t m_timeout = 0;
    std::uint16_t m_flags = 0;
    std::uint32_t m_dataOffset = 0;
    std::uint32_t m_dataLength = 0;
    std::uint16_t m_repeatCount = 0;
    std::uint16_t m_repeatDelay = 0;
};

class Zelmar::ScsiInstruction : public Zelmar::InstructionInterface {
public:
    static constexpr std::uint8_t TAG = 'S';
    static constexpr std::uint8_t MAXIMUM_CDB = 16;

    ScsiInstruction() : InstructionInterface(TAG) {}
    // Every field copied; the copy fills a record buffer of its own.
    ScsiInstruction(ScsiInstruction const& other);

    // Empty while the CDB length is 0.
    std::uint8_t const* getInstruction() override;
    std::uint8_t getInstructionSize() const override;
    // The fields, then zero, then the record buffer cleared.
    void reset() override;
    // The CDB, its length, sense key, ASC, ASCQ and parameter flags become 0.
    virtual void zero();

    // Copies `count` bytes (at most MAXIMUM_CDB; more are cut) as the CDB,
    // the rest of it zero.
    void setCdb(std::uint8_t const* cdb, std::uint8_t count);

    std::uint32_t parameterFlags() const { return m_parameterFlags; }
    void addParameterFlags(std::uint32_t flags) { m_parameterFlags |= flags; }

protected:
    std::uint8_t m_cdb[MAXIMUM_CDB] = {};
    std::uint8_t m_cdbLength = 0;
    std::uint8_t m_senseKey = 0;
    std::uint8_t m_asc = 0;
    std::uint32_t m_parameterFlags = 0;
    std::uint8_t m_ascq = 0;

private:
    std::unique_ptr<std::uint8_t[]> m_record;
};

class Zelmar::CtrlInstruction : public Zelmar::InstructionInterface {
public:
    static constexpr std::uint8_t TAG = 'C';
    static constexpr std::uint8_t MAXIMUM_PARAMETERS = 15;

    CtrlInstruction() : InstructionInterface(TAG) {}
    CtrlInstruction(CtrlInstruction const& other);

    // Empty while no command is set.
    std::uint8_t const* getInstruction() override;
    std::uint8_t getInstructionSize() const override;
    void reset() override;
    // Sets the command: a first command adds 1 to the command length; a
    // different command first drops the parameters.
    virtual void setCmd(std::uint8_t command);
    // The command, command length, parameter length and parameters become 0.
    virtual void zero();
    // Drops the parameters in use: their bytes become 0 and the command
    // length shrinks by their count.
    virtual void purgeParams();

    std::uint8_t command() const { return m_command; }
    std::uint8_t commandLength() const { return m_commandLength; }

protected:
    // Appends `count` parameter bytes (as many as fit).
    void addParameters(std::uint8_t const* bytes, std::uint8_t count);

    std::uint8_t m_commandLength = 0;
    std::uint8_t m_command = 0;
    std::uint8_t m_parameters[MAXIMUM_PARAMETERS] = {};
    std::uint8_t m_parameterLength = 0;

private:
    std::unique_ptr<std::uint8_t[]> m_record;
};

// REQUEST SENSE (6) of `allocationLength` (its low 8 bits), descriptor
// format when asked: timeout 60, flags 1, data length the allocation length.
class Zelmar::RequestSenseInstruction : public Zelmar::ScsiInstruction {
public:
    RequestSenseInstruction(int allocationLength, bool descriptor);
};

// TEST UNIT READY: timeout 60, flags 1, repeated up to 120 times 500 apart.
class Zelmar::TestUnitReadyInstruction : public Zelmar::ScsiInstruction {
public:
    TestUnitReadyInstruction();
};

// START STOP UNIT with START: as TEST UNIT READY.
class Zelmar::StartStopUnitInstruction : public Zelmar::ScsiInstruction {
public:
    StartStopUnitInstruction();
};

// WRITE BUFFER (10) of `mode`, buffer id 0, at the caller's `offset` for
// `chunk` bytes: a chunk above `remaining` is first cut to it; then
// `remaining` shrinks and `offset` grows by the chunk. Timeout 60,
// parameter flags 4. With all three 0 and mode 0Fh: the activation.
class Zelmar::WriteBufferInstruction : public Zelmar::ScsiInstruction {
public:
    WriteBufferInstruction(std::uint8_t mode, std::uint32_t& chunk, std::uint32_t& offset, std::uint32_t& remaining);
};

// The engine sleeps `sleepTime` (command 1, the time as u16 parameter).
class Zelmar::CtrlSleepInstruction : public Zelmar::CtrlInstruction {
public:
    explicit CtrlSleepInstruction(std::uint16_t sleepTime);
};

// The engine resets the bus device (command 2, no parameters).
class Zelmar::CtrlBusDeviceResetInstruction : public Zelmar::CtrlInstruction {
public:
    CtrlBusDeviceResetInstruction();
};
