// The check of an archive file against the layout the writer lays out
// (ZipLayout.h), byte for byte, in time linear in the file: what a lenient
// extractor would make of the file does not matter, only whether it is what
// the writer writes.
//
// First the end of the file and the directory, without inflating anything:
// the end record as the file's last 22 bytes, without a comment; the
// directory right before it, where the end record says, holding exactly the
// entries it counts; nothing else that a reader searching the file's end
// finds (an end record's signature inside the end record, a zip64 locator
// leading to a zip64 end record); each entry the writer's (its fixed
// fields, a plain file by its attributes whatever host it claims, its name
// one every extractor writes as it stands and once even as Windows compares
// names, ExtractedName.h) and placing its member right after the one before
// (the first at the file's first byte, the last ending where the directory
// begins): no gap, no overlap. Then each member on its own, once: its local
// header equal to its directory entry, its data inflated (when asked for)
// in pieces, ending exactly where its entry says, to the size and CRC-32 the
// entry gives. A refusal names the member, where there is one, and the rule
// it breaks, in a sentence for the user.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/archive/ArchiveFileBlocks.h"
#include "common/archive/ZipLayout.h"

namespace Common::Compression
{
    class ZipArchiveCheck
    {
    public:
        // Opens the file at `path` (a regular file only; nothing is read yet).
        explicit ZipArchiveCheck(char const* path);
        ZipArchiveCheck(ZipArchiveCheck const&) = delete;
        ZipArchiveCheck& operator=(ZipArchiveCheck const&) = delete;

        // A further rule for a member's name: the problem as the words that
        // follow the quoted name ("has an unsafe name: ..."), or empty.
        using NameRule = std::function<std::string(std::string const& name)>;

        // Checks the end record and the directory. False when the file is
        // not the writer's; then `unreadable()` (a read failed: `reason()`
        // is the system's), `notAnArchive()` (it neither begins as a zip
        // archive nor ends with an end record) or `problem()` says why.
        // Runs once; later calls give the same answer.
        bool CheckDirectory(NameRule const& nameRule);

        // Looks `name` up as an extractor lists the archive, whatever the
        // layout's faults: in the directory that lies right before the last
        // whole end record of the file's last 65,557 bytes (a record of one
        // disk, whose directory fits before it), its entries walked as that
        // record counts them. Unreadable when there is no such record or
        // its directory does not walk so (then, for a read that failed,
        // `unreadable()`); otherwise whether an entry is named exactly
        // `name`, and the size the first of them states. Reads no member.
        enum class Listing { Unreadable, Absent, Present };
        Listing ListedEntry(std::string const& name, std::uint32_t& size);

        // The members, in order, as the directory gives them (filled by a
        // CheckDirectory that succeeded).
        std::vector<ZipLayout::Member> const& members() const { return m_members; }
        // The index of the member named exactly `name`, or -1.
        long find(std::string const& name) const;

        // Takes a member's bytes as they are inflated, piece by piece; false
        // stops the inflating.
        using Take = std::function<bool(unsigned char const* bytes, std::size_t count)>;
        enum class MemberCheck {
            Sound,          // the writer's header; its data, when taken, whole
            NotTheWriters,  // its local header, or its data, is not the writer's: `problem()`
            Stopped,        // `take` stopped it
        };
        // Checks member `index`'s local header against its directory entry
        // and, with `take`, inflates its data into it, checking that the data
        // ends exactly where the entry says and gives its size and CRC-32.
        // A read that fails gives NotTheWriters with `unreadable()` set.
        MemberCheck CheckMember(std::size_t index, Take const* take);

        bool unreadable() const { return m_unreadable; }
        bool notAnArchive() const { return m_notAnArchive; }
        // Why the file cannot be read (the system's reason), or empty.
        std::string const& reason() const { return m_reason; }
        // The rule broken, with the member it names, as a sentence.
        std::string const& problem() const { return m_problem; }

        // The reads of the file so far, and the bytes they gave.
        unsigned long long reads() const { return m_file.reads(); }
        unsigned long long bytesRead() const { return m_file.bytesRead(); }

    private:
        bool refuse(std::string problem);
        bool unreadableNow();
        bool checkEnd(unsigned long long& directory, unsigned long long& directorySize, std::size_t& entries);
        bool checkPlace(unsigned long long directoryOffset, unsigned long long directorySize,
                        unsigned long long& directory);
        bool checkSearches();
        struct Zip64Located
        {
            bool found = false;
            unsigned long long locator = 0;  // the locator's place
            unsigned long long record = 0;   // the zip64 end record's
        };
        bool findZip64Locator(Zip64Located& located);
        bool checkEntries(unsigned long long directory, unsigned long long directorySize, std::size_t entries,
                          NameRule const& nameRule);
        bool checkEntry(std::string const& entry, unsigned long long expected, NameRule const& nameRule);
        bool checkLastMember(unsigned long long expected, unsigned long long directory);
        std::string gap(unsigned long long at, unsigned long long length, ZipLayout::Member const& previous,
                        std::string const& after);
        bool localHeader(ZipLayout::Member const& checked, std::string& problem, bool& moved);
        long withKey(std::string const& key) const;
        bool inflateMember(ZipLayout::Member const& member, unsigned long long data, Take const& take,
                           MemberCheck& result);

        ArchiveFileBlocks m_file;
        bool m_opened = false;
        bool m_checked = false;
        bool m_sound = false;
        bool m_unreadable = false;
        bool m_notAnArchive = false;
        std::string m_reason;
        std::string m_problem;
        std::vector<ZipLayout::Member> m_members;
        // The hash of each name as Windows compares names (ExtractedNameKey),
        // and its member's index.
        std::unordered_multimap<std::size_t, std::size_t> m_keys;
    };
}
