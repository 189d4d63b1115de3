#pragma once

// The operation lists of the storage module's classes, and what its
// start-up leaves in them. The lists are process-wide and the start-up runs
// once per process: a test that wants the module's lists takes them from
// startedLists() and gives back what it found (ModuleListsSaved), so the
// other tests of the process see no change.

#include <map>
#include <string>

#include "core/operations/DeviceOperationRegistry.h"
#include "core/operations/OperationRegistry.h"
#include "core/tree/ModRoot.h"
#include "storage/StorageMod.h"
#include "storage/devices/Server.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/controllers/HostBusAdapter.h"
#include "storage/devices/controllers/Port.h"
#include "storage/devices/drives/NonVelaArrayPhysicalDrive.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/devices/drives/TapeDrive.h"
#include "storage/devices/enclosures/DriveCage.h"
#include "storage/devices/enclosures/Expander.h"
#include "storage/devices/enclosures/SEP.h"
#include "storage/devices/enclosures/StorageEnclosure.h"
#include "storage/devices/logical/Array.h"
#include "storage/devices/logical/LogicalDrive.h"
#include "storage/devices/logical/MirrorGroup.h"
#include "storage/devices/logical/ParityGroup.h"
#include "storage/devices/logical/RemoteVolume.h"
#include "storage/devices/logical/StorageVolume.h"

namespace StorageTest {

using OperationList = Core::OperationRegistry::OperationList;
using ModuleLists = std::map<std::string, OperationList>;

template <class Class>
OperationList* listOf()
{
    return &DeviceOperationRegistry<Class>::sm_operations;
}

// The operation list of each of the module's classes, by type.
inline std::map<std::string, OperationList*> const& classLists()
{
    static std::map<std::string, OperationList*> const lists = {
        {"ATTR_VALUE_TYPE_MOD_ROOT", listOf<Schema::ModRoot>()},
        {"ATTR_VALUE_TYPE_ARRAY", listOf<Schema::Array>()},
        {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", listOf<Schema::ArrayController>()},
        {"ATTR_VALUE_TYPE_DRIVE_CAGE", listOf<Schema::DriveCage>()},
        {"ATTR_VALUE_TYPE_EXPANDER", listOf<Schema::Expander>()},
        {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", listOf<Schema::LogicalDrive>()},
        {"ATTR_VALUE_TYPE_MIRROR_GROUP", listOf<Schema::MirrorGroup>()},
        {"ATTR_VALUE_TYPE_PARITY_GROUP", listOf<Schema::ParityGroup>()},
        {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", listOf<Schema::PhysicalDrive>()},
        {"ATTR_VALUE_TYPE_TAPE_DRIVE", listOf<Schema::TapeDrive>()},
        {"ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE", listOf<Schema::NonVelaArrayPhysicalDrive>()},
        {"ATTR_VALUE_TYPE_PORT", listOf<Schema::Port>()},
        {"ATTR_VALUE_TYPE_SEP", listOf<Schema::SEP>()},
        {"ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", listOf<Schema::StorageEnclosure>()},
        {"ATTR_VALUE_TYPE_HBA", listOf<Schema::HostBusAdapter>()},
        {"ATTR_VALUE_TYPE_STORAGE_VOLUME", listOf<Schema::StorageVolume>()},
        {"ATTR_VALUE_TYPE_REMOTE_VOLUME", listOf<Schema::RemoteVolume>()},
        {"ATTR_VALUE_TYPE_SERVER", listOf<Schema::Server>()},
    };
    return lists;
}

inline ModuleLists copyOfLists()
{
    ModuleLists copy;
    for (auto const& [type, list] : classLists()) {
        copy[type] = *list;
    }
    return copy;
}

inline void restoreLists(ModuleLists const& lists)
{
    for (auto const& [type, list] : classLists()) {
        *list = lists.at(type);
    }
}

// The lists as the module's start-up leaves them (the start-up runs on the
// first call; the lists are given back as they were before it).
inline ModuleLists const& startedLists()
{
    static ModuleLists const lists = [] {
        ModuleLists const before = copyOfLists();
        Interface::StorageMod::InitializeModule();
        ModuleLists const after = copyOfLists();
        restoreLists(before);
        return after;
    }();
    return lists;
}

// Takes a copy of every list when made and gives it back when it goes.
class ModuleListsSaved {
public:
    ModuleListsSaved() = default;
    ~ModuleListsSaved() { restoreLists(m_saved); }
    ModuleListsSaved(ModuleListsSaved const&) = delete;
    ModuleListsSaved& operator=(ModuleListsSaved const&) = delete;

private:
    ModuleLists m_saved = copyOfLists();
};

} // namespace StorageTest
