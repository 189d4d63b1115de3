/*
 * Links a storage enclosure to the ports it is cabled through. For each candidate port the
 * predicate reads the enclosure's bus parameters, collects the paths in use into a bit mask, turns
 * each set path into a connector name and compares it with the port's name. The visit also
 * collects a failure found while judging the answer, so that an unusable one becomes the
 * operation's result.
 */
#include "storage/association/AssociationStorageEnclosurePort.h"

#include <cstdint>

#include "command/controller/BmicCommandCatalogue.h"
#include "command/controller/ConcreteBMICDevice.h"
#include "command/controller/SenseControllerCommand.h"
#include "common/text/Strings.h"
#include "core/MIRTModVocabulary.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/devices/enclosures/StorageEnclosure.h"
#include "storage/association/AssociationVisit.h"
#include "storage/enclosure/ConnectorName.h"
#include "storage/vocabulary/AssociationVocabulary.h"
#include "storage/vocabulary/controller/ControllerConnectivityVocabulary.h"
#include "storage/vocabulary/PortVocabulary.h"
#include "storage/vocabulary/StorageEnclosureVocabulary.h"
#include "storage/enclosure/EnclosureBoxRead.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace PT = Interface::StorageMod::Port;
namespace SE = Interface::StorageMod::StorageEnclosure;
namespace MIRT = Interface::MIRTMod;

// The connector map lies at 1275; a structure that reports itself no longer
// than that does not hold it.
constexpr std::uint32_t CONNECTOR_MAP_END = 1275;

// Long names trimmed and standing even when empty; the short name as sent.
ConnectorNameRule const PATH_NAME{true, false, false, nullptr};

// Merges the path maps into one byte in which bit n stands for path n. Present 0x03, failure 0x04
// and active path 1 give 0x07, so paths 0, 1 and 2 are named. An active path of 9 sets bit 9,
// which the final 0xFF mask drops.
std::uint8_t pathMask(_SENSE_BUS_PARAMETERS const& bus)
{
    std::uint32_t mask = bus.bRedundantPathPresentMap | bus.bRedundantPathFailureMap |
                         (1u << (bus.bActivePathNumber % 32u));
    // The map is the byte at offset 1275, so a length of 1275 ends just before it and 1276 is the
    // shortest that includes it. Without this test, a byte the controller did not report would add
    // paths.
    if (bus.dwFixedStructureLength > CONNECTOR_MAP_END) {
        mask |= bus.bConnectorMap;
    }
    return static_cast<std::uint8_t>(mask & 0xFFu);
}

} // namespace

bool StorageEnclosurePortPredicate::operator()(DevicePtr enclosure, DevicePtr port) const
{
    if (!enclosure || !port || !enclosure->hasAttributeAndIs(MIRT::Device::ATTR_NAME_TYPE, SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE) ||
        !port->hasAttributeAndIs(MIRT::Device::ATTR_NAME_TYPE, PT::ATTR_VALUE_TYPE_PORT)) {
        return false;
    }
    std::string const portName = port->getValueFor(PT::ATTR_NAME_PORT_NAME);
    auto* const box = dynamic_cast<Schema::StorageEnclosure*>(enclosure.get());
    if (box == nullptr) {
        return false;
    }
    DevicePtr const system = storageSystemFinder(enclosure);
    auto* const sender = dynamic_cast<ConcreteBMICDevice*>(system.get());
    if (sender == nullptr) {
        return false;
    }
    unsigned char const boxIndex = Common::toByte(enclosure->getValueFor(SE::ATTR_NAME_BOX_INDEX));
    SenseControllerCommand<SenseBusParametersTrait> sense(boxIndex);
    // Receives the judgement's failure when no target was set with reportBoxReadsTo, and is then
    // discarded.
    Core::OperationReturn unreported;
    // The order matters: the answer is judged only after the command succeeded, and the buffer is
    // read below only after both have passed.
    if (!sense(*sender) ||
        !judgeEnclosureBox(*box, {boxIndex, 0}, sense, *sender, m_boxRead != nullptr ? *m_boxRead : unreported)) {
        return false;
    }
    _SENSE_BUS_PARAMETERS const& bus = *sense.buffer();
    bool const longNames = system->hasAttributeAndIsTrue(AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED);
    std::uint8_t const mask = pathMask(bus);
    bool linked = false;
    for (unsigned path = 0; path < LONG_CONNECTOR_NAME_ENTRIES; ++path) {
        // Only paths in the mask are named, so a matching name in an unused entry does not link
        // the port.
        if ((mask & (1u << path)) != 0 &&
            connectorName(longNames, bus.bLongConnectorName, path, bus.sPhysicalPort, sizeof bus.sPhysicalPort,
                          PATH_NAME) == portName) {
            linked = true;
        }
    }
    return linked;
}

AssociationStorageEnclosurePort::AssociationStorageEnclosurePort()
    : DeviceAssociationOperation(PT::ATTR_VALUE_TYPE_PORT)
{
}

std::string AssociationStorageEnclosurePort::nameImpl() const
{
    return SE::OPERATION_ASSOCIATION_STORAGE_ENCLOSURE_PORT;
}

Core::OperationReturn AssociationStorageEnclosurePort::visit(Core::Device& enclosure)
{
    StorageEnclosurePortPredicate cabled(SE::ASSOCIATION_STORAGE_ENCLOSURE_PORT, AssociationPredicate::BOTH);
    // Must outlive the run call, because the predicate keeps a plain pointer to it. It starts as
    // success and changes only if a box answer is judged unusable.
    Core::OperationReturn boxRead;
    cabled.reportBoxReadsTo(boxRead);
    Core::OperationReturn const result =
        AssociationVisit::run(*this, enclosure, cabled, PT::ATTR_VALUE_TYPE_PORT, storageSystemFinder);
    // A failed box read takes precedence over the result of the run, which by itself would not
    // show it.
    return boxRead ? result : boxRead;
}

} // namespace Operations
