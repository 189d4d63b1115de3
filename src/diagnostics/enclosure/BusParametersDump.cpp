// The controller's bus parameters of one drive cage or enclosure location
// (65h), dumped as "SENSE_BUS_PARAMETERS" and annotated: the connection
// flags bit by bit (the high byte read by whether the controller speaks SAS,
// from its Identify Controller), the SEP and expander device numbers as
// associations, the SEP types, the failure maps, the zoning map, the module
// area the structure points at and, on controllers of more than 128 devices,
// the extended drive maps. Counts and offsets come from the controller: every
// byte read through them lies inside the bytes the answer brought.

#include <algorithm>
#include <cstdint>
#include <span>

#include "command/controller/BmicCommandCatalogue.h"
#include "command/controller/SenseControllerCommand.h"
#include "command/structures/TypeProxy.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "diagnostics/frame/DumpAnnotation.h"
#include "storage/devices/enclosures/SEP.h"
#include "storage/vocabulary/SEPVocabulary.h"

namespace Operations {

namespace {

using namespace DumpAnnotation;
namespace Tree = Interface::DiagnosticMod::AttributeComposite;
namespace DC = Interface::DiagnosticMod::DriveCage;
namespace SE = Interface::DiagnosticMod::StorageEnclosure;

constexpr char const* BUS_WARNING = Tree::ATTR_VALUE_STATUS_WARNING;
constexpr char const* BUS_CRITICAL = Tree::ATTR_VALUE_STATUS_CRITICAL;
constexpr char const* BUS_INFORMATIONAL = Tree::ATTR_VALUE_STATUS_INFORMATIONAL;
constexpr char const* FLAG = DC::ATTR_NAME_CONNECTION_FLAG;

// Identify Controller: bit 5 of bMoreControllerFlags, the controller speaks SAS.
constexpr std::uint64_t MORE_CONTROLLER_FLAGS = 145;
constexpr std::uint8_t SAS_SUPPORTED = 0x20;

// Offsets in SENSE_BUS_PARAMETERS.
constexpr std::uint64_t CONNECTION_FLAGS = 128;
constexpr std::uint64_t MORE_CONNECTION_FLAGS = 265;
constexpr std::uint64_t EXPANDER_COUNT = 267;
constexpr std::uint64_t SEP_COUNT = 324;
constexpr std::uint64_t SEP_DEVICE_TYPES = 325;
constexpr std::uint64_t SEP_DEVICE_NUMBERS = 341;
constexpr std::uint64_t EXPANDER_DEVICE_NUMBERS = 373;
constexpr std::uint64_t EXTENDED_INSTALLED_DRIVE_MAP_OFFSET = 405;
constexpr std::uint64_t EXTENDED_BUS_MAP_OFFSET = 407;
constexpr std::uint64_t TOTAL_STRUCTURE_LENGTH = 412;
constexpr std::uint64_t MODULE_AREA_OFFSET = 416;
constexpr std::uint64_t IO_MODULE_FAILURE_MAP = 422;
constexpr std::uint64_t BUS_REDUNDANT_PATH_FAILURE_MAP = 424;
constexpr std::uint64_t ZONED_BAY_MAP = 450;

// The SEP and expander arrays hold 16 entries whatever their counts say.
constexpr std::uint16_t UNIT_ENTRIES = 16;
constexpr std::uint16_t ZONED_BAYS = 128;
constexpr std::uint64_t MODULE_COUNTS = 16;
constexpr std::uint16_t EXTENDED_MAPS_ABOVE = 128;

// wConnectionFlags bits 2-7 (bits 0 and 1 depend on each other).
constexpr BitRow CONNECTION_FLAG_ROWS[] = {
    {2, FLAG, DC::ATTR_VALUE_CONNECTION_FLAG_DOWNGRADED_FROM_WIDE_TO_NARROW, nullptr, BUS_WARNING},
    {3, FLAG, DC::ATTR_VALUE_CONNECTION_FLAG_STELMAR_STORAGE_DETECTED},
    {4, FLAG, DC::ATTR_VALUE_CONNECTION_FLAG_UNSUPPORTED_BACKPLANE_ATTACHED_TO_BUS, nullptr, BUS_WARNING},
    {5, FLAG, DC::ATTR_VALUE_CONNECTION_FLAG_ENCLOSURE_INTERRUPT_TEST_FAILED, nullptr, BUS_WARNING},
    {6, FLAG, DC::ATTR_VALUE_CONNECTION_FLAG_PROTOCOL_CHIP_NOT_PRESENT, nullptr, BUS_WARNING},
    {7, FLAG, DC::ATTR_VALUE_CONNECTION_FLAG_BACKPLANE_SELECTION_ERROR, nullptr, BUS_WARNING},
};
// The high byte on a controller that speaks SAS...
constexpr BitRow SAS_CONNECTION_FLAG_ROWS[] = {
    {8, FLAG, DC::ATTR_VALUE_CONNECTION_FLAG_PSOC_OUT_OF_REVISION, nullptr, BUS_CRITICAL},
    {9, FLAG, DC::ATTR_VALUE_CONNECTION_FLAG_PSOC_ERROR, nullptr, BUS_CRITICAL},
    {10, FLAG, DC::ATTR_VALUE_CONNECTION_FLAG_PHY_ERRORS_DETECTED, nullptr, BUS_WARNING},
    {11, FLAG, DC::ATTR_VALUE_CONNECTION_FLAG_SGPIO_ERROR, nullptr, BUS_CRITICAL},
    {12, FLAG, DC::ATTR_VALUE_CONNECTION_FLAG_SINGLE_PORTED_DEVICE_WHERE_ONLY_IO_MODULE_2_PRESENT, nullptr, BUS_CRITICAL},
    {13, FLAG, DC::ATTR_VALUE_CONNECTION_FLAG_REDUNDANT_IO_MODULES_NOT_CABLED_FOR_GOOD_FAULT_TOLERANCE, nullptr,
     BUS_WARNING},
    {14, FLAG, DC::ATTR_VALUE_CONNECTION_FLAG_IO_MODULES_HAVE_MULTIPLE_PATHS_TO_CONTROLLER, nullptr, BUS_WARNING},
    {15, FLAG, DC::ATTR_VALUE_CONNECTION_FLAG_BOX_FAILURE_DUE_TO_PRIMARY_IO_MODULE, nullptr, BUS_CRITICAL},
};
// ... and on one that does not.
constexpr BitRow PARALLEL_CONNECTION_FLAG_ROWS[] = {
    {12, FLAG, DC::ATTR_VALUE_CONNECTION_FLAG_TERMINATION_POWER_ERROR, nullptr, BUS_CRITICAL},
    {15, FLAG, DC::ATTR_VALUE_CONNECTION_FLAG_CONNECTION_ERROR, nullptr, BUS_CRITICAL},
};

// bMoreConnectionFlags: bit 2 names the numbering scheme set or clear.
constexpr BitRow MORE_CONNECTION_FLAG_ROWS[] = {
    {0, FLAG, DC::ATTR_VALUE_CONNECTION_FLAG_RUNNING_IN_LVD_MODE},
    {1, FLAG, DC::ATTR_VALUE_CONNECTION_FLAG_DAUGHTERCARD_ATTACHED},
    {2, FLAG, DC::ATTR_VALUE_CONNECTION_FLAG_USING_BAY_NUMBERING, DC::ATTR_VALUE_CONNECTION_FLAG_USING_ID_NUMBERING},
    {3, FLAG, DC::ATTR_VALUE_CONNECTION_FLAG_UNSUPPORTED_FLASH_ROM, nullptr, BUS_CRITICAL},
    {4, FLAG, DC::ATTR_VALUE_CONNECTION_FLAG_U160_DISABLED, nullptr, BUS_CRITICAL},
    {5, FLAG, DC::ATTR_VALUE_CONNECTION_FLAG_BLINK_NOT_SUPPORTED, nullptr, BUS_INFORMATIONAL},
    {6, FLAG, DC::ATTR_VALUE_CONNECTION_FLAG_INCORRECT_CABLING, nullptr, BUS_CRITICAL},
    {7, FLAG, DC::ATTR_VALUE_CONNECTION_FLAG_BOX_SUPPORTS_IO_MODULE_REDUNDANCY},
};

// Module status codes (bits 0 and 1 of a status byte).
char const* const FAN_MODULE_STATUS[] = {SE::ATTR_VALUE_FAN_MODULE_STATUS_OK, SE::ATTR_VALUE_FAN_MODULE_STATUS_DEGRADED,
                                         SE::ATTR_VALUE_FAN_MODULE_STATUS_FAILED,
                                         SE::ATTR_VALUE_FAN_MODULE_STATUS_MISSING};
char const* const POWER_SUPPLY_MODULE_STATUS[] = {
    SE::ATTR_VALUE_POWER_SUPPLY_MODULE_STATUS_OK, SE::ATTR_VALUE_POWER_SUPPLY_MODULE_STATUS_DEGRADED,
    SE::ATTR_VALUE_POWER_SUPPLY_MODULE_STATUS_FAILED, SE::ATTR_VALUE_POWER_SUPPLY_MODULE_STATUS_MISSING};

// An "ATTR_NAME_INDEX" node holding its index and one meta pair.
void addMetaIndex(NodePtr const& member, Core::AttributeValue const& index, char const* metaName,
                  Core::AttributeValue const& value)
{
    AttributeMap attributes;
    attributes[Tree::ATTR_NAME_VALUE] = index;
    attributes[Tree::ATTR_NAME_META_VALUE] = Core::AttributeValue(meta(metaName, value));
    DumpTree::appendNode(member, Tree::ATTR_NAME_INDEX, std::move(attributes));
}

// A "BYTE []" member built for bytes the registry does not describe.
NodePtr addBytesMember(NodePtr const& structure, Core::AttributeValue const& size, Core::AttributeValue const& offset,
                       char const* name, unsigned char const* bytes, std::uint64_t length)
{
    AttributeMap attributes;
    attributes[Tree::ATTR_NAME_TYPE] = Core::AttributeValue("BYTE []");
    attributes[Tree::ATTR_NAME_SIZE] = size;
    attributes[Tree::ATTR_NAME_OFFSET] = offset;
    attributes[Tree::ATTR_NAME_NAME] = Core::AttributeValue(name);
    attributes[Tree::ATTR_NAME_VALUE] =
        Core::AttributeValue(toNumberTypeProxyWithSize<unsigned char>(bytes, static_cast<unsigned long>(length)));
    return DumpTree::appendNode(structure, Tree::ATTR_NAME_MEMBER, std::move(attributes));
}

class BusParametersAnnotation {
public:
    using Buffer = Common::copy_ptr<_SENSE_BUS_PARAMETERS>;

