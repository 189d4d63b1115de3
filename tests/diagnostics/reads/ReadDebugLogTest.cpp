// The debug log read (77h) through a simulated controller: the commands it
// sends for each log, what it publishes, its arguments, filter and
// capability tree.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "command/cache/CommandCache.h"
#include "core/MIRTModVocabulary.h"
#include "diagnostics/SimulatedControllerSetup.h"
#include "diagnostics/reads/ReadDebugLog.h"

namespace ReadDebugLogTest {

namespace {

using namespace DiagnosticsTest;
using Bytes = std::vector<std::uint8_t>;
namespace DM = Interface::DiagnosticMod::ArrayController;
namespace MIRT = Interface::MIRTMod;
namespace Result = Interface::MIRTMod::OperationReturn;

// One debug log command as the controller received it.
struct Sent {
    // Low byte of the command's drive index: 1 for the crash dump, 2 for the PAL shim log, 3 for
    // the virtualization statistics, 4 for the debug token and 5 for the persistent event log.
    int type;
    // Next higher byte of the drive index: 0 asks for the size, 1 reads a piece and 2 clears the
    // log.
    int action;
    // Byte position in the log where a piece starts; 0 in the size query and the clear.
    std::uint32_t offset;
    // Bytes transferred: 4 for a size query or a clear, at most 16384 for a piece.
    unsigned length;
    // Lets whole vectors of commands be compared in one check, order included.
    bool operator==(Sent const&) const = default;
};

// GoogleTest prints the commands with this when a comparison fails, for example "(type 1, action
// 0, offset 0, length 4)". It must stay in the namespace of Sent to be found.
std::ostream& operator<<(std::ostream& out, Sent const& sent)
{
    return out << "(type " << sent.type << ", action " << sent.action << ", offset " << sent.offset << ", length "
               << sent.length << ")";
}

Bytes pattern(std::size_t size)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        // The product repeats every 256 bytes, so the quotient is added to make equal positions of
        // two pieces differ. Byte 0 is 0 while byte 16384 is 65, so a piece read twice or put in
        // the wrong place changes the text.
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    }
    return bytes;
}

