#pragma once

// A controller's command interface for the tests: a BMICDevice that keeps the
// per-opcode read sizes like a controller's sender and delivers each request
// through the system layer's entry point to a simulated controller behind the
// RAID driver's node (Protocol Type 0), on a simulated platform of its own
// that also records the retry pauses.

#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "command/controller/BMICDevice.h"
#include "command/controller/BmicCommand.h"
#include "sim/controllers/BmicController.h"
#include "sim/drivers/RaidDriverDevice.h"
#include "sim/platform/SimulatedPlatform.h"
#include "sysmod/discovery/DeviceInfo.h"
#include "sysmod/transport/CommandEntryPoints.h"

namespace CommandTest {

// One controller command as the controller received it.
struct Call {
    std::vector<std::uint8_t> cdb;
    std::uint8_t opcode = 0;
    std::uint32_t bufferLength = 0;  // bytes the host offered
    Sim::DataDirection direction = Sim::DataDirection::None;
    std::vector<std::uint8_t> dataOut;

    std::uint32_t cdbParameter() const
    {
        return (std::uint32_t(cdb[2]) << 24) | (std::uint32_t(cdb[3]) << 16) | (std::uint32_t(cdb[4]) << 8) | cdb[5];
    }
    std::uint16_t transferLength() const { return static_cast<std::uint16_t>((cdb[7] << 8) | cdb[8]); }
};

// One request as the command handed it to the device.
struct SentRequest {
    Interface::SysMod::Command::EnTransferType transferType;
    std::uint8_t opcode;
    std::uint32_t cdbParameter;
    std::uint16_t driveIndex;
    std::uint32_t dataLength;
    std::uint32_t transferLengthOverride;
    std::uint32_t senseLength;
    bool hasData;
};

class ControllerDevice : public BMICDevice {
public:
    explicit ControllerDevice(std::uint16_t maxLogical = 32, std::uint16_t maxPhysical = 128)
        : m_maxLogical(maxLogical), m_maxPhysical(maxPhysical)
    {
        m_driver->SetController(m_controller);
        m_platform.AddDeviceNode("/dev/tlrix/c0d0", m_driver);
        using namespace Core::SysMod;
        DeviceInfoArray fields;
        fields[DEVICE_INFO_NODE] = "/dev/tlrix/c0d0";
        fields[DEVICE_INFO_DRIVER_ID] = "tlrix";
        fields[DEVICE_INFO_PROTOCOL_TYPE] = "0";
        fields[DEVICE_INFO_PROTOCOL_ADDRESS] = "CISS:0000000000000000";
        fields[DEVICE_INFO_PARENT_PROTOCOL_ADDRESS] = "CISS:0000000000000000";
        fields[DEVICE_INFO_DEVICE_TYPE] = "ARRAY_CONTROLLER";
        m_handle = toDeviceInfo(fields);
    }
    ControllerDevice(ControllerDevice const&) = delete;
    ControllerDevice& operator=(ControllerDevice const&) = delete;

    Sim::BmicController& controller() { return *m_controller; }
    Sim::RaidDriverDevice& driver() { return *m_driver; }
    Sim::SimulatedPlatform& platform() { return m_platform; }

    // The next `count` commands end in CHECK CONDITION with this sense, in
    // fixed or descriptor format.
    void FailNextWithSense(unsigned count, std::uint8_t key, std::uint8_t asc, std::uint8_t ascq,
                           bool descriptorFormat = false)
    {
        for (unsigned i = 0; i < count; ++i)
            m_controller->QueueReply(Sim::CheckCondition(descriptorFormat ? Sim::DescriptorSense(key, asc, ascq)
                                                                          : Sim::FixedSense(key, asc, ascq)));
    }

    // Calls() leaves out every command received so far.
    void ClearCalls() { m_skip = m_controller->Commands().size(); }

    // The commands the controller received, in order; or those of one opcode.
    std::vector<Call> Calls(int opcode = -1) const
    {
        std::vector<Call> calls;
        std::vector<Sim::ScsiCommand> const commands = m_controller->Commands();
        for (std::size_t i = m_skip; i < commands.size(); ++i) {
            Sim::ScsiCommand const& command = commands[i];
            if (command.cdb.size() != 10 || (opcode >= 0 && command.cdb[6] != opcode))
                continue;
            calls.push_back({command.cdb, command.cdb[6], command.transferLength, command.direction, command.dataOut});
        }
        return calls;
    }

    // The key the controller's retry windows are kept under; empty, the
    // default: none are kept, as for a sender without a handle.
    void SetReadinessKey(std::string key) { m_readinessKey = std::move(key); }
    std::string readinessKey() const override
    {
        ++readinessKeyAsks;
        return m_readinessKey;
    }
    // How often a command asked for the key.
    mutable std::size_t readinessKeyAsks = 0;

    std::uint16_t maxLogicalUnits() const override { return m_maxLogical; }
    std::uint16_t maxPhysicalUnits() const override { return m_maxPhysical; }

    std::uint32_t readSizeFromCacheFor(std::uint8_t const& opcode) override
    {
        auto const found = sizes.find(opcode);
        return found == sizes.end() ? 0 : found->second;
    }
    void WriteSizeToCacheFor(std::uint8_t const& opcode, std::uint32_t const& size) override { sizes[opcode] = size; }

    // True when the request was delivered and reports good status.
    bool sendBMICCommand(BmicCommand& command) const override
    {
        auto& request = command.Request();
        sent.push_back({request.transferType, request.opcode, request.cdbParameter, request.driveIndex,
                        request.dataLength, request.transferLengthOverride, request.senseLength,
                        request.data != nullptr});
        if (!commandStatuses.empty()) {
            // A command status the test chose, in place of the controller's answer.
            request.commandStatus = commandStatuses.front();
            commandStatuses.pop_front();
            return request.commandStatus == 0;
        }
        bool const delivered = Interface::SysMod::Command::SendBMICCommand(m_handle, request);
        return delivered && request.lowLevelStatus == 0 && request.scsiStatus == 0 && request.commandStatus == 0;
    }

    std::map<std::uint8_t, std::uint32_t> sizes;
    mutable std::vector<SentRequest> sent;
    mutable std::deque<std::uint16_t> commandStatuses;

private:
    std::uint16_t m_maxLogical;
    std::uint16_t m_maxPhysical;
    Sim::SimulatedPlatform m_platform;
    std::shared_ptr<Sim::RaidDriverDevice> m_driver = std::make_shared<Sim::RaidDriverDevice>();
    std::shared_ptr<Sim::BmicController> m_controller = std::make_shared<Sim::BmicController>();
    std::string m_handle;
    std::string m_readinessKey;
    std::size_t m_skip = 0;
};

// The image of a packed structure, followed by zero bytes up to `length`.
template <class Structure>
std::vector<std::uint8_t> ImageOf(Structure const& structure, std::size_t length = 0)
{
    std::vector<std::uint8_t> image(length > sizeof(Structure) ? length : sizeof(Structure));
    std::memcpy(image.data(), &structure, sizeof(Structure));
    return image;
}

}  // namespace CommandTest
