#pragma once

// What the simulated devices keep of the commands they receive.
//
// Each device's own list of the commands it received (Commands(),
// BmicCommands(), Tunnelled(), AdminCommands()) is kept only while
// recording is on: it is off by default, so that a long run (the benchmark,
// the end-to-end launcher) measures the product and not the simulator's
// records; the test programs that read the lists turn it on
// (sim/recording). Beside it, one ordered record of the commands every
// simulated SCSI target executes, across targets and threads, for tests
// that check the order in which an operation addresses a controller and the
// devices behind it.

#include <functional>

namespace Sim {

// Whether the devices keep the commands they receive (off at start).
void SetCommandRecording(bool on);
bool CommandRecording();

class ScsiTarget;
struct ScsiCommand;

// Called with each command any target executes, in arrival order, before
// the target answers it; calls are serialised. Null: nothing is recorded.
using CommandRecorder = std::function<void(const ScsiTarget&, const ScsiCommand&)>;
void SetCommandRecorder(CommandRecorder recorder);

}  // namespace Sim
