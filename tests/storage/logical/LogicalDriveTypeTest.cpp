// The logical drive type of the bottom-up pass: data, cache and the halves
// of a split mirror.

#include "LogicalDriveInfoBench.h"

namespace StorageTest {
namespace LogicalDriveTypeTest {

namespace {

class LogicalDriveType : public LogicalDriveInfoBench {
protected:
    LogicalDriveType()
    {
        // Drive 0 ("1111") and drive 1 ("2222") name each other: siblings
        // of the same level, size and layout.
        peer = drive(arrayDevice, 1, 0);
        halves(ld, "1111", "2222");
        halves(peer, "2222", "1111");
    }

    static void halves(DevicePtr const& device, char const* own, char const* other)
    {
        put(device, LD::ATTR_NAME_SIGNATURE, own);
        put(device, LD::ATTR_NAME_SIGNATURE_OTHER, other);
        put(device, LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_0);
        put(device, LD::ATTR_NAME_STRIPE_SIZE, "128");
        put(device, LD::ATTR_NAME_SECTORS, "32");
        put(device, LD::ATTR_NAME_ARRAY_ACCELERATOR, LD::ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED);
    }

    std::string typeAfterBottomUp(std::uint8_t property)
    {
        answerConfig(Image(CONFIG_SIZE).put(87, property));
        EXPECT_TRUE(bottomUp());
        return value(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE);
    }

    DevicePtr peer;
};

TEST_F(LogicalDriveType, DecidedFromThePropertyByteAndThePeer)
{
    char const* const hidden = LD::ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE;
    struct Case {
        char const* what;
        std::uint8_t property;
        bool ownOther;           // the drive has its other-volume signature
        bool peerPresent;        // the peer carries the drive's other signature
        char const* peerHidden;  // null: absent
        bool peerStamped;
        char const* peerStatus;
        char const* type;
    } const cases[] = {
        {"06h: cache wins", 0x06, true, true, nullptr, false, nullptr, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE},
        {"backup bit without the other signature", 0x02, false, true, nullptr, false, nullptr,
         LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA},
        {"backup bit, no drive has the other signature", 0x02, true, false, nullptr, false, nullptr,
         LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN},
        {"primary, peer hidden without time stamp", 0x00, true, true, hidden, false, nullptr,
         LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA},
        {"primary, peer hidden and time-stamped", 0x00, true, true, hidden, true, nullptr,
         LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY},
        {"backup, peer visible but failed", 0x02, true, true, nullptr, false, LD::ATTR_VALUE_STATUS_FAILED,
         LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN},
        {"backup, peer visible and usable", 0x02, true, true, LD::ATTR_VALUE_IS_VOLUME_HIDDEN_FALSE, false,
         LD::ATTR_VALUE_STATUS_OK, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP},
        {"backup, peer time-stamped", 0x02, true, true, nullptr, true, nullptr,
         LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN},
        {"plain data", 0x00, true, false, nullptr, false, nullptr, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        halves(ld, "1111", "2222");
        halves(peer, c.peerPresent ? "2222" : "3333", "1111");
        if (!c.ownOther) ld->Clear(LD::ATTR_NAME_SIGNATURE_OTHER);
        for (char const* name : {LD::ATTR_NAME_IS_VOLUME_HIDDEN, LD::ATTR_NAME_BACKUP_TIMESTAMP, LD::ATTR_NAME_STATUS}) {
            peer->Clear(name);
        }
        if (c.peerHidden) put(peer, LD::ATTR_NAME_IS_VOLUME_HIDDEN, c.peerHidden);
        if (c.peerStamped) put(peer, LD::ATTR_NAME_BACKUP_TIMESTAMP, "2019-12-07 09:14");
        if (c.peerStatus) put(peer, LD::ATTR_NAME_STATUS, c.peerStatus);
        EXPECT_EQ(typeAfterBottomUp(c.property), c.type);
    }
}

TEST_F(LogicalDriveType, TheBackupBecomesAnOrphanWhenItsSiblingLeaves)
{
    EXPECT_EQ(typeAfterBottomUp(0x02), LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP);
    arrayDevice->clear(peer);
    EXPECT_EQ(typeAfterBottomUp(0x02), LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN);
}

TEST_F(LogicalDriveType, AFailedConfigurationReadLeavesTheTypeAbsent)
{
    EXPECT_EQ(typeAfterBottomUp(0x04), LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE);
    bmic->FailAnswer(key(0x50));
    Core::OperationReturn const result = bottomUp();
    EXPECT_TRUE(result);  // the type's own read never reaches the result
    EXPECT_FALSE(has(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE));
}

} // namespace

}  // namespace LogicalDriveTypeTest
} // namespace StorageTest
