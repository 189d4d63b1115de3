// The controller state dumps of the controller dump, on the state dump
// frame (StateDumpFrame.h).
#include <iterator>

#include "command/controller/BmicCommandCatalogue.h"
#include "command/controller/SenseControllerCommand.h"
#include "command/structures/TypeProxy.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "diagnostics/frame/DumpAssociations.h"
#include "diagnostics/frame/StateDumpFrame.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/filters/FilterExtendedDrivemapController.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"

namespace Operations {

namespace {

namespace Tree = Interface::DiagnosticMod::AttributeComposite;
namespace DM = Interface::DiagnosticMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;

using AttributeMap = StateDump::AttributeMap;
using NodePtr = StateDump::NodePtr;
using EntryRule = StateDump::EntryRule;
using ExtendedArray = StateDump::ExtendedArray;
using Reply = StateDump::Reply;

char const SURFACE_STATUS[] = "SURFACE_STATUS";
char const MAINTENANCE_OPERATION[] = "MAINTENANCE_OPERATION";
char const SENSE_EXPANSION_ABILITY[] = "SENSE_EXPANSION_ABILITY";
char const ERASE_STATE[] = "ERASE_STATE";

// ---- Surface status --------------------------------------------------------

// Which drives an array's elements stand for, and how an entry names its
// drive: logical drive i, physical drive i, or physical drive i of the
// legacy numbering of seven drives per port.
enum class Numbering { Logical, Physical, SmallPhysical };

// A per-drive array of the fixed part.
struct FixedArray {
    char const* member;
    std::uint16_t count;
    Numbering numbering;
};

FixedArray const SURFACE_FIXED_ARRAYS[] = {
    {"pdwCurrentBlock", 32, Numbering::SmallPhysical},
    {"pdwInconsistentBlock", 8, Numbering::Logical},
    {"pdwSurfaceAnalysisPassTime", 32, Numbering::Logical},
    {"pdwSurfaceAnalysisPassCount", 32, Numbering::Logical},
    {"pwControllerResets", 32, Numbering::Logical},
    {"pdwBlocksReassigned", 32, Numbering::Logical},
    {"pdwBigCurrentBlock", 128, Numbering::Physical},
    {"pdwBigInconsistentBlock", 32, Numbering::Logical},
};

// Where an extended array's element count comes from.
enum class Count { MaximumLogical, MaximumPhysical, ControllerLogicalUnits };

// A per-drive array behind the fixed part. Entries: none for `entries`
// false, else by numbering (logical or physical).
struct SurfaceExtendedArray {
    std::uint64_t offsetField;
    char const* name;
    unsigned width;
    Count count;
    bool entries;
    Numbering numbering;
};

SurfaceExtendedArray const SURFACE_EXTENDED_ARRAYS[] = {
    {1394, "wExtendedSurfaceAnalysisStatus", 2, Count::MaximumLogical, false, Numbering::Logical},
    {1398, "dwExtendedSurfaceAnalysisPassTime", 4, Count::MaximumLogical, true, Numbering::Logical},
    {1402, "dwExtendedSurfaceAnalysisPassCount", 4, Count::MaximumLogical, true, Numbering::Logical},
    {1406, "wExtendedControllerResets", 2, Count::MaximumLogical, true, Numbering::Logical},
    {1410, "dwExtendedBlocksReassigned", 4, Count::MaximumLogical, true, Numbering::Logical},
    {1414, "qwExtendedInconsistentBlock", 8, Count::MaximumLogical, true, Numbering::Logical},
    {1418, "qwExtendedCurrentBlock", 8, Count::MaximumPhysical, true, Numbering::Physical},
    {1434, "dwVolumeParityInconsistenciesRepaired", 4, Count::MaximumLogical, true, Numbering::Logical},
    {1438, "dwDriveParityInconsistenciesRepaired", 4, Count::MaximumPhysical, true, Numbering::Physical},
    // One byte per logical unit, whatever its name says.
    {1442, "dwExtendedInitializationPercentComplete", 1, Count::ControllerLogicalUnits, true, Numbering::Logical},
};

constexpr std::uint64_t SURFACE_FIXED_LENGTH = 1430;
constexpr std::uint64_t SURFACE_MAXIMUM_LOGICAL = 1426;
constexpr std::uint64_t SURFACE_MAXIMUM_PHYSICAL = 1428;
constexpr std::uint64_t SURFACE_CURRENT_VOLUME = 1390;

// Entries for the drives of `lists` that exist, numbered as `numbering` says.
EntryRule existingDrives(StateDump::DriveLists const& lists, Numbering numbering, StateDump::DevicePtr const& storage)
{
    EntryRule rule;
    switch (numbering) {
    case Numbering::Logical:
        rule.selected = [&lists](std::uint64_t i) { return StateDump::isListed(lists.logical, i); };
        rule.association = [](std::uint16_t i) { return logicalDriveAssociation(i); };
        rule.candidates = StateDump::listedNumbers(lists.logical);
        break;
    case Numbering::Physical:
        rule.selected = [&lists](std::uint64_t i) { return StateDump::isListed(lists.physical, i); };
        rule.association = [](std::uint16_t i) { return deviceNumberAssociationBig(i); };
        rule.candidates = StateDump::listedNumbers(lists.physical);
        break;
    case Numbering::SmallPhysical:
        rule.selected = [&lists, storage](std::uint64_t i) {
            return StateDump::isListed(lists.physical, shiftedDeviceNumber(static_cast<unsigned short>(i), storage));
        };
        rule.association = [storage](std::uint16_t i) { return deviceNumberAssociationSmall(i, storage); };
        break;
    }
    return rule;
}

// ---- Maintenance -------------------------------------------------------------

DumpAnnotation::BitRow const MAINTENANCE_FLAGS[] = {
    {0, DM::ATTR_NAME_MAINTENANCE_FLAGS, DM::ATTR_VALUE_MAINTENANCE_FLAGS_BLINKING},
    {1, DM::ATTR_NAME_MAINTENANCE_FLAGS, DM::ATTR_VALUE_MAINTENANCE_FLAGS_POWER_SUPPLY_LOAD_TEST_A_RUNNING},
    {2, DM::ATTR_NAME_MAINTENANCE_FLAGS, DM::ATTR_VALUE_MAINTENANCE_FLAGS_POWER_SUPPLY_LOAD_TEST_B_RUNNING},
};

// One entry per drive whose flag byte is not 0, with a flag annotation per
// set flag.
void addMaintenanceEntries(NodePtr const& member, unsigned char const* flags, std::uint64_t count)
{
    EntryRule rule;
    rule.selected = [flags](std::uint64_t i) { return flags[i] != 0; };
    rule.association = [](std::uint16_t i) { return deviceNumberAssociationBig(i); };
    rule.annotate = [flags](NodePtr const& entry, std::uint64_t i) {
        DumpAnnotation::addBitNodes(entry, flags[i], MAINTENANCE_FLAGS);
    };
    StateDump::addIndexedEntries(member, count, rule);
}

// ---- Expansion ability ---------------------------------------------------------

char const* const INFORMATIONAL = Tree::ATTR_VALUE_STATUS_INFORMATIONAL;

DumpAnnotation::BitRow const SUPPORT_FLAGS[] = {
    {0, DM::ATTR_NAME_SUPPORT_FLAG, DM::ATTR_VALUE_SUPPORT_FLAG_VOLUME_EXPANSION_SUPPORTED,
     DM::ATTR_VALUE_SUPPORT_FLAG_VOLUME_EXPANSION_NOT_SUPPORTED, nullptr, INFORMATIONAL},
    {1, DM::ATTR_NAME_SUPPORT_FLAG, DM::ATTR_VALUE_SUPPORT_FLAG_STRIPE_SIZE_MIGRATION_SUPPORTED,
     DM::ATTR_VALUE_SUPPORT_FLAG_STRIPE_SIZE_MIGRATION_NOT_SUPPORTED, nullptr, INFORMATIONAL},
    {2, DM::ATTR_NAME_SUPPORT_FLAG, DM::ATTR_VALUE_SUPPORT_FLAG_RAID_LEVEL_MIGRATION_SUPPORTED,
     DM::ATTR_VALUE_SUPPORT_FLAG_RAID_LEVEL_MIGRATION_NOT_SUPPORTED, nullptr, INFORMATIONAL},
    {3, DM::ATTR_NAME_SUPPORT_FLAG, DM::ATTR_VALUE_SUPPORT_FLAG_LOGICAL_DRIVE_EXTENSION_SUPPORTED,
     DM::ATTR_VALUE_SUPPORT_FLAG_LOGICAL_DRIVE_EXTENSION_NOT_SUPPORTED, nullptr, INFORMATIONAL},
    {4, DM::ATTR_NAME_SUPPORT_FLAG, DM::ATTR_VALUE_SUPPORT_FLAG_EXPANSION_MEMORY_SIZE_FIELD_APPLICABLE,
     DM::ATTR_VALUE_SUPPORT_FLAG_EXPANSION_MEMORY_SIZE_FIELD_NOT_APPLICABLE},
    {5, DM::ATTR_NAME_SUPPORT_FLAG, DM::ATTR_VALUE_SUPPORT_FLAG_TRANSFORMATION_USING_DRIVES_SUPPORTED,
     DM::ATTR_VALUE_SUPPORT_FLAG_TRANSFORMATION_USING_DRIVES_NOT_SUPPORTED},
};

// One entry per listed logical drive below `count`, with its capability
// code (`codes`[i]) decoded; codes above 1 are informational.
void addCapabilityEntries(NodePtr const& member, unsigned char const* codes, std::uint64_t count,
                          Common::CompoundList const& logicalDrives)
{
    EntryRule rule;
    rule.selected = [&logicalDrives](std::uint64_t i) { return StateDump::isListed(logicalDrives, i); };
    rule.association = [](std::uint16_t i) { return logicalDriveAssociation(i); };
    rule.candidates = StateDump::listedNumbers(logicalDrives);
    rule.extra = [codes](std::uint64_t i) {
        AttributeMap extra;
        unsigned char const code = codes[i];
        extra.emplace(Tree::ATTR_NAME_META_VALUE,
                      Core::AttributeValue(DumpAnnotation::meta(
                          LD::ATTR_NAME_TRANSFORMATION_CAPABILITY_STATUS,
                          Core::AttributeValue(Schema::LogicalDrive::transformationCapabilityStatus(code)))));
        if (code > 1) {
            extra.emplace(Tree::ATTR_NAME_STATUS, Core::AttributeValue(INFORMATIONAL));
        }
        return extra;
    };
    StateDump::addIndexedEntries(member, count, rule);
}

// ---- Erase progress ---------------------------------------------------------

// One of the two erase-state arrays: its pseudo-member, offset field and
// count field, the fixed length above which it is present, and how its
// entries name their drives.
struct EraseArray {
    char const* name;
    std::uint64_t offsetField;
    std::uint64_t countField;
    DumpTree::Selector (*association)(unsigned short const&);
};

EraseArray const ERASE_ARRAYS[] = {
    {"wPhysicalDriveEraseState", 0, 8, &deviceNumberAssociationBig},
    {"wLogicalDriveEraseState", 4, 10, &logicalDriveAssociation},
};

constexpr std::uint64_t ERASE_FIXED_LENGTH = 16;

}  // namespace

void ReadDeviceDiagnosticInfo::GetSenseSurfaceStatus(BMICDevice& controller, NodePtr const& root)
{
    StateDump::DevicePtr const self = StateDump::devicePtrOf(controller);
    StateDump::DevicePtr const storage = storageSystemFinder(self);
    StateDump::DriveLists const lists = StateDump::driveListsOf(self);

    SenseControllerCommand<SenseSurfaceStatusTrait> command;
    Reply reply;
    NodePtr const section = StateDump::dumpReply(*this, command, controller, SURFACE_STATUS, root, reply);
    if (!section) {
        return;
    }

    for (FixedArray const& array : SURFACE_FIXED_ARRAYS) {
        StateDump::addIndexedEntries(findComposite(section, array.member), array.count,
                                     existingDrives(lists, array.numbering, storage));
    }

    if (storage && FilterExtendedDrivemapController().applyImpl(storage).isAllowed()) {
        NodePtr const volume = findComposite(section, "wCurrentVolume");
        auto const number = static_cast<unsigned short>(reply.number(SURFACE_CURRENT_VOLUME, 2));
        DumpAnnotation::set(volume, Tree::ATTR_NAME_ASSOCIATION, Core::AttributeValue(logicalDriveAssociation(number)));
    }

    std::uint64_t const fixedLength = reply.number(SURFACE_FIXED_LENGTH, 4);
    for (SurfaceExtendedArray const& row : SURFACE_EXTENDED_ARRAYS) {
        if (fixedLength <= row.offsetField) {
            continue;
        }
        std::uint64_t count = controller.maxLogicalUnits();
        if (row.count == Count::MaximumLogical) {
            count = reply.number(SURFACE_MAXIMUM_LOGICAL, 2);
        } else if (row.count == Count::MaximumPhysical) {
            count = reply.number(SURFACE_MAXIMUM_PHYSICAL, 2);
        }
        auto const offset = static_cast<std::uint32_t>(reply.number(row.offsetField, 4));
        ExtendedArray const array = StateDump::readArray(reply, offset, count, row.width);
        NodePtr const member = StateDump::addPseudoMember(section, row.name, array, Core::AttributeValue(offset));
        if (row.entries) {
            StateDump::addIndexedEntries(member, array.count(), existingDrives(lists, row.numbering, storage));
        }
    }
}

void ReadDeviceDiagnosticInfo::GetSenseMaintenance(BMICDevice& controller, NodePtr const& root)
{
    SenseControllerCommand<SenseMaintenanceTrait> command;
    Reply reply;
    NodePtr const section = StateDump::dumpReply(*this, command, controller, MAINTENANCE_OPERATION, root, reply);
    if (!section) {
        return;
    }
    // Every legacy byte, whatever the controller's number of drives.
    addMaintenanceEntries(findComposite(section, "pbMaintenanceFlags"), reply.bytes + 8, 256);

    std::uint16_t const units = controller.maxPhysicalUnits();
    if (units <= 128) {
        return;
    }
    auto const offset = static_cast<std::uint16_t>(reply.number(264, 2));
    ExtendedArray const array = StateDump::readArray(reply, offset, units, 1);
    NodePtr const member =
        StateDump::addPseudoMember(section, "bExtendedMaintenanceFlags", array, Core::AttributeValue(offset));
    addMaintenanceEntries(member, array.bytes.data(), array.count());
}

void ReadDeviceDiagnosticInfo::GetSenseExpansionAbility(BMICDevice& controller, NodePtr const& root,
                                                        Common::CompoundList const& logicalDrives)
{
    SenseControllerCommand<SenseExpansionAbilityTrait> command;
    Reply reply;
    NodePtr const section = StateDump::dumpReply(*this, command, controller, SENSE_EXPANSION_ABILITY, root, reply);
    if (!section) {
        return;
    }
    DumpAnnotation::addBitNodes(findComposite(section, "dwSupportFlags"), reply.number(0, 4), SUPPORT_FLAGS);
    addCapabilityEntries(findComposite(section, "pbTransformationCapabilityStatus"), reply.bytes + 8, 32,
                         logicalDrives);

    std::uint16_t const units = controller.maxLogicalUnits();
    auto const offset = static_cast<std::uint16_t>(reply.number(40, 2));
    std::uint64_t const maximum = reply.number(42, 2);
    std::uint64_t const total = reply.number(44, 4);
    if (units <= 32 || offset == 0 || offset + maximum > total) {
        return;
    }
    ExtendedArray const array = StateDump::readArray(reply, offset, units, 1);
    NodePtr const member = StateDump::addPseudoMember(section, "bExtendedTransformationCapabilityStatus", array,
                                                      Core::AttributeValue(offset));
    addCapabilityEntries(member, array.bytes.data(), array.count(), logicalDrives);
}

void ReadDeviceDiagnosticInfo::GetSenseEraseProgress(BMICDevice& controller, NodePtr const& root)
{
    SenseControllerCommand<SenseDriveEraseProgressTrait> command;
    Reply reply;
    NodePtr const section = StateDump::dumpReply(*this, command, controller, ERASE_STATE, root, reply);
    if (!section) {
        return;
    }
    std::uint64_t const fixedLength = reply.number(ERASE_FIXED_LENGTH, 4);
    for (EraseArray const& row : ERASE_ARRAYS) {
        auto const offset = static_cast<std::uint32_t>(reply.number(row.offsetField, 4));
        ExtendedArray const array = fixedLength > row.offsetField
                                        ? StateDump::readArray(reply, offset, reply.number(row.countField, 2), 2)
                                        : ExtendedArray{{}, 2};
        NodePtr const member = StateDump::addPseudoMember(section, row.name, array, Core::AttributeValue(offset));
        EntryRule rule;
        rule.selected = [&array](std::uint64_t i) { return array.element(i) != 0; };
        rule.association = [&row](std::uint16_t i) { return row.association(i); };
        rule.extra = [&array](std::uint64_t i) {
            AttributeMap extra;
            extra[Tree::ATTR_NAME_META_VALUE] = Core::AttributeValue(DumpAnnotation::meta(
                PD::ATTR_NAME_ERASE_STATUS,
                Core::AttributeValue(toNumberTypeProxy(static_cast<std::uint16_t>(array.element(i))))));
            return extra;
        };
        StateDump::addIndexedEntries(member, array.count(), rule);
    }
}

}  // namespace Operations
