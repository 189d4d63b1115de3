#include "command/cache/CommandCache.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "command/scsi/SenseData.h"
#include "command/sending/DeviceReadiness.h"
#include "sysmod/discovery/DeviceInfo.h"
#include "sysmod/transport/CommandEntryPoints.h"
#include "sysmod/transport/WholeAnswer.h"

namespace SysCommand = Interface::SysMod::Command;

namespace {

bool g_commandCacheEnabled = false;
bool g_defaultCacheFlag = false;
// By the device's base id, hashed: a machine of a thousand disks keeps as
// many long paths that share their beginnings.
struct BaseIdHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};
std::unordered_map<std::string, _CACHE_STATE, BaseIdHash, std::equal_to<>> g_cacheStateMap;
AdapterListCache g_modRootCacheState;
std::mutex g_cacheMutex;
std::atomic<std::uint64_t> g_nonReadRequests{0};
bool g_stateForEveryDevice = false;
// The requests this thread's calls answered from memory.
thread_local std::uint64_t t_answersFromMemory = 0;

// Counts a request that is not a read.
void CountUnlessRead(SysCommand::EnTransferType transferType)
{
    if (transferType != SysCommand::TRANSFER_TYPE_IN) {
        g_nonReadRequests.fetch_add(1, std::memory_order_relaxed);
    }
}

constexpr std::uint16_t COMMAND_STATUS_DATA_OVERRUN = 3;

_CACHE_STATE* StateFor(const std::string& handle)
{
    const auto found =
        g_cacheStateMap.find(Core::SysMod::DeviceInfoFieldView(handle, Core::SysMod::DEVICE_INFO_BASE_ID));
    return found == g_cacheStateMap.end() ? nullptr : &found->second;
}

constexpr std::uint16_t COMMAND_STATUS_DATA_UNDERRUN = 2;
constexpr std::uint8_t SCSI_STATUS_CHECK_CONDITION = 0x02;

// What a read's outcome is to the cache.
enum class Kept {
    NO,      // the device says it is coming up: it is asked again
    ANSWER,  // good data (an underrun or overrun counts as good)
    FAILED,  // the read failed: the outcome stands, as the device gave it
};

// Good answers are kept, and so is every failure (a request that never
// completed, a refusal, an error, BUSY, aborted): the same read would get
// the same outcome, and each send of it can take the driver's whole
// timeout. Only an answer that says the device is coming up (what the
// controller command retries, ILLEGAL REQUEST with ASC 04h among them)
// reaches the device again, since the next try may succeed.
template <class Request>
Kept KindOfOutcome(bool result, const Request& request)
{
    const SenseFields sense = request.scsiStatus == SCSI_STATUS_CHECK_CONDITION
                                  ? DecodeSenseData(request.sense, request.senseLength)
                                  : SenseFields{};
    if (DeviceReadiness::AnswerSaysComingUp(request.scsiStatus, sense)) {
        return Kept::NO;
    }
    if (!result || request.lowLevelStatus != 0) {
        return Kept::FAILED;
    }
    if (request.scsiStatus == 0 &&
        (request.commandStatus == 0 || request.commandStatus == COMMAND_STATUS_DATA_UNDERRUN ||
         request.commandStatus == COMMAND_STATUS_DATA_OVERRUN)) {
        return Kept::ANSWER;
    }
    return Kept::FAILED;
}

// The first `length` bytes of `buffer`; none for a null buffer.
std::vector<std::uint8_t> Bytes(const std::uint8_t* buffer, std::uint32_t length)
{
    return buffer == nullptr ? std::vector<std::uint8_t>() : std::vector<std::uint8_t>(buffer, buffer + length);
}

