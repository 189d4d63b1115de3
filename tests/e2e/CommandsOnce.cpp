// Every e2e machine's full report (-kvr) asks each device each question
// once: no command goes to a device node again after the node answered it
// with an answer the command cache keeps (good data, and every failure: a
// refusal, an error, BUSY, a transport failure), unless a command that is
// no read came between (which empties the cache), and no device node is
// opened twice while its first descriptor still works, nor looked for again
// once it was found missing. An answer that says the device is coming up
// (not ready, unit attention) may be asked again: the controller command
// retries those on purpose, and so does the system layer a request the
// driver answers EBUSY or EAGAIN.
//
// Each machine runs in a child process of its own (the front end keeps
// process-wide state). The commands are watched at the system seam, as the
// devices receive them, so every road counts: SG_IO (sg and bsg), the RAID
// driver's pass-through, NVMe admin commands, CSMI requests.
//
// A failed read costs one send too: with the logical drive configuration
// reads (50h) that discovery's scan, its walks and the controller
// information read all send failing each way the fault platform offers
// (e2e/FaultingPlatform.h), each is sent once in the report, but for the
// answers that say the device is coming up, which the controller command
// retries (their retries must go out). The node vanishing is not among the
// ways: nothing after it reaches the controller.
//
//   dravix-e2e-commands-once MACHINES_DIR [--skip NAME,NAME]

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <linux/bsg.h>
#include <linux/cciss_ioctl.h>
#include <linux/nvme_ioctl.h>
#include <scsi/sg.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/FrontEnd.h"
#include "e2e/FaultingPlatform.h"
#include "sim/machines/SimulatedMachine.h"
#include "sim/platform/CountingPlatform.h"

