#pragma once

#include <cstdio>
#include <string>

// Reading helpers shared by the file and console input streams.
namespace Common::StdioReading {

// Replaces `text` with the next line of `file`: every byte up to the next
// line feed (consumed, not kept) or the end of the file, carriage returns
// dropped.
void readLine(std::FILE* file, std::string& text);

// Replaces `text` with the rest of `file`, measured by seeking to its end
// and back (64-bit positions). When `file` cannot be positioned nothing is
// read and `text` becomes empty.
void readRest(std::FILE* file, std::string& text);

} // namespace Common::StdioReading
