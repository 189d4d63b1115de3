// Starting and stopping the controller's performance monitoring (A7h, A9h)
// and reading a sample (A8h) through a simulated controller: the commands
// sent, the arguments, the sample tree for each record version, filters and
// argument descriptions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/MIRTModVocabulary.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/DriveDumpBench.h"
#include "diagnostics/SimulatedControllerSetup.h"
#include "diagnostics/performance/ReadPMSData.h"
#include "diagnostics/performance/WriteSetPMSState.h"
#include "sim/drivers/Bytes.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/devices/logical/Array.h"
#include "storage/devices/logical/LogicalDrive.h"

namespace PerformanceMonitoringTest {

namespace {

using namespace DiagnosticsTest;
using Bytes = std::vector<std::uint8_t>;
namespace DM = Interface::DiagnosticMod::ArrayController;
namespace MIRT = Interface::MIRTMod;
namespace Result = Interface::MIRTMod::OperationReturn;
namespace UR = Interface::MIRTMod::UnavailableOperationReason;

constexpr std::uint8_t START = 0xA7;
constexpr std::uint8_t SAMPLE = 0xA8;
constexpr std::uint8_t STOP = 0xA9;
// Both unit counts size the areas that sampleRecord builds. For version 100, 32 volume records of
// 64 bytes from offset 88 put the physical area at 88 + 32 * 64 = 2136. A changed count moves the
// physical area and the record's total length with it.
constexpr unsigned LOGICAL_UNITS = 32;  // the set-up controller's
constexpr unsigned PHYSICAL_UNITS = 128;

// Fixture for operations performed on the controller itself. Each test starts with a fresh
// controller, and tests that loop over a case table call newController again so that no case sees
// commands or state left by the one before.
class PerformanceMonitoring : public ::testing::Test, protected SimulatedControllerSetup {
protected:
    void SetUp() override { newController(); }

    // Takes ownership of `made`, which must come from new, and frees it once the last shared
    // pointer goes. Arguments are set in the order given. One that is to be absent has to be left
    // out of `args`, since an entry with a null value would still be passed on as an argument.
    Core::OperationReturn perform(Core::DeviceOperation* made, std::vector<std::pair<char const*, char const*>> args)
    {
        Common::shared_ptr<Core::DeviceOperation> const operation(made);
        for (auto const& argument : args) {
            operation->SetArgument(Core::DeviceOperation::ArgumentEntry(
                Core::DeviceOperation::ACTION_VALUE,
                Core::DeviceOperation::Argument(argument.first, Core::AttributeValue(argument.second))));
        }
        return controller->perform(operation);
    }

    // Counts over the controller's command log, not since the last call, so callers take a count
    // before the operation and compare the difference.
    unsigned count(std::uint8_t opcode) const { return static_cast<unsigned>(commandsOf(opcode).size()); }

