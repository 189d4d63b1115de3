// The drive usage log read: SATA and SAS drives behind a simulated
// controller answering READ LOG EXT and LOG SENSE by page, what each road
// publishes on the drive, and the commands it sends, with the command cache
// off and on.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "command/cache/CommandCache.h"
#include "common/ProgramPath.h"
#include "common/text/Concat.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/CommandCacheOn.h"
#include "diagnostics/DriveDumpBench.h"
#include "diagnostics/reads/ReadPhysicalDriveExtInfo.h"
#include "sim/drivers/Bytes.h"
#include "sim/targets/SasDrive.h"
#include "sim/targets/ScsiTarget.h"
#include "storage/vocabulary/PhysicalDriveIdentityVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"

namespace DriveUsageLogsTest {

namespace {

using namespace DiagnosticsTest;
namespace DM = Interface::DiagnosticMod::PhysicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
using Bytes = std::vector<std::uint8_t>;
using Values = std::map<std::string, std::string>;
using Operations::ReadPhysicalDriveExtInfo;

// publishedOn looks up these names and no others. An attribute missing from this list is never
// compared, so one that the read starts to publish must be added here before the cases can notice
// it.
char const* const PUBLISHED[] = {
    DM::ATTR_NAME_WLL_POWER_ON_HOURS,      DM::ATTR_NAME_WLL_SSD_UTILIZATION,
    DM::ATTR_NAME_WLL_MAX_RATED_TB_PER_YEAR, DM::ATTR_NAME_WLL_TOTAL_LBA_READ,
    DM::ATTR_NAME_WLL_TOTAL_LBA_WRITTEN,   DM::ATTR_NAME_INDUSTRY_STANDARD_POWER_ON_HOURS,
    DM::ATTR_NAME_INDUSTRY_STANDARD_SSD_UTILIZATION,
};

// Copies the listed attributes that the drive has. An absent attribute leaves no key, so comparing
// two maps tells "not published" from "published as 0", a difference several cases depend on.
Values publishedOn(Core::Device const& drive)
{
    Values values;
    for (char const* name : PUBLISHED) {
        if (drive.hasAttribute(name)) {
            values[name] = drive.getValueFor(name);
        }
    }
    return values;
}

// The workload log, the same on both transports (big-endian fields).
Bytes workload(std::uint16_t hours, std::uint16_t rated, std::uint16_t hundredths, std::uint64_t read,
               std::uint64_t written, std::size_t size)
{
    // The last field ends at byte 51, so size must be at least 52. The SATA cases pass 512, one
    // log page, and the SAS cases 260, which is the 0104h allocation length seen in their LOG
    // SENSE.
    Bytes page(size, 0);
    Sim::PutBE(page.data(), 18, hours, 2);
    Sim::PutBE(page.data(), 21, rated, 2);
    // Utilization is carried in hundredths of a percent: 0x04D2 is 1234 and is expected as
    // "12.340000", and 5 as "0.050000".
    Sim::PutBE(page.data(), 26, hundredths, 2);
    Sim::PutBE(page.data(), 36, read, 8);
    Sim::PutBE(page.data(), 44, written, 8);
    return page;
}

// Builds a log directory with one two-byte entry per log address, so log B6h has its entry at byte
// 364. The count of 1 serves as "present": the cases list log 04h this way and still expect its
// page 7 to be read.
Bytes directory(std::initializer_list<std::uint8_t> logs)
{
    Bytes page(512, 0);
    for (std::uint8_t log : logs) {
        page[2 * log] = 1;
    }
    return page;
}

// General Statistics: hours at 16, written at 24, read at 40, each with
// statistic flags in its top byte.
Bytes generalStatistics(std::uint32_t hours, std::uint64_t written, std::uint64_t read)
{
    // These statistics are little-endian, the opposite of the workload log, so they need their own
    // writer rather than Sim::PutBE. Each one fills eight bytes.
    Bytes page(512, 0);
    auto putLE = [&page](std::size_t at, std::uint64_t value) {
        for (std::size_t i = 0; i < 8; ++i) {
            page[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    };
    // The cases use 70000 hours, which does not fit in 16 bits: a reader that took two bytes would
    // publish 4464.
    putLE(16, 0xC000000000000000ull | hours);
    // Besides the flags in the top byte, the byte below is filled with FFh here and AAh for the
    // blocks read. Only the low 48 bits are the value, so a reader that masked off the flags alone
    // would publish a wrong number. The largest value, 0xFFFFFFFFFFFF, must come out as
    // 281474976710655.
    putLE(24, 0xC0FF000000000000ull | written);
    putLE(40, 0xC0AA000000000000ull | read);
    return page;
}

// Uses the same eight-byte form as General Statistics: the value begins at byte 8 and its flags
// sit in byte 15. The SATA cases pass 150 and expect "100".
Bytes solidStateStatistics(std::uint8_t used)
{
    Bytes page(512, 0);
    page[8] = used;
    page[15] = 0xC0;
    return page;
}

// A medium error in place of the answer.
Sim::ScsiReply mediumError()
{
    // Sense key 03h, ASC 11h and ASCQ 00h, which must come back unchanged in the failure record.
    // The cases treat this as a read that failed, unlike a refusal, which leaves no record.
    return Sim::CheckCondition(Sim::FixedSense(0x03, 0x11, 0x00));
}

// Builds LOG SENSE page 00h: a four-byte header whose last byte is the number of codes, then the
// codes themselves. The count goes into one byte, so the list may hold 255 codes at most.
Bytes supportedPages(std::initializer_list<std::uint8_t> codes)
{
    Bytes page{0, 0, 0, static_cast<std::uint8_t>(codes.size())};
    Sim::AppendBytes(page, codes);
    return page;
}

// The page is 12 bytes, the allocation length in "LS 11/000C", and the percentage used is its last
// byte.
Bytes mediaPage(std::uint8_t used)
{
    Bytes page(12, 0);
    page[0] = 0x11;
    page[11] = used;
    return page;
}

// The page is 20 bytes, the allocation length in "LS 15/0014". It counts minutes while the
// attribute holds hours, so 90 is expected as "1.500000".
Bytes scanPage(std::uint32_t minutes)
{
    Bytes page(20, 0);
    page[0] = 0x15;
    Sim::PutBE(page.data(), 8, minutes, 4);
    return page;
}

// One simulated controller with one drive target. The target is shared with the bench, so a test
// can set its pages before or after addDrive, and reads() shows what was sent to it.
struct UsageBench {
    UsageBench() : node(bench.addController()) {}

    // A null protocol, an empty firmware or an empty model leaves that attribute unpublished
    // rather than published as empty text. The operation sees a drive on which that fact is
    // unknown.
    DevicePtr addDrive(char const* protocol, std::string const& firmware = "", std::string const& model = "")
    {
        DevicePtr const drive = bench.drive(node, 4, target);
        if (protocol != nullptr) {
            DriveDumpBench::publish(drive, PD::ATTR_NAME_PROTOCOL, protocol);
        }
        if (!firmware.empty()) {
            DriveDumpBench::publish(drive, PD::ATTR_NAME_FIRMWARE_REVISION, firmware);
        }
        if (!model.empty()) {
            DriveDumpBench::publish(drive, PD::ATTR_NAME_DRIVE_MODEL, model);
        }
        return drive;
    }

    // What reached the drive: "LS 36/0104" (LOG SENSE page and allocation
    // length) or "RL B6/0" (READ LOG EXT address and page).
    std::vector<std::string> reads() const
    {
        std::vector<std::string> seen;
        for (Sim::ScsiCommand const& command : target->Commands()) {
            char line[32] = {};
            if (command.cdb[0] == 0x4D) {
                // The low six bits of CDB byte 2 are the page code. The mask drops the two page
                // control bits, so the text does not depend on which kind of values was asked for.
                std::snprintf(line, sizeof line, "LS %02X/%04X", command.cdb[2] & 0x3F,
                              static_cast<unsigned>(Sim::GetBE(command.cdb, 7, 2)));
            } else if (command.cdb[0] == 0x85 && command.cdb[14] == 0x2F) {
                std::snprintf(line, sizeof line, "RL %02X/%u", command.cdb[8], command.cdb[10]);
            } else {
                // Any other command is listed too instead of being skipped, so an unexpected one
                // makes the exact comparison of the reads fail.
                std::snprintf(line, sizeof line, "other %02X", command.cdb[0]);
            }
            seen.push_back(line);
        }
        return seen;
    }

    // Members are initialized in the order of declaration, and node is taken from
    // bench.addController(), so bench must stay above node.
    DriveDumpBench bench;
    SimulatedNode& node;
    std::shared_ptr<Sim::SasDrive> target = std::make_shared<Sim::SasDrive>();
};

// One row of a table. The values, reads and failures are compared whole, so an empty member means
// that nothing of the kind may appear, and the order of reads and failures counts. An empty
// answers function leaves the drive with no logs set.
struct UsageCase {
    char const* what;
    std::string firmware;
    std::string model;
    std::function<void(Sim::SasDrive&)> answers;
    Values expected;
    std::vector<std::string> reads;
    // The failure records in the result, by variation.
    std::vector<std::string> failures;
};

// The variation of each failure record of the result.
std::vector<std::string> failureRecords(Core::OperationReturn const& result)
{
    // A result without diagnostic data gives an empty list, which matches a case that expects no
    // failures.
    std::vector<std::string> found;
    if (!result.hasAttribute(Tree::ATTR_NAME_DIAGNOSTIC_DATA)) {
        return found;
    }
    for (NodePtr const& section : children(result.getPublicValueFor(Tree::ATTR_NAME_DIAGNOSTIC_DATA).getAs<NodePtr>())) {
        std::vector<NodePtr> const below = children(section);
        // A section counts as a failure record only if its first child is the error node.
        // Otherwise " (no error)" is added to the text, which then matches no expected record.
        bool const error = !below.empty() && below.front()->first == std::string(Tree::ATTR_NAME_ERROR);
        found.push_back(Common::Concat({text(section, Tree::ATTR_NAME_NAME), "/", text(section, Tree::ATTR_NAME_VARIATION),
                                        error ? "" : " (no error)"}));
    }
    return found;
}

// Runs each case with the command cache off, then each with it on: `run`
// gets the case, its name for messages and whether the cache is on.
template <class Case, class Run>
void withCacheOffAndOn(std::vector<Case> const& cases, Run const& run)
{
    // Without this an empty table would run no case and still pass.
    ASSERT_FALSE(cases.empty());
    for (bool const cached : {false, true}) {
        for (Case const& c : cases) {
            std::string const what = std::string(c.what) + (cached ? " (cache on)" : "");
            // The optional ends with each turn of the loop, so every cached case has a
            // CommandCacheOn of its own, and in the first pass none is made.
            std::optional<CommandCacheOn> cache;
            if (cached) {
                cache.emplace();
            }
            run(c, what, cached);
        }
    }
}

// Each case with the command cache off and on: the same values and the same
// reads, each page once.
void runCases(char const* protocol, std::vector<UsageCase> const& cases)
{
    withCacheOffAndOn(cases, [protocol](UsageCase const& c, std::string const& what, bool) {
        UsageBench bench;
        if (c.answers) {
            c.answers(*bench.target);
        }
        // The answers are set on the target before the drive is added and read, so the first
        // command already meets the case's conditions.
        DevicePtr const drive = bench.addDrive(protocol, c.firmware, c.model);
        Core::OperationReturn const result = dynamic_cast<Schema::PhysicalDrive&>(*drive).perform(
            Common::shared_ptr<Core::DeviceOperation>(new ReadPhysicalDriveExtInfo()));
        // The operation is expected to succeed in every case, those with failed reads included.
        // Failures show in the records below, not in the result's truth value.
        EXPECT_TRUE(static_cast<bool>(result)) << what;
        EXPECT_EQ(publishedOn(*drive), c.expected) << what;
        EXPECT_EQ(bench.reads(), c.reads) << what;
        std::vector<std::string> failures;
        // The cases give only the variation, and the section name is the same for all. "Log 04h
        // Page 01h" thus becomes "WORKLOAD_INFORMATION/Log 04h Page 01h", the form failureRecords
        // returns.
        for (std::string const& variation : c.failures) {
            failures.push_back("WORKLOAD_INFORMATION/" + variation);
        }
        EXPECT_EQ(failureRecords(result), failures) << what;
    });
}

// What workload(5000, 0, 0x04D2, ~0ull, 0, ...) must give. All 64 bits of the blocks read count as
// an unsigned number. The page's own rating is 0, so the 55 comes from the model in the SATA case;
// the SAS table replaces it with the rating of its own model.
Values const WORKLOAD_VALUES = {
    {DM::ATTR_NAME_WLL_POWER_ON_HOURS, "5000"},         {DM::ATTR_NAME_WLL_SSD_UTILIZATION, "12.340000"},
    {DM::ATTR_NAME_WLL_MAX_RATED_TB_PER_YEAR, "55"},     {DM::ATTR_NAME_WLL_TOTAL_LBA_READ, "18446744073709551615"},
    {DM::ATTR_NAME_WLL_TOTAL_LBA_WRITTEN, "0"},
};

// Entries of more replace those of base with the same name. base is taken by value, so shared
// constants such as WORKLOAD_VALUES stay unchanged.
Values with(Values base, Values const& more)
{
    for (auto const& [name, value] : more) {
        base[name] = value;
    }
    return base;
}

// The expected reads fix the order: the directory, log B6h if listed, then pages 1 and 7 of log
// 04h if listed. Without B6h the WLL attributes come from page 1, which is not asked again for the
// industry standard hours. A refused directory ends the read, except with firmware QV01, where
// page 1 alone is still tried and no industry standard value is published.
TEST(DriveUsageLogs, Sata)
{
    // The WLL values when General Statistics stands in for the workload log. That page carries no
    // rating and the cases using this map give no model, so the rating is published as 0.
    Values const statistics = {{DM::ATTR_NAME_WLL_POWER_ON_HOURS, "70000"},
                               {DM::ATTR_NAME_WLL_TOTAL_LBA_WRITTEN, "281474976710655"},
                               {DM::ATTR_NAME_WLL_TOTAL_LBA_READ, "1234"},
                               {DM::ATTR_NAME_WLL_MAX_RATED_TB_PER_YEAR, "0"}};
    // The drive reports 150 percent used and SATA caps it at 100; the SAS road publishes 150 as it
    // is.
    Values const industry = {{DM::ATTR_NAME_INDUSTRY_STANDARD_POWER_ON_HOURS, "70000"},
                             {DM::ATTR_NAME_INDUSTRY_STANDARD_SSD_UTILIZATION, "100"}};
    // The two logs disagree on purpose, 5000 hours against 70000, so the expected values show
    // which log each attribute was taken from.
    auto everything = [](Sim::SasDrive& d) {
        d.SetAtaLog(0x00, 0, directory({0x04, 0xB6}));
        d.SetAtaLog(0xB6, 0, workload(5000, 0, 0x04D2, ~0ull, 0, 512));
        d.SetAtaLog(0x04, 1, generalStatistics(70000, 0xFFFFFFFFFFFFull, 1234));
        d.SetAtaLog(0x04, 7, solidStateStatistics(150));
    };
    std::vector<UsageCase> const cases = {
        {"workload log and statistics: the model's rating, 150 % capped", "", "SIM ST3000DM001 X", everything,
         with(WORKLOAD_VALUES, industry), {"RL 00/0", "RL B6/0", "RL 04/1", "RL 04/7"}, {}},
        {"statistics without the workload log: four from General Statistics (48 bits), read once for the "
         "standard hours too",
         "", "",
         [](Sim::SasDrive& d) {
             d.SetAtaLog(0x00, 0, directory({0x04}));
             d.SetAtaLog(0x04, 1, generalStatistics(70000, 0xFFFFFFFFFFFFull, 1234));
             d.SetAtaLog(0x04, 7, solidStateStatistics(150));
         },
         with(statistics, industry), {"RL 00/0", "RL 04/1", "RL 04/7"}, {}},
        {"maker's firmware, directory failing: General Statistics alone", "QV01", "",
         [](Sim::SasDrive& d) { d.SetAtaLog(0x04, 1, generalStatistics(70000, 0xFFFFFFFFFFFFull, 1234)); },
         statistics, {"RL 00/0", "RL 04/1"}, {}},
        {"other firmware, directory failing: nothing", "Q", "",
         [](Sim::SasDrive& d) { d.SetAtaLog(0x04, 1, generalStatistics(70000, 0, 0)); }, {}, {"RL 00/0"}, {}},
        {"statistics listed, pages failing: industry values 0, the failed page not asked again", "", "",
         [](Sim::SasDrive& d) { d.SetAtaLog(0x00, 0, directory({0x04})); },
         {{DM::ATTR_NAME_INDUSTRY_STANDARD_POWER_ON_HOURS, "0"},
          {DM::ATTR_NAME_INDUSTRY_STANDARD_SSD_UTILIZATION, "0"}},
         {"RL 00/0", "RL 04/1", "RL 04/7"}, {}},
        {"workload log failing, no statistics: nothing", "", "",
         [](Sim::SasDrive& d) { d.SetAtaLog(0x00, 0, directory({0xB6})); }, {}, {"RL 00/0", "RL B6/0"}, {}},
        // A read that fails, not one the drive refuses: its failure record.
        {"directory read failing with a medium error: its record, nothing read", "", "",
         [](Sim::SasDrive& d) {
             d.SetAtaLog(0x00, 0, directory({0x04, 0xB6}));
             // FailNth counts the commands with this opcode: for a drive without log B6h, 1 is the
             // directory, 2 is page 1 of log 04h and 3 is page 7. The directory is set above, so
             // it is the medium error, not a missing log, that ends the read.
             d.FailNth(0x85, 1, mediumError());
         },
         {}, {"RL 00/0"}, {"Log 00h Page 00h"}},
        {"General Statistics failing with a medium error: its record, its hours unknown, not 0; the page the "
         "drive lacks refused: none",
         "", "",
         [](Sim::SasDrive& d) {
             d.SetAtaLog(0x00, 0, directory({0x04}));
             // Two outcomes meet in this case. Page 1 fails with a medium error, so it gives a
             // record and no hours at all. Page 7 was never set, so the drive refuses it, which
             // gives "0" and no record.
             d.FailNth(0x85, 2, mediumError());
         },
         {{DM::ATTR_NAME_INDUSTRY_STANDARD_SSD_UTILIZATION, "0"}},
         {"RL 00/0", "RL 04/1", "RL 04/7"}, {"Log 04h Page 01h"}},
        {"Solid State Statistics failing with a medium error: its record, its utilization unknown, not 0", "", "",
         [](Sim::SasDrive& d) {
             d.SetAtaLog(0x00, 0, directory({0x04}));
             d.SetAtaLog(0x04, 1, generalStatistics(70000, 0xFFFFFFFFFFFFull, 1234));
             // Page 1 has already been read when page 7 fails, so its hours are kept for both the
             // WLL and the industry standard attribute, and only the utilization is missing.
             d.FailNth(0x85, 3, mediumError());
         },
         with(statistics, {{DM::ATTR_NAME_INDUSTRY_STANDARD_POWER_ON_HOURS, "70000"}}),
         {"RL 00/0", "RL 04/1", "RL 04/7"}, {"Log 04h Page 07h"}},
        {"neither log listed: nothing", "", "", [](Sim::SasDrive& d) { d.SetAtaLog(0x00, 0, directory({0x30})); },
         {}, {"RL 00/0"}, {}},
    };
    runCases(PD::ATTR_VALUE_PROTOCOL_SATA, cases);
}

// The page list is read first and decides the rest. Page 36h is read if listed, or if the firmware
// marks the maker's drive. Pages 11h and 15h are read when both are listed, each one on its own
// terms: the failure of one does not drop the value of the other.
TEST(DriveUsageLogs, Sas)
{
    // The SAS case names two models in one text. The first, ST3000NC002, gives 180; the second
    // alone gives 55 in the SATA table.
    Values const sasWorkload = with(WORKLOAD_VALUES, {{DM::ATTR_NAME_WLL_MAX_RATED_TB_PER_YEAR, "180"}});
    std::vector<UsageCase> const cases = {
        {"supported pages refused: nothing", "", "", {}, {}, {"LS 00/0100"}, {}},
        {"supported pages failing with a medium error: its record", "", "",
         [](Sim::SasDrive& d) {
             d.SetLogPage(0x00, supportedPages({0x00, 0x36}));
             // The list is set and would offer page 36h, yet this read of it fails. Nothing may be
             // guessed from the firmware or model, so no second LOG SENSE follows.
             d.FailNth(0x4D, 1, mediumError());
         },
         {}, {"LS 00/0100"}, {"Log Page 00h"}},
        {"page 36h listed: its values, the model's rating (first model wins)", "", "ST3000NC002 ST3000DM001",
         [](Sim::SasDrive& d) {
             d.SetLogPage(0x00, supportedPages({0x00, 0x36}));
             d.SetLogPage(0x36, workload(5000, 0, 0x04D2, ~0ull, 0, 260));
         },
         sasWorkload, {"LS 00/0100", "LS 36/0104"}, {}},
        {"maker's firmware: page 36h read though not listed; its own rating", "QVAB", "",
         [](Sim::SasDrive& d) {
             // The list leaves out page 36h although the drive answers it, so the read that
             // follows can come only from the firmware. The page's own rating of 900 is not 0 and
             // is published as it stands.
             d.SetLogPage(0x00, supportedPages({0x00}));
             d.SetLogPage(0x36, workload(7, 900, 5, 1, 2, 260));
         },
         {{DM::ATTR_NAME_WLL_POWER_ON_HOURS, "7"},
          {DM::ATTR_NAME_WLL_SSD_UTILIZATION, "0.050000"},
          {DM::ATTR_NAME_WLL_MAX_RATED_TB_PER_YEAR, "900"},
          {DM::ATTR_NAME_WLL_TOTAL_LBA_READ, "1"},
          {DM::ATTR_NAME_WLL_TOTAL_LBA_WRITTEN, "2"}},
         {"LS 00/0100", "LS 36/0104"}, {}},
        {"pages 11h and 15h: 150 % not capped, 90 minutes", "", "",
         [](Sim::SasDrive& d) {
             d.SetLogPage(0x00, supportedPages({0x00, 0x11, 0x15}));
             d.SetLogPage(0x11, mediaPage(150));
             d.SetLogPage(0x15, scanPage(90));
         },
         {{DM::ATTR_NAME_INDUSTRY_STANDARD_SSD_UTILIZATION, "150"},
          {DM::ATTR_NAME_INDUSTRY_STANDARD_POWER_ON_HOURS, "1.500000"}},
         {"LS 00/0100", "LS 11/000C", "LS 15/0014"}, {}},
        {"page 11h failing: page 15h still read", "", "",
         [](Sim::SasDrive& d) {
             // Page 11h is listed but not set, so the drive refuses it. No utilization is
             // published and no record is left, and 60 minutes from page 15h still give
             // "1.000000".
             d.SetLogPage(0x00, supportedPages({0x00, 0x11, 0x15}));
             d.SetLogPage(0x15, scanPage(60));
         },
         {{DM::ATTR_NAME_INDUSTRY_STANDARD_POWER_ON_HOURS, "1.000000"}}, {"LS 00/0100", "LS 11/000C", "LS 15/0014"}, {}},
        {"page 15h failing with a medium error: its record", "", "",
         [](Sim::SasDrive& d) {
             d.SetLogPage(0x00, supportedPages({0x00, 0x11, 0x15}));
             d.SetLogPage(0x11, mediaPage(10));
             // The third LOG SENSE is page 15h, after the list and page 11h.
             d.FailNth(0x4D, 3, mediumError());
         },
         {{DM::ATTR_NAME_INDUSTRY_STANDARD_SSD_UTILIZATION, "10"}}, {"LS 00/0100", "LS 11/000C", "LS 15/0014"},
         {"Log Page 15h"}},
        {"page 11h without 15h: nothing", "", "",
         [](Sim::SasDrive& d) {
             d.SetLogPage(0x00, supportedPages({0x00, 0x11}));
             d.SetLogPage(0x11, mediaPage(10));
         },
         {}, {"LS 00/0100"}, {}},
    };
    runCases(PD::ATTR_VALUE_PROTOCOL_SAS, cases);
}

TEST(DriveUsageLogs, OtherProtocolsGetNothingAndAreASuccess)
{
    // The cast gives both entries the same type: a braced list of a char const* and a bare nullptr
    // would not compile. The null stands for a drive with no protocol published.
    for (char const* protocol : {PD::ATTR_VALUE_PROTOCOL_NVME, static_cast<char const*>(nullptr)}) {
        UsageBench bench;
        // The drive would offer the workload page, so it is the protocol alone that keeps the read
        // from sending anything.
        bench.target->SetLogPage(0x00, supportedPages({0x00, 0x36}));
        DevicePtr const drive = bench.addDrive(protocol);
        Core::OperationReturn const result =
            drive->perform(Common::shared_ptr<Core::DeviceOperation>(new ReadPhysicalDriveExtInfo()));
        EXPECT_TRUE(static_cast<bool>(result));
        EXPECT_TRUE(publishedOn(*drive).empty());
        EXPECT_TRUE(bench.reads().empty());
    }
}

TEST(DriveUsageLogs, ALaterReadReplacesValuesAndAFailedOneKeepsThem)
{
    UsageBench bench;
    bench.target->SetLogPage(0x00, supportedPages({0x00, 0x11, 0x15}));
    bench.target->SetLogPage(0x11, mediaPage(10));
    bench.target->SetLogPage(0x15, scanPage(120));
    DevicePtr const drive = bench.addDrive(PD::ATTR_VALUE_PROTOCOL_SAS);
    ReadPhysicalDriveExtInfo operation;
    auto& physical = dynamic_cast<Schema::PhysicalDrive&>(*drive);
    // visit is called directly so that one operation object serves all three reads; a state kept
    // in it from one read to the next would show here.
    operation.visit(physical);
    bench.target->SetLogPage(0x11, mediaPage(11));
    bench.target->SetLogPage(0x15, scanPage(180));
    operation.visit(physical);
    Values const second = {{DM::ATTR_NAME_INDUSTRY_STANDARD_SSD_UTILIZATION, "11"},
                           {DM::ATTR_NAME_INDUSTRY_STANDARD_POWER_ON_HOURS, "3.000000"}};
    EXPECT_EQ(publishedOn(*drive), second);
    // Now even the page list is refused. The values of the second read, 11 and "3.000000" for 180
    // minutes, must stay rather than be removed or set to 0.
    bench.target->Refuse(0x4D);
    operation.visit(physical);  // every LOG SENSE now refused: nothing changes
    EXPECT_EQ(publishedOn(*drive), second);
}

// A log read that fails comes back as a failure record in the result, in
// a dump root under the drive; a log the drive refuses, or does not keep,
// leaves none (and no root).
TEST(DriveUsageLogs, FailedReadsComeBackAsFailureRecords)
{
    // records holds the names of the sections directly under the dump root, without variations, so
    // this table checks that a record exists and where it hangs, not what it says.
    struct Case {
        char const* what;
        char const* protocol;
        std::function<void(Sim::SasDrive&)> answers;
        std::vector<std::string> records;
    } const cases[] = {
        {"LOG SENSE of the page list: medium error", PD::ATTR_VALUE_PROTOCOL_SAS,
         [](Sim::SasDrive& drive) { drive.FailNth(0x4D, 1, Sim::CheckCondition(Sim::FixedSense(0x03, 0x11, 0))); },
         {"WORKLOAD_INFORMATION"}},
        {"the workload page: not ready", PD::ATTR_VALUE_PROTOCOL_SAS,
         [](Sim::SasDrive& drive) {
             drive.SetLogPage(0x00, supportedPages({0x00, 0x36}));
             // The second LOG SENSE is page 36h, so the failure falls on the workload page after
             // the list was read well.
             drive.FailNth(0x4D, 2, Sim::CheckCondition(Sim::FixedSense(0x02, 0x04, 0x01)));
         },
         {"WORKLOAD_INFORMATION"}},
        {"LOG SENSE refused", PD::ATTR_VALUE_PROTOCOL_SAS, [](Sim::SasDrive& drive) { drive.Refuse(0x4D); }, {}},
        {"the log directory: hardware error in fixed sense", PD::ATTR_VALUE_PROTOCOL_SATA,
         [](Sim::SasDrive& drive) { drive.FailNth(0x85, 1, Sim::CheckCondition(Sim::FixedSense(0x04, 0x44, 0))); },
         {"WORKLOAD_INFORMATION"}},
        {"every log aborted", PD::ATTR_VALUE_PROTOCOL_SATA, nullptr, {}},
    };
    for (Case const& c : cases) {
        CommandCacheOn const cache;
        UsageBench bench;
        if (c.answers) {
            c.answers(*bench.target);
        }
        DevicePtr const drive = bench.addDrive(c.protocol);
        Core::OperationReturn const result =
            drive->perform(Common::shared_ptr<Core::DeviceOperation>(new ReadPhysicalDriveExtInfo()));
        EXPECT_TRUE(static_cast<bool>(result)) << c.what;
        char const* const root = Interface::DiagnosticMod::AttributeComposite::ATTR_NAME_DIAGNOSTIC_DATA;
        // With no record expected the root attribute itself must be missing; an empty root would
        // fail here.
        EXPECT_EQ(result.hasAttribute(root), !c.records.empty()) << c.what;
        std::vector<std::string> records;
        if (result.hasAttribute(root)) {
            records = childNames(result.getPublicValueFor(root).getAs<NodePtr>());
        }
        EXPECT_EQ(records, c.records) << c.what;
    }
}

// A SATA drive's log directory read (Log 00h Page 00h) failing in each
// way: its record holds the statuses and the sense the drive gave through
// the controller, with the command cache off and on, and, with it on, the
// same again when a second read is answered from memory.
TEST(DriveUsageLogs, AtaLogFailureRecordHoldsWhatTheDriveSaid)
{
    Sim::ScsiReply busy;
    // Only the status is set and no sense data is given, so the expected record shows the key, ASC
    // and ASCQ as 00h.
    busy.status = Sim::SCSI_STATUS_BUSY;
    struct Case {
        char const* what;
        Sim::ScsiReply reply;
        std::vector<std::string> record;
    };
    std::vector<Case> const cases = {
        {"medium error, fixed sense", mediumError(),
         {"wCommandStatus=0x0001", "bScsiStatus=0x02", "bSenseKey=0x03", "bASC=0x11", "bASCQ=0x00"}},
        {"hardware error, fixed sense", Sim::CheckCondition(Sim::FixedSense(0x04, 0x44, 0x00)),
         {"wCommandStatus=0x0001", "bScsiStatus=0x02", "bSenseKey=0x04", "bASC=0x44", "bASCQ=0x00"}},
        {"hardware error, descriptor sense", Sim::CheckCondition(Sim::DescriptorSense(0x04, 0x3E, 0x03)),
         {"wCommandStatus=0x0001", "bScsiStatus=0x02", "bSenseKey=0x04", "bASC=0x3E", "bASCQ=0x03"}},
        {"busy: no sense", busy,
         {"wCommandStatus=0x0001", "bScsiStatus=0x08", "bSenseKey=0x00", "bASC=0x00", "bASCQ=0x00"}},
    };
    // Gives an empty list unless the result holds exactly one section. Every expected record has
    // entries, so a missing record and a surplus one both fail the comparison.
    auto const recordOf = [](Core::OperationReturn const& result) {
        char const* const root = Tree::ATTR_NAME_DIAGNOSTIC_DATA;
        std::vector<NodePtr> const sections =
            result.hasAttribute(root) ? children(result.getPublicValueFor(root).getAs<NodePtr>()) : std::vector<NodePtr>{};
        return sections.size() == 1 ? memberValues(sections.front()) : std::vector<std::string>{};
    };
    withCacheOffAndOn(cases, [&recordOf](Case const& c, std::string const& what, bool cached) {
        UsageBench bench;
        bench.target->SetAtaLog(0x00, 0, directory({0x04}));
        bench.target->FailNth(0x85, 1, c.reply);
        DevicePtr const drive = bench.addDrive(PD::ATTR_VALUE_PROTOCOL_SATA);
        auto& physical = dynamic_cast<Schema::PhysicalDrive&>(*drive);
        ReadPhysicalDriveExtInfo operation;
        EXPECT_EQ(recordOf(operation.visit(physical)), c.record) << what;
        // A second read is made only with the cache on. The same record together with a single "RL
        // 00/0" shows that the failure, sense included, was remembered and the drive was not asked
        // again.
        if (cached) {
            EXPECT_EQ(recordOf(operation.visit(physical)), c.record) << what << ", answered from memory";
            EXPECT_EQ(bench.reads(), std::vector<std::string>{"RL 00/0"}) << what;
        }
    });
}

TEST(DriveUsageLogs, DecimalTextsDoNotFollowTheLocale)
{
    // setlocale changes the whole process, so the locale must be set back before other tests run.
    char const* set = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
#ifdef DRAVIX_TEST_LOCALES
    if (set == nullptr) {
        // Not installed: the one built beside the tests.
        setenv("LOCPATH", programRelativePath(DRAVIX_TEST_LOCALES).c_str(), 1);
        set = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    }
#endif
    if (set == nullptr) {
        GTEST_SKIP() << "no de_DE.UTF-8 locale";
    }
    // Makes sure that the decimal sign is now a comma. Under a locale with a point the test would
    // pass without proving anything.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    UsageBench bench;
    bench.target->SetLogPage(0x00, supportedPages({0x00, 0x11, 0x15, 0x36}));
    bench.target->SetLogPage(0x36, workload(1, 0, 0x04D2, 0, 0, 260));
    bench.target->SetLogPage(0x11, mediaPage(1));
    bench.target->SetLogPage(0x15, scanPage(90));
    DevicePtr const drive = bench.addDrive(PD::ATTR_VALUE_PROTOCOL_SAS);
    ReadPhysicalDriveExtInfo().visit(dynamic_cast<Schema::PhysicalDrive&>(*drive));
    // The numbers became text during visit, so the locale can be restored before the checks, and a
    // failing check does not leave it changed.
    std::setlocale(LC_NUMERIC, "C");
    unsetenv("LOCPATH");
    EXPECT_EQ(drive->getValueFor(DM::ATTR_NAME_WLL_SSD_UTILIZATION), "12.340000");
    EXPECT_EQ(drive->getValueFor(DM::ATTR_NAME_INDUSTRY_STANDARD_POWER_ON_HOURS), "1.500000");
}

// Even a drive with no protocol passes the filter. This fits the read itself, which sends nothing
// to such a drive and still succeeds.
TEST(DriveUsageLogs, FilterAllowsEveryDrive)
{
    ReadPhysicalDriveExtInfo const operation;
    UsageBench bench;
    DevicePtr const drive = bench.addDrive(nullptr);
    Core::FilterReturn const answer = operation.pFilter()->applyImpl(drive);
    EXPECT_TRUE(answer.isAllowed());
    EXPECT_EQ(operation.name(), "OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO");
    EXPECT_EQ(operation.eType(), 1);
}

// A drive described as keeping the maker's workload log answers it with the
// hours, endurance and blocks of its description, and a SATA drive's
// device statistics give the same hours: every road reads one fact.
TEST(DriveUsageLogs, DescribedWorkloadLogAgreesWithTheDescription)
{
    // The protocol is published on the drive and steers the operation, while sata shapes the
    // simulated target. The two are set separately and must agree in each row.
    struct DescribedCase {
        char const* what;
        char const* protocol;
        bool sata;
        bool ssd;
        std::uint8_t used;
    };
    std::vector<DescribedCase> const cases = {
        {"SAS HDD", PD::ATTR_VALUE_PROTOCOL_SAS, false, false, 0},
        {"SAS SSD", PD::ATTR_VALUE_PROTOCOL_SAS, false, true, 17},
        {"SATA SSD", PD::ATTR_VALUE_PROTOCOL_SATA, true, true, 8},
    };
    ASSERT_FALSE(cases.empty());
    for (DescribedCase const& c : cases) {
        Sim::DriveFacts facts;
        facts.model = "DRAVSIM DESCRIBED";
        facts.serial = "DESC0001";
        facts.firmware = "D100";
        facts.sata = c.sata;
        facts.ssd = c.ssd;
        facts.powerOnHours = 43210;
        facts.percentUsed = c.used;
        facts.workloadLog = true;
        // The description is completed before it goes to the target, and the same facts then
        // supply the block counts expected below, so both sides of the comparison have one source.
        Sim::Realistic(facts, 5);
        UsageBench bench;
        bench.target->Describe(facts);
        DevicePtr const drive = bench.addDrive(c.protocol);
        ReadPhysicalDriveExtInfo().visit(dynamic_cast<Schema::PhysicalDrive&>(*drive));
        Values const published = publishedOn(*drive);
        // Gives "<absent>" for a missing attribute, so the failure message tells it from an empty
        // value.
        auto valueOf = [&published](char const* name) {
            auto const found = published.find(name);
            return found == published.end() ? std::string("<absent>") : found->second;
        };
        EXPECT_EQ(valueOf(DM::ATTR_NAME_WLL_POWER_ON_HOURS), "43210") << c.what;
        EXPECT_EQ(valueOf(DM::ATTR_NAME_WLL_SSD_UTILIZATION), std::to_string(c.used) + ".000000") << c.what;
        // The rating follows the kind of drive: 3650 for the solid state drives and 550 for the
        // hard disk.
        EXPECT_EQ(valueOf(DM::ATTR_NAME_WLL_MAX_RATED_TB_PER_YEAR), c.ssd ? "3650" : "550") << c.what;
        EXPECT_EQ(valueOf(DM::ATTR_NAME_WLL_TOTAL_LBA_READ), std::to_string(facts.blocksRead)) << c.what;
        EXPECT_EQ(valueOf(DM::ATTR_NAME_WLL_TOTAL_LBA_WRITTEN), std::to_string(facts.blocksWritten)) << c.what;
        // If the count were 0, a log field that was never filled in would also match the check on
        // blocks read.
        EXPECT_NE(facts.blocksRead, 0u) << c.what;
        if (c.sata) {
            // SATA statistics hold whole hours, so the text has no decimals.
            EXPECT_EQ(valueOf(DM::ATTR_NAME_INDUSTRY_STANDARD_POWER_ON_HOURS), "43210") << c.what;
            EXPECT_EQ(valueOf(DM::ATTR_NAME_INDUSTRY_STANDARD_SSD_UTILIZATION), std::to_string(c.used)) << c.what;
        } else if (c.ssd) {
            // The solid state media and background scan pages: the same use and hours.
            EXPECT_EQ(valueOf(DM::ATTR_NAME_INDUSTRY_STANDARD_SSD_UTILIZATION), std::to_string(c.used)) << c.what;
            // SAS hours come from minutes, 2592600 in this case, so the same 43210 hours are
            // published with six decimals.
            EXPECT_EQ(valueOf(DM::ATTR_NAME_INDUSTRY_STANDARD_POWER_ON_HOURS), "43210.000000") << c.what;
        }
    }
}

} // namespace

}  // namespace DriveUsageLogsTest
