#pragma once

// An output file written in full or not at all: the bytes go to a new file
// beside the target (its name and ".part" with six random characters, the
// name cut where the two would pass the file system's longest name), which
// replaces the target only once everything was written. Until then an existing file of that name stays as it was; a file
// that is dropped (or never committed) leaves nothing behind, nor does one
// whose program is ended by SIGINT, SIGTERM, SIGHUP or SIGQUIT (unless the
// signal was set to something other than its default before the first
// output file was made): the new file is removed, then the signal ends the
// program as it would have.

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

    bool isOpen() const { return m_stream && m_stream->isOpen(); }
    // Where to write; writes after commit() or drop() go nowhere.
    Common::OutputStream& stream();

    // Closes the new file and puts it in the target's place. False (the
    // target unchanged, the new file removed) when a write, the close or the
    // rename failed.
    bool commit();
    // Closes and removes the new file.
    void drop();

private:
    std::string m_target;
    std::string m_temporary;
    std::unique_ptr<Common::OutputStreamToFile> m_stream;
    bool m_done = false;
};

} // namespace TVDIAGCLI_PRIVATE
