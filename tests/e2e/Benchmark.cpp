// The dravix benchmark: full -kvr reports on simulated machines (the large
// array controller machine at one, two and four controllers and at its
// worst, the eight-drive controller, a host-adapter machine of SAS and SATA
// disks behind a CSMI adapter and NVMe drives, and one SAS host adapter of
// 64 to 1,024 disks, plain and behind its CSMI interface, made from that
// machine's adapter), each run in a process started afresh that holds only
// the run (dravix-benchmark-run, this source with the C library's allocator
// as it is): it tells the benchmark each command and each call into the
// system seam as they come, and the benchmark counts them in its own
// process. Measured against these goals:
//   - commands sent to the simulated devices / distinct commands = 1.00
//   - CPU time outside the simulated devices at most 1 s per large
//     controller (2 s on the worst-case machine, every error log full), 1 s
//     per 256 disks of a host adapter; the benchmark's own work in the run
//     (describing each command and call and handing it on) is not part of
//     it, nor the making and removal of the simulated machine
//   - the product's peak heap (every allocation it makes outside the
//     simulated devices) at most 48 MB, counted in one run more of each
//     machine by this program's allocator (a header on every block), with
//     nothing else counted in that run
//   - the peak RSS of the run's process (the program, the simulated machine
//     and the report) at most 85 MB
//   - growth at most 2.05 when the machine doubles (the large machine's
//     controllers, the host adapter's disks), by what the machine's load
//     cannot move: the instructions of each run, counted by the kernel
//     (perf_event_open, the run's user-space instructions, its threads
//     included) in every round where the machine has a counter, else by
//     valgrind in one run more of each machine (nothing counted in it);
//     with neither, the least CPU time outside the devices of the rounds
//   - no command of the diagnostic dumps sent twice in one pass of the report
//   - the calls into the system seam (file reads, listings, links, stats,
//     path resolutions, device opens), per device found: each path or node
//     touched once in the whole report, no readlink of what is no link
//   - -val of archives of 1,000 and 65,534 listed members (the most a report
//     archive holds beside its checksum member), named with 15 bytes and,
//     the longest a name may be, 255, and of the worst machine's report:
//     its CPU time (65,534 members in at most 1 s), the file's reads and the
//     bytes they gave, its peak RSS, in a process of its own each
// Each machine runs ROUNDS times (default 5, or 15 where growth rests on CPU
// time), the machines taken in turn so that a change of the machine's load
// falls on all of them alike; the times are the median of the rounds (each
// round's shown beside it), the RSS the largest. The commands sent more
// than once are listed with their counts (the first dozen). The simulated
// system's files are made in /dev/shm unless TMPDIR says otherwise. The
// program's sleeps (the front end polls its report job every 500 ms) last a
// fiftieth of their time, as in the end-to-end launcher. Not a test: build
// it without sanitizers (see the README's "Performance" note).
//
//   dravix-benchmark MACHINES_DIR [ROUNDS] [--val-only]  (--val-only: the -val figures alone)
//   dravix-benchmark-run --run MACHINE FOLDER commands|nothing  (a run, as the benchmark starts it)
//   dravix-benchmark-run --count MACHINE                       (a run, as valgrind counts it)
//   dravix-benchmark-run --val ARCHIVE                         (-val of an archive, its reads counted)

#include <linux/bsg.h>
#include <linux/cciss_ioctl.h>
#include <linux/nvme_ioctl.h>
#include <linux/perf_event.h>
#include <scsi/sg.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <spawn.h>
#include <time.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <unordered_map>
#include <sstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cli/FrontEnd.h"
#include "common/archive/ArchiveFiles.h"
#include "common/archive/Compression.h"
#include "e2e/BenchmarkStream.h"
#include "e2e/HostAdapterMachine.h"
#include "sdl/SDLGlobals.h"
#include "sdl/job/SDReportHelper.h"
#include "sim/machines/SimulatedMachine.h"
#include "sim/platform/CountingPlatform.h"
#include "sim/platform/DeviceScope.h"

// --- The product's heap ------------------------------------------------------
// Every allocation of the child goes through the C library's allocation
// calls, which the benchmark defines over the C library's own: malloc,
// calloc, realloc, reallocarray, free, the aligned forms and
// malloc_usable_size. The C++ library's operator new and delete, zlib's
// deflate states and the archive's in-memory image all come through them. A
// 16-byte header before each block keeps its size as asked, where the C
// library's block begins and whether it counts. A block counts when it is
// made while the report runs, outside the simulated devices (and the
// benchmark's own command records, made in the platform's observer inside
// them); a block realloc moves or resizes is freed and made anew. The peak
// of the counted bytes live at once is the product's peak heap. A sanitized
// build's allocator is the sanitizer's: there the heap is not measured.
#if defined(BENCHMARK_PLAIN_ALLOCATOR) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BENCHMARK_HEAP_COUNTED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define BENCHMARK_HEAP_COUNTED 0
#endif
#endif
#ifndef BENCHMARK_HEAP_COUNTED
#define BENCHMARK_HEAP_COUNTED 1
#endif

namespace {

struct HeapCount {
    std::atomic<bool> measuring{false};
    std::atomic<long long> live{0};
    std::atomic<long long> peak{0};
};

constinit HeapCount g_heap;

// Starts counting from nothing; answers the peak since.
void startHeapCount()
{
    g_heap.live = 0;
    g_heap.peak = 0;
    g_heap.measuring = true;
}

long long stopHeapCount()
{
    g_heap.measuring = false;
    return g_heap.peak.load();
}

}  // namespace

#if BENCHMARK_HEAP_COUNTED

// The C library's own allocator, under the names it exports beside the
// public ones.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);
}

namespace {

struct BlockHeader {
    std::size_t size;      // as asked
    std::uint32_t offset;  // from the C library's block to this one
    std::uint32_t counted;
};
constexpr std::size_t HEADER = 16;
static_assert(sizeof(BlockHeader) == HEADER);

BlockHeader& headerOf(void* block)
{
    return *reinterpret_cast<BlockHeader*>(static_cast<unsigned char*>(block) - HEADER);
}

bool countsNow()
{
    return g_heap.measuring.load(std::memory_order_relaxed) && !Sim::DeviceScope::Inside();
}

void countMade(std::size_t size)
{
    const long long now = g_heap.live.fetch_add(static_cast<long long>(size)) + static_cast<long long>(size);
    for (long long peak = g_heap.peak.load(); now > peak && !g_heap.peak.compare_exchange_weak(peak, now);) {
    }
}

// Writes the header of a block the C library gave (`base`, null when it
// gave none) `offset` bytes in, and counts it.
void* placed(void* base, std::size_t offset, std::size_t size)
{
    if (base == nullptr) {
        return nullptr;
    }
    void* block = static_cast<unsigned char*>(base) + offset;
    const bool counted = countsNow();
    headerOf(block) = BlockHeader{size, static_cast<std::uint32_t>(offset), counted ? 1u : 0u};
    if (counted) {
        countMade(size);
    }
    return block;
}

bool tooLarge(std::size_t size, std::size_t extra)
{
    if (size > SIZE_MAX - extra) {
        errno = ENOMEM;
        return true;
    }
    return false;
}

// `alignment` a power of two.
void* allocate(std::size_t alignment, std::size_t size)
{
    if (alignment <= HEADER) {
        return tooLarge(size, HEADER) ? nullptr : placed(__libc_malloc(size + HEADER), HEADER, size);
    }
    return tooLarge(size, alignment) ? nullptr
                                     : placed(__libc_memalign(alignment, size + alignment), alignment, size);
}

void release(void* block)
{
    const BlockHeader header = headerOf(block);
    if (header.counted != 0) {
        g_heap.live.fetch_sub(static_cast<long long>(header.size));
    }
    __libc_free(static_cast<unsigned char*>(block) - header.offset);
}

bool powerOfTwo(std::size_t value)
{
    return value != 0 && (value & (value - 1)) == 0;
}

std::size_t pageSize()
{
    return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) noexcept
{
    return allocate(HEADER, size);
}

void free(void* pointer) noexcept
{
    if (pointer != nullptr) {
        release(pointer);
    }
}

void* calloc(std::size_t count, std::size_t size) noexcept
{
    if (size != 0 && count > (SIZE_MAX - HEADER) / size) {
        errno = ENOMEM;
        return nullptr;
    }
    // The C library's calloc: fresh pages are not written to be zeroed.
    return placed(__libc_calloc(1, count * size + HEADER), HEADER, count * size);
}

void* realloc(void* pointer, std::size_t size) noexcept
{
    if (pointer == nullptr) {
        return allocate(HEADER, size);
    }
    if (size == 0) {
        release(pointer);
        return nullptr;
    }
    const BlockHeader header = headerOf(pointer);
    if (header.offset != HEADER) {
        // An aligned block: moved into a plain one.
        void* moved = allocate(HEADER, size);
        if (moved != nullptr) {
            std::memcpy(moved, pointer, std::min(size, header.size));
            release(pointer);
        }
        return moved;
    }
    if (tooLarge(size, HEADER)) {
        return nullptr;
    }
    void* base = __libc_realloc(static_cast<unsigned char*>(pointer) - HEADER, size + HEADER);
    if (base == nullptr) {
        return nullptr;  // the old block stays, and its count
    }
    if (header.counted != 0) {
        g_heap.live.fetch_sub(static_cast<long long>(header.size));
    }
    return placed(base, HEADER, size);
}

void* reallocarray(void* pointer, std::size_t count, std::size_t size) noexcept
{
    if (size != 0 && count > SIZE_MAX / size) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(pointer, count * size);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept
{
    // As the C library does: an alignment that is no power of two is
    // raised to the next one.
    std::size_t power = 1;
    while (power < alignment && power <= SIZE_MAX / 2) {
        power *= 2;
    }
    return allocate(power, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept
{
    if (!powerOfTwo(alignment)) {
        errno = EINVAL;
        return nullptr;
    }
    return allocate(alignment, size);
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size) noexcept
{
    if (!powerOfTwo(alignment) || alignment % sizeof(void*) != 0) {
        return EINVAL;
    }
    void* block = allocate(alignment, size);
    if (block == nullptr) {
        return ENOMEM;
    }
    *result = block;
    return 0;
}

void* valloc(std::size_t size) noexcept
{
    return allocate(pageSize(), size);
}

void* pvalloc(std::size_t size) noexcept
{
    const std::size_t page = pageSize();
    return tooLarge(size, page) ? nullptr : allocate(page, (size + page - 1) / page * page);
}

std::size_t malloc_usable_size(void* pointer) noexcept
{
    return pointer == nullptr ? 0 : headerOf(pointer).size;
}

}  // extern "C"

#endif  // BENCHMARK_HEAP_COUNTED

namespace {

// One command in one pass of the report.
struct InPass {
    unsigned sent = 0;
    bool kept = false;          // an answer the command cache keeps has come
    unsigned sentAfterKept = 0;  // sent again after it
};

// A command as the device received it, without its buffers' addresses,
// kept compact (a large machine sends tens of thousands of distinct ones):
// under a 64-bit hash of its description, with what the figures read of it;
// the description itself only once it is sent a second time (only repeats
// are listed).
struct Seen {
    std::string description;
    unsigned count = 0;
    std::vector<InPass> perPass;  // by the pass's number
    char dumpOpcode[8] = {};      // passThroughOpcode of the description
    char pastOpcode[3] = {};      // a CISS command's first CDB byte in hex, else empty
    bool countedPerPass = false;  // a dump command discovery sends too: perPass is kept
    unsigned long long length = 0;  // a CISS command's buffer length
};

// The commands the diagnostic dumps send, by operation code: what each is,
// and whether discovery sends it too (then its repeats are counted per pass).
struct DumpedKind {
    const char* name;
    bool discoveryToo;
};

const std::map<std::string, DumpedKind>& dumpedKinds()
{
    static const std::map<std::string, DumpedKind> kinds = {
        {"BMIC 15", {"identify physical drive", true}}, {"BMIC A0", {"statistics", false}},
        {"BMIC A6", {"error log", false}},              {"BMIC 84", {"extended drive data", false}},
        {"BMIC 92", {"special inquiry", true}},         {"BMIC 65", {"bus parameters", true}},
        {"SCSI 5A", {"MODE SENSE(10)", false}},         {"SCSI 12", {"INQUIRY", true}},
        {"SCSI 1C", {"RECEIVE DIAGNOSTIC", true}},      {"SCSI 3C", {"READ BUFFER", true}}};
    return kinds;
}

std::string hex(const void* bytes, std::size_t length)
{
    std::string text;
    char digits[4];
    for (std::size_t index = 0; index < length; ++index) {
        std::snprintf(digits, sizeof digits, index == 0 ? "%02X" : " %02X",
                      static_cast<const std::uint8_t*>(bytes)[index]);
        text += digits;
    }
    return text;
}

const char* verdict(bool met)
{
    return met ? "met" : "MISSED";
}

// The text of a file; empty when it cannot be read.
std::string fileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The first `count` lines of `text`, and how many more there are.
std::string firstLines(const std::string& text, std::size_t count)
{
    std::size_t end = 0;
    for (std::size_t line = 0; line < count && end != std::string::npos && end < text.size(); ++line) {
        end = text.find('\n', end);
        end = end == std::string::npos ? end : end + 1;
    }
    if (end == std::string::npos || end >= text.size()) {
        return text;
    }
    const auto more = std::count(text.begin() + static_cast<std::ptrdiff_t>(end), text.end(), '\n');
    return text.substr(0, end) + "      ... and " + std::to_string(more) + " more\n";
}

// The identity of one command: what was asked of which device, readable.
std::string describe(const Sim::Device& device, std::uint32_t request, const void* argument)
{
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "dev %p req %08X ", static_cast<const void*>(&device), request);
    std::string key = prefix;
    if (argument == nullptr) {
        return key;
    }
    if (request == SG_IO) {
        std::int32_t tag;
        std::memcpy(&tag, argument, sizeof tag);
        if (tag == 'S') {
            const auto* header = static_cast<const sg_io_hdr_t*>(argument);
            return key + "SG_IO cdb " + hex(header->cmdp, header->cmd_len) + " len " +
                   std::to_string(header->dxfer_len);
        }
        if (tag == 'Q') {
            const auto* header = static_cast<const sg_io_v4*>(argument);
            return key + "BSG cdb " +
                   hex(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(header->request)),
                       header->request_len) +
                   " in " + std::to_string(header->din_xfer_len) + " out " + std::to_string(header->dout_xfer_len);
        }
    }
    if (request == CCISS_PASSTHRU) {
        const auto* command = static_cast<const IOCTL_Command_struct*>(argument);
        return key + "CISS lun " + hex(&command->LUN_info, sizeof command->LUN_info) + " cdb " +
               hex(command->Request.CDB, sizeof command->Request.CDB) + " len " + std::to_string(command->buf_size);
    }
    if (request == CCISS_BIG_PASSTHRU) {
        const auto* command = static_cast<const BIG_IOCTL_Command_struct*>(argument);
        return key + "CISS lun " + hex(&command->LUN_info, sizeof command->LUN_info) + " cdb " +
               hex(command->Request.CDB, sizeof command->Request.CDB) + " len " + std::to_string(command->buf_size);
    }
    if (request == NVME_IOCTL_ADMIN_CMD) {
        const auto* command = static_cast<const nvme_admin_cmd*>(argument);
        return key + "NVMe admin " + std::to_string(command->opcode) + " nsid " + std::to_string(command->nsid) +
               " cdw10 " + std::to_string(command->cdw10) + " len " + std::to_string(command->data_len);
    }
    if ((request & 0xFFFF0000u) == 0xCC770000u) {
        // CSMI: the header (controller, length, return code, timeout,
        // direction), then the request's parameters.
        std::uint32_t length = 0;
        std::memcpy(&length, static_cast<const std::uint8_t*>(argument) + 4, sizeof length);
        std::vector<std::uint8_t> bytes(static_cast<const std::uint8_t*>(argument),
                                        static_cast<const std::uint8_t*>(argument) + 20 + std::min(length, 64u));
        std::memset(bytes.data() + 8, 0, 4);  // the return code is the driver's
        return key + "CSMI " + hex(bytes.data(), bytes.size());
    }
    return key;
}

// Whether the command cache keeps the answer to a controller pass-through
// command: a good one (command status 0, underrun or overrun, SCSI status 0)
// or a refusal (invalid command, ILLEGAL REQUEST sense); it sends anything
// else again.
bool keptAnswer(const ErrorInfo_struct& error)
{
    const bool good = error.ScsiStatus == 0 &&
                      (error.CommandStatus == 0 || error.CommandStatus == 2 || error.CommandStatus == 3);
    const std::uint8_t responseCode = error.SenseInfo[0] & 0x7F;
    const std::uint8_t senseKey =
        responseCode == 0x72 || responseCode == 0x73 ? error.SenseInfo[1] & 0x0F : error.SenseInfo[2] & 0x0F;
    return good || error.CommandStatus == 4 || (error.ScsiStatus == 2 && senseKey == 0x05);
}

bool kept(std::uint32_t request, const void* argument)
{
    if (request == CCISS_PASSTHRU) {
        return keptAnswer(static_cast<const IOCTL_Command_struct*>(argument)->error_info);
    }
    if (request == CCISS_BIG_PASSTHRU) {
        return keptAnswer(static_cast<const BIG_IOCTL_Command_struct*>(argument)->error_info);
    }
    return false;
}

// The devices of the API's tree below its root, the root left out.
unsigned devicesFound(const Common::shared_ptr<Core::Device>& device)
{
    unsigned count = 0;
    if (device) {
        for (const Common::shared_ptr<Core::Device>& child : device->childSnapshot()) {
            count += 1 + devicesFound(child);
        }
    }
    return count;
}

// The calls into the system seam, as the child's last line: "S devices",
// then per kind calls, distinct objects and the first few objects called on
// more than once ("-" for none), then the readlink calls on non-links.
std::string seamLine(const Sim::CountingPlatform::Tally& seam, unsigned devices)
{
    std::string line = "S " + std::to_string(devices);
    for (int kind = 0; kind < Sim::CountingPlatform::KINDS; ++kind) {
        const Sim::CountingPlatform::Figures figures = seam.Of(kind);
        line.append(1, ' ').append(std::to_string(figures.calls)).append(1, ' ');
        line.append(std::to_string(figures.distinct.size())).append(1, ' ');
        std::string again;
        unsigned listed = 0;
        for (const auto& [what, calls] : figures.distinct) {
            if (calls > 1 && listed++ < 4 && what.find(' ') == std::string::npos) {
                if (!again.empty()) {
                    again += ',';
                }
                again.append(what).append(1, 'x').append(std::to_string(calls));
            }
        }
        line += again.empty() ? "-" : again;
    }
    return line + " " + std::to_string(seam.LinksOnNonLinks()) + "\n";
}

// The seam figures of a run against their goals: each path listed, read,
// resolved or stat'ed and each node opened once in the whole report (calls
// = distinct), no readlink of what is no link, and the ioctls (the commands
// of the first line) once each. True when every goal is met.
bool printSeamFigures(const std::string& line)
{
    std::istringstream in(line.substr(2));
    unsigned devices = 0;
    in >> devices;
    std::printf("  calls into the system seam, per device found (%u devices):\n", devices);
    bool met = true;
    for (int kind = 0; kind < Sim::CountingPlatform::KINDS; ++kind) {
        unsigned long long calls = 0;
        unsigned long long distinct = 0;
        std::string again;
        in >> calls >> distinct >> again;
        const double perDevice = devices == 0 ? 0.0 : static_cast<double>(calls) / devices;
        if (kind == Sim::CountingPlatform::IOCTLS) {
            // Each a command: their goal is the commands' ratio above.
            std::printf("    %-17s %7llu, %6.1f a device, on %llu nodes\n", Sim::CountingPlatform::Name(kind), calls,
                        perDevice, distinct);
            continue;
        }
        const bool once = calls == distinct;
        met = met && once;
        std::printf("    %-17s %7llu, %6.1f a device, %llu distinct (goal: each once: %s)%s%s\n",
                    Sim::CountingPlatform::Name(kind), calls, perDevice, distinct,
                    verdict(once), again == "-" ? "" : "; again: ",
                    again == "-" ? "" : again.c_str());
    }
    unsigned long long nonLinks = 0;
    in >> nonLinks;
    std::printf("    readlink on entries that are no links: %llu (goal 0: %s)\n", nonLinks,
                verdict(nonLinks == 0));
    return met && nonLinks == 0;
}

struct Counter {
    std::unordered_map<std::uint64_t, Seen> commands;
    std::map<std::uint64_t, unsigned> passes;  // by device: the number of the pass it is in (0: before its first)
    std::uint64_t total = 0;
};

double cpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Figures {
    std::string label;
    unsigned long long commands = 0;
    unsigned long long distinct = 0;
    double cpu = 0;      // outside the simulated devices
    double device = 0;   // inside them
    double wall = 0;
    long long instructions = -1;  // the child's, in user space; -1 where the machine counts none
    long peakKilobytes = 0;     // the run's process's peak RSS
    long beforeKilobytes = 0;   // its RSS when the report began (the program, the simulated machine)
    long long heapBytes = 0;  // the product's peak heap (every allocation outside the devices)
    int code = -1;
    std::string repeated;
    std::string pastController;  // reads of drives and enclosures, by operation code
    std::string dumpCommands;    // the diagnostic dumps' commands, by operation code
    std::string seams;           // the seam line of the run
    unsigned long long dumpRepeats = 0;  // of those, sent more than once in one pass
    std::size_t roundCount = 1;
    std::string rounds;  // each round's CPU outside the devices, when there are several
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// One machine's figures over its rounds: the first round's counts, the
// median times, the largest memory figures and the fewest instructions
// (they move by a few thousand, the front end's polls of its job).
Figures combine(const std::vector<Figures>& rounds)
{
    Figures figures = rounds.front();
    std::vector<double> cpu, device, wall;
    for (const Figures& round : rounds) {
        figures.instructions = round.instructions < 0 || figures.instructions < 0
                                   ? -1
                                   : std::min(figures.instructions, round.instructions);
        cpu.push_back(round.cpu);
        device.push_back(round.device);
        wall.push_back(round.wall);
        figures.peakKilobytes = std::max(figures.peakKilobytes, round.peakKilobytes);
        figures.beforeKilobytes = std::max(figures.beforeKilobytes, round.beforeKilobytes);
        figures.heapBytes = std::max(figures.heapBytes, round.heapBytes);
        figures.code = figures.code != 0 ? figures.code : round.code;
        char text[32];
        std::snprintf(text, sizeof text, " %.3f s", round.cpu);
        figures.rounds += text;
    }
    figures.cpu = median(cpu);
    figures.device = median(device);
    figures.wall = median(wall);
    figures.roundCount = rounds.size();
    if (rounds.size() == 1) {
        figures.rounds.clear();
    }
    return figures;
}

// The operation code of a command sent through the controller's
// pass-through: a controller command's (26h read, 27h write: its opcode in
// CDB byte 6) as "BMIC XX", a SCSI command's to a device behind the
// controller as "SCSI XX"; empty for anything else.
std::string passThroughOpcode(const std::string& key)
{
    const std::size_t cdb = key.find(" cdb ");
    if (key.find("CISS lun ") == std::string::npos || cdb == std::string::npos || key.size() < cdb + 25) {
        return "";
    }
    const std::string first = key.substr(cdb + 5, 2);
    return first == "26" || first == "27" ? "BMIC " + key.substr(cdb + 23, 2) : "SCSI " + first;
}

// FNV-1a, 64 bits: distinct descriptions of one run do not collide in practice.
std::uint64_t descriptionHash(const std::string& text)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return hash;
}

// What the figures read of a command's description, kept at its first arrival.
void classify(Seen& seen, const std::string& key)
{
    const std::string opcode = passThroughOpcode(key);
    std::snprintf(seen.dumpOpcode, sizeof seen.dumpOpcode, "%s", opcode.c_str());
    const auto kind = dumpedKinds().find(opcode);
    seen.countedPerPass = kind != dumpedKinds().end() && kind->second.discoveryToo;
    const std::size_t cdb = key.find(" cdb ");
    const std::size_t length = key.find(" len ");
    if (key.find("CISS lun ") != std::string::npos && cdb != std::string::npos && length != std::string::npos) {
        std::snprintf(seen.pastOpcode, sizeof seen.pastOpcode, "%s", key.substr(cdb + 5, 2).c_str());
        seen.length = std::strtoull(key.c_str() + length + 5, nullptr, 10);
    }
}

// The commands sent more than once, in the order of their descriptions.
std::vector<const Seen*> repeatedCommands(const std::unordered_map<std::uint64_t, Seen>& commands)
{
    std::vector<const Seen*> repeated;
    for (const auto& [hash, seen] : commands) {
        if (seen.count > 1) {
            repeated.push_back(&seen);
        }
    }
    std::sort(repeated.begin(), repeated.end(),
              [](const Seen* a, const Seen* b) { return a->description < b->description; });
    return repeated;
}

// The line of the commands the diagnostic dumps send (the identify data of
// drives, processors, expanders and tapes, the drive statistics, error logs
// and extended data, the tapes' special inquiry, the boxes' bus parameters,
// the drives' and processors' pages and buffers), by operation code, and
// every one of them sent more than once in one pass. Each pass of a report
// (device selection, the report, the operation dump) empties the command
// cache first and sends the identify controller command (11h) once to each
// controller, so a pass begins at it and each command is counted in the
// pass of its device. A command discovery sends too is a repeat when it goes
// out again in a pass after an answer the cache keeps, whether discovery or
// a dump sent it first; a refused one goes to the device again by the
// cache's rule, and those are counted apart. The others only the dumps
// send, in the report's pass alone: each of those goes out once.
std::string dumpCommands(const std::unordered_map<std::uint64_t, Seen>& commands, unsigned passes)
{
    struct Dumped {
        DumpedKind kind;
        unsigned long long commands = 0;
    };
    std::map<std::string, Dumped> dumped;
    for (const auto& [opcode, kind] : dumpedKinds()) {
        dumped.emplace(opcode, Dumped{kind});
    }
    std::string repeated;
    unsigned long long repeats = 0;
    unsigned long long refusedAgain = 0;
    for (const auto& [hash, seen] : commands) {
        const auto found = dumped.find(seen.dumpOpcode);
        if (found != dumped.end()) {
            found->second.commands += seen.count;
        }
    }
    // Only a command sent more than once can be listed: in description order.
    for (const Seen* repeatedSeen : repeatedCommands(commands)) {
        const Seen& seen = *repeatedSeen;
        const auto found = dumped.find(seen.dumpOpcode);
        if (found == dumped.end()) {
            continue;
        }
        if (!found->second.kind.discoveryToo) {
            if (seen.count > 1) {
                ++repeats;
                repeated += "        x" + std::to_string(seen.count) + "  " + seen.description + "\n";
            }
            continue;
        }
        for (std::size_t pass = 0; pass < seen.perPass.size(); ++pass) {
            const InPass& sent = seen.perPass[pass];
            if (sent.sentAfterKept > 0) {
                ++repeats;
                repeated += "        x" + std::to_string(sent.sent) + " in pass " + std::to_string(pass) + "  " +
                            seen.description + "\n";
            } else if (sent.sent > 1) {
                ++refusedAgain;
            }
        }
    }
    std::string text = "P " + std::to_string(repeats) + " " + std::to_string(passes) + " passes, " +
                       std::to_string(refusedAgain) + " refused and sent again in their pass;";
    for (const auto& [opcode, figures] : dumped) {
        text += "  " + std::string(figures.kind.name) + " (" + opcode + ") " + std::to_string(figures.commands) + ";";
    }
    return text + "\n" + repeated + "P\n";
}

// Counts one command the simulated devices answered, as the run told it:
// its device, whether the command cache keeps its answer, its description.
void record(Counter& counter, std::uint64_t device, bool answerKept, std::string key)
{
    const bool passBegins = passThroughOpcode(key) == "BMIC 11";
    ++counter.total;
    unsigned& pass = counter.passes[device];
    pass += passBegins ? 1 : 0;
    Seen& seen = counter.commands[descriptionHash(key)];
    if (seen.count == 0) {
        classify(seen, key);
    } else if (seen.count == 1) {
        seen.description = std::move(key);
    }
    ++seen.count;
    if (!seen.countedPerPass) {
        return;
    }
    if (seen.perPass.size() <= pass) {
        seen.perPass.resize(pass + 1);
    }
    InPass& inPass = seen.perPass[pass];
    ++inPass.sent;
    inPass.sentAfterKept += inPass.kept ? 1 : 0;
    inPass.kept = inPass.kept || answerKept;
}

// The lines of a run's commands: the reads past the controllers ("D"), the
// diagnostic dumps' commands ("P" ... "P"), then those sent more than once.
std::string commandLines(const Counter& counter)
{
    // The reads that go past the controllers to drives and enclosures
    // (configuration metadata, usage logs, NVRAM), by operation code.
    struct PastController {
        const char* name;
        unsigned long long commands = 0;
        unsigned long long bytes = 0;
    };
    std::map<std::string, PastController> past = {{"28", {"READ(10)"}},     {"88", {"READ(16)"}},
                                                  {"4D", {"LOG SENSE"}},    {"85", {"ATA PASS-THROUGH(16)"}},
                                                  {"3C", {"READ BUFFER"}}};
    for (const auto& [hash, seen] : counter.commands) {
        if (seen.pastOpcode[0] == '\0') {
            continue;
        }
        const auto found = past.find(seen.pastOpcode);
        if (found != past.end()) {
            found->second.commands += seen.count;
            found->second.bytes += seen.count * seen.length;
        }
    }
    std::string text = "D";
    for (const auto& [opcode, figures] : past) {
        text += "  " + std::string(figures.name) + " " + std::to_string(figures.commands) + " commands, " +
                std::to_string(figures.bytes) + " bytes;";
    }
    text += "\n";
    unsigned passes = 0;
    for (const auto& [where, count] : counter.passes) {
        passes = std::max(passes, count);
    }
    text += dumpCommands(counter.commands, passes);
    std::multimap<unsigned, std::string, std::greater<>> repeated;
    for (const Seen* seen : repeatedCommands(counter.commands)) {
        repeated.emplace(seen->count, seen->description);
    }
    for (const auto& [count, description] : repeated) {
        text += "      x" + std::to_string(count) + "  " + description + "\n";
    }
    return text;
}

// A figure of the process's own memory from /proc/self/status ("VmHWM",
// "VmRSS"), in kilobytes; -1 when it cannot be read.
long ownMemoryKilobytes(const char* name)
{
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(name) + ":";
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, prefix.size(), prefix) == 0) {
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
        }
    }
    return -1;
}

