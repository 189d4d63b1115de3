#pragma once

// One simulated RAID controller behind the RAID driver's node and the
// controller device that reaches it, below a root: for the tests of the
// controller's dumps and operations. The description is answered when the
// controller device is made; the controller's own answers (failures,
// counters, the commands it received) are in `ciss`.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DumpTestSupport.h"
#include "core/MIRTModVocabulary.h"
#include "core/operations/DeviceOperation.h"
#include "core/operations/FilterReturn.h"
#include "sim/controllers/SimulatedArrayController.h"
#include "sim/drivers/RaidDriverDevice.h"
#include "sim/platform/SimulatedPlatform.h"
#include "storage/LogicalTree.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"
#include "sysmod/CommandTestSupport.h"

namespace DiagnosticsTest {

using AttributeList = std::vector<std::pair<char const*, char const*>>;

struct SimulatedControllerSetup {
    SimulatedControllerSetup()
    {
        driver->SetController(ciss);
        sim.AddDeviceNode(NODE, driver);
    }

    // Answers the description and makes the controller of firmware family
    // `family` (none when null) carrying `attributes` below a new root.
    DevicePtr newController(char const* family = AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL,
                            AttributeList const& attributes = {})
    {
        Sim::AnswerAsDescribed(*ciss, description);
        tree = LogicalTree::newRoot();
        controller = DevicePtr(new Schema::ArrayController(
            CommandTest::DeviceInfo({NODE, 0, "CISS:0000000000000000", "CISS:0000000000000000", "ARRAY_CONTROLLER"}),
            false, 32, 128, "7"));
        tree->receive(controller);
        if (family != nullptr) {
            LogicalTree::put(controller, AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, Core::AttributeValue(family));
        }
        for (auto const& [name, value] : attributes) {
            LogicalTree::put(controller, name, Core::AttributeValue(value));
        }
        return controller;
    }

    // One case of an operation's filter: a controller of `family` (none when
    // null) whose online firmware activation status is `ofaStatus` (none
    // when null), and the reason the filter gives (null: allowed).
    struct FilterCase {
        char const* family;
        char const* ofaStatus;
        char const* reason;
    };

    // Checks the filter of `operation` against every case.
    void expectFilterAnswers(Core::DeviceOperation const& operation, std::vector<FilterCase> const& cases)
    {
        for (FilterCase const& c : cases) {
            AttributeList attributes;
            if (c.ofaStatus != nullptr) {
                attributes.push_back({AC::ATTR_NAME_OFA_STATUS, c.ofaStatus});
            }
            newController(c.family, attributes);
            Core::FilterReturn const answer = operation.pFilter()->applyImpl(controller);
            std::string const where =
                std::string(c.family ? c.family : "no family") + " " + (c.ofaStatus ? c.ofaStatus : "");
            EXPECT_EQ(answer.isAllowed(), c.reason == nullptr) << where;
            if (c.reason != nullptr) {
                EXPECT_EQ(answer.getValueFor(Interface::MIRTMod::UnavailableOperationReason::ATTR_NAME_UNAVAILABLE_REASON),
                          c.reason)
                    << where;
            }
        }
    }

    // The controller commands of `opcode` the controller received, in order.
    std::vector<Sim::BmicCommand> commandsOf(std::uint8_t opcode) const
    {
        std::vector<Sim::BmicCommand> found;
        for (Sim::BmicCommand const& command : ciss->BmicCommands()) {
            if (command.opcode == opcode) {
                found.push_back(command);
            }
        }
        return found;
    }

    static constexpr char NODE[] = "/dev/tlrix/c0d0";
    Sim::SimulatedPlatform sim;
    std::shared_ptr<Sim::RaidDriverDevice> driver = std::make_shared<Sim::RaidDriverDevice>();
    std::shared_ptr<Sim::CissController> ciss = std::make_shared<Sim::CissController>(
        Sim::VpdData{0, "SIMVEND", "SIM CTRL", "SIMCTL0001", std::vector<std::uint8_t>(16, 0x5A), "0001"});
    Sim::ArrayControllerDescription description;
    DevicePtr tree;
    DevicePtr controller;
};

} // namespace DiagnosticsTest
