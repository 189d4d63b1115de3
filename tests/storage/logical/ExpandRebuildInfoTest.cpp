// The on-demand rebuild and expansion progress of a logical drive: its
// filter, its formulas, and its status read that always reaches the
// controller.

#include "storage/SimulatedControllerTree.h"
#include "command/cache/CommandCache.h"
#include "core/MIRTModVocabulary.h"
#include "sim/drivers/Bytes.h"
#include "sim/controllers/SimulatedArrayController.h"
#include "sim/controllers/SimulatedDriveConfiguration.h"
#include "storage/logical/ReadExpandRebuildInfo.h"

namespace StorageTest {
namespace {

constexpr char const* ABSENT = "(absent)";
constexpr std::uint8_t OK = 0;
constexpr std::uint8_t READY_FOR_RECOVERY = 4;
constexpr std::uint8_t RECOVERING = 5;
constexpr std::uint8_t EXPANDING = 10;
constexpr std::uint8_t QUEUED_FOR_EXPANSION = 12;
constexpr std::uint8_t REKEYING = 23;

char const* const PROGRESS[] = {LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD, LD::ATTR_NAME_BLOCKS_LEFT_TO_EXPAND,
                                LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE,
                                LD::ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE,
                                LD::ATTR_NAME_EXPAND_PERCENT_COMPLETE};

class ExpandRebuildInfo : public SimulatedControllerTree {
protected:
    using Operation = Common::shared_ptr<Core::DeviceOperation>;

    ExpandRebuildInfo()
    {
        bmic->SetReadData(0x12, Bytes(3584, 0));
        ld = drive(array(0), 0, 0);
    }

    ~ExpandRebuildInfo() override
    {
        SetCommandCacheState(false);
        ClearModRootCache();
    }

    // The drive as the logical drive read left it.
    void readAs(std::uint64_t perDrive, std::uint64_t usable, unsigned tolerance)
    {
        put(ld, LD::ATTR_NAME_BLOCKS_PER_DRIVE, std::to_string(perDrive));
        put(ld, LD::ATTR_NAME_USEABLE_BLOCKS, std::to_string(usable));
        put(ld, LD::ATTR_NAME_DRIVES_FOR_FAULT_TOLERANCE, std::to_string(tolerance));
        for (char const* name : PROGRESS) {
            put(ld, name, "earlier");
        }
    }

    void answerStatus(Bytes const& image) { bmic->SetAnswer(Sim::LogicalDriveKey(0x12, 0), image); }

    Bytes statusImage(std::uint8_t unitStatus, std::uint32_t left, Sim::DriveNumbers replacement = {},
                      std::uint64_t bigLeft = 0)
    {
        Sim::LogicalDriveDescription drive;
        drive.unitStatus = unitStatus;
        drive.blocksLeft = left;
        drive.bigBlocksLeft = bigLeft;
        drive.replacement = std::move(replacement);
        return Sim::LogicalDriveStatusImage(description, drive);
    }

    std::string value(char const* name) const { return ld->hasAttribute(name) ? ld->getValueFor(name) : ABSENT; }

