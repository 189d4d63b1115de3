#include "common/streams/InputStreamFromConsole.h"

#include "common/streams/StdioReading.h"

#include <cstdio>

namespace Common {

bool InputStreamFromConsole::isEndOfStream()
{
    return std::feof(stdin) != 0;
}

void InputStreamFromConsole::GetCharacter(std::string& text)
{
    text.clear();
    int const c = std::getc(stdin);
    if (c != EOF) {
        text.assign(1, static_cast<char>(c));
    }
}

void InputStreamFromConsole::GetLine(std::string& text)
{
    if (!isEndOfStream()) {
        StdioReading::readLine(stdin, text);
    }
}

void InputStreamFromConsole::GetBuffer(std::string& text)
{
    if (!isEndOfStream()) {
        StdioReading::readRest(stdin, text);
    }
}

} // namespace Common
