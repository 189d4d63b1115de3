// A backplane processor's Identify Physical Drive answer as the flash
// operations read it to find the processor again after a reset: the
// identity fields, the location recorded from one answer and compared with
// another, and the shift of a WWID text (which may also come from the
// processor's published attributes).
//
// Promises checked: nothing is read past the answer; the WWID is 16
// upper-case hexadecimal digits; a port text is empty or one or two
// characters that are neither two blanks nor "??"; a box is never FFh; the
// product id and revision stop at their widths; a path of 8 or more is
// never present; a location never matches without port and box on both
// sides; a shifted WWID is 16 digits whose first 7 bytes are kept.

#include <cctype>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "flash/sep/SEPIdentifyAnswer.h"
#include "flash/sep/SepIdentity.h"
#include "sim/controllers/SimulatedBoxes.h"

namespace SEPIdentifyAnswers {

using namespace Fuzz;

namespace {

bool isHexDigits(std::string const& text)
{
    for (char const c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c)) || std::islower(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

void checkAnswer(Flash::SEPIdentifyAnswer const& answer)
{
    FUZZ_CHECK(answer.wwid.size() == 16 && isHexDigits(answer.wwid), answer.wwid);
    FUZZ_CHECK(answer.productId.size() <= 16 && answer.productId.find('\0') == std::string::npos, answer.productId);
    FUZZ_CHECK(answer.firmwareRevision.size() <= 8, answer.firmwareRevision);
    std::vector<std::string> ports(answer.pathPorts.begin(), answer.pathPorts.end());
    ports.push_back(answer.port);
    for (std::string const& port : ports) {
        FUZZ_CHECK(port.size() <= 2 && port != "  " && port != "??" && port.find('\0') == std::string::npos, port);
    }
    FUZZ_CHECK(answer.box != 0xFF, "box");
    for (std::uint8_t const box : answer.pathBoxes) {
        FUZZ_CHECK(box != 0xFF, "path box");
    }
    for (unsigned n = 8; n < 256; ++n) {
        FUZZ_CHECK(!answer.PathPresent(n), "path " + std::to_string(n));
    }
}

} // namespace

std::vector<std::string> Fuzz::Seeds()
{
    Sim::PhysicalUnitDescription unit;
    unit.product = "SIM SEP 12G     ";
    unit.firmware = "1.30";
    unit.physicalPort = "1I";
    unit.physicalBox = 1;
    unit.wwid = {0x50, 0x0C, 0xA0, 0x00, 0x11, 0x22, 0x33, 0xFC};
    unit.pathPresentMap = 0x03;
    unit.activePath = 1;
    unit.pathPorts = {"1I", "2I"};
    unit.pathBoxes = {1, 3};
    std::vector<std::uint8_t> const image = Sim::IdentifyPhysicalUnitImage(unit);
    std::string const answer(image.begin(), image.end());
    return {Seed().Put<std::uint8_t>(1).Chunk("500CA000112233FC").Chunk(answer).Chunk(answer).Bytes()};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input input(data, size);
    bool const multipath = input.Flag();
    std::string const wwidText = input.Chunk();
    std::string const first = input.Chunk();
    std::string const second = input.Chunk();

    ExactBuffer recordedBytes(first);
    ExactBuffer candidateBytes(second);
    Flash::SEPIdentifyAnswer const recorded = Flash::ReadSEPIdentifyAnswer(recordedBytes.data(), recordedBytes.size());
    Flash::SEPIdentifyAnswer const candidate = Flash::ReadSEPIdentifyAnswer(candidateBytes.data(), candidateBytes.size());
    checkAnswer(recorded);
    checkAnswer(candidate);

    Flash::SEPLocation const location = Flash::LocationOf(recorded, multipath);
    if (Flash::AtLocation(location, candidate)) {
        FUZZ_CHECK(!location.port.empty() && location.box != 0 && !candidate.port.empty() && candidate.box != 0,
                   "a location match needs port and box on both sides");
    }
    if (!multipath) {
        FUZZ_CHECK(location.alternatePort.empty() && location.alternateBox == 0, "no alternate path");
    }

    std::string const shifted = SepIdentity::ShiftWWID(wwidText);
    FUZZ_CHECK(shifted.size() == 16 && isHexDigits(shifted), shifted);
    std::string const again = SepIdentity::ShiftWWID(recorded.wwid);
    FUZZ_CHECK(again.substr(0, 14) == recorded.wwid.substr(0, 14), again);
    return 0;
}

}  // namespace SEPIdentifyAnswers
