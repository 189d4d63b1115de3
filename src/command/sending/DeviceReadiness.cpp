#include "command/sending/DeviceReadiness.h"

#include <map>
#include <mutex>

namespace DeviceReadiness {

namespace {

struct Window {
    unsigned pausesTaken = 0;
    std::optional<SenseFields> notReady;
};

struct Ledger {
    std::mutex mutex;
    std::map<Unit, Window> windows;
};

Ledger& ledger()
{
    static Ledger instance;
    return instance;
}

Unit controllerOf(Unit const& unit)
{
    return Unit{unit.controller, Unit::Kind::Controller, 0};
}

// The answer that closed the window of the unit or of its controller. The
// caller holds the lock.
std::optional<SenseFields> notReadyLocked(Ledger& state, Unit const& unit)
{
    for (Unit const& which : {unit, controllerOf(unit)}) {
        auto const found = state.windows.find(which);
        if (found != state.windows.end() && found->second.notReady) {
            return found->second.notReady;
        }
    }
    return std::nullopt;
}

}  // namespace

bool TakePause(Unit const& unit)
{
    if (unit.controller.empty()) {
        return true;
    }
    Ledger& state = ledger();
    std::lock_guard<std::mutex> const lock(state.mutex);
    if (notReadyLocked(state, unit)) {
        return false;
    }
    Window& window = state.windows[unit];
    if (window.pausesTaken >= WINDOW_PAUSES) {
        return false;
    }
    ++window.pausesTaken;
    return true;
}

void EndOfRetries(Unit const& unit, bool comingUp, SenseFields const& sense)
{
    if (unit.controller.empty() || !comingUp) {
        return;
    }
    Ledger& state = ledger();
    std::lock_guard<std::mutex> const lock(state.mutex);
    if (notReadyLocked(state, unit)) {
        return;
    }
    Window& window = state.windows[unit];
    if (window.pausesTaken >= WINDOW_PAUSES) {
        window.notReady = sense;
    }
}

std::optional<SenseFields> NotReady(Unit const& unit)
{
    if (unit.controller.empty()) {
        return std::nullopt;
    }
    Ledger& state = ledger();
    std::lock_guard<std::mutex> const lock(state.mutex);
    auto const found = state.windows.find(unit);
    return found == state.windows.end() ? std::nullopt : found->second.notReady;
}

void ResetDeviceReadiness()
{
    Ledger& state = ledger();
    std::lock_guard<std::mutex> const lock(state.mutex);
    state.windows.clear();
}

}  // namespace DeviceReadiness
