/*
 * Tests how a dump refers to devices elsewhere in the tree. One part converts legacy drive numbers
 * using the drives-per-port attribute of the owning controller and checks when a number must stay
 * unchanged. The other builds selectors, which are small sets of typed attributes, and resolves
 * them with a DeviceFinder from the root, as a reader of the dump would.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "core/MIRTModVocabulary.h"
#include "core/tree/DeviceFinder.h"
#include "diagnostics/DumpTestSupport.h"
#include "diagnostics/frame/DumpAssociations.h"
#include "storage/LogicalTree.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"

namespace DumpAssociationsTest {

namespace {

using namespace DiagnosticsTest;
namespace MIRT = Interface::MIRTMod;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;

// Legacy numbers count seven drives to a port: converted = legacy % 7 + (legacy / 7) * drives per
// port. With 8 per port, 15 is port 2, drive 1, so 1 + 2 * 8 = 17, while 6 stays 6 and 7 becomes
// 8. With 4 per port, 10 gives 3 + 4 = 7.
TEST(DumpAssociations, LegacyDriveNumbersConvertToTheControllersNumbering)
{
    struct Case {
        char const* perPort;
        unsigned short legacy;
        unsigned short converted;
    };
    Case const cases[] = {
        {"8", 15, 17}, {"8", 6, 6}, {"8", 7, 8}, {"4", 10, 7}, {"256", 0, 0},
        {"256", 65535, 37377}, // (1 + 9362 x 256) mod 65536
    };
    for (Case const& c : cases) {
        DevicePtr const root = SchemaTest::newRoot();
        DevicePtr const controller = SchemaTest::arrayController(root);
        StorageTest::put(controller, AC::ATTR_NAME_DRIVES_PER_PORT, c.perPort);
        DevicePtr const drive = driveBelow(controller, 1);
        EXPECT_EQ(shiftedDeviceNumber(c.legacy, drive), c.converted) << c.perPort << " " << c.legacy;
        // The controller can be found from a drive below it or be passed directly, with the same
        // result.
        EXPECT_EQ(shiftedDeviceNumber(c.legacy, controller), c.converted) << "from the controller itself";
        // The selector must carry the converted number, and as an unsigned short, not the legacy
        // one.
        EXPECT_EQ(deviceNumberAssociationSmall(c.legacy, drive)[PD::ATTR_NAME_DEVICE_NUMBER].getAs<unsigned short>(),
                  c.converted);
    }
}

TEST(DumpAssociations, NumbersStayWhereNoControllerNumbersPerPort)
{
    DevicePtr const root = SchemaTest::newRoot();
    DevicePtr const adapter =
        SchemaTest::attach(root, DevicePtr(new Schema::HostBusAdapter(SchemaTest::deviceInfo("hba", "0", "PCI:1"))));
    // The adapter does carry the attribute, and with 8 per port 15 would become 17. Expecting 15
    // shows that the attribute alone is not enough: the owner must be a working array controller.
    StorageTest::put(adapter, AC::ATTR_NAME_DRIVES_PER_PORT, "8");
    DevicePtr const withoutAttribute = SchemaTest::arrayController(root, "bare");
    DevicePtr const failed = SchemaTest::failedController(root, "gone");
    // Set for the same reason on the failed controller, so that the missing attribute cannot
    // explain the unchanged number.
    StorageTest::put(failed, AC::ATTR_NAME_DRIVES_PER_PORT, "8");

    for (DevicePtr const& owner : {adapter, withoutAttribute, failed}) {
        EXPECT_EQ(shiftedDeviceNumber(15, driveBelow(owner, 2)), 15) << owner->toString();
    }
    // A null device is accepted and leaves the number unchanged.
    EXPECT_EQ(shiftedDeviceNumber(15, DevicePtr()), 15);
    EXPECT_EQ(shiftedDeviceNumber(15, root), 15) << "the root has no storage system";
}

TEST(DumpAssociations, SelectorsNameTheirDeviceByTypedCriteria)
{
    // The logical drive is number 3 and the physical drive number 12, so a selector that mixed up
    // the two kinds would not find its device.
    DevicePtr const root = SchemaTest::newRoot();
    DevicePtr const controller = LogicalTree::addController(root, "7");
    DevicePtr const array = LogicalTree::addArray(controller, 0, {2});
    DevicePtr const logical = LogicalTree::addDrive(array, 3);
    DevicePtr const physical = driveBelow(controller, 12);

    DumpTree::Selector const byId = uniqueIDAssociation(*physical);
    DumpTree::Selector const byLogical = logicalDriveAssociation(3);
    DumpTree::Selector const byNumber = deviceNumberAssociationBig(12);
    // The sizes show that no further criterion slipped in. A logical drive needs two, its type and
    // its number.
    ASSERT_EQ(byId.size(), 1u);
    ASSERT_EQ(byLogical.size(), 2u);
    ASSERT_EQ(byNumber.size(), 1u);
    EXPECT_EQ(byId.find(MIRT::Device::ATTR_NAME_UNIQUE_ID)->second.value.toString(), physical->toString());
    EXPECT_EQ(byLogical.find(MIRT::Device::ATTR_NAME_TYPE)->second.value.toString(), LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE);
    // Checks the stored type and not just the text, since equal text could also come from a string
    // or a wider integer.
    EXPECT_EQ(byLogical.find(LD::ATTR_NAME_DRIVE_NUMBER)->second.value.type(), typeid(unsigned short));
    EXPECT_EQ(byNumber.find(PD::ATTR_NAME_DEVICE_NUMBER)->second.value.type(), typeid(unsigned short));

    // A reader resolves each as the first device of the tree with every criterion's text.
    auto resolve = [&root](DumpTree::Selector const& selector) {
        // A new finder for each selector keeps the criteria of an earlier search from narrowing
        // this one.
        Core::DeviceFinder finder(root);
        for (auto const& criterion : selector) {
            finder.AddAttribute(Core::Attribute(criterion.first, criterion.second));
        }
        return finder.find(Core::DeviceFinder::DOWN);
    };
    EXPECT_EQ(resolve(byId).get(), physical.get());
    EXPECT_EQ(resolve(byLogical).get(), logical.get());
    EXPECT_EQ(resolve(byNumber).get(), physical.get());
    // Neither number exists in the tree, so the search must come back empty and not settle for a
    // near match.
    EXPECT_FALSE(resolve(logicalDriveAssociation(4)));
    EXPECT_FALSE(resolve(deviceNumberAssociationBig(13)));
}

} // namespace

}  // namespace DumpAssociationsTest
