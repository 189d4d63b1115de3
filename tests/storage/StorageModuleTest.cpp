// The storage module's start-up against its registration table written out
// as data (StorageRegistrationRows.h): what each class's operation list holds
// afterwards, what only becomes attachable by name, and the two ILLEGAL
// REQUEST statuses it adds.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "StorageModuleLists.h"
#include "StorageRegistrationRows.h"
#include "command/scsi/SCSIStatus.h"
#include "core/operations/DeviceOperation.h"
#include "core/operations/DeviceOperationRegistry.h"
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
#include "storage/operations/WriteCacheSettings.h"

namespace StorageModuleTest {

namespace {

using namespace StorageRegistration;
using namespace StorageTest;

OperationList& listFor(Row const& row)
{
    return *classLists().at(row.typeName());
}

Core::DeviceOperation const* last(OperationList const& list)
{
    Core::DeviceOperation const* found = nullptr;
    for (auto const& operation : list) {
        found = operation.get();
    }
    return found;
}

std::vector<std::string> namesIn(OperationList const& list)
{
    std::vector<std::string> names;
    for (auto const& operation : list) {
        names.push_back(operation->name());
    }
    return names;
}

// The lists are process-wide and the start-up runs once per process. Every
// test starts from the lists as the start-up left them and gives back what
// it found when it ends, so the other tests of the process see no change.
class StorageModuleTest : public ::testing::Test {
protected:
    // The operation objects in each list, in order.
    static std::map<std::string, std::vector<Core::DeviceOperation const*>> objectsInLists()
    {
        std::map<std::string, std::vector<Core::DeviceOperation const*>> objects;
        for (auto const& [type, list] : classLists()) {
            auto& entries = objects[type];
            for (auto const& operation : *list) {
                entries.push_back(operation.get());
            }
        }
        return objects;
    }

    void SetUp() override
    {
        ModuleLists const& started = startedLists();
        m_saved = copyOfLists();
        restoreLists(started);
    }