// Built from the byte range, so NULs inside a log are kept.
std::string text(Bytes const& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// The three log types that depend on a controller attribute are all enabled by this list. Without
// it they are refused as invalid arguments.
AttributeList const ALL_SUPPORTED = {
    {AC::ATTR_NAME_SMR_VIRTUALIZATION_SUPPORTED, AC::ATTR_VALUE_SMR_VIRTUALIZATION_SUPPORTED_TRUE},
    {AC::ATTR_NAME_DEBUG_TOKEN_SUPPORTED, AC::ATTR_VALUE_DEBUG_TOKEN_SUPPORTED_TRUE},
    {AC::ATTR_NAME_PERSISTENT_EVENT_LOG_SUPPORTED, AC::ATTR_VALUE_PERSISTENT_EVENT_LOG_SUPPORTED_TRUE},
};

class ReadDebugLog : public ::testing::Test, protected SimulatedControllerSetup {
protected:
    // Turns off the command cache that one test turns on. GoogleTest runs this after a failed test
    // as well, so the setting does not carry over.
    void TearDown() override { SetCommandCacheState(false); }

    // Performs the read on the controller made last with these arguments
    // (a null value: the argument is left out).
    Core::OperationReturn perform(char const* logType, char const* clear = nullptr)
    {
        using Entry = Core::DeviceOperation::ArgumentEntry;
        using Argument = Core::DeviceOperation::Argument;
        if (logType != nullptr) {
            operation->SetArgument(Entry(Core::DeviceOperation::ACTION_VALUE,
                                         Argument(DM::ATTR_NAME_LOG_TYPE, Core::AttributeValue(logType))));
        }
        if (clear != nullptr) {
            operation->SetArgument(Entry(Core::DeviceOperation::ACTION_VALUE,
                                         Argument(DM::ATTR_NAME_CLEAR_LOG, Core::AttributeValue(clear))));
        }
        return controller->perform(operation);
    }

    std::vector<Sent> sent() const
    {
        std::vector<Sent> found;
        for (Sim::BmicCommand const& command : commandsOf(Sim::DEBUG_LOG_OPCODE)) {
            // Splits the drive index into type and action: 0201h is type 1, action 2, the clearing
            // of the crash dump.
            found.push_back({command.driveIndex & 0xFF, command.driveIndex >> 8, command.parameter, command.transferLength});
        }
        return found;
    }

    static std::string status(Core::OperationReturn const& result)
    {
        return result.getValueFor(Result::ATTR_NAME_STATUS);
    }

    // The log attributes of a result that are present, as "NAME=size".
    static std::vector<std::string> logAttributes(Core::OperationReturn const& result)
    {
        std::vector<std::string> found;
        // The names are tried in this fixed order, so the result does not depend on how the
        // attributes are stored. The number is the length of the value's text: a log size of "400"
        // appears as 3.
        for (char const* name : {DM::ATTR_NAME_DEBUG_LOG_SIZE, DM::ATTR_NAME_DEBUG_LOG_TEXT, DM::ATTR_NAME_DEBUG_TOKEN,
                                 DM::ATTR_NAME_PERSISTENT_EVENT_LOG}) {
            if (result.hasAttribute(name)) {
                found.push_back(std::string(name) + "=" + std::to_string(result.getValueFor(name).size()));
            }
        }
        return found;
    }

    // Shared by all perform() calls of a test, which set their arguments on it before it runs.
    Common::shared_ptr<Core::DeviceOperation> operation{new Operations::ReadDebugLog()};
};

// A size query comes first, then pieces until the reported size is reached. 16385 bytes take a
// full piece and one of a single byte, while exactly 16384 bytes take one piece with no empty read
// after it.
TEST_F(ReadDebugLog, LogsAreReadInPiecesOfAtMostSixteenKibibytes)
{
    struct Case {
        std::size_t size;
        std::vector<Sent> reads;
    } const cases[] = {
        {16385, {{1, 1, 0, 16384}, {1, 1, 16384, 1}}},
        {16384, {{1, 1, 0, 16384}}},
        {5, {{1, 1, 0, 5}}},
    };
    for (Case const& c : cases) {
        Bytes const log = pattern(c.size);
        description.diagnostics.debugLogs = {{1, log}};
        newController();
        // Commands of the earlier cases remain recorded, so the comparison starts after them.
        std::size_t const before = sent().size();
        Core::OperationReturn const result = perform(DM::ATTR_VALUE_LOG_TYPE_LAST_CRASH_DUMP);
        EXPECT_EQ(status(result), Result::ATTR_VALUE_STATUS_SUCCESS);
        // The size query, expected ahead of the pieces in all the cases.
        std::vector<Sent> expected = {{1, 0, 0, 4}};
        expected.insert(expected.end(), c.reads.begin(), c.reads.end());
        std::vector<Sent> const all = sent();
        EXPECT_EQ(std::vector<Sent>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), expected);
        EXPECT_EQ(result.getValueFor(DM::ATTR_NAME_DEBUG_LOG_SIZE), std::to_string(c.size));
        // Comparing the whole text shows that the pieces were joined in order with nothing lost at
        // the boundary.
        EXPECT_EQ(result.getValueFor(DM::ATTR_NAME_DEBUG_LOG_TEXT), text(log));
    }
}

