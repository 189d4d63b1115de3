// The vital product data pages of a device's own SCSI device, built by hand
// in the layout of a dumped structure: the unit serial number (80h) and the
// device identification designators (83h), decoded.

#include <algorithm>
#include <cstdint>
#include <string>

#include "command/scsi/ScsiInquiry.h"
#include "command/scsi/VPDPage83.h"
#include "command/structures/TypeProxy.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "diagnostics/frame/DumpAnnotation.h"

namespace Operations {

namespace {

using namespace DumpAnnotation;

// The texts of the designator fields; a value past the table's last named
// entry reads as its last entry.
char const* const CODE_SETS[] = {"Reserved", "Binary", "ASCII", "Reserved"};
char const* const PROTOCOLS[] = {"FC", "Obs", "SSA", "IEEE1394", "RDMA", "iSCSI", "SAS", "Reserved"};
char const* const DESIGNATOR_TYPES[] = {"Vendor Specific", "Vendor ID",     "IEEE EUID", "Name Identifier",
                                        "Port Relative",   "Port Relative", "MD5",       "Reserved"};
char const* const ASSOCIATIONS[] = {"Physical/Logical Device", "Port", "SCSI Target", "Reserved"};

template <std::size_t N>
char const* textOf(char const* const (&table)[N], std::uint8_t value)
{
    return table[std::min<std::size_t>(value, N - 1)];
}

// The sizes these members show are fixed unsigned 8-bit numbers.
Core::AttributeValue size8(std::uint8_t size)
{
    return Core::AttributeValue(size);
}

void addDesignator(NodePtr const& array, DEVICE_IDENTIFICATION const& designator)
{
    NodePtr const instance = addHandInstance(array);
    // The protocol means something only for a port or target designator
    // whose protocol identifier is marked valid.
    bool const protocolValid =
        designator.piv == 1 && (designator.association == 1 || designator.association == 2);
    auto const* const bytes = reinterpret_cast<std::uint8_t const*>(designator.identifier.data());
    addHandMember(instance, "BYTE", size8(1), "bCodeSet", textOf(CODE_SETS, designator.codeSet));
    addHandMember(instance, "char []", size8(1), "bProtocolIdentifier",
                  protocolValid ? textOf(PROTOCOLS, designator.protocolIdentifier) : "N/A");
    addHandMember(instance, "char []", size8(1), "bIdentifierType", textOf(DESIGNATOR_TYPES, designator.identifierType));
    addHandMember(instance, "char []", size8(1), "bAssociation", textOf(ASSOCIATIONS, designator.association));
    addHandMember(instance, "BYTE", size8(1), "bIdentifierLength",
                  toNumberTypeProxy<std::uint8_t>(designator.identifierLength));
    addHandMember(instance, "char []", size8(1), "bIdentifier", designator.identifierText);
    addHandMember(instance, "BYTE []", size8(124), "bIdentifier (Hex)",
                  toNumberTypeProxyWithSize<std::uint8_t>(bytes, designator.identifier.size()));
    // The raw bytes; the report writers escape what is not text.
    addHandMember(instance, "char []", size8(1), "bIdentifier (as String)", designator.identifier);
}

}  // namespace

void ReadDeviceDiagnosticInfo::GetVPDPage80(SCSIDevice& device, NodePtr const& parent)
{
    _VPD_PAGE_80 page{};
    VPDPage80 command(page);
    if (!command(device)) {
        CommandError(command, "VPD_PAGE_80", parent);
        return;
    }
    NodePtr const section = addStructure(parent, "VPD_PAGE_80");
    // The page length's bytes as they stand (blanks and NULs kept), never
    // past the page buffer.
    std::size_t const length = std::min<std::size_t>(page.bPageLength, sizeof page.sSerialNumber);
    addHandMember(section, "char []", size8(page.bPageLength), "bProductSerialNumber",
                  std::string(page.sSerialNumber, length));
}

void ReadDeviceDiagnosticInfo::GetVPDPage83(SCSIDevice& device, NodePtr const& parent)
{
    VPDPage83 command;
    if (!command(device)) {
        CommandError(command, "VPD_PAGE_83", parent);
        return;
    }
    NodePtr const section = addStructure(parent, "VPD_PAGE_83");
    NodePtr const array = addHandArray(section, "DEVICE_IDENTIFICATION []", "Device Identification Entries");
    for (DEVICE_IDENTIFICATION const& designator : command) {
        addDesignator(array, designator);
    }
}

}  // namespace Operations
