// A whole report run on the fault machine never flashes: the tool starts
// the flash module (its flash-error status is live) but attaches no flash
// operation, so no state-changing firmware command reaches a controller.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "FrontEndRunner.h"
#include "cli/FrontEnd.h"
#include "common/ArchiveMember.h"
#include "common/ProgramPath.h"
#include "common/archive/Compression.h"
#include "core/tree/Device.h"
#include "core/tree/ModRoot.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "flash/FlashRegistrationRows.h"
#include "sdl/SDLGlobals.h"
#include "sim/drivers/CsmiDevice.h"
#include "sim/drivers/NvmeDevice.h"
#include "sim/machines/SimulatedMachine.h"
#include "sim/targets/ScsiTarget.h"

namespace {

namespace Logs = Interface::DiagnosticMod::ArrayController;

using TestFiles::ArchiveMember;
using TestFiles::ReadWholeFile;

// The fault machine with one more fault: the crash-dump size read of the
// slot-4 controller (77h, log type 1) answers the flash error every time.
// It also gets the adapters of the host-adapter machine (a CSMI adapter with
// SAS and SATA disks, NVMe namespaces) and a tape drive.
std::string faultMachineWithFlashError()
{
    nlohmann::json machine = nlohmann::json::parse(ReadWholeFile(programRelativePath(DRAVIX_E2E_MACHINES "/faults.json")));
    machine["controllers"][0]["faults"].push_back({{"opcode", "0x77"}, {"index", 1}, {"kind", "flashError"}});
    nlohmann::json const adapters = nlohmann::json::parse(ReadWholeFile(programRelativePath(DRAVIX_E2E_MACHINES "/hba.json")));
    machine["hostAdapters"] = adapters["hostAdapters"];
    // Their disks named apart from the controller's drives.
    std::uint64_t name = 0x5000C0F00B000000u;
    for (nlohmann::json& adapter : machine["hostAdapters"]) {
        for (nlohmann::json& disk : adapter["disks"]) {
            if (!disk.contains("worldWideName")) {
                disk["worldWideName"] = name += 0x10;
            }
        }
    }
    machine["nvme"] = adapters["nvme"];
    machine["controllers"][0]["tapes"] = nlohmann::json::parse(
        R"([{"number": 9, "vendor": "DRAVSIM", "product": "SIM TAPE", "serial": "TAPE0009", "revision": "1.0"}])");
    return machine.dump();
}

// Whether a controller command changes firmware or device state: the
// firmware flash and activation commands, the soft reset, NVRAM writes
// (46h out), the image command of backplanes, carriers and cache modules
// (6Ch), pausing or resuming background activity, and the deferred drive
// update: its segments (36h), the queued update (37h) and its status read
// (27h).
bool changesFirmware(Sim::BmicCommand const& command)
{
    switch (command.opcode) {
    case 0xD2:
    case 0xD3:
    case 0xF7:
    case 0xFC:
    case 0x40:
    case 0x6C:
    case 0x98:
    case 0x99:
    case 0x36:
    case 0x37:
    case 0x27:
        return true;
    case 0xD4:
        return command.parameter != 3;
    case 0x46:
        return !command.cdb.empty() && command.cdb[0] == 0x27;
    default:
        return false;
    }
}

// In a child process of its own: loads the machine, runs `dravix -kvr`,
// then reports on standard output the exit code, every firmware-changing
// command any controller received, and the status the failing read gives
// in the same process.
std::string runReport(std::string const& archive)
{
    int pipe[2];
    if (::pipe(pipe) != 0) {
        return "no pipe";
    }
    std::fflush(stdout);
    pid_t const child = ::fork();
    if (child == 0) {
        ::dup2(pipe[1], 1);
        ::close(pipe[0]);
        ::close(pipe[1]);
        std::string error;
        std::unique_ptr<Sim::SimulatedMachine> machine = Sim::SimulatedMachine::FromText(faultMachineWithFlashError(), error);
        if (!machine) {
            std::printf("machine: %s\n", error.c_str());
            std::fflush(stdout);
            ::_exit(1);
        }
        // _exit skips the machine's destructor: its files are removed first.
        auto const end = [&machine](int code) {
            machine->Platform().Tree().RemoveFolder();
            ::_exit(code);
        };
        machine->Platform().SetSleepHook(
            [](std::uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::microseconds(milliseconds * 20)); });
        unsigned const downloadsBefore = Sim::FirmwareDownloadsReceived();
        std::vector<char const*> argv = {"dravix", "-kvr", "-f", archive.c_str(), nullptr};
        int const code = TVDIAGCLI_PRIVATE::RunFrontEnd(4, argv.data());
        std::fflush(stdout);
        std::printf("\ncode %d\n", code);
        for (auto const& controller : machine->Controllers()) {
            for (Sim::BmicCommand const& command : controller->BmicCommands()) {
                if (changesFirmware(command)) {
                    std::printf("sent %02X/%X\n", command.opcode, command.parameter);
                }
            }
        }
        if (Sim::FirmwareDownloadsReceived() != downloadsBefore) {
            std::printf("firmware downloads %u\n", Sim::FirmwareDownloadsReceived() - downloadsBefore);
        }
        std::size_t nvmeDevices = 0;
        for (auto const& device : machine->Devices()) {
            if (auto const nvme = std::dynamic_pointer_cast<Sim::NvmeDevice>(device)) {
                ++nvmeDevices;
                for (std::vector<std::uint8_t> const& command : nvme->Commands()) {
                    if (command[0] == 0x10 || command[0] == 0x11) {
                        std::printf("nvme %02X\n", command[0]);
                    }
                }
            }
        }
        if (nvmeDevices == 0) {
            std::printf("no NVMe device\n");
        }
        std::size_t adapters = 0;
        for (auto const& device : machine->Devices()) {
            if (auto const csmi = std::dynamic_pointer_cast<Sim::CsmiDevice>(device)) {
                ++adapters;
                for (Sim::CsmiCall const& call : csmi->Calls()) {
                    if (call.code == 0xCC770031u || call.code == 0xCC770032u) {
                        std::printf("csmi %08X\n", call.code);
                    }
                }
            }
        }
        if (adapters == 0) {
            std::printf("no CSMI adapter\n");
        }
        // The crash-dump read again, on the report's own tree.
        auto const root = TVKSDL_PRIVATE::SDLGlobals().rootDevice;
        if (!root) {
            std::printf("no tree\n");
            std::fflush(stdout);
            end(0);
        }
        for (auto it = root->beginChild(); it != root->endChild(); ++it) {
            auto const operation = (*it)->getOperation(Logs::OPERATION_READ_DEBUG_LOG);
            if (!operation || (*it)->getValueFor("ATTR_NAME_SLOT") != "4") {
                continue;
            }
            operation->ClearArgumentList();
            operation->SetArgument(Core::DeviceOperation::ArgumentEntry(
                Core::DeviceOperation::ACTION_VALUE,
                Core::DeviceOperation::Argument(Logs::ATTR_NAME_LOG_TYPE,
                                                Core::AttributeValue(Logs::ATTR_VALUE_LOG_TYPE_LAST_CRASH_DUMP))));
            std::printf("read %s\n", (*it)->perform(operation).getValueFor("ATTR_NAME_STATUS").c_str());
        }
        std::fflush(stdout);
        end(0);
    }
    ::close(pipe[1]);
    std::string out;
    char buffer[4096];
    for (long got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;) {
        out.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return out;
}

TEST(FlashSafety, ReportRunSendsNoFirmwareCommandAndKnowsTheFlashError)
{
    FrontEndTest::Scratch scratch;
    std::string const archive = scratch / "faults";
    std::string const out = runReport(archive);
    std::string const tail = out.substr(out.find("\ncode ") == std::string::npos ? 0 : out.find("\ncode "));
    EXPECT_EQ(tail, "\ncode 0\nread ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR\n");

    std::string const dump = ArchiveMember(archive + ".zip", "mirtapiDump.txt");
    ASSERT_FALSE(dump.empty());
    // Operations are listed by their readable names.
    auto readable = [](char const* name) {
        std::string text;
        Schema::TranslateOperation(name, text);
        return "\t\t" + text + "\n";
    };
    EXPECT_NE(dump.find(readable(Logs::OPERATION_READ_DEBUG_LOG)), std::string::npos);
    for (FlashRegistration::Row const& row : FlashRegistration::ROWS) {
        EXPECT_EQ(dump.find(readable(row.name)), std::string::npos) << row.name;
        EXPECT_EQ(dump.find(row.name), std::string::npos) << row.name;
    }
    EXPECT_FALSE(ArchiveMember(archive + ".zip", "KVRReport.xml").empty());
}

} // namespace
