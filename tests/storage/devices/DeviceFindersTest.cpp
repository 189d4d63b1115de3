#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tree/ModRoot.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/devices/controllers/FailedArrayController.h"
#include "storage/TypedDevice.h"

namespace DeviceFindersTest {

namespace {

using StorageTest::DevicePtr;
using StorageTest::put;
using StorageTest::typed;

char const* const HBA = "ATTR_VALUE_TYPE_HBA";
char const* const FAILED = "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER";
char const* const LOGICAL_DRIVE = "ATTR_VALUE_TYPE_LOGICAL_DRIVE";
char const* const DRIVE = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";

std::string name(DevicePtr const& device)
{
    return device ? device->toString() : "(none)";
}

std::vector<std::string> names(Common::list<DevicePtr> const& devices)
{
    std::vector<std::string> result;
    for (DevicePtr const& device : devices) {
        result.push_back(name(device));
    }
    return result;
}

DevicePtr logicalDrive(std::string const& label, char const* signature, char const* peer)
{
    DevicePtr drive = typed(LOGICAL_DRIVE, label);
    if (signature != nullptr) {
        put(drive, "ATTR_NAME_SIGNATURE", signature);
    }
    if (peer != nullptr) {
        put(drive, "ATTR_NAME_SIGNATURE_OTHER", peer);
    }
    return drive;
}

// root
//   AC:1: port, enclosure > cage > pd1, array A > ld1 ld2 ld5, array B > ld3
//   hba1 > enclosure2 > pd2
//   FAC:2 > pd3
//   AC:9 > hba9 > pd9, array C > ld9
//   hba3 > FAC-typed fac3 > pd4
class DeviceFinders : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = (new Schema::ModRoot())->getDevicePtr();
        ac1 = attach(root, DevicePtr(new Schema::ArrayController("h", false, 1, 1, "1")));
        port = attach(ac1, typed("ATTR_VALUE_TYPE_PORT", "port"));
        enclosure = attach(ac1, typed("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", "enclosure"));
        cage = attach(enclosure, typed("ATTR_VALUE_TYPE_DRIVE_CAGE", "cage"));
        pd1 = attach(cage, typed(DRIVE, "pd1"));
        arrayA = attach(ac1, typed("ATTR_VALUE_TYPE_ARRAY", "arrayA"));
        ld1 = attach(arrayA, logicalDrive("ld1", "10", "20"));
        ld2 = attach(arrayA, logicalDrive("ld2", "20", "10"));
        ld5 = attach(arrayA, logicalDrive("ld5", "50", nullptr));
        arrayB = attach(ac1, typed("ATTR_VALUE_TYPE_ARRAY", "arrayB"));
        ld3 = attach(arrayB, logicalDrive("ld3", "30", "90"));

        hba1 = attach(root, typed(HBA, "hba1"));
        DevicePtr enclosure2 = attach(hba1, typed("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", "enclosure2"));
        pd2 = attach(enclosure2, typed(DRIVE, "pd2"));

        fac2 = attach(root, DevicePtr(new Schema::FailedArrayController("2")));
        pd3 = attach(fac2, typed(DRIVE, "pd3"));

        ac9 = attach(root, DevicePtr(new Schema::ArrayController("h", false, 1, 1, "9")));
        hba9 = attach(ac9, typed(HBA, "hba9"));
        pd9 = attach(hba9, typed(DRIVE, "pd9"));
        DevicePtr arrayC = attach(ac9, typed("ATTR_VALUE_TYPE_ARRAY", "arrayC"));
        ld9 = attach(arrayC, logicalDrive("ld9", "90", "30"));

        hba3 = attach(root, typed(HBA, "hba3"));
        fac3 = attach(hba3, typed(FAILED, "fac3"));
        pd4 = attach(fac3, typed(DRIVE, "pd4"));
    }

    static DevicePtr attach(DevicePtr const& parent, DevicePtr child)
    {
        EXPECT_TRUE(parent->receive(child)) << name(child);
        return child;
    }

    DevicePtr root, ac1, port, enclosure, cage, pd1, arrayA, ld1, ld2, ld5, arrayB, ld3, hba1, pd2, fac2, pd3, ac9,
        hba9, pd9, ld9, hba3, fac3, pd4;
};

