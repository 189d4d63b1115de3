// The controller state dumps of interface settings and firmware state, on
// the state dump frame (StateDumpFrame.h): MNP status and sensor data
// (plain dumps), online firmware activation status and validation (with the
// reasons that stand against an activation named), the out-of-band
// messaging interface (its interface codes named, its I2C configuration
// bytes taken apart under the reading their interface gives them) and the
// backplane discovery protocol in its three sets (each with a per-port list
// of the protocol codes as texts).

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "command/controller/BmicCommandCatalogue.h"
#include "command/controller/ControllerInterfaceInfo.h"
#include "command/controller/SenseControllerCommand.h"
#include "command/controller/SubCommandClasses.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "diagnostics/frame/StateDumpFrame.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace Operations {

namespace {

namespace Tree = Interface::DiagnosticMod::AttributeComposite;
namespace DM = Interface::DiagnosticMod::ArrayController;
namespace AC = Interface::StorageMod::ArrayController;

using BitRow = DumpAnnotation::BitRow;
using AttributeMap = StateDump::AttributeMap;
using NodePtr = StateDump::NodePtr;
using Reply = StateDump::Reply;
using SendPath = StateDump::SendPath;

char const MNP_STATUS[] = "MNP_STATUS";
char const SENSOR_INFO[] = "SENSOR_INFO";
char const OFA_INITIATE_STATUS_DATA[] = "OFA_INITIATE_STATUS_DATA";
char const OFA_RESPONSE_DATA[] = "OFA_RESPONSE_DATA";
char const OOB_MESSAGE_INTERFACE[] = "OOB_MESSAGE_INTERFACE";
char const BP_DISCOVERY_PROTOCOL_DATA[] = "BP_DISCOVERY_PROTOCOL_DATA";
char const BACKPLANE_DISCOVERY_PROTOCOL_DATA[] = "BACKPLANE_DISCOVERY_PROTOCOL_DATA";
char const INVALID[] = "Invalid";
char const UNKNOWN[] = "Unknown";
char const BIT_VALUE[] = "ATTR_NAME_BIT_VALUE";

// The text of `code` in a table indexed by code; `otherwise` past its end
// or where the table has none.
char const* textOf(std::span<char const* const> table, std::uint64_t code, char const* otherwise)
{
    return code < table.size() && table[code] != nullptr ? table[code] : otherwise;
}

// ---- Online firmware activation ---------------------------------------------

using SenseOFAInitiateStatus =
    SenseOFAClass<SenseControllerCommand<SenseOFAInitiateStatusTrait>, SenseOFAInitiateStatusTrait, 3u>;
using SenseOFAValidate = SenseOFAClass<SenseControllerCommand<SenseOFAValidateTrait>, SenseOFAValidateTrait, 1u>;

// Reason bit n is bit n % 8 of reply byte 1 + n / 8; set bits only, without
// a bit value or status. Bits 14 and above are not named.
constexpr BitRow reason(std::uint8_t bit, char const* value)
{
    return BitRow{bit, DM::ATTR_NAME_OFA_VALIDATE_FAILURE_REASON, value};
}

BitRow const OFA_FAILURE_REASONS[] = {
    reason(0, DM::ATTR_VALUE_OFA_VALIDATE_FAILURE_REASON_NOT_ENABLED),
    reason(1, DM::ATTR_VALUE_OFA_VALIDATE_FAILURE_REASON_UNSUPPORTED_PHYSICAL_CONFIG),
    reason(2, DM::ATTR_VALUE_OFA_VALIDATE_FAILURE_REASON_UNSUPPORTED_LOGICAL_CONFIG),
    reason(3, DM::ATTR_VALUE_OFA_VALIDATE_FAILURE_REASON_UNSUPPORTED_FEATURE),
    reason(4, DM::ATTR_VALUE_OFA_VALIDATE_FAILURE_REASON_PROHIBITED_CONTROLLER_STATE),
    reason(5, DM::ATTR_VALUE_OFA_VALIDATE_FAILURE_REASON_UNINTERRUPTIBLE_PROCESS),
    reason(6, DM::ATTR_VALUE_OFA_VALIDATE_FAILURE_REASON_INCOMPATIBLE_HEADER_VERSION),
    reason(7, DM::ATTR_VALUE_OFA_VALIDATE_FAILURE_REASON_COMPONENT_REQUIRES_REBOOT),
    reason(8, DM::ATTR_VALUE_OFA_VALIDATE_FAILURE_REASON_INCOMPATIBLE),
    reason(9, DM::ATTR_VALUE_OFA_VALIDATE_FAILURE_REASON_UNDEFINED),
    reason(10, DM::ATTR_VALUE_OFA_VALIDATE_FAILURE_REASON_ALREADY_RUNNING),
    reason(11, DM::ATTR_VALUE_OFA_VALIDATE_FAILURE_REASON_FAILED_INIT),
    reason(12, DM::ATTR_VALUE_OFA_VALIDATE_FAILURE_REASON_NOT_CAPABLE),
    reason(13, DM::ATTR_VALUE_OFA_VALIDATE_FAILURE_REASON_INVALID_HEADER),
};

// ---- Out-of-band messaging interface ------------------------------------------

// One setting of the interface reply: its interface code and configuration
// byte, and the texts its interface code gives.
struct OutOfBandSetting {
    std::uint64_t interfaceByte;
    char const* interfaceMember;
    std::uint64_t configByte;
    char const* configMember;
    char const* metaName;
    char const* pbsi;
    char const* mctp;
    char const* disabled;
};

OutOfBandSetting const OUT_OF_BAND_SETTINGS[] = {
    {0, "bActiveInterface", 1, "bActiveI2CConfig", AC::ATTR_NAME_OOB_ACTIVE_MESSAGING_INTERFACE,
     AC::ATTR_VALUE_OOB_ACTIVE_MESSAGING_INTERFACE_PBSI, AC::ATTR_VALUE_OOB_ACTIVE_MESSAGING_INTERFACE_MCTP,
     AC::ATTR_VALUE_OOB_ACTIVE_MESSAGING_INTERFACE_DISABLE},
    {4, "bPendingInterface", 5, "bPendingI2CConfig", AC::ATTR_NAME_OOB_PENDING_MESSAGING_INTERFACE,
     AC::ATTR_VALUE_OOB_PENDING_MESSAGING_INTERFACE_PBSI, AC::ATTR_VALUE_OOB_PENDING_MESSAGING_INTERFACE_MCTP,
     AC::ATTR_VALUE_OOB_PENDING_MESSAGING_INTERFACE_DISABLE},
};

constexpr std::uint64_t PBSI = 1;
constexpr std::uint64_t MCTP = 2;
constexpr std::uint64_t DISABLED = 0xFF;

// A field of a configuration byte: bits `low` to `high`, its values' texts
// by number ("Invalid" for the others).
struct ConfigField {
    unsigned low;
    unsigned high;
    std::span<char const* const> values;
};

// A configuration reading: its field, then its single bits.
struct ConfigReading {
    ConfigField field;
    std::span<BitRow const> bits;
};

// A single bit of a configuration byte: both states named, with its state.
constexpr BitRow configBit(std::uint8_t bit, char const* whenSet, char const* whenClear)
{
    return BitRow{bit, DM::ATTR_NAME_I2C_CONFIG, whenSet, whenClear, nullptr, nullptr, true, false};
}

char const* const PBSI_CLOCK_SPEEDS[] = {
    DM::ATTR_VALUE_I2C_CONFIG_CLOCK_SPEED_DISABLED, DM::ATTR_VALUE_I2C_CONFIG_CLOCK_SPEED_10KHZ,
    DM::ATTR_VALUE_I2C_CONFIG_CLOCK_SPEED_100KHZ,   DM::ATTR_VALUE_I2C_CONFIG_CLOCK_SPEED_400KHZ,
    DM::ATTR_VALUE_I2C_CONFIG_CLOCK_SPEED_800KHZ,
};
BitRow const PBSI_BITS[] = {
    configBit(3, DM::ATTR_VALUE_I2C_CONFIG_CLOCK_STRETCHING_ENABLED,
              DM::ATTR_VALUE_I2C_CONFIG_CLOCK_STRETCHING_DISABLED),
};
char const* const MCTP_DEVICE_TYPES[] = {
    DM::ATTR_VALUE_I2C_CONFIG_SMBUS_DEVICE_TYPE_DEFAULT,
    DM::ATTR_VALUE_I2C_CONFIG_SMBUS_DEVICE_TYPE_FIXED,
    DM::ATTR_VALUE_I2C_CONFIG_SMBUS_DEVICE_TYPE_ARP,
};
BitRow const MCTP_BITS[] = {
    // A set bit says the notification is off.
    configBit(2, DM::ATTR_VALUE_I2C_CONFIG_VDM_DISCOVERY_NOTIFY_FALSE,
              DM::ATTR_VALUE_I2C_CONFIG_VDM_DISCOVERY_NOTIFY_TRUE),
    configBit(3, DM::ATTR_VALUE_I2C_CONFIG_USE_STATIC_EIDS_TRUE, DM::ATTR_VALUE_I2C_CONFIG_USE_STATIC_EIDS_FALSE),
    configBit(4, DM::ATTR_VALUE_I2C_CONFIG_SMBUS_CHANNEL_ENABLED_TRUE,
              DM::ATTR_VALUE_I2C_CONFIG_SMBUS_CHANNEL_ENABLED_FALSE),
};

ConfigReading const PBSI_READING{{0, 2, PBSI_CLOCK_SPEEDS}, PBSI_BITS};
ConfigReading const MCTP_READING{{0, 1, MCTP_DEVICE_TYPES}, MCTP_BITS};

// The field's node: "ATTR_NAME_VALUE" "low-high", "ATTR_NAME_BIT_VALUE" the
// byte masked to the field (signed 32-bit) and the value's text.
void addFieldNode(NodePtr const& member, ConfigField const& field, std::uint64_t byte)
{
    std::uint64_t const mask = ((std::uint64_t{1} << (field.high - field.low + 1)) - 1) << field.low;
    std::uint64_t const masked = byte & mask;
    AttributeMap extra;
    extra[BIT_VALUE] = Core::AttributeValue(static_cast<std::int32_t>(masked));
    std::string const range = DumpAnnotation::decimalText(field.low) + "-" + DumpAnnotation::decimalText(field.high);
    DumpAnnotation::addBitNode(member, Core::AttributeValue(range), DM::ATTR_NAME_I2C_CONFIG,
                               textOf(field.values, masked >> field.low, INVALID), nullptr, extra);
}

// ---- Backplane discovery protocol -----------------------------------------------

constexpr std::uint64_t CONNECTOR_ENTRIES = 16;
constexpr std::uint64_t CONNECTOR_STRIDE = 6;
constexpr std::uint64_t FIRST_CONNECTOR = 2;

char const* const DISCOVERY_PROTOCOLS[] = {
    "AutoDetect with SAS/SATA fallback   ", "UBM(I2C) with SAS/SATA fallback   ", "SGPIO", nullptr, nullptr, nullptr,
    "VPP", "Direct Attach",
};
char const* const FOUND_PROTOCOLS[] = {
    "No management or LED control",
    "Direct SGPIO",
    "SGPIO over SMP",
    "SES over STP-ATAPI",
    "I2C Quevar VelaCarrier Interface",
    "I2C Quevar Wendle Backplane Interface",
    "I2C UBM Backplane",
    "I2C Quevar UBM Type 1 Backplane",
    "Not Connected",
    "Mixed",
    "VPP",
};

// The sets by protocol data type: section name.
char const* const BACKPLANE_SECTIONS[] = {
    "BACKPLANE_DISCOVERY_PROTOCOL_CURRENT",
    "BACKPLANE_DISCOVERY_PROTOCOL_PENDING_NEXT_REBOOT",
    "BACKPLANE_DISCOVERY_PROTOCOL_DEFAULT",
};

template <unsigned Selector>
using SenseBPDiscoveryProtocol =
    SenseBPDiscoveryProtocolClass<SenseControllerCommand<SenseBPDiscoveryProtocolGetCurrentTrait>,
                                  SenseBPDiscoveryProtocolGetCurrentTrait, Selector>;

// One member of a decoded port: size 1 (unsigned 8-bit), no offset.
void addPortMember(NodePtr const& port, char const* type, char const* name, Core::AttributeValue value)
{
    // Keys added in their order, each after the last: no search.
    AttributeMap attributes;
    attributes.emplace_hint(attributes.end(), Tree::ATTR_NAME_NAME, Core::AttributeValue(name));
    attributes.emplace_hint(attributes.end(), Tree::ATTR_NAME_SIZE, Core::AttributeValue(std::uint8_t{1}));
    attributes.emplace_hint(attributes.end(), Tree::ATTR_NAME_TYPE, Core::AttributeValue(type));
    attributes.emplace_hint(attributes.end(), Tree::ATTR_NAME_VALUE, std::move(value));
    DumpTree::appendNode(port, Tree::ATTR_NAME_MEMBER, std::move(attributes));
}

// Sends the set of `Selector` on the shared result (nothing is sent once it
// reports a failure); decodes the reply as `type`, else records the failure,
// or, for a set not sent, that an earlier set's read failed.
template <unsigned Selector>
void readBackplaneSet(ReadDeviceDiagnosticInfo& reader, BMICDevice& controller, Core::Device& device,
                      NodePtr const& root, Core::OperationReturn& result, ReadDeviceDiagnosticInfo::eProtoTypes type)
{
    if (!result) {
        ReadDeviceDiagnosticInfo::RecordNotRead(BACKPLANE_DISCOVERY_PROTOCOL_DATA, root, nullptr,
                                                "an earlier backplane discovery protocol read failed");
        return;
    }
    SenseBPDiscoveryProtocol<Selector> command;
    DeviceCommandReturn::executeCommand(command, controller, result);
    if (result) {
        reader.DecodeBackplaneDiscoveryProtocolStruct(root, command.buffer(), device, type);
    } else {
        ReadDeviceDiagnosticInfo::CommandError(command, BACKPLANE_DISCOVERY_PROTOCOL_DATA, root);
    }
}

} // namespace

