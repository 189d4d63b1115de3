#pragma once

// A simulated RAID controller behind the RAID driver's node, as the
// controller dump tests use it: its answers come from `description` (no
// drives unless a test adds them), set when a controller device is made.

#include <memory>
#include <vector>

#include "diagnostics/DumpTestSupport.h"
#include "sim/controllers/SimulatedArrayController.h"
#include "sim/drivers/RaidDriverDevice.h"
#include "sim/platform/SimulatedPlatform.h"
#include "storage/LogicalTree.h"
#include "sysmod/CommandTestSupport.h"

namespace DiagnosticsTest {

struct SimulatedControllerBench {
    SimulatedControllerBench()
    {
        driver->SetController(ciss);
        sim.AddDeviceNode("/dev/tlrix/c0d0", driver);
        description.drives.present = {};
        description.drives.nonDisk = {};
    }

    // Sets the described answers and makes `controller`, an array
    // controller of those unit limits on the node, below a new `tree`.
    void newController(unsigned short logicalUnits, unsigned short physicalUnits)
    {
        Sim::AnswerAsDescribed(*ciss, description);
        tree = LogicalTree::newRoot();
        controller = DevicePtr(new Schema::ArrayController(
            CommandTest::DeviceInfo({"/dev/tlrix/c0d0", 0, "CISS:0000000000000000", "CISS:0000000000000000",
                                     "ARRAY_CONTROLLER"}),
            false, logicalUnits, physicalUnits, "7"));
        tree->receive(controller);
    }

    Sim::SimulatedPlatform sim;
    std::shared_ptr<Sim::RaidDriverDevice> driver = std::make_shared<Sim::RaidDriverDevice>();
    std::shared_ptr<Sim::CissController> ciss = std::make_shared<Sim::CissController>(
        Sim::VpdData{0, "SIMVEND", "SIM CTRL", "SIMCTL0001", std::vector<std::uint8_t>(16, 0x5A), "0001"});
    Sim::ArrayControllerDescription description;
    DevicePtr tree;
    DevicePtr controller;
};

}  // namespace DiagnosticsTest
