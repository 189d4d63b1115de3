// The visits of the devices of a controller's index space through
// simulated controllers: physical drives (the order of their sections, the
// statistics and error-log reads with their cached answers, the SCSI pages
// skipped for one firmware family), tape drives and external controllers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "diagnostics/CommandCacheOn.h"
#include "diagnostics/DriveDumpBench.h"
#include "command/cache/CommandCache.h"
#include "sim/controllers/SimulatedDriveConfiguration.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ExternalArrayControllerVocabulary.h"
#include "storage/vocabulary/PhysicalDriveInfoVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "sim/controllers/BmicController.h"

namespace PhysicalDriveDumpTest {

namespace {

using namespace DiagnosticsTest;
using Lines = std::vector<std::string>;
namespace PD = Interface::StorageMod::PhysicalDrive;

// Each test sets up a controller's answers, has the bench dump one device, and compares the names
// of the resulting sections in order; a name ending in " error" marks a failure record. Controller
// commands are answered by opcode, selector and drive number, while mode and identification pages
// come from the drive's own target, so either side can be made to fail alone. Answers and
// attributes have to be in place before the dump. Tests that make several drives number them
// differently, so that keyed answers and cached results do not mix.
constexpr std::uint8_t MNP_STATISTICS = 0xA0;
constexpr std::uint8_t SERIAL_SCSI_ERROR_LOG = 0xA6;
constexpr std::uint8_t SPECIAL_INQUIRY = 0x92;

// A0h of a drive and selector: CDB byte 2 the number's low byte, byte 3 the
// selector, byte 4 2, byte 9 the high byte.
Sim::BmicKey statisticsKey(std::uint16_t number, std::uint8_t selector)
{
    // For drive 300, which is 0x012C, and selector 1 the second field is 0x2C010200 and the third
    // is 0x0100. The key must match the CDB the reader builds, or the answer prepared under it is
    // never used.
    return Sim::BmicKey{MNP_STATISTICS,
                        (static_cast<std::uint32_t>(number & 0xFF) << 24) | (std::uint32_t{selector} << 16) | 0x0200u,
                        static_cast<std::uint16_t>(number & 0xFF00)};
}

// The key for commands that carry just the drive number: 300 gives 0x2C000000 and 0x0100.
Sim::BmicKey driveKey(std::uint8_t opcode, std::uint16_t number)
{
    return Sim::BmicKey{opcode, static_cast<std::uint32_t>(number & 0xFF) << 24,
                        static_cast<std::uint16_t>(number & 0xFF00)};
}

// A SAS drive answering its two pages and one mode page.
std::shared_ptr<Sim::SasDrive> answeringDrive()
{
    // All three reads have to succeed, so that an error section in a dump comes from what the test
    // changed. Lengths follow each format: page 83h declares 12 bytes, a 4-byte designator header
    // and 8 of identifier, and the 12 bytes of mode data declare 10, since that field does not
    // count itself.
    auto drive = std::make_shared<Sim::SasDrive>();
    drive->SetVpdPage(0x80, {0x00, 0x80, 0x00, 0x04, 'S', 'N', '0', '1'});
    drive->SetVpdPage(0x83, {0x00, 0x83, 0x00, 0x0C, 0x01, 0x03, 0x00, 0x08, 0x50, 0, 0, 0, 0, 0, 0, 1});
    drive->SetModeData({0x00, 0x0A, 0, 0, 0, 0, 0, 0, 0x01, 0x02, 0x11, 0x22});
    return drive;
}

// A tape answering its pages, as the simulated machines build it.
std::shared_ptr<Sim::TapeDrive> answeringTape()
{
    // These three texts return in the tape's identification pages, where the tape test looks for
    // them.
    Sim::TapeDescription tape;
    tape.vendor = "SIMVEND";
    tape.product = "SIM TAPE";
    tape.serialNumber = "TP01";
    return Sim::TapeTarget(tape);
}

class PhysicalDriveVisit : public ::testing::Test {
protected:
    // Gives the node working answers to the device reads before each test, so a test sets just the
    // answers it wants to differ.
    void SetUp() override { DriveDumpBench::answerDeviceReads(node); }

