// Bounded loops of random controller answers through port, tape drive,
// external controller and phy discovery: the subsystem information and
// controller parameters, the special inquiry and identify answers. Nothing
// may crash or read out of bounds (the sanitizers watch), and what is
// handed over keeps its limits.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "DriveDiscoveryBench.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/controllers/ExternalArrayController.h"
#include "storage/devices/controllers/Phy.h"
#include "storage/devices/controllers/Port.h"
#include "storage/devices/drives/TapeDrive.h"
#include "storage/discovery/DiscoverExternalArrayController.h"
#include "storage/discovery/DiscoverPhy.h"
#include "storage/discovery/DiscoverPorts.h"
#include "storage/discovery/DiscoverTapeDrive.h"
#include "storage/vocabulary/PortVocabulary.h"
#include "storage/vocabulary/TapeDriveVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerConnectivityVocabulary.h"
#include "storage/vocabulary/controller/ControllerIdentityVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace ControllerChildrenFuzzTest {

namespace {

using namespace StorageTest;
namespace AC = Interface::StorageMod::ArrayController;
namespace PT = Interface::StorageMod::Port;
namespace TD = Interface::StorageMod::TapeDrive;
using DevicePtr = ControllerDiscoveryBench::DevicePtr;
using Bytes = std::vector<std::uint8_t>;
using ControllerOperations = DeviceOperationRegistry<Schema::ArrayController>;

// The shape is drawn once per buffer, not per byte, so about one buffer in three holds nothing
// above 19 (137 becomes 137 % 20 = 17) and the others span the full byte range.
Bytes randomBytes(std::mt19937& rng, std::size_t size)
{
    // The distribution works on int because the standard does not define it for 8-bit types; hence
    // the cast when the byte is stored.
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> kind(0, 2);
    Bytes bytes(size, 0);
    int const shape = kind(rng);  // small numbers, or anything
    for (std::uint8_t& b : bytes) {
        int const value = byte(rng);
        b = static_cast<std::uint8_t>(shape == 0 ? value % 20 : value);
    }
    return bytes;
}

// Each round lays random bytes over a described controller, rediscovers the whole tree, and checks
// upper limits on counts and text lengths. No exact values are expected, since the answers are
// noise.
TEST(ControllerChildrenFuzz, RandomAnswers)
{
    // The operation list is static and shared by every test in the process, so a copy is taken
    // before the bench and this test change it.
    Core::OperationRegistry::OperationList const saved = ControllerOperations::sm_operations;
    {
        DriveDiscoveryBench bench;
        // These go behind the operations the bench attached in its constructor, so the controller
        // information read stays first in the list. Each raw pointer passes straight into an
        // OperationPtr.
        for (Core::DeviceOperation* operation :
             std::initializer_list<Core::DeviceOperation*>{new Operations::DiscoverPorts(), new Operations::DiscoverTapeDrive(),
                                                           new Operations::DiscoverExternalArrayController()}) {
            ControllerOperations::sm_operations.push_back(ControllerDiscoveryBench::OperationPtr(operation));
        }
        bench.info()[""] = {{AC::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_OK},
                            {AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, AC::ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE},
                            {AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED, AC::ATTR_VALUE_LONG_CONNECTOR_NAMES_SUPPORTED_TRUE},
                            {AC::ATTR_NAME_MULTI_PATH_SUPPORTED, AC::ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE},
                            {AC::ATTR_NAME_CONTROLLER_PORT_RATE_LIMIT_SUPPORTED,
                             AC::ATTR_VALUE_CONTROLLER_PORT_RATE_LIMIT_SUPPORTED_TRUE}};
        Sim::ArrayControllerDescription description = ControllerDiscoveryBench::model(AC::ATTR_VALUE_CONTROLLER_NAME_KESH_8I);
        description.drives = Sim::DriveConfiguration();
        Sim::TapeDescription tape;
        // The unit indexes 40 (tape) and 30 (external controller) are the numbers the rounds below
        // use in their answer keys. Change them in both places, or the noise no longer reaches
        // these devices.
        tape.unit.index = 40;
        description.drives.tapes = {tape};
        Sim::ExternalControllerDescription external;
        external.unit.index = 30;
        description.drives.externalControllers = {external};
        std::shared_ptr<Sim::CissController> const controller = bench.add(description);

        // The fixed seed makes a failing round repeatable with the same standard library, and the
        // trace below names that round.
        std::mt19937 rng(20261217);
        for (int round = 0; round < 40; ++round) {
            SCOPED_TRACE(round);
            // This comes before the random answers, so that they replace the described ones under
            // their keys and the remaining answers stay as described.
            Sim::AnswerAsDescribed(*controller, description);
            controller->SetAnswer(Sim::SENSE_SUBSYSTEM_INFORMATION_KEY, randomBytes(rng, 2048));
            controller->SetAnswer(Sim::SENSE_CONTROLLER_PARAMETERS_KEY, randomBytes(rng, 512));
            controller->SetAnswer(Sim::PhysicalDriveKey(0x92, 40), randomBytes(rng, 802));
            for (std::uint16_t number : {40, 30}) {
                controller->SetAnswer(Sim::PhysicalDriveKey(0x15, number), randomBytes(rng, 3072));
            }
            bench.reenumerate();
            DevicePtr const device = bench.only();
            // only() hands back a null pointer unless the root has exactly one child, so the round
            // must stop here before the device is used.
            ASSERT_TRUE(device);
            std::vector<DevicePtr> const ports = DriveDiscoveryBench::childrenOf<Schema::Port>(device);
            ASSERT_LE(ports.size(), 16u);
            for (DevicePtr const& port : ports) {
                // An absent name reads as "<absent>", which is exactly eight characters and
                // therefore also passes this limit.
                ASSERT_LE(valueOf(port, PT::ATTR_NAME_PORT_NAME).size(), 8u);
            }
            for (DevicePtr const& found : DriveDiscoveryBench::childrenOf<Schema::TapeDrive>(device)) {
                ASSERT_LE(valueOf(found, TD::ATTR_NAME_SERIAL_NUMBER).size(), 64u);
                auto& tapeDrive = static_cast<Schema::TapeDrive&>(*found);
                // Phy discovery is not in the controller's operation list, so it is called
                // directly on the tape drive just found, and its children are counted afterwards.
                Operations::DiscoverPhy().discover(tapeDrive, tapeDrive, tapeDrive.tapeDriveNumber());
                ASSERT_LE(DriveDiscoveryBench::childrenOf<Schema::Phy>(found).size(), 256u);
            }
            // One external controller is described, so noise may make it vanish but must not
            // multiply it.
            ASSERT_LE(DriveDiscoveryBench::childrenOf<Schema::ExternalArrayController>(device).size(), 1u);
        }
    }
    // This runs after the bench's scope has closed, because the bench's destructor writes back its
    // own copy of the same list.
    ControllerOperations::sm_operations = saved;
}

} // namespace

}  // namespace ControllerChildrenFuzzTest