// The descriptor a measured run tells its benchmark on.
constexpr int RUN_STREAM = 3;

// What a measured run counts beside its time and memory.
enum class Counting {
    COMMANDS,  // each command and each call into the seam, told the benchmark as they come
    NOTHING,   // nothing: the run alone (the heap's run, valgrind's count)
};

// The run, in a process of its own that holds nothing else (dravix-benchmark
// started it afresh): loads the machine, runs the report, and tells `out`
// (when given) its figures: "F code cpu device wall heap hwm before
// devices", the CPU time outside the simulated devices (and outside the
// benchmark's counting), inside them, the wall time, the product's peak
// heap (-1 where not counted), the process's peak RSS and its RSS before
// the report began (kilobytes), and the devices found.
int measure(const std::string& machineFile, const std::string& directory, Counting counting, int out)
{
    std::string error;
    std::unique_ptr<Sim::SimulatedMachine> machine = Sim::SimulatedMachine::FromText(fileText(machineFile), error);
    if (!machine) {
        std::fprintf(stderr, "%s: %s\n", machineFile.c_str(), error.c_str());
        return 125;
    }
    machine->Platform().SetSleepHook(
        [](std::uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::microseconds(milliseconds * 20)); });
    // The benchmark's own work in this process: describing each command and
    // call and handing it on, its CPU time left out of the product's.
    E2e::BenchmarkStreamWriter stream(out);
    std::atomic<std::uint64_t> deviceNanoseconds{0};
    std::uint64_t ownNanoseconds = 0;
    std::mutex ownMutex;
    if (counting == Counting::COMMANDS) {
        machine->Platform().SetIoctlObserver([&](const Sim::Device& device, std::uint32_t request,
                                                 const void* argument, std::uint64_t nanoseconds) {
            const std::uint64_t start = E2e::ThreadCpuNanoseconds();
            deviceNanoseconds += nanoseconds;
            stream.Command(reinterpret_cast<std::uintptr_t>(&device), kept(request, argument),
                           describe(device, request, argument));
            const std::uint64_t spent = E2e::ThreadCpuNanoseconds() - start;
            std::lock_guard<std::mutex> lock(ownMutex);
            ownNanoseconds += spent;
        });
    } else {
        machine->Platform().SetIoctlObserver(
            [&](const Sim::Device&, std::uint32_t, const void*, std::uint64_t nanoseconds) {
                deviceNanoseconds += nanoseconds;
            });
    }
    if (::chdir(directory.c_str()) != 0) {
        return 125;
    }
    const int quiet = ::open("/dev/null", O_WRONLY);
    std::fflush(stdout);
    const int console = ::dup(1);
    ::dup2(quiet, 1);
    const char* arguments[] = {"dravix", "-kvr", "-f", "bench.zip", nullptr};
    E2e::StreamedSeamEvents seamEvents(stream, ownNanoseconds, ownMutex);
    std::optional<Sim::CountingPlatform> seam;
    std::optional<Core::SysMod::ScopedPlatform> counted;
    if (counting == Counting::COMMANDS) {
        seam.emplace(Core::SysMod::Platform::Current(), seamEvents);
        counted.emplace(*seam);
    }
    const long before = ownMemoryKilobytes("VmRSS");
    const double cpuBefore = cpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    startHeapCount();
    const int code = TVDIAGCLI_PRIVATE::RunFrontEnd(4, arguments);
    const long long heapPeak = stopHeapCount();
    const double cpu = cpuSeconds() - cpuBefore;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    const long peak = ownMemoryKilobytes("VmHWM");
    counted.reset();
    std::fflush(stdout);
    ::dup2(console, 1);
    const double device = static_cast<double>(deviceNanoseconds.load()) / 1e9;
    double own = 0;
    {
        std::lock_guard<std::mutex> lock(ownMutex);
        own = static_cast<double>(ownNanoseconds) / 1e9;
    }
    char figures[256];
    std::snprintf(figures, sizeof figures, "%d %.6f %.6f %.6f %lld %ld %ld %u", code, cpu - device - own, device, wall,
                  BENCHMARK_HEAP_COUNTED ? heapPeak : -1LL, peak, before,
                  devicesFound(TVKSDL_PRIVATE::SDLGlobals().rootDevice));
    stream.Figures(figures);
    return 0;
}

