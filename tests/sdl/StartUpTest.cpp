// Bringing the diagnostics API up: the operations each device type carries
// afterwards, the API's own root, the version text, the console log and the
// discovery settings applied at start-up.
//
// The start-up runs once per process, so each test that starts the API needs
// a process of its own, as ctest gives every test; run alone it skips when an
// earlier test of the same process has started the API.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "DiagnosticsRegistrationRows.h"
#include "command/cache/CommandCache.h"
#include "core/operations/DeviceOperation.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "core/operations/VisitorModRoot.h"
#include "core/tree/DeviceFactory.h"
#include "core/tree/ModRoot.h"
#include "sdl/OperationRegistrationTables.h"
#include "sdl/SDLGlobals.h"
#include "sdl/SDLInitialize.h"
#include "sdl/selection/SupportedControllers.h"
#include "storage/StorageRegistrationRows.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/devices/enclosures/Expander.h"
#include "storage/devices/enclosures/StorageEnclosure.h"
#include "storage/models/WriteAllowedControllerDiscovery.h"

namespace {

using OperationList = Core::OperationRegistry::OperationList;
using Models = Operations::WriteAllowedControllerDiscovery;

template <class Class>
OperationList& listOf()
{
    return DeviceOperationRegistry<Class>::sm_operations;
}

std::vector<std::string> namesIn(OperationList const& list)
{
    std::vector<std::string> names;
    for (auto const& operation : list) {
        names.push_back(operation->name());
    }
    return names;
}

// The type's whole list as the modules and the front end's tables make it,
// without the operations not built yet (the storage and diagnostics
// expected-missing lists).
std::vector<std::string> builtOf(std::string const& type, std::vector<std::string> const& whole)
{
    std::vector<std::string> built;
    for (std::string const& name : whole) {
        bool missing = false;
        if (StorageRegistration::Row const* row = StorageRegistration::find(type, name)) {
            missing = StorageRegistration::isExpectedMissing(*row);
        } else if (DiagnosticsRegistration::find(type, name) != nullptr) {
            missing = DiagnosticsRegistration::isExpectedMissing(name);
        } else {
            ADD_FAILURE() << type << " " << name << " is no pair of any module";
        }
        if (!missing) {
            built.push_back(name);
        }
    }
    return built;
}

struct TypeList {
    char const* type;
    OperationList* list;
    std::vector<std::string> whole;
};

std::vector<TypeList> expectedLists()
{
    return {
        {"ATTR_VALUE_TYPE_MOD_ROOT",
         &listOf<Schema::ModRoot>(),
         {"OPERATION_DISCOVER_ARRAY_CONTROLLERS", "OPERATION_DISCOVER_HOST_BUS_ADAPTERS",
          "OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY", "OPERATION_WRITE_BUS_RESCAN_TYPE",
          "OPERATION_WRITE_SET_CAPABILITY_MASK", "OPERATION_WRITE_CACHE_SETTINGS"}},
        {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER",
         &listOf<Schema::ArrayController>(),
         {// attached by the storage module
          "OPERATION_READ_ARRAY_CONTROLLER_INFO", "OPERATION_READ_ARRAY_CONTROLLER_BOOTABLE_STATUS",
          "OPERATION_DISCOVER_PORTS", "OPERATION_DISCOVER_SENSORS", "OPERATION_DISCOVER_ARRAYS",
          "OPERATION_DISCOVER_STORAGE_ENCLOSURES", "OPERATION_DISCOVER_PHYSICAL_DRIVES",
          "OPERATION_DISCOVER_TAPE_DRIVES", "OPERATION_DISCOVER_EXTERNAL_ARRAY_CONTROLLERS",
          "OPERATION_DISCOVER_REMOTE_VOLUMES", "OPERATION_DISCOVER_STORAGE_VOLUMES",
          "OPERATION_ASSOCIATION_ARRAY_CONTROLLER_PHYSICAL_DRIVE",
          // the storage table
          "OPERATION_DISCOVER_SEPS", "OPERATION_DISCOVER_EXPANDERS", "OPERATION_WRITE_DEVICE_BLINK",
          "OPERATION_READ_DEVICE_LED_INFO", "OPERATION_WRITE_CACHE_SETTINGS", "OPERATION_READ_CONTROLLER_OFA_STATUS",
          "OPERATION_WRITE_BMIC_COMMAND", "OPERATION_READ_SCSI_COMMAND",
          // the diagnostics table
          "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO", "OPERATION_READ_CONFIGURATION_DATA", "OPERATION_READ_DEBUG_LOG",
          "OPERATION_READ_PMS_DATA", "OPERATION_WRITE_SET_PMS_STATE", "OPERATION_WRITE_RESCAN_PHYSICAL_DEVICES",
          "OPERATION_WRITE_RECOVER_CACHE_MODULE", "OPERATION_READ_ARRAY_CONTROLLER_MANUFACTURING_DATA"}},
        {"ATTR_VALUE_TYPE_STORAGE_ENCLOSURE",
         &listOf<Schema::StorageEnclosure>(),
         {"OPERATION_DISCOVER_DRIVE_CAGES", "OPERATION_DISCOVER_NON_VELAARRAY_PHYSICAL_DRIVES",
          "OPERATION_ASSOCIATION_STORAGE_ENCLOSURE_PORT", "OPERATION_DISCOVER_SEPS", "OPERATION_DISCOVER_EXPANDERS",
          "OPERATION_READ_STORAGE_ENCLOSURE_INFO", "OPERATION_WRITE_DEVICE_BLINK",
          "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO"}},
        {"ATTR_VALUE_TYPE_EXPANDER", &listOf<Schema::Expander>(), {"OPERATION_READ_DEVICE_DIAGNOSTIC_INFO"}},
        {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
         &listOf<Schema::PhysicalDrive>(),
         {"OPERATION_READ_PHYSICAL_DRIVE_INFO", "OPERATION_ASSOCIATION_PHYSICAL_DRIVE_PHYSICAL_DRIVE",
          "OPERATION_READ_SCSI_COMMAND", "OPERATION_DISCOVER_PHYS", "OPERATION_WRITE_DEVICE_BLINK",
          "OPERATION_WRITE_SCSI_COMMAND", "OPERATION_SEND_ATA_COMMAND", "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO",
          "OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO", "OPERATION_WRITE_FAIL_PHYSICAL_DRIVE"}},
    };
}

// The operation objects of every checked list, in order.
std::map<std::string, std::vector<Core::DeviceOperation const*>> objectsInLists()
{
    std::map<std::string, std::vector<Core::DeviceOperation const*>> objects;
    for (TypeList const& entry : expectedLists()) {
        for (auto const& operation : *entry.list) {
            objects[entry.type].push_back(operation.get());
        }
    }
    return objects;
}

// A read on the root that logs a command-level line each time it runs (the
// core logs every perform): the root's refreshes at start-up run it.
class StartUpProbe : public Schema::VisitorModRoot, public Core::DeviceOperation {
public:
    StartUpProbe() : Core::DeviceOperation(TYPE_MODIFIER_DEFAULT) {}
    using Core::VisitorDevice::visit;
    Core::OperationReturn visit(Schema::ModRoot&) override
    {
        ++performs;
        return Core::OperationReturn();
    }
    std::string nameImpl() const override { return "OPERATION_READ_START_UP_PROBE"; }
    int eTypeImpl() const override { return OPERATION_TYPE_READ; }

