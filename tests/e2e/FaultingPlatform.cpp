/*
 * Sits between the program and another platform, notes the device commands that pass through as
 * text keys, and makes the command with one chosen key fail in a chosen way. Open and Close keep a
 * map from descriptor to device path, from which Ioctl builds the key. Ioctl then passes the
 * request on, answers a plain errno itself, or hands it to the Fail function for its kind of
 * record. Short and garbage faults ask the device first and then spoil its answer; a faked status
 * leaves it unasked. The lists, counters and vanished nodes are shared between threads under one
 * mutex, which is not held while the inner platform works.
 */
#include "e2e/FaultingPlatform.h"

#include <linux/bsg.h>
#include <linux/nvme_ioctl.h>
#include <scsi/sg.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "command/sending/DeviceReadiness.h"
#include "sim/drivers/Bytes.h"
#include "sim/targets/ScsiTarget.h"
#include "sim/targets/SmpExpander.h"
#include "sysmod/csmi/CSMIRecords.h"
#include "sysmod/transport/CISSPassthruRecords.h"
#include "sysmod/transport/IoctlRequests.h"

namespace E2e {

namespace {

using namespace Core::SysMod;

constexpr std::uint8_t STATUS_CHECK_CONDITION = 0x02;
constexpr std::uint8_t STATUS_BUSY = 0x08;
constexpr std::uint16_t HOST_ERROR = 0x07;     // DID_ERROR
constexpr std::uint16_t DRIVER_SENSE = 0x08;   // sense data returned
constexpr std::uint32_t CSMI_FAILED = 1;       // the driver's CSMI return code "failed"
constexpr int NVME_INTERNAL_ERROR = 0x0006;
constexpr std::size_t SHORT_ANSWER = 8;        // bytes of a short answer
// The request byte of an SMP request about one phy that names it.
constexpr std::size_t SMP_PHY_BYTE = 9;
// CISS command statuses.
constexpr std::uint16_t CISS_TARGET_STATUS = 0x0001;
constexpr std::uint16_t CISS_DATA_UNDERRUN = 0x0002;
constexpr std::uint16_t CISS_HARDWARE_ERROR = 0x0006;
constexpr std::uint16_t CISS_CONNECTION_LOST = 0x0007;

// A name used in the kind lists below has to stand in this table as well, since FaultKindNamed
// finds nothing else.
const struct {
    const char* name;
    FaultKind kind;
} KIND_NAMES[] = {
    {"transport", FaultKind::TRANSPORT},         {"hostError", FaultKind::HOST_ERROR},
    {"busy", FaultKind::BUSY},                   {"notReady", FaultKind::NOT_READY},
    {"unitAttention", FaultKind::UNIT_ATTENTION}, {"mediumError", FaultKind::MEDIUM_ERROR},
    {"hardwareError", FaultKind::HARDWARE_ERROR}, {"short", FaultKind::SHORT},
    {"garbage", FaultKind::GARBAGE},             {"nvmeStatus", FaultKind::NVME_STATUS},
    {"commandStatus", FaultKind::COMMAND_STATUS},
    {"nodeGone", FaultKind::NODE_GONE},
};

// The kinds each road can suffer, as listed beside its commands.
constexpr const char* SCSI_KINDS =
    "transport,hostError,busy,notReady,unitAttention,mediumError,hardwareError,short,garbage,nodeGone";
// The SCSI kinds plus commandStatus, because a RAID controller reports its own command status
// beside the drive's SCSI status.
constexpr const char* CISS_KINDS =
    "transport,hostError,commandStatus,busy,notReady,unitAttention,mediumError,hardwareError,short,garbage,nodeGone";
// For CSMI requests that carry no SCSI command. An SSP pass-through does carry one, so Ioctl lists
// it with SCSI_KINDS instead.
constexpr const char* CSMI_KINDS = "transport,hostError,garbage,nodeGone";
constexpr const char* NVME_KINDS = "transport,nvmeStatus,garbage,nodeGone";

// Two upper-case digits a byte without separators, so 12 00 FF gives "1200FF". Keys are compared
// as text, so a change of format here stops the keys tests build or match from fitting.
std::string Hex(const std::uint8_t* bytes, std::size_t count)
{
    std::string text;
    char digits[3];
    for (std::size_t at = 0; at < count; ++at) {
        std::snprintf(digits, sizeof digits, "%02X", bytes[at]);
        text += digits;
    }
    return text;
}

// Padded to eight digits, so that 1 gives "00000001" and the fields of a key keep a fixed width.
std::string Hex32(std::uint32_t value)
{
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08X", value);
    return digits;
}

// The fixed-format sense data of a CHECK CONDITION kind; empty for another.
std::vector<std::uint8_t> SenseOf(FaultKind kind)
{
    // The three arguments are sense key, ASC and ASCQ. 02/04/01 (becoming ready) and 06/29/00
    // (reset) say the device is coming up, which invites a retry; 03/11/00 (unrecovered read
    // error) and 04/44/00 (internal failure) are lasting errors.
    switch (kind) {
    case FaultKind::NOT_READY:
        return Sim::FixedSense(0x02, 0x04, 0x01);
    case FaultKind::UNIT_ATTENTION:
        return Sim::FixedSense(0x06, 0x29, 0x00);
    case FaultKind::MEDIUM_ERROR:
        return Sim::FixedSense(0x03, 0x11, 0x00);
    case FaultKind::HARDWARE_ERROR:
        return Sim::FixedSense(0x04, 0x44, 0x00);
    default:
        return {};
    }
}

// Pseudo-random bytes over `count` bytes at `data`.
void Scramble(std::uint8_t* data, std::size_t count)
{
    Sim::FillGarbage(data, count);
}

// What a SCSI fault leaves of an answer that arrived whole: `transferred`
// bytes at `data`; the bytes that arrive now. A short answer that lost
// bytes (one of 8 bytes or fewer loses none) is counted in `shortened`.
std::size_t Reshape(FaultKind kind, std::uint8_t* data, std::size_t transferred, std::atomic<unsigned>& shortened)
{
    // An answer of 96 bytes keeps its first 8 and is counted; one of 4 bytes keeps all 4 and is
    // not. The lost tail is zeroed so that a reader who ignores the residual count does not find
    // the real data still there.
    if (kind == FaultKind::SHORT) {
        const std::size_t kept = std::min(transferred, SHORT_ANSWER);
        std::memset(data + kept, 0, transferred - kept);
        if (kept < transferred) {
            ++shortened;
        }
        return kept;
    }
    // Garbage keeps its length, so the residual count the caller works out stays that of a good
    // answer and the contents alone are wrong.
    Scramble(data, transferred);
    return transferred;
}

// A SCSI fault on a version 3 sg request (the device not asked, but for
// the kinds that shape its answer).
int FailVersion3(Platform& inner, int descriptor, unsigned long request, sg_io_hdr_t& header, FaultKind kind,
                 std::atomic<unsigned>& shortened)
{
    if (kind == FaultKind::SHORT || kind == FaultKind::GARBAGE) {
        const int result = inner.Ioctl(descriptor, request, &header);
        // Only a flat buffer filled by the device is reshaped. With a scatter list dxferp points
        // to the list itself, and writing there would destroy its pointers.
        if (result >= 0 && header.dxfer_direction == SG_DXFER_FROM_DEV && header.iovec_count == 0 &&
            header.dxferp != nullptr) {
            // The residual is held between 0 and the buffer length, so the subtraction cannot
            // wrap. With 96 bytes asked and a residual of 60, 36 arrived; a short fault keeps 8 of
            // them and the residual becomes 88.
            const std::size_t transferred =
                header.dxfer_len - std::min<std::size_t>(header.dxfer_len, static_cast<unsigned>(std::max(header.resid, 0)));
            const std::size_t kept = Reshape(kind, static_cast<std::uint8_t*>(header.dxferp), transferred, shortened);
            header.resid = static_cast<int>(header.dxfer_len - kept);
        }
        return result;
    }
    // The device is not asked from here on, so the output fields are set by hand; otherwise values
    // left from an earlier use of the header would pass for this answer. The residual is the full
    // length because no data arrives.
    header.status = 0;
    header.masked_status = 0;
    header.host_status = 0;
    header.driver_status = 0;
    header.sb_len_wr = 0;
    header.resid = static_cast<int>(header.dxfer_direction == SG_DXFER_NONE ? 0 : header.dxfer_len);
    if (kind == FaultKind::HOST_ERROR) {
        // The ioctl itself succeeds; the failure shows in the header alone, as when the driver
        // completes a command that the host adapter could not carry out.
        header.host_status = HOST_ERROR;
        return 0;
    }
    if (kind == FaultKind::BUSY) {
        header.status = STATUS_BUSY;
        // The masked status is the SCSI status shifted right by one bit: BUSY 08h becomes 4, and
        // CHECK CONDITION 02h below becomes 1.
        header.masked_status = STATUS_BUSY >> 1;
        return 0;
    }
    const std::vector<std::uint8_t> sense = SenseOf(kind);
    header.status = STATUS_CHECK_CONDITION;
    header.masked_status = STATUS_CHECK_CONDITION >> 1;
    header.driver_status = DRIVER_SENSE;
    // The sense data is cut to the room the caller offered, and sb_len_wr then tells how much of
    // it counts.
    const std::size_t copied = std::min<std::size_t>(sense.size(), header.mx_sb_len);
    if (header.sbp != nullptr && copied != 0) {
        std::memcpy(header.sbp, sense.data(), copied);
    }
    header.sb_len_wr = static_cast<unsigned char>(copied);
    return 0;
}

// The same on a bsg record.
int FailVersion4(Platform& inner, int descriptor, unsigned long request, sg_io_v4& record, FaultKind kind,
                 std::atomic<unsigned>& shortened)
{
    if (kind == FaultKind::SHORT || kind == FaultKind::GARBAGE) {
        const int result = inner.Ioctl(descriptor, request, &record);
        // A bsg record has no direction field, so a data-in length and buffer mark a command that
        // reads.
        if (result >= 0 && record.din_xfer_len != 0 && record.din_xferp != 0) {
            const std::size_t transferred = record.din_xfer_len - std::min<std::uint32_t>(
                                                                      record.din_xfer_len,
                                                                      static_cast<std::uint32_t>(std::max(record.din_resid, 0)));
            auto* data = reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(record.din_xferp));
            record.din_resid = static_cast<std::int32_t>(record.din_xfer_len - Reshape(kind, data, transferred, shortened));
        }
        return result;
    }
    // As with the version 3 header, stale results are cleared and the whole data-in length is
    // reported as not transferred. In this record the buffers are 64-bit integers, hence the casts
    // to pointers.
    record.device_status = 0;
    record.transport_status = 0;
    record.driver_status = 0;
    record.response_len = 0;
    record.din_resid = static_cast<std::int32_t>(record.din_xfer_len);
    if (kind == FaultKind::HOST_ERROR) {
        record.transport_status = HOST_ERROR;
        return 0;
    }
    if (kind == FaultKind::BUSY) {
        record.device_status = STATUS_BUSY;
        return 0;
    }
    const std::vector<std::uint8_t> sense = SenseOf(kind);
    record.device_status = STATUS_CHECK_CONDITION;
    record.driver_status = DRIVER_SENSE;
    const std::size_t copied = std::min<std::size_t>(sense.size(), record.max_response_len);
    if (record.response != 0 && copied != 0) {
        std::memcpy(reinterpret_cast<void*>(static_cast<std::uintptr_t>(record.response)), sense.data(), copied);
    }
    record.response_len = static_cast<std::uint32_t>(copied);
    return 0;
}

// A fault on a CSMI request.
int FailCsmi(Platform& inner, int descriptor, unsigned long request, void* argument, FaultKind kind,
             std::atomic<unsigned>& shortened)
{
    auto* header = static_cast<CSMIIoctlHeader*>(argument);
    const bool ssp = static_cast<std::uint32_t>(request) == REQUEST_CSMI_SSP_PASSTHRU;
    // Comes before the split by request, because the driver's return code is in the header that
    // SSP and other CSMI requests share.
    if (kind == FaultKind::HOST_ERROR) {
        header->returnCode = CSMI_FAILED;
        return 0;
    }
    if (!ssp) {
        // garbage: the payload after the header scrambled.
        const int result = inner.Ioctl(descriptor, request, argument);
        // The length in the header covers the header too, so it is subtracted. The header stays
        // intact: the caller still reads a successful return code and a true length, and meets the
        // garbage in the payload.
        if (result >= 0 && header->length > sizeof *header) {
            Scramble(static_cast<std::uint8_t*>(argument) + sizeof *header, header->length - sizeof *header);
        }
        return result;
    }
    auto* fixed = static_cast<CSMISSPPassthruBuffer*>(argument);
    // The data of an SSP pass-through follows its fixed part directly in the same buffer.
    auto* data = static_cast<std::uint8_t*>(argument) + sizeof *fixed;
    if (kind == FaultKind::SHORT || kind == FaultKind::GARBAGE) {
        const int result = inner.Ioctl(descriptor, request, argument);
        // Flag bit 0 marks a read. A request the driver refused, or one that sends data, keeps its
        // answer as it came.
        if (result >= 0 && header->returnCode == 0 && (fixed->flags & 1u) != 0) {
            // The driver's byte count is capped at the data length of the request, so Reshape
            // stays within the data area.
            fixed->dataBytes = static_cast<std::uint32_t>(
                Reshape(kind, data, std::min(fixed->dataBytes, fixed->dataLength), shortened));
        }
        return result;
    }
    // Return code 0 says the driver delivered the command; the failure is then told by the SCSI
    // status below, so the caller has to look past the header.
    header->returnCode = 0;
    fixed->dataBytes = 0;
    fixed->sspStatus = 0;
    fixed->dataPresent = 0;
    fixed->responseLength[0] = 0;
    fixed->responseLength[1] = 0;
    if (kind == FaultKind::BUSY) {
        fixed->status = STATUS_BUSY;
        return 0;
    }
    const std::vector<std::uint8_t> sense = SenseOf(kind);
    fixed->status = STATUS_CHECK_CONDITION;
    fixed->dataPresent = CSMI_DATA_PRESENT_SENSE;
    // The response length is two bytes, high byte first. The high byte was set to 0 above, so the
    // sense data must be shorter than 256 bytes and fit the response field.
    fixed->responseLength[1] = static_cast<std::uint8_t>(sense.size());
    std::memcpy(fixed->response, sense.data(), sense.size());
    return 0;
}

// A fault on a RAID driver's pass-through record (normal or big).
int FailCiss(Platform& inner, int descriptor, unsigned long request, void* argument, FaultKind kind,
             std::atomic<unsigned>& shortened)
{
    // Both record forms are worked on through the normal one, which relies on their fields up to
    // the error information lying at the same offsets. Buffer size and address differ, so they are
    // taken from the form the request names.
    auto& record = *static_cast<CISSPassthruRecord*>(argument);
    const bool big = static_cast<std::uint32_t>(request) == REQUEST_TLRIX_BIG_PASSTHRU;
    const auto& bigRecord = *static_cast<const CISSBigPassthruRecord*>(argument);
    const std::uint32_t size = big ? bigRecord.bufferSize : record.bufferSize;
    auto* data = reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(big ? bigRecord.buffer : record.buffer));
    if (kind == FaultKind::SHORT || kind == FaultKind::GARBAGE) {
        const int result = inner.Ioctl(descriptor, request, argument);
        // The top two bits of the type byte hold the transfer direction.
        const bool reads = (record.type >> 6) == CISS_DIRECTION_READ || (record.type >> 6) == CISS_DIRECTION_BOTH;
        // An underrun still delivers data, so it counts as an answer to reshape; with another
        // command status there is no good answer to spoil.
        if (result >= 0 && reads && data != nullptr &&
            (record.commandStatus == 0 || record.commandStatus == CISS_DATA_UNDERRUN)) {
            const std::uint32_t transferred = size - std::min(size, record.residualCount);
            const std::size_t kept = Reshape(kind, data, transferred, shortened);
            record.residualCount = static_cast<std::uint32_t>(size - kept);
            // The status has to agree with the residual. A 512-byte answer cut to 8 leaves 504 and
            // becomes an underrun, while garbage over a full answer keeps status 0.
            record.commandStatus = kept < size ? CISS_DATA_UNDERRUN : 0;
        }
        return result;
    }
    record.scsiStatus = 0;
    record.senseLength = 0;
    record.residualCount = size;
    std::memset(record.moreErrorInfo, 0, sizeof record.moreErrorInfo);
    std::memset(record.sense, 0, sizeof record.sense);
    if (kind == FaultKind::HOST_ERROR || kind == FaultKind::COMMAND_STATUS) {
        // Both kinds fail at the controller's level, so the SCSI status stays 0 and the command
        // status alone tells them apart.
        record.commandStatus = kind == FaultKind::HOST_ERROR ? CISS_CONNECTION_LOST : CISS_HARDWARE_ERROR;
        return 0;
    }
    // This command status says the target answered with a SCSI status of its own, so BUSY and the
    // CHECK CONDITION kinds are both reported under it.
    record.commandStatus = CISS_TARGET_STATUS;
    if (kind == FaultKind::BUSY) {
        record.scsiStatus = STATUS_BUSY;
        return 0;
    }
    const std::vector<std::uint8_t> sense = SenseOf(kind);
    record.scsiStatus = STATUS_CHECK_CONDITION;
    record.senseLength = static_cast<std::uint8_t>(sense.size());
    std::memcpy(record.sense, sense.data(), sense.size());
    return 0;
}

