#pragma once

// A SAS expander as its SMP target answers, from a description: REPORT
// GENERAL (00h), REPORT MANUFACTURER INFORMATION (01h), DISCOVER (10h),
// REPORT PHY ERROR LOG (11h), REPORT PHY SATA (12h) and DISCOVER LIST (20h)
// in their SAS-2 frame formats. Another function answers "unknown SMP
// function" (01h); a phy the expander lacks, "phy does not exist" (10h);
// REPORT PHY SATA of a phy without a SATA device, "phy does not support
// SATA" (12h). Every road that carries SMP (a controller's tunnel, a CSMI
// adapter) answers with AnswerSmp.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Sim {

using SasAddress = std::array<std::uint8_t, 8>;

// Negotiated and hardware link rates as DISCOVER codes them.
constexpr std::uint8_t SMP_RATE_3G = 0x09;
constexpr std::uint8_t SMP_RATE_6G = 0x0A;
constexpr std::uint8_t SMP_RATE_12G = 0x0B;

// One phy of an expander.
struct ExpanderPhy {
    std::uint8_t attachedDeviceType = 0;  // 0 none, 1 end device, 2 expander, 3 fanout expander
    std::uint8_t attachedTargetBits = 0;  // bit 0 SATA device, 1 SMP, 2 STP, 3 SSP
    SasAddress attached{};
    bool virtualPhy = false;
    std::uint8_t attachedInitiatorBits = 0;  // bit 0 SATA host, 1 SMP, 2 STP, 3 SSP
    std::uint8_t attachedPhy = 0;            // the phy of the attached device
    std::uint8_t linkRate = SMP_RATE_12G;    // negotiated (when a device is attached)
    std::uint8_t routing = 0;                // 0 direct, 1 subtractive, 2 table
    // Invalid dwords, running disparity errors, loss of dword
    // synchronization, phy reset problems.
    std::array<std::uint32_t, 4> errors{};
};

struct Expander {
    std::vector<ExpanderPhy> phys;
    bool reportGeneralFails = false;  // the road fails the exchange (a CSMI adapter: EIO)
    std::string vendor = "DRAVSIM";
    std::string product = "SIM EXPANDER 12G";
    std::string revision = "0110";
    std::string componentVendor = "DRAVSIM";
    std::uint16_t componentId = 0x0240;
    std::uint8_t componentRevision = 3;
    std::uint16_t changeCount = 1;
    SasAddress enclosure{};  // the enclosure logical identifier; zero: the expander's address
};

// SMP function codes and results.
constexpr std::uint8_t SMP_REPORT_GENERAL = 0x00;
constexpr std::uint8_t SMP_REPORT_MANUFACTURER = 0x01;
constexpr std::uint8_t SMP_DISCOVER = 0x10;
constexpr std::uint8_t SMP_REPORT_PHY_ERROR_LOG = 0x11;
constexpr std::uint8_t SMP_REPORT_PHY_SATA = 0x12;
constexpr std::uint8_t SMP_DISCOVER_LIST = 0x20;
constexpr std::uint8_t SMP_ACCEPTED = 0x00;
constexpr std::uint8_t SMP_UNKNOWN_FUNCTION = 0x01;
constexpr std::uint8_t SMP_PHY_DOES_NOT_EXIST = 0x10;
constexpr std::uint8_t SMP_PHY_NOT_SATA = 0x12;

// The response frame of the expander at `address` to the request frame
// `request` (`length` bytes from the frame type 40h): frame type 41h, the
// function, the function result, the response length in dwords, then the
// function's fields; the CRC is left to the road. A request too short for
// its function reads the missing bytes as zero.
std::vector<std::uint8_t> AnswerSmp(const SasAddress& address, const Expander& expander, const std::uint8_t* request,
                                    std::size_t length);

}  // namespace Sim
