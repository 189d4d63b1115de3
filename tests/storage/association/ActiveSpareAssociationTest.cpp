// Active spares: which drive each spare stands in for, as logical drive
// status (12h) reports it, and the links and commands that follow.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "storage/AssociationTestSupport.h"
#include "storage/SchemaTestDevices.h"
#include "storage/SimulatedControllerTree.h"
#include "storage/TypedDevice.h"
#include "command/cache/CommandCache.h"
#include "core/operations/FilterReturn.h"
#include "sim/drivers/Bytes.h"
#include "sim/controllers/SimulatedArrayController.h"
#include "sim/controllers/SimulatedDriveConfiguration.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/association/AssociationPhysicalDrivePhysicalDrive.h"
#include "storage/association/GetActiveSpareForList.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/AssociationVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"

namespace ActiveSpareAssociationTest {

namespace {

using namespace AssociationTest;
using namespace LogicalTree;
using AssociationTest::DevicePtr;
using Operations::ActiveSpareTable;
using Schema::PhysicalDrive;
namespace AC = Interface::StorageMod::ArrayController;
namespace PD = Interface::StorageMod::PhysicalDrive;

// Size of the whole buffer each table case fills; a case's own size may be smaller, which is how a
// short answer is played.
constexpr std::size_t STATUS_SIZE = 3584;

// Flattens the table into pairs that gtest can compare and print. The table's iteration order is
// kept, so an expected list must be written in that order, here by rising spare number.
std::vector<std::pair<std::uint16_t, std::uint16_t>> entriesOf(ActiveSpareTable const& table)
{
    std::vector<std::pair<std::uint16_t, std::uint16_t>> entries;
    for (auto it = table.begin(); it != table.end(); ++it) {
        entries.emplace_back(it->first, it->second);
    }
    return entries;
}

// Each case fills a full buffer and then tells the parser how much of it counts. Data beyond the
// stated size is therefore really there, and a parser that read too far would return extra entries
// and fail instead of finding zeros.
TEST(ActiveSparesOf, ReadsOnlyInsideTheAnswer)
{
    using Entries = std::vector<std::pair<std::uint16_t, std::uint16_t>>;
    struct Case {
        char const* what;
        std::uint16_t units;
        std::size_t size;
        // Used only above 128 units; the fixed layout leaves them 0 and takes its positions from
        // constants.
        std::uint16_t bitmapAt, entriesAt;  // extended layout: the offset words
        std::vector<std::uint16_t> spares;  // bits set
        Entries expected;
    };
    // The short cases sit on exact edges. The fixed bitmap fills bytes 827 to 842, so a size of
    // 842 lacks its last byte and yields nothing, even though spare 4's bit is in byte 827. With
    // 848 bytes, spare 4's entry at 847 is the last one inside and spare 5's at 848 is out. A size
    // of 1013 cuts the second offset word, at 1012 and 1013, in half. With 129 units, bits 128 and
    // 130 share a byte, and only the first counts.
    std::vector<Case> const cases = {
        {"fixed areas", 128, STATUS_SIZE, 0, 0, {4, 127}, {{4, 1}, {127, 2}}},
        {"a short answer holds no bitmap", 128, 842, 0, 0, {4}, {}},
        {"a short answer cuts the entries", 128, 848, 0, 0, {4, 5}, {{4, 1}}},
        {"extended areas", 300, STATUS_SIZE, 2048, 2100, {4, 260}, {{4, 1}, {260, 0x181}}},
        {"a bit at or past the unit count", 129, STATUS_SIZE, 2048, 2100, {128, 130}, {{128, 129}}},
        {"a bitmap past the answer", 300, STATUS_SIZE, STATUS_SIZE - 10, 2100, {4}, {}},
        {"entries past the answer", 300, STATUS_SIZE, 2048, STATUS_SIZE - 9, {0, 4}, {{0, 7}}},
        {"offset words past the answer", 300, 1013, 0, 0, {4}, {}},
    };
    for (Case const& c : cases) {
        std::vector<std::uint8_t> status(STATUS_SIZE, 0);
        // 128 units is the last count that uses the fixed layout, where 16 bitmap bytes run from
        // 827 up to the entries at 843. Above that, positions come from the offset words and
        // entries grow to two bytes.
        bool const extended = c.units > 128;
        std::size_t const bitmap = extended ? c.bitmapAt : 827;
        std::size_t const entries = extended ? c.entriesAt : 843;
        std::size_t const width = extended ? 2 : 1;
        if (extended) {
            Sim::PutLE(status.data(), 1008, c.bitmapAt, 2);
            Sim::PutLE(status.data(), 1012, c.entriesAt, 2);
        }
        for (std::uint16_t spare : c.spares) {
            if (bitmap + spare / 8 < status.size()) {
                // Bits count from the lowest in each byte: spare 260 is bit 4 of bitmap byte 32.
                status[bitmap + spare / 8] |= static_cast<std::uint8_t>(1u << (spare % 8));
            }
        }
        // Entry n holds the number 2 for drive 127, 0x181 for 260, 129 for
        // 128, 7 for 0, else 1.
        for (std::uint16_t spare : c.spares) {
            // 0x181 doesn't fit in one byte, so a parser that read narrow entries from the
            // extended layout would be caught.
            std::uint16_t const replaced = spare == 127 ? 2 : spare == 260 ? 0x181 : spare == 128 ? 129 : spare == 0 ? 7 : 1;
            std::size_t const at = entries + width * spare;
            // Drops an entry that would run over the buffer. With entries at 3575, spare 4 starts
            // at 3583 and would need byte 3584, so just spare 0's entry is written.
            if (at + width <= status.size()) {
                Sim::PutLE(status.data(), at, replaced, width);
            }
        }
        EXPECT_EQ(entriesOf(Operations::ActiveSparesOf(status.data(), c.size, c.units)), c.expected) << c.what;
    }
}

// Builds a controller with drives and scripted status answers, so a test can check both the links
// made and the number of commands sent. Add the physical drives and logical drives first, then run
// the operation.
class ActiveSpares : public StorageTest::SimulatedControllerTree {
protected:
    // Runs even when an assertion ends a test early, so a test that turned the cache on doesn't
    // change the command counts of the next.
    ~ActiveSpares() override { SetCommandCacheState(false); }

