#pragma once

// Simulated SCSI targets: what stands behind a transport. Every simulated
// transport (SG_IO on sg/bsg nodes, the RAID driver's pass-through records,
// the controller's 68h tunnel, CSMI SSP pass-through, aacraid raw SRBs)
// decodes its request into a ScsiCommand and hands it to a target, which
// answers with a ScsiReply (status, data, sense). A target records what it
// received and answers queued replies first, so a test can inject a CHECK
// CONDITION, a short transfer or any other answer.

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/drivers/ScsiDevice.h"
#include "sim/targets/FirmwareImage.h"

namespace Sim {

constexpr std::uint8_t SCSI_STATUS_GOOD = 0x00;
constexpr std::uint8_t SCSI_STATUS_CHECK_CONDITION = 0x02;
constexpr std::uint8_t SCSI_STATUS_BUSY = 0x08;

// Sense data in fixed (70h) or descriptor (72h) format.
std::vector<std::uint8_t> FixedSense(std::uint8_t key, std::uint8_t asc, std::uint8_t ascq);
std::vector<std::uint8_t> DescriptorSense(std::uint8_t key, std::uint8_t asc, std::uint8_t ascq);
// A CHECK CONDITION reply carrying `sense`.
ScsiReply CheckCondition(std::vector<std::uint8_t> sense);
// CHECK CONDITION, ILLEGAL REQUEST, INVALID FIELD IN CDB.
ScsiReply InvalidField();
// The reply data cut to an allocation length.
ScsiReply DataReply(std::vector<std::uint8_t> data, std::size_t allocation);

// Standard INQUIRY data of `length` bytes (36 or more): the peripheral
// device type, the version, vendor, product and (when not empty) revision
// padded with spaces.
std::vector<std::uint8_t> StandardInquiryData(std::uint8_t deviceType, std::uint8_t version, const std::string& vendor,
                                              const std::string& product, const std::string& revision,
                                              std::size_t length);

// Buffers READ BUFFER answers, by mode and buffer ID.
using ReadBuffers = std::map<std::pair<std::uint8_t, std::uint8_t>, std::vector<std::uint8_t>>;
// READ BUFFER (3Ch): the buffer set for the CDB's mode and buffer ID, cut to
// the allocation length; none set: InvalidField.
ScsiReply AnswerReadBuffer(const ReadBuffers& buffers, const ScsiCommand& command);
// WRITE BUFFER (3Bh): the piece recorded in `image` at the CDB's mode,
// buffer ID and offset; answered good.
ScsiReply AnswerWriteBuffer(FirmwareImage& image, const ScsiCommand& command);

// Vital product data pages by page code, each whole (header included).
using VpdPages = std::map<std::uint8_t, std::vector<std::uint8_t>>;
// INQUIRY with EVPD set: page 00h lists the pages set, another page is
// answered as set; both cut to the allocation length. A page not set, or set
// empty, ends in InvalidField.
ScsiReply AnswerVpdPage(const VpdPages& pages, const ScsiCommand& command);
// MODE SENSE (10): the whole mode parameter data, cut to the allocation
// length; none set: InvalidField.
ScsiReply AnswerModeSense10(const std::vector<std::uint8_t>& modeData, const ScsiCommand& command);

// How many firmware downloads (WRITE BUFFER, and DOWNLOAD MICROCODE in ATA
// PASS-THROUGH (16)) the targets of this process have received in all,
// whatever carried them there.
unsigned FirmwareDownloadsReceived();

class ScsiTarget {
public:
    ScsiTarget() = default;
    virtual ~ScsiTarget() = default;
    ScsiTarget(const ScsiTarget&) = delete;
    ScsiTarget& operator=(const ScsiTarget&) = delete;

