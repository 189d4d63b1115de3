/*
 * Sends pause and resume requests to a small device that logs the flag of each and returns a
 * chosen answer.
 */
#include <vector>

#include <gtest/gtest.h>

#include "command/csmi/CSMICommand.h"
#include "command/csmi/CSMIDevice.h"

namespace CsmiCommandTest {

namespace {

TEST(CsmiCommands, PauseAndResumeSendTheirFlag)
{
    struct Device : CSMIDevice {
        bool sendCSMICommand(Interface::SysMod::Command::CSMIRequest& request) const override
        {
            flags.push_back(request.pause);
            return answer;
        }
        // Mutable because the send method is const but still has to log.
        mutable std::vector<bool> flags;
        bool answer = true;
    } device;
    CSMIPauseResumeActivity pause(true);
    CSMIPauseResumeActivity resume(false);
    EXPECT_TRUE(pause(device));
    EXPECT_TRUE(resume(device));
    device.answer = false;
    EXPECT_FALSE(resume(device));
    EXPECT_EQ(device.flags, (std::vector<bool>{true, false, false}));
    // A refused send makes the command fail, yet its low-level status stays 0.
    EXPECT_EQ(resume.i32LowLevelStatus(), 0);
}

}  // namespace

}  // namespace CsmiCommandTest