// ---- MNP status and sensor data ------------------------------------------------

void ReadDeviceDiagnosticInfo::GetSenseMNPStatus(BMICDevice& controller, NodePtr const& root)
{
    if (!StateDump::devicePtrOf(controller)) {
        return;
    }
    SenseControllerCommand<SenseMNPStatusTrait> command;
    Reply reply;
    StateDump::dumpReply(*this, command, controller, MNP_STATUS, root, reply);
}

void ReadDeviceDiagnosticInfo::GetSensorInfo(BMICDevice& controller, NodePtr const& root)
{
    if (!StateDump::devicePtrOf(controller)) {
        return;
    }
    SenseControllerCommand<SenseSensorInfoTrait> command;
    Reply reply;
    StateDump::dumpReply(*this, command, controller, SENSOR_INFO, root, reply);
}

// ---- Online firmware activation ---------------------------------------------------

void ReadDeviceDiagnosticInfo::GetOFAData(Core::Device& device, NodePtr const& root)
{
    auto* const controller = dynamic_cast<BMICDevice*>(&device);
    if (controller == nullptr) {
        return;
    }
    SenseOFAInitiateStatus command;
    Reply reply;
    StateDump::dumpReply(*this, command, *controller, OFA_INITIATE_STATUS_DATA, root, reply, SendPath::ExecuteCommand);
}

