/*
 * Computes Adler-32 checksums with zlib, over memory at once, over memory piece by piece, or over
 * a file. Each step continues from the previous value, so where the data is cut does not change
 * the result.
 */
#include "common/archive/Checksum.h"

#include <cstdio>
#include <memory>

#include <zlib.h>

namespace Common::Compression
{
    unsigned int GenerateChecksum(unsigned char* data, unsigned int length)
    {
        // This is Adler-32's starting value, 1, and the value to begin a series of UpdateChecksum
        // calls with.
        if (data == nullptr)
            return static_cast<unsigned int>(adler32(0L, Z_NULL, 0));
        return static_cast<unsigned int>(adler32(adler32(0L, Z_NULL, 0), data, length));
    }

    unsigned int UpdateChecksum(unsigned int checksum, unsigned char const* data, std::size_t length)
    {
        uLong value = checksum;
        while (data != nullptr && length > 0)
        {
            // zlib takes the length as a uInt, narrower than size_t on 64-bit systems, so 3 GiB go
            // through in three calls.
            uInt const piece = length > (1u << 30) ? (1u << 30) : static_cast<uInt>(length);
            value = adler32(value, data, piece);
            data += piece;
            length -= piece;
        }
        return static_cast<unsigned int>(value);
    }

    unsigned int GenerateChecksum(char const* path)
    {
        if (path == nullptr)
            return 0;
        std::FILE* file = std::fopen(path, "rb");
        if (file == nullptr)
            return 0;
        // Stays 0 when the seek fails, and ftello gives -1 on failure; the test below turns both
        // away along with an empty file.
        long long size = 0;
        if (fseeko(file, 0, SEEK_END) == 0)
            size = ftello(file);
        if (size <= 0 || fseeko(file, 0, SEEK_SET) != 0)
        {
            std::fclose(file);
            return 0;
        }
        // Read in pieces: the same checksum, without holding the whole file.
        uLong checksum = adler32(0L, Z_NULL, 0);
        unsigned long long left = static_cast<unsigned long long>(size);
        unsigned long long total = 0;
        std::unique_ptr<unsigned char[]> piece(new unsigned char[65536]);
        while (left > 0)
        {
            std::size_t want = left > 65536 ? 65536 : static_cast<std::size_t>(left);
            std::size_t got = std::fread(piece.get(), 1, want, file);
            if (got == 0)
                break;
            checksum = adler32(checksum, piece.get(), static_cast<uInt>(got));
            total += got;
            left -= got;
        }
        std::fclose(file);
        // Without this case, a file that gave no bytes would return the starting value 1 instead
        // of 0.
        return total == 0 ? 0 : static_cast<unsigned int>(checksum);
    }
}