    BusParametersAnnotation(NodePtr section, Buffer const& buffer, std::uint64_t received, bool sas,
                            std::uint16_t maxPhysicalUnits)
        : m_section(std::move(section)),
          m_bytes(bytesOf(buffer)),
          m_buffer(buffer),
          m_received(std::min<std::uint64_t>(received, buffer.byteSize())),
          m_sas(sas),
          m_maxPhysicalUnits(maxPhysicalUnits)
    {
    }

    void run() const
    {
        connectionFlags();
        deviceNumbers("wSEPDeviceNumbers", SEP_COUNT, SEP_DEVICE_NUMBERS);
        deviceNumbers("wExpanderDeviceNumbers", EXPANDER_COUNT, EXPANDER_DEVICE_NUMBERS);
        addBitNodes(find("bMoreConnectionFlags"), byte(MORE_CONNECTION_FLAGS), MORE_CONNECTION_FLAG_ROWS);
        sepTypes();
        failureMap("bIOModuleFailureMap", IO_MODULE_FAILURE_MAP);
        failureMap("bRedundantPathFailureMap", BUS_REDUNDANT_PATH_FAILURE_MAP);
        zonedBays();
        moduleArea();
        if (m_maxPhysicalUnits > EXTENDED_MAPS_ABOVE) {
            extendedMap("bExtendedInstalledDriveMap", EXTENDED_INSTALLED_DRIVE_MAP_OFFSET);
            extendedMap("bExtendedBusMap", EXTENDED_BUS_MAP_OFFSET);
        }
    }

private:
    NodePtr find(char const* name) const { return ReadDeviceDiagnosticInfo::findComposite(m_section, name); }
    std::uint64_t number(std::uint64_t offset, std::uint64_t width) const { return numberAt(m_buffer, offset, width); }
    std::uint8_t byte(std::uint64_t offset) const { return static_cast<std::uint8_t>(number(offset, 1)); }
    // Whether `length` bytes at `offset` came back with the answer.
    bool received(std::uint64_t offset, std::uint64_t length) const
    {
        return offset <= m_received && length <= m_received - offset;
    }
    // A count the controller gives for one of the 16-entry arrays.
    std::uint16_t unitCount(std::uint64_t offset) const
    {
        return std::min<std::uint16_t>(byte(offset), UNIT_ENTRIES);
    }

