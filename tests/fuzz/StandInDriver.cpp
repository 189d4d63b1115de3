#include "StandInDriver.h"

#include <linux/bsg.h>
#include <linux/hdreg.h>
#include <linux/nvme_ioctl.h>
#include <scsi/sg.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include "sysmod/aac/AACRecords.h"
#include "sysmod/csmi/CSMIRecords.h"
#include "sysmod/transport/CISSPassthruRecords.h"
#include "sysmod/transport/IoctlRequests.h"

using namespace Core::SysMod;

namespace Fuzz {

namespace {

// The position in this table is part of the script format: Answer picks an entry by the upper five
// bits of the outcome byte, and Recorder stores the index there. Reordering entries changes what
// existing inputs mean.
constexpr int FAILURES[] = {EIO, EINVAL, ENOTTY, EAGAIN, EBUSY, ENODEV, EFAULT, ENXIO};
constexpr std::size_t FAILURE_COUNT = sizeof FAILURES / sizeof FAILURES[0];

std::uint8_t* Bytes(void* pointer)
{
    return static_cast<std::uint8_t*>(pointer);
}

// The records carry addresses as integers, so the value is narrowed to pointer width before it
// becomes a pointer.
std::uint8_t* Address(std::uint64_t value)
{
    return reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(value));
}

// The field is taken by reference, so an array field keeps its full size instead of decaying to a
// pointer.
template <class Record, class Field>
Area FieldOf(Record& record, Field& field)
{
    (void)record;
    return Area{reinterpret_cast<std::uint8_t*>(&field), sizeof field};
}

// A buffer the request names: written or read whole. A stated length
// without an address is what a kernel refuses with EFAULT.
void Buffer(Exchange& exchange, Areas& areas, std::uint8_t* at, std::size_t size)
{
    // An empty buffer adds no area, so it takes no chunk from the script and the Recorder writes
    // none for it.
    if (size == 0) {
        return;
    }
    if (at == nullptr) {
        exchange.badAddress = true;
        return;
    }
    areas.push_back(Area{at, size});
}

void DescribeVersion3(Exchange& exchange, sg_io_hdr_t& header)
{
    exchange.known = true;
    Buffer(exchange, exchange.read, header.cmdp, header.cmd_len);
    // The order of this list is script order: nine small fields first, then sense, then data.
    // Moving one shifts the chunks of existing seeds.
    for (Area area : {FieldOf(header, header.status), FieldOf(header, header.masked_status),
                      FieldOf(header, header.msg_status), FieldOf(header, header.sb_len_wr),
                      FieldOf(header, header.host_status), FieldOf(header, header.driver_status),
                      FieldOf(header, header.resid), FieldOf(header, header.duration), FieldOf(header, header.info)}) {
        exchange.written.push_back(area);
    }
    Buffer(exchange, exchange.written, header.sbp, header.mx_sb_len);
    // With an iovec count, dxferp points to a list of segments and not to the data, so it must not
    // be described as a data buffer.
    if (header.iovec_count != 0) {
        return;  // never sent by the system
    }
    auto* data = Bytes(header.dxferp);
    const int direction = header.dxfer_direction;
    if (direction == SG_DXFER_FROM_DEV || direction == SG_DXFER_TO_FROM_DEV) {
        Buffer(exchange, exchange.written, data, header.dxfer_len);
    }
    if (direction == SG_DXFER_TO_DEV || direction == SG_DXFER_TO_FROM_DEV) {
        Buffer(exchange, exchange.read, data, header.dxfer_len);
    }
}

void DescribeVersion4(Exchange& exchange, sg_io_v4& record)
{
    exchange.known = true;
    Buffer(exchange, exchange.read, Address(record.request), record.request_len);
    // Eight fields come first here, followed by the response and the incoming data. Version 4 has
    // separate buffers for each direction, so the lengths alone decide which ones take part.
    for (Area area : {FieldOf(record, record.device_status), FieldOf(record, record.transport_status),
                      FieldOf(record, record.driver_status), FieldOf(record, record.response_len),
                      FieldOf(record, record.din_resid), FieldOf(record, record.dout_resid),
                      FieldOf(record, record.duration), FieldOf(record, record.info)}) {
        exchange.written.push_back(area);
    }
    Buffer(exchange, exchange.written, Address(record.response), record.max_response_len);
    Buffer(exchange, exchange.written, Address(record.din_xferp), record.din_xfer_len);
    Buffer(exchange, exchange.read, Address(record.dout_xferp), record.dout_xfer_len);
}

// One body serves the normal and the big record, which share these field names.
template <class Record>
void DescribeCISS(Exchange& exchange, Record& record)
{
    exchange.known = true;
    // The whole record is read although some of its fields are also written. The overlap does no
    // harm because Answer finishes reading before it writes.
    exchange.read.push_back(Area{Bytes(&record), sizeof record});
    for (Area area : {FieldOf(record, record.scsiStatus), FieldOf(record, record.senseLength),
                      FieldOf(record, record.commandStatus), FieldOf(record, record.residualCount),
                      FieldOf(record, record.moreErrorInfo), FieldOf(record, record.sense)}) {
        exchange.written.push_back(area);
    }
    // The direction sits above the low six bits of the type: 0x80 >> 6 gives 2.
    const unsigned direction = record.type >> 6;
    if (direction == CISS_DIRECTION_READ || direction == CISS_DIRECTION_BOTH) {
        Buffer(exchange, exchange.written, Address(record.buffer), record.bufferSize);
    }
    if (direction == CISS_DIRECTION_WRITE || direction == CISS_DIRECTION_BOTH) {
        Buffer(exchange, exchange.read, Address(record.buffer), record.bufferSize);
    }
}

// The part [from, to) of a CSMI buffer of `length` bytes, cut to it.
void CSMIPart(Exchange& exchange, std::uint8_t* buffer, std::size_t length, std::size_t from, std::size_t to)
{
    // The test also keeps the unsigned subtraction from wrapping. With from 24 and to 40, a length
    // of 30 gives 6 bytes, and a length of 20 gives no area.
    if (from < std::min(to, length)) {
        exchange.written.push_back(Area{buffer + from, std::min(to, length) - from});
    }
}

void DescribeCSMI(Exchange& exchange, std::uint32_t request, std::uint8_t* buffer)
{
    exchange.known = true;
    CSMIIoctlHeader header;
    std::memcpy(&header, buffer, sizeof header);
    // A stated length shorter than the header is raised to the header's size, so the return code
    // is within the described buffer.
    const std::size_t length = std::max<std::size_t>(header.length, sizeof header);
    // The driver copies the whole stated buffer in and out.
    exchange.read.push_back(Area{buffer, length});
    CSMIPart(exchange, buffer, length, offsetof(CSMIIoctlHeader, returnCode),
             offsetof(CSMIIoctlHeader, returnCode) + sizeof header.returnCode);
    switch (request) {
    case REQUEST_CSMI_SSP_PASSTHRU: {
        CSMIPart(exchange, buffer, length, offsetof(CSMISSPPassthruBuffer, connectionStatus),
                 sizeof(CSMISSPPassthruBuffer));
        std::uint32_t flags = 0;
        std::memcpy(&flags, buffer + offsetof(CSMISSPPassthruBuffer, flags), sizeof flags);
        // Bit 0 of the flags marks data coming back. Only then is the part behind the fixed
        // record, up to the stated length, open to writing.
        if ((flags & 1) != 0) {
            CSMIPart(exchange, buffer, length, sizeof(CSMISSPPassthruBuffer), length);
        }
        break;
    }
    case REQUEST_CSMI_SMP_PASSTHRU:
        CSMIPart(exchange, buffer, length, offsetof(CSMISMPPassthruBuffer, connectionStatus),
                 sizeof(CSMISMPPassthruBuffer));
        break;
    // These two return nothing beyond the return code, which was added before the switch.
    case REQUEST_CSMI_PAUSE_ACTIVITY:
    case REQUEST_CSMI_RESUME_ACTIVITY:
        break;
    default:  // information requests: the whole payload
        // Starting behind the header keeps the reply from overwriting the header's other fields,
        // the length among them.
        CSMIPart(exchange, buffer, length, sizeof header, length);
        break;
    }
}

// The driver reads the request's `count` bytes and writes the reply right
// after them.
void DescribeRawSrb(Exchange& exchange, std::uint8_t* buffer)
{
    exchange.known = true;
    AACRawSRB srb{};
    std::memcpy(&srb, buffer, AAC_SRB_SIZE_NO_DATA);
    // A count outside this range leaves the request unknown, so Answer refuses it with ENOTTY
    // before touching the buffer.
    if (srb.count < AAC_SRB_SIZE_NO_DATA || srb.count > AAC_FIB_SIZE) {
        exchange.known = false;
        return;
    }
    const bool withData = srb.count >= AAC_SRB_SIZE_WITH_DATA;
    if (withData) {
        std::memcpy(&srb, buffer, sizeof srb);
    }
    exchange.read.push_back(Area{buffer, srb.count});
    // The reply's place moves with the count, so it has no fixed offset in the buffer.
    exchange.written.push_back(Area{buffer + srb.count, sizeof(AACSRBReply)});
    if (withData && srb.sgCount != 0) {
        // The high half is widened before the shift, or its bits would be lost. High 1 and low
        // 0x1000 give 0x100001000.
        std::uint8_t* data = Address(std::uint64_t{srb.addressHigh} << 32 | srb.addressLow);
        if ((srb.flags & AAC_SRB_FLAGS_IN) != 0) {
            Buffer(exchange, exchange.written, data, srb.length);
        }
        if ((srb.flags & AAC_SRB_FLAGS_OUT) != 0) {
            Buffer(exchange, exchange.read, data, srb.length);
        }
    }
}

void DescribeNvme(Exchange& exchange, nvme_admin_cmd& command)
{
    exchange.known = true;
    // Tells Answer to take a 16-bit status for its return value, and Recorder to store one. The
    // record itself has no status field to write.
    exchange.nvme = true;
    exchange.read.push_back(Area{Bytes(&command), sizeof command});
    exchange.written.push_back(FieldOf(command, command.result));
    // Bits 1..0 of the opcode: 10b data to the host, 01b to the controller.
    if ((command.opcode & 2) != 0) {
        // Identify, opcode 0x06, is binary 110: bit 1 is set and bit 0 is clear, so its buffer is
        // written and not read.
        Buffer(exchange, exchange.written, Address(command.addr), command.data_len);
    }
    if ((command.opcode & 1) != 0) {
        Buffer(exchange, exchange.read, Address(command.addr), command.data_len);
    }
}

// A request whose code carries its direction and size.
void DescribeSized(Exchange& exchange, std::uint32_t request, std::uint8_t* argument, std::size_t size)
{
    exchange.known = true;
    // The top two bits are seen from the caller: 2 means the driver writes the argument, 1 means
    // it reads it, and 3 means both.
    const unsigned direction = request >> 30;
    if ((direction & 2) != 0) {
        Buffer(exchange, exchange.written, argument, size);
    }
    if ((direction & 1) != 0) {
        Buffer(exchange, exchange.read, argument, size);
    }
}

}  // namespace

