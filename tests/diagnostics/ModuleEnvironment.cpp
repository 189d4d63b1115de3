// Every test process starts the command module first, as the program does:
// the structure registry then holds the controller structure catalogue and
// the standard type proxies are listed.
//
// The operations a test attaches to the device classes (the module's
// start-up and the front end attach them once per process) are taken off
// again when it ends: each test starts with the classes' operation lists as
// the program started, whatever ran before it in the same process.
#include <gtest/gtest.h>

#include <vector>

#include "command/CommandMod.h"
#include "storage/StorageModuleLists.h"
#include "storage/devices/controllers/ExternalArrayController.h"

namespace {

class ModuleEnvironment : public ::testing::Environment {
public:
    void SetUp() override { Interface::CommandMod::InitializeModule(false); }
};

::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ModuleEnvironment);

// The operation list of each class the diagnostics module serves.
std::vector<StorageTest::OperationList*> servedClassLists()
{
    std::vector<StorageTest::OperationList*> lists;
    for (auto const& entry : StorageTest::classLists()) {
        lists.push_back(entry.second);
    }
    lists.push_back(StorageTest::listOf<Schema::ExternalArrayController>());
    return lists;
}

using SavedLists = std::vector<StorageTest::OperationList>;

SavedLists savedLists()
{
    SavedLists saved;
    for (StorageTest::OperationList* list : servedClassLists()) {
        saved.push_back(*list);
    }
    return saved;
}

void restoreLists(SavedLists& saved)
{
    std::vector<StorageTest::OperationList*> const lists = servedClassLists();
    for (std::size_t i = 0; i < lists.size() && i < saved.size(); ++i) {
        *lists[i] = saved[i];
    }
    saved.clear();
}

// Around each test suite (before its SetUpTestSuite, after its
// TearDownTestSuite) and around each test (after its fixture is gone).
class OperationListsKept : public ::testing::EmptyTestEventListener {
public:
    void OnTestSuiteStart(::testing::TestSuite const&) override { m_suite = savedLists(); }
    void OnTestStart(::testing::TestInfo const&) override { m_test = savedLists(); }
    void OnTestEnd(::testing::TestInfo const&) override { restoreLists(m_test); }
    void OnTestSuiteEnd(::testing::TestSuite const&) override { restoreLists(m_suite); }

private:
    SavedLists m_suite;
    SavedLists m_test;
};

bool const kOperationListsKept = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new OperationListsKept);
    return true;
}();

} // namespace
