#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "common/text/Conversion.h"
#include "common/text/Strings.h"
#include "sysmod/Platform.h"
#include "sysmod/discovery/StorageAdapterDiscovery.h"
#include "sysmod/sysfs/FMItem.h"
#include "sysmod/sysfs/FileSystemSnapshot.h"

namespace Interface {
namespace SysMod {
namespace Discovery {

namespace {

// Where distributions put the PCI ID database, in the order tried. The
// first two may be links to the third (Debian's own place).
constexpr const char* DATABASE_PATHS[] = {"/usr/share/hwdata/pci.ids", "/usr/share/pci.ids",
                                          "/usr/share/misc/pci.ids"};

// The database as a regular file, links followed; empty when there is none.
std::string DatabasePath()
{
    for (const char* path : DATABASE_PATHS) {
        const std::string resolved = FMItem(path).canonicalName();
        if (!resolved.empty() && FMItem(resolved).isRegularFile()) {
            return resolved;
        }
    }
    return std::string();
}

bool IsHexDigits(const std::string& text)
{
    for (const char c : text) {
        if (Conversion::hexDigitValue(c) < 0) {
            return false;
        }
    }
    return true;
}

// The whole line at `at` of the text (without its line end), `at` moved to
// the next; false at the end of the text. The line is a view of the text.
bool NextLine(std::string_view text, std::size_t& at, std::string_view& line)
{
    if (at >= text.size()) {
        return false;
    }
    const std::size_t end = text.find('\n', at);
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    line = text.substr(at, next - at);
    at = next;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    return true;
}

// Where the first line that begins with `prefix` begins; npos when none does.
// memmem skips through the megabytes of a database far faster than a search
// that stops at every line end.
std::size_t FindLineStart(std::string_view text, std::string_view prefix)
{
    if (text.substr(0, prefix.size()) == prefix) {
        return 0;
    }
    const std::string marked = '\n' + std::string(prefix);
    const void* found = ::memmem(text.data(), text.size(), marked.data(), marked.size());
    return found == nullptr ? std::string_view::npos
                            : static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) + 1;
}

// The text of the line after its first `skip` characters, trimmed.
std::string TrimmedRest(std::string_view line, std::size_t skip)
{
    return Common::Trim(std::string(line.substr(skip < line.size() ? skip : line.size())));
}

std::string DescriptionFromDatabase(const std::string& idText);

}  // namespace

std::string GetDeviceDescription(const std::string& idText)
{
    if (idText.size() != 8 || !IsHexDigits(idText)) {
        return std::string();
    }
    // The database is read once per walk for each id.
    const Core::SysMod::FileSystemWalk walk;
    return Core::SysMod::FileSystemSnapshot::Current()->Remembered(std::string("pci.ids") + '\0' + idText,
                                                                   [&] { return DescriptionFromDatabase(idText); });
}

namespace {

std::string DescriptionFromDatabase(const std::string& idText)
{
    const std::string path = DatabasePath();
    if (path.empty()) {
        return std::string();
    }
    // Read once per walk, whichever adapters it names, and shared.
    const std::shared_ptr<const std::string> shared = Core::SysMod::ReadSharedSystemFile(path);
    const std::string_view database(*shared);
    const std::string vendorPrefix = idText.substr(0, 4);
    const std::string devicePrefix = '\t' + idText.substr(4, 4);
    std::size_t at = FindLineStart(database, vendorPrefix);
    if (at == std::string_view::npos) {
        return std::string();
    }
    std::string_view line;
    NextLine(database, at, line);
    const std::string vendorName = TrimmedRest(line, 5);
    std::string description;
    while (NextLine(database, at, line)) {
        if (line.substr(0, devicePrefix.size()) == devicePrefix) {
            description = TrimmedRest(line, 6);
            break;
        }
        // A vendor's device and subsystem lines begin with a tab; the next
        // line of another kind (a later vendor, a class) ends its devices.
        if (!line.empty() && line[0] != '\t' && line[0] != '#') {
            break;
        }
    }
    if (description.empty()) {
        description = "Adapter: " + vendorName;
    }
    return description;
}

}  // namespace

}  // namespace Discovery
}  // namespace SysMod
}  // namespace Interface