// A counter of the user-space instructions that `child` and the threads it
// starts carry out, counting from now (the kernel's performance counter);
// -1 where the machine has none (a virtual machine often has not).
int instructionCounter(pid_t child)
{
    perf_event_attr attributes{};
    attributes.size = sizeof attributes;
    attributes.type = PERF_TYPE_HARDWARE;
    attributes.config = PERF_COUNT_HW_INSTRUCTIONS;
    attributes.exclude_kernel = 1;
    attributes.exclude_hv = 1;
    attributes.inherit = 1;  // its threads' counts join its own as they end
    return static_cast<int>(::syscall(SYS_perf_event_open, &attributes, child, -1, -1, PERF_FLAG_FD_CLOEXEC));
}

// What the counter counted, once its process has ended; -1 without one.
long long instructionsCounted(int counter)
{
    if (counter < 0) {
        return -1;
    }
    std::uint64_t count = 0;
    const bool read = ::read(counter, &count, sizeof count) == static_cast<long>(sizeof count);
    ::close(counter);
    return read ? static_cast<long long>(count) : -1;
}

// One report on the machine described in the file, nothing counted and its
// figures dropped: what valgrind counts (`dravix-benchmark-run --count
// FILE`).
int countedRun(const std::string& machineFile)
{
    char scratch[] = "/tmp/dravix-bench-XXXXXX";
    if (::mkdtemp(scratch) == nullptr) {
        return 125;
    }
    const int code = measure(machineFile, scratch, Counting::NOTHING, -1);
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return code;
}