namespace {

std::string g_machines;
std::set<std::string> g_skipped;

std::string Hex(const void* bytes, std::size_t length)
{
    std::string text;
    char digits[4];
    for (std::size_t index = 0; index < length; ++index) {
        std::snprintf(digits, sizeof digits, "%02X", static_cast<const std::uint8_t*>(bytes)[index]);
        text += digits;
    }
    return text;
}

// The sense key and ASC of fixed or descriptor sense data; 0 without sense.
std::pair<std::uint8_t, std::uint8_t> SenseKeyAndAsc(const std::uint8_t* sense, std::size_t length)
{
    if (sense == nullptr || length < 3) {
        return {0, 0};
    }
    const std::uint8_t code = sense[0] & 0x7F;
    if (code == 0x72 || code == 0x73) {
        return {static_cast<std::uint8_t>(sense[1] & 0x0F), sense[2]};
    }
    return {static_cast<std::uint8_t>(sense[2] & 0x0F), length > 12 ? sense[12] : std::uint8_t{0}};
}

constexpr std::uint8_t CHECK_CONDITION = 0x02;
constexpr std::uint8_t NOT_READY = 0x02;
constexpr std::uint8_t ILLEGAL_REQUEST = 0x05;
constexpr std::uint8_t UNIT_ATTENTION = 0x06;
constexpr std::uint8_t LOGICAL_UNIT_NOT_READY = 0x04;

// A SCSI answer the cache keeps: any but one that says the device is coming
// up (UNIT ATTENTION; NOT READY or ILLEGAL REQUEST with ASC 04h), which
// the controller command retries.
bool KeptScsi(std::uint8_t status, const std::uint8_t* sense, std::size_t senseLength)
{
    if (status != CHECK_CONDITION) {
        return true;
    }
    const auto [key, asc] = SenseKeyAndAsc(sense, senseLength);
    return !(key == UNIT_ATTENTION || (asc == LOGICAL_UNIT_NOT_READY && (key == NOT_READY || key == ILLEGAL_REQUEST)));
}

// One request as the device node received it: what it asks (never its
// buffers' addresses) and what kind it is. A read may be answered from
// memory; a write changes the device (its answers are asked again after
// it); a control request (pause or resume background activity) is neither.
enum class RequestKind { READ, WRITE, CONTROL };

struct Request {
    std::string what;
    RequestKind kind = RequestKind::READ;
    std::uint8_t opcode = 0;  // a SCSI command's operation code
};

RequestKind ReadOrWrite(bool read)
{
    return read ? RequestKind::READ : RequestKind::WRITE;
}

std::string DataOut(const void* data, std::size_t length)
{
    // What a write carries is part of the question; a short digest of it.
    std::uint64_t hash = 14695981039346656037ull;
    for (std::size_t index = 0; index < length && data != nullptr; ++index) {
        hash = (hash ^ static_cast<const std::uint8_t*>(data)[index]) * 1099511628211ull;
    }
    char text[24];
    std::snprintf(text, sizeof text, " out %016llX", static_cast<unsigned long long>(hash));
    return text;
}

Request Describe(unsigned long code, const void* argument)
{
    char prefix[24];
    std::snprintf(prefix, sizeof prefix, "req %08lX ", code);
    Request request{prefix};
    if (argument == nullptr) {
        return request;
    }
    if (code == SG_IO) {
        std::int32_t tag;
        std::memcpy(&tag, argument, sizeof tag);
        if (tag == 'S') {
            const auto* header = static_cast<const sg_io_hdr_t*>(argument);
            request.opcode = header->cmd_len != 0 ? header->cmdp[0] : 0;
            request.what += "SG_IO cdb " + Hex(header->cmdp, header->cmd_len) + " dir " +
                            std::to_string(header->dxfer_direction) + " len " + std::to_string(header->dxfer_len);
            request.kind = ReadOrWrite(header->dxfer_direction == SG_DXFER_FROM_DEV);
            if (header->dxfer_direction == SG_DXFER_TO_DEV || header->dxfer_direction == SG_DXFER_TO_FROM_DEV) {
                request.what += DataOut(header->dxferp, header->dxfer_len);
            }
        } else if (tag == 'Q') {
            const auto* header = static_cast<const sg_io_v4*>(argument);
            request.opcode = header->request_len != 0
                                 ? *reinterpret_cast<const std::uint8_t*>(static_cast<std::uintptr_t>(header->request))
                                 : 0;
            request.what += "BSG cdb " +
                            Hex(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(header->request)),
                                header->request_len) +
                            " in " + std::to_string(header->din_xfer_len) + " out " +
                            std::to_string(header->dout_xfer_len);
            request.kind = ReadOrWrite(header->din_xfer_len != 0 && header->dout_xfer_len == 0);
            if (header->dout_xfer_len != 0) {
                request.what += DataOut(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(header->dout_xferp)),
                                        header->dout_xfer_len);
            }
        }
        return request;
    }
    if (code == CCISS_PASSTHRU || code == CCISS_BIG_PASSTHRU) {
        const bool big = code == CCISS_BIG_PASSTHRU;
        const auto* normal = static_cast<const IOCTL_Command_struct*>(argument);
        const auto* large = static_cast<const BIG_IOCTL_Command_struct*>(argument);
        const RequestBlock_struct& block = big ? large->Request : normal->Request;
        const LUNAddr_struct& lun = big ? large->LUN_info : normal->LUN_info;
        const std::size_t length = big ? large->buf_size : normal->buf_size;
        const void* buffer = big ? static_cast<const void*>(large->buf) : static_cast<const void*>(normal->buf);
        request.opcode = block.CDB[0];
        request.what += "CISS lun " + Hex(&lun, sizeof lun) + " type " + std::to_string(block.Type.Type) +
                        " dir " + std::to_string(block.Type.Direction) + " cdb " +
                        Hex(block.CDB, std::min<std::size_t>(block.CDBLen, sizeof block.CDB)) + " len " +
                        std::to_string(length);
        request.kind = ReadOrWrite(block.Type.Type == TYPE_CMD && block.Type.Direction == XFER_READ);
        if (block.Type.Direction == XFER_WRITE || block.Type.Direction == XFER_RSVD) {
            request.what += DataOut(buffer, length);
        }
        return request;
    }
    if (code == NVME_IOCTL_ADMIN_CMD) {
        const auto* command = static_cast<const nvme_admin_cmd*>(argument);
        request.what += "NVMe admin " + std::to_string(command->opcode) + " flags " +
                        std::to_string(command->flags) + " nsid " + std::to_string(command->nsid) + " cdw " +
                        std::to_string(command->cdw2) + " " + std::to_string(command->cdw3) + " " +
                        std::to_string(command->cdw10) + " " + std::to_string(command->cdw11) + " " +
                        std::to_string(command->cdw12) + " " + std::to_string(command->cdw13) + " " +
                        std::to_string(command->cdw14) + " " + std::to_string(command->cdw15) + " len " +
                        std::to_string(command->data_len);
        // Opcodes with bit 1 set bring data to the host; bit 0 sends it.
        request.kind = ReadOrWrite((command->opcode & 0x01) == 0);
        return request;
    }
    if ((code & 0xFFFF0000u) == 0xCC770000u) {
        // CSMI: the buffer as sent (its output fields are still zero), the
        // driver's return code left out: the header and the request's
        // parameters (an SSP pass-through's up to its data length), then
        // a digest of the rest (what a write sends).
        constexpr std::size_t PARAMETERS = 92;
        std::uint32_t length = 0;
        std::memcpy(&length, static_cast<const std::uint8_t*>(argument) + 4, sizeof length);
        std::vector<std::uint8_t> bytes(static_cast<const std::uint8_t*>(argument),
                                        static_cast<const std::uint8_t*>(argument) + std::max<std::uint32_t>(length, 20));
        std::memset(bytes.data() + 8, 0, 4);
        request.what += "CSMI " + Hex(bytes.data(), std::min(bytes.size(), PARAMETERS));
        if (bytes.size() > PARAMETERS) {
            request.what += DataOut(bytes.data() + PARAMETERS, bytes.size() - PARAMETERS);
        }
        if (code == 0xCC770031u || code == 0xCC770032u) {
            request.kind = RequestKind::CONTROL;
        } else if (code == 0xCC770018u && bytes.size() > 64) {  // SSP pass-through: its flags
            request.opcode = bytes[44];
            std::uint32_t flags = 0;
            std::memcpy(&flags, bytes.data() + 60, sizeof flags);
            request.kind = ReadOrWrite(flags == 1);
        }
        return request;
    }
    return request;
}

