/*
 * Serves named variables to the program through three plain functions registered as a library's
 * symbols. Having no object parameter, they reach the variables through g_live, which the
 * constructor sets and the destructor clears.
 */
#include "sim/platform/LegacyVariableLibrary.h"

#include <algorithm>
#include <cstring>

#include "sysmod/firmware/FirmwareVariables.h"
#include "sysmod/firmware/LegacyEVInterface.h"

namespace Sim {

namespace {

using Record = LegacyEVInterface::_EV_IOCTL_STRUCT;

LegacyVariableLibrary* g_live = nullptr;

// Each open gets the same number, which IoctlRequest ignores.
int OpenRequest(const char*, int) { return 7; }

void CloseRequest(int) {}

int IoctlRequest(int, unsigned operation, void* argument, unsigned)
{
    auto* record = static_cast<Record*>(argument);
    if (g_live == nullptr || record == nullptr) {
        return 1;
    }
    // The name may fill its field without a terminating null, hence strnlen.
    const std::string name(record->name, strnlen(record->name, sizeof record->name));
    // A length of -1 becomes 0 and one of 300 becomes 256.
    const std::size_t wanted = static_cast<std::size_t>(std::clamp(record->dataLength, 0, 256));
    if (operation == LegacyEVInterface::OPERATION_WRITE) {
        g_live->variables[name].assign(record->data, record->data + wanted);
        return 0;
    }
    // Counted before the lookup, so failed reads show up too.
    ++g_live->reads[name];
    const auto found = g_live->variables.find(name);
    if (found == g_live->variables.end()) {
        return 1;
    }
    // A 4-byte variable read with room for 256 copies 4 bytes and reports 4.
    const std::size_t count = std::min(found->second.size(), wanted);
    std::copy_n(found->second.begin(), count, record->data);
    record->dataLength = static_cast<std::int32_t>(count);
    return 0;
}

}  // namespace

LegacyVariableLibrary::LegacyVariableLibrary(SimulatedPlatform& platform)
{
    g_live = this;
    // The link's target is not created; LoadLibrary matches the path as text and opens no file.
    platform.Tree().AddSymlink(LegacyEVInterface::LIBRARY_PATH, "/usr/lib64/libqvmonintrfc64.so.3.1");
    platform.AddLibrary(LegacyEVInterface::LIBRARY_PATH,
                        {{"qvOpenRequest", reinterpret_cast<void*>(&OpenRequest)},
                         {"qvCloseRequest", reinterpret_cast<void*>(&CloseRequest)},
                         {"qvIoctlRequest", reinterpret_cast<void*>(&IoctlRequest)}});
}

LegacyVariableLibrary::~LegacyVariableLibrary()
{
    Interface::SysMod::System::_LegacyEVInterface.Unload();
    g_live = nullptr;
}

}  // namespace Sim
