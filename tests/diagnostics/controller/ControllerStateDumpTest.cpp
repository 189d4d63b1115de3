// The controller state dumps whose entries stand for drives, through a
// simulated controller: surface status (70h), maintenance (17h), expansion
// ability (59h) and erase progress (E5h). Drives are placed by hand below
// the controller; sections are read back as canonical text.

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "SimulatedControllerBench.h"
#include "common/text/Concat.h"
#include "diagnostics/DumpTestSupport.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "diagnostics/frame/DumpAnnotation.h"
#include "diagnostics/frame/DumpAssociations.h"
#include "diagnostics/frame/StateDumpFrame.h"
#include "sim/controllers/DriveIdentifyAnswers.h"
#include "sim/drivers/Bytes.h"

namespace ControllerStateDumpTest {

namespace {

using namespace DiagnosticsTest;
using Lines = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;
using Reader = Operations::ReadDeviceDiagnosticInfo;

// Little-endian bytes of a number.
Bytes le(std::uint64_t value, std::size_t width)
{
    // The vector has exactly `width` bytes, and the number goes in low byte first: `le(0x0110, 2)`
    // gives 10h, 01h.
    Bytes bytes(width, 0);
    Sim::PutLE(bytes.data(), 0, value, width);
    return bytes;
}

// The value of `key` in a node's map or a selector (an empty value when absent).
template <class Map>
Core::AttributeValue valueOf(Map const& attributes, std::string const& key)
{
    // It is a template because it reads both the attribute map of a node and the selector inside
    // an association. An absent key gives an empty value instead of an error, and the comparison
    // of the caller then fails.
    auto const found = attributes.find(key);
    return found == attributes.end() ? Core::AttributeValue() : found->second;
}

// The canonical value of a node's "ATTR_NAME_OFFSET".
std::string offsetOf(NodePtr const& node)
{
    return canonicalValue(valueOf(DumpTree::attributesOf(*node), Tree::ATTR_NAME_OFFSET));
}

// The values index both `LAYOUTS` and `KEYS`, so the enumerators and the two arrays must keep the
// same order.
enum Which { SURFACE, MAINTENANCE, EXPANSION, ERASE };

char const* const LAYOUTS[] = {"SURFACE_STATUS", "MAINTENANCE_OPERATION", "SENSE_EXPANSION_ABILITY", "ERASE_STATE"};
Sim::BmicKey const KEYS[] = {Sim::SENSE_SURFACE_STATUS_KEY, Sim::SENSE_MAINTENANCE_KEY,
                             Sim::SENSE_EXPANSION_ABILITY_KEY, Sim::ERASE_PROGRESS_KEY};

// A test puts bytes into a reply with `put`, fills the drive lists and calls `run`, which builds a
// controller, places the drives, arms the failures and returns the one section the dump wrote.
// `member`, `below` and `entries` then read that section. Patches, drive lists and flags outlast a
// run, so a test with several cases assigns or clears them in between.
class StateDumps : public ::testing::Test, protected SimulatedControllerBench {
protected:
    // Bytes written over the reply of the dump's command.
    Sim::BytePatches& patches(Which which)
    {
        // ERASE leaves the switch and uses the return behind it, so every path of the function
        // ends in a return.
        switch (which) {
        case SURFACE:
            return description.diagnostics.surfaceBytes;
        case MAINTENANCE:
            return description.diagnostics.maintenanceBytes;
        case EXPANSION:
            return description.diagnostics.expansionBytes;
        case ERASE:
            break;
        }
        return description.diagnostics.eraseProgressBytes;
    }
    void put(Which which, std::size_t offset, std::uint64_t value, std::size_t width)
    {
        // Patches are added to those already there. A case that needs a clean reply assigns the
        // whole list instead of calling this.
        patches(which).push_back({offset, le(value, width)});
    }

    // Runs one dump on a controller of those unit limits with the drives of
    // the fixture; answers what it wrote below the diagnostic data (one node
    // expected).
    NodePtr run(Which which, unsigned short logicalUnits = 32, unsigned short physicalUnits = 128)
    {
        if (which == ERASE && patches(ERASE).empty()) {
            put(ERASE, 20, 0, 1);  // an all-zero reply of our own
        }
        // The replies are taken from `description`, so patches belong before this call, while
        // drives, attributes and failures can be added to the new controller afterwards.
        newController(logicalUnits, physicalUnits);
        auto& device = dynamic_cast<Schema::ArrayController&>(*controller);
        // The controller learns of extended drive maps from its identify data, so its support is
        // set up again from a block with this one byte set. This has to come before the dump,
        // which decides by it whether the current volume gets an association.
        if (extendedDriveMaps) {
            Common::copy_ptr<_IDENTIFY_CONTROLLER> identify;
            reinterpret_cast<unsigned char*>(identify.get())[145] = 0x40;
            device.InitializeSupport(identify, Common::copy_ptr<_SENSE_FEATURE>(), false);
        }
        // A null pointer leaves the attribute off the controller altogether, which is not the same
        // as an empty text.
        if (drivesPerPort != nullptr) {
            LogicalTree::put(controller, AC::ATTR_NAME_DRIVES_PER_PORT, Core::AttributeValue(drivesPerPort));
        }
        if (!logicalDrives.empty()) {
            // The logical drives share one array, and this is made only when there is a drive to
            // put below it. With an empty list the controller has no array at all.
            DevicePtr const array = LogicalTree::addArray(controller, 0, {0});
            for (unsigned short number : logicalDrives) {
                LogicalTree::addDrive(array, number);
            }
        }
        // Drives are added in the order given, which need not be ascending. Some tests use that to
        // show that the entries come out sorted by index.
        for (unsigned short number : physicalDrives) {
            driveBelow(controller, number);
        }
        for (auto const& [key, failure] : failures) {
            ciss->FailAnswer(key, 1, failure);
        }
        // This is armed directly before the dump because it is not tied to a command key: it is
        // asked for the next call, whichever that is.
        if (lowLevelFailure) {
            driver->FailNext(1, EINVAL);
        }
        // The member keeps hold of the tree after `run` returns, until the next run puts a new
        // root in its place.
        root = DumpTree::newNode(Tree::ATTR_NAME_DIAGNOSTIC_DATA, AttributeMap());
        switch (which) {
        case SURFACE:
            reader.GetSenseSurfaceStatus(device, root);
            break;
        case MAINTENANCE:
            reader.GetSenseMaintenance(device, root);
            break;
        case EXPANSION:
            // This dump is handed the list of logical drives by its caller; the other three get
            // just the device and the root.
            reader.GetSenseExpansionAbility(device, root, StateDump::driveListsOf(controller).logical);
            break;
        case ERASE:
            reader.GetSenseEraseProgress(device, root);
            break;
        }
        std::vector<NodePtr> const written = children(root);
        EXPECT_EQ(written.size(), 1u);
        // A dump that wrote nothing gives a null pointer besides the failed check above, so tests
        // assert the result before they look into it.
        return written.empty() ? NodePtr() : written.front();
    }