// The program of the runs beside this one: the measured runs' own, built
// with the C library's allocator as it is (dravix-benchmark-run), or this
// one, whose allocator counts the product's heap.
std::string besideThisProgram(const char* name)
{
    char self[4096];
    const long length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        return "";
    }
    const std::string program(self, static_cast<std::size_t>(length));
    return name == nullptr ? program : program.substr(0, program.rfind('/') + 1) + name;
}

// Starts `arguments[0]` (looked up on the PATH) with its output dropped;
// its process, or -1.
pid_t startQuietly(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    const int failed = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? child : -1;
}

bool endedWell(pid_t child)
{
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Whether valgrind is installed.
bool valgrindInstalled()
{
    return endedWell(startQuietly({"valgrind", "--version"}));
}

// The instructions of one run of each machine, counted by valgrind
// (cachegrind without its cache simulation: deterministic, some twenty
// times slower than the run itself), three runs at a time, the costliest
// (by `cost`) first; -1 for a run it could not count.
std::vector<long long> countedByValgrind(const std::vector<std::string>& machines, const std::vector<double>& cost,
                                         const std::string& program)
{
    std::vector<long long> counts(machines.size(), -1);
    char scratch[] = "/tmp/dravix-bench-XXXXXX";
    if (::mkdtemp(scratch) == nullptr) {
        return counts;
    }
    const std::string folder = scratch;
    std::vector<std::size_t> order(machines.size());
    for (std::size_t index = 0; index < order.size(); ++index) {
        order[index] = index;
    }
    std::sort(order.begin(), order.end(), [&cost](std::size_t a, std::size_t b) { return cost[a] > cost[b]; });
    constexpr std::size_t AT_ONCE = 3;
    std::map<pid_t, std::size_t> running;
    const auto collect = [&](pid_t child, int status) {
        const std::size_t index = running.at(child);
        running.erase(child);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            return;
        }
        // The out file's last line: "summary: COUNT".
        std::ifstream counted(folder + "/counted" + std::to_string(index));
        for (std::string line; std::getline(counted, line);) {
            if (line.compare(0, 9, "summary: ") == 0) {
                counts[index] = std::strtoll(line.c_str() + 9, nullptr, 10);
            }
        }
    };
    for (std::size_t next = 0; next < order.size() || !running.empty();) {
        if (next < order.size() && running.size() < AT_ONCE) {
            const std::size_t index = order[next++];
            const std::string machine = folder + "/machine" + std::to_string(index) + ".json";
            std::ofstream(machine, std::ios::binary) << machines[index];
            const pid_t child = startQuietly({"valgrind", "--tool=cachegrind", "--cache-sim=no", "--branch-sim=no",
                                              "--cachegrind-out-file=" + folder + "/counted" + std::to_string(index),
                                              program, "--count", machine});
            if (child > 0) {
                running.emplace(child, index);
            }
            continue;
        }
        int status = 0;
        const pid_t ended = ::waitpid(-1, &status, 0);
        if (ended < 0) {
            break;
        }
        if (running.count(ended) != 0) {
            collect(ended, status);
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return counts;
}

// Whether the kernel counts this process's instructions (a machine without
// a performance monitoring unit, a virtual one often, does not).
bool kernelCountsInstructions()
{
    const int counter = instructionCounter(::getpid());
    if (counter < 0) {
        return false;
    }
    ::close(counter);
    return true;
}

// A run's counts, kept in the benchmark's process: each command and each
// call into the system seam as the run tells them, and its figures.
class RunCounts final : public E2e::BenchmarkStreamReader {
public:
    Counter counter;
    Sim::CountingPlatform::Tally seam;
    std::string figures;

protected:
    void Command(std::uint64_t device, bool kept, std::string_view description) override
    {
        record(counter, device, kept, std::string(description));
    }
    void Figures(std::string_view text) override { figures = text; }
    Sim::CountingPlatform::Events& Seam() override { return seam; }
};

// One report on the machine of `machineFile` by `program` started afresh
// (`program --run FILE FOLDER COUNTING`), so that its process holds only the
// run: the benchmark's memory is not in it, and the counting of its commands
// and calls is done here, from what it tells on RUN_STREAM.
Figures run(const std::string& label, const std::string& program, const std::string& machineFile, Counting counting,
            const std::string& keep = std::string())
{
    Figures figures;
    figures.label = label;
    char scratch[] = "/tmp/dravix-bench-XXXXXX";
    const bool scratchMade = ::mkdtemp(scratch) != nullptr;
    const std::string directory = scratchMade ? scratch : "/tmp";
    int pipe[2];
    int go[2];  // the child starts once its counter is set
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        return figures;
    }
    if (::pipe2(go, O_CLOEXEC) != 0) {
        ::close(pipe[0]);
        ::close(pipe[1]);
        return figures;
    }
    const std::string countingName = counting == Counting::COMMANDS ? "commands" : "nothing";
    const char* const argv[] = {program.c_str(), "--run", machineFile.c_str(), directory.c_str(),
                                countingName.c_str(), nullptr};
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child < 0) {
        for (const int end : {pipe[0], pipe[1], go[0], go[1]}) {
            ::close(end);
        }
        return figures;
    }
    if (child == 0) {
        char started = 0;
        const bool told = ::read(go[0], &started, 1) == 1;
        if (told && ::dup2(pipe[1], RUN_STREAM) == RUN_STREAM) {
            ::execv(argv[0], const_cast<char* const*>(argv));
        }
        ::_exit(125);
    }
    ::close(pipe[1]);
    ::close(go[0]);
    const int counter = instructionCounter(child);
    const char start = 'g';
    const bool started = ::write(go[1], &start, 1) == 1;
    ::close(go[1]);
    RunCounts counts;
    if (started) {
        counts.ReadAll(pipe[0]);
    }
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    figures.instructions = instructionsCounted(counter);
    // The report's archive, where it is to be kept.
    if (!keep.empty()) {
        std::error_code ignored;
        std::filesystem::rename(directory + "/bench.zip", keep, ignored);
    }
    // Only the folder made for this run: without one the run wrote into /tmp.
    if (scratchMade) {
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
    long before = 0;
    unsigned devices = 0;
    if (std::sscanf(counts.figures.c_str(), "%d %lf %lf %lf %lld %ld %ld %u", &figures.code, &figures.cpu,
                    &figures.device, &figures.wall, &figures.heapBytes, &figures.peakKilobytes, &before,
                    &devices) != 8) {
        std::fprintf(stderr, "%s: the run gave no figures (status %d)\n", label.c_str(), status);
        figures.code = -1;
        return figures;
    }
    figures.beforeKilobytes = before;
    figures.commands = counts.counter.total;
    figures.distinct = counts.counter.commands.size();
    if (counting == Counting::NOTHING) {
        return figures;
    }
    figures.seams = seamLine(counts.seam, devices);
    figures.repeated = commandLines(counts.counter);
    if (figures.repeated.compare(0, 1, "D") == 0) {
        const std::size_t secondLine = figures.repeated.find('\n');
        figures.pastController = figures.repeated.substr(1, secondLine - 1);
        figures.repeated = secondLine == std::string::npos ? "" : figures.repeated.substr(secondLine + 1);
    }
    // "P repeats passes; figures", the repeated dump commands, "P".
    if (figures.repeated.compare(0, 2, "P ") == 0) {
        const std::size_t end = figures.repeated.find("\nP\n");
        const std::size_t firstEnd = figures.repeated.find('\n');
        if (end != std::string::npos) {
            figures.dumpRepeats = std::strtoull(figures.repeated.c_str() + 2, nullptr, 10);
            const std::size_t numbers = figures.repeated.find(' ', 2);
            figures.dumpCommands = figures.repeated.substr(numbers + 1, firstEnd - numbers - 1) + "\n" +
                                   (end > firstEnd ? figures.repeated.substr(firstEnd + 1, end - firstEnd) : "");
            figures.repeated = figures.repeated.substr(end + 3);
        }
    }
    return figures;
}

// -val of the archive, in this process (which holds nothing else): its
// reads of the file counted through the archive file functions, and told
// `out`: "code cpu wall reads bytes hwm" (the CPU time and the wall time of
// the validation, the file's reads and the bytes they gave, the process's
// peak RSS in kilobytes).
int measureValidation(const std::string& archive, int out)
{
    namespace Zip = Common::Compression;
    static Zip::ArchiveFileFunctions const* const platform = Zip::ArchiveFiles();
    static std::atomic<unsigned long long> reads{0};
    static std::atomic<unsigned long long> bytes{0};
    if (platform == nullptr) {
        return 125;
    }
    static Zip::ArchiveFileFunctions counted = *platform;
    counted.readAt = [](int descriptor, void* buffer, std::size_t size, off_t offset) -> long {
        ++reads;
        const long got = platform->readAt(descriptor, buffer, size, offset);
        bytes += got > 0 ? static_cast<unsigned long long>(got) : 0;
        return got;
    };
    Zip::SetArchiveFiles(&counted);
    E2e::BenchmarkStreamWriter stream(out);
    const int quiet = ::open("/dev/null", O_WRONLY);
    std::fflush(stdout);
    const int console = ::dup(1);
    ::dup2(quiet, 1);
    const char* arguments[] = {"dravix", "-val", "-f", archive.c_str(), nullptr};
    const double cpuBefore = cpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    const int code = TVDIAGCLI_PRIVATE::RunFrontEnd(4, arguments);
    const double cpu = cpuSeconds() - cpuBefore;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    std::fflush(stdout);
    ::dup2(console, 1);
    char figures[256];
    std::snprintf(figures, sizeof figures, "%d %.6f %.6f %llu %llu %ld", code, cpu, wall, reads.load(), bytes.load(),
                  ownMemoryKilobytes("VmHWM"));
    stream.Figures(figures);
    return 0;
}

// An archive as a report writes it, of `count` small members, each listed
// in its checksum member, at `path`, each name `nameLength` bytes long (at
// least 15); false when it could not be written.
bool writeListedArchive(const std::string& path, std::size_t count, std::size_t nameLength = 15)
{
    namespace Zip = Common::Compression;
    void* const zip = Zip::ZipOpen(path.c_str());
    const long time = 1700000000;
    std::string checksums;
    bool ok = zip != nullptr;
    for (std::size_t index = 0; ok && index < count; ++index) {
        char number[32];
        std::snprintf(number, sizeof number, "member%05zu.txt", index);
        const std::string name = std::string(nameLength > 15 ? nameLength - 15 : 0, 'n') + number;
        std::string text = "Member " + std::to_string(index) + " of a benchmark archive.\r\n";
        const Zip::_ZipDataStream data{reinterpret_cast<unsigned char*>(text.data()), text.size()};
        ok = Zip::ZipWrite(zip, name.c_str(), &time, data);
        checksums += TVKSDL_PRIVATE::GetChecksumStringForFileStream(name, data);
    }
    ok = ok && Zip::ZipWrite(zip, "report.checksum", &time,
                             Zip::_ZipDataStream{reinterpret_cast<unsigned char*>(checksums.data()), checksums.size()});
    return Zip::ZipClose(zip) && ok;
}

// One -val of the archive by `program` started afresh (`program --val
// ARCHIVE`).
struct Validation {
    int code = -1;
    double cpu = 0;
    double wall = 0;
    unsigned long long reads = 0;
    unsigned long long bytes = 0;
    long peakKilobytes = 0;
};

Validation validate(const std::string& program, const std::string& archive)
{
    Validation validation;
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        return validation;
    }
    const char* const argv[] = {program.c_str(), "--val", archive.c_str(), nullptr};
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::dup2(pipe[1], RUN_STREAM) == RUN_STREAM) {
            ::execv(argv[0], const_cast<char* const*>(argv));
        }
        ::_exit(125);
    }
    ::close(pipe[1]);
    RunCounts counts;
    if (child > 0) {
        counts.ReadAll(pipe[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    ::close(pipe[0]);
    if (std::sscanf(counts.figures.c_str(), "%d %lf %lf %llu %llu %ld", &validation.code, &validation.cpu,
                    &validation.wall, &validation.reads, &validation.bytes, &validation.peakKilobytes) != 6) {
        validation.code = -1;
    }
    return validation;
}

// -val of each archive, `rounds` times in turn, in processes of their own:
// the median times, the largest RSS. Prints a line each; true when each
// was valid within its goal.
bool printValidations(const std::string& program, const std::vector<std::pair<std::string, std::string>>& archives,
                      const std::vector<double>& goals, int rounds)
{
    std::vector<std::vector<Validation>> runs(archives.size());
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t index = 0; index < archives.size(); ++index) {
            runs[index].push_back(validate(program, archives[index].second));
        }
    }
    bool met = true;
    for (std::size_t index = 0; index < archives.size(); ++index) {
        std::vector<double> cpu;
        std::vector<double> wall;
        Validation figures = runs[index].front();
        for (const Validation& run : runs[index]) {
            cpu.push_back(run.cpu);
            wall.push_back(run.wall);
            figures.peakKilobytes = std::max(figures.peakKilobytes, run.peakKilobytes);
            figures.code = figures.code != 0 ? figures.code : run.code;
        }
        std::error_code ignored;
        const double size = static_cast<double>(std::filesystem::file_size(archives[index].second, ignored));
        const bool within = median(cpu) <= goals[index];
        std::printf("-val of %s: exit code %d, CPU %.3f s (goal <= %g s: %s), wall %.3f s, %llu reads of %.2f MB "
                    "(the file %.2f MB), peak RSS %.1f MB\n",
                    archives[index].first.c_str(), figures.code, median(cpu), goals[index], verdict(within),
                    median(wall), figures.reads, static_cast<double>(figures.bytes) / 1e6, size / 1e6,
                    static_cast<double>(figures.peakKilobytes) / 1024.0);
        met = met && within && figures.code == 0;
    }
    return met;
}

}  // namespace

