// A controller data area's serial number and event ring, and the texts each
// event record decodes into.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdl/ReaderTexts.h"
#include "sdl/readers/EventDecoding.h"
#include "sdl/readers/EventLogDataArea.h"
#include "sdl/readers/EventTextTables.h"

namespace EventLogTest {

namespace {

using namespace ReaderTexts;
using namespace std::string_literals;
using TVKSDL_PRIVATE::SingleLogEvent;

// The ring starts at offset 0x2024 and holds 128 records of 44 bytes, so this is 0x3624, the first
// offset behind it. An area of exactly this size has no spare byte, so a walk that does not wrap
// after record 127 leaves the buffer.
constexpr std::size_t RING_END = 0x2024 + 128 * 44;

// Records that tell their ring position: class 11, P0 = position.
std::vector<Record> positionRecords()
{
    std::vector<Record> records(128);
    for (std::uint32_t p = 0; p < 128; ++p) {
        // Class 11 prints P0 as eight hex digits in its detail text, which lets RingWalks read the
        // position back from a decoded event.
        records[p].eventClass = 11;
        records[p].param[0] = p;
    }
    return records;
}

// Half-open: range(5, 10) gives 5 to 9, and equal bounds give an empty list.
std::vector<std::uint32_t> range(std::uint32_t from, std::uint32_t to)
{
    std::vector<std::uint32_t> values;
    for (std::uint32_t v = from; v < to; ++v)
        values.push_back(v);
    return values;
}

// Appends b to a copy of a, so that a wrapped walk can be written as its two stretches, such as
// range(100, 128) + range(0, 100).
std::vector<std::uint32_t> operator+(std::vector<std::uint32_t> a, std::vector<std::uint32_t> const& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class EventLogTest : public ::testing::Test {
protected:
    // Class, subclass and summary texts are looked up in maps this call fills. It runs before each
    // test of the fixture, so filling has to be repeatable.
    void SetUp() override { TVKSDL_PRIVATE::_InitializeMaps(); }
};

// The count sets how many events come out, the first index where the walk starts. A first index
// not below the count, or not below 128, falls back to 0: 5 from 7 reads 0 to 4, and 200 from 150
// reads 0 to 127 and then 0 to 71. A record that does not fit whole into the area ends the walk,
// so an area stopping 20 bytes into record 10 yields 5 to 9 when started at 5.
TEST_F(EventLogTest, RingWalks)
{
    struct Case {
        char const* what;
        std::uint16_t count;
        std::uint16_t first;
        std::size_t size;
        std::vector<std::uint32_t> positions;
    } const cases[] = {
        {"count 0", 0, 0, 0x28000, {}},
        {"5 from 0", 5, 0, 0x28000, range(0, 5)},
        {"5 from 7: first index not below the count", 5, 7, 0x28000, range(0, 5)},
        {"128 from 100", 128, 100, 0x28000, range(100, 128) + range(0, 100)},
        {"200 from 0: the ring again", 200, 0, RING_END, range(0, 128) + range(0, 72)},
        {"200 from 150: a first index outside the ring starts at 0", 200, 150, RING_END,
         range(0, 128) + range(0, 72)},
        {"an area ending inside record 10", 20, 5, 0x2024 + 44 * 10 + 20, range(5, 10)},
        {"an area ending before the ring", 20, 0, 0x2023, {}},
        {"an empty area", 20, 0, 0, {}},
    };
    for (Case const& c : cases) {
        // Exactly `size` bytes on the heap: the sanitizer sees any read beyond.
        std::vector<std::uint8_t> const area = dataArea(c.size, "SN", c.count, c.first, positionRecords());
        // The empty area is handed over as a null pointer with size 0, and the decoder must still
        // return true.
        auto const* data = c.size == 0 ? nullptr : area.data();
        Common::list<SingleLogEvent> events;
        // An entry already in the list shows that decoding appends and does not clear. Its number,
        // 41, also shows that numbering does not continue from existing entries.
        events.push_back(SingleLogEvent{41, "", "", "", "", "kept"});
        // A leftover value has to be replaced even when the area is too short to hold a serial
        // number; the result is then empty.
        std::string serial = "old";
        std::uint64_t size = c.size;
        EXPECT_TRUE(TVKSDL_PRIVATE::DecodeDataArea(data, size, events, serial));
        std::vector<std::uint32_t> positions;
        std::int32_t number = 0;
        // Starts behind the entry put in beforehand, which is checked separately below. New events
        // count from 0 in walk order, whatever their ring position.
        for (auto event = ++events.begin(); event != events.end(); ++event) {
            EXPECT_EQ(number++, event->number) << c.what;
            // "Data 1: " takes eight characters, so the eight hex digits of P0 start at index 8.
            positions.push_back(static_cast<std::uint32_t>(std::stoul(event->detail.substr(8, 8), nullptr, 16)));
        }
        EXPECT_EQ(c.positions, positions) << c.what;
        EXPECT_EQ("kept", events.begin()->detail) << c.what;
        // The serial field starts at 0x1060, so the two letters of "SN" are both inside only when
        // the size is above 0x1061.
        EXPECT_EQ(c.size > 0x1061 ? "SN" : "", serial) << c.what;
    }
}

// The field is 16 bytes at 0x1060. Spaces and NULs are stripped at the ends but a NUL between
// letters stays, which is why that case needs string literals with the s suffix. Text past 16
// bytes is ignored, and an area ending 6 bytes into the field gives those 6 characters.
TEST_F(EventLogTest, SerialNumbers)
{
    struct Case {
        std::string field;
        std::size_t size;
        std::string serial;
    } const cases[] = {
        {std::string(16, ' '), 0x28000, ""},
        {std::string(16, '\0'), 0x28000, ""},
        {"ABC" + std::string(13, '\0'), 0x28000, "ABC"},
        {"  A\0B  "s, 0x28000, "A\0B"s},
        {"SERIAL0123456789TAIL", 0x28000, "SERIAL0123456789"},
        {"SERIAL0123456789", 0x1060 + 6, "SERIAL"}, // the part inside the area
    };
    for (Case const& c : cases) {
        std::vector<std::uint8_t> const area = dataArea(c.size, c.field, 0, 0, {});
        Common::list<SingleLogEvent> events;
        std::string serial;
        std::uint64_t size = c.size;
        TVKSDL_PRIVATE::DecodeDataArea(area.data(), size, events, serial);
        EXPECT_EQ(c.serial, serial);
        EXPECT_TRUE(events.empty());
    }
}

struct Decoded {
    std::string timestamp, className, subclassName, summary, detail;
};

// Goes through raw bytes, as a real area would, instead of filling the log structure field by
// field. The outputs start as "x", so an expected empty text proves that the decoder cleared it
// and did not just leave it alone.
Decoded decode(Record const& record)
{
    std::vector<std::uint8_t> const bytes = recordBytes(record);
    TVKSDL_PRIVATE::kalvern_event_log raw;
    std::memcpy(&raw, bytes.data(), sizeof raw);
    Decoded d{"x", "x", "x", "x", "x"};
    TVKSDL_PRIVATE::DecodeEvent(raw, d.timestamp, d.className, d.subclassName, d.summary, d.detail);
    return d;
}

Record family(std::uint16_t eventClass, std::uint16_t subclass, std::uint16_t detail = 0)
{
    Record r;
    r.eventClass = eventClass;
    r.subclass = subclass;
    r.detail = detail;
    // The parameter bytes differ from each other so that a detail text reveals which part was
    // printed: 78 is the low byte of P0, 5678 its low word, F1 the low byte of P1, A1 and B3 the
    // two low bytes of P3.
    r.param[0] = 0x12345678;
    r.param[1] = 0x9ABCDEF1;
    r.param[2] = 0x0F0E0D0C;
    r.param[3] = 0x0000A1B3;
    r.param[4] = 0x0000C3D4;
    return r;
}

// Replaces P0 to P3 on a copy and leaves P4 as family set it.
Record withParams(Record r, std::uint32_t p0, std::uint32_t p1 = 0, std::uint32_t p2 = 0, std::uint32_t p3 = 0)
{
    r.param[0] = p0;
    r.param[1] = p1;
    r.param[2] = p2;
    r.param[3] = p3;
    return r;
}

// Class and subclass pick the format, and for 5.0 the detail code matters too: code 1 gives no
// detail text. Class 11 ignores both, as 11.7 with detail 9 shows. For 1.4 the controller is P0
// plus 9 in 32 bits, so 1 gives 10 and 0xFFFFFFFF wraps to 8. For 2.0 the port is the low byte of
// P0 plus 1, widened first, so 0x1FF gives 0x100 and not 0. State changes use only the low byte of
// each state: 0x110 is state 0x10, which is unknown.
TEST_F(EventLogTest, DetailTextsByFamily)
{
    struct Case {
        Record record;
        char const* detail;
    } const cases[] = {
        {family(1, 0), "Physical drive number: 0x78. Configured drive flag: 1. Spare drive flag: 0. Big drive: "
                       "0x12345678. Enclosure Box: A1. Bay: B3"},
        {family(1, 1), "External port: 5678. Power supply ID: DEF1. Box: 0C."},
        {family(1, 2), "Port: 5678. ID: DEF1. Box: 0C. Module: 00000003."},
        {family(1, 3), "External port: 5678. ID: DEF1. Box: 0C."},
        {family(1, 4), "Controller slot: 5678. Controller: 305419905."},
        {withParams(family(1, 4), 1), "Controller slot: 0001. Controller: 10."},
        {withParams(family(1, 4), 0xFFFFFFFF), "Controller slot: FFFF. Controller: 8."},
        {family(1, 5), "Physical drive number: 0x78. Configured drive flag: 1. Spare drive flag: 0. Big drive: "
                       "0x12345678. Bay: A1. Box: B3."},
        {family(1, 6), "Expander number: F1. IO Module Number: 0C. Expander Device Index: 5678."},
        {family(1, 7), "Drive : 0x5678. Configured drive flag: 1. Spare drive flag: 0. Big drive: 0x78. Bay: A1. "
                       "Box: B3."},
        {family(2, 0), "More than one cable attached to SCSI port: 00000079. ID: F1. Box: 0C."},
        {withParams(family(2, 0), 0x1FF), "More than one cable attached to SCSI port: 00000100. ID: 00. Box: 00."},
        {withParams(family(2, 0), 0), "More than one cable attached to SCSI port: 00000001. ID: 00. Box: 00."},
        {family(2, 1), "Memory module exceeded ECC error limit."},
        {family(2, 2), "Port: 78. ID: F1. Box: 0C. Module: B3."},
        {family(2, 4), "Disable Code: 78. Status: 9ABCDEF1."},
        {family(2, 5), "Port: 78. ID: F1. Box: 0C."},
        {family(2, 6), "Invalid DWORD Count: 0000A1B3. Disparity Error Count: 0000C3D4. Expander Number: 0C."},
        {family(3, 3), "Port: 78. ID: F1. Box: 0C."},
        {family(4, 0), "Physical drive number: 0x78. Failure Reason: 0xF1. Configured drive flag: 0. Spare drive "
                       "flag: 1. Big drive: 0x12345678. Enclosure bay: C3. Box: D4"},
        {withParams(family(5, 0, 0), 0x12, 3, 0, 0),
         "State change, logical drive 0x0012. Previous logical drive state (0x03): Logical drive is degraded. New "
         "logical drive state (0x00): Logical drive OK. Spare status (0x00): No spare configured"},
        {withParams(family(5, 0, 0), 0x10012, 0x110, 0x20F, 0x123),
         "State change, logical drive 0x0012. Previous logical drive state (0x10): Unknown. New logical drive "
         "state (0x0F): Logical drive is undergoing a background erase process. Spare status (0x23): One or more "
         "spare drive(s) assigned.Online spare drive is rebuilding.At least one of the physical drives designated "
         "as an online spare drive has not been activated and is currently available for activation."},
        {family(5, 0, 1), ""},
        {family(5, 2), "Block count: 0000A1B3. Drive No: D4. Starting Address: 9ABCDEF1:0F0E0D0C."},
        {family(12, 2), "Lockup Code: 12345678."},
        {withParams(family(11, 0), 0x1234), "Data 1: 00001234."},
        {family(11, 7, 9), "Data 1: 12345678."},
        {family(3, 0, 1), ""},
        {family(14, 0), ""},
    };
    // The failure message names the record as class.subclass.detail, since the texts alone do not
    // tell which row failed.
    for (Case const& c : cases)
        EXPECT_EQ(c.detail, decode(c.record).detail) << c.record.eventClass << "." << c.record.subclass << "."
                                                      << c.record.detail;
}

// The three texts are looked up separately, so one can be missing while others are found: 12.2 has
// a class name but neither subclass name nor summary, and class 14 has none of them. A missing
// entry gives an empty text.
TEST_F(EventLogTest, TableTexts)
{
    struct Case {
        Record record;
        char const* className;
        char const* subclassName;
        char const* summary;
    } const cases[] = {
        {family(3, 0, 1), "Environment", "Temperature", "Temp warning."},
        {family(5, 0, 1), "Logical Drive", "Status", "Media replaced."},
        {family(11, 0), "Serial Output", "Data Available", ""},
        {family(12, 2), "FW Errors", "", ""},
        {family(14, 0), "", "", ""},
        {family(6, 0), "Redundant Ctrl", "Status", "Status change."},
        {family(1, 4, 1), "Hot Plug", "Redundant Ctlr", "Inserted."},
        {family(1, 6, 6), "Hot Plug", "Storage Box or Cabling", ""},
        {family(8, 0, 81), "FC HBA/CISS", "Path Mode Change", "Path preferred standby."},
        {family(0, 1, 0), "Event Notifier", "Error", "Queue overflow"},
        {family(13, 0, 0), "Controller Firmware", "Firmware", "Firmware Flashed"},
        {family(5, 2, 4), "Logical Drive", "Surface Analysis",
         "Inconsistent stripe in RAID6 volume has been repaired.Note: not valid for RAID 1, 1+0 volumes."},
        // A subclass code above 255 overlaps the class in the summary key.
        {family(0, 0x300, 0), "Event Notifier", "", "Temp limit."},
    };
    for (Case const& c : cases) {
        Decoded const d = decode(c.record);
        EXPECT_EQ(c.className, d.className);
        EXPECT_EQ(c.subclassName, d.subclassName);
        EXPECT_EQ(c.summary, d.summary);
    }
    // Fills the maps a second time on top of SetUp's fill; the totals must not grow. They need
    // changing whenever a table gains or loses an entry.
    TVKSDL_PRIVATE::_InitializeMaps();
    EXPECT_EQ(13u, TVKSDL_PRIVATE::eventClassStrings.size());
    EXPECT_EQ(46u, TVKSDL_PRIVATE::eventSubClassStrings.size());
    EXPECT_EQ(127u, TVKSDL_PRIVATE::eventDetailStrings.size());
}

// The date packs the year into the high 16 bits, then month and day into one byte each: 0x07E60B05
// is 2022, 11, 5. The time is seconds since midnight, so 3723 is 01:02:03, and 86400 or more
// empties the whole timestamp. Month and day are printed without a range check, and the year is
// not padded, so year 0 shows as "0".
TEST_F(EventLogTest, Timestamps)
{
    struct Case {
        std::uint32_t date;
        std::uint32_t time;
        char const* timestamp;
    } const cases[] = {
        {0x07E60B05, 0, "2022-11-05 00:00:00"},
        {0x07E60B05, 3723, "2022-11-05 01:02:03"},
        {0x07E60B05, 86399, "2022-11-05 23:59:59"},
        {0x07E60B05, 86400, ""},
        {0xFFFFFFFF, 0xFFFFFFFF, ""},
        {0x00000101, 0, "0-01-01 00:00:00"},
        {0xFFFF0C1F, 0, "65535-12-31 00:00:00"},
        {0x07E6000D, 59, "2022-00-13 00:00:59"},
        {0x07E6FFC8, 0, "2022-255-200 00:00:00"},
    };
    for (Case const& c : cases) {
        Record r = family(3, 0, 1);
        r.date = c.date;
        r.time = c.time;
        EXPECT_EQ(c.timestamp, decode(r).timestamp) << std::hex << c.date << " " << c.time;
    }
}

// Logical drive states are single codes, with 15 the last one that has a text. Spare status is a
// set of bits whose texts are joined without a separator: 0x03 gives two sentences. "No spare
// configured" belongs to the value 0 alone, so 0xC0, with only bits that have no text, gives an
// empty string.
TEST_F(EventLogTest, StatusTexts)
{
    EXPECT_EQ("Logical drive OK", TVKSDL_PRIVATE::DecodeLDStatus(0));
    EXPECT_EQ("Logical drive is undergoing a background erase process", TVKSDL_PRIVATE::DecodeLDStatus(15));
    EXPECT_EQ("Unknown", TVKSDL_PRIVATE::DecodeLDStatus(16));
    EXPECT_EQ("Unknown", TVKSDL_PRIVATE::DecodeLDStatus(255));

    EXPECT_EQ("No spare configured", TVKSDL_PRIVATE::DecodeSpareStatus(0));
    EXPECT_EQ("One or more spare drive(s) assigned.Online spare drive is rebuilding.",
              TVKSDL_PRIVATE::DecodeSpareStatus(0x03));
    EXPECT_EQ("At least one of the physical drives designated as an online spare drive has not been activated and is "
              "currently available for activation.",
              TVKSDL_PRIVATE::DecodeSpareStatus(0x20));
    EXPECT_EQ("At least one activated online spare drive is completely rebuilt.At least one activated online spare "
              "drive has failed.At least one designated physical drive is currently activated as an online spare "
              "for this logical drive.",
              TVKSDL_PRIVATE::DecodeSpareStatus(0x1C));
    EXPECT_EQ("", TVKSDL_PRIVATE::DecodeSpareStatus(0xC0));
}

} // namespace

}  // namespace EventLogTest
