// Bounded loops of random dump values through the converters that read them
// (error-log counts, byte lists, record offsets and sizes, workload
// counters): nothing may crash or read out of bounds (the sanitizers watch),
// and what they make keeps its shape.

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "GeneratorFixtures.h"
#include "sdl/RandomText.h"

namespace ReportConverterRandomTest {

namespace {

using namespace GeneratorFixtures;

std::string randomText(std::mt19937& rng, std::string const& alphabet, std::size_t maxLength)
{
    return RandomText::randomText(rng, alphabet, maxLength, 16);
}

// Copies the child handles into a vector, so a test can check the count before it indexes and can
// loop over a list that later calls do not change.
std::vector<PropertyPtr> childrenOf(PropertyPtr const& element)
{
    return std::vector<PropertyPtr>(element->beginChild(), element->endChild());
}

// The letters x and X and the space let a value hold a second prefix, a gap or no digit at all,
// besides plain hex numbers.
std::string const HEX = "0123456789abcdefABCDEFxX ";
// Signs, the point and the exponent letters stand beside the digits, so draws include malformed
// texts such as "+-1" or "e." as well as numbers.
std::string const DECIMAL = "0123456789+- .eE";

TEST_F(GeneratorTest, ErrorLogsShowEachPresentSlotAtMostOnce)
{
    // The seed is fixed, so a failing round can be repeated with the same standard library. Adding
    // or reordering draws inside the loop changes the values of the rounds after it.
    std::mt19937 rng(4711);
    std::uniform_int_distribution<int> slotCount(0, 8);
    for (int round = 0; round < 3000; ++round) {
        // The two prefixes follow different cycles so that every mix occurs: round 0 has neither,
        // round 1 both, round 3 only the one on the entry count and round 4 only the one on the
        // logged count.
        std::string const logged = (round % 3 ? "0x" : "") + randomText(rng, HEX, 10);
        std::string const entries = (round % 4 ? "0x" : "") + randomText(rng, HEX, 6);
        // Drawn independently of both counts, so the log may claim far more or far fewer entries
        // than there are slots.
        int const slots = slotCount(rng);
        SCOPED_TRACE(logged + " / " + entries);
        std::vector<Node> entryNodes;
        for (int slot = 0; slot < slots; ++slot) {
            // The slot number serves as the entry's identity: it is unique within a round, and the
            // check below reads it back to recognise repeats.
            entryNodes.push_back(Node{"ATTR_NAME_MEMBER_STRUCTURE_INSTANCE", {}, {member("bSlot", std::to_string(slot))}});
        }
        Node const log{"ATTR_NAME_STRUCTURE",
                       {{"ATTR_NAME_NAME", "SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG"}},
                       {member("dwErrorsLogged", logged), member("wEntryCount", entries),
                        Node{"ATTR_NAME_MEMBER_STRUCTURE", {{"ATTR_NAME_NAME", "PhysicalDriveErrorLogEntries"}},
                             entryNodes}}};
        PropertyPtr const parent = newElement();
        generator.ProcessAttribute(build(log), parent);
        std::vector<PropertyPtr> const members = childrenOf(*parent->beginChild());
        // Also guards the index below: the third member is the entry list, in the order in which
        // the log was built.
        ASSERT_EQ(members.size(), 3u);
        std::set<std::string> shown;
        for (PropertyPtr const& slot : childrenOf(members[2])) {
            // Insertion fails when a slot number was already seen, which is how an entry shown
            // twice is caught.
            ASSERT_TRUE(shown.insert((*slot->beginChild())->getAttribute("value")).second);
        }
        // An upper bound only, since random counts may rightly hide entries; with no slots it
        // demands an empty list.
        ASSERT_LE(shown.size(), static_cast<std::size_t>(slots));
    }
}

TEST_F(GeneratorTest, ByteListsNeverGrow)
{
    std::mt19937 rng(815);
    for (int round = 0; round < 3000; ++round) {
        std::string const value = (round % 2 ? "0x" : "") + randomText(rng, HEX, 60);
        SCOPED_TRACE(value);
        PropertyPtr const parent = newElement();
        generator.ProcessAttribute(build(member("bBuffer", value)), parent);
        std::vector<PropertyPtr> const made = childrenOf(parent);
        ASSERT_EQ(made.size(), 1u);
        // The limit is the whole input including any prefix: "0x" and ten characters allow at most
        // 12, and an empty input must give an empty value.
        ASSERT_LE(made[0]->getAttribute("value").size(), value.size());
    }
}

TEST_F(GeneratorTest, PortRecordsAlwaysGetAnIndex)
{
    std::mt19937 rng(99);
    for (int round = 0; round < 3000; ++round) {
        std::string const offset = randomText(rng, DECIMAL, 14);
        std::string const size = randomText(rng, DECIMAL, 14);
        SCOPED_TRACE(offset + " / " + size);
        Node const ports{"ATTR_NAME_MEMBER_STRUCTURE",
                         {{"ATTR_NAME_NAME", "externalPortInfo"}},
                         {Node{"ATTR_NAME_MEMBER_STRUCTURE_INSTANCE",
                               {{"ATTR_NAME_OFFSET", offset}, {"ATTR_NAME_SIZE", size}},
                               {member("bPort", "0x01")}}}};
        PropertyPtr const parent = newElement();
        generator.ProcessAttribute(build(ports), parent);
        // Walks from the list to its only record; the index must be the record's first child,
        // ahead of the port member.
        PropertyPtr const record = *(*parent->beginChild())->beginChild();
        PropertyPtr const index = *record->beginChild();
        ASSERT_EQ(index->getAttribute("id"), "Index");
        // Only presence is checked, because a random offset and size give no particular number to
        // expect.
        ASSERT_FALSE(index->getAttribute("value").empty());
    }
}

TEST_F(GeneratorTest, WorkloadFiguresAreAlwaysFinite)
{
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> present(0, 3);
    char const* const counters[] = {"ATTR_NAME_WLL_POWER_ON_HOURS", "ATTR_NAME_WLL_TOTAL_LBA_READ",
                                    "ATTR_NAME_WLL_TOTAL_LBA_WRITTEN", "ATTR_NAME_WLL_MAX_RATED_TB_PER_YEAR",
                                    "ATTR_NAME_WLL_SSD_UTILIZATION"};
    std::set<std::string> const computed = {"Month(s) of Operation", "Total Bytes Read (TB)",
                                            "Total Bytes Written (TB)", "Total Combined Read/Write Bytes (TB)",
                                            "Workload Rate (TB/Month)", "Projected Rate (TB/Year)"};
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::pair<std::string, std::string>> published;
        for (char const* counter : counters) {
            // Zero is one of four equally likely draws, so each counter is absent in about a
            // quarter of the rounds and the figures must cope with missing inputs.
            if (present(rng) != 0) {
                published.push_back({counter, randomText(rng, DECIMAL, 24)});
            }
        }
        useDevices({{"D1", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "", {{"ATTR_NAME_MEDIA_TYPE", "ATTR_VALUE_MEDIA_TYPE_SSD"}},
                     false}});
        standIn(devices.at("D1")).attach(extraInfoRead(published));
        PropertyPtr const element = newElement();
        generator.AddWorkloadInformation(devices.at("D1"), element);
        for (PropertyPtr const& section : childrenOf(element)) {
            for (PropertyPtr const& row : childrenOf(section)) {
                std::string const value = row->getAttribute("value");
                std::string const id = row->getAttribute("id");
                if (computed.count(id) != 0) {
                    // Accepts digits and points only, so "inf", "nan", "-0.5" and "1e+30" all
                    // fail, the last at its "e". Rows with other ids skip this check.
                    ASSERT_EQ(value.find_first_not_of("0123456789."), std::string::npos) << id << " " << value;
                }
                // Holds for every row, computed or not: the size is the value's length in bytes as
                // decimal text, so "12.50" needs "5".
                ASSERT_EQ(row->getAttribute("size"), std::to_string(value.size()));
            }
        }
    }
}

} // namespace

}  // namespace ReportConverterRandomTest