// The CPU time -val of the worst machine's report may take: half again its
// median on the machine of docs/performance.md's figures (0.26 s), the
// margin the large controller's 1 s has over its report.
constexpr double VALIDATION_OF_THE_WORST_REPORT = 0.39;

// The goals of one run: CPU outside the devices per large controller
// (1 s on the realistic machine, 2 s at its worst, every drive's error log
// full), the product's peak heap and the peak RSS.
struct Goals {
    double cpu;
    double heapMegabytes = 48.0;
    double rssMegabytes = 85.0;
};

// The CPU goal of a host adapter's disks, each: a second per 256 disks.
constexpr double HOST_ADAPTER_CPU_PER_DISK = 1.0 / 256;

// The memory and time lines of one run against its goals; answers whether
// every one was met.
bool printMemoryAndTime(const Figures& figures, const Goals& goals)
{
    const double rss = static_cast<double>(figures.peakKilobytes) / 1024.0;
    const double heap = static_cast<double>(figures.heapBytes) / (1024.0 * 1024.0);
    std::printf("  CPU outside the simulated devices %.3f s (goal <= %g s: %s); inside them %.3f s\n", figures.cpu,
                goals.cpu, verdict(figures.cpu <= goals.cpu), figures.device);
    if (figures.instructions > 0) {
        std::printf("  instructions of the whole run (the simulated machine's too) %.1f M, the fewest of its rounds\n",
                    static_cast<double>(figures.instructions) / 1e6);
    }
    if (!figures.rounds.empty()) {
        std::printf("    the median of %zu rounds:%s\n", figures.roundCount, figures.rounds.c_str());
    }
    const bool heapMet = BENCHMARK_HEAP_COUNTED && heap <= goals.heapMegabytes;
    if (BENCHMARK_HEAP_COUNTED) {
        std::printf("  product peak heap %.1f MB (goal <= %.0f MB: %s)", heap, goals.heapMegabytes, verdict(heapMet));
    } else {
        std::printf("  product peak heap not measured (a sanitized build: goal <= %.0f MB: MISSED)",
                    goals.heapMegabytes);
    }
    std::printf(", peak RSS %.1f MB (goal <= %.0f MB: %s)\n", rss, goals.rssMegabytes,
                verdict(rss <= goals.rssMegabytes));
    std::printf("    of the RSS, held when the report began (the program and the simulated machine): %.1f MB\n",
                static_cast<double>(figures.beforeKilobytes) / 1024.0);
    std::printf("  wall time %.3f s\n", figures.wall);
    return figures.cpu <= goals.cpu && heapMet && rss <= goals.rssMegabytes;
}

