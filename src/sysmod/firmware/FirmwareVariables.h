#pragma once

// Firmware variables: whether the firmware is UEFI, the UEFI variable store
// (efivarfs, one file per variable: 4 attribute bytes in host order, then
// the data) and the legacy ROM variables by their legacy names. The RAID
// configuration variable "WJTRRAC" is served on UEFI systems from its UEFI
// equivalent ("RaidConfig"); the boot-order variables "WJTORD" and "WJTIPL"
// on legacy-BIOS systems through the health library; every other name is
// refused. Nothing here logs or keeps state between calls.

#include <cstdint>

#include "sysmod/firmware/LegacyEVInterface.h"

namespace Interface {
namespace SysMod {

// The UEFI EFI_GUID layout.
struct EFI_GUID {
    std::uint32_t data1;
    std::uint16_t data2;
    std::uint16_t data3;
    std::uint8_t data4[8];
};

// One UEFI variable, filled by the caller.
struct efi_var {
    const char* name = nullptr;  // NUL-terminated ASCII
    EFI_GUID vendorGuid{};
    // Write: the number of data bytes. Read: the capacity of `data` on entry,
    // the number of bytes read on return.
    std::uint32_t dataLength = 0;
    std::uint8_t* data = nullptr;  // owned by the caller
    std::uint32_t attributes = 0;
};

using EFI_STATUS = std::uint64_t;
constexpr EFI_STATUS EFI_SUCCESS = 0;
constexpr EFI_STATUS EFI_INVALID_PARAMETER = 0x8000000000000002ull;
constexpr EFI_STATUS EFI_NOT_FOUND = 0x800000000000000Eull;
constexpr EFI_STATUS EFI_ACCESS_DENIED = 0x800000000000000Full;

constexpr char EFI_VARIABLES_DIRECTORY[] = "/sys/firmware/efi/efivars";
// The RAID configuration variable and the legacy name it stands for.
constexpr char RAID_CONFIG_LEGACY_NAME[] = "WJTRRAC";
constexpr char RAID_CONFIG_VARIABLE_NAME[] = "RaidConfig";
constexpr EFI_GUID RAID_CONFIG_VARIABLE_GUID = {0xe85b6529u, 0x7f4bu, 0x4691u,
                                                {0x98, 0x5b, 0x98, 0x0e, 0x87, 0xcd, 0x48, 0xd8}};
constexpr std::uint32_t RAID_CONFIG_ATTRIBUTES = 7;  // non-volatile, boot service, runtime
constexpr std::int32_t RAID_CONFIG_DATA_SIZE = 40;
// The controller boot-order records and the IPL device order.
constexpr char BOOT_ORDER_LEGACY_NAME[] = "WJTORD";
constexpr char IPL_ORDER_LEGACY_NAME[] = "WJTIPL";

class System {
public:
    // True when "/proc/efi/systab" or else "/sys/firmware/efi/systab" exists.
    static bool IsUEFISystemBIOS();
    // The same answer.
    static bool IsUEFIVarsSupported();
    // False on a UEFI system; otherwise whether the health library loads.
    static bool IsLegacyEVSupported();

    // Reads `size` bytes of the legacy variable `name` into `buffer`.
    // "WJTRRAC" on a UEFI system is served from "RaidConfig" (a size of
    // 0..40; `size` is never changed). "WJTORD" and "WJTIPL" on a system
    // whose health library loads (never UEFI) are read through it (a size of
    // 1..256; `size` becomes the bytes the variable holds, at most the
    // size). False for every other case and when the read fails; `buffer` is
    // untouched then.
    static bool ReadLegacyEV(const char* name, std::uint8_t* buffer, std::int32_t& size);
    // Writes `size` bytes of `buffer` as the variable. "RaidConfig" gets
    // always 40 data bytes, zero-filled, attributes 7; the boot-order
    // variables go to the health library as they stand. Same name, size and
    // system tests as ReadLegacyEV; true when the write succeeded.
    static bool WriteLegacyEV(const char* name, std::uint8_t* buffer, std::int32_t& size);

    // Writes the variable's file name (name, then the GUID in its standard
    // lower-case text form) into `buffer` (bounded, NUL-terminated) and
    // returns its length; 0xFFFFFFFF, and nothing written, when the record
    // has no name, the buffer is null or the name does not fit.
    static std::uint32_t nameFromVar(const efi_var* variable, char* buffer, std::uint32_t bufferSize);

    // EFI_SUCCESS and the data, its length and the attributes filled;
    // EFI_NOT_FOUND when the file does not open; EFI_INVALID_PARAMETER for a
    // null record, an unreadable or short file, or data longer than the
    // record's capacity (nothing is copied then).
    static EFI_STATUS readEFIVar(efi_var* variable);
    // Writes attributes and data in one write to the variable's existing
    // file (never created): EFI_SUCCESS when every byte was written, else
    // EFI_INVALID_PARAMETER.
    static EFI_STATUS writeEFIVar(const efi_var* variable);
    // Removes the variable's file: EFI_SUCCESS or EFI_ACCESS_DENIED.
    static EFI_STATUS deleteEFIVar(const efi_var* variable);

    // The process-wide loader of the legacy variable library.
    static LegacyEVInterface _LegacyEVInterface;
};

}  // namespace SysMod
}  // namespace Interface
