#include "esx/Base64Converter.h"

#include "common/streams/InputStreamFromFile.h"

#include <algorithm>
#include <array>

namespace
{
constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Value of each alphabet character, -1 for every other byte.
std::array<signed char, 256> const& valueTable()
{
    static std::array<signed char, 256> const table = [] {
        std::array<signed char, 256> t{};
        t.fill(-1);
        for (std::size_t i = 0; i + 1 < sizeof alphabet; ++i)
            t[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
        return t;
    }();
    return table;
}

// The whole file's bytes; empty when it cannot be opened or read.
std::string readWholeFile(std::string const& name)
{
    Common::InputStreamFromFile file(name.c_str());
    std::string bytes;
    file.GetBuffer(bytes);
    return bytes;
}
} // namespace

std::string const base64_chars = alphabet;

bool Base64Converter::is_base64(unsigned char c)
{
    return valueTable()[c] >= 0;
}

std::string Base64Converter::base64_decode(std::string const& encoded) const
{
    auto const& values = valueTable();
    std::string bytes;
    bytes.reserve(encoded.size() / 4 * 3 + 2);

    unsigned char quad[4];
    std::size_t held = 0;
    for (char ch : encoded)
    {
        signed char const value = values[static_cast<unsigned char>(ch)];
        if (value < 0) // '=' or any character outside the alphabet ends the text
            break;
        quad[held++] = static_cast<unsigned char>(value);
        if (held == 4)
        {
            bytes += static_cast<char>((quad[0] << 2) | (quad[1] >> 4));
            bytes += static_cast<char>(((quad[1] & 0x0F) << 4) | (quad[2] >> 2));
            bytes += static_cast<char>(((quad[2] & 0x03) << 6) | quad[3]);
            held = 0;
        }
    }
    // A final group of k characters gives its first k - 1 bytes.
    if (held >= 2)
        bytes += static_cast<char>((quad[0] << 2) | (quad[1] >> 4));
    if (held == 3)
        bytes += static_cast<char>(((quad[1] & 0x0F) << 4) | (quad[2] >> 2));
    return bytes;
}

std::string Base64Converter::base64_encode(unsigned char const* bytes, std::size_t len) const
{
    std::string text;
    text.reserve((len + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= len; i += 3)
    {
        unsigned const group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        text += alphabet[(group >> 18) & 0x3F];
        text += alphabet[(group >> 12) & 0x3F];
        text += alphabet[(group >> 6) & 0x3F];
        text += alphabet[group & 0x3F];
    }
    std::size_t const rest = len - i;
    if (rest > 0)
    {
        unsigned const group = (bytes[i] << 16) | (rest == 2 ? bytes[i + 1] << 8 : 0);
        text += alphabet[(group >> 18) & 0x3F];
        text += alphabet[(group >> 12) & 0x3F];
        text += rest == 2 ? alphabet[(group >> 6) & 0x3F] : '=';
        text += '=';
    }
    return text;
}

std::string Base64Converter::encodeStream(Common::InputStream& stream) const
{
    std::string bytes;
    stream.GetBuffer(bytes);
    return base64_encode(reinterpret_cast<unsigned char const*>(bytes.data()), bytes.size());
}

std::string Base64Converter::encodeFiletoString(std::string const& fileName) const
{
    Common::InputStreamFromFile file(fileName.c_str());
    return encodeStream(file);
}

Base64Converter::DecodeResult Base64Converter::decodeFileToTarget(std::string const& source,
                                                                  std::string const& target,
                                                                  std::string const& requiredStart) const
{
    std::string bytes;
    DecodeResult const decoded = decodeText(readWholeFile(source), requiredStart, bytes);
    if (decoded != DecodeResult::Saved)
        return decoded;
    Common::OutputFile file(target);
    return written(file, bytes);
}

Base64Converter::DecodeResult Base64Converter::decodeToOutput(std::string const& text, Common::OutputFile& target,
                                                              std::string const& requiredStart) const
{
    std::string bytes;
    DecodeResult const decoded = decodeText(text, requiredStart, bytes);
    if (decoded != DecodeResult::Saved)
    {
        target.drop();
        return decoded;
    }
    return written(target, bytes);
}

Base64Converter::DecodeResult Base64Converter::decodeText(std::string text, std::string const& requiredStart,
                                                          std::string& bytes) const
{
    text.resize(std::min(text.size(), text.find('\0'))); // the text ends at its first NUL
    bytes = base64_decode(text);
    if (bytes.empty())
        return DecodeResult::NothingDecoded;
    if (!bytes.starts_with(requiredStart))
        return DecodeResult::UnexpectedContent;
    return DecodeResult::Saved;
}

Base64Converter::DecodeResult Base64Converter::written(Common::OutputFile& target, std::string const& bytes)
{
    if (!target.isOpen())
        return DecodeResult::TargetNotWritten;
    target.Accept(bytes.data(), bytes.size());
    if (target.commit())
        return DecodeResult::Saved;
    return target.placed() ? DecodeResult::FolderNotSynced : DecodeResult::TargetNotWritten;
}
