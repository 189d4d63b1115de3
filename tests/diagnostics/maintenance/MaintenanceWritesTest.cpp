// The four maintenance writes through a simulated controller: the rescan's
// pause and resume, the refresh of an array's logical drives, the cache
// module recovery and failing a drive; what each sends, what it answers,
// and the filters that decide whether a device offers it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/MIRTModVocabulary.h"
#include "core/tree/DeviceAssociation.h"
#include "diagnostics/DriveDumpBench.h"
#include "diagnostics/SimulatedControllerSetup.h"
#include "diagnostics/maintenance/WriteFailPhysicalDrive.h"
#include "diagnostics/maintenance/WriteRecoverCacheModule.h"
#include "diagnostics/maintenance/WriteRefreshLogicalDrives.h"
#include "diagnostics/maintenance/WriteRescanPhysicalDrives.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/devices/logical/Array.h"
#include "storage/devices/logical/LogicalDrive.h"
#include "storage/vocabulary/ArrayVocabulary.h"
#include "storage/vocabulary/AssociationVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/controller/ControllerCacheVocabulary.h"

namespace MaintenanceWritesTest {

namespace {

using namespace DiagnosticsTest;
using Bytes = std::vector<std::uint8_t>;
namespace Result = Interface::MIRTMod::OperationReturn;
namespace UR = Interface::MIRTMod::UnavailableOperationReason;
namespace SA = Interface::StorageMod::Array;
namespace SPD = Interface::StorageMod::PhysicalDrive;

constexpr std::uint8_t PAUSE = 0x98;
constexpr std::uint8_t RESUME = 0x99;
constexpr std::uint8_t SENSE_CONFIGURATION = 0x50;
constexpr std::uint8_t SENSE_STATUS = 0x12;
constexpr std::uint8_t SET_CONFIGURATION = 0x51;
constexpr std::uint8_t BYPASS = 0x52;
constexpr std::uint8_t CHANGE_CONFIGURATION = 0x54;
constexpr std::uint8_t RECOVER_CACHE = 0xC3;
constexpr std::uint8_t FAIL_DRIVE = 0xF1;

class MaintenanceWrites : public ::testing::Test, protected SimulatedControllerSetup {
protected:
    void SetUp() override { newController(); }

    // A new simulated controller (no commands received, no failures set)
    // and its controller device.
    void freshController(char const* family = AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL,
                         AttributeList const& attributes = {})
    {
        ciss = std::make_shared<Sim::CissController>(
            Sim::VpdData{0, "SIMVEND", "SIM CTRL", "SIMCTL0001", std::vector<std::uint8_t>(16, 0x5A), "0001"});
        driver->SetController(ciss);
        newController(family, attributes);
    }

    // An array below the controller holding logical drives `numbers`.
    DevicePtr addArray(std::vector<unsigned short> const& numbers)
    {
        LogicalDriveMap map;
        for (unsigned short n : numbers) {
            map.set(n);
        }
        DevicePtr const array(new Schema::Array(0, map, PhysicalDriveMap(), PhysicalDriveMap(), PhysicalDriveMap(),
                                                PhysicalDriveMap(), PhysicalDriveMap(),
                                                Common::list<Schema::Array::LogicalDriveDetails>(),
                                                Schema::Array::SPARE_TYPE_DEDICATED, false));
        EXPECT_TRUE(controller->receive(array));
        for (unsigned short n : numbers) {
            EXPECT_TRUE(array->receive(DevicePtr(new Schema::LogicalDrive(n, ""))));
        }
        return array;
    }

    DevicePtr addDrive(unsigned short number)
    {
        DevicePtr const drive(new Schema::PhysicalDrive(
            CommandTest::DeviceInfo({NODE, 0, "CISS:0000000000004001", "CISS:0000000000000000", "PHYSICAL_DRIVE"}),
            number, Schema::PhysicalDrive::DRIVE_TYPE_DATA));
        EXPECT_TRUE(controller->receive(drive));
        return drive;
    }