Exchange Describe(std::uint32_t request, void* argument)
{
    Exchange exchange;
    std::uint8_t* bytes = Bytes(argument);
    if (bytes == nullptr && request != REQUEST_TLRIX_REGNEWD && request != REQUEST_FSACTL_RESET_IOP) {
        // The request counts as known so that the answer is EFAULT and not ENOTTY.
        exchange.known = true;
        exchange.badAddress = true;
        return exchange;
    }
    switch (request) {
    case REQUEST_SG_IO: {
        // Two record layouts share this request code, and their first 32-bit field tells them
        // apart. Any other tag leaves the request unknown.
        std::int32_t tag = 0;
        std::memcpy(&tag, bytes, sizeof tag);
        if (tag == 'S') {
            DescribeVersion3(exchange, *static_cast<sg_io_hdr_t*>(argument));
        } else if (tag == 'Q') {
            DescribeVersion4(exchange, *static_cast<sg_io_v4*>(argument));
        }
        break;
    }
    case REQUEST_TLRIX_PASSTHRU:
        DescribeCISS(exchange, *static_cast<CISSPassthruRecord*>(argument));
        break;
    case REQUEST_TLRIX_BIG_PASSTHRU:
        DescribeCISS(exchange, *static_cast<CISSBigPassthruRecord*>(argument));
        break;
    case REQUEST_TLRIX_REGNEWD:
    case REQUEST_FSACTL_RESET_IOP:
        exchange.known = true;
        break;
    case REQUEST_FSACTL_SENDFIB:
        exchange.known = true;
        exchange.written.push_back(Area{bytes, AAC_FIB_SIZE});
        break;
    case REQUEST_FSACTL_SEND_RAW_SRB:
        DescribeRawSrb(exchange, bytes);
        break;
    case REQUEST_FSACTL_MINIPORT_REV_CHECK:
        exchange.known = true;
        exchange.written.push_back(Area{bytes, sizeof(AACRevision)});
        break;
    case REQUEST_NVME_ADMIN_CMD:
        DescribeNvme(exchange, *static_cast<nvme_admin_cmd*>(argument));
        break;
    case REQUEST_HDIO_GET_IDENTITY:
        // This older code holds no direction or size bits, so both are supplied here: 0x80000000
        // >> 30 is 2, data to the caller. The next two cases do the same.
        DescribeSized(exchange, 0x80000000u, bytes, 512);
        break;
    case REQUEST_HDIO_GETGEO:
        DescribeSized(exchange, 0x80000000u, bytes, sizeof(hd_geometry));
        break;
    case REQUEST_BLKSSZGET:
        DescribeSized(exchange, 0x80000000u, bytes, sizeof(int));
        break;
    default:
        // This test must come before the general one: 0xCC770000 has both top bits set and would
        // otherwise be read as a code with a direction and size.
        if ((request & 0xFFFF0000u) == 0xCC770000u) {
            DescribeCSMI(exchange, request, bytes);
        } else if ((request >> 30) != 0) {
            // Bits 16 to 29 hold the size. For 0x80081272 the direction is 2 and the size is 8.
            DescribeSized(exchange, request, bytes, (request >> 16) & 0x3FFF);
        }
        break;
    }
    // Areas collected before the bad buffer was found are dropped, so a refused request exposes
    // nothing to read or write.
    if (exchange.badAddress) {
        exchange.written.clear();
        exchange.read.clear();
    }
    return exchange;
}

