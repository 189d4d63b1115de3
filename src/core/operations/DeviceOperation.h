#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "common/containers/List.h"
#include "common/containers/Pair.h"
#include "common/containers/SharedPtr.h"
#include "core/attributes/AttributePublisher.h"
#include "core/attributes/AttributeValue.h"
#include "core/operations/Capability.h"
#include "core/operations/Filter.h"
#include "core/operations/OperationContext.h"
#include "core/operations/VisitorDevice.h"
#include "core/tree/DeviceSubscriber.h"

namespace Core {

class Device;

// Everything done to a device is an operation: a visitor that the device
// dispatches back to through its class's performImpl (see VisitorDevice). A
// concrete operation derives from the visitor interface of each device class
// it handles and from this class, names itself (nameImpl), gives its type
// (eTypeImpl) and its availability test (pFilterImpl).
//
// One operation object serves every device of a class. Its arguments are kept
// per calling thread: a caller sets them right before Device::perform on the
// same thread, perform clears them afterwards, and two threads that use one
// operation at the same time each see only their own. The context is set by
// re-enumeration (which the process runs one at a time).
class DeviceOperation : public VisitorDevice, public AttributePublisher, public DevicePublisher {
public:
    // In which passes of a re-enumeration the operation runs by itself.
    enum EnTypeModifier : std::uint32_t {
        TYPE_MODIFIER_ON_REQUEST = 0,  // only when a caller performs it
        TYPE_MODIFIER_TOP_DOWN = 1,
        TYPE_MODIFIER_TOP_DOWN_ALSO = 2, // either top-down bit suffices
        TYPE_MODIFIER_ASSOCIATE = 4,
        TYPE_MODIFIER_BOTTOM_UP = 8,
        TYPE_MODIFIER_DEFAULT = 7,       // top-down and association passes
        TYPE_MODIFIER_ALL = 15,          // every pass
    };

    // The operation types eTypeImpl answers.
    enum EnOperationType : int {
        OPERATION_TYPE_READ = 0,
        OPERATION_TYPE_WRITE = 1,
        OPERATION_TYPE_DISCOVER = 2,
        OPERATION_TYPE_ASSOCIATION = 3,
    };

    // The kind of an argument entry.
    enum EnAction : std::uint32_t {
        ACTION_RELATIVE_DEFAULT = 1, // default allowed value of a relative argument
        ACTION_RESERVED = 2,
        ACTION_RELATIVE = 4,         // other allowed value of a relative argument
        ACTION_VALUE = 8,            // an ordinary argument value
    };

    // Outcome of setDefaultArguments.
    enum EnSetDefaultArguments : std::uint32_t {
        SET_DEFAULT_ARGUMENTS_OK = 0,
        SET_DEFAULT_ARGUMENTS_NO_DEFAULT = 1, // an absolute argument has no default
        SET_DEFAULT_ARGUMENTS_INVALID = 2,    // a given value matches no allowed value
    };

    using Argument = Common::pair<std::string, AttributeValue>;
    using ArgumentEntry = Common::pair<EnAction, Argument>;
    using ArgumentList = Common::list<ArgumentEntry>;
    using ArgumentIterator = ArgumentList::const_iterator;
    using ContextPtr = Common::shared_ptr<OperationContext>;

    // No arguments, no context.
    explicit DeviceOperation(EnTypeModifier typeModifier);
    DeviceOperation(DeviceOperation const&) = delete;
    DeviceOperation& operator=(DeviceOperation const&) = delete;
    ~DeviceOperation() override = 0;

    // The self-description of the operation's arguments for that device. The
    // base answers a new, empty capability root.
    virtual Common::shared_ptr<Capability> getCapabilityPtr(Common::shared_ptr<Device> device);

    // The OPERATION_ constant's text, the integer type, a new filter.
    std::string name() const;
    int eType() const;
    EnTypeModifier typeModifier() const;
    Common::shared_ptr<Filter> pFilter() const;

    // Arguments of the calling thread. Names and texts compare exactly.
    // Some entry has that name, whatever its action.
    bool hasArgument(std::string const& name) const;
    // hasArgument and getArgValue(name) == text.
    bool hasArgumentAndIs(std::string const& name, std::string const& text) const;
    // The value text of the first entry of that name; "" when none.
    std::string getArgValue(std::string const& name) const;
    // A copy of that entry's value; a value holding the empty text when none.
    AttributeValue getArgAnyValue(std::string const& name) const;
    // The entries in insertion order. The positions stay valid until this
    // thread changes its arguments.
    ArgumentIterator beginArgument() const;
    ArgumentIterator endArgument() const;
    // Removes an equal entry (action, name and value), then appends the entry:
    // one name may hold several values, and an identical entry moves to the end.
    void SetArgument(ArgumentEntry const& entry);
    // Removes the first entry equal in action, name and value; nothing else.
    void ClearArgument(ArgumentEntry const& entry);
    // Removes every entry of the calling thread.
    void ClearArgumentList();
    // Does nothing.
    void dumpArguments();

    // The held context (empty before any SetOperationContext).
    ContextPtr getOperationContext() const;
    // Holds `context` (shared); the context already held changes nothing.
    void SetOperationContext(ContextPtr context);

    // Fills the arguments from the capability tree of `device`: defaults for
    // absent arguments, checks of given ones. Returns the outcome.
    EnSetDefaultArguments setDefaultArguments(Common::shared_ptr<Device> device);
    void SetArgumentsFromCapabilityClassParent(EnSetDefaultArguments& outcome,
                                               Common::shared_ptr<Capability> parent);

    // Same name and same type; arguments, modifier and context are ignored.
    bool operator==(DeviceOperation const& other) const;

    virtual std::string nameImpl() const = 0;
    virtual int eTypeImpl() const = 0;
    // The base answers a new NullFilter.
    virtual Common::shared_ptr<Filter> pFilterImpl() const;

private:
    // The calling thread's list, made when absent.
    ArgumentList& threadArguments() const;
    // The calling thread's list, or null.
    ArgumentList const* findThreadArguments() const;

    EnTypeModifier const m_typeModifier;
    mutable std::mutex m_stateMutex; // guards the two members below
    mutable std::map<std::thread::id, ArgumentList> m_arguments;
    ContextPtr m_context;
};

} // namespace Core
