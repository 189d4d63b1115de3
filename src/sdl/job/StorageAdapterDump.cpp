/*
 * Writes a text dump of the system's storage adapters and the volumes found for each.
 * ProcessSysDumpCommand runs discovery, with SysTestPredicate deciding which adapters are admitted
 * and in which mode, and gets four lists back. dumpList turns each entry into a field array, and
 * DumpPropTable prints the rows that FIELDS allows for the table kind. Field positions tie the
 * parts together: FIELDS, DEVICE_NODE and the predicate's indexes must all follow the order of
 * DeviceInfoArray.
 */
#include "sdl/job/StorageAdapterDump.h"

#include "common/containers/List.h"
#include "common/text/Conversion.h"
#include "common/text/Strings.h"
#include "sdl/report/ReportEscaping.h"
#include "sdl/report/ReportWriting.h"
#include "sysmod/discovery/StorageVolumeDiscovery.h"

namespace TVKSDL_PRIVATE {

namespace {

namespace Discovery = Interface::SysMod::Discovery;

// Which table kinds show a field: bit k stands for kind k.
struct FieldRow {
    // Padded to one width in the table, so the values line up in a column.
    char const* label;
    unsigned kinds;
};

constexpr unsigned ADAPTERS = 0x1 | 0x2 | 0x4; // kinds 0, 1 and 2
constexpr unsigned VERSIONS = 0x2 | 0x4;       // kinds 1 and 2
constexpr unsigned VOLUME = 0x8;               // kind 3
constexpr unsigned EVERY = ADAPTERS | VOLUME;

// Row i labels field i, so rows may not be reordered on their own. A row left out at the end would
// have no kind bits and its field would silently never print.
constexpr FieldRow FIELDS[Core::SysMod::DEVICE_INFO_FIELD_COUNT] = {
    {"PCI Vendor/Device ID   :", ADAPTERS}, {"PCI SS Vendor/Device ID:", ADAPTERS},
    {"PCI Device class       :", ADAPTERS}, {"Device Base ID         :", EVERY},
    {"Device Node            :", EVERY},    {"Slot Info              :", ADAPTERS},
    {"Serial Number          :", EVERY},    {"Firmware Version       :", VERSIONS},
    {"Option ROM Version     :", VERSIONS}, {"Controller Status      :", ADAPTERS},
    {"Driver Type            :", ADAPTERS}, {"Driver ID              :", ADAPTERS},
    {"Driver Name            :", ADAPTERS}, {"Driver Version         :", ADAPTERS},
    {"Driver IO BypassSupport:", ADAPTERS}, {"PCI Address (DBDF)     :", ADAPTERS},
    {"Volume OS Name         :", VOLUME},   {"OS Description         :", EVERY},
    {"Volume Unique ID       :", VOLUME},   {"Device Index           :", VOLUME},
    {"Protocol Type          :", EVERY},    {"Protocol Address       :", ADAPTERS},
    {"Bus Type               :", VOLUME},   {"Device Type            :", EVERY},
    {"Parent Protocol Address:", ADAPTERS}, {"Device Model           :", VOLUME},
    {"Volume In Use          :", VOLUME},   {"IDE Channel            :", EVERY},
};

constexpr std::size_t DEVICE_NODE = 4;
constexpr char SEPARATOR[] = "***********************************************************\n";

void dumpList(Common::list<std::string> const& adapters, Common::shared_ptr<Common::OutputStream> const& out, int kind)
{
    for (std::string const& adapter : adapters) {
        // Declared inside the loop, so no value carries over from the adapter before.
        Core::SysMod::DeviceInfoArray fields;
        Write(*out, SEPARATOR);
        Core::SysMod::toPropertyTable(adapter, fields);
        DumpPropTable(fields, out, kind, 0);
        Common::list<std::string> volumes;
        Discovery::DiscoverStorageVolumes(adapter, volumes);
        for (std::string const& volume : volumes) {
            Core::SysMod::DeviceInfoArray volumeFields;
            Write(*out, SEPARATOR);
            Core::SysMod::toPropertyTable(volume, volumeFields);
            DumpPropTable(volumeFields, out, 3, 5);
        }
    }
}

} // namespace

// The white list is asked first and wins over the black list, but only when both PCI ID fields
// convert. A driver ID on neither list is admitted as generic. On refusal `mode` is left as it
// was.
bool SysTestPredicate::CanDiscoverStorageAdapter(Core::SysMod::DeviceInfoArray const& fields,
                                                 Discovery::EnStorageAdapterType& mode)
{
    unsigned int subsystem = 0;
    unsigned int device = 0;
    // Only the success of the two conversions counts here; the lookup itself goes by field 11, the
    // driver ID.
    if (Conversion::xtoi(fields[1], subsystem) == 0 && Conversion::xtoi(fields[0], device) == 0) {
        auto const allowed = Discovery::StorageAdapterDriverWhiteList.find(fields[11]);
        if (allowed != Discovery::StorageAdapterDriverWhiteList.end()) {
            mode = allowed->second;
            return true;
        }
    }
    if (Discovery::StorageAdapterDriverBlackList.find(fields[11]) != Discovery::StorageAdapterDriverBlackList.end()) {
        return false;
    }
    mode = Discovery::STORAGE_ADAPTER_GENERIC;
    return true;
}

void ProcessSysDumpCommand(std::string const& /*command*/, Common::shared_ptr<Common::OutputStream> out)
{
    // Checked before discovery, so a call without a stream costs no device access.
    if (!out) {
        return;
    }
    Common::list<std::string> raid;
    Common::list<std::string> csmi;
    Common::list<std::string> nvme;
    Common::list<std::string> other;
    SysTestPredicate predicate;
    Discovery::DiscoverStorageAdapters(raid, csmi, nvme, other, predicate);
    dumpList(raid, out, 0);
    dumpList(csmi, out, 1);
    dumpList(other, out, 2);
    // Shares kind 2 with the list before it, so both show the same rows.
    dumpList(nvme, out, 2);
}

void DumpPropTable(Core::SysMod::DeviceInfoArray const& fields, Common::shared_ptr<Common::OutputStream> out,
                   int kind, std::uint64_t indent)
{
    if (!out) {
        return;
    }
    // Kind 3 gives 0x8, which meets VOLUME and EVERY (0xF) but not ADAPTERS (0x7). Any kind
    // outside 0 to 3 sets all bits and so shows every row; the range check also keeps the shift
    // within the width of the type.
    unsigned const shown = kind >= 0 && kind <= 3 ? 1u << kind : ~0u;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if ((FIELDS[i].kinds & shown) == 0) {
            continue;
        }
        std::string line(static_cast<std::size_t>(indent), ' ');
        line += FIELDS[i].label;
        line += PlainText(i == DEVICE_NODE ? Common::UpperCase(fields[i]) : fields[i]);
        line += "\n";
        Write(*out, line);
    }
}

} // namespace TVKSDL_PRIVATE
