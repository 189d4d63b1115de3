// dravix on a simulated machine: installs the machine described by the file
// given first, then runs the front end with the remaining arguments, as a
// user runs dravix on that machine. Test-only; never installed.
//
//   dravix-machine MACHINE.json [dravix arguments...]
//
// The machine's files lie in a folder of its own below TMPDIR, removed when
// the launcher ends, however it ends (MachineFolder.h).
//
// With DRAVIX_MACHINE_OPCODE=XX (hexadecimal; several separated by commas)
// set, every controller command of those opcodes the controllers received
// is listed on standard error after the run, one line each: "controller N
// cdb HEX...". Opcode 68 lists the link-error requests it carried (control
// code 22) as "controller N link-errors phy P".
//
// With DRAVIX_MACHINE_TARGETS=XX (hexadecimal SCSI operation codes,
// separated by commas) set, every command of those codes a SCSI target of
// the machine received (drives, enclosure processors, tapes, whatever
// carried it there) is listed on standard error after the run, in arrival
// order: "target enclosure|tape|device XX". So is every request to pause or
// resume a device's background activity a CSMI adapter received: "csmi
// pause|resume".
//
// With DRAVIX_MACHINE_KEYS set, every distinct controller command the
// controllers received is listed on standard error after the run, once, in
// the order of first arrival: "controller N key OPCODE PARAMETER INDEX"
// (hexadecimal), the key a fault of the machine file names.
//
// With DRAVIX_MACHINE_COMMANDS set, every distinct device command the run
// sent, whatever road carried it (e2e/FaultingPlatform.h), is listed on
// standard error after the run, once, in the order of first arrival:
// "command KEY<tab>ADDRESSEE<tab>KINDS", KINDS the ways it can be failed.
// With DRAVIX_MACHINE_FAULT="KIND KEY" set, that command fails so every
// time it is sent, and the run ends with "fault sent N times" on standard
// error, then "fault sent N times once the answers stood" (those sent after
// the report's device sections, DeviceReadiness::AnswersStand); for a short
// answer, then "fault shortened N answers" (those that lost bytes).
//
// With DRAVIX_MACHINE_HEAP set, the largest number of heap bytes the run
// held at once is written on standard error after the run: "heap peak N
// bytes" (counted by the sanitizer's allocator; "heap peak unknown" in a
// build without it).
//
// With DRAVIX_MACHINE_OPERATIONS set, the name of every operation the run
// performed on a device is listed on standard error after the run, once
// each, in the order of their first perform: "performed NAME".
//
// With DRAVIX_MACHINE_SWAP_PART set, the report's part file, the moment it
// is made, loses its name to a symbolic link to the path the variable
// gives, or to a new plain file when it gives "file" (e2e/OutputHooks.h).
// With DRAVIX_MACHINE_SWAP_CHECKED set, it loses its name to a symbolic
// link to the path given right after the name's check before the rename.
// With DRAVIX_MACHINE_MOVE_FOLDER set, its folder is moved to its name and
// ".old" just before that check, and a symbolic link to the folder the
// variable gives takes the folder's name. With
// DRAVIX_MACHINE_FAIL_FOLDER_SYNC set, the folder's sync after the rename
// fails with EIO.
// With DRAVIX_MACHINE_RAISE="SIGNAL MOMENT" set (SIGNAL one of PIPE, USR1,
// USR2, ALRM, TERM, INT, HUP; MOMENT "command" or "write"), that signal is
// raised at the run's first device command, or just after its first write
// to the part file.
//
// A standard descriptor (0, 1, 2) closed when the launcher starts is held
// on /dev/null while the machine is made (so that no file of the
// launcher's takes its number) and closed again before dravix runs, which
// finds it as it was given.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cli/FrontEnd.h"
#include "common/streams/DebugLogger.h"
#include "common/streams/OutputStream.h"
#include "e2e/FaultingPlatform.h"
#include "e2e/MachineFolder.h"
#include "e2e/OutputHooks.h"
#include "sim/drivers/CsmiDevice.h"
#include "sim/machines/SimulatedMachine.h"
#include "sim/platform/CommandRecorder.h"
#include "sim/targets/Enclosure.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DRAVIX_HEAP_COUNT 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define DRAVIX_HEAP_COUNT 1
#endif
#ifdef DRAVIX_HEAP_COUNT
#include <sanitizer/allocator_interface.h>

#include <atomic>
#endif

