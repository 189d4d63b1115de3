#include "command/structures/TypeProxy.h"

#include "common/text/SafeString.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace TypeProxyDetail {

namespace {
char const kHexDigits[] = "0123456789ABCDEF";

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr bool kHostIsLittleEndian = std::endian::native == std::endian::little;
}  // namespace

std::string renderNumbers(void const* data, unsigned long size, std::size_t width,
                          bool mostSignificantFirst) {
    std::string text;
    if (data == nullptr || width == 0) return text;
    unsigned long const count = size / width;
    if (count == 0) return text;
    // "0x" and two digits a byte for each element, a blank between elements:
    // the text is sized once and filled in place.
    text.resize(count * (2 * width + 3) - 1);
    char* at = text.data();
    // The element's bytes in memory, least significant first on a
    // little-endian host; walk them so that the requested order comes out.
    bool const reverse = mostSignificantFirst == kHostIsLittleEndian;
    auto const* bytes = static_cast<unsigned char const*>(data);
    for (unsigned long i = 0; i < count; ++i) {
        if (i != 0) *at++ = ' ';
        *at++ = '0';
        *at++ = 'x';
        unsigned char const* element = bytes + i * width;
        for (std::size_t b = 0; b < width; ++b) {
            unsigned char const byte = element[reverse ? width - 1 - b : b];
            *at++ = kHexDigits[byte >> 4];
            *at++ = kHexDigits[byte & 0x0F];
        }
    }
    return text;
}

void parseNumbers(void* data, unsigned long size, std::size_t width, std::string const& text) {
    if (data == nullptr || width == 0 || width > 8) return;
    unsigned long const count = size / width;
    auto* bytes = static_cast<unsigned char*>(data);
    std::size_t pos = 0;
    for (unsigned long element = 0; element < count; ++element) {
        while (pos < text.size() && text[pos] == ' ') ++pos;
        if (pos >= text.size()) return;
        std::size_t end = text.find(' ', pos);
        if (end == std::string::npos) end = text.size();
        std::string item = text.substr(pos, end - pos);
        pos = end;
        if (item.size() >= 2 && item[0] == '0' && (item[1] == 'x' || item[1] == 'X')) item.erase(0, 2);
        std::uint64_t value = 0;
        for (char c : item) {
            int const digit = hexValue(c);
            if (digit < 0) break;
            value = (value << 4) | static_cast<std::uint64_t>(digit);
        }
        // Little-endian value bytes, then into host order for this element.
        unsigned char out[8];
        for (std::size_t b = 0; b < width; ++b) out[b] = static_cast<unsigned char>(value >> (8 * b));
        if (!kHostIsLittleEndian) std::reverse(out, out + width);
        std::memcpy(bytes + element * width, out, width);
    }
}

}  // namespace TypeProxyDetail

void StringTypeProxy::Read(void const* data, unsigned long const& size, std::string& text) const {
    if (data == nullptr) {
        text.clear();
        return;
    }
    text.assign(static_cast<char const*>(data), size);
}

void StringTypeProxy::Write(void* data, unsigned long const& size, std::string const& text) const {
    if (data == nullptr || size == 0) return;
    _ZU_strncpy(static_cast<char*>(data), size, text.c_str(), size - 1, __FILE__, __LINE__);
}

void NullTypeProxy::Read(void const*, unsigned long const&, std::string& text) const { text.clear(); }

void NullTypeProxy::Write(void* data, unsigned long const& size, std::string const&) const {
    if (data != nullptr) std::memset(data, 0, size);
}
