// A string whose comparisons and searches ignore case (C locale: only A-Z and
// a-z match across case). It wraps one standard string, byte for byte.
#pragma once

#include <string>

namespace Common
{
    class istring
    {
    public:
        using size_type = std::string::size_type;
        static constexpr size_type npos = std::string::npos;

        istring() = default;
        istring(istring const&) = default;
        istring(istring&&) = default;
        // The standard string's text up to its first NUL.
        istring(std::string const& text);
        // The C string up to its NUL; a null pointer gives "".
        istring(char const* text);
        // The first count characters of text (which must hold them).
        istring(char const* text, size_type count);
        // At most count characters of the C string from start; a start beyond
        // its length gives "".
        istring(char const* text, size_type start, size_type count);
        explicit istring(char c);

        istring& operator=(istring const&) = default;
        istring& operator=(istring&&) = default;
        // Only the text up to the first NUL is taken.
        istring& operator=(std::string const& text);
        istring& operator=(char const* text);
        istring& operator=(char c);

        istring& operator+=(istring const& other);
        istring& operator+=(std::string const& other);   // appended whole
        istring& operator+=(char const* other);

        // As a standard string's replace; a pos beyond the end clamps to the end.
        istring& replace(size_type pos, size_type count, istring const& with);
        istring& replace(size_type pos, size_type count, std::string const& with);
        istring& replace(size_type pos, size_type count, char const* with);

        void clear() { m_text.clear(); }
        bool empty() const { return m_text.empty(); }
        size_type size() const { return m_text.size(); }
        char const* c_str() const { return m_text.c_str(); }
        // The character at index; NUL at or past the end.
        char operator[](unsigned long index) const { return index < m_text.size() ? m_text[index] : '\0'; }

        // At most count characters from pos; a pos beyond the end gives "".
        istring substr(size_type pos = 0, size_type count = npos) const;

        operator std::string() const { return m_text; }

        // Same length and every pair of characters equal ignoring case.
        bool operator==(istring const& other) const;
        bool operator==(std::string const& other) const;
        bool operator==(char const* other) const;

        // Orders ignoring case: the first differing lower-cased pair decides,
        // and a proper prefix orders first.
        bool operator<(istring const& other) const;
        bool operator<(std::string const& other) const;
        bool operator<(char const* other) const;

        // The lowest position >= start where the needle matches ignoring case,
        // or npos.
        size_type find(istring const& needle, size_type start = 0) const;
        size_type find(std::string const& needle, size_type start = 0) const;
        size_type find(char const* needle, size_type start = 0) const;
        size_type find(char needle, size_type start = 0) const;
        size_type find(char const* needle, size_type start, size_type count) const;

        // The highest position <= start where the needle matches ignoring case,
        // or npos.
        size_type rfind(istring const& needle, size_type start = npos) const;
        size_type rfind(std::string const& needle, size_type start = npos) const;
        size_type rfind(char const* needle, size_type start = npos) const;
        size_type rfind(char needle, size_type start = npos) const;
        size_type rfind(char const* needle, size_type start, size_type count) const;

    private:
        size_type findImpl(char const* needle, size_type start, size_type count) const;
        size_type rfindImpl(char const* needle, size_type start, size_type count) const;

        std::string m_text;
    };

    istring operator+(std::string const& left, istring const& right);
    istring operator+(istring const& left, std::string const& right);
    istring operator+(istring const& left, istring const& right);
    istring operator+(char const* left, istring const& right);
    istring operator+(istring const& left, char const* right);
}
