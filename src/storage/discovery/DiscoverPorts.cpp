/*
 * Builds one port per connector that a controller reports, internal connectors first, and hands
 * them to the controller sorted by name within each location. Identify, subsystem and controller
 * parameter data are read in that order. The subsystem data supplies the counts and the parallel
 * per-connector tables, so a connector's index selects its entry in all of them. The publishing
 * helpers each take a port and write one group of attributes, leaving out what the controller does
 * not support or what could not be read.
 */
#include "storage/discovery/DiscoverPorts.h"

#include <bit>

#include "command/controller/BmicCommandCatalogue.h"
#include "command/sending/DeviceCommandReturn.h"
#include "command/controller/SenseControllerCommand.h"
#include "common/containers/Algorithm.h"
#include "common/text/Conversion.h"
#include "common/text/Strings.h"
#include "storage/enclosure/ConnectorName.h"
#include "command/structures/StructureText.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerConnectivityVocabulary.h"
#include "storage/vocabulary/controller/ControllerIdentityVocabulary.h"
#include "storage/vocabulary/PortVocabulary.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace PT = Interface::StorageMod::Port;

using DevicePtr = Common::shared_ptr<Core::Device>;
using Subsystem = Common::copy_ptr<_SUBSYSTEM_PARAMETERS>;

// Every per-connector table holds this many entries per location.
constexpr unsigned long CONNECTORS_PER_LOCATION = 8;
// Taken from the structure itself, so the bounds check on the connection number follows the
// table's real size.
constexpr std::size_t CONNECTOR_MODES = sizeof(_CONTROLLER_PARAMETERS::bConnectorMode);
constexpr unsigned char UNKNOWN_MODE = 3;
// The managed-cable table lies in a structure longer than this.
constexpr std::uint32_t CABLE_TABLE_START = 1260;
constexpr std::uint32_t CABLE_CONNECTED = 0x00000001;
constexpr unsigned char BOOT_CONNECTOR = 0x01;
// Bit 7 of the support bitmap is left out when the modes are counted.
constexpr unsigned char MODE_BITS = 0x7F;

void publishPort(Core::Device& port, char const* name, Core::AttributeValue const& value)
{
    publishNonEmpty(port, name, value);
}

char const* trueOrFalse(bool condition, char const* yes, char const* no)
{
    return condition ? yes : no;
}

// A connector of one location: its tables' entries.
struct Location {
    bool internal;
    char const* suffix;
    char const* locationValue;
    // The count as the controller gives it; it can exceed the tables and is capped before use.
    std::uint8_t reported;
    // These three pointers lead into the subsystem answer's buffer, so a Location may be used only
    // while that buffer exists.
    _PHYSICAL_PORT_INFO const* info;
    _ADDITIONAL_PHYSICAL_PORT_INFO const* additional;
    _LONG_CONNECTOR_NAME const* longNames;
};

// The name of connector `index`: its long name when supported, else its short
// name, each trimmed, else the number index + 1 and the location's suffix.
std::string portName(Location const& location, unsigned long index, bool longNames)
{
    ConnectorNameRule rule;
    rule.trimShortName = true;
    std::string name = connectorName(longNames, location.longNames[index].bConnectorName, 0,
                                     location.info[index].sPhysicalPort, sizeof location.info[index].sPhysicalPort, rule);
    // The fallback counts within the location: internal index 0 becomes "1I" and external index 2
    // becomes "3E". It therefore differs from the port number, which runs on across both
    // locations.
    if (name.empty()) {
        name = std::to_string(index + 1) + location.suffix;
    }
    return name;
}

unsigned char modeCode(unsigned code)
{
    // Codes 0 to 2 pass unchanged and all higher ones become 3. Two different unknown codes, such
    // as 5 and 7, thus compare as equal when a mode change is looked for.
    return static_cast<unsigned char>(code > 2 ? UNKNOWN_MODE : code);
}

} // namespace

std::string DiscoverPorts::nameImpl() const
{
    return AC::OPERATION_DISCOVER_PORTS;
}

Core::OperationReturn DiscoverPorts::visit(Schema::ArrayController& controller)
{
    return discover(controller, controller, controller);
}

std::string DiscoverPorts::ConvertPhyLimit(unsigned char code)
{
    // Code 10, for example, gives the 6GB limit. Any code outside 8 to 12, including 0, is
    // published as a disabled limit.
    switch (code) {
    case 8:
        return PT::ATTR_VALUE_PORT_PHY_RATE_MAX_LIMIT_1GB;
    case 9:
        return PT::ATTR_VALUE_PORT_PHY_RATE_MAX_LIMIT_3GB;
    case 10:
        return PT::ATTR_VALUE_PORT_PHY_RATE_MAX_LIMIT_6GB;
    case 11:
        return PT::ATTR_VALUE_PORT_PHY_RATE_MAX_LIMIT_12GB;
    case 12:
        return PT::ATTR_VALUE_PORT_PHY_RATE_MAX_LIMIT_24GB;
    default:
        return PT::ATTR_VALUE_PORT_PHY_RATE_MAX_LIMIT_DISABLE;
    }
}