// Whether the answer (the ioctl's result, its errno and the record it
// filled) is one the cache keeps: a request the driver refused as busy
// (EBUSY, EAGAIN) is sent again by the system layer's own retries.
bool Kept(unsigned long code, const void* argument, int result, int error)
{
    if (result < 0) {
        return error != EBUSY && error != EAGAIN;
    }
    if (argument == nullptr) {
        return true;
    }
    if (code == SG_IO) {
        std::int32_t tag;
        std::memcpy(&tag, argument, sizeof tag);
        if (tag == 'S') {
            const auto* header = static_cast<const sg_io_hdr_t*>(argument);
            return KeptScsi(header->status, header->sbp, header->sb_len_wr);
        }
        if (tag == 'Q') {
            const auto* header = static_cast<const sg_io_v4*>(argument);
            return KeptScsi(static_cast<std::uint8_t>(header->device_status),
                            reinterpret_cast<const std::uint8_t*>(static_cast<std::uintptr_t>(header->response)),
                            header->response_len);
        }
        return true;
    }
    if (code == CCISS_PASSTHRU || code == CCISS_BIG_PASSTHRU) {
        const ErrorInfo_struct& info = code == CCISS_BIG_PASSTHRU
                                           ? static_cast<const BIG_IOCTL_Command_struct*>(argument)->error_info
                                           : static_cast<const IOCTL_Command_struct*>(argument)->error_info;
        return KeptScsi(info.ScsiStatus, info.SenseInfo, std::min<std::size_t>(info.SenseLen, sizeof info.SenseInfo));
    }
    if ((code & 0xFFFF0000u) == 0xCC770000u && code == 0xCC770018u) {
        const auto* bytes = static_cast<const std::uint8_t*>(argument);
        const std::size_t senseLength = (std::size_t{bytes[98]} << 8) | bytes[99];
        return KeptScsi(bytes[97], bytes + 100, std::min<std::size_t>(senseLength, 256));
    }
    return true;
}

