/*
 * Builds the bytes that discovery reads, on two levels. The targets' Answer methods turn a CDB
 * into a ScsiReply, while the nodes handle ioctls by writing into the caller's buffer at fixed
 * offsets. Each level takes what it knows and hands on the rest: CissController to BmicController,
 * RaidAdapterNode to its driver, SasAdapterNode to CsmiDevice; BlockNode instead ends with ENOTTY.
 * The setters store what later requests report, and separate flags or empty values mark what was
 * never set.
 */
#include "sim/machines/DiscoveryTargets.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "sim/drivers/Bytes.h"
#include "sim/platform/CommandRecorder.h"

namespace Sim {

namespace {

constexpr std::uint32_t REQUEST_GETDRIVVER = 0x80044209u;
constexpr std::uint32_t REQUEST_GETPCIINFO = 0x80084201u;
constexpr std::uint32_t REQUEST_GETLUNINFO = 0x800C4211u;
constexpr std::uint32_t REQUEST_REGNEWD = 0x420Eu;
constexpr std::uint32_t REQUEST_HDIO_GET_IDENTITY = 0x030Du;
constexpr std::uint32_t REQUEST_HDIO_GETGEO = 0x0301u;
constexpr std::uint32_t REQUEST_BLKSSZGET = 0x1268u;
constexpr std::uint32_t REQUEST_PHY_INFO = 0xCC770014u;
constexpr std::uint32_t REQUEST_SMP_PASSTHRU = 0xCC770017u;

}  // namespace

ScsiReply AnswerInquiry(const VpdData& data, const ScsiCommand& command)
{
    const std::vector<std::uint8_t>& cdb = command.cdb;
    if (cdb.size() < 6 || cdb[0] != 0x12) {
        return InvalidField();
    }
    const std::size_t allocation = GetBE(cdb, 3, 2);
    // Bit 0 of byte 1 asks for a vital product data page; without it the page code in byte 2 is
    // not looked at.
    if ((cdb[1] & 0x01) == 0) {
        return DataReply(StandardInquiryData(data.peripheralType, 0x05, data.vendor, data.product, data.revision, 36),
                         allocation);
    }
    // Every page starts with type, page code and two length bytes; the length is filled in at the
    // end, once the body is known.
    std::vector<std::uint8_t> page = {data.peripheralType, cdb[2], 0, 0};
    switch (cdb[2]) {
    // The list names a page under the same condition as its case below answers it, so a change to
    // one needs the same change to the other.
    case 0x00:
        page.push_back(0x00);
        if (!data.serial.empty()) {
            page.push_back(0x80);
        }
        if (!data.naa.empty()) {
            page.push_back(0x83);
        }
        break;
    case 0x80:
        if (data.serial.empty()) {
            return InvalidField();
        }
        page.insert(page.end(), data.serial.begin(), data.serial.end());
        break;
    case 0x83:
        if (data.naa.empty()) {
            return InvalidField();
        }
        // Designator header: binary code set, type 3 (NAA) for the logical unit, a reserved byte
        // and the length. With a 16-byte identifier the page has 4 + 4 + 16 = 24 bytes and page[3]
        // becomes 20.
        page.insert(page.end(), {0x01, 0x03, 0x00, static_cast<std::uint8_t>(data.naa.size())});
        page.insert(page.end(), data.naa.begin(), data.naa.end());
        break;
    default:
        return InvalidField();
    }
    // The length leaves out the four header bytes: a serial of 8 characters gives 8.
    page[3] = static_cast<std::uint8_t>(std::min<std::size_t>(page.size() - 4, 255));
    return DataReply(std::move(page), allocation);
}

ScsiReply VpdTarget::Answer(const ScsiCommand& command)
{
    return AnswerInquiry(m_data, command);
}

ScsiReply CissController::Answer(const ScsiCommand& command)
{
    if (command.cdb.empty()) {
        return InvalidField();
    }
    switch (command.cdb[0]) {
    case 0x12:
        return AnswerInquiry(m_data, command);
    case 0xC3:
        // A set failure wins over a cut list. Without a cut, the list's own size is passed, so
        // every entry comes.
        return m_physicalFails ? m_physicalFailure
                               : AnswerList(command, PHYSICAL_EXTENDED, m_physical,
                                            m_physicalCut ? m_physicalArriving : m_physical.size());
    case 0xC2:
    case 0xC4:
        return AnswerList(command, LOGICAL_EXTENDED, m_logical, m_logical.size());
    default:
        return BmicController::Answer(command);
    }
}

ScsiReply CissController::AnswerList(const ScsiCommand& command, std::uint8_t extended,
                                     const std::vector<LunEntry>& entries, std::size_t arriving)
{
    // Twelve bytes are needed because the allocation length is read from bytes 6 to 9.
    if (command.cdb.size() < 12) {
        return InvalidField();
    }
    // The extended format when CDB byte 1 asks for it, else the basic one of
    // the LUN addresses alone; header byte 4 names the format answered.
    const std::uint8_t format = (command.cdb[1] & extended) != 0 ? extended : 0;
    const std::size_t entrySize = format != 0 ? std::tuple_size_v<LunEntry> : 8;
    std::vector<std::uint8_t> list(8, 0);
    // The length covers all entries, without the 8 header bytes, even if fewer follow. Three
    // extended entries with one arriving give a header of 72 and a list of 8 + 24 = 32 bytes. A
    // length set by SetReportedLength replaces it in either format.
    PutBE(list.data(), 0, m_lengthSet ? m_reportedLength : entrySize * entries.size(), 4);
    list[4] = format;
    // Both bounds are needed, since `arriving` may be larger than the list.
    for (std::size_t at = 0; at < entries.size() && at < arriving; ++at) {
        list.insert(list.end(), entries[at].begin(), entries[at].begin() + static_cast<std::ptrdiff_t>(entrySize));
    }
    return DataReply(std::move(list), GetBE(command.cdb, 6, 4));
}

RaidAdapterNode::RaidAdapterNode(std::shared_ptr<ScsiTarget> controller) : m_driver(std::make_shared<RaidDriverDevice>())
{
    // The driver gets a copy of the pointer before Attach takes it by move; in the other order the
    // driver would be given an empty pointer. Both paths thus reach the same controller.
    m_driver->SetController(controller);
    Attach(*this, std::move(controller));
}

void RaidAdapterNode::SetPciInfo(std::uint8_t bus, std::uint8_t deviceFunction, std::uint16_t domain)
{
    m_pciInfo[0] = bus;
    m_pciInfo[1] = deviceFunction;
    // Domain 1 is stored little-endian as 01 00 in bytes 2 and 3.
    PutLE(m_pciInfo, 2, domain, 2);
}

int RaidAdapterNode::AnswerOther(std::uint32_t request, void* argument)
{
    // This test stands before the null check, which would otherwise answer the request with
    // EFAULT.
    if (request == REQUEST_REGNEWD) {  // takes no argument
        return m_driver->HandleIoctl(request, argument);
    }
    if (argument == nullptr) {
        return -EFAULT;
    }
    switch (request) {
    case REQUEST_GETDRIVVER:
        PutLE(argument, 0, m_version, 4);
        return 0;
    case REQUEST_GETPCIINFO:
        std::memcpy(argument, m_pciInfo, sizeof m_pciInfo);
        return 0;
    default:
        return m_driver->HandleIoctl(request, argument);
    }
}

BlockNode::BlockNode(VpdData data)
{
    auto unit = std::make_shared<VpdTarget>(std::move(data));
    Attach(*this, unit);
}

void BlockNode::SetGeometry(std::uint8_t heads, std::uint8_t sectors, std::uint16_t cylinders)
{
    m_geometry = true;
    m_heads = heads;
    m_sectors = sectors;
    m_cylinders = cylinders;
}

int BlockNode::AnswerOther(std::uint32_t request, void* argument)
{
    if (argument == nullptr) {
        return -EFAULT;
    }
    switch (request) {
    case REQUEST_HDIO_GET_IDENTITY:
        if (m_identify.empty()) {
            return -ENOTTY;
        }
        // At most one 512-byte sector is copied; shorter identify data leaves the rest of the
        // caller's buffer as it was.
        std::memcpy(argument, m_identify.data(), std::min<std::size_t>(m_identify.size(), 512));
        return 0;
    case REQUEST_HDIO_GETGEO:
        // A flag of its own lets a geometry of zeros be reported as a set value.
        if (!m_geometry) {
            return -ENOTTY;
        }
        static_cast<std::uint8_t*>(argument)[0] = m_heads;
        static_cast<std::uint8_t*>(argument)[1] = m_sectors;
        PutLE(argument, 2, m_cylinders, 2);
        return 0;
    case REQUEST_BLKSSZGET:
        if (m_blockSize == 0) {
            return -ENOTTY;
        }
        std::memcpy(argument, &m_blockSize, sizeof m_blockSize);
        return 0;
    case REQUEST_GETLUNINFO:
        if (!m_lunInfo) {
            return -ENOTTY;
        }
        // Only bytes 4 to 7 are written. The cast keeps the bits of a negative count: -1 goes out
        // as FF FF FF FF.
        PutLE(argument, 4, static_cast<std::uint32_t>(m_openCount), 4);
        return 0;
    default:
        return -ENOTTY;
    }
}

void SasAdapterNode::SetPhys(const std::vector<AdapterPhy>& phys)
{
    // 2052 bytes are a 4-byte head and 32 entries of 64 bytes; entry 2 starts at 4 + 128 = 132.
    // Unused entries stay zero.
    std::vector<std::uint8_t> payload(2052, 0);
    const std::size_t count = std::min<std::size_t>(phys.size(), 32);
    payload[0] = static_cast<std::uint8_t>(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t* entity = payload.data() + 4 + 64 * i;
        entity[0] = CSMI_END_DEVICE;  // the adapter's own phy
        entity[20] = static_cast<std::uint8_t>(i);
        entity[28] = phys[i].portIdentifier;
        entity[36] = phys[i].attachedDeviceType;
        entity[39] = phys[i].attachedTargetBits;
        std::copy(phys[i].attached.begin(), phys[i].attached.end(), entity + 48);
        // The attached side repeats the layout of the adapter's side from offset 36, so its phy
        // identifier is at 36 + 20 = 56. It is given the same number as the adapter's phy.
        entity[56] = static_cast<std::uint8_t>(i);
    }
    SetPayload(REQUEST_PHY_INFO, payload);
}

void SasAdapterNode::AddEndDevice(const SasAddress& address, const VpdData& data)
{
    Targets().Add(address, std::make_shared<VpdTarget>(data));
}

void SasAdapterNode::SetControllerPayload(std::uint32_t controllerNumber, std::uint32_t code,
                                          std::vector<std::uint8_t> payload)
{
    // A second call for the same controller and code replaces the first payload.
    m_controllerPayloads[{controllerNumber, code}] = std::move(payload);
}

int SasAdapterNode::Answer(std::uint32_t request, void* argument)
{
    auto* buffer = static_cast<std::uint8_t*>(argument);
    // SMP requests skip the payloads set per controller, so they reach the recording below.
    if (buffer != nullptr && request != REQUEST_SMP_PASSTHRU) {
        const auto controller = static_cast<std::uint32_t>(GetLE(buffer, 0, 4));
        const auto length = static_cast<std::uint32_t>(GetLE(buffer, 4, 4));
        const auto payload = m_controllerPayloads.find({controller, request});
        // The payload follows a 20-byte header, and `length` covers both: 84 leaves room for 64
        // bytes. Below 20 the unsigned subtraction would wrap to a huge count, so such a request
        // goes on to CsmiDevice.
        if (payload != m_controllerPayloads.end() && length >= 20) {
            std::copy_n(payload->second.begin(), std::min<std::size_t>(payload->second.size(), length - 20),
                        buffer + 20);
            // Clears the header's return code, which reports success.
            PutLE(buffer, 8, 0, 4);
            return 0;
        }
    }
    if (request != REQUEST_SMP_PASSTHRU || buffer == nullptr) {
        return CsmiDevice::Answer(request, argument);
    }
    SmpCall call;
    std::copy_n(buffer + 24, 8, call.destination.begin());
    call.phyIdentifier = buffer[20];
    call.portIdentifier = buffer[21];
    call.requestLength = static_cast<std::uint32_t>(GetLE(buffer, 32, 4));
    call.function = buffer[CSMI_SMP_REQUEST + 1];
    // Byte 9 of the SMP frame is copied for every function, though it is the phy number only for
    // functions such as DISCOVER that place it there.
    call.phy = buffer[CSMI_SMP_REQUEST + 9];
    if (CommandRecording()) {
        m_smp.push_back(call);
    }
    return CsmiDevice::Answer(request, argument);
}

}  // namespace Sim