// Whether a stored SCSI answer came whole in fewer bytes than its read
// asked for, by the length it tells of itself (WholeAnswer.h): a read of a
// larger allocation brings the same bytes, with the same underrun.
bool WholeWithinItsBuffer(const _SCSI_READ_CACHE& entry, const SysCommand::SCSIRequest& request)
{
    if (entry.failed || entry.transferred >= entry.dataLength) {
        return false;
    }
    // The longest header that tells a length; the answer is kept without
    // its trailing zeros, so what is missing of it is zero.
    std::uint8_t header[8] = {};
    std::copy_n(entry.data.begin(), std::min(entry.data.size(), sizeof header), header);
    const std::uint32_t whole = WholeAnswer::ScsiAnswerLength(
        request.cdb, request.cdbLength, header, std::min<std::uint32_t>(entry.transferred, sizeof header));
    return whole != 0 && whole <= entry.transferred;
}

// Whether a stored read answers the request: the same transfer-length
// override (BMIC), enough data (a SCSI answer that came whole in fewer
// bytes than asked answers a larger read too; a failure: the very length
// that failed), sense of the very length asked for, and buffers to copy
// them into.
template <class Request, class Entry>
bool Answers(const Entry& entry, const Request& request)
{
    bool enough = entry.dataLength >= request.dataLength;
    if constexpr (std::is_same_v<Request, SysCommand::BMICRequest>) {
        if (entry.transferLengthOverride != request.transferLengthOverride) {
            return false;
        }
    } else {
        enough = enough || WholeWithinItsBuffer(entry, request);
    }
    if (!enough || entry.sense.size() != request.senseLength ||
        (entry.failed && entry.dataLength != request.dataLength)) {
        return false;
    }
    return (request.dataLength == 0 || request.data != nullptr) &&
           (request.senseLength == 0 || request.sense != nullptr);
}

// Gives the request the stored outcome: what the system layer answered.
template <class Request, class Entry>
bool Answer(const Entry& entry, Request& request)
{
    if (entry.dataLength < request.dataLength) {
        // A whole answer kept from a smaller read: the bytes that came, as
        // the device sends them again, the rest of the buffer left alone.
        std::size_t const kept = std::min<std::size_t>(entry.transferred, entry.data.size());
        if (kept != 0) {
            std::memcpy(request.data, entry.data.data(), kept);
        }
        std::memset(request.data + kept, 0, entry.transferred - kept);
        if (request.senseLength != 0) {
            std::memcpy(request.sense, entry.sense.data(), request.senseLength);
        }
        request.lowLevelStatus = entry.lowLevelStatus;
        request.transferred = entry.transferred;
        request.scsiStatus = entry.scsiStatus;
        request.commandStatus = entry.commandStatus;
        return entry.result;
    }
    // A failure brings what the device sent with it, as the device would,
    // and leaves the rest of the caller's buffer alone.
    const std::uint32_t copied = entry.failed ? std::min(entry.transferred, request.dataLength) : request.dataLength;
    if (copied != 0) {
        std::size_t const kept = std::min<std::size_t>(copied, entry.data.size());
        if (kept != 0) {
            std::memcpy(request.data, entry.data.data(), kept);
        }
        std::memset(request.data + kept, 0, copied - kept);
    }
    request.lowLevelStatus = entry.lowLevelStatus;
    request.transferred = std::min(entry.transferred, request.dataLength);
    if (entry.dataLength == request.dataLength) {
        if (request.senseLength != 0) {
            std::memcpy(request.sense, entry.sense.data(), request.senseLength);
        }
        request.scsiStatus = entry.scsiStatus;
        request.commandStatus = entry.commandStatus;
    } else {
        if (request.senseLength != 0) {
            std::memset(request.sense, 0, request.senseLength);
        }
        request.scsiStatus = 0;
        request.commandStatus = COMMAND_STATUS_DATA_OVERRUN;
    }
    return entry.result;
}

// `length` less the zero bytes that end the buffer. A page read into a
// large buffer leaves most of it zero, so whole blocks are tested first.
std::uint32_t WithoutTrailingZeros(const std::uint8_t* data, std::uint32_t length)
{
    constexpr std::uint32_t BLOCK = 32;
    while (length >= BLOCK) {
        std::uint64_t words[BLOCK / 8];
        std::memcpy(words, data + length - BLOCK, BLOCK);
        if ((words[0] | words[1] | words[2] | words[3]) != 0) {
            break;
        }
        length -= BLOCK;
    }
    while (length > 0 && data[length - 1] == 0) {
        --length;
    }
    return length;
}