    static NodePtr member(NodePtr const& section, char const* name)
    {
        NodePtr const found = Reader::findComposite(section, name);
        // The name is compared so that a missing member is reported here, under the name that was
        // looked for.
        EXPECT_EQ(text(found, Tree::ATTR_NAME_NAME), name) << "no member " << name;
        return found;
    }

    // The first line of each child of a member.
    static Lines below(NodePtr const& section, char const* name)
    {
        Lines lines;
        for (NodePtr const& child : children(member(section, name))) {
            // The first line is the child itself; whatever hangs below it, such as the flag bits
            // of a maintenance entry, is left out.
            lines.push_back(canonicalTree(child).front());
        }
        return lines;
    }

    // The indexes of a member's entries and the device numbers they name:
    // "7>8" for index 7 naming device 8, "3" where both are 3; logical
    // drives as "L3".
    static std::string entries(NodePtr const& section, char const* name)
    {
        std::string line;
        for (NodePtr const& entry : children(member(section, name))) {
            EXPECT_EQ(entry->first, Tree::ATTR_NAME_INDEX);
            AttributeMap const attributes = DumpTree::attributesOf(*entry);
            std::string const index = valueOf(attributes, Tree::ATTR_NAME_VALUE).value.toString();
            // The association is itself a set of attributes. One with a drive number names a
            // logical drive, any other is read as a physical drive's device number.
            DumpTree::Selector const association =
                valueOf(attributes, Tree::ATTR_NAME_ASSOCIATION).getAs<DumpTree::Selector>();
            std::string named;
            if (association.find("ATTR_NAME_DRIVE_NUMBER") != association.end()) {
                named = Common::Concat({"L", valueOf(association, "ATTR_NAME_DRIVE_NUMBER").value.toString()});
            } else {
                named = valueOf(association, "ATTR_NAME_DEVICE_NUMBER").value.toString();
            }
            // The index is dropped when it equals the number, with or without the "L". Logical
            // drive 3 at index 3 gives "L3", while device 8 at index 7 gives "7>8".
            bool const same = named == index || named == Common::Concat({"L", index});
            Common::Append(line, {line.empty() ? "" : " ", same ? named : Common::Concat({index, ">", named})});
        }
        return line;
    }

    // The names of the section's children, pseudo-members included.
    static Lines names(NodePtr const& section) { return childNames(section); }