// Plain logs are published as text, the token as hex digits and the event log as whole records,
// the last two under attributes of their own.
TEST_F(ReadDebugLog, EachLogTypeIsPublishedInItsOwnForm)
{
    Bytes const base = {'b', 0, 'a', 0, 's', 'e'};
    description.diagnostics.debugLogs = {
        {2, base}, {3, pattern(40)}, {4, {0x00, 0x0A, 0xFF, 0x5c}}, {5, pattern(400)}};
    newController(AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL, ALL_SUPPORTED);

    Core::OperationReturn result = perform(DM::ATTR_VALUE_LOG_TYPE_PAL_SHIM_LOG);
    EXPECT_EQ(result.getValueFor(DM::ATTR_NAME_DEBUG_LOG_TEXT), text(base));  // NULs pass unchanged
    result = perform(DM::ATTR_VALUE_LOG_TYPE_VIRTUALIZATION_STATS);
    EXPECT_EQ(result.getValueFor(DM::ATTR_NAME_DEBUG_LOG_TEXT), text(pattern(40)));
    result = perform(DM::ATTR_VALUE_LOG_TYPE_DEBUG_TOKEN);
    // Two uppercase digits per byte, with leading zeros kept: 00h, 0Ah, FFh, 5Ch become
    // "000AFF5C".
    EXPECT_EQ(result.getValueFor(DM::ATTR_NAME_DEBUG_TOKEN), "000AFF5C");
    // The token is not repeated as log text. Its size is "4", hence a length of 1.
    EXPECT_EQ(logAttributes(result), (std::vector<std::string>{"ATTR_NAME_DEBUG_LOG_SIZE=1", "ATTR_NAME_DEBUG_TOKEN=8"}));
    // Whole 188-byte records only; the size is the reported one.
    result = perform(DM::ATTR_VALUE_LOG_TYPE_PERSISTENT_EVENT_LOG);
    EXPECT_EQ(result.getValueFor(DM::ATTR_NAME_DEBUG_LOG_SIZE), "400");
    // 400 bytes hold two whole records, 376 bytes; the remaining 24 are dropped from the value
    // though the published size includes them.
    EXPECT_EQ(result.getValueFor(DM::ATTR_NAME_PERSISTENT_EVENT_LOG), text(pattern(376)));

    // 100 bytes are less than one record, so the event log below is present but empty. No crash
    // dump is described any more, which makes that log the empty one read at the end.
    description.diagnostics.debugLogs = {{5, pattern(100)}};
    newController(AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL, ALL_SUPPORTED);
    result = perform(DM::ATTR_VALUE_LOG_TYPE_PERSISTENT_EVENT_LOG);
    EXPECT_EQ(logAttributes(result),
              (std::vector<std::string>{"ATTR_NAME_DEBUG_LOG_SIZE=3", "ATTR_NAME_PERSISTENT_EVENT_LOG=0"}));

    // An empty log: the size "0" alone.
    result = perform(DM::ATTR_VALUE_LOG_TYPE_LAST_CRASH_DUMP);
    EXPECT_EQ(status(result), Result::ATTR_VALUE_STATUS_SUCCESS);
    EXPECT_EQ(result.getValueFor(DM::ATTR_NAME_DEBUG_LOG_SIZE), "0");
    EXPECT_EQ(logAttributes(result), std::vector<std::string>{"ATTR_NAME_DEBUG_LOG_SIZE=1"});
}

// Covers a missing type, an unknown one, and three known types that this controller does not
// support. All are refused before the size query.
TEST_F(ReadDebugLog, ArgumentProblemsSendNothing)
{
    // Built without the support attributes, which is what makes the last three types invalid here.
    newController();
    struct Case {
        char const* logType;
        char const* status;
    } const cases[] = {
        {nullptr, Result::ATTR_VALUE_STATUS_ARGUMENT_MISSING},
        {"ATTR_VALUE_LOG_TYPE_FIRMWARE_TRACE", Result::ATTR_VALUE_STATUS_ARGUMENT_INVALID},
        {DM::ATTR_VALUE_LOG_TYPE_VIRTUALIZATION_STATS, Result::ATTR_VALUE_STATUS_ARGUMENT_INVALID},
        {DM::ATTR_VALUE_LOG_TYPE_DEBUG_TOKEN, Result::ATTR_VALUE_STATUS_ARGUMENT_INVALID},
        {DM::ATTR_VALUE_LOG_TYPE_PERSISTENT_EVENT_LOG, Result::ATTR_VALUE_STATUS_ARGUMENT_INVALID},
    };
    // The case without a log type runs first, before perform() has set one on the shared
    // operation.
    for (auto const& c : cases) {
        Core::OperationReturn const result = perform(c.logType);
        EXPECT_EQ(status(result), c.status) << (c.logType ? c.logType : "none");
        // The result names the offending argument even when it was not given at all.
        EXPECT_EQ(result.getValueFor(Result::ATTR_NAME_ARGUMENT_NAME), DM::ATTR_NAME_LOG_TYPE);
        EXPECT_TRUE(logAttributes(result).empty());
    }
    // Checked once after the loop, so it holds for all the cases together.
    EXPECT_TRUE(sent().empty());
}

