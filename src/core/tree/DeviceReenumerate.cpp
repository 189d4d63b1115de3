/*
 * Re-enumerates a device and what lies below it in a fixed order of passes: old associations are
 * deleted, reads and discoveries run top-down, associations are made anew, bottom-up reads run,
 * and write operations are registered last. Reenumerate takes the process-wide lock and then the
 * device's own before DoReenumerate runs the passes. A predicate decides what a pass may run,
 * while an operation's filter decides whether the operation is allowed or refused with a reason.
 * The offered operations, the reasons and the pending flag of the write registration stay on the
 * device, where the refresh methods rework them later without a new run.
 */
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <iterator>
#include <thread>
#include <utility>
#include <vector>

#include "common/streams/DebugLogger.h"
#include "common/streams/ModuleName.h"
#include "common/streams/OutputStreamToFile.h"
#include "common/threads/ScopedMutexLock.h"
#include "common/time/Timer.h"
#include "core/tree/Device.h"
#include "core/operations/DeviceAssociationOperation.h"
#include "core/events/DeviceEventPublisher.h"
#include "core/tree/DeviceFactory.h"
#include "core/operations/DeviceOperation.h"
#include "core/MIRTMod.h"
#include "core/operations/OperationContext.h"
#include "core/operations/OperationRegistry.h"
#include "core/tree/ReenumerationHold.h"
#include "core/tree/ReenumeratePredicate.h"
#include "core/tree/VisitorDebugXML.h"

