#pragma once

// Fixtures of the report generator tests: devices that carry stand-in
// operations under the real operation names (a diagnostic read answering a
// hand-built dump tree; an extra-information read publishing given texts,
// for the workload section's converter), a progress reporter that records
// every call, dump trees written as nested literals, and the indented dump
// of a report element tree.
//
// The stand-ins are attached to each device directly, so no registry and no
// module start-up is involved. A row may bring a device of a real class
// (StandInHost), which runs the real operations attached to it beside the
// stand-ins. The API's root device is replaced for the life of a
// GeneratorTest and put back afterwards.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/operations/DeviceOperation.h"
#include "core/tree/ModRoot.h"
#include "diagnostics/frame/DumpTree.h"
#include "sdl/SDLGlobals.h"
#include "sdl/generator/ReportGenerator.h"
#include "storage/TypedDevice.h"

namespace GeneratorFixtures {

using DevicePtr = Common::shared_ptr<Core::Device>;
using NodePtr = Common::shared_ptr<Core::AttributeComposite>;
using TVKSDL_PRIVATE::PropertyPtr;
using Texts = std::vector<std::string>;

// An operation whose answer a test gives; counts its performs.
class StandInOperation : public Core::DeviceOperation {
public:
    using Work = std::function<Core::OperationReturn(Core::Device&)>;

    StandInOperation(std::string name, Work work)
        : Core::DeviceOperation(TYPE_MODIFIER_ON_REQUEST), m_name(std::move(name)), m_work(std::move(work))
    {
    }

    std::string nameImpl() const override { return m_name; }
    int eTypeImpl() const override { return OPERATION_TYPE_READ; }

    Core::OperationReturn run(Core::Device& device)
    {
        ++performed;
        return m_work ? m_work(device) : Core::OperationReturn();
    }

    int performed = 0;

private:
    std::string m_name;
    Work m_work;
};

// A device that offers the operations attached to it, as registration would.
class OperationHolder {
public:
    virtual ~OperationHolder() = default;
    virtual void attach(Common::shared_ptr<Core::DeviceOperation> const& operation) = 0;
};

// A device of class `Base` that also runs the stand-ins attached to it (any
// other operation goes to the class's own perform); known by `id`, its
// identity.
template <class Base>
class StandInHost : public Base, public OperationHolder {
public:
    template <class... Arguments>
    explicit StandInHost(std::string id, Arguments&&... arguments)
        : Base(std::forward<Arguments>(arguments)...), m_id(std::move(id))
    {
    }

    void attach(Common::shared_ptr<Core::DeviceOperation> const& operation) override
    {
        this->operations.push_back(operation);
    }

    std::string toStringImpl() const override { return m_id; }

    Core::OperationReturn performImpl(Core::VisitorDevice& visitor) override
    {
        if (auto* standIn = dynamic_cast<StandInOperation*>(&visitor)) {
            return standIn->run(*this);
        }
        return Base::performImpl(visitor);
    }

private:
    std::string m_id;
};

// A device known by its type and name that runs the stand-ins attached to it.
class StandInDevice : public StorageTest::TypedDevice, public OperationHolder {
public:
    using TypedDevice::TypedDevice;

    void attach(Common::shared_ptr<Core::DeviceOperation> const& operation) override
    {
        operations.push_back(operation);
    }