    DriveDumpBench bench;
    // Taken from `bench`, which must therefore be declared first.
    SimulatedNode& node = bench.addController();
};

TEST_F(PhysicalDriveVisit, SectionsInOrderForDisksAndSolidStateDrives)
{
    // Extended data is shown when both the controller's attribute and the drive's gate byte allow
    // it. The test opens both so that the last section of the order can be checked too.
    DriveDumpBench::publish(node.controller, AC::ATTR_NAME_EXTENDED_DRIVE_DATA_SUPPORTED,
                            AC::ATTR_VALUE_EXTENDED_DRIVE_DATA_SUPPORTED_TRUE);
    node.bmic->SetReadData(IDENTIFY_PHYSICAL_DRIVE, image(IDENTIFY_BYTES, {{2608, {0x01}}}));
    Lines const disk = {"PHYSICAL_DRIVE_STATUS",
                        "SENSE_MNP_STATISTICS/MNP_SINCE_FACTORY",
                        "SENSE_MNP_STATISTICS/MNP_SINCE_RESET",
                        "SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG",
                        "MODE_SENSE_10",
                        "VPD_PAGE_80",
                        "VPD_PAGE_83",
                        "EXTENDED_DRIVE_DATA"};
    DevicePtr const hdd = bench.drive(node, 1, answeringDrive());
    DriveDumpBench::publish(hdd, PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SAS);
    EXPECT_EQ(sections(bench.dump<Schema::PhysicalDrive>(hdd)), disk);

    // A solid-state drive gets its wear gauge right after the identify data;
    // so does an NVMe one behind the controller.
    std::uint16_t number = 2;
    // The same expected list serves both interfaces: the wear gauge goes in at index 1, right
    // behind the identify section, and the rest keeps its order.
    for (char const* interface : {PD::ATTR_VALUE_INTERFACE_SATA_SSD, PD::ATTR_VALUE_INTERFACE_NVME_SSD_4K}) {
        DevicePtr const ssd = bench.drive(node, number++, answeringDrive());
        DriveDumpBench::publish(ssd, PD::ATTR_NAME_INTERFACE, interface);
        Lines expected = disk;
        expected.insert(expected.begin() + 1, "VELA_SSD_WEAR_GAUGE");
        EXPECT_EQ(sections(bench.dump<Schema::PhysicalDrive>(ssd)), expected) << interface;
    }

    // The statistics of drive 300: the number split over CDB bytes 2 and 9,
    // the selector in byte 3, 2 in byte 4, 512 bytes.
    bench.dump<Schema::PhysicalDrive>(bench.drive(node, 300, answeringDrive()));
    Lines const statistics = DriveDumpBench::cdbs(node, MNP_STATISTICS);
    ASSERT_GE(statistics.size(), 2u);
    // The earlier drives sent the same command, so just the last two CDBs belong to drive 300.
    // They differ in byte 3, the selector: 0 for the counts since factory and 1 for those since
    // reset. Bytes 7 and 8 are 02 00, the 512 bytes asked for.
    EXPECT_EQ(Lines(statistics.end() - 2, statistics.end()),
              (Lines{"26 00 2C 00 02 00 A0 02 00 01", "26 00 2C 01 02 00 A0 02 00 01"}));
    // The error log has no selector and asks for 0x0600, 1536 bytes. The drive number is split in
    // the same way.
    EXPECT_EQ(DriveDumpBench::cdbs(node, SERIAL_SCSI_ERROR_LOG).back(), "26 00 2C 00 00 00 A6 06 00 01");
}

TEST_F(PhysicalDriveVisit, MediumNotPresentAnswersAreDumpedAsCached)
{
    // Data that comes back together with the error. It is what a cached section is built from, and
    // the uniform "Z" makes it easy to recognise in the dump.
    std::vector<std::uint8_t> const kept(512, 'Z');
    struct Case {
        char const* name;
        Sim::ScsiReply reply;
        Lines expected;
    };
    // Cached sections need both additional sense code 3Ah and returned data; the second and third
    // cases each take one of them away. The two reads also differ: the statistics keep their
    // failure record in front of the cached section, while the error log shows the cached section
    // in its place. The pages read from the drive itself stay good throughout.
    std::vector<Case> const cases = {
        {"medium not present",
         checkCondition(0x05, 0x3A, 0x00, kept),
         {"PHYSICAL_DRIVE_STATUS", "SENSE_MNP_STATISTICS/MNP_SINCE_FACTORY error",
          "SENSE_MNP_STATISTICS/MNP_SINCE_FACTORY_CACHED", "SENSE_MNP_STATISTICS/MNP_SINCE_RESET error",
          "SENSE_MNP_STATISTICS/MNP_SINCE_RESET_CACHED", "SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG/SERIAL_SCSI_DRIVE_LOG_CACHED",
          "MODE_SENSE_10", "VPD_PAGE_80", "VPD_PAGE_83"}},
        // Nothing came back with the condition: nothing kept to show.
        {"medium not present without data",
         checkCondition(0x05, 0x3A, 0x00),
         {"PHYSICAL_DRIVE_STATUS", "SENSE_MNP_STATISTICS/MNP_SINCE_FACTORY error",
          "SENSE_MNP_STATISTICS/MNP_SINCE_RESET error", "SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG error", "MODE_SENSE_10",
          "VPD_PAGE_80", "VPD_PAGE_83"}},
        {"another additional sense code",
         checkCondition(0x05, 0x24, 0x00, kept),
         {"PHYSICAL_DRIVE_STATUS", "SENSE_MNP_STATISTICS/MNP_SINCE_FACTORY error",
          "SENSE_MNP_STATISTICS/MNP_SINCE_RESET error", "SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG error", "MODE_SENSE_10",
          "VPD_PAGE_80", "VPD_PAGE_83"}},
    };
    std::uint16_t number = 10;
    for (Case const& c : cases) {
        // The statistics are read once for each selector, so both keys must fail, and the error
        // log has a key of its own. `number` advances at the dump, after the keys for this drive
        // are set.
        node.bmic->FailAnswer(statisticsKey(number, 0), 0, c.reply);
        node.bmic->FailAnswer(statisticsKey(number, 1), 0, c.reply);
        node.bmic->FailAnswer(driveKey(SERIAL_SCSI_ERROR_LOG, number), 0, c.reply);
        NodePtr const root = bench.dump<Schema::PhysicalDrive>(bench.drive(node, number++, answeringDrive()));
        EXPECT_EQ(sections(root), c.expected) << c.name;
    }
    // The cached section holds what the controller answered; the failure
    // record before it the condition.
    node.bmic->FailAnswer(statisticsKey(number, 0), 0, checkCondition(0x05, 0x3A, 0x00, kept));
    NodePtr const root = bench.dump<Schema::PhysicalDrive>(bench.drive(node, number, answeringDrive()));
    // Index 0 is the identify section, index 1 the failure record of the first statistics read and
    // index 2 its cached section.
    EXPECT_EQ(memberValues(children(root).at(1)),
              (Lines{"wCommandStatus=0x0001", "bScsiStatus=0x02", "bSenseKey=0x05", "bASC=0x3A", "bASCQ=0x00"}));
    NodePtr const cached = children(root).at(2);
    EXPECT_EQ(text(cached, Tree::ATTR_NAME_SIZE), "512");
    ASSERT_FALSE(children(cached).empty());
    EXPECT_EQ(childNames(cached).front(), "bSerialNumber");
    // The first field is 20 bytes long and shows the start of the returned buffer, so the cached
    // section is decoded from the failed command's own data.
    EXPECT_EQ(text(children(cached).front(), Tree::ATTR_NAME_VALUE), std::string(20, 'Z'));
}

TEST_F(PhysicalDriveVisit, WithTheCommandCacheOnEachDriveIsIdentifiedOnce)
{
    // The extended data's own identify read is answered from the cache.
    SetCommandCacheState(true);
    // The cache and its default flag are both switched on before any drive is dumped, so the first
    // identify answer can already be kept.
    SetDefaultCacheFlag(true);
    DriveDumpBench::publish(node.controller, AC::ATTR_NAME_EXTENDED_DRIVE_DATA_SUPPORTED,
                            AC::ATTR_VALUE_EXTENDED_DRIVE_DATA_SUPPORTED_TRUE);
    node.bmic->SetReadData(IDENTIFY_PHYSICAL_DRIVE, image(IDENTIFY_BYTES, {{2608, {0x01}}}));
    for (std::uint16_t number : {1, 2, 300}) {
        DevicePtr const drive = bench.drive(node, number, answeringDrive());
        // The cache is given an entry for the same device information as the drive, so it has to
        // be added under the drive's number and before the dump.
        InsertCacheState(DriveDumpBench::deviceInfo(node, number, "PHYSICAL_DRIVE", nullptr));
        NodePtr const root = bench.dump<Schema::PhysicalDrive>(drive);
        // Extended data depends on a gate byte in the identify data. Its section being there shows
        // that the byte was still seen, although the command went out once for both uses.
        EXPECT_EQ(sections(root).back(), "EXTENDED_DRIVE_DATA") << number;
        EXPECT_EQ(node.bmic->Count(identifyKey(number)), 1u) << number;
    }
    // The switch is not tied to the fixture, so the test turns the cache off itself before the
    // next test runs.
    SetCommandCacheState(false);
}

TEST_F(PhysicalDriveVisit, AModeSenseWithAFailedStatusIsRecordedAsTheFailureItIs)
{
    // The cache is on, as in a report, and off again however the test ends.
    CommandCacheOn const cacheOn(false);
    // The cache keeps every failure: the second dump is answered from it,
    // with the same record.
    struct Case {
        // The command status varies independently of the SCSI status. Underrun and overrun, 2 and
        // 3, can come with a good answer, so these rows check that a check condition still makes
        // them failures, whatever the sense key.
        char const* name;
        std::uint16_t commandStatus;
        std::uint8_t scsiStatus, key, asc;
    } const cases[] = {
        {"underrun, medium error", 2, 0x02, 0x03, 0x11},
        {"overrun, medium error", 3, 0x02, 0x03, 0x11},
        {"underrun, illegal request", 2, 0x02, 0x05, 0x24},
        {"overrun, illegal request", 3, 0x02, 0x05, 0x24},
        // A failed command status with no SCSI status: its zeroed buffer is
        // no answer either.
        {"hardware error, no SCSI status", 6, 0x00, 0x00, 0x00},
        {"invalid command, no SCSI status", 4, 0x00, 0x00, 0x00},
    };
    std::uint16_t number = 20;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const target = answeringDrive();
        // Some mode data came with the condition; none of it may be shown.
        Sim::ScsiReply reply = checkCondition(c.key, c.asc, 0x00, {0x00, 0x0A, 0, 0, 0, 0, 0, 0, 0x01, 0x02});
        reply.commandStatus = c.commandStatus;
        // Without a SCSI status there is no sense data either, so the reply is replaced by an
        // empty one that carries just the command status.
        if (c.scsiStatus == 0) {
            reply = Sim::ScsiReply{};
            reply.commandStatus = c.commandStatus;
        }
        // Opcode 5Ah is MODE SENSE(10), and just the first one fails. Were the second dump to send
        // the command again, it would get the good mode page and the check for an error section
        // would fail.
        target->FailNth(0x5A, 1, reply);
        DevicePtr const drive = bench.drive(node, number, target);
        // The number is advanced here and not when the drive is made, because the drive and its
        // cache entry must share it.
        InsertCacheState(DriveDumpBench::deviceInfo(node, number++, "PHYSICAL_DRIVE", nullptr));
        // "0x" with four hex digits and the closing NUL takes 7 of the 8 bytes; the two-digit
        // texts below take 5.
        char commandStatus[8];
        std::snprintf(commandStatus, sizeof commandStatus, "0x%04X", c.commandStatus);
        char key[8], asc[8];
        std::snprintf(key, sizeof key, "0x%02X", c.key);
        std::snprintf(asc, sizeof asc, "0x%02X", c.asc);
        char scsiStatus[8];
        std::snprintf(scsiStatus, sizeof scsiStatus, "0x%02X", c.scsiStatus);
        Lines const record = {std::string("wCommandStatus=") + commandStatus, std::string("bScsiStatus=") + scsiStatus,
                              std::string("bSenseKey=") + key, std::string("bASC=") + asc, "bASCQ=0x00"};
        for (int dump = 0; dump < 2; ++dump) {
            NodePtr const root = bench.dump<Schema::PhysicalDrive>(drive);
            Lines const found = sections(root);
            // The search is by prefix, so a mode section wrongly shown as good is still found and
            // then reported by the name check, not as a missing section.
            auto const at = std::find_if(found.begin(), found.end(),
                                         [](std::string const& name) { return name.starts_with("MODE_SENSE_10"); });
            ASSERT_NE(at, found.end());
            // sections() yields one name for each child of the root in the same order, so a
            // position in one is valid in the other.
            NodePtr const section = children(root).at(static_cast<std::size_t>(at - found.begin()));
            EXPECT_EQ(*at, "MODE_SENSE_10 error") << dump;
            ASSERT_FALSE(children(section).empty());
            EXPECT_EQ(memberValues(section), record) << dump;
        }
        unsigned modeSenses = 0;
        for (Sim::ScsiCommand const& command : target->Commands()) {
            modeSenses += !command.cdb.empty() && command.cdb[0] == 0x5A ? 1 : 0;
        }
        // Counted over both dumps: the second one was answered without asking the drive again,
        // failure included.
        EXPECT_EQ(modeSenses, 1u);
    }
}

TEST_F(PhysicalDriveVisit, AShortAnswerIsRecordedWithTheBytesThatCame)
{
    // The cache is on, as in a report: the second dump is answered from it.
    CommandCacheOn const cacheOn(false);
    Lines const underrun = {"wCommandStatus=0x0002", "bScsiStatus=0x00", "bSenseKey=0x00", "bASC=0x00", "bASCQ=0x00"};
    // A short answer adds two members to the usual failure record: how many bytes came and how
    // many the reader needed.
    auto const record = [&underrun](char const* received, char const* needed) {
        Lines lines = underrun;
        lines.push_back(std::string("dwBytesReceived=") + received);
        lines.push_back(std::string("dwBytesNeeded=") + needed);
        return lines;
    };
    struct Case {
        char const* name;
        // Makes one answer short, either at the controller under the drive's number or on the
        // drive itself; each case ignores the parameters it does not need.
        std::function<void(Sim::BmicController&, Sim::SasDrive&, std::uint16_t)> cut;
        char const* section;
        Lines expected;
    } const cases[] = {
        // A controller read of a fixed structure: 8 of its 512 bytes.
        {"controller statistics",
         [](Sim::BmicController& controller, Sim::SasDrive&, std::uint16_t number) {
             // The reply sets no error, just 8 bytes of data. The underrun status 2 in the record
             // follows from the answer being shorter than the 512 bytes requested.
             Sim::ScsiReply reply;
             reply.data.assign(8, 0x11);
             controller.FailAnswer(statisticsKey(number, 0), 0, reply);
         },
         "SENSE_MNP_STATISTICS/MNP_SINCE_FACTORY error", record("0x00000008", "0x00000200")},
        // A drive's page that declares 32 bytes of designators and brings 12.
        {"identification page",
         [](Sim::BmicController&, Sim::SasDrive& drive, std::uint16_t) {
             // The page declares 0x20 bytes after its 4-byte header, so 36 are needed, 0x24, while
             // 16 came, 0x10. What counts is the page's own length and not the size of the read
             // buffer; otherwise each short but complete page would be an error.
             drive.SetVpdPage(0x83, {0x00, 0x83, 0x00, 0x20, 0x01, 0x03, 0x00, 0x08, 0x50, 0, 0, 0, 0, 0, 0, 1});
         },
         "VPD_PAGE_83 error", record("0x00000010", "0x00000024")},
    };
    std::uint16_t number = 40;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const target = answeringDrive();
        // The answer is cut before the first dump, because what that dump receives is also what
        // the cache keeps for the second.
        c.cut(*node.bmic, *target, number);
        DevicePtr const drive = bench.drive(node, number, target);
        InsertCacheState(DriveDumpBench::deviceInfo(node, number++, "PHYSICAL_DRIVE", nullptr));
        for (int dump = 0; dump < 2; ++dump) {
            NodePtr const root = bench.dump<Schema::PhysicalDrive>(drive);
            Lines const found = sections(root);
            auto const at = std::find(found.begin(), found.end(), c.section);
            ASSERT_NE(at, found.end()) << dump;
            // The byte counts must survive in the cache, since the second dump has to give the
            // same record as the first.
            EXPECT_EQ(memberValues(children(root).at(static_cast<std::size_t>(at - found.begin()))), c.expected)
                << dump;
            // The drive's underruns that are whole stay good.
            EXPECT_NE(std::find(found.begin(), found.end(), "VPD_PAGE_80"), found.end()) << dump;
            // Exactly one section fails, so the short answer does not affect the other reads of
            // the same drive.
            EXPECT_EQ(std::count_if(found.begin(), found.end(),
                                    [](std::string const& name) { return name.ends_with(" error"); }),
                      1)
                << dump;
        }
    }
}