    bool extendedDriveMaps = false;
    // Null means that the attribute is not set. It is text and not a number because the attribute
    // is stored as text.
    char const* drivesPerPort = nullptr;
    std::vector<unsigned short> logicalDrives;
    std::vector<unsigned short> physicalDrives;
    // Each entry is a command key with the SCSI reply it should fail with, armed for one answer
    // per run.
    std::vector<std::pair<Sim::BmicKey, Sim::ScsiReply>> failures;
    // Makes the driver call itself fail, so there is no SCSI status or sense data to report,
    // unlike with `failures`.
    bool lowLevelFailure = false;
    Reader reader;
    NodePtr root;
};

// The tests compare this with the section's children one by one, so the order counts as much as
// the names.
Lines const SURFACE_MEMBERS = {
    "wCurrentDrive", "pbCurrentHead", "pwCurrentCylinder", "wTimerRemaining", "wSurfaceDelay", "pdwCurrentBlock",
    "pbSurfaceAnalysisStatus", "pdwInconsistentBlock", "pdwSurfaceAnalysisPassTime", "pdwSurfaceAnalysisPassCount",
    "pwControllerResets", "pdwBlocksReassigned", "pdwBigCurrentBlock", "pbBigSurfaceAnalysisStatus",
    "pdwBigInconsistentBlock", "wCurrentVolume", "bInitializationPercentageComplete",
    "dwOffsetToExtendedSurfaceAnalysisStatus", "dwOffsetToExtendedSurfaceAnalysisPassTime",
    "dwOffsetToExtendedSurfaceAnalysisPassCount", "dwOffsetToExtendedControllerResets",
    "dwOffsetToExtendedBlocksReassigned", "dwOffsetToExtendedInconsistentBlock", "dwOffsetToExtendedCurrentBlock",
    "dwTotalStructureLength", "wMaximumLogicalDevicesSupported", "wMaximumPhysicalDevicesSupported",
    "dwFixedStructureLength", "dwOffsetToVolumeParityInconsistenciesRepaired",
    "dwOffsetToDriveParityInconsistenciesRepaired", "dwOffsetToExtendedInitializationPercentComplete",
    "bMaxParallelScanLimit", "bCurrentParallelScanLimit", "wSurfaceScanPeriod", "dwOffsetToESAIHUNS",
    "dwOffsetToESAHUNS", "dwOffsetToSurfaceScanPassCompletionDateArray",
    "dwOffsetToSurfaceScanPassCompletionTimeArray"};

// These are in the order in which the fixed length comes to reach their offset fields, so a
// shorter structure shows a leading part of the list. The prefix of a name does not always give
// the element type: the last one starts with "dw" but holds BYTEs.
Lines const EXTENDED_SURFACE_ARRAYS = {
    "wExtendedSurfaceAnalysisStatus",      "dwExtendedSurfaceAnalysisPassTime",
    "dwExtendedSurfaceAnalysisPassCount",  "wExtendedControllerResets",
    "dwExtendedBlocksReassigned",          "qwExtendedInconsistentBlock",
    "qwExtendedCurrentBlock",              "dwVolumeParityInconsistenciesRepaired",
    "dwDriveParityInconsistenciesRepaired", "dwExtendedInitializationPercentComplete"};

Lines plus(Lines lines, Lines const& more)
{
    // The first list is taken by value, so the constant passed in is not changed.
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// ---- The frame ------------------------------------------------------------

TEST_F(StateDumps, AFailedCommandLeavesItsFailureRecordAlone)
{
    for (Which which : {SURFACE, MAINTENANCE, EXPANSION, ERASE}) {
        for (bool lowLevel : {true, false}) {
            SCOPED_TRACE(std::string(LAYOUTS[which]) + (lowLevel ? " low level" : " check condition"));
            // Drives exist and the unit limits are raised to 64 and 256, so a successful dump
            // would have entries and extended arrays to write. None of that may appear next to a
            // failure.
            logicalDrives = {0};
            physicalDrives = {0};
            lowLevelFailure = lowLevel;
            // The list outlasts a run, so the check condition of the previous layout has to be
            // removed first.
            failures.clear();
            if (!lowLevel) {
                // The sense data has key 5 (illegal request), additional code 24h and qualifier 0,
                // which is why the record has an entry for each of these three.
                failures.push_back({KEYS[which], Sim::CheckCondition(Sim::FixedSense(5, 0x24, 0))});
            }
            NodePtr const record = run(which, 64, 256);
            ASSERT_TRUE(record);
            EXPECT_EQ(canonicalTree(record).front(), std::string("STRUCTURE {NAME=t:") + LAYOUTS[which] + "}");
            Lines errors;
            for (NodePtr const& child : children(record)) {
                EXPECT_EQ(child->first, Tree::ATTR_NAME_ERROR);
                EXPECT_TRUE(children(child).empty());
                errors.push_back(text(child, Tree::ATTR_NAME_NAME));
            }
            // A failed driver call leaves one status value. A check condition gives the command
            // status, the SCSI status and the three sense values.
            EXPECT_EQ(errors, lowLevel ? Lines{"i32LowLevelStatus"}
                                       : (Lines{"wCommandStatus", "bScsiStatus", "bSenseKey", "bASC", "bASCQ"}));
        }
    }
}

TEST_F(StateDumps, AnAllZeroReplyShowsEveryMemberAndNoDriveEntries)
{
    struct Case {
        Which which;
        Lines members;
    };
    std::vector<Case> const cases = {
        {SURFACE, SURFACE_MEMBERS},
        {MAINTENANCE,
         {"dwDuration", "dwElapsed", "pbMaintenanceFlags", "wOffsetToExtendedMaintenanceFlags",
          "wMaximumPhysicalDevicesSupported", "dwTotalStructureLength", "dwFixedStructureLength"}},
        {EXPANSION,
         {"dwSupportFlags", "dwExpansionMemorySize", "pbTransformationCapabilityStatus",
          "wOffsetToExtendedTransformationCapabilityStatus", "wMaximumLogicalDevicesSupported",
          "dwTotalStructureLength", "dwFixedStructureLength"}},
        {ERASE,
         {"wOffsetToPhysicalDriveEraseState", "wOffsetToLogicalDriveEraseState", "wMaximumPhysicalDevicesSupported",
          "wMaximumLogicalDevicesSupported", "dwTotalStructureLength", "dwFixedStructureLength", "bSupportFlags",
          "bOptionFlags", "wPhysicalDriveEraseState", "wLogicalDriveEraseState"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(LAYOUTS[c.which]);
        // Without drives (the zero bytes would not matter otherwise: the
        // lists decide), and with drives whose bytes are zero.
        for (bool drives : {false, true}) {
            logicalDrives = drives ? std::vector<unsigned short>{0, 1} : std::vector<unsigned short>{};
            physicalDrives = logicalDrives;
            NodePtr const section = run(c.which);
            ASSERT_TRUE(section);
            EXPECT_EQ(names(section), c.members);
            std::size_t entryCount = 0;
            walk(section, [&](NodePtr const& node) { entryCount += node->first == Tree::ATTR_NAME_INDEX; });
            // Only existing drives get entries, whatever their bytes: the
            // surface status and expansion ability lists.
            std::size_t const expected =
                !drives ? 0 : c.which == SURFACE ? 2 * 8 : c.which == EXPANSION ? 2 : 0;
            // The surface status has eight fixed arrays with entries, so two drives give 16. The
            // expansion ability has one such array and gives 2. Maintenance and erase pick their
            // entries by non-zero bytes and not by the drive lists, so zero bytes give none there.
            EXPECT_EQ(entryCount, expected);
        }
    }
    // A surface status with data but no drives: still no entries.
    logicalDrives.clear();
    physicalDrives.clear();
    // This sets every seventh byte from 100 to 1395 and so puts data into the fixed arrays. The
    // fixed length field at 1430 stays 0, so no extended array appears.
    for (std::size_t at = 100; at < 1400; at += 7) {
        put(SURFACE, at, 0xFF, 1);
    }
    std::size_t entryCount = 0;
    walk(run(SURFACE), [&](NodePtr const& node) { entryCount += node->first == Tree::ATTR_NAME_INDEX; });
    EXPECT_EQ(entryCount, 0u);
}

// ---- Surface status ---------------------------------------------------------

TEST_F(StateDumps, SurfaceFixedArraysHoldEntriesOfExistingDrivesOnly)
{
    // Logical drive 9 is there to tell the arrays apart: it lies outside the one that covers
    // drives 0 to 7 but inside the larger ones.
    logicalDrives = {0, 1, 9};
    physicalDrives = {0, 5};
    NodePtr const section = run(SURFACE);
    ASSERT_TRUE(section);
    EXPECT_EQ(entries(section, "pdwCurrentBlock"), "0 5");
    EXPECT_EQ(entries(section, "pdwInconsistentBlock"), "L0 L1");  // drives 0 to 7 only
    for (char const* name : {"pdwSurfaceAnalysisPassTime", "pdwSurfaceAnalysisPassCount", "pwControllerResets",
                             "pdwBlocksReassigned", "pdwBigInconsistentBlock"}) {
        EXPECT_EQ(entries(section, name), "L0 L1 L9") << name;
    }
    EXPECT_EQ(entries(section, "pdwBigCurrentBlock"), "0 5");
    EXPECT_EQ(below(section, "pdwCurrentBlock").front(), "INDEX {ASSOCIATION={DEVICE_NUMBER=u16:0}, VALUE=u16:0}");
    EXPECT_EQ(below(section, "pdwInconsistentBlock").back(),
              "INDEX {ASSOCIATION={DRIVE_NUMBER=u16:1, TYPE=t:ATTR_VALUE_TYPE_LOGICAL_DRIVE}, VALUE=u16:1}");
    // Members without a drive use carry nothing.
    EXPECT_TRUE(below(section, "pbSurfaceAnalysisStatus").empty());

    // Eight drives per port: legacy index 7 is device 8 (7 % 7 + 1 * 8);
    // the big array's numbering is the controller's own.
    drivesPerPort = "8";
    // Device 7 has no place in the legacy numbering: index 6 stands for 6 % 7 + 0 * 8 = 6, and the
    // next index already for 8. The drives are given in descending order, but the entries come out
    // ascending.
    physicalDrives = {8, 7};
    NodePtr const ported = run(SURFACE);
    EXPECT_EQ(entries(ported, "pdwCurrentBlock"), "7>8");
    EXPECT_EQ(entries(ported, "pdwBigCurrentBlock"), "7 8");
}

TEST_F(StateDumps, SurfaceCurrentVolumeIsAssociatedOnlyWithExtendedDriveMaps)
{
    logicalDrives = {1};
    struct Case {
        bool extended;
        std::uint16_t volume;
        char const* association;  // null: none
    };
    // Volume 1 exists in the first two cases, so the difference between them comes from the drive
    // maps alone. In the last case the number is associated without a look at the existing drives.
    Case const cases[] = {
        {false, 1, nullptr},
        {true, 1, "{DRIVE_NUMBER=u16:1, TYPE=t:ATTR_VALUE_TYPE_LOGICAL_DRIVE}"},
        {true, 0xFFFF, "{DRIVE_NUMBER=u16:65535, TYPE=t:ATTR_VALUE_TYPE_LOGICAL_DRIVE}"},  // no such drive
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.volume);
        extendedDriveMaps = c.extended;
        // The assignment replaces the volume of the previous case; `put` would have added a second
        // patch for the same bytes.
        description.diagnostics.surfaceBytes = {{1390, le(c.volume, 2)}};
        NodePtr const volume = member(run(SURFACE), "wCurrentVolume");
        AttributeMap const attributes = DumpTree::attributesOf(*volume);
        auto const found = attributes.find(Tree::ATTR_NAME_ASSOCIATION);
        if (c.association == nullptr) {
            EXPECT_EQ(found, attributes.end());
        } else {
            ASSERT_NE(found, attributes.end());
            EXPECT_EQ(canonicalValue(found->second), c.association);
        }
        // The member's own entries stay.
        EXPECT_EQ(text(volume, Tree::ATTR_NAME_VALUE), c.volume == 1 ? "0x0001" : "0xFFFF");
        // The association sits in the member's own map and not in an index entry below it.
        EXPECT_TRUE(children(volume).empty());
    }
}

TEST_F(StateDumps, SurfaceExtendedArraysFollowTheFixedLength)
{
    struct Case {
        std::uint32_t fixedLength;
        Lines pseudoMembers;
    };
    // An array appears once the fixed length goes past the first byte of its offset field. The
    // first two fields start at 1394 and 1398 and the third at 1402, so 1394 shows none and 1400
    // shows two. The last field starts at 1442: a length of 1442 leaves it out, and 1443 brings it
    // in.
    std::vector<Case> const cases = {
        {0, {}},
        {1394, {}},
        {1400, {EXTENDED_SURFACE_ARRAYS[0], EXTENDED_SURFACE_ARRAYS[1]}},
        {1442, Lines(EXTENDED_SURFACE_ARRAYS.begin(), EXTENDED_SURFACE_ARRAYS.end() - 1)},
        {1443, EXTENDED_SURFACE_ARRAYS},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.fixedLength);
        description.diagnostics.surfaceBytes = {{1430, le(c.fixedLength, 4)}};
        EXPECT_EQ(names(run(SURFACE)), plus(SURFACE_MEMBERS, c.pseudoMembers));
    }
}

TEST_F(StateDumps, SurfaceExtendedArraysShowTheirElementsAndExistingDrives)
{
    logicalDrives = {0, 2};
    physicalDrives = {1, 3};
    // Four logical and four physical drives at most; five logical units on
    // the controller (the percentages' count). Each array at its own place
    // behind the fixed part, element i holding i + 1 (bytes 0x11 x (i+1)
    // for the wide ones).
    put(SURFACE, 1430, 1443, 4);
    // The field at 1426 limits the arrays of logical drives and the one at 1428 those of physical
    // drives. Both are 4 here, so the offsets and types have to tell the arrays apart.
    put(SURFACE, 1426, 4, 2);
    put(SURFACE, 1428, 4, 2);
    struct Row {
        std::size_t field;
        std::size_t offset;
        unsigned width;
        unsigned count;
    };
    // Each row gives where the array's offset is stored, the offset itself, the element width and
    // the element count. The offset fields are not contiguous: after 1418 they go on at 1434. The
    // last row has five elements because its count comes from the controller's logical units and
    // not from the maxima in the reply.
    Row const rows[] = {{1394, 2000, 2, 4}, {1398, 2100, 4, 4}, {1402, 2200, 4, 4}, {1406, 2300, 2, 4},
                        {1410, 2400, 4, 4}, {1414, 2500, 8, 4}, {1418, 2600, 8, 4}, {1434, 2700, 4, 4},
                        {1438, 2800, 4, 4}, {1442, 2900, 1, 5}};
    for (Row const& row : rows) {
        put(SURFACE, row.field, row.offset, 4);
        for (unsigned i = 0; i < row.count; ++i) {
            // In the second row, with offset 2100 and width 4, element 2 lies at 2108 and holds 3.
            put(SURFACE, row.offset + i * row.width, i + 1, row.width);
        }
    }
    // The limit of five logical units is what gives the percentages five elements, next to four in
    // the other arrays.
    NodePtr const section = run(SURFACE, 5, 128);
    ASSERT_TRUE(section);
    EXPECT_EQ(canonicalTree(member(section, "wExtendedSurfaceAnalysisStatus")),
              (Lines{"MEMBER {NAME=t:wExtendedSurfaceAnalysisStatus, OFFSET=u32:2000, SIZE=u64:4, "
                     "TYPE=t:WORD [], VALUE=t:0x0001 0x0002 0x0003 0x0004}"}));  // never entries
    // SIZE counts elements and not bytes: four QWORDs show as 4. The entries belong to physical
    // drives 1 and 3, so this array is indexed by device.
    EXPECT_EQ(canonicalTree(member(section, "qwExtendedCurrentBlock")),
              (Lines{"MEMBER {NAME=t:qwExtendedCurrentBlock, OFFSET=u32:2600, SIZE=u64:4, TYPE=t:QWORD [], "
                     "VALUE=t:0x0000000000000001 0x0000000000000002 0x0000000000000003 0x0000000000000004}",
                     "  INDEX {ASSOCIATION={DEVICE_NUMBER=u16:1}, VALUE=u16:1}",
                     "  INDEX {ASSOCIATION={DEVICE_NUMBER=u16:3}, VALUE=u16:3}"}));
    EXPECT_EQ(canonicalTree(member(section, "dwExtendedInitializationPercentComplete")).front(),
              "MEMBER {NAME=t:dwExtendedInitializationPercentComplete, OFFSET=u32:2900, SIZE=u64:5, "
              "TYPE=t:BYTE [], VALUE=t:0x01 0x02 0x03 0x04 0x05}");
    struct Expected {
        char const* name;
        char const* type;
        char const* entries;
    };
    // With logical drives 0 and 2 and physical drives 1 and 3 the two lists have no number in
    // common, so an array that used the wrong list would show at once.
    Expected const expected[] = {
        {"dwExtendedSurfaceAnalysisPassTime", "DWORD []", "L0 L2"},
        {"dwExtendedSurfaceAnalysisPassCount", "DWORD []", "L0 L2"},
        {"wExtendedControllerResets", "WORD []", "L0 L2"},
        {"dwExtendedBlocksReassigned", "DWORD []", "L0 L2"},
        {"qwExtendedInconsistentBlock", "QWORD []", "L0 L2"},
        {"dwVolumeParityInconsistenciesRepaired", "DWORD []", "L0 L2"},
        {"dwDriveParityInconsistenciesRepaired", "DWORD []", "1 3"},
        {"dwExtendedInitializationPercentComplete", "BYTE []", "L0 L2"},
    };
    for (Expected const& e : expected) {
        EXPECT_EQ(text(member(section, e.name), Tree::ATTR_NAME_TYPE), e.type) << e.name;
        EXPECT_EQ(entries(section, e.name), e.entries) << e.name;
    }

    // Maxima 0 (and no logical units): every pseudo-member empty, no entries.
    description.diagnostics.surfaceBytes = {{1430, le(1443, 4)}};
    // With both maxima and both unit limits 0, the arrays are still announced by the fixed length.
    // They must therefore appear as members, but with nothing in them.
    NodePtr const empty = run(SURFACE, 0, 0);
    for (std::string const& name : EXTENDED_SURFACE_ARRAYS) {
        NodePtr const pseudo = member(empty, name.c_str());
        EXPECT_EQ(text(pseudo, Tree::ATTR_NAME_SIZE), "0") << name;
        EXPECT_EQ(text(pseudo, Tree::ATTR_NAME_VALUE), "") << name;
        EXPECT_TRUE(children(pseudo).empty()) << name;
    }
}

TEST_F(StateDumps, SurfaceReplyLongerThanItsLayoutIsReadWholeByASecondSend)
{
    logicalDrives = {1};
    // The total length is larger than the 7168 bytes of the layout, and that is what makes a
    // second, longer read necessary.
    put(SURFACE, 1422, 8192, 4);  // total structure length
    put(SURFACE, 1430, 1400, 4);
    put(SURFACE, 1426, 3, 2);
    // The array starts at 8180, past the end of the layout, and its three DWORDs end at 8180 + 12
    // = 8192, the last byte of the long reply. A read that came back short would lose elements.
    put(SURFACE, 1398, 8180, 4);
    put(SURFACE, 8180, 0x11111111, 4);
    put(SURFACE, 8184, 0x22222222, 4);
    put(SURFACE, 8188, 0x33333333, 4);
    NodePtr const section = run(SURFACE);
    ASSERT_TRUE(section);
    // The log is filtered by opcode, so that other commands sent to the controller do not disturb
    // the count.
    std::vector<Sim::BmicCommand> const sent = [this] {
        std::vector<Sim::BmicCommand> found;
        for (Sim::BmicCommand const& command : ciss->BmicCommands()) {
            if (command.opcode == 0x70) {
                found.push_back(command);
            }
        }
        return found;
    }();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].transferLength, 8192);
    // The section keeps the layout's size; the data past it shows in the
    // pseudo-member only.
    EXPECT_EQ(text(section, Tree::ATTR_NAME_SIZE), "7168");
    // Three elements are shown, but only logical drive 1 exists, so there is a single entry.
    EXPECT_EQ(canonicalTree(member(section, "dwExtendedSurfaceAnalysisPassTime")),
              (Lines{"MEMBER {NAME=t:dwExtendedSurfaceAnalysisPassTime, OFFSET=u32:8180, SIZE=u64:3, TYPE=t:DWORD [], "
                     "VALUE=t:0x11111111 0x22222222 0x33333333}",
                     "  INDEX {ASSOCIATION={DRIVE_NUMBER=u16:1, TYPE=t:ATTR_VALUE_TYPE_LOGICAL_DRIVE}, VALUE=u16:1}"}));
}

// ---- Maintenance --------------------------------------------------------------

std::string flagBit(unsigned bit, char const* flag)
{
    // The two leading spaces are the indent of a node one level below the entry. A caller that
    // starts one level higher adds two more.
    return "  BIT_POSITION {META_VALUE=(ATTR_NAME_MAINTENANCE_FLAGS, t:ATTR_VALUE_MAINTENANCE_FLAGS_" +
           std::string(flag) + "), VALUE=u8:" + std::to_string(bit) + "}";
}

std::string driveEntry(unsigned n)
{
    // In the maintenance arrays the index and the device number are the same, so one argument
    // fills both.
    return "INDEX {ASSOCIATION={DEVICE_NUMBER=u16:" + std::to_string(n) + "}, VALUE=u16:" + std::to_string(n) + "}";
}

TEST_F(StateDumps, MaintenanceEntriesListEveryNonZeroFlagByteWithItsFlags)
{
    // A controller of sixteen drives: every one of the 256 legacy bytes
    // still counts.
    for (auto const& [drive, flags] : std::vector<std::pair<unsigned, unsigned>>{
             {1, 0x01}, {2, 0x07}, {3, 0x06}, {4, 0x08}, {5, 0xF8}, {200, 0x01}}) {
        // The flag bytes start at offset 8, behind two DWORDs, one byte for each drive number.
        put(MAINTENANCE, 8 + drive, flags, 1);
    }
    // No physical drives are placed at all: an entry depends on the byte being non-zero, not on a
    // drive being there. Drive 200 is beyond the limit of 16 units and is still listed.
    NodePtr const section = run(MAINTENANCE, 32, 16);
    ASSERT_TRUE(section);
    Lines lines;
    for (NodePtr const& entry : children(member(section, "pbMaintenanceFlags"))) {
        for (std::string const& line : canonicalTree(entry)) {
            lines.push_back(line);
        }
    }
    // Only bits 0 to 2 have names. 07h gives all three and 06h the two load tests, while 08h and
    // F8h have none of them set and give an entry without bits.
    EXPECT_EQ(lines, (Lines{driveEntry(1), flagBit(0, "BLINKING"),
                            driveEntry(2), flagBit(0, "BLINKING"), flagBit(1, "POWER_SUPPLY_LOAD_TEST_A_RUNNING"),
                            flagBit(2, "POWER_SUPPLY_LOAD_TEST_B_RUNNING"),
                            driveEntry(3), flagBit(1, "POWER_SUPPLY_LOAD_TEST_A_RUNNING"),
                            flagBit(2, "POWER_SUPPLY_LOAD_TEST_B_RUNNING"),
                            driveEntry(4),
                            driveEntry(5),
                            driveEntry(200), flagBit(0, "BLINKING")}));
    EXPECT_EQ(names(section).back(), "dwFixedStructureLength");  // no pseudo-member
}

TEST_F(StateDumps, MaintenanceExtendedFlagsNeedMoreThan128Drives)
{
    put(MAINTENANCE, 8 + 3, 0x01, 1);
    // The word at 264 is the offset of the extended flags, which puts drive 3 at byte 303 and
    // drive 128 at byte 428.
    put(MAINTENANCE, 264, 300, 2);
    put(MAINTENANCE, 300 + 3, 0x02, 1);
    put(MAINTENANCE, 300 + 128, 0x04, 1);
    // With exactly 128 units the extended array is left out, although its offset and bytes are in
    // the reply.
    NodePtr const fixed = run(MAINTENANCE, 32, 128);
    EXPECT_EQ(names(fixed).back(), "dwFixedStructureLength");

    // One unit more brings the array in. Drive 128 is then the last of its 129 elements.
    NodePtr const section = run(MAINTENANCE, 32, 129);
    ASSERT_TRUE(section);
    NodePtr const extended = member(section, "bExtendedMaintenanceFlags");
    Lines const lines = canonicalTree(extended);
    ASSERT_EQ(lines.size(), 5u);
    // The line is cut before the value, which would list all 129 bytes.
    EXPECT_EQ(lines[0].substr(0, lines[0].find(", VALUE=")),
              "MEMBER {NAME=t:bExtendedMaintenanceFlags, OFFSET=u16:300, SIZE=u64:129, TYPE=t:BYTE []");
    // The extra spaces are there because the tree is printed from the member and not from the
    // entry.
    EXPECT_EQ(Lines(lines.begin() + 1, lines.end()),
              (Lines{"  " + driveEntry(3), "  " + flagBit(1, "POWER_SUPPLY_LOAD_TEST_A_RUNNING"),
                     "  " + driveEntry(128), "  " + flagBit(2, "POWER_SUPPLY_LOAD_TEST_B_RUNNING")}));
    // Drive 3 is listed in both places.
    EXPECT_EQ(entries(section, "pbMaintenanceFlags"), "3");
}

// ---- Expansion ability ----------------------------------------------------------

std::string support(unsigned bit, char const* value, bool informational)
{
    // The value's name is followed by a status only when the bit is marked informational, and the
    // status stands before the bit number.
    return std::string("BIT_POSITION {META_VALUE=(ATTR_NAME_SUPPORT_FLAG, t:ATTR_VALUE_SUPPORT_FLAG_") + value + ")" +
           (informational ? ", STATUS=t:ATTR_VALUE_STATUS_INFORMATIONAL" : "") + ", VALUE=u8:" + std::to_string(bit) +
           "}";
}

TEST_F(StateDumps, ExpansionSupportBitsAreAlwaysAllSix)
{
    // A clear bit is annotated too, with its own name. The first four are informational when
    // clear; bits 4 and 5 carry no status in either state.
    Lines const clear = {support(0, "VOLUME_EXPANSION_NOT_SUPPORTED", true),
                         support(1, "STRIPE_SIZE_MIGRATION_NOT_SUPPORTED", true),
                         support(2, "RAID_LEVEL_MIGRATION_NOT_SUPPORTED", true),
                         support(3, "LOGICAL_DRIVE_EXTENSION_NOT_SUPPORTED", true),
                         support(4, "EXPANSION_MEMORY_SIZE_FIELD_NOT_APPLICABLE", false),
                         support(5, "TRANSFORMATION_USING_DRIVES_NOT_SUPPORTED", false)};
    Lines const set = {support(0, "VOLUME_EXPANSION_SUPPORTED", false),
                       support(1, "STRIPE_SIZE_MIGRATION_SUPPORTED", false),
                       support(2, "RAID_LEVEL_MIGRATION_SUPPORTED", false),
                       support(3, "LOGICAL_DRIVE_EXTENSION_SUPPORTED", false),
                       support(4, "EXPANSION_MEMORY_SIZE_FIELD_APPLICABLE", false),
                       support(5, "TRANSFORMATION_USING_DRIVES_SUPPORTED", false)};
    // FFFFFFC0h sets every bit but the lowest six, so it must read the same as 0: higher bits add
    // no line and change none.
    for (auto const& [flags, expected] :
         std::vector<std::pair<std::uint32_t, Lines>>{{0, clear}, {0x3F, set}, {0xFFFFFFC0u, clear}}) {
        SCOPED_TRACE(flags);
        description.information.expansionFlags = flags;
        EXPECT_EQ(below(run(EXPANSION), "dwSupportFlags"), expected);
    }
}

std::string capability(unsigned drive, char const* status, bool informational)
{
    return "INDEX {ASSOCIATION={DRIVE_NUMBER=u16:" + std::to_string(drive) +
           ", TYPE=t:ATTR_VALUE_TYPE_LOGICAL_DRIVE}, META_VALUE=(ATTR_NAME_TRANSFORMATION_CAPABILITY_STATUS, "
           "t:ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_" +
           status + ")" + (informational ? ", STATUS=t:ATTR_VALUE_STATUS_INFORMATIONAL" : "") +
           ", VALUE=u16:" + std::to_string(drive) + "}";
}

TEST_F(StateDumps, ExpansionEntriesCarryTheCodesOfListedDrives)
{
    logicalDrives = {5, 0, 1, 2};
    // Drive 7 has code 3 but is not among the logical drives, so its byte must not give an entry.
    // Drive 2 has code 9, which has no name of its own.
    for (auto const& [drive, code] : std::vector<std::pair<unsigned, unsigned>>{{0, 0}, {5, 2}, {7, 3}, {1, 1}, {2, 9}}) {
        put(EXPANSION, 8 + drive, code, 1);
    }
    // The entries are ascending although the drives were given as 5, 0, 1, 2. Code 9 also gives
    // "OK", but with the informational status, which tells it from the real code 0. Code 1 has a
    // name and no status.
    EXPECT_EQ(below(run(EXPANSION), "pbTransformationCapabilityStatus"),
              (Lines{capability(0, "OK", false), capability(1, "DRIVE_NOT_CONFIGURED", false),
                     capability(2, "OK", true), capability(5, "DRIVE_FAILED", true)}));
    logicalDrives.clear();
    EXPECT_TRUE(below(run(EXPANSION), "pbTransformationCapabilityStatus").empty());
}

TEST_F(StateDumps, ExpansionExtendedCodesNeedMoreThan32DrivesAndAPlaceInsideTheStructure)
{
    logicalDrives = {3, 40};
    struct Case {
        unsigned short units;
        std::uint16_t offset;
        std::uint32_t total;
        bool extended;
    };
    // The extended codes need more than 32 units, an offset other than 0, and room: 52 + 64 = 116
    // has to fit into the total length. A total of 115 is one byte short. Each of the last three
    // cases breaks one of these conditions.
    Case const cases[] = {
        {64, 52, 116, true}, {64, 52, 115, false}, {64, 0, 116, false}, {32, 52, 116, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.units) + " units, offset " + std::to_string(c.offset) + ", total " +
                     std::to_string(c.total));
        // The fixed codes start at 8 and the extended ones at 52. Drive 3 has code 1 in the first
        // and 3 in the second, so the test can see which array a value came from.
        description.diagnostics.expansionBytes = {
            {40, le(c.offset, 2)}, {42, le(64, 2)}, {44, le(c.total, 4)}, {8 + 3, {1}}, {52 + 3, {3}}, {52 + 40, {2}}};
        NodePtr const section = run(EXPANSION, c.units, 128);
        ASSERT_TRUE(section);
        EXPECT_EQ(names(section).back(),
                  c.extended ? "bExtendedTransformationCapabilityStatus" : "dwFixedStructureLength");
        // Drive 40 is missing here because the fixed array has 32 elements: it runs from byte 8 to
        // the offset field at 40. The same line is expected whether or not the extended array
        // exists.
        EXPECT_EQ(below(section, "pbTransformationCapabilityStatus"),
                  (Lines{capability(3, "DRIVE_NOT_CONFIGURED", false)}));
        if (c.extended) {
            NodePtr const pseudo = member(section, "bExtendedTransformationCapabilityStatus");
            EXPECT_EQ(text(pseudo, Tree::ATTR_NAME_SIZE), "64");
            // The offset keeps the width of its field, a WORD here and in the maintenance reply,
            // and a DWORD in the surface and erase replies.
            EXPECT_EQ(offsetOf(pseudo), "u16:52");
            EXPECT_EQ(below(section, "bExtendedTransformationCapabilityStatus"),
                      (Lines{capability(3, "NO_RESERVED_SECTORS", true), capability(40, "DRIVE_FAILED", true)}));
        }
    }
}