// The outcome of a request: the data and sense within both the caller's
// buffers (their capacities before the send) and the lengths the system
// layer left in the request, its statuses and the system layer's result.
template <class Entry, class Request>
Entry AnswerOf(bool result, Kept kind, const Request& request, std::uint32_t dataCapacity, std::uint32_t senseCapacity)
{
    Entry entry;
    entry.dataLength = std::min(request.dataLength, dataCapacity);
    const std::uint32_t kept = request.data == nullptr ? 0 : WithoutTrailingZeros(request.data, entry.dataLength);
    entry.data = Bytes(request.data, kept);
    entry.sense = Bytes(request.sense, std::min(request.senseLength, senseCapacity));
    entry.scsiStatus = request.scsiStatus;
    entry.commandStatus = request.commandStatus;
    entry.transferred = request.transferred;
    entry.lowLevelStatus = request.lowLevelStatus;
    entry.result = result;
    entry.failed = kind == Kept::FAILED;
    if constexpr (std::is_same_v<Request, SysCommand::BMICRequest>) {
        entry.transferLengthOverride = request.transferLengthOverride;
    }
    return entry;
}

void EmptyState(_CACHE_STATE& state);

// The enabled state a request to `handle` uses: the handle's, made now
// when every device gets one; null when the request is just sent.
_CACHE_STATE* StateForRequest(const std::string& handle)
{
    if (g_stateForEveryDevice && g_commandCacheEnabled && StateFor(handle) == nullptr) {
        InsertCacheStateLocked(handle);
    }
    return EnabledCacheStateFor(handle);
}

// Stores the flag, emptying the caches first when it is false.
void SetEnabled(_CACHE_STATE& state, bool enabled)
{
    if (!enabled) {
        EmptyState(state);
    }
    state.enabled = enabled;
}

void EmptyState(_CACHE_STATE& state)
{
    state.bmicReadCache.clear();
    state.scsiReadCache.clear();
    state.nvmeReadCache.clear();
    state.ataReadCache.clear();
    state.forgottenBmicReads.clear();
    state.physicalDevicesFilled = false;
    state.physicalDevices.clear();
    state.logicalDevices.filled = false;
    state.logicalDevices.devices.clear();
    state.logicalDevices.devicesByNumber.clear();
    state.storageVolumesFilled = false;
    state.storageVolumes.clear();
    state.rescanned = false;
}

// Where the allocation length sits in a CDB of each length: first byte and
// count.
std::pair<std::size_t, std::size_t> AllocationLength(std::uint8_t cdbLength)
{
    switch (cdbLength) {
    case 6:
        return {4, 1};
    case 10:
        return {7, 2};
    case 12:
        return {6, 4};
    case 16:
        return {10, 4};
    default:
        return {0, 0};
    }
}

}  // namespace

bool _SCSI_KEY::operator<(const _SCSI_KEY& other) const
{
    const int order = std::memcmp(bytes.data(), other.bytes.data(), SIZE);
    return order != 0 ? order < 0 : device < other.device;
}

bool _SCSI_KEY::operator==(const _SCSI_KEY& other) const
{
    return bytes == other.bytes && device == other.device;
}

_SCSI_KEY MAKE_SCSI_KEY(const std::string& handle, const SysCommand::SCSIRequest& request)
{
    _SCSI_KEY key;
    key.bytes[0] = _SCSI_KEY::TAG;
    Core::SysMod::getSasAddress(handle, key.bytes.data() + 1);
    constexpr std::size_t CDB_OFFSET = 9;
    const std::size_t cdbLength = request.cdb == nullptr ? 0 : std::min<std::size_t>(request.cdbLength, 16);
    if (cdbLength != 0) {
        std::memcpy(key.bytes.data() + CDB_OFFSET, request.cdb, cdbLength);
    }
    const auto [first, count] = AllocationLength(request.cdbLength);
    if (first + count <= cdbLength) {
        std::fill_n(key.bytes.data() + CDB_OFFSET + first, count, 0);
    }
    key.device = handle;
    return key;
}

