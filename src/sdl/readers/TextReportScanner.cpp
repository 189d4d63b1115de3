/*
 * Walks the report bytes with one forward position and cuts them into lines, from which the item
 * methods pick controllers, sections and pairs. ReadLine finds the line ends, GetNextLine drops
 * empty lines, and the item methods build on GetNextLine. A method that reads one line too far
 * hands it back with pushBack. There is room for one such line, so it must be taken again before
 * another is given back.
 */
#include "sdl/readers/TextReportScanner.h"

#include <cstring>
#include <utility>

#include "common/text/Strings.h"

namespace TVKSDL_PRIVATE {

namespace {

constexpr std::size_t VALUE_COLUMN = 40;
constexpr std::size_t DEVICE_COLUMN = 49;

char const* const CONTROLLER_MARKER = ": Identify Controller";
char const* const RIS_MARKERS[] = {": RIS Data Area", ": VelaArray Configuration Metadata"};

bool contains(std::string const& line, char const* text)
{
    return line.find(text) != std::string::npos;
}

// Columns 0 to 39 hold nothing but white space and NUL bytes.
bool blankLabel(std::string const& line)
{
    return Common::Trim(line.substr(0, VALUE_COLUMN)).empty();
}

// A hexadecimal digit's value; any other character counts as 0.
unsigned digit(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<unsigned>(c - 'A' + 10);
    return 0;
}

} // namespace

// m_length tests the member m_text, not the moved-from parameter, so m_text must stay declared
// before m_length. A null text counts as empty whatever length was passed.
TextReportScanner::TextReportScanner(Common::shared_ptr<unsigned char> text, unsigned long length)
    : m_text(std::move(text)), m_length(m_text ? length : 0)
{
}

bool TextReportScanner::ReadLine(std::string& line)
{
    line.clear();
    if (m_position >= m_length)
        return false;
    char const* const begin = reinterpret_cast<char const*>(m_text.get()) + m_position;
    std::uint64_t const rest = m_length - m_position;
    // The search is bounded by the bytes left, since no terminator is required behind the text.
    auto const* const feed = static_cast<char const*>(std::memchr(begin, '\n', rest));
    if (feed == nullptr) {
        m_position = m_length;
        if (rest < 2)
            return false;
        line.assign(begin, rest);
        return true;
    }
    std::size_t length = static_cast<std::size_t>(feed - begin);
    // Advances by the full length before the carriage return is cut: "ab" with CR and LF has
    // length 3, moves the position by 4 and gives "ab".
    m_position += length + 1;
    if (length != 0 && begin[length - 1] == '\r')
        --length;
    line.assign(begin, length);
    return true;
}

bool TextReportScanner::GetNextLine(std::string& line)
{
    if (m_hasPushedBack) {
        line = std::move(m_pushedBack);
        m_pushedBack.clear();
        m_hasPushedBack = false;
        return true;
    }
    while (ReadLine(line)) {
        if (!line.empty())
            return true;
    }
    return false;
}

void TextReportScanner::pushBack(std::string const& line)
{
    m_pushedBack = line;
    m_hasPushedBack = true;
}

bool TextReportScanner::GetNextController(std::string& name)
{
    std::string line;
    while (GetNextLine(line)) {
        // Searching from the end lets a controller's name hold the marker text itself.
        std::size_t const at = line.rfind(CONTROLLER_MARKER);
        if (at != std::string::npos) {
            name = Common::Trim(line.substr(0, at));
            return true;
        }
    }
    return false;
}

bool TextReportScanner::GetNextRISSection()
{
    std::string line;
    while (GetNextLine(line)) {
        for (char const* marker : RIS_MARKERS) {
            if (contains(line, marker))
                return true;
        }
        if (contains(line, CONTROLLER_MARKER)) {
            // The line belongs to the next GetNextController, which would miss this controller if
            // the line were consumed here.
            pushBack(line);
            return false;
        }
    }
    return false;
}

bool TextReportScanner::GetNextNameValuePair(std::string& name, std::string& value)
{
    std::string line;
    // The length test also protects the substr calls at VALUE_COLUMN here and in readHexDump,
    // which throw when they start beyond the end of a line.
    if (!GetNextLine(line) || line.size() <= VALUE_COLUMN)
        return false;
    name = Common::Trim(line.substr(0, VALUE_COLUMN));
    value = Common::Trim(line.substr(VALUE_COLUMN));
    if (name == "Device Number")
        readDeviceTable(value);
    else if (name == "RIS Hex Dump")
        readHexDump(line, value);
    return true;
}

void TextReportScanner::readDeviceTable(std::string& value)
{
    std::string header;
    if (!GetNextLine(header))
        return;
    // A table follows only if "Device" stands at column 49 and "Status" somewhere in the line.
    // Otherwise the line is given back and the value from the "Device Number" line stays. The size
    // test comes first because compare throws for a start beyond the line's end.
    if (header.size() <= DEVICE_COLUMN + 1 || header.compare(DEVICE_COLUMN, 6, "Device") != 0 ||
        !contains(header, "Status")) {
        pushBack(header);
        return;
    }
    value.clear();
    std::size_t const status = header.find("Status");
    std::string row;
    GetNextLine(row); // the rule under the header
    while (GetNextLine(row)) {
        // Table rows leave the label columns blank, so text there means that the next item has
        // begun.
        if (!blankLabel(row)) {
            pushBack(row);
            break;
        }
        std::string cell;
        if (row.size() > DEVICE_COLUMN) {
            // The cell ends where the "Status" heading starts: a heading at column 60 gives 60 -
            // 49 = 11 characters. A heading further left sets no bound, and the cell runs to the
            // end of the line.
            std::size_t const count = status > DEVICE_COLUMN ? status - DEVICE_COLUMN : std::string::npos;
            cell = Common::Trim(row.substr(DEVICE_COLUMN, count));
        }
        if (value.empty())
            value = cell;
        else
            value += "," + cell;
    }
}

void TextReportScanner::readHexDump(std::string const& firstLine, std::string& value)
{
    value.assign(RIS_BLOCK_SIZE, '\0');
    std::uint64_t filled = 0;
    std::string line = firstLine;
    for (;;) {
        // The view points into `line`, so it must be taken afresh after each GetNextLine.
        std::string_view const bytes = std::string_view(line).substr(VALUE_COLUMN);
        // Each byte takes two digits and one separator, which is not looked at: "4D 5A" gives 4 *
        // 16 + 13 = 77 and 5 * 16 + 10 = 90. Once the block is full, further dump lines are still
        // consumed but not stored.
        for (std::size_t at = 0; at < bytes.size() && filled < RIS_BLOCK_SIZE; at += 3) {
            unsigned const high = digit(bytes[at]);
            unsigned const low = at + 1 < bytes.size() ? digit(bytes[at + 1]) : 0;
            value[filled++] = static_cast<char>(high * 16 + low);
        }
        if (!GetNextLine(line))
            return;
        // A continuation line has a blank label and reaches into the value column; any other line
        // starts the next item.
        if (line.size() <= VALUE_COLUMN || !blankLabel(line)) {
            pushBack(line);
            return;
        }
    }
}

} // namespace TVKSDL_PRIVATE
