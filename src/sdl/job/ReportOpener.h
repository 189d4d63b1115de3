#pragma once

// Checks a report archive on disk against its checksum member
// "report.checksum": every line of that member names one member with its size
// and Adler-32 checksum, each as 8 upper-case hexadecimal digits
// ("name:SSSSSSSS:CCCCCCCC;" and CR LF), and the archive is valid when it is
// what a report writes: the file ends with the archive's end record (a file
// that begins as an archive but is cut short gets code 3), every directory
// entry is a plain file (no folder, no link) named once with a name a report
// gives (ReportMemberName.h), every line is well formed and names a member
// that is there and matches, no member is named by two lines, and every
// member but the checksum member, which no line names, has its line. A
// failure's message names the member and what is wrong on a second line.
// Only reads the file; touches no device and needs no module start-up.

#include <string>

#include "common/containers/SharedPtr.h"

namespace TVKSDL_PRIVATE {

class ReportOpener {
public:
    // The result codes (the process exit code of the validation command).
    enum : int {
        REPORT_VALID = 0,
        CHECKSUM_FILE_CORRUPT = 1,
        NOT_A_ZIP_ARCHIVE = 2,
        REPORT_INVALID = 3,
        CHECKSUM_FILE_NOT_FOUND = 4,
    };

    // Opens the archive at `fileName` (a file that does not exist, is not a
    // regular file or is not a zip archive leaves it unopened; a pipe or a
    // device node is refused without being opened, so nothing blocks).
    // Nothing is validated yet.
    explicit ReportOpener(std::string const& fileName);
    ReportOpener(ReportOpener const&) = delete;
    ReportOpener& operator=(ReportOpener const&) = delete;
    ~ReportOpener();

    // Gives the result code (0 to 4) and its fixed message, validating on the
    // first call only. An unopened archive gives 2 without reading anything.
    // True exactly when the code is 0.
    bool IsValidReportZIPFile(int& code, std::string& message);

    // The validation; runs once per object (later calls do nothing) and
    // stores code and message. The first failing line decides; the lines
    // after it are not examined. The checksum member is read in pieces
    // too, so memory stays bounded whatever the archive holds.
    void ValidateZIPFile();

    // The test of one line: the member `name` is present and readable to
    // its stated end, its size is `sizeText` and its Adler-32 is
    // `checksumText` (exact, case-sensitive comparisons). An empty member
    // passes with "00000000" and "00000001". The member is inflated in
    // pieces, its checksum computed on the way: memory stays bounded
    // whatever it holds.
    bool ValidateFileAndChecksum(std::string const& name, std::string const& sizeText,
                                 std::string const& checksumText);

    // The member's bytes in a block of exactly its size, and its size. An
    // absent or unreadable member and an empty one both give size 0 and a
    // fresh one-byte block; `found` tells them apart (true only when the
    // member is present and was read whole). The validation itself never
    // holds a member whole.
    Common::shared_ptr<unsigned char> UnzipFile(std::string const& name, unsigned long& size);
    Common::shared_ptr<unsigned char> UnzipFile(std::string const& name, unsigned long& size, bool& found);

private:
    // Stores the code and its message, followed on a line of its own by
    // `detail` (what failed) when it is not empty.
    void setResult(int code, std::string const& detail = std::string());

    std::string m_fileName;
    void* m_archive = nullptr;
    void* m_members = nullptr; // a second handle for the members the lines name
    bool m_validated = false;
    bool m_opened = false;
    bool m_cutShort = false; // the file begins as an archive, or has an end record, but is cut short
    bool m_extended = false; // bytes follow the archive's end record
    int m_code = -1;
    std::string m_message;
};

// The fixed message of a result code; empty for any other number.
std::string ReportValidationMessage(int code);

} // namespace TVKSDL_PRIVATE
