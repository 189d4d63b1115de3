// The firmware-update package dump over hostile buffers: the 156-byte
// deferred-update status a controller returns, or anything carrying the
// package signature, of any length and with any counts and sizes. Nothing
// is read past the buffer (an exact heap block); the text always opens with
// its summary lines, and every instruction it shows is a whole record.

#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "command/firmware/Zelmar.h"

namespace ZelmarDump {

namespace {

class PlainPackage : public Zelmar {};

std::string package(std::size_t imageSize, int mode, std::uint64_t chunk)
{
    std::string const image(imageSize, 'I');
    PlainPackage built;
    built.build(nullptr, reinterpret_cast<std::uint8_t const*>(image.data()), image.size(), mode, true, chunk,
                Common::time(0));
    return std::string(reinterpret_cast<char const*>(built.get()), static_cast<std::size_t>(built.size()));
}

} // namespace

std::vector<std::string> Fuzz::Seeds()
{
    std::string const whole = package(100, 14, 64);
    return {whole, whole.substr(48, 156), whole.substr(0, 150), package(0, 7, 0)};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::ExactBuffer buffer(std::string(reinterpret_cast<const char*>(data), size));
    std::string const text = Zelmar::dump(buffer.data(), buffer.size());
    FUZZ_CHECK(text.rfind("Zelmar Header Request Offset: ", 0) == 0, text.substr(0, 64));
    FUZZ_CHECK(text.find("\nZelmar Request:\n") != std::string::npos, "request section");
    std::string const table = Zelmar::dumpBuffer(buffer.data(), buffer.size());
    FUZZ_CHECK(size == 0 ? table.empty() : table.size() > size * 3, "a row per 16 bytes");
    return 0;
}

}  // namespace ZelmarDump
