// Status messages as "Message" elements: one per message, about the device
// it names; the message of a section that could not be collected.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GeneratorFixtures.h"
#include "sdl/presenter/KVRPresenter.h"

namespace StatusMessagesTest {

namespace {

using namespace GeneratorFixtures;
using TVKSDL_PRIVATE::CKVRPresenter;

// Checks how the generator turns device states and failed structures into "Message" elements. Each
// test builds a device tree with useDevices, calls the generator on it and compares the elements
// made, either as a dump of everything below "Errors" or as short lines from messagesOf.
// AddStructureErrorMessages takes only the structure, so its test first sets the generator's
// current device and current "Errors" element. The last two tests share FAILING_DRIVES and reach
// the same messages by ProcessDeviceStatus alone and by the full walk of ProcessDevice.
char const AC[] = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";

TEST_F(GeneratorTest, StatusMessageNamesItsDevice)
{
    useDevices({{"A1", AC, ""}});
    PropertyPtr const errors = newElement("Errors");
    PropertyPtr const made = generator.AddStatusMessage(devices.at("A1"), errors, "Cache disabled", "Warning");
    // The returned element is already linked below "Errors", so a caller can go on adding to it in
    // place.
    EXPECT_EQ(made->pParent(), errors);
    std::string const name = CKVRPresenter::marketingName(devices.at("A1"));
    EXPECT_EQ(dumpChildren(errors), "Message id=\"A1\" marketingName=\"" + name +
                                        "\" message=\"Cache disabled\" severity=\"Warning\"\n");

    // A device outside any tree has no unique identifier, so no "id".
    DevicePtr const loose(new StandInDevice(AC, "loose"));
    generator.AddStatusMessage(loose, errors, "Not responding", "Critical");
    // The first message is still in the element, so the second child is the one to look at.
    // Counting the attribute tells a missing "id" from an empty one.
    EXPECT_EQ((*std::next(errors->beginChild()))->attributes().count("id"), 0u);
}

TEST_F(GeneratorTest, SectionThatWasNotCollected)
{
    useDevices({{"A1", AC, ""}});
    generator.m_pCurrentDevice = devices.at("A1");
    generator.m_pCurrentErrors = newElement("Errors");
    std::string const name = CKVRPresenter::marketingName(devices.at("A1"));
    // The variation is shown in parentheses after the name. The member becomes a row below the
    // message, with "bMode" shown as "Mode", while the bit position beside it gives no row.
    Node const withVariation{
        "ATTR_NAME_STRUCTURE",
        {{"ATTR_NAME_NAME", "SENSE_CONFIGURATION"}, {"ATTR_NAME_VARIATION", "Since Reset"}},
        {Node{"ATTR_NAME_MEMBER", {{"ATTR_NAME_NAME", "bMode"}, {"ATTR_NAME_VALUE", "0x01"}}, {}},
         Node{"ATTR_NAME_BIT_POSITION", {{"ATTR_NAME_VALUE", "0"}}, {}}}};
    Node const plain{"ATTR_NAME_STRUCTURE", {{"ATTR_NAME_NAME", "SENSE_CONFIGURATION"}}, {}};
    generator.AddStructureErrorMessages(build(withVariation));
    generator.AddStructureErrorMessages(build(plain));
    EXPECT_EQ(dumpChildren(generator.m_pCurrentErrors),
              "Message id=\"A1\" marketingName=\"" + name +
                  "\" message=\"Did not collect diagnostics for section: Sense Configuration (Since Reset)\" "
                  "severity=\"Info\"\n"
                  "  MetaProperty id=\"Mode\" value=\"0x01\"\n"
                  "Message id=\"A1\" marketingName=\"" +
                  name + "\" message=\"Did not collect diagnostics for section: Sense Configuration\" severity=\"Info\"\n");

    // Without an "Errors" element the message is made but goes nowhere.
    generator.m_pCurrentErrors = PropertyPtr();
    // No expectation follows: the test passes when the call returns although the current element
    // is null.
    generator.AddStructureErrorMessages(build(plain));
}

// A controller with two failed drives, the second also on a lost path.
std::vector<DeviceRow> const FAILING_DRIVES = {
    {"A1", AC, ""},
    {"D1", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "A1", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}}},
    {"D2",
     "ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
     "A1",
     {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"},
      {"ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE"}}},
};