// The seam between the program and the simulated machine, watched.
class WatchingPlatform : public Sim::CountingPlatform {
public:
    using Sim::CountingPlatform::CountingPlatform;

    int Open(const std::string& path, int flags) override
    {
        const int descriptor = Sim::CountingPlatform::Open(path, flags);
        const int error = errno;
        std::lock_guard<std::mutex> lock(m_mutex);
        Node& node = m_nodes[path];
        if (descriptor >= 0) {
            if (node.opens++ != 0 && !node.gone) {
                m_reopened.push_back(path);
            }
            node.gone = false;
            node.missing = false;
            m_open[descriptor] = path;
        } else if (error == ENOENT) {
            // A node that is not there is looked for once.
            if (node.missing) {
                m_reopened.push_back(path + " (missing)");
            }
            node.missing = true;
        }
        errno = error;
        return descriptor;
    }

    int Close(int descriptor) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open.erase(descriptor);
        }
        return Sim::CountingPlatform::Close(descriptor);
    }

    int Ioctl(int descriptor, unsigned long widened, void* argument) override
    {
        // The request travels as an int widened to long: its low 32 bits.
        const unsigned long code = static_cast<std::uint32_t>(widened);
        const Request request = Describe(code, argument);
        const int result = Sim::CountingPlatform::Ioctl(descriptor, widened, argument);
        const int error = errno;
        const bool kept = Kept(code, argument, result, error);
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto path = m_open.find(descriptor);
        if (path != m_open.end()) {
            Node& node = m_nodes[path->second];
            ++m_commands;
            m_distinct.insert(path->second + " " + request.what);
            if (request.kind == RequestKind::WRITE) {
                node.kept.clear();
            } else if (request.kind == RequestKind::READ && node.kept.count(request.what) != 0) {
                m_repeated.push_back(path->second + " " + request.what);
            } else if (request.kind == RequestKind::READ && kept) {
                node.kept.insert(request.what);
            }
            // A node the system reports gone is opened again on purpose.
            node.gone = node.gone || (result < 0 && (error == ENODEV || error == ENXIO || error == EBADF));
        }
        errno = error;
        return result;
    }

    // "commands N distinct M", then "repeated ..." and "reopened ..." lines.
    std::string Findings()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::string text =
            "commands " + std::to_string(m_commands) + " distinct " + std::to_string(m_distinct.size()) + "\n";
        for (const std::string& line : m_repeated) {
            text += "repeated " + line + "\n";
        }
        for (const std::string& line : m_reopened) {
            text += "reopened " + line + "\n";
        }
        return text;
    }

private:
    struct Node {
        unsigned opens = 0;
        bool gone = false;
        bool missing = false;  // the last open found no node
        std::set<std::string> kept;  // read questions answered for keeps since the last write
    };
    std::mutex m_mutex;
    std::map<std::string, Node> m_nodes;
    std::map<int, std::string> m_open;
    unsigned long long m_commands = 0;
    std::set<std::string> m_distinct;
    std::vector<std::string> m_repeated;
    std::vector<std::string> m_reopened;
};

