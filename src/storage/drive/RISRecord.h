#pragma once

// The reserved information sector record: the first bytes of the area an
// array controller reserves on each of its drives. It names the controller
// that created it and lists drives with their box and bay. All numbers are
// big-endian:
//
//   0      this copy's drive index in the table below
//   8      CRC-32 (zlib's) of the bytes from 16 up to the record length
//   16     "KVSD_RIS"
//   24     16-bit value, 9..259 in a valid record
//   40     32-bit record length, counted from byte 0
//   4232   serial number of the creating controller, up to 16 characters
//   21296  drive table: 32-byte entries (device identifier 0-19, box 21,
//          bay 22)
//
// A view over bytes the caller keeps; every accessor stays inside them and
// answers 0 or "" for what they do not hold.

#include <cstddef>
#include <cstdint>
#include <string>

class RISRecord {
public:
    static constexpr std::uint8_t NO_DRIVE_INDEX = 255;
    static constexpr std::size_t SERIAL_NUMBER_OFFSET = 4232;
    static constexpr std::size_t SERIAL_NUMBER_LENGTH = 16;
    static constexpr std::size_t DRIVE_TABLE_OFFSET = 21296;
    static constexpr std::size_t DRIVE_ENTRY_BYTES = 32;
    static constexpr std::size_t DEVICE_ID_LENGTH = 20;

    RISRecord(std::uint8_t const* bytes, std::size_t length) : m_bytes(bytes), m_length(bytes != nullptr ? length : 0) {}

    // At least 44 bytes; the signature exactly; the value at 24 in 9..259;
    // a length of at least 16 that does not run past the bytes; and the CRC.
    bool IsValid() const;

    // Byte 0; NO_DRIVE_INDEX when there are no bytes.
    std::uint8_t DriveIndex() const;
    // Box (entry byte 21) and bay (entry byte 22) of drive table entry
    // `index`; 0 when the entry lies beyond the bytes.
    int BoxIndex(std::uint8_t index) const;
    int BayInBox(std::uint8_t index) const;
    // The entry's 20 identifier bytes as stored; "" beyond the bytes.
    std::string DeviceID(std::uint8_t index) const;
    // The serial number's characters up to the first NUL, at most 16; only
    // the bytes present are read.
    std::string CtrlSerialNumber() const;

private:
    // The entry's byte at `offset`, 0 beyond the bytes.
    std::uint8_t entryByte(std::uint8_t index, std::size_t offset) const;

    std::uint8_t const* m_bytes;
    std::size_t m_length;
};
