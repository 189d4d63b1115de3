/*
 * Checks how WriteAllowedControllerDiscovery turns PCI ids into a controller name, and a name into
 * a firmware family, an OEM id and verdicts on device nodes and drivers. A lookup scans a static
 * table up to its terminator row, then falls back on supplementary maps that are filled on first
 * use. The model data and the generic-support switch are process-wide, so the fixture puts both
 * back around each test. The earlier tests pin answers for the compiled rows; the last one injects
 * a tiny table to show the search rules alone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "sim/platform/LogCapture.h"
#include "storage/operations/GlobalCapabilityMaskClass.h"
#include "storage/models/WriteAllowedControllerDiscovery.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"
#include "sysmod/discovery/DiscoveryConfiguration.h"

namespace ControllerModelTest {

namespace {

using Operations::ControllerModelRow;
using Operations::SupplementaryModelRow;
using Operations::WriteAllowedControllerDiscovery;
using Mask = Interface::StorageMod::GlobalCapabilityMaskClass;
namespace N = Interface::StorageMod::ArrayController;
namespace Discovery = Interface::SysMod::Discovery;

std::uint32_t const MAKER = 0xD7A1;

// A 32-bit id (vendor << 16 | device) as the decimal text discovery passes.
std::string id(std::uint32_t vendor, std::uint32_t device)
{
    // The shift binds tighter than the or, and unsigned 32-bit operands keep the top bit:
    // id(0xD7A1, 0x0A02) is 0xD7A10A02, the text "3617655298". A device above 0xFFFF would spill
    // into the vendor half.
    return std::to_string(vendor << 16 | device);
}

// Each test starts from the compiled data with the supplementary maps not
// yet filled and generic-controller support off.
class ControllerModels : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Also makes the next lookup fill the maps again. Without it, a result could depend on
        // lookups or an injected table from an earlier test.
        WriteAllowedControllerDiscovery::useModelData(nullptr, nullptr, 0);
        Mask::m_EnableGenericControllerSupport = false;
    }
    void TearDown() override
    {
        WriteAllowedControllerDiscovery::useModelData(nullptr, nullptr, 0);
        Mask::m_EnableGenericControllerSupport = false;
    }
};

// Walks the rows directly, without a lookup. A row added to the table has to keep these
// conventions, or raise the expected counts along with it.
TEST_F(ControllerModels, CompiledTableKeepsItsRules)
{
    std::uint16_t const maker = 0xD7A1;
    ASSERT_EQ(std::string(Discovery::MAKER_PCI_VENDOR_ID), "D7A1");
    int anyRows = 0;
    std::map<std::string, std::pair<std::string, std::string>> byName;
    std::set<std::string> oemIds;
    ControllerModelRow const* row = WriteAllowedControllerDiscovery::staticControllerMap;
    // A vendor id of 0 ends the table, which has no count. The pointer outlives the loop because
    // the terminator row is checked afterwards.
    for (; row->pciVendorId != 0; ++row) {
        EXPECT_EQ(row->pciVendorId, maker);
        EXPECT_EQ(row->pciSubsystemVendorId, maker);
        EXPECT_EQ(row->reserved, 7);
        anyRows += row->anySubsystemDevice ? 1 : 0;
        std::string const name = row->controllerName;
        // rfind from position 0 can match only at the start, so a result of 0 means the prefix is
        // there.
        EXPECT_EQ(name.rfind("ATTR_VALUE_CONTROLLER_NAME_", 0), 0u) << name;
        EXPECT_EQ(std::string(row->firmwareFamily).rfind("ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_", 0), 0u);
        // emplace leaves an existing entry alone, so the first row with a name sets its family and
        // OEM id and later rows of that name are compared with it. A lookup by name has one answer
        // to give, however many rows share the name.
        auto const [entry, added] = byName.emplace(name, std::make_pair(row->firmwareFamily, row->oemId));
        if (!added) {
            EXPECT_EQ(entry->second, std::make_pair(std::string(row->firmwareFamily), std::string(row->oemId)))
                << name << " carries two families or OEM ids";
        }
        oemIds.insert(row->oemId);
    }
    EXPECT_EQ(anyRows, 1);
    EXPECT_EQ(row->controllerName, std::string());
    EXPECT_EQ(oemIds.size(), 19u) << "every OEM id occurs in the table";

    // These rows come with a count instead of a terminator. Their subsystem id holds both halves
    // in one number: 0xD7A10E10 >> 16 is 0xD7A1.
    for (std::size_t i = 0; i < WriteAllowedControllerDiscovery::supplementaryControllerModelCount; ++i) {
        SupplementaryModelRow const& extra = WriteAllowedControllerDiscovery::supplementaryControllerModels[i];
        EXPECT_EQ(extra.subsystemId >> 16, MAKER);
        auto const known = byName.find(extra.controllerName);
        // A name that the table lacks is allowed and has nothing to be compared with.
        if (known != byName.end()) {
            EXPECT_EQ(known->second.first, extra.firmwareFamily) << extra.controllerName;
        }
    }
}

// An empty expected name means not found, as generic support is off here. The table compares the
// vendor and device halves of both ids, while the supplementary map is keyed by the subsystem text
// alone.
TEST_F(ControllerModels, NamesFromIds)
{
    struct Case {
        std::string subsystem;
        std::string device;
        std::string name;
    };
    std::string const keshGen2 = id(MAKER, 0x0A02);
    std::string const trevask = id(MAKER, 0x0D30);
    // Subsystem comes first, then device. For subsystem 0xD7A11102, device 0xD7A10A02 fits a table
    // row; with device 0xD7A10C20 no row fits, so the map answers by subsystem alone and gives
    // another name.
    Case const cases[] = {
        // The first of two rows with the same ids names the controller.
        {id(MAKER, 0x1101), keshGen2, N::ATTR_VALUE_CONTROLLER_NAME_KESH_8I},
        // The table wins over a supplementary row with the same subsystem id.
        {id(MAKER, 0x1102), keshGen2, N::ATTR_VALUE_CONTROLLER_NAME_KESH_16I},
        // ... which answers for any other device id, an empty one included.
        {id(MAKER, 0x1102), id(MAKER, 0x0C20), N::ATTR_VALUE_CONTROLLER_NAME_VANTREC},
        {id(MAKER, 0x0E10), "", N::ATTR_VALUE_CONTROLLER_NAME_TIRNAK},
        {id(MAKER, 0x0E10), "not a number", N::ATTR_VALUE_CONTROLLER_NAME_TIRNAK},
        // The any-subsystem row takes every subsystem device, and shadows the
        // later row with its device id.
        {id(MAKER, 0xBEEF), trevask, N::ATTR_VALUE_CONTROLLER_NAME_DURSKEL},
        {id(MAKER, 0x1401), trevask, N::ATTR_VALUE_CONTROLLER_NAME_DURSKEL},
        // ... but not another subsystem vendor.
        {id(0x1234, 0xBEEF), trevask, ""},
        // A subsystem id in two supplementary rows: the later name.
        {id(MAKER, 0x0E01), "", N::ATTR_VALUE_CONTROLLER_NAME_RAVOST},
        // Ids written in hexadecimal read as 0.
        {"0xD7A11101", "0xD7A10A02", ""},
        // No subsystem id finds nothing, whatever the device id.
        {"", keshGen2, ""},
        // A vendor part of 0 never matches a row.
        {id(MAKER, 0x1101), "2562", ""},
        // The table reads the number behind a sign or a blank; the
        // supplementary map compares the exact text.
        {"+" + id(MAKER, 0x1101), keshGen2, N::ATTR_VALUE_CONTROLLER_NAME_KESH_8I},
        {" " + id(MAKER, 0x1101), keshGen2, N::ATTR_VALUE_CONTROLLER_NAME_KESH_8I},
        {"0" + id(MAKER, 0x0E10), "", ""},
        {"+" + id(MAKER, 0x0E10), "", ""},
        {" " + id(MAKER, 0x0E10), "", ""},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(WriteAllowedControllerDiscovery::controllerIDTostring(c.subsystem, c.device), c.name)
            << c.subsystem << " / " << c.device;
    }
}

// The table hit runs first and must leave the log empty, so the one line counted later can only
// come from the supplementary hit.
TEST_F(ControllerModels, SupplementaryHitIsLoggedTableHitIsNot)
{
    Sim::LogCapture log(8);
    EXPECT_EQ(WriteAllowedControllerDiscovery::controllerIDTostring(id(MAKER, 0x1102), id(MAKER, 0x0A02)),
              N::ATTR_VALUE_CONTROLLER_NAME_KESH_16I);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(WriteAllowedControllerDiscovery::controllerIDTostring(id(MAKER, 0x1102), id(MAKER, 0x0C20)),
              N::ATTR_VALUE_CONTROLLER_NAME_VANTREC);
    std::vector<std::string> const lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    // The message shows in hexadecimal the ids that were passed as decimal text, and names the
    // device first, the reverse of the argument order. find allows for other text around it.
    EXPECT_NE(lines[0].find("Controller (ATTR_VALUE_CONTROLLER_NAME_VANTREC) with DeviceID/SSdeviceID: "
                            "0xd7a10c20/0xd7a11102 not found in static table."),
              std::string::npos)
        << lines[0];
}

// The switch must be read at each lookup: an answer remembered from the middle call would fail the
// last check. 0x7777 has to stay unused by the model data.
TEST_F(ControllerModels, UnknownIdsAreGenericOnlyWhileSupportIsOn)
{
    std::string const subsystem = id(MAKER, 0x7777);
    std::string const device = id(MAKER, 0x7777);
    EXPECT_EQ(WriteAllowedControllerDiscovery::controllerIDTostring(subsystem, device), "");
    Mask::m_EnableGenericControllerSupport = true;
    EXPECT_EQ(WriteAllowedControllerDiscovery::controllerIDTostring(subsystem, device),
              N::ATTR_VALUE_CONTROLLER_NAME_GENERIC);
    Mask::m_EnableGenericControllerSupport = false;
    EXPECT_EQ(WriteAllowedControllerDiscovery::controllerIDTostring(subsystem, device), "");
}

// Relies on SetUp having left the maps unfilled, since the same empty ids get different answers
// before and after the fill. With the switch on, the first answer is the generic name and can be
// told from the empty second one.
TEST_F(ControllerModels, TwoEmptyIdsFillTheMapsThenAnswerEmpty)
{
    Mask::m_EnableGenericControllerSupport = true;
    // The first call fills the maps and goes on like any unknown pair ...
    EXPECT_EQ(WriteAllowedControllerDiscovery::controllerIDTostring("", ""), N::ATTR_VALUE_CONTROLLER_NAME_GENERIC);
    // ... later ones stop at once.
    EXPECT_EQ(WriteAllowedControllerDiscovery::controllerIDTostring("", ""), "");
}

TEST_F(ControllerModels, FamiliesAndOEMIds)
{
    struct Case {
        std::string name;
        std::string family;
        std::string oemId;
    };
    // An unknown name is no error: it gets the unknown family and an OEM id that real models such
    // as BRUMEK also have, so that OEM id alone does not mark a name as unknown.
    Case const cases[] = {
        // The table's family and OEM id win over the supplementary row's.
        {N::ATTR_VALUE_CONTROLLER_NAME_KESH_16I, N::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PLINDOR,
         N::ATTR_VALUE_CONTROLLER_OEM_ID_QUEVAR},
        {N::ATTR_VALUE_CONTROLLER_NAME_BRUMEK, N::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL,
         N::ATTR_VALUE_CONTROLLER_OEM_ID_VUZ},
        // A name found only by name (its ids belong to an earlier row).
        {N::ATTR_VALUE_CONTROLLER_NAME_KESH_8I4E, N::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PLINDOR,
         N::ATTR_VALUE_CONTROLLER_OEM_ID_VUZ},
        // Supplementary models.
        {N::ATTR_VALUE_CONTROLLER_NAME_PIRSKO, N::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUOMBY,
         N::ATTR_VALUE_CONTROLLER_OEM_ID_CISCO},
        {N::ATTR_VALUE_CONTROLLER_NAME_WOLDAX_LSI, N::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_WOLDAX,
         N::ATTR_VALUE_CONTROLLER_OEM_ID_QUEVAR},
        // Special and unknown names.
        {N::ATTR_VALUE_CONTROLLER_NAME_GENERIC, N::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_UNKNOWN,
         N::ATTR_VALUE_CONTROLLER_OEM_ID_VUZ},
        {N::ATTR_VALUE_CONTROLLER_NAME_GENERIC_GRUNVEL, N::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL,
         N::ATTR_VALUE_CONTROLLER_OEM_ID_VUZ},
        {"", N::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_UNKNOWN, N::ATTR_VALUE_CONTROLLER_OEM_ID_VUZ},
        {"ATTR_VALUE_CONTROLLER_NAME_kesh_16i", N::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_UNKNOWN,
         N::ATTR_VALUE_CONTROLLER_OEM_ID_VUZ},
        {"ATTR_VALUE_CONTROLLER_NAME_NOBODY", N::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_UNKNOWN,
         N::ATTR_VALUE_CONTROLLER_OEM_ID_VUZ},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(WriteAllowedControllerDiscovery::controllerNameToFamilyString(c.name), c.family) << c.name;
    }
    // A fresh process: the OEM lookup fills the maps itself, so its answer
    // does not depend on what was asked before.
    WriteAllowedControllerDiscovery::useModelData(nullptr, nullptr, 0);
    for (Case const& c : cases) {
        EXPECT_EQ(WriteAllowedControllerDiscovery::controllerNameToOEMIDString(c.name), c.oemId) << c.name;
    }
}

// Calls the table searches directly. Subsystem 0x0E10 and the name TIRNAK belong to a
// supplementary model, so a miss on them shows that the maps are not consulted here.
TEST_F(ControllerModels, TableSearchesLeaveTheOutputAloneOnAMiss)
{
    std::string name = "untouched";
    EXPECT_FALSE(WriteAllowedControllerDiscovery::searchStaticTableForName("", id(MAKER, 0x0A02), name));
    EXPECT_FALSE(WriteAllowedControllerDiscovery::searchStaticTableForName(id(MAKER, 0x0E10), id(MAKER, 0x0A02), name));
    EXPECT_EQ(name, "untouched");
    std::string family = "untouched";
    EXPECT_FALSE(WriteAllowedControllerDiscovery::searchStaticTableForFamily("", family));
    EXPECT_FALSE(WriteAllowedControllerDiscovery::searchStaticTableForFamily(N::ATTR_VALUE_CONTROLLER_NAME_TIRNAK, family));
    EXPECT_EQ(family, "untouched");
}

TEST_F(ControllerModels, NodeAndDriverTests)
{
    struct Case {
        std::string name;
        std::string node;
        bool bsgRefused;
    };
    // The path counts as a bsg node when it holds "/dev/bsg/" at any position: "x/dev/bsg/y" does,
    // "/dev/bsg" without the closing slash does not. The GRUNVEL family is let through on such a
    // node, while an unknown name is refused.
    Case const nodes[] = {
        {N::ATTR_VALUE_CONTROLLER_NAME_KESH_8I, "/dev/bsg/0:0:0:0", true},
        {N::ATTR_VALUE_CONTROLLER_NAME_KESH_8I, "/dev/sg3", false},
        {N::ATTR_VALUE_CONTROLLER_NAME_BRUMEK, "/dev/bsg/0:0:0:0", false},
        {N::ATTR_VALUE_CONTROLLER_NAME_GENERIC_GRUNVEL, "/dev/bsg/1:0:0:0", false},
        {"ATTR_VALUE_CONTROLLER_NAME_NOBODY", "/dev/bsg/1:0:0:0", true},
        {"ATTR_VALUE_CONTROLLER_NAME_NOBODY", "/dev/sg0", false},
        {N::ATTR_VALUE_CONTROLLER_NAME_KESH_8I, "x/dev/bsg/y", true},
        {N::ATTR_VALUE_CONTROLLER_NAME_KESH_8I, "/dev/bsg", false},
    };
    for (Case const& c : nodes) {
        EXPECT_EQ(WriteAllowedControllerDiscovery::isControllerNodeDisallowedBSG(c.name, c.node), c.bsgRefused)
            << c.name << " on " << c.node;
    }

    // BRUMEK, of the GRUNVEL family, mismatches with this adapter type but not with PQI. The type
    // is passed as a variable and compared afterwards because the call must leave it unchanged.
    Discovery::EnStorageAdapterType mode = Discovery::STORAGE_ADAPTER_AACRAID;
    EXPECT_TRUE(WriteAllowedControllerDiscovery::isControllerDriverMismatch(N::ATTR_VALUE_CONTROLLER_NAME_BRUMEK, mode));
    EXPECT_EQ(mode, Discovery::STORAGE_ADAPTER_AACRAID);
    EXPECT_FALSE(WriteAllowedControllerDiscovery::isControllerDriverMismatch(N::ATTR_VALUE_CONTROLLER_NAME_KESH_8I, mode));
    mode = Discovery::STORAGE_ADAPTER_PQI;
    EXPECT_FALSE(WriteAllowedControllerDiscovery::isControllerDriverMismatch(N::ATTR_VALUE_CONTROLLER_NAME_BRUMEK, mode));
}

// A small table shows the search rules apart from the compiled rows.
ControllerModelRow const smallTable[] = {
    {0x1111, 0x2222, 0x0001, 0x0010, 7, false, "A", "FAMILY_A", "OEM_A"},
    {0x1111, 0x2222, 0x0001, 0x0010, 7, false, "B", "FAMILY_B", "OEM_B"},
    {0x1111, 0x2222, 0x0002, 0x0000, 7, true, "C", "FAMILY_C", "OEM_C"},
    {0, 0, 0, 0, 0, false, "", "", ""},
    {0x1111, 0x2222, 0x0003, 0x0030, 7, false, "BEYOND_THE_END", "FAMILY_D", "OEM_D"},
};
// Key 0x22220099 occurs twice to show which name it ends up with. "A" is also in the small table
// under another OEM id, to show which source wins by name.
SupplementaryModelRow const smallRows[] = {
    {0x22220099, "M", "FAMILY_M", "OEM_M"},
    {0x22220098, "A", "FAMILY_A", "OEM_MAP"},
    {0x22220099, "N", "FAMILY_N", "OEM_N"},
};

// The supplementary rows need their count, while the table ends at its zero row. Both arrays have
// namespace scope and so outlive the test and its TearDown.
TEST_F(ControllerModels, InjectedTable)
{
    WriteAllowedControllerDiscovery::useModelData(smallTable, smallRows, 3);
    auto name = [](std::uint32_t subsystemId, std::uint32_t deviceId) {
        return WriteAllowedControllerDiscovery::controllerIDTostring(std::to_string(subsystemId),
                                                                      std::to_string(deviceId));
    };
    // A and B share these ids and the first row wins. Subsystem device 0x0011 fits neither row nor
    // a map key. C accepts any subsystem device, 0xABCD included, but its subsystem vendor is
    // still compared, so 0x3333 fails.
    EXPECT_EQ(name(0x22220010, 0x11110001), "A");
    EXPECT_EQ(name(0x22220011, 0x11110001), "");
    EXPECT_EQ(name(0x2222ABCD, 0x11110002), "C");
    EXPECT_EQ(name(0x3333ABCD, 0x11110002), "");
    EXPECT_EQ(name(0x22220030, 0x11110003), "") << "the scan stops at the terminator";
    EXPECT_EQ(name(0x22220099, 0x11110001), "N") << "the later row with the key wins";
    EXPECT_EQ(name(0x22220098, 0), "A");

    // Rows that the id lookup cannot reach still answer by name: B stands behind A, and M lost its
    // key to N. A row past the terminator stays hidden both ways.
    EXPECT_EQ(WriteAllowedControllerDiscovery::controllerNameToFamilyString("B"), "FAMILY_B");
    EXPECT_EQ(WriteAllowedControllerDiscovery::controllerNameToFamilyString("M"), "FAMILY_M");
    EXPECT_EQ(WriteAllowedControllerDiscovery::controllerNameToFamilyString("BEYOND_THE_END"),
              N::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_UNKNOWN);
    // OEM_A from the table beats OEM_MAP. N is found only in the supplementary rows, and Z is in
    // neither source, so it gets the fallback.
    EXPECT_EQ(WriteAllowedControllerDiscovery::controllerNameToOEMIDString("A"), "OEM_A");
    EXPECT_EQ(WriteAllowedControllerDiscovery::controllerNameToOEMIDString("N"), "OEM_N");
    EXPECT_EQ(WriteAllowedControllerDiscovery::controllerNameToOEMIDString("Z"),
              N::ATTR_VALUE_CONTROLLER_OEM_ID_VUZ);
}

} // namespace

}  // namespace ControllerModelTest