    Core::OperationReturn performImpl(Core::VisitorDevice& visitor) override
    {
        if (auto* standIn = dynamic_cast<StandInOperation*>(&visitor)) {
            return standIn->run(*this);
        }
        return TypedDevice::performImpl(visitor);
    }
};

inline char const DIAGNOSTIC_READ[] = "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO";
inline char const EXTRA_INFO_READ[] = "OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO";
inline char const DUMP_ROOT[] = "ATTR_NAME_DIAGNOSTIC_DATA";

// One dump node written as a literal: kind, attributes, children.
struct Node {
    std::string kind;
    std::vector<std::pair<std::string, Core::AttributeValue>> attributes;
    std::vector<Node> children;
};

inline NodePtr build(Node const& node)
{
    DumpTree::AttributeMap attributes;
    for (auto const& [name, value] : node.attributes) {
        attributes[name] = value;
    }
    NodePtr const built = DumpTree::newNode(node.kind.c_str(), attributes);
    for (Node const& child : node.children) {
        built->Receive(build(child));
    }
    return built;
}

// A plain member: name and value.
inline Node member(std::string const& name, std::string const& value, std::vector<Node> children = {})
{
    return Node{"ATTR_NAME_MEMBER", {{"ATTR_NAME_NAME", name}, {"ATTR_NAME_VALUE", value}}, std::move(children)};
}

// A result carrying `tree` under `name` (none when `tree` is empty).
inline Core::OperationReturn resultWith(NodePtr const& tree, std::string const& name = DUMP_ROOT)
{
    Core::OperationReturn result;
    if (tree) {
        result.Receive(Core::Attribute(name, Core::AttributeValue(tree)));
    }
    return result;
}

// A diagnostic read answering a dump root of the device's type holding one
// structure named after the device.
inline Common::shared_ptr<StandInOperation> diagnosticRead()
{
    return Common::make_shared<StandInOperation>(DIAGNOSTIC_READ, [](Core::Device& device) {
        return resultWith(build(Node{DUMP_ROOT,
                                     {{"ATTR_NAME_TYPE", device.getValueFor("ATTR_NAME_TYPE")}},
                                     {Node{"ATTR_NAME_STRUCTURE", {{"ATTR_NAME_NAME", "SECTION_" + device.toString()}}, {}}}}));
    });
}

// An extra-information read publishing `attributes` on the drive it runs on
// and answering success (or failure when `succeeds` is false): for the tests
// of the workload section's figures, which give it texts no drive log
// yields. Walk tests use the real read (SimulatedWalkController.h).
inline Common::shared_ptr<StandInOperation> extraInfoRead(std::vector<std::pair<std::string, std::string>> attributes,
                                                          bool succeeds = true)
{
    return Common::make_shared<StandInOperation>(EXTRA_INFO_READ, [attributes, succeeds](Core::Device& drive) {
        for (auto const& [name, value] : attributes) {
            drive.Receive(Core::Attribute(name, Core::AttributeValue(value)));
        }
        return succeeds ? Core::OperationReturn() : Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
    });
}

// The device rows of a tree: id (also the device's identity and unique
// identifier), type, parent id ("" for the root), attributes, whether the
// device has the diagnostic read, and the device itself when it is of a real
// class (a StandInHost known by the same id; else a StandInDevice of the type
// is made).
struct DeviceRow {
    std::string id;
    std::string type;
    std::string parent;
    std::vector<std::pair<std::string, std::string>> attributes = {};
    bool diagnosable = true;
    DevicePtr device = {};
};

// Devices by id, the module root as "root". Keep the map while the tree is used.
inline std::map<std::string, DevicePtr> buildDevices(std::vector<DeviceRow> const& rows)
{
    std::map<std::string, DevicePtr> devices{{"root", (new Schema::ModRoot())->getDevicePtr()}};
    for (DeviceRow const& row : rows) {
        DevicePtr const handle = row.device ? row.device : DevicePtr(new StandInDevice(row.type, row.id));
        for (auto const& [name, value] : row.attributes) {
            handle->Receive(Core::Attribute(name, Core::AttributeValue(value)));
        }
        if (row.diagnosable) {
            dynamic_cast<OperationHolder&>(*handle).attach(diagnosticRead());
        }
        devices.at(row.parent.empty() ? "root" : row.parent)->receive(handle);
        devices[row.id] = handle;
    }
    return devices;
}

inline OperationHolder& standIn(DevicePtr const& device)
{
    return dynamic_cast<OperationHolder&>(*device);
}

// Records every progress call as "found,index,count,controller,overall,total,device"
// and answers false from call number `stopAt` on (1-based; 0: never).
class RecordingReporter : public TVKSDL_PRIVATE::KVRStateReporter {
public:
    bool ProgressReportingCallback(int controllersFound, int deviceIndex, int controllerDeviceCount,
                                   std::string const& controllerName, int overallIndex, int overallCount,
                                   std::string const& deviceName) override
    {
        calls.push_back(std::to_string(controllersFound) + "," + std::to_string(deviceIndex) + "," +
                        std::to_string(controllerDeviceCount) + "," + controllerName + "," +
                        std::to_string(overallIndex) + "," + std::to_string(overallCount) + "," + deviceName);
        return stopAt == 0 || static_cast<int>(calls.size()) < stopAt;
    }

    Texts calls;
    int stopAt = 0;
};

// An element tree as indented lines: the name, then each attribute as
// key="value" in key order; children two blanks further in.
inline void dumpInto(std::string& out, PropertyPtr const& element, std::size_t depth)
{
    out += std::string(2 * depth, ' ') + element->name();
    for (auto const& [key, value] : element->attributes()) {
        out += " " + key + "=\"" + value + "\"";
    }
    out += "\n";
    for (auto child = element->beginChild(); child != element->endChild(); ++child) {
        dumpInto(out, *child, depth + 1);
    }
}

inline std::string dump(PropertyPtr const& element)
{
    std::string out;
    dumpInto(out, element, 0);
    return out;
}

// The dump of every child of `element`.
inline std::string dumpChildren(PropertyPtr const& element)
{
    std::string out;
    for (auto child = element->beginChild(); child != element->endChild(); ++child) {
        dumpInto(out, *child, 0);
    }
    return out;
}

inline PropertyPtr newElement(std::string const& name = "Device")
{
    return PropertyPtr(new TVKSDL_PRIVATE::PropertyComposite(name));
}

// Puts a fresh generator and the given root in place; restores the API's root.
class GeneratorTest : public ::testing::Test {
protected:
    void SetUp() override { m_savedRoot = TVKSDL_PRIVATE::SDLGlobals().rootDevice; }
    void TearDown() override { TVKSDL_PRIVATE::SDLGlobals().rootDevice = m_savedRoot; }

    // Builds the devices and makes their root the API's root.
    void useDevices(std::vector<DeviceRow> const& rows)
    {
        devices = buildDevices(rows);
        TVKSDL_PRIVATE::SDLGlobals().rootDevice = devices.at("root");
    }

    TVKSDL_PRIVATE::CReportGenerator generator;
    std::map<std::string, DevicePtr> devices;

private:
    DevicePtr m_savedRoot;
};

} // namespace GeneratorFixtures