namespace {

// The cached path shared by BMIC and SCSI: without an enabled cache state
// the request is just sent; a write empties the device's cache first; a
// pass-through read is sent unstored; any other read is answered from the
// cache when it can be, else sent and stored unless `noCache` (into the
// state the device has when the answer comes, if it still has one). The
// cache's lock is never held while the request is sent.
template <class Request, class Key, class Entry, class MakeKey, class Send>
bool ProcessCachedCommand(const std::string& handle, Request& request, bool passThrough, bool noCache,
                          Common::map<Key, Entry> _CACHE_STATE::*cache, MakeKey makeKey, Send send)
{
    bool store = false;
    Key key{};
    CountUnlessRead(request.transferType);
    {
        std::lock_guard<std::mutex> lock(g_cacheMutex);
        _CACHE_STATE* state = StateForRequest(handle);
        if (state != nullptr && request.transferType != SysCommand::TRANSFER_TYPE_IN) {
            EmptyState(*state);
        } else if (state != nullptr && !passThrough) {
            key = makeKey();
            const Common::map<Key, Entry>& entries = state->*cache;
            const auto found = entries.find(key);
            if (found != entries.end() && Answers(found->second, request)) {
                ++t_answersFromMemory;
                return Answer(found->second, request);
            }
            store = !noCache;
        }
    }
    const std::uint32_t dataCapacity = request.data == nullptr ? 0 : request.dataLength;
    const std::uint32_t senseCapacity = request.sense == nullptr ? 0 : request.senseLength;
    const bool result = send();
    const Kept kind = store ? KindOfOutcome(result, request) : Kept::NO;
    if (kind != Kept::NO) {
        Entry entry = AnswerOf<Entry>(result, kind, request, dataCapacity, senseCapacity);
        std::lock_guard<std::mutex> lock(g_cacheMutex);
        if (_CACHE_STATE* state = EnabledCacheStateFor(handle)) {
            (state->*cache)[key] = std::move(entry);
        }
    }
    return result;
}

}  // namespace

bool ProcessBMICCommand(const std::string& handle, SysCommand::BMICRequest& request, bool passThrough, bool noCache)
{
    return ProcessCachedCommand(
        handle, request, passThrough, noCache, &_CACHE_STATE::bmicReadCache, [&] { return MAKE_BMIC_KEY(request); },
        [&] { return SendBMICCommand(handle, request); });
}

bool ProcessSCSICommand(const std::string& handle, SysCommand::SCSIRequest& request, bool passThrough, bool noCache)
{
    return ProcessCachedCommand(
        handle, request, passThrough, noCache, &_CACHE_STATE::scsiReadCache,
        [&] { return MAKE_SCSI_KEY(handle, request); }, [&] { return SendSCSICommand(handle, request); });
}

void KeepSCSIAnswer(const std::string& handle, const SysCommand::SCSIRequest& request, bool result)
{
    if (request.transferType != SysCommand::TRANSFER_TYPE_IN || KindOfOutcome(result, request) != Kept::ANSWER) {
        return;
    }
    const std::uint32_t dataCapacity = request.data == nullptr ? 0 : request.dataLength;
    const std::uint32_t senseCapacity = request.sense == nullptr ? 0 : request.senseLength;
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    if (_CACHE_STATE* state = StateForRequest(handle)) {
        // An answer kept already came through the cache's own rules.
        state->scsiReadCache.emplace(MAKE_SCSI_KEY(handle, request),
                                     AnswerOf<_SCSI_READ_CACHE>(result, Kept::ANSWER, request, dataCapacity,
                                                                senseCapacity));
    }
}

namespace {

// SMP functions from 80h on configure the expander (routes, zones, phys).
constexpr std::uint8_t SMP_FIRST_CONFIGURE_FUNCTION = 0x80;

// A request that may change what the device answers: the stored answers of
// its state go.
void EmptyBeforeChange(const std::string& handle)
{
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    if (_CACHE_STATE* state = EnabledCacheStateFor(handle)) {
        EmptyState(*state);
    }
}

}  // namespace

