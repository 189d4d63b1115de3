/*
 * Plays the device end of a simulated SCSI link: a decoded command goes into Execute, which takes
 * the reply from what a test has injected or, failing that, from the virtual Answer. ScsiDisk
 * overrides Answer with a sparse map of shared 512-byte blocks, and the free functions build sense
 * data, INQUIRY data and length-limited replies for such overrides. Each target guards its queue,
 * countdowns and command log with its own mutex, while the recorder, the recording flag and the
 * download count are shared by the whole process.
 */
#include "sim/targets/ScsiTarget.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "sim/drivers/Bytes.h"
#include "sim/platform/CommandRecorder.h"

namespace Sim {

namespace {

constexpr std::uint32_t BLOCK_SIZE = 512;

}  // namespace

std::vector<std::uint8_t> FixedSense(std::uint8_t key, std::uint8_t asc, std::uint8_t ascq)
{
    // The additional length in byte 7 counts what follows that byte: 18 bytes in all less 8 gives
    // 10. A change of size must change both.
    std::vector<std::uint8_t> sense(18, 0);
    sense[0] = 0x70;
    sense[2] = key;
    sense[7] = 10;
    sense[12] = asc;
    sense[13] = ascq;
    return sense;
}

std::vector<std::uint8_t> DescriptorSense(std::uint8_t key, std::uint8_t asc, std::uint8_t ascq)
{
    return {0x72, key, asc, ascq, 0, 0, 0, 0};
}

ScsiReply CheckCondition(std::vector<std::uint8_t> sense)
{
    ScsiReply reply;
    reply.status = SCSI_STATUS_CHECK_CONDITION;
    reply.sense = std::move(sense);
    return reply;
}

ScsiReply InvalidField()
{
    return CheckCondition(FixedSense(0x05, 0x24, 0x00));
}

ScsiReply DataReply(std::vector<std::uint8_t> data, std::size_t allocation)
{
    ScsiReply reply;
    // Data is shortened but not padded: 96 bytes with an allocation of 36 become 36, with an
    // allocation of 255 they stay 96.
    data.resize(std::min(data.size(), allocation));
    reply.data = std::move(data);
    return reply;
}

std::vector<std::uint8_t> StandardInquiryData(std::uint8_t deviceType, std::uint8_t version, const std::string& vendor,
                                              const std::string& product, const std::string& revision,
                                              std::size_t length)
{
    std::vector<std::uint8_t> data(length, 0);
    data[0] = deviceType;
    data[2] = version;
    data[3] = 0x02;
    data[4] = static_cast<std::uint8_t>(length - 5);
    PutText(data, 8, vendor, 8);
    PutText(data, 16, product, 16);
    if (!revision.empty()) {
        PutText(data, 32, revision, 4);
    }
    return data;
}

ScsiReply AnswerReadBuffer(const ReadBuffers& buffers, const ScsiCommand& command)
{
    const std::vector<std::uint8_t>& cdb = command.cdb;
    const auto found = cdb.size() < 3 ? buffers.end() : buffers.find({cdb[1], cdb[2]});
    if (found == buffers.end()) {
        return InvalidField();
    }
    return DataReply(found->second, GetBE(cdb, 6, 3));
}

ScsiReply AnswerWriteBuffer(FirmwareImage& image, const ScsiCommand& command)
{
    const std::vector<std::uint8_t>& cdb = command.cdb;
    if (cdb.size() < 3) {
        return InvalidField();
    }
    image.Write(cdb[1], cdb[2], static_cast<std::uint32_t>(GetBE(cdb, 3, 3)), command.dataOut);
    return {};
}

ScsiReply AnswerVpdPage(const VpdPages& pages, const ScsiCommand& command)
{
    const std::vector<std::uint8_t>& cdb = command.cdb;
    if (cdb.size() < 5) {
        return InvalidField();
    }
    const std::size_t allocation = GetBE(cdb, 3, 2);
    if (cdb[2] == 0x00) {
        // Four header bytes and then page 00h itself as the first listed code. The map hands out
        // the other codes in ascending order: with 80h and 83h set the page is 00 00 00 03 00 80
        // 83.
        std::vector<std::uint8_t> page = {0x00, 0x00, 0x00, 0x00, 0x00};
        for (const auto& [code, bytes] : pages) {
            page.push_back(code);
        }
        page[3] = static_cast<std::uint8_t>(page.size() - 4);
        return DataReply(std::move(page), allocation);
    }
    const auto found = pages.find(cdb[2]);
    if (found == pages.end() || found->second.empty()) {
        return InvalidField();
    }
    return DataReply(found->second, allocation);
}

ScsiReply AnswerModeSense10(const std::vector<std::uint8_t>& modeData, const ScsiCommand& command)
{
    if (modeData.empty() || command.cdb.size() < 9) {
        return InvalidField();
    }
    return DataReply(modeData, GetBE(command.cdb, 7, 2));
}

namespace {

std::atomic<unsigned> g_firmwareDownloads{0};

bool isFirmwareDownload(const std::vector<std::uint8_t>& cdb)
{
    // 3Bh is WRITE BUFFER; 85h is ATA PASS-THROUGH (16), whose byte 14 holds the ATA command, 92h
    // being DOWNLOAD MICROCODE. The size test must come before byte 14 is read.
    return (!cdb.empty() && cdb[0] == 0x3B) || (cdb.size() >= 16 && cdb[0] == 0x85 && cdb[14] == 0x92);
}

}  // namespace

unsigned FirmwareDownloadsReceived()
{
    return g_firmwareDownloads.load();
}

namespace {

std::mutex g_recorderMutex;
CommandRecorder g_commandRecorder;
std::atomic<bool> g_recording{false};

}  // namespace

void SetCommandRecording(bool on)
{
    g_recording = on;
}

bool CommandRecording()
{
    return g_recording.load(std::memory_order_relaxed);
}

void SetCommandRecorder(CommandRecorder recorder)
{
    std::lock_guard<std::mutex> lock(g_recorderMutex);
    g_commandRecorder = std::move(recorder);
}

void ScsiTarget::StopAnsweringAfter(unsigned commands, ScsiReply reply)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopped.emplace(commands, std::move(reply));
}

