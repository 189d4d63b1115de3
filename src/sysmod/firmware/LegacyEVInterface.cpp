#include "sysmod/firmware/LegacyEVInterface.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/text/Conversion.h"
#include "common/text/SafeString.h"
#include "sysmod/Platform.h"

namespace {

constexpr char VERSIONED_NAME_FORMAT[] = "libqvmonintrfc64.so.%d.%d";
constexpr std::size_t LINK_TARGET_SIZE = 80;

// A zeroed record with the name (at most 255 characters) and the length.
void PrepareRecord(LegacyEVInterface::_EV_IOCTL_STRUCT& record, const char* name, std::int32_t length)
{
    std::memset(&record, 0, sizeof record);
    _ZU_strncpy(record.name, sizeof record.name, name, sizeof record.name - 1, __FILE__, __LINE__);
    record.dataLength = length;
}

}  // namespace

LegacyEVInterface::~LegacyEVInterface()
{
    Unload();
}

void LegacyEVInterface::Unload()
{
    if (m_library != nullptr) {
        Core::SysMod::Platform::Current().UnloadLibrary(m_library);
    }
    m_library = nullptr;
    m_majorVersion = 3;
    m_minorVersion = 0;
    m_openRequest = nullptr;
    m_closeRequest = nullptr;
    m_ioctlRequest3 = nullptr;
    m_ioctlRequest2 = nullptr;
}

bool LegacyEVInterface::isSupported()
{
    if (m_library != nullptr) {
        return true;
    }
    Core::SysMod::Platform& platform = Core::SysMod::Platform::Current();
    void* library = platform.LoadLibrary(LIBRARY_PATH);
    if (library == nullptr) {
        return false;
    }
    // The link's target names the version, which decides the call form.
    char target[LINK_TARGET_SIZE] = {};
    const long length = platform.ReadLink(LIBRARY_PATH, target, sizeof target - 1);
    int major = 0;
    int minor = 0;
    if (length <= 0 || std::sscanf(target, VERSIONED_NAME_FORMAT, &major, &minor) < 1) {
        platform.UnloadLibrary(library);
        return false;
    }
    m_library = library;
    m_majorVersion = major;
    m_minorVersion = minor;
    void* request = platform.FindSymbol(library, "qvIoctlRequest");
    if (m_majorVersion <= 2) {
        m_ioctlRequest2 = reinterpret_cast<IoctlRequest2>(request);
    } else {
        m_ioctlRequest3 = reinterpret_cast<IoctlRequest3>(request);
    }
    m_openRequest = reinterpret_cast<OpenRequest>(platform.FindSymbol(library, "qvOpenRequest"));
    m_closeRequest = reinterpret_cast<CloseRequest>(platform.FindSymbol(library, "qvCloseRequest"));
    return true;
}

std::int32_t LegacyEVInterface::LegacyEVIOCTL(std::int32_t handle, std::uint32_t operation,
                                              _EV_IOCTL_STRUCT* record)
{
    if (m_majorVersion <= 2) {
        return m_ioctlRequest2 != nullptr ? m_ioctlRequest2(handle, operation, record) : -1;
    }
    if (m_ioctlRequest3 == nullptr) {
        return -1;
    }
    return m_ioctlRequest3(handle, operation, record, record != nullptr ? sizeof(_EV_IOCTL_STRUCT) : 0u);
}

std::int32_t LegacyEVInterface::Open()
{
    if (m_openRequest == nullptr) {
        return -1;
    }
    return m_openRequest(CROM_DEVICE, CROM_MODE);
}

void LegacyEVInterface::Close(std::int32_t handle)
{
    if (m_closeRequest != nullptr) {
        m_closeRequest(handle);
    }
}

bool LegacyEVInterface::ReadEV(const char* name, std::uint8_t* buffer, std::int32_t& size)
{
    if (name == nullptr || buffer == nullptr) {
        return false;
    }
    const std::int32_t handle = Open();
    if (handle == -1) {
        return false;
    }
    std::int32_t requested = (size <= 0 || size > MAX_DATA) ? MAX_DATA : size;
    bool result = false;
    _EV_IOCTL_STRUCT first{};
    PrepareRecord(first, name, requested);
    if (LegacyEVIOCTL(handle, OPERATION_READ, &first) == 0) {
        std::int32_t length = requested;
        if (first.dataLength != requested) {
            // The library told the length; it never exceeds what was asked.
            length = first.dataLength < 0 ? 0 : (first.dataLength < requested ? first.dataLength : requested);
        } else {
            // The library may echo the request: read again into a record
            // filled with FFh, and keep the bytes on which both reads agree.
            _EV_IOCTL_STRUCT second{};
            PrepareRecord(second, name, requested);
            std::memset(second.data, 0xFF, sizeof second.data);
            if (LegacyEVIOCTL(handle, OPERATION_READ, &second) == 0) {
                std::int32_t same = 0;
                while (same < requested && first.data[same] == second.data[same]) {
                    ++same;
                }
                length = same;
            }
        }
        if (length > 0) {
            _ZU_memcpy(buffer, static_cast<std::size_t>(requested), first.data, static_cast<std::size_t>(length),
                       __FILE__, __LINE__);
        }
        size = length;
        result = true;
    }
    Close(handle);
    return result;
}

bool LegacyEVInterface::WriteEVToHardware(const char* name, const std::uint8_t* data, std::int32_t& size)
{
    if (name == nullptr || size < 0 || (size > 0 && data == nullptr)) {
        return false;
    }
    const std::int32_t handle = Open();
    if (handle == -1) {
        return false;
    }
    if (size > MAX_DATA) {
        size = MAX_DATA;
    }
    _EV_IOCTL_STRUCT record{};
    PrepareRecord(record, name, size);
    if (size > 0) {
        _ZU_memcpy(record.data, sizeof record.data, data, static_cast<std::size_t>(size), __FILE__, __LINE__);
    }
    const bool result = LegacyEVIOCTL(handle, OPERATION_WRITE, &record) == 0;
    Close(handle);
    return result;
}

bool LegacyEVInterface::WriteEV(const char* name, const char* value, std::int32_t& size)
{
    if (value == nullptr) {
        return false;
    }
    std::uint8_t probe = 0;
    std::int32_t probeSize = 1;
    if (!ReadEV(name, &probe, probeSize)) {
        return false;
    }
    if (std::strncmp(value, "0x", 2) != 0) {
        return WriteEVToHardware(name, reinterpret_cast<const std::uint8_t*>(value), size);
    }
    // Hexadecimal digit pairs after "0x", up to the text's end or `size`.
    const std::size_t limit = size < 0 ? 0 : static_cast<std::size_t>(size);
    const std::size_t end = std::min(std::strlen(value), limit);
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 2; i < end && bytes.size() < static_cast<std::size_t>(MAX_DATA); i += 2) {
        const std::size_t digits = (i + 1 < end) ? 2 : 1;
        unsigned byte = 0;
        for (std::size_t k = 0; k < digits; ++k) {
            const int digit = Conversion::hexDigitValue(value[i + k]);
            byte = byte * 16u + static_cast<unsigned>(digit < 0 ? 0 : digit);
        }
        bytes.push_back(static_cast<std::uint8_t>(byte));
    }
    std::int32_t count = static_cast<std::int32_t>(bytes.size());
    return WriteEVToHardware(name, bytes.data(), count);
}
