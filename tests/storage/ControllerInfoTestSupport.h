#pragma once

// Helpers for the controller information read's tests: identify and other
// structure buffers built by byte offset, feature-page buffers, and a controller on a
// simulated controller (behind the RAID driver's node) whose publishers can
// be called directly and whose commands are counted.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "FakeFeaturePublishers.h"
#include "common/containers/CopyPtr.h"
#include "common/text/Concat.h"
#include "core/tree/ModRoot.h"
#include "sim/controllers/BmicController.h"
#include "sim/controllers/SimulatedControllerInformation.h"
#include "sim/drivers/Bytes.h"
#include "sim/drivers/RaidDriverDevice.h"
#include "sim/platform/SimulatedPlatform.h"
#include "storage/controller/ReadArrayControllerInfo.h"
#include "storage/devices/controllers/ArrayController.h"
#include "sysmod/CommandTestSupport.h"

namespace StorageTest {

// A controller structure's image of `Size` bytes, zero unless set.
template <class Structure, std::size_t Size> class StructureImage {
public:
    StructureImage& put(std::size_t offset, std::uint64_t value, std::size_t width)
    {
        Sim::PutLE(m_bytes.data(), offset, value, width);
        return *this;
    }
    StructureImage& set(std::size_t offset, std::uint8_t value)
    {
        m_bytes.at(offset) = value;
        return *this;
    }
    StructureImage& bit(std::size_t offset, unsigned bit)  // bit of the little-endian member at offset
    {
        m_bytes.at(offset + bit / 8) |= static_cast<std::uint8_t>(1u << (bit % 8));
        return *this;
    }
    // The text's characters at offset, nothing more.
    StructureImage& text(std::size_t offset, std::string const& characters)
    {
        for (std::size_t index = 0; index < characters.size(); ++index) {
            m_bytes.at(offset + index) = static_cast<std::uint8_t>(characters[index]);
        }
        return *this;
    }
    // Bit 20 of the flags at 184 and a fixed structure length (identify data).
    StructureImage& filled(std::uint32_t fixedLength) { return bit(184, 20).put(240, fixedLength, 4); }

    Common::copy_ptr<Structure> buffer() const
    {
        return Common::copy_ptr<Structure>::copyOf(m_bytes.data(), m_bytes.size());
    }
    std::vector<std::uint8_t> const& bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes = std::vector<std::uint8_t>(Size, 0);
};

using Identify = StructureImage<_IDENTIFY_CONTROLLER, 1024>;

inline Common::copy_ptr<_SENSE_FEATURE> featureBuffer(std::vector<Sim::FeaturePage> const& pages)
{
    std::vector<std::uint8_t> const image = Sim::FeaturePagesImage(pages);
    return Common::copy_ptr<_SENSE_FEATURE>::copyOf(image.data(), image.size());
}

inline Common::copy_ptr<_SENSE_FEATURE> noFeatures()
{
    return Common::copy_ptr<_SENSE_FEATURE>();
}

// A controller below a root, whose commands reach a simulated controller
// that answers zeros unless told otherwise; fake feature publishers
// installed.
class ControllerOnSimulator {
public:
    explicit ControllerOnSimulator(unsigned short maxLogicalUnits = 4, unsigned short maxPhysicalUnits = 16)
    {
        m_driver->SetController(sim);
        m_platform.AddDeviceNode("/dev/tlrix/c0d0", m_driver);
        device = Common::shared_ptr<Core::Device>(new Schema::ArrayController(
            CommandTest::DeviceInfo({"/dev/tlrix/c0d0", 0, "CISS:0000000000000000", "CISS:0000000000000000",
                                     "ARRAY_CONTROLLER"}),
            false, maxLogicalUnits, maxPhysicalUnits, "7"));
        m_root->receive(device);
        controller = dynamic_cast<Schema::ArrayController*>(device.get());
    }

    // The attribute's text; "<absent>" when there is none.
    std::string value(std::string const& name) const
    {
        return device->hasAttribute(name) ? device->getValueFor(name) : std::string("<absent>");
    }
    void put(std::string const& name, std::string const& text)
    {
        device->Receive(Core::Attribute(name, Core::AttributeValue(text)));
    }
    // How many controller commands of that opcode arrived.
    unsigned count(std::uint8_t opcode) const
    {
        unsigned sent = 0;
        for (Sim::BmicCommand const& command : sim->BmicCommands()) {
            sent += command.opcode == opcode ? 1 : 0;
        }
        return sent;
    }

    Sim::SimulatedPlatform& platform() { return m_platform; }

    Operations::ReadArrayControllerInfo operation;
    std::shared_ptr<Sim::BmicController> sim = std::make_shared<Sim::BmicController>();
    Common::shared_ptr<Core::Device> device;
    Schema::ArrayController* controller = nullptr;
    FeaturePublishersInstalled features;

private:
    Sim::SimulatedPlatform m_platform;
    std::shared_ptr<Sim::RaidDriverDevice> m_driver = std::make_shared<Sim::RaidDriverDevice>();
    Common::shared_ptr<Core::Device> m_root = (new Schema::ModRoot())->getDevicePtr();
};

// The value of a yes/no attribute: "ATTR_NAME_<stem>" gives
// "ATTR_VALUE_<stem>_TRUE" or "..._FALSE".
inline std::string flag(std::string const& name, bool set)
{
    return "ATTR_VALUE_" + name.substr(10) + (set ? "_TRUE" : "_FALSE");
}

// Each named attribute holds the text given ("<absent>": has none).
inline void expectAttributes(ControllerOnSimulator const& bench, std::map<std::string, std::string> const& expected)
{
    for (auto const& [name, value] : expected) {
        EXPECT_EQ(bench.value(name), value) << name;
    }
}

// The text of a value; a list value's elements' texts joined by one blank.
inline std::string valueText(Core::AttributeValue const& value)
{
    if (value.value.type() != typeid(Common::list<Core::AttributeValue>)) {
        return value.value.toString();
    }
    std::string text;
    for (Core::AttributeValue const& element : value.getAs<Common::list<Core::AttributeValue>>()) {
        Common::Append(text, {(text.empty() ? "" : " "), element.value.toString()});
    }
    return text;
}

// What an action changed on a device: every attribute whose text (as
// valueText gives it) differs afterwards ("<absent>": removed), each of
// `seeded` holding `earlier` before the action.
inline std::map<std::string, std::string> attributeChanges(Core::Device& device,
                                                            std::vector<std::string> const& seeded,
                                                            std::function<void()> const& action,
                                                            std::string const& earlier = "earlier")
{
    for (std::string const& name : seeded) {
        device.Receive(Core::Attribute(name, Core::AttributeValue(earlier)));
    }
    auto const snapshot = [&device] {
        std::map<std::string, std::string> all;
        for (auto it = device.beginAttribute(); it != device.endAttribute(); ++it) {
            all[it->first] = valueText(it->second);
        }
        return all;
    };
    std::map<std::string, std::string> const before = snapshot();
    action();
    std::map<std::string, std::string> const after = snapshot();
    std::map<std::string, std::string> changes;
    for (auto const& [name, value] : after) {
        auto const old = before.find(name);
        if (old == before.end() || old->second != value) {
            changes[name] = value;
        }
    }
    for (auto const& [name, value] : before) {
        if (after.count(name) == 0) {
            changes[name] = "<absent>";
        }
    }
    return changes;
}

} // namespace StorageTest
