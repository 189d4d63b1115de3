#include "flash/sep/SRecordImage.h"

#include <string>

#include "common/text/Conversion.h"

namespace Flash {

namespace {

bool isLineEnd(std::uint8_t c)
{
    return c == '\r' || c == '\n';
}

} // namespace

bool IsWholeSRecordText(std::uint8_t const* text, std::size_t length)
{
    if (text == nullptr) {
        return false;
    }
    std::size_t position = 0;
    for (int skipped = 0; skipped < 2 && position < length && isLineEnd(text[position]); ++skipped) {
        ++position;
    }
    bool anyRecord = false;
    while (position < length) {
        if (text[position] != 'S' || length - position < 4 ||
            Conversion::hexDigitValue(static_cast<char>(text[position + 2])) < 0 ||
            Conversion::hexDigitValue(static_cast<char>(text[position + 3])) < 0) {
            return false;
        }
        std::string const digits(reinterpret_cast<char const*>(text + position + 2), 2);
        std::size_t const recordLength = 2u * Conversion::hexStringToByte(digits) + 4u;
        if (recordLength > length - position) {
            return false;
        }
        position += recordLength;
        for (int ends = 0; ends < 2 && position < length && isLineEnd(text[position]); ++ends) {
            ++position;
        }
        anyRecord = true;
    }
    return anyRecord;
}

} // namespace Flash
