#include "storage/devices/controllers/HostBusAdapter.h"

#include "common/containers/List.h"
#include "core/MIRTModVocabulary.h"
#include "storage/devices/Crc32.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "sysmod/discovery/DeviceInfo.h"

namespace Schema {

namespace MIRT = Interface::MIRTMod;
namespace HBA = Interface::StorageMod::HostBusAdapter;

HostBusAdapter::HostBusAdapter(std::string const& deviceInfo) : ConcreteSCSIDevice(deviceInfo)
{
    AttributeSource::Receive(
        Core::Attribute(MIRT::Device::ATTR_NAME_TYPE, Core::AttributeValue(HBA::ATTR_VALUE_TYPE_HBA)));
}

std::string HostBusAdapter::toStringImpl() const
{
    std::string identity = "HBA:";

    if (hasAttribute(HBA::ATTR_NAME_DEVICE_NODE_NAME)) {
        // Adapters without a node (most generic ones) are told apart by
        // their sysfs folder; otherwise every one of them would be one key.
        std::string key = getValueFor(HBA::ATTR_NAME_DEVICE_NODE_NAME);
        if (key.empty()) {
            key = Core::SysMod::getDeviceUniqueKey(handle());
        }
        identity += std::to_string(crc32(key));
        if (hasAttribute(HBA::ATTR_NAME_DEVICE_IDE_CHANNEL)) {
            identity += ':';
            identity += getValueFor(HBA::ATTR_NAME_DEVICE_IDE_CHANNEL);
        }
        return identity;
    }

    if (hasAttribute(HBA::ATTR_NAME_WWN_PORT)) {
        return identity + getValueFor(HBA::ATTR_NAME_WWN_PORT);
    }

    if (hasAttribute(HBA::ATTR_NAME_SAS_ADDRESS)) {
        auto const addresses =
            getPublicValueFor(HBA::ATTR_NAME_SAS_ADDRESS).getAs<Common::list<Core::AttributeValue>>();
        if (!addresses.empty()) {
            identity += addresses.begin()->value.toString();
        }
        return identity;
    }

    static constexpr struct {
        char const* name;
        char const* separator;
    } pciLocation[] = {
        {HBA::ATTR_NAME_PCI_DOMAIN, "_"},
        {HBA::ATTR_NAME_PCI_BUS, "_"},
        {HBA::ATTR_NAME_PCI_DEVICE, "_"},
        {HBA::ATTR_NAME_PCI_FUNCTION, ""},
    };
    bool located = false;
    for (auto const& part : pciLocation) {
        if (hasAttribute(part.name)) {
            identity += getValueFor(part.name) + part.separator;
            located = true;
        }
    }
    if (located) {
        return identity;
    }

    for (char const* name : {HBA::ATTR_NAME_DEVICE_ID, HBA::ATTR_NAME_SUBSYSTEM_ID, HBA::ATTR_NAME_MARKETING_NAME}) {
        if (hasAttribute(name)) {
            return identity + getValueFor(name);
        }
    }
    return identity + ":Fallthru:";
}

bool HostBusAdapter::operator==(Core::Device const& other) const
{
    HostBusAdapter const* adapter = dynamic_cast<HostBusAdapter const*>(&other);
    if (adapter == nullptr) {
        return false;
    }
    std::string const otherIdentity = adapter->toString();
    return otherIdentity == toString();
}

Core::OperationReturn HostBusAdapter::performImpl(Core::VisitorDevice& visitor)
{
    return dispatchVisit(visitor, *this);
}

} // namespace Schema
