#pragma once

// Simulated answers to what discovery asks: a SCSI unit with its INQUIRY
// data and vital product data pages, a RAID controller that also answers
// the extended REPORT PHYSICAL and LOGICAL LUNS lists, the RAID driver's
// node (version, PCI information, pass-through and SG_IO on one node), a
// block device node (SG_IO, ATA identify, geometry, block size, the RAID
// driver's volume information) and a CSMI host bus adapter with a SAS
// topology of expanders (CsmiDevice::AddExpander).

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/controllers/BmicController.h"
#include "sim/drivers/CsmiDevice.h"
#include "sim/drivers/RaidDriverDevice.h"
#include "sim/drivers/ScsiDevice.h"
#include "sim/targets/ScsiTarget.h"

namespace Sim {

// INQUIRY: standard data (peripheral type, vendor, product), the list of
// supported pages, page 80h when a serial is set and page 83h (one NAA
// designator) when an identifier is set. Other commands: CHECK CONDITION.
struct VpdData {
    std::uint8_t peripheralType = 0;
    std::string vendor = "SIMVEND";
    std::string product = "SIM UNIT";
    std::string serial;                 // empty: no page 80h
    std::vector<std::uint8_t> naa;      // 16 bytes; empty: no page 83h
    std::string revision = "0001";      // standard data bytes 32-35, blank-padded
};
ScsiReply AnswerInquiry(const VpdData& data, const ScsiCommand& command);

class VpdTarget : public ScsiTarget {
public:
    explicit VpdTarget(VpdData data) : m_data(std::move(data)) {}

protected:
    ScsiReply Answer(const ScsiCommand& command) override;

private:
    VpdData m_data;
};

// One 24-byte entry of an extended REPORT PHYSICAL or LOGICAL LUNS list.
using LunEntry = std::array<std::uint8_t, 24>;

// A RAID controller: the controller commands of BmicController, INQUIRY of
// its own pages, and the lists: C3h (physical), C2h and C4h (logical), each
// in the format CDB byte 1 asks for: the extended one (02h physical, 01h
// logical) of the 24-byte entries, else the basic one of their first 8
// bytes (the LUN addresses), header byte 4 naming the format answered.
class CissController : public BmicController {
public:
    static constexpr std::uint8_t PHYSICAL_EXTENDED = 0x02;
    static constexpr std::uint8_t LOGICAL_EXTENDED = 0x01;

    explicit CissController(VpdData data = VpdData{}) : m_data(std::move(data)) { m_data.peripheralType = 0x0C; }
    void SetPhysicalLuns(std::vector<LunEntry> entries) { m_physical = std::move(entries); }
    void SetLogicalLuns(std::vector<LunEntry> entries) { m_logical = std::move(entries); }
    // Replaces the list length the header reports (the entries stay).
    void SetReportedLength(std::uint32_t length) { m_reportedLength = length; m_lengthSet = true; }
    // The physical list (C3h) answers `failure` every time it is asked.
    void FailPhysicalLuns(ScsiReply failure) { m_physicalFailure = std::move(failure); m_physicalFails = true; }
    // The physical list reports all its entries, but only the first
    // `arriving` of them come (an answer cut short: GOOD, the residual
    // count saying what did not arrive).
    void CutPhysicalLuns(std::size_t arriving) { m_physicalArriving = arriving; m_physicalCut = true; }

protected:
    ScsiReply Answer(const ScsiCommand& command) override;

private:
    // `extended`: the list's extended format; `arriving`: how many entries
    // come at most, whatever the header says.
    ScsiReply AnswerList(const ScsiCommand& command, std::uint8_t extended, const std::vector<LunEntry>& entries,
                         std::size_t arriving);

