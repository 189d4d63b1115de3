#include "command/sending/DeviceReadiness.h"

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <utility>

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
    std::map<Unit, NotReadyAnswer> notReady;
    // The not-ready answers each unit gave in this report operation, and,
    // for the units that came up after some, those before they came up.
    std::map<Unit, EarlierAnswer> notReadyAnswers;
    std::map<Unit, EarlierAnswer> cameUpAfter;
    // The kinds and numbers of the units of notReadyAnswers.
    std::set<std::pair<Unit::Kind, std::uint16_t>> answeredNotReady;
    // notReadyAnswers is not empty; read without the lock.
    std::atomic<bool> anyNotReadyAnswer{false};
    // The last answer of each command that made its unit not ready.
    std::map<std::pair<Unit, std::uint64_t>, NotReadyAnswer> notReadyCommands;
    // notReadyCommands is not empty; read without the lock.
    std::atomic<bool> anyNotReadyCommand{false};
    // The device sections are made: those commands are sent no more.
    std::atomic<bool> answersStand{false};
    // notReady, and the units of cameUpAfter not in it, when they were made.
    std::map<Unit, NotReadyAnswer> notReadyWhenStood;
    std::map<Unit, EarlierAnswer> cameUpWhenStood;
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

bool AnswerSaysNotReady(std::uint8_t scsiStatus, SenseFields const& sense)
{
    return AnswerSaysComingUp(scsiStatus, sense) && sense.asc == LOGICAL_UNIT_NOT_READY;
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

void EndOfRetries(Unit const& unit, std::uint64_t command, bool comingUp, NotReadyAnswer const& answer)
{
    if (unit.controller.empty() || !comingUp) {
        return;
    }
    Ledger& state = ledger();
    std::lock_guard<std::mutex> const lock(state.mutex);
    if (state.pausesTaken >= WINDOW_PAUSES) {
        state.notReady.emplace(unit, answer);
        state.notReadyCommands[{unit, command}] = answer;
        state.anyNotReadyCommand = true;
        state.foundNotReady.insert(unit);
        state.anyNotReady = true;
    }
}

void CountNotReadyAnswer(Unit const& unit, SenseFields const& sense)
{
    if (unit.controller.empty()) {
        return;
    }
    Ledger& state = ledger();
    std::lock_guard<std::mutex> const lock(state.mutex);
    EarlierAnswer& answers = state.notReadyAnswers[unit];
    if (answers.tries == 0) {
        answers.sense = sense;
    }
    ++answers.tries;
    state.answeredNotReady.emplace(unit.kind, unit.number);
    state.anyNotReadyAnswer = true;
}

bool AnyNotReadyAnswer()
{
    return ledger().anyNotReadyAnswer.load();
}

bool MayHaveAnsweredNotReady(Unit const& unit)
{
    Ledger& state = ledger();
    if (!state.anyNotReadyAnswer.load()) {
        return false;
    }
    std::lock_guard<std::mutex> const lock(state.mutex);
    return state.answeredNotReady.count({unit.kind, unit.number}) != 0;
}

bool AnyNotReady()
{
    return ledger().anyNotReady.load();
}

void Ready(Unit const& unit, std::uint64_t command)
{
    if (unit.controller.empty()) {
        return;
    }
    Ledger& state = ledger();
    std::lock_guard<std::mutex> const lock(state.mutex);
    if (state.notReadyCommands.erase({unit, command}) != 0) {
        state.anyNotReadyCommand = !state.notReadyCommands.empty();
    }
    if (state.notReady.erase(unit) != 0 && state.readWhileNotReady.count(unit) != 0) {
        state.anyCameUp = true;
    }
    state.anyNotReady = !state.notReady.empty();
    auto const answered = state.notReadyAnswers.find(unit);
    if (answered != state.notReadyAnswers.end()) {
        state.cameUpAfter[unit] = answered->second;
    }
}

std::optional<SenseFields> NotReady(Unit const& unit)
{
    if (unit.controller.empty()) {
        return std::nullopt;
    }
    Ledger& state = ledger();
    std::lock_guard<std::mutex> const lock(state.mutex);
    auto const found = state.notReady.find(unit);
    return found == state.notReady.end() ? std::nullopt : std::optional<SenseFields>(found->second.sense);
}

std::optional<EarlierAnswer> CameUpAfter(Unit const& unit)
{
    Ledger& state = ledger();
    if (unit.controller.empty() || !state.anyNotReadyAnswer.load()) {
        return std::nullopt;
    }
    std::lock_guard<std::mutex> const lock(state.mutex);
    if (state.answersStand.load()) {
        auto const stood = state.cameUpWhenStood.find(unit);
        return stood == state.cameUpWhenStood.end() ? std::nullopt : std::optional<EarlierAnswer>(stood->second);
    }
    auto const found = state.cameUpAfter.find(unit);
    if (found == state.cameUpAfter.end() || state.notReady.count(unit) != 0) {
        return std::nullopt;
    }
    return found->second;
}

void LastAnswersStand()
{
    Ledger& state = ledger();
    std::lock_guard<std::mutex> const lock(state.mutex);
    state.notReadyWhenStood = state.notReady;
    state.cameUpWhenStood.clear();
    for (auto const& [unit, answer] : state.cameUpAfter) {
        if (state.notReady.count(unit) == 0) {
            state.cameUpWhenStood.emplace(unit, answer);
        }
    }
    state.answersStand = true;
}

std::optional<SenseFields> NotReadyAsShown(Unit const& unit)
{
    Ledger& state = ledger();
    if (unit.controller.empty() || !state.answersStand.load()) {
        return NotReady(unit);
    }
    std::lock_guard<std::mutex> const lock(state.mutex);
    auto const found = state.notReadyWhenStood.find(unit);
    return found == state.notReadyWhenStood.end() ? std::nullopt
                                                  : std::optional<SenseFields>(found->second.sense);
}

bool AnswersStand()
{
    return ledger().answersStand.load();
}

bool AnyStandingAnswer()
{
    return ledger().anyNotReadyCommand.load();
}

std::optional<NotReadyAnswer> StandingAnswer(Unit const& unit, std::uint64_t command)
{
    Ledger& state = ledger();
    if (unit.controller.empty() || !state.answersStand.load() || !state.anyNotReadyCommand.load()) {
        return std::nullopt;
    }
    std::lock_guard<std::mutex> const lock(state.mutex);
    auto const found = state.notReadyCommands.find({unit, command});
    return found == state.notReadyCommands.end() ? std::nullopt : std::optional<NotReadyAnswer>(found->second);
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
    state.notReadyAnswers.clear();
    state.cameUpAfter.clear();
    state.answeredNotReady.clear();
    state.notReadyCommands.clear();
    state.anyNotReadyCommand = false;
    state.anyNotReadyAnswer = false;
    state.answersStand = false;
    state.notReadyWhenStood.clear();
    state.cameUpWhenStood.clear();
}

}  // namespace DeviceReadiness
