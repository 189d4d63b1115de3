// The "Workload Information" section of a drive, from the counters its
// extra-information read publishes.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "GeneratorFixtures.h"

namespace WorkloadInformationTest {

namespace {

using namespace GeneratorFixtures;

using Attributes = std::vector<std::pair<std::string, std::string>>;

// Runs AddWorkloadInformation on a single drive whose extra-information read is scripted, and
// checks the text of the section it makes. sectionFor builds the drive, attaches the read and
// dumps the result; rowOf then cuts one value out of that dump. The drive's own attributes, such
// as its media type, are there before the read, while the counters arrive through it. Most cases
// start from EXAMPLE and change a counter or two using with() and without(), so the figures in
// WorkedExample are the base for the others.
class WorkloadInformation : public GeneratorFixtures::GeneratorTest {
protected:
    // The section the drive with these attributes (before and after its read)
    // gets: its dump, or "" when it gets none.
    std::string sectionFor(Attributes const& published, Attributes const& own = {{"ATTR_NAME_MEDIA_TYPE",
                                                                                 "ATTR_VALUE_MEDIA_TYPE_SSD"}},
                           bool succeeds = true)
    {
        // The tree is set up again under the same id on each call, so a loop can ask for one
        // section after another.
        useDevices({{"D1", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "", {own.begin(), own.end()}, false}});
        // The read has to be attached before the section is requested, because the counters come
        // from it.
        standIn(devices.at("D1")).attach(extraInfoRead(published, succeeds));
        PropertyPtr const element = newElement();
        generator.AddWorkloadInformation(devices.at("D1"), element);
        // The element starts out without children, so an empty dump means that no section was
        // added.
        return dumpChildren(element);
    }

