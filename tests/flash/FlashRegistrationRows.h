#pragma once

// The flash module's registration table written out as data: per row the
// device type, the operation class and its name. No row is attached at
// start-up. EXPECTED_MISSING lists the rows whose operation classes are not
// built yet; the tests fail for a listed row that is registered, so the
// list only shrinks: whoever builds an operation class adds its rows to the
// module's table and takes them off this list.

#include <algorithm>
#include <array>

namespace FlashRegistration {

struct Row {
    int number;
    char const* type;
    char const* operationClass;
    char const* name;
};

inline constexpr Row ROWS[] = {
    {1, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "WriteFlashArrayControllerFirmware", "OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE"},
    {2, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "WriteFlashNVRAM", "OPERATION_WRITE_FLASH_NVRAM"},
    {3, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "ReadNVRAM", "OPERATION_READ_NVRAM"},
    {4, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "WriteFlashFBWC", "OPERATION_WRITE_FLASH_FBWC"},
    {5, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "WriteFlashSEPFirmware", "OPERATION_WRITE_FLASH_SEP_FIRMWARE"},
    {6, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "WriteToggleActiveRomImage", "OPERATION_WRITE_TOGGLE_ACTIVE_ROM_IMAGE"},
    {7, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "WriteSoftResetArrayController", "OPERATION_WRITE_SOFT_RESET_ARRAY_CONTROLLER"},
    {8, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "WriteBackgroundActivity", "OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE"},
    {9, "ATTR_VALUE_TYPE_HBA", "WriteFlashSEPFirmware", "OPERATION_WRITE_FLASH_SEP_FIRMWARE"},
    {10, "ATTR_VALUE_TYPE_SEP", "WriteFlashSEPFirmware", "OPERATION_WRITE_FLASH_SEP_FIRMWARE"},
    {11, "ATTR_VALUE_TYPE_SEP", "WriteFlashSESFirmware", "OPERATION_WRITE_FLASH_SES_FIRMWARE"},
    {12, "ATTR_VALUE_TYPE_SEP", "WriteResetSEP", "OPERATION_WRITE_RESET_SEP"},
    {13, "ATTR_VALUE_TYPE_SEP", "WriteBackgroundActivity", "OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE"},
    {14, "ATTR_VALUE_TYPE_SEP", "WriteFlashSESFirmware", "OPERATION_WRITE_FLASH_SES_FIRMWARE"},
    {15, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "WriteFlashDriveVelaCarrier", "OPERATION_WRITE_FLASH_DRIVE_VELA_CARRIER"},
    {16, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "WriteFlashPhysicalDrive", "OPERATION_WRITE_FLASH_PHYSICAL_DRIVE"},
    {17, "ATTR_VALUE_TYPE_TAPE_DRIVE", "WriteFlashTapeDrive", "OPERATION_WRITE_FLASH_TAPE_DRIVE"},
    {18, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "SenseDeferredUpdate", "OPERATION_SENSE_DEFERRED_UPDATE_STATUS"},
    {19, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "PhysicalDriveWriteDeferredUpdate", "OPERATION_PHYSICAL_DRIVE_WRITE_DEFERRED_UPDATE"},
    {20, "ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE", "WriteFlashPhysicalDrive", "OPERATION_WRITE_FLASH_PHYSICAL_DRIVE"},
    {21, "ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE", "WriteBackgroundActivity", "OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE"},
    {22, "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", "WriteFlashBackplanePIC", "OPERATION_WRITE_FLASH_BACKPLANE_PIC"},
};

inline constexpr std::array<int, 0> EXPECTED_MISSING{};

inline bool isExpectedMissing(Row const& row)
{
    return std::find(EXPECTED_MISSING.begin(), EXPECTED_MISSING.end(), row.number) != EXPECTED_MISSING.end();
}

} // namespace FlashRegistration
