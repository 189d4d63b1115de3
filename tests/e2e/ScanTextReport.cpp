// Reads a saved text report back with the program's own report reader and
// prints what it found: the controller information, or with --json the
// event-log JSON. Exit code 0 when the report's header parsed, 1 when not,
// 2 when the file cannot be read. Test-only.
//
//   dravix-scan-report [--json] REPORT.txt

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "common/streams/OutputStreamToConsole.h"
#include "sdl/readers/ReportParser.h"
#include "sdl/readers/TextReportScanner.h"

int main(int argc, char** argv)
{
    bool const json = argc == 3 && std::strcmp(argv[1], "--json") == 0;
    if (argc != 2 && !json) {
        std::fprintf(stderr, "usage: %s [--json] REPORT.txt\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[argc - 1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[argc - 1]);
        return 2;
    }
    std::string const text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Common::shared_ptr<unsigned char> buffer(new unsigned char[text.size() + 1],
                                             [](unsigned char* bytes) { delete[] bytes; });
    std::memcpy(buffer.get(), text.data(), text.size());
    Common::shared_ptr<TVKSDL_PRIVATE::ReportScanner> scanner(
        new TVKSDL_PRIVATE::TextReportScanner(buffer, static_cast<unsigned long>(text.size())));
    TVKSDL_PRIVATE::ReportParser parser(scanner);
    if (!parser.ParseReport()) {
        std::fprintf(stderr, "%s\n", parser.errorText().c_str());
        return 1;
    }
    Common::OutputStreamToConsole console;
    if (json) {
        parser.GetEventLogJSON(console);
    } else {
        parser.GetRISInfo(console);
    }
    std::fflush(stdout);
    return 0;
}
