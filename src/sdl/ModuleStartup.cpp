#include "sdl/ModuleStartup.h"

#include <atomic>

#include "command/CommandMod.h"
#include "core/MIRTMod.h"
#include "diagnostics/DiagnosticMod.h"
#include "flash/FlashMod.h"
#include "storage/StorageMod.h"

namespace TVKCOMMON {

namespace {

// True for the first caller of `flag` only.
bool firstCall(std::atomic<bool>& flag)
{
    return !flag.exchange(true);
}

} // namespace

void InitBaseModules()
{
    static std::atomic<bool> isInitialized{false};
    if (!firstCall(isInitialized)) {
        return;
    }
    Interface::MIRTMod::InitializeModule(false, false);
    Interface::CommandMod::InitializeModule(false);
    Interface::FlashMod::InitializeModule();
    Interface::FlashMod::InitializeModule2();
}

void InitStorageModules()
{
    static std::atomic<bool> isInitialized{false};
    if (!firstCall(isInitialized)) {
        return;
    }
    InitBaseModules();
    Interface::StorageMod::InitializeModule();
}

void InitDiagnosticsModules()
{
    static std::atomic<bool> isInitialized{false};
    if (!firstCall(isInitialized)) {
        return;
    }
    InitBaseModules();
    Interface::DiagnosticMod::InitializeModule();
}

} // namespace TVKCOMMON
