#pragma once

// The base of every flash test: an array controller behind the simulated
// RAID driver, whose firmware-update side is a Sim::FlashController, and
// helpers to attach a flash operation by name, perform it with arguments
// and read back what the controller received.
//
// Safety: the fixture fails at once, before any test body runs, unless the
// platform in use is the simulated one, so no flash test can ever reach a
// real device. It also gives back the controller class's operation list as
// it found it, so attaching operations leaves no trace for other tests.

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/containers/SharedPtr.h"
#include "core/operations/DeviceOperation.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "core/operations/OperationReturn.h"
#include "core/tree/Device.h"
#include "core/tree/ModRoot.h"
#include "flash/FlashMod.h"
#include "flash/FlashModVocabulary.h"
#include "flash/download/ImageView.h"
#include "sim/controllers/BmicController.h"
#include "sim/controllers/FlashController.h"
#include "sim/drivers/RaidDriverDevice.h"
#include "sim/platform/SimulatedPlatform.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "sysmod/CommandTestSupport.h"
#include "sysmod/Platform.h"

namespace FlashTest {

using DevicePtr = Common::shared_ptr<Core::Device>;
using OperationPtr = Common::shared_ptr<Core::DeviceOperation>;
using Bytes = std::vector<std::uint8_t>;
using Arguments = std::vector<std::pair<std::string, Core::AttributeValue>>;
namespace AC = Interface::StorageMod::ArrayController;
namespace FAC = Interface::FlashMod::ArrayController;

inline constexpr char CONTROLLER_TYPE[] = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";

// `size` bytes counting up from `seed`, so misplaced pieces show.
inline Bytes Pattern(std::size_t size, std::uint8_t seed = 1)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7 + (i >> 14));
    }
    return bytes;
}

inline Flash::ImageView ViewOf(Bytes const& bytes)
{
    return Flash::ImageView{bytes.data(), bytes.size()};
}

// The image arguments for `bytes`.
inline Arguments ImageArguments(Bytes const& bytes)
{
    return {{FAC::ATTR_NAME_BUFFER_ADDRESS, Core::AttributeValue(ViewOf(bytes))},
            {FAC::ATTR_NAME_BUFFER_SIZE, Core::AttributeValue(std::to_string(bytes.size()))}};
}

class FlashFixture : public ::testing::Test {
protected:
    FlashFixture()
    {
        driver->SetController(bmic);
        sim.AddDeviceNode("/dev/tlrix/c0d0", driver);
        controller = DevicePtr(new Schema::ArrayController(
            CommandTest::DeviceInfo({"/dev/tlrix/c0d0", 0, "CISS:0000000000000000", "CISS:0000000000000000",
                                     "ARRAY_CONTROLLER"}),
            false, 32, 128, "5"));
        root->receive(controller);
        set(AC::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_OK);
    }

    ~FlashFixture() override
    {
        m_controllerOperations = m_savedOperations;
        for (auto& [list, saved] : m_otherSaved) {
            *list = saved;
        }
    }

    void SetUp() override
    {
        ASSERT_NE(dynamic_cast<Sim::SimulatedPlatform*>(&Core::SysMod::Platform::Current()), nullptr)
            << "flash tests run on the simulated platform only";
        Interface::FlashMod::InitializeModule();
    }

    void set(std::string const& name, std::string const& value)
    {
        controller->Receive(Core::Attribute(name, Core::AttributeValue(value)));
    }

    // OFA supported and enabled, soft reset as given.
    void enableActivation(bool softReset = true)
    {
        set(AC::ATTR_NAME_CONTROLLER_OFA_SUPPORTED, AC::ATTR_VALUE_CONTROLLER_OFA_SUPPORTED_TRUE);
        set(AC::ATTR_NAME_CONTROLLER_OFA_ENABLED, AC::ATTR_VALUE_CONTROLLER_OFA_ENABLED_TRUE);
        set(AC::ATTR_NAME_CONTROLLER_OFA_SOFT_RESET_SUPPORTED,
            softReset ? AC::ATTR_VALUE_CONTROLLER_OFA_SOFT_RESET_SUPPORTED_TRUE
                      : AC::ATTR_VALUE_CONTROLLER_OFA_SOFT_RESET_SUPPORTED_FALSE);
    }

    // Attaches the operation to array controllers by name (as a caller must:
    // the tool attaches none) and answers it as the controller now carries
    // it; null when its filter refuses it there.
    OperationPtr attach(char const* name)
    {
        Core::Device::RegisterOperation(CONTROLLER_TYPE, name);
        controller->RefreshOperations();
        return controller->getOperation(name);
    }

