// The failures a controller keeps while its units are found: one per
// structure and unit, the latest failure kept, in the order first met; a
// copy and a rediscovered controller carry them on.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/devices/FindingFailures.h"
#include "storage/devices/controllers/ArrayController.h"

namespace FindingFailuresTest {

namespace {

using Storage::FindingFailures;

FindingFailures::Failure withStatus(std::uint16_t commandStatus)
{
    return {0, commandStatus, 0, 0, 0, 0};
}

// "structure/unit=command status", in order.
std::vector<std::string> listed(FindingFailures const& failures)
{
    std::vector<std::string> lines;
    for (FindingFailures::Entry const& entry : failures.entries()) {
        lines.push_back(entry.structure + "/" + entry.unit + "=" + std::to_string(entry.failure.commandStatus));
    }
    return lines;
}

TEST(FindingFailures, OnePerStructureAndUnitTheLatestKeptInFirstOrder)
{
    FindingFailures failures;
    failures.add("PHYSICAL_DRIVE_STATUS", "SEP, device number 16", withStatus(4));
    failures.add("PHYSICAL_DRIVE_STATUS", "Expander, device number 17", withStatus(4));
    failures.add("REPORT_PHYSICAL_LUNS", "", withStatus(1));
    failures.add("PHYSICAL_DRIVE_STATUS", "SEP, device number 16", withStatus(6));
    EXPECT_EQ(listed(failures), (std::vector<std::string>{"PHYSICAL_DRIVE_STATUS/SEP, device number 16=6",
                                                          "PHYSICAL_DRIVE_STATUS/Expander, device number 17=4",
                                                          "REPORT_PHYSICAL_LUNS/=1"}));

    FindingFailures copied(failures);
    failures.add("TOTAL_BOARD_POWER", "", withStatus(4));
    EXPECT_EQ(listed(copied).size(), 3u);
    copied = failures;
    EXPECT_EQ(listed(copied), listed(failures));
}

TEST(FindingFailures, ARediscoveredControllerAddsItsFailures)
{
    Schema::ArrayController existing("a", false, 64, 128, "7");
    existing.findingFailures().add("LOGICAL_DRIVE_CONFIG", "Logical Drive 1", withStatus(4));
    auto* rediscovered = new Schema::ArrayController("a", false, 64, 128, "7");
    rediscovered->findingFailures().add("LOGICAL_DRIVE_CONFIG", "Logical Drive 1", withStatus(6));
    rediscovered->findingFailures().add("I2C_INFO", "", withStatus(4));
    existing.UpdateWith(Common::shared_ptr<Core::Device>(rediscovered));
    EXPECT_EQ(listed(existing.findingFailures()),
              (std::vector<std::string>{"LOGICAL_DRIVE_CONFIG/Logical Drive 1=6", "I2C_INFO/=4"}));
}

}  // namespace

}  // namespace FindingFailuresTest
