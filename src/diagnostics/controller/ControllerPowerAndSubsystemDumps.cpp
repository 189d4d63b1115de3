// The power mode, subsystem information and manufacturing data dumps of the
// controller dump, and the board power pseudo-structure.

#include <algorithm>
#include <span>
#include <string>

#include "command/controller/PowerCommands.h"
#include "command/controller/SenseControllerCommand.h"
#include "core/MIRTModVocabulary.h"
#include "core/tree/Device.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "diagnostics/frame/DumpAnnotation.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace Operations {

namespace {

namespace SM = Interface::StorageMod::ArrayController;
namespace DM = Interface::DiagnosticMod::ArrayController;
namespace Tree = Interface::DiagnosticMod::AttributeComposite;
using BitRow = DumpAnnotation::BitRow;

char const GET_POWER_MODE[] = "GET_POWER_MODE";
char const GET_DEFAULT_POWER_MODE[] = "GET_DEFAULT_POWER_MODE";
char const SUBSYSTEM_PARAMETERS[] = "SUBSYSTEM_PARAMETERS";

// The power mode bits shared by the three mode members; the meta name is
// the member's.
constexpr BitRow pendingMode[] = {
    {0, "Pending Power Mode", SM::ATTR_VALUE_POWER_MODE_LOW},
    {1, "Pending Power Mode", SM::ATTR_VALUE_POWER_MODE_LOW_AUTOMATED},
    {2, "Pending Power Mode", SM::ATTR_VALUE_POWER_MODE_PERFORMANT},
};
constexpr BitRow currentMode[] = {
    {0, "Current Power Mode", SM::ATTR_VALUE_POWER_MODE_LOW},
    {1, "Current Power Mode", SM::ATTR_VALUE_POWER_MODE_LOW_AUTOMATED},
    {2, "Current Power Mode", SM::ATTR_VALUE_POWER_MODE_PERFORMANT},
};
constexpr BitRow defaultMode[] = {
    {0, "Default Power Mode", SM::ATTR_VALUE_POWER_MODE_LOW},
    {1, "Default Power Mode", SM::ATTR_VALUE_POWER_MODE_LOW_AUTOMATED},
    {2, "Default Power Mode", SM::ATTR_VALUE_POWER_MODE_PERFORMANT},
};

// The warning map: bit 6 picks the cold-boot variant of bits 0, 4 and 5 and
// has no node of its own.
constexpr char const WARNING_MAP[] = "Power Mode Warning Map";
constexpr BitRow warmWarnings[] = {
    {0, WARNING_MAP, SM::ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_NO_REASON},
    {1, WARNING_MAP, SM::ATTR_VALUE_POWER_MODE_WARNING_TEMPERATURE_TRUE, nullptr, Tree::ATTR_VALUE_STATUS_WARNING},
    {2, WARNING_MAP, SM::ATTR_VALUE_POWER_MODE_WARNING_CHANGED_MODE_TRUE},
    {3, WARNING_MAP, SM::ATTR_VALUE_POWER_MODE_WARNING_CHANGED_DRIVE_TRUE},
    {4, WARNING_MAP, SM::ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_POWER_SAVINGS},
    {5, WARNING_MAP, SM::ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_PERFORMANCE},
};
constexpr BitRow coldWarnings[] = {
    {0, WARNING_MAP, SM::ATTR_VALUE_POWER_MODE_WARNING_REBOOT_COLD_REQUIRED_NO_REASON},
    {1, WARNING_MAP, SM::ATTR_VALUE_POWER_MODE_WARNING_TEMPERATURE_TRUE, nullptr, Tree::ATTR_VALUE_STATUS_WARNING},
    {2, WARNING_MAP, SM::ATTR_VALUE_POWER_MODE_WARNING_CHANGED_MODE_TRUE},
    {3, WARNING_MAP, SM::ATTR_VALUE_POWER_MODE_WARNING_CHANGED_DRIVE_TRUE},
    {4, WARNING_MAP, SM::ATTR_VALUE_POWER_MODE_WARNING_REBOOT_COLD_REQUIRED_POWER_SAVINGS},
    {5, WARNING_MAP, SM::ATTR_VALUE_POWER_MODE_WARNING_REBOOT_COLD_REQUIRED_PERFORMANCE},
};
constexpr std::uint8_t COLD_BOOT_BIT = 0x40;

constexpr BitRow survivalThresholds[] = {
    {0, "Survival Mode Thresholds", "sThresholdsEnabled"},
    {1, "Survival Mode Thresholds", "sWarningThresholdEnabled"},
    {2, "Survival Mode Thresholds", "sCriticalThresholdEnabled"},
};

// One annotated member of a power structure: its name, its byte offset and
// the rows its first byte is read against (`coldRows` instead while the
// cold-boot bit of that byte is set, when given).
struct AnnotatedMember {
    char const* name;
    std::uint64_t offset;
    std::span<BitRow const> rows;
    std::span<BitRow const> coldRows = {};
};

AnnotatedMember const powerModeMembers[] = {
    {"dwPowerModeOperational", 0, pendingMode},
    {"dwPowerModeConfigured", 4, currentMode},
    {"dwWarningMap", 8, warmWarnings, coldWarnings},
    {"dwSurvivalModeThresholds", 12, survivalThresholds},
};
AnnotatedMember const defaultPowerModeMembers[] = {{"bDefaultPowerMode", 0, defaultMode}};

// Sends a power read and dumps its structure with the members' bit nodes,
// or records its failure.
template <class Command>
void dumpPowerStructure(ReadDeviceDiagnosticInfo& reader, Command& command, BMICDevice& bmic, char const* name,
                        std::span<AnnotatedMember const> members, ReadDeviceDiagnosticInfo::DevicePtr const& device,
                        ReadDeviceDiagnosticInfo::NodePtr const& parent)
{
    if (!command(bmic)) {
        ReadDeviceDiagnosticInfo::CommandError(command, name, parent);
        return;
    }
    auto const& buffer = command.buffer();
    ReadDeviceDiagnosticInfo::NodePtr const section = DumpAnnotation::addStructure(parent, name);
    reader.ProcessStructure(name, DumpAnnotation::bytesOf(buffer), static_cast<unsigned long>(buffer.byteSize()),
                            section, device);
    for (AnnotatedMember const& member : members) {
        std::uint64_t const value = DumpAnnotation::numberAt(buffer, member.offset, 1);
        bool const cold = !member.coldRows.empty() && (value & COLD_BOOT_BIT) != 0;
        DumpAnnotation::addBitNodes(ReadDeviceDiagnosticInfo::findComposite(section, member.name), value,
                                    cold ? member.coldRows : member.rows);
    }
}

// A revision text of the subsystem parameters: the member's bytes up to its
// first NUL, never past the member's 16 bytes or the buffer.
std::string revisionText(unsigned char const* bytes, std::uint64_t length, std::uint64_t offset)
{
    constexpr std::uint64_t WIDTH = 16;
    if (offset >= length) {
        return std::string();
    }
    auto const* const begin = reinterpret_cast<char const*>(bytes + offset);
    auto const available = static_cast<std::size_t>(std::min(WIDTH, length - offset));
    return std::string(begin, std::find(begin, begin + available, '\0'));
}

// The pseudo-member form: a text member without offset.
void addTextMember(ReadDeviceDiagnosticInfo::NodePtr const& structure, char const* name, std::string const& value)
{
    DumpAnnotation::addPseudoMember(structure, "char []", value.size(), std::nullopt, name, value);
}

// The OEM manufacturing attributes of the operation's result and the member
// each becomes; the result names them in ascending order.
struct ManufacturingMember {
    char const* attribute;
    char const* member;
};
ManufacturingMember const manufacturingMembers[] = {
    {DM::ATTR_NAME_MANUFACTURING_1_CARD_NAME, "Card Name"},
    {DM::ATTR_NAME_MANUFACTURING_1_CARD_SKU, "Card SKU"},
    {DM::ATTR_NAME_MANUFACTURING_1_DATA_WIDTH, "Data Width"},
    {DM::ATTR_NAME_MANUFACTURING_1_MANUFACTURER, "Manufacturer"},
    {DM::ATTR_NAME_MANUFACTURING_1_MODEL, "Model"},
    {DM::ATTR_NAME_MANUFACTURING_1_PART_NUMBER, "Part Number"},
    {DM::ATTR_NAME_MANUFACTURING_1_SERIAL_NUMBER, "Serial Number"},
    {DM::ATTR_NAME_MANUFACTURING_1_WWID, "WWID"},
};

// The controller's own shared pointer, for the blacklist; empty for a sender
// that is not a device.
ReadDeviceDiagnosticInfo::DevicePtr devicePtrOf(BMICDevice& controller)
{
    auto* const device = dynamic_cast<Core::Device*>(&controller);
    return device != nullptr ? device->getDevicePtr() : ReadDeviceDiagnosticInfo::DevicePtr();
}

}  // namespace

