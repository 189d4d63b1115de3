#pragma once

// A platform placed in front of the simulated one that sees every device
// command the program sends, whatever road carries it: SCSI generic
// requests (sg and bsg nodes, controller commands included), CSMI requests
// (SSP pass-through to the disk at its SAS address, SMP, the adapter's own
// requests) and NVMe admin commands. It lists each distinct command once,
// and can make one of them fail every time it is sent, as a device or its
// transport fails. Everything else goes to the simulated platform as is.
//
// A command's key is a line of text: the road, the node, and the bytes
// that tell commands apart there (a CDB; a CSMI request code with, for a
// pass-through, the destination SAS address and the CDB or SMP function,
// and the phy an SMP request about one phy names;
// an NVMe opcode with its namespace and command dword 10; a pass-through
// record's logical unit address and CDB), then, after a tab, what it
// addresses: "node PATH", "sas ADDRESS" for a CSMI pass-through, "lun
// ADDRESS" for a device behind a controller; then, after a tab, the kinds
// below that the road can carry. The node of a CSMI request is the adapter
// its header's controller number names behind the driver's shared control
// node, as discovery names it ("/dev/mpt2ctl:CSMIDEVID:1"): the one that
// vanishes takes that adapter alone away (its requests fail with ENODEV,
// the control node stays open to the others).
//
// The ways a command fails (FaultKind):
//   transport      the ioctl fails (EIO): the request never reached the device
//   hostError      the transport reports an error (host status 07h, bsg
//                  transport status 07h, CSMI: connection failed or return
//                  code 1 for a request without a SCSI status)
//   busy           SCSI status BUSY, no data
//   notReady       CHECK CONDITION, NOT READY, becoming ready (02h/04h/01h)
//   unitAttention  CHECK CONDITION, UNIT ATTENTION, reset (06h/29h/00h)
//   mediumError    CHECK CONDITION, MEDIUM ERROR, unrecovered read (03h/11h/00h)
//   hardwareError  CHECK CONDITION, HARDWARE ERROR (04h/44h/00h)
//   short          GOOD, but only the first 8 bytes of the device's answer
//                  arrived (the residual count says so); an answer of 8
//                  bytes or fewer arrives whole
//   garbage        GOOD, the device's answer overwritten with pseudo-random
//                  bytes
//   nvmeStatus     an NVMe completion status: internal error (0006h)
//   commandStatus  a RAID driver's pass-through: command status hardware
//                  error (0006h) without a SCSI status (hostError there:
//                  connection lost, 0007h)
//   nodeGone       the node vanishes when the command reaches it: that
//                  ioctl and every later one on it fail with ENODEV, opens
//                  of it with ENOENT

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sim/platform/ForwardingPlatform.h"
#include "sysmod/Platform.h"

namespace E2e {

enum class FaultKind {
    TRANSPORT,
    HOST_ERROR,
    BUSY,
    NOT_READY,
    UNIT_ATTENTION,
    MEDIUM_ERROR,
    HARDWARE_ERROR,
    SHORT,
    GARBAGE,
    NVME_STATUS,
    COMMAND_STATUS,
    NODE_GONE,
};

// The kind named as above; nothing for an unknown name.
std::optional<FaultKind> FaultKindNamed(const std::string& name);

class FaultingPlatform final : public Sim::ForwardingPlatform {
public:
    // Installs itself in front of `inner` (the platform current now) for
    // its lifetime.
    explicit FaultingPlatform(Core::SysMod::Platform& inner);
    ~FaultingPlatform() override;

    // Every command whose key (without its addressee) is `key` fails so.
    void Fail(std::string key, FaultKind kind);
    // The keys of the distinct commands sent, in the order of first arrival.
    std::vector<std::string> Commands() const;
    // How many times the failing command was sent; of them, how many once
    // the report's answers stood (DeviceReadiness::AnswersStand).
    unsigned Failed() const;
    unsigned FailedOnceAnswersStood() const;
    // How many of its answers a short fault cut (an answer of 8 bytes or
    // fewer arrives whole).
    unsigned Shortened() const;

    int Open(const std::string& path, int flags) override;
    int Close(int descriptor) override;
    int Ioctl(int descriptor, unsigned long request, void* argument) override;

private:
    std::string PathOf(int descriptor) const;
    void Note(const std::string& key);

    mutable std::mutex m_mutex;
    std::map<int, std::string> m_paths;  // open device descriptors
    std::vector<std::string> m_commands;
    std::set<std::string> m_seen;
    std::string m_failing;
    FaultKind m_kind = FaultKind::TRANSPORT;
    unsigned m_failed = 0;
    unsigned m_failedStood = 0;
    std::atomic<unsigned> m_shortened{0};
    std::set<std::string> m_gone;  // nodes that vanished
    std::unique_ptr<Core::SysMod::ScopedPlatform> m_scope;
};

}  // namespace E2e
