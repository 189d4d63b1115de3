// The backplane NVRAM read: the tagged-item parser on images built here, and
// the operation on SEPs behind a simulated controller whose enclosure
// processor answers READ BUFFER by buffer id.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/MIRTModVocabulary.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/DriveDumpBench.h"
#include "diagnostics/reads/ReadSEPInfo.h"
#include "sim/targets/Enclosure.h"
#include "storage/devices/enclosures/SEP.h"
#include "storage/vocabulary/SEPVocabulary.h"

namespace BackplaneNvramTest {

namespace {

using namespace DiagnosticsTest;
namespace DM = Interface::DiagnosticMod::SEP;
namespace SM = Interface::StorageMod::SEP;
namespace MIRT = Interface::MIRTMod;
using Bytes = std::vector<std::uint8_t>;
using Values = std::map<std::string, std::string>;
using Operations::ReadSEPInfo;

// The mode goes into byte 1 of the READ BUFFER command and each of the other three into byte 2 as
// the buffer id, so an I/O module read shows up in the expected command lines as "3C 01 20".
constexpr std::uint8_t VENDOR_MODE = 0x01;
constexpr std::uint8_t IO_MODULE = 0x20;
constexpr std::uint8_t BACKPLANE_1 = 0x01;
constexpr std::uint8_t CHIP_REVISION = 0xD0;

// The attributes of the SEP vocabulary the SEP carries, by name without the
// "ATTR_NAME_" prefix.
Values sepValues(Core::Device const& sep)
{
    Values values;
    for (auto attribute = sep.beginAttribute(); attribute != sep.endAttribute(); ++attribute) {
        std::string const& name = attribute->first;
        // Every attribute of the two components is taken, not just the expected ones, so that
        // comparing the whole map also catches a value that should not have been published.
        if (name.find("IO_MODULE_") != std::string::npos || name.find("BACKPLANE_1_") != std::string::npos ||
            name == DM::ATTR_NAME_ASIC_REVISION) {
            // "ATTR_NAME_" is ten characters long. A name that matched "IO_MODULE_" or
            // "BACKPLANE_1_" has at least that many, so substr cannot throw for it.
            values[name.substr(10)] = attribute->second.value.toString();
        }
    }
    return values;
}

// Items appended to an image.
struct Image {
    Bytes bytes;