TEST_F(PhysicalDriveVisit, OneFirmwareFamilyHasNoScsiPages)
{
    // The family is an attribute of the controller, not of the drive: the visit has to look it up
    // above the device it dumps.
    DriveDumpBench::publish(node.controller, AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                            AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_XRB_BELSKO);
    DriveDumpBench::publish(node.controller, AC::ATTR_NAME_EXTENDED_DRIVE_DATA_SUPPORTED,
                            AC::ATTR_VALUE_EXTENDED_DRIVE_DATA_SUPPORTED_TRUE);
    // Extended data is kept for this family because the controller answers it; just the reads
    // addressed to the drive itself are left out. Opening both gates makes that visible.
    node.bmic->SetReadData(IDENTIFY_PHYSICAL_DRIVE, image(IDENTIFY_BYTES, {{2608, {0x01}}}));
    auto const target = answeringDrive();
    EXPECT_EQ(sections(bench.dump<Schema::PhysicalDrive>(bench.drive(node, 4, target))),
              (Lines{"PHYSICAL_DRIVE_STATUS", "SENSE_MNP_STATISTICS/MNP_SINCE_FACTORY",
                     "SENSE_MNP_STATISTICS/MNP_SINCE_RESET", "SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG",
                     "EXTENDED_DRIVE_DATA"}));
    // The target could have answered all three pages. That it received no command shows that they
    // were skipped, not read and then hidden.
    EXPECT_TRUE(target->Commands().empty());

    // The tape of that family: identify data and special inquiry only.
    EXPECT_EQ(sections(bench.dump<Schema::TapeDrive>(bench.tape(node, 6, answeringTape()))),
              (Lines{"PHYSICAL_DRIVE_STATUS", "PASS_THROUGH_SPECIAL_INQUIRY"}));
}

