// How the performance-monitoring, cache-statistics, link-error and
// maintenance operations show in the root's operation dump once the module
// is started and the front end has attached them: offered where their
// filters allow, listed with the reason (and comment) where not, and the
// link error read never listed. Each test attaches these operations only
// (what it attached is taken off when it ends, ModuleEnvironment.cpp).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SimulatedControllerSetup.h"
#include "common/streams/OutputStreamToBuffer.h"
#include "core/tree/Device.h"
#include "core/tree/ModRoot.h"
#include "diagnostics/DiagnosticMod.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/vocabulary/ArrayVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/controller/ControllerCacheVocabulary.h"

namespace OperationListingTest {

namespace {

using namespace DiagnosticsTest;
namespace Diag = Interface::DiagnosticMod;
namespace SA = Interface::StorageMod::Array;
namespace LD = Interface::StorageMod::LogicalDrive;

// The operations of this listing, attached as the front end attaches them
// (the link error read too: attaching it must still not list it).
void attachAll()
{
    Diag::InitializeModule();
    struct Pair {
        char const* type;
        char const* name;
    };
    for (Pair const& pair : {
             Pair{"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "OPERATION_WRITE_SET_PMS_STATE"},
             Pair{"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "OPERATION_READ_PMS_DATA"},
             Pair{"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "OPERATION_WRITE_RESCAN_PHYSICAL_DEVICES"},
             Pair{"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "OPERATION_WRITE_RECOVER_CACHE_MODULE"},
             Pair{"ATTR_VALUE_TYPE_ARRAY", "OPERATION_WRITE_REFRESH_LOGICAL_DRIVES"},
             Pair{"ATTR_VALUE_TYPE_LOGICAL_DRIVE", "OPERATION_READ_SSD_CACHE_STATS"},
             Pair{"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "OPERATION_WRITE_FAIL_PHYSICAL_DRIVE"},
         }) {
        Core::Device::RegisterOperation(pair.type, pair.name);
    }
}

// The operation lines of a dump section: "Supported:" or "Unsupported:" for
// each heading, then the operations under it (with reason and comment),
// without rules, blank lines, attributes and argument descriptions.
std::vector<std::string> operationLines(std::string const& dump)
{
    std::vector<std::string> lines;
    bool inside = false;
    std::size_t start = 0;
    while (start < dump.size()) {
        std::size_t end = dump.find('\n', start);
        if (end == std::string::npos) {
            end = dump.size();
        }
        std::string line = dump.substr(start, end - start);
        start = end + 1;
        std::size_t const first = line.find_first_not_of('\t');
        line = first == std::string::npos ? std::string() : line.substr(first);
        if (line.find("Supported Operations") != std::string::npos ||
            line.find("Unsupported Operations") != std::string::npos) {
            inside = true;
            lines.push_back(line.find("Unsupported") != std::string::npos ? "Unsupported:" : "Supported:");
            continue;
        }
        // Argument descriptions (indented by blanks) are checked elsewhere.
        if (line.empty() || line[0] == ' ' || line[0] == '-' || line[0] == '=' || line[0] == '.' ||
            line.find("Controller") == 0 || line.find("Type :") == 0 || line.find("Unique Id") == 0) {
            continue;
        }
        if (inside && line.find(" : ") == std::string::npos) {
            lines.push_back(line);
        } else if (inside && line.find(" :\t") != std::string::npos) {
            lines.push_back(line);
        }
    }
    return lines;
}

class OperationListing : public ::testing::Test, protected SimulatedControllerSetup {
protected:
    std::string dump()
    {
        for (DevicePtr const& device : devices) {
            device->RefreshOperations();
        }
        // The controller's section of the dump, as the dump writes it (the
        // dump itself first rediscovers the tree, which the simulated
        // controller's fake tree would not survive).
        Common::list<DevicePtr> controllers;
        controllers.push_back(controller);
        Common::OutputStreamToBuffer text;
        dynamic_cast<Schema::ModRoot&>(*tree).DumpListItems(controllers, text);
        return text.buffer();
    }

    // An array with logical drive 0 and physical drive 3 below the
    // controller made last.
    void addDevices(char const* arrayStatus, char const* caching)
    {
        DevicePtr const array(LogicalTree::newArray(0, {3}, {0}));
        controller->receive(array);
        LogicalTree::put(array, SA::ATTR_NAME_STATUS, Core::AttributeValue(arrayStatus));
        DevicePtr const logicalDrive = LogicalTree::addDrive(array, 0);
        if (caching != nullptr) {
            LogicalTree::put(logicalDrive, LD::ATTR_NAME_CACHING_ASSOCIATION, Core::AttributeValue(caching));
        }
        DevicePtr const drive(new Schema::PhysicalDrive(
            CommandTest::DeviceInfo({NODE, 0, "CISS:0000000000004003", "CISS:0000000000000000", "PHYSICAL_DRIVE"}), 3,
            Schema::PhysicalDrive::DRIVE_TYPE_DATA));
        controller->receive(drive);
        devices = {controller, array, logicalDrive, drive};
    }

    std::vector<DevicePtr> devices;
};

TEST_F(OperationListing, OfferedWhereTheFiltersAllow)
{
    attachAll();
    newController(AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL,
                  {{AC::ATTR_NAME_LOGICAL_DRIVE_COUNT, "1"},
                   {AC::ATTR_NAME_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE,
                    AC::ATTR_VALUE_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE_TRUE},
                   {AC::ATTR_NAME_SSD_CACHING_SUPPORTED, AC::ATTR_VALUE_SSD_CACHING_SUPPORTED_TRUE},
                   {AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE, "1024"}});
    addDevices(SA::ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE, LD::ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN);
    std::string const text = dump();
    EXPECT_EQ(text.find("Link Errors"), std::string::npos);
    // The controller's operations show under it and again after its devices.
    std::vector<std::string> const controllerLines = {"Supported:", "Read Pms Data", "Write Recover Cache Module",
                                                      "Write Rescan Physical Devices", "Write Set Pms State"};
    std::vector<std::string> expected = controllerLines;
    for (char const* line : {"Supported:", "Write Fail Physical Drive", "Supported:",
                             "Write Refresh Logical Drives", "Supported:", "Read Ssd Cache Stats"}) {
        expected.push_back(line);
    }
    expected.insert(expected.end(), controllerLines.begin(), controllerLines.end());
    EXPECT_EQ(operationLines(text), expected) << text;
}

TEST_F(OperationListing, RefusedWithTheirReasons)
{
    attachAll();
    newController(AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VELA_ARRAY,
                  {{AC::ATTR_NAME_OFA_STATUS, AC::ATTR_VALUE_OFA_STATUS_INITIATE_PENDING}});
    addDevices(SA::ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE, nullptr);
    std::string const text = dump();
    EXPECT_EQ(text.find("Link Errors"), std::string::npos);
    std::string const activation =
        "Comment: The controller is performing Online Firmware Activation or delay <= 1 minute, config changes are "
        "disabled.";
    std::vector<std::string> const controllerLines = {"Unsupported:",
                                                      "Write Set Pms State :\tNot Applicable",
                                                      "Read Pms Data :\tController Not Configured",
                                                      "Write Rescan Physical Devices :\tOfa Active",
                                                      activation,
                                                      "Write Recover Cache Module :\tOfa Active",
                                                      activation};
    std::vector<std::string> expected = controllerLines;
    for (char const* line :
         {"Supported:", "Write Fail Physical Drive", "Unsupported:", "Write Refresh Logical Drives :\tTransformation Size Zero",
          "Comment: There is no cache memory - ATTR_NAME_TRANSFORMATION_CACHE_SIZE = 0 or doesn't exist", "Unsupported:",
          "Read Ssd Cache Stats :\tFeature Not Supported"}) {
        expected.push_back(line);
    }
    expected.insert(expected.end(), controllerLines.begin(), controllerLines.end());
    EXPECT_EQ(operationLines(text), expected) << text;
    // The refresh keeps its fix advice beside the comment.
    bool advised = false;
    for (auto it = devices[1]->beginUnavailableOperationReason(); it != devices[1]->endUnavailableOperationReason(); ++it) {
        advised = advised || (*it)->getValueFor("ATTR_NAME_FIX_ADVICE") == "Repair or add a cache board";
    }
    EXPECT_TRUE(advised);
}

} // namespace

}  // namespace OperationListingTest
