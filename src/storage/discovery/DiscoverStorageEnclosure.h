#pragma once

#include <string>
#include <vector>

#include "command/controller/ConcreteBMICDevice.h"
#include "command/iterators/PhysicalDeviceIterator.h"
#include "common/containers/List.h"
#include "common/containers/Map.h"
#include "common/containers/SharedPtr.h"
#include "core/tree/Device.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/controllers/HostBusAdapter.h"
#include "storage/discovery/DiscoverOperation.h"

namespace Operations {

// Finds the storage enclosures (OPERATION_DISCOVER_STORAGE_ENCLOSURES) of an
// array controller, from the boxes it senses, and of a CSMI host bus
// adapter, from the expanders behind which a backplane processor (SEP)
// answers. Available on an array controller whose status is OK and that
// runs no online firmware activation (one only pending initiation is let
// through), and on a host bus adapter whose ATTR_NAME_ADAPTER_TYPE is
// ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA; refused with
// ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE on any other device.
class DiscoverStorageEnclosure : public Schema::VisitorArrayController,
                                 public Schema::VisitorHostBusAdapter,
                                 public DiscoverOperation {
public:
    using IdentifierList = Common::list<std::string>;
    using DeviceList = Common::list<Common::shared_ptr<Core::Device>>;
    // Key ("%02X" phy identifier and SAS address) -> device-info strings, or
    // parent key -> keys of the expanders attached there.
    using KeyMap = Common::map<std::string, Common::list<std::string>>;
    using KeyPath = std::vector<std::string>;

    DiscoverStorageEnclosure() = default;
    ~DiscoverStorageEnclosure() override = default;

    // Identify controller (11h, through the command-status record of the
    // result), then Sense Bus Parameters for box indexes 0 to 15 in order
    // until as many boxes as the identify data's bEnclosureCount have
    // answered (none when the count is 0 or identify fails); then every
    // enclosure of the controller that no box of this pass matched is
    // removed. Returns success or the identify failure.
    using Core::VisitorDevice::visit;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

    // Walks the SAS topology the adapter's physical-device list describes,
    // from each expander attached to the adapter down its chain, and hands
    // the adapter one enclosure per expander behind which a SEP answers
    // INQUIRY: identified by the SEP's SAS address, box number the depth
    // (1 on the adapter), serial number from the SEP's unit serial page,
    // holding that SEP and the expander's drives. Always success.
    Core::OperationReturn visit(Schema::HostBusAdapter& adapter) override;

    std::string nameImpl() const override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // One box of a controller: true when the box answered (Sense Bus
    // Parameters succeeded and it reports inquiry data, bays or
    // expanders). Its enclosure is handed to the controller (the first of
    // `existing` equal to it leaves that list), or, when an enclosure of
    // this pass already has its identifier, the box is merged into that
    // one: another location, the worse health, the box index. The
    // identifier is the trimmed serial number (the controller's unique id
    // when blank), the box index and the high byte in decimal; when it
    // repeats one of `seen` made from a different serial number, the
    // serial number, box index and high byte are joined by ":" instead, so
    // two boxes merge only when they are one box.
    bool discover(Core::Device& controller, Common::shared_ptr<Core::Device> controllerPtr,
                  ConcreteBMICDevice& sender, unsigned char const& boxIndex, unsigned char const& highByte,
                  IdentifierList& seen, DeviceList& existing);

    // One expander of an adapter at `depth` (1 on the adapter): hands the
    // adapter the enclosure of the last of its SEPs that answers INQUIRY,
    // then walks the expanders attached to it, one level deeper. `path`
    // holds the keys from the top expander down to this one's parent; an
    // expander whose key is already on it is not walked again.
    void ProcessCSMIEnclosure(Schema::HostBusAdapter& adapter, PhysicalDeviceIterator& devices,
                              std::string const& expanderKey, KeyMap& attachments, KeyMap& expanders,
                              unsigned long depth, KeyPath& path);
};

} // namespace Operations