TEST_F(ReadDebugLog, ClearFollowsAReadLogOfAnyTypeButNotAnEmptyOne)
{
    description.diagnostics.debugLogs = {{2, pattern(10)}};
    newController();
    // An empty crash dump: no clear, whatever is asked.
    perform(DM::ATTR_VALUE_LOG_TYPE_LAST_CRASH_DUMP, DM::ATTR_VALUE_CLEAR_LOG_TRUE);
    // The size query alone was sent: with a size of 0 there is neither a piece to read nor a log
    // to clear.
    EXPECT_EQ(sent(), (std::vector<Sent>{{1, 0, 0, 4}}));
    // FALSE and no argument do not clear; TRUE clears even the PAL shim log,
    // which offers no clear.
    perform(DM::ATTR_VALUE_LOG_TYPE_PAL_SHIM_LOG, DM::ATTR_VALUE_CLEAR_LOG_FALSE);
    perform(DM::ATTR_VALUE_LOG_TYPE_PAL_SHIM_LOG);
    Core::OperationReturn const cleared = perform(DM::ATTR_VALUE_LOG_TYPE_PAL_SHIM_LOG, DM::ATTR_VALUE_CLEAR_LOG_TRUE);
    EXPECT_EQ(status(cleared), Result::ATTR_VALUE_STATUS_SUCCESS);
    std::vector<Sent> const all = sent();
    // The last three commands belong to the call that asked for TRUE: size, the ten bytes, then
    // the clear. The clear comes last because a log cleared before its bytes were read would be
    // lost.
    EXPECT_EQ(std::vector<Sent>(all.end() - 3, all.end()),
              (std::vector<Sent>{{2, 0, 0, 4}, {2, 1, 0, 10}, {2, 2, 0, 4}}));
    // The clear and the read after it reach the controller: the log is empty now.
    Core::OperationReturn const after = perform(DM::ATTR_VALUE_LOG_TYPE_PAL_SHIM_LOG);
    // The size is asked for again rather than remembered from the earlier reads.
    EXPECT_EQ(after.getValueFor(DM::ATTR_NAME_DEBUG_LOG_SIZE), "0");
}

// A log can change between two reads, and a clear changes it for certain, so an answer taken from
// the cache could be out of date.
TEST_F(ReadDebugLog, RepeatedReadsReachTheControllerWithTheCommandCacheOn)
{
    SetCommandCacheState(true);
    SetDefaultCacheFlag(true);
    description.diagnostics.debugLogs = {{1, pattern(20)}};
    newController();
    // Gives the cache an entry for the controller's node before the reads, so that they run with
    // the cache prepared for this device.
    InsertCacheState(CommandTest::DeviceInfo(
        {NODE, 0, "CISS:0000000000000000", "CISS:0000000000000000", "ARRAY_CONTROLLER"}));
    perform(DM::ATTR_VALUE_LOG_TYPE_LAST_CRASH_DUMP);
    perform(DM::ATTR_VALUE_LOG_TYPE_LAST_CRASH_DUMP);
    // Each perform sends one size query and, for 20 bytes, one piece. Two of both means the second
    // read took nothing from the cache.
    EXPECT_EQ(ciss->Count(Sim::DebugLogKey(1, 0)), 2u);
    EXPECT_EQ(ciss->Count(Sim::DebugLogKey(1, 1)), 2u);
}

// A failed size query or piece publishes no log attribute, not even the first piece that did
// arrive. When the clear fails, the log has already been read in full, so it is published along
// with the failure; the controller's copy is not the only one left.
TEST_F(ReadDebugLog, FailuresKeepTheirDetailsAndOnlyAFailedClearKeepsTheLog)
{
    struct Case {
        Sim::BmicKey failing;
        char const* clear;
        std::vector<std::string> attributes;
    } const cases[] = {
        {Sim::DebugLogKey(1, 0), nullptr, {}},
        {Sim::DebugLogKey(1, 1, 16384), nullptr, {}},
        {Sim::DebugLogKey(1, 2), DM::ATTR_VALUE_CLEAR_LOG_TRUE,
         {"ATTR_NAME_DEBUG_LOG_SIZE=5", "ATTR_NAME_DEBUG_LOG_TEXT=20000"}},
    };
    for (Case const& c : cases) {
        // 20000 bytes need a second piece at offset 16384, the one the second case makes fail. The
        // size "20000" has the length 5 expected in the third case.
        description.diagnostics.debugLogs = {{1, pattern(20000)}};
        newController();
        ciss->FailAnswer(c.failing, 1);
        Core::OperationReturn const result = perform(DM::ATTR_VALUE_LOG_TYPE_LAST_CRASH_DUMP, c.clear);
        EXPECT_FALSE(static_cast<bool>(result));
        // The sense key is kept whichever of the three commands failed.
        EXPECT_EQ(result.getValueFor(Result::ATTR_NAME_SCSI_SENSE_KEY), "5");
        EXPECT_EQ(logAttributes(result), c.attributes);
    }
}

TEST_F(ReadDebugLog, ASizeAboveTheCapFailsBeforeAnyPiece)
{
    // The reported size is set apart from the log's bytes, so a size one above the limit can be
    // tested without building a log that large.
    description.diagnostics.debugLogReportedSizes = {{1, Operations::ReadDebugLog::MAX_LOG_SIZE + 1}};
    newController();
    Core::OperationReturn const result = perform(DM::ATTR_VALUE_LOG_TYPE_LAST_CRASH_DUMP);
    EXPECT_EQ(status(result), Result::ATTR_VALUE_STATUS_FAILURE);
    // The refused size is not published either; the caller gets just the failure.
    EXPECT_TRUE(logAttributes(result).empty());
    EXPECT_EQ(sent(), (std::vector<Sent>{{1, 0, 0, 4}}));
}

