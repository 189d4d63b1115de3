// The flash module's start-up against its registration table written out as
// data (FlashRegistrationRows.h): every pair declared or expected missing,
// none attached; one run-once guard for both entry points; the flash-error
// status it adds; the vocabulary's holders.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "FlashRegistrationRows.h"
#include "FlashTestSupport.h"
#include "command/scsi/SCSIStatus.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "flash/FlashMod.h"
#include "flash/FlashModVocabulary.h"
#include "storage/devices/controllers/HostBusAdapter.h"
#include "storage/devices/drives/NonVelaArrayPhysicalDrive.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/devices/drives/TapeDrive.h"
#include "storage/devices/enclosures/SEP.h"
#include "storage/devices/enclosures/StorageEnclosure.h"

namespace FlashModTest {

namespace {

using namespace FlashRegistration;
using OperationList = Core::OperationRegistry::OperationList;

template <class Class>
OperationList* listOf()
{
    return &DeviceOperationRegistry<Class>::sm_operations;
}

std::map<std::string, OperationList*> const& classLists()
{
    static std::map<std::string, OperationList*> const lists = {
        {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", listOf<Schema::ArrayController>()},
        {"ATTR_VALUE_TYPE_HBA", listOf<Schema::HostBusAdapter>()},
        {"ATTR_VALUE_TYPE_SEP", listOf<Schema::SEP>()},
        {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", listOf<Schema::PhysicalDrive>()},
        {"ATTR_VALUE_TYPE_TAPE_DRIVE", listOf<Schema::TapeDrive>()},
        {"ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE", listOf<Schema::NonVelaArrayPhysicalDrive>()},
        {"ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", listOf<Schema::StorageEnclosure>()},
    };
    return lists;
}

std::vector<std::string> namesIn(OperationList const& list)
{
    std::vector<std::string> names;
    for (auto const& operation : list) {
        names.push_back(operation->name());
    }
    return names;
}

bool isFlashOperation(std::string const& name)
{
    for (Row const& row : ROWS) {
        if (name == row.name) {
            return true;
        }
    }
    return false;
}

// Gives every class list back as it was when the test began.
class FlashModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (auto const& [type, list] : classLists()) {
            m_saved[type] = *list;
        }
    }
    void TearDown() override
    {
        for (auto const& [type, list] : classLists()) {
            *list = m_saved[type];
        }
    }

private:
    std::map<std::string, OperationList> m_saved;
};

// Each row is declared (attachable by name, once, as a write of modifier 7)
// or listed as missing (attaching it does nothing); start-up itself
// attaches nothing, and a second start-up changes nothing.
TEST_F(FlashModule, EveryRowIsDeclaredOrExpectedMissingAndNoneIsAttached)
{
    Interface::FlashMod::InitializeModule();
    std::map<std::string, std::vector<std::string>> const before = [] {
        std::map<std::string, std::vector<std::string>> names;
        for (auto const& [type, list] : classLists()) {
            names[type] = namesIn(*list);
        }
        return names;
    }();
    for (auto const& [type, names] : before) {
        for (std::string const& name : names) {
            EXPECT_FALSE(isFlashOperation(name)) << type << " carries " << name << " after start-up";
        }
    }
    Interface::FlashMod::InitializeModule();
    Interface::FlashMod::InitializeModule2();
    EXPECT_FALSE(Interface::FlashMod::FlashModInitFunction());
    for (auto const& [type, list] : classLists()) {
        EXPECT_EQ(namesIn(*list), before.at(type)) << "a later start-up changed " << type;
    }

    int number = 0;
    std::set<std::pair<std::string, std::string>> attached;
    for (Row const& row : ROWS) {
        EXPECT_EQ(row.number, ++number);
        OperationList& list = *classLists().at(row.type);
        std::size_t const size = list.size();
        bool const attachedBefore = std::count(before.at(row.type).begin(), before.at(row.type).end(), row.name) != 0;
        Core::Device::RegisterOperation(row.type, row.name);
        Core::Device::RegisterOperation(row.type, row.name);
        std::vector<std::string> const names = namesIn(list);
        if (isExpectedMissing(row)) {
            EXPECT_EQ(list.size(), size) << "row " << row.number << " (" << row.operationClass
                                         << ") is registered: take it off the expected-missing list";
            continue;
        }
        ASSERT_FALSE(attachedBefore) << row.number;
        EXPECT_EQ(std::count(names.begin(), names.end(), row.name), 1) << "row " << row.number;
        if (!attached.emplace(row.type, row.name).second) {
            // A second row of the same class and operation: attached by the first.
            EXPECT_EQ(list.size(), size) << "row " << row.number;
            continue;
        }
        Core::DeviceOperation const* last = nullptr;
        for (auto const& operation : list) {
            last = operation.get();
        }
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->name(), row.name) << "row " << row.number;
        // The deferred-update status is the one read operation.
        bool const read = std::string(row.name) == "OPERATION_SENSE_DEFERRED_UPDATE_STATUS";
        EXPECT_EQ(last->eType(), read ? 0 : 1) << "row " << row.number;
        EXPECT_EQ(unsigned(last->typeModifier()), 7u) << "row " << row.number;
    }
    EXPECT_EQ(number, 22);
}

// A controller re-enumerated after start-up carries no flash operation.
class FlashModuleOnController : public FlashTest::FlashFixture {};

TEST_F(FlashModuleOnController, RefreshedControllerCarriesNoFlashOperation)
{
    controller->Refresh();
    for (auto it = controller->beginOperation(); it != controller->endOperation(); ++it) {
        EXPECT_FALSE(isFlashOperation((*it)->name())) << (*it)->name();
    }
    for (Row const& row : ROWS) {
        EXPECT_FALSE(controller->hasOperation(row.name)) << row.name;
    }
    EXPECT_TRUE(bmic->BmicCommands().empty());
}

// Whichever entry point runs first does the start-up: the reduced one first
// declares the controller firmware flash alone, and the full one after it
// declares nothing more. Each order runs in a process of its own.
TEST(FlashModuleStartUp, ReducedStartUpFirstDeclaresOnlyTheControllerFirmwareFlash)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Interface::FlashMod::InitializeModule2();
            Interface::FlashMod::InitializeModule();
            int failures = 0;
            for (Row const& row : ROWS) {
                OperationList& list = *classLists().at(row.type);
                std::size_t const size = list.size();
                Core::Device::RegisterOperation(row.type, row.name);
                bool const attached = list.size() == size + 1;
                if (attached != (row.number == 1)) {
                    std::fprintf(stderr, "row %d %s\n", row.number, attached ? "declared" : "not declared");
                    ++failures;
                }
            }
            std::exit(failures);
        },
        ::testing::ExitedWithCode(0), "");
}