    // Gives "-" for an attribute the result does not have, which keeps an absent attribute apart
    // from one that is present but empty. Case tables use "-" as the expected value for "must not
    // be there".
    static std::string value(Core::OperationReturn const& result, char const* name)
    {
        return result.hasAttribute(name) ? result.getValueFor(name) : std::string("-");
    }
};

// ---- start and stop ----------------------------------------------------------

TEST_F(PerformanceMonitoring, StateArgumentsAndCommands)
{
    // `starts` and `stops` are the numbers of A7h and A9h commands the case must add to the log.
    struct Case {
        char const* what;
        char const* state;  // null: absent
        char const* status;
        unsigned starts;
        unsigned stops;
    };
    // The state has to match exactly: a change of case or one trailing blank makes it invalid. A
    // missing argument and a wrong one give different statuses, and neither may reach the
    // controller.
    std::vector<Case> const cases = {
        {"absent", nullptr, Result::ATTR_VALUE_STATUS_ARGUMENT_MISSING, 0, 0},
        {"case changed", "ATTR_VALUE_PMS_STATE_Enabled", Result::ATTR_VALUE_STATUS_ARGUMENT_INVALID, 0, 0},
        {"blank padded", "ATTR_VALUE_PMS_STATE_ENABLED ", Result::ATTR_VALUE_STATUS_ARGUMENT_INVALID, 0, 0},
        {"enabled", DM::ATTR_VALUE_PMS_STATE_ENABLED, Result::ATTR_VALUE_STATUS_SUCCESS, 1, 0},
        {"disabled", DM::ATTR_VALUE_PMS_STATE_DISABLED, Result::ATTR_VALUE_STATUS_SUCCESS, 0, 1},
    };
    for (Case const& c : cases) {
        newController();
        std::vector<std::pair<char const*, char const*>> args;
        // The null state must leave the list empty, as the missing status is given only when the
        // argument was never set.
        if (c.state != nullptr) {
            args.push_back({DM::ATTR_NAME_PMS_STATE, c.state});
        }
        // Taken after newController, so that only what the operation itself sends is counted.
        unsigned const startsBefore = count(START);
        unsigned const stopsBefore = count(STOP);
        Core::OperationReturn const result = perform(new Operations::WriteSetPMSState(), args);
        EXPECT_EQ(value(result, Result::ATTR_NAME_STATUS), c.status) << c.what;
        // Only the refused cases expect neither a start nor a stop, so a sum of 0 picks them out.
        // For these the result must also say which argument was at fault.
        if (c.starts + c.stops == 0) {
            EXPECT_EQ(value(result, Result::ATTR_NAME_ARGUMENT_NAME), DM::ATTR_NAME_PMS_STATE) << c.what;
        }
        EXPECT_EQ(count(START) - startsBefore, c.starts) << c.what;
        EXPECT_EQ(count(STOP) - stopsBefore, c.stops) << c.what;
        // A failure reason belongs to a command the controller refused. Neither success nor a bad
        // argument may carry one.
        EXPECT_EQ(value(result, Result::ATTR_NAME_OPERATION_FAILURE_REASON), "-") << c.what;
    }
    // The commands carry nothing: parameter 0, no data.
    for (Sim::BmicCommand const& command : ciss->BmicCommands()) {
        // Other commands in the log may well carry parameters or data, so the check is limited to
        // the two opcodes.
        if (command.opcode == START || command.opcode == STOP) {
            EXPECT_EQ(command.parameter, 0u);
            EXPECT_TRUE(command.dataOut.empty());
        }
    }
}

// The reason depends on the requested state as well as on the error. The same 5/20h answer means
// "already enabled" for a start and gives no reason at all for a stop. Other failed starts,
// including one that fails below SCSI, are reported as not supported.
TEST_F(PerformanceMonitoring, AFailedStartNamesItsLikelyCause)
{
    // `asc` counts only when `lowLevel` is false. A low-level case fails in the driver and never
    // gets as far as sense data.
    struct Case {
        char const* what;
        bool lowLevel;
        std::uint8_t asc;
        char const* state;
        char const* reason;
    };
    std::vector<Case> const cases = {
        {"5/20h: already running", false, 0x20, DM::ATTR_VALUE_PMS_STATE_ENABLED,
         DM::ATTR_VALUE_OPERATION_FAILURE_REASON_PMS_ALREADY_ENABLED},
        {"5/24h", false, 0x24, DM::ATTR_VALUE_PMS_STATE_ENABLED, "ATTR_VALUE_STATUS_NOT_SUPPORTED"},
        {"below SCSI", true, 0, DM::ATTR_VALUE_PMS_STATE_ENABLED, "ATTR_VALUE_STATUS_NOT_SUPPORTED"},
        {"a failed stop: no reason", false, 0x20, DM::ATTR_VALUE_PMS_STATE_DISABLED, "-"},
    };
    for (Case const& c : cases) {
        newController();
        if (c.lowLevel) {
            // Set after newController, so that the single failure is still there for the
            // operation's own command.
            driver->FailNext(1, EIO);
        } else {
            // Start and stop are both made to fail, because the case's state decides which of them
            // is sent. The key's parameter 0 has to match the one the operation sends, or the
            // failure would not apply.
            ciss->FailAnswer(Sim::BmicKey{START, 0, 0}, 0, checkCondition(5, c.asc, 0));
            ciss->FailAnswer(Sim::BmicKey{STOP, 0, 0}, 0, checkCondition(5, c.asc, 0));
        }
        Core::OperationReturn const result =
            perform(new Operations::WriteSetPMSState(), {{DM::ATTR_NAME_PMS_STATE, c.state}});
        EXPECT_FALSE(static_cast<bool>(result)) << c.what;
        EXPECT_EQ(value(result, Result::ATTR_NAME_OPERATION_FAILURE_REASON), c.reason) << c.what;
        // The two kinds of failure leave different attributes: an error from the driver gives a
        // low-level status, an answer from the controller a SCSI status.
        EXPECT_TRUE(result.hasAttribute(c.lowLevel ? Result::ATTR_NAME_LOW_LEVEL_STATUS : Result::ATTR_NAME_SCSI_STATUS))
            << c.what;
    }
}

// The two filters differ in the family list and in how a pending activation
// counts.
TEST_F(PerformanceMonitoring, Filters)
{
    // One row is checked against both operations: `stateReason` is for setting the state,
    // `dataReason` for reading a sample.
    struct Case {
        char const* family;
        char const* count;  // null: absent
        char const* ofa;
        char const* stateReason;  // null: allowed
        char const* dataReason;
    };
    char const* const notConfigured = "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED";
    char const* const notApplicable = UR::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
    char const* const active = "ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE";
    // A logical drive count of "0" and an absent count are treated alike, as not configured. An
    // unlisted or absent family rules out only the state change. A pending activation blocks the
    // state change but still lets a sample be read, while a flushing one blocks both.
    std::vector<Case> const cases = {
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL, "3", nullptr, nullptr, nullptr},
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ZOBREL, "1", nullptr, nullptr, nullptr},
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL, "0", nullptr, notConfigured, notConfigured},
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL, nullptr, nullptr, notConfigured, notConfigured},
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VELA_ARRAY, "3", nullptr, notApplicable, nullptr},
        {nullptr, "3", nullptr, notApplicable, nullptr},
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL, "3", AC::ATTR_VALUE_OFA_STATUS_INITIATE_PENDING, active,
         nullptr},
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL, "3", AC::ATTR_VALUE_OFA_STATUS_FLUSHING, active, active},
    };
    // One pair of operations serves all rows. The filter gets the controller as an argument, so a
    // new controller for each row is enough.
    Operations::WriteSetPMSState const state;
    Operations::ReadPMSData const data;
    for (Case const& c : cases) {
        AttributeList attributes;
        if (c.count != nullptr) {
            attributes.push_back({AC::ATTR_NAME_LOGICAL_DRIVE_COUNT, c.count});
        }
        if (c.ofa != nullptr) {
            attributes.push_back({AC::ATTR_NAME_OFA_STATUS, c.ofa});
        }
        // A null family goes through as it is and gives the row for a controller without a known
        // family.
        newController(c.family, attributes);
        std::string const where = std::string(c.family ? c.family : "-") + " " + (c.count ? c.count : "-") + " " +
                                  (c.ofa ? c.ofa : "-");
        // The first pair is written with its type because the list's element type is deduced from
        // it. The second can then be given in bare braces, and both operations convert to the
        // common base pointer.
        for (auto const& [operation, reason] :
             {std::pair<Core::DeviceOperation const*, char const*>{&state, c.stateReason}, {&data, c.dataReason}}) {
            Core::FilterReturn const answer = operation->pFilter()->applyImpl(controller);
            EXPECT_EQ(answer.isAllowed(), reason == nullptr) << where << " " << operation->name();
            // The answer is read without asking whether the attribute exists, so an allowed
            // operation is expected to give an empty string here, not the "-" of value().
            EXPECT_EQ(answer.getValueFor(UR::ATTR_NAME_UNAVAILABLE_REASON), reason ? reason : "")
                << where << " " << operation->name();
        }
    }
}

