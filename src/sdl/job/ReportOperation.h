#pragma once

// One report operation: from the device selection that precedes a report
// (or a log capture) to the end of its job. Inside it the command cache is
// never emptied between passes, so device selection, the report, its
// operation dump and the controller logs see one snapshot of every device,
// and each answer is fetched once. The operation also holds one walk of the
// system's files open (each is read once: sysmod/sysfs/FileSystemSnapshot.h) and
// one run of commands (device nodes stay open: sysmod/transport/DeviceNodeRun.h).
// When it ends the cache is emptied, the walk forgotten, the nodes closed
// and the failures its discovery kept for nodes and adapters forgotten, so
// no later call sees its answers.
//
// Main thread and report thread hand the operation on to each other; they
// never run it at the same time.

namespace TVKSDL_PRIVATE {

// Begins an operation, ending one that is open: every cached answer and
// adapter list is thrown away.
void BeginReportOperation();

// Begins an operation unless one is open.
void EnsureReportOperation();

// Whether an operation is open.
bool InReportOperation();

// Whether a command other than a read went to a device since the open
// operation began (the device tree may then no longer match the devices);
// true outside an operation.
bool WriteSentInReportOperation();

// When a command other than a read went to a device since the operation
// began (or no operation is open): throws every cached answer and what the
// system's files said away, so that the caller's re-enumeration sees the
// devices as they are now, and answers true. False otherwise: the tree the
// operation built stands for the devices.
bool RenewAfterWrite();

// Ends the open operation, if any: the cache is emptied as at its beginning.
void EndReportOperation();

} // namespace TVKSDL_PRIVATE
