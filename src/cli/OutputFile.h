#pragma once

// An output file written in full or not at all: the bytes go to a new file
// beside the target (its name and ".part" with six random characters, the
// name cut where the two would pass the file system's longest name), which
// replaces the target only once everything was written. Until then an
// existing file of that name stays as it was; a file that is dropped (or
// never committed) leaves nothing behind, nor does one whose program is
// ended by SIGINT, SIGTERM, SIGHUP or SIGQUIT (unless the signal was set to
// something other than its default before the first output file was made):
// the new file is removed, then the signal ends the program as it would
// have. SIGKILL or a power cut while it is written leaves the new file.
//
// The new file is made when the object is: a target that cannot be written
// (a missing or read-only folder, a folder of that name or a name whose last
// part is empty, "." or "..", an existing file that is no regular file or
// cannot be replaced, a file system without room for its first byte) is
// found then, before any work for it is done. The new file is the
// running user's own; its permission bits are those a new file gets (0666
// less the umask), narrowed to the replaced file's where one exists.

#include <memory>
#include <string>

#include "common/streams/OutputStreamToFile.h"

namespace TVDIAGCLI_PRIVATE {

class OutputFile {
public:
    // Creates the new file beside `target`; isOpen() tells whether it could.
    explicit OutputFile(std::string target);
    OutputFile(OutputFile const&) = delete;
    OutputFile& operator=(OutputFile const&) = delete;
    // Drops the new file unless it was committed.
    ~OutputFile();

    // Whether the name's last part is empty, "." or "..": a folder, never a
    // file.
    static bool NamesFolder(std::string const& target);

    bool isOpen() const { return m_stream && m_stream->isOpen(); }
    // Why the file could not be made or written: the system's reason, after
    // the step for a write, sync or rename ("write failed: No space left on
    // device"); empty while nothing failed.
    std::string const& failure() const { return m_failure; }
    // Where to write; writes after commit() or drop() go nowhere.
    Common::OutputStream& stream();

    // Closes the new file and puts it in the target's place. False (the
    // target unchanged, the new file removed) when a write, the close or the
    // rename failed.
    bool commit();
    // Closes and removes the new file.
    void drop();

private:
    // Keeps the reason for `error` (an errno) after `step` (empty for the
    // file's creation) unless a reason is kept already; false.
    bool fail(char const* step, int error);

    std::string m_target;
    std::string m_temporary;
    std::unique_ptr<Common::OutputStreamToFile> m_stream;
    bool m_done = false;
    std::string m_failure;
};

} // namespace TVDIAGCLI_PRIVATE
