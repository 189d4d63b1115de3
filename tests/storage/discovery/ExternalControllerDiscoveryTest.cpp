// External array controller discovery through the simulated controller:
// the identity, port and path texts from the identify answer, the addresses
// from the device identification page of the external controller itself,
// the remote box index (none for an address of another scheme), and a
// failing identify.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ControllerDiscoveryBench.h"
#include "command/cache/CommandCache.h"
#include "command/scsi/ConcreteSCSIDevice.h"
#include "core/MIRTModVocabulary.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "sim/drivers/Bytes.h"
#include "sim/targets/SasDrive.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/controllers/ExternalArrayController.h"
#include "storage/discovery/DiscoverExternalArrayController.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"
#include "storage/vocabulary/controller/ExternalArrayControllerVocabulary.h"
#include "sysmod/discovery/DeviceInfo.h"

namespace ExternalControllerDiscoveryTest {

namespace {

using namespace StorageTest;
namespace AC = Interface::StorageMod::ArrayController;
namespace EAC = Interface::StorageMod::ExternalArrayController;
namespace OR = Interface::MIRTMod::OperationReturn;
using DevicePtr = ControllerDiscoveryBench::DevicePtr;
using Bytes = std::vector<std::uint8_t>;
using Strings = std::vector<std::string>;
using ControllerOperations = DeviceOperationRegistry<Schema::ArrayController>;
using Sim::ExternalControllerDescription;

std::string const ABSENT = "<absent>";

// One designator: type, then its identifier bytes.
Bytes designator(std::uint8_t type, Bytes const& identifier)
{
    Bytes bytes = {0x01, type, 0x00, static_cast<std::uint8_t>(identifier.size())};
    Sim::AppendBytes(bytes, identifier);
    return bytes;
}

Bytes page83(std::vector<Bytes> const& designators)
{
    Bytes page = {0x0C, 0x83, 0, 0};
    for (Bytes const& d : designators) {
        page.insert(page.end(), d.begin(), d.end());
    }
    page[3] = static_cast<std::uint8_t>(page.size() - 4);
    return page;
}

// Identifier bytes 16-19 carry 10.20.30.40 behind `length` - 4 other bytes.
Bytes vendorSpecific(std::size_t length)
{
    Bytes bytes(length, 0xEE);
    if (length >= 20) {
        bytes[16] = 10;
        bytes[17] = 20;
        bytes[18] = 30;
        bytes[19] = 40;
    }
    return bytes;
}

Bytes naa(std::uint8_t last, std::size_t length = 8)
{
    Bytes bytes(length, 0x50);
    bytes[length - 1] = last;
    return bytes;
}

ExternalControllerDescription external(std::uint16_t index, std::uint8_t box, std::vector<Bytes> const& designators)
{
    ExternalControllerDescription described;
    described.unit.index = index;
    described.unit.vendor = "SIMVEND ";
    described.unit.product = std::string("Farlow 2040\0xyzw", 16);
    described.unit.firmware = "7.10    ";
    described.unit.physicalPort = "1E";
    described.unit.wwid = {0x50, 0x0C, 0xA0, 0x00, 0x11, 0x22, 0x33, static_cast<std::uint8_t>(index)};
    described.box = box;
    auto target = std::make_shared<Sim::SasDrive>("SIMVEND", "Farlow 2040");
    target->SetVpdPage(0x83, page83(designators));
    described.target = target;
    return described;
}

// The controller bench with external controller discovery attached.
struct ExternalBench {
    explicit ExternalBench(std::vector<ExternalControllerDescription> const& externals)
    {
        ControllerOperations::sm_operations.push_back(
            ControllerDiscoveryBench::OperationPtr(new Operations::DiscoverExternalArrayController()));
        Sim::ArrayControllerDescription description = ControllerDiscoveryBench::model(AC::ATTR_VALUE_CONTROLLER_NAME_KESH_8I);
        description.drives.externalControllers = externals;
        controller = bench.add(description);
    }
    ~ExternalBench() { ControllerOperations::sm_operations = saved; }

