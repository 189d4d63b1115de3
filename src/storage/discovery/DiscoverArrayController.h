#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "command/scsi/SenseData.h"
#include "core/operations/VisitorModRoot.h"
#include "core/tree/Device.h"
#include "storage/controller/ControllerLocation.h"
#include "storage/devices/FindingFailures.h"
#include "storage/discovery/DiscoverOperation.h"
#include "sysmod/discovery/DeviceInfo.h"

namespace Schema {
class FailedArrayController;
}

namespace Operations {

// Finds the RAID controllers below the root (OPERATION_DISCOVER_ARRAY_CONTROLLERS,
// always available). Each perform takes the RAID controller adapters of the
// storage adapter iterator (from the command cache's copy while the cache
// is on), in slot order, and hands the root, for each adapter whose PCI
// ids name a model that the allowed-controller list enables:
// - a Schema::ArrayController when the adapter's status is "OK" and it
//   answers identify controller (11h, sent once) and, when the identify
//   data say it answers them, the feature pages (61h, once; a failure
//   leaves them zero);
// - else a Schema::FailedArrayController with its status and, for a
//   locked-up controller, its lock-up code.
// Both carry the driver, bus, PCI location and ids, slot and location,
// model and marketing name attributes, and the identity "AC:" or "FAC:"
// followed by the unique id (uniqueIdFor), so a controller found again is
// the same child of the root, and a controller that turns from failed to
// answering (or back) is replaced. Adapters not taken are skipped without
// trace. The result is always success; no command failure is recorded.
//
// A controller whose identify answered that it is coming up once the report
// operation's retry window was spent is a failed controller that remembers
// that answer. While it stays not ready it is not asked again: only
// AskIdentifyAgain asks it, once, before the report's device sections, so
// every later discovery (the operation dump's) shows what the report does.
// Once it has answered, the next discovery makes it a controller again,
// which keeps the earlier answer for its dump.
class DiscoverArrayController : public Schema::VisitorModRoot, public DiscoverOperation {
public:
    // What discovery knows of one adapter when it builds its device.
    struct Adapter {
        Core::SysMod::DeviceInfoArray fields;
        std::string statusText;            // field 9, or "FAILED_COMMUNICATION" after a failed identify
        std::uint32_t deviceId = 0;        // field 0, hexadecimal
        std::uint32_t subsystemId = 0;     // field 1, hexadecimal
        std::string uniqueId;
        ControllerLocation location;
        std::string identifySlot = "UNKNOWN";  // the identify data's slot, decimal
        bool shortSlot = true;                 // identifySlot comes from the one-byte slot
        std::string controllerName;
        std::string handle;                    // the device-info string
        std::optional<SenseFields> comingUp;   // identify's last answer, when it said "coming up"
        Storage::FindingFailures failures;     // the identify that failed, as its record shows it
    };

    DiscoverArrayController() = default;
    ~DiscoverArrayController() override = default;

    using Core::VisitorDevice::visit;
    Core::OperationReturn visit(Schema::ModRoot& root) override;

    std::string nameImpl() const override;

    // Slot order of two adapters' device-info strings: their field 5 texts,
    // "UNKNOWN" read as "S:0", compared byte by byte (so "S:10" comes before
    // "S:2").
    static bool slotSortPredicate(std::string first, std::string second);

    // The decimal CRC-32 of a zero-filled 256-byte block that holds the
    // first 255 characters of the identity key: the trimmed slot text,
    // ":", the PCI address, ":", the device base id.
    static std::string uniqueIdFor(Core::SysMod::DeviceInfoArray const& fields);

    // The device of an adapter whose status is not "OK" (or whose identify
    // failed): a failed controller with ATTR_NAME_STATUS chosen by the
    // status text ("FAILED_COMMUNICATION", "OFFLINE", "POWEROFF",
    // "BAD_DRIVER", "MISSING_NODE", any text beginning "NODE_OPEN_FAILED" as
    // a node that does not open, any text beginning "FAILED" as locked
    // up, anything else unknown). A locked-up controller whose status reads
    // "FAILED", a separator and at most eight hexadecimal digits also gets
    // ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE, the digits' value in
    // decimal (digits read from the right up to the first other character);
    // a longer code gives none. A controller whose node does not open gets
    // the node and the errno after the status text's ":"
    // (ATTR_NAME_FAILED_ARRAY_CONTROLLER_DEVICE_NODE, _NODE_ERROR). One whose
    // identify said it is coming up keeps that answer and the handle
    // (FailedArrayController::IdentifyComingUp).
    static Core::Device* newFailedArrayController(Adapter const& adapter);

    // Publishes, in this order and only non-empty values, the driver
    // version and name, the driver's I/O bypass support and state, the bus
    // type, the blade slot, the PCI location parts that the address gives
    // (decimal), the slot (the identify data's slot for an "S" slot text
    // unless the identify data give 255 or 65535), the C and M form parts,
    // the PCI ids in decimal and as the system wrote them, slot "0" for the
    // TREVASK family, the model name and the marketing name (the OS
    // description when the marketing name is only "Vela Array").
    static void publishControllerAttributes(Core::Device& device, Adapter const& adapter);

    // A failed controller whose identify answered that it is coming up, and
    // that is still not ready, is asked its identify once more: one send, no
    // pause (a unit attention once more at once, as for every command once
    // the window is spent). Answers whether it answered with good data of
    // its own, which makes it ready; the command cache keeps that answer for
    // the discovery that follows. Sends nothing for any other failed
    // controller.
    static bool AskIdentifyAgain(Schema::FailedArrayController const& failed);

private:
    // The device of one adapter, null when it is not taken.
    static Core::Device* discoverAdapter(Schema::ModRoot& root, std::string const& handle);
    // Identify and feature pages on an adapter whose status is "OK": the new
    // controller, or null (status text "FAILED_COMMUNICATION", and the
    // answer when it said the controller is coming up) when identify fails.
    static Core::Device* probe(Adapter& adapter, std::string const& handle);
};

} // namespace Operations
