#pragma once

// One ordered record of the commands every simulated SCSI target executes,
// across targets and threads, for tests that check the order in which an
// operation addresses a controller and the devices behind it.

#include <functional>

namespace Sim {

class ScsiTarget;
struct ScsiCommand;

// Called with each command any target executes, in arrival order, before
// the target answers it; calls are serialised. Null: nothing is recorded.
using CommandRecorder = std::function<void(const ScsiTarget&, const ScsiCommand&)>;
void SetCommandRecorder(CommandRecorder recorder);

}  // namespace Sim
