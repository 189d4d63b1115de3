/*
 * Checks the device diagnostic read from its caller's side, on small device trees built afresh for
 * the tests. The filter tests hang controllers and devices below a root and run a new filter on
 * each device: a flushing activation on the owning array controller must refuse with a reason and
 * a comment, and an allowed answer must carry no attributes. The last test calls StartDump()
 * directly and shows that the result holds the tree's root itself, so nodes appended afterwards
 * are seen through it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DumpTestSupport.h"
#include "core/MIRTModVocabulary.h"
#include "core/operations/FilterReturn.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "storage/LogicalTree.h"
#include "storage/filters/FilterOFAStatus.h"

namespace DiagnosticReadTest {

namespace {

using namespace DiagnosticsTest;
using Operations::ReadDeviceDiagnosticInfo;
namespace MIRT = Interface::MIRTMod;

char const* const OFA_COMMENT =
    "The controller is performing Online Firmware Activation or delay <= 1 minute, config changes are disabled.";

TEST(DiagnosticRead, IsAReadPerformedOnlyByName)
{
    ReadDeviceDiagnosticInfo operation;
    EXPECT_EQ(operation.name(), "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO");
    EXPECT_EQ(operation.eType(), Core::DeviceOperation::OPERATION_TYPE_READ);
    EXPECT_EQ(operation.typeModifier(), Core::DeviceOperation::TYPE_MODIFIER_ON_REQUEST);
    // Both returned pointers live until the end of the full expression, so two filters exist side
    // by side and equal addresses could only mean a shared one.
    EXPECT_NE(operation.pFilter().get(), operation.pFilter().get()) << "a new filter on every call";
}

TEST(DiagnosticRead, RefusedBelowAControllerRunningAnActivation)
{
    struct Case {
        char const* label;
        char const* ofaStatus; // nullptr: the controller has no status
        bool refused;
    };
    // Flushing is the one state expected to refuse; a pending or delaying activation, and a
    // controller without a status, still allow the read.
    Case const cases[] = {
        {"running", AC::ATTR_VALUE_OFA_STATUS_FLUSHING, true},
        {"pending initiation", AC::ATTR_VALUE_OFA_STATUS_INITIATE_PENDING, false},
        {"delaying", AC::ATTR_VALUE_OFA_STATUS_INITIATE_DELAYING, false},
        {"not running", AC::ATTR_VALUE_OFA_STATUS_NOT_RUNNING, false},
        {"no status", nullptr, false},
    };
    for (Case const& c : cases) {
        // Each case gets its own root and controller, so a status put for one case cannot reach
        // the next.
        DevicePtr const root = SchemaTest::newRoot();
        DevicePtr const controller = SchemaTest::arrayController(root, "ctl");
        if (c.ofaStatus != nullptr) {
            StorageTest::put(controller, AC::ATTR_NAME_OFA_STATUS, c.ofaStatus);
        }
        DevicePtr const array = LogicalTree::addArray(controller, 0, {2});
        DevicePtr const enclosure = SchemaTest::attach(controller, DevicePtr(new Schema::StorageEnclosure(1, "", "BOX")));
        // The controller tests itself as well as every device below it.
        for (DevicePtr const& device :
             {controller, array, LogicalTree::addDrive(array, 0), driveBelow(controller, 2), enclosure}) {
            Core::FilterReturn const answer = ReadDeviceDiagnosticInfo().pFilter()->applyImpl(device);
            EXPECT_EQ(answer.isAllowed(), !c.refused) << c.label << " " << device->toString();
            if (c.refused) {
                EXPECT_EQ(answer.getValueFor(MIRT::UnavailableOperationReason::ATTR_NAME_UNAVAILABLE_REASON),
                          "ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE");
                EXPECT_EQ(answer.getValueFor(Core::FilterReturn::ATTR_NAME_UNAVAILABLE_REASON_COMMENT), OFA_COMMENT);
            } else {
                // An empty attribute range: an allowed answer must not bring along a reason or a
                // comment.
                EXPECT_EQ(answer.beginAttribute(), answer.endAttribute()) << c.label;
            }
        }
    }
}

TEST(DiagnosticRead, AllowedWhereNoArrayControllerOwnsTheDevice)
{
    DevicePtr const root = SchemaTest::newRoot();
    DevicePtr const adapter = SchemaTest::attach(
        root, DevicePtr(new Schema::HostBusAdapter(SchemaTest::deviceInfo("hba", "0", "PCI:1"))));
    DevicePtr const failed = SchemaTest::failedController(root, "gone");
    // A failed controller does not count, even with an activation recorded on it.
    StorageTest::put(failed, AC::ATTR_NAME_OFA_STATUS, AC::ATTR_VALUE_OFA_STATUS_FLUSHING);
    DevicePtr const belowFailed = driveBelow(failed, 3);
    // Checks the setup itself: the activation filter alone refuses this drive, so the allowance
    // expected below must come from how the diagnostic filter treats a failed owner, not from a
    // missing status.
    ASSERT_FALSE(FilterOFAStatus(0).applyImpl(belowFailed).isAllowed()) << "the owner test alone would refuse";

    // The empty pointer is a case of its own: the filter has to answer it without a device to look
    // at, and the failure message avoids calling toString() on it.
    for (DevicePtr const& device : {adapter, driveBelow(adapter, 1), failed, belowFailed, root, DevicePtr()}) {
        Core::FilterReturn const answer = ReadDeviceDiagnosticInfo().pFilter()->applyImpl(device);
        EXPECT_TRUE(answer.isAllowed()) << (device ? device->toString() : "empty");
        EXPECT_EQ(answer.beginAttribute(), answer.endAttribute());
    }
}

TEST(DiagnosticRead, TheRootIsPublishedBeforeTheDumpFillsIt)
{
    DevicePtr const root = SchemaTest::newRoot();
    DevicePtr const drive = driveBelow(SchemaTest::arrayController(root, "ctl"), 4);
    Core::OperationReturn result;
    NodePtr const dumpRoot = ReadDeviceDiagnosticInfo::StartDump(*drive, result);
    // Appended after StartDump() has returned, so the single child counted below proves that the
    // result shares this node instead of holding an earlier copy.
    DumpTree::appendNode(dumpRoot, Tree::ATTR_NAME_STRUCTURE, AttributeMap());

    NodePtr const published = result.getPublicValueFor(Tree::ATTR_NAME_DIAGNOSTIC_DATA).getAs<NodePtr>();
    EXPECT_EQ(published.get(), dumpRoot.get());
    EXPECT_EQ(children(published).size(), 1u);
    EXPECT_TRUE(static_cast<bool>(result));
    EXPECT_EQ(text(dumpRoot, Tree::ATTR_NAME_TYPE), "ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
}

} // namespace

}  // namespace DiagnosticReadTest
