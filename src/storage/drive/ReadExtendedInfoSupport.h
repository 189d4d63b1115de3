#pragma once

// Pieces the SSD wear read shares with the physical drive information read.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "command/scsi/LogSense.h"
#include "command/scsi/SCSIDevice.h"
#include "command/scsi/ScsiCommand.h"
#include "common/containers/Bitset.h"
#include "core/attributes/AttributeValue.h"
#include "core/tree/Device.h"
#include "storage/vocabulary/PhysicalDriveInfoVocabulary.h"

namespace Operations::ExtendedInfo {

constexpr std::uint8_t INFORMATIONAL_EXCEPTIONS_PAGE = 0x2F;
constexpr unsigned int CURRENT_READ_TIMEOUT_SECONDS = 15;

// Sends a log read that must see the drive's current data: past the command
// cache, with its own time-out.
inline bool sendCurrent(ScsiCommand& command, SCSIDevice& scsi)
{
    command.PassThrough(true);
    command.SetTimeout(CURRENT_READ_TIMEOUT_SECONDS);
    return command(scsi);
}

// Stores the listed log addresses or page codes 00h-FFh ("%02x " each,
// ascending), also when none is listed.
template <std::size_t N>
void setLogPageList(Core::Device& drive, Common::bitset<N> const& listed)
{
    std::string text;
    for (std::size_t code = 0; code < N && code < 256; ++code) {
        if (listed.test(code)) {
            char item[4] = {};
            std::snprintf(item, sizeof item, "%02x ", static_cast<unsigned>(code));
            text += item;
        }
    }
    drive.Receive(Core::Attribute(Interface::StorageMod::PhysicalDrive::ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST,
                                  Core::AttributeValue(text)));
}

// The percentage used of the solid state media page (11h, as the drive
// reports it) and the power-on hours of the background scan page (15h,
// whole hours of its minutes), each empty when its read fails.
struct MediaWear {
    std::optional<std::uint8_t> used;
    std::optional<std::uint32_t> hours;
};

inline MediaWear readMediaWear(SCSIDevice& scsi)
{
    MediaWear wear;
    _SSMLOG_PAGE_11 media{};
    ReadSSMLogPage readMedia(media);
    if (readMedia(scsi)) {
        wear.used = media.bPercentageUsedEnduranceIndicator;
    }
    _PDLOG_PAGE_15 scan{};
    ReadPDLogPage readScan(scan);
    if (readScan(scsi)) {
        wear.hours = scan.dwAccumulatedPowerOnMinutes / 60u;
    }
    return wear;
}

} // namespace Operations::ExtendedInfo