    // A small item is one header byte, with the name from bit 3 up and the data length in bits 0
    // to 2, followed by the data. Name 04h with two bytes gives 22h. Data must stay at seven bytes
    // or fewer: an eighth would carry into the name bits.
    Image& small(std::uint8_t name, Bytes const& data)
    {
        bytes.push_back(static_cast<std::uint8_t>((name << 3) | data.size()));
        bytes.insert(bytes.end(), data.begin(), data.end());
        return *this;
    }
    // A large item has bit 7 set in its first byte, then a 16-bit length with the low byte first,
    // then the data. A `length` of zero or more is written in place of the real size, which lets a
    // test declare more data than it supplies: 0x1000 is stored as 00 10.
    Image& large(std::uint8_t name, Bytes const& data, int length = -1)
    {
        std::size_t const n = length < 0 ? data.size() : static_cast<std::size_t>(length);
        bytes.push_back(static_cast<std::uint8_t>(0x80 | name));
        bytes.push_back(static_cast<std::uint8_t>(n));
        bytes.push_back(static_cast<std::uint8_t>(n >> 8));
        bytes.insert(bytes.end(), data.begin(), data.end());
        return *this;
    }
    // The length counts just the characters of the string; no terminating zero is added.
    Image& text(std::uint8_t name, std::string const& value) { return large(name, Bytes(value.begin(), value.end())); }
    Image& filler(std::size_t count)
    {
        bytes.insert(bytes.end(), count, 0);
        return *this;
    }
    // The end tag is the small item 0Fh without data, the single byte 78h.
    Image& end() { return small(0x0F, {}); }
    // Pads with zeros so that the next item starts exactly at `offset`. An image already longer
    // than that is cut, so offsets have to be given in rising order.
    Image& at(std::size_t offset)
    {
        bytes.resize(offset, 0);
        return *this;
    }
    // The 256-byte image.
    Bytes whole() const
    {
        Bytes image = bytes;
        image.resize(256, 0);
        return image;
    }
};

// The twelve fixed bytes are one service byte, one POST byte, four run-time bytes with the low
// byte first (78 56 34 12 reads as 12345678) and six failure code bytes kept in order. The
// description starts at byte 12, and the record is padded to at least 32 bytes, which leaves room
// for 20 characters.
Bytes logRecord(std::string const& description)
{
    Bytes data = {0x5A, 0x0B, 0x78, 0x56, 0x34, 0x12, 0xDE, 0xAD, 0xBE, 0xEF, 0x00, 0x01};
    data.insert(data.end(), description.begin(), description.end());
    data.resize(std::max<std::size_t>(data.size(), 32), 0);
    return data;
}

// Runs the parser once over a fresh SEP, so the returned values come from this image alone. The
// parser's return value, the offset of a following segment, is handed out through `pointer` when
// wanted; the segment it names is not parsed here.
Values parse(Bytes const& image, unsigned long* pointer = nullptr)
{
    Schema::SEP sep("", false, "");
    unsigned long const next =
        ReadSEPInfo::ReadNVRAMSegment(image.data(), image.size(), 0, sep, ReadSEPInfo::IO_MODULE_NAMES);
    if (pointer != nullptr) {
        *pointer = next;
    }
    return sepValues(sep);
}

TEST(BackplaneNvram, ParserReadsEveryField)
{
    // Two sub-records, each a type byte, a 16-bit length with the low byte first, and data. The
    // first has another type and must be stepped over by its length, 3 + 2 bytes, to reach the
    // second. FDh without its top two bits is 3Dh, the board serial number, whose closing zero is
    // not part of the value.
    Bytes subRecords = {0x01, 2, 0, 'x', 'y', 0xFD, 5, 0, 'B', 'S', 'N', '1', 0};  // type 3Dh under bits 7-6 set
    Image image;
    // The two leading zero bytes check that the walk gets past padding before the first item.
    image.filler(2)
        .small(0x02, {1, 2, 3})            // skipped small item
        .large(0x0D, subRecords)
        .text(0x0E, std::string("  AB\0\0", 6))
        .text(0x0F, std::string("  AB\0\0", 6))
        .text(0x10, "SKU-1 ")
        .text(0x11, std::string("\tSPARE\0", 7))
        .large(0x22, {9, 9})               // skipped large item
        .large(0x04, logRecord("FAN FAILURE DETECTED ON MODULE"))  // 30 characters: 20 kept
        .end()
        .text(0x0E, "AFTER END");
    unsigned long pointer = 0;
    Values const values = parse(image.whole(), &pointer);
    // The serial number also guards the end tag: had the walk gone on, "AFTER END" would have
    // replaced "  AB".
    EXPECT_EQ(values, (Values{
                          {"IO_MODULE_BOARD_SERIAL_NUMBER", "BSN1"},
                          {"IO_MODULE_SERIAL_NUMBER", "  AB"},
                          {"IO_MODULE_PART_NUMBER", "AB"},
                          {"IO_MODULE_SYSTEM_SKU", "SKU-1"},
                          {"IO_MODULE_SPARE_PART_NUMBER", "SPARE"},
                          {"IO_MODULE_LOG_SERVICE_INFORMATION", "5A"},
                          {"IO_MODULE_LOG_POST_INFORMATION", "0B"},
                          {"IO_MODULE_LOG_RUNTIME_INFORMATION", "12345678"},
                          {"IO_MODULE_LOG_DIAGNOSTIC_FAILURE_CODE", "DEADBEEF0001"},
                          {"IO_MODULE_LOG_DIAGNOSTIC_FAILURE_DESCRIPTION", "FAN FAILURE DETECTED"},
                      }));
    // Name 04h is a pointer only as a small item; the large 04h here is the log record. Without a
    // pointer the parser returns the image size.
    EXPECT_EQ(pointer, 256u);
}

TEST(BackplaneNvram, SegmentsEndsAndPointers)
{
    struct Case {
        char const* what;
        Image image;
        Values expected;
        unsigned long pointer;
    };
    // The first case gives the end tag two data bytes, and it must still end the walk. A four-byte
    // pointer holds its low word first: 00 01 01 00 is 0100h plus 1 shifted up 16 bits, 10100h.
    // Where no pointer is stored, 256 is expected.
    std::vector<Case> const cases = {
        {"end tag first", Image().small(0x0F, {1, 2}).text(0x0E, "SN"), {}, 256},
        {"pointer 80h", Image().small(0x04, {0x80, 0x00}).text(0x0E, "SN").end(), {{"IO_MODULE_SERIAL_NUMBER", "SN"}},
         0x80},
        {"pointer with high word", Image().small(0x04, {0x00, 0x01, 0x01, 0x00}).end(), {}, 0x10100},
        {"the last pointer wins", Image().small(0x04, {0x10, 0}).small(0x04, {0x20, 0}).end(), {}, 0x20},
        {"zero-length texts publish nothing", Image().text(0x0E, "").text(0x0F, "").text(0x10, "").text(0x11, "").end(),
         {}, 256},
        {"no end tag: to the image's end", Image().text(0x0E, "SN"), {{"IO_MODULE_SERIAL_NUMBER", "SN"}}, 256},
    };
    for (Case const& c : cases) {
        unsigned long pointer = 0;
        EXPECT_EQ(parse(c.image.whole(), &pointer), c.expected) << c.what;
        EXPECT_EQ(pointer, c.pointer) << c.what;
    }
}

TEST(BackplaneNvram, ItemsRunningPastTheImageAreCutOrLeftOut)
{
    // A text whose length reaches past the image: cut at its end.
    Image text;
    // The header fills bytes 250 to 252, which leaves 253 to 255 for data: three characters,
    // although the item declares 0x1000.
    text.at(250).large(0x0E, Bytes{'A', 'B', 'C'}, 0x1000);
    EXPECT_EQ(parse(text.whole()), (Values{{"IO_MODULE_SERIAL_NUMBER", "ABC"}}));

    // The log record's fixed fields: those wholly inside are published, the
    // description is cut.
    Image log;
    // The data begins at byte 243 and has 13 bytes before the image ends: the 12 fixed ones and a
    // single character of description.
    log.at(240).large(0x04, {0x01, 0x02, 0x04, 0x03, 0x02, 0x01, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 'D'}, 32);
    EXPECT_EQ(parse(log.whole()), (Values{
                                      {"IO_MODULE_LOG_SERVICE_INFORMATION", "01"},
                                      {"IO_MODULE_LOG_POST_INFORMATION", "02"},
                                      {"IO_MODULE_LOG_RUNTIME_INFORMATION", "01020304"},
                                      {"IO_MODULE_LOG_DIAGNOSTIC_FAILURE_CODE", "AABBCCDDEEFF"},
                                      {"IO_MODULE_LOG_DIAGNOSTIC_FAILURE_DESCRIPTION", "D"},
                                  }));
    Image shortLog;
    shortLog.at(249).large(0x04, {0x01, 0x02, 0x04, 0x03}, 32);  // data from 252: two bytes of run-time only
    EXPECT_EQ(parse(shortLog.whole()), (Values{{"IO_MODULE_LOG_SERVICE_INFORMATION", "01"},
                                               {"IO_MODULE_LOG_POST_INFORMATION", "02"}}));

    // A sub-record past the image: cut; a large tag in the last two bytes:
    // the walk ends.
    Image sub;
    // The data begins at byte 248. The sub-record header takes three of the eight bytes left, so
    // five characters fit; "LXY" is already dropped by whole().
    sub.at(245).large(0x0D, {0x3D, 0x40, 0x00, 'S', 'E', 'R', 'I', 'A', 'L', 'X', 'Y'}, 0x50);
    EXPECT_EQ(parse(sub.whole()), (Values{{"IO_MODULE_BOARD_SERIAL_NUMBER", "SERIA"}}));
    Image tail;
    // The three-byte header would end at byte 256, so whole() cuts off the high byte of its length
    // and the parser is left with an incomplete header.
    tail.at(254).large(0x0E, {}, 0);
    EXPECT_EQ(parse(tail.whole()), Values());
}

struct SepBench {
    // `bench` has to be declared before `node`, because members are initialised in declaration
    // order and addController() needs a constructed bench.
    SepBench() : node(bench.addController()) {}

