#pragma once

#include <cstdint>

#include "command/controller/PhysicalDriveCommand.h"

// The extended drive data of one physical drive (opcode 84h, 26 bytes): CDB
// byte 2 keeps the drive index low byte and CDB byte 5 carries the data
// selector. Each command's address is its key from the start, before any
// send: a standing answer of another selector's read is not its own.
class GetExtendedDriveData : public SensePhysicalDriveCommand<ExtendedDriveDataTrait, false> {
public:
    GetExtendedDriveData(std::uint16_t driveIndex, std::uint8_t selector)
        : SensePhysicalDriveCommand(driveIndex), m_selector(selector)
    {
        m_cdbParameter = (m_cdbParameter & 0xFFFFFF00u) | m_selector;
    }
    ~GetExtendedDriveData() override = default;

private:
    std::uint8_t m_selector;
};

// The monitoring statistics of one physical drive (opcode A0h, 512 bytes):
// CDB byte 2 the drive index low byte, byte 3 the first selector, byte 4 the
// second, byte 5 zero.
class SenseMNPStatistics : public SensePhysicalDriveCommand<SenseMNPStatisticsTrait, false> {
public:
    SenseMNPStatistics(std::uint16_t driveIndex, std::uint8_t first, std::uint8_t second)
        : SensePhysicalDriveCommand(driveIndex), m_first(first), m_second(second)
    {
        m_cdbParameter =
            (m_cdbParameter & 0xFF000000u) | (std::uint32_t(m_first) << 16) | (std::uint32_t(m_second) << 8);
    }
    ~SenseMNPStatistics() override = default;

private:
    std::uint8_t m_first;
    std::uint8_t m_second;
};
