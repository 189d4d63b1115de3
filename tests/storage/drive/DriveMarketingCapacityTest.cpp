// A drive's marketed block count and location hint, and the namespace a
// volume's node names.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "storage/SchemaTestDevices.h"
#include "storage/discovery/host/DiscoverNonVelaArrayPhysicalDrive.h"
#include "storage/drive/StoragePres.h"
#include "storage/vocabulary/PhysicalDriveIdentityVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace DriveMarketingCapacityTest {

namespace {

using SchemaTest::DevicePtr;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace AC = Interface::StorageMod::ArrayController;

// Puts a value on the device as a text attribute, which is how the functions under test receive
// their input; numbers stay strings, so odd spellings reach the parser unchanged.
void publish(Core::Device& device, char const* name, std::string const& value)
{
    device.Receive(Core::Attribute(name, Core::AttributeValue(value)));
}

TEST(DriveMarketingCapacity, TableKeysAndEstimates)
{
    // An empty optional means the attribute is not published at all, which differs from publishing
    // "0" or an empty text.
    struct Case {
        char const* what;
        std::optional<std::string> totalBlocks;
        std::optional<std::string> blockSize;
        std::string expected;
    };
    // The estimates fit one rule: the size in decimal units, cut to one decimal, is taken as
    // binary units and counted in blocks, then moved to the next multiple of ten above. 1000
    // blocks of 512 bytes are 512.0 KB; 512 KiB hold 1024 blocks, giving 1030. An exact multiple
    // moves too, so 629145600 becomes 629145610. The table is matched by text, so a leading zero
    // or trailing blank misses it.
    std::vector<Case> const cases = {
        {"a key of the table", "585937500", std::nullopt, "629145600"},
        {"the same digits with a leading zero: estimated", "0585937500", std::nullopt, "629145610"},
        {"the same digits with a trailing blank: estimated", "585937500 ", std::nullopt, "629145610"},
        {"512.110 GB cut to 512.1", "1000215216", "512", "1073951540"},
        {"2.000 TB of 4096-byte blocks", "488378646", "4096", "536870920"},
        {"one block", "1", std::nullopt, "10"},
        {"no block", "0", "512", "10"},
        {"block size 0 taken as 512", "1000", "0", "1030"},
        {"64 KiB blocks", "1000", "65536", "1050"},
        {"no total blocks", std::nullopt, "512", ""},
    };
    for (Case const& c : cases) {
        // A new drive for each case, so that no block size left by an earlier case stands in for a
        // missing one.
        Schema::NonVelaArrayPhysicalDrive drive("", "");
        if (c.totalBlocks) {
            publish(drive, PD::ATTR_NAME_TOTAL_BLOCKS, *c.totalBlocks);
        }
        if (c.blockSize) {
            publish(drive, PD::ATTR_NAME_BLOCK_SIZE, *c.blockSize);
        }
        EXPECT_EQ(StoragePres::PhysicalDrive::marketingBlocksFor(drive), c.expected) << c.what;
    }
}

TEST(DriveMarketingCapacity, LocationHints)
{
    // The hint needs a controller, its name, the box and the bay together; the rows change or drop
    // one at a time from the pair that gives a hint.
    struct Case {
        char const* controllerName;  // null: no controller
        char const* box;             // null: no attribute
        char const* bay;
        std::string expected;
    };
    char const* const glemsa = AC::ATTR_VALUE_CONTROLLER_NAME_GLEMSA;
    std::vector<Case> const cases = {
        {glemsa, "0", "6", PD::ATTR_VALUE_LOCATION_HINT_FARTHEST_FROM_MEMORY},
        {glemsa, "0", "7", PD::ATTR_VALUE_LOCATION_HINT_CLOSEST_TO_MEMORY},
        {glemsa, "0", "5", PD::ATTR_VALUE_LOCATION_HINT_NONE},
        {glemsa, "1", "6", PD::ATTR_VALUE_LOCATION_HINT_NONE},
        {glemsa, "0", nullptr, PD::ATTR_VALUE_LOCATION_HINT_NONE},
        {glemsa, nullptr, "6", PD::ATTR_VALUE_LOCATION_HINT_NONE},
        {AC::ATTR_VALUE_CONTROLLER_NAME_KESH_8I, "0", "6", PD::ATTR_VALUE_LOCATION_HINT_NONE},
        {nullptr, "0", "6", PD::ATTR_VALUE_LOCATION_HINT_NONE},
    };
    for (Case const& c : cases) {
        // Stays null for the row without a controller, and that null is passed on to
        // locationHintFor.
        DevicePtr controller;
        if (c.controllerName != nullptr) {
            controller = SchemaTest::arrayController(SchemaTest::newRoot());
            publish(*controller, AC::ATTR_NAME_CONTROLLER_NAME, c.controllerName);
        }
        // The 6 given here does not decide the hint: the row without a bay attribute still expects
        // none.
        Schema::PhysicalDrive drive("", 6, Schema::PhysicalDrive::DRIVE_TYPE_DATA);
        if (c.box != nullptr) {
            publish(drive, PD::ATTR_NAME_BOX, c.box);
        }
        if (c.bay != nullptr) {
            publish(drive, PD::ATTR_NAME_BAY, c.bay);
        }
        EXPECT_EQ(StoragePres::PhysicalDrive::locationHintFor(controller, drive), c.expected)
            << (c.controllerName ? c.controllerName : "no controller") << " box " << (c.box ? c.box : "-")
            << " bay " << (c.bay ? c.bay : "-");
    }
}

TEST(NvmeNamespaceOfANode, NumberAfterTheLastN)
{
    struct Case {
        char const* node;
        std::uint32_t expected;
    };
    // The text after the last "n" must be a whole number from 1 to 4294967295, else the answer is
    // 1. "/dev/nvme0" leaves "vme0", "/dev/nvme0n2p1" leaves "2p1", and 4294967296 no longer fits
    // 32 bits.
    std::vector<Case> const cases = {
        {"/dev/nvme0n1", 1},  {"/dev/nvme1n2", 2},          {"/dev/nvme1c1n12", 12}, {"nvme3n7", 7},
        {"/dev/nvme0", 1},    {"/dev/nvme0n", 1},           {"/dev/nvme0n0", 1},     {"/dev/nvme0n2p1", 1},
        {"", 1},              {"/dev/nvme0n4294967296", 1}, {"/dev/nvme0n4294967295", 4294967295u},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(Operations::DiscoverNonVelaArrayPhysicalDrive::namespaceOf(c.node), c.expected) << c.node;
    }
}

} // namespace

}  // namespace DriveMarketingCapacityTest
