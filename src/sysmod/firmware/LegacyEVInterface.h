#pragma once

// The legacy ROM variables of legacy-BIOS servers, reached through the
// health driver's closed interface library, loaded at run time. A missing
// library is a normal case: isSupported answers false, quietly, and tries
// again on the next call. Nothing here logs.

#include <cstdint>

class LegacyEVInterface {
public:
    static constexpr const char* LIBRARY_PATH = "/usr/lib64/libqvmonintrfc64.so";
    static constexpr const char* CROM_DEVICE = "/dev/nrvhealth/crom";
    static constexpr std::int32_t CROM_MODE = 2;
    static constexpr std::uint32_t OPERATION_READ = 1;
    static constexpr std::uint32_t OPERATION_WRITE = 2;
    static constexpr std::int32_t MAX_DATA = 256;

    // The request record exchanged with the library (520 bytes).
    struct _EV_IOCTL_STRUCT {
        char name[256];            // NUL-terminated
        std::uint32_t reserved;    // 0
        std::int32_t dataLength;   // requested or supplied; the library returns what it delivered
        std::uint8_t data[256];
    };
    static_assert(sizeof(_EV_IOCTL_STRUCT) == 520);

    using OpenRequest = int (*)(const char* device, int mode);
    using CloseRequest = void (*)(int handle);
    using IoctlRequest3 = int (*)(int handle, unsigned int operation, void* record, unsigned int size);
    using IoctlRequest2 = int (*)(int handle, unsigned int operation, void* record);

    LegacyEVInterface() = default;
    // Unloads the library when it is loaded.
    ~LegacyEVInterface();
    LegacyEVInterface(const LegacyEVInterface&) = delete;
    LegacyEVInterface& operator=(const LegacyEVInterface&) = delete;

    // Loads the library on first use: true once it is loaded and its path is
    // a link to a versioned file name ("libqvmonintrfc64.so.<major>[.<minor>]"),
    // which gives the call form. A failed attempt leaves nothing loaded.
    bool isSupported();
    // Unloads the library (if loaded) and forgets its entry points and version.
    void Unload();

    // Calls the request entry point of the loaded version: major 2 or lower
    // the three-argument form, otherwise the four-argument form with the
    // size 520 (0 without a record). -1 when that entry point is missing.
    std::int32_t LegacyEVIOCTL(std::int32_t handle, std::uint32_t operation, _EV_IOCTL_STRUCT* record);

    // Reads the variable into `buffer`, which holds `size` bytes (a size of 0
    // or above 256 counts as 256). True and `size` set to the bytes copied
    // (never more than the buffer holds); false and the buffer untouched when
    // no request can be opened or the read fails.
    bool ReadEV(const char* name, std::uint8_t* buffer, std::int32_t& size);
    // Writes `size` bytes (at most 256) of `data`: true when the library
    // answered 0. False without a request for a negative size.
    bool WriteEVToHardware(const char* name, const std::uint8_t* data, std::int32_t& size);
    // Writes only a variable that reads already (one-byte probe). A value
    // beginning "0x" is hexadecimal digit pairs (up to its end or `size`
    // characters), written as the bytes they give; any other value is
    // written as it stands with `size`.
    bool WriteEV(const char* name, const char* value, std::int32_t& size);

    bool isLoaded() const { return m_library != nullptr; }
    std::int32_t majorVersion() const { return m_majorVersion; }
    std::int32_t minorVersion() const { return m_minorVersion; }

private:
    std::int32_t Open();
    void Close(std::int32_t handle);

    void* m_library = nullptr;
    std::int32_t m_majorVersion = 3;
    std::int32_t m_minorVersion = 0;
    OpenRequest m_openRequest = nullptr;
    CloseRequest m_closeRequest = nullptr;
    IoctlRequest3 m_ioctlRequest3 = nullptr;
    IoctlRequest2 m_ioctlRequest2 = nullptr;
};
