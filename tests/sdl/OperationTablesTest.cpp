// The front end's registration tables against the modules' registrations
// written out as data: every row names a pair a module declares, and the
// storage table attaches exactly the declared-only pairs meant for the tool.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "DiagnosticsRegistrationRows.h"
#include "sdl/OperationRegistrationTables.h"
#include "storage/StorageRegistrationRows.h"

namespace {

TEST(OperationTables, StorageRowsNameDeclaredPairsAndAttachEveryPairMeantForTheTool)
{
    std::set<int> declaredOnly;
    for (TVKCOMMON::OperationRegistrationRow const& row : TVKCOMMON::StorageOperationRows()) {
        StorageRegistration::Row const* declared = StorageRegistration::find(row.deviceType, row.operationName);
        ASSERT_NE(declared, nullptr) << row.deviceType << " " << row.operationName << " is no pair of the module";
        if (!declared->attachedAtOnce()) {
            EXPECT_TRUE(declaredOnly.insert(declared->number).second) << "row " << declared->number << " twice";
        }
    }
    std::set<int> meantForTheTool;
    for (StorageRegistration::Row const& row : StorageRegistration::ROWS) {
        if (row.attach == StorageRegistration::YES) {
            meantForTheTool.insert(row.number);
        }
    }
    EXPECT_EQ(declaredOnly, meantForTheTool);
    EXPECT_EQ(TVKCOMMON::StorageOperationRows().size(), 64u);

    // The offline rows repeat what the module attaches at once.
    for (TVKCOMMON::OperationRegistrationRow const& row : TVKCOMMON::OfflineStorageOperationRows()) {
        StorageRegistration::Row const* declared = StorageRegistration::find(row.deviceType, row.operationName);
        ASSERT_NE(declared, nullptr) << row.operationName;
        EXPECT_TRUE(declared->attachedAtOnce()) << row.operationName;
    }
}

TEST(OperationTables, DiagnosticsRowsAttachEveryPairMeantForTheTool)
{
    std::set<std::pair<std::string, std::string>> attached;
    for (TVKCOMMON::OperationRegistrationRow const& row : TVKCOMMON::DiagnosticsOperationRows()) {
        DiagnosticsRegistration::Row const* declared =
            DiagnosticsRegistration::find(row.deviceType, row.operationName);
        ASSERT_NE(declared, nullptr) << row.deviceType << " " << row.operationName << " is no pair of the module";
        EXPECT_TRUE(attached.emplace(row.deviceType, row.operationName).second) << row.operationName << " twice";
    }
    std::set<std::pair<std::string, std::string>> meantForTheTool;
    for (DiagnosticsRegistration::Row const& row : DiagnosticsRegistration::ROWS) {
        if (row.attachedByFrontEnd) {
            meantForTheTool.emplace(row.type, row.name);
        }
    }
    EXPECT_EQ(attached, meantForTheTool);
}

} // namespace