    VpdData m_data;
    std::vector<LunEntry> m_physical;
    std::vector<LunEntry> m_logical;
    std::uint32_t m_reportedLength = 0;
    bool m_lengthSet = false;
    ScsiReply m_physicalFailure;
    bool m_physicalFails = false;
    std::size_t m_physicalArriving = 0;
    bool m_physicalCut = false;
};

// The node of a RAID controller under one of the maker's drivers: SG_IO
// and the driver's pass-through both reach the controller target; the
// driver answers its version word, PCI information (8 bytes) and the
// request to rescan for logical drives (recorded on the driver).
class RaidAdapterNode : public ScsiDevice {
public:
    explicit RaidAdapterNode(std::shared_ptr<ScsiTarget> controller);
    void SetDriverVersion(std::uint32_t word) { m_version = word; }
    void SetPciInfo(std::uint8_t bus, std::uint8_t deviceFunction, std::uint16_t domain);
    RaidDriverDevice& Driver() { return *m_driver; }

protected:
    int AnswerOther(std::uint32_t request, void* argument) override;

private:
    std::shared_ptr<RaidDriverDevice> m_driver;
    std::uint32_t m_version = 0;
    std::uint8_t m_pciInfo[8] = {};
};

// A block device node: SG_IO to its unit, HDIO_GET_IDENTITY (when identify
// data is set), HDIO_GETGEO, BLKSSZGET and the RAID driver's volume
// information (open count). Unset answers fail with ENOTTY.
class BlockNode : public ScsiDevice {
public:
    explicit BlockNode(VpdData data = VpdData{});
    void SetIdentify(std::vector<std::uint8_t> identify) { m_identify = std::move(identify); }
    void SetGeometry(std::uint8_t heads, std::uint8_t sectors, std::uint16_t cylinders);
    void SetLogicalBlockSize(int size) { m_blockSize = size; }
    void SetOpenCount(std::int32_t count) { m_openCount = count; m_lunInfo = true; }

protected:
    int AnswerOther(std::uint32_t request, void* argument) override;

private:
    std::vector<std::uint8_t> m_identify;
    bool m_geometry = false;
    std::uint8_t m_heads = 0;
    std::uint8_t m_sectors = 0;
    std::uint16_t m_cylinders = 0;
    int m_blockSize = 0;
    bool m_lunInfo = false;
    std::int32_t m_openCount = 0;
};

// --- SAS topology behind a CSMI host bus adapter -----------------------------

// CSMI attached device types and target protocol bits.
constexpr std::uint8_t CSMI_END_DEVICE = 0x10;
constexpr std::uint8_t CSMI_EDGE_EXPANDER = 0x20;
constexpr std::uint8_t CSMI_FANOUT_EXPANDER = 0x30;
constexpr std::uint8_t CSMI_SATA = 0x01;
constexpr std::uint8_t CSMI_SMP = 0x02;
constexpr std::uint8_t CSMI_SSP = 0x08;

// One phy of the adapter as the phy information reports it.
struct AdapterPhy {
    std::uint8_t portIdentifier = 0;
    std::uint8_t attachedDeviceType = 0;  // 0: nothing attached
    std::uint8_t attachedTargetBits = 0;
    SasAddress attached{};
};

struct SmpCall {
    SasAddress destination{};
    std::uint8_t phyIdentifier = 0;
    std::uint8_t portIdentifier = 0;
    std::uint8_t function = 0;
    std::uint32_t requestLength = 0;
    std::uint8_t phy = 0;  // DISCOVER: the phy asked for
};

// One CSMI adapter's device: its phys, SAS topology and end devices. On
// the driver's control node path itself it answers every controller number
// (SetControllerPayload tells numbers apart for discovery's pairing);
// behind a CsmiControlNode, the requests that name its own number.
class SasAdapterNode : public CsmiDevice {
public:
    // The phy information answer (at most 32 phys are reported).
    void SetPhys(const std::vector<AdapterPhy>& phys);
    // An SSP end device (INQUIRY answered from `data`).
    void AddEndDevice(const SasAddress& address, const VpdData& data);
    // The payload answered for `code` to the adapter `controllerNumber`
    // (the CSMI device number of the node path); before SetPayload's.
    void SetControllerPayload(std::uint32_t controllerNumber, std::uint32_t code, std::vector<std::uint8_t> payload);
    // The SMP requests received while recording is on (SetCommandRecording).
    std::vector<SmpCall> SmpCalls() const { return m_smp; }

protected:
    int Answer(std::uint32_t request, void* argument) override;

private:
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<std::uint8_t>> m_controllerPayloads;
    std::vector<SmpCall> m_smp;
};

}  // namespace Sim