    // The controller commands among `opcodes` in arrival order, as
    // "opcode/index".
    std::vector<std::string> sent(std::vector<std::uint8_t> const& opcodes) const
    {
        std::vector<std::string> found;
        for (Sim::BmicCommand const& command : ciss->BmicCommands()) {
            for (std::uint8_t opcode : opcodes) {
                if (command.opcode == opcode) {
                    char line[16];
                    std::snprintf(line, sizeof line, "%02X/%u", opcode, command.driveIndex & 0xFF);
                    found.push_back(line);
                }
            }
        }
        return found;
    }

    static Core::OperationReturn perform(DevicePtr const& device, Core::DeviceOperation* made)
    {
        return device->perform(Common::shared_ptr<Core::DeviceOperation>(made));
    }

    static std::string value(Core::OperationReturn const& result, char const* name)
    {
        return result.hasAttribute(name) ? result.getValueFor(name) : std::string("-");
    }
};

TEST_F(MaintenanceWrites, TheRescanAlwaysResumesAndReportsTheFirstRefusal)
{
    struct Case {
        char const* what;
        bool pauseRefused;
        bool resumeRefused;
        char const* asc;  // of the failure reported; "-" for none
    };
    std::vector<Case> const cases = {
        {"both answered", false, false, "-"},
        {"pause refused", true, false, "36"},
        {"resume refused", false, true, "32"},
        {"both refused: the pause's", true, true, "36"},
    };
    for (Case const& c : cases) {
        freshController();
        if (c.pauseRefused) {
            ciss->FailAnswer(Sim::BmicKey{PAUSE, 1, 0}, 0, checkCondition(5, 0x24, 0));
        }
        if (c.resumeRefused) {
            ciss->FailAnswer(Sim::BmicKey{RESUME, 0, 0}, 0, checkCondition(5, 0x20, 0));
        }
        Core::OperationReturn const result = perform(controller, new Operations::WriteRescanPhysicalDrives());
        EXPECT_EQ(static_cast<bool>(result), !c.pauseRefused && !c.resumeRefused) << c.what;
        EXPECT_EQ(value(result, Result::ATTR_NAME_SCSI_ASC), c.asc) << c.what;
        std::vector<Sim::BmicCommand> const pauses = commandsOf(PAUSE);
        std::vector<Sim::BmicCommand> const resumes = commandsOf(RESUME);
        ASSERT_EQ(pauses.size(), 1u) << c.what;
        ASSERT_EQ(resumes.size(), 1u) << c.what;
        EXPECT_EQ(pauses[0].parameter, 1u);
        EXPECT_EQ(resumes[0].parameter, 0u);
    }
}

TEST_F(MaintenanceWrites, TheRefreshWritesEachConfigurationBackAsRead)
{
    struct Case {
        char const* what;
        std::vector<unsigned short> drives;
        std::vector<std::uint8_t> unitStatus;  // per drive
        std::vector<std::string> sent;
    };
    std::vector<Case> const cases = {
        {"no logical drive", {}, {}, {}},
        {"one failed drive: set", {1}, {1}, {"50/1", "12/1", "51/1"}},
        {"two drives: change and bypass each", {0, 2}, {0, 3}, {"50/0", "12/0", "54/0", "52/0", "50/2", "12/2", "54/2", "52/2"}},
    };
    for (Case const& c : cases) {
        freshController();
        DevicePtr const array = addArray(c.drives);
        for (std::size_t i = 0; i < c.drives.size(); ++i) {
            Bytes configuration(1024);
            for (std::size_t k = 0; k < configuration.size(); ++k) {
                configuration[k] = static_cast<std::uint8_t>(k * 3 + c.drives[i]);
            }
            ciss->SetAnswer(Sim::BmicKey{SENSE_CONFIGURATION, 0, c.drives[i]}, configuration);
            Bytes status(3584, 0);
            status[0] = c.unitStatus[i];
            ciss->SetAnswer(Sim::BmicKey{SENSE_STATUS, 0, c.drives[i]}, status);
        }
        Core::OperationReturn const result = perform(array, new Operations::WriteRefreshLogicalDrives());
        EXPECT_TRUE(static_cast<bool>(result)) << c.what;
        EXPECT_EQ(sent({SENSE_CONFIGURATION, SENSE_STATUS, SET_CONFIGURATION, CHANGE_CONFIGURATION, BYPASS}), c.sent)
            << c.what;
        // What goes back is the 1024 bytes read, unchanged.
        for (Sim::BmicCommand const& command : ciss->BmicCommands()) {
            if (command.opcode == SET_CONFIGURATION || command.opcode == CHANGE_CONFIGURATION) {
                ASSERT_EQ(command.dataOut.size(), 1024u) << c.what;
                for (std::size_t k = 0; k < 1024; ++k) {
                    ASSERT_EQ(command.dataOut[k], static_cast<std::uint8_t>(k * 3 + (command.driveIndex & 0xFF)))
                        << c.what << " byte " << k;
                }
            }
        }
    }
}

TEST_F(MaintenanceWrites, AFailingRefreshCommandEndsTheRefresh)
{
    struct Case {
        char const* what;
        Sim::BmicKey failing;
        std::vector<std::string> sent;
    };
    std::vector<Case> const cases = {
        {"the first drive's status read", {SENSE_STATUS, 0, 0}, {"50/0", "12/0"}},
        {"the first drive's change", {CHANGE_CONFIGURATION, 0, 0}, {"50/0", "12/0", "54/0"}},
    };
    for (Case const& c : cases) {
        freshController();
        DevicePtr const array = addArray({0, 1});
        ciss->SetReadData(SENSE_STATUS, Bytes(3584, 0));
        ciss->FailAnswer(c.failing);
        Core::OperationReturn const result = perform(array, new Operations::WriteRefreshLogicalDrives());
        EXPECT_FALSE(static_cast<bool>(result)) << c.what;
        EXPECT_TRUE(result.hasAttribute(Result::ATTR_NAME_SCSI_STATUS)) << c.what;
        EXPECT_EQ(sent({SENSE_CONFIGURATION, SENSE_STATUS, SET_CONFIGURATION, CHANGE_CONFIGURATION, BYPASS}), c.sent)
            << c.what;
    }
}

TEST_F(MaintenanceWrites, TheRefreshFilter)
{
    struct Case {
        char const* what;
        bool logicalDrives;
        char const* status;
        char const* dataDriveStatus;  // null: no data drive association
        char const* cacheSize;        // null: none
        char const* reason;           // null: allowed
    };
    char const* const failed = SA::ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE;
    char const* const sizeZero = "ATTR_VALUE_UNAVAILABLE_REASON_TRANSFORMATION_SIZE_ZERO";
    std::vector<Case> const cases = {
        {"allowed", true, failed, nullptr, "1024", nullptr},
        {"size 00 passes", true, failed, SPD::ATTR_VALUE_STATUS_OK, "00", nullptr},
        {"no logical drive", false, failed, nullptr, "1024", "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE"},
        {"status OK", true, "ATTR_VALUE_STATUS_OK", nullptr, "1024", "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_OK"},
        {"a failed data drive", true, failed, SPD::ATTR_VALUE_STATUS_FAILED, "1024",
         "ATTR_VALUE_UNAVAILABLE_REASON_HAS_FAILED_DATA_DRIVE"},
        {"size 0", true, failed, nullptr, "0", sizeZero},
        {"no size", true, failed, nullptr, nullptr, sizeZero},
    };
    Operations::WriteRefreshLogicalDrives const operation;
    for (Case const& c : cases) {
        AttributeList attributes;
        if (c.cacheSize != nullptr) {
            attributes.push_back({AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE, c.cacheSize});
        }
        newController(AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL, attributes);
        DevicePtr const array = addArray(c.logicalDrives ? std::vector<unsigned short>{0} : std::vector<unsigned short>{});
        LogicalTree::put(array, SA::ATTR_NAME_STATUS, Core::AttributeValue(c.status));
        if (c.dataDriveStatus != nullptr) {
            DevicePtr const drive = addDrive(4);
            LogicalTree::put(drive, SPD::ATTR_NAME_STATUS, Core::AttributeValue(c.dataDriveStatus));
            Common::shared_ptr<Core::DeviceAssociation> data(new Core::DeviceAssociation(SA::ASSOCIATION_DATA_DRIVE));
            data->receive(drive);
            array->receive(data);
        }
        Core::FilterReturn const answer = operation.pFilter()->applyImpl(array);
        EXPECT_EQ(answer.isAllowed(), c.reason == nullptr) << c.what;
        EXPECT_EQ(answer.getValueFor(UR::ATTR_NAME_UNAVAILABLE_REASON), c.reason ? c.reason : "") << c.what;
        if (c.reason == sizeZero) {
            EXPECT_EQ(answer.getValueFor(Core::FilterReturn::ATTR_NAME_UNAVAILABLE_REASON_COMMENT),
                      "There is no cache memory - ATTR_NAME_TRANSFORMATION_CACHE_SIZE = 0 or doesn't exist")
                << c.what;
            EXPECT_EQ(answer.getValueFor("ATTR_NAME_FIX_ADVICE"), "Repair or add a cache board") << c.what;
        }
    }
    // A logical drive is no array.
    DevicePtr const logicalDrive(new Schema::LogicalDrive(0, ""));
    EXPECT_EQ(operation.pFilter()->applyImpl(logicalDrive).getValueFor(UR::ATTR_NAME_UNAVAILABLE_REASON),
              "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
}

TEST_F(MaintenanceWrites, CacheModuleRecovery)
{
    Operations::WriteRecoverCacheModule const operation;
    struct Case {
        char const* allows;  // null: absent
        char const* ofa;
        char const* reason;
    };
    std::vector<Case> const cases = {
        {AC::ATTR_VALUE_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE_TRUE, nullptr, nullptr},
        {AC::ATTR_VALUE_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE_FALSE, nullptr,
         UR::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE},
        {nullptr, nullptr, UR::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE},
        {AC::ATTR_VALUE_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE_TRUE, AC::ATTR_VALUE_OFA_STATUS_INITIATE_PENDING,
         "ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE"},
    };
    for (Case const& c : cases) {
        AttributeList attributes;
        if (c.allows != nullptr) {
            attributes.push_back({AC::ATTR_NAME_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE, c.allows});
        }
        if (c.ofa != nullptr) {
            attributes.push_back({AC::ATTR_NAME_OFA_STATUS, c.ofa});
        }
        newController(AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL, attributes);
        Core::FilterReturn const answer = operation.pFilter()->applyImpl(controller);
        EXPECT_EQ(answer.isAllowed(), c.reason == nullptr) << (c.allows ? c.allows : "-");
        EXPECT_EQ(answer.getValueFor(UR::ATTR_NAME_UNAVAILABLE_REASON), c.reason ? c.reason : "");
    }

    freshController();
    EXPECT_TRUE(static_cast<bool>(perform(controller, new Operations::WriteRecoverCacheModule())));
    ciss->FailAnswer(Sim::BmicKey{RECOVER_CACHE, 0, 0});
    Core::OperationReturn const failed = perform(controller, new Operations::WriteRecoverCacheModule());
    EXPECT_FALSE(static_cast<bool>(failed));
    EXPECT_TRUE(failed.hasAttribute(Result::ATTR_NAME_SCSI_STATUS));
    EXPECT_EQ(commandsOf(RECOVER_CACHE).size(), 2u);
}

TEST_F(MaintenanceWrites, FailingADriveSendsItsNumber)
{
    for (unsigned short number : {300, 510}) {
        freshController();
        DevicePtr const drive = addDrive(number);
        EXPECT_TRUE(static_cast<bool>(perform(drive, new Operations::WriteFailPhysicalDrive())));
        std::vector<Sim::BmicCommand> const fails = commandsOf(FAIL_DRIVE);
        ASSERT_EQ(fails.size(), 1u);
        Bytes expected(512, 0);
        expected[0] = static_cast<std::uint8_t>(number & 0xFF);
        expected[1] = static_cast<std::uint8_t>(number >> 8);
        EXPECT_EQ(fails[0].dataOut, expected) << number;
        EXPECT_EQ(fails[0].parameter, 0u);
    }
    Operations::WriteFailPhysicalDrive const operation;
    EXPECT_TRUE(operation.pFilter()->applyImpl(DevicePtr()).isAllowed());
}

} // namespace

}  // namespace MaintenanceWritesTest
