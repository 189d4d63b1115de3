/*
 * Checks the table of diagnostic vocabulary constants that vocabulary() returns, where an entry
 * has a holder, a name and a text. Two tests walk the table, one comparing texts with names and
 * one counting entries per holder; a third pins a few spellings directly. A constant that is
 * added, removed or renamed therefore has to agree with the table and with the sizes written here.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "diagnostics/DiagnosticsVocabulary.h"

namespace {

namespace Vocabulary = Interface::DiagnosticMod;

TEST(DiagnosticsVocabulary, EveryConstantsTextIsItsName)
{
    for (Vocabulary::VocabularyEntry const& entry : Vocabulary::vocabulary()) {
        EXPECT_STREQ(entry.text, entry.name) << entry.holder;
    }
    // Constants of one name in different holders carry one text.
    EXPECT_STREQ(Vocabulary::ArrayController::OPERATION_READ_DEVICE_DIAGNOSTIC_INFO,
                 Vocabulary::TapeDrive::OPERATION_READ_DEVICE_DIAGNOSTIC_INFO);
}

TEST(DiagnosticsVocabulary, HoldersHaveTheirSizes)
{
    // The thirteen sizes add up to the 1130 checked at the end, so a new constant changes its
    // holder's number and the total together.
    std::map<std::string, std::size_t> const expected = {
        {"ArrayController", 806},  {"PhysicalDrive", 114},
        {"LogicalDrive", 98},      {"DriveCage", 33},
        {"AttributeComposite", 26}, {"SEP", 25},
        {"StorageEnclosure", 14},  {"NonVelaArrayPhysicalDrive", 3},
        {"Array", 3},              {"UnavailableOperationReason", 2},
        {"HostBusAdapter", 2},     {"Expander", 2},
        {"TapeDrive", 2},
    };
    std::map<std::string, std::size_t> sizes;
    std::set<std::string> names;
    for (Vocabulary::VocabularyEntry const& entry : Vocabulary::vocabulary()) {
        ++sizes[entry.holder];
        // insert() answers false for a pair already seen. The holder is part of the key because
        // different holders may share a name.
        EXPECT_TRUE(names.insert(std::string(entry.holder) + "::" + entry.name).second) << entry.name;
    }
    // Comparing whole maps also catches a holder that is missing or not expected.
    EXPECT_EQ(sizes, expected);
    EXPECT_EQ(Vocabulary::vocabulary().size(), 1130u);
}

TEST(DiagnosticsVocabulary, PublishedSpellingsAreKept)
{
    // PRIVELEGE, OCCURED and RETREIVE are spelled this way in both identifier and text; correcting
    // either one breaks this test.
    EXPECT_STREQ(Vocabulary::ArrayController::ATTR_VALUE_FLAG_PRIVELEGE_TOKEN_DISABLED,
                 "ATTR_VALUE_FLAG_PRIVELEGE_TOKEN_DISABLED");
    EXPECT_STREQ(Vocabulary::ArrayController::ATTR_VALUE_CONTROLLER_FLAG_CONTROLLER_LOCKUP_OCCURED,
                 "ATTR_VALUE_CONTROLLER_FLAG_CONTROLLER_LOCKUP_OCCURED");
    EXPECT_STREQ(Vocabulary::PhysicalDrive::ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_ENABLED_AND_NEEDS_KWV_TO_RETREIVE_KEY,
                 "ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_ENABLED_AND_NEEDS_KWV_TO_RETREIVE_KEY");
}

} // namespace
