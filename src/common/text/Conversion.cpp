#include "common/text/Conversion.h"

#include <cstdio>
#include <cstring>

namespace Conversion
{
    std::string toString(unsigned char const& value)
    {
        return std::to_string(static_cast<unsigned int>(value));
    }

    std::string toString(unsigned int const& value)
    {
        return std::to_string(value);
    }

    unsigned char hexStringToByte(std::string const& text)
    {
        return hexStringToInt<unsigned char>(text);
    }

    unsigned char hexStringToByte2(std::string const& text)
    {
        return hexStringToInt<unsigned char>(text);
    }

    std::string stringToArray(std::string const& text)
    {
        std::string bytes;
        bytes.reserve((text.size() + 1) / 2);
        for (std::string::size_type i = 0; i < text.size(); i += 2)
        {
            bytes.push_back(static_cast<char>(hexStringToByte(text.substr(i, 2))));
        }
        return bytes;
    }

    int xtoi(std::string const& text, unsigned int& value)
    {
        std::size_t length = std::strlen(text.c_str());
        if (length == 0)
            return 1;
        if (length > 8)
            return 2;
        value = 0;
        unsigned int factor = 1;
        for (std::size_t i = length; i > 0; --i, factor *= 16u)
        {
            int digit = hexDigitValue(text[i - 1]);
            if (digit < 0)
                return 4;
            value += static_cast<unsigned int>(digit) * factor;
        }
        return 0;
    }

    std::string hexToVersion(unsigned char const* data, unsigned short count)
    {
        std::string text;
        if (data == nullptr)
            return text;
        for (unsigned short i = 0; i < count; ++i)
        {
            char c = static_cast<char>(data[i]);
            if (isDigit(c) || c == '.')
                text.push_back(c);
        }
        return text;
    }

    namespace
    {
        // One "%u" conversion as the C scanner performs it: white space skipped,
        // one optional sign, at least one digit; the value saturates at the
        // largest unsigned long (as strtoul does) and is negated after '-'.
        bool scanUnsigned(std::string const& text, std::string::size_type& pos, unsigned long& value)
        {
            std::string::size_type i = pos;
            while (i < text.size() && isSpace(text[i]))
                ++i;
            bool negative = false;
            if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            {
                negative = text[i] == '-';
                ++i;
            }
            if (i >= text.size() || !isDigit(text[i]))
                return false;
            unsigned long number = 0;
            bool saturated = false;
            for (; i < text.size() && isDigit(text[i]); ++i)
            {
                unsigned long digit = static_cast<unsigned long>(text[i] - '0');
                if (!saturated && (__builtin_mul_overflow(number, 10ul, &number) ||
                                   __builtin_add_overflow(number, digit, &number)))
                    saturated = true;
            }
            if (saturated)
                number = ~0ul;
            else if (negative)
                number = 0ul - number;
            value = number;
            pos = i;
            return true;
        }
    }

    bool ipToNumber(unsigned char* address, std::string const& text)
    {
        if (address == nullptr)
            return false;
        unsigned long numbers[4] = {0, 0, 0, 0};
        int read = 0;
        std::string::size_type pos = 0;
        while (read < 4)
        {
            if (read > 0)
            {
                if (pos >= text.size() || text[pos] != '.')
                    break;
                ++pos;
            }
            if (!scanUnsigned(text, pos, numbers[read]))
                break;
            ++read;
        }
        bool ok = read == 4;
        for (int i = 0; i < 4; ++i)
        {
            address[i] = static_cast<unsigned char>(numbers[i] & 0xFFu);
            if (numbers[i] > 255)
                ok = false;
        }
        return ok;
    }

    std::string toIpV4String(unsigned char const* address)
    {
        if (address == nullptr)
            return std::string();
        char text[32];
        std::snprintf(text, sizeof text, "%d.%d.%d.%d", address[0], address[1], address[2], address[3]);
        return text;
    }

    std::string toIpV4String(unsigned int address)
    {
        unsigned char bytes[4] = {
            static_cast<unsigned char>(address & 0xFFu), static_cast<unsigned char>((address >> 8) & 0xFFu),
            static_cast<unsigned char>((address >> 16) & 0xFFu), static_cast<unsigned char>((address >> 24) & 0xFFu)};
        return toIpV4String(bytes);
    }

    std::string MacToString(unsigned char const* mac)
    {
        if (mac == nullptr)
            return std::string();
        std::string text;
        for (int i = 0; i < 6; ++i)
        {
            if (i != 0)
                text += ':';
            text += hexToString(mac[i]);
        }
        return text;
    }

    namespace
    {
        std::string formatDate(unsigned int year, unsigned int month, unsigned int day)
        {
            std::string text = std::to_string(year) + "-";
            if (month <= 9)
                text += "0";
            text += std::to_string(month) + "-";
            if (day <= 9)
                text += "0";
            return text + std::to_string(day);
        }
    }

    std::string dateToString(unsigned char const* date)
    {
        if (date == nullptr)
            return std::string();
        return formatDate(static_cast<unsigned int>(date[0]) << 8 | date[1], date[2], date[3]);
    }

    std::string dateToString(unsigned int date)
    {
        return formatDate(date >> 16, (date >> 8) & 0xFFu, date & 0xFFu);
    }

    unsigned char clampPercentage(unsigned char const& value)
    {
        unsigned int remainder = value % 5u;
        if (remainder == 1 || remainder == 2)
            return static_cast<unsigned char>(value - remainder);
        if (remainder == 3 || remainder == 4)
        {
            unsigned int up = value + (5u - remainder);
            return static_cast<unsigned char>(up > 255u ? 255u : up);
        }
        return value;
    }

    unsigned long stringToIndex(char const** first, char const** last, char const* text)
    {
        unsigned long index = 0;
        if (first == nullptr || last == nullptr)
            return 0;
        for (char const** entry = first; entry != last; ++entry, ++index)
        {
            if (text != nullptr && *entry != nullptr && std::strcmp(*entry, text) == 0)
                return index;
        }
        return index;
    }
}