// A command outcome with CHECK CONDITION and ILLEGAL REQUEST, as the status
// lists judge it.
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

TEST(FlashModuleStartUp, FlashErrorStatusMatchesCommandStatus00FFWithAnyQualifier)
{
    Interface::FlashMod::InitializeModule();
    struct Case {
        std::uint16_t commandStatus;
        std::uint8_t asc;
        std::uint8_t ascq;
        char const* status;
    };
    Case const cases[] = {
        {0x00FF, 0x2C, 0x00, "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR"},
        {0x00FF, 0x2C, 0x5A, "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR"},
        {0x00FF, 0x2C, 0xFF, "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR"},
        {0x0001, 0x2C, 0x00, "ATTR_VALUE_STATUS_FAILURE"},
        {0x00FF, 0x2D, 0x00, "ATTR_VALUE_STATUS_FAILURE"},
    };
    for (Case const& c : cases) {
        EXPECT_STREQ(Outcome(c.commandStatus, c.asc, c.ascq).statusDescription(), c.status)
            << std::hex << c.commandStatus << " " << int(c.asc) << " " << int(c.ascq);
    }
}

// Every holder's members are distinct and each text is its own name's;
// names shared between holders are one text.
TEST(FlashVocabulary, HoldersListTheirMembers)
{
    namespace F = Interface::FlashMod;
    struct Holder {
        char const* name;
        std::vector<char const*> members;
        std::size_t size;
    };
    auto membersOf = [](auto const& array) { return std::vector<char const*>(std::begin(array), std::end(array)); };
    Holder const holders[] = {
        {"ArrayController", membersOf(F::ArrayController::MEMBERS), 22},
        {"DriveVelaCarrier", membersOf(F::DriveVelaCarrier::MEMBERS), 4},
        {"FBWC", membersOf(F::FBWC::MEMBERS), 4},
        {"NVRAM", membersOf(F::NVRAM::MEMBERS), 7},
        {"OperationReturn", membersOf(F::OperationReturn::MEMBERS), 2},
        {"PhysicalDrive", membersOf(F::PhysicalDrive::MEMBERS), 22},
        {"SEP", membersOf(F::SEP::MEMBERS), 25},
        {"StorageEnclosure", membersOf(F::StorageEnclosure::MEMBERS), 3},
        {"TapeDrive", membersOf(F::TapeDrive::MEMBERS), 6},
        {"UnavailableOperationReason", membersOf(F::UnavailableOperationReason::MEMBERS), 40},
    };
    for (Holder const& holder : holders) {
        EXPECT_EQ(holder.members.size(), holder.size) << holder.name;
        std::set<std::string> distinct(holder.members.begin(), holder.members.end());
        EXPECT_EQ(distinct.size(), holder.members.size()) << holder.name;
    }
    EXPECT_STREQ(F::ArrayController::ATTR_NAME_BUFFER_ADDRESS, "ATTR_NAME_BUFFER_ADDRESS");
    EXPECT_STREQ(F::OperationReturn::ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR, "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR");
}

} // namespace

}  // namespace FlashModTest
