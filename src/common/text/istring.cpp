#include "common/text/istring.h"

#include <cstring>

#include "common/text/Conversion.h"

namespace Common
{
    namespace
    {
        std::string upToNul(std::string const& text)
        {
            return text.substr(0, std::strlen(text.c_str()));
        }

        bool equalIgnoringCase(char const* a, char const* b, std::string::size_type count)
        {
            for (std::string::size_type i = 0; i < count; ++i)
            {
                if (Conversion::toLowerC(a[i]) != Conversion::toLowerC(b[i]))
                    return false;
            }
            return true;
        }

        bool equalTexts(std::string const& a, char const* b, std::string::size_type bSize)
        {
            return a.size() == bSize && equalIgnoringCase(a.data(), b, bSize);
        }

        bool lessTexts(std::string const& a, char const* b, std::string::size_type bSize)
        {
            std::string::size_type common = a.size() < bSize ? a.size() : bSize;
            for (std::string::size_type i = 0; i < common; ++i)
            {
                unsigned char x = static_cast<unsigned char>(Conversion::toLowerC(a[i]));
                unsigned char y = static_cast<unsigned char>(Conversion::toLowerC(b[i]));
                if (x != y)
                    return x < y;
            }
            return a.size() < bSize;
        }
    }

    istring::istring(std::string const& text) : m_text(upToNul(text)) {}

    istring::istring(char const* text) : m_text(text != nullptr ? text : "") {}

    istring::istring(char const* text, size_type count)
    {
        if (text != nullptr)
            m_text.assign(text, count);
    }

    istring::istring(char const* text, size_type start, size_type count)
    {
        if (text == nullptr)
            return;
        size_type length = std::strlen(text);
        if (start > length)
            return;
        size_type available = length - start;
        m_text.assign(text + start, count < available ? count : available);
    }

    istring::istring(char c) : m_text(1, c) {}

    istring& istring::operator=(std::string const& text)
    {
        m_text = upToNul(text);
        return *this;
    }

    istring& istring::operator=(char const* text)
    {
        m_text = text != nullptr ? text : "";
        return *this;
    }

    istring& istring::operator=(char c)
    {
        m_text.assign(1, c);
        return *this;
    }

    istring& istring::operator+=(istring const& other)
    {
        m_text += other.m_text;
        return *this;
    }

    istring& istring::operator+=(std::string const& other)
    {
        m_text += other;
        return *this;
    }

    istring& istring::operator+=(char const* other)
    {
        if (other != nullptr)
            m_text += other;
        return *this;
    }

    istring& istring::replace(size_type pos, size_type count, istring const& with)
    {
        return replace(pos, count, with.m_text);
    }

    istring& istring::replace(size_type pos, size_type count, std::string const& with)
    {
        m_text.replace(pos < m_text.size() ? pos : m_text.size(), count, with);
        return *this;
    }

    istring& istring::replace(size_type pos, size_type count, char const* with)
    {
        return replace(pos, count, std::string(with != nullptr ? with : ""));
    }

    istring istring::substr(size_type pos, size_type count) const
    {
        istring result;
        if (pos < m_text.size())
            result.m_text = m_text.substr(pos, count);
        return result;
    }

    bool istring::operator==(istring const& other) const
    {
        return equalTexts(m_text, other.m_text.data(), other.m_text.size());
    }

    bool istring::operator==(std::string const& other) const
    {
        return equalTexts(m_text, other.data(), other.size());
    }

    bool istring::operator==(char const* other) const
    {
        if (other == nullptr)
            return false;
        return equalTexts(m_text, other, std::strlen(other));
    }

    bool istring::operator<(istring const& other) const
    {
        return lessTexts(m_text, other.m_text.data(), other.m_text.size());
    }

    bool istring::operator<(std::string const& other) const
    {
        return lessTexts(m_text, other.data(), other.size());
    }

    bool istring::operator<(char const* other) const
    {
        if (other == nullptr)
            return false;
        return lessTexts(m_text, other, std::strlen(other));
    }

    istring::size_type istring::findImpl(char const* needle, size_type start, size_type count) const
    {
        size_type size = m_text.size();
        if (needle == nullptr || size < count)
            return npos;
        for (size_type pos = start; pos <= size - count; ++pos)
        {
            if (equalIgnoringCase(m_text.data() + pos, needle, count))
                return pos;
        }
        return npos;
    }

    istring::size_type istring::rfindImpl(char const* needle, size_type start, size_type count) const
    {
        size_type size = m_text.size();
        if (needle == nullptr || size < count)
            return npos;
        if (start == npos || start >= size)
            start = size == 0 ? 0 : size - 1;
        if (start + count > size)
            start = size - count;
        for (size_type pos = start + 1; pos > 0; --pos)
        {
            if (equalIgnoringCase(m_text.data() + pos - 1, needle, count))
                return pos - 1;
        }
        return npos;
    }

    istring::size_type istring::find(istring const& needle, size_type start) const
    {
        return findImpl(needle.m_text.data(), start, needle.m_text.size());
    }

    istring::size_type istring::find(std::string const& needle, size_type start) const
    {
        return findImpl(needle.data(), start, needle.size());
    }

    istring::size_type istring::find(char const* needle, size_type start) const
    {
        return findImpl(needle, start, needle != nullptr ? std::strlen(needle) : 0);
    }

    istring::size_type istring::find(char needle, size_type start) const
    {
        return findImpl(&needle, start, 1);
    }

    istring::size_type istring::find(char const* needle, size_type start, size_type count) const
    {
        return findImpl(needle, start, count);
    }

    istring::size_type istring::rfind(istring const& needle, size_type start) const
    {
        return rfindImpl(needle.m_text.data(), start, needle.m_text.size());
    }

    istring::size_type istring::rfind(std::string const& needle, size_type start) const
    {
        return rfindImpl(needle.data(), start, needle.size());
    }

    istring::size_type istring::rfind(char const* needle, size_type start) const
    {
        return rfindImpl(needle, start, needle != nullptr ? std::strlen(needle) : 0);
    }

    istring::size_type istring::rfind(char needle, size_type start) const
    {
        return rfindImpl(&needle, start, 1);
    }

    istring::size_type istring::rfind(char const* needle, size_type start, size_type count) const
    {
        return rfindImpl(needle, start, count);
    }

    istring operator+(std::string const& left, istring const& right)
    {
        istring result;
        result += left;
        result += right;
        return result;
    }

    istring operator+(istring const& left, std::string const& right)
    {
        istring result(left);
        result += right;
        return result;
    }

    istring operator+(istring const& left, istring const& right)
    {
        istring result(left);
        result += right;
        return result;
    }

    istring operator+(char const* left, istring const& right)
    {
        istring result(left);
        result += right;
        return result;
    }

    istring operator+(istring const& left, char const* right)
    {
        istring result(left);
        result += right;
        return result;
    }
}
