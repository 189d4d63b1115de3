#pragma once

// Every write the program makes to standard output, and what became of
// them: the first failure's errno stays until the program ends, so a write
// that failed early (a closed descriptor, /dev/full, a full file system, a
// file-size limit) is told at the end however much was written after it.

#include <cstddef>

namespace Common {

// Writes the bytes to standard output; with `flush`, flushes it after.
// A short write or a failed flush keeps its errno (the first one only).
void WriteToConsole(char const* data, std::size_t length, bool flush);

// The errno of the first write or flush to standard output that failed so
// far; 0 while none did. Nothing is flushed.
int ConsoleWriteFailure();

// Flushes standard output: 0 when everything written to it so far reached
// it, else the errno of the first write or flush that failed.
int FinishConsoleWrites();

} // namespace Common