bool ProcessSMPCommand(const std::string& handle, SysCommand::SMPRequest& request)
{
    if (request.function >= SMP_FIRST_CONFIGURE_FUNCTION) {
        CountUnlessRead(SysCommand::TRANSFER_TYPE_OUT);
        EmptyBeforeChange(handle);
    }
    return SendSMPCommand(handle, request);
}

bool ProcessLogicalIOCommand(const std::string& handle, SysCommand::LogicalIORequest& request)
{
    CountUnlessRead(request.transferType);
    if (request.transferType != SysCommand::TRANSFER_TYPE_IN) {
        EmptyBeforeChange(handle);
    }
    return SendLogicalIOCommand(handle, request);
}

_NVME_KEY MAKE_NVME_KEY(const std::string& handle, const SysCommand::NVMERequest& request)
{
    _NVME_KEY key;
    key.device = handle;
    const std::size_t words[] = {0, 1, 2, 3, 10, 11, 12, 13, 14, 15};
    for (std::size_t index = 0; index < key.words.size(); ++index) {
        key.words[index] = request.adminCommand[words[index]];
    }
    key.dataLength = request.dataLength;
    return key;
}

bool ProcessNVMECommand(const std::string& handle, SysCommand::NVMERequest& request)
{
    CountUnlessRead(request.transferType);
    const _NVME_KEY key = MAKE_NVME_KEY(handle, request);
    bool store = false;
    {
        std::lock_guard<std::mutex> lock(g_cacheMutex);
        _CACHE_STATE* state = StateForRequest(handle);
        if (state != nullptr && request.transferType != SysCommand::TRANSFER_TYPE_IN) {
            EmptyState(*state);
        } else if (state != nullptr) {
            const auto found = state->nvmeReadCache.find(key);
            if (found != state->nvmeReadCache.end() && (request.dataLength == 0 || request.data != nullptr)) {
                const _NVME_READ_CACHE& entry = found->second;
                if (!entry.data.empty()) {
                    std::memcpy(request.data, entry.data.data(), std::min<std::size_t>(request.dataLength, entry.data.size()));
                }
                request.lowLevelStatus = entry.lowLevelStatus;
                request.nvmeStatus = entry.nvmeStatus;
                ++t_answersFromMemory;
                return entry.result;
            }
            store = true;
        }
    }
    const bool result = SendNVMECommand(handle, request);
    if (store) {
        // A failure stands as well: the same command would fail the same way.
        _NVME_READ_CACHE entry;
        const bool good = result && request.lowLevelStatus == 0 && request.nvmeStatus == 0;
        if (good) {
            entry.data = Bytes(request.data, request.dataLength);
        }
        entry.lowLevelStatus = request.lowLevelStatus;
        entry.nvmeStatus = request.nvmeStatus;
        entry.result = result;
        std::lock_guard<std::mutex> lock(g_cacheMutex);
        if (_CACHE_STATE* state = EnabledCacheStateFor(handle)) {
            state->nvmeReadCache[key] = std::move(entry);
        }
    }
    return result;
}

bool ProcessCSMICommand(const std::string& handle, SysCommand::CSMIRequest& request)
{
    CountUnlessRead(SysCommand::TRANSFER_TYPE_NONE);
    EmptyBeforeChange(handle);
    return SendCSMICommand(handle, request);
}

