#include <cstdio>
#include <cstdlib>

#include "common/Conversion.h"
#include "common/Strings.h"
#include "sysmod/FMItem.h"
#include "sysmod/FileSystemSnapshot.h"
#include "sysmod/Platform.h"
#include "sysmod/StorageAdapterDiscovery.h"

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
// the next; false at the end of the text.
bool NextLine(const std::string& text, std::size_t& at, std::string& line)
{
    if (at >= text.size()) {
        return false;
    }
    const std::size_t end = text.find('\n', at);
    const std::size_t next = end == std::string::npos ? text.size() : end + 1;
    line.assign(text, at, next - at);
    at = next;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.pop_back();
    }
    return true;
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
    // Read once per walk, whichever adapters it names.
    const std::string database = Core::SysMod::ReadSystemFile(path);
    const std::string vendorPrefix = idText.substr(0, 4);
    const std::string devicePrefix = '\t' + idText.substr(4, 4);
    std::string description;
    std::string vendorName;
    bool inVendor = false;
    std::string line;
    for (std::size_t at = 0; NextLine(database, at, line);) {
        if (!inVendor) {
            if (line.compare(0, 4, vendorPrefix) == 0) {
                vendorName = Common::Trim(line.substr(5 < line.size() ? 5 : line.size()));
                inVendor = true;
            }
            continue;
        }
        if (line.compare(0, devicePrefix.size(), devicePrefix) == 0) {
            description = Common::Trim(line.substr(6 < line.size() ? 6 : line.size()));
            break;
        }
        // A vendor's device and subsystem lines begin with a tab; the next
        // line of another kind (a later vendor, a class) ends its devices.
        if (!line.empty() && line[0] != '\t' && line[0] != '#') {
            break;
        }
    }
    if (inVendor && description.empty()) {
        description = "Adapter: " + vendorName;
    }
    return description;
}

}  // namespace

}  // namespace Discovery
}  // namespace SysMod
}  // namespace Interface
