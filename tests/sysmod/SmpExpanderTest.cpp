// The simulated expander answers each SMP function in its SAS-2 frame, its
// fields taken from the description, as a real expander does; unknown
// functions and missing phys get the function results a real one gives.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "sim/targets/SmpExpander.h"
#include "sysmod/CommandTestSupport.h"

namespace SmpExpanderTest {

using CommandTest::Hex;

// AnswerSmp takes this address apart from the description. DISCOVER shows it at byte 16, for the
// empty bay as well.
const Sim::SasAddress SELF = {0x50, 0x0C, 0x0F, 0x00, 0x00, 0xE0, 0x00, 0x3F};
const Sim::SasAddress HOST = {0x50, 0x0C, 0x0F, 0x00, 0x00, 0x0A, 0x00, 0x00};
const Sim::SasAddress SAS_DRIVE = {0x50, 0x0C, 0x0F, 0x00, 0x00, 0x01, 0x00, 0x02};
const Sim::SasAddress SATA_DRIVE = {0x50, 0x0C, 0x0F, 0x00, 0x00, 0xE0, 0x00, 0x03};
const Sim::SasAddress SES = {0x50, 0x0C, 0x0F, 0x00, 0x00, 0xE0, 0x00, 0x3E};

// Two phys to the host, a SAS drive with errors on its link, a SATA drive
// at 6 Gbit/s, an empty bay and the virtual phy of the enclosure processor.
Sim::Expander Cage()
{
    // A phy's number is its position in phys, so the order of the pushes matters: 0 and 1 host, 2
    // SAS drive, 3 SATA drive, 4 empty, 5 virtual. The requests below use these numbers, and 6 is
    // the first one the expander lacks.
    Sim::Expander expander;
    for (std::uint8_t link = 0; link < 2; ++link) {
        Sim::ExpanderPhy host{1, 0, HOST, false};
        host.attachedInitiatorBits = 0x0E;
        // Differs between the two links, so phy 1 has to report 1 at byte 32 of its DISCOVER
        // answer.
        host.attachedPhy = link;
        host.routing = 1;
        expander.phys.push_back(host);
    }
    Sim::ExpanderPhy sas{1, 0x08, SAS_DRIVE, false};
    sas.attachedPhy = 1;
    // Reported in this order as four 32-bit counters, high byte first, from byte 12 of the error
    // log.
    sas.errors = {3, 2, 1, 0};
    expander.phys.push_back(sas);
    Sim::ExpanderPhy sata{1, 0x01, SATA_DRIVE, false};
    sata.linkRate = Sim::SMP_RATE_6G;
    expander.phys.push_back(sata);
    expander.phys.push_back({});
    expander.phys.push_back({1, 0x08, SES, true});
    // Two different bytes, so that a swapped order would show: the answers carry 01 02 at byte 4.
    expander.changeCount = 0x0102;
    return expander;
}

struct Case {
    const char* name;
    std::vector<std::uint8_t> request;
    // Byte 3 of a good answer counts the 32-bit words after the 4-byte header, so the two have to
    // agree: 0x11 is 17 words, and 4 + 17 * 4 = 72. A refused request gets the header alone, 4
    // bytes with a count of 0.
    std::size_t size;                                   // bytes of the answer, without its CRC
    std::vector<std::pair<std::size_t, std::string>> fields;  // offset, bytes there
};

TEST(SmpExpander, EachFunctionAnswersItsFrameFromTheDescription)
{
    const std::string self = Hex(SELF.data(), 8);
    const std::string drive = Hex(SAS_DRIVE.data(), 8);
    // Requests about one phy name it in byte 9. DISCOVER LIST instead takes the first phy in byte
    // 8, the most descriptors in byte 9, a filter in byte 10 and the descriptor type in byte 11.
    // Starting at 2 with at most 3 gives phys 2, 3 and 4, the empty bay included; filter 2 drops
    // phy 4, so a limit of 10 yields five descriptors, the last being phy 5.
    const Case cases[] = {
        {"REPORT GENERAL", {0x40, 0x00, 0x00, 0x00}, 72,
         {{0, "41 00 00 11"}, {4, "01 02"}, {8, "80 06 30"}, {12, self}, {34, "07 D0"}}},
        {"REPORT MANUFACTURER INFORMATION", {0x40, 0x01, 0x00, 0x00}, 60,
         {{0, "41 01 00 0E"}, {8, "01"}, {12, "44 52 41 56 53 49 4D 20"},                    // "DRAVSIM "
          {20, "53 49 4D 20 45 58 50 41 4E 44 45 52 20 31 32 47"},                            // "SIM EXPANDER 12G"
          {36, "30 31 31 30"}, {48, "02 40 03"}}},
        {"DISCOVER of the SAS drive's phy", {0x40, 0x10, 0x00, 0x02, 0, 0, 0, 0, 0, 2, 0, 0}, 108,
         {{0, "41 10 00 1A"}, {4, "01 02"}, {9, "02"}, {12, "11 0B 00 08"}, {16, self}, {24, drive},
          {32, "01"}, {40, "88 BB 01 07 00 20 02 00"}, {52, drive}, {84, "00 FF 00 00"}, {94, "1B"}}},
        {"DISCOVER of a host phy: subtractive, the host's initiator bits", {0x40, 0x10, 0, 0, 0, 0, 0, 0, 0, 1},
         108, {{12, "11 0B 0E 00"}, {24, Hex(HOST.data(), 8)}, {32, "01"}, {44, "01"}}},
        {"DISCOVER of the SATA drive's phy: no device name", {0x40, 0x10, 0, 0, 0, 0, 0, 0, 0, 3}, 108,
         {{13, "0A 00 01"}, {52, "00 00 00 00 00 00 00 00"}, {84, "00 00 00 00"}, {94, "1A"}}},
        {"DISCOVER of the empty bay", {0x40, 0x10, 0, 0, 0, 0, 0, 0, 0, 4}, 108,
         {{12, "00 00 00 00"}, {16, self}, {24, "00 00 00 00 00 00 00 00"}, {42, "00 07"}}},
        {"DISCOVER of the virtual phy", {0x40, 0x10, 0, 0, 0, 0, 0, 0, 0, 5}, 108,
         {{15, "08"}, {24, Hex(SES.data(), 8)}, {43, "87 00 2F"}}},
        {"DISCOVER of a phy the expander lacks", {0x40, 0x10, 0, 0, 0, 0, 0, 0, 0, 6}, 4, {{0, "41 10 10 00"}}},
        {"REPORT PHY ERROR LOG", {0x40, 0x11, 0, 0, 0, 0, 0, 0, 0, 2}, 28,
         {{0, "41 11 00 06"}, {9, "02"}, {12, "00 00 00 03 00 00 00 02 00 00 00 01 00 00 00 00"}}},
        {"REPORT PHY ERROR LOG of a phy the expander lacks", {0x40, 0x11, 0, 0, 0, 0, 0, 0, 0, 40}, 4,
         {{0, "41 11 10 00"}}},
        {"REPORT PHY SATA", {0x40, 0x12, 0, 0, 0, 0, 0, 0, 0, 3, 0}, 68,
         {{0, "41 12 00 10"}, {9, "03 02"}, {16, Hex(SATA_DRIVE.data(), 8)}, {24, "34 40 50 01 01"}, {36, "01"},
          {67, "01"}}},
        {"REPORT PHY SATA of a SAS drive's phy", {0x40, 0x12, 0, 0, 0, 0, 0, 0, 0, 2}, 4, {{0, "41 12 12 00"}}},
        {"DISCOVER LIST, short descriptors", {0x40, 0x20, 0, 6, 0, 0, 0, 0, 2, 3, 0, 1}, 48 + 3 * 24,
         {{0, "41 20 00 1D"}, {4, "01 02"}, {8, "02 03 00 01 06"}, {48, "02 00 11 0B 00 08 00"}, {58, "01 01"},
          {60, drive}, {72, "03 00 11 0A 00 01"}, {96, "04 00 00 00"}}},
        {"DISCOVER LIST, long descriptors of the phys with a device", {0x40, 0x20, 0, 6, 0, 0, 0, 0, 0, 10, 2, 0},
         48 + 5 * 108,
         {{0, "41 20 00 92"}, {9, "05 02 00 1B"}, {48, "41 10 00 1A"}, {48 + 2 * 108 + 24, drive},
          {48 + 4 * 108 + 9, "05"}}},
        {"DISCOVER LIST from a phy the expander lacks", {0x40, 0x20, 0, 6, 0, 0, 0, 0, 6, 1, 0, 1}, 4,
         {{0, "41 20 10 00"}}},
        {"DISCOVER LIST of a descriptor type not defined", {0x40, 0x20, 0, 6, 0, 0, 0, 0, 0, 1, 0, 5}, 4,
         {{0, "41 20 02 00"}}},
        {"an unknown function (PHY CONTROL)", {0x40, 0x91, 0, 9}, 4, {{0, "41 91 01 00"}}},
    };
    const Sim::Expander cage = Cage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> answer = Sim::AnswerSmp(SELF, cage, c.request.data(), c.request.size());
        // Fatal, because the fields below are read at offsets that a shorter answer would not
        // have.
        ASSERT_EQ(c.size, answer.size());
        ASSERT_FALSE(c.fields.empty());
        for (const auto& [offset, bytes] : c.fields) {
            // The expected text has two digits per byte and a space between bytes, so n bytes take
            // 3n - 1 characters: "41 00 00 11" is 11 long, and (11 + 1) / 3 = 4.
            const std::string found = Hex(answer, offset, (bytes.size() + 1) / 3);
            EXPECT_EQ(bytes, found) << "at " << offset;
        }
    }
}

TEST(SmpExpander, OnlyARequestFrameIsAnswered)
{
    const Sim::Expander cage = Cage();
    // 0x41 marks a response; the requests above start with 0x40.
    const std::uint8_t response[] = {0x41, 0x00, 0x00, 0x00};
    EXPECT_TRUE(Sim::AnswerSmp(SELF, cage, response, sizeof response).empty());
    EXPECT_TRUE(Sim::AnswerSmp(SELF, cage, response, 1).empty());
    // A DISCOVER cut short reads its phy as 0.
    const std::uint8_t shortDiscover[] = {0x40, 0x10};
    // Two bytes are enough for the full answer, because phy 0 exists in Cage().
    const std::vector<std::uint8_t> answer = Sim::AnswerSmp(SELF, cage, shortDiscover, sizeof shortDiscover);
    ASSERT_EQ(108u, answer.size());
    EXPECT_EQ(0, answer[9]);
}

}  // namespace SmpExpanderTest