void ReadDeviceDiagnosticInfo::GetSenseSubsystemInformation(BMICDevice& controller, NodePtr const& root)
{
    DevicePtr const device = devicePtrOf(controller);
    SenseControllerCommand<SenseSubsystemInformationTrait> command;
    if (!command(controller)) {
        CommandError(command, SUBSYSTEM_PARAMETERS, root);
        return;
    }
    auto const& buffer = command.buffer();
    unsigned char const* const bytes = DumpAnnotation::bytesOf(buffer);
    NodePtr const section = DumpAnnotation::addStructure(root, SUBSYSTEM_PARAMETERS);
    ProcessStructure(SUBSYSTEM_PARAMETERS, bytes, static_cast<unsigned long>(buffer.byteSize()), section, device);
    DumpAnnotation::annotateMember(findComposite(section, "sHBAFirmwareRev"), SM::ATTR_NAME_WOLDAX_HBA_FIRMWARE_REV,
                                   revisionText(bytes, buffer.byteSize(), 1224));
    DumpAnnotation::annotateMember(findComposite(section, "sHBAModeOptionROMRev"),
                                   SM::ATTR_NAME_WOLDAX_HBA_MODE_OPTION_ROM_REV,
                                   revisionText(bytes, buffer.byteSize(), 1240));
}

