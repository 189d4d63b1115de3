/*
 * Keeps one process-wide open flag and a baseline of the non-read request count, which together
 * tell whether cached device answers still match the devices. Beginning and ending switch the same
 * shared state on and off: the command cache, the per-device state, the file-system walk and the
 * device-node run. RenewAfterWrite refreshes cached data in the middle of an operation without
 * closing it.
 */
#include "sdl/job/ReportOperation.h"

#include <atomic>
#include <cstdint>

#include "command/cache/CommandCache.h"
#include "command/sending/DeviceReadiness.h"
#include "sdl/SDLGlobals.h"
#include "sdl/selection/SupportedControllers.h"
#include "sysmod/csmi/CSMIRequestFailures.h"
#include "sysmod/discovery/DiscoveryFailures.h"
#include "sysmod/sysfs/FileSystemSnapshot.h"
#include "sysmod/transport/DeviceNodeRun.h"

namespace TVKSDL_PRIVATE {

namespace {

std::atomic<bool> g_open{false};
// NonReadRequestCount() when the open operation began.
std::atomic<std::uint64_t> g_nonReadsAtBegin{0};

// Every cached answer and adapter list thrown away.
void emptyCommandCache()
{
    TVKCOMMON::ClearCommandCache(SDLGlobals().rootDevice);
}

} // namespace

void BeginReportOperation()
{
    // The exchange marks the operation open and tells whether one already was; only the walk and
    // the node run need closing first, since the steps below reset the rest.
    if (g_open.exchange(true)) {
        Core::SysMod::FileSystemWalk::EndFileSystemWalk();
        Core::SysMod::DeviceNodeRun::End();
    }
    emptyCommandCache();
    // Every device gets a fresh retry window.
    DeviceReadiness::ResetDeviceReadiness();
    SetStateForEveryDevice(true);
    Core::SysMod::FileSystemWalk::BeginFileSystemWalk();
    Core::SysMod::DeviceNodeRun::Begin();
    // Taken last, so non-read requests counted during the setup above are not held against this
    // operation.
    g_nonReadsAtBegin = NonReadRequestCount();
}

void EnsureReportOperation()
{
    if (!g_open.load()) {
        BeginReportOperation();
    }
}

bool InReportOperation()
{
    return g_open.load();
}

bool WriteSentInReportOperation()
{
    return !g_open.load() || NonReadRequestCount() != g_nonReadsAtBegin.load();
}

bool RenewAfterWrite()
{
    if (!WriteSentInReportOperation()) {
        return false;
    }
    emptyCommandCache();
    Core::SysMod::ForgetFileSystemWalk();
    // Moves the baseline up so one write causes one renewal: with baseline 7 and count 9 this call
    // answers true, and the next answers false until the count moves again.
    g_nonReadsAtBegin = NonReadRequestCount();
    return true;
}

void EndReportOperation()
{
    // The exchange lets only the call that finds the flag set do the teardown, so a repeated end
    // does nothing.
    if (g_open.exchange(false)) {
        SetStateForEveryDevice(false);
        emptyCommandCache();
        Interface::SysMod::Discovery::ForgetDiscoveryFailures();
        Core::SysMod::ForgetCSMIRequestFailures();
        Core::SysMod::FileSystemWalk::EndFileSystemWalk();
        Core::SysMod::DeviceNodeRun::End();
    }
}

} // namespace TVKSDL_PRIVATE
