/*
 * Holds a compile-time table and two lookups over it, with no state that changes at run time. A
 * test either walks the rows in order or asks for one by type and operation name, then compares
 * the row's fields with what it finds elsewhere. The list of pending rows refers back to the table
 * by row number, so the two have to be edited together. The table and the list are inline
 * constants, so the header can be included from several test sources and they share one copy.
 */
#pragma once

// The storage module's registration table written out as data, for the
// tests that check the registry against it (storage) and the front end's
// tables against it (sdl): per row the class's type (after
// "ATTR_VALUE_TYPE_"), the operation class, its name, kind and type
// modifier, and whether the module attaches it at once or the front end
// attaches it by name (YES) or nobody does (NO).
//
// EXPECTED_MISSING lists the rows whose operation classes are not built yet.
// The tests fail for a listed row that is registered, so the list only
// shrinks: whoever builds an operation class adds its rows to the module's
// table and takes them off this list.

#include <algorithm>
#include <iterator>
#include <string>

namespace StorageRegistration {

// The kind is data in its own right and can't be worked out from an operation's name: row 27 is
// called ReadDeviceLEDInfo yet is a WRITE, row 36 is ReadOFAStatus and a DISCOVER, and row 60,
// SendATACommand, is a READ. Copy the kind from the registration when adding a row. The numbers
// are spelled out, so reordering the names leaves their values alone.
enum Kind : int { READ = 0, WRITE = 1, DISCOVER = 2, ASSOCIATION = 3 };
// Three states rather than a flag, because a row that isn't attached at once may still be attached
// by name or not at all. Row 3 is YES and row 7 is NO, though both are MOD_ROOT rows with modifier
// 7.
enum Attach { AT_ONCE, YES, NO };

// A plain aggregate filled by position, so the order of the fields is part of the table's format:
// moving or inserting one means changing the rows too. The text fields point at string literals,
// which live as long as the program, so copying a row is cheap and owns nothing. That also lets
// the table be constexpr.
struct Row {
    // Identifies the row, counting from 1 without gaps up to 90. It is one more than the array
    // index: row 8 sits at ROWS[7]. Keep existing numbers when adding rows, since the pending list
    // refers to them.
    int number;
    // Only the tail of the constant, such as "ARRAY"; use typeName() when comparing with a
    // device's full type text.
    char const* type;
    // Kept beside the name because neither follows from the other. Row 9 pairs
    // DiscoverLogicalDrive with a plural OPERATION_DISCOVER_LOGICAL_DRIVES, and row 34 pairs
    // WriteStorageReenumerate with OPERATION_WRITE_REENUMERATE.
    char const* operationClass;
    char const* name;
    Kind kind;
    // Takes the values 0, 7 and 15 in this table. It varies within a kind, as rows 44 and 45 show:
    // both are READ, with 15 and 0.
    unsigned modifier;
    Attach attach;

