#pragma once

// Device classes shaped like the schema's, carrying the senders as their
// mixins, for the sender and command execution tests: a controller sends
// its own controller commands, the devices below it forward theirs.

#include <string>

#include "command/ata/ConcreteATADevice.h"
#include "command/block/ConcreteLogicalIODevice.h"
#include "command/controller/BMICForwardDevice.h"
#include "command/controller/ConcreteBMICDevice.h"
#include "command/csmi/ConcreteCSMIDevice.h"
#include "command/nvme/ConcreteNVMEDevice.h"
#include "command/scsi/ConcreteSCSIDevice.h"
#include "common/containers/CloneableInherit.h"
#include "common/containers/SharedPtr.h"
#include "core/tree/DeviceComposite.h"

namespace CommandTest {

using DevicePtr = Common::shared_ptr<Core::Device>;

template <class Derived>
class TestDevice : public Common::CloneableInherit<Core::DeviceComposite, DevicePtr, Derived> {
public:
    explicit TestDevice(std::string name) : m_name(std::move(name)) {}
    std::string toStringImpl() const override { return m_name; }
    Core::OperationReturn performImpl(Core::VisitorDevice&) override { return Core::OperationReturn(); }
    // Every test device is a device of its own (siblings are never merged).
    bool operator==(Core::Device const& other) const override { return this == &other; }

private:
    std::string m_name;
};

// A controller: its own controller-command sender and SCSI path on its
// handle.
class FakeController : public TestDevice<FakeController>, public ConcreteBMICDevice, public ConcreteSCSIDevice {
public:
    FakeController(const std::string& handle, std::uint16_t maxLogicalUnits, std::uint16_t maxPhysicalUnits)
        : TestDevice("AC"), ConcreteBMICDevice(handle, maxLogicalUnits, maxPhysicalUnits), ConcreteSCSIDevice(handle)
    {
    }
};

// Devices below a controller, with the senders the schema gives them.
class FakeArray : public TestDevice<FakeArray>, public BMICForwardDevice {
public:
    FakeArray() : TestDevice("AR") {}
};

class FakeDriveCage : public TestDevice<FakeDriveCage>, public BMICForwardDevice {
public:
    FakeDriveCage() : TestDevice("DC") {}
};

class FakeLogicalDrive : public TestDevice<FakeLogicalDrive>,
                         public BMICForwardDevice,
                         public ConcreteSCSIDevice,
                         public ConcreteLogicalIODevice {
public:
    explicit FakeLogicalDrive(const std::string& handle = "")
        : TestDevice("LD"), ConcreteSCSIDevice(handle), ConcreteLogicalIODevice(handle)
    {
    }
};

class FakePhysicalDrive : public TestDevice<FakePhysicalDrive>,
                          public BMICForwardDevice,
                          public ConcreteSCSIDevice,
                          public ConcreteATADevice {
public:
    explicit FakePhysicalDrive(const std::string& handle)
        : TestDevice("PD"), ConcreteSCSIDevice(handle), ConcreteATADevice(handle)
    {
    }
};

class FakeSEP : public TestDevice<FakeSEP>, public BMICForwardDevice, public ConcreteSCSIDevice, public ConcreteCSMIDevice {
public:
    explicit FakeSEP(const std::string& handle) : TestDevice("SEP"), ConcreteSCSIDevice(handle), ConcreteCSMIDevice(handle)
    {
    }
};

class FakeTapeDrive : public TestDevice<FakeTapeDrive>, public BMICForwardDevice, public ConcreteSCSIDevice {
public:
    explicit FakeTapeDrive(const std::string& handle) : TestDevice("TD"), ConcreteSCSIDevice(handle) {}
};

// A device below a controller that takes no controller commands itself.
class FakeCage : public TestDevice<FakeCage> {
public:
    FakeCage() : TestDevice("CG") {}
};

// Makes `child` a child of `parent`; returns the child.
template <class Child>
Common::shared_ptr<Child> Attach(Core::Device& parent, Child* child)
{
    Common::shared_ptr<Child> held(child);
    parent.receive(DevicePtr(held));
    return held;
}

}  // namespace CommandTest
