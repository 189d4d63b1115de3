#include "command/controller/BmicCommandCatalogue.h"

namespace {

void toHostOrder(unsigned char* at, unsigned width)
{
    ConvertMember(at, width, Interface::SysMod::Command::TRANSFER_TYPE_IN);
}

}  // namespace

bool SamplePMSDataTrait::ProcessBuffer(_PMS_RECORD* record, std::uint64_t recordSize, bool useRecordOffsets,
                                       std::uint16_t volumeCount, std::uint16_t physicalCount,
                                       std::uint32_t& volumeEntrySize, std::uint32_t& physicalEntrySize,
                                       std::uint32_t& volumeFieldsLength, std::uint32_t& physicalFieldsLength,
                                       std::uint32_t& volumeDataOffset, std::uint32_t& physicalDataOffset)
{
    PMSRecordLayout layout;
    bool const complete = WalkPMSRecord(reinterpret_cast<unsigned char*>(record), recordSize, useRecordOffsets,
                                        volumeCount, physicalCount, layout, &toHostOrder);
    volumeEntrySize = layout.volumeEntrySize;
    physicalEntrySize = layout.physicalEntrySize;
    volumeFieldsLength = layout.volumeFieldsLength;
    physicalFieldsLength = layout.physicalFieldsLength;
    volumeDataOffset = layout.volumeDataOffset;
    physicalDataOffset = layout.physicalDataOffset;
    return complete;
}