TEST_F(DeviceFinders, OwnersByTypeThenNearness)
{
    struct Case {
        char const* start;
        DevicePtr device;
        std::string storageSystem;
        std::string arrayController;
    };
    Case const cases[] = {
        {"the controller itself", ac1, "AC:1", "AC:1"},
        {"the root", root, "(none)", "(none)"},
        {"a drive in a cage of an enclosure", pd1, "AC:1", "AC:1"},
        {"a port", port, "AC:1", "AC:1"},
        {"a logical drive", ld3, "AC:1", "AC:1"},
        {"an adapter", hba1, "hba1", "(none)"},
        {"a drive below an adapter", pd2, "hba1", "(none)"},
        {"a failed controller", fac2, "FAC:2", "FAC:2"},
        {"a drive below a failed controller", pd3, "FAC:2", "FAC:2"},
        {"a controller beats a nearer adapter", pd9, "AC:9", "AC:9"},
        {"an adapter beats a nearer failed controller", pd4, "hba3", "fac3"},
        {"an empty pointer", DevicePtr(), "(none)", "(none)"},
    };
    for (Case const& item : cases) {
        EXPECT_EQ(name(storageSystemFinder(item.device)), item.storageSystem) << item.start;
        EXPECT_EQ(name(arrayControllerFinder(item.device)), item.arrayController) << item.start;
    }
}

TEST_F(DeviceFinders, DeletedDevicesAreNotPassedThrough)
{
    static_cast<StorageTest::TypedDevice&>(*cage).markDeleted();
    EXPECT_EQ(name(storageSystemFinder(pd1)), "(none)");
    EXPECT_EQ(name(arrayControllerFinder(cage)), "(none)");
    EXPECT_EQ(name(storageSystemFinder(enclosure)), "AC:1");

    static_cast<StorageTest::TypedDevice&>(*arrayA).markDeleted();
    EXPECT_EQ(names(logicalDriveFinder(ac1)), (std::vector<std::string>{"ld3"}));
}

TEST_F(DeviceFinders, ControllerAtOrBelow)
{
    struct Case {
        char const* start;
        DevicePtr device;
        std::string found;
    };
    Case const cases[] = {
        {"the controller itself", ac1, "AC:1"},
        {"the root: the first controller depth first", root, "AC:1"},
        {"an adapter with none below", hba1, "(none)"},
        {"a drive below a controller", pd9, "(none)"},
        {"a failed controller", fac2, "(none)"},
        {"an empty pointer", DevicePtr(), "(none)"},
    };
    for (Case const& item : cases) {
        EXPECT_EQ(name(arrayControllerBelowFinder(item.device)), item.found) << item.start;
    }
}

TEST_F(DeviceFinders, LogicalDrivesAtOrBelow)
{
    EXPECT_EQ(names(logicalDriveFinder(ac1)), (std::vector<std::string>{"ld1", "ld2", "ld5", "ld3"}));
    EXPECT_EQ(names(logicalDriveFinder(root)), (std::vector<std::string>{"ld1", "ld2", "ld5", "ld3", "ld9"}));
    EXPECT_EQ(names(logicalDriveFinder(ld2)), (std::vector<std::string>{"ld2"}));
    EXPECT_TRUE(logicalDriveFinder(pd1).empty());
    EXPECT_TRUE(logicalDriveFinder(DevicePtr()).empty());
}

TEST_F(DeviceFinders, MirrorPeerWithinTheStorageSystem)
{
    EXPECT_EQ(name(mirrorPeerLogicalDriveFinder(ld1)), "ld2");
    EXPECT_EQ(name(mirrorPeerLogicalDriveFinder(ld2)), "ld1");
    // No peer signature; a peer only under another controller; no parent.
    EXPECT_EQ(name(mirrorPeerLogicalDriveFinder(ld5)), "(none)");
    EXPECT_EQ(name(mirrorPeerLogicalDriveFinder(ld3)), "(none)");
    EXPECT_EQ(name(mirrorPeerLogicalDriveFinder(logicalDrive("loose", "1", "1"))), "(none)");
    EXPECT_EQ(name(mirrorPeerLogicalDriveFinder(DevicePtr())), "(none)");

    // A drive naming its own signature finds itself when it comes first.
    put(ld1, "ATTR_NAME_SIGNATURE_OTHER", "10");
    EXPECT_EQ(name(mirrorPeerLogicalDriveFinder(ld1)), "ld1");
    // Without its own signature, no search at all.
    DevicePtr unsigned_ = attach(arrayB, logicalDrive("ld6", nullptr, "30"));
    EXPECT_EQ(name(mirrorPeerLogicalDriveFinder(unsigned_)), "(none)");
}

} // namespace

}  // namespace DeviceFindersTest