TEST_F(ReadDebugLog, CapabilityOffersTheSupportedTypesAndOneSharedClear)
{
    // The clear choice as printed one level below a log type, with FALSE as the default.
    std::string const clear = "      Class: ATTR_NAME_CLEAR_LOG \n"
                              "         Instance: ATTR_VALUE_CLEAR_LOG_TRUE\n"
                              "         Instance:\t ATTR_VALUE_CLEAR_LOG_FALSE (default)\n";
    // The part common to all controllers: the crash dump as the default type with the clear choice
    // below it, then the PAL shim log without one.
    std::string const head = "Class: ATTR_NAME_LOG_TYPE \n"
                             "   Instance:\t ATTR_VALUE_LOG_TYPE_LAST_CRASH_DUMP (default)\n" +
                             clear + "   Instance: ATTR_VALUE_LOG_TYPE_PAL_SHIM_LOG\n";
    newController();
    // A controller with no support attributes offers these two types and nothing more.
    EXPECT_EQ(operation->getCapabilityPtr(controller)->getCapsTree(0), head);

    newController(AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL, ALL_SUPPORTED);
    auto const all = operation->getCapabilityPtr(controller);
    // The clear choice is printed again below the statistics, but not below the token or the event
    // log.
    EXPECT_EQ(all->getCapsTree(0), head + "   Instance: ATTR_VALUE_LOG_TYPE_VIRTUALIZATION_STATS\n" + clear +
                                       "   Instance: ATTR_VALUE_LOG_TYPE_DEBUG_TOKEN\n"
                                       "   Instance: ATTR_VALUE_LOG_TYPE_PERSISTENT_EVENT_LOG\n");
    auto const crash = all->findClassWithThisInstanceValue(DM::ATTR_NAME_LOG_TYPE,
                                                           DM::ATTR_VALUE_LOG_TYPE_LAST_CRASH_DUMP, false);
    auto const stats = all->findClassWithThisInstanceValue(DM::ATTR_NAME_LOG_TYPE,
                                                           DM::ATTR_VALUE_LOG_TYPE_VIRTUALIZATION_STATS, false);
    // Both lookups must succeed before their children are compared.
    ASSERT_TRUE(crash && stats);
    // Compares addresses, not contents: both log types must refer to the same clear object, which
    // the printed tree cannot show.
    EXPECT_EQ(crash->findChildCapabilityClass(DM::ATTR_NAME_CLEAR_LOG, false).get(),
              stats->findChildCapabilityClass(DM::ATTR_NAME_CLEAR_LOG, false).get());

    // Only the debug token supported.
    newController(AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL,
                  {{AC::ATTR_NAME_DEBUG_TOKEN_SUPPORTED, AC::ATTR_VALUE_DEBUG_TOKEN_SUPPORTED_TRUE}});
    // Support for one optional type does not bring in the others.
    EXPECT_EQ(operation->getCapabilityPtr(controller)->getCapsTree(0),
              head + "   Instance: ATTR_VALUE_LOG_TYPE_DEBUG_TOKEN\n");
}

TEST_F(ReadDebugLog, FilterAllowsSixFamiliesBeforeAskingAboutFirmwareActivation)
{
    // Rows hold family, activation status and expected reason, null meaning allowed. A controller
    // without a family is refused as not applicable even while flushing, so the family is checked
    // first. For MARNOX, flushing refuses the read but a pending initiation does not.
    expectFilterAnswers(*operation, {
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FLENDRO, nullptr, nullptr},
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MARNOX, nullptr, nullptr},
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PLINDOR, nullptr, nullptr},
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL, nullptr, nullptr},
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OEM1, nullptr, nullptr},
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OBRANTE, nullptr, nullptr},
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_XRB_BELSKO, nullptr, MIRT::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE},
        {nullptr, AC::ATTR_VALUE_OFA_STATUS_FLUSHING, MIRT::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE},
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MARNOX, AC::ATTR_VALUE_OFA_STATUS_FLUSHING,
         "ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE"},
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MARNOX, AC::ATTR_VALUE_OFA_STATUS_INITIATE_PENDING, nullptr},
    });
}

} // namespace

}  // namespace ReadDebugLogTest