namespace {

#ifdef DRAVIX_HEAP_COUNT
// Bytes allocated and not yet freed since the count started, and the most
// at any moment.
std::atomic<std::int64_t> g_heapNow{0};
std::atomic<std::int64_t> g_heapPeak{0};

void CountAllocation(const volatile void*, std::size_t size)
{
    std::int64_t const now = g_heapNow += static_cast<std::int64_t>(size);
    std::int64_t peak = g_heapPeak.load();
    while (now > peak && !g_heapPeak.compare_exchange_weak(peak, now)) {
    }
}

void CountRelease(const volatile void* pointer)
{
    g_heapNow -= static_cast<std::int64_t>(__sanitizer_get_allocated_size(pointer));
}
#endif

// Starts counting heap bytes; false where the build cannot.
bool StartHeapCount()
{
#ifdef DRAVIX_HEAP_COUNT
    return __sanitizer_install_malloc_and_free_hooks(CountAllocation, CountRelease) != 0;
#else
    return false;
#endif
}

std::int64_t HeapPeak()
{
#ifdef DRAVIX_HEAP_COUNT
    return g_heapPeak.load();
#else
    return 0;
#endif
}

// Keeps what the debug log writes (the log announces every perform).
class LogRecorder : public Common::OutputStream {
public:
    void Accept(char const* data, unsigned long const& length) override { text.append(data, length); }
    std::string text;
};

// The operation names the log announced as performed, once each.
std::vector<std::string> PerformedOperations(std::string const& log)
{
    static constexpr char MARK[] = "Performing Operation: ";
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (std::size_t at = log.find(MARK); at != std::string::npos; at = log.find(MARK, at)) {
        at += sizeof MARK - 1;
        std::size_t const start = log.find_first_not_of(' ', at);
        std::size_t const end = log.find('\n', start);
        std::string const name = log.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (seen.insert(name).second) {
            names.push_back(name);
        }
    }
    return names;
}

// The operation codes of a comma-separated hexadecimal list.
std::set<unsigned long> OpcodeList(char const* text)
{
    std::set<unsigned long> wanted;
    for (char const* at = text; *at != '\0';) {
        char* end = nullptr;
        wanted.insert(std::strtoul(at, &end, 16));
        at = *end == ',' ? end + 1 : end + std::strlen(end);
    }
    return wanted;
}

// The standard descriptors that were closed, each now held on /dev/null.
std::vector<int> HoldClosedStandardDescriptors()
{
    std::vector<int> closed;
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (::fcntl(descriptor, F_GETFD) == -1 && errno == EBADF) {
            closed.push_back(descriptor);
        }
    }
    for (int const descriptor : closed) {
        int const held = ::open("/dev/null", O_RDWR);
        if (held >= 0 && held != descriptor) {
            ::dup2(held, descriptor);
            ::close(held);
        }
    }
    return closed;
}

// The signal of a DRAVIX_MACHINE_RAISE name; 0 for an unknown one.
int SignalNamed(std::string const& name)
{
    static std::map<std::string, int> const signals = {{"PIPE", SIGPIPE}, {"USR1", SIGUSR1}, {"USR2", SIGUSR2},
                                                        {"ALRM", SIGALRM}, {"TERM", SIGTERM}, {"INT", SIGINT},
                                                        {"HUP", SIGHUP}};
    auto const found = signals.find(name);
    return found == signals.end() ? 0 : found->second;
}