// The capability text is compared whole, so order, indentation and the tab before a default entry
// all count. A default is only a description: ParametersFromTheArguments shows that a left-out
// argument is still refused as missing.
TEST_F(PerformanceMonitoring, ArgumentDescriptions)
{
    Operations::WriteSetPMSState state;
    Operations::ReadPMSData data;
    // An empty device pointer is enough here, so this description must be made without looking at
    // a device.
    EXPECT_EQ(state.getCapabilityPtr(DevicePtr())->getCapsTree(0),
              "Class: ATTR_NAME_PMS_STATE \n"
              "   Instance: ATTR_VALUE_PMS_STATE_ENABLED\n"
              "   Instance: ATTR_VALUE_PMS_STATE_DISABLED\n");
    EXPECT_EQ(data.getCapabilityPtr(controller)->getCapsTree(0),
              "Class: ATTR_NAME_RESET_PMS_COUNTERS \n"
              "   Instance: ATTR_VALUE_RESET_PMS_COUNTERS_TRUE\n"
              "   Instance:\t ATTR_VALUE_RESET_PMS_COUNTERS_FALSE (default)\n"
              "Class: ATTR_NAME_PMS_DATA_TYPE \n"
              "   Instance:\t ATTR_VALUE_PMS_DATA_TYPE_AVERAGES (default)\n"
              "   Instance: ATTR_VALUE_PMS_DATA_TYPE_RAW\n");
    EXPECT_EQ(state.name(), DM::OPERATION_WRITE_SET_PMS_STATE);
    EXPECT_EQ(state.eType(), 1);
    EXPECT_EQ(data.name(), DM::OPERATION_READ_PMS_DATA);
    EXPECT_EQ(data.eType(), 1);
}

