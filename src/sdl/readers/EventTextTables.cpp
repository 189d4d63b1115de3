/*
 * Holds the names of event classes, subclasses and details as constant rows and loads them into
 * three shared maps. _InitializeMaps runs fill once, and fill packs each row's codes into a single
 * integer key. Event decoding builds the same keys from a record's codes, so the packing on both
 * sides has to change together. The maps carry no lock of their own, so a reader may use them only
 * after a call to _InitializeMaps has returned.
 */
#include "sdl/readers/EventTextTables.h"

#include <mutex>

namespace TVKSDL_PRIVATE {

// These maps are namespace-scope objects constructed at start-up, so _InitializeMaps should not be
// called from a static initializer in another source file, where they may not exist yet.
Common::map<std::uint16_t, std::string> eventClassStrings;
Common::map<std::uint32_t, std::string> eventSubClassStrings;
Common::map<std::uint64_t, std::string> eventDetailStrings;

namespace {

// Carries the class at full 16-bit width, the key type of its map, so no packing is needed.
struct ClassRow {
    std::uint16_t eventClass;
    char const* text;
};

// Both codes are 8 bits wide, and a brace-initialized constant above 255 would not compile, so the
// subclass cannot spill into the class part of a packed key.
struct SubclassRow {
    std::uint8_t eventClass;
    std::uint8_t subclass;
    char const* text;
};

// The detail is 16 bits wide to fill the low half of the key; the 8-bit subclass and class sit
// directly above it without overlap.
struct DetailRow {
    std::uint8_t eventClass;
    std::uint8_t subclass;
    std::uint16_t detail;
    char const* text;
};

// Codes need not be contiguous: there is no row for 10, so an event of that class gets an empty
// class name.
constexpr ClassRow classRows[] = {
    {0, "Event Notifier"}, {1, "Hot Plug"},       {2, "Hardware"},       {3, "Environment"},
    {4, "Physical Drive"}, {5, "Logical Drive"},  {6, "Redundant Ctrl"}, {7, "Chim Adapter"},
    {8, "FC HBA/CISS"},    {9, "LLPI"},           {11, "Serial Output"}, {12, "FW Errors"},
    {13, "Controller Firmware"},
};

// A class may have a name but no subclass rows, as class 9 does; its events then show an empty
// subclass name. Row order carries no meaning, since lookups go by key.
constexpr SubclassRow subclassRows[] = {
    {0, 0, "Status"},
    {0, 1, "Error"},
    {1, 0, "Physical Drive Change"},
    {1, 1, "Power Supply"},
    {1, 2, "Fan"},
    {1, 3, "UPS Status"},
    {1, 4, "Redundant Ctlr"},
    {1, 5, "Non Disk"},
    {1, 6, "Storage Box or Cabling"},
    {1, 7, "Path Change"},
    {1, 8, "Battery Removed"},
    {2, 0, "Cables"},
    {2, 1, "Memory"},
    {2, 2, "Fan"},
    {2, 3, "VRM"},
    {2, 4, "Cache Module"},
    {2, 5, "SCSI Bus"},
    {2, 6, "SAS Link"},
    {2, 7, "Redundant Cabling"},
    {2, 8, "Host Errors"},
    {2, 9, "SCSI Enclosure Processor (SEP) Events"},
    {3, 0, "Temperature"},
    {3, 1, "Power Supply"},
    {3, 2, "Chassis"},
    {3, 3, "AC Power"},
    {3, 4, "Controller Temperature"},
    {4, 0, "Drive State"},
    {4, 1, "Informational"},
    {4, 2, "Physical Drive Vela Carrier Authentication"},
    {5, 0, "Status"},
    {5, 1, "Error"},
    {5, 2, "Surface Analysis"},
    {5, 3, "Snapshot Unit"},
    {5, 4, "Snapshot Resource Unit"},
    {6, 0, "Status"},
    {7, 0, "Init State"},
    {7, 1, "PAC State"},
    {7, 2, "PAC Target"},
    {8, 0, "Path Mode Change"},
    {8, 1, "Path Status Change"},
    {8, 2, "HW Error"},
    {8, 3, "Logical Drive"},
    {11, 0, "Data Available"},
    {11, 1, "No Data"},
    {12, 0, "FW Lockup"},
    {13, 0, "Firmware"},
};

// Details are written in decimal, so the 80 and 81 under class 8, subclass 0 are 0x50 and 0x51 in
// a record. Some named subclasses have no rows here, for example 2.0, 2.1 and those of class 11,
// and their events get an empty summary. A new row needs a code triple not used yet, because the
// triple alone forms the key.
constexpr DetailRow detailRows[] = {
    {0, 0, 0, "No events."},
    {0, 0, 1, "Disabled."},
    {0, 0, 2, "Event timeout. No events to report."},
    {0, 1, 0, "Queue overflow"},
    {1, 0, 0, "Removed."},
    {1, 0, 1, "Inserted."},
    {1, 0, 2, "Table overflow."},
    {1, 1, 0, "Removed."},
    {1, 1, 1, "Inserted."},
    {1, 2, 0, "Removed."},
    {1, 2, 1, "Inserted."},
    {1, 3, 0, "Removed."},
    {1, 3, 1, "Connected."},
    {1, 4, 0, "Removed."},
    {1, 4, 1, "Inserted."},
    {1, 5, 0, "Removed."},
    {1, 5, 1, "Inserted."},
    {1, 6, 0, "Removed."},
    {1, 6, 1, "Inserted."},
    {1, 6, 2, "IO module removed."},
    {1, 6, 3, "IO module added."},
    {1, 6, 4, "Storage repaired."},
    {1, 6, 5, "IO module repaired."},
    {1, 6, 8, "Controller removed."},
    {1, 6, 9, "Controller inserted."},
    {1, 7, 0, "Path removed."},
    {1, 8, 0, "Removed."},
    {1, 8, 1, "Inserted."},
    {2, 2, 0, "Fan failed."},
    {2, 2, 1, "Fan degraded."},
    {2, 2, 2, "Fan OK."},
    {2, 3, 0, "VRM Removed."},
    {2, 3, 1, "VRM Inserted."},
    {2, 3, 2, "VRM Failed."},
    {2, 3, 3, "VRM OK."},
    {2, 4, 0, "Disabled."},
    {2, 4, 1, "Enabled."},
    {2, 4, 2, "Missing."},
    {2, 4, 3, "Failed."},
    {2, 4, 4, "Cache missing."},
    {2, 4, 5, "Cache Module memory missing."},
    {2, 5, 0, "SCSI bus speed downshift."},
    {2, 6, 0, "Errors exceeded."},
    {2, 6, 1, "Ctlr to external box."},
    {2, 6, 2, "Ctlr to internal device."},
    {2, 6, 3, "Ctlr to on board expander."},
    {2, 6, 4, "Expander to external box."},
    {2, 6, 5, "Expander to internal device."},
    {2, 6, 6, "Box to box."},
    {2, 6, 7, "Box to bay."},
    {2, 6, 8, "Ctlr to switch expander phy errors exceeded."},
    {2, 6, 9, "Switch expander to box."},
    {2, 6, 10, "Expander link down."},
    {2, 6, 11, "Expander link up."},
    {2, 7, 0, "Unsupported redundant cabling configuration."},
    {2, 8, 0, "Excess PCI-E Errors."},
    {2, 9, 0, "Enclosure IO management module operational."},
    {2, 9, 1, "Enclosure IO management module failed."},
    {2, 9, 2, "Enclosure IO management box failed."},
    {3, 0, 0, "Temp limit."},
    {3, 0, 1, "Temp warning."},
    {3, 0, 2, "Temp OK."},
    {3, 1, 0, "PS error."},
    {3, 1, 2, "PS OK."},
    {3, 2, 0, "Door open."},
    {3, 2, 2, "Door closed."},
    {3, 3, 0, "AC failure."},
    {3, 3, 1, "Battery low."},
    {3, 4, 0, "Temp limit."},
    {3, 4, 1, "Temp warning."},
    {3, 4, 2, "Temp OK."},
    {4, 0, 0, "Drive failed."},
    {4, 0, 1, "Predictive failure."},
    {4, 0, 2, "Drive offline."},
    {4, 0, 3, "Drive online."},
    {4, 0, 4, "Drive at 0 percent usage left."},
    {4, 1, 0, "Error log update occurred."},
    {4, 1, 1, "FW update recommended."},
    {4, 1, 2, "Drive not supported."},
    {4, 1, 3, "Usage threshold exceeded."},
    {4, 2, 0, "Authentication failed."},
    {5, 0, 0, "State change."},
    {5, 0, 1, "Media replaced."},
    {5, 0, 2, "Rebuild aborted due to read error."},
    {5, 0, 3, "Rebuild aborted due to write error."},
    {5, 0, 4, "Rebuild completed with errors."},
    {5, 1, 0, "IO fatal error."},
    {5, 1, 1, "Read error during rebuild."},
    {5, 2, 0, "Initialization complete."},
    {5, 2, 1, "Uncorrectable read error."},
    {5, 2, 2, "Uncorrectable error condition has ended."},
    {5, 2, 3, "Inconsistent data. Note: not valid for RAID 1, 1+0 volumes."},
    {5, 2, 4, "Inconsistent stripe in RAID6 volume has been repaired.Note: not valid for RAID 1, 1+0 volumes."},
    {5, 2, 5,
     "Inconsistent stripe in RAID4/5/6/40/50/60 volume has been repaired. Note: not valid for RAID 1, 1+0 "
     "volumes."},
    {5, 2, 6, "Parity initialization forced complete."},
    {5, 2, 7, "Surface Analysis pass information."},
    {5, 3, 0, "Unit created."},
    {5, 3, 1, "Unit failed."},
    {5, 3, 2, "Unit promoted."},
    {5, 3, 3, "Unit detached."},
    {5, 3, 4, "Unit deleted."},
    {5, 3, 5, "Possible corruption."},
    {5, 3, 6, "Snapshot disabled."},
    {5, 3, 7, "Performing restore."},
    {5, 3, 8, "Restore started."},
    {5, 3, 9, "Restore aborted."},
    {5, 4, 0, "Unit OK."},
    {5, 4, 1, "Unit failed."},
    {5, 4, 2, "Approaching limit."},
    {5, 4, 3, "Unit deleted."},
    {5, 4, 4, "Limit reached."},
    {6, 0, 0, "Status change."},
    {7, 0, 0, "CHIM init state: failed."},
    {7, 1, 0, "CHIM PAC state: failed."},
    {7, 2, 0, "PAC target removed."},
    {7, 2, 1, "PAC target inserted."},
    {8, 0, 0, "Path active."},
    {8, 0, 1, "Path standby."},
    {8, 0, 80, "Path preferred active."},
    {8, 0, 81, "Path preferred standby."},
    {8, 1, 0, "Path status OK."},
    {8, 1, 1, "Path status Failed."},
    {8, 1, 2, "Path status Degraded."},
    {8, 2, 0, "FC parity error."},
    {8, 3, 0, "New logical device."},
    {8, 3, 1, "Logical device gone."},
    {13, 0, 0, "Firmware Flashed"},
};

// Copies the literals into owned strings, one map after another. A reader running at the same time
// could see a partly filled map, which is why this is reached only through _InitializeMaps.
void fill()
{
    for (ClassRow const& row : classRows)
        eventClassStrings.insert({row.eventClass, row.text});
    // The subclass takes the low 16 bits and the class the bits above: the SAS Link row, 2 and 6,
    // gets key 0x00020006.
    for (SubclassRow const& row : subclassRows)
        eventSubClassStrings.insert({std::uint32_t{row.eventClass} << 16 | row.subclass, row.text});
    // The class is shifted by 24 here, not by 16 as for subclasses, to make room for the 16-bit
    // detail. The row 8, 0, 80 gets key 0x08000050. The casts make the shifts happen in the map's
    // 64-bit key type.
    for (DetailRow const& row : detailRows)
        eventDetailStrings.insert(
            {std::uint64_t{row.eventClass} << 24 | std::uint64_t{row.subclass} << 16 | row.detail, row.text});
}

} // namespace

// Can be called before each use, since a repeated call costs little more than a check of the flag.
void _InitializeMaps()
{
    // Static, so all callers share one flag; a plain local would run fill on every call.
    static std::once_flag filled;
    // If fill throws, for instance when memory runs out, the exception reaches the caller and the
    // flag stays unset, so the next call runs fill again from the first row.
    std::call_once(filled, fill);
}

} // namespace TVKSDL_PRIVATE
