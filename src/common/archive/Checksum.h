// Adler-32 checksums, as the report archive's checksum lines carry them.
#pragma once

#include <cstddef>

namespace Common::Compression
{
    // Adler-32 of the bytes (zlib adler32 from its initial value 1).
    unsigned int GenerateChecksum(unsigned char* data, unsigned int length);
    // The Adler-32 `checksum` of some bytes carried on over `length` more:
    // GenerateChecksum of a text equals UpdateChecksum over its pieces in
    // order, starting from GenerateChecksum(nullptr, 0) (the value 1).
    unsigned int UpdateChecksum(unsigned int checksum, unsigned char const* data, std::size_t length);
    // Adler-32 of a whole file; 0 when it cannot be opened, is empty or
    // yields no bytes.
    unsigned int GenerateChecksum(char const* path);
}
