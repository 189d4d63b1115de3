// The configuration step of the logical drive dump: LOGICAL_DRIVE_CONFIG
// (50h) dumped and annotated, the assigned-drive map filled from its data
// and spare maps, and, on controllers of more than 128 physical drives, its
// extended maps as members of their own.

#include <array>

#include "command/controller/BmicCommandCatalogue.h"
#include "command/structures/DriveMapTemplates.h"
#include "command/controller/LogicalDriveCommand.h"
#include "command/structures/TypeProxy.h"
#include "diagnostics/frame/CompositeIndex.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/frame/DumpAnnotation.h"
#include "diagnostics/logical/LogicalDriveDumpSteps.h"
#include "storage/devices/logical/Array.h"
#include "storage/devices/logical/LogicalDrive.h"
#include "storage/vocabulary/ArrayVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"

namespace Operations::LogicalDriveDump {

namespace {

using namespace DumpAnnotation;
namespace Tree = Interface::DiagnosticMod::AttributeComposite;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace DLD = Interface::DiagnosticMod::LogicalDrive;

using Command = SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait>;
using Buffer = Command::Buffer;

constexpr char const* WARNING = Tree::ATTR_VALUE_STATUS_WARNING;

// Bits 0 to 4 list the disabled text before the enabled one, while bits 5 and 7 list the enabled
// text first. Putting all rows in one uniform order would reverse what the dump says for some of
// them. Bit 6 has no row, and only the two protect rows carry a status.
constexpr BitRow SURFACE_ANALYSIS[] = {
    {0, DLD::ATTR_NAME_SURFACE_ANALYSIS_CONSISTENCY, DLD::ATTR_VALUE_SURFACE_ANALYSIS_CONSISTENCY_DISABLED,
     DLD::ATTR_VALUE_SURFACE_ANALYSIS_CONSISTENCY_ENABLED},
    {1, DLD::ATTR_NAME_SURFACE_ANALYSIS_CONSISTENCY_REPAIR, DLD::ATTR_VALUE_SURFACE_ANALYSIS_CONSISTENCY_REPAIR_DISABLED,
     DLD::ATTR_VALUE_SURFACE_ANALYSIS_CONSISTENCY_REPAIR_ENABLED},
    {2, DLD::ATTR_NAME_SURFACE_ANALYSIS, DLD::ATTR_VALUE_SURFACE_ANALYSIS_DISABLED,
     DLD::ATTR_VALUE_SURFACE_ANALYSIS_ENABLED},
    {3, DLD::ATTR_NAME_QUICK_REBUILD, DLD::ATTR_VALUE_QUICK_REBUILD_DISABLED, DLD::ATTR_VALUE_QUICK_REBUILD_ENABLED},
    {4, DLD::ATTR_NAME_SURFACE_ANALYSIS_SKIP_NEVER_ACCESSED_REGIONS,
     DLD::ATTR_VALUE_SURFACE_ANALYSIS_SKIP_NEVER_ACCESSED_REGIONS_DISABLED,
     DLD::ATTR_VALUE_SURFACE_ANALYSIS_SKIP_NEVER_ACCESSED_REGIONS_ENABLED},
    {5, DLD::ATTR_NAME_READ_PROTECT, DLD::ATTR_VALUE_READ_PROTECT_ENABLED, DLD::ATTR_VALUE_READ_PROTECT_DISABLED,
     WARNING},
    {7, DLD::ATTR_NAME_WRITE_PROTECT, DLD::ATTR_VALUE_WRITE_PROTECT_ENABLED, DLD::ATTR_VALUE_WRITE_PROTECT_DISABLED,
     WARNING},
};

// The null stands in the place of the second text, so only one state of the bit has words, and the
// critical status belongs to that state.
constexpr BitRow CONFIGURATION_FLAGS[] = {
    {0, LD::ATTR_NAME_STATE, LD::ATTR_VALUE_STATE_POTENTIAL_STRIPE_SIZE_LOCK_UP, nullptr,
     Tree::ATTR_VALUE_STATUS_CRITICAL},
};

// Same bit, attribute and texts as BOOT_SUPPORT of the identify step, but without a status, so the
// informational mark is asked for in the identify section only.
constexpr BitRow CONFIG_BOOT_SUPPORT[] = {
    {0, LD::ATTR_NAME_BOOT_SUPPORT, LD::ATTR_VALUE_BOOT_SUPPORT_DISABLED, LD::ATTR_VALUE_BOOT_SUPPORT_ENABLED},
};

constexpr BitRow CACHE_FLAGS[] = {
    {0, DLD::ATTR_NAME_LU_CACHE_FLAGS, DLD::ATTR_VALUE_LU_CACHE_FLAGS_CACHE_LU},
    {1, DLD::ATTR_NAME_LU_CACHE_FLAGS, DLD::ATTR_VALUE_LU_CACHE_FLAGS_PRIMARY_LU},
    {2, DLD::ATTR_NAME_LU_CACHE_FLAGS, DLD::ATTR_VALUE_LU_CACHE_FLAGS_DIRTY_DATA},
};

// One row per bit, not per value: a byte of 0x21 has bits 0 and 5 set and so matches two rows. The
// two tables below are keyed by code instead and take the byte as one number.
constexpr BitRow CACHE_STATE[] = {
    {0, DLD::ATTR_NAME_LU_CACHE_STATE, DLD::ATTR_VALUE_LU_CACHE_STATE_GOOD},
    {1, DLD::ATTR_NAME_LU_CACHE_STATE, DLD::ATTR_VALUE_LU_CACHE_STATE_LIMITED},
    {2, DLD::ATTR_NAME_LU_CACHE_STATE, DLD::ATTR_VALUE_LU_CACHE_STATE_CACHE_LUN_OFFLINE},
    {3, DLD::ATTR_NAME_LU_CACHE_STATE, DLD::ATTR_VALUE_LU_CACHE_STATE_PRIMARY_LUN_OFFLINE},
    {4, DLD::ATTR_NAME_LU_CACHE_STATE, DLD::ATTR_VALUE_LU_CACHE_STATE_DESTROYED},
    {5, DLD::ATTR_NAME_LU_CACHE_STATE, DLD::ATTR_VALUE_LU_CACHE_STATE_FLUSHING},
    {6, DLD::ATTR_NAME_LU_CACHE_STATE, DLD::ATTR_VALUE_LU_CACHE_STATE_CONFIGURING},
    {7, DLD::ATTR_NAME_LU_CACHE_STATE, DLD::ATTR_VALUE_LU_CACHE_STATE_CONFIG_FAILED},
};

// Keyed by the value of the whole byte, so 3 picks the regional row alone and not rows 1 and 2
// together. Zero and values above 4 have no row.
constexpr CodeRow CACHING_ALGORITHM[] = {
    {1, DLD::ATTR_NAME_LU_CACHING_ALGORITHM, DLD::ATTR_VALUE_LU_CACHING_ALGORITHM_HASHING_LRU},
    {2, DLD::ATTR_NAME_LU_CACHING_ALGORITHM, DLD::ATTR_VALUE_LU_CACHING_ALGORITHM_ONE_LINE},
    {3, DLD::ATTR_NAME_LU_CACHING_ALGORITHM, DLD::ATTR_VALUE_LU_CACHING_ALGORITHM_REGIONAL},
    {4, DLD::ATTR_NAME_LU_CACHING_ALGORITHM, DLD::ATTR_VALUE_LU_CACHING_ALGORITHM_SIMPLE_LRU},
};

constexpr CodeRow WRITE_POLICY[] = {
    {1, DLD::ATTR_NAME_LU_CACHE_WRITE_POLICY, DLD::ATTR_VALUE_LU_CACHE_WRITE_POLICY_READ_ONLY},
    {2, DLD::ATTR_NAME_LU_CACHE_WRITE_POLICY, DLD::ATTR_VALUE_LU_CACHE_WRITE_POLICY_WRITE_THROUGH},
    {3, DLD::ATTR_NAME_LU_CACHE_WRITE_POLICY, DLD::ATTR_VALUE_LU_CACHE_WRITE_WRITE_BACK_SAFE},
    {4, DLD::ATTR_NAME_LU_CACHE_WRITE_POLICY, DLD::ATTR_VALUE_LU_CACHE_WRITE_WRITE_BACK_UNSAFE},
    {5, DLD::ATTR_NAME_LU_CACHE_WRITE_POLICY, DLD::ATTR_VALUE_LU_CACHE_WRITE_POLICY_WRITE_THROUGH_NO_LOADS},
};

// The level of the fault tolerance code, with the triple-mirror levels
// under the names the dump gives them.
std::string raidLevel(Buffer const& buffer)
{
    // The level does not follow from the code byte at 12 alone: the distribution byte at 6 and the
    // two-byte value at 14 go into the same look-up.
    std::string level = Schema::LogicalDrive::faultTolerance(
        static_cast<unsigned char>(numberAt(buffer, 12, 1)), static_cast<unsigned char>(numberAt(buffer, 6, 1)),
        static_cast<unsigned short>(numberAt(buffer, 14, 2)));
    // The renaming touches only the text shown in the configuration section. mirrorPairStep
    // compares the drive's own RAID attribute with the ADM names, so the two spellings are not
    // interchangeable.
    if (level == LD::ATTR_VALUE_RAID_1ADM) {
        level = LD::ATTR_VALUE_RAID_1TRIPLE;
    } else if (level == LD::ATTR_VALUE_RAID_10ADM) {
        level = LD::ATTR_VALUE_RAID_10TRIPLE;
    }
    return level;
}

// An extended map as a member of its own, with a bit node per set drive.
// A map that does not lie wholly inside the answer is left out.
template <class Map>
void extendedMap(NodePtr const& section, Buffer const& buffer, BMICDevice const& bmic, std::uint64_t offsetField,
                 char const* name)
{
    // The template reads the location of the map from the answer itself. The field at
    // `offsetField` must be the one named in the template arguments of `Map`, or the member would
    // show another offset than the one its data came from.
    Map const map(buffer, bmic);
    // Both tests come before data() is used, and a map of length 0 gives no member at all rather
    // than an empty one.
    if (!map.regionInBuffer() || map.length() == 0) {
        return;
    }
    NodePtr const member =
        addPseudoMember(section, "BYTE []", map.length() * 8, static_cast<std::uint16_t>(numberAt(buffer, offsetField, 2)),
                        name, toNumberTypeProxyWithSize<unsigned char>(map.data(), map.length()));
    addDriveMapNodes(member, map.data(), map.length());
}

}  // namespace

// Sends the command, dumps the raw structure, then hangs readable values on the members of that
// dump. The later status and mirror pair steps depend on `assigned`, so this step has to run
// before them.
void configurationStep(Context const& context, AssignedDrives& assigned)
{
    // Cleared before the command is sent, so the early return on failure leaves no drive assigned.
    // The later steps then add no nodes for assigned drives instead of using old bits.
    assigned.fill(0);
    Command command(context.number);
    if (!command(context.bmic)) {
        ReadDeviceDiagnosticInfo::CommandError(command, "LOGICAL_DRIVE_CONFIG", context.root);
        return;
    }
    Buffer const& buffer = command.buffer();
    NodePtr const section = dumpSection(context, "LOGICAL_DRIVE_CONFIG", buffer);
    // The look-ups below name members the structure dump made (nodes are
    // added below them, or after them to the section).
    CompositeIndex const members(section);
    auto const member = [&members](char const* name) { return members.find(name); };

    // The same byte at 6 is read again in raidLevel, where it helps to decide the RAID level.
    auto const distribution = static_cast<unsigned char>(numberAt(buffer, 6, 1));
    setMeta(member("bDataDistributionMode"),
            meta("ATTR_NAME_DATA_DISTRIBUTION_MODE", Schema::LogicalDrive::dataDistributionMode(distribution)));
    addBitNodes(member("bSurfaceAnalysisControl"), numberAt(buffer, 7, 1), SURFACE_ANALYSIS);
    setMeta(member("wFaultToleranceMode"), meta(LD::ATTR_NAME_RAID, raidLevel(buffer)));
    addBitNodes(member("bConfigurationFlags"), numberAt(buffer, 57, 1), CONFIGURATION_FLAGS);
    addBitNodes(member("bBIOSDisableFlag"), numberAt(buffer, 73, 1), CONFIG_BOOT_SUPPORT);

    for (auto const& [offset, name] : {std::pair{98u, "pbBigDriveAssignmentMap"}, std::pair{114u, "pbBigSpareAssignmentMap"}}) {
        AssignedDrives const map = mapAt(buffer, offset);
        for (std::size_t i = 0; i < assigned.size(); ++i) {
            // A drive counts as assigned when it is in either map: a data byte of 0x03 and a spare
            // byte of 0x04 give 0x07, that is drives 0, 1 and 2. The two maps adjoin, since 98 +
            // 16 = 114.
            assigned[i] |= map[i];
        }
        addDriveMapNodes(member(name), map.data(), map.size());
    }
    setMeta(member("bDriveTypeMixFlag"),
            meta(Interface::StorageMod::Array::ATTR_NAME_DRIVE_TYPE_MIXING,
                 Schema::Array::driveTypeMixing(static_cast<unsigned char>(numberAt(buffer, 131, 1)))));

    // The 16-byte maps end at drive 127, so higher drives appear only in the extended maps. Those
    // are shown but not merged into `assigned`, which has no room for them.
    if (context.bmic.maxPhysicalUnits() > 128) {
        // The numbers pair an offset with a width: 4 bytes at 46, 16 bytes at 98, and the 2-byte
        // field at 250. The 98 and the 250 must agree with the offset in the loop above and with
        // the `offsetField` argument.
        extendedMap<PhysicalDriveDriveMapTemplate3<Buffer, 46, 4, 98, 16, 250, 2>>(section, buffer, context.bmic, 250,
                                                                                   "bExtendedDriveAssignmentMap");
        extendedMap<PhysicalDriveDriveMapTemplate3<Buffer, 52, 4, 114, 16, 252, 2>>(section, buffer, context.bmic, 252,
                                                                                    "bExtendedSpareAssignmentMap");
    }

    addBitNodes(member("bLUCacheBits"), numberAt(buffer, 268, 1), CACHE_FLAGS);
    addBitNodes(member("bLUCacheState"), numberAt(buffer, 269, 1), CACHE_STATE);
    // This byte and the next are looked up as codes, unlike the two bytes before them, which are
    // taken bit by bit.
    setCodeMeta(member("bLUCacheCachingAlgorithm"), numberAt(buffer, 273, 1), CACHING_ALGORITHM);
    setCodeMeta(member("bLUCacheWritePolicy"), numberAt(buffer, 274, 1), WRITE_POLICY);
}

}  // namespace Operations::LogicalDriveDump