void Bound(std::uint32_t request, void* argument)
{
    if (request != REQUEST_SG_IO || argument == nullptr) {
        return;
    }
    std::int32_t tag = 0;
    std::memcpy(&tag, argument, sizeof tag);
    if (tag == 'S') {
        auto& header = *static_cast<sg_io_hdr_t*>(argument);
        // Adding one makes the full size a possible result and avoids dividing by zero. With room
        // for 32 bytes, a count of 200 becomes 200 % 33 = 2.
        header.sb_len_wr = static_cast<unsigned char>(header.sb_len_wr % (header.mx_sb_len + 1u));
        const unsigned length = header.dxfer_direction == SG_DXFER_NONE ? 0 : header.dxfer_len;
        // The residual is taken as unsigned so a negative one also lands in range: -1 with a
        // length of 512 becomes 480. The 64-bit one keeps the largest length from wrapping to
        // zero. Without a transfer the result is 0.
        header.resid = static_cast<int>(static_cast<unsigned>(header.resid) % (length + 1ull));
    } else if (tag == 'Q') {
        auto& record = *static_cast<sg_io_v4*>(argument);
        record.response_len = static_cast<std::uint32_t>(record.response_len % (record.max_response_len + 1ull));
        record.din_resid = static_cast<std::int32_t>(static_cast<std::uint32_t>(record.din_resid) %
                                                     (record.din_xfer_len + 1ull));
        record.dout_resid = static_cast<std::int32_t>(static_cast<std::uint32_t>(record.dout_resid) %
                                                      (record.dout_xfer_len + 1ull));
    }
}