char const* TargetKind(Sim::ScsiTarget const& target)
{
    if (dynamic_cast<Sim::Enclosure const*>(&target) != nullptr) {
        return "enclosure";
    }
    return dynamic_cast<Sim::TapeDrive const*>(&target) != nullptr ? "tape" : "device";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s MACHINE.json [dravix arguments...]\n", argv[0]);
        return 125;
    }
    // Before anything is opened: a closed descriptor given to dravix stays
    // closed for it, never the launcher's pipe or file.
    std::vector<int> const closedAtStart = HoldClosedStandardDescriptors();
    // The simulated machine's files: a folder of their own, removed however
    // the run ends (MachineFolder.h).
    E2e::MachineFolder folder;
    if (std::string error; !folder.Watch(error)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 125;
    }
    bool const countHeap = std::getenv("DRAVIX_MACHINE_HEAP") != nullptr && StartHeapCount();
    std::string error;
    std::unique_ptr<Sim::SimulatedMachine> machine = Sim::SimulatedMachine::Load(argv[1], error);
    if (!machine) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 125;
    }
    // The program's sleeps (the front end polls its report job every 500 ms)
    // last a fiftieth of their time, so runs are quick without spinning.
    machine->Platform().SetSleepHook(
        [](std::uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::microseconds(milliseconds * 20)); });
    // How many of those polls come before the report thread reads the time
    // depends on the machine's speed: the time the reports show stays put.
    machine->Platform().SetWallClockFollowsSleeps(false);
    std::vector<char const*> arguments = {"dravix"};
    for (int index = 2; index < argc; ++index) {
        arguments.push_back(argv[index]);
    }
    arguments.push_back(nullptr);
    Common::shared_ptr<LogRecorder> recorder;
    if (std::getenv("DRAVIX_MACHINE_OPERATIONS") != nullptr) {
        recorder = Common::shared_ptr<LogRecorder>(new LogRecorder());
        Common::DebugLogger::RegisterDebugOutputStream(1, recorder);
    }
    // The recorder's calls are serialised: the list needs no lock of its own.
    std::vector<std::string> received;
    char const* const targetOpcodes = std::getenv("DRAVIX_MACHINE_TARGETS");
    if (targetOpcodes != nullptr) {
        Sim::SetCommandRecorder([wanted = OpcodeList(targetOpcodes), &received](Sim::ScsiTarget const& target,
                                                                             Sim::ScsiCommand const& command) {
            if (!command.cdb.empty() && wanted.count(command.cdb[0]) != 0) {
                char line[48];
                std::snprintf(line, sizeof line, "target %s %02X", TargetKind(target), command.cdb[0]);
                received.push_back(line);
            }
        });
    }
    // The controllers keep their commands only when a run asks for them.
    Sim::SetCommandRecording(std::getenv("DRAVIX_MACHINE_OPCODE") != nullptr ||
                             std::getenv("DRAVIX_MACHINE_KEYS") != nullptr);
    char const* const fault = std::getenv("DRAVIX_MACHINE_FAULT");
    std::unique_ptr<E2e::FaultingPlatform> faulting;
    if (fault != nullptr || std::getenv("DRAVIX_MACHINE_COMMANDS") != nullptr) {
        faulting = std::make_unique<E2e::FaultingPlatform>(machine->Platform());
    }
    if (fault != nullptr) {
        std::string const text = fault;
        std::size_t const space = text.find(' ');
        std::optional<E2e::FaultKind> const kind = E2e::FaultKindNamed(text.substr(0, space));
        if (space == std::string::npos || !kind) {
            std::fprintf(stderr, "DRAVIX_MACHINE_FAULT: KIND KEY expected, not \"%s\"\n", fault);
            return 125;
        }
        faulting->Fail(text.substr(space + 1), *kind);
    }
    std::unique_ptr<E2e::OutputHooks> hooks;
    char const* const swap = std::getenv("DRAVIX_MACHINE_SWAP_PART");
    char const* const swapChecked = std::getenv("DRAVIX_MACHINE_SWAP_CHECKED");
    char const* const moveFolder = std::getenv("DRAVIX_MACHINE_MOVE_FOLDER");
    bool const failFolderSync = std::getenv("DRAVIX_MACHINE_FAIL_FOLDER_SYNC") != nullptr;
    char const* const raise = std::getenv("DRAVIX_MACHINE_RAISE");
    if (swap != nullptr || swapChecked != nullptr || moveFolder != nullptr || failFolderSync || raise != nullptr) {
        hooks = std::make_unique<E2e::OutputHooks>(Core::SysMod::Platform::Current());
    }
    if (swap != nullptr) {
        hooks->SwapPartFile(std::string(swap) == "file" ? std::string() : std::string(swap));
    }
    if (swapChecked != nullptr) {
        hooks->SwapPartFileAfterCheck(swapChecked);
    }
    if (moveFolder != nullptr) {
        hooks->MoveFolderBeforeCheck(moveFolder);
    }
    if (failFolderSync) {
        hooks->FailFolderSync();
    }
    if (raise != nullptr) {
        std::string const text = raise;
        std::size_t const space = text.find(' ');
        int const signal = SignalNamed(text.substr(0, space));
        std::string const moment = space == std::string::npos ? std::string() : text.substr(space + 1);
        if (signal == 0 || (moment != "command" && moment != "write")) {
            std::fprintf(stderr, "DRAVIX_MACHINE_RAISE: SIGNAL command|write expected, not \"%s\"\n", raise);
            return 125;
        }
        hooks->RaiseAt(moment == "command" ? E2e::OutputHooks::Moment::FIRST_COMMAND
                                           : E2e::OutputHooks::Moment::FIRST_WRITE,
                       signal);
    }
    for (int const descriptor : closedAtStart) {
        ::close(descriptor);
    }
    int const code = TVDIAGCLI_PRIVATE::RunFrontEnd(static_cast<int>(arguments.size() - 1), arguments.data());
    std::fflush(stdout);
    if (targetOpcodes != nullptr) {
        Sim::SetCommandRecorder(nullptr);
        for (std::string const& line : received) {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
        for (auto const& device : machine->Devices()) {
            auto const adapter = std::dynamic_pointer_cast<Sim::CsmiDevice>(device);
            for (Sim::CsmiCall const& call : adapter ? adapter->Calls() : std::vector<Sim::CsmiCall>()) {
                if (call.code == 0xCC770031u || call.code == 0xCC770032u) {
                    std::fprintf(stderr, "csmi %s\n", call.code == 0xCC770031u ? "pause" : "resume");
                }
            }
        }
    }
    if (char const* opcodes = std::getenv("DRAVIX_MACHINE_OPCODE"); opcodes != nullptr) {
        std::set<unsigned long> const wanted = OpcodeList(opcodes);
        for (std::size_t index = 0; index < machine->Controllers().size(); ++index) {
            if (wanted.count(0x68) != 0) {
                for (Sim::TunnelledCommand const& request : machine->Controllers()[index]->Tunnelled()) {
                    if (request.controlCode == 22 && request.payload.size() > 28) {
                        std::fprintf(stderr, "controller %zu link-errors phy %u\n", index, request.payload[28]);
                    }
                }
            }
            for (Sim::BmicCommand const& command : machine->Controllers()[index]->BmicCommands()) {
                if (wanted.count(command.opcode) == 0) {
                    continue;
                }
                std::fprintf(stderr, "controller %zu cdb", index);
                for (std::uint8_t byte : command.cdb) {
                    std::fprintf(stderr, " %02X", byte);
                }
                std::fprintf(stderr, "\n");
            }
        }
    }
    if (std::getenv("DRAVIX_MACHINE_COMMANDS") != nullptr) {
        for (std::string const& command : faulting->Commands()) {
            std::fprintf(stderr, "command %s\n", command.c_str());
        }
    }
    if (fault != nullptr) {
        std::fprintf(stderr, "fault sent %u times\n", faulting->Failed());
        std::fprintf(stderr, "fault sent %u times once the answers stood\n", faulting->FailedOnceAnswersStood());
        if (std::string(fault).rfind("short ", 0) == 0) {
            std::fprintf(stderr, "fault shortened %u answers\n", faulting->Shortened());
        }
    }
    if (std::getenv("DRAVIX_MACHINE_KEYS") != nullptr) {
        for (std::size_t index = 0; index < machine->Controllers().size(); ++index) {
            std::set<Sim::BmicKey> listed;
            for (Sim::BmicCommand const& command : machine->Controllers()[index]->BmicCommands()) {
                Sim::BmicKey const key{command.opcode, command.parameter, command.driveIndex};
                if (listed.insert(key).second) {
                    std::fprintf(stderr, "controller %zu key %02X %08X %04X\n", index, key.opcode, key.parameter,
                                 key.index);
                }
            }
        }
    }
    if (recorder) {
        Common::DebugLogger::UnRegisterAllDebugOutputStreams();
        for (std::string const& name : PerformedOperations(recorder->text)) {
            std::fprintf(stderr, "performed %s\n", name.c_str());
        }
    }
    if (std::getenv("DRAVIX_MACHINE_HEAP") != nullptr) {
        if (countHeap) {
            std::fprintf(stderr, "heap peak %lld bytes\n", static_cast<long long>(HeapPeak()));
        } else {
            std::fprintf(stderr, "heap peak unknown\n");
        }
    }
    if (std::getenv("DRAVIX_MACHINE_SLEEPS") != nullptr) {
        // What the program slept, by length: where a slow run spends its time.
        std::map<std::uint32_t, unsigned> sleeps;
        for (std::uint32_t milliseconds : machine->Platform().Sleeps()) {
            ++sleeps[milliseconds];
        }
        for (auto const& [milliseconds, count] : sleeps) {
            std::fprintf(stderr, "slept %u x %u ms\n", count, milliseconds);
        }
    }
    return code;
}
