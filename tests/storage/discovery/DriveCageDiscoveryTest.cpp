// Drive cage discovery on a controller's storage enclosure, through the
// simulated controller: one cage per drive-cage location in list order, the
// location's parameter, the installed-drive map for both map layouts, the
// port name and its fallback, and a location that does not answer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EnclosureDiscoveryBench.h"
#include "core/MIRTModVocabulary.h"
#include "storage/devices/enclosures/DriveCage.h"
#include "storage/devices/enclosures/StorageEnclosure.h"
#include "storage/discovery/DiscoverDriveCage.h"
#include "storage/vocabulary/DriveCageVocabulary.h"
#include "storage/vocabulary/StorageEnclosureVocabulary.h"
#include "storage/vocabulary/controller/ControllerConnectivityVocabulary.h"

namespace DriveCageDiscoveryTest {

namespace {

using namespace StorageTest;
namespace AC = Interface::StorageMod::ArrayController;
namespace DC = Interface::StorageMod::DriveCage;
namespace SE = Interface::StorageMod::StorageEnclosure;
using DevicePtr = Common::shared_ptr<Core::Device>;
using Sim::BoxDescription;

std::string const ABSENT = "<absent>";

// A controller (with `units` physical units) without boxes of its own, and
// an enclosure put below it by hand with the given drive-cage locations.
struct CageBench {
    // The pass has to run before the enclosure is put in, because it creates the controller device
    // that receives it.
    CageBench(std::vector<BoxDescription> const& boxes, std::vector<std::pair<int, int>> const& locations,
              std::uint16_t units = 128, FakeFeaturePublishers::Attributes const& attributes = {})
    {
        Sim::ArrayControllerDescription description = EnclosureDiscoveryBench::controllerDescription();
        description.maxPhysicalUnits = units;
        description.drives.boxes = boxes;
        controller = bench.addController(description, attributes);
        bench.bench.reenumerate();
        // The plain pointer is kept only to reach AddDriveCageLocation. Ownership goes to the
        // shared pointer once the locations are in, and the enclosure joins the tree after that.
        auto* made = new Schema::StorageEnclosure(1, "CAGES", "CAGES00");
        for (auto const& [bus, target] : locations) {
            made->AddDriveCageLocation({static_cast<unsigned char>(bus), static_cast<unsigned char>(target)});
        }
        enclosure = DevicePtr(made);
        bench.controller()->receive(enclosure);
    }

    // Calls the operation directly with a new object each time. No re-enumeration is involved, so
    // stale cages are not removed. The cast holds because the constructor made the enclosure with
    // this type.
    Core::OperationReturn discover()
    {
        return Operations::DiscoverDriveCage().visit(static_cast<Schema::StorageEnclosure&>(*enclosure));
    }

    std::vector<DevicePtr> cages() const { return childrenOfType(enclosure, DC::ATTR_VALUE_TYPE_DRIVE_CAGE); }