bool ProcessATACommand(const std::string& handle, SysCommand::ATARequest& request, bool passThrough, bool noCache)
{
    CountUnlessRead(request.transferType);
    _ATA_KEY key;
    key.device = handle;
    std::memcpy(key.registers.data(), request.previousRegisters, 8);
    std::memcpy(key.registers.data() + 8, request.currentRegisters, 8);
    key.dataLength = request.dataLength;
    bool store = false;
    {
        std::lock_guard<std::mutex> lock(g_cacheMutex);
        _CACHE_STATE* state = StateForRequest(handle);
        if (state != nullptr && request.transferType != SysCommand::TRANSFER_TYPE_IN) {
            EmptyState(*state);
        } else if (state != nullptr && !passThrough) {
            const auto found = state->ataReadCache.find(key);
            const _ATA_READ_CACHE* entry = found == state->ataReadCache.end() ? nullptr : &found->second;
            if (entry != nullptr && entry->sense.size() == request.senseLength &&
                (request.dataLength == 0 || request.data != nullptr) &&
                (request.senseLength == 0 || request.sense != nullptr)) {
                // A request that never reached the drive brought no data.
                if (!entry->data.empty()) {
                    std::memcpy(request.data, entry->data.data(), request.dataLength);
                }
                if (request.senseLength != 0) {
                    std::memcpy(request.sense, entry->sense.data(), request.senseLength);
                }
                std::memcpy(request.resultRegisters, entry->resultRegisters.data(), sizeof request.resultRegisters);
                request.senseResponseCode = entry->senseResponseCode;
                request.scsiStatus = entry->scsiStatus;
                request.commandStatus = entry->commandStatus;
                request.transferred = entry->transferred;
                request.lowLevelStatus = entry->lowLevelStatus;
                ++t_answersFromMemory;
                return entry->result;
            }
            store = !noCache;
        }
    }
    // Whether the answer says the drive is coming up is in its sense data:
    // a caller that gave no room for all of it (a raw request; an ATA
    // command lends its own whole one) is lent a buffer for the send.
    std::uint8_t lentSense[SysCommand::ATA_SENSE_LENGTH] = {};
    std::uint8_t* const callerSense = request.sense;
    const std::uint32_t callerSenseLength = request.senseLength;
    const bool lend = store && (callerSense == nullptr || callerSenseLength < SysCommand::ATA_SENSE_LENGTH);
    if (lend) {
        request.sense = lentSense;
        request.senseLength = SysCommand::ATA_SENSE_LENGTH;
    }
    const bool result = SendATACommand(handle, request);
    const bool comingUp = DeviceReadiness::AnswerSaysComingUp(request.scsiStatus,
                                                              DecodeSenseData(request.sense, request.senseLength));
    if (lend) {
        if (callerSense != nullptr && callerSenseLength != 0) {
            std::memcpy(callerSense, lentSense, callerSenseLength);
        }
        request.sense = callerSense;
        request.senseLength = callerSenseLength;
    }
    if (store && !comingUp) {
        // What the request brought, and how it ended: one that never
        // reached the drive brings no data, and stands as well.
        _ATA_READ_CACHE entry;
        if (result && request.lowLevelStatus == 0) {
            entry.data = Bytes(request.data, request.dataLength);
        }
        entry.sense = Bytes(request.sense, request.senseLength);
        std::memcpy(entry.resultRegisters.data(), request.resultRegisters, sizeof request.resultRegisters);
        entry.senseResponseCode = request.senseResponseCode;
        entry.scsiStatus = request.scsiStatus;
        entry.commandStatus = request.commandStatus;
        entry.transferred = request.transferred;
        entry.lowLevelStatus = request.lowLevelStatus;
        entry.result = result;
        std::lock_guard<std::mutex> lock(g_cacheMutex);
        if (_CACHE_STATE* state = EnabledCacheStateFor(handle)) {
            state->ataReadCache[key] = std::move(entry);
        }
    }
    return result;
}

std::uint64_t AnswersFromMemory()
{
    return t_answersFromMemory;
}

bool ProcessRegNewDisk(const std::string& handle)
{
    {
        std::lock_guard<std::mutex> lock(g_cacheMutex);
        const _CACHE_STATE* state = EnabledCacheStateFor(handle);
        if (state != nullptr && state->rescanned) {
            return state->rescanResult;
        }
    }
    const bool result = SysCommand::SendRegNewDiskMessage(handle);
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    if (_CACHE_STATE* state = EnabledCacheStateFor(handle)) {
        state->rescanned = true;
        state->rescanResult = result;
    }
    return result;
}

void SetCommandCacheState(bool on)
{
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    if (on != g_commandCacheEnabled) {
        g_cacheStateMap.clear();
    }
    g_commandCacheEnabled = on;
    if (!on) {
        g_defaultCacheFlag = false;
    }
}

bool GetCommandCacheState()
{
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    return g_commandCacheEnabled;
}

void SetDefaultCacheFlag(bool enabled)
{
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    g_defaultCacheFlag = enabled;
}

bool GetDefaultCacheFlag()
{
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    return g_defaultCacheFlag;
}

void InsertCacheState(const std::string& handle)
{
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    InsertCacheStateLocked(handle);
}

bool IsValidDeviceHandle(const std::string& handle)
{
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    return StateFor(handle) != nullptr;
}

bool GetCacheStateForDevice(const std::string& handle)
{
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    const _CACHE_STATE* state = StateFor(handle);
    return state != nullptr && state->enabled;
}

void SetCacheStateForDevice(const std::string& handle, bool enabled)
{
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    _CACHE_STATE* state = StateFor(handle);
    if (state != nullptr && state->enabled != enabled) {
        SetEnabled(*state, enabled);
    }
}

void SetCacheStateFor(const std::string& handle, bool enabled)
{
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    if (_CACHE_STATE* state = StateFor(handle)) {
        SetEnabled(*state, enabled);
    }
}

void ClearCacheContentsForDevice(const std::string& handle)
{
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    _CACHE_STATE* state = StateFor(handle);
    if (state != nullptr && state->enabled) {
        EmptyState(*state);
    }
}

void EmptyCacheFor(const std::string& handle)
{
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    if (_CACHE_STATE* state = StateFor(handle)) {
        EmptyState(*state);
    }
}

void ForgetBMICRead(const std::string& handle, const SysCommand::BMICRequest& request)
{
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    _CACHE_STATE* state = StateFor(handle);
    const std::uint64_t key = MAKE_BMIC_KEY(request);
    if (state == nullptr) {
        return;
    }
    const auto stored = state->bmicReadCache.find(key);
    if (stored == state->bmicReadCache.end()) {
        return;
    }
    state->bmicReadCache.erase(stored);
    std::vector<std::uint64_t>& forgotten = state->forgottenBmicReads;
    const auto at = std::lower_bound(forgotten.begin(), forgotten.end(), key);
    if (at == forgotten.end() || *at != key) {
        forgotten.insert(at, key);
    }
}

bool BMICReadForgotten(const std::string& handle, const SysCommand::BMICRequest& request)
{
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    const _CACHE_STATE* state = EnabledCacheStateFor(handle);
    return state != nullptr &&
           std::binary_search(state->forgottenBmicReads.begin(), state->forgottenBmicReads.end(),
                              MAKE_BMIC_KEY(request));
}

bool GetCacheHasContentsForDevice(const std::string& handle)
{
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    const _CACHE_STATE* state = StateFor(handle);
    return state != nullptr && (!state->bmicReadCache.empty() || !state->scsiReadCache.empty());
}

void ClearModRootCache()
{
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    g_modRootCacheState = AdapterListCache();
}

void SetStateForEveryDevice(bool every)
{
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    g_stateForEveryDevice = every;
}

bool GetStateForEveryDevice()
{
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    return g_stateForEveryDevice;
}

std::uint64_t NonReadRequestCount()
{
    return g_nonReadRequests.load(std::memory_order_relaxed);
}

std::mutex& CommandCacheMutex()
{
    return g_cacheMutex;
}

void InsertCacheStateLocked(const std::string& handle)
{
    const std::string key = Core::SysMod::getDeviceUniqueKey(handle);
    if (g_cacheStateMap.find(key) == g_cacheStateMap.end()) {
        _CACHE_STATE state;
        state.enabled = g_defaultCacheFlag;
        g_cacheStateMap[key] = state;
    }
}

_CACHE_STATE* EnabledCacheStateFor(const std::string& handle)
{
    if (!g_commandCacheEnabled) {
        return nullptr;
    }
    _CACHE_STATE* state = StateFor(handle);
    return state != nullptr && state->enabled ? state : nullptr;
}

AdapterListCache& ModRootCacheState()
{
    return g_modRootCacheState;
}