    // The value of the row `label` in that section; "<none>" without the row.
    std::string rowOf(std::string const& section, std::string const& label)
    {
        // Both quotes are part of the search, so a label that is only the beginning or the end of
        // another does not match.
        auto const at = section.find("id=\"" + label + "\"");
        if (at == std::string::npos) {
            return "<none>";
        }
        // 7 is the length of the text value=" that precedes the value. Searching from the id
        // onward finds the value of this row, which relies on the dump writing "value" after "id".
        auto const value = section.find("value=\"", at) + 7;
        return section.substr(value, section.find('"', value) - value);
    }
};

// Chosen for easy figures: 8760 hours are 365 days of 24, and 1000000000 blocks of 512 bytes are
// 0.512 TB.
Attributes const EXAMPLE = {
    {"ATTR_NAME_WLL_POWER_ON_HOURS", "8760"},     {"ATTR_NAME_WLL_TOTAL_LBA_READ", "1000000000"},
    {"ATTR_NAME_WLL_TOTAL_LBA_WRITTEN", "2000000000"}, {"ATTR_NAME_WLL_MAX_RATED_TB_PER_YEAR", "0"},
    {"ATTR_NAME_WLL_SSD_UTILIZATION", "3"},
};

// Works on a copy, so EXAMPLE stays as it is. A name already present keeps its place and gets the
// new value; a new name goes to the end.
Attributes with(Attributes attributes, std::string const& name, std::string const& value)
{
    for (auto& [key, text] : attributes) {
        if (key == name) {
            text = value;
            return attributes;
        }
    }
    attributes.push_back({name, value});
    return attributes;
}

Attributes without(Attributes attributes, std::string const& name)
{
    std::erase_if(attributes, [&](auto const& entry) { return entry.first == name; });
    return attributes;
}

TEST_F(WorkloadInformation, WorkedExample)
{
    // 8760 hours at 730 a month give 12 months. Reads of 0.512 TB and writes of 1.024 TB add up to
    // 1.536 TB, which is 0.128 a month over 12 months and 1.536 a year. A utilization of 3 leaves
    // 97.00. A rating of "0" shows as "None Available", and "size" is the length of the value's
    // text, 14 for that one.
    EXPECT_EQ(sectionFor(EXAMPLE), R"rows(MetaStructure id="Workload Information"
  MetaProperty id="Power-on Hours" size="4" type="char []" value="8760"
  MetaProperty id="Total LBA Read" size="10" type="char []" value="1000000000"
  MetaProperty id="Total LBA Written" size="10" type="char []" value="2000000000"
  MetaProperty id="Workload Rating (TB/Yr)" size="14" type="char []" value="None Available"
  MetaProperty id="Month(s) of Operation" size="9" type="char []" value="12.000000"
  MetaProperty id="Total Bytes Read (TB)" size="8" type="char []" value="0.512000"
  MetaProperty id="Total Bytes Written (TB)" size="8" type="char []" value="1.024000"
  MetaProperty id="Total Combined Read/Write Bytes (TB)" size="8" type="char []" value="1.536000"
  MetaProperty id="Workload Rate (TB/Month)" size="8" type="char []" value="0.128000"
  MetaProperty id="Projected Rate (TB/Year)" size="8" type="char []" value="1.536000"
  MetaProperty id="SSD Usage Remaining (%)" size="5" type="char []" value="97.00"
)rows");
}

// Each standard statistic leads as it was read: one whose read failed is no
// row, never an empty one.
TEST_F(WorkloadInformation, IndustryStandardRowsLeadWhenPresent)
{
    // The raw string begins with a line break, so each expected row can be appended directly to
    // the line before it.
    std::string const utilization = R"(
  MetaProperty id="Industry Standard SSD Utilization" size="1" type="char []" value="7")";
    std::string const hours = R"(
  MetaProperty id="Industry Standard Power On Hours" size="3" type="char []" value="100")";
    struct Case {
        char const* what;
        Attributes published;
        std::string rows;
    };
    Case const cases[] = {
        {"both", with(with(EXAMPLE, "ATTR_NAME_INDUSTRY_STANDARD_SSD_UTILIZATION", "7"),
                      "ATTR_NAME_INDUSTRY_STANDARD_POWER_ON_HOURS", "100"),
         utilization + hours},
        {"the utilization alone", with(EXAMPLE, "ATTR_NAME_INDUSTRY_STANDARD_SSD_UTILIZATION", "7"), utilization},
        {"the hours alone", with(EXAMPLE, "ATTR_NAME_INDUSTRY_STANDARD_POWER_ON_HOURS", "100"), hours},
    };
    for (Case const& c : cases) {
        std::string const section = sectionFor(c.published);
        // Cuts the section just before its "Power-on Hours" row, leaving the heading and the
        // leading rows. The industry row is spelled "Power On", so the search does not stop there.
        EXPECT_EQ(section.substr(0, section.find("\n  MetaProperty id=\"Power-on")),
                  "MetaStructure id=\"Workload Information\"" + c.rows)
            << c.what;
    }
}

TEST_F(WorkloadInformation, NoSectionWithoutRunHoursOrRead)
{
    // The industry statistics give no section by themselves; usable power-on hours are what it
    // depends on.
    Attributes const industry = {{"ATTR_NAME_INDUSTRY_STANDARD_SSD_UTILIZATION", "7"},
                                 {"ATTR_NAME_INDUSTRY_STANDARD_POWER_ON_HOURS", "100"}};
    struct Case {
        char const* what;
        Attributes published;
        bool succeeds;
    };
    // "00" differs from "0" as text but is the same number, so a comparison with the text "0"
    // would let a zero divisor through.
    Case const cases[] = {
        {"hours 0", with(EXAMPLE, "ATTR_NAME_WLL_POWER_ON_HOURS", "0"), true},
        {"hours 00 (no division by zero)", with(EXAMPLE, "ATTR_NAME_WLL_POWER_ON_HOURS", "00"), true},
        {"hours not a number", with(EXAMPLE, "ATTR_NAME_WLL_POWER_ON_HOURS", "n/a"), true},
        {"no hours", without(EXAMPLE, "ATTR_NAME_WLL_POWER_ON_HOURS"), true},
        {"industry rows but no hours", industry, true},
        {"read failed", EXAMPLE, false},
    };
    for (Case const& c : cases) {
        // The media type equals the default and is written out only because the success flag comes
        // after it in the parameter list.
        EXPECT_EQ(sectionFor(c.published, {{"ATTR_NAME_MEDIA_TYPE", "ATTR_VALUE_MEDIA_TYPE_SSD"}}, c.succeeds), "")
            << c.what;
    }
}

