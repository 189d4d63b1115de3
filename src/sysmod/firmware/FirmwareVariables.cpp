#include "sysmod/firmware/FirmwareVariables.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "common/text/SafeString.h"
#include "sysmod/Platform.h"
#include "sysmod/sysfs/FMItem.h"

namespace Interface {
namespace SysMod {

LegacyEVInterface System::_LegacyEVInterface;

namespace {

constexpr std::size_t PATH_BUFFER_SIZE = 4096;

// Whether the path leads to something (links followed); once per walk.
bool Exists(const char* path)
{
    return !FMItem(path).canonicalName().empty();
}

// "/sys/firmware/efi/efivars/<name>-<guid>", or false when it cannot be named.
bool VariablePath(const efi_var* variable, std::string& path)
{
    char name[PATH_BUFFER_SIZE];
    if (System::nameFromVar(variable, name, sizeof name) == 0xFFFFFFFFu) {
        return false;
    }
    path = std::string(EFI_VARIABLES_DIRECTORY) + "/" + name;
    return path.size() < PATH_BUFFER_SIZE;
}

bool IsRaidConfigName(const char* name)
{
    return name != nullptr && std::strcmp(name, RAID_CONFIG_LEGACY_NAME) == 0;
}

// The boot-order records and the IPL order: legacy ROM variables that only
// legacy-BIOS servers keep, read and written through the health library.
bool IsBootOrderName(const char* name)
{
    return name != nullptr && (std::strcmp(name, BOOT_ORDER_LEGACY_NAME) == 0 ||
                               std::strcmp(name, IPL_ORDER_LEGACY_NAME) == 0);
}

bool FitsLegacyRecord(const std::uint8_t* buffer, std::int32_t size)
{
    return size > 0 && size <= LegacyEVInterface::MAX_DATA && buffer != nullptr;
}

efi_var RaidConfigVariable(std::uint8_t* data)
{
    efi_var variable;
    variable.name = RAID_CONFIG_VARIABLE_NAME;
    variable.vendorGuid = RAID_CONFIG_VARIABLE_GUID;
    variable.dataLength = RAID_CONFIG_DATA_SIZE;
    variable.data = data;
    variable.attributes = RAID_CONFIG_ATTRIBUTES;
    return variable;
}

}  // namespace

bool System::IsUEFISystemBIOS()
{
    return Exists("/proc/efi/systab") || Exists("/sys/firmware/efi/systab");
}

bool System::IsUEFIVarsSupported()
{
    return IsUEFISystemBIOS();
}

bool System::IsLegacyEVSupported()
{
    if (IsUEFISystemBIOS()) {
        return false;
    }
    return _LegacyEVInterface.isSupported();
}

bool System::ReadLegacyEV(const char* name, std::uint8_t* buffer, std::int32_t& size)
{
    if (IsBootOrderName(name)) {
        return FitsLegacyRecord(buffer, size) && IsLegacyEVSupported() &&
               _LegacyEVInterface.ReadEV(name, buffer, size);
    }
    if (!IsRaidConfigName(name) || !IsUEFISystemBIOS()) {
        return false;
    }
    if (size < 0 || size > RAID_CONFIG_DATA_SIZE || (size > 0 && buffer == nullptr)) {
        return false;
    }
    std::uint8_t data[RAID_CONFIG_DATA_SIZE] = {};
    efi_var variable = RaidConfigVariable(data);
    if (readEFIVar(&variable) != EFI_SUCCESS) {
        return false;
    }
    if (size > 0) {
        _ZU_memcpy(buffer, static_cast<std::size_t>(size), data, static_cast<std::size_t>(size), __FILE__, __LINE__);
    }
    return true;
}

bool System::WriteLegacyEV(const char* name, std::uint8_t* buffer, std::int32_t& size)
{
    if (IsBootOrderName(name)) {
        return FitsLegacyRecord(buffer, size) && IsLegacyEVSupported() &&
               _LegacyEVInterface.WriteEVToHardware(name, buffer, size);
    }
    if (!IsRaidConfigName(name) || !IsUEFISystemBIOS()) {
        return false;
    }
    if (size < 0 || size > RAID_CONFIG_DATA_SIZE || (size > 0 && buffer == nullptr)) {
        return false;
    }
    std::uint8_t data[RAID_CONFIG_DATA_SIZE] = {};
    if (size > 0) {
        _ZU_memcpy(data, sizeof data, buffer, static_cast<std::size_t>(size), __FILE__, __LINE__);
    }
    const efi_var variable = RaidConfigVariable(data);
    return writeEFIVar(&variable) == EFI_SUCCESS;
}

std::uint32_t System::nameFromVar(const efi_var* variable, char* buffer, std::uint32_t bufferSize)
{
    if (variable == nullptr || variable->name == nullptr || buffer == nullptr || bufferSize == 0) {
        return 0xFFFFFFFFu;
    }
    const EFI_GUID& guid = variable->vendorGuid;
    char text[PATH_BUFFER_SIZE];
    const int length = std::snprintf(text, sizeof text, "%s-%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                                     variable->name, guid.data1, guid.data2, guid.data3, guid.data4[0],
                                     guid.data4[1], guid.data4[2], guid.data4[3], guid.data4[4], guid.data4[5],
                                     guid.data4[6], guid.data4[7]);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof text || static_cast<std::uint32_t>(length) >= bufferSize) {
        return 0xFFFFFFFFu;
    }
    _ZU_strncpy(buffer, bufferSize, text, static_cast<std::size_t>(length), __FILE__, __LINE__);
    return static_cast<std::uint32_t>(length);
}

EFI_STATUS System::readEFIVar(efi_var* variable)
{
    std::string path;
    if (variable == nullptr || !VariablePath(variable, path)) {
        return EFI_INVALID_PARAMETER;
    }
    Core::SysMod::Platform& platform = Core::SysMod::Platform::Current();
    const int descriptor = platform.Open(path, O_RDONLY);
    if (descriptor < 0) {
        return EFI_NOT_FOUND;
    }
    EFI_STATUS status = EFI_INVALID_PARAMETER;
    struct stat fileStatus{};
    std::uint32_t attributes = 0;
    if (platform.Fstat(descriptor, fileStatus) == 0 && fileStatus.st_size >= 4 &&
        platform.ReadFully(descriptor, &attributes, sizeof attributes)) {
        const auto dataSize = static_cast<std::uint64_t>(fileStatus.st_size) - 4;
        // The data must fit the caller's buffer; nothing is copied otherwise.
        if (dataSize <= variable->dataLength && (dataSize == 0 || variable->data != nullptr)) {
            std::vector<std::uint8_t> data(static_cast<std::size_t>(dataSize));
            if (platform.ReadFully(descriptor, data.data(), data.size())) {
                if (!data.empty()) {
                    _ZU_memcpy(variable->data, variable->dataLength, data.data(), data.size(), __FILE__, __LINE__);
                }
                variable->dataLength = static_cast<std::uint32_t>(dataSize);
                variable->attributes = attributes;
                status = EFI_SUCCESS;
            }
        }
    }
    platform.Close(descriptor);
    return status;
}

EFI_STATUS System::writeEFIVar(const efi_var* variable)
{
    std::string path;
    if (variable == nullptr || !VariablePath(variable, path) ||
        (variable->dataLength > 0 && variable->data == nullptr)) {
        return EFI_INVALID_PARAMETER;
    }
    std::vector<std::uint8_t> buffer(4 + static_cast<std::size_t>(variable->dataLength));
    std::memcpy(buffer.data(), &variable->attributes, 4);
    if (variable->dataLength > 0) {
        std::memcpy(buffer.data() + 4, variable->data, variable->dataLength);
    }
    Core::SysMod::Platform& platform = Core::SysMod::Platform::Current();
    const int descriptor = platform.Open(path, O_WRONLY);
    if (descriptor < 0) {
        return EFI_INVALID_PARAMETER;
    }
    const long written = platform.Write(descriptor, buffer.data(), buffer.size());
    platform.Close(descriptor);
    return written == static_cast<long>(buffer.size()) ? EFI_SUCCESS : EFI_INVALID_PARAMETER;
}

EFI_STATUS System::deleteEFIVar(const efi_var* variable)
{
    std::string path;
    if (variable == nullptr || !VariablePath(variable, path)) {
        return EFI_INVALID_PARAMETER;
    }
    return Core::SysMod::Platform::Current().Unlink(path) == 0 ? EFI_SUCCESS : EFI_ACCESS_DENIED;
}

}  // namespace SysMod
}  // namespace Interface
