#pragma once

// The command cache: between the device senders and the system layer's
// entry points, it answers a repeated controller (BMIC) or SCSI read of a
// device from memory and keeps the adapter, volume, logical-device and
// physical-device lists that the device iterators ask for. Every other kind
// of request passes through unchanged.
//
// A device is known to the cache by the unique key of its handle (the
// Device Base ID field of its device-info string), so the drives and logical
// drives behind an adapter share the adapter's state. States come into
// being only when adapter discovery runs with the cache on; without a
// state, or with the switch off, every request goes to the system layer.
//
// What the cache stores never changes an answer: it keeps every outcome of
// a read, good or failed (a transport failure with its low-level status, a
// refusal, a hardware, medium or aborted error, a BUSY status), with its
// result, status fields, sense and the bytes that came, so that a read that
// failed stands for the rest of the report and costs one send. Only the
// answers that say the device is coming up (those the controller command
// retries, DeviceReadiness::AnswerSaysComingUp: NOT READY or ILLEGAL
// REQUEST with ASC 04h, UNIT ATTENTION) are never kept: they always reach
// the device again, which may have come up since. Every request that may
// change a device (a write, a command without data, a block write, a CSMI
// request, an SMP configure function) empties the stored answers of the
// device's state before it is sent. The copy is bounded by the bytes the
// system layer reports as transferred, a failed outcome answers only a
// read of the very length that failed, and a SCSI answer is keyed by the
// device's whole handle with its CDB (two devices never share an entry).
//
// The front end keeps one cache for a whole report operation and empties it
// when the operation ends, so the report, its operation dump and its logs
// show one snapshot of every device.
//
// The state is process-wide and guarded by one lock, which every function
// here takes for its own work and never holds while a request is sent or
// discovery runs: a console notify on one thread and a pass-through on
// another may use the cache at once.

#include <array>
#include <compare>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "common/containers/List.h"
#include "common/containers/Map.h"
#include "sysmod/discovery/PhysicalDeviceDiscovery.h"
#include "sysmod/discovery/StorageAdapterDiscovery.h"
#include "sysmod/transport/CommandRequests.h"

// A stored controller read.
struct _BMIC_READ_CACHE {
    // The answered buffer without its trailing zero bytes (a page read into a
    // large buffer fills little of it); dataLength is the whole buffer's.
    std::vector<std::uint8_t> data{};
    std::uint32_t dataLength = 0;
    std::vector<std::uint8_t> sense{};
    std::uint32_t transferLengthOverride = 0;
    std::uint32_t transferred = 0;  // the bytes the stored answer brought
    std::uint8_t scsiStatus = 0;
    std::uint16_t commandStatus = 0;
    std::uint32_t lowLevelStatus = 0;  // non-zero: the request never completed
    bool result = true;                // what the system layer answered
    bool failed = false;               // the read failed: its outcome stands
};

// A stored SCSI read.
struct _SCSI_READ_CACHE {
    // The answered buffer without its trailing zero bytes (a page read into a
    // large buffer fills little of it); dataLength is the whole buffer's.
    std::vector<std::uint8_t> data{};
    std::uint32_t dataLength = 0;
    std::vector<std::uint8_t> sense{};
    std::uint32_t transferred = 0;  // the bytes the stored answer brought
    std::uint8_t scsiStatus = 0;
    std::uint16_t commandStatus = 0;
    std::uint32_t lowLevelStatus = 0;  // non-zero: the request never completed
    bool result = true;                // what the system layer answered
    bool failed = false;               // the read failed: its outcome stands
};

// The key of a stored SCSI read: 25 bytes (tag 53h, the target's SAS
// address, the CDB zero-padded to 16 bytes with its allocation length
// zeroed, so reads of one page with different lengths meet), followed by the
// handle of the device it was sent to, which the SAS address alone does not
// identify (logical drives and directly attached devices have none).
struct _SCSI_KEY {
    static constexpr std::size_t SIZE = 25;
    static constexpr std::uint8_t TAG = 0x53;

    std::array<std::uint8_t, SIZE> bytes{};
    std::string device;

