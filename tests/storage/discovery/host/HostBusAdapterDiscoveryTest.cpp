// Host bus adapter discovery on the root, through the simulated platform:
// which adapters become children, in which order and identity, and the
// attributes each takes from its device-info string.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "storage/discovery/ControllerDiscoveryBench.h"
#include "command/cache/CommandCache.h"
#include "command/iterators/StorageAdapterIterator.h"
#include "core/MIRTModVocabulary.h"
#include "storage/devices/controllers/HostBusAdapter.h"
#include "storage/discovery/host/DiscoverHostBusAdapter.h"
#include "storage/vocabulary/HostBusAdapterDiscoveryVocabulary.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/vocabulary/ModRootVocabulary.h"
#include "sysmod/discovery/DeviceInfo.h"

namespace HostBusAdapterDiscoveryTest {

namespace {

using namespace StorageTest;
using DevicePtr = ControllerDiscoveryBench::DevicePtr;
using Expected = std::map<std::string, std::string>;
namespace HBA = Interface::StorageMod::HostBusAdapter;
namespace Result = Interface::MIRTMod::OperationReturn;

// Stands for an attribute the device does not have. It is compared as plain text with what valueOf
// returns, which keeps a missing attribute apart from one that is there but empty: the generic
// adapter below has no HBA name, yet has a firmware version of "".
std::string const ABSENT = "<absent>";
// Bus 5, device 0, function 0. FieldsOfTheDeviceInfoString also uses it as the key by which
// adapterText picks the adapter to change, so both uses have to keep the same spelling.
std::string const GENERIC = "0000:05:00.0";

// Sets the address and OS description and leaves the other fields at the simulator's defaults. The
// ids expected of the generic adapter, 1F0E3090 and 1F0E00A7, rest on those defaults, so a test
// that needs other ids sets them on the returned copy.
Sim::HostAdapterDescription adapter(std::string const& pciAddress, std::string const& osDescription = "")
{
    Sim::HostAdapterDescription description;
    description.pciAddress = pciAddress;
    description.osDescription = osDescription;
    return description;
}

// Checks the listed attributes and no others, so an attribute left out of `expected` may have any
// value. EXPECT rather than ASSERT lets one run report all the mismatches of a device.
void expectAttributes(DevicePtr const& device, Expected const& expected, std::string const& what)
{
    for (auto const& [name, value] : expected) {
        EXPECT_EQ(valueOf(device, name), value) << what << ": " << name;
    }
}

// The adapters are added as generic, NVMe, CSMI and expected back as CSMI, NVMe, generic, so the
// test fails if discovery merely keeps the order in which they were added.
TEST(HostBusAdapterDiscovery, EveryKindOfAdapterInListOrder)
{
    ControllerDiscoveryBench bench;
    bench.hostAdapters.AddScsiAdapter(adapter(GENERIC, "Sim SATA Controller"));
    Sim::HostAdapterDescription nvme = adapter("0000:41:00.0", "Sim NVMe Drive");
    // The vendor makes the upper 16 bits of an id and the device the lower 16: 0x1e0f with 0x0011
    // is expected as 1E0F0011, and the subsystem pair 0x1e0f with 0x0001 as 1E0F0001.
    nvme.vendor = 0x1e0f;
    nvme.device = 0x0011;
    nvme.subsystemVendor = 0x1e0f;
    nvme.subsystemDevice = 0x0001;
    bench.hostAdapters.AddNvmeAdapter(nvme, 0, std::make_shared<Sim::NvmeDevice>());
    // The parts of the address are hexadecimal and the attributes decimal, so bus 0a is expected
    // as "10". Function 1 tells the function apart from the device number, which is 0.
    Sim::HostAdapterDescription csmi = adapter("0000:0a:00.1", "Sim SAS HBA");
    csmi.device = 0x0097;
    bench.hostAdapters.AddCsmiAdapter(csmi, 0);

    Core::Device::ResultList const results = bench.reenumerate();
    std::vector<DevicePtr> const adapters = bench.controllers();
    // The adapters are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(adapters.size(), 3u);
    // CSMI adapters, NVMe devices, the others.
    expectAttributes(adapters[0],
                     {{HBA::ATTR_NAME_ADAPTER_TYPE, HBA::ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA},
                      {HBA::ATTR_NAME_PCI_DOMAIN, "0"},
                      {HBA::ATTR_NAME_PCI_BUS, "10"},
                      {HBA::ATTR_NAME_PCI_DEVICE, "0"},
                      {HBA::ATTR_NAME_PCI_FUNCTION, "1"},
                      {HBA::ATTR_NAME_DEVICE_NODE_NAME, "/dev/mpt2ctl:CSMIDEVID:0"},
                      {HBA::ATTR_NAME_FIRMWARE_VERSION, "0.0-0.0"},
                      {HBA::ATTR_NAME_SERIAL_NUMBER, ""},
                      {HBA::ATTR_NAME_MARKETING_NAME, "Sim SAS HBA"}},
                     "CSMI adapter");
    // Bus 41 in the address is 4 * 16 + 1, hence "65".
    expectAttributes(adapters[1],
                     {{HBA::ATTR_NAME_ADAPTER_TYPE, HBA::ATTR_VALUE_ADAPTER_TYPE_NVME},
                      {HBA::ATTR_NAME_PCI_BUS, "65"},
                      {HBA::ATTR_NAME_DEVICE_NODE_NAME, "/dev/nvme0"},
                      {HBA::ATTR_NAME_SUBSYSTEM_ID, std::to_string(0x1E0F0001u)},
                      {HBA::ATTR_NAME_SUBSYSTEM_ID_HEX, "1E0F0001"},
                      {HBA::ATTR_NAME_DEVICE_ID, std::to_string(0x1E0F0011u)},
                      {HBA::ATTR_NAME_DEVICE_ID_HEX, "1E0F0011"},
                      {HBA::ATTR_NAME_MARKETING_NAME, "Sim NVMe Drive"}},
                     "NVMe adapter");
    // Every text of the generic adapter, the empty ones included.
    expectAttributes(adapters[2],
                     {{HBA::ATTR_NAME_ADAPTER_TYPE, HBA::ATTR_VALUE_ADAPTER_TYPE_GENERIC_HBA},
                      {HBA::ATTR_NAME_BUS_TYPE, HBA::ATTR_VALUE_BUS_TYPE_PCI},
                      {HBA::ATTR_NAME_PCI_DOMAIN, "0"},
                      {HBA::ATTR_NAME_PCI_BUS, "5"},
                      {HBA::ATTR_NAME_PCI_DEVICE, "0"},
                      {HBA::ATTR_NAME_PCI_FUNCTION, "0"},
                      {HBA::ATTR_NAME_SLOT, HBA::ATTR_VALUE_SLOT_UNKNOWN},
                      {HBA::ATTR_NAME_SUBSYSTEM_ID, std::to_string(0x1F0E3090u)},
                      {HBA::ATTR_NAME_SUBSYSTEM_ID_HEX, "1F0E3090"},
                      {HBA::ATTR_NAME_DEVICE_ID, std::to_string(0x1F0E00A7u)},
                      {HBA::ATTR_NAME_DEVICE_ID_HEX, "1F0E00A7"},
                      {HBA::ATTR_NAME_HBA_NAME, ABSENT},
                      {HBA::ATTR_NAME_MARKETING_NAME, "Sim SATA Controller"},
                      {HBA::ATTR_NAME_STATUS, HBA::ATTR_VALUE_STATUS_OK},
                      {HBA::ATTR_NAME_FIRMWARE_VERSION, ""},
                      {HBA::ATTR_NAME_OPTION_ROM_VERSION, ""},
                      {HBA::ATTR_NAME_SERIAL_NUMBER, ""},
                      {HBA::ATTR_NAME_DEVICE_NODE_NAME, ""},
                      {HBA::ATTR_NAME_DEVICE_IDE_CHANNEL, ""}},
                     "generic adapter");
    // The device type is the same for the three kinds; the adapter type attribute is what tells
    // them apart.
    for (DevicePtr const& child : adapters) {
        EXPECT_EQ(valueOf(child, Interface::MIRTMod::Device::ATTR_NAME_TYPE), HBA::ATTR_VALUE_TYPE_HBA);
    }
    for (Core::OperationReturn const& result : results) {
        if (result.getValueFor(Result::ATTR_NAME_OPERATION_NAME) ==
            Interface::StorageMod::ModRoot::OPERATION_DISCOVER_HOST_BUS_ADAPTERS) {
            EXPECT_TRUE(result);
        }
    }
}

// Takes one ordinary generic adapter per case, overwrites a single field of its device-info string
// and checks the attributes that come from that field, so a mismatch points to one field.
TEST(HostBusAdapterDiscovery, FieldsOfTheDeviceInfoString)
{
    struct Case {
        char const* what;
        // Position of the field in the device-info string, counted as adapterText counts it.
        std::size_t field;
        std::string text;
        Expected expected;  // empty: the adapter is not added
    };
    std::string const unknownSlot = HBA::ATTR_VALUE_SLOT_UNKNOWN;
    // The PCI text is ten hexadecimal digits: four of domain, then two each of bus, device and
    // function. "0000850000" is thus domain 0 and bus 0x85, or 133. A part that is all F loses its
    // own attribute and leaves the others, while a text of any other length tried here drops the
    // whole adapter. An id is milder: empty or nine digits long, it reads as 0 and the adapter
    // stays; it is not cut to eight digits.
    std::vector<Case> const cases = {
        {"device type of a generic adapter", 23, "DUMB_HBA",
         {{HBA::ATTR_NAME_ADAPTER_TYPE, HBA::ATTR_VALUE_ADAPTER_TYPE_GENERIC_HBA}}},
        {"PCI location", 15, "0000850000",
         {{HBA::ATTR_NAME_PCI_DOMAIN, "0"}, {HBA::ATTR_NAME_PCI_BUS, "133"}, {HBA::ATTR_NAME_PCI_DEVICE, "0"},
          {HBA::ATTR_NAME_PCI_FUNCTION, "0"}}},
        {"domain FFFF", 15, "FFFF850000",
         {{HBA::ATTR_NAME_PCI_DOMAIN, ABSENT}, {HBA::ATTR_NAME_PCI_BUS, "133"}, {HBA::ATTR_NAME_PCI_FUNCTION, "0"}}},
        {"every part all F", 15, "FFFFFFFFFF",
         {{HBA::ATTR_NAME_PCI_DOMAIN, ABSENT}, {HBA::ATTR_NAME_PCI_BUS, ABSENT}, {HBA::ATTR_NAME_PCI_DEVICE, ABSENT},
          {HBA::ATTR_NAME_PCI_FUNCTION, ABSENT}}},
        {"PCI address of nine characters", 15, "000085000", {}},
        {"PCI address of eleven characters", 15, "00008500000", {}},
        {"no PCI address", 15, "", {}},
        {"slot S:3", 5, "S:3", {{HBA::ATTR_NAME_SLOT, "3"}}},
        {"slot of another kind", 5, "T:3", {{HBA::ATTR_NAME_SLOT, unknownSlot}}},
        {"slot UNKNOWN", 5, "UNKNOWN", {{HBA::ATTR_NAME_SLOT, unknownSlot}}},
        {"subsystem id 00001000", 1, "00001000",
         {{HBA::ATTR_NAME_SUBSYSTEM_ID, "4096"}, {HBA::ATTR_NAME_SUBSYSTEM_ID_HEX, "00001000"}}},
        {"empty subsystem id", 1, "",
         {{HBA::ATTR_NAME_SUBSYSTEM_ID, "0"}, {HBA::ATTR_NAME_SUBSYSTEM_ID_HEX, "00000000"}}},
        {"over-long device id", 0, "1F0E00A71",
         {{HBA::ATTR_NAME_DEVICE_ID, "0"}, {HBA::ATTR_NAME_DEVICE_ID_HEX, "00000000"}}},
        {"no OS description", 17, "", {{HBA::ATTR_NAME_MARKETING_NAME, "Host Bus Adapter"}}},
        {"IDE channel", 27, "1", {{HBA::ATTR_NAME_DEVICE_IDE_CHANNEL, "1"}}},
    };
    for (Case const& c : cases) {
        // A new bench for each case keeps the changed string and the children of one case out of
        // the next.
        ControllerDiscoveryBench bench;
        bench.hostAdapters.AddScsiAdapter(adapter(GENERIC, "Sim SATA Controller"));
        bench.cacheOn();
        // Has to come before reenumerate, which takes the attributes from this text.
        bench.adapterText(GENERIC, c.field, c.text);
        bench.reenumerate();
        std::vector<DevicePtr> const adapters = bench.controllers();
        // The adapter must be gone altogether, so there is no adapters[0] to look at.
        if (c.expected.empty()) {
            EXPECT_TRUE(adapters.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(adapters.size(), 1u) << c.what;
        expectAttributes(adapters[0], c.expected, c.what);
    }
}

TEST(HostBusAdapterDiscovery, NamesOfTheMakersModels)
{
    // Two of the shipped models (the maker's subsystem vendor), and the same
    // subsystem device under another vendor.
    ControllerDiscoveryBench bench;
    struct Case {
        char const* address;
        std::uint16_t subsystemVendor;
        std::uint16_t subsystemDevice;
        char const* osDescription;
        std::string hbaName;
        std::string marketingName;
    };
    // The first and third rows share subsystem device 0x2101 and differ in subsystem vendor, which
    // shows that the table is matched on both halves of the id. The third row also has no OS
    // description, so it ends at the general name.
    std::vector<Case> const cases = {
        {"0000:05:00.0", 0xd7a1, 0x2101, "Sim SATA Controller", HBA::ATTR_VALUE_HBA_NAME_HALVIK_8I,
         "Vela HBA Halvik 8i"},  // the table wins over the OS description
        {"0000:06:00.0", 0xd7a1, 0x2105, "", HBA::ATTR_VALUE_HBA_NAME_MORRENT_2M, "Vela HBA Morrent Mezzanine"},
        {"0000:07:00.0", 0x1f0e, 0x2101, "", ABSENT, "Host Bus Adapter"},
    };
    for (Case const& c : cases) {
        Sim::HostAdapterDescription description = adapter(c.address, c.osDescription);
        description.subsystemVendor = c.subsystemVendor;
        description.subsystemDevice = c.subsystemDevice;
        if (*c.osDescription == '\0') {
            description.vendor = 0x1f0f;  // a vendor the PCI ID database does not know
        }
        bench.hostAdapters.AddScsiAdapter(description);
    }
    bench.reenumerate();
    std::vector<DevicePtr> const adapters = bench.controllers();
    // Guards the indexing below, where adapter i is held against case i. The rows are added in
    // rising address order, so keep them that way when adding one.
    ASSERT_EQ(adapters.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        expectAttributes(adapters[i],
                         {{HBA::ATTR_NAME_HBA_NAME, cases[i].hbaName},
                          {HBA::ATTR_NAME_MARKETING_NAME, cases[i].marketingName}},
                         cases[i].address);
    }
}

TEST(HostBusAdapterDiscovery, ModelTableRows)
{
    // Each model once, under the maker's subsystem vendor, named by its own
    // constant and a marketing name of the maker's line.
    std::vector<Operations::HBAModelRow> const& rows = Operations::HostBusAdapterModelRows();
    // A model added to or removed from the table has to change this number too.
    ASSERT_EQ(rows.size(), 5u);
    std::map<std::string, std::string> byId;
    std::map<std::string, std::string> byName;
    for (Operations::HBAModelRow const& row : rows) {
        // The id is decimal text, as stoul reads base 10 by default. For example "3617661185" is
        // 0xD7A12101, and shifting it right by 16 bits leaves the vendor 0xD7A1.
        unsigned long const id = std::stoul(row.subsystemId);
        EXPECT_EQ(id >> 16, 0xD7A1u) << row.subsystemId;
        // rfind with position 0 can match only at the start, so a result of 0 means the text
        // begins with the prefix.
        EXPECT_EQ(row.hbaName.rfind("ATTR_VALUE_HBA_NAME_", 0), 0u) << row.hbaName;
        EXPECT_EQ(row.marketingName.rfind("Vela HBA ", 0), 0u) << row.marketingName;
        // The second member of emplace's result is false when the key is already there, which
        // makes a repeated subsystem id fail here and a repeated model name on the next check.
        EXPECT_TRUE(byId.emplace(row.subsystemId, row.hbaName).second) << row.subsystemId;
        EXPECT_TRUE(byName.emplace(row.hbaName, row.marketingName).second) << row.hbaName;
    }
}

TEST(HostBusAdapterDiscovery, OneChildPerAdapterFoundAgainUnchanged)
{
    ControllerDiscoveryBench bench;
    // No device node, a driver discovery does not know: each adapter's PCI
    // function and its SCSI host are one adapter.
    for (std::string const& address : {std::string("0000:05:00.0"), std::string("0000:06:00.0")}) {
        Sim::HostAdapterDescription description = adapter(address);
        description.driver = "simsas";
        bench.hostAdapters.AddScsiAdapter(description);
    }
    bench.cacheOn();
    // Not used again: it is built to fill the cached adapter lists, and the next statement
    // dereferences the first entry of one of them.
    StorageAdapterIterator const fill;
    // The same adapter in a second list, with another description: one
    // child, described by the later entry.
    std::string duplicate = *ModRootCacheState().otherAdapters.begin();
    Core::SysMod::DeviceInfoArray fields;
    // Splits the string into its fields so that the description alone changes; the address and ids
    // stay those of the first adapter, which is what makes the new entry a duplicate.
    Core::SysMod::toPropertyTable(duplicate, fields);
    fields[Core::SysMod::DEVICE_INFO_OS_DESCRIPTION] = "Described twice";
    ModRootCacheState().otherAdapters.push_back(Core::SysMod::toDeviceInfo(fields));

    bench.reenumerate();
    std::vector<DevicePtr> const first = bench.controllers();
    // Three entries, two children: the duplicate must not add one. The described child is still
    // first, so the later entry changes its text and not its place.
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(valueOf(first[0], HBA::ATTR_NAME_MARKETING_NAME), "Described twice");
    std::vector<std::string> const identities = bench.identities();
    for (std::size_t i = 0; i < identities.size(); ++i) {
        EXPECT_EQ(valueOf(first[i], Interface::MIRTMod::Device::ATTR_NAME_UNIQUE_ID), identities[i]);
        // Running j only up to i compares each pair of identities once.
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_NE(identities[i], identities[j]);
        }
    }

    // Nothing has changed since the first discovery, so the second must give the same device
    // pointers in the same order, not new devices with equal attributes.
    bench.reenumerate();
    EXPECT_EQ(bench.controllers(), first);
    EXPECT_EQ(bench.identities(), identities);
}

TEST(HostBusAdapterDiscovery, NoAdapterNoChild)
{
    ControllerDiscoveryBench bench;
    Core::Device::ResultList const results = bench.reenumerate();
    EXPECT_TRUE(bench.controllers().empty());
    // The loop alone would also pass if no result carried the operation's name. The flag makes
    // that a failure: with no adapter the discovery still has to run, and to report success.
    bool performed = false;
    for (Core::OperationReturn const& result : results) {
        if (result.getValueFor(Result::ATTR_NAME_OPERATION_NAME) ==
            Interface::StorageMod::ModRoot::OPERATION_DISCOVER_HOST_BUS_ADAPTERS) {
            performed = true;
            EXPECT_TRUE(result);
        }
    }
    EXPECT_TRUE(performed);
}

} // namespace

}  // namespace HostBusAdapterDiscoveryTest