    // Hands the controller a SEP backed by this bench's enclosure. With a null `productId` the
    // attribute is left unpublished, which is not the same as publishing an empty one.
    DevicePtr addSep(char const* productId)
    {
        DevicePtr const sep(
            new Schema::SEP(DriveDumpBench::deviceInfo(node, 0x80, "SEP", enclosure), false, ""));
        EXPECT_TRUE(node.controller->receive(sep));
        if (productId != nullptr) {
            DriveDumpBench::publish(sep, SM::ATTR_NAME_PRODUCT_ID, productId);
        }
        return sep;
    }

    // Lists every command the enclosure received, in order, so an extra or misplaced command fails
    // the comparison too. Bytes 6 to 8 hold the allocation length with the high byte first: 00 01
    // 00 prints as "len 256".
    std::vector<std::string> reads() const
    {
        std::vector<std::string> seen;
        for (Sim::ScsiCommand const& command : enclosure->Commands()) {
            char line[32];
            std::snprintf(line, sizeof line, "%02X %02X %02X len %u", command.cdb[0], command.cdb[1], command.cdb[2],
                          static_cast<unsigned>((command.cdb[6] << 16) | (command.cdb[7] << 8) | command.cdb[8]));
            seen.push_back(line);
        }
        return seen;
    }