void DiscoverPorts::PublishPhyRateLimit(Schema::Port* port, Subsystem const& subsystem, bool internal,
                                        unsigned long index)
{
    // The index is checked here as well as in the caller's loop, since both tables end after eight
    // entries. Outside that range the attribute is simply not published.
    if (port == nullptr || subsystem.get() == nullptr || index >= CONNECTORS_PER_LOCATION) {
        return;
    }
    _ADDITIONAL_PHYSICAL_PORT_INFO const& entry =
        internal ? subsystem->additionalInternalPortInfo[index] : subsystem->additionalExternalPortInfo[index];
    publishPort(*port, PT::ATTR_NAME_PORT_PHY_RATE_MAX_LIMIT, ConvertPhyLimit(entry.bConnPhyRateLimit));
}

void DiscoverPorts::PublishPhyCount(Schema::Port* port, Subsystem const& subsystem, unsigned long index, bool internal)
{
    if (port == nullptr || subsystem.get() == nullptr || index >= CONNECTORS_PER_LOCATION) {
        return;
    }
    std::uint64_t const map =
        internal ? subsystem->internalPortInfo[index].qwControllerPhyMap : subsystem->externalPortInfo[index].qwControllerPhyMap;
    // Each set bit stands for one controller phy, so maps of 0Fh and F0h both give a count of 4.
    // An empty map gives 0.
    publishPort(*port, PT::ATTR_NAME_PORT_PHY_COUNT, Core::AttributeValue(static_cast<std::uint16_t>(std::popcount(map))));
}

void DiscoverPorts::PublishPortInfo(Schema::ArrayController& controller, Schema::Port* port,
                                    _ADDITIONAL_PHYSICAL_PORT_INFO const& entry,
                                    Common::copy_ptr<_IDENTIFY_CONTROLLER> const&,
                                    Common::copy_ptr<_CONTROLLER_PARAMETERS> const& parameters, unsigned char portNumber)
{
    if (port == nullptr) {
        return;
    }
    publishPort(*port, PT::ATTR_NAME_SAS_ADDRESS,
            Conversion::arrayToString(entry.bSASAddress, sizeof entry.bSASAddress, std::string()));
    // Without mixed mode support the connection number is the port's own number, and no mode,
    // support or boot attribute is published.
    if (!controller.hasAttributeAndIsTrue(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED)) {
        publishPort(*port, PT::ATTR_NAME_PORT_CONNECTION_NUMBER, Core::AttributeValue(portNumber));
        return;
    }
    publishPort(*port, PT::ATTR_NAME_PORT_CONNECTION_NUMBER, Core::AttributeValue(entry.bConnectionNumber));
    unsigned char const current = modeCode(entry.bConnectionMode);
    // The table holds one configured mode per connection number; a number
    // past it has no known mode. Without the parameters (their read failed)
    // the configured mode is not published at all, nor whether it differs.
    bool const parametersRead = parameters.get() != nullptr;
    // The pointer test must come first, because the table may be read only when the parameters
    // exist. The index is the entry's connection number, not the port number.
    unsigned char const configured = parametersRead && entry.bConnectionNumber < CONNECTOR_MODES
                                          ? modeCode(parameters->bConnectorMode[entry.bConnectionNumber])
                                          : UNKNOWN_MODE;
    publishPort(*port, PT::ATTR_NAME_PORT_MODE, Schema::Port::portMode(current));
    // A pending mode is given only where the controller cannot change connector modes at run time.
    if (parametersRead && !controller.hasAttributeAndIsTrue(AC::ATTR_NAME_CONNECTOR_MODE_RUNTIME_CHANGE_SUPPORTED)) {
        publishPort(*port, PT::ATTR_NAME_PENDING_PORT_MODE, Schema::Port::pendingPortMode(configured));
    }
    publishPort(*port, PT::ATTR_NAME_PORT_MODE_SUPPORT_BITMAP, Core::AttributeValue(entry.bConnModeSupport));
    // At most one supported mode counts as one mode. A bitmap of 04h gives true, 05h has two bits
    // and gives false, and 00h also gives true.
    publishPort(*port, PT::ATTR_NAME_PORT_HAS_ONE_MODE,
            trueOrFalse(std::popcount(static_cast<unsigned>(entry.bConnModeSupport & MODE_BITS)) <= 1,
                        PT::ATTR_VALUE_PORT_HAS_ONE_MODE_TRUE, PT::ATTR_VALUE_PORT_HAS_ONE_MODE_FALSE));
    // Without the parameters there is nothing to compare, so neither answer is published.
    if (parametersRead) {
        publishPort(*port, PT::ATTR_NAME_PORT_MODE_CHANGED,
                    trueOrFalse(configured != current, PT::ATTR_VALUE_PORT_MODE_CHANGED_TRUE,
                                PT::ATTR_VALUE_PORT_MODE_CHANGED_FALSE));
    }
    publishPort(*port, PT::ATTR_NAME_PORT_IS_BOOT_CONNECTOR,
            trueOrFalse((entry.bConnectorFlags & BOOT_CONNECTOR) != 0, PT::ATTR_VALUE_PORT_IS_BOOT_CONNECTOR_TRUE,
                        PT::ATTR_VALUE_PORT_IS_BOOT_CONNECTOR_FALSE));
}