// ---- the sample -------------------------------------------------------------

// A sample record of `version` for the set-up controller's unit counts. Its
// areas lie at 88 and after the volume records, or from version 105 at 128
// and after, as its header says. Volume n's counter at k holds
// 1000 (n + 1) + k / 4, physical n's 50000 + 100 n + k / 4. `cut` shortens
// the record the controller returns.
struct SampleRecord {
    Bytes bytes;
    std::uint32_t volumeAt = 88;
    // Has no fixed default, because it follows from the volume area's start, the stride and the
    // number of logical units.
    std::uint32_t physicalAt = 0;
    // Bytes from one volume record to the next: 64 up to version 107, 96 for 108 and 109, 320 from
    // 110 on.
    std::uint32_t stride = 64;
};

// Builds the header first, then the volume area, then the physical area. For version 110 the
// volumes start at 128, the physical area at 128 + 32 * 320 = 10368, and the record ends at 10368
// + 128 * 52 = 17024 bytes. A `cut` of 0 means the whole record; any other value must leave room
// for the header, which is written once more after the cut.
SampleRecord sampleRecord(std::uint32_t version, std::size_t cut = 0)
{
    SampleRecord record;
    record.stride = version > 109 ? 320 : version > 107 ? 96 : 64;
    if (version > 104) {
        record.volumeAt = 128;
    }
    record.physicalAt = record.volumeAt + LOGICAL_UNITS * record.stride;
    std::uint32_t const total = record.physicalAt + PHYSICAL_UNITS * 52;
    // 5464 is also the length of the first read a new controller gets, so the record is never
    // shorter than that unless cut. With the present unit counts the smallest total is 8792 and
    // the lower bound has no effect.
    record.bytes.assign(std::max<std::uint32_t>(total, 5464), 0);
    std::uint8_t* const at = record.bytes.data();
    // Gives each header word a value that tells its offset: a reader that returns 7096 has read
    // offset 96. This must come before the real header fields, which overwrite some of these
    // words, and before the volume records, which up to version 104 begin at 88 and replace the
    // words from there on.
    for (std::uint32_t k = 0; k < 104; k += 4) {
        Sim::PutLE(at, k, 7000 + k, 4);
    }
    Sim::PutLE(at, 4, version, 4);
    // The record states its own length only from version 103 on. Earlier ones hold 0 here, so a
    // reader cannot learn from them that there is more to fetch.
    Sim::PutLE(at, 72, version > 102 ? total : 0, 4);
    Sim::PutLE(at, 76, 0, 4);
    // The reader finds both areas through these two offsets, so they must agree with where the
    // loops below put the records.
    Sim::PutLE(at, 80, record.volumeAt, 4);
    Sim::PutLE(at, 84, record.physicalAt, 4);
    for (std::uint32_t n = 0; n < LOGICAL_UNITS; ++n) {
        for (std::uint32_t k = 0; k < record.stride && k < 320; k += 4) {
            // The value tells both the volume and the word. Volume 2 holds 1000 * 3 = 3000 at
            // offset 0 and 3000 + 35 = 3035 at offset 140.
            Sim::PutLE(at, record.volumeAt + n * record.stride + k, 1000 * (n + 1) + k / 4, 4);
        }
    }
    for (std::uint32_t n = 0; n < PHYSICAL_UNITS; ++n) {
        for (std::uint32_t k = 0; k < 52; k += 4) {
            // Physical drive 3 holds 50000 + 300 = 50300 in its first word. The range starting at
            // 50000 keeps these values apart from volume counters, which stay below 33000.
            Sim::PutLE(at, record.physicalAt + n * 52 + k, 50000 + 100 * n + k / 4, 4);
        }
    }
    if (cut != 0) {
        record.bytes.resize(cut);
        // The stated length is made to match the bytes returned, while the area offsets keep
        // pointing where the uncut record had them. The buffer address is asked for again because
        // a resize may move the bytes.
        Sim::PutLE(record.bytes.data(), 72, version > 102 ? cut : 0, 4);
    }
    return record;
}

