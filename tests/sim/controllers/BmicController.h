#pragma once

// A simulated controller as a SCSI target: it answers the controller
// (BMIC) commands 26h (read) and 27h (write), 10 bytes long or in the
// 16-byte logical-drive read/write form, and the 16-byte controller command
// 68h that tunnels a SCSI (SSP) or SMP request to a
// device behind it inside a pass-through payload. Reads answer the data set
// for their opcode; a read with nothing set is refused as a real controller
// refuses an unsupported command (CHECK CONDITION, ILLEGAL REQUEST, invalid
// command operation code). Writes are accepted. Tunnelled SSP requests go
// to the target registered for their LUN (an unknown LUN refuses the carrying command with CHECK
// CONDITION); SMP requests are answered by the expander at their
// destination SAS address (AddExpander; none there: the connection status
// says so and no response frame comes back).
//
// Any transport can carry it: SG_IO on a bsg node (Attach), the RAID
// driver's pass-through at LUN 0, an aacraid raw SRB to the adapter.
//
// Answers can also be set per key (opcode, CDB parameter, 16-bit index):
// a read finds an injected failure of its key first, then the data set for
// its key, then the data set for its opcode, then the refusal. Every
// controller command is counted under its key.

#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "sim/targets/ScsiTarget.h"
#include "sim/targets/SmpExpander.h"

namespace Sim {

// Fields as the 10-byte form places them.
struct BmicCommand {
    std::vector<std::uint8_t> cdb;
    std::uint8_t opcode = 0;
    std::uint16_t driveIndex = 0;
    std::uint32_t parameter = 0;
    std::uint16_t transferLength = 0;
    std::vector<std::uint8_t> dataOut;
};

// The key of a controller command: opcode (CDB byte 6), parameter (CDB
// bytes 2-5) and index (CDB byte 1 low, byte 9 high).
struct BmicKey {
    std::uint8_t opcode = 0;
    std::uint32_t parameter = 0;
    std::uint16_t index = 0;
    auto operator<=>(const BmicKey&) const = default;
};

struct TunnelledCommand {
    std::vector<std::uint8_t> payload;  // as the controller received it
    std::uint32_t controlCode = 0;      // 24 SSP, 23 SMP
    Lun lun{};                          // SSP: the target's address
    ScsiCommand command;                // SSP: the command given to the target
};

class BmicController : public ScsiTarget {
public:
    TargetMap& Targets() { return m_targets; }
    // The data a read of `opcode` answers (cut or zero-padded to the
    // requested length).
    void SetReadData(std::uint8_t opcode, std::vector<std::uint8_t> data);
    // The data a read of exactly that key answers (cut or zero-padded).
    void SetAnswer(const BmicKey& key, std::vector<std::uint8_t> data);
    // The next `times` commands of that key (0: every one from now on)
    // answer `failure` (default: CHECK CONDITION, ILLEGAL REQUEST, which the
    // controller command layer does not retry). A later call replaces it.
    void FailAnswer(const BmicKey& key, unsigned times = 0);
    void FailAnswer(const BmicKey& key, unsigned times, ScsiReply failure);
    void ClearFailure(const BmicKey& key) { m_failures.erase(key); }
    // Runs `hook` each time a command of that key arrives, before it is
    // answered (a node that vanishes when the command reaches it).
    void SetKeyHook(const BmicKey& key, std::function<void()> hook) { m_hooks[key] = std::move(hook); }
    // How many controller commands of that key arrived.
    unsigned Count(const BmicKey& key) const;
    // Answers every controller command of `opcode` (after its key's
    // injected failure, if any) through `handler` instead of the data set
    // for it. A handler may block (see WithDeviceLocksReleased).
    using OpcodeHandler = std::function<ScsiReply(const BmicCommand&, const ScsiCommand&)>;
    void SetOpcodeHandler(std::uint8_t opcode, OpcodeHandler handler);

    // The get-link-errors request (68h, control code 22, 48 bytes) for one
    // PHY: its return code (bytes 20-23) and the four counters (bytes 32-47).
    // A PHY without an answer returns code 1. Every request is recorded
    // among the tunnelled commands.
    struct LinkErrors {
        std::uint32_t returnCode = 0;
        std::uint32_t counters[4] = {};
    };
    void SetLinkErrors(std::uint8_t phy, LinkErrors answer) { m_linkErrors[phy] = answer; }

    // The expander behind the controller that answers tunnelled SMP
    // requests to `address`.
    void AddExpander(const SasAddress& address, Expander expander) { m_expanders[address] = std::move(expander); }

    // The controller commands and tunnelled requests received, while
    // recording is on (SetCommandRecording).
    std::vector<BmicCommand> BmicCommands() const;
    std::vector<TunnelledCommand> Tunnelled() const;

protected:
    ScsiReply Answer(const ScsiCommand& command) override;

private:
    ScsiReply AnswerTunnel(const ScsiCommand& command);
    void AnswerTunnelledSmp(std::vector<std::uint8_t>& payload) const;
    void Keep(const TunnelledCommand& record);

    TargetMap m_targets;
    struct Failure {
        unsigned remaining = 0;  // 0: without end
        ScsiReply reply;
    };

    std::map<std::uint8_t, std::vector<std::uint8_t>> m_readData;
    std::map<BmicKey, std::vector<std::uint8_t>> m_answers;
    std::map<BmicKey, Failure> m_failures;
    std::map<BmicKey, unsigned> m_counts;
    std::map<std::uint8_t, OpcodeHandler> m_handlers;
    std::map<BmicKey, std::function<void()>> m_hooks;
    std::vector<BmicCommand> m_bmic;
    std::vector<TunnelledCommand> m_tunnelled;
    std::map<std::uint8_t, LinkErrors> m_linkErrors;
    std::map<SasAddress, Expander> m_expanders;
};

}  // namespace Sim