// What a child does with the machine it loaded: the text it answers.
using Work = std::function<std::string(Sim::SimulatedMachine&)>;

// The full report (-kvr) of the machine whose platform is current; its exit
// code.
int Report()
{
    const char* arguments[] = {"dravix", "-kvr", "-f", "report", nullptr};
    return TVDIAGCLI_PRIVATE::RunFrontEnd(4, arguments);
}

// The child: loads the machine, works on it in `directory` with standard
// output silenced, and writes what the work answers to `out`. The
// program's sleeps (the front end's polls, the retry pauses) last
// `microsecondsPerMillisecond` of their time.
int Child(const std::string& machinePath, const std::string& directory, int out, const Work& work,
          unsigned microsecondsPerMillisecond)
{
    std::string error;
    std::unique_ptr<Sim::SimulatedMachine> machine = Sim::SimulatedMachine::Load(machinePath, error);
    if (!machine) {
        std::fprintf(stderr, "%s: %s\n", machinePath.c_str(), error.c_str());
        return 125;
    }
    machine->Platform().SetSleepHook([microsecondsPerMillisecond](std::uint32_t milliseconds) {
        std::this_thread::sleep_for(std::chrono::microseconds(milliseconds * microsecondsPerMillisecond));
    });
    if (::chdir(directory.c_str()) != 0) {
        return 125;
    }
    const int quiet = ::open("/dev/null", O_WRONLY);
    std::fflush(stdout);
    ::dup2(quiet, 1);
    const std::string findings = work(*machine);
    for (std::size_t written = 0; written < findings.size();) {
        const long now = ::write(out, findings.data() + written, findings.size() - written);
        if (now <= 0) {
            break;
        }
        written += static_cast<std::size_t>(now);
    }
    return 0;
}

// The machine's report watched: "exit N", then the findings.
std::string Watch(Sim::SimulatedMachine&)
{
    std::string findings;
    int code = 0;
    {
        WatchingPlatform watch(Core::SysMod::Platform::Current());
        const Core::SysMod::ScopedPlatform installed(watch);
        code = Report();
        findings = watch.Findings();
    }
    return "exit " + std::to_string(code) + "\n" + findings;
}

// What `work` answers on the machine, from a child process.
std::string InChild(const std::string& machinePath, const Work& work, unsigned microsecondsPerMillisecond = 20)
{
    char scratch[] = "/tmp/dravix-once-XXXXXX";
    if (::mkdtemp(scratch) == nullptr) {
        return "no scratch folder";
    }
    const std::string directory = scratch;
    int pipe[2];
    if (::pipe(pipe) != 0) {
        return "no pipe";
    }
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        const int status = Child(machinePath, directory, pipe[1], work, microsecondsPerMillisecond);
        std::fflush(stderr);
        ::_exit(status);
    }
    ::close(pipe[1]);
    std::string text;
    char buffer[4096];
    for (long got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        text += "child ended with status " + std::to_string(status) + "\n";
    }
    return text;
}

// The findings of one machine's report, from a child process.
std::string RunReport(const std::string& machinePath)
{
    return InChild(machinePath, Watch);
}