void DiscoverPorts::PublishExternalCableInfo(Core::Device&, Schema::Port* port, Subsystem const& subsystem,
                                             unsigned long index)
{
    if (port == nullptr) {
        return;
    }
    // The flags below are published only when set. Clearing all cable attributes first keeps old
    // values from surviving on a port that is published again.
    for (char const* name :
         {PT::ATTR_NAME_MANAGED_CABLE_CONNECTED, PT::ATTR_NAME_MANAGED_CABLE_NON_QV_CABLE_CONNECTED,
          PT::ATTR_NAME_MANAGED_CABLE_HAS_LINK_FAULTS, PT::ATTR_NAME_MANAGED_CABLE_FW_COMMUNICATION_ERROR,
          PT::ATTR_NAME_MANAGED_CABLE_FW_DISABLED, PT::ATTR_NAME_MANAGED_CABLE_LENGTH,
          PT::ATTR_NAME_MANAGED_CABLE_SERIALNO, PT::ATTR_NAME_MANAGED_CABLE_REVISION,
          PT::ATTR_NAME_MANAGED_CABLE_PARTNO}) {
        port->Clear(name);
    }
    // The length must be tested before the cable table is touched: a structure of 1260 bytes has
    // no table, so the port stays without cable attributes.
    if (subsystem.get() == nullptr || index >= CONNECTORS_PER_LOCATION || subsystem->dwTotalStructureLength <= CABLE_TABLE_START) {
        return;
    }
    _MANAGED_CABLE_INFO const& cable = subsystem->managedCableInfo[index];
    // A port without a managed cable gets this one attribute; the other fields of its entry are
    // not read.
    if ((cable.dwCableState & CABLE_CONNECTED) == 0) {
        publishPort(*port, PT::ATTR_NAME_MANAGED_CABLE_CONNECTED, PT::ATTR_VALUE_MANAGED_CABLE_CONNECTED_FALSE);
        return;
    }
    publishPort(*port, PT::ATTR_NAME_MANAGED_CABLE_CONNECTED, PT::ATTR_VALUE_MANAGED_CABLE_CONNECTED_TRUE);
    struct Flag {
        std::uint32_t bit;
        char const* name;
        char const* value;
    };
    // The bits are independent and several can apply. A state of 0000000Dh means connected, non-QV
    // cable and link faults.
    static Flag const flags[] = {
        {0x00000004, PT::ATTR_NAME_MANAGED_CABLE_NON_QV_CABLE_CONNECTED,
         PT::ATTR_VALUE_MANAGED_CABLE_NON_QV_CABLE_CONNECTED_TRUE},
        {0x00000008, PT::ATTR_NAME_MANAGED_CABLE_HAS_LINK_FAULTS, PT::ATTR_VALUE_MANAGED_CABLE_HAS_LINK_FAULTS_TRUE},
        {0x00010000, PT::ATTR_NAME_MANAGED_CABLE_FW_COMMUNICATION_ERROR,
         PT::ATTR_VALUE_MANAGED_CABLE_FW_COMMUNICATION_ERROR_TRUE},
        {0x00020000, PT::ATTR_NAME_MANAGED_CABLE_FW_DISABLED, PT::ATTR_VALUE_MANAGED_CABLE_FW_DISABLED_TRUE},
    };
    for (Flag const& flag : flags) {
        if ((cable.dwCableState & flag.bit) != 0) {
            publishPort(*port, flag.name, flag.value);
        }
    }
    publishPort(*port, PT::ATTR_NAME_MANAGED_CABLE_LENGTH, Core::AttributeValue(cable.wCableLength));
    // The text fields are fixed in size, so the length is passed along and surrounding blanks are
    // trimmed off.
    publishPort(*port, PT::ATTR_NAME_MANAGED_CABLE_SERIALNO,
            Common::Trim(fieldText(cable.bVendorSerialNumber, sizeof cable.bVendorSerialNumber)));
    publishPort(*port, PT::ATTR_NAME_MANAGED_CABLE_REVISION,
            Common::Trim(fieldText(cable.bVendorRevision, sizeof cable.bVendorRevision)));
    publishPort(*port, PT::ATTR_NAME_MANAGED_CABLE_PARTNO,
            Common::Trim(fieldText(cable.bVendorPartNumber, sizeof cable.bVendorPartNumber)));
}