int StandInDriver::Answer(std::uint32_t request, void* argument)
{
    // Counted before any check, so refused requests are included.
    ++m_count;
    // Described before anything is written, since the lengths and addresses come from the record
    // that the answer changes.
    const Exchange exchange = Describe(request, argument);
    if (!exchange.known) {
        return -ENOTTY;
    }
    if (exchange.badAddress) {
        return -EFAULT;
    }
    // Every byte the request sends is read, as the driver copies it in.
    std::uint8_t sum = 0;
    for (const Area& area : exchange.read) {
        for (std::size_t i = 0; i < area.size; ++i) {
            sum = static_cast<std::uint8_t>(sum + area.at[i]);
        }
    }
    (void)sum;
    if (m_input == nullptr) {
        return 0;
    }
    const std::uint8_t outcome = m_input->Take<std::uint8_t>();
    // Two of the eight low values fail. For example 0x1E has low bits 6 and upper bits 3, which
    // gives -EAGAIN.
    if ((outcome & 7) >= 6) {
        return -FAILURES[(outcome >> 3) % FAILURE_COUNT];
    }
    // The status is taken before the chunks, and for other requests no bytes are taken for it.
    // Recorder writes in the same order.
    const std::uint16_t status = exchange.nvme ? m_input->Take<std::uint16_t>() : 0;
    for (const Area& area : exchange.written) {
        const std::string_view bytes = m_input->ChunkView();
        // A chunk shorter than its area leaves the remaining bytes as the caller had them. A chunk
        // of 600 for an area of 512 with a cap of 64 copies 64.
        const std::size_t taken = std::min(bytes.size(), area.size);
        std::memcpy(area.at, bytes.data(), m_cap == 0 ? taken : std::min(taken, m_cap));
    }
    // Must follow the copying, because the chunks have just put arbitrary values into the counts.
    // The stated sizes it divides by are not among the written fields.
    Bound(request, argument);
    return status;
}

