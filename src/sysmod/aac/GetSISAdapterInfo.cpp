#include <cstring>
#include <memory>

#include "common/streams/DebugLogger.h"
#include "common/text/Conversion.h"
#include "sysmod/LogMasks.h"
#include "sysmod/aac/SISAdapterAccess.h"
#include "sysmod/transport/IoctlRequests.h"
#include "sysmod/transport/SendIOCTL.h"

namespace Core {
namespace SysMod {

namespace {

const char VIRTUAL_SEP_MODEL[] = "Reder Edoziri";

void PrepareFIB(AACFib2& fib, std::uint16_t command)
{
    std::memset(&fib, 0, AAC_FIB_CLEARED_BYTES);
    fib.transferState = 1;
    fib.command = command;
    fib.structureType = 4;
    fib.size = 4;
    fib.senderSize = AAC_FIB_CLEARED_BYTES;
}

std::uint32_t FibWord(const AACFib2& fib, std::size_t offset)
{
    std::uint32_t value;
    std::memcpy(&value, reinterpret_cast<const std::uint8_t*>(&fib) + offset, sizeof value);
    return value;
}

std::uint16_t FibHalfWord(const AACFib2& fib, std::size_t offset)
{
    std::uint16_t value;
    std::memcpy(&value, reinterpret_cast<const std::uint8_t*>(&fib) + offset, sizeof value);
    return value;
}

// The adapter's virtual enclosure processor among the SCSI devices: its
// address with the channel counted from 1 ("SCSI:<channel - 1>:<target>:<lun>").
bool FindVirtualSEP(const std::string& baseID, std::string& address)
{
    FMDirectory devices("/sys/class/scsi_device");
    if (baseID.empty() || !devices.isDirectory()) {
        return false;
    }
    Common::list<FMItem> entries;
    devices.GetChildren(entries);
    for (FMItem& entry : entries) {
        const std::string name = entry.baseName();
        const std::string canonical = entry.canonicalName();
        FMRegularFile type(canonical + "/device/type");
        if (canonical.empty() || type.path().find(baseID) == std::string::npos || !type.isRegularFile() ||
            type.ReadLine().compare(0, 2, "13") != 0) {
            continue;
        }
        FMRegularFile model(canonical + "/device/model");
        if (model.ReadLine().compare(0, sizeof VIRTUAL_SEP_MODEL - 1, VIRTUAL_SEP_MODEL) != 0) {
            continue;
        }
        const std::size_t first = name.find(':');
        const std::size_t second = first == std::string::npos ? first : name.find(':', first + 1);
        if (second == std::string::npos) {
            continue;
        }
        const auto channel = Conversion::toNumber<unsigned>(name.substr(first + 1, second - first - 1));
        address = "SCSI:" + std::to_string(channel == 0 ? 0 : channel - 1) + name.substr(second);
        return true;
    }
    return false;
}

}  // namespace

bool GetSISAdapterInfo(DeviceInfoArray& fields)
{
    const OpenDeviceNode node(fields, false);
    if (!node.isOpen()) {
        Common::DebugLogger::Log(LOG_DISCOVERY, "Could not open device node");
        return false;
    }
    auto fib = std::make_unique<AACFib2>();
    std::uint32_t error = 0;
    PrepareFIB(*fib, AAC_FIB_ADAPTER_INFO);
    if (!SendFIB2(node, fib.get(), error)) {
        Common::DebugLogger::Log(LOG_DISCOVERY, "SendFIB Failed");
        return false;
    }

    bool result = false;
    if ((FibWord(*fib, AAC_ADAPTER_OPTIONS_OFFSET) & AAC_OPTION_SUPPLEMENT_ADAPTER_INFO) != 0) {
        PrepareFIB(*fib, AAC_FIB_SUPPLEMENT_ADAPTER_INFO);
        if (!SendFIB2(node, fib.get(), error)) {
            Common::DebugLogger::Log(LOG_DISCOVERY, "Error in supplemental adapter info FIB");
            return false;
        }
        const unsigned bus = FibHalfWord(*fib, AAC_SUPPLEMENT_VIRTUAL_BUS_OFFSET);
        const unsigned target = FibHalfWord(*fib, AAC_SUPPLEMENT_VIRTUAL_BUS_OFFSET + 2);
        const unsigned lun = FibHalfWord(*fib, AAC_SUPPLEMENT_VIRTUAL_BUS_OFFSET + 4);
        const std::string address =
            "SCSI:" + std::to_string(bus) + ":" + std::to_string(target) + ":" + std::to_string(lun);
        fields[DEVICE_INFO_PROTOCOL_ADDRESS] = address;
        fields[DEVICE_INFO_PARENT_PROTOCOL_ADDRESS] = address;
        result = bus != 0 || target != 0 || lun != 0;
        Common::DebugLogger::Log(LOG_DISCOVERY, "Found SIS adapter at BTL:%d:%d:%d", static_cast<int>(bus),
                         static_cast<int>(target), static_cast<int>(lun));
    } else {
        Common::DebugLogger::Log(LOG_DISCOVERY, "Supplemental adapter info flag not found");
        std::string address;
        if (FindVirtualSEP(fields[DEVICE_INFO_BASE_ID], address)) {
            fields[DEVICE_INFO_PROTOCOL_ADDRESS] = address;
            fields[DEVICE_INFO_PARENT_PROTOCOL_ADDRESS] = address;
            Common::DebugLogger::Log(LOG_DISCOVERY, "Found virtual SEP with Address: %s", address.c_str());
            result = true;
        }
    }

    if (result) {
        AACRevision revision{};
        if (SendIOCTL(node.descriptor(), REQUEST_FSACTL_MINIPORT_REV_CHECK, &revision, error, 10)) {
            char version[64];
            std::snprintf(version, sizeof version, "%u.%u.%u.%lu", revision.major, revision.minor, revision.dash,
                          static_cast<unsigned long>(revision.build));
            fields[DEVICE_INFO_DRIVER_VERSION] = version;
        } else {
            Common::DebugLogger::Log(LOG_DISCOVERY, "Error calling Rev. Check IOCTL");
        }
    }
    return result;
}

}  // namespace SysMod
}  // namespace Core
