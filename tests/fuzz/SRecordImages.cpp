// A backplane processor's firmware image as the SEP firmware flash checks it
// before anything is sent: S-record text that the deferred download can
// send whole.
//
// Promises checked: nothing is read past the image; an accepted image is not
// empty and begins with "S" after at most two line ends; a record cut short
// at the end is refused.

#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "flash/sep/SRecordImage.h"

namespace SRecordImages {

using namespace Fuzz;

std::vector<std::string> Fuzz::Seeds()
{
    return {"S00600004844521B\r\nS1130000285F245F2212226A000424290008237C2A\r\nS9030000FC\r\n", "\nS9030000FC"};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ExactBuffer image(std::string(reinterpret_cast<const char*>(data), size));
    bool const accepted = Flash::IsWholeSRecordText(image.data(), image.size());
    if (accepted) {
        std::string const text(reinterpret_cast<const char*>(data), size);
        std::size_t const first = text.find_first_not_of("\r\n");
        FUZZ_CHECK(first != std::string::npos && first <= 2 && text[first] == 'S', text.substr(0, 8));
        if (size > 1) {
            // The same text without its last character ends in a cut record
            // unless that character was a line end.
            char const last = text.back();
            if (last != '\r' && last != '\n') {
                ExactBuffer shorter(text.substr(0, size - 1));
                FUZZ_CHECK(!Flash::IsWholeSRecordText(shorter.data(), shorter.size()), text);
            }
        }
    }
    return 0;
}

}  // namespace SRecordImages
