// The encryption publisher: capability from page 7/1 or the identify data,
// mode and status word, and the encryption reads (1Eh by sub-page) with the
// attributes each step removes and publishes. Every case seeds every
// attribute with an earlier value and compares the whole change set, and
// the sub-pages sent, in order.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "FeaturePageCases.h"
#include "sim/controllers/SimulatedControllerInformation.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerAvailabilityVocabulary.h"
#include "storage/vocabulary/controller/ControllerEncryptionVocabulary.h"

namespace ControllerEncryptionInfoTest {

namespace {

using namespace StorageTest;
using namespace StorageTest::FeaturePages;
namespace AC = Interface::StorageMod::ArrayController;

char const RECOVERY_QUESTION[] = "ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION";

std::vector<std::string> const capabilityNames = {
    AC::ATTR_NAME_ENCRYPTION_SUPPORTED,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_UEFI_KMS_SUPPORTED,
    AC::ATTR_NAME_ENCRYPTION_KEYMANAGER_MODE_CONVERSION_SUPPORTED,
    AC::ATTR_NAME_ENCRYPTION_SPORVIN_MIXING_SUPPORTED,
    AC::ATTR_NAME_ENCRYPTION_ACOUSTICS_MIXING_SUPPORTED,
    AC::ATTR_NAME_ENCRYPTION_DYNAMIC_ROLES_SUPPORTED,
    AC::ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_SUPPORTED,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_BREAKOUT_SUPPORTED};

// The status word's yes/no attributes by bit.
std::vector<std::pair<char const*, unsigned>> const statusFlags = {
    {AC::ATTR_NAME_ENCRYPTION_ENABLED, 0},
    {AC::ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED, 2},
    {AC::ATTR_NAME_ENCRYPTION_IKEY_REKEY_IN_PROGRESS, 8},
    {AC::ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_ENABLED, 10},
    {AC::ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET, 11},
    {AC::ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET, 12},
    {AC::ATTR_NAME_ENCRYPTION_FW_LOCKED, 14},
    {AC::ATTR_NAME_ENCRYPTION_RECOVERY_PARAMS_SET, 16},
    {AC::ATTR_NAME_ENCRYPTION_LOCAL_KEK_SET, 17},
    {AC::ATTR_NAME_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD, 18},
    {AC::ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED, 19},
    {AC::ATTR_NAME_ENCRYPTION_CONTROLLER_PASSWORD_ENABLED, 25},
    {AC::ATTR_NAME_ENCRYPTION_REMOTE_MODE_KEY_MISMATCH, 26},
    {AC::ATTR_NAME_ENCRYPTION_REMOTE_KEK_SET, 27},
    {AC::ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_ENABLED, 28}};

std::vector<std::string> const readNames = {
    AC::ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE,
    AC::ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE_SETUP_ERROR,
    AC::ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_SUPPORTED,
    AC::ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT,
    AC::ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS,
    AC::ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_INTERVAL,
    AC::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET,
    AC::ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED,
    AC::ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD,
    AC::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS,
    AC::ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO,
    AC::ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_USER,
    AC::ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_CRYPTO,
    AC::ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_USER,
    AC::ATTR_NAME_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS,
    AC::ATTR_NAME_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS,
    AC::ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK,
    AC::ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_RESET,
    AC::ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY,
    RECOVERY_QUESTION};

std::vector<std::string> const bootReasons = {
    AC::ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_KEY_RETREIVAL_CONNECTIVITY_ERROR,
    AC::ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_KEY_MISSING_FROM_TULVO,
    AC::ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_DEK_WONT_DECRYPT,
    AC::ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_BAD_BOOT_PASSWORD,
    AC::ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_IKEK_MISMATCH};

std::vector<std::string> const enabledFeatures = {
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_CONFIGURABLE_USER_ROLES,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_PASSWORD_RECOVERY_USER_ROLE,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_USERS,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_FIRMWARE_LOCK,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_ENCRYPTION_DISABLE,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_ALLOW_PLAINTEXT_VOLUMES,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_REMOTE_MODE,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_LOCAL_MODE,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_LOCAL_EXPRESS,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_DESTRUCTIVE_ENCODE,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_ENCODE,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_DATA_REKEY,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_DRIVE_REKEY,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_MASTER_KEY_REKEY,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_VOLATILE_KEYS,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_LOCAL_KEY_CACHE,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_BOOT_PASSWORD,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_BOOT_TIME_REMOTE_AUTH,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_CRYPTO_ERASE,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_IMPORT_FOREIGN_KEYS,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_PAUSE_RESUME_BOOT_PASSWORD,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_KEY_MANAGER_CONVERSION,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_RETURN_TO_FACTORY,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_DISABLE_ENCRYPTION_ON_UNIT};

std::vector<std::string> everyName()
{
    std::vector<std::string> names = capabilityNames;
    for (auto const& [name, position] : statusFlags) {
        names.push_back(name);
    }
    for (char const* name :
         {AC::ATTR_NAME_HBA_ENCRYPTION_SUPPORTED, AC::ATTR_NAME_ENCRYPTION_MODE, AC::ATTR_NAME_ENCRYPTION_SELFTEST_STATUS,
          AC::ATTR_NAME_ENCRYPTION_CSP_NVRAM_STATUS, AC::ATTR_NAME_ENCRYPTION_RTC_SRAM_STATUS,
          AC::ATTR_NAME_ENCRYPTION_REASON_RTF, AC::ATTR_NAME_ENCRYPTION_VOLUME_CREATION_ENABLED}) {
        names.push_back(name);
    }
    for (auto const* list : {&readNames, &bootReasons, &enabledFeatures}) {
        names.insert(names.end(), list->begin(), list->end());
    }
    return names;
}

// Steps 2 to 4 for identify data with this status word and encryption mode.
Changes statusWord(std::uint32_t word, char const* mode = AC::ATTR_VALUE_ENCRYPTION_MODE_BYPASS)
{
    Changes changes = flags({{AC::ATTR_NAME_HBA_ENCRYPTION_SUPPORTED, false}});
    changes[AC::ATTR_NAME_ENCRYPTION_MODE] = mode;
    for (auto const& [name, position] : statusFlags) {
        changes[name] = flag(name, ((word >> position) & 1u) != 0);
    }
    auto const passed = [&](unsigned position, char const* failed, char const* ok) {
        return ((word >> position) & 1u) != 0 ? failed : ok;
    };
    changes[AC::ATTR_NAME_ENCRYPTION_SELFTEST_STATUS] = passed(3, AC::ATTR_VALUE_ENCRYPTION_SELFTEST_STATUS_FAILED,
                                                               AC::ATTR_VALUE_ENCRYPTION_SELFTEST_STATUS_PASSED);
    changes[AC::ATTR_NAME_ENCRYPTION_CSP_NVRAM_STATUS] = passed(
        4, AC::ATTR_VALUE_ENCRYPTION_CSP_NVRAM_STATUS_FAILED, AC::ATTR_VALUE_ENCRYPTION_CSP_NVRAM_STATUS_PASSED);
    changes[AC::ATTR_NAME_ENCRYPTION_RTC_SRAM_STATUS] = passed(5, AC::ATTR_VALUE_ENCRYPTION_RTC_SRAM_STATUS_FAILED,
                                                               AC::ATTR_VALUE_ENCRYPTION_RTC_SRAM_STATUS_PASSED);
    char const* const reasons[] = {
        AC::ATTR_VALUE_ENCRYPTION_REASON_RTF_NOT_ME, AC::ATTR_VALUE_ENCRYPTION_REASON_RTF_CORRUPT_CSP_NVRAM,
        AC::ATTR_VALUE_ENCRYPTION_REASON_RTF_SRAM_POWER_LOST,
        AC::ATTR_VALUE_ENCRYPTION_REASON_RTF_CACHE_MODULE_CHANGED, AC::ATTR_VALUE_ENCRYPTION_REASON_RTF_ZMR_MODE};
    unsigned const reason = (word >> 20) & 0xFu;
    changes[AC::ATTR_NAME_ENCRYPTION_REASON_RTF] = reason < 5 ? reasons[reason] : AC::ATTR_VALUE_ENCRYPTION_REASON_RTF_UNKNOWN;
    changes[AC::ATTR_NAME_ENCRYPTION_VOLUME_CREATION_ENABLED] =
        flag(AC::ATTR_NAME_ENCRYPTION_VOLUME_CREATION_ENABLED, ((word >> 24) & 1u) == 0);
    return changes;
}

// Steps 5 to 13 when every read answers zeros: every cleared attribute
// gone, the zero answers' values, the 24 features true (no breakout).
Changes zeroReads()
{
    Changes changes;
    for (std::string const& name : readNames) {
        changes[name] = ABSENT;
    }
    for (std::string const& name : bootReasons) {
        changes[name] = ABSENT;
    }
    changes[AC::ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS] = EARLIER;  // never cleared
    changes[AC::ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_INTERVAL] = EARLIER;
    changes = changes + flags({{AC::ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE, false},
                               {AC::ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_SUPPORTED, false},
                               {AC::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET, false},
                               {AC::ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED, false},
                               {AC::ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD, false}});
    changes[AC::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS] = "0";
    changes[AC::ATTR_NAME_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS] =
        AC::ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_NOT_NEEDED;
    for (std::string const& name : enabledFeatures) {
        changes[name] = flag(name, true);
    }
    return changes;
}

// Drops the entries that hold the earlier value (no change at all).
Changes changed(Changes changes)
{
    for (auto it = changes.begin(); it != changes.end();) {
        it = it->second == EARLIER ? changes.erase(it) : std::next(it);
    }
    return changes;
}

Changes capability(std::uint8_t bits, bool pages = true)
{
    Changes changes;
    for (std::size_t index = 0; index < capabilityNames.size(); ++index) {
        unsigned const pageBit[] = {0, 7, 1, 2, 3, 4, 5, 6};
        if (!pages && (index == 1 || index == 7)) {
            continue;
        }
        changes[capabilityNames[index]] = flag(capabilityNames[index], ((bits >> pageBit[index]) & 1u) != 0);
    }
    return changes;
}

// Identify data: the status word at 282, the encryption mode in bits 0-1
// of the extra flags (no validity needed), byte 126.
Identify identifyWith(std::uint32_t status, std::uint32_t mode = 0, std::uint8_t byte126 = 0)
{
    return Identify().put(282, status, 4).put(286, mode, 4).set(126, byte126);
}

std::vector<std::uint8_t> question(std::string const& text)
{
    std::vector<std::uint8_t> bytes(512, 0);
    std::memcpy(bytes.data(), text.data(), std::min<std::size_t>(text.size(), 512));
    return bytes;
}

std::vector<std::uint8_t> marker()
{
    return question(Schema::ArrayController::WriteSetEncryptionOneButtonSetupQuestion);
}

std::vector<std::uint8_t> little(std::initializer_list<std::pair<std::size_t, std::uint32_t>> words)
{
    std::vector<std::uint8_t> bytes(512, 0);
    for (auto const& [offset, value] : words) {
        Sim::PutLE(bytes.data(), offset, value, 4);
    }
    return bytes;
}

struct EncryptionCase {
    char const* what;
    Identify identify;
    Common::copy_ptr<_SENSE_FEATURE> features;
    bool senseFeatureSupported;
    std::map<unsigned, std::vector<std::uint8_t>> answers;  // by sub-page
    std::vector<unsigned> failing;                          // sub-pages
    Changes expected;
    std::vector<unsigned> sent;  // sub-pages, in order
    std::function<void(FeatureBench&)> prepare = {};
};

std::vector<unsigned> sentSubpages(FeatureBench const& bench)
{
    std::vector<unsigned> sent;
    for (Sim::BmicCommand const& command : bench.sim->BmicCommands()) {
        if (command.opcode == 0x1E) {
            sent.push_back(command.parameter);
        }
    }
    return sent;
}

void runEncryptionCases(std::vector<EncryptionCase> const& cases)
{
    for (EncryptionCase const& c : cases) {
        SCOPED_TRACE(c.what);
        FeatureBench bench;
        for (unsigned subpage : {1u, 3u, 6u, 7u, 8u, 9u, 10u, 13u}) {
            bench.sim->SetAnswer(Sim::EncryptionKey(subpage), std::vector<std::uint8_t>(512, 0));
        }
        for (auto const& [subpage, bytes] : c.answers) {
            bench.sim->SetAnswer(Sim::EncryptionKey(subpage), bytes);
        }
        for (unsigned subpage : c.failing) {
            bench.sim->FailAnswer(Sim::EncryptionKey(subpage));
        }
        if (c.prepare) {
            c.prepare(bench);
        }
        Changes const actual = bench.run(&Operations::ReadArrayControllerInfo::publishEncryptionInfo, everyName(),
                                         c.identify, c.features, c.senseFeatureSupported);
        EXPECT_EQ(differences(actual, changed(c.expected)), "");
        EXPECT_EQ(sentSubpages(bench), c.sent);
    }
}

// The usual reads with zero answers: local KEK, boot password, password
// status, key manager, boot status, the question.
std::vector<unsigned> const USUAL = {1, 6, 9, 10, 8, 3};

TEST(ControllerEncryptionInfo, CapabilityAndStatusWord)
{
    Common::copy_ptr<_SENSE_FEATURE> const supported = page(7, 1, {0x01});
    runEncryptionCases({
        {"page 7/1 absent: nothing published, cleared or sent", identifyWith(0x1), featureBuffer({}), true, {}, {},
         {}, {}},
        {"page 7/1 of length 0", identifyWith(0x1), page(7, 1, {0xFF}, 0), true, {}, {},
         flags({{AC::ATTR_NAME_ENCRYPTION_SUPPORTED, false}, {AC::ATTR_NAME_ENCRYPTION_FEATURE_UEFI_KMS_SUPPORTED, false}}),
         {}},
        {"no pages, byte 126 bit 0 clear", identifyWith(0x1, 0, 0xFE), noFeatures(), false, {}, {},
         {{AC::ATTR_NAME_ENCRYPTION_SUPPORTED, flag(AC::ATTR_NAME_ENCRYPTION_SUPPORTED, false)}}, {}},
        {"no pages, supported: 24 features true, no N = 13", identifyWith(0, 0, 0x7F), noFeatures(), false, {}, {},
         capability(0x3F, false) + statusWord(0) + zeroReads(), USUAL},
        {"page bits 0-7, breakout: features read", identifyWith(0), page(7, 1, {0xFF}), true,
         {{13, little({{4, 0x00800005}})}}, {},
         capability(0xFF) + statusWord(0) + zeroReads() + [] {
             Changes features;
             for (std::size_t index = 0; index < enabledFeatures.size(); ++index) {
                 features[enabledFeatures[index]] = flag(enabledFeatures[index], index == 0 || index == 2 || index == 23);
             }
             return features;
         }(),
         {1, 6, 9, 10, 8, 13, 3}},
        {"mode 3 removes the mode; bit 24, reason 7", identifyWith(0x01700000, 3), supported, true, {}, {},
         capability(0x01) + statusWord(0x01700000) + Changes{{AC::ATTR_NAME_ENCRYPTION_MODE, ABSENT}} + zeroReads(),
         USUAL},
        {"modes 1 and 2", identifyWith(0x00300038, 1), supported, true, {}, {},
         capability(0x01) + statusWord(0x00300038, AC::ATTR_VALUE_ENCRYPTION_MODE_ALTERNATING_BYPASS) + zeroReads(),
         USUAL},
        {"mode 2, every status bit", identifyWith(0x1F0FFFFD & ~0x00010000u, 2), supported, true, {}, {},
         capability(0x01) + statusWord(0x1F0FFFFD & ~0x00010000u, AC::ATTR_VALUE_ENCRYPTION_MODE_NO_BYPASS) +
             zeroReads(),
         USUAL},
    });
}

TEST(ControllerEncryptionInfo, Reads)
{
    Common::copy_ptr<_SENSE_FEATURE> const supported = page(7, 1, {0x01});
    std::uint32_t const local = 0x00020005;   // enabled, standalone (local keys), local KEK set
    Changes const base = capability(0x01) + zeroReads();
    // The initial key exchange's zero answer, read with remote keys.
    Changes const ikekZero = {
        {AC::ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK, AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NOT_APPLICABLE},
        {AC::ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_RESET, AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NOT_APPLICABLE},
        {AC::ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY, AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NOT_APPLICABLE}};
    std::vector<std::uint8_t> kek(512, 0);
    Sim::PutLE(kek.data(), 0, 0x7, 4);
    Sim::PutLE(kek.data(), 8, 5, 2);
    Sim::PutLE(kek.data(), 14, 30, 2);
    Sim::PutLE(kek.data(), 16, 0x2, 4);
    runEncryptionCases({
        {"local KEK cache, keys held remotely", identifyWith(0x1), supported, true, {{1, kek}}, {},
         base + statusWord(0x1) +
             flags({{AC::ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_SUPPORTED, true},
                    {AC::ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT, true}}) +
             Changes{{AC::ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS, "5"},
                     {AC::ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_INTERVAL, "30"},
                     {AC::ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK, AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NOT_APPLICABLE},
                     {AC::ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_RESET,
                      AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NOT_APPLICABLE},
                     {AC::ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY,
                      AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NOT_APPLICABLE}},
         {1, 6, 9, 10, 8, 7, 3}},
        {"local mode: no persistence, no IKEK read", identifyWith(local), supported, true, {{1, kek}}, {},
         base + statusWord(local) + flags({{AC::ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_SUPPORTED, true}}) +
             Changes{{AC::ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS, "5"},
                     {AC::ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_INTERVAL, "30"}},
         USUAL},
        {"boot password F003h, roles, key manager, boot status", identifyWith(local), supported, true,
         {{6, little({{0, 0xF003}})},
          {9, little({{0, 2}, {4, 3}, {8, 40}, {12, 5}, {16, 60}})},
          {10, {3, 4}},
          {8, little({{0, 1}, {4, 0x12}})}},
         {},
         base + statusWord(local) +
             flags({{AC::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET, true},
                    {AC::ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED, true},
                    {AC::ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD, false}}) +
             Changes{{AC::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS, "15"},
                     {AC::ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO, "3"},
                     {AC::ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_CRYPTO, "40"},
                     {AC::ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_USER, "5"},
                     {AC::ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_USER, "60"},
                     {AC::ATTR_NAME_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS,
                      AC::ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_VALID},
                     {AC::ATTR_NAME_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS,
                      AC::ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_NOT_REDUNDANT_OK}} +
             flags({{bootReasons[0].c_str(), false},
                    {bootReasons[1].c_str(), true},
                    {bootReasons[2].c_str(), false},
                    {bootReasons[3].c_str(), false},
                    {bootReasons[4].c_str(), true}}),
         USUAL},
        {"retrieval 2 hides the connection; complete status 2", identifyWith(local), supported, true,
         {{10, {2, 4}}, {8, little({{0, 2}, {4, 0x1F}})}}, {},
         base + statusWord(local) +
             Changes{{AC::ATTR_NAME_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS,
                      AC::ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_REQUESTED}},
         USUAL},
        {"retrieval 4, valid with connection 6: nothing", identifyWith(local), supported, true, {{10, {4, 1}}}, {},
         base + statusWord(local) + Changes{{AC::ATTR_NAME_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS, ABSENT}}, USUAL},
        {"IKEK codes 13, 14 and 255", identifyWith(0x1), supported, true, {{7, {13, 14, 255}}}, {},
         base + statusWord(0x1) +
             Changes{{AC::ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK,
                      AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_BEING_IMPORTED},
                     {AC::ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_RESET, AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_UNKNOWN},
                     {AC::ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY,
                      AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_UNKNOWN}},
         {1, 6, 9, 10, 8, 7, 3}},
        // Each read on a result of its own: a failing one costs its own
        // attributes (the lock state unknown), the later ones still answer.
        {"local KEK read failing: its attributes alone unknown", identifyWith(0x1), supported, true, {}, {1},
         base + statusWord(0x1) + ikekZero + Changes{{AC::ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_SUPPORTED, EARLIER}},
         {1, 6, 9, 10, 8, 7, 3}},
        {"boot password read failing: the lock state unknown", identifyWith(0x1), supported, true, {}, {6},
         base + statusWord(0x1) + ikekZero +
             Changes{{AC::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET, ABSENT},
                     {AC::ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED, AC::ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_UNKNOWN},
                     {AC::ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD, ABSENT},
                     {AC::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS, ABSENT}},
         {1, 6, 9, 10, 8, 7, 3}},
    });
}

// The one-button setup: the question compared with the marker, the setup
// error decided with this performance's boot-password state.
TEST(ControllerEncryptionInfo, OneButtonSetup)
{
    Common::copy_ptr<_SENSE_FEATURE> const supported = page(7, 1, {0x01});
    std::uint32_t const ready = 0x00030005;  // enabled, standalone, recovery parameters and local KEK set
    std::string const markerText = Schema::ArrayController::WriteSetEncryptionOneButtonSetupQuestion;
    Changes const base = capability(0x01) + zeroReads();
    auto const oneButton = [](bool mode, bool error) {
        return flags({{AC::ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE, mode}}) +
               Changes{{AC::ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE_SETUP_ERROR,
                        error ? std::string(AC::ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_SETUP_ERROR_TRUE) : ABSENT}};
    };
    Changes const markerQuestion = {{RECOVERY_QUESTION, markerText}};
    std::string const long256(256, 'q');
    std::vector<std::uint8_t> unterminated = question(long256 + "tail");
    runEncryptionCases({
        {"marker, firmware unlocked", identifyWith(ready), supported, true, {{3, marker()}}, {},
         base + statusWord(ready) + oneButton(true, false) + markerQuestion, {3, 1, 6, 9, 10, 8, 3}},
        {"marker, firmware locked", identifyWith(ready | 0x4000), supported, true, {{3, marker()}}, {},
         base + statusWord(ready | 0x4000) + oneButton(true, true) + markerQuestion, {3, 1, 6, 9, 10, 8, 3}},
        {"marker, boot password set in this performance", identifyWith(ready), supported, true,
         {{3, marker()}, {6, little({{0, 0x0001}})}}, {},
         base + statusWord(ready) + oneButton(true, true) + markerQuestion +
             flags({{AC::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET, true}}),
         {3, 1, 6, 9, 10, 8, 3}},
        {"marker, an earlier boot password gone in this performance", identifyWith(ready), supported, true,
         {{3, marker()}}, {},
         base + statusWord(ready) + oneButton(true, false) + markerQuestion, {3, 1, 6, 9, 10, 8, 3},
         [](FeatureBench& bench) {
             bench.put(AC::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET, AC::ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_SET_TRUE);
         }},
        {"another question, remote keys: setup error", identifyWith(0x00010001), supported, true,
         {{3, question("Name of the first server?")}}, {},
         base + statusWord(0x00010001) + oneButton(false, true) +
             Changes{{RECOVERY_QUESTION, "Name of the first server?"},
                     {AC::ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK, AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NOT_APPLICABLE},
                     {AC::ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_RESET,
                      AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NOT_APPLICABLE},
                     {AC::ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY,
                      AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NOT_APPLICABLE}},
         {3, 1, 6, 9, 10, 8, 7, 3}},
        {"recovery parameters not set: question still read at the end", identifyWith(0x00020005), supported, true,
         {{3, question("Where?")}}, {},
         base + statusWord(0x00020005) + oneButton(false, false) + Changes{{RECOVERY_QUESTION, "Where?"}}, USUAL},
        {"a question of 256 characters without a NUL", identifyWith(0x00020005), supported, true,
         {{3, unterminated}}, {}, base + statusWord(0x00020005) + oneButton(false, false) +
                                      Changes{{RECOVERY_QUESTION, long256}},
         USUAL},
        {"question read failing: no setup error, the other reads answer", identifyWith(ready), supported, true, {},
         {3}, capability(0x01) + statusWord(ready) + oneButton(false, false) + zeroReads(), {3, 1, 6, 9, 10, 8, 3}},
    });
}

} // namespace

}  // namespace ControllerEncryptionInfoTest
