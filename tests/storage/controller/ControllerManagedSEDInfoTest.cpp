// The managed self-encrypting drive publisher: support and modes from page
// 17/1 and identify byte 540, the E8h reads it sends (order and count) and
// what each removes and publishes.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "FeaturePageCases.h"
#include "sim/controllers/SimulatedControllerInformation.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerAvailabilityVocabulary.h"
#include "storage/vocabulary/controller/ControllerEncryptionVocabulary.h"

namespace ControllerManagedSEDInfoTest {

namespace {

using namespace StorageTest;
using namespace StorageTest::FeaturePages;
namespace AC = Interface::StorageMod::ArrayController;

// Runs the publisher against a simulated controller for a table of cases and compares three
// results: the attribute changes, the E8h sub-commands sent and the failures recorded. The name
// lists group the attributes by the byte or read they come from, and helpers turn raw values into
// the expected changes. A case's expectation is a sum that starts from the read attributes being
// absent and lets later terms replace them. The order of modeNames and statusNames is part of the
// test, since a name's position is its bit number.
std::vector<std::string> const modeNames = {
    AC::ATTR_NAME_CONTROLLER_MANAGED_SED_ENABLED, AC::ATTR_NAME_CONTROLLER_MANAGED_SED_ENABLED_LOCAL_MODE,
    AC::ATTR_NAME_CONTROLLER_MANAGED_SED_ENABLED_REMOTE_MODE,
    AC::ATTR_NAME_CONTROLLER_MANAGED_SED_CONTROLLER_PASSWORD_ENABLED};
// These four come from sub-command 1, which is expected only when bit 3 of the mode byte is set.
std::vector<std::string> const passwordNames = {
    AC::ATTR_NAME_CONTROLLER_MANAGED_SED_CONTROLLER_PASSWORD_SET,
    AC::ATTR_NAME_CONTROLLER_MANAGED_SED_CONTROLLER_PASSWORD_SUSPENDED,
    AC::ATTR_NAME_CONTROLLER_MANAGED_SED_CONTROLLER_PASSWORD_UNLOCK_ATTEMPTS_LEFT,
    AC::ATTR_NAME_CONTROLLER_MANAGED_SED_CONTROLLER_PASSWORD_LOCKOUT_TIMER};
// Position is the bit number in the status word of sub-command 2, so a new name must go in at its
// own bit. Bit 0 is the wait for the controller password and bit 9 is reverting or disabling.
std::vector<std::string> const statusNames = {
    AC::ATTR_NAME_CONTROLLER_MANAGED_SED_WAITING_ON_CONTROLLER_PASSWORD,
    AC::ATTR_NAME_CONTROLLER_MANAGED_SED_UNLOCKING_OR_IMPORTING,
    AC::ATTR_NAME_CONTROLLER_MANAGED_SED_REKEYING,
    AC::ATTR_NAME_CONTROLLER_MANAGED_SED_FOREIGN_SEDS_PRESENT,
    AC::ATTR_NAME_CONTROLLER_MANAGED_SED_SECURING_VOLUME,
    AC::ATTR_NAME_CONTROLLER_MANAGED_SED_TAKING_OWNERSHIP,
    AC::ATTR_NAME_CONTROLLER_MANAGED_SED_WAITING_ON_MASTER_KEY,
    AC::ATTR_NAME_CONTROLLER_MANAGED_SED_WAITING_ON_REKEY,
    AC::ATTR_NAME_CONTROLLER_MANAGED_SED_WAITING_ON_CREATE_KEY,
    AC::ATTR_NAME_CONTROLLER_MANAGED_SED_REVERTING_OR_DISABLING};
char const* const IDENTIFIER = AC::ATTR_NAME_CONTROLLER_MANAGED_SED_MASTER_KEY_IDENTIFIER;

// Collects the support, mode, password, status and identifier names, 23 in all, for the run to
// look at. An attribute missing here could change without a case naming it.
std::vector<std::string> everyName()
{
    std::vector<std::string> names = {AC::ATTR_NAME_CONTROLLER_MANAGED_SED_SUPPORTED,
                                      AC::ATTR_NAME_CONTROLLER_MANAGED_SED_LOCAL_MODE_SUPPORT,
                                      AC::ATTR_NAME_CONTROLLER_MANAGED_SED_REMOTE_MODE_SUPPORT,
                                      AC::ATTR_NAME_CONTROLLER_MANAGED_SED_KMS_SUPPORTED, IDENTIFIER};
    for (auto const* list : {&modeNames, &passwordNames, &statusNames}) {
        names.insert(names.end(), list->begin(), list->end());
    }
    return names;
}

// The fifteen read attributes removed, support as given.
Changes cleared(bool supported)
{
    // Only the support flag is given a value here. The mode attributes are left out altogether, so
    // an unsupported controller is expected to show no change in them, even with mode 0Fh.
    Changes changes = flags({{AC::ATTR_NAME_CONTROLLER_MANAGED_SED_SUPPORTED, supported}});
    for (auto const* list : {&passwordNames, &statusNames}) {
        for (std::string const& name : *list) {
            changes[name] = ABSENT;
        }
    }
    // The identifier belongs to neither list, so it is marked separately: 4 password names, 10
    // status names and this one make the fifteen.
    changes[IDENTIFIER] = ABSENT;
    return changes;
}

// Supported, with the page's mode support and identify byte 540.
Changes modes(std::uint8_t pageFlags, std::uint8_t mode)
{
    // Bit 1 of the page flags is local mode and bit 2 remote mode; bit 0, the support itself, is
    // taken as set. KMS support is inverted: it is true while bit 4 of the mode byte is clear, so
    // 00h gives true and 10h gives false.
    Changes changes = cleared(true) +
                      flags({{AC::ATTR_NAME_CONTROLLER_MANAGED_SED_LOCAL_MODE_SUPPORT, (pageFlags & 2) != 0},
                             {AC::ATTR_NAME_CONTROLLER_MANAGED_SED_REMOTE_MODE_SUPPORT, (pageFlags & 4) != 0},
                             {AC::ATTR_NAME_CONTROLLER_MANAGED_SED_KMS_SUPPORTED, (mode & 0x10) == 0}});
    for (std::size_t index = 0; index < modeNames.size(); ++index) {
        // Bits 0 to 3 of the mode byte follow the order of modeNames. Mode 09h thus sets enabled
        // and password enabled and leaves local and remote mode false.
        changes[modeNames[index]] = flag(modeNames[index], ((mode >> index) & 1u) != 0);
    }
    return changes;
}

// Expected changes for a status word that was read. Word 0300h sets bits 8 and 9, so waiting on
// create key and reverting or disabling are true and the other eight are false, not absent.
Changes status(std::uint32_t word)
{
    Changes changes;
    for (std::size_t index = 0; index < statusNames.size(); ++index) {
        changes[statusNames[index]] = flag(statusNames[index], ((word >> index) & 1u) != 0);
    }
    return changes;
}

// A 64-byte answer with the given bytes at the front and zeros behind them. The copy does not
// check the length, so head may hold at most 64 bytes.
std::vector<std::uint8_t> reply(std::initializer_list<std::uint8_t> head)
{
    std::vector<std::uint8_t> bytes(64, 0);
    std::copy(head.begin(), head.end(), bytes.begin());
    return bytes;
}

// One row of the table: what the controller reports, which reads fail and what must follow.
// Sub-commands without an entry in answers get 64 zero bytes, and records defaults to empty so
// that rows without a failure can leave it out.
struct SedCase {
    char const* what;
    std::uint8_t mode;  // identify byte 540
    Common::copy_ptr<_SENSE_FEATURE> features;
    bool senseFeatureSupported;
    std::map<unsigned, std::vector<std::uint8_t>> answers;  // by sub-command
    std::vector<unsigned> failing;
    Changes expected;
    // Sub-commands in the order they must be sent; a failing read is listed too, since it is still
    // sent.
    std::vector<unsigned> sent;
    // The controller's records of the reads that failed (each read is sent
    // whatever the others answered).
    std::vector<std::string> records = {};
};

TEST(ControllerManagedSEDInfo, SupportModesAndReads)
{
    // Flags 07h set support, local mode and remote mode together, so the rows that use this page
    // differ only in the mode byte and the answers.
    Common::copy_ptr<_SENSE_FEATURE> const supported = page(17, 1, {0x07});
    std::string const forty(40, 'k');
    // Forty characters lie in the 64-byte answer with zeros after them. A publisher that stopped
    // only at the first zero would give all 40, while the expected value is cut at 32.
    std::vector<std::uint8_t> longIdentifier(64, 0);
    std::copy(forty.begin(), forty.end(), longIdentifier.begin());
    // Bit 3 of the mode gates read 1 and bit 0 gates reads 2 and 4, so 08h sends {1}, 01h sends
    // {2, 4} and 09h sends all three. In the password answer, byte 0 holds set (bit 0) and
    // suspended (bit 1), 78h in byte 1 comes out as timer 120, and byte 5 is the attempts left.
    // The status bytes 00h 03h are low byte first, giving 0300h; bits above 9 publish nothing, so
    // four FFh bytes equal 3FFh.
    std::vector<SedCase> const cases = {
        {"no feature pages", 0x0F, noFeatures(), false, {}, {}, cleared(false), {}},
        {"page absent", 0x0F, featureBuffer({}), true, {}, {}, cleared(false), {}},
        {"flags 06h", 0x0F, page(17, 1, {0x06}), true, {}, {}, cleared(false), {}},
        {"length 0, flags 01h: the page counts", 0x00, page(17, 1, {0x01}, 0), true, {}, {}, modes(0x01, 0x00), {}},
        {"mode 10h: no read, no KMS", 0x10, supported, true, {}, {}, modes(0x07, 0x10), {}},
        {"mode 08h: only the password read", 0x08, supported, true, {{1, reply({0x01, 0x78, 0, 0, 0, 3})}}, {},
         modes(0x07, 0x08) + flags({{AC::ATTR_NAME_CONTROLLER_MANAGED_SED_CONTROLLER_PASSWORD_SET, true},
                                    {AC::ATTR_NAME_CONTROLLER_MANAGED_SED_CONTROLLER_PASSWORD_SUSPENDED, false}}) +
             Changes{{AC::ATTR_NAME_CONTROLLER_MANAGED_SED_CONTROLLER_PASSWORD_UNLOCK_ATTEMPTS_LEFT, "3"},
                     {AC::ATTR_NAME_CONTROLLER_MANAGED_SED_CONTROLLER_PASSWORD_LOCKOUT_TIMER, "120"}},
         {1}},
        {"mode 09h: status 0300h, empty identifier", 0x09, supported, true,
         {{1, reply({0x02, 0, 0, 0, 0, 0})}, {2, reply({0x00, 0x03})}, {4, reply({})}}, {},
         modes(0x07, 0x09) + flags({{AC::ATTR_NAME_CONTROLLER_MANAGED_SED_CONTROLLER_PASSWORD_SET, false},
                                    {AC::ATTR_NAME_CONTROLLER_MANAGED_SED_CONTROLLER_PASSWORD_SUSPENDED, true}}) +
             Changes{{AC::ATTR_NAME_CONTROLLER_MANAGED_SED_CONTROLLER_PASSWORD_UNLOCK_ATTEMPTS_LEFT, "0"},
                     {AC::ATTR_NAME_CONTROLLER_MANAGED_SED_CONTROLLER_PASSWORD_LOCKOUT_TIMER, "0"},
                     {IDENTIFIER, ""}} +
             status(0x0300),
         {1, 2, 4}},
        {"identifier of 40 characters: the first 32", 0x01, supported, true,
         {{2, reply({0xFF, 0xFF, 0xFF, 0xFF})}, {4, longIdentifier}}, {},
         modes(0x07, 0x01) + status(0x3FF) + Changes{{IDENTIFIER, forty.substr(0, 32)}}, {2, 4}},
        // Unread, the state that refuses what the password keeps is unknown.
        {"status read failing: the identifier still read", 0x01, supported, true, {}, {2},
         modes(0x07, 0x01) + Changes{{AC::ATTR_NAME_CONTROLLER_MANAGED_SED_WAITING_ON_CONTROLLER_PASSWORD,
                                      AC::ATTR_VALUE_CONTROLLER_MANAGED_SED_WAITING_ON_CONTROLLER_PASSWORD_UNKNOWN},
                                     {IDENTIFIER, ""}},
         {2, 4}, {"SED_MANAGEMENT_STATUS"}},
        {"identifier read failing", 0x01, supported, true, {}, {4}, modes(0x07, 0x01) + status(0), {2, 4},
         {"SED_MASTER_KEY_IDENTIFIER"}},
        {"password read failing: the status still read", 0x09, supported, true, {}, {1},
         modes(0x07, 0x09) + status(0) + Changes{{IDENTIFIER, ""}}, {1, 2, 4}, {"SED_CONTROLLER_PASSWORD_STATUS"}},
        {"every read failing", 0x09, supported, true, {}, {1, 2, 4},
         modes(0x07, 0x09) + Changes{{AC::ATTR_NAME_CONTROLLER_MANAGED_SED_WAITING_ON_CONTROLLER_PASSWORD,
                                      AC::ATTR_VALUE_CONTROLLER_MANAGED_SED_WAITING_ON_CONTROLLER_PASSWORD_UNKNOWN}},
         {1, 2, 4}, {"SED_CONTROLLER_PASSWORD_STATUS", "SED_MANAGEMENT_STATUS", "SED_MASTER_KEY_IDENTIFIER"}},
    };
    for (SedCase const& c : cases) {
        SCOPED_TRACE(c.what);
        // A new bench for each row keeps commands, failures and attributes of one case out of the
        // next.
        FeatureBench bench;
        // Zero answers go in first, so a read that a case does not expect still gets an answer and
        // shows up in the sent list. The case's own answers and then its failures are laid over
        // them.
        for (unsigned subcommand : {1u, 2u, 4u}) {
            bench.sim->SetAnswer(Sim::ManagedSEDKey(subcommand), std::vector<std::uint8_t>(64, 0));
        }
        for (auto const& [subcommand, bytes] : c.answers) {
            bench.sim->SetAnswer(Sim::ManagedSEDKey(subcommand), bytes);
        }
        for (unsigned subcommand : c.failing) {
            bench.sim->FailAnswer(Sim::ManagedSEDKey(subcommand));
        }
        Changes const actual = bench.run(&Operations::ReadArrayControllerInfo::publishManagedSEDInfo, everyName(),
                                         Identify().set(540, c.mode), c.features, c.senseFeatureSupported);
        EXPECT_EQ(differences(actual, c.expected), "");
        std::vector<unsigned> sent;
        for (Sim::BmicCommand const& command : bench.sim->BmicCommands()) {
            // Commands with other opcodes are passed over; for E8h the parameter carries the
            // sub-command.
            if (command.opcode == 0xE8) {
                sent.push_back(command.parameter);
            }
        }
        // Comparing whole vectors checks order and count at once, so a repeated read fails as well
        // as a missing one.
        EXPECT_EQ(sent, c.sent);
        std::vector<std::string> records;
        // Entries are compared in recorded order, which for the row with three failures is the
        // order of the reads.
        for (Storage::FindingFailures::Entry const& entry : bench.controller->findingFailures().entries()) {
            records.push_back(entry.structure);
        }
        EXPECT_EQ(records, c.records);
    }
}

} // namespace

}  // namespace ControllerManagedSEDInfoTest
