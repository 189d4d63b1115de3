#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "common/containers/SharedPtr.h"
#include "core/attributes/AttributePublisher.h"
#include "core/tree/Device.h"
#include "storage/devices/FindingFailures.h"

namespace Schema {
class ArrayController;
}

// The temperature sensor records of one array controller, read once, at
// construction, with one sense sensor information command (78h, CDB byte 9
// = 1, through the command cache). Only the count is interpreted; the
// records are handed over as the controller sent them.
//
// The count is the reply's first 32-bit word whatever the command's
// outcome (the buffer starts zero-filled, so a failed read gives 0); a
// count above 32, more than the reply can hold, is taken as 0. Record i is
// the 47 bytes at offset 12 + 47 * i. Of an answer cut short only the bytes
// that came count: a count that did not come is 0, and a record keeps how
// many of its bytes came (its other bytes read 0 and tell nothing). A
// failed command's details are kept in readResult(), for its user to
// report.
class SensorData : public Core::AttributePublisher {
public:
    static constexpr std::size_t RECORD_SIZE = 47;
    static constexpr std::uint32_t MAX_SENSORS = 32;

    // One sensor record, unchanged; `received` of its bytes came (all but
    // in an answer cut short).
    struct SensorInfo {
        std::array<std::uint8_t, RECORD_SIZE> bytes{};
        std::size_t received = RECORD_SIZE;

        // The `width` bytes at `offset` came.
        bool holds(std::size_t offset, std::size_t width) const { return offset + width <= received; }
    };

    // Reads the sensors of the device, which should be an array controller;
    // any other device (or none) gives count 0 and sends nothing.
    explicit SensorData(Common::shared_ptr<Core::Device> device);
    explicit SensorData(Schema::ArrayController& controller);
    ~SensorData() override = default;

    // 0 to 32.
    unsigned GetCount() const { return static_cast<unsigned>(m_records.size()); }
    // The record of that index; null when the index is not below the count.
    // Valid while this object lives.
    SensorInfo const* GetInfo(unsigned index) const;
    // The read's outcome: success, or the failed command's details
    // (success when nothing was read).
    Core::OperationReturn const& readResult() const { return m_read; }
    // The failed read's status fields, the bytes of an answer cut short
    // among them (all zero after a success).
    Storage::FindingFailures::Failure const& readFailure() const { return m_failure; }

private:
    void ReadData(Schema::ArrayController& controller);

    std::vector<SensorInfo> m_records;
    Core::OperationReturn m_read;
    Storage::FindingFailures::Failure m_failure{};
};
