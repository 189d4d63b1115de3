// A whole report is one report operation: from device selection to the
// archive's last member every distinct command reaches a device once, and
// when the report ends nothing it learnt is left for a later call.

#include <gtest/gtest.h>

#include <linux/cciss_ioctl.h>
#include <linux/nvme_ioctl.h>
#include <scsi/sg.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "FrontEndRunner.h"
#include "cli/FrontEnd.h"
#include "command/cache/CommandCache.h"
#include "common/ProgramPath.h"
#include "sim/machines/SimulatedMachine.h"
#include "sysmod/sysfs/FileSystemSnapshot.h"
#include "sysmod/transport/DeviceNodeRun.h"

namespace {

// What was asked of which device: the request and the bytes that name it.
std::string commandKey(Sim::Device const& device, std::uint32_t request, void const* argument)
{
    std::string key = std::to_string(reinterpret_cast<std::uintptr_t>(&device)) + " " + std::to_string(request);
    auto add = [&](void const* bytes, std::size_t length) {
        key.append(static_cast<char const*>(bytes), length);
    };
    if (argument == nullptr) {
        return key;
    }
    if (request == CCISS_PASSTHRU) {
        auto const* command = static_cast<IOCTL_Command_struct const*>(argument);
        add(&command->LUN_info, sizeof command->LUN_info);
        add(command->Request.CDB, sizeof command->Request.CDB);
        key += std::to_string(command->buf_size);
    } else if (request == CCISS_BIG_PASSTHRU) {
        auto const* command = static_cast<BIG_IOCTL_Command_struct const*>(argument);
        add(&command->LUN_info, sizeof command->LUN_info);
        add(command->Request.CDB, sizeof command->Request.CDB);
        key += std::to_string(command->buf_size);
    } else if (request == SG_IO && *static_cast<std::int32_t const*>(argument) == 'S') {
        auto const* header = static_cast<sg_io_hdr_t const*>(argument);
        add(header->cmdp, header->cmd_len);
        key += std::to_string(header->dxfer_len);
    } else if ((request & 0xFFFF0000u) == 0xCC770000u) {
        // CSMI: the header and the request's parameters, without the
        // driver's return code.
        std::uint32_t length = 0;
        std::memcpy(&length, static_cast<std::uint8_t const*>(argument) + 4, sizeof length);
        std::string bytes(static_cast<char const*>(argument), 20 + std::min(length, 64u));
        bytes.replace(8, 4, 4, '\0');
        key += bytes;
    } else if (request == NVME_IOCTL_ADMIN_CMD) {
        auto const* command = static_cast<nvme_admin_cmd const*>(argument);
        key += std::to_string(command->opcode) + " " + std::to_string(command->nsid) + " " +
               std::to_string(command->cdw10) + " " + std::to_string(command->data_len);
    }
    return key;
}

// A READ LOG EXT in an ATA PASS-THROUGH (16) to a drive behind a
// controller.
bool readsAtaLog(std::uint32_t request, void const* argument)
{
    std::uint8_t const* cdb = nullptr;
    if (request == CCISS_PASSTHRU) {
        cdb = static_cast<IOCTL_Command_struct const*>(argument)->Request.CDB;
    } else if (request == CCISS_BIG_PASSTHRU) {
        cdb = static_cast<BIG_IOCTL_Command_struct const*>(argument)->Request.CDB;
    }
    return cdb != nullptr && cdb[0] == 0x85 && cdb[14] == 0x2F;
}

// In a child process: runs `dravix -kvr -f` on the machine and gives the
// exit code, whether a drive's ATA logs were read, each command sent more
// than once, and what is left afterwards.
std::string runReport(std::string const& machineName, std::string const& archive)
{
    return FrontEndTest::inChild([&] {
        std::string error;
        std::unique_ptr<Sim::SimulatedMachine> machine =
            Sim::SimulatedMachine::Load(programRelativePath(DRAVIX_E2E_MACHINES "/" + machineName), error);
        if (!machine) {
            std::printf("machine: %s\n", error.c_str());
            return 0;
        }
        machine->Platform().SetSleepHook([](std::uint32_t milliseconds) {
            std::this_thread::sleep_for(std::chrono::microseconds(milliseconds * 20));
        });
        std::mutex mutex;
        std::map<std::string, unsigned> sent;
        bool ataLogs = false;
        machine->Platform().SetIoctlObserver(
            [&](Sim::Device const& device, std::uint32_t request, void const* argument, std::uint64_t) {
                std::lock_guard<std::mutex> lock(mutex);
                ++sent[commandKey(device, request, argument)];
                ataLogs = ataLogs || readsAtaLog(request, argument);
            });
        std::fflush(stdout);
        int const console = ::dup(1);
        int const quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        char const* argv[] = {"dravix", "-kvr", "-f", archive.c_str(), nullptr};
        int const code = TVDIAGCLI_PRIVATE::RunFrontEnd(4, argv);
        std::fflush(stdout);
        ::dup2(console, 1);
        std::string text = "code " + std::to_string(code) + "\n";
        std::lock_guard<std::mutex> lock(mutex);
        text += "commands " + std::string(sent.empty() ? "none" : "some") + "\n";
        text += ataLogs ? "ata logs read\n" : "";
        for (auto const& [key, count] : sent) {
            if (count > 1) {
                text += "repeated x" + std::to_string(count) + ":";
                for (std::size_t at = key.find(' ') + 1; at < key.size(); ++at) {
                    char digits[4];
                    std::snprintf(digits, sizeof digits, " %02X", static_cast<unsigned char>(key[at]));
                    text += digits;
                }
                text += "\n";
            }
        }
        {
            std::lock_guard<std::mutex> cacheLock(CommandCacheMutex());
            text += ModRootCacheState().filled ? "adapter lists kept\n" : "";
        }
        text += Core::SysMod::DeviceNodeRun::KeptCount() != 0 ? "nodes kept\n" : "";
        text += Core::SysMod::FileSystemSnapshot::Current() ? "walk open\n" : "";
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }).out;
}

// A RAID controller with drives, logical drives and an enclosure processor:
// device selection, the report, its operation dump and the controller logs
// send each distinct command once, the ATA logs of its SATA drive too (read
// past the command cache).
TEST(ReportOperation, EveryCommandReachesItsDeviceOnceAndNothingOutlivesTheReport)
{
    FrontEndTest::Scratch scratch;
    EXPECT_EQ("code 0\ncommands some\nata logs read\n", runReport("array8.json", scratch / "report"));
}

// Host bus adapters with SAS and SATA disks and NVMe namespaces: each NVMe
// controller is identified once, and nothing is left behind either.
TEST(ReportOperation, HostBusAdaptersLeaveNothingBehind)
{
    FrontEndTest::Scratch scratch;
    std::string const out = runReport("hba.json", scratch / "report");
    EXPECT_EQ(0u, out.find("code 0\ncommands some\n")) << out;
    for (char const* left : {"adapter lists kept", "nodes kept", "walk open"}) {
        EXPECT_EQ(std::string::npos, out.find(left)) << left;
    }
    // The identify controller command (opcode 6, CNS 1) of an NVMe
    // controller, as the key names it.
    EXPECT_EQ(std::string::npos, out.find(": 33 32 32 35 39 36 34 30 39 37 36 20 30 20 31 20")) << out;
}

} // namespace
