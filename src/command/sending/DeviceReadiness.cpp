#include "command/sending/DeviceReadiness.h"

#include <atomic>
#include <map>
#include <mutex>
#include <set>

namespace DeviceReadiness {

namespace {

constexpr std::uint8_t CHECK_CONDITION = 0x02;
constexpr std::uint8_t NOT_READY = 0x02;
constexpr std::uint8_t ILLEGAL_REQUEST = 0x05;
constexpr std::uint8_t UNIT_ATTENTION = 0x06;
constexpr std::uint8_t LOGICAL_UNIT_NOT_READY = 0x04;

struct Ledger {
    std::mutex mutex;
    unsigned pausesTaken = 0;
    std::map<Unit, SenseFields> notReady;
    // Every unit notReady has held in this report operation.
    std::set<Unit> foundNotReady;
    // notReady is not empty; read without the lock.
    std::atomic<bool> anyNotReady{false};
    // Units whose reading in the tree was taken while they were not ready.
    std::set<Unit> readWhileNotReady;
    // Some unit of readWhileNotReady has left notReady; read without the
    // lock.
    std::atomic<bool> anyCameUp{false};
};

Ledger& ledger()
{
    static Ledger instance;
    return instance;
}

}  // namespace

bool AnswerSaysComingUp(std::uint8_t scsiStatus, SenseFields const& sense)
{
    if (scsiStatus != CHECK_CONDITION) {
        return false;
    }
    return sense.senseKey == UNIT_ATTENTION ||
           (sense.asc == LOGICAL_UNIT_NOT_READY && (sense.senseKey == NOT_READY || sense.senseKey == ILLEGAL_REQUEST));
}

bool TakePause(Unit const& unit)
{
    if (unit.controller.empty()) {
        return true;
    }
    Ledger& state = ledger();
    std::lock_guard<std::mutex> const lock(state.mutex);
    if (state.pausesTaken >= WINDOW_PAUSES) {
        return false;
    }
    ++state.pausesTaken;
    return true;
}

void EndOfRetries(Unit const& unit, bool comingUp, SenseFields const& sense)
{
    if (unit.controller.empty() || !comingUp) {
        return;
    }
    Ledger& state = ledger();
    std::lock_guard<std::mutex> const lock(state.mutex);
    if (state.pausesTaken >= WINDOW_PAUSES) {
        state.notReady.emplace(unit, sense);
        state.foundNotReady.insert(unit);
        state.anyNotReady = true;
    }
}

bool AnyNotReady()
{
    return ledger().anyNotReady.load();
}

void Ready(Unit const& unit)
{
    if (unit.controller.empty()) {
        return;
    }
    Ledger& state = ledger();
    std::lock_guard<std::mutex> const lock(state.mutex);
    if (state.notReady.erase(unit) != 0 && state.readWhileNotReady.count(unit) != 0) {
        state.anyCameUp = true;
    }
    state.anyNotReady = !state.notReady.empty();
}

std::optional<SenseFields> NotReady(Unit const& unit)
{
    if (unit.controller.empty()) {
        return std::nullopt;
    }
    Ledger& state = ledger();
    std::lock_guard<std::mutex> const lock(state.mutex);
    auto const found = state.notReady.find(unit);
    return found == state.notReady.end() ? std::nullopt : std::optional<SenseFields>(found->second);
}

bool FoundNotReady(Unit const& unit)
{
    if (unit.controller.empty()) {
        return false;
    }
    Ledger& state = ledger();
    std::lock_guard<std::mutex> const lock(state.mutex);
    return state.foundNotReady.count(unit) != 0;
}

void ReadWhileNotReady(Unit const& unit)
{
    if (unit.controller.empty()) {
        return;
    }
    Ledger& state = ledger();
    std::lock_guard<std::mutex> const lock(state.mutex);
    state.readWhileNotReady.insert(unit);
    if (state.notReady.count(unit) == 0) {
        state.anyCameUp = true;
    }
}

bool AnyCameUpSinceRead()
{
    return ledger().anyCameUp.load();
}

bool CameUpSinceRead(Unit const& unit)
{
    Ledger& state = ledger();
    if (unit.controller.empty() || !state.anyCameUp.load()) {
        return false;
    }
    std::lock_guard<std::mutex> const lock(state.mutex);
    auto const found = state.readWhileNotReady.find(unit);
    if (found == state.readWhileNotReady.end() || state.notReady.count(unit) != 0) {
        return false;
    }
    state.readWhileNotReady.erase(found);
    bool stillAny = false;
    for (Unit const& marked : state.readWhileNotReady) {
        if (state.notReady.count(marked) == 0) {
            stillAny = true;
            break;
        }
    }
    state.anyCameUp = stillAny;
    return true;
}

void ResetDeviceReadiness()
{
    Ledger& state = ledger();
    std::lock_guard<std::mutex> const lock(state.mutex);
    state.pausesTaken = 0;
    state.notReady.clear();
    state.foundNotReady.clear();
    state.anyNotReady = false;
    state.readWhileNotReady.clear();
    state.anyCameUp = false;
}

}  // namespace DeviceReadiness