    static inline int performs = 0;
};

std::vector<std::string> linesOf(std::string const& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

#define SKIP_UNLESS_FIRST_START_UP()                                                                               \
    if (TVKSDL_PRIVATE::SDLGlobals().initialized) {                                                                \
        GTEST_SKIP() << "the API was started by an earlier test of this process: run each test alone (ctest does)"; \
    }

TEST(StartUp, AttachesTheToolsOperationsTakesAChildlessRootAndAppliesTheSettingsOnce)
{
    SKIP_UNLESS_FIRST_START_UP();
    ASSERT_TRUE(TVKSDL::SDLInitialize(false, false, true, nullptr));

    for (TypeList const& entry : expectedLists()) {
        EXPECT_EQ(namesIn(*entry.list), builtOf(entry.type, entry.whole)) << entry.type;
    }

    TVKSDL_PRIVATE::_SDLGlobals& globals = TVKSDL_PRIVATE::SDLGlobals();
    ASSERT_TRUE(globals.rootDevice);
    EXPECT_NE(globals.rootDevice.get(), Core::DeviceFactory().pRoot().get()); // a copy of the process root
    EXPECT_EQ(globals.rootDevice->getValueFor("ATTR_NAME_TYPE"), "ATTR_VALUE_TYPE_MOD_ROOT");
    EXPECT_EQ(globals.rootDevice->beginChild(), globals.rootDevice->endChild());
    EXPECT_FALSE(TVKSDL::isSSDReport());
    EXPECT_EQ(globals.reportVersion, "6.15.11.0 2022-11-01");
    EXPECT_EQ(TVKSDL::BuiltInVersionText(), "6.15.11.0 2022-11-01");

    EXPECT_EQ(Models::maskType(), "ATTR_VALUE_MASK_TYPE_ENABLED");
    EXPECT_EQ(Models::controllerNames(), TVKCOMMON::SupportedControllerList());
    EXPECT_TRUE(GetCommandCacheState());
    EXPECT_TRUE(GetDefaultCacheFlag());

    // A second start-up, whatever it asks, changes nothing; neither does
    // applying the tables again.
    auto const lists = objectsInLists();
    SetCommandCacheState(false);
    EXPECT_TRUE(TVKSDL::SDLInitialize(true, true, true, "9.9.9.9 later"));
    TVKCOMMON::RegisterStorageOperations();
    TVKCOMMON::RegisterDiagnosticsOperations();
    TVKCOMMON::RegisterOfflineStorageOperations();
    EXPECT_EQ(objectsInLists(), lists);
    EXPECT_EQ(globals.reportVersion, "6.15.11.0 2022-11-01");
    EXPECT_FALSE(GetCommandCacheState());

    // The flash table, which the tool never applies, attaches the controller
    // firmware flash to controllers, once.
    auto withFlash = lists;
    withFlash["ATTR_VALUE_TYPE_ARRAY_CONTROLLER"].push_back(nullptr);
    TVKCOMMON::RegisterFlashOperations();
    TVKCOMMON::RegisterFlashOperations();
    auto const flashed = objectsInLists();
    ASSERT_EQ(flashed.at("ATTR_VALUE_TYPE_ARRAY_CONTROLLER").size(), withFlash.at("ATTR_VALUE_TYPE_ARRAY_CONTROLLER").size());
    withFlash["ATTR_VALUE_TYPE_ARRAY_CONTROLLER"].back() = flashed.at("ATTR_VALUE_TYPE_ARRAY_CONTROLLER").back();
    EXPECT_EQ(flashed, withFlash);
    EXPECT_EQ(namesIn(listOf<Schema::ArrayController>()).back(), "OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE");
}

TEST(StartUp, EmptyVersionTextAndNoSettings)
{
    SKIP_UNLESS_FIRST_START_UP();
    ASSERT_TRUE(TVKSDL::SDLInitialize(false, false, false, ""));
    EXPECT_EQ(TVKSDL_PRIVATE::SDLGlobals().reportVersion, "");
    EXPECT_EQ(Models::maskType(), "ATTR_VALUE_MASK_TYPE_DISABLED");
    EXPECT_TRUE(Models::controllerNames().empty());
    EXPECT_FALSE(GetCommandCacheState());
}

TEST(StartUp, SkippingTheSupportedListStillSwitchesTheCacheOn)
{
    SKIP_UNLESS_FIRST_START_UP();
    ASSERT_TRUE(TVKSDL::SDLInitialize(false, true, true, "1.2.3.4 tool"));
    EXPECT_EQ(TVKSDL_PRIVATE::SDLGlobals().reportVersion, "1.2.3.4 tool");
    // Every report's first information line.
    EXPECT_EQ(TVKSDL_PRIVATE::SDLGlobals().reportJob.generator.m_headerId, "KVR Version");
    EXPECT_EQ(TVKSDL_PRIVATE::SDLGlobals().reportJob.generator.m_headerValue, "1.2.3.4 tool");
    EXPECT_EQ(Models::maskType(), "ATTR_VALUE_MASK_TYPE_DISABLED");
    EXPECT_TRUE(Models::controllerNames().empty());
    EXPECT_TRUE(GetCommandCacheState());
    EXPECT_TRUE(GetDefaultCacheFlag());
}

// The console shows the command-level lines from the configuration
// operations on, nothing from the start-up before them, and one stream only
// after a second start-up asking for it again.
TEST(StartUp, ConsoleLogStartsWithTheConfigurationOperations)
{
    SKIP_UNLESS_FIRST_START_UP();
    listOf<Schema::ModRoot>().push_back(Common::shared_ptr<Core::DeviceOperation>(new StartUpProbe()));

    testing::internal::CaptureStdout();
    TVKSDL::SDLInitialize(true, false, true, nullptr);
    int const probesAtStartUp = StartUpProbe::performs;
    TVKSDL::SDLInitialize(true, false, true, nullptr);
    Common::shared_ptr<Core::Device> const root = TVKSDL_PRIVATE::SDLGlobals().rootDevice;
    root->perform(root->getOperation("OPERATION_READ_START_UP_PROBE"));
    std::vector<std::string> const lines = linesOf(testing::internal::GetCapturedStdout());

    EXPECT_GE(probesAtStartUp, 2); // the process root's refresh and the copy's
    std::vector<std::string> const expected = {"OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY",
                                               "OPERATION_WRITE_CACHE_SETTINGS", "OPERATION_READ_START_UP_PROBE"};
    ASSERT_EQ(lines.size(), expected.size()) << testing::PrintToString(lines);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_NE(lines[i].find("Performing Operation:"), std::string::npos) << lines[i];
        EXPECT_NE(lines[i].find(expected[i]), std::string::npos) << lines[i];
    }
}

} // namespace
