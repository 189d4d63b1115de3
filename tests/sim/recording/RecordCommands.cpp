// Linked into the test programs that read what the simulated devices
// received: turns the devices' command lists on before any test runs.

#include "sim/platform/CommandRecorder.h"

namespace {

const bool g_recording = [] {
    Sim::SetCommandRecording(true);
    return true;
}();

}  // namespace