    void connectionFlags() const
    {
        std::uint64_t const flags = number(CONNECTION_FLAGS, 2);
        // Either connector alone is normal; both in use at once is not.
        char const* const both = (flags & 0x03u) == 0x03u ? BUS_CRITICAL : nullptr;
        BitRow const connectors[] = {
            {0, FLAG, DC::ATTR_VALUE_CONNECTION_FLAG_EXTERNAL_CONNECTOR_IS_USED, nullptr, both},
            {1, FLAG, DC::ATTR_VALUE_CONNECTION_FLAG_INTERNAL_CONNECTOR_IS_USED, nullptr, both},
        };
        NodePtr const node = find("wConnectionFlags");
        addBitNodes(node, flags, connectors);
        addBitNodes(node, flags, CONNECTION_FLAG_ROWS);
        if (m_sas) {
            addBitNodes(node, flags, SAS_CONNECTION_FLAG_ROWS);
        } else {
            addBitNodes(node, flags, PARALLEL_CONNECTION_FLAG_ROWS);
        }
    }

    void deviceNumbers(char const* member, std::uint64_t countOffset, std::uint64_t arrayOffset) const
    {
        NodePtr const node = find(member);
        for (std::uint16_t i = 0; i < unitCount(countOffset); ++i) {
            addIndexNode(node, i, static_cast<std::uint16_t>(number(arrayOffset + 2u * i, 2)));
        }
    }

