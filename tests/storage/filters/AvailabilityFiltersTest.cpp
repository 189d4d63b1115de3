/*
 * Runs the storage availability filters on small device trees and compares each answer, flattened
 * to one string, with the expected text. Most tests put attributes on the controller of a fresh
 * Tree and then ask about both the controller and the drive below it, which must get the same
 * answer because the filter looks up to the controller. The extended drive map filter searches
 * down the tree instead. A new Tree for each table row keeps one row's attributes from leaking
 * into the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/TypedDevice.h"
#include "command/structures/ControllerStructures.h"
#include "common/containers/CopyPtr.h"
#include "core/operations/FilterReturn.h"
#include "core/MIRTModVocabulary.h"
#include "core/tree/ModRoot.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/discovery/ControllerDiscoveryBench.h"
#include "storage/filters/FilterControllerStatus.h"
#include "storage/filters/FilterControllerStatusForDiscovery.h"
#include "storage/filters/FilterControllerStatusNoEncryptionLockoutCheck.h"
#include "storage/filters/FilterExtendedDrivemapController.h"
#include "storage/filters/FilterOFAStatus.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerAvailabilityVocabulary.h"

namespace AvailabilityFiltersTest {

namespace {

using namespace StorageTest;
namespace AC = Interface::StorageMod::ArrayController;
namespace Reason = Interface::MIRTMod::UnavailableOperationReason;

// The reasons are spelled out as text instead of being taken from the vocabulary, so the tests pin
// the exact strings the filters hand out.
std::string const OFA_ACTIVE = "ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE";
std::string const NOT_OK = "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK";
std::string const LOCKED = "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED";
std::string const SED_WAIT = "ATTR_VALUE_UNAVAILABLE_REASON_MANAGED_SED_WAITING_ON_CONTROLLER_PASSWORD";
std::string const NO_MAPS = "ATTR_VALUE_UNAVAILABLE_REASON_EXTENDED_DRIVEMAP_NOT_SUPPORTED";
char const* const COMMENT = Core::FilterReturn::ATTR_NAME_UNAVAILABLE_REASON_COMMENT;

// "" when allowed, else the reason and, after a bar, the comment.
std::string answerOf(Core::FilterReturn const& answer)
{
    if (answer.isAllowed()) {
        // An allowed answer has to be bare. One that still carries attributes yields a text that
        // no case expects, so the comparison fails.
        return answer.beginAttribute() == answer.endAttribute() ? "" : "allowed with attributes";
    }
    std::string text = answer.getValueFor(Reason::ATTR_NAME_UNAVAILABLE_REASON);
    // The comment is optional: a refusal for missing extended drive maps carries none, so its text
    // is the reason without a bar.
    if (answer.hasAttribute(COMMENT)) {
        text += "|" + answer.getValueFor(COMMENT);
    }
    return text;
}

// A root with a controller (extended drive maps as given) and a drive below
// it, and a host bus adapter with a drive of its own.
struct Tree {
    DevicePtr root = (new Schema::ModRoot())->getDevicePtr();
    // Held by its own type and not as a DevicePtr, because the tests call ArrayController methods
    // such as SetStatusReadFailed on it.
    Common::shared_ptr<Schema::ArrayController> controller;
    DevicePtr drive = typed("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "AC:1,PD:1");
    DevicePtr adapter = typed("ATTR_VALUE_TYPE_HBA", "HBA:1");
    DevicePtr adapterDrive = typed("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "HBA:1,PD:1");

    explicit Tree(bool extendedDriveMaps = false)
        : controller(new Schema::ArrayController("handle", false, 64, 256, "1"))
    {
        Common::copy_ptr<_IDENTIFY_CONTROLLER> identify;
        // Bit 0x40 of byte 145 in the identify data is what makes the controller report extended
        // drive maps. It has to be set before InitializeSupport is given the data.
        reinterpret_cast<unsigned char*>(identify.get())[145] = extendedDriveMaps ? 0x40 : 0x00;
        controller->InitializeSupport(identify, Common::copy_ptr<_SENSE_FEATURE>(), false);
        root->receive(controller);
        controller->receive(drive);
        root->receive(adapter);
        adapter->receive(adapterDrive);
    }
};

TEST(AvailabilityFilters, OnlineFirmwareActivation)
{
    // Starts with the bar that answerOf puts between reason and comment, so OFA_ACTIVE + comment
    // is a complete expected answer.
    std::string const comment =
        "|The controller is performing Online Firmware Activation or delay <= 1 minute, config changes are disabled.";
    struct Case {
        std::string status; // "" leaves the attribute out
        int refuseWhenPending;
        std::string answer;
        // Comes last and has a default, so rows that do not test a report's read can leave it out.
        bool reportRead = false;
    };
    // The setting decides for a pending and for an unread status: 0 allows both, 1 refuses both. A
    // delaying status passes with either value, and flushing is refused even with 0.
    Case const cases[] = {
        {"", 1, ""},
        {AC::ATTR_VALUE_OFA_STATUS_NOT_RUNNING, 1, ""},
        {AC::ATTR_VALUE_OFA_STATUS_NOT_RUNNING_LAST_ATTEMPT_FAILED, 1, ""},
        {AC::ATTR_VALUE_OFA_STATUS_NOT_RUNNING_LAST_ATTEMPT_ABORTED, 1, ""},
        {AC::ATTR_VALUE_OFA_STATUS_NOT_ENABLED, 1, ""},
        {AC::ATTR_VALUE_OFA_STATUS_INITIATE_DELAYING, 0, ""},
        {AC::ATTR_VALUE_OFA_STATUS_INITIATE_DELAYING, 1, ""},
        {AC::ATTR_VALUE_OFA_STATUS_INITIATE_PENDING, 0, ""},
        {AC::ATTR_VALUE_OFA_STATUS_INITIATE_PENDING, 1, OFA_ACTIVE + comment},
        {AC::ATTR_VALUE_OFA_STATUS_FLUSHING, 0, OFA_ACTIVE + comment},
        {AC::ATTR_VALUE_OFA_STATUS_RESETTING, 1, OFA_ACTIVE + comment},
        {AC::ATTR_VALUE_OFA_STATUS_UNKNOWN, 0, OFA_ACTIVE + comment},
        // Unread: what a pending activation refuses is refused.
        {AC::ATTR_VALUE_OFA_STATUS_NOT_READ, 0, ""},
        {AC::ATTR_VALUE_OFA_STATUS_NOT_READ, 1,
         OFA_ACTIVE + "|The controller's Online Firmware Activation status could not be read: it may be performing "
                      "one, config changes are disabled."},
        // The report's reads go on: a discovery that a pending activation
        // stops, an unread status does not.
        {AC::ATTR_VALUE_OFA_STATUS_NOT_READ, 1, "", true},
        {AC::ATTR_VALUE_OFA_STATUS_INITIATE_PENDING, 1, OFA_ACTIVE + comment, true},
        {AC::ATTR_VALUE_OFA_STATUS_FLUSHING, 1, OFA_ACTIVE + comment, true},
    };
    for (Case const& c : cases) {
        Tree tree;
        if (!c.status.empty()) {
            put(tree.controller, AC::ATTR_NAME_OFA_STATUS, c.status);
        }
        // The controller is converted explicitly because the elements of a braced list must share
        // one type for the loop to deduce it. The drive carries no status of its own, so its
        // answer shows that the filter climbs to the controller.
        for (DevicePtr const& device : {DevicePtr(tree.controller), tree.drive}) {
            EXPECT_EQ(answerOf(FilterOFAStatus(c.refuseWhenPending, c.reportRead).applyImpl(device)), c.answer)
                << c.status << " setting " << c.refuseWhenPending << (c.reportRead ? ", a report's read" : "");
        }
    }
}

TEST(AvailabilityFilters, OnlineFirmwareActivationWithoutController)
{
    Tree tree;
    // The adapter is no array controller, so its flushing status must not count. A filter that
    // accepted any parent would refuse adapterDrive here.
    put(tree.adapter, AC::ATTR_NAME_OFA_STATUS, AC::ATTR_VALUE_OFA_STATUS_FLUSHING);
    EXPECT_EQ(answerOf(FilterOFAStatus(1).applyImpl(tree.adapterDrive)), "");
    // Without a device there is no activation to wait for, so the answer is allowed. The
    // controller status filters take the opposite view and refuse a null device.
    EXPECT_EQ(answerOf(FilterOFAStatus(1).applyImpl(DevicePtr())), "");
}

TEST(AvailabilityFilters, ControllerStatus)
{
    std::string const notOk = NOT_OK + "|Controller attr ATTR_NAME_STATUS is not OK";
    std::string const locked =
        LOCKED + "|The controller is locked due to a missing Encryption boot password - (pBootPasswordStatus->wStatus & BIT1)";
    std::string const waiting = SED_WAIT + "|The Controller is waiting for the user to input the adapter password";
    struct Case {
        std::string status; // "" leaves the attribute out
        std::string locked;
        std::string waiting;
        std::string withoutLockCheck;
        std::string full;
    };
    // The rows fix the order of the checks: status first, then the lock, then the drive password.
    // With both flags set, a not-OK status gives notOk, an OK one gives locked, and waiting shows
    // only once the lock is FALSE. The status must match exactly, so a trailing space already
    // makes it not OK, and a missing status is refused too.
    Case const cases[] = {
        {AC::ATTR_VALUE_STATUS_OK, "", "", "", ""},
        {"", "", "", notOk, notOk},
        {AC::ATTR_VALUE_STATUS_NOT_OK, "", "", notOk, notOk},
        {"ATTR_VALUE_STATUS_OK ", "", "", notOk, notOk},
        {AC::ATTR_VALUE_STATUS_NOT_OK, AC::ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE,
         AC::ATTR_VALUE_CONTROLLER_MANAGED_SED_WAITING_ON_CONTROLLER_PASSWORD_TRUE, notOk, notOk},
        {AC::ATTR_VALUE_STATUS_OK, AC::ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE,
         AC::ATTR_VALUE_CONTROLLER_MANAGED_SED_WAITING_ON_CONTROLLER_PASSWORD_TRUE, "", locked},
        {AC::ATTR_VALUE_STATUS_OK, AC::ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_FALSE,
         AC::ATTR_VALUE_CONTROLLER_MANAGED_SED_WAITING_ON_CONTROLLER_PASSWORD_TRUE, "", waiting},
        {AC::ATTR_VALUE_STATUS_OK, AC::ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_FALSE,
         AC::ATTR_VALUE_CONTROLLER_MANAGED_SED_WAITING_ON_CONTROLLER_PASSWORD_FALSE, "", ""},
        // A state whose read failed refuses as the state would.
        {AC::ATTR_VALUE_STATUS_OK, AC::ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_UNKNOWN,
         AC::ATTR_VALUE_CONTROLLER_MANAGED_SED_WAITING_ON_CONTROLLER_PASSWORD_FALSE, "",
         LOCKED + "|The controller's boot password status could not be read: it may be locked"},
        {AC::ATTR_VALUE_STATUS_OK, AC::ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_FALSE,
         AC::ATTR_VALUE_CONTROLLER_MANAGED_SED_WAITING_ON_CONTROLLER_PASSWORD_UNKNOWN, "",
         SED_WAIT + "|The controller's self-encrypting drive management status could not be read: it may be "
                    "waiting for the adapter password"},
    };
    for (Case const& c : cases) {
        Tree tree;
        if (!c.status.empty()) {
            put(tree.controller, AC::ATTR_NAME_STATUS, c.status);
        }
        // An empty string leaves the attribute out, which is not the same as UNKNOWN: with status
        // OK, absent lock and password attributes allow the operation, while an unknown one
        // refuses it.
        if (!c.locked.empty()) {
            put(tree.controller, AC::ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED, c.locked);
        }
        if (!c.waiting.empty()) {
            put(tree.controller, AC::ATTR_NAME_CONTROLLER_MANAGED_SED_WAITING_ON_CONTROLLER_PASSWORD, c.waiting);
        }
        for (DevicePtr const& device : {DevicePtr(tree.controller), tree.drive}) {
            // This filter looks at the status alone, so its column stays empty for the locked,
            // waiting and unknown rows as long as the status is OK.
            EXPECT_EQ(answerOf(FilterControllerStatusNoEncryptionLockoutCheck().applyImpl(device)), c.withoutLockCheck)
                << c.status << " " << c.locked << " " << c.waiting;
            EXPECT_EQ(answerOf(FilterControllerStatus().applyImpl(device)), c.full)
                << c.status << " " << c.locked << " " << c.waiting;
        }
    }
}

TEST(AvailabilityFilters, ControllerStatusForDiscovery)
{
    // A failed status read on a controller that was OK until then leaves
    // discovery to run; any other not-OK state, before or after it, does not,
    // and neither do the other filters.
    std::string const notOk = NOT_OK + "|Controller attr ATTR_NAME_STATUS is not OK";
    std::string const otherState = AC::ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_CONTROLLER_MODE;
    struct Case {
        char const* what;
        // Replayed in order on one controller, because the answer depends on the history and not
        // just on the last state: "OK", "read" allows discovery, but "read" alone is refused,
        // since no OK status came before it.
        std::vector<std::string> steps;  // "read" a failed status read, "OK", or a not-OK state
        std::string forDiscovery;
    };
    Case const cases[] = {
        {"OK", {"OK"}, ""},
        {"no status", {}, notOk},
        {"a failed status read", {"OK", "read"}, ""},
        {"a failed read on a controller not OK already", {"OK", otherState, "read"}, notOk},
        {"another state after the failed read", {"OK", "read", otherState}, notOk},
        {"a failed read without any status before it", {"read"}, notOk},
        {"OK again after a failed read", {"OK", "read", "OK"}, ""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Tree tree;
        for (std::string const& step : c.steps) {
            if (step == "OK") {
                // Written straight to the attribute. After "OK", "read", "OK" this must be enough
                // to make both filters allow the operation again.
                put(tree.controller, AC::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_OK);
            } else if (step == "read") {
                tree.controller->SetStatusReadFailed();
            } else {
                tree.controller->SetControllerStatusNotOk(step);
            }
        }
        // Read back from the controller after the steps, this gives the expected answer of the
        // stricter filter. For "OK", "read" the two filters part ways: discovery is allowed while
        // the other one refuses.
        bool const ok = tree.controller->hasAttributeAndIs(AC::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_OK);
        // The "no status" row has no steps, and back() on an empty vector is undefined, so the
        // empty check has to come first.
        if (!c.steps.empty() && c.steps.back() == "read") {
            // The controller still says what is wrong with it.
            EXPECT_EQ(valueOf(tree.controller, AC::ATTR_NAME_CONTROLLER_STATE),
                      AC::ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR);
        }
        for (DevicePtr const& device : {DevicePtr(tree.controller), tree.drive}) {
            EXPECT_EQ(answerOf(FilterControllerStatusForDiscovery().applyImpl(device)), c.forDiscovery);
            EXPECT_EQ(answerOf(FilterControllerStatusNoEncryptionLockoutCheck().applyImpl(device)), ok ? "" : notOk);
        }
    }
    EXPECT_EQ(answerOf(FilterControllerStatusForDiscovery().applyImpl(DevicePtr())), notOk);
}

TEST(AvailabilityFilters, ControllerStatusOfFailedControllerOrNone)
{
    Tree tree;
    // A failed controller has a type of its own, yet for the drive below it the filter must accept
    // it as the controller and read its status.
    DevicePtr failed = typed("ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER", "FAC:2");
    DevicePtr below = typed("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "FAC:2,PD:1");
    tree.root->receive(failed);
    failed->receive(below);
    put(failed, AC::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_OK);
    EXPECT_EQ(answerOf(FilterControllerStatus().applyImpl(below)), "");
    // The drive's only parent is the host bus adapter, so there is no array controller to ask and
    // the filter refuses. The prefix comparison pins the reason and leaves the comment after it
    // open.
    EXPECT_EQ(answerOf(FilterControllerStatus().applyImpl(tree.adapterDrive)).substr(0, NOT_OK.size()), NOT_OK);
    EXPECT_EQ(answerOf(FilterControllerStatusNoEncryptionLockoutCheck().applyImpl(DevicePtr())).substr(0, NOT_OK.size()),
              NOT_OK);
}

TEST(AvailabilityFilters, ExtendedDriveMaps)
{
    Tree supporting(true);
    EXPECT_EQ(answerOf(FilterExtendedDrivemapController().applyImpl(supporting.controller)), "");
    // The search goes down: from the root it finds the controller, from a
    // drive below it none.
    EXPECT_EQ(answerOf(FilterExtendedDrivemapController().applyImpl(supporting.root)), "");
    // The drive is refused although the controller right above it supports the maps, because this
    // filter does not look upwards.
    EXPECT_EQ(answerOf(FilterExtendedDrivemapController().applyImpl(supporting.drive)), NO_MAPS);
    EXPECT_EQ(answerOf(FilterExtendedDrivemapController().applyImpl(DevicePtr())), NO_MAPS);

    // The same tree with the identify bit clear, so the refusal below can come only from the
    // missing support and not from the shape of the tree.
    Tree plain(false);
    EXPECT_EQ(answerOf(FilterExtendedDrivemapController().applyImpl(plain.controller)), NO_MAPS);
    // A device that only says it is a controller does not support them.
    DevicePtr impostor = typed(AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, "AC:9");
    EXPECT_EQ(answerOf(FilterExtendedDrivemapController().applyImpl(impostor)), NO_MAPS);
}

} // namespace

}  // namespace AvailabilityFiltersTest
