#pragma once

// Device classes that carry an operation registry, and an operation whose
// behaviour a test scripts, for the re-enumeration, finder, association and
// event tests. Each test that registers operations holds a RegistryScope,
// which empties the class lists for the test and restores them after it.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "common/containers/CloneableInherit.h"
#include "common/containers/SharedPtr.h"
#include "core/MIRTModVocabulary.h"
#include "core/operations/DeviceOperation.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "core/operations/OperationContext.h"
#include "core/tree/DeviceComposite.h"
#include "core/tree/ModRoot.h"
#include "core/tree/ReenumeratePredicate.h"

namespace Scripted {

using DevicePtr = Common::shared_ptr<Core::Device>;
namespace MIRT = Interface::MIRTMod;

class Controller;
class Drive;

class VisitorController {
public:
    virtual ~VisitorController() = default;
    virtual Core::OperationReturn visit(Controller& device) = 0;
};

class VisitorDrive {
public:
    virtual ~VisitorDrive() = default;
    virtual Core::OperationReturn visit(Drive& device) = 0;
};

template <class Class, class Visitor>
Core::OperationReturn dispatch(Class& device, Core::VisitorDevice& visitor)
{
    Core::OperationReturn result(MIRT::OperationReturn::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
    if (Visitor* own = dynamic_cast<Visitor*>(&visitor)) {
        result = own->visit(device);
    }
    return result;
}

// A composite of type "CONTROLLER" identified by number: "C:<n>".
class Controller : public Common::CloneableInherit<Core::DeviceComposite, DevicePtr, Controller>,
                   public DeviceOperationRegistry<Controller> {
public:
    explicit Controller(unsigned int number_ = 0) : number(number_)
    {
        Receive(Core::Attribute(MIRT::Device::ATTR_NAME_TYPE, Core::AttributeValue("CONTROLLER")));
    }
    Controller(Controller const& other)
        : CloneableInherit(other), DeviceOperationRegistry<Controller>(), number(other.number)
    {
    }

    std::string toStringImpl() const override { return "C:" + std::to_string(number); }
    bool operator==(Core::Device const& other) const override
    {
        auto const* same = dynamic_cast<Controller const*>(&other);
        return same != nullptr && same->number == number;
    }
    Core::OperationReturn performImpl(Core::VisitorDevice& visitor) override
    {
        return dispatch<Controller, VisitorController>(*this, visitor);
    }
    void markDeleted() { deleted = true; }

    unsigned int number;
};

// A composite of type "DRIVE" identified by number: "D:<n>".
class Drive : public Common::CloneableInherit<Core::DeviceComposite, DevicePtr, Drive>,
              public DeviceOperationRegistry<Drive> {
public:
    explicit Drive(unsigned int number_ = 0) : number(number_)
    {
        Receive(Core::Attribute(MIRT::Device::ATTR_NAME_TYPE, Core::AttributeValue("DRIVE")));
    }
    Drive(Drive const& other) : CloneableInherit(other), DeviceOperationRegistry<Drive>(), number(other.number) {}

    std::string toStringImpl() const override { return "D:" + std::to_string(number); }
    bool operator==(Core::Device const& other) const override
    {
        auto const* same = dynamic_cast<Drive const*>(&other);
        return same != nullptr && same->number == number;
    }
    Core::OperationReturn performImpl(Core::VisitorDevice& visitor) override
    {
        return dispatch<Drive, VisitorDrive>(*this, visitor);
    }
    void markDeleted() { deleted = true; }

    unsigned int number;
};

// Lines "<operation>@<device>#<context mode>" in the order things happened
// (mode 0: no context); filters add "filter:<operation>@<device>".
class Journal {
public:
    void add(std::string const& line)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(line);
    }
    std::vector<std::string> lines() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

// An operation on roots, controllers and drives whose name, type, modifier,
// availability and work are given by the test.
class ScriptedOperation : public Core::DeviceOperation,
                          public Schema::VisitorModRoot,
                          public VisitorController,
                          public VisitorDrive {
public:
    using Work = std::function<Core::OperationReturn(Core::Device&, ScriptedOperation&)>;
    // Answers a refusal reason for the device, or null to allow it.
    using Refusal = std::function<char const*(Core::Device const&)>;

    ScriptedOperation(std::string const& name_, int type_, EnTypeModifier modifier, Journal* journal_ = nullptr)
        : DeviceOperation(modifier), operationName(name_), type(type_), journal(journal_)
    {
    }

    std::string nameImpl() const override { return operationName; }
    int eTypeImpl() const override { return type; }

    Common::shared_ptr<Core::Filter> pFilterImpl() const override
    {
        return Common::shared_ptr<Core::Filter>(new ScriptedFilter(*this));
    }

    using Core::VisitorDevice::visit;
    Core::OperationReturn visit(Schema::ModRoot& device) override { return run(device); }
    Core::OperationReturn visit(Controller& device) override { return run(device); }
    Core::OperationReturn visit(Drive& device) override { return run(device); }

    std::string operationName;
    int type;
    Journal* journal;
    Work work;
    Refusal refusal;
    std::string comment;

private:
    class ScriptedFilter : public Core::Filter {
    public:
        explicit ScriptedFilter(ScriptedOperation const& operation) : m_operation(operation) {}
        Core::FilterReturn applyImpl(DevicePtr device) const override
        {
            Core::FilterReturn answer;
            if (m_operation.journal != nullptr && device) {
                m_operation.journal->add("filter:" + m_operation.operationName + "@" + device->toString());
            }
            char const* reason = m_operation.refusal && device ? m_operation.refusal(*device) : nullptr;
            if (reason != nullptr) {
                answer = reason;
                if (!m_operation.comment.empty()) {
                    answer.Comment(m_operation.comment.c_str());
                }
            }
            return answer;
        }

    private:
        ScriptedOperation const& m_operation;
    };

    Core::OperationReturn run(Core::Device& device)
    {
        if (journal != nullptr) {
            ContextPtr const context = getOperationContext();
            int const mode = !context                                  ? 0
                             : context->isBottomUpReenumerateContext() ? 2
                                                                       : 1;
            journal->add(operationName + "@" + device.toString() + "#" + std::to_string(mode));
        }
        return work ? work(device, *this) : Core::OperationReturn();
    }
};

inline Common::shared_ptr<ScriptedOperation> operation(std::string const& name, int type,
                                                         Core::DeviceOperation::EnTypeModifier modifier,
                                                         Journal* journal = nullptr)
{
    return Common::shared_ptr<ScriptedOperation>(new ScriptedOperation(name, type, modifier, journal));
}

// Empties the operation lists of the root, controller and drive classes for
// its lifetime and restores them afterwards.
class RegistryScope {
public:
    RegistryScope()
        : m_root(DeviceOperationRegistry<Schema::ModRoot>::sm_operations),
          m_controller(DeviceOperationRegistry<Controller>::sm_operations),
          m_drive(DeviceOperationRegistry<Drive>::sm_operations)
    {
        DeviceOperationRegistry<Schema::ModRoot>::sm_operations.clear();
        DeviceOperationRegistry<Controller>::sm_operations.clear();
        DeviceOperationRegistry<Drive>::sm_operations.clear();
    }
    ~RegistryScope()
    {
        DeviceOperationRegistry<Schema::ModRoot>::sm_operations = m_root;
        DeviceOperationRegistry<Controller>::sm_operations = m_controller;
        DeviceOperationRegistry<Drive>::sm_operations = m_drive;
    }
    RegistryScope(RegistryScope const&) = delete;
    RegistryScope& operator=(RegistryScope const&) = delete;

private:
    Core::OperationRegistry::OperationList m_root;
    Core::OperationRegistry::OperationList m_controller;
    Core::OperationRegistry::OperationList m_drive;
};

template <class Class>
void attach(Common::shared_ptr<Core::DeviceOperation> const& operation)
{
    DeviceOperationRegistry<Class>::sm_operations.push_back(operation);
}

inline DevicePtr newRoot()
{
    return (new Schema::ModRoot())->getDevicePtr();
}

inline Common::shared_ptr<Controller> controller(unsigned int number)
{
    return Common::shared_ptr<Controller>(new Controller(number));
}

inline Common::shared_ptr<Drive> drive(unsigned int number)
{
    return Common::shared_ptr<Drive>(new Drive(number));
}

inline std::vector<std::string> childNames(Core::Device const& device)
{
    std::vector<std::string> names;
    for (auto it = device.beginChild(); it != device.endChild(); ++it) {
        names.push_back((*it)->toString());
    }
    return names;
}

inline std::vector<std::string> operationNames(Core::Device const& device)
{
    std::vector<std::string> names;
    for (auto it = device.beginOperation(); it != device.endOperation(); ++it) {
        names.push_back((*it)->name());
    }
    return names;
}

} // namespace Scripted
