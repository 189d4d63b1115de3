// A second pass over an unchanged controller keeps every enclosure, drive
// cage, SEP and expander object, and sends the commands that discovery
// sends, once per pass without the command cache and once in all with it.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "EnclosureDiscoveryBench.h"
#include "storage/vocabulary/DriveCageVocabulary.h"
#include "storage/vocabulary/ExpanderVocabulary.h"
#include "storage/vocabulary/SEPVocabulary.h"
#include "storage/vocabulary/StorageEnclosureVocabulary.h"

namespace EnclosureRediscoveryTest {

namespace {

using namespace StorageTest;
namespace DC = Interface::StorageMod::DriveCage;
namespace EX = Interface::StorageMod::Expander;
namespace SE = Interface::StorageMod::StorageEnclosure;
namespace SEPNames = Interface::StorageMod::SEP;
using DevicePtr = Common::shared_ptr<Core::Device>;

Sim::PhysicalUnitDescription unit(std::uint16_t index, std::uint8_t boxIndex)
{
    Sim::PhysicalUnitDescription described;
    described.index = index;
    described.boxIndex = boxIndex;
    described.vendor = "SIMVEND ";
    described.product = "Gristan 15 LFF  ";
    described.physicalPort = "1I";
    return described;
}

Sim::ArrayControllerDescription described()
{
    Sim::ArrayControllerDescription description = EnclosureDiscoveryBench::controllerDescription();
    Sim::BoxDescription box;
    box.parameter = 3;
    box.bays = 8;
    box.serialNumber = "AGAIN";
    box.physicalPort = "2I";
    box.sepCount = 1;
    box.sepNumbers = {21};
    box.expanders = 1;
    box.expanderNumbers = {51};
    box.validAlarmBits = 0x01;
    description.drives.enclosureCount = 1;
    description.drives.boxes = {box};
    description.drives.seps = {unit(20, 0xFF), unit(21, 3)};
    description.drives.expanders = {unit(50, 0xFF), unit(51, 3)};
    return description;
}

// Every discovered object below the controller, parents before children.
std::vector<DevicePtr> objects(DevicePtr const& controller)
{
    std::vector<DevicePtr> found;
    for (char const* type : {SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, SEPNames::ATTR_VALUE_TYPE_SEP,
                             EX::ATTR_VALUE_TYPE_EXPANDER}) {
        for (DevicePtr const& child : childrenOfType(controller, type)) {
            found.push_back(child);
        }
    }
    for (DevicePtr const& enclosure : childrenOfType(controller, SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE)) {
        for (char const* type : {DC::ATTR_VALUE_TYPE_DRIVE_CAGE, SEPNames::ATTR_VALUE_TYPE_SEP,
                                 EX::ATTR_VALUE_TYPE_EXPANDER}) {
            for (DevicePtr const& child : childrenOfType(enclosure, type)) {
                found.push_back(child);
            }
        }
    }
    return found;
}

// The controller commands received, by key, and the unit list reads.
using Counts = std::map<std::string, unsigned>;
Counts counts(Sim::CissController const& controller)
{
    Counts found;
    auto count = [&](char const* name, Sim::BmicKey const& key) { found[name] = controller.Count(key); };
    count("identify controller", Sim::IDENTIFY_CONTROLLER_KEY);
    count("box 0", Sim::BoxKey(0));
    count("box 3", Sim::BoxKey(3));
    count("box 4", Sim::BoxKey(4));
    count("SEP 20", Sim::PhysicalDriveKey(0x15, 20));
    count("SEP 21", Sim::PhysicalDriveKey(0x15, 21));
    count("expander 50", Sim::PhysicalDriveKey(0x15, 50));
    count("expander 51", Sim::PhysicalDriveKey(0x15, 51));
    unsigned lists = 0;
    for (Sim::ScsiCommand const& command : controller.Commands()) {
        lists += !command.cdb.empty() && command.cdb[0] == 0xC3 ? 1 : 0;
    }
    found["unit list reads"] = lists;
    return found;
}

Counts times(Counts counts, unsigned factor)
{
    for (auto& [name, count] : counts) {
        count *= factor;
    }
    return counts;
}

TEST(EnclosureRediscovery, ASecondPassKeepsEveryObject)
{
    // Without the cache every pass asks again: identify controller four
    // times (controller discovery, the controller information read, enclosure
    // discovery); box 3 by enclosure,
    // drive cage, SEP and expander discovery; SEP 21 and expander 51 by
    // the controller's walk and the box's list; the unit list (header, then
    // the list) by SEP and expander discovery on the controller and on the
    // enclosure.
    Counts const perPass = {{"identify controller", 4}, {"box 0", 1}, {"box 3", 4}, {"box 4", 0},
                            {"SEP 20", 1},              {"SEP 21", 2}, {"expander 50", 1}, {"expander 51", 2},
                            {"unit list reads", 8}};
    // With it, each read reaches the controller once in all.
    Counts const once = {{"identify controller", 1}, {"box 0", 1}, {"box 3", 1}, {"box 4", 0},
                         {"SEP 20", 1},              {"SEP 21", 1}, {"expander 50", 1}, {"expander 51", 1},
                         {"unit list reads", 2}};
    for (bool const cache : {false, true}) {
        SCOPED_TRACE(cache ? "cache on" : "cache off");
        EnclosureDiscoveryBench bench;
        std::shared_ptr<Sim::CissController> const controller = bench.addController(described());
        if (cache) {
            bench.bench.cacheOn();
        }
        bench.bench.reenumerate();
        std::vector<DevicePtr> const first = objects(bench.controller());
        ASSERT_EQ(first.size(), 6u);  // enclosure, SEP 20, expander 50, cage, SEP 21, expander 51
        EXPECT_EQ(counts(*controller), cache ? once : perPass);

        bench.bench.reenumerate();
        EXPECT_EQ(objects(bench.controller()), first);
        EXPECT_EQ(counts(*controller), cache ? once : times(perPass, 2));
        EXPECT_EQ(valueOf(first.front(), SE::ATTR_NAME_FAN_STATUS), SE::ATTR_VALUE_FAN_STATUS_OK);
    }
}

} // namespace

}  // namespace EnclosureRediscoveryTest