// Adds the drives that a sample is matched against. Both kinds have a gap in their numbers, so
// taking records by position instead of by drive number would give wrong counters: the second
// volume would show 2000, not 3000.
class PmsSample : public PerformanceMonitoring {
protected:
    // Logical drives 0 and 2 in an array, physical drives 1 and 3.
    void SetUp() override
    {
        // The count agrees with the two logical drives added below. With 0 or no count the filter
        // would answer "not configured".
        newController(AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL, {{AC::ATTR_NAME_LOGICAL_DRIVE_COUNT, "2"}});
        LogicalDriveMap map;
        map.set(0);
        map.set(2);
        DevicePtr const array(new Schema::Array(0, map, PhysicalDriveMap(), PhysicalDriveMap(), PhysicalDriveMap(),
                                                PhysicalDriveMap(), PhysicalDriveMap(),
                                                Common::list<Schema::Array::LogicalDriveDetails>(),
                                                Schema::Array::SPARE_TYPE_DEDICATED, false));
        // The array goes under the controller first, then the logical drives under the array whose
        // map names them.
        ASSERT_TRUE(controller->receive(array));
        for (unsigned short n : {0, 2}) {
            ASSERT_TRUE(array->receive(DevicePtr(new Schema::LogicalDrive(n, ""))));
        }
        for (unsigned short n : {1, 3}) {
            // Physical drives go directly under the controller. Both get the same address strings,
            // so only the number `n` tells them apart.
            ASSERT_TRUE(controller->receive(DevicePtr(new Schema::PhysicalDrive(
                CommandTest::DeviceInfo({NODE, 0, "CISS:0000000000004001", "CISS:0000000000000000", "PHYSICAL_DRIVE"}),
                n, Schema::PhysicalDrive::DRIVE_TYPE_DATA))));
        }
    }

    // The defaults ask for averages without a reset, which is sent as parameter 0x0C00. A null
    // pointer leaves that argument out altogether.
    Core::OperationReturn sample(char const* reset = DM::ATTR_VALUE_RESET_PMS_COUNTERS_FALSE,
                                 char const* type = DM::ATTR_VALUE_PMS_DATA_TYPE_AVERAGES)
    {
        std::vector<std::pair<char const*, char const*>> args;
        if (reset != nullptr) {
            args.push_back({DM::ATTR_NAME_RESET_PMS_COUNTERS, reset});
        }
        if (type != nullptr) {
            args.push_back({DM::ATTR_NAME_PMS_DATA_TYPE, type});
        }
        return perform(new Operations::ReadPMSData(), args);
    }

    // Gives an empty pointer when the result has no sample tree, so tests can check for presence
    // and absence with the same call.
    static NodePtr treeOf(Core::OperationReturn const& result)
    {
        return result.hasAttribute(DM::ATTR_NAME_PMS_DATA)
                   ? result.getPublicValueFor(DM::ATTR_NAME_PMS_DATA).getAs<NodePtr>()
                   : NodePtr();
    }
};

