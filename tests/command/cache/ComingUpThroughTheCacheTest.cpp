// A device coming up, seen through the command cache as a report uses it:
// every answer the controller command retries reaches the device again,
// and the retry window and the late good answer are judged on what the
// device itself said.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/CommandCacheFixture.h"
#include "command/cache/CommandCache.h"
#include "command/controller/BmicCommandCatalogue.h"
#include "command/controller/ConcreteBMICDevice.h"
#include "command/controller/PhysicalDriveCommand.h"
#include "command/controller/SenseControllerCommand.h"
#include "command/sending/DeviceReadiness.h"

namespace {

using Unit = DeviceReadiness::Unit;

class ComingUpThroughTheCache : public CommandTest::CacheFixture {
protected:
    ComingUpThroughTheCache()
    {
        // As during a report operation: the switch on, every device's
        // answers kept.
        EnableCacheFor(controllerHandle);
        SetStateForEveryDevice(true);
        DeviceReadiness::ResetDeviceReadiness();
        controller->SetReadData(0x11, std::vector<std::uint8_t>(196, 0x42));
    }
    ~ComingUpThroughTheCache() override
    {
        SetStateForEveryDevice(false);
        DeviceReadiness::ResetDeviceReadiness();
    }

    // Commands the controller received and pauses taken since the last call.
    std::pair<std::size_t, std::size_t> sendsAndPauses()
    {
        const std::size_t sends = controller->Commands().size() - m_sends;
        const std::size_t pauses = sim.Sleeps().size();
        m_sends = controller->Commands().size();
        sim.ClearSleeps();
        return {sends, pauses};
    }

    Unit driveUnit(std::uint16_t number) const
    {
        return {Core::SysMod::getDeviceUniqueKey(controllerHandle), Unit::Kind::PhysicalDrive, number};
    }

    ConcreteBMICDevice sender{controllerHandle, 64, 128};

private:
    std::size_t m_sends = 0;
};

// Three answers that say the controller is coming up, then good data: each
// retry reaches the controller, and the command succeeds after three
// pauses. A stored refusal would answer the retries: one command sent, the
// whole window slept, a failure.
TEST_F(ComingUpThroughTheCache, EveryRetriedAnswerReachesTheDevice)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> sense;
    } const cases[] = {
        {"illegal request, becoming ready", Sim::FixedSense(0x05, 0x04, 0x01)},
        {"illegal request, descriptor sense", Sim::DescriptorSense(0x05, 0x04, 0x02)},
        {"not ready", Sim::FixedSense(0x02, 0x04, 0x01)},
        {"unit attention", Sim::FixedSense(0x06, 0x29, 0x00)},
    };
    for (const Case& c : cases) {
        EmptyCacheFor(controllerHandle);
        for (int answer = 0; answer < 3; ++answer) {
            controller->QueueReply(Sim::CheckCondition(c.sense));
        }
        SenseControllerCommand<IdentifyControllerTrait> identify;
        EXPECT_TRUE(identify(sender)) << c.what;
        EXPECT_EQ((std::pair<std::size_t, std::size_t>{4, 3}), sendsAndPauses()) << c.what;
        EXPECT_EQ(0x42, reinterpret_cast<const std::uint8_t*>(identify.buffer().get())[0]) << c.what;
        // The good answer is the one kept.
        SenseControllerCommand<IdentifyControllerTrait> again;
        EXPECT_TRUE(again(sender)) << c.what;
        EXPECT_EQ((std::pair<std::size_t, std::size_t>{0, 0}), sendsAndPauses()) << c.what;
    }
    // A refusal that does not say so is still kept and answered from memory.
    EmptyCacheFor(controllerHandle);
    controller->QueueReply(Sim::CheckCondition(Sim::FixedSense(0x05, 0x24, 0x00)));
    for (int round = 0; round < 2; ++round) {
        SenseControllerCommand<IdentifyControllerTrait> refused;
        EXPECT_FALSE(refused(sender));
        EXPECT_EQ(0x24, refused.bASC());
    }
    EXPECT_EQ((std::pair<std::size_t, std::size_t>{1, 0}), sendsAndPauses());
}

