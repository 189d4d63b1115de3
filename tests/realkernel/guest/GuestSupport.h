#pragma once

// What the guest programs share: adapter discovery through the real seam,
// sysfs reads through it, and the two output forms the host-side checks
// parse (device-info blocks and one JSON object per line).

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "command/iterators/StorageAdapterIterator.h"
#include "common/containers/List.h"
#include "common/text/Concat.h"
#include "sysmod/Platform.h"
#include "sysmod/discovery/DeviceInfo.h"
#include "sysmod/discovery/StorageAdapterDiscovery.h"
#include "sysmod/discovery/StorageExtents.h"

namespace Guest {

using Core::SysMod::DeviceInfoArray;

// The four adapter lists, in the order discovery fills them.
struct Adapters {
    Common::list<std::string> raid, csmi, nvme, other;
    std::int32_t count = 0;

    // (list name, device-info) of every adapter, list by list.
    std::vector<std::pair<const char*, std::string>> All() const
    {
        std::vector<std::pair<const char*, std::string>> all;
        const std::pair<const char*, const Common::list<std::string>*> lists[] = {
            {"raid", &raid}, {"csmi", &csmi}, {"nvme", &nvme}, {"other", &other}};
        for (const auto& [name, list] : lists) {
            for (const std::string& adapter : *list) {
                all.emplace_back(name, adapter);
            }
        }
        return all;
    }
};

// Adapter discovery straight through the system layer, with the command
// layer's adapter filter and the controller model answers in effect.
inline Adapters DiscoverAdapters()
{
    Adapters found;
    StorageAdapterIterator::IteratorDiscoveryPredicate predicate;
    found.count = Interface::SysMod::Discovery::DiscoverStorageAdapters(found.raid, found.csmi, found.nvme,
                                                                        found.other, predicate);
    return found;
}

inline DeviceInfoArray Fields(const std::string& deviceInfo)
{
    DeviceInfoArray fields;
    Core::SysMod::toPropertyTable(deviceInfo, fields);
    return fields;
}

// A device-info string as a block: a heading line, then one line per
// non-empty field, "  NN <label> <value>" (the label ends in a colon).
inline void PrintDeviceInfo(const std::string& heading, const std::string& deviceInfo)
{
    std::printf("%s\n", heading.c_str());
    const DeviceInfoArray fields = Fields(deviceInfo);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!fields[i].empty()) {
            std::printf("  %02zu %s %s\n", i, Core::SysMod::DeviceInfoFieldLabel(i), fields[i].c_str());
        }
    }
}

// The four lists as "adapters ..." and one block per adapter, "adapter
// <list> <k>", numbered across the lists.
inline void PrintAdapters(const Adapters& adapters)
{
    std::printf("adapters count=%d raid=%zu csmi=%zu nvme=%zu other=%zu\n", adapters.count, adapters.raid.size(),
                adapters.csmi.size(), adapters.nvme.size(), adapters.other.size());
    const auto all = adapters.All();
    for (std::size_t k = 0; k < all.size(); ++k) {
        PrintDeviceInfo(std::string("adapter ") + all[k].first + " " + std::to_string(k), all[k].second);
    }
}

// A volume's extents: "  extents count=<n>", then one line each.
template <class Iterator>
void PrintExtents(int count, Iterator begin, Iterator end)
{
    std::printf("  extents count=%d\n", count);
    for (; begin != end; ++begin) {
        std::printf("  extent number=%u offset=%llu size=%llu type=%s name=%s mount=%s\n", begin->extentNumber,
                    static_cast<unsigned long long>(begin->offset), static_cast<unsigned long long>(begin->size),
                    begin->partitionType.c_str(), begin->name.c_str(), begin->mountPoint.c_str());
    }
}

// The first line of a sysfs file through the seam, without its line end
// and trailing blanks; empty when it cannot be read.
inline std::string ReadAttribute(const std::string& path)
{
    std::FILE* stream = Core::SysMod::Platform::Current().OpenStream(path, "r");
    if (stream == nullptr) {
        return "";
    }
    char line[256] = {};
    const bool read = std::fgets(line, sizeof line, stream) != nullptr;
    std::fclose(stream);
    std::string value = read ? line : "";
    while (!value.empty() && (value.back() == '\n' || value.back() == ' ')) {
        value.pop_back();
    }
    return value;
}

// The entries of a directory through the seam; empty when it cannot be listed.
inline std::vector<std::string> ListDirectory(const std::string& path)
{
    std::vector<std::string> names;
    if (!Core::SysMod::Platform::Current().ListDirectory(path, names)) {
        names.clear();
    }
    return names;
}

// One JSON object on one line: {"key":value,...}.
class JsonLine {
public:
    JsonLine& Text(const char* key, const std::string& value)
    {
        Key(key);
        Quoted(value);
        return *this;
    }
    JsonLine& Texts(const char* key, const std::vector<std::string>& values)
    {
        Key(key);
        m_line += '[';
        for (std::size_t i = 0; i < values.size(); ++i) {
            m_line += i == 0 ? "" : ",";
            Quoted(values[i]);
        }
        m_line += ']';
        return *this;
    }
    JsonLine& Number(const char* key, unsigned long long value)
    {
        Key(key);
        m_line += std::to_string(value);
        return *this;
    }
    JsonLine& Bool(const char* key, bool value)
    {
        Key(key);
        m_line += value ? "true" : "false";
        return *this;
    }
    JsonLine& Numbers(const char* key, const std::vector<unsigned>& values)
    {
        Key(key);
        m_line += '[';
        for (std::size_t i = 0; i < values.size(); ++i) {
            Common::Append(m_line, {(i == 0 ? "" : ","), std::to_string(values[i])});
        }
        m_line += ']';
        return *this;
    }
    void Print() const { std::printf("%s}\n", m_line.c_str()); }

private:
    void Quoted(const std::string& value)
    {
        m_line += '"';
        for (const unsigned char c : value) {
            if (c == '"' || c == '\\') {
                m_line += '\\';
                m_line += static_cast<char>(c);
            } else if (c < 0x20 || c >= 0x7f) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                m_line += escaped;
            } else {
                m_line += static_cast<char>(c);
            }
        }
        m_line += '"';
    }
    void Key(const char* key)
    {
        m_line += m_line.size() == 1 ? "\"" : ",\"";
        m_line += key;
        m_line += "\":";
    }

    std::string m_line = "{";
};

// `length` bytes as text, as the device sent them (blanks kept).
inline std::string Ascii(const std::uint8_t* bytes, std::size_t length)
{
    return std::string(reinterpret_cast<const char*>(bytes), length);
}

inline std::string Hex(const std::uint8_t* bytes, std::size_t length)
{
    std::string text;
    char digits[3];
    for (std::size_t i = 0; i < length; ++i) {
        std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
        text += digits;
    }
    return text;
}

inline std::uint64_t BigEndian(const std::uint8_t* bytes, std::size_t length)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < length; ++i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

inline std::uint64_t LittleEndian(const std::uint8_t* bytes, std::size_t length)
{
    std::uint64_t value = 0;
    for (std::size_t i = length; i-- > 0;) {
        value = value << 8 | bytes[i];
    }
    return value;
}

}  // namespace Guest
