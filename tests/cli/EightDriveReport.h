#pragma once

// `dravix -kvr -f ARCHIVE` on the eight-drive end-to-end machine, in a child
// process, with its description changed by `change` and its loaded
// controller by `loaded` (either may be empty) before the front end runs.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FrontEndRunner.h"
#include "cli/FrontEnd.h"
#include "common/ArchiveMember.h"
#include "common/ProgramPath.h"
#include "sim/machines/SimulatedMachine.h"

namespace FrontEndTest {

inline Outcome eightDriveReport(std::string const& archive,
                                std::function<void(nlohmann::json& machine)> const& change,
                                std::function<void(Sim::CissController&)> const& loaded = {})
{
    return inChild([&] {
        nlohmann::json machine =
            nlohmann::json::parse(TestFiles::ReadWholeFile(programRelativePath(DRAVIX_E2E_MACHINES "/array8.json")));
        if (change) {
            change(machine);
        }
        std::string error;
        std::unique_ptr<Sim::SimulatedMachine> built = Sim::SimulatedMachine::FromText(machine.dump(), error);
        if (!built || built->Controllers().empty()) {
            std::printf("machine: %s\n", error.c_str());
            return 1;
        }
        if (loaded) {
            loaded(*built->Controllers().front());
        }
        built->Platform().SetSleepHook([](std::uint32_t) {});
        std::vector<char const*> argv = {"dravix", "-kvr", "-f", archive.c_str(), nullptr};
        std::FILE* const quiet = std::freopen("/dev/null", "w", stdout);
        int const code = TVDIAGCLI_PRIVATE::RunFrontEnd(4, argv.data());
        std::fflush(stdout);
        built->Platform().Tree().RemoveFolder();
        return quiet == nullptr ? 2 : code;
    });
}

}  // namespace FrontEndTest