    // Without a parent the drive goes under the fixture's own controller; a test with a second
    // controller must pass it.
    DevicePtr physicalDrive(unsigned short number, PhysicalDrive::EnDriveType type,
                            DevicePtr const& parent = DevicePtr())
    {
        DevicePtr const created(new PhysicalDrive("", number, type));
        (parent ? parent : controller)->receive(created);
        return created;
    }

    // Logical drive `number` of array 0, whose 12h answer names `spares`.
    DevicePtr logicalDrive(unsigned short number, std::map<std::uint16_t, std::uint16_t> const& spares,
                           std::uint16_t units = 128, DevicePtr const& owner = DevicePtr())
    {
        DevicePtr const parent = owner ? owner : controller;
        // Logical drives on the same parent share one array; a different parent gets a new one, so
        // a drive isn't hung under the wrong controller.
        if (!array0 || array0->pParent() != parent) {
            array0 = DevicePtr(newArray(0, {1, 2, 3}));
            parent->receive(array0);
        }
        Sim::ArrayControllerDescription description;
        description.maxPhysicalUnits = units;
        Sim::LogicalDriveDescription answer;
        answer.number = number;
        // The map gives both the list of active spares and the drive each replaces, so the two
        // can't disagree.
        for (auto const& [spare, replaced] : spares) {
            answer.activeSpares.push_back(spare);
        }
        answer.spareToReplace = spares;
        // Stored under the same key that statusReads() counts, so a test can tell which logical
        // drive was asked.
        bmic->SetAnswer(Sim::LogicalDriveKey(0x12, number), Sim::LogicalDriveStatusImage(description, answer));
        return addDrive(array0, number);
    }

    // A running total since the fixture was built; a second run adds to it.
    unsigned statusReads(unsigned short number) const { return bmic->Count(Sim::LogicalDriveKey(0x12, number)); }