    // The refusal of the operation on the controller: its reason, "" when
    // the operation is offered.
    std::string refusal(char const* name, std::string const& attribute = "ATTR_NAME_UNAVAILABLE_REASON")
    {
        Core::Device::RegisterOperation(CONTROLLER_TYPE, name);
        controller->RefreshOperations();
        if (!controller->hasUnavailableOperationReason(name)) {
            return "";
        }
        auto const reason = controller->getUnavailableOperationReason(name);
        return reason->hasAttribute(attribute) ? reason->getValueFor(attribute) : std::string("(none)");
    }

    // The same for a device of another class, `Class`, whose type name is
    // `type`; its class's operation list is given back at the end too.
    template <class Class>
    OperationPtr attachTo(DevicePtr const& device, char const* type, char const* name)
    {
        keepOperationsOf(&DeviceOperationRegistry<Class>::sm_operations);
        Core::Device::RegisterOperation(type, name);
        device->RefreshOperations();
        return device->getOperation(name);
    }

    template <class Class>
    std::string refusalOn(DevicePtr const& device, char const* type, char const* name,
                          std::string const& attribute = "ATTR_NAME_UNAVAILABLE_REASON")
    {
        attachTo<Class>(device, type, name);
        if (!device->hasUnavailableOperationReason(name)) {
            return "";
        }
        auto const reason = device->getUnavailableOperationReason(name);
        return reason->hasAttribute(attribute) ? reason->getValueFor(attribute) : std::string("(none)");
    }

    // Performs on `device` (the controller by default).
    Core::OperationReturn performOn(DevicePtr const& device, OperationPtr const& operation,
                                    Arguments const& arguments = {})
    {
        if (!operation) {
            ADD_FAILURE() << "the operation is not offered";
            return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
        }
        for (auto const& [name, value] : arguments) {
            operation->SetArgument(Core::DeviceOperation::ArgumentEntry(Core::DeviceOperation::ACTION_VALUE,
                                                                        Core::DeviceOperation::Argument(name, value)));
        }
        return device->perform(operation);
    }

    Core::OperationReturn perform(OperationPtr const& operation, Arguments const& arguments = {})
    {
        return performOn(controller, operation, arguments);
    }

    Core::OperationReturn flash(Arguments const& arguments)
    {
        return perform(attach(FAC::OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE), arguments);
    }

    // The controller commands received, in order: the opcode in hex, and
    // for a D2h write its parameter, for D4h its sub-command ("98", "D3",
    // "D2/01000101", "F7/2", "D4/1").
    std::vector<std::string> trace() const
    {
        std::vector<std::string> lines;
        for (Sim::BmicCommand const& command : bmic->BmicCommands()) {
            char line[24];
            if (command.parameter != 0) {
                std::snprintf(line, sizeof line, "%02X/%X", command.opcode, command.parameter);
            } else {
                std::snprintf(line, sizeof line, "%02X", command.opcode);
            }
            lines.push_back(line);
        }
        return lines;
    }

    // The time-out the driver received with each controller command, in
    // seconds, in order.
    std::vector<unsigned> timeouts() const
    {
        std::vector<unsigned> found;
        for (Sim::PassthruRecord const& record : driver->Records()) {
            found.push_back(record.timeout);
        }
        return found;
    }

    Sim::SimulatedPlatform sim;
    std::shared_ptr<Sim::RaidDriverDevice> driver = std::make_shared<Sim::RaidDriverDevice>();
    std::shared_ptr<Sim::BmicController> bmic = std::make_shared<Sim::BmicController>();
    Sim::FlashController flashSide{bmic};
    DevicePtr root = (new Schema::ModRoot())->getDevicePtr();
    DevicePtr controller;

private:
    void keepOperationsOf(Core::OperationRegistry::OperationList* list)
    {
        for (auto const& [kept, saved] : m_otherSaved) {
            if (kept == list) {
                return;
            }
        }
        m_otherSaved.emplace_back(list, *list);
    }

    std::vector<std::pair<Core::OperationRegistry::OperationList*, Core::OperationRegistry::OperationList>>
        m_otherSaved;
    Core::OperationRegistry::OperationList& m_controllerOperations =
        DeviceOperationRegistry<Schema::ArrayController>::sm_operations;
    Core::OperationRegistry::OperationList m_savedOperations = m_controllerOperations;
};

} // namespace FlashTest
