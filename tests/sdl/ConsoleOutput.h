#pragma once

// What a console monitor handed to its output callback, in order; the
// callback runs on the monitor's thread and on its owner's.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace ConsoleTest {

struct Output {
    std::mutex mutex;
    std::vector<std::string> texts;

    static void Collect(void* context, char const* text, std::uint64_t length)
    {
        auto* output = static_cast<Output*>(context);
        std::lock_guard<std::mutex> lock(output->mutex);
        output->texts.emplace_back(text, length);
    }
    std::vector<std::string> Texts()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return texts;
    }
};

}  // namespace ConsoleTest