int Recorder::Answer(std::uint32_t request, void* argument)
{
    // The description has to be taken before the device answers, while the record still holds what
    // the caller sent.
    const Exchange exchange = Describe(request, argument);
    const int result = m_device->HandleIoctl(request, argument);
    if (result < 0) {
        // An errno missing from the table is recorded as entry 0, EIO, while the caller still gets
        // the real one. EBUSY is entry 4 and is stored as 4 << 3 | 7 = 39, which Answer decodes
        // back to entry 4.
        const int* found = std::find(std::begin(FAILURES), std::end(FAILURES), -result);
        const std::size_t index = found == std::end(FAILURES) ? 0 : static_cast<std::size_t>(found - FAILURES);
        m_seed.Put<std::uint8_t>(static_cast<std::uint8_t>(index << 3 | 7));
        return result;
    }
    m_seed.Put<std::uint8_t>(0);
    if (exchange.nvme) {
        m_seed.Put<std::uint16_t>(static_cast<std::uint16_t>(result));
    }
    // Trailing zeros are left out: the caller's buffers start zeroed.
    for (const Area& area : exchange.written) {
        std::size_t size = area.size;
        while (size > 0 && area.at[size - 1] == 0) {
            --size;
        }
        // An area of zeros still gets an empty chunk, otherwise the following chunks would be
        // matched to the wrong areas.
        m_seed.Chunk(area.at, size);
    }
    return result;
}

void Rewrite(const std::string& path, const std::string& bytes)
{
    FixedTree().Write(path, bytes);
}

void Nodes::Add(const std::string& path)
{
    const dev_t number = FixedTree().NodeNumber(path);
    // Number 0 stands for a path without a node, so a misspelled path stops the harness here.
    FUZZ_CHECK(number != 0, "no node " + path + " in the fixed tree");
    AddNumber(path, number);
}

void Nodes::AddNumber(const std::string& label, dev_t number)
{
    FixedTree().Attach(number, m_driver);
    m_nodes.emplace_back(label, number);
}

// The recorder keeps a reference to the seed, so the seed must outlive the attachment, which Reset
// ends. With repeated labels the first one is used.
void Nodes::Record(const std::string& path, std::shared_ptr<Sim::Device> device, Seed& seed)
{
    for (const auto& [nodePath, number] : m_nodes) {
        if (nodePath == path) {
            FixedTree().Attach(number, std::make_shared<Recorder>(std::move(device), seed));
            return;
        }
    }
    FUZZ_CHECK(false, "no node " + path);
}

// Clears the script and the request count but not the cap, which stays as last set through Cap.
void Nodes::Reset()
{
    for (const auto& node : m_nodes) {
        FixedTree().Attach(node.second, m_driver);
    }
    m_driver->Script(nullptr);
    m_driver->ClearRecords();
    m_driver->TakeCount();
}


// Record must have been called with the same recording beforehand. The prefix precedes the
// recorded answers, so the result suits a run that takes its choices before its first request.
std::string Nodes::Recorded(const Seed& prefix, const Seed& recording, const std::function<void(Input&)>& run)
{
    Input input(reinterpret_cast<const std::uint8_t*>(prefix.Bytes().data()), prefix.Bytes().size());
    run(input);
    // Detaches the recorders first, so later requests cannot add to the recording.
    Reset();
    return prefix.Bytes() + recording.Bytes();
}

}  // namespace Fuzz
