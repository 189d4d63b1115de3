#include "common/text/Strings.h"

#include "common/text/Conversion.h"

namespace Common
{
    namespace
    {
        bool isTrimmable(char c)
        {
            return c == '\0' || Conversion::isSpace(c);
        }
    }

    std::string TrimLeft(std::string const& text)
    {
        std::string::size_type first = 0;
        while (first < text.size() && isTrimmable(text[first]))
        {
            ++first;
        }
        return text.substr(first);
    }

    std::string TrimRight(std::string const& text)
    {
        std::string::size_type end = text.size();
        while (end > 0 && isTrimmable(text[end - 1]))
        {
            --end;
        }
        return text.substr(0, end);
    }

    std::string Trim(std::string const& text)
    {
        return TrimLeft(TrimRight(text));
    }

    std::string TrimLeadingZeros(std::string const& text)
    {
        std::string::size_type first = text.find_first_not_of('0');
        return first == std::string::npos ? std::string() : text.substr(first);
    }

    std::string LowerCase(std::string const& text)
    {
        std::string result(text);
        for (char& c : result)
        {
            c = Conversion::toLowerC(c);
        }
        return result;
    }

    std::string UpperCase(std::string const& text)
    {
        std::string result(text);
        for (char& c : result)
        {
            c = Conversion::toUpperC(c);
        }
        return result;
    }

    std::string ControlsToSpaces(std::string const& text)
    {
        std::string result(text);
        BlankControls(result);
        return result;
    }

    void BlankControls(std::string& text, std::size_t from)
    {
        for (std::size_t at = from; at < text.size(); ++at)
        {
            unsigned char const byte = static_cast<unsigned char>(text[at]);
            if (byte < 0x20 || byte == 0x7F)
                text[at] = ' ';
        }
    }

    bool IsWhiteSpace(char c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r';
    }

    unsigned char toByte(std::string const& text)
    {
        return Conversion::toNumber<unsigned char>(text);
    }

    unsigned short toWord(std::string const& text)
    {
        return Conversion::toNumber<unsigned short>(text);
    }

    unsigned int toDWord(std::string const& text)
    {
        return Conversion::toNumber<unsigned int>(text);
    }

    unsigned long long toQWord(std::string const& text)
    {
        return Conversion::toNumber<unsigned long long>(text);
    }
}