bool portSortPredicate(DevicePtr a, DevicePtr b)
{
    // Compares the published names, so a port must have its name before it is sorted.
    return a->getValueFor(PT::ATTR_NAME_PORT_NAME) < b->getValueFor(PT::ATTR_NAME_PORT_NAME);
}

Core::OperationReturn DiscoverPorts::discover(Schema::ArrayController& controller, BMICDevice& device,
                                              ConcreteSCSIDevice& scsi)
{
    Core::OperationReturn result;
    SenseControllerCommand<IdentifyControllerTrait> identify;
    if (!DeviceCommandReturn::executeCommand(identify, device, result)) {
        return result;
    }
    bool const longNames = controller.hasAttributeAndIsTrue(AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED);
    bool const rateLimits = controller.hasAttributeAndIsTrue(AC::ATTR_NAME_CONTROLLER_PORT_RATE_LIMIT_SUPPORTED);
    SenseControllerCommand<SenseSubsystemInformationTrait> readSubsystem;
    // Without the subsystem data there are no counts or tables, so no port is made. The result
    // remains the success of the identify.
    if (!readSubsystem(device)) {
        return result;
    }
    // The parameters give only the connectors' configured modes: without
    // them the ports are offered all the same, with those modes unknown.
    SenseControllerCommand<SenseControllerParametersTrait> readParameters;
    bool const parametersRead = readParameters(device);
    Common::copy_ptr<_CONTROLLER_PARAMETERS> parameters = readParameters.buffer();
    if (!parametersRead) {
        // An empty pointer is how PublishPortInfo learns that the read failed. Left in place, the
        // buffer would be taken for real configured modes.
        parameters.Release();
    }
    // The references and the location tables below all refer to this command's buffer, which lives
    // until the function ends.
    Subsystem const& subsystem = readSubsystem.buffer();
    _SUBSYSTEM_PARAMETERS const& data = *subsystem;

    Location const locations[] = {
        {true, "I", PT::ATTR_VALUE_PORT_LOCATION_INTERNAL, data.bInternalPortCount, data.internalPortInfo,
         data.additionalInternalPortInfo, data.longConnectorNameInternal},
        {false, "E", PT::ATTR_VALUE_PORT_LOCATION_EXTERNAL, data.bExternalPortCount, data.externalPortInfo,
         data.additionalExternalPortInfo, data.longConnectorNameExternal},
    };
    // External port numbers follow the internal ones.
    unsigned long const internalCount = data.bInternalPortCount;
    for (Location const& location : locations) {
        Common::list<DevicePtr> ports;
        // A reported count of 12 gives 8 ports, as the tables hold no more.
        unsigned long const count = std::min<unsigned long>(location.reported, CONNECTORS_PER_LOCATION);
        for (unsigned long index = 0; index < count; ++index) {
            // With 2 internal connectors the external ones get the numbers 2, 3 and so on. The
            // offset is the internal count as reported, before any cap.
            auto const number = static_cast<unsigned char>(location.internal ? index : internalCount + index);
            auto* port = new Schema::Port(scsi.handle(), number);
            // Takes ownership at once. The plain pointer stays usable for the helpers because this
            // one, and later the list, keeps the port alive.
            DevicePtr const owned(port);
            publishPort(*port, PT::ATTR_NAME_PORT_ID, Core::AttributeValue(number));
            publishPort(*port, PT::ATTR_NAME_PORT_NAME, portName(location, index, longNames));
            publishPort(*port, PT::ATTR_NAME_PORT_LOCATION, location.locationValue);
            if (rateLimits) {
                PublishPhyRateLimit(port, subsystem, location.internal, index);
            }
            PublishPortInfo(controller, port, location.additional[index], identify.buffer(), parameters, number);
            // Cable data exists for external connectors only, and its table is indexed by the
            // position within that location.
            if (!location.internal) {
                PublishExternalCableInfo(controller, port, subsystem, index);
            }
            PublishPhyCount(port, subsystem, index, location.internal);
            ports.push_back(owned);
        }
        // Each location is sorted on its own, so every internal port is handed over before the
        // first external one.
        Common::sort(ports.begin(), ports.end(), portSortPredicate);
        for (DevicePtr const& port : ports) {
            controller.receive(port);
        }
    }
    return result;
}

} // namespace Operations
