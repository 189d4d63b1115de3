// The controller model lookups of WriteAllowedControllerDiscovery: the
// table searches and the supplementary maps filled from the supplementary
// rows on first use.

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "common/text/Conversion.h"
#include "common/streams/DebugLogger.h"
#include "common/containers/Map.h"
#include "storage/operations/GlobalCapabilityMaskClass.h"
#include "storage/models/WriteAllowedControllerDiscovery.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace Operations {

namespace {

namespace Names = Interface::StorageMod::ArrayController;

struct ModelData {
    ControllerModelRow const* table = nullptr;  // null: the compiled table
    SupplementaryModelRow const* rows = nullptr;
    std::size_t count = 0;
    bool useCompiled = true;
};

// The supplementary maps and the data they come from. One lock guards them
// (Common::map also updates a lookup cache when read).
struct ModelMaps {
    std::recursive_mutex mutex;
    ModelData data;
    Common::map<std::string, std::string> idToName;
    Common::map<std::string, std::string> nameToFamily;
    Common::map<std::string, std::string> nameToOEMID;
};

ModelMaps& maps()
{
    static ModelMaps instance;
    return instance;
}

// Fills the maps from the supplementary rows, in row order: a later row
// replaces the name of an earlier row with the same key. Caller holds the lock.
void fill(ModelMaps& m)
{
    SupplementaryModelRow const* rows = m.data.useCompiled
                                            ? WriteAllowedControllerDiscovery::supplementaryControllerModels
                                            : m.data.rows;
    std::size_t const count =
        m.data.useCompiled ? WriteAllowedControllerDiscovery::supplementaryControllerModelCount : m.data.count;
    m.nameToFamily.clear();
    for (std::size_t i = 0; i < count; ++i) {
        SupplementaryModelRow const& row = rows[i];
        m.idToName.insert(std::make_pair(std::to_string(row.subsystemId), std::string(row.controllerName)));
        m.nameToFamily[row.controllerName] = row.firmwareFamily;
        m.nameToOEMID[row.controllerName] = row.oemId;
    }
    m.nameToFamily[Names::ATTR_VALUE_CONTROLLER_NAME_GENERIC] = Names::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_UNKNOWN;
}

// The first row of `table` with that model name, or null.
ControllerModelRow const* rowNamed(ControllerModelRow const* table, std::string const& name)
{
    for (ControllerModelRow const* row = table; row->pciVendorId != 0; ++row) {
        if (name == row->controllerName) {
            return row;
        }
    }
    return nullptr;
}

} // namespace

ControllerModelRow const* WriteAllowedControllerDiscovery::modelTable()
{
    ModelMaps& m = maps();
    std::lock_guard<std::recursive_mutex> lock(m.mutex);
    return m.data.useCompiled ? staticControllerMap : m.data.table;
}

void WriteAllowedControllerDiscovery::useModelData(ControllerModelRow const* table, SupplementaryModelRow const* rows,
                                                   std::size_t count)
{
    ModelMaps& m = maps();
    std::lock_guard<std::recursive_mutex> lock(m.mutex);
    m.data = ModelData();
    if (table != nullptr) {
        m.data.useCompiled = false;
        m.data.table = table;
        m.data.rows = rows;
        m.data.count = rows != nullptr ? count : 0;
    }
    m.idToName.clear();
    m.nameToFamily.clear();
    m.nameToOEMID.clear();
}

bool WriteAllowedControllerDiscovery::searchStaticTableForName(std::string const& subsystemId,
                                                               std::string const& deviceId, std::string& name)
{
    if (subsystemId.empty()) {
        return false;
    }
    unsigned int const subsystem = Conversion::toNumber<unsigned int>(subsystemId);
    unsigned int const device = Conversion::toNumber<unsigned int>(deviceId);
    for (ControllerModelRow const* row = modelTable(); row->pciVendorId != 0; ++row) {
        if (row->pciVendorId == (device >> 16) && row->pciDeviceId == (device & 0xFFFFu) &&
            row->pciSubsystemVendorId == (subsystem >> 16) &&
            (row->anySubsystemDevice || row->pciSubsystemDeviceId == (subsystem & 0xFFFFu))) {
            name = row->controllerName;
            return true;
        }
    }
    return false;
}