    // Declared first and so destroyed last, after this struct has released its own pointers to the
    // controller and the enclosure.
    EnclosureDiscoveryBench bench;
    std::shared_ptr<Sim::CissController> controller;
    DevicePtr enclosure;
};

BoxDescription cageBox(std::uint8_t index, std::uint8_t highByte, std::string const& port)
{
    BoxDescription box;
    // The location's target is the high byte and its bus the low one: cageBox(1, 2, ...) gives 2 *
    // 256 + 1 = 513, the number used with Sim::BoxKey below.
    box.parameter = static_cast<std::uint32_t>(highByte) * 256 + index;
    box.physicalPort = port;
    box.bays = 12;
    // The trailing blanks here and in the revision are deliberate input: the first test expects
    // both texts back untrimmed.
    box.vendor = "SIMVEND ";
    box.product = "Mundro";
    box.revision = "0.9 ";
    return box;
}

// The cast is unchecked, so pass only devices that came from cages(), which picks them by their
// type.
Schema::DriveCage& asCage(DevicePtr const& device)
{
    return static_cast<Schema::DriveCage&>(*device);
}

TEST(DriveCageDiscovery, OneCagePerLocationInListOrder)
{
    // Boxes and locations are listed in opposite order, so the result shows which of the two
    // decides: bus 4 comes first, as in the location list.
    CageBench cages({cageBox(1, 2, "1I"), cageBox(4, 0, "2I")}, {{4, 0}, {1, 2}});
    // Taken after the constructor's own pass, so that only the queries of the visit below are
    // counted.
    unsigned const before = cages.controller->Count(Sim::BoxKey(513));
    EXPECT_TRUE(cages.discover());
    EXPECT_EQ(cages.controller->Count(Sim::BoxKey(513)), before + 1) << "bus 1, target 2";
    std::vector<DevicePtr> const found = cages.cages();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(asCage(found[0]).busNumber(), 4);
    EXPECT_EQ(asCage(found[1]).busNumber(), 1);
    EXPECT_EQ(asCage(found[1]).targetNumber(), 2);
    DevicePtr const cage = found[1];
    // The cage's identity extends the controller's with bus, target and port name, so a change in
    // the port name changes the identity too.
    EXPECT_EQ(cage->toString(), cages.bench.controller()->toString() + ",DC:1:2:1I");
    EXPECT_EQ(valueOf(cage, DC::ATTR_NAME_PORT), "1I");
    EXPECT_EQ(valueOf(cage, DC::ATTR_NAME_VENDOR_ID), "SIMVEND ");
    EXPECT_EQ(valueOf(cage, DC::ATTR_NAME_PRODUCT_ID), "Mundro");
    EXPECT_EQ(valueOf(cage, DC::ATTR_NAME_FIRMWARE_REVISION), "0.9 ");
    EXPECT_EQ(valueOf(cage, DC::ATTR_NAME_DRIVE_BAYS), "12");
    EXPECT_EQ(valueOf(cage, DC::ATTR_NAME_STATUS), DC::ATTR_VALUE_STATUS_OK);
}

// Both locations answer at the first visit. At the second one bus 1 fails, and the visit must
// still reach bus 2 and report success without a sense key.
TEST(DriveCageDiscovery, ALocationThatDoesNotAnswerGetsNoCage)
{
    CageBench cages({cageBox(1, 0, "1I"), cageBox(2, 0, "2I")}, {{1, 0}, {2, 0}});
    ASSERT_TRUE(cages.discover());
    // The last cage belongs to the second location, the one that goes on answering.
    DevicePtr const kept = cages.cages().back();
    cages.controller->FailAnswer(Sim::BoxKey(1));
    Core::OperationReturn const result = cages.discover();
    EXPECT_TRUE(result);
    EXPECT_EQ(result.getValueFor(Interface::MIRTMod::OperationReturn::ATTR_NAME_SCSI_SENSE_KEY), "");
    // The direct visit removes nothing; the cage made earlier for the
    // failing location would go as a stale child in a pass.
    std::vector<DevicePtr> const found = cages.cages();
    // Still two: the cage found again for bus 2 is matched with the existing one. A third entry
    // would mean that it had been added a second time.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found.back(), kept) << "the answering location's cage is the same object";
}

// The unit count of the controller selects the map layout. With one bit per drive, 128 drives fill
// 16 bytes, and drive 128 needs a 17th.
TEST(DriveCageDiscovery, InstalledDrivesForBothMapLayouts)
{
    struct Case {
        std::uint16_t units;
        std::vector<std::uint16_t> drives;
        std::uint64_t length;
    } const cases[] = {
        {128, {0, 5, 127}, 16},
        {129, {0, 5, 128}, 17},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.units);
        BoxDescription box = cageBox(0, 0, "1I");
        box.installed = c.drives;
        // Each case gets a new bench, because the unit count is fixed when the controller is
        // described.
        CageBench cages({box}, {{0, 0}}, c.units);
        ASSERT_TRUE(cages.discover());
        ASSERT_EQ(cages.cages().size(), 1u);
        // The vector returned by cages() is gone after this line. The cage lives on as a child of
        // the enclosure, so its map can still be read.
        PhysicalDriveMap const& map = asCage(cages.cages().front()).installedDriveList();
        EXPECT_EQ(map.length(), c.length);
        std::vector<std::uint16_t> set;
        // Reads the whole map in ascending order, so a bit set by mistake fails the comparison as
        // surely as a missing one.
        for (std::uint16_t drive = 0; drive < map.size(); ++drive) {
            if (map.isSet(drive)) {
                set.push_back(drive);
            }
        }
        EXPECT_EQ(set, c.drives);
    }
}

TEST(DriveCageDiscovery, PortNameAndItsFallback)
{
    // With this attribute on the controller the long connector name is tried first, and the short
    // one becomes the fallback.
    FakeFeaturePublishers::Attributes const longNames = {
        {AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED, AC::ATTR_VALUE_LONG_CONNECTOR_NAMES_SUPPORTED_TRUE}};
    struct Case {
        char const* what;
        FakeFeaturePublishers::Attributes attributes;
        // Index into the long connector names set below. Only 0 and 1 exist there, so 8 stands for
        // a path without an entry.
        std::uint8_t active;
        std::string shortName;
        std::string port;
    } const cases[] = {
        {"short name", {}, 1, "1I", "1I"},
        {"long name trimmed", longNames, 1, "1I", "Port B"},
        {"long name blank", longNames, 0, "1I", "1I"},
        {"no long name entry", longNames, 8, "1I", "1I"},
        {"short name cut at NUL", {}, 1, "7", "7"},
        {"no name at all", {}, 1, "", ""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        BoxDescription box = cageBox(0, 0, c.shortName);
        box.activePath = c.active;
        // Path 0 holds only blanks, so nothing is left after trimming and the short name "1I" is
        // used. Path 1 is trimmed to "Port B".
        box.longConnectorNames = {"        ", " Port B "};
        CageBench cages({box}, {{0, 0}}, 128, c.attributes);
        ASSERT_TRUE(cages.discover());
        ASSERT_EQ(cages.cages().size(), 1u);
        EXPECT_EQ(asCage(cages.cages().front()).portName(), c.port);
        EXPECT_EQ(valueOf(cages.cages().front(), DC::ATTR_NAME_PORT), c.port) << "set even when empty";
    }
}

} // namespace

}  // namespace DriveCageDiscoveryTest