void ReadDeviceDiagnosticInfo::GetOFAValidateInfo(Core::Device& device, NodePtr const& root)
{
    auto* const controller = dynamic_cast<BMICDevice*>(&device);
    if (controller == nullptr) {
        return;
    }
    SenseOFAValidate command;
    Reply reply;
    NodePtr const section = StateDump::dumpReply(*this, command, *controller, OFA_RESPONSE_DATA, root, reply,
                                                 SendPath::ExecuteCommand);
    if (!section) {
        return;
    }
    DumpAnnotation::addBitNodes(findComposite(section, "bFailureReason"), reply.number(1, 2), OFA_FAILURE_REASONS);
}

// ---- Out-of-band messaging interface ------------------------------------------------

void ReadDeviceDiagnosticInfo::GetOOBMessagingInterface(Core::Device& device, NodePtr const& root)
{
    auto* const controller = dynamic_cast<BMICDevice*>(&device);
    if (controller == nullptr) {
        return;
    }
    SenseOOBMessageInterface command;
    Reply reply;
    NodePtr const section = StateDump::dumpReply(*this, command, *controller, OOB_MESSAGE_INTERFACE, root, reply,
                                                 SendPath::ExecuteCommand);
    if (!section) {
        return;
    }
    for (OutOfBandSetting const& setting : OUT_OF_BAND_SETTINGS) {
        std::uint64_t const code = reply.number(setting.interfaceByte, 1);
        char const* const meaning = code == PBSI     ? setting.pbsi
                                    : code == MCTP   ? setting.mctp
                                    : code == DISABLED ? setting.disabled
                                                       : INVALID;
        DumpAnnotation::annotateMember(findComposite(section, setting.interfaceMember), setting.metaName, meaning);
        if (code != PBSI && code != MCTP) {
            continue;
        }
        ConfigReading const& reading = code == PBSI ? PBSI_READING : MCTP_READING;
        NodePtr const member = findComposite(section, setting.configMember);
        std::uint64_t const config = reply.number(setting.configByte, 1);
        addFieldNode(member, reading.field, config);
        DumpAnnotation::addBitNodes(member, config, reading.bits);
    }
}