// A fault on an NVMe admin command.
int FailNvme(Platform& inner, int descriptor, unsigned long request, nvme_admin_cmd& command, FaultKind kind)
{
    if (kind == FaultKind::GARBAGE) {
        const int result = inner.Ioctl(descriptor, request, &command);
        // Zero alone means success here: a positive result is an NVMe status and a negative one an
        // errno, and neither brings data to scramble.
        if (result == 0 && command.addr != 0) {
            Scramble(reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(command.addr)), command.data_len);
        }
        return result;
    }
    // The Linux admin ioctl returns the NVMe status as a positive result, so errno is left alone
    // and the device is not asked.
    return NVME_INTERNAL_ERROR;
}

}  // namespace

// The match is exact and sensitive to case. An unknown name gives an empty optional, so a caller
// that dereferences the result at once must pass a name from the table.
std::optional<FaultKind> FaultKindNamed(const std::string& name)
{
    for (const auto& entry : KIND_NAMES) {
        if (name == entry.name) {
            return entry.kind;
        }
    }
    return std::nullopt;
}

// The scope makes this platform the current one for as long as the object lives. Several can be
// stacked, each in front of the one before, and must then be destroyed in reverse order.
FaultingPlatform::FaultingPlatform(Platform& inner)
    : ForwardingPlatform(inner), m_scope(std::make_unique<ScopedPlatform>(*this))
{
}

