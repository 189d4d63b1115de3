#pragma once

#include <string>
#include <vector>

#include "command/controller/ConcreteBMICDevice.h"
#include "command/iterators/PhysicalDeviceIterator.h"
#include "command/scsi/ConcreteSCSIDevice.h"
#include "command/structures/ControllerStructures.h"
#include "common/containers/SharedPtr.h"
#include "core/operations/FilterReturn.h"
#include "core/operations/OperationReturn.h"
#include "core/tree/Device.h"
#include "storage/devices/enclosures/StorageEnclosure.h"

namespace Operations {

// What SEP and expander discovery share: the processors and expanders of a
// controller's boxes, their identify data and the box's lists of them.

// Availability on `device`: refused, with the activation reason and comment,
// while the array controller at or above it runs an online firmware
// activation, also while one is only pending; refused with
// ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE on anything but an array
// controller or a storage enclosure with ATTR_NAME_BOX_INDEX (or, with
// `adapterEnclosures`, an enclosure whose parent is a host bus adapter).
// With `applicabilityFirst` that reason replaces the activation reason (its
// comment stays); otherwise it is given only to a device the activation
// rule admits.
Core::FilterReturn boxUnitAvailability(Common::shared_ptr<Core::Device> device, bool adapterEnclosures,
                                       bool applicabilityFirst);

// The device numbers a box lists for its SEPs or its expanders.
struct BoxUnitNumbers {
    static constexpr unsigned MAX = 16;
    enum Kind { SEPS, EXPANDERS };

    // At most MAX (a larger count is read as the whole list); 0 when the
    // box did not answer.
    unsigned char count = 0;
    unsigned short numbers[MAX] = {};

    // Sense Bus Parameters of the enclosure's box `boxIndex` through
    // `sender`: a read that fails lists nothing (no failure is recorded
    // anywhere); so does an answer that cannot be a box's parameters, which
    // is `result`'s failure and the enclosure's record (EnclosureBoxRead.h).
    static BoxUnitNumbers of(Schema::StorageEnclosure& enclosure, ConcreteBMICDevice& sender, unsigned char boxIndex,
                             Kind kind, Core::OperationReturn& result);
};

// The handles of the SEPs or expanders (`kind`) whose device numbers a box
// lists in [first, last) and that the controller's physical unit list (its
// extended REPORT PHYSICAL LUNS, as `devices` holds it) does not hold as
// units of that kind, each once, in the box's order. Empty when the box's
// list is empty or holds a 0 (a list not to be trusted). A unit the box
// lists is there whatever the unit list says: without its entry no address
// of it is known, and only its number still names it. Each handle carries
// the controller's base id and node, the number and no address (protocol
// 9, "CISS:" alone), so that nothing is sent to the unit's own address; its
// identify data and other controller commands go by number. The address is
// not rebuilt from the number: the list's address bytes beyond the number
// are the controller's own.
//
// When the unit list answered (it did not fail, or it brought some units
// before it was cut short) and lacks such a unit, the list and the box
// disagree: the array controller at or above `parent` records it under
// "REPORT_PHYSICAL_LUNS" with the unit's name ("SEP, device number 16",
// "Expander, device number 17"). A listed unit the unit list holds loses
// that record. A list that failed keeps its own record and no other.
std::vector<std::string> handlesMissingFromUnitList(Core::Device& parent, ConcreteSCSIDevice const& controller,
                                                   PhysicalDeviceIterator& devices, BoxUnitNumbers::Kind kind,
                                                   unsigned short const* first, unsigned short const* last);

// Whether a SEP or expander whose identify data place it in box `boxIndex`
// is the controller's own although that names a box: no enclosure below the
// controller stands for the box (none lists it among its drive-cage
// locations) because the box's Sense Bus Parameters, sent through `sender`,
// cannot be read. Such a box's units have no enclosure to stand below, as
// its drives do not; false for box FFh (no box at all, the controller's in
// any case).
bool inUnreadBox(Core::Device& controller, ConcreteBMICDevice& sender, unsigned char boxIndex);

// The port of a unit from its identify data: with `longNames`, the active
// path's long name trimmed, else (or when that is empty) the short port
// name; "??" is given as `unknownPort`.
std::string unitPort(_PHYSICAL_DRIVE_STATUS const& identify, bool longNames, char const* unknownPort);

// Publishes what a unit's identify data say of it, only non-empty texts, in
// this order: ATTR_NAME_PORT = `port`, ATTR_NAME_BOX (unless the physical
// box is 0 or FFh), ATTR_NAME_VENDOR_ID (the model's first 8 characters),
// ATTR_NAME_PRODUCT_ID (the 16 characters at `productId`, a field of the
// identify data), ATTR_NAME_FIRMWARE_REVISION, ATTR_NAME_WWID (the first 8
// bytes of the world-wide id in hexadecimal); texts end at their first NUL.
void publishUnitIdentity(Core::Device& unit, _PHYSICAL_DRIVE_STATUS const& identify, std::string const& port,
                         char const* productId);

// Publishes the unit's active path as `portName` and `boxName` when bit n
// (n the active path number, below 8) of its present-path map is set: the
// port entry n of the long names (trimmed or not) with `longNames`, else of
// the multi-path ports; the box entry n of the multi-path boxes.
void publishActivePath(Core::Device& unit, _PHYSICAL_DRIVE_STATUS const& identify, bool longNames, bool trimLongName,
                       char const* portName, char const* boxName);

} // namespace Operations