    // Bytewise over the 25 bytes, then the handle.
    bool operator<(const _SCSI_KEY& other) const;
    bool operator==(const _SCSI_KEY& other) const;
};

// The key of a SCSI request sent to `handle`.
_SCSI_KEY MAKE_SCSI_KEY(const std::string& handle, const Interface::SysMod::Command::SCSIRequest& request);

// The key of a controller request: opcode in bits 0-7, CDB parameter in bits
// 8-39, drive index in bits 40-55.
constexpr std::uint64_t MAKE_BMIC_KEY(const Interface::SysMod::Command::BMICRequest& request)
{
    return std::uint64_t{request.opcode} | (std::uint64_t{request.cdbParameter} << 8) |
           (std::uint64_t{request.driveIndex} << 40);
}

// The logical drives of a controller as discovery returned them.
struct LogicalDeviceListCache {
    bool filled = false;
    Common::list<std::string> devices;
    Common::map<std::uint16_t, std::string> devicesByNumber{};
};

// A stored NVMe admin read: what it brought and how it ended (a failed
// one brings no data).
struct _NVME_READ_CACHE {
    std::vector<std::uint8_t> data{};
    std::uint32_t lowLevelStatus = 0;
    std::uint16_t nvmeStatus = 0;
    bool result = true;  // what the system layer answered
};

// The key of an NVMe admin read: the device's handle, the command's words
// but its buffer's address and length (opcode and flags, namespace, command
// dwords 2, 3 and 10 to 15), and the data length.
struct _NVME_KEY {
    std::string device;
    std::array<std::uint32_t, 10> words{};
    std::uint32_t dataLength = 0;
    auto operator<=>(const _NVME_KEY&) const = default;
};

_NVME_KEY MAKE_NVME_KEY(const std::string& handle, const Interface::SysMod::Command::NVMERequest& request);

// A stored ATA read: what it brought and how it ended (a request that
// never completed brings nothing but its low-level status).
struct _ATA_READ_CACHE {
    std::vector<std::uint8_t> data{};
    std::vector<std::uint8_t> sense{};
    std::array<std::uint8_t, 11> resultRegisters{};
    std::uint8_t senseResponseCode = 0;
    std::uint8_t scsiStatus = 0;
    std::uint16_t commandStatus = 0;  // the controller's, on the CISS road
    std::uint32_t transferred = 0;  // the bytes the stored answer brought
    std::uint32_t lowLevelStatus = 0;
    bool result = true;  // what the system layer answered
};

// The key of an ATA read: the device's handle, its registers and the data
// length.
struct _ATA_KEY {
    std::string device;
    std::array<std::uint8_t, 16> registers{};
    std::uint32_t dataLength = 0;
    auto operator<=>(const _ATA_KEY&) const = default;
};

// Everything the cache holds for one device unique key. Copies are deep.
struct _CACHE_STATE {
    bool enabled = false;
    Common::map<std::uint64_t, _BMIC_READ_CACHE> bmicReadCache{};
    Common::map<_SCSI_KEY, _SCSI_READ_CACHE> scsiReadCache{};
    Common::map<_NVME_KEY, _NVME_READ_CACHE> nvmeReadCache{};
    Common::map<_ATA_KEY, _ATA_READ_CACHE> ataReadCache{};
    // The keys of the controller reads ForgetBMICRead forgot, ascending: 8
    // bytes each in place of a stored answer.
    std::vector<std::uint64_t> forgottenBmicReads{};
    bool physicalDevicesFilled = false;
    Common::map<std::uint16_t, Common::list<std::string>> physicalDevices{};
    LogicalDeviceListCache logicalDevices;
    bool storageVolumesFilled = false;
    Common::list<std::string> storageVolumes;
    // The driver was asked to look for new logical drives (once is enough
    // until the state empties), with the answer it gave.
    bool rescanned = false;
    bool rescanResult = false;
};

// The storage adapter lists of the module root, in the order adapter
// discovery fills them.
struct AdapterListCache {
    bool filled = false;
    Common::list<std::string> raidControllers;
    Common::list<std::string> csmiAdapters;
    Common::list<std::string> nvmeDevices;
    Common::list<std::string> otherAdapters;
};

