/*
 * Sends one sense command while the object is being built and copies the reply's fixed-size
 * records into a vector, which callers then read by index. Two sizes steer the copy: the bytes
 * that came decide how much of a record is filled, and the buffer's full size decides where the
 * records must stop.
 */
#include "storage/discovery/SensorData.h"

#include <algorithm>
#include <cstring>

#include "command/controller/SenseSensorInfoTemps.h"
#include "command/sending/DeviceCommandReturn.h"
#include "command/structures/DriveMap.h"
#include "storage/devices/FailureOfCommand.h"
#include "storage/devices/controllers/ArrayController.h"

namespace {

constexpr std::size_t RECORDS_OFFSET = 12;

} // namespace

SensorData::SensorData(Common::shared_ptr<Core::Device> device)
{
    // The cast gives null for an empty pointer as well as for another kind of device, so both
    // leave the object without records.
    if (auto* controller = dynamic_cast<Schema::ArrayController*>(device.get())) {
        ReadData(*controller);
    }
}

SensorData::SensorData(Schema::ArrayController& controller)
{
    ReadData(controller);
}

SensorData::SensorInfo const* SensorData::GetInfo(unsigned index) const
{
    return index < m_records.size() ? &m_records[index] : nullptr;
}

void SensorData::ReadData(Schema::ArrayController& controller)
{
    SenseSensorInfoTemps command;
    if (!DeviceCommandReturn::executeCommand(command, controller, m_read)) {
        // A failure does not end the read; whatever the buffer holds is still parsed below.
        m_failure = Storage::FailureOfCommand(command);
    }

    auto const* reply = reinterpret_cast<std::uint8_t const*>(command.buffer().get());
    std::uint64_t size = command.buffer().byteSize();
    if (command.isShortAnswer()) {
        size = std::min<std::uint64_t>(size, command.dwBytesReceived());
    }
    std::uint64_t count = 0;
    if (reply == nullptr || !ReadStructureNumber(reply, size, 0, 4, count)) {
        return;
    }
    if (count > MAX_SENSORS) {
        count = 0;
    }
    std::uint64_t const whole = command.buffer().byteSize();
    for (std::uint64_t index = 0; index < count; ++index) {
        std::uint64_t const offset = RECORDS_OFFSET + RECORD_SIZE * index;
        if (offset + RECORD_SIZE > whole) {
            break;  // beyond what any answer holds
        }
        SensorInfo record;
        // With 100 bytes received, record 0 at offset 12 gets 47 bytes, record 1 at 59 gets 41 and
        // record 2 at 106 gets none, yet all are stored. Comparing size with offset first keeps
        // the unsigned subtraction from wrapping.
        record.received = static_cast<std::size_t>(
            std::min<std::uint64_t>(RECORD_SIZE, size > offset ? size - offset : 0));
        std::memcpy(record.bytes.data(), reply + offset, record.received);
        m_records.push_back(record);
    }
}