// ---- Backplane discovery protocol -------------------------------------------------------

void ReadDeviceDiagnosticInfo::GetBackplaceDiscoveryProtocol(Core::Device& device, NodePtr const& root)
{
    auto* const controller = dynamic_cast<BMICDevice*>(&device);
    if (controller == nullptr) {
        return;
    }
    // One result for the three sets: after a failed set the later ones are
    // not sent, and their records say so.
    Core::OperationReturn result;
    readBackplaneSet<0u>(*this, *controller, device, root, result, BP_PROTOCOL_CURRENT);
    readBackplaneSet<1u>(*this, *controller, device, root, result, BP_PROTOCOL_NEXT_REBOOT);
    readBackplaneSet<3u>(*this, *controller, device, root, result, BP_PROTOCOL_DEFAULT);
}

void ReadDeviceDiagnosticInfo::DecodeBackplaneDiscoveryProtocolStruct(
    NodePtr parent, Common::copy_ptr<_BP_DISCOVERY_PROTOCOL_DATA> const& data, Core::Device& device, eProtoTypes type)
{
    Reply const reply{DumpAnnotation::bytesOf(data), data.byteSize()};
    NodePtr const section = DumpAnnotation::addStructure(parent, BACKPLANE_SECTIONS[type]);
    ProcessStructure(BP_DISCOVERY_PROTOCOL_DATA, reply.bytes, static_cast<unsigned long>(reply.length), section,
                     device.getDevicePtr());

    AttributeMap list;
    list[Tree::ATTR_NAME_TYPE] = Core::AttributeValue("CONNECTOR_STRUCTURE []");
    list[Tree::ATTR_NAME_SIZE] = Core::AttributeValue(std::int32_t{1});
    list[Tree::ATTR_NAME_OFFSET] = Core::AttributeValue(std::int32_t{0});
    list[Tree::ATTR_NAME_NAME] = Core::AttributeValue("Connector Structure decoded per Port");
    NodePtr const ports = DumpTree::appendNode(section, Tree::ATTR_NAME_MEMBER_STRUCTURE, std::move(list));

    // The reply holds 16 entries, whatever the count says; the entry size it
    // reports is not used.
    std::uint64_t const count = std::min(reply.number(0, 1), CONNECTOR_ENTRIES);
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t const entry = FIRST_CONNECTOR + CONNECTOR_STRIDE * i;
        AttributeMap instance;
        instance[Tree::ATTR_NAME_OFFSET] = Core::AttributeValue(std::uint64_t{CONNECTOR_STRIDE * i});
        NodePtr const port = DumpTree::appendNode(ports, Tree::ATTR_NAME_MEMBER_STRUCTURE_INSTANCE, std::move(instance));
        addPortMember(port, "char []", "Port", Core::AttributeValue(DumpAnnotation::decimalText(i + 1)));
        addPortMember(port, "char []", "bDiscoveryProtocol",
                      Core::AttributeValue(textOf(DISCOVERY_PROTOCOLS, reply.number(entry, 1), UNKNOWN)));
        if (type != BP_PROTOCOL_CURRENT) {
            continue;
        }
        addPortMember(port, "char []", "bFoundProtocol",
                      Core::AttributeValue(textOf(FOUND_PROTOCOLS, reply.number(entry + 1, 1), UNKNOWN)));
        addPortMember(port, "BYTE", "bLinkWidth",
                      Core::AttributeValue(static_cast<std::uint8_t>(reply.number(entry + 2, 1))));
        addPortMember(port, "BYTE", "bSupportsClockRouting",
                      Core::AttributeValue(static_cast<std::uint8_t>(reply.number(entry + 3, 1))));
    }
}

} // namespace Operations
