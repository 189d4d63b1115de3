// The judgement of how many bytes make a whole answer, from the CDB and the
// bytes that came: only those bytes are read (the buffer sized exactly to
// them), a whole answer never needs more than the allocation, an answer of
// a kind that does not tell its length is whole as it came (and tells no
// length of itself, nor does a header that never came), and a controller
// structure needs at most its own size unless its length member came.

#include <algorithm>
#include <string>

#include "FuzzSupport.h"
#include "sysmod/transport/WholeAnswer.h"

namespace WholeAnswers {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::Input input(data, size);
    const unsigned cdbLength = input.Pick(17);
    std::string cdbBytes;
    for (unsigned i = 0; i < cdbLength; ++i) {
        cdbBytes.push_back(static_cast<char>(input.Take<std::uint8_t>()));
    }
    const auto extra = input.Take<std::uint16_t>();
    const auto structureSize = input.Take<std::uint16_t>();
    const auto lengthAt = input.Flag() ? WholeAnswer::NO_LENGTH_MEMBER : std::uint32_t{input.Take<std::uint16_t>()};
    Fuzz::ExactBuffer cdb(cdbBytes);
    Fuzz::ExactBuffer answer(input.Rest());
    const auto received = static_cast<std::uint32_t>(answer.size());
    const std::uint32_t allocation = received + extra;

    const std::uint32_t needed = WholeAnswer::ScsiAnswerNeeds(cdb.data(), cdbLength, answer.data(), received,
                                                              allocation);
    FUZZ_CHECK(needed <= allocation, "a whole answer larger than the allocation");
    FUZZ_CHECK(cdbLength != 0 || needed == 0, "a judgement without a CDB");
    if (cdbLength != 0) {
        switch (cdb.data()[0]) {
        case 0x00:  // TEST UNIT READY: no kind that tells a length
        case 0xA3:
            FUZZ_CHECK(needed == received, "an answer of no known kind judged by a length");
            break;
        default:
            break;
        }
    }
    // Nothing came: no byte is read (there is no buffer).
    const std::uint32_t none = WholeAnswer::ScsiAnswerNeeds(cdb.data(), cdbLength, nullptr, 0, allocation);
    FUZZ_CHECK(none <= allocation, "a whole answer larger than the allocation, nothing received");

    // The length an answer tells of itself reads only the bytes that came;
    // a kind that tells none tells 0, and so does one whose header never
    // came (but for the fixed sizes, which need no header).
    const std::uint32_t told = WholeAnswer::ScsiAnswerLength(cdb.data(), cdbLength, answer.data(), received);
    FUZZ_CHECK(cdbLength != 0 || told == 0, "a length told without a CDB");
    if (cdbLength != 0) {
        const std::uint8_t code = cdb.data()[0];
        if (code == 0x00 || code == 0xA3 || code == 0x28) {
            FUZZ_CHECK(told == 0, "a length told by an answer of no kind that tells one");
        }
        const std::uint32_t unseen = WholeAnswer::ScsiAnswerLength(cdb.data(), cdbLength, nullptr, 0);
        FUZZ_CHECK(unseen == 0 || code == 0x25 || code == 0x9E || code == 0x3C, "a length told by no header");
    }

    const std::uint32_t structure =
        WholeAnswer::StructureNeeds(answer.data(), received, allocation, structureSize, lengthAt);
    FUZZ_CHECK(structure <= allocation, "a structure larger than the allocation");
    if (lengthAt == WholeAnswer::NO_LENGTH_MEMBER || lengthAt + 4ull > received) {
        FUZZ_CHECK(structure == std::min<std::uint32_t>(allocation, structureSize),
                   "a structure's size changed by a length member that never came");
    }
    return 0;
}

std::vector<std::string> Fuzz::Seeds()
{
    // Picks CDB length (u16), the CDB, the extra allocation, the structure
    // size, the length-member flag (and offset), then the answer.
    const auto seed = [](const std::string& cdb, std::uint16_t extra, const std::string& answer) {
        return Seed()
            .Put<std::uint16_t>(static_cast<std::uint16_t>(cdb.size()))
            .Raw(cdb)
            .Put<std::uint16_t>(extra)
            .Put<std::uint16_t>(512)
            .Put<std::uint8_t>(0)
            .Put<std::uint16_t>(4)
            .Raw(answer)
            .Bytes();
    };
    return {
        seed(std::string("\x12\x00\x00\x00\x60\x00", 6), 60, std::string("\x00\x00\x05\x02\x1F\x00\x00\x00", 8)),
        seed(std::string("\x12\x01\x83\x00\x9D\x00", 6), 141, std::string("\x00\x83\x00\x20\x01\x03\x00\x08", 8)),
        seed(std::string("\x5A\x00\x3F\x00\x00\x00\x00\xFC\x00\x00", 10), 512, std::string("\x00\x5E\x00\x00", 4)),
        seed(std::string("\x4D\x00\x76\x00\x00\x00\x00\x01\x04\x00", 10), 252, std::string("\x36\x00\x00\x40", 4)),
        seed(std::string("\xC2\x01\x00\x00\x00\x00\x00\x00\x00\x08\x00\x00", 12), 0, std::string(8, '\0')),
        seed(std::string("\x28\x00\x00\x00\x00\x00\x00\x00\x08\x00", 10), 4088, std::string(8, '\0')),
        seed(std::string("\x9E\x10\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x20\x00\x00", 16), 20,
             std::string(12, '\0')),
    };
}

}  // namespace WholeAnswers
