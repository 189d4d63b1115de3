// The vital product data pages of a device's own SCSI device: the unit
// serial number (80h) and the device identification (83h), each read into
// 255 bytes and dumped by the layout registered here once per process.

#include <initializer_list>
#include <mutex>
#include <vector>

#include "command/ScsiInquiry.h"
#include "command/StructureRegistry.h"
#include "diagnostics/DumpAnnotation.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"

namespace Operations {

namespace {

constexpr std::uint32_t PAGE_LENGTH = 255;

struct PageMember {
    unsigned long offset;
    unsigned long size;
    char const* type;
    char const* name;
};

void registerPage(char const* name, std::initializer_list<PageMember> members)
{
    std::uint64_t index = 0;
    if (findStructure(name, index)) {
        return;
    }
    AddStructure(name);
    for (PageMember const& member : members) {
        AddStructureMember(name, member.name, member.offset, member.size, member.type);
    }
    SetStructureSize(name, PAGE_LENGTH);
}

// The page layouts: a four-byte header (the 83h page's length is a
// big-endian word, kept as its two bytes) and the page's data.
void registerPages()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        registerPage("VPD_PAGE_80", {{0, 1, "BYTE", "bPeripheral"},
                                     {1, 1, "BYTE", "bPageCode"},
                                     {3, 1, "BYTE", "bPageLength"},
                                     {4, 251, "char []", "sSerialNumber"}});
        registerPage("VPD_PAGE_83", {{0, 1, "BYTE", "bPeripheral"},
                                     {1, 1, "BYTE", "bPageCode"},
                                     {2, 2, "BYTE []", "bPageLength"},
                                     {4, 251, "BYTE []", "bIdentificationDescriptors"}});
    });
}

void vitalProductDataPage(ReadDeviceDiagnosticInfo& reader, ConcreteSCSIDevice& device,
                          ReadDeviceDiagnosticInfo::NodePtr const& parent, std::uint8_t page, char const* name)
{
    registerPages();
    std::vector<std::uint8_t> buffer(PAGE_LENGTH, 0);
    SCSIReadVPDPage command(buffer.data(), PAGE_LENGTH, page);
    if (!command(device)) {
        ReadDeviceDiagnosticInfo::CommandError(command, name, parent);
        return;
    }
    DumpTree::NodePtr const section = DumpAnnotation::addStructure(parent, name);
    reader.ProcessStructure(name, buffer.data(), buffer.size(), section, ReadDeviceDiagnosticInfo::DevicePtr());
}

}  // namespace

void ReadDeviceDiagnosticInfo::GetVPDPage80(ConcreteSCSIDevice& device, NodePtr const& parent)
{
    vitalProductDataPage(*this, device, parent, 0x80, "VPD_PAGE_80");
}

void ReadDeviceDiagnosticInfo::GetVPDPage83(ConcreteSCSIDevice& device, NodePtr const& parent)
{
    vitalProductDataPage(*this, device, parent, 0x83, "VPD_PAGE_83");
}

}  // namespace Operations
