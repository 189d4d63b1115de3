// dravix on a simulated machine: installs the machine described by the file
// given first, then runs the front end with the remaining arguments, as a
// user runs dravix on that machine. Test-only; never installed.
//
//   dravix-machine MACHINE.json [dravix arguments...]
//
// With DRAVIX_MACHINE_OPCODE=XX (hexadecimal; several separated by commas)
// set, every controller command of those opcodes the controllers received
// is listed on standard error after the run, one line each: "controller N
// cdb HEX...". Opcode 68 lists the link-error requests it carried (control
// code 22) as "controller N link-errors phy P".

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cli/FrontEnd.h"
#include "sim/SimulatedMachine.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s MACHINE.json [dravix arguments...]\n", argv[0]);
        return 125;
    }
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
    std::vector<char const*> arguments = {"dravix"};
    for (int index = 2; index < argc; ++index) {
        arguments.push_back(argv[index]);
    }
    arguments.push_back(nullptr);
    int const code = TVDIAGCLI_PRIVATE::RunFrontEnd(static_cast<int>(arguments.size() - 1), arguments.data());
    std::fflush(stdout);
    if (char const* opcodes = std::getenv("DRAVIX_MACHINE_OPCODE"); opcodes != nullptr) {
        std::set<unsigned long> wanted;
        for (char const* at = opcodes; *at != '\0';) {
            char* end = nullptr;
            wanted.insert(std::strtoul(at, &end, 16));
            at = *end == ',' ? end + 1 : end + std::strlen(end);
        }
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
