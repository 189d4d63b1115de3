#pragma once

#include <cstdint>
#include <string>

#include "common/containers/SharedPtr.h"
#include "sdl/readers/ReportScanner.h"

namespace TVKSDL_PRIVATE {

// Reads the plain-text report held in memory by the markers and fixed
// columns its writer uses (sdl/report/TextReport.h):
// - a line ends at a line feed; one carriage return right before it is not
//   part of the line;
// - a controller starts at a line containing ": Identify Controller" (its
//   name is the text before the last occurrence, trimmed);
// - a RIS section starts at a line containing ": RIS Data Area" or
//   ": VelaArray Configuration Metadata";
// - a name/value line is longer than 40 characters: the name is columns 0 to
//   39 trimmed, the value column 40 on trimmed.
// Two names read more than one line: "Device Number" gives the device
// column of the table below it, comma-joined; "RIS Hex Dump" gives the
// bytes of the dump and of its continuation lines as a block of
// RIS_BLOCK_SIZE bytes, zero behind the bytes read (bytes beyond the block
// are dropped). Trimming removes white space and NUL bytes.
//
// The text is read in place, once, from start to end; the error flag is
// never set. Nothing is thrown: the end of the text ends the current item.
class TextReportScanner : public ReportScanner {
public:
    static constexpr std::uint64_t RIS_BLOCK_SIZE = 0x28000;

    // Shares `text` (length bytes, no terminator needed); never changes it.
    TextReportScanner(Common::shared_ptr<unsigned char> text, unsigned long length);
    ~TextReportScanner() override = default;

    // Consumes lines up to and including the next controller line.
    bool GetNextController(std::string& name) override;
    // Consumes lines up to and including the next RIS section line; a
    // controller line met first is given back (false).
    bool GetNextRISSection() override;
    // Takes the next non-empty line; false at the end of the text or for a
    // line of 40 characters or fewer, which is consumed.
    bool GetNextNameValuePair(std::string& name, std::string& value) override;

    // The next line, empty lines included. A text that ends without a line
    // feed gives its rest as the last line (a carriage return at its end
    // stays), unless only one byte is left: that byte is dropped.
    bool ReadLine(std::string& line);
    // The line given back, if any; else the next non-empty line (a line of
    // blanks is not empty).
    bool GetNextLine(std::string& line);

private:
    // Gives `line` back to the next GetNextLine (replacing one given back).
    void pushBack(std::string const& line);
    // After a "Device Number" line whose value is `value`: the table's
    // device cells, when a table follows.
    void readDeviceTable(std::string& value);
    // After a "RIS Hex Dump" line: the block of its bytes.
    void readHexDump(std::string const& firstLine, std::string& value);

    Common::shared_ptr<unsigned char> m_text;
    std::uint64_t m_length;
    std::uint64_t m_position = 0;
    bool m_hasPushedBack = false;
    std::string m_pushedBack;
};

} // namespace TVKSDL_PRIVATE
