#include "storage/ReadOFAStatus.h"

#include <utility>

namespace Operations {

namespace {

ReadOFAStatus::Hook& installed()
{
    static ReadOFAStatus::Hook hook;
    return hook;
}

} // namespace

void ReadOFAStatus::installHook(Hook hook)
{
    installed() = std::move(hook);
}

void ReadOFAStatus::PublishOFAAttributes(Schema::ArrayController& controller, Core::OperationReturn& result)
{
    if (installed()) {
        installed()(controller, result);
    }
}

} // namespace Operations
