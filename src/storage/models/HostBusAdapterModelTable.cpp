// The maker's host bus adapter models. Every model carries the maker's PCI
// vendor id as its subsystem vendor; the subsystem devices lie apart from
// those of the controller models.

#include "storage/models/HostBusAdapterModelTable.h"

#include <cstdint>

#include "common/text/Conversion.h"
#include "storage/vocabulary/HostBusAdapterDiscoveryVocabulary.h"
#include "sysmod/discovery/DiscoveryConfiguration.h"

namespace Operations {

namespace {

namespace HBA = Interface::StorageMod::HostBusAdapter;

std::string hbaSubsystem(std::uint16_t device)
{
    unsigned int vendor = 0;
    Conversion::xtoi(Interface::SysMod::Discovery::MAKER_PCI_VENDOR_ID, vendor);
    return std::to_string(static_cast<std::uint32_t>(vendor) << 16 | device);
}

} // namespace

std::vector<HBAModelRow> const& HostBusAdapterModelRows()
{
    static std::vector<HBAModelRow> const rows = {
        {hbaSubsystem(0x2101), HBA::ATTR_VALUE_HBA_NAME_HALVIK_8I, "Vela HBA Halvik 8i"},
        {hbaSubsystem(0x2102), HBA::ATTR_VALUE_HBA_NAME_HALVIK_16I, "Vela HBA Halvik 16i"},
        {hbaSubsystem(0x2103), HBA::ATTR_VALUE_HBA_NAME_HALVIK_8E, "Vela HBA Halvik 8e"},
        {hbaSubsystem(0x2104), HBA::ATTR_VALUE_HBA_NAME_MORRENT_4I4E, "Vela HBA Morrent 4i4e"},
        {hbaSubsystem(0x2105), HBA::ATTR_VALUE_HBA_NAME_MORRENT_2M, "Vela HBA Morrent Mezzanine"},
    };
    return rows;
}

} // namespace Operations
