#pragma once

// The safe C library's string and memory functions (sprintf_s, vsprintf_s,
// sscanf_s, strnlen_s, ...), usable from C++ with all warnings on. Include it
// in .cpp files only: its headers define the macro `restrict` for C++ while
// they are read, which this header removes again.
#include <safe_lib.h>
#include <safe_mem_lib.h>
#include <safe_str_lib.h>

#ifdef restrict
#undef restrict
#endif