// Whether the heap count sees what the product allocates: blocks of 1 MiB
// by malloc, realloc (grown to 2 MiB), calloc, aligned_alloc and operator
// new, and a zlib deflate state; and not a block a simulated device makes.
// Printed as a line of its own; true when it holds.
bool printHeapCountCheck()
{
    if (!BENCHMARK_HEAP_COUNTED) {
        std::printf("heap count: not measured in a sanitized build\n");
        return false;
    }
    constexpr std::size_t MIB = 1 << 20;
    static void* volatile kept[6];  // so that no allocation is left out by the compiler
    startHeapCount();
    kept[0] = std::malloc(MIB);
    kept[0] = std::realloc(kept[0], 2 * MIB);
    kept[1] = std::calloc(1, MIB);
    kept[2] = std::aligned_alloc(64, MIB);
    kept[3] = new char[MIB];
    {
        const Sim::DeviceScope inDevice;
        kept[4] = std::malloc(8 * MIB);
    }
    const long long beforeDeflate = g_heap.live.load();
    z_stream stream{};
    const bool deflating = deflateInit(&stream, Z_DEFAULT_COMPRESSION) == Z_OK;
    const long long deflateState = g_heap.live.load() - beforeDeflate;
    deflateEnd(&stream);
    std::free(kept[0]);
    std::free(kept[1]);
    std::free(kept[2]);
    delete[] static_cast<char*>(kept[3]);
    std::free(kept[4]);
    const long long liveAfter = g_heap.live.load();
    const long long peak = stopHeapCount();
    const bool met = deflating && beforeDeflate == static_cast<long long>(5 * MIB) && deflateState > 0 &&
                     peak == beforeDeflate + deflateState && liveAfter == 0;
    std::printf("heap count: 5 MiB by malloc, realloc, calloc, aligned_alloc and new[] counted as %lld bytes, a zlib "
                "deflate state as %lld, a device's 8 MiB left out, %lld live after their release (goal: 5242880, "
                "more than 0, 0: %s)\n",
                beforeDeflate, deflateState, liveAfter, verdict(met));
    return met;
}


// A machine grown by doublings: its runs in order of size, each twice the
// one before.
struct Shape {
    std::string name;  // "the large machine"
    std::string unit;  // what doubles: "controllers"
    std::vector<unsigned> sizes;
    std::vector<std::size_t> runs;  // the runs of those sizes
};

// The growth goal of a doubling.
constexpr double GROWTH_GOAL = 2.05;

// The growth of each doubling of the shape against its goal, judged by what
// the machine's load cannot move: the instructions of each run
// (`instructions`, by `counter`), or without them the least CPU time
// outside the simulated devices of its rounds (a busy machine adds to it,
// though by a few hundredths still). Printed one line each, with the median
// CPU times beside; true when every doubling met its goal.
bool printGrowth(const Shape& shape, const std::vector<long long>& instructions, const std::string& counter,
                 const std::vector<Figures>& results, const std::vector<std::vector<Figures>>& rounds)
{
    bool counted = !counter.empty();
    for (const std::size_t index : shape.runs) {
        counted = counted && instructions[index] > 0;
    }
    bool met = true;
    for (std::size_t step = 1; step < shape.runs.size(); ++step) {
        const std::size_t small = shape.runs[step - 1];
        const std::size_t large = shape.runs[step];
        double before = 0;
        double after = 0;
        char measured[160];
        if (counted) {
            before = static_cast<double>(instructions[small]);
            after = static_cast<double>(instructions[large]);
            std::snprintf(measured, sizeof measured, "by instructions (%s): %.1f M to %.1f M", counter.c_str(),
                          before / 1e6, after / 1e6);
        } else {
            const auto least = [](const std::vector<Figures>& runs) {
                double cpu = runs.front().cpu;
                for (const Figures& round : runs) {
                    cpu = std::min(cpu, round.cpu);
                }
                return cpu;
            };
            before = least(rounds[small]);
            after = least(rounds[large]);
            std::snprintf(measured, sizeof measured, "by the least CPU of %zu rounds: %.3f s to %.3f s",
                          rounds[large].size(), before, after);
        }
        const double growth = before > 0 ? after / before : 0;
        const bool doublingMet = growth > 0 && growth <= GROWTH_GOAL;
        met = met && doublingMet;
        std::printf("growth of %s from %u to %u %s: %.3f (goal <= %.2f: %s), %s\n", shape.name.c_str(),
                    shape.sizes[step - 1], shape.sizes[step], shape.unit.c_str(), growth, GROWTH_GOAL,
                    verdict(doublingMet), measured);
        std::vector<double> ratios;
        for (std::size_t round = 0; round < rounds[large].size() && round < rounds[small].size(); ++round) {
            if (rounds[small][round].cpu > 0) {
                ratios.push_back(rounds[large][round].cpu / rounds[small][round].cpu);
            }
        }
        if (!ratios.empty() && results[small].cpu > 0) {
            std::printf("  CPU outside the devices, the medians: %.3f s to %.3f s (%.3f); the rounds' own ratios "
                        "%.2f to %.2f\n",
                        results[small].cpu, results[large].cpu, results[large].cpu / results[small].cpu,
                        *std::min_element(ratios.begin(), ratios.end()),
                        *std::max_element(ratios.begin(), ratios.end()));
        }
    }
    return met;
}

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--count") {
        return countedRun(argv[2]);
    }
    if (argc == 3 && std::string(argv[1]) == "--val") {
        return measureValidation(argv[2], RUN_STREAM);
    }
    if (argc == 5 && std::string(argv[1]) == "--run") {
        const Counting counting = std::string(argv[4]) == "commands" ? Counting::COMMANDS : Counting::NOTHING;
        return measure(argv[2], argv[3], counting, RUN_STREAM);
    }
#ifdef BENCHMARK_PLAIN_ALLOCATOR
    std::fprintf(stderr, "%s: runs one report for dravix-benchmark (--run MACHINE FOLDER COUNTING, --count MACHINE)\n",
                 argv[0]);
    return 2;
