#pragma once

// The table of every storage adapter the operating system shows, and of the
// volumes on each, as system access discovers them (independent of the
// device tree). It ends the report archive's operation dump.

#include <cstdint>
#include <string>

#include "common/containers/SharedPtr.h"
#include "common/streams/OutputStream.h"
#include "sysmod/discovery/DeviceInfo.h"
#include "sysmod/discovery/StorageAdapterDiscovery.h"

namespace TVKSDL_PRIVATE {

// Lets every adapter through except one whose driver is on the driver
// block-list; an adapter whose driver is on the allow-list (and whose two PCI
// id fields parse as hexadecimal) is taken in the allow-list's mode, every
// other one in mode 9 (generic).
class SysTestPredicate : public Interface::SysMod::Discovery::StorageAdapterDiscoveryPredicate {
public:
    ~SysTestPredicate() override = default;
    bool CanDiscoverStorageAdapter(Core::SysMod::DeviceInfoArray const& fields,
                                   Interface::SysMod::Discovery::EnStorageAdapterType& mode) override;
};

// Writes, for each adapter (RAID controllers, CSMI host bus adapters, other
// adapters, NVMe controllers, in that order), a line of 59 asterisks and its
// table, then each of its volumes the same way, indented by five blanks.
// Writes nothing when no adapter is found. `command` is not consulted.
void ProcessSysDumpCommand(std::string const& command, Common::shared_ptr<Common::OutputStream> out);

// One table: a line "label:value" for each field the kind shows (0 RAID
// controller, 1 CSMI adapter, 2 NVMe or other adapter, 3 volume, any other
// value every field), each after `indent` blanks; the device node upper-cased,
// every value cleaned (PlainText).
void DumpPropTable(Core::SysMod::DeviceInfoArray const& fields, Common::shared_ptr<Common::OutputStream> out,
                   int kind, std::uint64_t indent);

} // namespace TVKSDL_PRIVATE
