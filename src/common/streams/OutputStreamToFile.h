#pragma once

#include "common/streams/OutputStream.h"

#include <cstdio>

namespace Common {

// Sink writing to a file, flushed after every write so that the file is
// complete at any moment. A file that could not be opened leaves the stream
// without a handle: writes and Close() then do nothing. Callers that need
// the file test isOpen() (or handle()) right after construction.
class OutputStreamToFile : public OutputStream {
public:
    // Opens `path`: appending when `append` is true, else creating or
    // truncating it. Binary mode.
    OutputStreamToFile(char const* path, bool const& append);
    // Opens moduleName() + ".log" with the same rule.
    explicit OutputStreamToFile(bool const& append);
    OutputStreamToFile(OutputStreamToFile const&) = delete;
    OutputStreamToFile& operator=(OutputStreamToFile const&) = delete;
    ~OutputStreamToFile() override;

    // Opens `path` as the constructors do, closing a file already open.
    void Open(char const* path, bool const& append);

    // Writes and flushes the bytes; nothing without an open file. A failed
    // write or flush is kept for error().
    void Accept(char const* data, unsigned long const& length) override;

    // Closes the file; later writes are ignored.
    void Close();

    bool isOpen() const { return m_file != nullptr; }
    // The open file, null when none.
    std::FILE* handle() const { return m_file; }
    // The errno of the failed open, or of the first write or flush that
    // failed since; 0 when none did.
    int error() const { return m_error; }

private:
    std::FILE* m_file = nullptr;
    int m_error = 0;
};

} // namespace Common
