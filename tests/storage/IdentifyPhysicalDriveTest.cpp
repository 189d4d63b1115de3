/*
 * Runs PhysicalDrive::identifyPhysicalDrive against a simulated controller and checks the command
 * bytes sent, the data returned and the size of the caller's buffer. NodeSender passes each
 * request to the device node in its handle, where the fixture has placed a RAID driver with the
 * controller behind it. Tests prepare the controller's answer or the sender's remembered read size
 * before the call, then read back the recorded commands.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "command/BMICDevice.h"
#include "command/BmicCommand.h"
#include "core/MIRTModVocabulary.h"
#include "sim/BmicController.h"
#include "sim/RaidDriverDevice.h"
#include "sim/SimulatedPlatform.h"
#include "storage/PhysicalDrive.h"
#include "sysmod/CommandEntryPoints.h"
#include "sysmod/CommandTestSupport.h"

namespace {

using Schema::PhysicalDrive;
namespace MIRT = Interface::MIRTMod;

// A controller's own sender on a device node: every command goes to the
// node, read sizes are remembered per opcode.
class NodeSender : public BMICDevice {
public:
    explicit NodeSender(std::string handle) : m_handle(std::move(handle)) {}
    std::uint16_t maxLogicalUnits() const override { return 64; }
    std::uint16_t maxPhysicalUnits() const override { return 1024; }
    bool sendBMICCommand(BmicCommand& command) const override
    {
        auto& request = command.Request();
        // Delivery alone is not success: a command that reached the controller but ended with a
        // nonzero SCSI status, such as a check condition, also gives false.
        return Interface::SysMod::Command::SendBMICCommand(m_handle, request) && request.scsiStatus == 0;
    }
    // An opcode never written yields 0, since the map's operator[] inserts a zero entry for it.
    std::uint32_t readSizeFromCacheFor(std::uint8_t const& opcode) override { return m_sizes[opcode]; }
    void WriteSizeToCacheFor(std::uint8_t const& opcode, std::uint32_t const& size) override { m_sizes[opcode] = size; }

private:
    std::string m_handle;
    std::map<std::uint8_t, std::uint32_t> m_sizes;
};

// A controller behind the RAID driver's node.
class IdentifyPhysicalDrive : public ::testing::Test {
protected:
    IdentifyPhysicalDrive()
    {
        driver->SetController(controller);
        sim.AddDeviceNode("/dev/tlrix/c0d0", driver);
    }

    // Declared ahead of sender, which is built from it; members are initialised in declaration
    // order.
    std::string const handle =
        CommandTest::DeviceInfo({"/dev/tlrix/c0d0", 0, "CISS:0000000000000000", "", "ARRAY_CONTROLLER"});
    Sim::SimulatedPlatform sim;
    std::shared_ptr<Sim::BmicController> controller = std::make_shared<Sim::BmicController>();
    std::shared_ptr<Sim::RaidDriverDevice> driver = std::make_shared<Sim::RaidDriverDevice>();
    NodeSender sender{handle};
};

TEST_F(IdentifyPhysicalDrive, AddressesTheDriveIndexInBytesTwoAndNine)
{
    // Identify data: a 4096-byte logical block size, little-endian.
    std::vector<std::uint8_t> answer(3072, 0);
    // Bytes 2 and 3 form 0x1000, that is 4096, low byte first.
    answer[2] = 0x00;
    answer[3] = 0x10;
    controller->SetReadData(0x15, answer);

    struct Case {
        unsigned short drive;
        char const* cdb;
    } const cases[] = {
        {5, "26 00 05 00 00 00 15 0C 00 00"},
        {300, "26 00 2C 00 00 00 15 0C 00 01"},
        {0xFFFF, "26 00 FF 00 00 00 15 0C 00 FF"},
    };
    // The drive index is split over the command: 300 is 0x012C, so byte 2 holds 2C and byte 9
    // holds 01. Bytes 7 and 8 carry the read size high byte first, 0C 00 for 3072.
    for (Case const& c : cases) {
        PhysicalDrive::IdentifyData data;
        Core::OperationReturn const result = PhysicalDrive::identifyPhysicalDrive({}, sender, c.drive, data);
        EXPECT_TRUE(static_cast<bool>(result)) << c.drive;
        ASSERT_FALSE(controller->BmicCommands().empty());
        EXPECT_EQ(CommandTest::Hex(controller->BmicCommands().back().cdb), c.cdb);
        EXPECT_EQ(data.byteSize(), 3072u);
        EXPECT_EQ(data->wLogicalBlockSize, 4096) << "read in host order";
    }
}

TEST_F(IdentifyPhysicalDrive, ALargerRememberedReadSizeEnlargesTheBuffer)
{
    // Only the size remembered for opcode 0x15 is raised; the command then asks for 10 00, which
    // is 4096 bytes, and the buffer grows to match.
    sender.WriteSizeToCacheFor(0x15, 4096);
    PhysicalDrive::IdentifyData data;
    EXPECT_TRUE(static_cast<bool>(PhysicalDrive::identifyPhysicalDrive({}, sender, 1, data)));
    EXPECT_EQ(CommandTest::Hex(controller->BmicCommands().back().cdb), "26 00 01 00 00 00 15 10 00 00");
    EXPECT_EQ(data.byteSize(), 4096u);
}

TEST_F(IdentifyPhysicalDrive, AFailureIsReportedAndStillLeavesACommandSizedBuffer)
{
    // The caller's buffer before the call: something else entirely.
    auto const stale = [] { return PhysicalDrive::IdentifyData::copyOf("stale", 5); };

    // The controller refuses the command (medium error, not retried).
    controller->QueueReply(Sim::CheckCondition(Sim::FixedSense(0x03, 0x11, 0x00)));
    // Starting from a five-byte buffer proves that the call itself put the 3072-byte one in place,
    // even though it failed.
    PhysicalDrive::IdentifyData data = stale();
    Core::OperationReturn result = PhysicalDrive::identifyPhysicalDrive({}, sender, 2, data);
    EXPECT_FALSE(static_cast<bool>(result));
    EXPECT_NE(result.getValueFor(MIRT::OperationReturn::ATTR_NAME_STATUS), "");
    EXPECT_EQ(data.byteSize(), 3072u);
    EXPECT_EQ(driver->Records().size(), 1u) << "sent once, not retried";

    // No controller behind the node at all.
    NodeSender nowhere(
        CommandTest::DeviceInfo({"/dev/tlrix/c9d0", 0, "CISS:0000000000000000", "", "ARRAY_CONTROLLER"}));
    data = stale();
    result = PhysicalDrive::identifyPhysicalDrive({}, nowhere, 2, data);
    EXPECT_FALSE(static_cast<bool>(result));
    EXPECT_EQ(data.byteSize(), 3072u);
    std::vector<std::uint8_t> const zeros(3072, 0);
    // The stale text must be gone as well, so the whole buffer is compared with zeros.
    EXPECT_EQ(std::memcmp(data.get(), zeros.data(), zeros.size()), 0) << "nothing was read";
}

} // namespace