TEST_F(WorkloadInformation, RatingUsageAndCounters)
{
    struct Case {
        char const* what;
        Attributes published;
        Attributes own;
        char const* row;
        char const* value;
    };
    Attributes const ssd = {{"ATTR_NAME_MEDIA_TYPE", "ATTR_VALUE_MEDIA_TYPE_SSD"}};
    Attributes const hdd = {{"ATTR_NAME_MEDIA_TYPE", "ATTR_VALUE_MEDIA_TYPE_HDD"}};
    char const* const RATING = "Workload Rating (TB/Yr)";
    char const* const REMAINING = "SSD Usage Remaining (%)";
    // A rating that is present but reads as 0 gives "None Available", while a missing one gives no
    // row. Usage remaining is 100 less the utilization and is not held at 0: 120 gives -20.00.
    // Text without a number counts as 0, so "worn" gives 100.00. The hard drive gets "Not
    // Applicable" although EXAMPLE has a utilization. For the huge counter, 2^63 blocks of 512
    // bytes are 2^72 bytes, or 4722366482.869645 TB.
    Case const cases[] = {
        {"a rating", with(EXAMPLE, "ATTR_NAME_WLL_MAX_RATED_TB_PER_YEAR", "25"), ssd, RATING, "25"},
        {"a rating reading 0", with(EXAMPLE, "ATTR_NAME_WLL_MAX_RATED_TB_PER_YEAR", "none"), ssd, RATING,
         "None Available"},
        {"no rating", without(EXAMPLE, "ATTR_NAME_WLL_MAX_RATED_TB_PER_YEAR"), ssd, RATING, "<none>"},
        {"all used", with(EXAMPLE, "ATTR_NAME_WLL_SSD_UTILIZATION", "100"), ssd, REMAINING, "0.00"},
        {"over used", with(EXAMPLE, "ATTR_NAME_WLL_SSD_UTILIZATION", "120"), ssd, REMAINING, "-20.00"},
        {"a fraction", with(EXAMPLE, "ATTR_NAME_WLL_SSD_UTILIZATION", "97.5"), ssd, REMAINING, "2.50"},
        {"not a number", with(EXAMPLE, "ATTR_NAME_WLL_SSD_UTILIZATION", "worn"), ssd, REMAINING, "100.00"},
        {"a hard drive", EXAMPLE, hdd, REMAINING, "Not Applicable"},
        {"no utilisation", without(EXAMPLE, "ATTR_NAME_WLL_SSD_UTILIZATION"), ssd, REMAINING, "Not Applicable"},
        {"no read counter", without(EXAMPLE, "ATTR_NAME_WLL_TOTAL_LBA_READ"), ssd, "Total LBA Read", ""},
        {"no read counter counts 0", without(EXAMPLE, "ATTR_NAME_WLL_TOTAL_LBA_READ"), ssd,
         "Total Bytes Read (TB)", "0.000000"},
        {"one hour", with(EXAMPLE, "ATTR_NAME_WLL_POWER_ON_HOURS", "1"), ssd, "Month(s) of Operation", "0.001370"},
        // Counters whose byte figures pass 64 bits do not wrap.
        {"huge read counter", with(EXAMPLE, "ATTR_NAME_WLL_TOTAL_LBA_READ", "9223372036854775808"), ssd,
         "Total Bytes Read (TB)", "4722366482.869645"},
        {"huge combined", with(with(EXAMPLE, "ATTR_NAME_WLL_TOTAL_LBA_READ", "9223372036854775808"),
                               "ATTR_NAME_WLL_TOTAL_LBA_WRITTEN", "9223372036854775808"),
         ssd, "Total Combined Read/Write Bytes (TB)", "9444732965.739290"},
        {"largest counter", with(EXAMPLE, "ATTR_NAME_WLL_TOTAL_LBA_WRITTEN", "18446744073709551615"), ssd,
         "Total Bytes Written (TB)", "9444732965.739290"},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(rowOf(sectionFor(c.published, c.own), c.row), c.value) << c.what;
    }
}

} // namespace

}  // namespace WorkloadInformationTest
