#pragma once

#include "common/time/Timer.h"

// The device senders' timing line, "<command> took <seconds> seconds" with
// the seconds as "%f", written only while the command module's profiling
// switch is on. Level 1 goes through the command log.
void LogSenderTime(int level, Common::Synchronization::Timer const& timer, char const* command);