    void TearDown() override { restoreLists(m_saved); }

private:
    ModuleLists m_saved;
};

TEST_F(StorageModuleTest, WrittenOutTableHoldsTheModulesRows)
{
    int attachedAtOnce = 0;
    int attachedByName = 0;
    int number = 0;
    for (Row const& row : ROWS) {
        EXPECT_EQ(row.number, ++number);
        EXPECT_EQ(classLists().count(row.typeName()), 1u) << row.number;
        attachedAtOnce += row.attachedAtOnce() ? 1 : 0;
        attachedByName += row.attach == YES ? 1 : 0;
    }
    EXPECT_EQ(number, 90);
    EXPECT_EQ(attachedAtOnce, 39);
    EXPECT_EQ(attachedByName, 28);
    for (int missing : EXPECTED_MISSING) {
        EXPECT_TRUE(missing >= 1 && missing <= 90) << missing;
    }
}

// Each class's list holds exactly its attach-at-once rows, in row order,
// each operation of the table's kind and modifier; no declare-only row is
// attached and no row listed as missing is there.
TEST_F(StorageModuleTest, StartUpAttachesTheAttachAtOnceRowsInRowOrder)
{
    std::map<std::string, std::vector<Row const*>> expected;
    for (auto const& entry : classLists()) {
        expected[entry.first];
    }
    for (Row const& row : ROWS) {
        if (row.attachedAtOnce() && !isExpectedMissing(row)) {
            expected[row.typeName()].push_back(&row);
        }
    }
    for (auto const& [type, rows] : expected) {
        OperationList const& list = *classLists().at(type);
        std::vector<std::string> wanted;
        for (Row const* row : rows) {
            wanted.push_back(row->name);
        }
        EXPECT_EQ(namesIn(list), wanted) << type;
        auto operation = list.begin();
        for (Row const* row : rows) {
            if (operation == list.end()) {
                break;
            }
            EXPECT_EQ((*operation)->eType(), row->kind) << "row " << row->number;
            EXPECT_EQ(unsigned((*operation)->typeModifier()), row->modifier) << "row " << row->number;
            ++operation;
        }
    }
    for (Row const& row : ROWS) {
        if (row.attachedAtOnce() && isExpectedMissing(row)) {
            for (std::string const& name : namesIn(listFor(row))) {
                EXPECT_NE(name, row.name) << "row " << row.number << " (" << row.operationClass
                                          << ") is registered: take it off the expected-missing list";
            }
        }
    }
}

// A declare-only row becomes an operation of its class only when attached by
// name, once, with the table's kind and modifier; a row listed as missing
// attaches nothing; a pair the table does not have attaches nothing.
TEST_F(StorageModuleTest, DeclaredRowsAttachByNameOnly)
{
    for (Row const& row : ROWS) {
        if (row.attachedAtOnce()) {
            continue;
        }
        OperationList& list = listFor(row);
        std::size_t const before = list.size();
        Core::Device::RegisterOperation(row.typeName(), row.name);
        Core::Device::RegisterOperation(row.typeName(), row.name);
        if (isExpectedMissing(row)) {
            EXPECT_EQ(list.size(), before) << "row " << row.number << " (" << row.operationClass
                                           << ") is registered: take it off the expected-missing list";
            continue;
        }
        ASSERT_EQ(list.size(), before + 1) << "row " << row.number;
        EXPECT_EQ(last(list)->name(), row.name);
        EXPECT_EQ(last(list)->eType(), row.kind) << "row " << row.number;
        EXPECT_EQ(unsigned(last(list)->typeModifier()), row.modifier) << "row " << row.number;
    }

    // Phy discovery is declared for drives, expanders and backplane
    // processors, never for controllers.
    std::size_t const controllerOperations = listOf<Schema::ArrayController>()->size();
    Core::Device::RegisterOperation("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "OPERATION_DISCOVER_PHYS");
    EXPECT_EQ(listOf<Schema::ArrayController>()->size(), controllerOperations);
}

TEST_F(StorageModuleTest, SecondStartUpChangesNothing)
{
    std::map<std::string, std::vector<Core::DeviceOperation const*>> const before = objectsInLists();
    Interface::StorageMod::InitializeModule();
    EXPECT_EQ(objectsInLists(), before);
}

// One creator serves the cache settings of the root and of controllers; each
// class gets an operation object of its own.
TEST_F(StorageModuleTest, OneOperationClassAttachesToTwoClassesAsSeparateObjects)
{
    char const* const name = "OPERATION_WRITE_CACHE_SETTINGS";
    Core::Device::RegisterOperation("ATTR_VALUE_TYPE_MOD_ROOT", name);
    Core::Device::RegisterOperation("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", name);
    OperationList const& root = *listOf<Schema::ModRoot>();
    OperationList const& controller = *listOf<Schema::ArrayController>();
    ASSERT_FALSE(root.empty());
    ASSERT_FALSE(controller.empty());
    EXPECT_EQ(last(root)->name(), name);
    EXPECT_EQ(last(controller)->name(), name);
    EXPECT_NE(last(root), last(controller));
    auto const& lastOfRoot = *last(root);
    auto const& lastOfController = *last(controller);
    EXPECT_EQ(typeid(lastOfRoot), typeid(Operations::WriteCacheSettings));
    EXPECT_EQ(typeid(lastOfController), typeid(Operations::WriteCacheSettings));
}

// A command outcome as the status lists judge it.
class Outcome : public SCSIStatus {
public:
    Outcome(std::uint16_t commandStatus, std::uint8_t asc, std::uint8_t ascq)
    {
        ResetStatus();
        SetCommandStatus(commandStatus, 0x02);
        SenseFields sense;
        sense.senseKey = 0x05;
        sense.asc = asc;
        sense.ascq = ascq;
        SetSense(sense);
    }
};

TEST_F(StorageModuleTest, IllegalRequestStatusesMatchAnyQualifierOfCommandStatus00FFOnly)
{
    struct Case {
        std::uint16_t commandStatus;
        std::uint8_t asc, ascq;
        char const* status;
    };
    Case const cases[] = {
        {0x00FF, 0x24, 0x00, "ATTR_VALUE_STATUS_INVALID_FIELD_IN_CDB"},
        {0x00FF, 0x24, 0x7E, "ATTR_VALUE_STATUS_INVALID_FIELD_IN_CDB"},
        {0x00FF, 0x26, 0x00, "ATTR_VALUE_STATUS_INVALID_FIELD_IN_PARAMETER_LIST"},
        {0x00FF, 0x26, 0xFF, "ATTR_VALUE_STATUS_INVALID_FIELD_IN_PARAMETER_LIST"},
        {0x0001, 0x24, 0x00, "ATTR_VALUE_STATUS_FAILURE"}, // 00FFh is an exact command status
        {0x01FF, 0x26, 0x00, "ATTR_VALUE_STATUS_FAILURE"},
        {0x00FF, 0x25, 0x00, "ATTR_VALUE_STATUS_FAILURE"},
    };
    for (Case const& c : cases) {
        Outcome const outcome(c.commandStatus, c.asc, c.ascq);
        EXPECT_STREQ(outcome.statusDescription(), c.status)
            << std::hex << c.commandStatus << " " << int(c.asc) << " " << int(c.ascq);
    }
}

} // namespace

}  // namespace StorageModuleTest
