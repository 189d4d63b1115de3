/*
 * Checks the text that ModRoot::DumpOperations writes for a device tree, and the helpers that make
 * names and values readable. Fake devices of three kinds are hung below a real root, and
 * FakeOperation objects registered in each kind's list supply availability, arguments and
 * associations. Those lists are static, so the fixture empties the root's list before each test
 * and resets all of them afterwards. Most tests compare the dump without its date line, which
 * dumpAfterDate checks and cuts off; the last three call the text helpers directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>

#include "common/containers/CloneableInherit.h"
#include "common/containers/SharedPtr.h"
#include "core/MIRTMod.h"
#include "core/MIRTModVocabulary.h"
#include "core/operations/Capability.h"
#include "core/operations/DeviceOperation.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "core/operations/FilterReturn.h"
#include "core/tree/DeviceAssociation.h"
#include "core/tree/DeviceComposite.h"
#include "core/tree/ModRoot.h"
#include "sim/platform/SimulatedPlatform.h"

namespace {

using DevicePtr = Common::shared_ptr<Core::Device>;
namespace MIRT = Interface::MIRTMod;
namespace Caps = Interface::MIRTMod::Capability;

// A device of a given type and identity that re-enumeration keeps (nothing
// rediscovers it). Each Kind has its own operation list.
template <int Kind>
class Fake : public Common::CloneableInherit<Core::DeviceComposite, DevicePtr, Fake<Kind>>,
             public DeviceOperationRegistry<Fake<Kind>> {
public:
    // The type is stored as an ordinary attribute, so the dump can read it as it reads the others;
    // it decides which section a controller lands in. The identity stays a plain member.
    Fake(std::string const& type, std::string const& identity) : m_identity(identity)
    {
        this->Receive(Core::Attribute(MIRT::Device::ATTR_NAME_TYPE, Core::AttributeValue(type)));
    }
    // A clone gets a fresh registry base instead of a copied one. The operation list belongs to
    // the Kind, not to the object, so original and clone still share it.
    Fake(Fake const& other)
        : Common::CloneableInherit<Core::DeviceComposite, DevicePtr, Fake<Kind>>(other),
          DeviceOperationRegistry<Fake<Kind>>(), m_identity(other.m_identity)
    {
    }
    std::string toStringImpl() const override { return m_identity; }
    // Two fakes are equal only when both Kind and identity match: Fake<1> and Fake<2> with the
    // same identity differ, because the cast to the other instantiation gives null.
    bool operator==(Core::Device const& other) const override
    {
        auto const* same = dynamic_cast<Fake const*>(&other);
        return same != nullptr && same->m_identity == m_identity;
    }
    bool isDeletable() const override { return false; }
    // Ignores the visitor and reports a default result, so an operation performed on a fake
    // through this path adds nothing to the tree.
    Core::OperationReturn performImpl(Core::VisitorDevice&) override { return Core::OperationReturn(); }

    void set(std::string const& name, Core::AttributeValue const& value) { this->Receive(Core::Attribute(name, value)); }

private:
    std::string m_identity;
};

using Controller = Fake<1>;
using Array = Fake<2>;
using Drive = Fake<3>;

// An operation of any device class whose availability, argument description
// and association are given by the test.
class FakeOperation : public Core::DeviceOperation, public Core::CapabilityPublisher {
public:
    FakeOperation(std::string const& name, int type) : Core::DeviceOperation(TYPE_MODIFIER_DEFAULT), m_name(name), m_type(type) {}

    std::string nameImpl() const override { return m_name; }
    int eTypeImpl() const override { return m_type; }

    // Builds a new filter on each call from the current reason and comment. A test can therefore
    // still change those fields after registering the operation, up to the moment of the dump.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override
    {
        return Common::shared_ptr<Core::Filter>(new Refusal(reason, comment));
    }

    // Without a describe function the root capability stays bare and the operation is listed by
    // name alone. The test for an empty function matters, as calling one would throw
    // std::bad_function_call.
    Common::shared_ptr<Core::Capability> getCapabilityPtr(DevicePtr) override
    {
        Common::shared_ptr<Core::Capability> root(new Core::Capability());
        if (describe) {
            describe(*root);
        }
        return root;
    }

    using Core::DeviceOperation::visit;
    // Plays the part of an association operation: it fills a new association with the associated
    // device and then hands it to the visited device. With an empty associationName it changes
    // nothing, so a test that sets the name must set associated too.
    Core::OperationReturn visit(Core::Device& device) override
    {
        if (!associationName.empty()) {
            Common::shared_ptr<Core::DeviceAssociation> association(new Core::DeviceAssociation(associationName));
            association->receive(associated);
            device.receive(association);
        }
        return Core::OperationReturn();
    }

    // Empty means the operation is available. The comment below it counts only when a reason is
    // given.
    std::string reason;
    std::string comment;
    std::function<void(Core::Capability&)> describe;
    std::string associationName;
    DevicePtr associated;

private:
    // Holds its own copies of both strings, so a filter does not depend on the operation that made
    // it.
    class Refusal : public Core::Filter {
    public:
        Refusal(std::string reason, std::string comment) : m_reason(std::move(reason)), m_comment(std::move(comment)) {}
        Core::FilterReturn applyImpl(DevicePtr) const override
        {
            // Returned untouched when there is no reason, which the dump treats as available;
            // assigning a reason turns it into a refusal.
            Core::FilterReturn answer;
            if (!m_reason.empty()) {
                answer = m_reason.c_str();
                if (!m_comment.empty()) {
                    answer.Comment(m_comment.c_str());
                }
            }
            return answer;
        }

    private:
        std::string m_reason;
        std::string m_comment;
    };

    std::string m_name;
    int m_type;
};

using FakeOperationPtr = Common::shared_ptr<FakeOperation>;

// Returns the concrete pointer type so that tests can fill in the public fields. The list shares
// the same object, so fields set after push_back still take effect.
FakeOperationPtr operation(std::string const& name, int type)
{
    return FakeOperationPtr(new FakeOperation(name, type));
}

// One argument with two values, the first the default.
void blinkArgument(Core::Capability& root)
{
    Common::shared_ptr<Core::Capability> argument(new CapabilityClass(
        Core::AttributeValue("ATTR_NAME_BLINK"), Core::AttributeValue(Caps::ATTR_VALUE_INSTANCE_TYPE_STRING),
        Core::AttributeValue(Caps::ATTR_VALUE_CARDINALITY_SINGLE), Core::AttributeValue(Caps::ATTR_VALUE_ACTION_ABSOLUTE),
        Core::AttributeValue(Caps::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
    root.Subscribe(argument);
    // The first flag marks the default: the dump prints "(default)" after ATTR_VALUE_BLINK_ON and
    // nothing after ATTR_VALUE_BLINK_OFF. The values appear in the order subscribed.
    argument->Subscribe(Common::shared_ptr<Core::Capability>(new CapabilityInstance(Core::AttributeValue("ATTR_VALUE_BLINK_ON"), true, false)));
    argument->Subscribe(Common::shared_ptr<Core::Capability>(new CapabilityInstance(Core::AttributeValue("ATTR_VALUE_BLINK_OFF"), false, true)));
}

class OperationDump : public ::testing::Test {
protected:
    // Copied while the fixture is constructed, before SetUp clears the static list; taken any
    // later, the copy would be empty and TearDown would restore nothing.
    Core::OperationRegistry::OperationList savedRootOperations = DeviceOperationRegistry<Schema::ModRoot>::sm_operations;
    // A plain view of the object for calling DumpOperations; root holds the owning side, so this
    // pointer must not be deleted.
    Schema::ModRoot* rootObject = new Schema::ModRoot();
    DevicePtr root = rootObject->getDevicePtr();

    // Leaves the root without operations, so that the dump shows just the devices and operations a
    // test adds itself.
    void SetUp() override { DeviceOperationRegistry<Schema::ModRoot>::sm_operations.clear(); }
    // The lists outlive the fixture. An operation left in one would show up in later tests, for
    // instance in the one that expects no operation headings at all.
    void TearDown() override
    {
        DeviceOperationRegistry<Schema::ModRoot>::sm_operations = savedRootOperations;
        Controller::sm_operations.clear();
        Array::sm_operations.clear();
        Drive::sm_operations.clear();
    }

    // The dump without its date line, after checking that line's form:
    // "Date captured: " and the C library's ctime text ("Wed Dec 16 10:11:34 2026\n").
    std::string dumpAfterDate()
    {
        std::string const text = rootObject->DumpOperations();
        std::string const lead = "Date captured: ";
        // A pattern for the 25 characters of ctime text, newline included: A and a stand for a
        // letter, # for a digit, and the rest must match exactly.
        std::string const form = "Aaa Aaa ## ##:##:## ####\n";
        // The length is tested here so that the loop can index text without running past its end.
        bool matches = text.compare(0, lead.size(), lead) == 0 && text.size() >= lead.size() + form.size();
        for (std::size_t i = 0; matches && i < form.size(); ++i) {
            char const c = text[lead.size() + i];
            switch (form[i]) {
            case 'A':
            case 'a': matches = std::isalpha(static_cast<unsigned char>(c)) != 0; break;
            // Position 8 is the first character of the day of the month, which ctime pads with a
            // blank below 10, as in " 2".
            case '#': matches = std::isdigit(static_cast<unsigned char>(c)) != 0 || (i == 8 && c == ' '); break;
            default: matches = c == form[i];
            }
        }
        EXPECT_TRUE(matches) << text;
        // With the 15 characters of the lead, 40 are cut off. On a mismatch the whole text comes
        // back, so the caller's own comparison fails too and shows it.
        return matches ? text.substr(lead.size() + form.size()) : text;
    }

    // Attributes are set before the root receives the controller. The name and slot make up the
    // section heading, as in "Controller:    Vela Array K8i\tSlot:3".
    Common::shared_ptr<Controller> addController(std::string const& identity, std::string const& marketingName,
                                                 std::string const& slot, std::string const& type =
                                                     "ATTR_VALUE_TYPE_ARRAY_CONTROLLER")
    {
        Common::shared_ptr<Controller> controller(new Controller(type, identity));
        controller->set("ATTR_NAME_MARKETING_NAME", Core::AttributeValue(marketingName));
        controller->set("ATTR_NAME_SLOT", Core::AttributeValue(slot));
        root->receive(controller);
        return controller;
    }
};

// The revision comes from the same function the program offers, so the expected text does not have
// to be edited when it changes.
std::string const versionLines =
    std::string("\nMIRTAPI Version: 6.15.11.0-") + MIRT::SCMRevision() + " 2022-11-01\n\n\n";

TEST_F(OperationDump, EmptyTreeGivesTheHeaderOnly)
{
    EXPECT_EQ(dumpAfterDate(), versionLines);
}

TEST_F(OperationDump, OneControllerWithAnArray)
{
    auto controller = addController("AC:1", "Vela Array K8i", "3");
    controller->set("ATTR_NAME_STATUS", Core::AttributeValue("ATTR_VALUE_STATUS_OK"));
    Common::shared_ptr<Array> array(new Array("ATTR_VALUE_TYPE_ARRAY", "AC:1,A:1"));
    controller->receive(array);
    // This drive is never received by the controller or the array. It is reachable only through
    // the association, so the dump names it there and gives it no block of its own.
    Common::shared_ptr<Drive> drive(new Drive("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "AC:1,PD:7"));
    drive->set(MIRT::Device::ATTR_NAME_UNIQUE_ID, Core::AttributeValue("AC:1,PD:7"));

    auto blink = operation("OPERATION_WRITE_DEVICE_BLINK", Core::DeviceOperation::OPERATION_TYPE_WRITE);
    blink->describe = blinkArgument;
    auto ofa = operation("OPERATION_READ_OFA_STATUS", Core::DeviceOperation::OPERATION_TYPE_READ);
    // A reason without further setup moves the operation to the unsupported list, where the reason
    // is shown in readable form and the comment on a line below.
    ofa->reason = MIRT::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
    ofa->comment = "The controller does not report it.";
    // Registered out of byte order: the dump sorts the names.
    Controller::sm_operations.push_back(blink);
    Controller::sm_operations.push_back(ofa);
    Controller::sm_operations.push_back(
        operation("OPERATION_READ_ARRAY_CONTROLLER_INFO", Core::DeviceOperation::OPERATION_TYPE_READ));
    Array::sm_operations.push_back(operation("OPERATION_READ_ARRAY_INFO", Core::DeviceOperation::OPERATION_TYPE_READ));
    auto associate = operation("OPERATION_ASSOCIATION_ARRAY_PHYSICAL_DRIVE",
                               Core::DeviceOperation::OPERATION_TYPE_ASSOCIATION);
    // The association operation is not listed among the array's supported operations; its effect
    // appears under "Device Associations" instead.
    associate->associationName = "ASSOCIATION_ARRAY_PHYSICAL_DRIVE";
    associate->associated = drive;
    Array::sm_operations.push_back(associate);

    std::string const rule50 = std::string(50, '-');
    // Kept apart because it is expected twice: in the controller's own block and again at the end,
    // after the arrays. Argument and value names stay raw here, while operation names are made
    // readable.
    std::string const controllerOperations =
        "ATTR_VALUE_TYPE_ARRAY_CONTROLLER Supported Operations\n\t" + rule50 + "\n"
        "\t\tRead Array Controller Info\n"
        "\t\tWrite Device Blink\n"
        "\t\t" + std::string(63, '.') + "\n"
        "         Class: ATTR_NAME_BLINK \n"
        "                     Instance:\t ATTR_VALUE_BLINK_ON (default)\n"
        "                     Instance: ATTR_VALUE_BLINK_OFF\n"
        "\n"
        "\n"
        "\tUnsupported Operations\n\t" + rule50 + "\n"
        "\t\tRead Ofa Status :\tNot Applicable\n"
        "\t\t\tComment: The controller does not report it.\n"
        "\n\n";
    // Attributes are expected sorted by name, not in the order set: Status was set after Slot and
    // Type before both, yet they appear as Slot, Status, Type. The value prefix goes as well, so
    // ATTR_VALUE_STATUS_OK becomes "Ok".
    std::string const expected =
        versionLines +
        "\n" + std::string(80, '=') + "\n"
        "Controller:    Vela Array K8i\tSlot:3\n\n"
        "Controller Attributes\n" + std::string(47, '-') + "\n"
        "\tMarketing Name : Vela Array K8i\n"
        "\tSlot : 3\n"
        "\tStatus : Ok\n"
        "\tType : Array Controller\n"
        "\tUnique Id : AC:1\n"
        "\n"
        "\n\tVela Array K8i 3 Controller Device: " + controllerOperations +
        "\n"
        "\n"
        "Controller: Vela Array K8i Slot 3\tDevice: ATTR_VALUE_TYPE_ARRAY \n" + std::string(64, '=') + "\n\n"
        "\tType : Array\n"
        "\tUnique Id : AC:1,A:1\n"
        "\n"
        "\n\tVela Array K8i 3 Controller Device: ATTR_VALUE_TYPE_ARRAY Supported Operations\n\t" + rule50 + "\n"
        "\t\tRead Array Info\n"
        "\n"
        "\n"
        "\tDevice Associations\n\t" + std::string(38, '-') + "\n"
        "\t\tArray Physical Drive\n"
        "\t\t\tAC:1,PD:7\n"
        "\n"
        "\n"
        "\n"
        "\n"
        "\n\tController:    Vela Array K8i\tSlot:3" + controllerOperations;
    EXPECT_EQ(dumpAfterDate(), expected);
}

TEST_F(OperationDump, SectionsOrderAndWhatIsLeftOut)
{
    // Added in the order A, B, C, D so that neither insertion order nor slot order gives the
    // expected B, D, C, A.
    addController("HBA:1", "Adapter A", "1", "ATTR_VALUE_TYPE_HBA");
    addController("AC:2", "Controller B", "2");
    addController("FAC:3", "Broken C", "3", "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER");
    addController("AC:4", "Controller D", "4");
    std::string const text = dumpAfterDate();
    std::size_t const b = text.find("Controller:    Controller B\tSlot:2\n");
    std::size_t const d = text.find("Controller:    Controller D\tSlot:4\n");
    std::size_t const c = text.find("Controller:    Broken C\tSlot:3\n");
    std::size_t const a = text.find("Controller:    Adapter A\tSlot:1\n");
    // These must stop the test: npos is the largest size_t, so a missing adapter section would
    // otherwise pass the "less than" check against it.
    ASSERT_NE(b, std::string::npos);
    ASSERT_NE(d, std::string::npos);
    ASSERT_NE(c, std::string::npos) << "a failed controller's section holds the records of what failed it";
    ASSERT_NE(a, std::string::npos);
    EXPECT_LT(b, d);
    EXPECT_LT(d, c) << "failed controllers follow the working ones";
    EXPECT_LT(c, a) << "adapters follow every array controller";
    // A device without operations has no operation headings.
    EXPECT_EQ(text.find("Supported Operations"), std::string::npos);
    // Needs its own search, since the capital S in "Supported Operations" keeps the previous one
    // from matching "Unsupported Operations".
    EXPECT_EQ(text.find("Unsupported Operations"), std::string::npos);
    EXPECT_EQ(text.find("Device Associations"), std::string::npos);
}

TEST_F(OperationDump, StreamGetsTheSameTextDeviceByDevice)
{
    // Many drives below one controller: the stream must get them one block
    // at a time, never the whole text in one write.
    auto controller = addController("AC:1", "Vela Array K8i", "3");
    for (int index = 0; index < 40; ++index) {
        std::string const identity = "AC:1,PD:" + std::to_string(index);
        Common::shared_ptr<Drive> drive(new Drive("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", identity));
        drive->set(MIRT::Device::ATTR_NAME_UNIQUE_ID, Core::AttributeValue(identity));
        controller->receive(drive);
    }
    // Gathers the text and remembers the longest single write, which is how a dump sent in one
    // piece would be noticed.
    struct Writes : Common::OutputStream {
        std::string text;
        unsigned long largest = 0;
        void Accept(char const* data, unsigned long const& length) override
        {
            text.append(data, length);
            largest = std::max(largest, length);
        }
    } writes;
    rootObject->DumpOperations(writes);
    std::string const whole = rootObject->DumpOperations();
    // The date lines may differ by a second; the rest is the same text.
    std::size_t const afterDate = whole.find('\n') + 1;
    EXPECT_EQ(writes.text.substr(writes.text.find('\n') + 1), whole.substr(afterDate));
    // Index 39 is the last drive added, so finding it shows that the compared text reaches the end
    // of the tree.
    EXPECT_NE(whole.find("\tUnique Id : AC:1,PD:39\n"), std::string::npos);
    // The largest write must stay below a tenth of the total: of 10000 characters, at most 999 at
    // once. With 41 devices of similar size, one block per write stays well under that.
    EXPECT_LT(writes.largest * 10, writes.text.size()) << "largest write " << writes.largest << " of " << writes.text.size();
}

TEST_F(OperationDump, ValuesAreEscapedAndListsJoined)
{
    auto controller = addController("AC:1", "M", "S");
    // The ampersand has to be escaped before the slash; the other way round, the & in "&#x2F;"
    // would itself become "&amp;".
    controller->set("ATTR_NAME_NODE", Core::AttributeValue("a&b/c"));
    Common::list<Core::AttributeValue> levels;
    levels.push_back(Core::AttributeValue("ATTR_VALUE_LEVELS_RAID_5"));
    levels.push_back(Core::AttributeValue("x|y"));
    // Each element is translated on its own before joining: the first loses the ATTR_VALUE_LEVELS_
    // prefix and becomes "Raid 5", the second has no prefix and is only escaped.
    controller->set("ATTR_NAME_LEVELS", Core::AttributeValue(levels));
    controller->set("ATTR_NAME_EMPTY_LIST", Core::AttributeValue(Common::list<Core::AttributeValue>()));
    std::string const text = dumpAfterDate();
    EXPECT_NE(text.find("\tNode : a&amp;b&#x2F;c\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\tLevels : Raid 5, x&#x7C;y\n"), std::string::npos) << text;
    // An empty list still gets its line, with nothing after the colon and blank.
    EXPECT_NE(text.find("\tEmpty List : \n"), std::string::npos) << text;
}

// A device's text never starts a line of the dump nor reaches it raw:
// control characters and bytes that are not UTF-8 are replaced.
TEST_F(OperationDump, DeviceTextIsShownCleaned)
{
    // The UTF-8 form of U+FFFD, the replacement character. One stands for each replaced byte, so
    // "\r\n" gives two and "\r\n\xff" gives three.
    std::string const R = "\xEF\xBF\xBD";
    auto controller = addController("AC:1", "Vela\r\nController: K8i", "3\x1b[2J");
    controller->set("ATTR_NAME_SERIAL_NUMBER", Core::AttributeValue("SN\r\n\xff"));
    std::string const text = dumpAfterDate();
    // The line break inside the name must not start a forged heading. Of the escape sequence only
    // the control character is replaced; "[2J" remains as harmless plain text.
    EXPECT_NE(text.find("Controller:    Vela" + R + R + "Controller: K8i\tSlot:3" + R + "[2J\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\tSerial Number : SN" + R + R + R + "\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("\x1b"), std::string::npos);
}

TEST_F(OperationDump, PasswordValuesAreMasked)
{
    auto controller = addController("AC:1", "M", "S");
    auto login = operation("OPERATION_WRITE_LOGIN", Core::DeviceOperation::OPERATION_TYPE_WRITE);
    login->describe = [](Core::Capability& tree) {
        // Built like the blink argument except for its name and the password instance type.
        Common::shared_ptr<Core::Capability> argument(new CapabilityClass(
            Core::AttributeValue("ATTR_NAME_PASSWORD"), Core::AttributeValue(Caps::ATTR_VALUE_INSTANCE_TYPE_PASSWORD),
            Core::AttributeValue(Caps::ATTR_VALUE_CARDINALITY_SINGLE),
            Core::AttributeValue(Caps::ATTR_VALUE_ACTION_ABSOLUTE),
            Core::AttributeValue(Caps::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
        tree.Subscribe(argument);
        argument->Subscribe(Common::shared_ptr<Core::Capability>(
            new CapabilityInstance(Core::AttributeValue("hunter2"), true, true)));
    };
    Controller::sm_operations.push_back(login);
    std::string const text = dumpAfterDate();
    EXPECT_EQ(text.find("hunter2"), std::string::npos);
    // The value has seven characters and the mask eight asterisks, so the mask does not mirror its
    // length. The default mark is still shown.
    EXPECT_NE(text.find("Instance:\t ******** (default)\n"), std::string::npos) << text;
}

// The date line carries exactly what the C library's ctime writes for the
// moment the platform's wall clock shows (day of month padded with a blank,
// no carriage return): the capture time is read through the seam.
TEST_F(OperationDump, DateLineIsTheCtimeTextOfThePlatformClock)
{
    // Uses the reentrant ctime_r with its own buffer; the text needs 26 bytes including the
    // terminator. It follows the current TZ, so it must be called after the zone is set.
    auto ctimeOf = [](std::time_t seconds) {
        char text[32] = {};
        return std::string(ctime_r(&seconds, text) != nullptr ? text : "");
    };
    // While this platform exists the dump takes its time from the clock set below, which makes an
    // exact comparison possible.
    Sim::SimulatedPlatform sim;
    struct Case {
        char const* zone;
        std::time_t seconds;
    };
    // A one-digit day, a two-digit day, and a zone that moves the date.
    for (Case const& c : {Case{"UTC0", 1772409600 + 3 * 3600 + 4 * 60 + 5}, Case{"UTC0", 1797447909},
                          Case{"XYZ-9", 1797447909 + 20 * 3600}}) {
        // POSIX offsets count westward, so XYZ-9 lies nine hours ahead of UTC: the third case is
        // 15:05:09 in UTC but 00:05:09 on the following day there. tzset makes the C library take
        // up the new value.
        setenv("TZ", c.zone, 1);
        tzset();
        sim.SetWallClock(c.seconds);
        std::string const text = rootObject->DumpOperations();
        EXPECT_EQ(text.substr(0, text.find('\n') + 1), "Date captured: " + ctimeOf(c.seconds)) << c.zone;
    }
    // TZ belongs to the whole process, so it is removed and read again to keep the last zone out
    // of later tests.
    unsetenv("TZ");
    tzset();
}

// The report's records of a device stand in its block for the record
// attributes it holds itself; a device the report does not show keeps its
// own.
TEST_F(OperationDump, ReportRecordsStandForTheDevicesOwn)
{
    auto shown = addController("AC:1", "Shown", "1");
    shown->set(MIRT::Device::ATTR_NAME_UNIQUE_ID, Core::AttributeValue("AC:1"));
    shown->set("ATTR_NAME_SENSE_FEATURE_FAILURE", Core::AttributeValue("Command Status 0x0001"));
    // Held by the device but absent from the records below, so it must vanish from this dump.
    shown->set("ATTR_NAME_CACHE_CONFIG_STATUS_FAILURE", Core::AttributeValue("stale"));
    auto unshown = addController("AC:2", "Unshown", "2");
    unshown->set(MIRT::Device::ATTR_NAME_UNIQUE_ID, Core::AttributeValue("AC:2"));
    unshown->set("ATTR_NAME_SENSE_FEATURE_FAILURE", Core::AttributeValue("its own"));
    // Keyed by the device's unique id. AC:2 gets no entry, which is the case of a device the
    // report does not show.
    Schema::ModRoot::DeviceRecords records;
    records["AC:1"].Receive("ATTR_NAME_SENSE_FEATURE_FAILURE", Core::AttributeValue("Command Status 0x0001"));
    records["AC:1"].Receive("ATTR_NAME_VPD_PAGE_80_FAILURE", Core::AttributeValue("Low Level Status 0x00000005"));
    struct Text : Common::OutputStream {
        std::string text;
        void Accept(char const* data, unsigned long const& length) override { text.append(data, length); }
    } out;
    rootObject->DumpOperations(out, &records);
    // Cuts the text at the second controller's heading. If that heading were missing, first would
    // take everything and second would be empty, failing its check below.
    std::string const first = out.text.substr(0, out.text.find("Controller:    Unshown"));
    std::string const second = out.text.substr(first.size());
    // The record takes its sorted place among the device's own attributes, with "Sense" ahead of
    // "Slot".
    EXPECT_NE(first.find("\tSense Feature Failure : Command Status 0x0001\n\tSlot : 1\n"), std::string::npos) << first;
    EXPECT_NE(first.find("\tVpd Page 80 Failure : Low Level Status 0x00000005\n"), std::string::npos) << first;
    EXPECT_EQ(first.find("stale"), std::string::npos) << "a record the report does not show is none";
    EXPECT_NE(second.find("\tSense Feature Failure : its own\n"), std::string::npos) << second;
    EXPECT_NE(shown->getValueFor("ATTR_NAME_CACHE_CONFIG_STATUS_FAILURE"), "") << "the device itself is not changed";
    // A later dump without records shows the device's own again.
    EXPECT_NE(dumpAfterDate().find("\tCache Config Status Failure : stale\n"), std::string::npos);
}

TEST_F(OperationDump, EachCallListsTheTreeAsItIsThen)
{
    // Taken before the controller is added and compared again at the end, so a result that shared
    // storage with a later dump would be caught.
    std::string const first = dumpAfterDate();
    addController("AC:1", "Later", "9");
    std::string const second = dumpAfterDate();
    EXPECT_EQ(first, versionLines);
    EXPECT_NE(second.find("Controller:    Later\tSlot:9"), std::string::npos);
    EXPECT_EQ(first, versionLines) << "the first result is the caller's own copy";
}

TEST(OperationDumpText, ReadableText)
{
    struct Case {
        std::string in;
        std::string out;
    };
    // The first letter is raised and letters inside a word are lowered, but a letter after an
    // underscore keeps its case: "mixedCase_word" gives "Mixedcase word". Each underscore becomes
    // a blank, even a leading one, and text from a line break on is dropped.
    Case const cases[] = {
        {"ARRAY_CONTROLLER", "Array Controller"},
        {"READ_OFA_STATUS", "Read Ofa Status"},
        {"mixedCase_word", "Mixedcase word"},
        {"ABC\nDEF", "Abc"},
        {"", ""},
        {"_X", " X"},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(Schema::readableText(c.in), c.out) << c.in;
    }
}

TEST(OperationDumpText, EscapeAndReplace)
{
    struct Case {
        std::string in;
        std::string out;
    };
    // Text that already looks escaped is escaped again: "&lt;" becomes "&amp;lt;", so it is
    // displayed just as the device gave it.
    Case const cases[] = {
        {"a&b/c", "a&amp;b&#x2F;c"},
        {"&lt;", "&amp;lt;"},
        {"<>\"'%|", "&lt;&gt;&quot;&#x27;&#x25;&#x7C;"},
        {"/dev/sg1", "&#x2F;dev&#x2F;sg1"},
        {"plain", "plain"},
    };
    for (Case const& c : cases) {
        std::string text = c.in;
        Schema::EscapeHTML(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
    std::string text = "aXa";
    Schema::NSPReplace(text, "a", "aa");
    EXPECT_EQ(text, "aaXaa") << "inserted text is not searched again";
    // An empty search text must leave the string alone, as it would otherwise match at every
    // position.
    Schema::NSPReplace(text, "", "z");
    EXPECT_EQ(text, "aaXaa");
}

TEST(OperationDumpText, TranslateAttributeAndOperation)
{
    struct Case {
        std::string name;
        std::string value;
        std::string readableName;
        std::string readableValue;
    };
    // The value prefix follows from the attribute name: ATTR_NAME_STATUS removes
    // ATTR_VALUE_STATUS_ but not ATTR_VALUE_OTHER_. Only values that carried the prefix are
    // recased, which is why "PXY&#x2F;12" keeps its capital F while "A&#x2F;B" ends as "A&#x2f;b".
    Case const cases[] = {
        {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK", "Status", "Ok"},
        {"ATTR_NAME_SERIAL_NUMBER", "PXY/12", "Serial Number", "PXY&#x2F;12"},
        {"ATTR_NAME_STATUS", "ATTR_VALUE_OTHER_OK", "Status", "ATTR_VALUE_OTHER_OK"},
        {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ABC\nDEF", "Status", "Abc"},
        {"ATTR_NAME_MARKETING_NAME", "Vela Array K16i", "Marketing Name", "Vela Array K16i"},
        // A name without the usual prefix keeps its own words and value prefix.
        {"CUSTOM_FLAG", "CUSTOM_FLAG_ON", "Custom Flag", "On"},
        {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED", "Status", "Failed"},
        // Escaped first, then every prefix goes (one the removal closes up too).
        {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_A/ATTR_VALUE_STATUS_B", "Status", "A&#x2f;b"},
        {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ATTR_VALUE_STATUS_X", "Status", "X"},
    };
    for (Case const& c : cases) {
        std::string name;
        std::string value;
        Schema::TranslateAttribute(c.name, c.value, name, value);
        EXPECT_EQ(name, c.readableName);
        EXPECT_EQ(value, c.readableValue) << c.value;
    }
    // Asked again, and after another name, each name keeps its own words.
    for (int round = 0; round < 2; ++round) {
        // The second call writes into the string that still holds the first result, so it must
        // replace the text and not append to it.
        std::string readable;
        Schema::TranslateOperation("OPERATION_READ_ARRAY_CONTROLLER_INFO", readable);
        EXPECT_EQ(readable, "Read Array Controller Info");
        Schema::TranslateOperation("OPERATION_WRITE_DEVICE_BLINK", readable);
        EXPECT_EQ(readable, "Write Device Blink");
    }
}

} // namespace