FaultingPlatform::~FaultingPlatform() = default;

// One key fails at a time: a second call replaces the first, so failing several commands takes one
// platform for each. The key is the part of a Commands line before its first tab. Counters and
// vanished nodes are kept.
void FaultingPlatform::Fail(std::string key, FaultKind kind)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failing = std::move(key);
    m_kind = kind;
}

// Distinct lines in the order first seen, each made of key, addressee and possible fault kinds
// with tabs between. The caller gets a copy, so later commands do not change it.
std::vector<std::string> FaultingPlatform::Commands() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_commands;
}

// Counts sends, not commands: a failing command that is retried twice counts three.
unsigned FaultingPlatform::Failed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_failed;
}

// The part of the failures that happened while DeviceReadiness::AnswersStand() was true, asked at
// the moment of each failure.
unsigned FaultingPlatform::FailedOnceAnswersStood() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_failedStood;
}

unsigned FaultingPlatform::Shortened() const
{
    // Needs no lock: the counter is atomic because the Fail functions raise it after the mutex is
    // released.
    return m_shortened;
}

int FaultingPlatform::Open(const std::string& path, int flags)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A vanished node cannot be opened again. A vanished CSMI adapter is stored under its
        // longer name, so the control node it shares with other adapters still opens.
        if (m_gone.count(path) != 0) {
            errno = ENOENT;
            return -1;
        }
    }
    const int descriptor = Inner().Open(path, flags);
    // Only device nodes are remembered. Requests on other files find no path in Ioctl and pass
    // through without being noted or failed.
    if (descriptor >= 0 && path.rfind("/dev/", 0) == 0) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_paths[descriptor] = path;
    }
    return descriptor;
}

