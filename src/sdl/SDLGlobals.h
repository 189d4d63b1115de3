#pragma once

// The diagnostics API's one process-wide state.

#include <string>

#include "common/containers/Map.h"
#include "common/containers/SharedPtr.h"
#include "common/containers/Vector.h"
#include "core/tree/Device.h"
#include "core/tree/DeviceSubscriber.h"
#include "sdl/console/ConsoleMonitor.h"
#include "sdl/job/SDReportHelper.h"

namespace TVKSDL_PRIVATE {

class _SDLGlobals : public Core::CloneConsumer {
public:
    _SDLGlobals() = default;
    _SDLGlobals(_SDLGlobals const&) = delete;
    _SDLGlobals& operator=(_SDLGlobals const&) = delete;
    ~_SDLGlobals() override = default;

    // Sets initialized (for good) and clears ssdReport; starts every module
    // and attaches the tool's operations (RegisterStorageOperations, then
    // RegisterDiagnosticsOperations), all before the process root is first
    // taken; then keeps a deep copy of the process root as rootDevice and
    // refreshes it (no discovery, so it has no children yet). Every later
    // discovery of the API happens below that copy. Call once, on the main
    // thread (TVKSDL::SDLInitialize does).
    void Initialize();

    // Whether Initialize has run.
    bool initialized = false;
    // The API's own root; empty before Initialize.
    Common::shared_ptr<Core::Device> rootDevice;
    // The version text every report carries (under "KVR Version"); set once
    // by TVKSDL::SDLInitialize.
    std::string reportVersion;
    // The devices the next report, log capture or console function acts on,
    // by unique identifier, in selection order. Each is a key of diagDevices.
    Common::vector<std::string> selectedDeviceIds;
    // Every device an enumeration or selection has walked, by unique
    // identifier; entries are replaced, never removed.
    Common::map<std::string, Common::shared_ptr<Core::Device>> diagDevices{};
    // Whether the current report is the SSD wear-gauge report.
    bool ssdReport = false;
    // The one report job, with the generator every report uses.
    SDReportHelper reportJob;
    // The one console monitor of the process while a capture or a
    // monitor started without waiting runs; empty otherwise. Main thread
    // only.
    Common::shared_ptr<ConsoleMonitor> consoleMonitor;
};

// The one state object, built on first use and destroyed at process exit.
_SDLGlobals& SDLGlobals();

} // namespace TVKSDL_PRIVATE