    // Records the command and answers it: a queued reply first, else Answer.
    ScsiReply Execute(const ScsiCommand& command);
    void QueueReply(ScsiReply reply);
    // The `nth` command (1: the next one) of this operation code from now
    // on answers `reply` in place of the target's own answer (after any
    // queued reply); the others are answered as usual. Another call for the
    // same code replaces it.
    void FailNth(std::uint8_t operationCode, unsigned nth, ScsiReply reply);
    // The target stops answering as it should: once `commands` more
    // commands have been answered, every later one (queued replies
    // excepted) answers `reply`, as a device that answers its first
    // commands and then only NOT READY or BUSY does.
    void StopAnsweringAfter(unsigned commands, ScsiReply reply);
    // The reply every later command gets once the target has stopped
    // answering (StopAnsweringAfter); none while it still answers. What a
    // unit reached through this target (a logical drive of a controller)
    // answers then too.
    std::optional<ScsiReply> StoppedReply() const;
    std::vector<ScsiCommand> Commands() const;

protected:
    // The target's own answer. The default: CHECK CONDITION, ILLEGAL
    // REQUEST, invalid command operation code.
    virtual ScsiReply Answer(const ScsiCommand& command);

private:
    mutable std::mutex m_mutex;
    std::deque<ScsiReply> m_replies;
    std::map<std::uint8_t, std::pair<unsigned, ScsiReply>> m_nthFailures;
    std::optional<std::pair<unsigned, ScsiReply>> m_stopped;  // commands still answered, then the reply
    std::vector<ScsiCommand> m_commands;
};

// A disk of 512-byte blocks: INQUIRY (standard data with its vendor and
// product; the device identification page 83h once an identifier is set),
// TEST UNIT READY, READ (10/16) and WRITE (10/16) on a sparse
// block store (unwritten blocks read as zeros), READ CAPACITY (10).
// Anything else, or a block beyond the end, ends in CHECK CONDITION.
class ScsiDisk : public ScsiTarget {
public:
    explicit ScsiDisk(std::string vendor = "SIMVEND", std::string product = "SIM DISK",
                      std::uint64_t blocks = 0x100000);

    // The bytes of one block as stored.
    std::vector<std::uint8_t> Block(std::uint64_t lba) const;
    // Stores `bytes` from the start of block `lba` on, as writes would (the
    // last block zero-padded).
    void Put(std::uint64_t lba, const std::vector<std::uint8_t>& bytes);
    // Stores one block (512 bytes) that other disks may hold too; a write
    // to it replaces it on this disk alone.
    using SharedBlock = std::shared_ptr<const std::vector<std::uint8_t>>;
    void PutShared(std::uint64_t lba, SharedBlock block);
    // `bytes` as blocks for PutShared (the last zero-padded).
    static std::vector<SharedBlock> SharedBlocks(const std::vector<std::uint8_t>& bytes);

    // Page 83h answers a 16-byte NAA identifier (its first byte should carry
    // NAA type 6 in its high nibble) and a 4-byte vendor designator.
    void SetVolumeIdentifier(const std::array<std::uint8_t, 16>& naa);

protected:
    ScsiReply Answer(const ScsiCommand& command) override;
    std::uint64_t Blocks() const { return m_blocks; }

private:
    ScsiReply Transfer(const ScsiCommand& command, bool write, std::uint64_t lba, std::uint32_t count);

    std::string m_vendor;
    std::string m_product;
    std::uint64_t m_blocks;
    std::map<std::uint64_t, SharedBlock> m_store;
    std::optional<std::array<std::uint8_t, 16>> m_volumeIdentifier;
};

// Makes `device` answer every SG_IO through `target`.
void Attach(ScsiDevice& device, std::shared_ptr<ScsiTarget> target);

}  // namespace Sim

namespace Sim {

// An 8-byte CISS logical unit address, or a SAS address, as a map key.
using Lun = std::array<std::uint8_t, 8>;

// Targets by address.
class TargetMap {
public:
    void Add(const Lun& address, std::shared_ptr<ScsiTarget> target) { m_targets[address] = std::move(target); }
    // The target at `address`, null when there is none.
    std::shared_ptr<ScsiTarget> Find(const Lun& address) const
    {
        const auto found = m_targets.find(address);
        return found == m_targets.end() ? nullptr : found->second;
    }

private:
    std::map<Lun, std::shared_ptr<ScsiTarget>> m_targets;
};

// The command a transport hands to a target, from the fields it decoded.
ScsiCommand MakeCommand(const std::uint8_t* cdb, std::size_t cdbLength, DataDirection direction,
                        std::uint32_t transferLength, const std::uint8_t* data);

}  // namespace Sim