TEST_F(PhysicalDriveVisit, EveryReadFailingLeavesFailureRecordsOnly)
{
    // A second controller takes the failure, so the fixture's own node keeps its working answers.
    SimulatedNode& gone = bench.addController();
    bench.sim.FailPath(gone.node, ENXIO);
    // The controller claims extended data, yet no such section is expected: the identify read for
    // the drive's gate fails too, and a gate that cannot be read adds no failure record.
    DriveDumpBench::publish(gone.controller, AC::ATTR_NAME_EXTENDED_DRIVE_DATA_SUPPORTED,
                            AC::ATTR_VALUE_EXTENDED_DRIVE_DATA_SUPPORTED_TRUE);
    // There is one failure record for each read, in the usual order, so one failed read does not
    // end the visit. No cached statistics appear, because a path that fails returns no sense data.
    EXPECT_EQ(sections(bench.dump<Schema::PhysicalDrive>(bench.drive(gone, 1))),
              (Lines{"PHYSICAL_DRIVE_STATUS error", "SENSE_MNP_STATISTICS/MNP_SINCE_FACTORY error",
                     "SENSE_MNP_STATISTICS/MNP_SINCE_RESET error", "SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG error",
                     "MODE_SENSE_10 error", "VPD_PAGE_80 error", "VPD_PAGE_83 error"}));
    EXPECT_EQ(sections(bench.dump<Schema::TapeDrive>(bench.tape(gone, 2))),
              (Lines{"PHYSICAL_DRIVE_STATUS error", "PASS_THROUGH_SPECIAL_INQUIRY error", "VPD_PAGE_80 error",
                     "VPD_PAGE_83 error"}));
}

