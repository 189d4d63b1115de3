// Bounded loops of random input through the report readers: the text
// report scanner and parser, and the data-area decoder. They must not
// crash or read out of bounds (the sanitizers watch), and what they write
// must keep its promises.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "sdl/ReaderTexts.h"
#include "sdl/ReportTrees.h"
#include "common/text/Utf8.h"
#include "sdl/readers/EventLogDataArea.h"
#include "sdl/readers/ReportParser.h"

namespace {

bool validUTF8(std::string const& text)
{
    for (std::size_t pos = 0; pos < text.size();) {
        Common::UTF8Character const c = Common::DecodeUTF8(text, pos);
        if (!c.valid)
            return false;
        pos += c.length;
    }
    return true;
}

// A text made of pieces of the report's layout and random bytes.
std::string randomReport(std::mt19937& rng)
{
    static std::vector<std::string> const pieces = {
        "KVR Version", "Time Generated", "TALLYMGR Version", "Diagnostic Module Version", " : Identify Controller",
        " : RIS Data Area", " : VelaArray Configuration Metadata", "Device Number", "RIS Hex Dump",
        "RIS Signature", "Device", "Status", "\r\n", "\n", "\r", std::string(40, ' '), std::string(9, ' '),
        "00 01 ff ", "AB cd 7", "--------", ",", "\"", "\\", std::string(1, '\0'), "\xff\xc0",
    };
    std::uniform_int_distribution<std::size_t> count(0, 120);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size());
    std::uniform_int_distribution<int> byte(0, 255);
    std::string text;
    for (std::size_t n = count(rng); n > 0; --n) {
        std::size_t const which = pick(rng);
        text += which == pieces.size() ? std::string(1, static_cast<char>(byte(rng))) : pieces[which];
    }
    return text;
}

TEST(ReportReadersFuzz, ParserOnRandomReports)
{
    std::mt19937 rng(20260105);
    // Real header lines first, so that most rounds reach the controller pass.
    std::string const header = ReaderTexts::pair("KVR Version", "1") + ReaderTexts::pair("Diagnostic Module Version", "2") +
                               ReaderTexts::pair("Time Generated", "3") + "\r\nDevice Summary:\r\n";
    for (int round = 0; round < 3000; ++round) {
        std::string const text = (round % 4 != 0 ? header : "") + randomReport(rng);
        SCOPED_TRACE(round);
        TVKSDL_PRIVATE::ReportParser parser(ReaderTexts::scanner(text));
        if (!parser.ParseReport())
            continue;
        std::string const json =
            ReportTrees::render([&](Common::OutputStream& out) { parser.GetEventLogJSON(out); });
        ASSERT_TRUE(validUTF8(json));
        ASSERT_EQ(std::string::npos, json.find('\0'));
        ASSERT_EQ("  }\n}\n", json.substr(json.size() - 6));
        std::string const info = ReportTrees::render([&](Common::OutputStream& out) { parser.GetRISInfo(out); });
        ASSERT_EQ(0u, info.rfind("Application Name : ", 0));
    }
}

TEST(ReportReadersFuzz, DataAreasOfRandomBytesAndSizes)
{
    std::mt19937 rng(20260106);
    std::uniform_int_distribution<std::size_t> sizes(0, 0x2024 + 128 * 44 + 64);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 400; ++round) {
        std::size_t const size = round < 64 ? 0x2024 + round * 44 + round % 3 : sizes(rng);
        std::vector<std::uint8_t> area(size);
        for (std::uint8_t& b : area)
            b = static_cast<std::uint8_t>(byte(rng));
        Common::list<TVKSDL_PRIVATE::SingleLogEvent> events;
        std::string serial;
        std::uint64_t length = size;
        ASSERT_TRUE(TVKSDL_PRIVATE::DecodeDataArea(area.data(), length, events, serial));
        ASSERT_LE(serial.size(), 16u);
        std::uint32_t const count = size >= 0x2022 ? area[0x2020] << 8 | area[0x2021] : 0;
        ASSERT_LE(events.size(), count);
    }
}

} // namespace
