#include "command/enclosure/EnclosureVendorBuffers.h"

#include "command/enclosure/EnclosureDiagnosticPages.h"
#include "command/scsi/BigEndianFields.h"
#include "common/text/Conversion.h"

namespace SysCommand = Interface::SysMod::Command;

namespace {

constexpr std::uint8_t READ_BUFFER = 0x3C;
constexpr std::uint8_t READ_BUFFER_VENDOR_SPECIFIC = 0x01;
constexpr std::uint8_t MANUFACTURING_BUFFER = 0xD0;
constexpr std::uint8_t SUBCOMPONENT_RECORD = 0x10;

}  // namespace

bool ReadEnclosureSubcomponentVersions::sendCommand(SCSIDevice& device)
{
    std::uint8_t cdb[10] = {READ_BUFFER, READ_BUFFER_VENDOR_SPECIFIC, MANUFACTURING_BUFFER};
    BigEndianFields::Put24(cdb + 6, sizeof m_data);
    auto* bytes = reinterpret_cast<std::uint8_t*>(&m_data);
    if (!SendCdb(device, cdb, sizeof cdb, SysCommand::TRANSFER_TYPE_IN, bytes, sizeof m_data))
        return false;
    BigEndianFields::ToHostOrder<std::uint16_t>(bytes + 2);
    return true;
}

bool ReadEnclosureSubcomponentVersions::getEnclosureSubcomponentVersions()
{
    unsigned counts[VERSION_COUNT] = {};
    for (auto& text : versions)
        text.clear();
    for (auto const& record : m_data.subcomponents) {
        if (record.bDescriptorId != SUBCOMPONENT_RECORD)
            continue;
        std::string const version = Conversion::hexToVersion(record.bVersion, sizeof record.bVersion);
        if (version.empty() || record.bType >= VERSION_COUNT)
            continue;
        AppendVersion(versions[record.bType], counts[record.bType], version);
    }
    return true;
}

bool ReadExpanderAsicRevision::sendCommand(SCSIDevice& device)
{
    std::uint8_t cdb[10] = {READ_BUFFER, READ_BUFFER_VENDOR_SPECIFIC, MANUFACTURING_BUFFER};
    BigEndianFields::Put24(cdb + 6, sizeof m_data);
    auto* bytes = reinterpret_cast<std::uint8_t*>(&m_data);
    if (!SendCdb(device, cdb, sizeof cdb, SysCommand::TRANSFER_TYPE_IN, bytes, sizeof m_data))
        return false;
    BigEndianFields::ToHostOrder<std::uint32_t>(bytes + 20);
    return true;
}

bool ReadSEPSubComponentNVRAM::sendCommand(SCSIDevice& device)
{
    if (m_length > 0xFFFFFF)
        return RefuseRequest();
    std::uint8_t cdb[10] = {READ_BUFFER, READ_BUFFER_VENDOR_SPECIFIC, m_bufferId};
    BigEndianFields::Put24(cdb + 6, m_length);
    return SendCdb(device, cdb, sizeof cdb, SysCommand::TRANSFER_TYPE_IN, m_buffer, m_length);
}