    void sepTypes() const
    {
        NodePtr const node = find("bSEPDeviceTypes");
        for (std::uint16_t i = 0; i < unitCount(SEP_COUNT); ++i) {
            addMetaIndex(node, Core::AttributeValue(i), Interface::StorageMod::SEP::ATTR_NAME_SEP_TYPE,
                         Core::AttributeValue(Schema::SEP::sepType(byte(SEP_DEVICE_TYPES + i))));
        }
    }

    void failureMap(char const* member, std::uint64_t offset) const
    {
        if (byte(offset) != 0) {
            annotateMember(find(member), nullptr, std::string(), BUS_CRITICAL);
        }
    }

    void zonedBays() const
    {
        NodePtr const node = find("pbZonedInEnclosureBayMap");
        for (std::uint16_t bay = 0; bay < ZONED_BAYS; ++bay) {
            bool const zoned = (byte(ZONED_BAY_MAP + bay / 8u) >> (bay % 8u) & 1u) != 0;
            addBitNode(node, Core::AttributeValue(bay), DC::ATTR_NAME_ZONED_IN_ENCLOSURE_BAY,
                       zoned ? DC::ATTR_VALUE_ZONED_IN_ENCLOSURE_BAY_TRUE : DC::ATTR_VALUE_ZONED_IN_ENCLOSURE_BAY_FALSE);
        }
    }

