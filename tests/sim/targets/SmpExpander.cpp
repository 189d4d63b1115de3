/*
 * Answers SMP requests for a simulated SAS expander by building response frames byte by byte from
 * an Expander description. AnswerSmp checks the frame type, copies the request into a zero-filled
 * buffer, checks the phy number where the function takes one and hands over to the matching
 * builder. Each builder starts from Frame, which sets the header and length, and DiscoverList
 * reuses Discover so that both describe a phy alike. Nothing is kept between calls, so an answer
 * depends on the arguments alone.
 */
#include "sim/targets/SmpExpander.h"

#include <algorithm>

#include "sim/drivers/Bytes.h"

namespace Sim {

namespace {

constexpr std::uint8_t REQUEST_FRAME = 0x40;
constexpr std::uint8_t RESPONSE_FRAME = 0x41;
constexpr std::uint8_t FUNCTION_FAILED = 0x02;

// Frame sizes without the CRC; the length byte counts the dwords after the
// four-byte header.
constexpr std::size_t REPORT_GENERAL_BYTES = 72;
constexpr std::size_t MANUFACTURER_BYTES = 60;
constexpr std::size_t DISCOVER_BYTES = 108;
constexpr std::size_t PHY_ERROR_LOG_BYTES = 28;
constexpr std::size_t PHY_SATA_BYTES = 68;
constexpr std::size_t DISCOVER_LIST_HEADER = 48;
constexpr std::size_t SHORT_DESCRIPTOR_BYTES = 24;
// The longest answer the roads carry (their frame buffers hold 1016 bytes
// after the header).
constexpr std::size_t LONGEST_ANSWER = 1020;

// Phy capabilities: G1 to G4 with and without spread-spectrum clocking.
constexpr std::uint32_t ALL_RATES = 0x00FF0000u;
constexpr std::uint8_t LOWEST_RATE = 0x08;  // 1.5 Gbit/s
constexpr std::uint8_t REASON_POWER_ON = 0x01;

// Zero-filled, so builders set just the fields that differ from 0. The size must be a multiple of
// 4, at least 4: 108 bytes give a length byte of 26. The default of 4 gives the bare header,
// length 0, that refusals use.
std::vector<std::uint8_t> Frame(std::uint8_t function, std::uint8_t result, std::size_t bytes = 4)
{
    std::vector<std::uint8_t> frame(bytes, 0);
    frame[0] = RESPONSE_FRAME;
    frame[1] = function;
    frame[2] = result;
    frame[3] = static_cast<std::uint8_t>((bytes - 4) / 4);
    return frame;
}

void PutText(std::vector<std::uint8_t>& frame, std::size_t offset, const std::string& text, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i) {
        frame[offset + i] = static_cast<std::uint8_t>(i < text.size() ? text[i] : ' ');
    }
}

void PutAddress(std::uint8_t* at, const SasAddress& address)
{
    std::copy(address.begin(), address.end(), at);
}

bool Attached(const ExpanderPhy& phy)
{
    return phy.attachedDeviceType != 0;
}

bool ToExpander(const ExpanderPhy& phy)
{
    // Device type 1 is an end device, 2 and 3 are expanders, so whatever passes here passes
    // Attached as well.
    return phy.attachedDeviceType >= 2;
}

std::vector<std::uint8_t> ReportGeneral(const SasAddress& address, const Expander& expander)
{
    std::vector<std::uint8_t> frame = Frame(SMP_REPORT_GENERAL, SMP_ACCEPTED, REPORT_GENERAL_BYTES);
    // One table-routed phy (routing 2) is enough for the expander to report route tables; both
    // table sizes below follow from it.
    const bool table = std::any_of(expander.phys.begin(), expander.phys.end(),
                                   [](const ExpanderPhy& phy) { return phy.routing == 2; });
    PutBE(frame.data(), 4, expander.changeCount, 2);
    PutBE(frame.data(), 6, table ? 512 : 0, 2);  // expander route indexes
    frame[8] = 0x80;                             // long responses
    frame[9] = static_cast<std::uint8_t>(expander.phys.size());
    frame[10] = 0x30;  // self-configuring, STP continue AWT
    // An enclosure identifier left at zeros counts as not given, and the expander's own address
    // stands in.
    const bool enclosureSet = std::any_of(expander.enclosure.begin(), expander.enclosure.end(),
                                          [](std::uint8_t byte) { return byte != 0; });
    PutAddress(frame.data() + 12, enclosureSet ? expander.enclosure : address);
    PutBE(frame.data(), 34, 2000, 2);  // STP SMP I_T nexus loss time (ms)
    PutBE(frame.data(), 38, table ? 512 : 0, 2);  // routed SAS addresses
    return frame;
}

std::vector<std::uint8_t> ReportManufacturer(const Expander& expander)
{
    std::vector<std::uint8_t> frame = Frame(SMP_REPORT_MANUFACTURER, SMP_ACCEPTED, MANUFACTURER_BYTES);
    PutBE(frame.data(), 4, expander.changeCount, 2);
    frame[8] = 0x01;  // SAS-1.1 format: the component fields are valid
    PutText(frame, 12, expander.vendor, 8);
    PutText(frame, 20, expander.product, 16);
    PutText(frame, 36, expander.revision, 4);
    PutText(frame, 40, expander.componentVendor, 8);
    PutBE(frame.data(), 48, expander.componentId, 2);
    frame[50] = expander.componentRevision;
    return frame;
}

// The DISCOVER response of one phy (also a long DISCOVER LIST descriptor).
std::vector<std::uint8_t> Discover(const SasAddress& address, const Expander& expander, std::uint8_t index)
{
    std::vector<std::uint8_t> frame = Frame(SMP_DISCOVER, SMP_ACCEPTED, DISCOVER_BYTES);
    // No range check here: AnswerSmp and DiscoverList only pass an index below the number of phys.
    const ExpanderPhy& phy = expander.phys[index];
    PutBE(frame.data(), 4, expander.changeCount, 2);
    frame[9] = index;
    PutAddress(frame.data() + 16, address);
    // High half the programmed minimum rate, low half the hardware minimum: 88h. The next byte
    // holds the two maxima in the same way.
    frame[40] = static_cast<std::uint8_t>(LOWEST_RATE << 4 | LOWEST_RATE);
    frame[41] = static_cast<std::uint8_t>(SMP_RATE_12G << 4 | SMP_RATE_12G);
    frame[43] = static_cast<std::uint8_t>((phy.virtualPhy ? 0x80 : 0x00) | 0x07);  // partial pathway timeout 7 us
    frame[44] = phy.routing;
    // Connector: a wide internal link to another expander, a drive bay, or
    // the virtual connector of the expander's own SMP/SES target.
    frame[45] = phy.virtualPhy ? 0x2F : ToExpander(phy) ? 0x11 : 0x20;
    // Four phys share one connector on an expander link: phy 6 is link 2 of connector 1. On other
    // phys the connector number is the phy number and the link is 0.
    frame[46] = ToExpander(phy) ? static_cast<std::uint8_t>(index / 4) : index;
    frame[47] = ToExpander(phy) ? static_cast<std::uint8_t>(index % 4) : 0;
    PutBE(frame.data(), 76, ALL_RATES, 4);  // programmed phy capabilities
    PutBE(frame.data(), 80, ALL_RATES, 4);  // current
    if (Attached(phy)) {
        frame[12] = static_cast<std::uint8_t>((phy.attachedDeviceType & 0x07) << 4 | REASON_POWER_ON);
        frame[13] = phy.linkRate;
        frame[14] = phy.attachedInitiatorBits;
        frame[15] = phy.attachedTargetBits;
        PutAddress(frame.data() + 24, phy.attached);
        frame[32] = phy.attachedPhy;
        frame[42] = 1;  // phy change count: the link came up once
        // Bit 0 of the target bits marks a SATA device. It gets neither a device name nor SAS phy
        // capabilities, and the same bit decides whether PhySata answers.
        const bool sata = (phy.attachedTargetBits & 0x01) != 0;
        if (!sata) {
            PutAddress(frame.data() + 52, phy.attached);  // attached device name
            PutBE(frame.data(), 84, ALL_RATES, 4);        // attached phy capabilities
        }
        frame[94] = static_cast<std::uint8_t>(REASON_POWER_ON << 4 | phy.linkRate);
    }
    return frame;
}

std::vector<std::uint8_t> PhyErrorLog(const Expander& expander, std::uint8_t index)
{
    std::vector<std::uint8_t> frame = Frame(SMP_REPORT_PHY_ERROR_LOG, SMP_ACCEPTED, PHY_ERROR_LOG_BYTES);
    PutBE(frame.data(), 4, expander.changeCount, 2);
    frame[9] = index;
    for (std::size_t i = 0; i < 4; ++i) {
        PutBE(frame.data(), 12 + 4 * i, expander.phys[index].errors[i], 4);
    }
    return frame;
}

std::vector<std::uint8_t> PhySata(const Expander& expander, std::uint8_t index, std::uint8_t context)
{
    const ExpanderPhy& phy = expander.phys[index];
    if ((phy.attachedTargetBits & 0x01) == 0) {
        return Frame(SMP_REPORT_PHY_SATA, SMP_PHY_NOT_SATA);
    }
    std::vector<std::uint8_t> frame = Frame(SMP_REPORT_PHY_SATA, SMP_ACCEPTED, PHY_SATA_BYTES);
    PutBE(frame.data(), 4, expander.changeCount, 2);
    frame[9] = index;
    frame[10] = 0x02;  // affiliations supported, none held
    PutAddress(frame.data() + 16, phy.attached);  // the STP address the expander gives the drive
    // The drive's first register device-to-host FIS: the ATA signature,
    // status ready and seek complete, diagnostics passed.
    std::uint8_t* fis = frame.data() + 24;
    fis[0] = 0x34;
    fis[1] = 0x40;
    fis[2] = 0x50;
    fis[3] = 0x01;
    // Sector count 1 and LBA low 1 with LBA mid and high left at 0 are the signature of an ATA
    // disk; a packet device would show other values there.
    fis[4] = 0x01;
    fis[12] = 0x01;
    frame[65] = context;
    frame[67] = 1;  // affiliation contexts at most
    return frame;
}

bool Passes(const ExpanderPhy& phy, std::uint8_t filter)
{
    // Filter 0 lets every phy through, 1 those linked to expanders, 2 those with anything
    // attached; DiscoverList refuses higher values first.
    return filter == 0 || (filter == 1 && ToExpander(phy)) || (filter == 2 && Attached(phy));
}

std::vector<std::uint8_t> DiscoverList(const SasAddress& address, const Expander& expander,
                                       const std::uint8_t* request)
{
    // Request bytes 8 to 11 are read, so the caller must pass at least 12; AnswerSmp passes its
    // padded 16-byte copy.
    const std::uint8_t start = request[8];
    const std::uint8_t filter = request[10] & 0x0F;
    const std::uint8_t type = request[11] & 0x0F;
    if (type > 1 || filter > 2) {
        return Frame(SMP_DISCOVER_LIST, FUNCTION_FAILED);
    }
    if (start >= expander.phys.size()) {
        return Frame(SMP_DISCOVER_LIST, SMP_PHY_DOES_NOT_EXIST);
    }
    const std::size_t descriptorBytes = type == 0 ? DISCOVER_BYTES : SHORT_DESCRIPTOR_BYTES;
    // Room for (1020 - 48) / 108 = 9 full descriptors or (1020 - 48) / 24 = 40 short ones. Nine
    // full ones make 1020 bytes and a length byte of 254, so the limit also keeps that byte from
    // overflowing.
    const std::size_t fits = (LONGEST_ANSWER - DISCOVER_LIST_HEADER) / descriptorBytes;
    const std::size_t wanted = request[9];
    std::vector<std::uint8_t> frame = Frame(SMP_DISCOVER_LIST, SMP_ACCEPTED, DISCOVER_LIST_HEADER);
    std::size_t count = 0;
    // Only phys that pass the filter are counted, so skipped ones do not use up the number wanted.
    // A request for 0 gets a header with no descriptors.
    for (std::size_t index = start; index < expander.phys.size() && count < std::min(wanted, fits); ++index) {
        const ExpanderPhy& phy = expander.phys[index];
        if (!Passes(phy, filter)) {
            continue;
        }
        const std::vector<std::uint8_t> discover = Discover(address, expander, static_cast<std::uint8_t>(index));
        if (type == 0) {
            frame.insert(frame.end(), discover.begin(), discover.end());
        } else {
            // The short entry is picked out of the full response, so a field moved in Discover
            // must be followed here.
            std::uint8_t entry[SHORT_DESCRIPTOR_BYTES] = {};
            entry[0] = static_cast<std::uint8_t>(index);
            entry[1] = SMP_ACCEPTED;
            entry[2] = discover[12];
            entry[3] = discover[13];
            entry[4] = discover[14];
            entry[5] = discover[15];
            // Keeps the virtual-phy bit and drops the pathway timeout: 87h with routing 1 becomes
            // 81h.
            entry[6] = static_cast<std::uint8_t>((discover[43] & 0x80) | discover[44]);
            entry[10] = discover[32];
            entry[11] = discover[42];
            std::copy_n(discover.begin() + 24, 8, entry + 12);
            frame.insert(frame.end(), entry, entry + SHORT_DESCRIPTOR_BYTES);
        }
        ++count;
    }
    // Recomputed because Frame only knew the header: two short descriptors make 96 bytes and a
    // length byte of 23.
    frame[3] = static_cast<std::uint8_t>((frame.size() - 4) / 4);
    PutBE(frame.data(), 4, expander.changeCount, 2);
    frame[8] = start;
    frame[9] = static_cast<std::uint8_t>(count);
    frame[10] = filter;
    frame[11] = type;
    frame[12] = static_cast<std::uint8_t>(descriptorBytes / 4);
    frame[16] = 0x08;  // self-configuring
    return frame;
}

}  // namespace