TEST_F(PmsSample, ParametersFromTheArguments)
{
    struct Case {
        char const* reset;
        char const* type;
        std::uint32_t parameter;  // 0: nothing sent
        char const* status;
        char const* argument;
    };
    // Accepted arguments build on 0x0C00: a reset adds 0x0100 and raw data 0x0200, so both
    // together give 0x0F00. When both arguments are missing the reset argument is the one named,
    // so it is looked at first.
    std::vector<Case> const cases = {
        {DM::ATTR_VALUE_RESET_PMS_COUNTERS_FALSE, DM::ATTR_VALUE_PMS_DATA_TYPE_AVERAGES, 0x0C00,
         Result::ATTR_VALUE_STATUS_SUCCESS, "-"},
        {DM::ATTR_VALUE_RESET_PMS_COUNTERS_TRUE, DM::ATTR_VALUE_PMS_DATA_TYPE_AVERAGES, 0x0D00,
         Result::ATTR_VALUE_STATUS_SUCCESS, "-"},
        {DM::ATTR_VALUE_RESET_PMS_COUNTERS_FALSE, DM::ATTR_VALUE_PMS_DATA_TYPE_RAW, 0x0E00,
         Result::ATTR_VALUE_STATUS_SUCCESS, "-"},
        {DM::ATTR_VALUE_RESET_PMS_COUNTERS_TRUE, DM::ATTR_VALUE_PMS_DATA_TYPE_RAW, 0x0F00,
         Result::ATTR_VALUE_STATUS_SUCCESS, "-"},
        {DM::ATTR_VALUE_RESET_PMS_COUNTERS_FALSE, "RAW", 0, Result::ATTR_VALUE_STATUS_ARGUMENT_INVALID,
         DM::ATTR_NAME_PMS_DATA_TYPE},
        {"TRUE", DM::ATTR_VALUE_PMS_DATA_TYPE_RAW, 0, Result::ATTR_VALUE_STATUS_ARGUMENT_INVALID,
         DM::ATTR_NAME_RESET_PMS_COUNTERS},
        {nullptr, nullptr, 0, Result::ATTR_VALUE_STATUS_ARGUMENT_MISSING, DM::ATTR_NAME_RESET_PMS_COUNTERS},
        {DM::ATTR_VALUE_RESET_PMS_COUNTERS_FALSE, nullptr, 0, Result::ATTR_VALUE_STATUS_ARGUMENT_MISSING,
         DM::ATTR_NAME_PMS_DATA_TYPE},
    };
    // A version 100 record states no length, so a sample takes a single command and the count
    // below can be exact. A version 110 record would cost the first sample a second, longer read.
    ciss->SetReadData(SAMPLE, sampleRecord(100).bytes);
    for (Case const& c : cases) {
        // The cases share one controller and its log, so each is measured against the count before
        // it.
        unsigned const before = count(SAMPLE);
        Core::OperationReturn const result = sample(c.reset, c.type);
        std::string const where = std::string(c.reset ? c.reset : "-") + " " + (c.type ? c.type : "-");
        EXPECT_EQ(value(result, Result::ATTR_NAME_STATUS), c.status) << where;
        EXPECT_EQ(value(result, Result::ATTR_NAME_ARGUMENT_NAME), c.argument) << where;
        std::vector<Sim::BmicCommand> const sent = commandsOf(SAMPLE);
        // 0 can stand for "nothing sent" because the accepted parameters all contain 0x0C00.
        if (c.parameter == 0) {
            EXPECT_EQ(sent.size(), before) << where;
            EXPECT_FALSE(treeOf(result)) << where;
        } else {
            ASSERT_EQ(sent.size(), before + 1) << where;
            EXPECT_EQ(sent.back().parameter, c.parameter) << where;
        }
    }
}