    // The module counts, then the fan and power-supply statuses they count.
    // A part whose bytes did not all come back is left out with what follows
    // from it, never padded.
    void moduleArea() const
    {
        auto const area = static_cast<std::uint16_t>(number(MODULE_AREA_OFFSET, 2));
        auto const total = static_cast<std::uint32_t>(number(TOTAL_STRUCTURE_LENGTH, 4));
        if (area == 0 || area >= total || !received(area, MODULE_COUNTS)) {
            return;
        }
        std::uint8_t const fans = m_bytes[area];
        std::uint8_t const supplies = m_bytes[area + 1u];
        addBytesMember(m_section, Core::AttributeValue(static_cast<std::uint8_t>(MODULE_COUNTS)),
                       Core::AttributeValue(area), "pbModuleCount", m_bytes + area, MODULE_COUNTS);
        addMetaIndex(find("pbModuleCount"), Core::AttributeValue(std::uint8_t{0}), SE::ATTR_NAME_FAN_MODULE_COUNT,
                     Core::AttributeValue(fans));
        addMetaIndex(find("pbModuleCount"), Core::AttributeValue(std::uint8_t{1}),
                     SE::ATTR_NAME_POWER_SUPPLY_MODULE_COUNT, Core::AttributeValue(supplies));
        std::uint32_t const fanStatuses = area + static_cast<std::uint32_t>(MODULE_COUNTS);
        moduleStatuses("pbFanModuleStatus", fanStatuses, fans, SE::ATTR_NAME_FAN_MODULE_STATUS, FAN_MODULE_STATUS);
        moduleStatuses("pbPowerSupplyModuleStatus", fanStatuses + fans, supplies,
                       SE::ATTR_NAME_POWER_SUPPLY_MODULE_STATUS, POWER_SUPPLY_MODULE_STATUS);
    }

    void moduleStatuses(char const* member, std::uint32_t offset, std::uint8_t count, char const* metaName,
                        char const* const (&values)[4]) const
    {
        if (!received(offset, count)) {
            return;
        }
        addBytesMember(m_section, Core::AttributeValue(count), Core::AttributeValue(offset), member, m_bytes + offset,
                       count);
        for (std::uint16_t i = 0; i < count; ++i) {
            addMetaIndex(find(member), Core::AttributeValue(i), metaName,
                         Core::AttributeValue(values[m_bytes[offset + i] & 0x03u]));
        }
    }

    // One bit per possible device, a set bit associated with its device. An
    // offset of 0 points at the structure's first byte.
    void extendedMap(char const* member, std::uint64_t offsetMember) const
    {
        auto const offset = static_cast<std::uint16_t>(number(offsetMember, 2));
        std::uint64_t const length = (std::uint64_t{m_maxPhysicalUnits} + 7u) / 8u;
        if (!received(offset, length)) {
            return;
        }
        NodePtr const node = addBytesMember(m_section, Core::AttributeValue(length * 8u), Core::AttributeValue(offset),
                                            member, m_bytes + offset, length);
        addDriveMapNodes(node, m_bytes + offset, length);
    }

    NodePtr m_section;
    unsigned char const* m_bytes;
    Buffer const& m_buffer;
    std::uint64_t m_received;
    bool m_sas;
    std::uint16_t m_maxPhysicalUnits;
};

}  // namespace

void ReadDeviceDiagnosticInfo::GetSenseBusParameters(BMICDevice& device, NodePtr diagnosticData,
                                                     unsigned char const& target, unsigned char const& bus)
{
    // Only decides how the high byte of the connection flags reads; a
    // failure is not recorded.
    SenseControllerCommand<IdentifyControllerTrait> identify;
    bool const sas = identify(device) &&
                     (numberAt(identify.buffer(), MORE_CONTROLLER_FLAGS, 1) & SAS_SUPPORTED) != 0;

    SenseControllerCommand<SenseBusParametersTrait> command(std::uint32_t{target} * 256u + bus);
    if (!command(device)) {
        CommandError(command, "SENSE_BUS_PARAMETERS", diagnosticData);
        return;
    }
    auto const& buffer = command.buffer();
    NodePtr const section = addStructure(diagnosticData, "SENSE_BUS_PARAMETERS");
    ProcessStructure("SENSE_BUS_PARAMETERS", bytesOf(buffer), buffer.byteSize(), section,
                     dynamic_cast<Core::Device&>(device).getDevicePtr());
    BusParametersAnnotation(section, buffer, command.Transferred(), sas, device.maxPhysicalUnits()).run();
}

}  // namespace Operations
