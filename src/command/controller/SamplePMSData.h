#pragma once

#include <cstdint>

#include "command/controller/PMSRecordLayout.h"
#include "command/controller/SenseControllerCommand.h"

// A performance-monitoring sample (opcode A8h). The controller's unit counts
// are stored at send time; after the last send the record is converted to
// host order and the layout outputs say where its volume and physical
// entries lie and how many of their leading bytes hold fields. A record that
// cannot hold the entries its header and the unit counts promise fails the
// command (ANSWER_REJECTED); the outputs still describe the layout.
class SamplePMSData : public SenseControllerCommand<SamplePMSDataTrait> {
public:
    // The parameter also gives the sample flags; with bit 10 (400h) set, a
    // record of version 105 or later locates its entries itself.
    explicit SamplePMSData(std::uint32_t cdbParameter)
        : SenseControllerCommand(cdbParameter), m_sampleFlags(cdbParameter)
    {
    }
    ~SamplePMSData() override = default;

    bool sendCommand(BMICDevice& device) override;
    void PostProcessCommand() override;

    std::uint32_t SampleFlags() const { return m_sampleFlags; }
    std::uint32_t VolumeCount() const { return m_volumeCount; }
    std::uint32_t PhysicalCount() const { return m_physicalCount; }
    std::uint32_t VolumeDataOffset() const { return m_layout.volumeDataOffset; }
    std::uint32_t PhysicalDataOffset() const { return m_layout.physicalDataOffset; }
    std::uint32_t VolumeEntrySize() const { return m_layout.volumeEntrySize; }
    std::uint32_t PhysicalEntrySize() const { return m_layout.physicalEntrySize; }
    std::uint32_t VolumeFieldsLength() const { return m_layout.volumeFieldsLength; }
    std::uint32_t PhysicalFieldsLength() const { return m_layout.physicalFieldsLength; }

private:
    std::uint32_t m_sampleFlags;
    std::uint32_t m_volumeCount = 0;
    std::uint32_t m_physicalCount = 0;
    PMSRecordLayout m_layout;
};
