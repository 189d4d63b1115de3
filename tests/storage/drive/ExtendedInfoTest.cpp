// The SSD wear read: its filter, the reader each drive gets, the wear-out
// estimate and the SATA, SAS and NVMe readers through the roads the program
// takes (drives behind a simulated controller, NVMe drives on a simulated
// adapter).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DriveInfoTestSupport.h"
#include "storage/DriveReaderBench.h"
#include "storage/HostDiscoveryTestSupport.h"
#include "sim/targets/NvmeController.h"
#include "sim/targets/SasDrive.h"
#include "storage/drive/ReadExtendedInfo.h"
#include "storage/vocabulary/HostBusAdapterDiscoveryVocabulary.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/vocabulary/NonVelaArrayPhysicalDriveVocabulary.h"
#include "storage/vocabulary/PhysicalDriveInfoVocabulary.h"

namespace ExtendedInfoTest {

namespace {

using namespace StorageTest;
using namespace StorageTest::DriveInfo;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace NV = Interface::StorageMod::NonVelaArrayPhysicalDrive;
namespace HBA = Interface::StorageMod::HostBusAdapter;
using OperationPtr = ControllerDiscoveryBench::OperationPtr;
using DevicePtr = ControllerDiscoveryBench::DevicePtr;

constexpr std::uint16_t DRIVE = 4;

OperationPtr wearRead()
{
    // A new operation for each call, so no state of one read is carried into the next.
    return OperationPtr(new Operations::ReadExtendedInfo());
}

// The changes of performing the wear read on the device; success expected.
Attributes performOn(DevicePtr const& device)
{
    // The snapshot is taken just before the read, so a result holds what the read itself changed.
    // An attribute written again with its old value does not show, which the expected sets have to
    // allow for.
    Attributes const before = attributesOf(*device);
    // EXPECT rather than ASSERT, because gtest's fatal assertions cannot be used in a function
    // that returns a value.
    EXPECT_TRUE(static_cast<bool>(device->perform(wearRead())));
    return changes(before, attributesOf(*device));
}

TEST(ExtendedInfoOperation, FilterAdmitsSsdAndNvmeInterfacesOnly)
{
    struct Case {
        char const* interface;  // nullptr: none
        bool allowed;
    };
    // The match is on the whole value, not on a prefix: the SATA SSD 4K interface is admitted
    // while the SAS SSD 4K one is not, and the longer SED names are refused although they begin
    // like admitted ones.
    std::vector<Case> const cases = {
        {PD::ATTR_VALUE_INTERFACE_SAS_SSD, true},       {PD::ATTR_VALUE_INTERFACE_SATA_SSD_4K, true},
        {PD::ATTR_VALUE_INTERFACE_SATA_SSD, true},      {PD::ATTR_VALUE_INTERFACE_NVME_HDD, true},
        {PD::ATTR_VALUE_INTERFACE_NVME_HDD_4K, true},   {PD::ATTR_VALUE_INTERFACE_NVME_SSD, true},
        {PD::ATTR_VALUE_INTERFACE_NVME_SSD_4K, true},   {PD::ATTR_VALUE_INTERFACE_SAS_SSD_4K, false},
        {PD::ATTR_VALUE_INTERFACE_SAS, false},          {PD::ATTR_VALUE_INTERFACE_SATA, false},
        {"ATTR_VALUE_INTERFACE_SAS_SSD_ENTERPRISE_SED", false},
        {"ATTR_VALUE_INTERFACE_NVME_SSD_OPAL_SED", false},
        {PD::ATTR_VALUE_INTERFACE_NVME_UNKNOWN, false}, {nullptr, false},
    };
    for (Case const& c : cases) {
        DevicePtr const drive(new Schema::PhysicalDrive("", DRIVE, Schema::PhysicalDrive::DRIVE_TYPE_DATA));
        // Without an interface attribute the filter must refuse the drive as well.
        if (c.interface != nullptr) {
            drive->Receive(Core::Attribute(PD::ATTR_NAME_INTERFACE, Core::AttributeValue(c.interface)));
        }
        // Asks the filter directly, without performing the read.
        Core::FilterReturn const answer = wearRead()->pFilter()->applyImpl(drive);
        std::string const what = c.interface != nullptr ? c.interface : "no interface";
        EXPECT_EQ(answer.isAllowed(), c.allowed) << what;
        // A refusal carries its reason and an admission leaves the reason empty, so both are
        // checked for each interface.
        EXPECT_EQ(answer.getValueFor(Interface::MIRTMod::UnavailableOperationReason::ATTR_NAME_UNAVAILABLE_REASON),
                  c.allowed ? "" : "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE")
            << what;
    }
    OperationPtr const operation = wearRead();
    EXPECT_EQ(operation->name(), "OPERATION_READ_EXTENDED_INFO");
}

// --- The wear-out estimate --------------------------------------------------------

TEST(ExtendedInfoEstimate, BothRoutines)
{
    // What PublishDaysUntilWearout writes when no estimate is possible: no day count, but both
    // warnings in their calm state.
    Attributes const none = {{PD::ATTR_NAME_EXINFO_HAS_56DAY_WARNING, PD::ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_FALSE},
                             {PD::ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING,
                              PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE}};
    // The three attributes that an estimate publishes together.
    auto estimate = [](char const* days, bool warning56, char const* warningUsed) {
        return Attributes{{PD::ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT, days},
                          {PD::ATTR_NAME_EXINFO_HAS_56DAY_WARNING,
                           warning56 ? PD::ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE
                                     : PD::ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_FALSE},
                          {PD::ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING, warningUsed}};
    };
    // `used` is a percentage and `hours` the time powered on; both may be out of range on purpose.
    struct Case {
        double used;
        double hours;
        Attributes expected;  // PublishDaysUntilWearout; PublishWearoutValues the same or nothing
    };
    // The days left are hours / 24 * (100 - used) / used, cut to a whole number. For 1 % after
    // 1000 hours that is 41.67 * 99 = 4125. Use above 100 counts as 100 and leaves 0 days. The
    // utilization warning starts at 95 % (5PERCENT) and changes at 98 % (2PERCENT), independent of
    // the days: 98 % after 1e9 hours still has 850340 days.
    std::vector<Case> const cases = {
        {1, 1000, estimate("4125", false, PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE)},
        {50, 1332, estimate("55", true, PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE)},
        // 56.5 days: shown as 56, but above the 56-day edge.
        {50, 1356, estimate("56", false, PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE)},
        {95, 9500, estimate("20", true, PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT)},
        {98, 100, estimate("0", true, PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT)},
        {98, 1e9, estimate("850340", false, PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT)},
        {120, 10, estimate("0", true, PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT)},
        {100, 10, estimate("0", true, PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT)},
        // Beyond 32 bits of days: the largest count.
        {1e-9, 1e9, estimate("4294967295", false, PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE)},
        {50, 0, none},
        {0, 1000, none},
        {-1, 1000, none},
    };
    for (Case const& c : cases) {
        std::string const what = "used " + std::to_string(c.used) + " hours " + std::to_string(c.hours);
        Operations::ReadExtendedInfo operation;
        DevicePtr const drive(new Schema::PhysicalDrive("", DRIVE, Schema::PhysicalDrive::DRIVE_TYPE_DATA));
        // Serves as the starting point for both drives, which works because they are constructed
        // alike.
        Attributes const before = attributesOf(*drive);
        operation.PublishDaysUntilWearout(*drive, c.used, c.hours);
        EXPECT_EQ(changes(before, attributesOf(*drive)), c.expected) << what;

        DevicePtr const other(new Schema::PhysicalDrive("", DRIVE, Schema::PhysicalDrive::DRIVE_TYPE_DATA));
        // The hours become a whole number here; the hours in the table are whole, so both routines
        // work on the same values.
        Operations::ReadExtendedInfo::PublishWearoutValues(c.used, static_cast<unsigned long long>(c.hours), *other);
        // The two routines differ when no estimate is possible: PublishWearoutValues then writes
        // nothing, while PublishDaysUntilWearout still writes the calm warnings.
        bool const estimated = c.expected.count(PD::ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT) != 0;
        EXPECT_EQ(changes(before, attributesOf(*other)), estimated ? c.expected : Attributes()) << what;
    }
}

// --- SATA and SAS readers, on drives behind a controller ----------------------------

struct ReaderCase {
    char const* what;
    // Prepares the simulated drive before it is attached. When empty, the drive keeps its initial
    // state and has none of the logs or pages.
    std::function<void(Sim::SasDrive&)> answers;
    // The exact set of changed attributes; an extra one fails the case just as a missing one does.
    Attributes expected;
    // Shows which source was chosen, and that the sources passed over were not read.
    std::vector<std::string> reads;  // what reached the drive, in order
};

// "LS 36" for LOG SENSE of page 36h (with "@4" from a parameter pointer),
// "RL B6/0" for READ LOG EXT of an address and page, from record `from` on.
// (The controller's pass-through carries its own time-out, so the commands'
// fifteen seconds show on the roads of drives the OS sees.)
std::vector<std::string> readsOf(Sim::RaidDriverDevice const& driver, std::size_t from)
{
    std::vector<std::string> reads;
    std::vector<Sim::PassthruRecord> const records = driver.Records();
    // Starting at `from` leaves out the commands sent while the drive was being attached.
    for (std::size_t i = from; i < records.size(); ++i) {
        std::vector<std::uint8_t> const& cdb = records[i].command.cdb;
        char line[32] = {};
        // 4Dh is LOG SENSE. The page code is in the low six bits of byte 2; the upper two are the
        // page control, so 76h is shown as page 36.
        if (cdb.size() >= 10 && cdb[0] == 0x4D) {
            // The parameter pointer is big-endian in bytes 5 and 6. The text tells only whether it
            // is non-zero, so any pointer appears as "@4".
            unsigned const pointer = (cdb[5] << 8) | cdb[6];
            std::snprintf(line, sizeof line, "LS %02X%s", cdb[2] & 0x3F, pointer != 0 ? "@4" : "");
        } else if (cdb.size() == 16 && cdb[0] == 0x85 && cdb[14] == 0x2F) {
            // 85h is ATA PASS-THROUGH (16) and its byte 14 the ATA command, here 2Fh, READ LOG
            // EXT. Byte 8 holds the log address and byte 10 the page, so B6h and 0 give "RL B6/0".
            std::snprintf(line, sizeof line, "RL %02X/%u", cdb[8], cdb[10]);
        } else {
            // Other commands are left out, so the expected lists name log reads alone.
            continue;
        }
        reads.push_back(line);
    }
    return reads;
}

void runReaderCases(std::vector<ReaderCase> const& cases, char const* interface, char const* protocol)
{
    for (ReaderCase const& c : cases) {
        // A new bench for each case, so neither cached answers nor records pass from one case to
        // the next.
        DriveReaderBench bench;
        // The cache is on so that the second read below can prove that the wear read goes around
        // it.
        bench.cacheOn();
        auto target = std::make_shared<Sim::SasDrive>();
        // Calling an empty std::function would throw, so the cases without preparation are skipped
        // here.
        if (c.answers) {
            c.answers(*target);
        }
        DevicePtr const drive = bench.addDrive(DRIVE, target, protocol, interface);
        // An older value is already present. Cases that do not expect this attribute thereby show
        // that the read leaves it alone instead of clearing it.
        drive->Receive(Core::Attribute(PD::ATTR_NAME_EXINFO_LOG_FULL, Core::AttributeValue("earlier")));
        // Taken after the drive is attached, so the commands of the setup are not counted.
        std::size_t const start = bench.driver->Records().size();
        EXPECT_EQ(performOn(drive), c.expected) << c.what;
        EXPECT_EQ(readsOf(*bench.driver, start), c.reads) << c.what;
        // Once more with the cache on: every read reaches the drive again.
        std::size_t const first = bench.driver->Records().size();
        // The attributes already hold their values by now, so this time just the commands are
        // compared.
        drive->perform(wearRead());
        std::vector<std::string> const again = readsOf(*bench.driver, first);
        EXPECT_EQ(again, c.reads) << c.what << ": nothing answered from the cache";
    }
}

// Merges two sets; where both have a name, the value from `more` wins. The base is taken by value,
// so the shared constants passed in stay unchanged.
Attributes with(Attributes base, Attributes const& more)
{
    for (auto const& [name, value] : more) {
        base[name] = value;
    }
    return base;
}

// The result when the deciding read failed on the way: support is unknown, which is not the same
// as FALSE for a drive that answered and has no wear data.
Attributes const UNREAD_WEAR = {{PD::ATTR_NAME_EXINFO_SUPPORTED, PD::ATTR_VALUE_EXINFO_SUPPORTED_UNKNOWN}};

// Adds the supported attribute to a set, replacing one that is already there.
Attributes supported(bool yes, Attributes more = {})
{
    more[PD::ATTR_NAME_EXINFO_SUPPORTED] = yes ? PD::ATTR_VALUE_EXINFO_SUPPORTED_TRUE : PD::ATTR_VALUE_EXINFO_SUPPORTED_FALSE;
    return more;
}

TEST(ExtendedInfoReaders, Sata)
{
    // A log that was never set is refused by the drive, while FailAtaLog makes the read itself
    // fail. The first case, with nothing set, expects no attribute at all; the same directory read
    // failing expects UNKNOWN.
    std::vector<ReaderCase> const cases = {
        {"directory failing: nothing", {}, {}, {"RL 00/0"}},
        {"vendor wear log ahead of the statistics",
         [](Sim::SasDrive& d) {
             // Log 04h is listed too but never read: the vendor log B6h goes first and is enough.
             // The published list starts with 00, which is not among the addresses given here.
             d.SetAtaLog(0x00, 0, logDirectory({0x04, 0xB6}));
             // The wear is in hundredths of a percent: 345 is 3.45 %. After 1000 hours that gives
             // 41.67 * 96.55 / 3.45, cut to 1166 days.
             d.SetAtaLog(0xB6, 0, vendorWear(1000, 345, false, 512));
         },
         supported(true, {{PD::ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST, "00 04 b6 "},
                          {PD::ATTR_NAME_EXINFO_POWER_ON_HOURS, "1000"},
                          {PD::ATTR_NAME_EXINFO_SSD_UTILIZATION, "3.450000"},
                          {PD::ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT, "1166"},
                          {PD::ATTR_NAME_EXINFO_HAS_56DAY_WARNING, PD::ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_FALSE},
                          {PD::ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING,
                           PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE},
                          {PD::ATTR_NAME_EXINFO_LOG_FULL, PD::ATTR_VALUE_EXINFO_LOG_FULL_FALSE}}),
         {"RL 00/0", "RL B6/0"}},
        {"vendor wear log failing", [](Sim::SasDrive& d) { d.SetAtaLog(0x00, 0, logDirectory({0xB6})); },
         supported(false, {{PD::ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST, "00 b6 "}}), {"RL 00/0", "RL B6/0"}},
        {"device statistics", 
         [](Sim::SasDrive& d) {
             // Without B6h the reader takes the device statistics: page 1 for the hours and page 7
             // for the utilization.
             d.SetAtaLog(0x00, 0, logDirectory({0x04}));
             d.SetAtaLog(0x04, 1, generalStatistics(70000));
             // 150 is published as 100, so 0 days remain and both warnings are raised. On this
             // road the utilization is a whole number, "100", where the vendor log gives six
             // decimals.
             d.SetAtaLog(0x04, 7, solidStateStatistics(150));
         },
         supported(true, {{PD::ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST, "00 04 "},
                          {PD::ATTR_NAME_EXINFO_POWER_ON_HOURS, "70000"},
                          {PD::ATTR_NAME_EXINFO_SSD_UTILIZATION, "100"},
                          {PD::ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT, "0"},
                          {PD::ATTR_NAME_EXINFO_HAS_56DAY_WARNING, PD::ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE},
                          {PD::ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING,
                           PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT}}),
         {"RL 00/0", "RL 04/1", "RL 04/7"}},
        {"both statistics reads failing: no value, not supported",
         [](Sim::SasDrive& d) { d.SetAtaLog(0x00, 0, logDirectory({0x04})); },
         supported(false, {{PD::ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST, "00 04 "}}),
         {"RL 00/0", "RL 04/1", "RL 04/7"}},
        {"statistics without their valid flags: no value, not supported",
         [](Sim::SasDrive& d) {
             d.SetAtaLog(0x00, 0, logDirectory({0x04}));
             // The flag bytes are 80h here and 40h for the next page: one of the two bits alone
             // does not make a value usable, so both are dropped.
             d.SetAtaLog(0x04, 1, generalStatistics(70000, 0x80));
             d.SetAtaLog(0x04, 7, solidStateStatistics(5, 0x40));
         },
         supported(false, {{PD::ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST, "00 04 "}}),
         {"RL 00/0", "RL 04/1", "RL 04/7"}},
        {"hours valid alone", 
         [](Sim::SasDrive& d) {
             // Page 7 is not set, so the drive refuses it. The hours alone are enough for support
             // to be TRUE, but without a utilization there is neither an estimate nor a warning.
             d.SetAtaLog(0x00, 0, logDirectory({0x04}));
             d.SetAtaLog(0x04, 1, generalStatistics(1234));
         },
         supported(true, {{PD::ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST, "00 04 "},
                          {PD::ATTR_NAME_EXINFO_POWER_ON_HOURS, "1234"}}),
         {"RL 00/0", "RL 04/1", "RL 04/7"}},
        {"no wear source", [](Sim::SasDrive& d) { d.SetAtaLog(0x00, 0, logDirectory({0x30})); },
         supported(false, {{PD::ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST, "00 30 "}}), {"RL 00/0"}},
        // A read that fails, not one the drive refuses: what it alone would
        // tell is unknown, not FALSE or none.
        {"directory failing: support unknown",
         [](Sim::SasDrive& d) {
             // The directory decides everything that follows, so the reader stops after this one
             // command.
             d.FailAtaLog(0x00, 0);
         },
         UNREAD_WEAR, {"RL 00/0"}},
        {"vendor wear log failing: support unknown",
         [](Sim::SasDrive& d) {
             // The list from the directory stays published even though the log it points to cannot
             // be read.
             d.SetAtaLog(0x00, 0, logDirectory({0xB6}));
             d.FailAtaLog(0xB6, 0);
         },
         with(UNREAD_WEAR, {{PD::ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST, "00 b6 "}}), {"RL 00/0", "RL B6/0"}},
        {"both statistics failing: support unknown",
         [](Sim::SasDrive& d) {
             d.SetAtaLog(0x00, 0, logDirectory({0x04}));
             // The failure of page 1 does not stop the reader: page 7 is still tried, as the
             // expected commands show.
             d.FailAtaLog(0x04, 1);
             d.FailAtaLog(0x04, 7);
         },
         with(UNREAD_WEAR, {{PD::ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST, "00 04 "}}),
         {"RL 00/0", "RL 04/1", "RL 04/7"}},
        {"the utilization failing beside the hours: no estimate, its warning unknown",
         [](Sim::SasDrive& d) {
             d.SetAtaLog(0x00, 0, logDirectory({0x04}));
             d.SetAtaLog(0x04, 1, generalStatistics(70000));
             // Unlike a refused page 7, a failing one leaves the utilization warning UNKNOWN, so
             // that a lost read does not look like a drive without a warning.
             d.FailAtaLog(0x04, 7);
         },
         supported(true, {{PD::ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST, "00 04 "},
                          {PD::ATTR_NAME_EXINFO_POWER_ON_HOURS, "70000"},
                          {PD::ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING,
                           PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_UNKNOWN}}),
         {"RL 00/0", "RL 04/1", "RL 04/7"}},
    };
    runReaderCases(cases, PD::ATTR_VALUE_INTERFACE_SATA_SSD, PD::ATTR_VALUE_PROTOCOL_SATA);
}

TEST(ExtendedInfoReaders, Sas)
{
    // Goes with the cases where page 2Fh was read and reports no wear-out; a drive that does not
    // list the page gets no such attribute.
    Attributes const untripped = {
        {PD::ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT, PD::ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_FALSE}};
    // The supported pages come first and choose the rest: 36h when listed, otherwise 11h and 15h
    // together, and then 2Fh twice, the second time from a parameter pointer.
    std::vector<ReaderCase> const cases = {
        {"supported pages failing: nothing", {}, {}, {"LS 00"}},
        {"page 36h alone read when listed",
         [](Sim::SasDrive& d) {
             d.SetLogPage(0x00, supportedPages({0x00, 0x11, 0x15, 0x36}));
             // 9600 is 96 %. After 50000 hours 2083.3 * 4 / 96 leaves 86 days, so the 5 % warning
             // is raised while the 56-day one is not.
             d.SetLogPage(0x36, vendorWear(50000, 9600, true, 260));
         },
         supported(true, {{PD::ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST, "00 11 15 36 "},
                          {PD::ATTR_NAME_EXINFO_POWER_ON_HOURS, "50000"},
                          {PD::ATTR_NAME_EXINFO_SSD_UTILIZATION, "96.000000"},
                          {PD::ATTR_NAME_EXINFO_LOG_FULL, PD::ATTR_VALUE_EXINFO_LOG_FULL_TRUE},
                          {PD::ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT, "86"},
                          {PD::ATTR_NAME_EXINFO_HAS_56DAY_WARNING, PD::ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_FALSE},
                          {PD::ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING,
                           PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT}}),
         {"LS 00", "LS 36"}},
        {"page 11h without 15h: not supported",
         [](Sim::SasDrive& d) {
             // Page 11h could be answered, but without the hours of 15h it is not even read; the
             // expected commands end after the list.
             d.SetLogPage(0x00, supportedPages({0x00, 0x11}));
             d.SetLogPage(0x11, mediaPage(10));
         },
         supported(false, {{PD::ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST, "00 11 "}}), {"LS 00"}},
        {"pages 11h and 15h: 150 % taken as 100, 4,000,000 minutes as 66666 hours",
         [](Sim::SasDrive& d) {
             d.SetLogPage(0x00, supportedPages({0x00, 0x11, 0x15}));
             d.SetLogPage(0x11, mediaPage(150));
             // Page 15h counts minutes: 4,000,000 / 60 is 66666.67, cut to 66666 hours.
             d.SetLogPage(0x15, scanPage(4000000));
         },
         supported(true, {{PD::ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST, "00 11 15 "},
                          {PD::ATTR_NAME_EXINFO_SSD_UTILIZATION, "100.000000"},
                          {PD::ATTR_NAME_EXINFO_POWER_ON_HOURS, "66666"},
                          {PD::ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT, "0"},
                          {PD::ATTR_NAME_EXINFO_HAS_56DAY_WARNING, PD::ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE},
                          {PD::ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING,
                           PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT}}),
         {"LS 00", "LS 11", "LS 15"}},
        {"page 11h failing, 15h read: hours, not supported, no estimate",
         [](Sim::SasDrive& d) {
             // Page 11h is listed but not set, so its read is refused. The hours from 15h (600
             // minutes, 10 hours) are still published, yet without a utilization the support is
             // FALSE.
             d.SetLogPage(0x00, supportedPages({0x00, 0x11, 0x15, 0x2F}));
             d.SetLogPage(0x15, scanPage(600));
             // Set for pointer 0 alone, so the second read of 2Fh gets no answer and no power
             // cycles are published.
             d.SetLogPageFrom(0x2F, 0, exceptionsPage(0, 0));
         },
         supported(false, with(untripped, {{PD::ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST, "00 11 15 2f "},
                                           {PD::ATTR_NAME_EXINFO_POWER_ON_HOURS, "10"}})),
         {"LS 00", "LS 11", "LS 15", "LS 2F", "LS 2F@4"}},
        {"endurance limit met (5Dh/73h): tripped, no estimate; power cycles",
         [](Sim::SasDrive& d) {
             d.SetLogPage(0x00, supportedPages({0x00, 0x2F, 0x36}));
             d.SetLogPage(0x36, vendorWear(1000, 9900, false, 260));
             // Sense code 5Dh with qualifier 73h marks the drive as tripped. The estimate and its
             // warnings are then left out, although 99 % and 1000 hours would be enough to compute
             // them.
             d.SetLogPageFrom(0x2F, 0, exceptionsPage(0x5D, 0x73));
             // 3,000,000,000 is above the largest signed 32-bit value, 2,147,483,647, so the count
             // must be handled as unsigned to come out right.
             d.SetLogPageFrom(0x2F, 4, powerCyclesPage(3000000000u));
         },
         supported(true, {{PD::ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST, "00 2f 36 "},
                          {PD::ATTR_NAME_EXINFO_POWER_ON_HOURS, "1000"},
                          {PD::ATTR_NAME_EXINFO_SSD_UTILIZATION, "99.000000"},
                          {PD::ATTR_NAME_EXINFO_LOG_FULL, PD::ATTR_VALUE_EXINFO_LOG_FULL_FALSE},
                          {PD::ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT,
                           PD::ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE},
                          {PD::ATTR_NAME_EXINFO_POWER_CYCLES, "3000000000"}}),
         {"LS 00", "LS 36", "LS 2F", "LS 2F@4"}},
        {"a drive answering from its description: the hours, use and power cycles it was given",
         [](Sim::SasDrive& d) {
             // No page is set by hand here: the simulated drive builds its pages from these facts,
             // so the case checks that what was put in comes out again at the reader.
             Sim::DriveFacts facts;
             facts.model = "DRAVSIM SAS SSD";
             facts.serial = "SSD00001";
             facts.firmware = "D100";
             facts.ssd = true;
             // 8760 hours are 365 days; at 12 % used, 365 * 88 / 12 leaves 2676 days.
             facts.powerOnHours = 8760;
             facts.percentUsed = 12;
             // Comes back as the power cycles, through the second read of page 2Fh.
             facts.startStopCycles = 29;
             Sim::Realistic(facts, 1);
             d.Describe(facts);
         },
         supported(true, with(untripped, {{PD::ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST,
                                           "00 02 03 05 06 0d 0e 10 11 15 2f "},
                                          {PD::ATTR_NAME_EXINFO_SSD_UTILIZATION, "12.000000"},
                                          {PD::ATTR_NAME_EXINFO_POWER_ON_HOURS, "8760"},
                                          {PD::ATTR_NAME_EXINFO_POWER_CYCLES, "29"},
                                          {PD::ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT, "2676"},
                                          {PD::ATTR_NAME_EXINFO_HAS_56DAY_WARNING,
                                           PD::ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_FALSE},
                                          {PD::ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING,
                                           PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE}})),
         {"LS 00", "LS 11", "LS 15", "LS 2F", "LS 2F@4"}},
    };
    runReaderCases(cases, PD::ATTR_VALUE_INTERFACE_SAS_SSD, PD::ATTR_VALUE_PROTOCOL_SAS);
}


// --- NVMe reader, on drives of a simulated NVMe adapter ------------------------------

// An NVMe controller whose namespace's block node answers SCSI through a
// simulated drive; the adapter's drive found by discovery. The wear read
// is performed by the test alone.
struct NvmeBench {
    // The body runs after the members below are initialized, so the bench and both simulated
    // targets already exist here.
    NvmeBench()
    {
        nvme->FailIdentify(1, 0x02);  // read through its block node
        std::string const folder = bench.hostAdapters.AddNvmeAdapter(Sim::HostAdapterDescription(), 0, nvme);
        bench.hostAdapters.AddNamespaceDisk(folder, "nvme0n1", 2000, scsi);
        // The registry is static and shared by the whole test program, hence the copy taken here
        // and put back by the destructor.
        auto& operations = DeviceOperationRegistry<Schema::NonVelaArrayPhysicalDrive>::sm_operations;
        saved = operations;
        // Must come before the enumeration below; operations still registered could otherwise work
        // on the drive as it is found.
        operations.clear();
        bench.reenumerate();
        std::vector<DevicePtr> const drives = drivesOf(bench.only());
        // A constructor cannot use gtest's fatal assertions, so a drive that was not found is left
        // null and each test asserts it before use.
        EXPECT_EQ(drives.size(), 1u);
        drive = drives.empty() ? DevicePtr() : drives.front();
    }
    // Also runs when a test leaves early through a failed ASSERT, so later tests find the registry
    // as it was.
    ~NvmeBench() { DeviceOperationRegistry<Schema::NonVelaArrayPhysicalDrive>::sm_operations = saved; }

