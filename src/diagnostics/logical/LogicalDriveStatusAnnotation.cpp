// The status step of the logical drive dump: LOGICAL_DRIVE_STATUS (12h)
// dumped and annotated in a fixed order: unit status, self-encrypting
// volume flags, spare status, the spares in use, media exchange, cache and
// expansion failures, unit flags, the 128-drive maps and arrays, the
// rebuilding drive, encryption and cabling flags, redundant path failures
// and, on controllers of more than 128 physical drives, the extended maps
// and arrays as members of their own.

#include "command/controller/BmicCommandCatalogue.h"
#include "command/controller/LogicalDriveCommand.h"
#include "command/structures/DriveMapTemplates.h"
#include "command/structures/TypeProxy.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/frame/CompositeIndex.h"
#include "diagnostics/frame/DumpAnnotation.h"
#include "diagnostics/frame/DumpAssociations.h"
#include "diagnostics/logical/LogicalDriveDumpSteps.h"
#include "storage/devices/logical/LogicalDrive.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"

namespace Operations::LogicalDriveDump {

namespace {

using namespace DumpAnnotation;
namespace Tree = Interface::DiagnosticMod::AttributeComposite;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace DLD = Interface::DiagnosticMod::LogicalDrive;

using StatusCommand = SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait>;
using StatusBuffer = StatusCommand::Buffer;

constexpr char const* STATUS_CRITICAL = Tree::ATTR_VALUE_STATUS_CRITICAL;
constexpr char const* STATUS_WARNING = Tree::ATTR_VALUE_STATUS_WARNING;
constexpr char const* STATUS_INFORMATIONAL = Tree::ATTR_VALUE_STATUS_INFORMATIONAL;

// The status each unit status value carries; null for none (values past
// the table included).
constexpr char const* UNIT_STATUS[] = {
    nullptr,  STATUS_CRITICAL,      nullptr,       STATUS_WARNING,       STATUS_WARNING,  STATUS_WARNING,       STATUS_WARNING,  STATUS_WARNING,
    STATUS_CRITICAL, STATUS_CRITICAL,      STATUS_INFORMATIONAL, STATUS_INFORMATIONAL, STATUS_INFORMATIONAL, STATUS_CRITICAL, STATUS_INFORMATIONAL, STATUS_INFORMATIONAL,
};

// These rows give no text for a clear bit and no status. The same short form is used wherever a
// flag is merely reported.
constexpr BitRow SED_VOLUME_FLAGS[] = {
    {0, DLD::ATTR_NAME_MANAGED_SED_VOLUME_FLAGS, DLD::ATTR_VALUE_MANAGED_SED_VOLUME_FLAGS_VOLUME_SECURED},
    {1, DLD::ATTR_NAME_MANAGED_SED_VOLUME_FLAGS, DLD::ATTR_VALUE_MANAGED_SED_VOLUME_FLAGS_REKEY_OR_UNLOCK_IN_PROGRESS},
};

// All rows share one attribute name and are told apart by their values, since several bits can be
// set together: 0x03 means that spares are assigned and that one is rebuilding. Only bits 1, 3 and
// 4 carry a status.
constexpr BitRow SPARE_STATUS[] = {
    {0, DLD::ATTR_NAME_SPARE_STATUS, DLD::ATTR_VALUE_SPARE_STATUS_ONE_OR_MORE_SPARES_ASSIGNED},
    {1, DLD::ATTR_NAME_SPARE_STATUS, DLD::ATTR_VALUE_SPARE_STATUS_ACTIVATED_SPARE_REBUILDING, nullptr, STATUS_WARNING},
    {2, DLD::ATTR_NAME_SPARE_STATUS, DLD::ATTR_VALUE_SPARE_STATUS_ACTIVATED_SPARE_REBUILT},
    {3, DLD::ATTR_NAME_SPARE_STATUS, DLD::ATTR_VALUE_SPARE_STATUS_ACTIVATED_SPARE_FAILED, nullptr, STATUS_CRITICAL},
    {4, DLD::ATTR_NAME_SPARE_STATUS, DLD::ATTR_VALUE_SPARE_STATUS_ONE_OR_MORE_SPARES_ACTIVATED, nullptr, STATUS_INFORMATIONAL},
    {5, DLD::ATTR_NAME_SPARE_STATUS, DLD::ATTR_VALUE_SPARE_STATUS_ONE_OR_MORE_SPARES_INACTIVE},
};

constexpr BitRow MEDIA_EXCHANGE[] = {
    {0, LD::ATTR_NAME_MEDIA_EXCHANGE_READY, LD::ATTR_VALUE_MEDIA_EXCHANGE_READY_TRUE,
     LD::ATTR_VALUE_MEDIA_EXCHANGE_READY_FALSE, STATUS_INFORMATIONAL},
};

// Unlike most flag tables here, the row has a text for both states, so data loss is stated either
// way.
constexpr BitRow CACHE_FAILURE[] = {
    {0, DLD::ATTR_NAME_FAILED_FROM_CACHE_DATA_LOSS, DLD::ATTR_VALUE_FAILED_FROM_CACHE_DATA_LOSS_TRUE,
     DLD::ATTR_VALUE_FAILED_FROM_CACHE_DATA_LOSS_FALSE, STATUS_CRITICAL},
};

// The two aborted rebuilds are critical and a failure in an earlier power cycle is a warning,
// while the skipped regions of bits 3 and 4 carry no status.
constexpr BitRow UNIT_FLAGS[] = {
    {0, DLD::ATTR_NAME_UNIT_FLAGS, DLD::ATTR_VALUE_UNIT_FLAGS_REBUILD_ABORTED_FROM_READ_ERROR, nullptr, STATUS_CRITICAL},
    {1, DLD::ATTR_NAME_UNIT_FLAGS, DLD::ATTR_VALUE_UNIT_FLAGS_REBUILD_ABORTED_FROM_WRITE_ERROR, nullptr, STATUS_CRITICAL},
    {2, DLD::ATTR_NAME_UNIT_FLAGS, DLD::ATTR_VALUE_UNIT_FLAGS_FAILED_DURING_PREVIOUS_POWER_CYCLE, nullptr, STATUS_WARNING},
    {3, DLD::ATTR_NAME_UNIT_FLAGS, DLD::ATTR_VALUE_UNIT_FLAGS_NEVER_ACCESSED_REGIONS_SKIPPED_DURING_EXPANSION},
    {4, DLD::ATTR_NAME_UNIT_FLAGS, DLD::ATTR_VALUE_UNIT_FLAGS_NEVER_ACCESSED_REGIONS_SKIPPED_DURING_REBUILD},
};

constexpr BitRow ENCRYPTION_FLAGS[] = {
    {0, DLD::ATTR_NAME_ENCRYPTION_FLAGS, DLD::ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_ENABLED},
    {1, DLD::ATTR_NAME_ENCRYPTION_FLAGS, DLD::ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_KEY_WAIT},
    {2, DLD::ATTR_NAME_ENCRYPTION_FLAGS, DLD::ATTR_VALUE_ENCRYPTION_FLAGS_REKEY_REQUESTED},
    {3, DLD::ATTR_NAME_ENCRYPTION_FLAGS, DLD::ATTR_VALUE_ENCRYPTION_FLAGS_REKEY_RUNNING},
    {4, DLD::ATTR_NAME_ENCRYPTION_FLAGS, DLD::ATTR_VALUE_ENCRYPTION_FLAGS_ENCODE_REQUESTED},
    {5, DLD::ATTR_NAME_ENCRYPTION_FLAGS, DLD::ATTR_VALUE_ENCRYPTION_FLAGS_ENCODE_RUNNING},
};

// Bit 0 reports the good state and has no status; the two bits that tell of degraded or unchecked
// redundancy are warnings.
constexpr BitRow CABLING_FLAGS[] = {
    {0, DLD::ATTR_NAME_REDUNDANT_CABLING_FLAGS, DLD::ATTR_VALUE_REDUNDANT_CABLING_FLAGS_FULLY_PATH_REDUNDANT},
    {1, DLD::ATTR_NAME_REDUNDANT_CABLING_FLAGS, DLD::ATTR_VALUE_REDUNDANT_CABLING_FLAGS_DEGRADED_PATH_REDUNDANCY,
     nullptr, STATUS_WARNING},
    {2, DLD::ATTR_NAME_REDUNDANT_CABLING_FLAGS, DLD::ATTR_VALUE_REDUNDANT_CABLING_FLAGS_PATH_REDUNDANCY_CHECK_DISABLED,
     nullptr, STATUS_WARNING},
};

// A remap count's index node: a warning when the count is not 0.
void remapNode(NodePtr const& member, std::uint16_t n, std::uint64_t count)
{
    // The map stays empty for a count of 0, and the node is added all the same, so every drive
    // passed in is listed whether or not it has remaps.
    AttributeMap status;
    if (count != 0) {
        status[Tree::ATTR_NAME_STATUS] = Core::AttributeValue(STATUS_WARNING);
    }
    addIndexNode(member, n, n, status);
}

void unitStatus(CompositeIndex const& members, StatusBuffer const& buffer)
{
    // The number itself is shown in every case; the table only adds a status. A value of 3 gives a
    // warning, 0 and 2 give none, and 16 or more fails the size test before the table is indexed.
    auto const value = static_cast<std::uint8_t>(numberAt(buffer, 0, 1));
    NodePtr const node = members.find("bUnitStatus");
    setMeta(node, meta("ATTR_NAME_STATUS", Core::AttributeValue(value)));
    if (value < std::size(UNIT_STATUS) && UNIT_STATUS[value] != nullptr) {
        set(node, Tree::ATTR_NAME_STATUS, Core::AttributeValue(UNIT_STATUS[value]));
    }
}

void rebuildingDrive(CompositeIndex const& members, StatusBuffer const& buffer)
{
    // Unit status 5 is the one value for which the rebuilding drive fields are read; with any
    // other value neither member gets an association.
    if (numberAt(buffer, 0, 1) != 5) {
        return;
    }
    // The two-byte field decides which members are annotated. With 20 both get an association, the
    // first from the byte at 987; with 300 only the extended one does, as the number does not fit
    // a byte; with 0xFFFF neither does.
    std::uint64_t const extended = numberAt(buffer, 1002, 2);
    if (extended <= 255) {
        set(members.find("bBigDriveRebuilding"), Tree::ATTR_NAME_ASSOCIATION,
            Core::AttributeValue(deviceNumberAssociationBig(static_cast<std::uint16_t>(numberAt(buffer, 987, 1)))));
    }
    if (extended != 0xFFFF) {
        set(members.find("wExtendedDriveRebuilding"), Tree::ATTR_NAME_ASSOCIATION,
            Core::AttributeValue(deviceNumberAssociationBig(static_cast<std::uint16_t>(extended))));
    }
}

// An extended array as a member of its own; null when it does not lie
// wholly inside the answer (it is then left out with its nodes).
template <class Region>
NodePtr extendedMember(NodePtr const& section, StatusBuffer const& buffer, Region const& region, std::uint64_t offsetField,
                       char const* name, bool words = false)
{
    // Callers test the returned node before they add anything below it, so a null here drops the
    // member together with its drive nodes.
    if (!region.regionInBuffer() || region.length() == 0) {
        return NodePtr();
    }
    // length() is in bytes for both kinds of region. Word arrays are only viewed as 16-bit values
    // for the text, and their element count below is half the length: 256 bytes give 128 words.
    std::string const value = words ? toNumberTypeProxyWithSize<std::uint16_t>(
                                          reinterpret_cast<std::uint16_t const*>(region.data()), region.length())
                                    : toNumberTypeProxyWithSize<unsigned char>(region.data(), region.length());
    return addPseudoMember(section, words ? "WORD []" : "BYTE []", words ? region.length() / 2 : region.length(),
                           static_cast<std::uint16_t>(numberAt(buffer, offsetField, 2)), name, value);
}

// Serves the maps that need nothing beyond their own bits. The active spare map is handled by hand
// in extendedForms because its bits are needed again there.
template <class Map>
void extendedDriveMap(NodePtr const& section, StatusBuffer const& buffer, BMICDevice const& bmic, std::uint64_t offsetField,
                      char const* name)
{
    // Built before the member and kept until the end, since both the member's text and the drive
    // nodes are read from its data.
    Map const map(buffer, bmic);
    if (NodePtr const member = extendedMember(section, buffer, map, offsetField, name)) {
        addDriveMapNodes(member, map.data(), map.length());
    }
}

// Adds the extended forms to the end of the section in a fixed order, which is the order they take
// in the dump. Each one stands alone: a region that cannot be shown is passed over and the next is
// still tried.
void extendedForms(NodePtr const& section, StatusBuffer const& buffer, BMICDevice const& bmic, AssignedDrives const& assigned)
{
    // The numbers are offset and width pairs for a small form, the 128-drive form and the field
    // that locates the extended form. The middle pair must match the offset statusStep reads, here
    // 539, and the last field must equal the argument 1004.
    extendedDriveMap<PhysicalDriveDriveMapTemplate3<StatusBuffer, 1, 4, 539, 16, 1004, 2>>(section, buffer, bmic, 1004,
                                                                                     "bExtendedDriveFailureMap");
    extendedDriveMap<PhysicalDriveDriveMapTemplate3<StatusBuffer, 490, 4, 811, 16, 1006, 2>>(section, buffer, bmic, 1006,
                                                                                       "bExtendedReplacementDriveMap");
    // Held in a variable because the spare-to-replace loop below asks it which spares are active.
    PhysicalDriveDriveMapTemplate3<StatusBuffer, 494, 4, 827, 16, 1008, 2> const activeSpares(buffer, bmic);
    if (NodePtr const member = extendedMember(section, buffer, activeSpares, 1008, "bExtendedActiveSpareMap")) {
        addDriveMapNodes(member, activeSpares.data(), activeSpares.length());
    }
    extendedDriveMap<PhysicalDriveDriveMapTemplate3<StatusBuffer, 531, 4, 971, 16, 1010, 2>>(section, buffer, bmic, 1010,
                                                                                       "bExtendedReplacedMarkedOKMap");

    std::uint64_t const units = bmic.maxPhysicalUnits();
    // One entry per spare in each form: 32 bytes at 499, 128 bytes at 843, and words in the
    // extended form, which is why the member is made with `words` set to true.
    PhysicalDriveByteByteWordArrayTemplate3<StatusBuffer, 499, 32, 843, 128, 1012, 2> const spareToReplace(buffer, bmic);
    if (NodePtr const member = extendedMember(section, buffer, spareToReplace, 1012, "wExtendedSpareToReplaceMap", true)) {
        // Bounded by the controller's drive count and by the array's own size, whichever is
        // smaller, so element(n) stays within the array.
        for (std::uint64_t n = 0; n < units && n < spareToReplace.size(); ++n) {
            if (activeSpares.isSet(n)) {
                // The first number is the spare, the second the drive that the array holds for it.
                addIndexNode(member, static_cast<std::uint16_t>(n), static_cast<std::uint16_t>(spareToReplace.element(n)));
            }
        }
    }
    // The small form has 64 bytes for 32 drives and the larger one 256 bytes for 128 drives, two
    // bytes per count.
    PhysicalDriveWordArrayTemplate3<StatusBuffer, 426, 64, 555, 256, 1014, 2> const remapCounts(buffer, bmic);
    if (NodePtr const member = extendedMember(section, buffer, remapCounts, 1014, "wExtendedRemapCount", true)) {
        // The extra limit of 128 comes from `assigned`, which has no bits for higher drives, so no
        // index nodes are made for those.
        for (std::uint64_t n = 0; n < units && n < 128 && n < remapCounts.size(); ++n) {
            if (isAssigned(assigned, static_cast<unsigned>(n))) {
                remapNode(member, static_cast<std::uint16_t>(n), remapCounts.element(n));
            }
        }
    }
    // This map has only two forms, the 16 bytes at 1028 and the extended one, hence the other
    // template with one offset and width pair fewer.
    extendedDriveMap<PhysicalDriveDriveMapTemplate2<StatusBuffer, 1028, 16, 1024, 2>>(section, buffer, bmic, 1024,
                                                                                "bExtendedRedundantPathFailureMap");
}

}  // namespace

// Dumps the raw structure first and then annotates its members from the same buffer. `assigned` is
// needed for the remap counts only; the maps and spare nodes come from this answer alone and
// appear even when the configuration step failed.
void statusStep(Context const& context, AssignedDrives const& assigned)
{
    StatusCommand command(context.number);
    if (!command(context.bmic)) {
        ReadDeviceDiagnosticInfo::CommandError(command, "LOGICAL_DRIVE_STATUS", context.root);
        return;
    }
    StatusBuffer const& buffer = command.buffer();
    NodePtr const section = dumpSection(context, "LOGICAL_DRIVE_STATUS", buffer);
    // The look-ups below name members the structure dump made (nodes are
    // added below them, or after them to the section).
    CompositeIndex const members(section);
    auto const member = [&members](char const* name) { return members.find(name); };

    unitStatus(members, buffer);                                                                  // A
    addBitNodes(member("bManagedSEDVolumeFlags"), numberAt(buffer, 1056, 1), SED_VOLUME_FLAGS);   // B
    addBitNodes(member("bSpareStatus"), numberAt(buffer, 498, 1), SPARE_STATUS);                  // C
    // The 32-drive map is read as one number with spare i at bit i. A value of 5 means spares 0
    // and 2, whose replaced drives are then read from bytes 499 and 501.
    std::uint64_t const activeSpares32 = numberAt(buffer, 494, 4);                                // D
    NodePtr const spareToReplace32 = member("bSpareToReplaceMap");
    for (unsigned i = 0; i < 32; ++i) {
        if ((activeSpares32 >> i & 1u) != 0) {
            addIndexNode(spareToReplace32, static_cast<std::uint16_t>(i),
                         static_cast<std::uint16_t>(numberAt(buffer, 499 + i, 1)));
        }
    }
    addBitNodes(member("bMediaExchanged"), numberAt(buffer, 535, 1), MEDIA_EXCHANGE);             // E
    addBitNodes(member("bCacheFailure"), numberAt(buffer, 536, 1), CACHE_FAILURE);                // F
    auto const expandFailure = static_cast<unsigned char>(numberAt(buffer, 537, 1));             // G
    // The reason is shown for every code, including 0; only a code other than 0 makes the member
    // critical.
    setMeta(member("bExpandFailure"),
            meta(LD::ATTR_NAME_EXPAND_FAILURE_REASON, Schema::LogicalDrive::expandFailureReason(expandFailure)));
    if (expandFailure != 0) {
        set(member("bExpandFailure"), Tree::ATTR_NAME_STATUS, Core::AttributeValue(STATUS_CRITICAL));
    }
    addBitNodes(member("bUnitFlags"), numberAt(buffer, 538, 1), UNIT_FLAGS);                      // H

    // The 128-drive fields follow each other without gaps, which gives a check on the offsets: 539
    // + 16 = 555, 555 + 256 = 811, 811 + 16 = 827, 827 + 16 = 843, 843 + 128 = 971 and 971 + 16 =
    // 987.
    AssignedDrives const failed = mapAt(buffer, 539);                                             // I
    addDriveMapNodes(member("pbBigDriveFailureMap"), failed.data(), failed.size());
    NodePtr const remapCounts = member("pwBigRemapCount");                                        // J
    // Limited to the data and spare drives found by the configuration step, since the array has a
    // count for each of 128 drive numbers. Drive 127 is read from 555 + 254 = 809, the last word
    // before the next map.
    for (unsigned n = 0; n < 128; ++n) {
        if (isAssigned(assigned, n)) {
            remapNode(remapCounts, static_cast<std::uint16_t>(n), numberAt(buffer, 555 + 2 * n, 2));
        }
    }
    AssignedDrives const replacement = mapAt(buffer, 811);                                        // K
    addDriveMapNodes(member("pbBigReplacementDriveMap"), replacement.data(), replacement.size());
    // Kept apart from `assigned`: this map holds the spares now in use, and the loop below depends
    // on it.
    AssignedDrives const activeSpares = mapAt(buffer, 827);                                       // L
    addDriveMapNodes(member("pbBigActiveSpareMap"), activeSpares.data(), activeSpares.size());
    NodePtr const spareToReplace = member("pbBigSpareToReplaceMap");                              // M
    // Goes by the active spares and not by `assigned`, because an entry is wanted only for a spare
    // that is in use. Spare 3 has its replaced drive at byte 846.
    for (unsigned n = 0; n < 128; ++n) {
        if (isAssigned(activeSpares, n)) {
            addIndexNode(spareToReplace, static_cast<std::uint16_t>(n),
                         static_cast<std::uint16_t>(numberAt(buffer, 843 + n, 1)));
        }
    }
    AssignedDrives const markedOk = mapAt(buffer, 971);                                           // N
    addDriveMapNodes(member("pbBigReplacedMarkedOKMap"), markedOk.data(), markedOk.size());
    rebuildingDrive(members, buffer);                                                             // O
    addBitNodes(member("bEncryptionFlags"), numberAt(buffer, 1026, 1), ENCRYPTION_FLAGS);         // P
    addBitNodes(member("bRedundantCablingFlags"), numberAt(buffer, 1027, 1), CABLING_FLAGS);      // Q
    AssignedDrives const pathFailures = mapAt(buffer, 1028);                                      // R
    addDriveMapNodes(member("pbBigRedundantPathFailureMap"), pathFailures.data(), pathFailures.size());
    // Up to 128 drives the fixed maps and arrays above cover every drive number. The extended
    // forms come last, so their members follow those of the structure dump.
    if (context.bmic.maxPhysicalUnits() > 128) {                                                  // S
        extendedForms(section, buffer, context.bmic, assigned);
    }
}

}  // namespace Operations::LogicalDriveDump
