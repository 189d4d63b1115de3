#pragma once
// An archive laid out again by the writer's description (ZipLayout) from
// what its own records give, to hold a file to "exactly what the writer
// writes": equal to the bytes it came from only when they are the writer's
// layout.

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/archive/ZipLayout.h"

namespace TestFiles {

// From the end record and each directory entry: each member's own fields,
// its data where the entry places it, the directory and the end record.
// Empty when the records cannot be followed.
inline std::string LaidOutAgain(std::string const& bytes)
{
    namespace Layout = Common::Compression::ZipLayout;
    auto const* const file = reinterpret_cast<unsigned char const*>(bytes.data());
    if (bytes.size() < Layout::EndRecordSize) {
        return std::string();
    }
    Layout::EndRecordFields const end = Layout::ReadEndRecord(file + bytes.size() - Layout::EndRecordSize);
    std::string members;
    std::string directory;
    std::size_t at = end.directoryOffset;
    for (std::size_t index = 0; index < end.entries; ++index) {
        if (at + Layout::DirectoryEntrySize > bytes.size()) {
            return std::string();
        }
        Layout::DirectoryEntryFields const fields = Layout::ReadDirectoryEntry(file + at);
        Layout::Member const member =
            Layout::MemberOf(fields, bytes.substr(at + Layout::DirectoryEntrySize, fields.nameLength));
        std::size_t const data = std::size_t{member.offset} + Layout::LocalHeaderSize + member.name.size();
        if (data > bytes.size() || member.compressedSize > bytes.size() - data) {
            return std::string();
        }
        members += Layout::LocalHeader(member) + bytes.substr(data, member.compressedSize);
        directory += Layout::DirectoryEntry(member);
        at += Layout::DirectoryEntrySize + fields.nameLength + fields.extraLength + fields.commentLength;
    }
    return members + directory +
           Layout::EndRecord(end.entries, static_cast<std::uint32_t>(directory.size()), end.directoryOffset);
}

} // namespace TestFiles
