#include "common/streams/StdioReading.h"

#include <sys/types.h>

namespace Common::StdioReading {

void readLine(std::FILE* file, std::string& text)
{
    text.clear();
    for (;;) {
        int const c = std::getc(file);
        if (c == EOF || c == '\n') {
            return;
        }
        if (c != '\r') {
            text.push_back(static_cast<char>(c));
        }
    }
}

void readRest(std::FILE* file, std::string& text)
{
    text.clear();
    off_t const here = ftello(file);
    if (here < 0 || fseeko(file, 0, SEEK_END) != 0) {
        return;
    }
    off_t const end = ftello(file);
    if (fseeko(file, here, SEEK_SET) != 0 || end <= here) {
        return;
    }
    text.resize(static_cast<std::size_t>(end - here));
    std::size_t const got = std::fread(text.data(), 1, text.size(), file);
    text.resize(got);
}

} // namespace Common::StdioReading
