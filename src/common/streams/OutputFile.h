#pragma once

// A file the user named, written in full or not at all, and nowhere else.
// The bytes go to a new file beside the target (its name and ".part" with
// six random characters, the name cut where the two would pass the file
// system's longest name), written only through the descriptor its creation
// returned; after that its name is only renamed into the target's place,
// once everything was written, synced and closed, or removed. Until then an
// existing file of that name stays as it was; a file that is dropped (or
// never committed) leaves nothing behind, nor does one whose program a
// signal ends (every signal whose default ends it, at its default when the
// file is made: TerminationRemoval.h): the new file is removed, then the
// signal ends the program as it would have. SIGKILL or a power cut leaves
// the new file.
//
// The new file is made when the object is, and what would keep the target
// from being written is found then, before any work for it is done: a
// target that is a symbolic link (never followed, never replaced; links
// among the folders of the path are followed), a missing or read-only
// folder, a folder of that name or a name whose last part is empty, "." or
// "..", an existing file that is no regular file or cannot be replaced
// (immutable, append-only, or another user's in a sticky folder that the
// running user does not own), a folder that keeps what is made in it
// (append-only, immutable), a file system without room for a first byte.
// A new file whose name was replaced by another file (or a link) before
// the rename, or no longer leads to it (its folder moved), is not put in
// the target's place; after the rename the target's name is looked at
// again, and when what stands there is not the new file (another user's
// link or file, renamed in as the name was), the commit fails. In a folder
// others can write nothing is written through another's link, but what
// stands at the name afterwards is any writer's to change. A new file that
// is not put in place and whose name no longer leads to it is emptied
// through its descriptor, wherever it now lies. The new file is the
// running user's own; its permission bits are those a new file gets (0666
// less the umask), narrowed to the replaced file's where one exists.
//
// Its file-system calls are OutputFiles() (OutputFileCalls.h).

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

#include "common/streams/OutputStream.h"

namespace Common {

class OutputFile : public OutputStream {
public:
    // Creates the new file beside `target`; isOpen() tells whether it could.
    explicit OutputFile(std::string target);
    OutputFile(OutputFile const&) = delete;
    OutputFile& operator=(OutputFile const&) = delete;
    // Drops the new file unless it was committed.
    ~OutputFile() override;

    // Whether the name's last part is empty, "." or "..": a folder, never a
    // file.
    static bool NamesFolder(std::string const& target);

    // The new file was made and is neither committed nor dropped.
    bool isOpen() const { return m_descriptor >= 0; }
    // Why the file could not be made or written: the system's reason, after
    // the step for a write, sync, close, rename or folder sync ("write
    // failed: No space left on device"); what became of the new file's name
    // or of the target's, when another changed it ("rename failed: Part file
    // was moved"); and, when the new file could not be removed, its name and
    // why, or, when it was emptied where it lies instead, that; empty while
    // nothing failed.
    std::string const& failure() const { return m_failure; }
    // Whether a file stood at the target's name when the new file was made:
    // the file the new one replaces.
    bool replacing() const { return m_replacing; }
    // Whether commit() put the new file in the target's place: true also
    // when the folder's sync failed after that (the file written, but it
    // may not outlast a power cut).
    bool placed() const { return m_placed; }
    // The sink to write to: this file.
    OutputStream& stream() { return *this; }

    // Writes the bytes to the new file; nothing once committed or dropped.
    // The first failure is kept for commit().
    void Accept(char const* data, unsigned long const& length) override;

    // Syncs and closes the new file and puts it in the target's place, then
    // looks at the target's name again and syncs the folder. False when a
    // write, the sync, the close or the rename failed, or the new file's
    // name no longer led to it (the target unchanged, the new file removed
    // or emptied); when what stands at the target's name after the rename
    // is not the new file (another's, now in the target's place; the new
    // file removed or emptied); or when the folder's sync failed (placed():
    // the new file is in place but may not outlast a power cut).
    bool commit();
    // Closes and removes the new file: false when it could not be removed,
    // or its name no longer led to it and it was emptied instead (failure()
    // then says which).
    bool drop();

private:
    // Keeps the reason for `error` (an errno) after `step` (empty for the
    // file's creation) unless a reason is kept already; false.
    bool fail(char const* step, int error);
    // Keeps `reason` as it is, unless a reason is kept already; false.
    bool failWith(std::string const& reason);
    // Whether `status` (of a name) is the file made.
    bool isTheFileMade(struct stat const& status) const;
    // What became of the new file's name: null while it leads to the file
    // made, else "moved" (nothing there) or "replaced" (another file).
    char const* whatBecameOfTheName() const;
    // Whether the target's name leads to the file made, after the rename
    // (failure() says what stands there instead).
    bool targetIsTheFileMade();
    // Gets rid of the new file and closes `descriptor`, one of its own: the
    // file emptied through the descriptor when its name no longer leads to
    // it, and the name removed; false, and failure() saying so, when the
    // name could not be removed or no longer led to the file.
    bool discard(int descriptor);
    // Removes the new file's name (a failure is named in failure()).
    bool removeTemporary();

    std::string m_target;
    std::string m_folder;
    std::string m_temporary;
    int m_descriptor = -1;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    int m_writeError = 0;
    bool m_replacing = false;
    bool m_placed = false;
    std::string m_failure;
};

} // namespace Common
