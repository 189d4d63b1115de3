#include "common/text/SafeString.h"

#include "common/text/SafeCLib.h"

// The library's object-size checks are switched off (BOS_UNKNOWN for both
// objects): only the sizes the caller states count.

int _ZU_memcpy(void* destination, std::size_t destinationSize, void const* source, std::size_t count,
               char const* /*file*/, int /*line*/)
{
    return _memcpy_s_chk(destination, destinationSize, source, count, BOS_UNKNOWN, BOS_UNKNOWN);
}

int _ZU_strcpy(char* destination, std::size_t destinationSize, char const* source, char const* /*file*/,
               int /*line*/)
{
    return _strcpy_s_chk(destination, destinationSize, source, BOS_UNKNOWN);
}

int _ZU_strncpy(char* destination, std::size_t destinationSize, char const* source, std::size_t count,
                char const* /*file*/, int /*line*/)
{
    return _strncpy_s_chk(destination, destinationSize, source, count, BOS_UNKNOWN, BOS_UNKNOWN);
}

int _ZU_strcat(char* destination, std::size_t destinationSize, char const* source, char const* /*file*/,
               int /*line*/)
{
    return _strcat_s_chk(destination, destinationSize, source, BOS_UNKNOWN);
}

int _ZU_strncat(char* destination, std::size_t destinationSize, char const* source, std::size_t count,
                char const* /*file*/, int /*line*/)
{
    return _strncat_s_chk(destination, destinationSize, source, count, BOS_UNKNOWN, BOS_UNKNOWN);
}