// A drive that answers after its not-ready spell is reported as what it is
// now, but only on what it said itself: a stored answer proves nothing.
TEST_F(ComingUpThroughTheCache, OnlyTheDevicesOwnGoodAnswerMakesItReadyAgain)
{
    const Sim::BmicKey identifyKey{0x15, 0x01000000, 0};
    const Sim::BmicKey extendedKey{0x84, 0x01000000, 0};
    controller->SetAnswer(identifyKey, std::vector<std::uint8_t>(512, 0x11));
    controller->SetAnswer(extendedKey, std::vector<std::uint8_t>(512, 0x22));
    SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, true> identify(1);
    ASSERT_TRUE(identify(sender));
    sendsAndPauses();

    controller->FailAnswer(extendedKey, 0, Sim::CheckCondition(Sim::FixedSense(0x02, 0x04, 0x01)));
    SensePhysicalDriveCommand<ExtendedDriveDataTrait, false> extended(1);
    EXPECT_FALSE(extended(sender));
    EXPECT_EQ((std::pair<std::size_t, std::size_t>{61, 60}), sendsAndPauses());
    ASSERT_TRUE(DeviceReadiness::NotReady(driveUnit(1)));
    // The report shows it as read while not ready, until it answers.
    DeviceReadiness::ReadWhileNotReady(driveUnit(1));
    EXPECT_FALSE(DeviceReadiness::AnyCameUpSinceRead());

    // The identify data stored before the spell: not ready still.
    SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, true> stored(1);
    EXPECT_TRUE(stored(sender));
    EXPECT_EQ((std::pair<std::size_t, std::size_t>{0, 0}), sendsAndPauses());
    EXPECT_TRUE(DeviceReadiness::NotReady(driveUnit(1)));
    EXPECT_FALSE(DeviceReadiness::AnyCameUpSinceRead());
    EXPECT_FALSE(DeviceReadiness::CameUpSinceRead(driveUnit(1)));

    // The drive's own late answer: sent once, used, and the drive is ready.
    controller->ClearFailure(extendedKey);
    SensePhysicalDriveCommand<ExtendedDriveDataTrait, false> late(1);
    EXPECT_TRUE(late(sender));
    EXPECT_EQ((std::pair<std::size_t, std::size_t>{1, 0}), sendsAndPauses());
    EXPECT_EQ(0x22, reinterpret_cast<const std::uint8_t*>(late.buffer().get())[0]);
    EXPECT_FALSE(DeviceReadiness::NotReady(driveUnit(1)));
    // What was read of it during the spell is known to need reading again,
    // for this drive only, once, until the next report operation.
    EXPECT_TRUE(DeviceReadiness::FoundNotReady(driveUnit(1)));
    EXPECT_FALSE(DeviceReadiness::FoundNotReady(driveUnit(0)));
    EXPECT_TRUE(DeviceReadiness::AnyCameUpSinceRead());
    EXPECT_FALSE(DeviceReadiness::CameUpSinceRead(driveUnit(0)));
    EXPECT_TRUE(DeviceReadiness::CameUpSinceRead(driveUnit(1)));
    EXPECT_FALSE(DeviceReadiness::CameUpSinceRead(driveUnit(1)));
    EXPECT_FALSE(DeviceReadiness::AnyCameUpSinceRead());
    DeviceReadiness::ReadWhileNotReady(driveUnit(1));
    DeviceReadiness::ResetDeviceReadiness();
    EXPECT_FALSE(DeviceReadiness::FoundNotReady(driveUnit(1)));
    EXPECT_FALSE(DeviceReadiness::AnyCameUpSinceRead());
}

// A drive behind the controller answers an ATA read NOT READY, then good
// data: the first answer is never kept, though the caller gave no room for
// sense data (the send is lent some), and the good one is.
TEST_F(ComingUpThroughTheCache, AnAtaReadThatFindsTheDriveComingUpIsAskedAgain)
{
    Sim::ScsiReply good;
    good.status = Sim::SCSI_STATUS_CHECK_CONDITION;
    good.data.assign(512, 0x5A);
    // RECOVERED ERROR, ATA pass-through information available, with the
    // ATA status return descriptor: status 50h (ready, no error).
    good.sense = {0x72, 0x01, 0x00, 0x1D, 0, 0, 0, 14, 0x09, 0x0C, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0xA0, 0x50};
    drive->QueueReply(Sim::CheckCondition(Sim::FixedSense(0x02, 0x04, 0x01)));
    drive->QueueReply(good);

    auto identify = [&](std::vector<std::uint8_t>& data) {
        Interface::SysMod::Command::ATARequest request;
        request.transferType = Interface::SysMod::Command::TRANSFER_TYPE_IN;
        request.currentRegisters[6] = 0xEC;
        request.data = data.data();
        request.dataLength = static_cast<std::uint32_t>(data.size());
        const bool sent = ProcessATACommand(driveHandle, request, false, false);
        EXPECT_EQ(nullptr, request.sense);
        EXPECT_EQ(0u, request.senseLength);
        return sent;
    };
    std::vector<std::uint8_t> first(512, 0), second(512, 0), third(512, 0);
    identify(first);
    EXPECT_EQ(1u, drive->Commands().size());
    EXPECT_TRUE(identify(second));
    EXPECT_EQ(2u, drive->Commands().size());
    EXPECT_EQ(0x5A, second[511]);
    EXPECT_TRUE(identify(third));
    EXPECT_EQ(2u, drive->Commands().size());
    EXPECT_EQ(second, third);
}

}  // namespace