// The machines of the folder, in name order, but the skipped ones.
std::vector<std::string> Machines()
{
    std::vector<std::string> names;
    if (DIR* folder = ::opendir(g_machines.c_str())) {
        while (const dirent* entry = ::readdir(folder)) {
            const std::string name = entry->d_name;
            if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0) {
                names.push_back(name.substr(0, name.size() - 5));
            }
        }
        ::closedir(folder);
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(CommandsOnce, EveryMachinesReportAsksEachDeviceEachQuestionOnce)
{
    const std::vector<std::string> all = Machines();
    ASSERT_FALSE(all.empty()) << "no machine in " << g_machines;
    // A skipped name must be a machine: a misspelt one would skip nothing
    // while it seems to skip something.
    for (const std::string& name : g_skipped) {
        EXPECT_TRUE(std::find(all.begin(), all.end(), name) != all.end()) << "no machine " << name << " to skip";
    }
    std::vector<std::string> machines;
    std::copy_if(all.begin(), all.end(), std::back_inserter(machines),
                 [](const std::string& name) { return g_skipped.count(name) == 0; });
    ASSERT_FALSE(machines.empty()) << "every machine skipped";
    for (const std::string& name : machines) {
        SCOPED_TRACE(name);
        const std::string findings = RunReport(g_machines + "/" + name + ".json");
        std::istringstream lines(findings);
        std::string line;
        bool exited = false;
        unsigned long long commands = 0;
        while (std::getline(lines, line)) {
            if (line.rfind("exit ", 0) == 0) {
                exited = true;
            } else if (line.rfind("commands ", 0) == 0) {
                commands = std::strtoull(line.c_str() + 9, nullptr, 10);
                std::printf("%-12s %s\n", name.c_str(), line.c_str());
            } else {
                ADD_FAILURE() << name << ": " << line;
            }
        }
        EXPECT_TRUE(exited) << findings;
        // The empty machine has no device to ask; every other one has.
        if (name != "empty") {
            EXPECT_GT(commands, 0u) << "the report sent no command: the watch saw nothing";
        }
    }
}

// The ways the fault platform fails a controller's read, and whether the
// controller command retries the answer (it says the device is coming up):
// the node vanishing is left out, since nothing after it reaches the
// controller.
struct Way {
    const char* name;
    bool retried;
};
constexpr Way WAYS[] = {
    {"transport", false},  {"hostError", false},     {"commandStatus", false}, {"busy", false},
    {"mediumError", false}, {"hardwareError", false}, {"short", false},         {"garbage", false},
    {"notReady", true},     {"unitAttention", true},
};

// The fault platform's key of a logical drive configuration read (50h) to
// the controller itself: "ciss NODE 0000000000000000 26NN........50....".
bool IsConfigurationRead(const std::string& key)
{
    std::istringstream words(key);
    std::string road, node, lun, cdb;
    words >> road >> node >> lun >> cdb;
    return road == "ciss" && lun == std::string(16, '0') && cdb.size() == 20 && cdb.compare(0, 2, "26") == 0 &&
           cdb.compare(12, 2, "50") == 0;
}

// The machine's device listing (its discovery) with nothing failing: the
// keys of the configuration reads it sent, one a line.
std::string ConfigurationReads(Sim::SimulatedMachine&)
{
    E2e::FaultingPlatform listing(Core::SysMod::Platform::Current());
    const char* arguments[] = {"dravix", nullptr};
    TVDIAGCLI_PRIVATE::RunFrontEnd(1, arguments);
    std::string keys;
    for (const std::string& command : listing.Commands()) {
        const std::string key = command.substr(0, command.find('\t'));
        if (IsConfigurationRead(key)) {
            keys += key + "\n";
        }
    }
    return keys;
}

// The key of the configuration read of logical drive `number` to the node
// of `key`, another such read.
std::string ConfigurationReadOf(const std::string& key, std::size_t number)
{
    char low[3], high[3];
    std::snprintf(low, sizeof low, "%02zX", number & 0xFF);
    std::snprintf(high, sizeof high, "%02zX", (number >> 8) & 0xFF);
    const std::size_t cdb = key.rfind(' ') + 1;
    std::string made = key;
    made.replace(cdb + 2, 2, low);
    made.replace(cdb + 18, 2, high);
    return made;
}

// The machine's report with each of `faults` (a key and the way it fails)
// failing every time: "exit N", then "sent N WAY KEY" for each.
std::string FailedReport(const std::vector<std::pair<std::string, const Way*>>& faults)
{
    // One fault platform a key, each in front of the one before.
    std::vector<std::unique_ptr<E2e::FaultingPlatform>> failing;
    for (const auto& [key, way] : faults) {
        failing.push_back(std::make_unique<E2e::FaultingPlatform>(Core::SysMod::Platform::Current()));
        failing.back()->Fail(key, *E2e::FaultKindNamed(way->name));
    }
    std::string text = "exit " + std::to_string(Report()) + "\n";
    for (std::size_t index = 0; index < faults.size(); ++index) {
        text += "sent " + std::to_string(failing[index]->Failed()) + " " + faults[index].second->name + " " +
                faults[index].first + "\n";
    }
    while (!failing.empty()) {
        failing.pop_back();  // the last installed is the first to go
    }
    return text;
}

// In one report of each machine every configuration read the listing
// sent fails, each number another way, and so do those of the numbers that
// follow, up to one a way: with the configurations unread, every walk reads
// on past them. The ways start at another one on each machine, so that
// each way fails a configured logical drive's read on one of them.
TEST(CommandsOnce, AFailedLogicalDriveConfigurationReadIsSentOnceAReport)
{
    constexpr std::size_t WAY_COUNT = sizeof WAYS / sizeof WAYS[0];
    const std::pair<const char*, std::size_t> machines[] = {{"array8", 0}, {"gaps", 3}, {"faults", 8}};
    for (const auto& [name, firstWay] : machines) {
        if (g_skipped.count(name) != 0) {
            continue;
        }
        SCOPED_TRACE(name);
        const std::string machine = g_machines + "/" + name + ".json";
        std::vector<std::string> keys;
        // Sleeps last a thousandth of their time: a retry window, 0.1 s.
        constexpr unsigned QUICK = 1;
        std::istringstream lines(InChild(machine, ConfigurationReads, QUICK));
        for (std::string line; std::getline(lines, line);) {
            if (!IsConfigurationRead(line)) {
                ADD_FAILURE() << line;
            }
            keys.push_back(line);
        }
        ASSERT_FALSE(keys.empty()) << "the listing read no logical drive configuration";
        while (keys.size() < WAY_COUNT) {
            keys.push_back(ConfigurationReadOf(keys.front(), keys.size()));
        }
        std::vector<std::pair<std::string, const Way*>> faults;
        for (std::size_t index = 0; index < keys.size(); ++index) {
            faults.emplace_back(keys[index], &WAYS[(firstWay + index) % WAY_COUNT]);
        }
        std::istringstream report(
            InChild(machine, [&](Sim::SimulatedMachine&) { return FailedReport(faults); }, QUICK));
        std::size_t counted = 0;
        for (std::string line; std::getline(report, line);) {
            std::istringstream words(line);
            std::string what, way;
            unsigned sends = 0;
            words >> what;
            if (what == "exit") {
                EXPECT_EQ("exit 0", line);
                continue;
            }
            words >> sends >> way;
            std::string key;
            std::getline(words >> std::ws, key);
            ASSERT_EQ("sent", what) << line;
            ++counted;
            const bool retried = std::any_of(std::begin(WAYS), std::end(WAYS),
                                             [&](const Way& w) { return way == w.name && w.retried; });
            std::printf("%-8s %-14s %s sent %u\n", name, way.c_str(), key.c_str(), sends);
            if (retried) {
                // The controller command's retries go out: the answer may
                // change.
                EXPECT_GE(sends, 2u) << line;
            } else {
                EXPECT_EQ(1u, sends) << line;
            }
        }
        EXPECT_EQ(keys.size(), counted);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--skip" && index + 1 < argc) {
            std::stringstream names(argv[++index]);
            for (std::string name; std::getline(names, name, ',');) {
                g_skipped.insert(name);
            }
        } else {
            g_machines = argument;
        }
    }
    if (g_machines.empty()) {
        std::fprintf(stderr, "usage: %s MACHINES_DIR [--skip NAME,NAME]\n", argv[0]);
        return 2;
    }
    return RUN_ALL_TESTS();
}