// --- Request funnels ---------------------------------------------------------
// Each returns the system layer's result, or, for a read answered from
// memory, the result the system layer gave when it was sent. A failure
// reaches the caller unchanged, and is kept by the rule above.

// Controller requests. With the switch on and an enabled state: a request
// other than a read empties the device's caches first; a passThrough read
// is sent and not stored; any other read is answered from a stored read of
// the same key (data at least as long, a failure's the very length, sense
// exactly as long, same transfer-length override), else sent and, unless
// noCache, stored unless its answer says the device is coming up. An answer
// from memory reports the stored statuses (a failure's low-level status
// too); when the stored data is longer than asked for, SCSI status 0,
// command status 3 (overrun) and zeroed sense.
bool ProcessBMICCommand(const std::string& handle, Interface::SysMod::Command::BMICRequest& request,
                        bool passThrough, bool noCache);
// SCSI requests: the same rules under the SCSI key (no transfer-length
// override).
bool ProcessSCSICommand(const std::string& handle, Interface::SysMod::Command::SCSIRequest& request,
                        bool passThrough, bool noCache);
// A SCSI read the system layer sent by itself (volume discovery's reads of
// a volume's own node), as its SCSI entry point would have answered it for
// `handle`: kept for `handle` as if it had come through ProcessSCSICommand,
// so that a reader asking the same is answered from memory. Only a good
// answer is kept (a failure met within discovery's shorter time-out does
// not stand for a reader's longer one), and never over one kept already.
void KeepSCSIAnswer(const std::string& handle, const Interface::SysMod::Command::SCSIRequest& request, bool result);
// NVMe admin requests: with the switch on and an enabled state, a request
// other than a read empties the device's caches first; a read is answered
// from a stored read of the same key, else sent and stored, failed or not
// (a failure with its statuses and no data: the caller's buffer stays as it
// is). An NVMe answer has no sense.
bool ProcessNVMECommand(const std::string& handle, Interface::SysMod::Command::NVMERequest& request);
// Never cached: the entry point's result. A block write, a CSMI request
// and an SMP function of 80h or above (which configure an expander) empty
// the device's caches first.
bool ProcessSMPCommand(const std::string& handle, Interface::SysMod::Command::SMPRequest& request);
bool ProcessLogicalIOCommand(const std::string& handle, Interface::SysMod::Command::LogicalIORequest& request);
bool ProcessCSMICommand(const std::string& handle, Interface::SysMod::Command::CSMIRequest& request);
// ATA requests: as NVMe ones, with the flags of the controller and SCSI
// reads (passThrough: sent and not stored; noCache: not stored); a read is
// stored unless its sense says the drive is coming up (the send gets a
// sense buffer for that when the caller gave none); one that never reached
// the drive is stored with its low-level status alone. An answer from
// memory gives back every status the stored one had (SCSI and command
// status, sense, result registers).
bool ProcessATACommand(const std::string& handle, Interface::SysMod::Command::ATARequest& request,
                       bool passThrough, bool noCache);
// Asks the driver to look for new logical drives: once while the device's
// state is enabled and has not emptied, later calls get the first answer.
bool ProcessRegNewDisk(const std::string& handle);

// --- Discovery funnels -------------------------------------------------------
// Each fills the caller's outputs, replacing their contents. While the
// switch is on (for the device lists: and the handle's state is enabled),
// the first call runs discovery into the cache and later calls copy the
// cached lists, whatever discovery returned; otherwise discovery fills the
// outputs directly.

// The adapter lists belong to the module root: once filled they are
// returned whatever predicate later calls pass, and the first filling
// creates a state for every adapter.
void ProcessStorageAdapterIterator(Common::list<std::string>& raidControllers,
                                   Common::list<std::string>& csmiAdapters,
                                   Common::list<std::string>& nvmeDevices,
                                   Common::list<std::string>& otherAdapters,
                                   Interface::SysMod::Discovery::StorageAdapterDiscoveryPredicate& predicate);
void ProcessStorageVolumeIterator(const std::string& handle, Common::list<std::string>& volumes);
void ProcessLogicalDeviceIterator(const std::string& handle, Common::list<std::string>& devices,
                                  Common::map<std::uint16_t, std::string>& devicesByNumber);