    std::vector<DevicePtr> pass()
    {
        results = bench.reenumerate();
        std::vector<DevicePtr> found;
        for (DevicePtr const& child : bench.only()->childSnapshot()) {
            if (dynamic_cast<Schema::ExternalArrayController*>(child.get()) != nullptr) {
                found.push_back(child);
            }
        }
        return found;
    }

    std::string status() const
    {
        for (Core::OperationReturn const& result : results) {
            if (result.hasAttributeAndIs(OR::ATTR_NAME_OPERATION_NAME, AC::OPERATION_DISCOVER_EXTERNAL_ARRAY_CONTROLLERS)) {
                return result.getValueFor(OR::ATTR_NAME_STATUS);
            }
        }
        return "<not run>";
    }

    Core::OperationRegistry::OperationList saved = ControllerOperations::sm_operations;
    ControllerDiscoveryBench bench;
    std::shared_ptr<Sim::CissController> controller;
    Core::Device::ResultList results;
};

TEST(ExternalControllerDiscovery, AddressesFromTheDeviceIdentificationPage)
{
    struct Case {
        char const* what;
        std::vector<Bytes> designators;
        std::string tbm;
        std::string enclosure;
    };
    Case const cases[] = {
        {"a vendor-specific designator of 20 bytes", {designator(0, vendorSpecific(20))}, "10.20.30.40", ABSENT},
        {"one of 19 bytes", {designator(0, vendorSpecific(19))}, ABSENT, ABSENT},
        {"one NAA designator names the controller", {designator(3, naa(0x01))}, ABSENT, ABSENT},
        {"the second NAA designator is the enclosure", {designator(3, naa(0x01)), designator(3, naa(0x02))}, ABSENT,
         "5050505050505002"},
        {"an NAA designator of 16 bytes does not count",
         {designator(3, naa(0x03, 16)), designator(3, naa(0x01)), designator(3, naa(0x02)), designator(3, naa(0x04))},
         ABSENT, "5050505050505004"},
        {"no designators", {}, ABSENT, ABSENT},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        ExternalBench bench({external(20, 5, c.designators)});
        std::vector<DevicePtr> const found = bench.pass();
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(valueOf(found[0], EAC::ATTR_NAME_TBM_ADDRESS), c.tbm);
        EXPECT_EQ(valueOf(found[0], EAC::ATTR_NAME_ENCLOSURE_ADDRESS), c.enclosure);
        EXPECT_EQ(bench.status(), OR::ATTR_VALUE_STATUS_SUCCESS);
    }
}

TEST(ExternalControllerDiscovery, IdentityPortsAndRemoteBox)
{
    ExternalControllerDescription plain = external(20, 5, {});
    ExternalControllerDescription blankPort = external(21, 6, {});
    blankPort.unit.physicalPort = "  ";
    blankPort.unit.pathPresentMap = 0x01;  // path 1, the active one, is not present
    blankPort.unit.activePath = 1;
    blankPort.unit.pathPorts = {"2E", "3E"};
    ExternalControllerDescription unknownPort = external(22, 0, {});
    unknownPort.unit.physicalPort = "??";
    unknownPort.unit.pathPresentMap = 0x06;
    unknownPort.unit.activePath = 2;
    unknownPort.unit.pathPorts = {"1E", "2E", std::string("4\0", 2)};
    ExternalControllerDescription noTarget = external(23, 7, {});
    noTarget.target = nullptr;  // the page read fails: handed over all the same

    ExternalBench bench({plain, blankPort, unknownPort, noTarget});
    std::vector<DevicePtr> const found = bench.pass();
    ASSERT_EQ(found.size(), 4u);
    auto row = [](DevicePtr const& device) {
        Strings values;
        for (char const* name : {EAC::ATTR_NAME_VENDOR_ID, EAC::ATTR_NAME_PRODUCT_ID, EAC::ATTR_NAME_FIRMWARE_REVISION,
                                 EAC::ATTR_NAME_CONTROLLER_PORT, EAC::ATTR_NAME_WWID, EAC::ATTR_NAME_ACTIVE_PORT,
                                 EAC::ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX}) {
            values.push_back(valueOf(device, name));
        }
        return values;
    };
    EXPECT_EQ(row(found[0]), Strings({"SIMVEND ", "Farlow 2040", "7.10    ", "1E", "500CA00011223314", ABSENT, "5"}));
    EXPECT_EQ(row(found[1]), Strings({"SIMVEND ", "Farlow 2040", "7.10    ", ABSENT, "500CA00011223315", ABSENT, "6"}));
    EXPECT_EQ(row(found[2]), Strings({"SIMVEND ", "Farlow 2040", "7.10    ", EAC::ATTR_VALUE_CONTROLLER_PORT_UNKNOWN,
                                      "500CA00011223316", "4", "0"}));
    EXPECT_EQ(row(found[3]), Strings({"SIMVEND ", "Farlow 2040", "7.10    ", "1E", "500CA00011223317", ABSENT, "7"}));
    EXPECT_EQ(found[0]->toString(), bench.bench.only()->toString() + ",EAC:205");

    // A second pass keeps the objects.
    EXPECT_EQ(bench.pass(), found);
}

// The controller's own report always gives its addressing scheme; a device
// list of another source (here the one the command cache holds, rewritten)
// can name an external controller otherwise: it has no remote box.
TEST(ExternalControllerDiscovery, AnAddressOfAnotherSchemeGivesBoxIndexZero)
{
    ExternalBench bench({external(20, 5, {})});
    bench.bench.cacheOn();
    std::vector<DevicePtr> const first = bench.pass();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(valueOf(first[0], EAC::ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX), "5");

    std::string const handle = static_cast<ConcreteSCSIDevice const&>(dynamic_cast<Schema::ArrayController&>(*bench.bench.only())).handle();
    _CACHE_STATE* const state = EnabledCacheStateFor(handle);
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(state->physicalDevicesFilled);
    ASSERT_EQ(state->physicalDevices[7].size(), 1u);
    std::string& record = *state->physicalDevices[7].begin();
    Core::SysMod::DeviceInfoArray fields;
    Core::SysMod::toPropertyTable(record, fields);
    ASSERT_EQ(fields[Core::SysMod::DEVICE_INFO_PROTOCOL_ADDRESS].rfind("CISS:", 0), 0u);
    fields[Core::SysMod::DEVICE_INFO_PROTOCOL_ADDRESS] = "CSMI:0:500CA00011223314";
    record = Core::SysMod::toDeviceInfo(fields);

    std::vector<DevicePtr> const found = bench.pass();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(valueOf(found[0], EAC::ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX), "0");
    EXPECT_EQ(valueOf(found[0], EAC::ATTR_NAME_WWID), "500CA00011223314") << "identified by its index all the same";
    EXPECT_EQ(found[0]->toString(), bench.bench.only()->toString() + ",EAC:200");
    EXPECT_EQ(bench.status(), OR::ATTR_VALUE_STATUS_SUCCESS);
}

TEST(ExternalControllerDiscovery, AFailingIdentifyEndsTheWalk)
{
    struct Case {
        char const* what;
        std::uint16_t failing;
        std::size_t kept;
    };
    Case const cases[] = {{"the first", 20, 0}, {"the second", 21, 1}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        ExternalBench bench({external(20, 1, {}), external(21, 2, {}), external(22, 3, {})});
        bench.controller->FailAnswer(Sim::PhysicalDriveKey(0x15, c.failing));
        EXPECT_EQ(bench.pass().size(), c.kept);
        EXPECT_EQ(bench.status(), OR::ATTR_VALUE_STATUS_FAILURE);
    }
}

} // namespace

}  // namespace ExternalControllerDiscoveryTest
