#include "sdl/selection/ReenumeratePredicates.h"

namespace TVKCOMMON {

namespace {

bool handOver(DeviceCallback callback, Common::shared_ptr<Core::Device> const& device, bool walking)
{
    if (walking && callback != nullptr) {
        callback(device);
    }
    return true;
}

} // namespace

TopLevelReenumeratePredicate::TopLevelReenumeratePredicate(Common::shared_ptr<Core::Device> start)
    : DefaultReenumeratePredicate(start)
{
}

bool TopLevelReenumeratePredicate::canPerformAssociateFor(Common::shared_ptr<Core::Device>, std::string const&) const
{
    return false;
}

bool TopLevelReenumeratePredicate::deferWriteOperationRegistration() const
{
    return true;
}

TopLevelReenumeratePredicateWithCallback::TopLevelReenumeratePredicateWithCallback(
    Common::shared_ptr<Core::Device> start, DeviceCallback callback)
    : TopLevelReenumeratePredicate(start), m_callback(callback)
{
}

bool TopLevelReenumeratePredicateWithCallback::canReenumerateChildrenFor(Common::shared_ptr<Core::Device> device,
                                                                         bool walking) const
{
    return handOver(m_callback, device, walking);
}

ReenumeratePredicateWithCallback::ReenumeratePredicateWithCallback(DeviceCallback callback) : m_callback(callback) {}

bool ReenumeratePredicateWithCallback::canReenumerateChildrenFor(Common::shared_ptr<Core::Device> device,
                                                                 bool walking) const
{
    return handOver(m_callback, device, walking);
}

bool ReenumeratePredicateWithCallback::deferWriteOperationRegistration() const
{
    return true;
}

} // namespace TVKCOMMON