// ---- Erase progress -----------------------------------------------------------------

TEST_F(StateDumps, EraseStatesOfBothArraysAsPseudoMembersWithNonZeroEntries)
{
    // The physical states start right behind the 1024 bytes of the layout. Four WORDs take them to
    // 1024 + 8 = 1032, which is the total length written at 12.
    put(ERASE, 0, 1024, 4);
    put(ERASE, 8, 4, 2);
    put(ERASE, 12, 1032, 4);
    put(ERASE, 16, 1024, 4);
    // Element 2 lies at 1024 + 2 * 2 = 1028.
    put(ERASE, 1024 + 2 * 2, 0x0003, 2);
    physicalDrives = {2};
    NodePtr const section = run(ERASE);
    ASSERT_TRUE(section);
    Lines lines = canonicalTree(section);
    // The last three lines are kept: the physical array, its one entry and the empty logical
    // array. The fixed members before them are of no interest here.
    lines.erase(lines.begin(), lines.end() - 3);
    EXPECT_EQ(lines,
              (Lines{"  MEMBER {NAME=t:wPhysicalDriveEraseState, OFFSET=u32:1024, SIZE=u64:4, TYPE=t:WORD [], "
                     "VALUE=t:0x0000 0x0000 0x0003 0x0000}",
                     "    INDEX {ASSOCIATION={DEVICE_NUMBER=u16:2}, META_VALUE=(ATTR_NAME_ERASE_STATUS, t:0x0003), "
                     "VALUE=u16:2}",
                     "  MEMBER {NAME=t:wLogicalDriveEraseState, OFFSET=u32:0, SIZE=u64:0, TYPE=t:WORD [], VALUE=t:}"}));

    // A logical drive's state: the same meta name, the logical association.
    description.diagnostics.eraseProgressBytes = {
        {4, le(100, 4)}, {10, le(2, 2)}, {16, le(24, 4)}, {100 + 2, le(0x0110, 2)}};
    // The logical states start at 100, so the WORD at 102 is element 1. The state is shown as its
    // raw code and has no name. No logical drive is placed: the non-zero state is enough for the
    // entry.
    EXPECT_EQ(below(run(ERASE), "wLogicalDriveEraseState"),
              (Lines{"INDEX {ASSOCIATION={DRIVE_NUMBER=u16:1, TYPE=t:ATTR_VALUE_TYPE_LOGICAL_DRIVE}, "
                     "META_VALUE=(ATTR_NAME_ERASE_STATUS, t:0x0110), VALUE=u16:1}"}));
}

