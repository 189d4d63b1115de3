// The name a member's file gets when an archive is unpacked, as the file
// systems it is unpacked on take it: at most 255 bytes (ext4, XFS, NTFS,
// FAT and every other the report is opened on); on Windows, without the
// trailing dots and spaces its file calls drop, never a device's name (a
// write to "NUL.txt" goes to the null device), and with letter case not
// told apart. A member whose name breaks one of these is written by no
// extractor as it stands: it is refused, or written under another name, or
// in place of another member.
#pragma once

#include <cstddef>
#include <string>

namespace Common::Compression
{
    constexpr std::size_t LongestExtractedName = 255;

    // CON, PRN, AUX, NUL, COM1 to COM9 or LPT1 to LPT9, in any case, alone
    // or before an extension (the name up to its first ".").
    bool IsDeviceName(std::string const& name);

    // Why no extractor writes `name` as it stands, as the words that follow
    // the quoted name in a message ("is named ..."), or empty. Longer than
    // 255 bytes first, then a trailing dot or space, then a device name.
    std::string ExtractedNameProblem(std::string const& name);

    // `name` as Windows compares two names: ASCII letters in lower case,
    // trailing dots and spaces dropped. Two members whose keys are equal
    // are one file there.
    std::string ExtractedNameKey(std::string const& name);
}