TEST_F(PmsSample, TheTreeFollowsTheRecordVersion)
{
    struct Case {
        std::uint32_t version;
        char const* lastVolumeCounter;  // the last of VOLUME present
        bool histograms;
        char const* lastPhysicalCounter;  // null: no physical children
    };
    // The versions stand on both sides of the changes in layout. Physical records appear in the
    // tree by 104, 108 has the longer volume record, 109 adds a physical field, and 110 brings the
    // histograms.
    std::vector<Case> const cases = {
        {100, "ATTR_NAME_SECTORS_WRITTEN", false, nullptr},
        {104, "ATTR_NAME_AVG_WRITE_LATENCY", false, "ATTR_NAME_MAX_REQUEST_LATENCY"},
        {108, "ATTR_NAME_FLUSH_READ_REQUESTS", false, "ATTR_NAME_MAX_WAIT_TIME_BETWEEN_COMPLETIONS"},
        {109, "ATTR_NAME_FLUSH_READ_REQUESTS", false, "ATTR_NAME_PHYSICAL_FLAGS"},
        {110, "ATTR_NAME_COALESCED_REQUESTS", true, "ATTR_NAME_PHYSICAL_FLAGS"},
    };
    for (Case const& c : cases) {
        // SetUp and not just newController, because the tree has children only for drives the
        // controller knows.
        SetUp();  // a controller of its own: the sample length is remembered per controller
        SampleRecord const record = sampleRecord(c.version);
        ciss->SetReadData(SAMPLE, record.bytes);
        Core::OperationReturn const result = sample();
        ASSERT_TRUE(static_cast<bool>(result)) << c.version << " " << value(result, Result::ATTR_NAME_LOW_LEVEL_STATUS)
                                               << " " << value(result, Result::ATTR_NAME_STATUS);
        NodePtr const root = treeOf(result);
        ASSERT_TRUE(root) << c.version;
        EXPECT_EQ(root->first, DM::ATTR_NAME_PMS_DATA);
        EXPECT_EQ(text(root, "ATTR_NAME_STRUCTURE_VERSION"), std::to_string(c.version));
        // Published whatever the version; from 105 on the areas leave the
        // header's bytes to it.
        EXPECT_NE(text(root, "ATTR_NAME_AVG_DIRTY_CACHE_LINES"), "") << c.version;
        // 7096 is the fill value of offset 96. Up to version 104 that offset lies inside volume
        // 0's record, so the number there is a volume counter and only its presence is checked.
        if (c.version > 104) {
            EXPECT_EQ(text(root, "ATTR_NAME_AVG_DIRTY_CACHE_LINES"), "7096") << c.version;
        }
        EXPECT_EQ(text(root, Tree::ATTR_NAME_TYPE), AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER);

        std::vector<NodePtr> const nodes = children(root);
        std::vector<std::string> names;
        for (NodePtr const& node : nodes) {
            names.push_back(node->first);
        }
        // The record has room for 32 volumes and 128 physical drives, but only the two existing
        // drives of each kind get a node, volumes first.
        std::vector<std::string> expected = {DM::ATTR_NAME_PMS_VOLUME_DATA, DM::ATTR_NAME_PMS_VOLUME_DATA};
        if (c.lastPhysicalCounter != nullptr) {
            expected.insert(expected.end(), 2, DM::ATTR_NAME_PMS_PHYSICAL_DATA);
        }
        // Fatal on a mismatch, because nodes 1 and 3 are used by index below.
        ASSERT_EQ(names, expected) << c.version;
        // Volume 2, read where its record lies: counter k / 4 of drive 2.
        NodePtr const volume = nodes[1];
        EXPECT_EQ(text(volume, Tree::ATTR_NAME_TYPE), "ATTR_VALUE_TYPE_LOGICAL_DRIVE");
        // 1000 * (2 + 1) + 0, the first word of volume 2. A wrong stride or area offset would give
        // another number.
        EXPECT_EQ(text(volume, "ATTR_NAME_LOGICAL_WRITES"), "3000") << c.version;
        EXPECT_NE(text(volume, c.lastVolumeCounter), "") << c.version;
        // The field after the last present one is absent.
        std::vector<std::string> const volumeKeys = keys(volume);
        // Counting the keys is what shows that no field beyond the version's last one was
        // published.
        std::size_t const counters = volumeKeys.size() - 2;  // without type and association
        std::size_t const expectedCounters =
            c.version == 100 ? 8 : c.version == 104 ? 14 : c.version < 110 ? 21 : 22 + 56;
        EXPECT_EQ(counters, expectedCounters) << c.version;
        if (c.histograms) {
            // With histograms there are 22 + 56 = 78 counters. 3079 is word 79 at offset 316, the
            // last word of a 320-byte record, so the histograms are read right up to its end.
            EXPECT_EQ(text(volume, "ATTR_NAME_READ_REQUEST_COUNT_BY_SIZE_2048_"), "3035");
            EXPECT_EQ(text(volume, "ATTR_NAME_WRITE_REQUEST_COUNT_BY_LBA_ZONE_15"), "3079");
        }
        if (c.lastPhysicalCounter != nullptr) {
            NodePtr const physical = nodes[3];
            // Node 3 is the second physical child, drive 3: 50000 + 100 * 3 + 0.
            EXPECT_EQ(text(physical, "ATTR_NAME_READ_REQUESTS"), "50300") << c.version;
            EXPECT_NE(text(physical, c.lastPhysicalCounter), "") << c.version;
        }
    }
}

