/*
 * Builds one adapter node from each device-info string the system layer lists and hands it to the
 * root. The string is split into a field table, the fields are turned into attributes, and the
 * subsystem id published that way then serves as the key for the two model name lookups. The
 * lookups share one process-wide pair of tables, built on first use and replaceable as a whole. An
 * adapter whose PCI address has the wrong length is described like the others but discarded.
 */
#include "storage/discovery/host/DiscoverHostBusAdapter.h"

#include "command/iterators/StorageAdapterIterator.h"
#include "common/containers/List.h"
#include "common/containers/Map.h"
#include "common/text/Conversion.h"
#include "core/attributes/AttributePublisher.h"
#include "core/tree/ModRoot.h"
#include "storage/devices/controllers/HostBusAdapter.h"
#include "storage/vocabulary/HostBusAdapterDiscoveryVocabulary.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/vocabulary/ModRootVocabulary.h"
#include "sysmod/csmi/CSMIRequestFailures.h"
#include "sysmod/discovery/DeviceInfo.h"

namespace Operations {

namespace {

using namespace Core::SysMod;
namespace HBA = Interface::StorageMod::HostBusAdapter;

// Serves both as the answer for an unknown model and as the mark by which SetHBAProperties sees
// that the table had no name, so both uses must keep the same text.
constexpr char DEFAULT_MARKETING_NAME[] = "Host Bus Adapter";
constexpr std::size_t PCI_ADDRESS_LENGTH = 10;

// The name tables of the maker's adapter models, by decimal subsystem id.
struct ModelNames {
    Common::map<std::string, std::string> hbaNames;
    Common::map<std::string, std::string> marketingNames;
};

ModelNames namesOf(std::vector<HBAModelRow> const& rows)
{
    ModelNames names;
    for (HBAModelRow const& row : rows) {
        // A subsystem id that occurs twice keeps the names of its last row.
        names.hbaNames[row.subsystemId] = row.hbaName;
        names.marketingNames[row.subsystemId] = row.marketingName;
    }
    return names;
}

std::vector<HBAModelRow> const& shippedRows()
{
    return HostBusAdapterModelRows();
}

ModelNames& modelNames()
{
    // Built on the first call and returned by reference, so that ReplaceHBAModelRows can assign to
    // the very object the lookups read.
    static ModelNames names = namesOf(shippedRows());
    return names;
}

// The table's value for the adapter's subsystem id; "" when it has none or
// the id is not a key.
std::string lookUpAdapter(Common::map<std::string, std::string> const& table, Core::Device const& adapter)
{
    // The key is read back from the adapter, so its subsystem id must be published before any
    // lookup; without it the model counts as unknown.
    if (!adapter.hasAttribute(HBA::ATTR_NAME_SUBSYSTEM_ID)) {
        return std::string();
    }
    auto const found = table.find(adapter.getValueFor(HBA::ATTR_NAME_SUBSYSTEM_ID));
    return found == table.end() ? std::string() : found->second;
}

void publishAdapter(Core::Device& adapter, char const* name, std::string const& value)
{
    publishNonEmpty(adapter, name, Core::AttributeValue(value));
}

void publishAdapterEvenEmpty(Core::Device& adapter, char const* name, std::string const& value)
{
    Core::AttributePublisher::Publish(adapter, Core::Attribute(name, Core::AttributeValue(value)), true);
}

// A PCI id field as one hexadecimal number; an empty or over-long field
// gives 0.
std::uint32_t pciId(std::string const& field)
{
    unsigned int value = 0;
    Conversion::xtoi(field, value);
    return value;
}

// Field 15 cut into domain, bus, device and function; each part that is not
// all F is published in decimal. True when the field is well formed.
bool publishPciLocation(Core::Device& adapter, std::string const& address)
{
    // The length is tested before the cuts below, since substr throws when its offset lies past
    // the end of the string.
    if (address.size() != PCI_ADDRESS_LENGTH) {
        return false;
    }
    static constexpr struct {
        std::size_t offset;
        std::size_t length;
        char const* name;
    } parts[] = {
        {0, 4, HBA::ATTR_NAME_PCI_DOMAIN},
        {4, 2, HBA::ATTR_NAME_PCI_BUS},
        {6, 2, HBA::ATTR_NAME_PCI_DEVICE},
        {8, 2, HBA::ATTR_NAME_PCI_FUNCTION},
    };
    for (auto const& part : parts) {
        std::string const digits = address.substr(part.offset, part.length);
        // A part of all F means the value is not known, and only capital F counts. For
        // "0000030AFF" the domain is 0, the bus 3 and the device 10, and no function is published;
        // the address is still well formed.
        if (digits != std::string(part.length, 'F')) {
            publishAdapter(adapter, part.name, std::to_string(Conversion::hexStringToInt<unsigned int>(digits)));
        }
    }
    return true;
}

// The value of an "S:" slot field; ATTR_VALUE_SLOT_UNKNOWN for any other.
std::string slotOf(std::string const& field)
{
    // "S:4" gives "4". "P:4", a field without a colon and "S:UNKNOWN" all end as the unknown
    // value, because the starting text is the same word the field itself may carry.
    std::string slot = "UNKNOWN";
    std::string::size_type const colon = field.find(':');
    if (colon != std::string::npos && field.compare(0, colon, "S") == 0) {
        slot = field.substr(colon + 1);
    }
    return slot == "UNKNOWN" ? std::string(HBA::ATTR_VALUE_SLOT_UNKNOWN) : slot;
}

char const* adapterTypeOf(std::string const& deviceType)
{
    if (deviceType == "CSMI_HBA") {
        return HBA::ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA;
    }
    if (deviceType == "NVME_DEVICE") {
        return HBA::ATTR_VALUE_ADAPTER_TYPE_NVME;
    }
    // A device type that is neither of the two above, an empty one included, is taken as a generic
    // adapter.
    return HBA::ATTR_VALUE_ADAPTER_TYPE_GENERIC_HBA;
}

} // namespace

std::string DiscoverHostBusAdapter::nameImpl() const
{
    return Interface::StorageMod::ModRoot::OPERATION_DISCOVER_HOST_BUS_ADAPTERS;
}

Core::OperationReturn DiscoverHostBusAdapter::visit(Schema::ModRoot& root)
{
    StorageAdapterIterator const adapters;
    for (Common::list<std::string> const* list : {&adapters.csmiAdapters, &adapters.nvmeDevices, &adapters.otherAdapters}) {
        for (std::string const& handle : *list) {
            auto* adapter = new Schema::HostBusAdapter(handle);
            // The root takes over an adapter that is handed to it; a refused one never enters the
            // tree, so it is deleted here. The pointer is not used after either step.
            if (SetHBAProperties(adapter, handle)) {
                handOverChild(root, adapter);
            } else {
                delete adapter;
            }
        }
    }
    return Core::OperationReturn();
}

bool DiscoverHostBusAdapter::SetHBAProperties(Core::Device* adapter, std::string const& deviceInfo)
{
    DeviceInfoArray fields;
    toPropertyTable(deviceInfo, fields);
    publishAdapter(*adapter, HBA::ATTR_NAME_ADAPTER_TYPE, adapterTypeOf(fields[DEVICE_INFO_DEVICE_TYPE]));
    std::uint32_t const subsystemId = pciId(fields[DEVICE_INFO_PCI_SUBSYSTEM_ID]);
    std::uint32_t const deviceId = pciId(fields[DEVICE_INFO_PCI_VENDOR_DEVICE_ID]);
    publishAdapter(*adapter, HBA::ATTR_NAME_BUS_TYPE, HBA::ATTR_VALUE_BUS_TYPE_PCI);
    bool const wellFormed = publishPciLocation(*adapter, fields[DEVICE_INFO_PCI_ADDRESS]);
    publishAdapter(*adapter, HBA::ATTR_NAME_SLOT, slotOf(fields[DEVICE_INFO_SLOT]));
    // This decimal text is the key of the model tables, so it has to precede PublishHBAName and
    // HBAMarketingNameFor. A field reading "10" in hexadecimal is looked up as "16".
    publishAdapter(*adapter, HBA::ATTR_NAME_SUBSYSTEM_ID, std::to_string(subsystemId));
    publishAdapter(*adapter, HBA::ATTR_NAME_SUBSYSTEM_ID_HEX, Conversion::hexToString(subsystemId));
    publishAdapter(*adapter, HBA::ATTR_NAME_DEVICE_ID, std::to_string(deviceId));
    publishAdapter(*adapter, HBA::ATTR_NAME_DEVICE_ID_HEX, Conversion::hexToString(deviceId));
    PublishHBAName(adapter);

    std::string marketingName = HBAMarketingNameFor(adapter);
    // The system's description only stands in for a missing model name; a name found in the table
    // wins over it.
    if (marketingName == DEFAULT_MARKETING_NAME && !fields[DEVICE_INFO_OS_DESCRIPTION].empty()) {
        marketingName = fields[DEVICE_INFO_OS_DESCRIPTION];
    }
    publishAdapter(*adapter, HBA::ATTR_NAME_MARKETING_NAME, marketingName);
    publishAdapter(*adapter, HBA::ATTR_NAME_STATUS, HBA::ATTR_VALUE_STATUS_OK);

    // A CSMI adapter whose configuration request failed is a plain one: its
    // node and what that answer alone tells are unknown, not empty.
    if (!CSMIConfigurationUnread(fields[DEVICE_INFO_BASE_ID])) {
        publishAdapterEvenEmpty(*adapter, HBA::ATTR_NAME_FIRMWARE_VERSION, fields[DEVICE_INFO_FIRMWARE_VERSION]);
        publishAdapterEvenEmpty(*adapter, HBA::ATTR_NAME_OPTION_ROM_VERSION, fields[DEVICE_INFO_OPTION_ROM_VERSION]);
        publishAdapterEvenEmpty(*adapter, HBA::ATTR_NAME_SERIAL_NUMBER, fields[DEVICE_INFO_SERIAL_NUMBER]);
        publishAdapterEvenEmpty(*adapter, HBA::ATTR_NAME_DEVICE_NODE_NAME, fields[DEVICE_INFO_NODE]);
    }
    // Published outside the condition above, so a failed CSMI configuration request does not hold
    // it back.
    publishAdapterEvenEmpty(*adapter, HBA::ATTR_NAME_DEVICE_IDE_CHANNEL, fields[DEVICE_INFO_IDE_CHANNEL]);
    return wellFormed;
}

void DiscoverHostBusAdapter::PublishHBAName(Core::Device* adapter)
{
    publishAdapter(*adapter, HBA::ATTR_NAME_HBA_NAME, lookUpAdapter(modelNames().hbaNames, *adapter));
}

std::string HBAMarketingNameFor(Core::Device* adapter)
{
    std::string const name = lookUpAdapter(modelNames().marketingNames, *adapter);
    return name.empty() ? std::string(DEFAULT_MARKETING_NAME) : name;
}

void ReplaceHBAModelRows(std::vector<HBAModelRow> const& rows)
{
    // Both maps are replaced in one assignment, so the HBA name and the marketing name come from
    // the same rows. Attributes already published on adapters are not touched.
    modelNames() = namesOf(rows.empty() ? shippedRows() : rows);
}

} // namespace Operations