void ProcessPhysicalDeviceIterator(const std::string& handle,
                                   Common::map<std::uint16_t, Common::list<std::string>>& devices);
// Never cached. Asks discovery for logical drive `number` when the map does
// not hold it yet; discovery adds it when it exists.
void ProcessMaskedLogicalDevice(const std::string& handle, std::uint16_t number,
                                Common::map<std::uint16_t, std::string>& devicesByNumber);
// Never cached: appends the handle of device `index` when discovery finds it.
void ProcessMaskedPhysicalDevice(const std::string& handle, std::uint16_t index,
                                 Interface::SysMod::Discovery::EnPhysicalDeviceType deviceType,
                                 Common::list<std::string>& devices);

// --- Control and queries -----------------------------------------------------

// Changing the switch drops every device state (and all it stored); a call
// with false also clears the default flag. The adapter lists stay.
void SetCommandCacheState(bool on);
bool GetCommandCacheState();
// The enabled flag given to device states created from now on.
void SetDefaultCacheFlag(bool enabled);
bool GetDefaultCacheFlag();
// Creates an empty state with the default flag for the handle's unique key
// when it has none.
void InsertCacheState(const std::string& handle);
// True when the handle's unique key has a state.
bool IsValidDeviceHandle(const std::string& handle);
// The state's enabled flag; false without a state.
bool GetCacheStateForDevice(const std::string& handle);
// Changes an existing state's flag; switching it off empties the state's
// caches. Nothing without a state.
void SetCacheStateForDevice(const std::string& handle, bool enabled);
// Stores the flag, emptying the caches first when it is false.
void SetCacheStateFor(const std::string& handle, bool enabled);
// Empties an existing, enabled state's caches.
void ClearCacheContentsForDevice(const std::string& handle);
// Empties an existing state's read caches and lists; the flag stays.
void EmptyCacheFor(const std::string& handle);
// Forgets the stored controller read of the request's key, if there is one:
// a read whose answer holds nothing to keep (the empty logical drive numbers
// a scan passes over), so the cache holds what the devices present answer.
// The key alone is remembered in its place until the state empties.
void ForgetBMICRead(const std::string& handle, const Interface::SysMod::Command::BMICRequest& request);
// True when the handle's enabled state forgot a stored read of the
// request's key since it last emptied: the answer the caller judged worth
// nothing still stands (nothing that could change the device was sent
// since), so it need not be asked again.
bool BMICReadForgotten(const std::string& handle, const Interface::SysMod::Command::BMICRequest& request);
// True when an existing state holds a stored read (the lists do not count).
bool GetCacheHasContentsForDevice(const std::string& handle);
// Empties the adapter lists and marks them not filled.
void ClearModRootCache();
// While set (during a report operation), a request for a device without a
// state creates one with the default flag, so that every device's answers
// are kept, not only those of adapters' devices.
void SetStateForEveryDevice(bool every);
// Whether it is set: the answers kept now are one report operation's
// snapshot of the devices.
bool GetStateForEveryDevice();
// How many requests other than reads (writes, commands without data, CSMI
// requests, SMP configure functions; not other SMP functions, not the
// driver's look for new logical drives, which changes nothing on a device)
// the funnels have passed on since the process started, cached or not.
std::uint64_t NonReadRequestCount();
// How many requests of the calling thread the funnels have answered from
// memory: a caller that reads it before and after a send knows whether the
// answer came from the device.
std::uint64_t AnswersFromMemory();

// --- For the list funnels ----------------------------------------------------
// These do not lock: the caller holds CommandCacheMutex() (or is the only
// thread using the cache) for as long as it uses what they answer.

// The cache's lock.
std::mutex& CommandCacheMutex();
// The handle's state when the switch is on and the state is enabled; null
// otherwise.
_CACHE_STATE* EnabledCacheStateFor(const std::string& handle);
// The adapter lists of the module root.
AdapterListCache& ModRootCacheState();
// InsertCacheState without taking the lock.
void InsertCacheStateLocked(const std::string& handle);
