#include "common/time/Sleep.h"

#include <chrono>
#include <thread>

namespace Common::Synchronization {

void Sleep(unsigned int milliseconds)
{
    if (milliseconds > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

} // namespace Common::Synchronization
