#pragma once

// Devices of a controller's physical device index space behind simulated
// controllers, each on its own RAID driver node: the controller answers the
// controller commands (Sim::BmicController), a device's SCSI commands go to
// the target registered at its LUN. One operation object dumps them all, as
// the report does.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DumpTestSupport.h"
#include "common/text/Concat.h"
#include "core/attributes/AttributePublisher.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "sim/controllers/BmicController.h"
#include "sim/drivers/RaidDriverDevice.h"
#include "sim/platform/SimulatedPlatform.h"
#include "sim/targets/SasDrive.h"
#include "storage/LogicalTree.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/controllers/ExternalArrayController.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/devices/drives/TapeDrive.h"
#include "sysmod/CommandTestSupport.h"
#include "sysmod/discovery/DeviceInfo.h"

namespace DiagnosticsTest {

constexpr std::uint8_t IDENTIFY_PHYSICAL_DRIVE = 0x15;
constexpr std::size_t IDENTIFY_BYTES = 3072;

// A byte image with the given bytes placed at their offsets.
using Patches = std::map<std::size_t, std::vector<std::uint8_t>>;
inline std::vector<std::uint8_t> image(std::size_t size, Patches const& patches)
{
    std::vector<std::uint8_t> bytes(size, 0);
    for (auto const& [offset, values] : patches) {
        std::copy(values.begin(), values.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    return bytes;
}

// 15h for a number: its low byte in the parameter's top byte, its high byte
// in the index's high byte.
inline Sim::BmicKey identifyKey(std::uint16_t number)
{
    return Sim::BmicKey{IDENTIFY_PHYSICAL_DRIVE, static_cast<std::uint32_t>(number & 0xFF) << 24,
                        static_cast<std::uint16_t>(number & 0xFF00)};
}

// A CHECK CONDITION answer with fixed-format sense and, optionally, data.
inline Sim::ScsiReply checkCondition(std::uint8_t key, std::uint8_t asc, std::uint8_t ascq,
                                     std::vector<std::uint8_t> data = {})
{
    Sim::ScsiReply reply;
    reply.status = Sim::SCSI_STATUS_CHECK_CONDITION;
    reply.sense = {0x70, 0, key, 0, 0, 0, 0, 10, 0, 0, 0, 0, asc, ascq, 0, 0, 0, 0};
    reply.data = std::move(data);
    return reply;
}

struct SimulatedNode {
    std::shared_ptr<Sim::RaidDriverDevice> driver;
    std::shared_ptr<Sim::BmicController> bmic;
    DevicePtr controller;
    std::string node;
};

class DriveDumpBench {
public:
    // A new node "/dev/tlrix/cNd0" answered by a simulated controller, with
    // no controller device yet.
    SimulatedNode& addNode()
    {
        SimulatedNode added;
        added.node = "/dev/tlrix/c" + std::to_string(m_nodes.size()) + "d0";
        added.driver = std::make_shared<Sim::RaidDriverDevice>();
        added.bmic = std::make_shared<Sim::BmicController>();
        added.driver->SetController(added.bmic);
        sim.AddDeviceNode(added.node, added.driver);
        m_nodes.push_back(std::make_unique<SimulatedNode>(added));
        return *m_nodes.back();
    }

    // The device-info string of the controller on that node.
    static std::string controllerInfo(SimulatedNode const& at)
    {
        return CommandTest::DeviceInfo({at.node, 0, "CISS:0000000000000000", "CISS:0000000000000000",
                                        "ARRAY_CONTROLLER"});
    }

    // A controller on a new node below the root, of `maxPhysicalUnits` drives.
    SimulatedNode& addController(unsigned short maxPhysicalUnits = 512)
    {
        SimulatedNode& added = addNode();
        added.controller = DevicePtr(new Schema::ArrayController(controllerInfo(added), false, 32, maxPhysicalUnits,
                                                                 std::to_string(4 + m_nodes.size())));
        root->receive(added.controller);
        return added;
    }

    // Short answers to the reads the dumps of a controller's devices send
    // it: identify (15h), the statistics (A0h), the error log (A6h), the
    // extended data (84h), the special inquiry (92h) and an enclosure's bus
    // parameters (65h); each names its opcode in byte 0, zeros after. A test
    // sets its own answer for what it checks.
    static void answerDeviceReads(SimulatedNode& at)
    {
        for (std::uint8_t opcode : {IDENTIFY_PHYSICAL_DRIVE, std::uint8_t{0xA0}, std::uint8_t{0xA6},
                                    std::uint8_t{0x84}, std::uint8_t{0x92}, std::uint8_t{0x65}}) {
            at.bmic->SetReadData(opcode, {opcode});
        }
    }

    static void publish(DevicePtr const& device, char const* name, std::string const& value)
    {
        Core::AttributePublisher::Publish(*device, Core::Attribute(name, Core::AttributeValue(value)));
    }

    // The device-info string of number `number` of the controller's index
    // space: its LUN as the controller addresses it, with `target` answering
    // its SCSI commands when given.
    static std::string deviceInfo(SimulatedNode& at, std::uint16_t number, char const* type,
                                  std::shared_ptr<Sim::ScsiTarget> target)
    {
        Sim::Lun const lun = {0, 0, 0, 0, 0, static_cast<std::uint8_t>(number >> 8), 0x40,
                              static_cast<std::uint8_t>(number)};
        std::string address = "CISS:";
        for (std::uint8_t byte : lun) {
            char digits[3];
            std::snprintf(digits, sizeof digits, "%02X", byte);
            address += digits;
        }
        if (target) {
            at.driver->Targets().Add(lun, std::move(target));
        }
        namespace SM = Core::SysMod;
        SM::DeviceInfoArray fields;
        SM::toPropertyTable(CommandTest::DeviceInfo({at.node, 0, address, "CISS:0000000000000000", type}), fields);
        fields[SM::DEVICE_INFO_DEVICE_INDEX] = std::to_string(number);
        return SM::toDeviceInfo(fields);
    }

    DevicePtr drive(SimulatedNode& at, std::uint16_t number, std::shared_ptr<Sim::ScsiTarget> target = nullptr,
                    DevicePtr const& parent = DevicePtr())
    {
        DevicePtr const drive(new Schema::PhysicalDrive(deviceInfo(at, number, "PHYSICAL_DRIVE", std::move(target)),
                                                        number, Schema::PhysicalDrive::DRIVE_TYPE_DATA));
        EXPECT_TRUE((parent ? parent : at.controller)->receive(drive));
        return drive;
    }

    DevicePtr tape(SimulatedNode& at, std::uint16_t number, std::shared_ptr<Sim::ScsiTarget> target = nullptr)
    {
        DevicePtr const tape(new Schema::TapeDrive(deviceInfo(at, number, "TAPE_DRIVE", std::move(target)), number));
        EXPECT_TRUE(at.controller->receive(tape));
        return tape;
    }

    DevicePtr externalController(SimulatedNode& at, std::uint16_t number)
    {
        DevicePtr const external(
            new Schema::ExternalArrayController(deviceInfo(at, number, "EXTERNAL_ARRAY_CONTROLLER", nullptr)));
        EXPECT_TRUE(at.controller->receive(external));
        return external;
    }

    // The device's dump by the bench's one operation object; the visit must
    // succeed.
    template <class Device>
    NodePtr dump(DevicePtr const& device)
    {
        Core::OperationReturn const result = reader.visit(dynamic_cast<Device&>(*device));
        EXPECT_TRUE(static_cast<bool>(result));
        return result.getPublicValueFor(Tree::ATTR_NAME_DIAGNOSTIC_DATA).getAs<NodePtr>();
    }

    // The CDBs of the controller commands of `opcode` received, as hex text.
    static std::vector<std::string> cdbs(SimulatedNode const& at, std::uint8_t opcode)
    {
        std::vector<std::string> found;
        for (Sim::BmicCommand const& command : at.bmic->BmicCommands()) {
            if (command.opcode == opcode) {
                found.push_back(CommandTest::Hex(command.cdb));
            }
        }
        return found;
    }

    Sim::SimulatedPlatform sim;
    DevicePtr root = LogicalTree::newRoot();
    Operations::ReadDeviceDiagnosticInfo reader;

private:
    std::vector<std::unique_ptr<SimulatedNode>> m_nodes;
};

// "NAME" or "NAME/VARIATION" of each section below a dump's root, with
// " error" for a failure record.
inline std::vector<std::string> sections(NodePtr const& root)
{
    std::vector<std::string> found;
    for (NodePtr const& child : children(root)) {
        std::string line = text(child, Tree::ATTR_NAME_NAME);
        std::string const variation = text(child, Tree::ATTR_NAME_VARIATION);
        if (!variation.empty()) {
            Common::Append(line, {"/", variation.substr(std::string("ATTR_VALUE_VARIATION_").size())});
        }
        std::vector<NodePtr> const below = children(child);
        if (!below.empty() && below.front()->first == std::string(Tree::ATTR_NAME_ERROR)) {
            line += " error";
        }
        found.push_back(line);
    }
    return found;
}

// "NAME=VALUE" of each child of a node.
inline std::vector<std::string> memberValues(NodePtr const& node)
{
    std::vector<std::string> found;
    for (NodePtr const& child : children(node)) {
        found.push_back(text(child, Tree::ATTR_NAME_NAME) + "=" + text(child, Tree::ATTR_NAME_VALUE));
    }
    return found;
}

}  // namespace DiagnosticsTest
