// The readers of a finished text report: the scanner over the report's text
// (held in a buffer of exactly its length), the parser with its
// controller-information text and event-log JSON, and the decoder of a
// controller's RIS data area (a buffer of exactly its size). Nothing is read
// outside those buffers; the JSON is valid UTF-8 without NUL bytes; the
// decoder visits no more events than the area counts and keeps a serial
// number of at most 16 characters.

#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "sdl/ReaderTexts.h"
#include "common/streams/OutputStreamToBuffer.h"
#include "common/text/Utf8.h"
#include "sdl/readers/EventLogDataArea.h"
#include "sdl/readers/ReportParser.h"
#include "sdl/readers/TextReportScanner.h"

namespace ReportReaders {

using namespace TVKSDL_PRIVATE;

namespace {

bool ValidUTF8(const std::string& text)
{
    for (std::size_t position = 0; position < text.size();) {
        const Common::UTF8Character character = Common::DecodeUTF8(text, position);
        if (!character.valid) {
            return false;
        }
        position += character.length;
    }
    return true;
}

void Report(const std::string& text)
{
    Common::shared_ptr<unsigned char> buffer(new unsigned char[text.size()], [](unsigned char* bytes) { delete[] bytes; });
    if (!text.empty()) {
        std::memcpy(buffer.get(), text.data(), text.size());
    }
    Common::shared_ptr<TextReportScanner> scanner(new TextReportScanner(buffer, static_cast<unsigned long>(text.size())));
    ReportParser parser(scanner);
    if (!parser.ParseReport()) {
        return;
    }
    Common::OutputStreamToBuffer json;
    parser.GetEventLogJSON(json);
    FUZZ_CHECK(ValidUTF8(json.buffer()), "event-log JSON that is not UTF-8");
    FUZZ_CHECK(json.buffer().find('\0') == std::string::npos, "event-log JSON with a NUL byte");
    Common::OutputStreamToBuffer information;
    parser.GetRISInfo(information);
}

void DataArea(const std::string& bytes)
{
    Fuzz::ExactBuffer area(bytes);
    std::uint64_t size = area.size();
    Common::list<SingleLogEvent> events;
    std::string serial;
    FUZZ_CHECK(DecodeDataArea(area.data(), size, events, serial), "the decoder failed");
    FUZZ_CHECK(serial.size() <= RIS_SERIAL_NUMBER_LENGTH, "a serial number of more than 16 characters");
    const std::size_t count = area.size() >= RIS_FIRST_INDEX_OFFSET
                                  ? (area.bytes()[RIS_EVENT_COUNT_OFFSET] << 8 | area.bytes()[RIS_EVENT_COUNT_OFFSET + 1])
                                  : 0;
    FUZZ_CHECK(events.size() <= count, "more events than the area counts");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::Input input(data, size);
    if (input.Flag()) {
        DataArea(input.Rest());
    } else {
        Report(input.Rest());
    }
    return 0;
}

std::vector<std::string> Fuzz::Seeds()
{
    using namespace ReaderTexts;
    ReaderTexts::Record record;
    record.eventClass = 5;
    record.subclass = 1;
    record.date = 2026u << 16 | 1u << 8 | 5u;
    record.time = 3600;
    const std::vector<std::uint8_t> area = dataArea(0x2024 + 3 * 44, "SIMSERIAL0001", 2, 0, {record, record});
    const std::string header = pair("KVR Version", "6.15.11") + pair("Diagnostic Module Version", "6.15.11") +
                               pair("Time Generated", "2026-01-05 10:00:00") + "\r\n";
    const std::string report = header + "Sim RAID Controller in Slot 3 : Identify Controller\r\n" +
                               "Sim RAID Controller in Slot 3 : RIS Data Area\r\n" + pair("RIS Signature", "RIS1") +
                               pair("Device Number", "") + "   Device   Status\r\n   0        OK\r\n\r\n" +
                               pair("RIS Hex Dump", hex(area)) + "\r\n";
    return {Seed().Put<std::uint8_t>(0).Raw(report).Bytes(), Seed().Put<std::uint8_t>(0).Raw(header).Bytes(),
            Seed().Put<std::uint8_t>(1).Raw(std::string(area.begin(), area.end())).Bytes()};
}

}  // namespace ReportReaders
