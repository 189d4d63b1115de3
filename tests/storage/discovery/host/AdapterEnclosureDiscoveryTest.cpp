// Storage enclosure discovery on a CSMI host bus adapter, through the
// simulated adapter's SAS topology: one enclosure per expander behind which
// a SEP answers, its box number the expander's depth, its drives, the SEP it
// holds (made its child by SEP discovery on the enclosure), and the walk's
// ends: SEPs on the adapter, silent SEPs, parent keys that loop.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/discovery/EnclosureDiscoveryBench.h"
#include "command/cache/CommandCache.h"
#include "common/text/Conversion.h"
#include "core/MIRTModVocabulary.h"
#include "sim/drivers/Bytes.h"
#include "sim/platform/LogCapture.h"
#include "storage/devices/controllers/HostBusAdapter.h"
#include "storage/devices/enclosures/SEP.h"
#include "storage/devices/enclosures/StorageEnclosure.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/vocabulary/SEPVocabulary.h"
#include "storage/vocabulary/StorageEnclosureVocabulary.h"
#include "sysmod/discovery/DeviceInfo.h"

namespace AdapterEnclosureDiscoveryTest {

namespace {

using namespace StorageTest;
namespace AC = Interface::StorageMod::ArrayController;
namespace HBA = Interface::StorageMod::HostBusAdapter;
namespace SE = Interface::StorageMod::StorageEnclosure;
namespace SEPNames = Interface::StorageMod::SEP;
using Strings = std::vector<std::string>;
using DevicePtr = Common::shared_ptr<Core::Device>;

std::string const ABSENT = "<absent>";

Sim::SasAddress address(std::uint8_t group, std::uint8_t number)
{
    return {0x50, 0x0C, 0xA0, 0x00, 0x00, 0x00, group, number};
}

std::string text(Sim::SasAddress const& sas)
{
    return Conversion::arrayToString(sas.data(), sas.size(), "");
}

Sim::VpdData sepUnit(std::string const& serial, std::string const& product = "Pronkel 2U      ",
                     std::string const& revision = "2.10")
{
    Sim::VpdData data;
    data.peripheralType = 0x0D;
    data.product = product;
    data.serial = serial;
    data.revision = revision;
    return data;
}

Sim::VpdData driveUnit()
{
    return Sim::VpdData{};
}

Sim::ExpanderPhy toDrive(Sim::SasAddress const& sas) { return {1, Sim::CSMI_SSP, sas, false}; }
Sim::ExpanderPhy toSep(Sim::SasAddress const& sas) { return {1, 0, sas, true}; }
Sim::ExpanderPhy toExpander(Sim::SasAddress const& sas) { return {2, Sim::CSMI_SMP, sas, false}; }

Sim::SasAddress const E1 = address(0xE0, 1);
Sim::SasAddress const E2 = address(0xE0, 2);
Sim::SasAddress const SEP1 = address(0x5E, 1);
Sim::SasAddress const SEP2 = address(0x5E, 2);

// Expander E1 on adapter phy 0 with SEP1 and `drives` drives (group 0xD1),
// and, when `chained`, expander E2 behind it with SEP2 and two drives (group
// 0xD2).
std::shared_ptr<Sim::SasAdapterNode> topology(unsigned drives, bool chained)
{
    auto node = std::make_shared<Sim::SasAdapterNode>();
    node->SetPhys({{0, Sim::CSMI_EDGE_EXPANDER, Sim::CSMI_SMP, E1}});
    Sim::Expander e1;
    for (unsigned i = 0; i < drives; ++i) {
        e1.phys.push_back(toDrive(address(0xD1, static_cast<std::uint8_t>(i))));
        node->AddEndDevice(address(0xD1, static_cast<std::uint8_t>(i)), driveUnit());
    }
    e1.phys.push_back(toSep(SEP1));
    node->AddEndDevice(SEP1, sepUnit("SEPSERIAL1"));
    if (chained) {
        e1.phys.push_back(toExpander(E2));
        Sim::Expander e2;
        e2.phys = {toExpander(E1), toDrive(address(0xD2, 0)), toSep(SEP2), toDrive(address(0xD2, 1))};
        node->AddEndDevice(address(0xD2, 0), driveUnit());
        node->AddEndDevice(address(0xD2, 1), driveUnit());
        node->AddEndDevice(SEP2, sepUnit("SEPSERIAL2", "Tessin 12G JBOD ", "    "));
        node->AddExpander(E2, e2);
    }
    node->AddExpander(E1, e1);
    return node;
}

// The SEP reads the adapter keeps as failed: "STRUCTURE UNIT" each.
Strings failedReads(DevicePtr const& adapter)
{
    return entriesOf(static_cast<Schema::HostBusAdapter&>(*adapter).enclosureFailures());
}

std::vector<DevicePtr> enclosuresOf(DevicePtr const& adapter)
{
    return childrenOfType(adapter, SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE);
}

Schema::StorageEnclosure& asEnclosure(DevicePtr const& device)
{
    return static_cast<Schema::StorageEnclosure&>(*device);
}

Strings addressesOf(Common::list<std::string> const& handles)
{
    Strings found;
    for (std::string const& handle : handles) {
        found.push_back(Core::SysMod::getSasAddress(handle));
    }
    return found;
}

TEST(AdapterEnclosureDiscovery, AnExpanderWithASepAndTwelveDrives)
{
    EnclosureDiscoveryBench bench;
    bench.addAdapter(topology(12, false), HBA::ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA);
    Sim::LogCapture log(8);
    Core::Device::ResultList const results = bench.reenumerateAdapter();
    EXPECT_EQ(resultStatus(results, bench.adapter, AC::OPERATION_DISCOVER_STORAGE_ENCLOSURES),
              Interface::MIRTMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);

    DevicePtr const enclosure = onlyChild(bench.adapter, SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE);
    ASSERT_TRUE(enclosure);
    EXPECT_EQ(asEnclosure(enclosure).uniqueIdentifier(), text(SEP1));
    EXPECT_EQ(enclosure->toString(), bench.adapter->toString() + ",SE:" + text(SEP1));
    EXPECT_EQ(valueOf(enclosure, SE::ATTR_NAME_BOX), "1");
    EXPECT_EQ(valueOf(enclosure, SE::ATTR_NAME_SERIAL_NUMBER), "SEPSERIAL1");
    EXPECT_EQ(valueOf(enclosure, SE::ATTR_NAME_PRODUCT_ID), "Pronkel 2U      ");
    EXPECT_EQ(valueOf(enclosure, SE::ATTR_NAME_FIRMWARE_REVISION), "2.10");
    EXPECT_EQ(valueOf(enclosure, SE::ATTR_NAME_MARKETING_NAME), "Pronkel 2U Disk Enclosure");
    EXPECT_EQ(valueOf(enclosure, SE::ATTR_NAME_BOX_INDEX), ABSENT);
    Strings drives;
    for (unsigned i = 0; i < 12; ++i) {
        drives.push_back(text(address(0xD1, static_cast<std::uint8_t>(i))));
    }
    EXPECT_EQ(addressesOf(asEnclosure(enclosure).m_deviceInfoList), drives);

    // SEP discovery on the enclosure made the held SEP its child.
    DevicePtr const sep = onlyChild(enclosure, SEPNames::ATTR_VALUE_TYPE_SEP);
    ASSERT_TRUE(sep);
    EXPECT_EQ(sep, asEnclosure(enclosure).m_sepDevice);
    EXPECT_EQ(sep->toString(), bench.adapter->toString() + ",S:" + text(SEP1));
    EXPECT_EQ(valueOf(sep, SE::ATTR_NAME_BOX), "1");
    EXPECT_EQ(valueOf(sep, SE::ATTR_NAME_PORT), "0");
    EXPECT_EQ(valueOf(sep, SEPNames::ATTR_NAME_WWID), text(SEP1));
    EXPECT_EQ(valueOf(sep, SEPNames::ATTR_NAME_PRODUCT_ID), "Pronkel 2U      ");
    EXPECT_EQ(valueOf(sep, SEPNames::ATTR_NAME_MARKETING_NAME), ABSENT);
    EXPECT_EQ(enclosure->getUnavailableOperationReason(AC::OPERATION_DISCOVER_EXPANDERS) != nullptr, true)
        << "an adapter's enclosure has no box index for expander discovery";

    Strings found;
    for (std::string const& line : log.Lines()) {
        if (line.find("CSMI Enclosure Found") != std::string::npos) {
            found.push_back(line);
        }
    }
    EXPECT_EQ(found, Strings{"CSMI Enclosure Found. Index: 1, SN: SEPSERIAL1"});

    // Found again: the same enclosure and SEP objects.
    bench.reenumerateAdapter();
    EXPECT_EQ(enclosuresOf(bench.adapter), std::vector<DevicePtr>{enclosure});
    EXPECT_EQ(childrenOfType(enclosure, SEPNames::ATTR_VALUE_TYPE_SEP), std::vector<DevicePtr>{sep});
    EXPECT_EQ(addressesOf(asEnclosure(enclosure).m_deviceInfoList).size(), 12u);
}

TEST(AdapterEnclosureDiscovery, ChainedExpandersComeDepthFirst)
{
    EnclosureDiscoveryBench bench;
    bench.addAdapter(topology(1, true), HBA::ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA);
    bench.reenumerateAdapter();
    std::vector<DevicePtr> const enclosures = enclosuresOf(bench.adapter);
    ASSERT_EQ(enclosures.size(), 2u);
    EXPECT_EQ(asEnclosure(enclosures[0]).uniqueIdentifier(), text(SEP1));
    EXPECT_EQ(valueOf(enclosures[0], SE::ATTR_NAME_BOX), "1");
    EXPECT_EQ(addressesOf(asEnclosure(enclosures[0]).m_deviceInfoList), Strings{text(address(0xD1, 0))});
    EXPECT_EQ(asEnclosure(enclosures[1]).uniqueIdentifier(), text(SEP2));
    EXPECT_EQ(valueOf(enclosures[1], SE::ATTR_NAME_BOX), "2");
    EXPECT_EQ(addressesOf(asEnclosure(enclosures[1]).m_deviceInfoList),
              (Strings{text(address(0xD2, 0)), text(address(0xD2, 1))}));
    // A revision of blanks is no revision.
    EXPECT_EQ(valueOf(enclosures[1], SE::ATTR_NAME_FIRMWARE_REVISION), ABSENT);
    EXPECT_EQ(valueOf(enclosures[1], SE::ATTR_NAME_PRODUCT_ID), "Tessin 12G JBOD ");
    EXPECT_EQ(valueOf(enclosures[1], SE::ATTR_NAME_MARKETING_NAME), "Tessin 12G JBOD");
}

TEST(AdapterEnclosureDiscovery, ASilentSepGivesNoEnclosureButTheWalkGoesOn)
{
    EnclosureDiscoveryBench bench;
    std::shared_ptr<Sim::SasAdapterNode> const node = topology(1, true);
    // SEP1 answers the topology walk's INQUIRY only.
    auto silent = std::make_shared<Sim::ScsiTarget>();
    Sim::ScsiReply walk;
    walk.data = Sim::StandardInquiryData(0x0D, 0x05, "SIMVEND", "Pronkel 2U", "2.10", 116);
    silent->QueueReply(walk);
    node->Targets().Add(SEP1, silent);
    bench.addAdapter(node, HBA::ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA);
    bench.reenumerateAdapter();
    std::vector<DevicePtr> const enclosures = enclosuresOf(bench.adapter);
    ASSERT_EQ(enclosures.size(), 1u);
    EXPECT_EQ(asEnclosure(enclosures[0]).uniqueIdentifier(), text(SEP2));
    EXPECT_EQ(valueOf(enclosures[0], SE::ATTR_NAME_BOX), "2");
    EXPECT_EQ(failedReads(bench.adapter), Strings{"INQUIRY SAS address " + text(SEP1)})
        << "the adapter keeps the silent SEP's failed identify";
}

// A SEP whose serial number page does not come (a hardware error).
class SerialPageFailing : public Sim::VpdTarget {
public:
    using Sim::VpdTarget::VpdTarget;

protected:
    Sim::ScsiReply Answer(Sim::ScsiCommand const& command) override
    {
        if (command.cdb[0] == 0x12 && (command.cdb[1] & 0x01) != 0 && command.cdb[2] == 0x80) {
            return Sim::CheckCondition(Sim::FixedSense(0x04, 0x44, 0x00));
        }
        return Sim::VpdTarget::Answer(command);
    }
};

TEST(AdapterEnclosureDiscovery, SerialNumberPagesAndSepsOnTheAdapter)
{
    struct Case {
        char const* what;
        std::string serial;      // empty: the SEP has no serial page
        bool failing;            // the page's read fails
        std::string expected;
        Strings failed;          // what the adapter keeps of its reads
    } const cases[] = {
        {"page length 255", std::string(300, 'S'), false, std::string(251, 'S'), {}},
        {"blanks around the serial", "  SER 7  ", false, "SER 7", {}},
        {"no serial page", "", false, "", {"VPD_PAGE_80 SAS address " + text(SEP1)}},
        {"the serial page failing: unknown, not empty", "SER 7", true, ABSENT,
         {"VPD_PAGE_80 SAS address " + text(SEP1)}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        EnclosureDiscoveryBench bench;
        std::shared_ptr<Sim::SasAdapterNode> const node = topology(0, false);
        if (c.failing) {
            node->Targets().Add(SEP1, std::make_shared<SerialPageFailing>(sepUnit(c.serial)));
        } else {
            node->AddEndDevice(SEP1, sepUnit(c.serial));
        }
        // A SEP on the adapter itself takes no part.
        Sim::SasAddress const onAdapter = address(0x5E, 9);
        node->SetPhys({{0, Sim::CSMI_EDGE_EXPANDER, Sim::CSMI_SMP, E1}, {1, Sim::CSMI_END_DEVICE, Sim::CSMI_SSP, onAdapter}});
        node->AddEndDevice(onAdapter, sepUnit("ONADAPTER"));
        bench.addAdapter(node, HBA::ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA);
        bench.reenumerateAdapter();
        DevicePtr const enclosure = onlyChild(bench.adapter, SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE);
        ASSERT_TRUE(enclosure);
        EXPECT_EQ(valueOf(enclosure, SE::ATTR_NAME_SERIAL_NUMBER), c.expected);
        EXPECT_EQ(asEnclosure(enclosure).uniqueIdentifier(), text(SEP1));
        EXPECT_EQ(failedReads(bench.adapter), c.failed);
    }
}

// A device-info record as the adapter's topology walk writes it.
std::string record(char const* type, std::uint8_t phy, Sim::SasAddress const& sas, std::uint8_t parentPhy,
                   Sim::SasAddress const& parent)
{
    using namespace Core::SysMod;
    auto csmi = [](std::uint8_t number, Sim::SasAddress const& value) {
        return "CSMI:" + std::to_string(number) + ":" + text(value);
    };
    DeviceInfoArray fields;
    toPropertyTable(adapterHandle(), fields);
    fields[DEVICE_INFO_PROTOCOL_ADDRESS] = csmi(phy, sas);
    fields[DEVICE_INFO_PARENT_PROTOCOL_ADDRESS] = csmi(parentPhy, parent);
    fields[DEVICE_INFO_DEVICE_TYPE] = type;
    return toDeviceInfo(fields);
}

TEST(AdapterEnclosureDiscovery, AParentKeyLoopEndsTheWalk)
{
    // The adapter's device list (as the command cache holds it) names E1
    // twice: on the adapter, and again behind E2, which hangs from E1.
    EnclosureDiscoveryBench bench;
    std::shared_ptr<Sim::SasAdapterNode> const node = topology(0, true);
    bench.addAdapter(node, HBA::ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA);
    SetCommandCacheState(true);
    SetDefaultCacheFlag(true);
    InsertCacheState(adapterHandle());
    _CACHE_STATE* const state = EnabledCacheStateFor(adapterHandle());
    ASSERT_NE(state, nullptr);
    Sim::SasAddress const none{};
    state->physicalDevicesFilled = true;
    state->physicalDevices[5].push_back(record("EXPANDER", 0, E1, 0, none));
    state->physicalDevices[5].push_back(record("EXPANDER", 0, E2, 0, E1));
    state->physicalDevices[5].push_back(record("EXPANDER", 0, E1, 0, E2));
    state->physicalDevices[6].push_back(record("SEP", 0, SEP2, 0, E2));
    bench.reenumerateAdapter();
    std::vector<DevicePtr> const enclosures = enclosuresOf(bench.adapter);
    ASSERT_EQ(enclosures.size(), 1u);
    EXPECT_EQ(asEnclosure(enclosures[0]).uniqueIdentifier(), text(SEP2));
    EXPECT_EQ(valueOf(enclosures[0], SE::ATTR_NAME_BOX), "2");
}

} // namespace

}  // namespace AdapterEnclosureDiscoveryTest