bool WriteAllowedControllerDiscovery::searchStaticTableForFamily(std::string const& name, std::string& family)
{
    ControllerModelRow const* const row = name.empty() ? nullptr : rowNamed(modelTable(), name);
    if (row == nullptr) {
        return false;
    }
    family = row->firmwareFamily;
    return true;
}

std::string WriteAllowedControllerDiscovery::controllerNameToOEMIDString(std::string const& name)
{
    // Fill the maps first, so that the answer does not depend on whether a
    // family lookup ran before.
    controllerIDTostring(std::string(), std::string());
    if (ControllerModelRow const* const row = rowNamed(modelTable(), name)) {
        return row->oemId;
    }
    ModelMaps& m = maps();
    std::lock_guard<std::recursive_mutex> lock(m.mutex);
    auto const found = m.nameToOEMID.find(name);
    if (found != m.nameToOEMID.end()) {
        return found->second;
    }
    return Names::ATTR_VALUE_CONTROLLER_OEM_ID_VUZ;
}

std::string WriteAllowedControllerDiscovery::controllerIDTostring(std::string const& subsystemId,
                                                                  std::string const& deviceId)
{
    ModelMaps& m = maps();
    std::lock_guard<std::recursive_mutex> lock(m.mutex);
    if (subsystemId.empty() && deviceId.empty() && m.idToName.size() != 0) {
        return std::string();
    }
    if (m.idToName.size() == 0) {
        fill(m);
    }
    std::string name;
    if (searchStaticTableForName(subsystemId, deviceId, name)) {
        return name;
    }
    auto const found = m.idToName.find(subsystemId);
    if (found != m.idToName.end()) {
        Common::DebugLogger::Log(8, "Controller (%s) with DeviceID/SSdeviceID: 0x%08x/0x%08x not found in static table.",
                                 found->second.c_str(), Conversion::toNumber<unsigned int>(deviceId),
                                 Conversion::toNumber<unsigned int>(subsystemId));
        return found->second;
    }
    if (Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableGenericControllerSupport) {
        return Names::ATTR_VALUE_CONTROLLER_NAME_GENERIC;
    }
    return std::string();
}

std::string WriteAllowedControllerDiscovery::controllerNameToFamilyString(std::string const& name)
{
    controllerIDTostring(std::string(), std::string());
    std::string family = Names::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_UNKNOWN;
    if (searchStaticTableForFamily(name, family)) {
        return family;
    }
    ModelMaps& m = maps();
    std::lock_guard<std::recursive_mutex> lock(m.mutex);
    auto const found = m.nameToFamily.find(name);
    if (found != m.nameToFamily.end()) {
        return found->second;
    }
    if (name == Names::ATTR_VALUE_CONTROLLER_NAME_GENERIC_GRUNVEL) {
        return Names::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL;
    }
    return Names::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_UNKNOWN;
}

bool WriteAllowedControllerDiscovery::isControllerNodeDisallowedBSG(std::string const& name, std::string const& node)
{
    std::string const family = controllerNameToFamilyString(name);
    return node.find("/dev/bsg/") != std::string::npos &&
           family != Names::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL;
}

bool WriteAllowedControllerDiscovery::isControllerDriverMismatch(
    std::string const& name, Interface::SysMod::Discovery::EnStorageAdapterType const& type)
{
    return controllerNameToFamilyString(name) == Names::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL &&
           type == Interface::SysMod::Discovery::STORAGE_ADAPTER_AACRAID;
}

std::vector<std::string> WriteAllowedControllerDiscovery::supplementaryModelNames()
{
    controllerIDTostring(std::string(), std::string());
    ModelMaps& m = maps();
    std::lock_guard<std::recursive_mutex> lock(m.mutex);
    std::vector<std::string> names;
    for (auto it = m.idToName.begin(); it != m.idToName.end(); ++it) {
        names.push_back(it->second);
    }
    return names;
}

} // namespace Operations
