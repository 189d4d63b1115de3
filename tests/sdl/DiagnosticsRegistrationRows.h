#pragma once

// The diagnostics module's registrations written out as data: the device
// type and operation name of each, in the module's order, and whether the
// front end attaches it. None is attached by the module itself.
//
// DIAGNOSTICS_EXPECTED_MISSING names the operations not built yet; the
// tests fail for a listed operation that is registered, so the list only
// shrinks.

#include <algorithm>
#include <array>
#include <iterator>
#include <string>

namespace DiagnosticsRegistration {

struct Row {
    char const* type;
    char const* name;
    bool attachedByFrontEnd;
};

inline constexpr Row ROWS[] = {
    {"ATTR_VALUE_TYPE_ARRAY", "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO", true},
    {"ATTR_VALUE_TYPE_ARRAY", "OPERATION_WRITE_REFRESH_LOGICAL_DRIVES", true},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "OPERATION_READ_CONFIGURATION_DATA", true},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO", true},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "OPERATION_READ_ARRAY_CONTROLLER_MANUFACTURING_DATA", true},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "OPERATION_READ_PMS_DATA", true},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "OPERATION_WRITE_RESCAN_PHYSICAL_DEVICES", true},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "OPERATION_READ_DEBUG_LOG", true},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "OPERATION_READ_LINK_ERRORS", false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "OPERATION_WRITE_RECOVER_CACHE_MODULE", true},
    {"ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER", "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO", false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "OPERATION_WRITE_SET_PMS_STATE", true},
    {"ATTR_VALUE_TYPE_DRIVE_CAGE", "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO", true},
    {"ATTR_VALUE_TYPE_EXPANDER", "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO", true},
    {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO", true},
    {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", "OPERATION_READ_SSD_CACHE_STATS", true},
    {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO", true},
    {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "OPERATION_WRITE_FAIL_PHYSICAL_DRIVE", true},
    {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO", true},
    {"ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE", "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO", true},
    {"ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE", "OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO", true},
    {"ATTR_VALUE_TYPE_SEP", "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO", true},
    {"ATTR_VALUE_TYPE_SEP", "OPERATION_READ_SEP_INFO", true},
    {"ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO", true},
    {"ATTR_VALUE_TYPE_HBA", "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO", true},
    {"ATTR_VALUE_TYPE_TAPE_DRIVE", "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO", true},
};

inline constexpr std::array<char const*, 0> DIAGNOSTICS_EXPECTED_MISSING{};

inline bool isExpectedMissing(std::string const& name)
{
    return std::find(DIAGNOSTICS_EXPECTED_MISSING.begin(), DIAGNOSTICS_EXPECTED_MISSING.end(), name) !=
           DIAGNOSTICS_EXPECTED_MISSING.end();
}

// The row of that pair; null when the module has no such registration.
inline Row const* find(std::string const& type, std::string const& name)
{
    for (Row const& row : ROWS) {
        if (type == row.type && name == row.name) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace DiagnosticsRegistration
