// A RAID controller loaded from a machine description answers as one in
// service: its inquiry pages carry the serial number its drives' metadata
// hold, and each drive tells the same serial number, hours, temperature
// and WWID in the controller's Identify Physical Drive, in its monitoring
// statistics and on its own SCSI side (a SATA drive's ATA logs too), and
// its error log counts the hard read errors its statistics give; only what
// the description says the controller lacks is refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sim/controllers/SimulatedArrayController.h"
#include "sim/drivers/Bytes.h"
#include "sim/machines/SimulatedMachine.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr char MACHINE[] = R"({"controllers": [{"pci": "0000:03:00.0", "slot": 2, "drives": [
  {"number": 0, "model": "DRAVSIM HD4000", "serial": "TD0", "firmware": "D100", "blocks": 7814037168,
   "box": 1, "bay": 1, "errorsLogged": 2, "metadata": {"start": 2048, "serial": "TCTL0001", "events": []},
   "workload": {"hours": 12000, "rating": 550, "used": 0, "read": 5000000000, "written": 7000000000}},
  {"number": 1, "model": "DRAVSIM SD1200", "serial": "TD1", "firmware": "D100", "blocks": 2344225968,
   "box": 1, "bay": 2, "interface": "sata", "ssd": true, "wear": {"percentUsed": 20, "powerOnHours": 9000},
   "workload": {}},
  {"number": 2, "model": "DRAVSIM SD0600", "serial": "TD2", "firmware": "D100", "blocks": 1171874000,
   "box": 1, "bay": 3, "refuses": ["statistics"]}]}]})";

Sim::ScsiReply execute(Sim::ScsiTarget& target, Bytes cdb, std::uint32_t length)
{
    Sim::ScsiCommand command;
    command.cdb = std::move(cdb);
    command.direction = Sim::DataDirection::FromDevice;
    command.transferLength = length;
    return target.Execute(command);
}

// A controller read of one physical drive: index low byte in CDB byte 2,
// then the parameter's other bytes, high byte in CDB byte 9.
Sim::ScsiReply driveRead(Sim::ScsiTarget& controller, std::uint8_t opcode, std::uint16_t drive,
                         std::uint32_t parameter, std::uint16_t length)
{
    const std::uint32_t full = (std::uint32_t{drive} & 0xFFu) << 24 | parameter;
    return execute(controller,
                   {0x26, 0, static_cast<std::uint8_t>(full >> 24), static_cast<std::uint8_t>(full >> 16),
                    static_cast<std::uint8_t>(full >> 8), static_cast<std::uint8_t>(full), opcode,
                    static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length),
                    static_cast<std::uint8_t>(drive >> 8)},
                   length);
}

Sim::ScsiReply inquiryPage(Sim::ScsiTarget& target, std::uint8_t page)
{
    return execute(target, {0x12, 0x01, page, 0x00, 0xFF, 0x00}, 255);
}

std::string text(const Bytes& bytes, std::size_t offset, std::size_t width)
{
    std::string value(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                      bytes.begin() + static_cast<std::ptrdiff_t>(offset + width));
    return value.substr(0, value.find_last_not_of(std::string(" \0", 2)) + 1);
}

class DescribedController : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        machine = Sim::SimulatedMachine::FromText(MACHINE, error);
        ASSERT_TRUE(machine) << error;
        ASSERT_EQ(machine->Controllers().size(), 1u);
        controller = machine->Controllers().front();
    }

    std::shared_ptr<Sim::ScsiTarget> driveSide(std::uint16_t number) const
    {
        return controller->Targets().Find(Sim::PhysicalUnitAddress(number));
    }

    std::unique_ptr<Sim::SimulatedMachine> machine;
    std::shared_ptr<Sim::CissController> controller;
};

TEST_F(DescribedController, ItsSerialNumberIsTheOneItsDrivesMetadataCarry)
{
    const Sim::ScsiReply serial = inquiryPage(*controller, 0x80);
    ASSERT_EQ(serial.status, 0);
    EXPECT_EQ(text(serial.data, 4, serial.data[3]), "TCTL0001");
    const Sim::ScsiReply designator = inquiryPage(*controller, 0x83);
    ASSERT_EQ(designator.status, 0);
    ASSERT_GE(designator.data.size(), 24u);
    EXPECT_EQ(designator.data[8] >> 4, 6);  // a NAA 6 name

    const Sim::ScsiReply subsystem = execute(*controller, {0x26, 0, 0, 0, 0, 0, 0x66, 0x08, 0x00, 0}, 2048);
    ASSERT_EQ(subsystem.status, 0);
    EXPECT_EQ(subsystem.data[0], 2);  // its slot
    EXPECT_EQ(text(subsystem.data, 44, 32), "TCTL0001");

    const Sim::ScsiReply identify = execute(*controller, {0x26, 0, 0, 0, 0, 0, 0x11, 0x04, 0x00, 0}, 1024);
    ASSERT_EQ(identify.status, 0);
    EXPECT_EQ(Sim::GetLE(identify.data.data(), 18, 4), 0x7u);  // drives 0-2 in the 32-bit present map
    // Hardware and marketing revision, transfer limit, clock: none left zero.
    for (const auto& [offset, width] : {std::pair{13, 1}, std::pair{40, 1}, std::pair{45, 4}, std::pair{49, 4}}) {
        EXPECT_NE(Sim::GetLE(identify.data.data(), static_cast<std::size_t>(offset), static_cast<std::size_t>(width)), 0u)
            << "identify offset " << offset;
    }
}

TEST_F(DescribedController, EachDriveTellsTheSameFactsOnEveryRoad)
{
    struct Case {
        std::uint16_t number;
        std::string serial;
        std::uint16_t hours;
        std::uint64_t blocksRead;  // 0: not described
        std::uint32_t errorsLogged;
    };
    const std::vector<Case> cases = {
        {0, "TD0", 12000, 5000000000u, 2}, {1, "TD1", 9000, 0, 0}, {2, "TD2", 21900, 0, 0}};
    ASSERT_FALSE(cases.empty());
    for (const Case& drive : cases) {
        SCOPED_TRACE("drive " + std::to_string(drive.number));
        const Sim::ScsiReply identify = driveRead(*controller, 0x15, drive.number, 0, 3072);
        ASSERT_EQ(identify.status, 0);
        const Bytes& status = identify.data;
        EXPECT_EQ(text(status, 52, 40), drive.serial);
        EXPECT_EQ(Sim::GetLE(status.data(), 1858, 2), drive.hours);
        const std::uint8_t temperature = status[1792];
        EXPECT_GE(temperature, 25);
        EXPECT_LT(temperature, status[1793]);  // below its threshold
        EXPECT_LE(temperature, status[1794]);  // not above the highest it reached
        const Bytes wwid(status.begin() + 142, status.begin() + 150);
        EXPECT_NE(wwid, Bytes(8, 0));

        const std::shared_ptr<Sim::ScsiTarget> side = driveSide(drive.number);
        ASSERT_TRUE(side);
        const Sim::ScsiReply serial = inquiryPage(*side, 0x80);
        ASSERT_EQ(serial.status, 0);
        EXPECT_EQ(text(serial.data, 4, serial.data[3]), drive.serial);
        const Sim::ScsiReply names = inquiryPage(*side, 0x83);
        ASSERT_EQ(names.status, 0);
        ASSERT_GE(names.data.size(), 16u);
        EXPECT_EQ(Bytes(names.data.begin() + 8, names.data.begin() + 16), wwid);
        // The temperature log page: parameter 0000h, the degrees in its last byte.
        const Sim::ScsiReply log = execute(*side, {0x4D, 0x00, 0x4D, 0, 0, 0, 0, 0x01, 0x00, 0}, 256);
        ASSERT_EQ(log.status, 0);
        ASSERT_GE(log.data.size(), 10u);
        EXPECT_EQ(log.data[9], temperature);

        const Sim::ScsiReply errors = driveRead(*controller, 0xA6, drive.number, 0, 1536);
        ASSERT_EQ(errors.status, 0);
        EXPECT_EQ(errors.data[0], 20);  // entry size
        EXPECT_EQ(Sim::GetLE(errors.data.data(), 4, 4), drive.errorsLogged);

        const Sim::ScsiReply factory = driveRead(*controller, 0xA0, drive.number, 0x000200, 512);
        const Sim::ScsiReply reset = driveRead(*controller, 0xA0, drive.number, 0x010200, 512);
        if (drive.number == 2) {
            // Described as a drive of which the controller keeps no statistics.
            EXPECT_EQ(factory.status, 2);
            EXPECT_EQ(reset.status, 2);
            continue;
        }
        ASSERT_EQ(factory.status, 0);
        ASSERT_EQ(reset.status, 0);
        EXPECT_EQ(text(factory.data, 0, 20), drive.serial);
        EXPECT_EQ(Sim::GetLE(factory.data.data(), 68, 4), std::uint64_t{drive.hours} * 3600);
        EXPECT_EQ(Sim::GetLE(factory.data.data(), 80, 4), drive.errorsLogged);  // hard read errors
        if (drive.blocksRead != 0) {
            EXPECT_EQ(Sim::GetLE(factory.data.data(), 72, 8), drive.blocksRead);
        }
        // Since the last reset: less than since the factory, but something.
        EXPECT_LT(Sim::GetLE(reset.data.data(), 72, 8), Sim::GetLE(factory.data.data(), 72, 8));
        EXPECT_NE(Sim::GetLE(reset.data.data(), 72, 8), 0u);
    }
}

TEST_F(DescribedController, TheWorkloadLogTellsTheControllersHours)
{
    const std::shared_ptr<Sim::ScsiTarget> side = driveSide(0);
    ASSERT_TRUE(side);
    const Sim::ScsiReply workload = execute(*side, {0x4D, 0x00, 0x76, 0, 0, 0, 0, 0x01, 0x04, 0}, 260);
    ASSERT_EQ(workload.status, 0);
    ASSERT_GE(workload.data.size(), 20u);
    const Sim::ScsiReply identify = driveRead(*controller, 0x15, 0, 0, 3072);
    EXPECT_EQ(Sim::GetBE(workload.data, 18, 2), Sim::GetLE(identify.data.data(), 1858, 2));
}

// An ATA PASS-THROUGH (16) read of 512 bytes: READ LOG EXT of one page, or
// IDENTIFY DEVICE.
Sim::ScsiReply ataRead(Sim::ScsiTarget& drive, std::uint8_t command, std::uint8_t log, std::uint8_t page)
{
    return execute(drive, {0x85, 0x09, 0x0E, 0, 0, 0, 1, 0, log, 0, page, 0, 0, 0, command, 0}, 512);
}

// The controller passes ATA commands to its SATA drive, which answers them
// from the description the controller's own structures come from.
TEST_F(DescribedController, ItsSataDriveAnswersAtaCommandsWithTheSameFacts)
{
    const std::shared_ptr<Sim::ScsiTarget> side = driveSide(1);
    ASSERT_TRUE(side);
    const Sim::ScsiReply status = driveRead(*controller, 0x15, 1, 0, 3072);
    ASSERT_EQ(status.status, 0);
    const std::uint64_t hours = Sim::GetLE(status.data.data(), 1858, 2);
    const std::uint64_t used = Sim::GetLE(status.data.data(), 1860, 2);  // hundredths of a percent
    ASSERT_EQ(hours, 9000u);
    ASSERT_EQ(used, 2000u);
    const Sim::ScsiReply factory = driveRead(*controller, 0xA0, 1, 0x000200, 512);
    ASSERT_EQ(factory.status, 0);

    const Sim::ScsiReply identify = ataRead(*side, 0xEC, 0, 0);
    ASSERT_EQ(identify.data.size(), 512u);
    std::string serial;
    for (std::size_t at = 20; at < 40; at += 2) {  // words 10-19, each word's high byte first
        serial += static_cast<char>(identify.data[at + 1]);
        serial += static_cast<char>(identify.data[at]);
    }
    EXPECT_EQ(serial.substr(0, serial.find_last_not_of(' ') + 1), "TD1");

    const Sim::ScsiReply directory = ataRead(*side, 0x2F, 0x00, 0);
    ASSERT_EQ(directory.data.size(), 512u);
    EXPECT_NE(Sim::GetLE(directory.data.data(), 2 * 0x04, 2), 0u);  // device statistics
    EXPECT_NE(Sim::GetLE(directory.data.data(), 2 * 0xB6, 2), 0u);  // the maker's workload log

    const Sim::ScsiReply general = ataRead(*side, 0x2F, 0x04, 0x01);
    ASSERT_EQ(general.data.size(), 512u);
    EXPECT_EQ(Sim::GetLE(general.data.data(), 16, 4), hours);
    EXPECT_EQ(Sim::GetLE(general.data.data(), 40, 6), Sim::GetLE(factory.data.data(), 72, 8));  // blocks read
    EXPECT_NE(Sim::GetLE(general.data.data(), 24, 6), 0u);  // blocks written
    const Sim::ScsiReply solidState = ataRead(*side, 0x2F, 0x04, 0x07);
    ASSERT_EQ(solidState.data.size(), 512u);
    EXPECT_EQ(solidState.data[8], used / 100);

    const Sim::ScsiReply workload = ataRead(*side, 0x2F, 0xB6, 0);
    ASSERT_EQ(workload.data.size(), 512u);
    EXPECT_EQ(Sim::GetBE(workload.data, 18, 2), hours);
    EXPECT_EQ(Sim::GetBE(workload.data, 26, 2), used);
    EXPECT_NE(Sim::GetBE(workload.data, 21, 2), 0u);  // its rating
    EXPECT_EQ(Sim::GetBE(workload.data, 44, 8), Sim::GetLE(general.data.data(), 24, 6));  // blocks written
}

// Drives are numbered by bus, 32 a bus: a box's bus map holds its drives
// and the tapes numbered on its bus, so discovery places each tape once
// (in the box's cage or on the controller).
TEST(DescribedControllerBuses, EachBoxsBusMapHoldsWhatItsBusNumbers)
{
    constexpr char TAPES[] = R"({"controllers": [{"pci": "0000:03:00.0", "slot": 2,
      "drives": [{"number": 0, "model": "DRAVSIM HD4000", "serial": "TD0", "firmware": "D100", "box": 1, "bay": 1},
                 {"number": 33, "model": "DRAVSIM HD4000", "serial": "TD33", "firmware": "D100", "box": 2, "bay": 1}],
      "boxes": [{"parameter": 0, "bays": 8, "installed": [0], "box": 1, "port": "1I"},
                {"parameter": 1, "bays": 8, "installed": [33], "box": 2, "port": "2I"}],
      "tapes": [{"number": 9, "vendor": "DRAVSIM", "product": "SIM TAPE", "serial": "TP9", "revision": "T100"},
                {"number": 64, "vendor": "DRAVSIM", "product": "SIM TAPE", "serial": "TP64", "revision": "T100"}]}]})";
    std::string error;
    const std::unique_ptr<Sim::SimulatedMachine> machine = Sim::SimulatedMachine::FromText(TAPES, error);
    ASSERT_TRUE(machine) << error;
    Sim::ScsiTarget& controller = *machine->Controllers().front();
    const Sim::ScsiReply identify = execute(controller, {0x26, 0, 0, 0, 0, 0, 0x11, 0x04, 0x00, 0}, 1024);
    ASSERT_EQ(identify.status, 0);
    ASSERT_EQ(identify.data[53], 0x20);  // drives per bus
    struct Case {
        std::uint32_t parameter;  // the box's bus
        std::vector<unsigned> numbers;
    };
    const std::vector<Case> cases = {{0, {0, 9}}, {1, {33}}};
    ASSERT_FALSE(cases.empty());
    for (const Case& box : cases) {
        SCOPED_TRACE("bus " + std::to_string(box.parameter));
        const Sim::ScsiReply bus = driveRead(controller, 0x65, 0, box.parameter, 1536);
        ASSERT_EQ(bus.status, 0);
        ASSERT_GE(bus.data.size(), 248u);
        std::vector<unsigned> listed;
        for (unsigned number = 0; number < 128; ++number) {
            if ((bus.data[232 + number / 8] >> (number % 8) & 1) != 0) {
                listed.push_back(number);
            }
        }
        EXPECT_EQ(listed, box.numbers);
    }
}

// Each controller's configuration signature is its own and every structure
// that carries it agrees: the identify data and the NVRAM's global word,
// each logical drive's configuration and its NVRAM word; the board id and
// the cache module's size read the same in each structure that holds them.
// The cache is the described one where the cache status gives its size.
TEST(DescribedControllerIdentity, SignaturesBoardAndCacheAgreeAcrossItsStructures)
{
    constexpr char TWO[] = R"({"controllers": [
      {"pci": "0000:03:00.0", "slot": 2, "serial": "SIGCTL01",
       "drives": [{"number": 0, "model": "DRAVSIM HD4000", "serial": "SG0", "firmware": "D100", "box": 1, "bay": 1},
                  {"number": 1, "model": "DRAVSIM HD4000", "serial": "SG1", "firmware": "D100", "box": 1, "bay": 2}],
       "logicalDrives": [{"number": 0, "raid": "1", "data": [0, 1], "blocksPerDrive": 1000000}]},
      {"pci": "0000:04:00.0", "slot": 4, "serial": "SIGCTL02",
       "cacheStatus": {"38": [0, 4], "40": [2, 0], "225": [75]}}]})";
    std::string error;
    const std::unique_ptr<Sim::SimulatedMachine> machine = Sim::SimulatedMachine::FromText(TWO, error);
    ASSERT_TRUE(machine) << error;
    ASSERT_EQ(machine->Controllers().size(), 2u);
    struct Case {
        std::uint32_t cacheMebibytes;
        std::uint32_t batteries;
        std::uint32_t writePercent;
    };
    const std::vector<Case> cases = {{4096, 0, 0}, {1, 2, 75}};
    std::vector<std::uint64_t> signatures;
    for (std::size_t at = 0; at < cases.size(); ++at) {
        SCOPED_TRACE("controller " + std::to_string(at));
        Sim::ScsiTarget& controller = *machine->Controllers()[at];
        const Sim::ScsiReply identify = execute(controller, {0x26, 0, 0, 0, 0, 0, 0x11, 0x04, 0x00, 0}, 1024);
        const Sim::ScsiReply nvram = execute(controller, {0x26, 0, 0, 0, 0, 0, 0x43, 0x04, 0x00, 0}, 1024);
        const Sim::ScsiReply cache = execute(controller, {0x26, 0, 0, 0, 0, 0, 0xC1, 0x02, 0x00, 0}, 512);
        ASSERT_EQ(identify.status, 0);
        ASSERT_EQ(nvram.status, 0);
        ASSERT_EQ(cache.status, 0);
        ASSERT_GE(nvram.data.size(), 1024u);
        ASSERT_GE(cache.data.size(), 226u);
        const std::uint64_t signature = Sim::GetLE(identify.data.data(), 1, 4);
        const std::uint64_t global = Sim::GetLE(nvram.data.data(), 6, 4);
        EXPECT_NE(signature, 0u);
        EXPECT_EQ(global, signature);
        signatures.push_back(signature);
        const std::uint64_t board = Sim::GetLE(identify.data.data(), 26, 4);
        const std::uint64_t nvramBoard = Sim::GetLE(nvram.data.data(), 2, 4);
        EXPECT_NE(board, 0u);
        EXPECT_EQ(nvramBoard, board);

        const Case& expected = cases[at];
        const std::uint64_t module = Sim::GetLE(identify.data.data(), 140, 2);
        const std::uint64_t memory = Sim::GetLE(identify.data.data(), 143, 2);
        const std::uint64_t total = Sim::GetLE(cache.data.data(), 38, 2) << (cache.data[217] & 0x1Fu);
        EXPECT_EQ(module, expected.cacheMebibytes);
        EXPECT_EQ(memory, expected.cacheMebibytes);
        EXPECT_EQ(total, std::uint64_t{expected.cacheMebibytes} * 1024);  // KiB
        EXPECT_EQ(identify.data[142], expected.batteries);
        EXPECT_EQ(identify.data[139], expected.writePercent);
        EXPECT_EQ(cache.data[210], 1);  // the module is there
    }
    EXPECT_NE(signatures[0], signatures[1]);

    Sim::ScsiTarget& first = *machine->Controllers()[0];
    const Sim::ScsiReply configuration = execute(first, {0x26, 0, 0, 0, 0, 0, 0x50, 0x04, 0x00, 0}, 1024);
    const Sim::ScsiReply nvram = execute(first, {0x26, 0, 0, 0, 0, 0, 0x43, 0x04, 0x00, 0}, 1024);
    ASSERT_EQ(configuration.status, 0);
    ASSERT_EQ(nvram.status, 0);
    const std::uint64_t volume = Sim::GetLE(configuration.data.data(), 0, 4);
    const std::uint64_t kept = Sim::GetLE(nvram.data.data(), 10, 4);
    EXPECT_NE(volume, 0u);
    EXPECT_NE(volume, signatures[0]);
    EXPECT_EQ(kept, volume);
}

// A box lists the SEPs and expanders at its place (box and port) and not
// those of another box; its revision is its SEP's firmware, its inquiry an
// enclosure services device's, its 32-bit maps its drives.
TEST(DescribedControllerBoxes, EachBoxListsTheProcessorsAtItsPlace)
{
    constexpr char BOXES[] = R"({"controllers": [{"pci": "0000:03:00.0", "slot": 2,
      "drives": [{"number": 0, "model": "DRAVSIM HD4000", "serial": "BX0", "firmware": "D100", "box": 1, "bay": 1, "port": "1I"},
                 {"number": 1, "model": "DRAVSIM HD4000", "serial": "BX1", "firmware": "D100", "box": 1, "bay": 2, "port": "1I"}],
      "boxes": [{"parameter": 0, "bays": 8, "installed": [0, 1], "vendor": "DRAVSIM ", "product": "SIM CAGE 8      ",
                 "box": 1, "port": "1I"},
                {"parameter": 1, "bays": 4, "vendor": "DRAVSIM ", "product": "SIM JBOD 4      ", "box": 2, "port": "2E"}],
      "seps": [{"index": 16, "vendor": "DRAVSIM", "product": "SIM SEP", "serial": "SEPB1", "firmware": "0102",
                "box": 1, "port": "1I"},
               {"index": 18, "vendor": "DRAVSIM", "product": "SIM SEP", "serial": "SEPB2", "firmware": "0120",
                "box": 2, "port": "2E"}],
      "expanders": [{"index": 17, "vendor": "DRAVSIM", "product": "SIM EXPANDER", "serial": "EXPB1", "firmware": "0300",
                     "box": 1, "port": "1I"}]}]})";
    std::string error;
    const std::unique_ptr<Sim::SimulatedMachine> machine = Sim::SimulatedMachine::FromText(BOXES, error);
    ASSERT_TRUE(machine) << error;
    Sim::ScsiTarget& controller = *machine->Controllers().front();
    struct Case {
        std::uint32_t parameter;
        std::uint16_t sep;
        std::vector<std::uint16_t> expanders;
        std::string revision;
        std::uint32_t installed;  // the 32-bit map
    };
    const std::vector<Case> cases = {{0, 16, {17}, "0102", 0x3}, {1, 18, {}, "0120", 0}};
    ASSERT_FALSE(cases.empty());
    for (const Case& box : cases) {
        SCOPED_TRACE("box " + std::to_string(box.parameter));
        const Sim::ScsiReply bus = driveRead(controller, 0x65, 0, box.parameter, 1536);
        ASSERT_EQ(bus.status, 0);
        ASSERT_GE(bus.data.size(), 405u);
        EXPECT_EQ(bus.data[0], 0x0D);  // an enclosure services device
        EXPECT_EQ(text(bus.data, 32, 4), box.revision);
        EXPECT_EQ(Sim::GetLE(bus.data.data(), 37, 4), box.installed);
        EXPECT_EQ(bus.data[324], 1);  // one SEP
        EXPECT_EQ(Sim::GetLE(bus.data.data(), 341, 2), box.sep);
        std::vector<std::uint16_t> expanders;
        for (std::size_t at = 0; at < bus.data[267]; ++at) {
            expanders.push_back(static_cast<std::uint16_t>(Sim::GetLE(bus.data.data(), 373 + 2 * at, 2)));
        }
        EXPECT_EQ(expanders, box.expanders);
    }
}

}  // namespace

namespace {

// A box's expander answers SMP through the controller's tunnel from the
// description: its ids, a phy for each drive of its box at that drive's
// WWID (a SATA drive at 6 Gbit/s) and a virtual phy for the box's SEP.
constexpr char CAGE[] = R"({"controllers": [{"pci": "0000:03:00.0", "slot": 2, "drives": [
  {"number": 0, "model": "DRAVSIM SD1200", "serial": "TC0", "blocks": 2344225968, "port": "1I", "box": 1, "bay": 1},
  {"number": 1, "model": "DRAVSIM SATA 480", "serial": "TC1", "blocks": 937703088, "port": "1I", "box": 1,
   "bay": 2, "interface": "sata"},
  {"number": 2, "model": "DRAVSIM SD1200", "serial": "TC2", "blocks": 2344225968, "port": "2E", "box": 2,
   "bay": 1}],
 "seps": [{"index": 16, "vendor": "DRAVSIM", "product": "SIM SEP", "port": "1I", "box": 1}],
 "expanders": [{"index": 17, "vendor": "DRAVSIM", "product": "SIM EXPANDER", "firmware": "0300", "port": "1I",
                "box": 1}]}]})";

// One SMP request tunnelled to `address`: the response frame that comes
// back (empty when none does).
Bytes tunnelledSmp(Sim::ScsiTarget& controller, const Sim::SasAddress& address, std::uint8_t function,
                   std::uint8_t phy)
{
    Bytes payload(2092, 0);
    Sim::PutLE(payload.data(), 16, 23, 4);  // control code: SMP
    Sim::PutLE(payload.data(), 24, payload.size() - 28, 4);
    std::copy(address.begin(), address.end(), payload.begin() + 32);
    Sim::PutLE(payload.data(), 40, 8, 4);
    payload[44] = 0x40;
    payload[45] = function;
    payload[53] = phy;  // frame byte 9
    Sim::ScsiCommand command;
    command.cdb = {0x27, 0, 0, 0, 0, 23, 0x68, 0x08, 0x2C, 0, 0, 0, 0, 0, 0, 0};
    command.direction = Sim::DataDirection::Both;
    command.transferLength = static_cast<std::uint32_t>(payload.size());
    command.dataOut = payload;
    const Sim::ScsiReply reply = controller.Execute(command);
    if (reply.data.size() < 1076 || reply.data[1072] != 0x41) {
        return {};
    }
    const std::size_t count = static_cast<std::size_t>(Sim::GetLE(reply.data.data(), 1068, 4));
    return Bytes(reply.data.begin() + 1072, reply.data.begin() + 1076 + static_cast<std::ptrdiff_t>(count));
}

}  // namespace

TEST(DescribedCage, ItsExpanderAnswersSmpFromTheDescription)
{
    std::string error;
    const auto machine = Sim::SimulatedMachine::FromText(CAGE, error);
    ASSERT_TRUE(machine) << error;
    Sim::CissController& controller = *machine->Controllers().front();
    const Sim::SasAddress cage = {0x50, 0x0C, 0x0F, 0x00, 0x00, 0xE0, 0x01, 0x11};
    // The drives' WWIDs, as their Identify Physical Drive gives them.
    auto wwid = [&](std::uint16_t drive) {
        const Bytes identify = driveRead(controller, 0x15, drive, 0, 3072).data;
        return Bytes(identify.begin() + 142, identify.begin() + 150);
    };

    const Bytes general = tunnelledSmp(controller, cage, 0x00, 0);
    ASSERT_EQ(general.size(), 72u);
    EXPECT_EQ(general[9], 3);  // two drives of box 1 and the SEP
    const Bytes ids = tunnelledSmp(controller, cage, 0x01, 0);
    ASSERT_EQ(ids.size(), 60u);
    EXPECT_EQ(text(ids, 12, 8), "DRAVSIM");
    EXPECT_EQ(text(ids, 20, 16), "SIM EXPANDER");
    EXPECT_EQ(text(ids, 36, 4), "0300");

    struct Phy {
        std::uint8_t phy;
        std::uint8_t rate, target, virtualBit;
        Bytes attached;
    } const phys[] = {
        {0, 0x0B, 0x08, 0x00, wwid(0)},
        {1, 0x0A, 0x01, 0x00, wwid(1)},
        {2, 0x0B, 0x08, 0x80, {0x50, 0x0C, 0x0F, 0x00, 0x00, 0xE0, 0x01, 0x10}},
    };
    for (const Phy& expected : phys) {
        SCOPED_TRACE(expected.phy);
        ASSERT_NE(expected.attached, Bytes(8, 0));
        const Bytes discover = tunnelledSmp(controller, cage, 0x10, expected.phy);
        ASSERT_EQ(discover.size(), 108u);
        EXPECT_EQ(discover[2], 0);
        EXPECT_EQ(discover[13], expected.rate);
        EXPECT_EQ(discover[15], expected.target);
        EXPECT_EQ(discover[43] & 0x80, expected.virtualBit);
        EXPECT_EQ(Bytes(discover.begin() + 24, discover.begin() + 32), expected.attached);
    }
    // No expander at another address: no frame comes back.
    Sim::SasAddress elsewhere = cage;
    elsewhere[7] = 0x12;
    EXPECT_TRUE(tunnelledSmp(controller, elsewhere, 0x00, 0).empty());
}

// The extended physical unit list (C3h) names each unit by its world wide
// name, bytes 8 to 15 of its entry, as real controllers do: a drive by the
// one its identify data give, the SEP and the expander by the SAS addresses
// the expander's phys and its own address give them.
TEST(DescribedCage, ItsUnitListNamesEachUnitAsItsOtherAnswersDo)
{
    std::string error;
    const auto machine = Sim::SimulatedMachine::FromText(CAGE, error);
    ASSERT_TRUE(machine) << error;
    Sim::CissController& controller = *machine->Controllers().front();
    Sim::ScsiCommand list;
    list.cdb = {0xC3, 0x02, 0, 0, 0, 0, 0, 0, 0x10, 0x00, 0, 0};
    list.direction = Sim::DataDirection::FromDevice;
    list.transferLength = 4096;
    const Sim::ScsiReply reply = controller.Execute(list);
    ASSERT_EQ(reply.status, 0);
    ASSERT_GE(reply.data.size(), 8u);
    ASSERT_EQ(reply.data[4], 0x02);
    std::map<std::uint16_t, Bytes> names;  // by unit number
    for (std::size_t at = 8; at + 24 <= reply.data.size(); at += 24) {
        auto const number = static_cast<std::uint16_t>((reply.data[at + 7] & 0x3F) * 256 + reply.data[at + 6] - 256);
        names[number] = Bytes(reply.data.begin() + static_cast<std::ptrdiff_t>(at + 8),
                              reply.data.begin() + static_cast<std::ptrdiff_t>(at + 16));
    }
    std::map<std::uint16_t, Bytes> expected = {
        {16, {0x50, 0x0C, 0x0F, 0x00, 0x00, 0xE0, 0x01, 0x10}},
        {17, {0x50, 0x0C, 0x0F, 0x00, 0x00, 0xE0, 0x01, 0x11}},
    };
    for (std::uint16_t drive = 0; drive < 3; ++drive) {
        const Bytes identify = driveRead(controller, 0x15, drive, 0, 3072).data;
        expected[drive] = Bytes(identify.begin() + 142, identify.begin() + 150);
        ASSERT_NE(expected[drive], Bytes(8, 0)) << drive;
    }
    EXPECT_EQ(names, expected);
}

// No two disks of a machine share a world wide name, whatever holds them: a
// description whose disks do is refused, naming both.
TEST(DescribedMachineNames, NoTwoDisksShareAWorldWideName)
{
    constexpr char CONTROLLERS[] = R"("controllers": [
      {"pci": "0000:03:00.0", "drives": [{"number": 0, "box": 1, "bay": 1}, {"number": 1, "box": 1, "bay": 2}]},
      {"pci": "0000:04:00.0", "drives": [{"number": 2, "box": 1, "bay": 1}]}])";
    const std::string sas = R"({"block": "sdb", "target": 1, "worldWideName": "0x5000C0F000010020"})";
    const std::string ownNames = R"({"block": "sda", "target": 0, "worldWideName": "0x5000C0F00A000000"},
        {"block": "sdb", "target": 1, "sata": true, "worldWideName": "0x5000C0F00A000010"})";
    struct Case {
        const char* name;
        std::string machine;
        std::string error;  // empty: it loads
    } const cases[] = {
        {"a controller's drive and a host adapter's disk, each named by the simulator",
         std::string("{") + CONTROLLERS + R"(, "hostAdapters": [{"pci": "0000:05:00.0", "disks": [
             {"block": "sda", "target": 0}]}]})",
         "world wide name 5000C0F000000000 of host adapter 0000:05:00.0 disk sda is also controller 0000:03:00.0 "
         "drive 0's"},
        {"a disk named as the second controller's drive",
         std::string("{") + CONTROLLERS + R"(, "hostAdapters": [{"pci": "0000:05:00.0", "disks": [)" + ownNames +
             "]}, " + R"({"pci": "0000:07:00.0", "disks": [)" + sas + "]}]}",
         "world wide name 5000C0F000010020 of host adapter 0000:07:00.0 disk sdb is also controller 0000:04:00.0 "
         "drive 2's"},
        {"two disks of two adapters",
         R"({"hostAdapters": [{"pci": "0000:05:00.0", "disks": [)" + ownNames +
             R"(]}, {"pci": "0000:07:00.0", "disks": [{"block": "sdc", "target": 0, "sata": true,
             "worldWideName": "0x5000C0F00A000010"}]}]})",
         "world wide name 5000C0F00A000010 of host adapter 0000:07:00.0 disk sdc is also host adapter 0000:05:00.0 "
         "disk sdb's"},
        {"a disk named as another's port",
         R"({"hostAdapters": [{"pci": "0000:05:00.0", "csmi": true, "disks": [
             {"block": "sda", "target": 0}]}, {"pci": "0000:07:00.0", "disks": [
             {"block": "sdb", "target": 0, "worldWideName": "0x500C0F0000010001"}]}]})",
         "world wide name 500C0F0000010001 of host adapter 0000:07:00.0 disk sdb is also host adapter 0000:05:00.0 "
         "disk sda (its port)'s"},
        {"two NVMe controllers of one serial number",
         R"({"nvme": [{"pci": "0000:06:00.0", "serial": "SN1", "namespaces": [{"id": 1}]},
             {"pci": "0000:08:00.0", "number": 1, "serial": "SN1", "namespaces": [{"id": 1}]}]})",
         "of NVMe adapter 0000:08:00.0 namespace 1 is also NVMe adapter 0000:06:00.0 namespace 1's"},
        {"every disk its own name",
         std::string("{") + CONTROLLERS + R"(, "hostAdapters": [{"pci": "0000:05:00.0", "csmi": true, "disks": [)" +
             ownNames + R"(]}], "nvme": [{"pci": "0000:06:00.0", "serial": "SN1", "namespaces": [{"id": 1}]},
             {"pci": "0000:08:00.0", "number": 1, "serial": "SN2", "namespaces": [{"id": 1}]}]})",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const std::unique_ptr<Sim::SimulatedMachine> machine = Sim::SimulatedMachine::FromText(c.machine, error);
        if (c.error.empty()) {
            EXPECT_TRUE(machine) << error;
        } else {
            EXPECT_FALSE(machine);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}