TEST(TapeAndExternalControllerVisits, SectionsCommandsAndIdentity)
{
    DriveDumpBench bench;
    SimulatedNode& node = bench.addController();
    // This test does not use the fixture, so it has to set the default device answers itself.
    DriveDumpBench::answerDeviceReads(node);
    NodePtr const tape = bench.dump<Schema::TapeDrive>(bench.tape(node, 300, answeringTape()));
    EXPECT_EQ(sections(tape), (Lines{"PHYSICAL_DRIVE_STATUS", "PASS_THROUGH_SPECIAL_INQUIRY", "VPD_PAGE_80",
                                     "VPD_PAGE_83"}));
    // The tape's own pages: its serial, its vendor identification.
    EXPECT_EQ(memberValues(children(tape).at(2)), Lines{"bProductSerialNumber=TP01"});
    NodePtr const entries = children(children(tape).at(3)).at(0);
    // Must hold before the first entry is taken. The simulated tape gives a single designator.
    ASSERT_EQ(children(entries).size(), 1u);
    Lines const vendorIdentification = memberValues(children(entries).at(0));
    EXPECT_EQ(vendorIdentification.front(), "bCodeSet=ASCII");
    // The vendor is padded with blanks to 8 characters and the product to 16, with the serial
    // number behind them, as in a T10 vendor identification. The padding has to survive into the
    // dump.
    EXPECT_EQ(vendorIdentification.back(), "bIdentifier (as String)=SIMVEND SIM TAPE        TP01");
    EXPECT_EQ(text(tape, Tree::ATTR_NAME_TYPE), "ATTR_VALUE_TYPE_TAPE_DRIVE");
    EXPECT_EQ(text(children(tape).at(1), Tree::ATTR_NAME_SIZE), "802");
    // Bytes 7 and 8 are 03 22, which is 802, the size shown by the section. Drive 300 is split
    // over bytes 2 and 9 as for the disk commands.
    EXPECT_EQ(DriveDumpBench::cdbs(node, SPECIAL_INQUIRY), Lines{"26 00 2C 00 00 00 92 03 22 01"});
    // A refused special inquiry leaves its failure record alone.
    node.bmic->FailAnswer(driveKey(SPECIAL_INQUIRY, 7), 0, checkCondition(0x05, 0x3A, 0x00, std::vector<std::uint8_t>(802, 1)));
    EXPECT_EQ(sections(bench.dump<Schema::TapeDrive>(bench.tape(node, 7, answeringTape()))),
              (Lines{"PHYSICAL_DRIVE_STATUS", "PASS_THROUGH_SPECIAL_INQUIRY error", "VPD_PAGE_80", "VPD_PAGE_83"}));

    // An external controller: its identify data by its index, then its
    // identity, each member only when the attribute is there.
    namespace EAC = Interface::StorageMod::ExternalArrayController;
    // 260 is 0x0104, so the number fills both CDB bytes: 04 in byte 2 and 01 in byte 9, as the
    // check of the identify command below expects.
    DevicePtr const external = bench.externalController(node, 260);
    for (auto const& [name, value] : std::vector<std::pair<char const*, char const*>>{
             {EAC::ATTR_NAME_VENDOR_ID, "SIMVEND"},
             {EAC::ATTR_NAME_PRODUCT_ID, "SIM EXTERNAL"},
             {EAC::ATTR_NAME_FIRMWARE_REVISION, "1.25"},
             {EAC::ATTR_NAME_CONTROLLER_PORT, "A"},
             {EAC::ATTR_NAME_WWID, "50000000AABBCC00"},
             {EAC::ATTR_NAME_ACTIVE_PORT, "2"}}) {
        DriveDumpBench::publish(external, name, value);
    }
    NodePtr const dumped = bench.dump<Schema::ExternalArrayController>(external);
    EXPECT_EQ(sections(dumped), (Lines{"PHYSICAL_DRIVE_STATUS", "DEVICE_INFO"}));
    // The tapes above sent the same opcode, so the last command is the external controller's. Its
    // length bytes 0C 00 ask for 3072 bytes.
    EXPECT_EQ(DriveDumpBench::cdbs(node, IDENTIFY_PHYSICAL_DRIVE).back(), "26 00 04 00 00 00 15 0C 00 01");
    // Each SIZE is the length of its text, for example 12 for "SIM EXTERNAL", held as a 64-bit
    // number where the page 80h serial uses 8 bits. The canonical form makes that difference part
    // of the check.
    EXPECT_EQ(canonicalTree(children(dumped).at(1)),
              (Lines{"STRUCTURE {NAME=t:DEVICE_INFO}",
                     "  MEMBER {NAME=t:VendorID, SIZE=u64:7, TYPE=t:char [], VALUE=t:SIMVEND}",
                     "  MEMBER {NAME=t:ProductID, SIZE=u64:12, TYPE=t:char [], VALUE=t:SIM EXTERNAL}",
                     "  MEMBER {NAME=t:FirmwareRevision, SIZE=u64:4, TYPE=t:char [], VALUE=t:1.25}",
                     "  MEMBER {NAME=t:ControllerPort, SIZE=u64:1, TYPE=t:char [], VALUE=t:A}",
                     "  MEMBER {NAME=t:WWID, SIZE=u64:16, TYPE=t:char [], VALUE=t:50000000AABBCC00}",
                     "  MEMBER {NAME=t:ActivePort, SIZE=u64:1, TYPE=t:char [], VALUE=t:2}"}));
}

}  // namespace

}  // namespace PhysicalDriveDumpTest