TEST_F(StateDumps, EraseArraysNeedTheFixedLengthToReachTheirOffsetFields)
{
    struct Case {
        std::uint32_t fixedLength;
        char const* physicalSize;
        char const* logicalSize;
    };
    // The two offset fields start at 0 and 4, and a field counts as reached when the fixed length
    // goes past its first byte. A length of 3 therefore gives the physical array alone, and 5
    // gives both.
    Case const cases[] = {{0, "0", "0"}, {3, "2", "0"}, {5, "2", "2"}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.fixedLength);
        // The first state of both arrays is non-zero, so an array that is present has two elements
        // and exactly one entry.
        description.diagnostics.eraseProgressBytes = {{0, le(200, 4)},  {4, le(300, 4)},  {8, le(2, 2)},
                                                      {10, le(2, 2)},   {16, le(c.fixedLength, 4)},
                                                      {200, le(1, 2)},  {300, le(1, 2)}};
        NodePtr const section = run(ERASE);
        NodePtr const physical = member(section, "wPhysicalDriveEraseState");
        NodePtr const logical = member(section, "wLogicalDriveEraseState");
        EXPECT_EQ(text(physical, Tree::ATTR_NAME_SIZE), c.physicalSize);
        EXPECT_EQ(text(logical, Tree::ATTR_NAME_SIZE), c.logicalSize);
        // One side is made a `std::string` because two character pointers would compare by address
        // and not by text.
        EXPECT_EQ(children(physical).size(), c.physicalSize == std::string("2") ? 1u : 0u);
        EXPECT_EQ(children(logical).size(), c.logicalSize == std::string("2") ? 1u : 0u);
        // The offsets show even for an array that is not there.
        EXPECT_EQ(offsetOf(logical), "u32:300");
    }
}

