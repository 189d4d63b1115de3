// The flash module's start-up: one run-once test shared by both entry
// points, and the flash-error status it adds.

#include <gtest/gtest.h>

#include <cstdint>

#include "command/SCSIStatus.h"
#include "flash/FlashMod.h"

namespace {

// A command outcome with CHECK CONDITION and ILLEGAL REQUEST, as the status
// lists judge it.
class Outcome : public SCSIStatus {
public:
    Outcome(std::uint16_t commandStatus, std::uint8_t asc, std::uint8_t ascq)
    {
        ResetStatus();
        SetCommandStatus(commandStatus, 0x02);
        SenseFields sense;
        sense.senseKey = 0x05;
        sense.asc = asc;
        sense.ascq = ascq;
        SetSense(sense);
    }
};

TEST(FlashModule, BothEntryPointsShareOneStartAddingTheFlashErrorStatus)
{
    Interface::FlashMod::InitializeModule();
    Interface::FlashMod::InitializeModule2();
    EXPECT_FALSE(Interface::FlashMod::FlashModInitFunction());

    EXPECT_STREQ(Outcome(0x00FF, 0x2C, 0x00).statusDescription(), "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR");
    EXPECT_STREQ(Outcome(0x00FF, 0x2C, 0x5A).statusDescription(), "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR");
    EXPECT_STREQ(Outcome(0x0001, 0x2C, 0x00).statusDescription(), "ATTR_VALUE_STATUS_FAILURE");
}

} // namespace
