#pragma once

#include <cstdint>
#include <string>

#include "command/controller/SenseControllerCommand.h"
#include "command/controller/SetControllerCommand.h"

// Controller commands about one physical drive: the drive's 16-bit controller
// index goes low byte into CDB byte 2 (bits 24 to 31 of the CDB parameter)
// and high byte into CDB byte 9. Sending is that of the controller forms,
// read-size rule included. The flag changes nothing; IdentifyPhysicalDrive is
// the one trait used with true.
template <class Trait, bool Flag>
class SensePhysicalDriveCommand : public SenseControllerCommand<Trait> {
public:
    explicit SensePhysicalDriveCommand(std::uint16_t driveIndex)
        : SenseControllerCommand<Trait>(static_cast<std::uint32_t>(driveIndex) << 24,
                                        static_cast<std::uint8_t>(driveIndex >> 8)),
          m_driveIndex(driveIndex)
    {
    }
    ~SensePhysicalDriveCommand() override = default;

    bool sendCommand(BMICDevice& device) override { return ControllerCommand<Trait>::sendCommand(device); }
    DeviceReadiness::Unit AddressedUnit() const override
    {
        return {std::string(), DeviceReadiness::Unit::Kind::PhysicalDrive, m_driveIndex};
    }

private:
    std::uint16_t m_driveIndex = 0;
};

template <class Trait, bool Flag>
class SetPhysicalDriveCommand : public SetControllerCommand<Trait> {
public:
    using typename SetControllerCommand<Trait>::Buffer;

    SetPhysicalDriveCommand(std::uint16_t driveIndex, Buffer const& payload)
        : SetControllerCommand<Trait>(payload, static_cast<std::uint32_t>(driveIndex) << 24,
                                      static_cast<std::uint8_t>(driveIndex >> 8)),
          m_driveIndex(driveIndex)
    {
    }
    SetPhysicalDriveCommand(std::uint16_t driveIndex, void const* payload, std::uint64_t byteSize)
        : SetPhysicalDriveCommand(driveIndex, Buffer::copyOf(payload, byteSize))
    {
    }
    ~SetPhysicalDriveCommand() override = default;

    bool sendCommand(BMICDevice& device) override { return ControllerCommand<Trait>::sendCommand(device); }
    DeviceReadiness::Unit AddressedUnit() const override
    {
        return {std::string(), DeviceReadiness::Unit::Kind::PhysicalDrive, m_driveIndex};
    }

private:
    std::uint16_t m_driveIndex = 0;
};