std::optional<ScsiReply> ScsiTarget::StoppedReply() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopped && m_stopped->first == 0) {
        return m_stopped->second;
    }
    return std::nullopt;
}

// The order of the sources matters: queued reply, stopped reply, nth failure, Answer. A command
// taken by a queued reply lowers neither countdown, and one that meets a stopped target does not
// count towards FailNth.
ScsiReply ScsiTarget::Execute(const ScsiCommand& command)
{
    {
        // The recorder runs before this target's own mutex is taken, so it may call Commands or
        // QueueReply on the target. It must not send a command itself, as Execute would lock the
        // recorder mutex a second time.
        std::lock_guard<std::mutex> lock(g_recorderMutex);
        if (g_commandRecorder) {
            g_commandRecorder(*this, command);
        }
    }
    if (isFirmwareDownload(command.cdb)) {
        ++g_firmwareDownloads;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (CommandRecording()) {
            m_commands.push_back(command);
        }
        if (!m_replies.empty()) {
            ScsiReply reply = std::move(m_replies.front());
            m_replies.pop_front();
            return reply;
        }
        if (m_stopped) {
            // With StopAnsweringAfter(2, reply) two commands pass, bringing the count to 0, and
            // the third and later ones get the reply. The reply is copied, not moved, because it
            // is needed again.
            if (m_stopped->first == 0) {
                return m_stopped->second;
            }
            --m_stopped->first;
        }
        if (!command.cdb.empty()) {
            const auto failure = m_nthFailures.find(command.cdb[0]);
            // Set to 2, the first command of this code brings the count to 1 and is answered as
            // usual, the second brings it to 0 and fails. The entry is then erased, so it fires
            // once.
            if (failure != m_nthFailures.end() && --failure->second.first == 0) {
                ScsiReply reply = std::move(failure->second.second);
                m_nthFailures.erase(failure);
                return reply;
            }
        }
    }
    // Called with the mutex released, so an override may use QueueReply, FailNth or StoppedReply
    // on itself.
    return Answer(command);
}

