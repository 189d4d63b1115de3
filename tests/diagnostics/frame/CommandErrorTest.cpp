/*
 * Runs controller commands against a device that is made to fail and checks the records
 * CommandError leaves in the dump tree. Each test first lets a command fail, then hands the same
 * command object to CommandError, which takes the status fields from it and appends a section
 * under the given root. A non-zero low-level status is expected to stand alone in that section,
 * and otherwise the five fields reported by the controller are listed. The order of the sections
 * and the optional variation attribute are checked as well.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "command/ControllerFixture.h"
#include "command/controller/SenseControllerCommand.h"
#include "diagnostics/DumpTestSupport.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"

namespace CommandErrorTest {

namespace {

using namespace DiagnosticsTest;
using Operations::ReadDeviceDiagnosticInfo;
using Identify = SenseControllerCommand<IdentifyControllerTrait>;
using Parameters = SenseControllerCommand<SenseControllerParametersTrait>;

// A sender whose driver reports its own failure code, -1, after the request
// reached the controller; the controller's fields of the answer are filled too.
class DriverCodeDevice : public CommandTest::ControllerDevice {
public:
    // The base call comes first so that the request is really processed, and the statuses are set
    // afterwards so that it cannot overwrite them. 0xFFFFFFFF is -1 in 32 bits. The command and
    // SCSI statuses are non-zero on purpose: the test expects them to be left out beside a
    // low-level failure.
    bool sendBMICCommand(BmicCommand& command) const override
    {
        ControllerDevice::sendBMICCommand(command);
        command.Request().lowLevelStatus = 0xFFFFFFFFu;
        command.Request().commandStatus = 4;
        command.Request().scsiStatus = 2;
        return false;
    }
};

using Error = std::vector<std::string>; // type, name, value

// Returns each record as type, name and value for comparison as a whole. The checks inside are
// EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
// void.
std::vector<Error> errorsOf(NodePtr const& section)
{
    std::vector<Error> errors;
    for (NodePtr const& error : children(section)) {
        EXPECT_EQ(error->first, Tree::ATTR_NAME_ERROR);
        EXPECT_EQ(keys(error),
                  (std::vector<std::string>{Tree::ATTR_NAME_NAME, Tree::ATTR_NAME_TYPE, Tree::ATTR_NAME_VALUE}));
        errors.push_back({text(error, Tree::ATTR_NAME_TYPE), text(error, Tree::ATTR_NAME_NAME),
                          text(error, Tree::ATTR_NAME_VALUE)});
    }
    return errors;
}

TEST(CommandError, AFailedSendLeavesItsStatusFieldsInPlaceOfTheSection)
{
    struct Case {
        char const* label;
        std::function<void(CommandTest::ControllerDevice&)> fail;
        bool driverCode;
        std::vector<Error> errors;
    };
    // The number of hex digits follows the field's type: 4 as a WORD becomes 0x0004, while a zero
    // BYTE becomes 0x00. Zero fields are listed too, so a refusal without sense data still gives
    // five records.
    std::vector<Error> const controllerRefusal = {{"WORD", "wCommandStatus", "0x0004"},
                                                  {"BYTE", "bScsiStatus", "0x00"},
                                                  {"BYTE", "bSenseKey", "0x00"},
                                                  {"BYTE", "bASC", "0x00"},
                                                  {"BYTE", "bASCQ", "0x00"}};
    // EINVAL is 22, hence 0x00000016 in the transport case. In the check condition case the
    // arguments 5, 0x24 and 0 come back as sense key, ASC and ASCQ, together with command status 1
    // and SCSI status 2.
    Case const cases[] = {
        {"transport", [](CommandTest::ControllerDevice& d) { d.driver().FailNext(1, EINVAL); }, false,
         {{"INT32", "i32LowLevelStatus", "0x00000016"}}},
        {"driver code", [](CommandTest::ControllerDevice&) {}, true, {{"INT32", "i32LowLevelStatus", "0xFFFFFFFF"}}},
        {"command status", [](CommandTest::ControllerDevice& d) { d.commandStatuses = {4}; }, false,
         controllerRefusal},
        {"check condition", [](CommandTest::ControllerDevice& d) { d.FailNextWithSense(1, 5, 0x24, 0); }, false,
         {{"WORD", "wCommandStatus", "0x0001"},
          {"BYTE", "bScsiStatus", "0x02"},
          {"BYTE", "bSenseKey", "0x05"},
          {"BYTE", "bASC", "0x24"},
          {"BYTE", "bASCQ", "0x00"}}},
    };
    for (Case const& c : cases) {
        // The overriding sender is used for the driver code case alone. Its own override supplies
        // the failure, so the fail function of that case is empty.
        std::unique_ptr<CommandTest::ControllerDevice> device(c.driverCode ? new DriverCodeDevice()
                                                                           : new CommandTest::ControllerDevice());
        c.fail(*device);
        Identify identify;
        // The command has to run and fail first, since CommandError reads the status that this
        // call leaves in the command object.
        ASSERT_FALSE(identify(*device)) << c.label;

        NodePtr const root = section("root");
        ReadDeviceDiagnosticInfo::CommandError(identify, "IDENTIFY_CONTROLLER", root, nullptr);
        // Fatal on a wrong count, because the next line indexes the first child.
        ASSERT_EQ(children(root).size(), 1u) << c.label;
        NodePtr const failed = children(root)[0];
        EXPECT_EQ(failed->first, Tree::ATTR_NAME_STRUCTURE) << c.label;
        // A null variation must leave the attribute out entirely and not write an empty one.
        EXPECT_EQ(keys(failed), std::vector<std::string>{Tree::ATTR_NAME_NAME}) << c.label;
        EXPECT_EQ(text(failed, Tree::ATTR_NAME_NAME), "IDENTIFY_CONTROLLER") << c.label;
        EXPECT_EQ(errorsOf(failed), c.errors) << c.label;
    }
}

TEST(CommandError, RecordsFollowTheirCallsWithTheirVariations)
{
    CommandTest::ControllerDevice device;
    // Two entries, one for each of the two commands sent below, so that both fail.
    device.commandStatuses = {4, 4};
    NodePtr const root = section("root");
    // A section that was in the tree beforehand, so the test can show that new records go behind
    // it.
    NodePtr const earlier = DumpTree::appendNode(root, Tree::ATTR_NAME_STRUCTURE, DumpTree::attributesOf(*section("HELD")));

    Identify identify;
    Parameters parameters;
    ASSERT_FALSE(identify(device));
    ReadDeviceDiagnosticInfo::CommandError(identify, "IDENTIFY_CONTROLLER", root, nullptr);
    ASSERT_FALSE(parameters(device));
    // Recorded straight after its own call. The tree shows the failures in the order in which
    // CommandError was called.
    ReadDeviceDiagnosticInfo::CommandError(parameters, "CONTROLLER_PARAMETERS", root,
                                           Tree::ATTR_VALUE_VARIATION_MNP_SINCE_RESET);

    std::vector<NodePtr> const sections = children(root);
    ASSERT_EQ(sections.size(), 3u);
    // Compares the node pointers and not the text, so an equal copy put in place of the earlier
    // section would fail.
    EXPECT_EQ(sections[0].get(), earlier.get());
    EXPECT_EQ(text(sections[1], Tree::ATTR_NAME_NAME), "IDENTIFY_CONTROLLER");
    EXPECT_EQ(keys(sections[1]), std::vector<std::string>{Tree::ATTR_NAME_NAME});
    EXPECT_EQ(text(sections[2], Tree::ATTR_NAME_NAME), "CONTROLLER_PARAMETERS");
    EXPECT_EQ(keys(sections[2]), (std::vector<std::string>{Tree::ATTR_NAME_NAME, Tree::ATTR_NAME_VARIATION}));
    EXPECT_EQ(text(sections[2], Tree::ATTR_NAME_VARIATION), Tree::ATTR_VALUE_VARIATION_MNP_SINCE_RESET);
    // Command status 4 with no low-level failure gives the full set: one WORD and four BYTE
    // fields.
    EXPECT_EQ(errorsOf(sections[1]).size(), 5u);
    EXPECT_EQ(errorsOf(sections[2]).size(), 5u);
}

} // namespace

}  // namespace CommandErrorTest