    DevicePtr array0;
};

// Fixes the order of the checks as well as their results: with a count of "0" the tape drive is
// refused for the controller, and its type matters only once the count is "2".
TEST_F(ActiveSpares, FilterKeepsItToSparesOfAConfiguredController)
{
    namespace Reason = Interface::MIRTMod::UnavailableOperationReason;
    DevicePtr const data = physicalDrive(1, PhysicalDrive::DRIVE_TYPE_DATA);
    DevicePtr const spare = physicalDrive(4, PhysicalDrive::DRIVE_TYPE_SPARE);
    DevicePtr const other = SchemaTest::attach(controller, StorageTest::typed("ATTR_VALUE_TYPE_TAPE_DRIVE", "tape"));
    // This refusal carries no comment, so its expected text ends right after the bar.
    std::string const notConfigured =
        Interface::StorageMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED;
    std::string const notApplicable = Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
    struct Case {
        char const* count;  // null: absent
        DevicePtr device;
        std::string answer;
    };
    std::vector<Case> const cases = {
        {nullptr, spare, notConfigured + "|"},
        {"0", spare, notConfigured + "|"},
        {"0", other, notConfigured + "|"},
        {"2", other,
         notApplicable + "|Device is not a physical drive - ATTR_NAME_TYPE == ATTR_VALUE_TYPE_PHYSICAL_DRIVE"},
        {"2", data, notApplicable + "|Device is not a spare drive - ATTR_NAME_DRIVE_TYPE != ATTR_VALUE_DRIVE_TYPE_SPARE"},
        {"2", spare, ""},
    };
    Operations::AssociationPhysicalDrivePhysicalDrive const operation;
    for (Case const& c : cases) {
        // Removes the value left by the previous case; otherwise a null count would not mean
        // absent.
        controller->Clear(AC::ATTR_NAME_LOGICAL_DRIVE_COUNT);
        if (c.count != nullptr) {
            StorageTest::put(controller, AC::ATTR_NAME_LOGICAL_DRIVE_COUNT, c.count);
        }
        Core::FilterReturn const answer = operation.pFilterImpl()->applyImpl(c.device);
        // An allowed device gives an empty string and a refused one its reason, a bar and the
        // comment, so one comparison covers both outcomes.
        std::string const text =
            answer.isAllowed() ? std::string()
                               : answer.getValueFor(Reason::ATTR_NAME_UNAVAILABLE_REASON) + "|" +
                                     answer.getValueFor(Core::FilterReturn::ATTR_NAME_UNAVAILABLE_REASON_COMMENT);
        EXPECT_EQ(text, c.answer) << (c.count ? c.count : "absent") << " " << c.device->toString();
    }
}

// One spare can stand in for several drives: logical drive 0 has spare 4 replacing drive 1,
// logical drive 1 has it replacing drive 2. The link must show from both ends, while drive 3, a
// data drive no answer names, stays unlinked.
TEST_F(ActiveSpares, SpareLinkedToTheDrivesItReplacesAcrossLogicalDrives)
{
    DevicePtr const d1 = physicalDrive(1, PhysicalDrive::DRIVE_TYPE_DATA);
    DevicePtr const d2 = physicalDrive(2, PhysicalDrive::DRIVE_TYPE_DATA);
    DevicePtr const d3 = physicalDrive(3, PhysicalDrive::DRIVE_TYPE_DATA);
    DevicePtr const spare = physicalDrive(4, PhysicalDrive::DRIVE_TYPE_SPARE);
    physicalDrive(5, PhysicalDrive::DRIVE_TYPE_UNASSIGNED);
    DevicePtr const idle = physicalDrive(6, PhysicalDrive::DRIVE_TYPE_SPARE);
    logicalDrive(0, {{4, 1}});
    logicalDrive(1, {{4, 2}});

    run<Operations::AssociationPhysicalDrivePhysicalDrive>(spare);
    run<Operations::AssociationPhysicalDrivePhysicalDrive>(idle);
    EXPECT_EQ(linked(spare, PD::ASSOCIATION_ACTIVE_SPARE), (Ids{d1->toString(), d2->toString()}));
    EXPECT_EQ(linked(d1, PD::ASSOCIATION_ACTIVE_SPARE), Ids{spare->toString()});
    EXPECT_EQ(linked(d2, PD::ASSOCIATION_ACTIVE_SPARE), Ids{spare->toString()});
    EXPECT_FALSE(d3->hasAssociation(PD::ASSOCIATION_ACTIVE_SPARE));
    EXPECT_FALSE(idle->hasAssociation(PD::ASSOCIATION_ACTIVE_SPARE)) << "listed by no logical drive";
}

TEST_F(ActiveSpares, CommandsPerPairWithTheCacheOffAndOn)
{
    physicalDrive(1, PhysicalDrive::DRIVE_TYPE_DATA);
    physicalDrive(2, PhysicalDrive::DRIVE_TYPE_DATA);
    physicalDrive(3, PhysicalDrive::DRIVE_TYPE_DATA);
    DevicePtr const spare = physicalDrive(4, PhysicalDrive::DRIVE_TYPE_SPARE);
    physicalDrive(5, PhysicalDrive::DRIVE_TYPE_UNASSIGNED);
    physicalDrive(6, PhysicalDrive::DRIVE_TYPE_SPARE);
    logicalDrive(0, {{4, 1}});
    logicalDrive(1, {{4, 2}});

    // Drive 1 is settled by logical drive 0; drives 2 and 3 ask both; the
    // unassigned drive, the other spare and the spare itself ask nothing.
    run<Operations::AssociationPhysicalDrivePhysicalDrive>(spare);
    // Logical drive 0 is asked for drives 1, 2 and 3, logical drive 1 just for 2 and 3, because
    // the search for drive 1 stops at its first match.
    EXPECT_EQ(statusReads(0), 3u);
    EXPECT_EQ(statusReads(1), 2u);

    SetCommandCacheState(true);
    SetDefaultCacheFlag(true);
    // Registers the controller's handle with the cache. The reference cast throws if the fixture's
    // controller is of another class, so the test can't go on with a wrong handle.
    InsertCacheState(dynamic_cast<ConcreteBMICDevice&>(*controller).handle());
    run<Operations::AssociationPhysicalDrivePhysicalDrive>(spare);
    // The totals carry on from the first run: one new read per logical drive takes 3 to 4 and 2 to
    // 3.
    EXPECT_EQ(statusReads(0), 4u) << "the cache answers the repeats";
    EXPECT_EQ(statusReads(1), 3u);
}

TEST_F(ActiveSpares, NoCommandForCandidatesThatAreNotDataDrives)
{
    DevicePtr const spare = physicalDrive(4, PhysicalDrive::DRIVE_TYPE_SPARE);
    physicalDrive(5, PhysicalDrive::DRIVE_TYPE_UNASSIGNED);
    physicalDrive(6, PhysicalDrive::DRIVE_TYPE_SPARE);
    physicalDrive(7, PhysicalDrive::DRIVE_TYPE_HBA_MODE);
    // Names the unassigned drive 5 as replaced, so a link would appear if the operation asked
    // about it. Zero reads shows that the drive type is checked before a command is sent.
    logicalDrive(0, {{4, 5}});
    run<Operations::AssociationPhysicalDrivePhysicalDrive>(spare);
    EXPECT_EQ(statusReads(0), 0u);
    EXPECT_FALSE(spare->hasAssociation(PD::ASSOCIATION_ACTIVE_SPARE));
}

TEST_F(ActiveSpares, ExtendedLayoutAndSixteenBitNumbers)
{
    // A controller of 300 units on the same driver node.
    DevicePtr const large(new Schema::ArrayController(
        CommandTest::DeviceInfo({"/dev/tlrix/c0d0", 0, "CISS:0000000000000000", "CISS:0000000000000000",
                                 "ARRAY_CONTROLLER"}),
        false, 32, 300, "6"));
    // Sits beside the fixture's controller, so the drives and the logical drive below name it as
    // their parent, and the scripted answer is built for the same 300 units.
    root->receive(large);
    DevicePtr const spare = physicalDrive(260, PhysicalDrive::DRIVE_TYPE_SPARE, large);
    DevicePtr const d4 = physicalDrive(4, PhysicalDrive::DRIVE_TYPE_DATA, large);
    DevicePtr const d129 = physicalDrive(129, PhysicalDrive::DRIVE_TYPE_DATA, large);
    logicalDrive(0, {{260, 129}}, 300, large);
    run<Operations::AssociationPhysicalDrivePhysicalDrive>(spare);
    EXPECT_EQ(linked(spare, PD::ASSOCIATION_ACTIVE_SPARE), Ids{d129->toString()});
    // 260 cut to eight bits is 4, so drive 4 is there to catch a spare number that lost its high
    // byte.
    EXPECT_FALSE(d4->hasAssociation(PD::ASSOCIATION_ACTIVE_SPARE)) << "spare 260 is not spare 4";
}

} // namespace

}  // namespace ActiveSpareAssociationTest
