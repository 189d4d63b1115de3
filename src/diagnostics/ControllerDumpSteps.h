#pragma once

// The steps of the controller dump (ReadDeviceDiagnosticInfo::visit of an
// array controller) that read the Identify Controller reply after it was
// dumped: the bit annotations of its flag, mode and status members, the
// drive maps and the redundancy members. The frame and the chain of called
// dumps are in ControllerDump.cpp.

#include <cstdint>

#include "command/ControllerStructures.h"
#include "common/CopyPtr.h"
#include "diagnostics/DumpTree.h"

namespace Operations::ControllerDump {

using DumpTree::NodePtr;

// The Identify Controller reply as returned: at least the 1024 bytes of the
// fixed structure, more when the controller reports a longer one.
using IdentifyReply = Common::copy_ptr<_IDENTIFY_CONTROLLER>;

// Annotates the members of the "IDENTIFY_CONTROLLER" section `identify`, in
// this order: swapped-cable, controller and expand-disable flags; the three
// 128-bit drive maps; the redundancy members; the more swapped-cable and
// more controller flags; the yet-more controller flags; the yet-more
// swapped-cable flags; the even-more controller flags and the extra
// controller flags, each only when the reply declares it valid; and, only
// for a controller of more than 128 physical units, the extended drive maps
// (pseudo-members appended to the section), the encryption status and the
// reboot reasons. A member the section lacks loses only its annotations.
void annotateIdentifyController(NodePtr const& identify, IdentifyReply const& reply, std::uint16_t maxPhysicalUnits);

}  // namespace Operations::ControllerDump