void ScsiTarget::FailNth(std::uint8_t operationCode, unsigned nth, ScsiReply reply)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (nth == 0) {
        m_nthFailures.erase(operationCode);
        return;
    }
    m_nthFailures[operationCode] = {nth, std::move(reply)};
}

void ScsiTarget::QueueReply(ScsiReply reply)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_replies.push_back(std::move(reply));
}

std::vector<ScsiCommand> ScsiTarget::Commands() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_commands;
}

ScsiReply ScsiTarget::Answer(const ScsiCommand&)
{
    return CheckCondition(FixedSense(0x05, 0x20, 0x00));
}

ScsiDisk::ScsiDisk(std::string vendor, std::string product, std::uint64_t blocks)
    : m_vendor(std::move(vendor)), m_product(std::move(product)), m_blocks(blocks)
{
}

std::vector<std::uint8_t> ScsiDisk::Block(std::uint64_t lba) const
{
    const auto found = m_store.find(lba);
    return found == m_store.end() ? std::vector<std::uint8_t>(BLOCK_SIZE, 0) : *found->second;
}

std::vector<ScsiDisk::SharedBlock> ScsiDisk::SharedBlocks(const std::vector<std::uint8_t>& bytes)
{
    std::vector<SharedBlock> blocks;
    // 1000 bytes give two blocks, the second holding 488 bytes and 24 zeros; no bytes give no
    // blocks.
    for (std::size_t offset = 0; offset < bytes.size(); offset += BLOCK_SIZE) {
        auto block = std::make_shared<std::vector<std::uint8_t>>(BLOCK_SIZE, 0);
        std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                  bytes.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(bytes.size(), offset + BLOCK_SIZE)),
                  block->begin());
        blocks.push_back(std::move(block));
    }
    return blocks;
}

void ScsiDisk::Put(std::uint64_t lba, const std::vector<std::uint8_t>& bytes)
{
    for (SharedBlock& block : SharedBlocks(bytes)) {
        m_store[lba++] = std::move(block);
    }
}

void ScsiDisk::PutShared(std::uint64_t lba, SharedBlock block)
{
    // A null or odd-sized block is ignored, which keeps every stored block at 512 bytes. Block and
    // Transfer copy stored blocks whole and rely on that.
    if (block && block->size() == BLOCK_SIZE) {
        m_store[lba] = std::move(block);
    }
}

void ScsiDisk::SetVolumeIdentifier(const std::array<std::uint8_t, 16>& naa)
{
    m_volumeIdentifier = naa;
}