#endif
    // The measured runs' program, beside this one.
    const std::string plain = besideThisProgram("dravix-benchmark-run");
    if (plain.empty() || ::access(plain.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "%s: no dravix-benchmark-run beside it (build both targets)\n", argv[0]);
        return 2;
    }
    // Growth is judged by instructions where they are counted (the kernel's
    // counter in every round, else valgrind in one run more of each machine
    // grown): then the rounds give the times and the memory figures only.
    const bool byKernel = kernelCountsInstructions();
    const bool byValgrind = !byKernel && valgrindInstalled();
    const bool valOnly = argc >= 3 && std::string(argv[argc - 1]) == "--val-only";
    const int given = valOnly ? argc - 1 : argc;
    const int roundCount = given == 3 ? std::atoi(argv[2]) : byKernel || byValgrind ? 5 : 15;
    if ((given != 2 && given != 3) || roundCount < 1) {
        std::fprintf(stderr, "usage: %s MACHINES_DIR [ROUNDS] [--val-only]\n", argv[0]);
        return 2;
    }
    const std::string machines = argv[1];
    // The simulated system's files in memory, as sysfs is: its thousands of
    // folders and links made and removed each run do not wait on a disk.
    if (std::getenv("TMPDIR") == nullptr && std::filesystem::is_directory("/dev/shm") &&
        ::access("/dev/shm", W_OK) == 0) {
        ::setenv("TMPDIR", "/dev/shm", 1);
    }
    struct Run {
        std::string label;
        std::string machine;  // its description
        Goals goals;
    };
    std::vector<Run> runs = {
        {"large, 1 controller", fileText(machines + "/large1.json"), {1.0}},
        {"large, 2 controllers", fileText(machines + "/large2.json"), {2.0}},
        {"large, 4 controllers", fileText(machines + "/large.json"), {4.0}},
        {"large at its worst (every error log full), 4 controllers", fileText(machines + "/largeworst.json"), {8.0}},
        {"eight-drive array controller", fileText(machines + "/array8.json"), {1.0}},
        {"host adapters: SAS and SATA disks behind a CSMI adapter, NVMe drives",
         fileText(machines + "/hostadapters.json"), {1.0}},
    };
    std::vector<Shape> shapes = {{"the large machine", "controllers", {1, 2, 4}, {0, 1, 2}}};
    const std::string hostAdapters = fileText(machines + "/hostadapters.json");
    for (const bool csmi : {false, true}) {
        Shape shape{csmi ? "the CSMI host adapter" : "the plain host adapter", "disks", {}, {}};
        for (unsigned disks = 64; disks <= 1024; disks *= 2) {
            std::string error;
            std::string machine = E2e::HostAdapterMachine(hostAdapters, disks, csmi, error);
            if (machine.empty()) {
                std::fprintf(stderr, "%s/hostadapters.json: %s\n", machines.c_str(), error.c_str());
                return 2;
            }
            shape.sizes.push_back(disks);
            shape.runs.push_back(runs.size());
            runs.push_back({std::string(csmi ? "CSMI" : "plain") + " SAS host adapter, " + std::to_string(disks) +
                                " disks",
                            std::move(machine), {HOST_ADAPTER_CPU_PER_DISK * disks}});
        }
        shapes.push_back(std::move(shape));
    }
    // Each machine's description a file, for the runs to read.
    char scratch[] = "/tmp/dravix-bench-XXXXXX";
    if (::mkdtemp(scratch) == nullptr) {
        std::fprintf(stderr, "%s: no scratch folder under /tmp\n", argv[0]);
        return 2;
    }
    struct Scratch {
        const char* folder;
        ~Scratch()
        {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    } const removed{scratch};
    std::vector<std::string> machineFiles;
    for (std::size_t index = 0; index < runs.size(); ++index) {
        machineFiles.push_back(std::string(scratch) + "/machine" + std::to_string(index) + ".json");
        std::ofstream(machineFiles.back(), std::ios::binary) << runs[index].machine;
    }
    // -val of archives of 1,000 and 65,534 listed members, made here (the
    // longest names too), and of the worst machine's report, kept from its
    // run.
    const std::size_t worst = 3;
    const std::string worstReport = std::string(scratch) + "/largeworst.zip";
    std::vector<std::pair<std::string, std::string>> validated = {
        {"1,000 listed members", std::string(scratch) + "/listed1000.zip"},
        {"65,534 listed members", std::string(scratch) + "/listed65534.zip"},
        {"65,534 listed members named with 255 bytes", std::string(scratch) + "/named65534.zip"},
        {"the worst machine's report", worstReport}};
    const std::vector<double> validationGoals = {1.0, 1.0, 1.0, VALIDATION_OF_THE_WORST_REPORT};
    if (!writeListedArchive(validated[0].second, 1000) || !writeListedArchive(validated[1].second, 65534) ||
        !writeListedArchive(validated[2].second, 65534, 255)) {
        std::fprintf(stderr, "%s: the archives to validate could not be written in %s\n", argv[0], scratch);
        return 2;
    }
    if (valOnly) {
        const Figures report = run(runs[worst].label, plain, machineFiles[worst], Counting::NOTHING, worstReport);
        if (report.code != 0) {
            std::fprintf(stderr, "%s: the worst machine's report failed (exit code %d)\n", argv[0], report.code);
            return 2;
        }
        return printValidations(plain, validated, validationGoals, roundCount) ? 0 : 1;
    }
    bool allMet = printHeapCountCheck();
    // The product's heap in a run of its own, by this program's allocator
    // (whose count adds a header to every block), then the rounds by the C
    // library's allocator as it is: their memory is the product's and the
    // simulated machine's alone.
    const std::string self = besideThisProgram(nullptr);
    std::vector<Figures> heapRuns;
    for (std::size_t index = 0; index < runs.size(); ++index) {
        heapRuns.push_back(run(runs[index].label, self, machineFiles[index], Counting::NOTHING,
                               index == worst ? worstReport : std::string()));
    }
    std::vector<std::vector<Figures>> rounds(runs.size());
    for (int round = 0; round < roundCount; ++round) {
        for (std::size_t index = 0; index < runs.size(); ++index) {
            rounds[index].push_back(run(runs[index].label, plain, machineFiles[index], Counting::COMMANDS));
        }
    }
    std::vector<Figures> results;
    for (std::size_t index = 0; index < runs.size(); ++index) {
        const Goals& goals = runs[index].goals;
        Figures figures = combine(rounds[index]);
        figures.heapBytes = heapRuns[index].heapBytes;
        figures.code = figures.code != 0 ? figures.code : heapRuns[index].code;
        results.push_back(figures);
        const double ratio = figures.distinct == 0 ? 0 : static_cast<double>(figures.commands) / figures.distinct;
        std::printf("%s (exit code %d)\n", figures.label.c_str(), figures.code);
        const bool once = ratio <= 1.0 + 1e-9;
        std::printf("  commands %llu, distinct %llu, ratio %.2f (goal 1.00: %s)\n", figures.commands,
                    figures.distinct, ratio, verdict(once));
        const bool memoryAndTime = printMemoryAndTime(figures, goals);
        std::printf("  reads past the controllers:%s\n", figures.pastController.c_str());
        std::printf("  diagnostic dump commands, %s", figures.dumpCommands.c_str());
        std::printf("  dump commands sent more than once in a pass: %llu (goal 0: %s)\n", figures.dumpRepeats,
                    verdict(figures.dumpRepeats == 0));
        if (!figures.repeated.empty()) {
            std::printf("  commands sent more than once:\n%s", firstLines(figures.repeated, 12).c_str());
        }
        const bool seamsMet = !figures.seams.empty() && printSeamFigures(figures.seams);
        allMet = allMet && seamsMet && figures.code == 0 && once && memoryAndTime && figures.dumpRepeats == 0;
    }
    // The instructions that judge growth: the kernel's count of every round
    // where the machine has a counter, else valgrind's of one more run of
    // each machine of the shapes.
    std::vector<long long> instructions(runs.size(), -1);
    std::string counter = "the kernel's counter";
    std::vector<std::size_t> grown;
    for (const Shape& shape : shapes) {
        grown.insert(grown.end(), shape.runs.begin(), shape.runs.end());
    }
    for (const std::size_t index : grown) {
        instructions[index] = results[index].instructions;
        counter = instructions[index] > 0 ? counter : "";
    }
    if (counter.empty() && byValgrind) {
        std::vector<std::string> machinesGrown;
        std::vector<double> cost;
        for (const std::size_t index : grown) {
            machinesGrown.push_back(runs[index].machine);
            cost.push_back(results[index].cpu);
        }
        const std::vector<long long> counted = countedByValgrind(machinesGrown, cost, plain);
        counter = "valgrind";
        for (std::size_t at = 0; at < counted.size(); ++at) {
            instructions[grown[at]] = counted[at];
        }
    }
    std::printf("growth judged by %s\n",
                counter == "valgrind"   ? "the instructions valgrind counted in one run of each machine more (this "
                                          "machine has no instruction counter)"
                : counter.empty()       ? "the least CPU time of the rounds (no instruction counter, no valgrind)"
                                        : "the instructions the kernel's counter counted, the fewest of the rounds");
    for (const Shape& shape : shapes) {
        allMet = printGrowth(shape, instructions, counter, results, rounds) && allMet;
    }
    allMet = printValidations(plain, validated, validationGoals, roundCount) && allMet;
    return allMet ? 0 : 1;
}