// ---- Bounds ---------------------------------------------------------------------------

TEST_F(StateDumps, ExtendedArraysKeepOnlyWholeElementsInsideTheReply)
{
    // Surface: a count over the reply's end is cut to whole elements, an
    // offset at or past the end gives an empty array, the largest maxima
    // stay inside.
    logicalDrives = {0, 1};
    physicalDrives = {0};
    put(SURFACE, 1430, 1443, 4);
    // Both maxima are the largest a WORD can hold, so the counts below are decided by the end of
    // the 7168-byte reply.
    put(SURFACE, 1426, 0xFFFF, 2);
    put(SURFACE, 1428, 0xFFFF, 2);
    put(SURFACE, 1398, 7168 - 10, 4);   // two whole DWORDs and a half
    put(SURFACE, 1402, 7168, 4);        // at the end
    // If the end of this array were computed in 32 bits, it would wrap round to a small number and
    // seem to lie inside the reply.
    put(SURFACE, 1406, 0xFFFFFFFFu, 4); // far past it
    // 7168 - 7000 = 168 bytes are left, which is 21 elements of 8 bytes.
    put(SURFACE, 1418, 7000, 4);        // QWORDs: 21 whole ones
    put(SURFACE, 1442, 7160, 4);        // bytes: 8 of 65535 units
    NodePtr const surface = run(SURFACE, 0xFFFF, 0xFFFF);
    ASSERT_TRUE(surface);
    auto const size = [&](char const* name) { return text(member(surface, name), Tree::ATTR_NAME_SIZE); };
    EXPECT_EQ(size("dwExtendedSurfaceAnalysisPassTime"), "2");
    // Drives 0 and 1 both lie below the two elements that were kept, so both have an entry.
    EXPECT_EQ(entries(surface, "dwExtendedSurfaceAnalysisPassTime"), "L0 L1");
    EXPECT_EQ(size("dwExtendedSurfaceAnalysisPassCount"), "0");
    EXPECT_EQ(size("wExtendedControllerResets"), "0");
    EXPECT_EQ(size("qwExtendedCurrentBlock"), "21");
    EXPECT_EQ(size("dwExtendedInitializationPercentComplete"), "8");
    // The offset is shown as the reply gave it, even though the array is empty because of it.
    EXPECT_EQ(offsetOf(member(surface, "wExtendedControllerResets")),
              "u32:4294967295");

    // Maintenance: 65535 units from near the end of a 512-byte reply.
    put(MAINTENANCE, 264, 510, 2);
    // The flags start at 510, so two bytes are left of 512, and byte 511 is the flag of drive 1.
    put(MAINTENANCE, 511, 0x01, 1);
    NodePtr const maintenance = run(MAINTENANCE, 32, 0xFFFF);
    EXPECT_EQ(text(member(maintenance, "bExtendedMaintenanceFlags"), Tree::ATTR_NAME_SIZE), "2");
    EXPECT_EQ(entries(maintenance, "bExtendedMaintenanceFlags"), "1");

    // Expansion: the structure's own fields allow a place its reply does not hold.
    description.diagnostics.expansionBytes = {{40, le(500, 2)}, {42, le(1, 2)}, {44, le(512, 4)}};
    // The place check passes with the reply's own maximum of 1, as 500 + 1 is below 512. The
    // element count comes from the 65535 units of the controller and is cut to 512 - 500 = 12.
    EXPECT_EQ(text(member(run(EXPANSION, 0xFFFF, 128), "bExtendedTransformationCapabilityStatus"),
                   Tree::ATTR_NAME_SIZE),
              "12");

    // Erase: 65535 states from offset 1000 of a 1024-byte reply.
    description.diagnostics.eraseProgressBytes = {{0, le(1000, 4)}, {8, le(0xFFFF, 2)}, {16, le(24, 4)},
                                                  {1022, le(7, 2)}};
    physicalDrives.clear();
    NodePtr const erase = run(ERASE);
    // 24 bytes are left from offset 1000, which is 12 WORDs. The one at 1022 is element 11, the
    // last whole one, and it is listed although no drive is placed.
    EXPECT_EQ(text(member(erase, "wPhysicalDriveEraseState"), Tree::ATTR_NAME_SIZE), "12");
    EXPECT_EQ(entries(erase, "wPhysicalDriveEraseState"), "11");
}