// Text order puts "Redundant..." before "The physical...", so D2's path warning comes ahead of its
// failure, although its row lists the failed status first.
char const FAILED_DRIVE[] = "The physical drive has failed.";
char const LOST_PATH[] = "Redundant Path Failure: The physical drive is degraded due to the loss of a redundant path.";

// "id severity message" of each message below `element`.
Texts messagesOf(PropertyPtr const& element)
{
    Texts lines;
    for (auto child = element->beginChild(); child != element->endChild(); ++child) {
        // Children of other kinds are skipped, so the result holds messages only, in element
        // order.
        if ((*child)->name() == "Message") {
            lines.push_back((*child)->getAttribute("id") + " " + (*child)->getAttribute("severity") + " " +
                            (*child)->getAttribute("message"));
        }
    }
    return lines;
}

TEST_F(GeneratorTest, SubtreeMessagesGoDepthFirstEachInTextOrder)
{
    useDevices(FAILING_DRIVES);
    PropertyPtr const errors = newElement("Errors");
    generator.ProcessDeviceStatus(devices.at("A1"), errors);
    Texts const messages = messagesOf(errors);
    // The controller's own messages (if any) come first, then each drive's,
    // one element per device even for the same text.
    Texts const drives = {std::string("D1 Critical ") + FAILED_DRIVE, std::string("D2 Warning ") + LOST_PATH,
                          std::string("D2 Critical ") + FAILED_DRIVE};
    // Stops the test before end() - 3 could reach in front of the first message.
    ASSERT_GE(messages.size(), drives.size());
    EXPECT_EQ(Texts(messages.end() - 3, messages.end()), drives);
    // Adding 3 to i, rather than taking 3 from the unsigned size, cannot wrap. With five messages
    // it visits 0 and 1, the controller's own.
    for (std::size_t i = 0; i + 3 < messages.size(); ++i) {
        EXPECT_EQ(messages[i].substr(0, 3), "A1 ");
    }
    std::string const driveName = CKVRPresenter::marketingName(devices.at("D2"));
    // The last message is D2's, so it carries the drive's marketing name and not that of the
    // controller the walk began at.
    EXPECT_EQ((*std::prev(errors->endChild()))->getAttribute("marketingName"), driveName);
}

TEST_F(GeneratorTest, EveryShownDeviceCarriesItsSubtreesMessages)
{
    useDevices(FAILING_DRIVES);
    PropertyPtr const report = newElement("KVRReport");
    generator.ProcessDevice(devices.at("root"), report, false, false);
    PropertyPtr const controller = *report->beginChild();
    // "Errors" is expected as a device element's first child, ahead of the elements of the devices
    // below it.
    PropertyPtr const controllerErrors = *controller->beginChild();
    ASSERT_EQ(controllerErrors->name(), "Errors");
    Texts const all = messagesOf(controllerErrors);
    EXPECT_EQ(Texts(all.end() - 3, all.end()),
              (Texts{std::string("D1 Critical ") + FAILED_DRIVE, std::string("D2 Warning ") + LOST_PATH,
                     std::string("D2 Critical ") + FAILED_DRIVE}));
    std::vector<PropertyPtr> const children(controller->beginChild(), controller->endChild());
    PropertyPtr const secondDrive = children.back();
    ASSERT_EQ(secondDrive->getAttribute("id"), "D2");
    // D2 has its own two messages only; D1's failure shows at the controller above both drives but
    // not at a sibling.
    EXPECT_EQ(messagesOf(*secondDrive->beginChild()),
              (Texts{std::string("D2 Warning ") + LOST_PATH, std::string("D2 Critical ") + FAILED_DRIVE}));
    // The walk leaves the current element at the last device it showed, so later structure errors
    // would be added there.
    EXPECT_EQ(generator.m_pCurrentErrors, *secondDrive->beginChild());
}

} // namespace

}  // namespace StatusMessagesTest