void ReadDeviceDiagnosticInfo::GetPowerModeData(BMICDevice& controller, NodePtr const& root)
{
    DevicePtr const device = devicePtrOf(controller);
    GetPowerMode powerMode;
    GetDefaultPowerMode defaultPowerMode;
    dumpPowerStructure(*this, powerMode, controller, GET_POWER_MODE, powerModeMembers, device, root);
    dumpPowerStructure(*this, defaultPowerMode, controller, GET_DEFAULT_POWER_MODE, defaultPowerModeMembers, device,
                       root);
}

void ReadDeviceDiagnosticInfo::GetManufacturingDataOEM(Core::Device& device, NodePtr const& root)
{
    if (!device.hasOperation(DM::OPERATION_READ_ARRAY_CONTROLLER_MANUFACTURING_DATA)) {
        return;
    }
    Core::OperationReturn const read =
        device.perform(device.getOperation(DM::OPERATION_READ_ARRAY_CONTROLLER_MANUFACTURING_DATA));
    if (!read || !device.hasAttributeAndIs(SM::ATTR_NAME_CONTROLLER_MANUFACTURING_DATA_FORMAT,
                                           SM::ATTR_VALUE_CONTROLLER_MANUFACTURING_DATA_FORMAT_OEM1)) {
        return;
    }
    NodePtr const section = DumpAnnotation::addStructure(root, "CONTROLLER_MANUFACTURING_DATA");
    for (auto attribute = read.beginAttribute(); attribute != read.endAttribute(); ++attribute) {
        for (ManufacturingMember const& row : manufacturingMembers) {
            if (attribute->first == row.attribute) {
                std::string const value = attribute->second.value.toString();
                addTextMember(section, row.member, value.substr(0, value.find('\0')));
            }
        }
    }
}

void ReadDeviceDiagnosticInfo::GetTotalBoardPowerData(Core::Device& device, NodePtr const& root)
{
    NodePtr const section = DumpAnnotation::addStructure(root, "TOTAL_BOARD_POWER");
    if (device.hasAttribute(SM::ATTR_NAME_POWER_CONSUMPTION)) {
        addTextMember(section, "PowerConsumption", device.getValueFor(SM::ATTR_NAME_POWER_CONSUMPTION));
    }
}

}  // namespace Operations