// ---- Through the controller dump ------------------------------------------------

TEST_F(StateDumps, TheControllerDumpWritesTheStateSectionsInItsOrderForItsDrives)
{
    logicalDrives = {1, 3};
    physicalDrives = {0, 6};
    // Drive 6 has a flag and drive 0 has none, so the maintenance section must list 6 alone, while
    // the surface status lists both.
    put(MAINTENANCE, 8 + 6, 0x01, 1);
    put(ERASE, 16, 24, 4);
    put(ERASE, 0, 100, 4);
    put(ERASE, 8, 8, 2);
    // The erase states start at 100, so drive 6 has the WORD at 112.
    put(ERASE, 100 + 2 * 6, 0x0002, 2);
    description.information.expansionFlags = 0x01;
    run(MAINTENANCE);  // places the drives and the answers
    for (auto const& [name, value] :
         {std::pair{AC::ATTR_NAME_DRIVE_ERASE_SUPPORTED, AC::ATTR_VALUE_DRIVE_ERASE_SUPPORTED_TRUE},
          std::pair{AC::ATTR_NAME_LOGICAL_DRIVE_ERASE_SUPPORTED, AC::ATTR_VALUE_LOGICAL_DRIVE_ERASE_SUPPORTED_TRUE}}) {
        // These go onto the controller that `run` left behind. They could not be set earlier,
        // because `run` builds a new controller.
        LogicalTree::put(controller, name, Core::AttributeValue(value));
    }
    // The full dump makes its own root and hands it back as a public value of the result, so
    // `root` of the fixture is not used from here on.
    Core::OperationReturn const result = reader.visit(dynamic_cast<Schema::ArrayController&>(*controller));
    NodePtr const dumpRoot = result.getPublicValueFor(Tree::ATTR_NAME_DIAGNOSTIC_DATA).getAs<NodePtr>();
    Lines sections;
    std::map<std::string, NodePtr> byName;
    for (NodePtr const& child : children(dumpRoot)) {
        std::string const name = text(child, Tree::ATTR_NAME_NAME);
        for (char const* layout : LAYOUTS) {
            if (name == layout) {
                // The list takes a name each time it occurs, while the map keeps one node for it.
                // A section written twice would therefore show in the comparison of the list.
                sections.push_back(name);
                byName[name] = child;
            }
        }
    }
    EXPECT_EQ(sections, (Lines{"MAINTENANCE_OPERATION", "SURFACE_STATUS", "SENSE_EXPANSION_ABILITY", "ERASE_STATE"}));
    // Looking up a missing name with `[]` would add a null node, so the four sections are asserted
    // before they are used.
    ASSERT_EQ(byName.size(), 4u);
    EXPECT_EQ(entries(byName["MAINTENANCE_OPERATION"], "pbMaintenanceFlags"), "6");
    EXPECT_EQ(entries(byName["SURFACE_STATUS"], "pdwBigCurrentBlock"), "0 6");
    EXPECT_EQ(entries(byName["SURFACE_STATUS"], "pdwSurfaceAnalysisPassTime"), "L1 L3");
    EXPECT_EQ(entries(byName["SENSE_EXPANSION_ABILITY"], "pbTransformationCapabilityStatus"), "L1 L3");
    EXPECT_EQ(below(byName["SENSE_EXPANSION_ABILITY"], "dwSupportFlags").front(),
              support(0, "VOLUME_EXPANSION_SUPPORTED", false));
    EXPECT_EQ(entries(byName["ERASE_STATE"], "wPhysicalDriveEraseState"), "6");
}

