#pragma once

// Checks a report archive on disk: that it is, byte for byte, an archive as
// the report writer lays it out (common/archive/ZipLayout.h, checked by
// common/archive/ZipArchiveCheck.h: no gap, overlap, extra field, comment,
// data descriptor, encryption, zip64 record or byte before or after it,
// nothing a reader searching the file's end takes for another end record
// or directory, every entry a plain file), every member named as a report
// names them (ReportMemberName.h), its checksum member "report.checksum"
// written last, and every other member listed there once with its size and
// Adler-32 ("name:SSSSSSSS:CCCCCCCC;" and CR LF, 8 upper-case hexadecimal
// digits each) and matching. The file is read once, in blocks, its members
// found by their names' hashes: time linear in the file and in the sizes
// its listed members state, memory bounded by its directory (each name kept
// once). A refusal's message names the member and the rule on a second
// line, or the fault of the whole archive.
// Only reads the file; touches no device and needs no module start-up.

#include <memory>
#include <string>

#include "common/containers/SharedPtr.h"

namespace Common::Compression {
class ZipArchiveCheck;
}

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
    // regular file or cannot be read leaves it unopened; a pipe or a device
    // node is refused without being opened, so nothing blocks). Nothing is
    // validated yet.
    explicit ReportOpener(std::string const& fileName);
    ReportOpener(ReportOpener const&) = delete;
    ReportOpener& operator=(ReportOpener const&) = delete;
    ~ReportOpener();

    // Gives the result code (0 to 4) and its fixed message, validating on the
    // first call only. A file that cannot be read gives 2 with the system's
    // reason on a second line, one that is no zip archive 2 alone; a refusal
    // (3) names what failed on a second line. True exactly when the code is
    // 0.
    bool IsValidReportZIPFile(int& code, std::string& message);

    // The validation; runs once per object (later calls do nothing) and
    // stores code and message. In this order: a file that cannot be read or
    // is no zip archive (2); a directory that an extractor reads naming no
    // checksum member "report.checksum", or an empty one (4), whatever the
    // rest of the layout; the archive's layout (any record not the writer's:
    // 3); the checksum member's lines in order (the first that fails
    // decides: malformed 1, naming a member that is absent, itself, or named
    // before, or whose size or checksum differs: 3), then a member no line
    // names (3). Only members listed before a line that fails are inflated;
    // the overlap of a bomb's entries is refused before anything is.
    void ValidateZIPFile();

    // The test of one line: the member `name` is present and inflates whole
    // as its headers state, its size is `sizeText` and its Adler-32 is
    // `checksumText` (exact, case-sensitive comparisons). An empty member
    // passes with "00000000" and "00000001". Memory stays bounded whatever
    // the member holds. False for every name when the archive's layout is
    // not the writer's.
    bool ValidateFileAndChecksum(std::string const& name, std::string const& sizeText,
                                 std::string const& checksumText);

    // The member's bytes in a block of exactly its size, and its size. An
    // absent or unreadable member (or any of an archive whose layout is not
    // the writer's) and an empty one both give size 0 and a fresh one-byte
    // block; `found` tells them apart (true only when the member is present
    // and was read whole). The validation itself never holds a member whole.
    Common::shared_ptr<unsigned char> UnzipFile(std::string const& name, unsigned long& size);
    Common::shared_ptr<unsigned char> UnzipFile(std::string const& name, unsigned long& size, bool& found);

private:
    // Stores the code and its message, followed on a line of its own by
    // `detail` (what failed) when it is not empty.
    void setResult(int code, std::string const& detail = std::string());
    // The archive's layout, checked once; false when it is not the writer's.
    bool layoutChecked();
    // Whether the directory, as an extractor lists it, names no checksum
    // member or an empty one.
    bool checksumMissing();
    void checkLines();

    std::string m_fileName;
    std::unique_ptr<Common::Compression::ZipArchiveCheck> m_archive;
    bool m_validated = false;
    bool m_opened = false;
    int m_code = -1;
    std::string m_message;
};

// The fixed message of a result code; empty for any other number.
std::string ReportValidationMessage(int code);

} // namespace TVKSDL_PRIVATE