int FaultingPlatform::Close(int descriptor)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Forgotten before the real close: once closed, the number may be given to another
        // thread's Open, and erasing it afterwards would drop the new entry.
        m_paths.erase(descriptor);
    }
    return Inner().Close(descriptor);
}

std::string FaultingPlatform::PathOf(int descriptor) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_paths.find(descriptor);
    return found == m_paths.end() ? std::string() : found->second;
}

void FaultingPlatform::Note(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The set answers whether a line is new and the vector keeps the order, so a repeated command
    // is listed once.
    if (m_seen.insert(key).second) {
        m_commands.push_back(key);
    }
}

int FaultingPlatform::Ioctl(int descriptor, unsigned long request, void* argument)
{
    const std::string path = PathOf(descriptor);
    // The request code may arrive sign-extended from an int, so comparisons use its low 32 bits,
    // while the inner platform gets the value unchanged.
    const auto code = static_cast<std::uint32_t>(request);
    std::string key;
    if (path.empty() || argument == nullptr) {
        return Inner().Ioctl(descriptor, request, argument);
    }
    // A CSMI request names its adapter behind the shared control node by
    // the controller number of its header: the node is that adapter, as
    // discovery names it.
    const bool csmi = (code & 0xFFFF0000u) == 0xCC770000u;
    const std::uint32_t controller = csmi ? static_cast<const CSMIIoctlHeader*>(argument)->controllerNumber : 0;
    // Controller 2 behind a control node gives PATH:CSMIDEVID:2. The number FFFFFFFFh names no
    // single adapter, so the plain path stands.
    const std::string node =
        csmi && controller != 0xFFFFFFFFu ? path + ":CSMIDEVID:" + std::to_string(controller) : path;
    std::string addressee = "node " + node;
    const char* kinds = nullptr;
    if (code == REQUEST_SG_IO) {
        // Both sg records begin with an int that tells them apart, 'S' for version 3 and 'Q' for
        // version 4. With another value the key stays empty and the request passes through.
        const int guard = *static_cast<const int*>(argument);
        if (guard == 'S') {
            const auto& header = *static_cast<const sg_io_hdr_t*>(argument);
            key = "scsi " + path + " " + Hex(header.cmdp, header.cmd_len);
        } else if (guard == 'Q') {
            const auto& record = *static_cast<const sg_io_v4*>(argument);
            key = "scsi " + path + " " +
                  Hex(reinterpret_cast<const std::uint8_t*>(static_cast<std::uintptr_t>(record.request)),
                      record.request_len);
        }
        kinds = SCSI_KINDS;
    } else if (csmi) {
        key = "csmi " + node + " " + Hex32(code);
        kinds = CSMI_KINDS;
        if (code == REQUEST_CSMI_SSP_PASSTHRU) {
            const auto& fixed = *static_cast<const CSMISSPPassthruBuffer*>(argument);
            const std::string address = Hex(fixed.destinationSASAddress, sizeof fixed.destinationSASAddress);
            key += " " + address + " " + Hex(fixed.cdb, std::min<std::size_t>(fixed.cdbLength, sizeof fixed.cdb));
            addressee = "sas " + address;
            kinds = SCSI_KINDS;
        } else if (code == REQUEST_CSMI_SMP_PASSTHRU) {
            const auto& smp = *static_cast<const CSMISMPPassthruBuffer*>(argument);
            const std::string address = Hex(smp.destinationSASAddress, sizeof smp.destinationSASAddress);
            key += " " + address + " " + Hex(&smp.requestFunction, 1);
            // A request about one phy names it (request byte 9): each phy's
            // answer is a command of its own.
            if (smp.requestFunction == Sim::SMP_DISCOVER || smp.requestFunction == Sim::SMP_REPORT_PHY_ERROR_LOG ||
                smp.requestFunction == Sim::SMP_REPORT_PHY_SATA) {
                // The request array begins at byte 4 of the SMP frame, so byte 9 is found at index
                // 5.
                key += " " + Hex(&smp.request[SMP_PHY_BYTE - 4], 1);
            }
            addressee = "sas " + address;
        } else if (code == REQUEST_CSMI_PAUSE_ACTIVITY || code == REQUEST_CSMI_RESUME_ACTIVITY) {
            const auto& pause = *static_cast<const CSMIPauseActivityBuffer*>(argument);
            const std::string address = Hex(pause.sasAddress, sizeof pause.sasAddress);
            key += " " + address;
            addressee = "sas " + address;
        }
    } else if (code == REQUEST_TLRIX_PASSTHRU || code == REQUEST_TLRIX_BIG_PASSTHRU) {
        const auto& record = *static_cast<const CISSPassthruRecord*>(argument);
        const std::string lun = Hex(record.lun, sizeof record.lun);
        // Transfer length and direction are not part of the key, so reads with the same CDB and
        // different buffer sizes are one command here.
        key = "ciss " + path + " " + lun + " " + Hex(record.cdb, std::min<std::size_t>(record.cdbLength, sizeof record.cdb));
        if (lun != std::string(16, '0')) {
            addressee = "lun " + lun;
        }
        kinds = CISS_KINDS;
    } else if (code == REQUEST_NVME_ADMIN_CMD) {
        const auto& command = *static_cast<const nvme_admin_cmd*>(argument);
        // Opcode, namespace and dword 10 make the key; commands that differ in other dwords share
        // it and fail together.
        key = "nvme " + path + " " + Hex(&command.opcode, 1) + " " + Hex32(command.nsid) + " " + Hex32(command.cdw10);
        kinds = NVME_KINDS;
    }
    // Must come before Note: for an unrecognised request kinds is still null and cannot be
    // appended to a string.
    if (key.empty()) {
        return Inner().Ioctl(descriptor, request, argument);
    }
    Note(key + "\t" + addressee + "\t" + kinds);
    FaultKind kind;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Checked before the key, so requests to a vanished node get ENODEV without raising the
        // failure count. Descriptors opened earlier fail too, and the two names let one adapter
        // vanish while its neighbours keep answering.
        if (m_gone.count(path) != 0 || m_gone.count(node) != 0) {
            errno = ENODEV;
            return -1;
        }
        if (key != m_failing) {
            kind = FaultKind::TRANSPORT;
            // An empty key carries the decision out of the locked block: not the chosen command,
            // so pass it on. The kind set beside it is then never used.
            key.clear();
        } else {
            kind = m_kind;
            ++m_failed;
            m_failedStood += DeviceReadiness::AnswersStand() ? 1 : 0;
            if (kind == FaultKind::NODE_GONE) {
                // Remembered for later requests and opens; the present request gets its ENODEV
                // below.
                m_gone.insert(node);
            }
        }
    }
    if (key.empty()) {
        return Inner().Ioctl(descriptor, request, argument);
    }
    if (kind == FaultKind::TRANSPORT || kind == FaultKind::NODE_GONE) {
        errno = kind == FaultKind::TRANSPORT ? EIO : ENODEV;
        return -1;
    }
    if (code == REQUEST_SG_IO) {
        if (*static_cast<const int*>(argument) == 'S') {
            return FailVersion3(Inner(), descriptor, request, *static_cast<sg_io_hdr_t*>(argument), kind, m_shortened);
        }
        return FailVersion4(Inner(), descriptor, request, *static_cast<sg_io_v4*>(argument), kind, m_shortened);
    }
    if (code == REQUEST_TLRIX_PASSTHRU || code == REQUEST_TLRIX_BIG_PASSTHRU) {
        return FailCiss(Inner(), descriptor, request, argument, kind, m_shortened);
    }
    if (code == REQUEST_NVME_ADMIN_CMD) {
        return FailNvme(Inner(), descriptor, request, *static_cast<nvme_admin_cmd*>(argument), kind);
    }
    // What is left here is CSMI, since requests of unknown kinds returned when their key was found
    // empty.
    return FailCsmi(Inner(), descriptor, request, argument, kind, m_shortened);
}

}  // namespace E2e