ScsiReply ScsiDisk::Answer(const ScsiCommand& command)
{
    const std::vector<std::uint8_t>& cdb = command.cdb;
    ScsiReply reply;
    // An empty CDB becomes FFh, which has no case here, and so ends in the refusal of the base
    // class without cdb[0] being read.
    switch (cdb.empty() ? 0xFF : cdb[0]) {
    case 0x00:  // TEST UNIT READY
        return reply;
    case 0x12:  // INQUIRY
        if (cdb.size() >= 3 && (cdb[1] & 0x01) != 0 && cdb[2] == 0x83 && m_volumeIdentifier) {
            // Page length 28 is two designators: 4 + 16 bytes for the binary NAA identifier and 4
            // + 4 for the ASCII one after it.
            std::vector<std::uint8_t> page = {0x00, 0x83, 0x00, 28, 0x01, 0x03, 0x00, 16};
            page.insert(page.end(), m_volumeIdentifier->begin(), m_volumeIdentifier->end());
            for (std::uint8_t byte : {0x02, 0x00, 0x00, 0x04, 0x53, 0x49, 0x4D, 0x31}) {
                page.push_back(byte);  // vendor-specific designator "SIM1"
            }
            return DataReply(page, GetBE(cdb, 3, 2));
        }
        if (cdb.size() >= 2 && (cdb[1] & 0x01) != 0) {
            return InvalidField();
        }
        return DataReply(StandardInquiryData(0x00, 0x06, m_vendor, m_product, "0001", 96), GetBE(cdb, 3, 2));
    case 0x25: {  // READ CAPACITY (10)
        std::vector<std::uint8_t> data(8, 0);
        PutBE(data.data(), 0, m_blocks - 1, 4);
        PutBE(data.data(), 4, BLOCK_SIZE, 4);
        reply.data = std::move(data);
        return reply;
    }
    case 0x28:
    case 0x2A:
        return Transfer(command, cdb[0] == 0x2A, GetBE(cdb, 2, 4), static_cast<std::uint32_t>(GetBE(cdb, 7, 2)));
    case 0x88:
    case 0x8A:
        return Transfer(command, cdb[0] == 0x8A, GetBE(cdb, 2, 8),
                        static_cast<std::uint32_t>(GetBE(cdb, 10, 4)));
    default:
        return ScsiTarget::Answer(command);
    }
}

ScsiReply ScsiDisk::Transfer(const ScsiCommand& command, bool write, std::uint64_t lba, std::uint32_t count)
{
    // Comparing the count with what is left avoids the overflow that lba + count could have with
    // 64-bit addresses. On a disk of 100 blocks, address 98 takes 2 blocks but not 3, and address
    // 100 is refused even for a count of 0.
    if (lba >= m_blocks || count > m_blocks - lba) {
        return CheckCondition(FixedSense(0x05, 0x21, 0x00));  // LBA out of range
    }
    ScsiReply reply;
    for (std::uint32_t index = 0; index < count; ++index) {
        if (write) {
            // A new block is put in place of the old one, which is not written into, since another
            // disk may hold the same block through PutShared. A payload shorter than the count
            // leaves zeros.
            auto block = std::make_shared<std::vector<std::uint8_t>>(BLOCK_SIZE, 0);
            const std::size_t offset = std::size_t{index} * BLOCK_SIZE;
            for (std::size_t byte = 0; byte < BLOCK_SIZE && offset + byte < command.dataOut.size(); ++byte) {
                (*block)[byte] = command.dataOut[offset + byte];
            }
            m_store[lba + index] = std::move(block);
        } else {
            const auto found = m_store.find(lba + index);
            if (found == m_store.end()) {
                reply.data.resize(reply.data.size() + BLOCK_SIZE, 0);
            } else {
                reply.data.insert(reply.data.end(), found->second->begin(), found->second->end());
            }
        }
    }
    return reply;
}

void Attach(ScsiDevice& device, std::shared_ptr<ScsiTarget> target)
{
    device.SetResponder([target](const ScsiCommand& command) { return target->Execute(command); });
}

}  // namespace Sim

namespace Sim {

ScsiCommand MakeCommand(const std::uint8_t* cdb, std::size_t cdbLength, DataDirection direction,
                        std::uint32_t transferLength, const std::uint8_t* data)
{
    ScsiCommand command;
    command.cdb.assign(cdb, cdb + cdbLength);
    command.direction = direction;
    command.transferLength = direction == DataDirection::None ? 0 : transferLength;
    if ((direction == DataDirection::ToDevice || direction == DataDirection::Both) && data != nullptr) {
        // The caller must have at least transferLength bytes at data. With data null, dataOut
        // stays empty though transferLength is kept.
        command.dataOut.assign(data, data + command.transferLength);
    }
    return command;
}

}  // namespace Sim