namespace Core {

namespace {

namespace Names = Interface::MIRTMod;

using Lock = Common::Synchronization::ScopedMutexLock<Device::Mutex>;
using GlobalLock = Common::Synchronization::ScopedMutexLock<Common::Synchronization::ProcessMutex>;

int const LOG_REENUMERATE = 4;
int const LOG_WRITE_REGISTRATION = 0x1004;

// The context every operation holds when it is not running in a pass.
Common::shared_ptr<OperationContext> const& DefaultOperationContext()
{
    // Built on first use and shared by the operations that are not in a pass, so a change made to
    // this object would reach all of them at once.
    static Common::shared_ptr<OperationContext> const context(
        new OperationContext(OperationContext::REENUMERATE_CONTEXT_TOP_DOWN));
    return context;
}

DeviceEventPublisher& OnBeforeReenumerateEventPublisher()
{
    // One publisher serves all devices: a subscriber attached through one device is also told
    // about re-enumerations started on others.
    static DeviceEventPublisher publisher;
    return publisher;
}

// The thread that holds Device::reenumMutex; no thread while it is free.
std::atomic<std::thread::id> reenumHolder{};
// This thread holds the lock for a perform that re-enumerates
// (ReenumerationHold), and whether one of its re-enumerations is running.
thread_local bool t_performHold = false;
// Set by the Walking guard in Reenumerate, so a nested start can be told from the first one under
// a perform's hold.
thread_local bool t_walking = false;

// A copy of the operations registered for the device's class, in order (a
// device that is not a registry has none).
std::vector<Device::OperationPtr> registeredOperations(Device const& device)
{
    // Callers loop over this copy while they perform operations, so a change to the registry
    // during a perform cannot invalidate their iterators.
    std::vector<Device::OperationPtr> operations;
    auto const* registry = dynamic_cast<OperationRegistry const*>(&device);
    if (registry != nullptr) {
        // One allocation of the whole list's length, not one a growth step.
        operations.reserve(static_cast<std::size_t>(
            std::distance(registry->beginRegisteredOperation(), registry->endRegisteredOperation())));
        for (auto it = registry->beginRegisteredOperation(); it != registry->endRegisteredOperation(); ++it) {
            // Empty handles are dropped here, which lets the passes dereference each entry without
            // a test.
            if (*it) {
                operations.push_back(*it);
            }
        }
    }
    return operations;
}

FilterReturn applyFilter(DeviceOperation const& operation, Device::DevicePtr const& device)
{
    Common::shared_ptr<Filter> const filter = operation.pFilter();
    // Without a filter the answer is a default FilterReturn, so its default state decides whether
    // such an operation is allowed.
    return filter ? filter->applyImpl(device) : FilterReturn();
}

// Keeps a filter's refusal as the reason why `operationName` is unavailable;
// the answer's attributes are moved into the reason, not copied.
void recordRefusal(Device::ReasonList& reasons, FilterReturn&& answer, std::string const& operationName)
{
    // The name must be added before the next statement, which moves the attributes out of the
    // answer and leaves nothing useful to publish into.
    AttributePublisher::Publish(answer, Names::UnavailableOperationReason::ATTR_NAME_OPERATION_NAME,
                                AttributeValue(operationName));
    reasons.push_back(Device::ReasonPtr(new AttributeSource(std::move(static_cast<AttributeSource&>(answer)))));
}

bool runsInTopDownPass(DeviceOperation const& operation)
{
    // Either bit is enough: an operation marked TOP_DOWN_ALSO runs in this pass as well as in one
    // its other bits select.
    return (operation.typeModifier() &
            (DeviceOperation::TYPE_MODIFIER_TOP_DOWN | DeviceOperation::TYPE_MODIFIER_TOP_DOWN_ALSO)) != 0;
}

bool hasModifier(DeviceOperation const& operation, DeviceOperation::EnTypeModifier bit)
{
    return (operation.typeModifier() & bit) != 0;
}

void publishElapsed(OperationReturn& result, Common::Synchronization::Timer const& timer)
{
    char text[153];
    // Writes seconds with six decimals, so 1.5 becomes "1.500000"; snprintf cuts the text at the
    // buffer's size rather than writing past it.
    std::snprintf(text, sizeof text, "%f", static_cast<double>(timer.elapsedSeconds()));
    AttributePublisher::Publish(result, Attribute(Names::OperationReturn::ATTR_NAME_PERFORM_TIME, AttributeValue(text)));
}

// The one result of a re-enumeration that was refused.
Device::ResultList refusedReenumeration(Device const& device, char const* why)
{
    // The caller gets a list of one FAILURE result that carries the same device and operation name
    // attributes as the summary of a normal run, so both outcomes can be read the same way.
    Common::DebugLogger::Log(LOG_REENUMERATE, "Reenumerate refused for %s: %s", device.toString().c_str(), why);
    OperationReturn result(Names::OperationReturn::ATTR_VALUE_STATUS_FAILURE);
    AttributePublisher::Publish(result, Attribute(Names::OperationReturn::ATTR_NAME_UNIQUE_ID, AttributeValue(device.toString())));
    AttributePublisher::Publish(result, Attribute(Names::OperationReturn::ATTR_NAME_OPERATION_NAME,
                                                  AttributeValue(Names::Device::OPERATION_DEVICE_INTERFACE)));
    Device::ResultList results;
    results.push_back(std::move(result));
    return results;
}

// Refresh: this device alone, no discovery.
class RefreshPredicate : public Device::ReenumeratePredicate {
public:
    bool canPerformDiscoverFor(Device::DevicePtr, std::string const&) const override { return false; }
    // Refused for both values of the flag, which stops each of the passes at the device itself.
    bool canReenumerateChildrenFor(Device::DevicePtr, bool) const override { return false; }
    // With discovery switched off nothing could report a child again, so marking children as stale
    // would remove the deletable ones.
    bool canRemoveStaleChildrenFor(Device::DevicePtr) const override { return false; }
};

// Reset: run nothing, register no write operation.
class ResetPredicate : public Device::ReenumeratePredicate {
public:
    // The questions about children are not overridden, so the base class still decides how far
    // down a reset reaches.
    bool canPerformAssociateFor(Device::DevicePtr, std::string const&) const override { return false; }
    bool canPerformDiscoverFor(Device::DevicePtr, std::string const&) const override { return false; }
    bool canPerformReadFor(Device::DevicePtr, std::string const&) const override { return false; }
    bool canRegisterWriteOperationsFor(Device::DevicePtr, std::string const&) const override { return false; }
};

} // namespace

// A single mutex for the whole process: re-enumerations of separate trees also wait for each
// other.
Common::shared_ptr<Common::Synchronization::ProcessMutex> const Device::reenumMutex(
    new Common::Synchronization::ProcessMutex());

// Locks in the order global first, device second. Code that holds a device's mutex and then waits
// for the global one can deadlock with a re-enumeration on another thread.
Device::ResultList Device::Reenumerate(ReenumeratePredicate const& predicate)
{
    // The global lock does not nest: a re-enumeration started from inside one
    // (by an operation, a predicate hook or a subscriber) would wait for
    // itself forever.
    struct Walking {
        Walking() { t_walking = true; }
        ~Walking() { t_walking = false; }
    };
    // Reading the holder without the lock is enough here. A thread stores no id but its own, so a
    // match means that this thread holds the lock, and a change made by another thread can never
    // produce a false match.
    if (reenumHolder.load() == std::this_thread::get_id()) {
        // Under a perform's hold one re-enumeration at a time may run.
        if (!t_performHold || t_walking) {
            return refusedReenumeration(*this, "a re-enumeration is already running on this thread");
        }
        // Marks the run before the subscribers are told, so a subscriber or operation that calls
        // Reenumerate again is refused. The destructor resets the flag on an exception too,
        // leaving the hold usable for the next run.
        Walking const walking;
        Lock lock(*mutex);
        OnBeforeReenumerate();
        return DoReenumerate(predicate);
    }
    GlobalLock global(*reenumMutex);
    Walking const walking;
    reenumHolder.store(std::this_thread::get_id());
    // Locals are destroyed in reverse order, so the holder id is cleared while the global mutex is
    // still locked. Cleared after the unlock, it could wipe out the id that the next holder has
    // just stored.
    struct HolderMark {
        ~HolderMark() { reenumHolder.store(std::thread::id()); }
    } const holderMark;
    // DoReenumerate and the passes lock this same mutex again on this thread, so Device::Mutex has
    // to allow nested locking by its owner.
    Lock lock(*mutex);
    OnBeforeReenumerate();
    return DoReenumerate(predicate);
}

Device::ResultList Device::DoReenumerate(ReenumeratePredicate const& predicate)
{
    Lock lock(*mutex);
    // The handle is passed through all the passes and keeps the device alive until the run ends.
    DevicePtr const self = getDevicePtr();
    if (!self) {
        return refusedReenumeration(*this, "the device is neither a root nor held by its parent");
    }

    Common::DebugLogger::Log(LOG_REENUMERATE, "Reenumerate Start: %u.%u.%u.%u", Names::VersionMajor() & 0xffu,
                             Names::VersionMinor() & 0xffu, Names::VersionBuild() & 0xffu,
                             Names::VersionInternal() & 0xffu);
    Common::Synchronization::Timer const timer;
    ResultList results;

    // One context object is made per run and handed to the operations of both read passes; its
    // direction is switched in place before the bottom-up pass.
    Common::shared_ptr<OperationContext> const context(
        new OperationContext(OperationContext::REENUMERATE_CONTEXT_TOP_DOWN));
    // Tells an operation which device the run was started on, which may lie above the device it is
    // working on.
    context->addContextItem(OperationContext::ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID,
                            getPublicValueFor(Names::Device::ATTR_NAME_UNIQUE_ID).value.toString());

    // Associations go first, while the children they may link are still in the tree; the top-down
    // pass can remove stale children afterwards.
    DeleteAssociationsFor(self, predicate, results);

    Common::DebugLogger::Log(LOG_REENUMERATE, "Top-Down Reenumerate");
    ReenumerateChildrenFor(self, predicate, context, results);

    Common::DebugLogger::Log(LOG_REENUMERATE, "CreateAssociations");
    {
        // Lives for the association pass alone and is destroyed before the bottom-up reads begin.
        DeviceAssociationOperation::PassIndex const index;
        CreateAssociationsFor(self, predicate, results);
    }

    Common::DebugLogger::Log(LOG_REENUMERATE, "Bottom-Up Reenumerate");
    // Operations given this context in the top-down pass were set back to the default one there,
    // so the switch does not reach them.
    context->SetReenumerateContext(OperationContext::REENUMERATE_CONTEXT_BOTTOM_UP);
    BottomUpReenumerateFor(self, predicate, context, results);

    Common::DebugLogger::Log(LOG_REENUMERATE, "RegisterWriteOperations");
    // Runs last so that the filters of write operations judge a device by what both read passes
    // and the association pass have left on it.
    RegisterWriteOperationsFor(self, predicate, results);

    // The XML shows the tree from the factory's root, even when the run covered a lower device.
    if (Names::debugXMLFileEnabled()) {
        std::string const path = Common::moduleName() + ".xml";
        Common::shared_ptr<Common::OutputStream> const file(new Common::OutputStreamToFile(path.c_str(), false));
        VisitorDebugXML visitor(file);
        DevicePtr const root = DeviceFactory().pRoot();
        if (root) {
            visitor.visit(*root);
        }
    }

    // The summary is the last element of the list. Its SUCCESS says that the passes were run; the
    // outcome of single operations is in the results before it.
    OperationReturn summary(Names::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
    Publish(summary, Attribute(Names::OperationReturn::ATTR_NAME_UNIQUE_ID, AttributeValue(toString())));
    Publish(summary, Attribute(Names::OperationReturn::ATTR_NAME_OPERATION_NAME,
                               AttributeValue(Names::Device::OPERATION_DEVICE_INTERFACE)));
    if (Names::profilingEnabled()) {
        publishElapsed(summary, timer);
    }
    results.push_back(std::move(summary));
    Common::DebugLogger::Log(LOG_REENUMERATE, "Reenumerate Complete");
    return results;
}

ReenumerationHold::ReenumerationHold()
{
    // A nested hold on the same thread takes nothing and leaves m_held unset, so its destructor
    // does not release the outer hold's lock.
    if (reenumHolder.load() == std::this_thread::get_id()) {
        return;
    }
    Device::reenumMutex->Lock();
    // Stored after the lock is gained, since Reenumerate takes a matching id as proof that the
    // mutex is held.
    reenumHolder.store(std::this_thread::get_id());
    t_performHold = true;
    m_held = true;
}

ReenumerationHold::~ReenumerationHold()
{
    if (m_held) {
        // The marks are cleared before the unlock, in the reverse order of the constructor, so
        // they never describe a lock that another thread has taken.
        t_performHold = false;
        reenumHolder.store(std::thread::id());
        Device::reenumMutex->Unlock();
    }
}

Device::ResultList Device::Refresh()
{
    // Reads, associations and write registration stay open to the base predicate's answers, so the
    // device's own attributes are renewed while its children are left as they are.
    return Reenumerate(RefreshPredicate());
}

Device::ResultList Device::Reset()
{
    // Old associations are deleted and none is made. Filters still run for reads and discoveries,
    // so the allowed ones are offered again without being performed.
    return Reenumerate(ResetPredicate());
}

void Device::DeleteAssociationsFor(DevicePtr device, ReenumeratePredicate const& predicate, ResultList& results)
{
    Lock lock(*device->mutex);
    device->DeleteAssociations(results, false);
    // This pass asks with false where the later passes ask with true, so a predicate can tell the
    // deletion walk from the others.
    if (predicate.canReenumerateChildrenFor(device, false)) {
        for (DevicePtr const& child : device->childSnapshot()) {
            DeleteAssociationsFor(child, predicate, results);
        }
    }
}

void Device::ReenumerateChildrenFor(DevicePtr device, ReenumeratePredicate const& predicate,
                                    Common::shared_ptr<OperationContext> context, ResultList& results)
{
    Lock lock(*device->mutex);
    Common::DebugLogger::Log(LOG_REENUMERATE, "Processing device: %s", device->toString().c_str());

    // Write operations are dropped here along with the rest and come back through
    // RegisterWriteOperations, not in this pass.
    device->operations.clear();
    device->ClearUnavailableOperationReasons();

    if (predicate.canRemoveStaleChildrenFor(device)) {
        for (auto it = device->beginChild(); it != device->endChild(); ++it) {
            // First half of a mark and sweep. With three deletable children of which discovery
            // unmarks two, the sweep further down removes the third; a child that is not deletable
            // is not marked here.
            if ((*it)->isDeletable()) {
                (*it)->deleted = true;
            }
        }
    }

    for (OperationPtr const& operation : registeredOperations(*device)) {
        int const type = operation->eType();
        // Associations and write operations have passes of their own, so they are neither filtered
        // nor offered here.
        if (type != DeviceOperation::OPERATION_TYPE_READ && type != DeviceOperation::OPERATION_TYPE_DISCOVER) {
            continue;
        }
        // The filter is asked just before its operation's turn, so it can see what earlier
        // operations of this device have read. This makes the order of registration matter.
        FilterReturn answer = applyFilter(*operation, device);
        if (!answer.isAllowed()) {
            recordRefusal(device->unavailableReasons, std::move(answer), operation->name());
            continue;
        }
        // An operation outside this pass is not performed but is still offered below. The same
        // holds when the predicate turns the perform down; a filter's refusal alone keeps an
        // operation off the list.
        if (runsInTopDownPass(*operation)) {
            bool const admitted = type == DeviceOperation::OPERATION_TYPE_READ
                                      ? predicate.canPerformReadFor(device, operation->name())
                                      : predicate.canPerformDiscoverFor(device, operation->name());
            if (admitted) {
                operation->SetOperationContext(context);
                results.push_back(device->perform(operation));
            }
        }
        // Puts the default context back, so a perform requested after the run does not look like
        // part of a pass.
        operation->SetOperationContext(DefaultOperationContext());
        device->operations.push_back(operation);
    }

    // Children that no discovery reported again are stale.
    for (auto it = device->beginChild(); it != device->endChild();) {
        // The handle is copied because clear needs the child alive while it is taken out of the
        // list the iterator points into.
        DevicePtr const child = *it;
        if (child->deleted) {
            // clear already returns the next position; advancing once more would skip a child, or
            // step past the end after the last one.
            it = device->clear(child);
        } else {
            ++it;
        }
    }

    // Asked after discovery and the sweep, so children found just now are walked in the same run
    // and removed ones are not.
    if (predicate.canReenumerateChildrenFor(device, true)) {
        for (DevicePtr const& child : device->childSnapshot()) {
            ReenumerateChildrenFor(child, predicate, context, results);
        }
    }
}

void Device::CreateAssociationsFor(DevicePtr device, ReenumeratePredicate const& predicate, ResultList& results)
{
    Lock lock(*device->mutex);
    // Runs once the top-down pass has gone through the whole subtree, so an association can link
    // devices found in any branch of it.
    device->CreateAssociations(results, predicate);
    if (predicate.canReenumerateChildrenFor(device, true)) {
        for (DevicePtr const& child : device->childSnapshot()) {
            CreateAssociationsFor(child, predicate, results);
        }
    }
}

void Device::CreateAssociations(ResultList& results, ReenumeratePredicate const& predicate)
{
    Lock lock(*mutex);
    DevicePtr const self = getDevicePtr();
    for (OperationPtr const& operation : registeredOperations(*this)) {
        if (operation->eType() != DeviceOperation::OPERATION_TYPE_ASSOCIATION ||
            !hasModifier(*operation, DeviceOperation::TYPE_MODIFIER_ASSOCIATE)) {
            continue;
        }
        // The predicate comes before the filter here, the reverse of the top-down pass, so an
        // association it turns down leaves no reason on the device.
        if (!predicate.canPerformAssociateFor(self, operation->name())) {
            continue;
        }
        FilterReturn answer = applyFilter(*operation, self);
        if (answer.isAllowed()) {
            // A performed association is not added to the offered operations; its trace is the
            // result and what the perform itself did.
            results.push_back(perform(operation));
        } else {
            recordRefusal(unavailableReasons, std::move(answer), operation->name());
        }
    }
}

void Device::BottomUpReenumerateFor(DevicePtr device, ReenumeratePredicate const& predicate,
                                    Common::shared_ptr<OperationContext> context, ResultList& results)
{
    Lock lock(*device->mutex);
    // Children are finished before their parent, so a parent's bottom-up read can build on values
    // its children have just read.
    if (predicate.canReenumerateChildrenFor(device, true)) {
        for (DevicePtr const& child : device->childSnapshot()) {
            BottomUpReenumerateFor(child, predicate, context, results);
        }
    }
    for (OperationPtr const& operation : registeredOperations(*device)) {
        if (operation->eType() != DeviceOperation::OPERATION_TYPE_READ) {
            continue;
        }
        // The filter is asked again because values may have changed since the first pass. A
        // refusal is not recorded, as the lists of operations and reasons keep the top-down pass's
        // answer.
        if (!applyFilter(*operation, device).isAllowed()) {
            continue;
        }
        // A read that carries both BOTTOM_UP and a top-down bit is performed twice in one run,
        // each time with the context showing that direction.
        if (hasModifier(*operation, DeviceOperation::TYPE_MODIFIER_BOTTOM_UP) &&
            predicate.canPerformReadFor(device, operation->name())) {
            operation->SetOperationContext(context);
            results.push_back(device->perform(operation));
        }
        operation->SetOperationContext(DefaultOperationContext());
    }
}

void Device::RegisterWriteOperationsFor(DevicePtr device, ReenumeratePredicate const& predicate, ResultList& results)
{
    Lock lock(*device->mutex);
    // Set before the predicate is asked: when registration is deferred the flag stays up, and a
    // later RefreshWriteOperations does the work then.
    device->writeOperationsPending = true;
    if (!predicate.deferWriteOperationRegistration()) {
        device->RegisterWriteOperations(results, predicate);
    }
    if (predicate.canReenumerateChildrenFor(device, true)) {
        for (DevicePtr const& child : device->childSnapshot()) {
            RegisterWriteOperationsFor(child, predicate, results);
        }
    }
}

void Device::RegisterWriteOperations(ResultList&, ReenumeratePredicate const& predicate)
{
    Lock lock(*mutex);
    // Makes a repeated call cheap and keeps operations from being listed twice, since this method
    // appends to the list without clearing it.
    if (!writeOperationsPending) {
        return;
    }
    // Cleared first: a filter that asks this device for its operations must
    // not start the registration again.
    writeOperationsPending = false;
    DevicePtr const self = getDevicePtr();
    std::string const id = getValueFor(Names::Device::ATTR_NAME_UNIQUE_ID);
    for (OperationPtr const& operation : registeredOperations(*this)) {
        if (operation->eType() != DeviceOperation::OPERATION_TYPE_WRITE) {
            continue;
        }
        std::string const name = operation->name();
        // Skipped without a reason. As the flag is already down, the operation is not looked at
        // again until the flag is next raised.
        if (!predicate.canRegisterWriteOperationsFor(self, name)) {
            continue;
        }
        Common::DebugLogger::Log(LOG_WRITE_REGISTRATION, "Applying operation filter %s for device %s", name.c_str(),
                                 id.c_str());
        FilterReturn answer = applyFilter(*operation, self);
        if (answer.isAllowed()) {
            Common::DebugLogger::Log(LOG_WRITE_REGISTRATION, "Operation %s allowed for device %s", name.c_str(),
                                     id.c_str());
            // Arguments left from earlier use are dropped, so the operation is offered with an
            // empty list.
            operation->ClearArgumentList();
            operation->SetOperationContext(DefaultOperationContext());
            operations.push_back(operation);
        } else {
            Common::DebugLogger::Log(LOG_WRITE_REGISTRATION, "Operation %s NOT allowed for device %s", name.c_str(),
                                     id.c_str());
            recordRefusal(unavailableReasons, std::move(answer), name);
        }
    }
}

void Device::RefreshWriteOperations()
{
    Lock lock(*mutex);
    // The plain base predicate brings no restriction of a former run with it; without a pending
    // registration the call below changes nothing.
    ReenumeratePredicate const everything;
    ResultList ignored;
    RegisterWriteOperations(ignored, everything);
}

void Device::RefreshOperations()
{
    Lock lock(*mutex);
    // While registration is pending there are no write outcomes to discard, so the lists are left
    // alone and the refresh follows directly.
    if (!writeOperationsPending) {
        // Built beside the current lists because the lookups below still read those. With read A
        // offered, read B refused and write C offered, A and the reason for B are kept, and C is
        // decided anew.
        OperationList kept;
        ReasonList keptReasons;
        for (OperationPtr const& operation : registeredOperations(*this)) {
            int const type = operation->eType();
            if (type != DeviceOperation::OPERATION_TYPE_READ && type != DeviceOperation::OPERATION_TYPE_DISCOVER) {
                continue;
            }
            std::string const name = operation->name();
            if (hasOperation(name)) {
                kept.push_back(operation);
            } else if (hasUnavailableOperationReason(name)) {
                keptReasons.push_back(getUnavailableOperationReason(name));
            }
        }
        operations = kept;
        unavailableReasons = keptReasons;
        // Raised again because RegisterWriteOperations would otherwise return at once and leave
        // the device without write operations.
        writeOperationsPending = true;
    }
    RefreshWriteOperations();
}

void Device::OnBeforeReenumerate()
{
    // A device no tree holds is refused right after this; it announces
    // nothing (subscribers would receive an empty handle).
    if (DevicePtr const self = getDevicePtr()) {
        // Subscribers run with the global and the device lock held, so they delay the run, and a
        // re-enumeration they start on this thread is refused.
        OnBeforeReenumerateEventPublisher().Notify(self);
    }
}

bool Device::AddDeviceEventSubscriber(std::string const& eventType, Common::shared_ptr<DeviceEventSubscriber> subscriber)
{
    // False means that nothing was attached; this is the one event type the publisher serves.
    if (eventType != Names::Event::ATTR_VALUE_DEVICE_EVENT_TYPE_BEFORE_REENUMERATE) {
        return false;
    }
    OnBeforeReenumerateEventPublisher().Attach(subscriber);
    return true;
}

} // namespace Core