std::vector<std::uint8_t> AnswerSmp(const SasAddress& address, const Expander& expander, const std::uint8_t* request,
                                    std::size_t length)
{
    if (length < 2 || request[0] != REQUEST_FRAME) {
        return {};  // not a request: an expander sends nothing back
    }
    // The longest request read (DISCOVER LIST, without its vendor bytes).
    std::uint8_t frame[16] = {};
    // Bytes the sender left out read as 0, so a two-byte DISCOVER asks for phy 0. Longer requests
    // are cut at 16 bytes.
    std::copy_n(request, std::min(length, sizeof frame), frame);
    const std::uint8_t function = frame[1];
    const std::uint8_t phy = frame[9];
    switch (function) {
    case SMP_REPORT_GENERAL:
        return ReportGeneral(address, expander);
    case SMP_REPORT_MANUFACTURER:
        return ReportManufacturer(expander);
    case SMP_DISCOVER:
    case SMP_REPORT_PHY_ERROR_LOG:
    case SMP_REPORT_PHY_SATA:
        // Guards the indexing in the three builders below, which do not check the phy number
        // themselves.
        if (phy >= expander.phys.size()) {
            return Frame(function, SMP_PHY_DOES_NOT_EXIST);
        }
        return function == SMP_DISCOVER               ? Discover(address, expander, phy)
               : function == SMP_REPORT_PHY_ERROR_LOG ? PhyErrorLog(expander, phy)
                                                      : PhySata(expander, phy, frame[10]);
    case SMP_DISCOVER_LIST:
        return DiscoverList(address, expander, frame);
    default:
        return Frame(function, SMP_UNKNOWN_FUNCTION);
    }
}

}  // namespace Sim