    // Builds a new string on each call, so row 8 gives "ATTR_VALUE_TYPE_ARRAY". Keep the result in
    // a variable if a loop needs it more than once.
    std::string typeName() const { return std::string("ATTR_VALUE_TYPE_") + type; }
    // False covers both YES and NO; a caller that must tell those apart has to look at attach
    // itself.
    bool attachedAtOnce() const { return attach == AT_ONCE; }
};

// An operation may appear under several types, for example OPERATION_WRITE_DEVICE_BLINK in rows
// 11, 32 and 39, so a name alone doesn't pick out a row; type and name together do. Rows of one
// type needn't be neighbours either: row 76 belongs to EXPANDER, far from rows 40 to 43.
inline constexpr Row ROWS[] = {
    {1, "MOD_ROOT", "DiscoverArrayController", "OPERATION_DISCOVER_ARRAY_CONTROLLERS", DISCOVER, 7, AT_ONCE},
    {2, "MOD_ROOT", "DiscoverHostBusAdapter", "OPERATION_DISCOVER_HOST_BUS_ADAPTERS", DISCOVER, 7, AT_ONCE},
    {3, "MOD_ROOT", "WriteAllowedControllerDiscovery", "OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY", WRITE, 7, YES},
    {4, "MOD_ROOT", "WriteBusRescanType", "OPERATION_WRITE_BUS_RESCAN_TYPE", WRITE, 7, YES},
    {5, "MOD_ROOT", "WriteSetCapabilityMask", "OPERATION_WRITE_SET_CAPABILITY_MASK", WRITE, 7, YES},
    {6, "MOD_ROOT", "WriteCacheSettings", "OPERATION_WRITE_CACHE_SETTINGS", WRITE, 7, YES},
    {7, "MOD_ROOT", "DiscoverServer", "OPERATION_DISCOVER_SERVER", DISCOVER, 7, NO},
    {8, "ARRAY", "ReadArrayInfo", "OPERATION_READ_ARRAY_INFO", READ, 15, AT_ONCE},
    {9, "ARRAY", "DiscoverLogicalDrive", "OPERATION_DISCOVER_LOGICAL_DRIVES", DISCOVER, 7, AT_ONCE},
    {10, "ARRAY", "AssociationArrayPhysicalDrive", "OPERATION_ASSOCIATION_ARRAY_PHYSICAL_DRIVE", ASSOCIATION, 7, AT_ONCE},
    {11, "ARRAY", "WriteDeviceBlink", "OPERATION_WRITE_DEVICE_BLINK", WRITE, 7, YES},
    {12, "ARRAY_CONTROLLER", "ReadArrayControllerInfo", "OPERATION_READ_ARRAY_CONTROLLER_INFO", READ, 15, AT_ONCE},
    {13, "ARRAY_CONTROLLER", "ReadArrayControllerBootableStatus", "OPERATION_READ_ARRAY_CONTROLLER_BOOTABLE_STATUS", READ, 7, AT_ONCE},
    {14, "ARRAY_CONTROLLER", "DiscoverPorts", "OPERATION_DISCOVER_PORTS", DISCOVER, 7, AT_ONCE},
    {15, "ARRAY_CONTROLLER", "DiscoverSensors", "OPERATION_DISCOVER_SENSORS", DISCOVER, 7, AT_ONCE},
    {16, "ARRAY_CONTROLLER", "DiscoverTasks", "OPERATION_DISCOVER_TASKS", DISCOVER, 7, NO},
    {17, "ARRAY_CONTROLLER", "DiscoverArray", "OPERATION_DISCOVER_ARRAYS", DISCOVER, 7, AT_ONCE},
    {18, "ARRAY_CONTROLLER", "DiscoverStorageEnclosure", "OPERATION_DISCOVER_STORAGE_ENCLOSURES", DISCOVER, 7, AT_ONCE},
    {19, "ARRAY_CONTROLLER", "DiscoverExpander", "OPERATION_DISCOVER_EXPANDERS", DISCOVER, 7, YES},
    {20, "ARRAY_CONTROLLER", "DiscoverSEP", "OPERATION_DISCOVER_SEPS", DISCOVER, 7, YES},
    {21, "ARRAY_CONTROLLER", "DiscoverPhysicalDrive", "OPERATION_DISCOVER_PHYSICAL_DRIVES", DISCOVER, 7, AT_ONCE},
    {22, "ARRAY_CONTROLLER", "DiscoverTapeDrive", "OPERATION_DISCOVER_TAPE_DRIVES", DISCOVER, 7, AT_ONCE},
    {23, "ARRAY_CONTROLLER", "DiscoverExternalArrayController", "OPERATION_DISCOVER_EXTERNAL_ARRAY_CONTROLLERS", DISCOVER, 7, AT_ONCE},
    {24, "ARRAY_CONTROLLER", "DiscoverRemoteVolumes", "OPERATION_DISCOVER_REMOTE_VOLUMES", DISCOVER, 7, AT_ONCE},
    {25, "ARRAY_CONTROLLER", "DiscoverStorageVolume", "OPERATION_DISCOVER_STORAGE_VOLUMES", DISCOVER, 7, AT_ONCE},
    {26, "ARRAY_CONTROLLER", "AssociationArrayControllerPhysicalDrive", "OPERATION_ASSOCIATION_ARRAY_CONTROLLER_PHYSICAL_DRIVE", ASSOCIATION, 7, AT_ONCE},
    {27, "ARRAY_CONTROLLER", "ReadDeviceLEDInfo", "OPERATION_READ_DEVICE_LED_INFO", WRITE, 7, YES},
    {28, "ARRAY_CONTROLLER", "ReadBMICCommand", "OPERATION_READ_BMIC_COMMAND", WRITE, 0, NO},
    {29, "ARRAY_CONTROLLER", "WriteCacheSettings", "OPERATION_WRITE_CACHE_SETTINGS", WRITE, 7, YES},
    {30, "ARRAY_CONTROLLER", "ReadSCSICommand", "OPERATION_READ_SCSI_COMMAND", WRITE, 0, YES},
    {31, "ARRAY_CONTROLLER", "WriteSCSICommand", "OPERATION_WRITE_SCSI_COMMAND", WRITE, 7, NO},
    {32, "ARRAY_CONTROLLER", "WriteDeviceBlink", "OPERATION_WRITE_DEVICE_BLINK", WRITE, 7, YES},
    {33, "ARRAY_CONTROLLER", "WriteBMICCommand", "OPERATION_WRITE_BMIC_COMMAND", WRITE, 7, YES},
    {34, "ARRAY_CONTROLLER", "WriteStorageReenumerate", "OPERATION_WRITE_REENUMERATE", WRITE, 7, NO},
    {35, "ARRAY_CONTROLLER", "RequeryPhysicalDevice", "OPERATION_REQUERY_PHYSICAL_DEVICE", WRITE, 7, NO},
    {36, "ARRAY_CONTROLLER", "ReadOFAStatus", "OPERATION_READ_CONTROLLER_OFA_STATUS", DISCOVER, 15, YES},
    {37, "DRIVE_CAGE", "DiscoverPhysicalDrive", "OPERATION_DISCOVER_PHYSICAL_DRIVES", DISCOVER, 7, AT_ONCE},
    {38, "DRIVE_CAGE", "DiscoverTapeDrive", "OPERATION_DISCOVER_TAPE_DRIVES", DISCOVER, 7, AT_ONCE},
    {39, "DRIVE_CAGE", "WriteDeviceBlink", "OPERATION_WRITE_DEVICE_BLINK", WRITE, 7, YES},
    {40, "EXPANDER", "DiscoverPhy", "OPERATION_DISCOVER_PHYS", DISCOVER, 7, NO},
    {41, "EXPANDER", "ReadSCSICommand", "OPERATION_READ_SCSI_COMMAND", WRITE, 0, NO},
    {42, "EXPANDER", "WriteSCSICommand", "OPERATION_WRITE_SCSI_COMMAND", WRITE, 7, NO},
    {43, "EXPANDER", "RequeryPhysicalDevice", "OPERATION_REQUERY_PHYSICAL_DEVICE", WRITE, 7, NO},
    {44, "LOGICAL_DRIVE", "ReadLogicalDriveInfo", "OPERATION_READ_LOGICAL_DRIVE_INFO", READ, 15, AT_ONCE},
    {45, "LOGICAL_DRIVE", "ReadExpandRebuildInfo", "OPERATION_READ_EXPAND_REBUILD_INFO", READ, 0, AT_ONCE},
    {46, "LOGICAL_DRIVE", "DiscoverMirrorGroup", "OPERATION_DISCOVER_MIRROR_GROUPS", DISCOVER, 7, AT_ONCE},
    {47, "LOGICAL_DRIVE", "DiscoverParityGroup", "OPERATION_DISCOVER_PARITY_GROUPS", DISCOVER, 7, AT_ONCE},
    {48, "LOGICAL_DRIVE", "ReadSCSICommand", "OPERATION_READ_SCSI_COMMAND", WRITE, 0, YES},
    {49, "LOGICAL_DRIVE", "WriteSCSICommand", "OPERATION_WRITE_SCSI_COMMAND", WRITE, 7, NO},
    {50, "LOGICAL_DRIVE", "WriteDeviceBlink", "OPERATION_WRITE_DEVICE_BLINK", WRITE, 7, YES},
    {51, "MIRROR_GROUP", "AssociationMirrorGroupPhysicalDrive", "OPERATION_ASSOCIATION_MIRROR_GROUP_PHYSICAL_DRIVE", ASSOCIATION, 7, AT_ONCE},
    {52, "PARITY_GROUP", "AssociationParityGroupPhysicalDrive", "OPERATION_ASSOCIATION_PARITY_GROUP_PHYSICAL_DRIVE", ASSOCIATION, 7, AT_ONCE},
    {53, "PHYSICAL_DRIVE", "ReadPhysicalDriveInfo", "OPERATION_READ_PHYSICAL_DRIVE_INFO", READ, 7, AT_ONCE},
    {54, "PHYSICAL_DRIVE", "AssociationPhysicalDrivePhysicalDrive", "OPERATION_ASSOCIATION_PHYSICAL_DRIVE_PHYSICAL_DRIVE", ASSOCIATION, 7, AT_ONCE},
    {55, "PHYSICAL_DRIVE", "DiscoverPhy", "OPERATION_DISCOVER_PHYS", DISCOVER, 7, YES},
    {56, "PHYSICAL_DRIVE", "ReadExtendedInfo", "OPERATION_READ_EXTENDED_INFO", READ, 7, NO},
    {57, "PHYSICAL_DRIVE", "WriteDeviceBlink", "OPERATION_WRITE_DEVICE_BLINK", WRITE, 7, YES},
    {58, "PHYSICAL_DRIVE", "ReadSCSICommand", "OPERATION_READ_SCSI_COMMAND", WRITE, 0, YES},
    {59, "PHYSICAL_DRIVE", "WriteSCSICommand", "OPERATION_WRITE_SCSI_COMMAND", WRITE, 7, YES},
    {60, "PHYSICAL_DRIVE", "SendATACommand", "OPERATION_SEND_ATA_COMMAND", READ, 0, YES},
    {61, "PHYSICAL_DRIVE", "RequeryPhysicalDevice", "OPERATION_REQUERY_PHYSICAL_DEVICE", WRITE, 7, NO},
    {62, "TAPE_DRIVE", "ReadSCSICommand", "OPERATION_READ_SCSI_COMMAND", WRITE, 0, YES},
    {63, "TAPE_DRIVE", "WriteSCSICommand", "OPERATION_WRITE_SCSI_COMMAND", WRITE, 7, NO},
    {64, "TAPE_DRIVE", "RequeryPhysicalDevice", "OPERATION_REQUERY_PHYSICAL_DEVICE", WRITE, 7, NO},
    {65, "TAPE_DRIVE", "DiscoverPhy", "OPERATION_DISCOVER_PHYS", DISCOVER, 7, YES},
    {66, "NON_VELAARRAY_PHYSICAL_DRIVE", "ReadExtendedInfo", "OPERATION_READ_EXTENDED_INFO", READ, 7, AT_ONCE},
    {67, "NON_VELAARRAY_PHYSICAL_DRIVE", "SendATACommand", "OPERATION_SEND_ATA_COMMAND", READ, 0, NO},
    {68, "NON_VELAARRAY_PHYSICAL_DRIVE", "ReadSCSICommand", "OPERATION_READ_SCSI_COMMAND", WRITE, 0, NO},
    {69, "NON_VELAARRAY_PHYSICAL_DRIVE", "WriteSCSICommand", "OPERATION_WRITE_SCSI_COMMAND", WRITE, 7, NO},
    {70, "PORT", "AssociationPortDevice", "OPERATION_ASSOCIATION_PORT_DEVICE", ASSOCIATION, 7, AT_ONCE},
    {71, "PORT", "ReadPortInfo", "OPERATION_READ_PORT_INFO", READ, 7, AT_ONCE},
    {72, "SEP", "DiscoverPhy", "OPERATION_DISCOVER_PHYS", DISCOVER, 7, NO},
    {73, "SEP", "ReadSCSICommand", "OPERATION_READ_SCSI_COMMAND", WRITE, 0, YES},
    {74, "SEP", "WriteSCSICommand", "OPERATION_WRITE_SCSI_COMMAND", WRITE, 7, NO},
    {75, "SEP", "RequeryPhysicalDevice", "OPERATION_REQUERY_PHYSICAL_DEVICE", WRITE, 7, NO},
    {76, "EXPANDER", "SendSMPCommand", "OPERATION_SEND_SMP_COMMAND", READ, 0, NO},
    {77, "STORAGE_ENCLOSURE", "DiscoverDriveCage", "OPERATION_DISCOVER_DRIVE_CAGES", DISCOVER, 7, AT_ONCE},
    {78, "STORAGE_ENCLOSURE", "DiscoverNonVelaArrayPhysicalDrive", "OPERATION_DISCOVER_NON_VELAARRAY_PHYSICAL_DRIVES", DISCOVER, 7, AT_ONCE},
    {79, "STORAGE_ENCLOSURE", "DiscoverExpander", "OPERATION_DISCOVER_EXPANDERS", DISCOVER, 7, YES},
    {80, "STORAGE_ENCLOSURE", "DiscoverSEP", "OPERATION_DISCOVER_SEPS", DISCOVER, 7, YES},
    {81, "STORAGE_ENCLOSURE", "ReadStorageEnclosureInfo", "OPERATION_READ_STORAGE_ENCLOSURE_INFO", READ, 7, YES},
    {82, "STORAGE_ENCLOSURE", "WriteDeviceBlink", "OPERATION_WRITE_DEVICE_BLINK", WRITE, 7, YES},
    {83, "STORAGE_ENCLOSURE", "AssociationStorageEnclosurePort", "OPERATION_ASSOCIATION_STORAGE_ENCLOSURE_PORT", ASSOCIATION, 7, AT_ONCE},
    {84, "HBA", "DiscoverStorageEnclosure", "OPERATION_DISCOVER_STORAGE_ENCLOSURES", DISCOVER, 7, AT_ONCE},
    {85, "HBA", "DiscoverNonVelaArrayPhysicalDrive", "OPERATION_DISCOVER_NON_VELAARRAY_PHYSICAL_DRIVES", DISCOVER, 7, AT_ONCE},
    {86, "HBA", "DiscoverStorageVolume", "OPERATION_DISCOVER_STORAGE_VOLUMES", DISCOVER, 7, AT_ONCE},
    {87, "STORAGE_VOLUME", "AssociationStorageVolumeDevice", "OPERATION_ASSOCIATION_STORAGE_VOLUME_DEVICE", ASSOCIATION, 7, AT_ONCE},
    {88, "STORAGE_VOLUME", "DiscoverDiskExtent", "OPERATION_DISCOVER_DISK_EXTENTS", DISCOVER, 7, AT_ONCE},
    {89, "REMOTE_VOLUME", "AssociationRemoteVolumeExternalController", "OPERATION_ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER", ASSOCIATION, 7, AT_ONCE},
    {90, "SERVER", "DiscoverSlot", "OPERATION_DISCOVER_SLOTS", DISCOVER, 7, NO},
};

// These are row numbers, not array indexes: 8 means ReadArrayInfo at ROWS[7]. The size comes from
// the initialiser, and C++ has no zero-length arrays, so taking off the last entry also means
// changing the declaration.
inline constexpr int EXPECTED_MISSING[] = {
    8,                                                              // array
    45,                                                             // logical drive
};

// Looks at the row's number alone, so a hand-made Row numbered 45 counts as pending whatever its
// other fields say.
inline bool isExpectedMissing(Row const& row)
{
    // Reaching the end of the list means the number isn't there, so row 8 gives true and row 9
    // gives false.
    return std::find(std::begin(EXPECTED_MISSING), std::end(EXPECTED_MISSING), row.number) !=
           std::end(EXPECTED_MISSING);
}

// The first row of that pair (type as its full constant text); null when
// the table has none.
inline Row const* find(std::string const& typeName, std::string const& name)
{
    // Goes by reference, so the address returned is that of the table's own element and not of a
    // loop copy. Both comparisons are by content, since each has a std::string on one side.
    for (Row const& row : ROWS) {
        if (row.typeName() == typeName && name == row.name) {
            // Points into the constant table, so the caller may keep it but must not delete it.
            return &row;
        }
    }
    // Also the result when the caller passes the short type: "ARRAY" matches nothing,
    // "ATTR_VALUE_TYPE_ARRAY" does. Check for null before using the row.
    return nullptr;
}

} // namespace StorageRegistration
