#pragma once

#include <cstddef>

// Bounded copies into fixed-size buffers, over the safe C library. Each takes
// the destination's size as stated by the caller and never writes past it.
// The last two arguments name the calling site and are not used.
//
// Every function returns 0 when the copy was done, or the library's nonzero
// error code when it was refused: the source does not fit, a pointer is null,
// a size is 0 or too large, or source and destination overlap. On a refusal
// a string destination with a valid size is left as the empty string and a
// memory destination is filled with zero bytes over its stated size; a
// stated size of 0 leaves the destination untouched.

// Copies count bytes from source.
int _ZU_memcpy(void* destination, std::size_t destinationSize, void const* source, std::size_t count,
               char const* file, int line);

// Copies the text source, terminator included.
int _ZU_strcpy(char* destination, std::size_t destinationSize, char const* source, char const* file, int line);

// Copies at most count characters of source and always terminates the copy.
int _ZU_strncpy(char* destination, std::size_t destinationSize, char const* source, std::size_t count,
                char const* file, int line);

// Appends the text source to the text in destination.
int _ZU_strcat(char* destination, std::size_t destinationSize, char const* source, char const* file, int line);

// Appends at most count characters of source and always terminates the result.
int _ZU_strncat(char* destination, std::size_t destinationSize, char const* source, std::size_t count,
                char const* file, int line);