// A number is listed only by its own decimal text: the list's other items
// name no drive.
TEST(StateDumpEntries, ListedNumbersAreTheItemsThatAreANumbersOwnText)
{
    Common::CompoundList list(true);
    for (char const* item : {"130", "7", "0", "007", "-1", "+3", " 5", "5 ", "x", "", "7", "65536",
                             "18446744073709551615", "18446744073709551616", "99999999999999999999999"}) {
        list.Add(item);
    }
    // The result is ascending and names 7 once although it was added twice. The largest 64-bit
    // number is kept and the next one is dropped, as it no longer fits. Leading zeros, signs,
    // blanks and the empty item are not a number's own text.
    EXPECT_EQ(StateDump::listedNumbers(list),
              (std::vector<std::uint64_t>{0, 7, 130, 65536, 18446744073709551615ull}));
    EXPECT_TRUE(StateDump::listedNumbers(Common::CompoundList(false)).empty());
}

// Entries from a rule's candidates are the ones asking every element gives:
// the listed drives below the count, ascending, none past 65535.
TEST(StateDumpEntries, CandidatesGiveTheEntriesOfAskingEveryElement)
{
    Common::CompoundList list(false);
    for (char const* item : {"40", "3", "0", "007", "65535", "70000"}) {
        list.Add(item);
    }
    // Runs the same rule with or without candidates. `selected` is set in both cases, so the
    // candidates can only change how the elements are found, not which ones are right.
    auto const indexes = [&list](std::uint64_t count, bool withCandidates) {
        StateDump::EntryRule rule;
        rule.selected = [&list](std::uint64_t i) { return StateDump::isListed(list, i); };
        rule.association = [](std::uint16_t i) { return deviceNumberAssociationBig(i); };
        if (withCandidates) {
            // The candidates come from the same list that `selected` asks; if the two came from
            // different lists, the results could differ.
            rule.candidates = StateDump::listedNumbers(list);
        }
        NodePtr const member = DumpTree::newNode(Tree::ATTR_NAME_MEMBER, DumpTree::AttributeMap());
        StateDump::addIndexedEntries(member, count, rule);
        Lines found;
        for (NodePtr const& entry : children(member)) {
            found.push_back(text(entry, Tree::ATTR_NAME_VALUE));
        }
        return found;
    };
    struct Case {
        std::uint64_t count;
        Lines expected;
    };
    // The count is an exclusive limit: 3 leaves out drive 3, and 41 is the first count that takes
    // in 40. With 1 << 20 elements 70000 lies below the count but is still left out, because an
    // index has to fit into 16 bits. "007" gives no entry for 7.
    for (Case const& c : {Case{0, {}}, Case{3, {"0"}}, Case{41, {"0", "3", "40"}},
                          Case{1u << 20, {"0", "3", "40", "65535"}}}) {
        EXPECT_EQ(indexes(c.count, true), c.expected) << c.count;
        EXPECT_EQ(indexes(c.count, false), c.expected) << c.count;
    }
}

}  // namespace

}  // namespace ControllerStateDumpTest