TEST_F(PmsSample, AssociationsNameTheDrives)
{
    // Version 110 gives children of both kinds.
    ciss->SetReadData(SAMPLE, sampleRecord(110).bytes);
    NodePtr const root = treeOf(sample());
    ASSERT_TRUE(root);
    std::vector<std::string> associations;
    for (NodePtr const& node : children(root)) {
        // Keeps only the first line of the node up to its first closing brace, so that a counter
        // cannot be taken for a drive number. Without a brace, find gives npos, adding 1 wraps to
        // 0, and the empty string fails the checks below.
        associations.push_back(canonicalTree(node)[0].substr(0, canonicalTree(node)[0].find("}") + 1));
    }
    ASSERT_EQ(associations.size(), 4u);
    EXPECT_NE(associations[0].find("DRIVE_NUMBER=u16:0"), std::string::npos) << associations[0];
    EXPECT_NE(associations[1].find("DRIVE_NUMBER=u16:2"), std::string::npos) << associations[1];
    EXPECT_NE(associations[2].find("DEVICE_NUMBER=u16:1"), std::string::npos) << associations[2];
    EXPECT_NE(associations[3].find("DEVICE_NUMBER=u16:3"), std::string::npos) << associations[3];
}

// The first sample takes two reads: one of 5464 bytes, whose header states the full length, and
// one of that length, here 17024. The second sample uses the remembered length at once, but still
// reads again and does not reuse the earlier data.
TEST_F(PmsSample, ASampleIsReadAfreshAtItsFullLength)
{
    SampleRecord const record = sampleRecord(110);
    ciss->SetReadData(SAMPLE, record.bytes);
    ASSERT_TRUE(static_cast<bool>(sample()));
    ASSERT_TRUE(static_cast<bool>(sample()));
    std::vector<unsigned> lengths;
    for (Sim::BmicCommand const& command : commandsOf(SAMPLE)) {
        lengths.push_back(command.transferLength);
    }
    auto const full = static_cast<unsigned>(record.bytes.size());
    EXPECT_EQ(lengths, (std::vector<unsigned>{5464, full, full}));
}

// The record is cut to 8000 bytes while its header still puts the physical area at 10368. Volume
// 2's record, at 768 to 1088, is within the returned bytes, yet it must not be published either.
TEST_F(PmsSample, RecordsPastTheSampleAreNeverRead)
{
    // Version 110 placing its physical area past the record returned: the
    // sample is refused whole, nothing is published from it.
    SampleRecord const record = sampleRecord(110, 8000);
    ciss->SetReadData(SAMPLE, record.bytes);
    Core::OperationReturn const result = sample();
    EXPECT_FALSE(static_cast<bool>(result));
    EXPECT_FALSE(treeOf(result));

    // A failing sample: its failure, no tree.
    ciss->FailAnswer(Sim::BmicKey{SAMPLE, 0x0C00, 0});
    // The failure is set for parameter 0x0C00, the one sample() sends with its default arguments.
    // Other arguments would send another parameter and miss it.
    Core::OperationReturn const failed = sample();
    EXPECT_FALSE(static_cast<bool>(failed));
    EXPECT_TRUE(failed.hasAttribute(Result::ATTR_NAME_SCSI_STATUS));
    EXPECT_FALSE(treeOf(failed));
}

} // namespace

}  // namespace PerformanceMonitoringTest