    // Declared first and so destroyed last, after the drive found through it has been released.
    ControllerDiscoveryBench bench;
    // Shared with the adapter, so a test can change the health log or queue a status after
    // discovery.
    std::shared_ptr<Sim::NvmeController> nvme = std::make_shared<Sim::NvmeController>();
    // Answers behind the namespace's block node; its command list shows whether a read took the
    // SCSI road.
    std::shared_ptr<Sim::SasDrive> scsi = std::make_shared<Sim::SasDrive>();
    decltype(DeviceOperationRegistry<Schema::NonVelaArrayPhysicalDrive>::sm_operations) saved;
    DevicePtr drive;
};

// Written by the NVMe reader along with the wear data, whatever interface the drive had before.
Attributes const NVME_KIND = {{PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_NVME_SSD},
                              {PD::ATTR_NAME_PROTOCOL, PD::ATTR_VALUE_PROTOCOL_NVME},
                              {PD::ATTR_NAME_MEDIA_TYPE, PD::ATTR_VALUE_MEDIA_TYPE_SSD}};

// The five critical warnings, TRUE for the bits given.
Attributes warnings(std::uint8_t bits)
{
    struct Warning {
        char const* name;
        char const* yes;
        char const* no;
    };
    // The order is the bit order of the critical warning byte, as the loop below uses the index as
    // the bit number.
    Warning const all[] = {
        {NV::ATTR_NAME_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD,
         NV::ATTR_VALUE_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD_TRUE,
         NV::ATTR_VALUE_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD_FALSE},
        {NV::ATTR_NAME_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD,
         NV::ATTR_VALUE_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD_TRUE,
         NV::ATTR_VALUE_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD_FALSE},
        {NV::ATTR_NAME_WARNING_DEVICE_RELIABILITY_DEGRADED, NV::ATTR_VALUE_WARNING_DEVICE_RELIABILITY_DEGRADED_TRUE,
         NV::ATTR_VALUE_WARNING_DEVICE_RELIABILITY_DEGRADED_FALSE},
        {NV::ATTR_NAME_WARNING_MEDIA_IN_READ_ONLY_MODE, NV::ATTR_VALUE_WARNING_MEDIA_IN_READ_ONLY_MODE_TRUE,
         NV::ATTR_VALUE_WARNING_MEDIA_IN_READ_ONLY_MODE_FALSE},
        {NV::ATTR_NAME_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED,
         NV::ATTR_VALUE_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED_TRUE,
         NV::ATTR_VALUE_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED_FALSE},
    };
    Attributes found;
    for (unsigned i = 0; i < 5; ++i) {
        // Each warning is published either way. 10h makes just the last one TRUE; 0Fh makes the
        // first four TRUE and the last FALSE.
        found[all[i].name] = (bits >> i) & 1u ? all[i].yes : all[i].no;
    }
    return found;
}

TEST(ExtendedInfoReaders, NvmeHealthLog)
{
    // Builds the full expectation from the critical byte and the status; `more` adds what depends
    // on the rest of the log.
    auto health = [](std::uint8_t critical, char const* status, Attributes more) {
        Attributes expected = with(with(NVME_KIND, warnings(critical)), more);
        expected[PD::ATTR_NAME_STATUS] = status;
        expected[PD::ATTR_NAME_EXINFO_SUPPORTED] = PD::ATTR_VALUE_EXINFO_SUPPORTED_TRUE;
        // Discovery's read through the block node gave the drive its NVMe
        // protocol already.
        expected.erase(PD::ATTR_NAME_PROTOCOL);
        return expected;
    };
    // Includes the trip attribute as FALSE, since an estimate is made only for a drive that has
    // not tripped.
    auto estimate = [](char const* days, char const* warning56, char const* warningUsed) {
        return Attributes{{PD::ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT, days},
                          {PD::ATTR_NAME_EXINFO_HAS_56DAY_WARNING, warning56},
                          {PD::ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING, warningUsed},
                          {PD::ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT,
                           PD::ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_FALSE}};
    };
    char const* const NO56 = PD::ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_FALSE;
    char const* const YES56 = PD::ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE;
    char const* const NONE = PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE;
    char const* const TWO = PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT;
    struct Case {
        char const* what;
        Bytes log;
        Attributes expected;
    };
    // Temperatures are kelvin less 273: 310 gives 37, while 273 and below publish none. Use of 3 %
    // after 5000 hours leaves 208.33 * 97 / 3 = 6736 days. Bit 10h alone keeps the status OK, but
    // 04h means a predictive failure. A trip takes both 04h and 100 % used: at 99 % the estimate
    // is still made, 375 / 99 = 3 days.
    std::vector<Case> const cases = {
        {"healthy", healthLog(0x00, 310, 3, 5000),
         health(0x00, PD::ATTR_VALUE_STATUS_OK,
                with(estimate("6736", NO56, NONE), {{PD::ATTR_NAME_CURRENT_TEMPERATURE, "37"},
                                                    {PD::ATTR_NAME_EXINFO_SSD_UTILIZATION, "3"},
                                                    {PD::ATTR_NAME_EXINFO_POWER_ON_HOURS, "5000"}}))},
        {"backup device failed only: still OK", healthLog(0x10, 310, 3, 5000),
         health(0x10, PD::ATTR_VALUE_STATUS_OK,
                with(estimate("6736", NO56, NONE), {{PD::ATTR_NAME_CURRENT_TEMPERATURE, "37"},
                                                    {PD::ATTR_NAME_EXINFO_SSD_UTILIZATION, "3"},
                                                    {PD::ATTR_NAME_EXINFO_POWER_ON_HOURS, "5000"}}))},
        {"reliability degraded and worn out: tripped, no estimate", healthLog(0x04, 300, 100, 9000),
         health(0x04, PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE,
                {{PD::ATTR_NAME_CURRENT_TEMPERATURE, "27"},
                 {PD::ATTR_NAME_EXINFO_SSD_UTILIZATION, "100"},
                 {PD::ATTR_NAME_EXINFO_POWER_ON_HOURS, "9000"},
                 {PD::ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT,
                  PD::ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE}})},
        {"reliability degraded at 99 %: estimate", healthLog(0x04, 300, 99, 9000),
         health(0x04, PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE,
                with(estimate("3", YES56, TWO), {{PD::ATTR_NAME_CURRENT_TEMPERATURE, "27"},
                                                 {PD::ATTR_NAME_EXINFO_SSD_UTILIZATION, "99"},
                                                 {PD::ATTR_NAME_EXINFO_POWER_ON_HOURS, "9000"}}))},
        {"150 % used shown unchanged, estimated as 100; 273 K: no temperature", healthLog(0x00, 273, 150, 1000),
         health(0x00, PD::ATTR_VALUE_STATUS_OK,
                with(estimate("0", YES56, TWO), {{PD::ATTR_NAME_EXINFO_SSD_UTILIZATION, "150"},
                                                 {PD::ATTR_NAME_EXINFO_POWER_ON_HOURS, "1000"}}))},
        {"no hours; 0 K (not reported): no temperature", healthLog(0x00, 0, 3, 0),
         health(0x00, PD::ATTR_VALUE_STATUS_OK,
                {{PD::ATTR_NAME_EXINFO_SSD_UTILIZATION, "3"},
                 {PD::ATTR_NAME_EXINFO_POWER_ON_HOURS, "0"},
                 {PD::ATTR_NAME_EXINFO_HAS_56DAY_WARNING, NO56},
                 {PD::ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING, NONE},
                 {PD::ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT,
                  PD::ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_FALSE}})},
        {"250 K (below freezing): no temperature; days beyond 32 bits shown as the largest count", healthLog(0x0F, 250, 1, 5000000000ull),
         health(0x0F, PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE,
                with(estimate("4294967295", NO56, NONE), {{PD::ATTR_NAME_EXINFO_SSD_UTILIZATION, "1"},
                                                        {PD::ATTR_NAME_EXINFO_POWER_ON_HOURS, "5000000000"}}))},
    };
    for (Case const& c : cases) {
        NvmeBench bench;
        ASSERT_TRUE(bench.drive);
        // Discovery's interface of a drive read through its block node.
        bench.drive->Receive(Core::Attribute(PD::ATTR_NAME_INTERFACE, Core::AttributeValue(PD::ATTR_VALUE_INTERFACE_SAS)));
        // Set after discovery, so it is the log that the wear read finds.
        bench.nvme->SetHealthLog(c.log);
        Attributes changed = performOn(bench.drive);
        EXPECT_EQ(changed, c.expected) << c.what;
        std::size_t const logReads = bench.nvme->AdminCommands().size();
        EXPECT_GE(logReads, 1u) << c.what;
        // Admin opcode 02h as the last command shows that the data came from the health log.
        EXPECT_EQ(bench.nvme->AdminCommands().back()[0], 0x02) << c.what << ": Get Log Page";
        // The last SCSI command must not be LOG SENSE: with the health log read there is no reason
        // to fall back. The test for empty comes first because back() needs an element.
        EXPECT_TRUE(bench.scsi->Commands().empty() || bench.scsi->Commands().back().cdb[0] != 0x4D) << c.what;
    }
}

TEST(ExtendedInfoReaders, NvmeFallsBackToScsiPages)
{
    struct Case {
        char const* what;
        std::function<void(Sim::SasDrive&)> answers;
        Attributes expected;
        // TRUE is expected where page 2Fh is listed, even when it holds no temperature; without
        // the page nothing is noted, though the list itself is still published.
        bool method;  // the fallback noted on the adapter
        // The default lets most cases leave it out; the last one gives 06h instead.
        std::uint16_t status = 0x02;  // the health log's: Invalid Field, a log the drive has not
    };
    // The SCSI pages give a temperature but no wear data on this road, so support stays FALSE even
    // when the fallback worked.
    Attributes const unsupported = {{PD::ATTR_NAME_EXINFO_SUPPORTED, PD::ATTR_VALUE_EXINFO_SUPPORTED_FALSE}};
    std::vector<Case> const cases = {
        {"page 2Fh with 40 degrees",
         [](Sim::SasDrive& d) {
             d.SetLogPage(0x00, supportedPages({0x00, 0x2F}));
             // The third argument is the temperature in degrees Celsius, published unchanged; FFh
             // in the next case means that there is none.
             d.SetLogPage(0x2F, exceptionsPage(0, 0, 40));
         },
         with(unsupported, {{PD::ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST, "00 2f "},
                            {PD::ATTR_NAME_CURRENT_TEMPERATURE, "40"}}),
         true},
        {"page 2Fh without a temperature (FFh)",
         [](Sim::SasDrive& d) {
             d.SetLogPage(0x00, supportedPages({0x00, 0x2F}));
             d.SetLogPage(0x2F, exceptionsPage(0, 0, 0xFF));
         },
         with(unsupported, {{PD::ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST, "00 2f "}}), true},
        {"page 2Fh not listed", [](Sim::SasDrive& d) { d.SetLogPage(0x00, supportedPages({0x00, 0x10})); },
         with(unsupported, {{PD::ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST, "00 10 "}}), false},
        {"no supported pages", {}, unsupported, false},
        {"the log failing (an internal error): support unknown, not FALSE",
         [](Sim::SasDrive& d) { d.SetLogPage(0x00, supportedPages({0x00, 0x10})); },
         {{PD::ATTR_NAME_EXINFO_SUPPORTED, PD::ATTR_VALUE_EXINFO_SUPPORTED_UNKNOWN},
          {PD::ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST, "00 10 "}},
         false, 0x06},
    };
    for (Case const& c : cases) {
        NvmeBench bench;
        ASSERT_TRUE(bench.drive);
        if (c.answers) {
            c.answers(*bench.scsi);
        }
        // Discovery has already used the block node, so just the commands from this index on
        // belong to the wear read.
        std::size_t const before = bench.scsi->Commands().size();
        // Queued after discovery and right before the read, so that the health log command is the
        // one that gets this status.
        bench.nvme->QueueStatus(c.status);
        EXPECT_EQ(performOn(bench.drive), c.expected) << c.what;
        // The method is noted on the adapter and not on the drive, so it is missing from the
        // changes compared above and needs its own check.
        EXPECT_EQ(valueOf(bench.bench.only(), HBA::ATTR_NAME_NVME_DATA_EXTRACTION_METHOD) ==
                      HBA::ATTR_VALUE_NVME_DATA_EXTRACTION_METHOD_SCSI_FALLBACK,
                  c.method)
            << c.what;
        auto const& commands = bench.scsi->Commands();
        for (std::size_t i = before; i < commands.size(); ++i) {
            // Each command of the fallback must be LOG SENSE with the fifteen-second time-out.
            // These drives are reached through the OS, so the time-out of the operation itself is
            // visible here.
            EXPECT_EQ(commands[i].cdb[0], 0x4D) << c.what;
            EXPECT_EQ(commands[i].timeoutMilliseconds / 1000, 15u) << c.what;
        }
    }
}

TEST(ExtendedInfoOperation, ReaderChoice)
{
    // Below an NVMe adapter a drive goes to the NVMe reader whatever its
    // interface; a SATA SSD 4K, or a RAID-attached NVMe drive, gets none.
    {
        NvmeBench bench;
        ASSERT_TRUE(bench.drive);
        // A SAS interface would lead to the SAS reader if the choice went by interface; the
        // adapter above the drive must win.
        bench.drive->Receive(Core::Attribute(PD::ATTR_NAME_INTERFACE, Core::AttributeValue(PD::ATTR_VALUE_INTERFACE_SAS)));
        std::size_t const before = bench.nvme->AdminCommands().size();
        performOn(bench.drive);
        // Exactly one more admin command: the health log is read once.
        EXPECT_EQ(bench.nvme->AdminCommands().size(), before + 1) << "the NVMe reader, not the SAS reader";
    }
    // Behind a RAID controller none of these has a reader. The SATA SSD 4K and NVMe SSD interfaces
    // pass the filter all the same, so the operation must cope with finding none.
    for (char const* interface : {PD::ATTR_VALUE_INTERFACE_SATA_SSD_4K, PD::ATTR_VALUE_INTERFACE_NVME_SSD,
                                  PD::ATTR_VALUE_INTERFACE_SAS}) {
        DriveReaderBench bench;
        auto target = std::make_shared<Sim::SasDrive>();
        DevicePtr const drive = bench.addDrive(DRIVE, target, "", interface);
        // performOn also expects success, so a drive without a reader is not an error: nothing is
        // published.
        EXPECT_EQ(performOn(drive), Attributes()) << interface;
        // Counts from the creation of the target, so not even attaching the drive may have sent it
        // a command.
        EXPECT_TRUE(target->Commands().empty()) << interface;
    }
}

} // namespace

}  // namespace ExtendedInfoTest