    DriveDumpBench bench;
    SimulatedNode& node;
    std::shared_ptr<Sim::Enclosure> enclosure = std::make_shared<Sim::Enclosure>();
};

TEST(BackplaneNvram, FamiliesReadTheirComponents)
{
    // Both segments lie in one 256-byte buffer: the first ends after 11 bytes and points to 80h,
    // where the part number follows.
    Bytes const ioModule = Image().text(0x0E, "IOSN").small(0x04, {0x80, 0x00}).end().at(0x80).text(0x0F, "IOPN").end().whole();
    Bytes const backplane = Image().text(0x0E, "BPSN").end().whole();
    struct Case {
        char const* family;
        Values expected;
        std::vector<std::string> reads;
    };
    // One command per component, I/O module first. The segment behind the pointer must come from
    // the bytes already read, without a second READ BUFFER.
    std::vector<std::string> const both = {"3C 01 20 len 256", "3C 01 01 len 256"};
    Values const all = {{"IO_MODULE_SERIAL_NUMBER", "IOSN"}, {"IO_MODULE_PART_NUMBER", "IOPN"},
                        {"BACKPLANE_1_SERIAL_NUMBER", "BPSN"}};
    std::vector<Case> const cases = {
        {SM::ATTR_VALUE_PRODUCT_ID_CRAVISH, {{"BACKPLANE_1_SERIAL_NUMBER", "BPSN"}}, {"3C 01 01 len 256"}},
        {SM::ATTR_VALUE_PRODUCT_ID_DOLMANT, all, both}, {SM::ATTR_VALUE_PRODUCT_ID_DRENNIC, all, both},
        {SM::ATTR_VALUE_PRODUCT_ID_MORLIND, all, both}, {SM::ATTR_VALUE_PRODUCT_ID_TEMBROS, all, both},
        {SM::ATTR_VALUE_PRODUCT_ID_ULMARCH, all, both}, {SM::ATTR_VALUE_PRODUCT_ID_PRUDLAN, all, both},
        {SM::ATTR_VALUE_PRODUCT_ID_HORBLIN, all, both},
        // A Morlind member reduces to its family.
        {PRODUCT_ID_MORLIND_LFF_1, all, both},
    };
    for (Case const& c : cases) {
        SepBench bench;
        // Both buffers are answered for every family, so a missing I/O module value for Cravish
        // means that it was not asked for, not that the read failed.
        bench.enclosure->SetReadBuffer(VENDOR_MODE, IO_MODULE, ioModule);
        bench.enclosure->SetReadBuffer(VENDOR_MODE, BACKPLANE_1, backplane);
        DevicePtr const sep = bench.addSep(c.family);
        Core::OperationReturn const result =
            sep->perform(Common::shared_ptr<Core::DeviceOperation>(new ReadSEPInfo()));
        EXPECT_TRUE(static_cast<bool>(result)) << c.family;
        EXPECT_EQ(sepValues(*sep), c.expected) << c.family;
        EXPECT_EQ(bench.reads(), c.reads) << c.family;
    }

    // A failing component read leaves the other's values and success.
    SepBench failing;
    // The I/O module buffer is given no answer, so the first of the two reads fails and the
    // backplane must still be read after it.
    failing.enclosure->SetReadBuffer(VENDOR_MODE, BACKPLANE_1, backplane);
    DevicePtr const sep = failing.addSep(SM::ATTR_VALUE_PRODUCT_ID_DOLMANT);
    EXPECT_TRUE(static_cast<bool>(sep->perform(Common::shared_ptr<Core::DeviceOperation>(new ReadSEPInfo()))));
    EXPECT_EQ(sepValues(*sep), (Values{{"BACKPLANE_1_SERIAL_NUMBER", "BPSN"}}));

    // A pointer of 100h or more names no second segment, even when its low
    // 16 bits would.
    SepBench farPointer;
    // The pointer is 10080h. Cut to 16 bits it would be 80h, where a valid segment waits, and the
    // part number would wrongly appear.
    farPointer.enclosure->SetReadBuffer(
        VENDOR_MODE, IO_MODULE,
        Image().text(0x0E, "IOSN").small(0x04, {0x80, 0x00, 0x01, 0x00}).end().at(0x80).text(0x0F, "IOPN").end().whole());
    DevicePtr const far = farPointer.addSep(SM::ATTR_VALUE_PRODUCT_ID_DOLMANT);
    EXPECT_TRUE(static_cast<bool>(far->perform(Common::shared_ptr<Core::DeviceOperation>(new ReadSEPInfo()))));
    EXPECT_EQ(sepValues(*far), (Values{{"IO_MODULE_SERIAL_NUMBER", "IOSN"}}));
}

TEST(BackplaneNvram, FentralReadsTheChipRevision)
{
    // Builds the 24-byte answer with the descriptor id in byte 12 and the revision in byte 23. The
    // 7Fh in byte 20 would spoil the result if more than that last byte were used.
    auto record = [](std::uint8_t descriptor, std::uint8_t revision) {
        Bytes bytes(24, 0);
        bytes[12] = descriptor;
        bytes[20] = 0x7F;  // only the low byte counts
        bytes[23] = revision;
        return bytes;
    };
    struct Case {
        char const* what;
        Bytes answer;  // empty: the read fails
        bool succeeds;
        std::string revision;
        char const* reason;
    };
    // The revision counts letters from A, so 2 gives "Rev C". A wrong descriptor and a failed read
    // both fail the operation, but just the first names a failure reason.
    std::vector<Case> const cases = {
        {"revision 2", record(0x11, 2), true, "Rev C", ""},
        {"revision 0", record(0x11, 0), true, "Rev A", ""},
        {"descriptor 12h", record(0x12, 2), false, "",
         DM::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DESCRIPTOR_ID},
        {"read failing", {}, false, "", ""},
    };
    for (Case const& c : cases) {
        SepBench bench;
        if (!c.answer.empty()) {
            bench.enclosure->SetReadBuffer(VENDOR_MODE, CHIP_REVISION, c.answer);
        }
        // An I/O module image is on offer, yet neither its serial number nor a read of its buffer
        // may show up: this family is asked for the chip revision alone.
        bench.enclosure->SetReadBuffer(VENDOR_MODE, IO_MODULE, Image().text(0x0E, "IOSN").whole());
        DevicePtr const sep = bench.addSep(SM::ATTR_VALUE_PRODUCT_ID_FENTRAL);
        Core::OperationReturn const result =
            sep->perform(Common::shared_ptr<Core::DeviceOperation>(new ReadSEPInfo()));
        EXPECT_EQ(static_cast<bool>(result), c.succeeds) << c.what;
        EXPECT_EQ(result.getValueFor(MIRT::OperationReturn::ATTR_NAME_OPERATION_FAILURE_REASON), c.reason) << c.what;
        Values const expected = c.revision.empty() ? Values() : Values{{"ASIC_REVISION", c.revision}};
        EXPECT_EQ(sepValues(*sep), expected) << c.what;
        EXPECT_EQ(bench.reads(), std::vector<std::string>{"3C 01 D0 len 24"}) << c.what;
        // A failed read is reported through the status of the command instead of a reason, so one
        // of the two status attributes has to be present.
        if (c.answer.empty()) {
            EXPECT_TRUE(result.hasAttribute(MIRT::OperationReturn::ATTR_NAME_SCSI_STATUS) ||
                        result.hasAttribute(MIRT::OperationReturn::ATTR_NAME_LOW_LEVEL_STATUS))
                << c.what;
        }
    }
}

TEST(BackplaneNvram, Filter)
{
    namespace UR = MIRT::UnavailableOperationReason;
    struct Case {
        char const* productId;  // null: none
        bool allowed;
    };
    // A member such as the Morlind SFF model passes through its family. An unlisted product id and
    // a missing one are both refused as not applicable.
    std::vector<Case> const cases = {
        {SM::ATTR_VALUE_PRODUCT_ID_FENTRAL, true}, {SM::ATTR_VALUE_PRODUCT_ID_CRAVISH, true},
        {PRODUCT_ID_MORLIND_SFF_1, true},          {"Cravish BP", false},
        {PRODUCT_ID_GRISTAN, false},               {nullptr, false},
    };
    ReadSEPInfo const operation;
    for (Case const& c : cases) {
        SepBench bench;
        DevicePtr const sep = bench.addSep(c.productId);
        // The filter is applied directly, without performing the operation, so the answer depends
        // on the SEP's attributes and not on any buffer.
        Core::FilterReturn const answer = operation.pFilter()->applyImpl(sep);
        EXPECT_EQ(answer.isAllowed(), c.allowed) << (c.productId ? c.productId : "none");
        EXPECT_EQ(answer.getValueFor(UR::ATTR_NAME_UNAVAILABLE_REASON),
                  c.allowed ? "" : UR::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    }
    EXPECT_EQ(operation.name(), "OPERATION_READ_SEP_INFO");
    EXPECT_EQ(operation.eType(), 1);
}

} // namespace

}  // namespace BackplaneNvramTest