    Sim::ArrayControllerDescription description;
    Operation operation{new Operations::ReadExpandRebuildInfo()};
    DevicePtr ld;
};

TEST_F(ExpandRebuildInfo, FilterOffersItOnlyWhileRebuildingOrExpanding)
{
    struct Case {
        char const* what;
        std::vector<char const*> present;
        bool allowed;
    } const cases[] = {
        {"rebuilding", {LD::ATTR_NAME_STATUS, LD::ATTR_NAME_BLOCKS_PER_DRIVE, LD::ATTR_NAME_USEABLE_BLOCKS,
                        LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD}, true},
        {"expanding", {LD::ATTR_NAME_STATUS, LD::ATTR_NAME_BLOCKS_PER_DRIVE, LD::ATTR_NAME_USEABLE_BLOCKS,
                       LD::ATTR_NAME_BLOCKS_LEFT_TO_EXPAND}, true},
        {"no blocks left", {LD::ATTR_NAME_STATUS, LD::ATTR_NAME_BLOCKS_PER_DRIVE, LD::ATTR_NAME_USEABLE_BLOCKS}, false},
        {"no status", {LD::ATTR_NAME_BLOCKS_PER_DRIVE, LD::ATTR_NAME_USEABLE_BLOCKS, LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD},
         false},
        {"no blocks per drive", {LD::ATTR_NAME_STATUS, LD::ATTR_NAME_USEABLE_BLOCKS, LD::ATTR_NAME_BLOCKS_LEFT_TO_EXPAND},
         false},
        {"no usable blocks", {LD::ATTR_NAME_STATUS, LD::ATTR_NAME_BLOCKS_PER_DRIVE, LD::ATTR_NAME_BLOCKS_LEFT_TO_EXPAND},
         false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        DevicePtr const device = addDrive(root, 9);
        device->Clear(LD::ATTR_NAME_STATUS);
        for (char const* name : c.present) {
            put(device, name, "1");
        }
        Core::FilterReturn const answer = operation->pFilter()->applyImpl(device);
        EXPECT_EQ(answer.isAllowed(), c.allowed);
        EXPECT_EQ(answer.getValueFor(Interface::MIRTMod::UnavailableOperationReason::ATTR_NAME_UNAVAILABLE_REASON),
                  c.allowed ? "" : Interface::MIRTMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
        EXPECT_FALSE(answer.hasAttribute("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"));
        root->clear(device);
    }
}

TEST_F(ExpandRebuildInfo, ProgressByStatus)
{
    struct Case {
        char const* what;
        std::uint64_t perDrive;
        std::uint64_t usable;
        unsigned tolerance;
        Bytes status;
        std::map<char const*, char const*> expected;  // the five progress attributes; unlisted: absent
        char const* driveStatus;
    };
    std::vector<Case> const cases = {
        {"1000 of 4000 left, one of one tolerated drive", 4000, 8000, 1, statusImage(RECOVERING, 1000, {3}),
         {{LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE, "75.000000"},
          {LD::ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE, "75.000000"},
          {LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD, "1000"}},
         LD::ATTR_VALUE_STATUS_RECOVERING},
        {"one of two tolerated drives", 4000, 8000, 2, statusImage(RECOVERING, 1000, {3}),
         {{LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE, "75.000000"},
          {LD::ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE, "87.500000"},
          {LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD, "1000"}},
         LD::ATTR_VALUE_STATUS_RECOVERING},
        {"two drives, one tolerated", 4000, 8000, 1, statusImage(RECOVERING, 1000, {3, 4}),
         {{LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE, "75.000000"}, {LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD, "1000"}},
         LD::ATTR_VALUE_STATUS_RECOVERING},
        {"no drive being replaced", 4000, 8000, 1, statusImage(RECOVERING, 1000),
         {{LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE, "75.000000"}, {LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD, "1000"}},
         LD::ATTR_VALUE_STATUS_RECOVERING},
        {"64-bit blocks left", 10000000000ull, 10000000000ull, 0,
         statusImage(RECOVERING, 0xFFFFFFFFu, {}, 5000000000ull),
         {{LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE, "50.000000"}, {LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD, "5000000000"}},
         LD::ATTR_VALUE_STATUS_RECOVERING},
        {"ready for recovery", 4000, 8000, 1, statusImage(READY_FOR_RECOVERY, 1000),
         {{LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE, "0.000000"}}, LD::ATTR_VALUE_STATUS_READY_FOR_RECOVERY},
        {"expanding 50 of 200 left", 100, 200, 1, statusImage(EXPANDING, 50),
         {{LD::ATTR_NAME_EXPAND_PERCENT_COMPLETE, "75.000000"}, {LD::ATTR_NAME_BLOCKS_LEFT_TO_EXPAND, "50"}},
         LD::ATTR_VALUE_STATUS_EXPANDING},
        {"rekeying counts as expanding", 100, 200, 1, statusImage(REKEYING, 150),
         {{LD::ATTR_NAME_EXPAND_PERCENT_COMPLETE, "25.000000"}, {LD::ATTR_NAME_BLOCKS_LEFT_TO_EXPAND, "150"}},
         LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING},
        {"queued for expansion", 100, 200, 1, statusImage(QUEUED_FOR_EXPANSION, 50),
         {{LD::ATTR_NAME_EXPAND_PERCENT_COMPLETE, "0.000000"}}, LD::ATTR_VALUE_STATUS_QUEUED_FOR_EXPANSION},
        {"finished", 4000, 8000, 1, statusImage(OK, 1000, {3}), {}, LD::ATTR_VALUE_STATUS_OK},
        {"more left than the drive holds", 4000, 8000, 1, statusImage(RECOVERING, 5000, {3}),
         {{LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD, "5000"}}, LD::ATTR_VALUE_STATUS_RECOVERING},
        {"no usable blocks known", 100, 0, 1, statusImage(EXPANDING, 0),
         {{LD::ATTR_NAME_BLOCKS_LEFT_TO_EXPAND, "0"}}, LD::ATTR_VALUE_STATUS_EXPANDING},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        readAs(c.perDrive, c.usable, c.tolerance);
        answerStatus(c.status);
        Core::OperationReturn const result = ld->perform(operation);
        EXPECT_TRUE(result);
        for (char const* name : PROGRESS) {
            auto const expected = c.expected.find(name);
            char const* const text = expected != c.expected.end() ? expected->second : ABSENT;
            EXPECT_EQ(value(name), text) << name;
            EXPECT_EQ(result.hasAttribute(name) ? result.getValueFor(name) : ABSENT, std::string(text)) << name;
        }
        EXPECT_EQ(value(LD::ATTR_NAME_STATUS), c.driveStatus);
    }
}

// Beyond 128 drives the replacement map lies where its offset member says.
TEST_F(ExpandRebuildInfo, ReplacementMapOfA256DriveController)
{
    DevicePtr const wide(new Schema::ArrayController(
        CommandTest::DeviceInfo({"/dev/tlrix/c0d0", 0, "CISS:0000000000000000", "CISS:0000000000000000",
                                 "ARRAY_CONTROLLER"}),
        false, 32, 256, "6"));
    root->receive(wide);
    DevicePtr const widedrive = drive(LogicalTree::addArray(wide, 0, {}), 1, 0);
    put(widedrive, LD::ATTR_NAME_BLOCKS_PER_DRIVE, "4000");
    put(widedrive, LD::ATTR_NAME_DRIVES_FOR_FAULT_TOLERANCE, "2");

    Bytes image = statusImage(RECOVERING, 1000);
    Sim::PutLE(image.data(), 1006, 2000, 2);
    image[2000 + 200 / 8] |= 1u << (200 % 8);  // drive 200: one of two tolerated
    image[811] = 0xFF;                         // the 128-drive map is not read
    bmic->SetAnswer(Sim::LogicalDriveKey(0x12, 1), image);
    EXPECT_TRUE(widedrive->perform(operation));
    EXPECT_EQ(widedrive->getValueFor(LD::ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE), "87.500000");

    // A 32-byte map at 3580 would run past the 3584-byte answer: none is read.
    Sim::PutLE(image.data(), 1006, 3580, 2);
    image[3580] = 0x01;  // drive 0, were the map's first bytes read
    bmic->SetAnswer(Sim::LogicalDriveKey(0x12, 1), image);
    EXPECT_TRUE(widedrive->perform(operation));
    EXPECT_FALSE(widedrive->hasAttribute(LD::ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE));
    EXPECT_EQ(widedrive->getValueFor(LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE), "75.000000");
}

TEST_F(ExpandRebuildInfo, FailedReadRemovesTheProgressAndKeepsTheStatus)
{
    readAs(4000, 8000, 1);
    put(ld, LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_RECOVERING);
    bmic->FailAnswer(Sim::LogicalDriveKey(0x12, 0));
    Core::OperationReturn const result = ld->perform(operation);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.getValueFor("ATTR_NAME_SCSI_STATUS"), "2");
    for (char const* name : PROGRESS) {
        EXPECT_EQ(value(name), ABSENT) << name;
    }
    EXPECT_EQ(value(LD::ATTR_NAME_STATUS), LD::ATTR_VALUE_STATUS_RECOVERING);
}

TEST_F(ExpandRebuildInfo, EveryPerformReachesTheControllerWithTheCacheOn)
{
    SetCommandCacheState(true);
    SetDefaultCacheFlag(true);
    readAs(4000, 8000, 1);
    answerStatus(statusImage(RECOVERING, 3000, {3}));
    EXPECT_TRUE(ld->perform(operation));
    EXPECT_EQ(value(LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD), "3000");
    answerStatus(statusImage(RECOVERING, 1000, {3}));
    EXPECT_TRUE(ld->perform(operation));
    EXPECT_EQ(value(LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD), "1000");
    EXPECT_EQ(bmic->Count(Sim::LogicalDriveKey(0x12, 0)), 2u);
}

} // namespace
} // namespace StorageTest
