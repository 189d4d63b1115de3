/*
 * Turns C-string writes into Accept() calls; null and empty texts never reach the sink.
 */
#include "common/streams/OutputStream.h"

#include <cstring>

namespace Common {

OutputStream& OutputStream::operator<<(char const* text)
{
    unsigned long const length = text ? std::strlen(text) : 0;
    if (length > 0) {
        Accept(text, length);
    }
    return *this;
}

} // namespace Common
