// Bounded loops of random outside input through the drive-level readers'
// parsers: the reserved information sector record, the sanitize answers
// (erase progress structures, vendor pages, sense data) and SMBIOS tables.
// They must not crash or read out of bounds (the sanitizers watch) and
// must agree with simple reference rules.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "sim/drivers/Bytes.h"
#include "sim/platform/SmbiosImage.h"
#include "storage/devices/Crc32.h"
#include "storage/discovery/host/ServerSMBIOSInfoPublisher.h"
#include "storage/drive/DriveSanitize.h"
#include "storage/drive/RISRecord.h"
#include "sysmod/transport/ATACommandHandler.h"

namespace DriveReadersFuzzTest {

namespace {

using Bytes = std::vector<std::uint8_t>;

// `length` random bytes, a run of them often zero so that texts and
// string sets end.
Bytes randomBytes(std::mt19937& rng, std::size_t length)
{
    // The distribution is over int because the standard does not allow it over an 8-bit type;
    // values are narrowed when stored.
    std::uniform_int_distribution<int> any(0, 255);
    Bytes bytes(length);
    for (std::uint8_t& byte : bytes) {
        // The first draw turns a quarter of the bytes to zero (64 of 256 values); the others take
        // a second draw, which can be zero as well.
        byte = any(rng) < 64 ? 0 : static_cast<std::uint8_t>(any(rng));
    }
    return bytes;
}

TEST(DriveReadersFuzz, ReservedInformationSectorRecords)
{
    // A fixed seed repeats the same input on each run with the same standard library, so a failing
    // round can be reproduced.
    std::mt19937 rng(20261101);
    std::uniform_int_distribution<std::size_t> size(0, 22000);
    for (int round = 0; round < 400; ++round) {
        Bytes bytes = randomBytes(rng, size(rng));
        // 44 bytes is the least that holds the fields written below, the last being four bytes at
        // offset 40. Odd rounds stay purely random.
        if (bytes.size() >= 44 && round % 2 == 0) {
            // Often a record that passes the first tests, so the length and
            // the CRC are reached.
            std::memcpy(bytes.data() + 16, "KVSD_RIS", 8);
            // Runs from 9 to 259, so the upper of the two bytes gets used as well.
            Sim::PutBE(bytes.data(), 24, 9 + round % 251, 2);
            // Between 16 and the buffer size plus 31, so some records claim more bytes than they
            // have. It is never below 16, which keeps length - 16 from wrapping around.
            std::uint32_t const length = static_cast<std::uint32_t>(16 + rng() % (bytes.size() + 16));
            Sim::PutBE(bytes.data(), 40, length, 4);
            // A length beyond the buffer gets no CRC, as computing it would read past the end. The
            // other even rounds keep a random one.
            if (length <= bytes.size() && round % 4 == 0) {
                // The CRC covers the bytes from 16 up to the length, so it is computed after the
                // other fields are in place. It is stored at 8, outside that range, and so does
                // not change its own input.
                Sim::PutBE(bytes.data(), 8,
                           Schema::crc32(std::string_view(reinterpret_cast<char const*>(bytes.data() + 16), length - 16)),
                           4);
            }
        }
        RISRecord const record(bytes.data(), bytes.size());
        bool const valid = record.IsValid();
        // Checked in one direction: a record accepted as valid must have its whole header and its
        // stated length inside the buffer. Random records may be rejected for other reasons.
        if (valid) {
            ASSERT_GE(bytes.size(), 44u);
            ASSERT_LE(Sim::GetBE(bytes, 40, 4), bytes.size());
        }
        std::uint8_t const index = record.DriveIndex();
        // The accessors are called on invalid records too. With no bytes the index is 255,
        // otherwise it is the first byte, so the calls below meet indexes anywhere from 0 to 255.
        ASSERT_EQ(index, bytes.empty() ? 255 : bytes[0]);
        ASSERT_LE(record.CtrlSerialNumber().size(), 16u);
        std::string const id = record.DeviceID(index);
        // The identifier is either missing or complete; a record cut short must not give a partial
        // one.
        ASSERT_TRUE(id.empty() || id.size() == 20u);
        (void)record.BoxIndex(index);
        (void)record.BayInBox(index);
    }
}

TEST(DriveReadersFuzz, SanitizeAnswers)
{
    std::mt19937 rng(20261102);
    std::uniform_int_distribution<std::size_t> size(0, 1100);
    for (int round = 0; round < 3000; ++round) {
        Bytes const bytes = randomBytes(rng, size(rng));
        // Goes up to 1023, often past the entries that a buffer of at most 1100 bytes holds, so
        // the lookup must refuse numbers outside its table.
        auto const number = static_cast<std::uint16_t>(rng() % 1024);

        // The erase progress table lies inside the bytes, word by word.
        DriveSanitize::EraseStateTable table;
        if (DriveSanitize::EraseStateTableOf(bytes.data(), bytes.size(), table) && table.entries != 0) {
            // Each entry is a two-byte word, so 100 entries at offset 8 need 208 bytes.
            ASSERT_LE(table.offset + 2 * table.entries, bytes.size());
        }
        std::uint16_t word = 0;
        std::string status = "s", eraseStatus = "e", pattern = "p";
        // 999 marks "not written", since no decoder may give it as a percentage.
        unsigned short percent = 999;
        // Binds the four locals, so what a decoder writes through out shows in percent below.
        DriveSanitize::EraseStatus out{status, eraseStatus, pattern, percent};
        if (DriveSanitize::EraseStateWordOf(bytes.data(), bytes.size(), number, word)) {
            DriveSanitize::DecodeEraseStateWord(word, out);
            // Also fails if the decoder leaves the 999, so a word that was found must set the
            // percentage.
            ASSERT_LE(percent, 127);
        }

        // Vendor pages and sense data of any length.
        DriveSanitize::Capability capability;
        bool const applied =
            DriveSanitize::ApplyVendorPage(bytes.data(), bytes.size(), round % 2 == 0, round % 3 == 0, capability);
        // The page is taken exactly when it has 60 bytes and 38h in byte 3. The size is tested
        // first, so bytes[3] is not read from a shorter buffer.
        ASSERT_EQ(applied, bytes.size() >= 60 && bytes[3] == 0x38);
        // Holds whether or not the page was applied: erase counts as supported exactly when at
        // least one of the three methods is.
        ASSERT_EQ(capability.mEraseSupported, capability.mCryptoScrambleSupported || capability.mBlockEraseSupported ||
                                                  capability.mOverwriteSupported);
        DriveSanitize::ApplyIdentifyWord59(bytes.data(), bytes.size(), capability);
        // Reset, because the erase word may have left up to 127 here, which the limit of 100 below
        // would reject.
        percent = 999;
        DriveSanitize::DecodeSASSense(bytes.data(), bytes.size(), out);
        ASSERT_TRUE(percent == 999 || percent <= 100);

        // The ATA registers out of sense data of any format.
        Interface::SysMod::Command::ATARequest request;
        Core::SysMod::ATACommandHandler::DecodeResultRegisters(bytes.data(), static_cast<std::uint32_t>(bytes.size()),
                                                               request);
        (void)Core::SysMod::ATACommandHandler::CheckSenseData(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        // Builds the SATA status from the registers just decoded, so the second decoder gets
        // whatever the first makes of random sense data.
        DriveSanitize::SanitizeStatusRegisters registers;
        registers.aborted = (request.resultRegisters[0] & 0x04) != 0;
        registers.fixedFormat = request.senseResponseCode == 0x70 || request.senseResponseCode == 0x71;
        registers.upperCount = (request.resultRegisters[7] & 0x40) != 0;
        // Two 8-bit registers joined with the high byte first: 12h and 34h give 1234h. The
        // progress below is joined the same way from registers 6 and 4.
        registers.count = static_cast<std::uint16_t>(request.resultRegisters[1] << 8 | request.resultRegisters[2]);
        registers.progress = static_cast<std::uint16_t>(request.resultRegisters[6] << 8 | request.resultRegisters[4]);
        percent = 999;
        DriveSanitize::DecodeSATAStatus(registers, out);
        ASSERT_TRUE(percent == 999 || percent <= 100);
    }
}

TEST(DriveReadersFuzz, SmbiosTables)
{
    std::mt19937 rng(20261103);
    std::uniform_int_distribution<std::size_t> size(0, 600);
    for (int round = 0; round < 2000; ++round) {
        Bytes table;
        // A third of the rounds are pure noise; the others start from well-formed structures, so
        // that the walk gets past the first header.
        if (round % 3 == 0) {
            table = randomBytes(rng, size(rng));
        } else {
            // Well-formed structures with random formatted bytes, then a
            // random cut or a random byte changed.
            for (int n = 0; n < 1 + round % 6; ++n) {
                Sim::SmbiosStructure structure;
                // Types 0 to 11 include the four searched for below as well as others that the
                // search must step over.
                structure.type = static_cast<std::uint8_t>(rng() % 12);
                structure.fields = randomBytes(rng, rng() % 40);
                std::size_t const strings = rng() % 4;
                for (std::size_t k = 0; k < strings; ++k) {
                    // Each string of a structure has its own letter and is never empty, since an
                    // empty string would end the set early.
                    structure.strings.push_back(std::string(1 + rng() % 8, static_cast<char>('A' + k)));
                }
                Bytes const bytes = Sim::SmbiosBytes(structure);
                table.insert(table.end(), bytes.begin(), bytes.end());
            }
            if (round % 2 == 0 && !table.empty()) {
                // The new size is below the old one, so at least one byte goes and the table may
                // become empty. The test for empty also avoids a remainder by zero.
                table.resize(rng() % table.size());
            } else if (!table.empty()) {
                table[rng() % table.size()] = static_cast<std::uint8_t>(rng());
            }
        }
        ServerSMBIOSInfoPublisher publisher(table, 3, 0);
        for (int type : {0, 1, 4, 9}) {
            unsigned long long cursor = 0;
            int found = 0;
            // The cursor carries the position from one call to the next and so must start at 0 for
            // each type; a null result ends the walk.
            while (unsigned char* structure = publisher.FindTableEntry(type, cursor)) {
                ASSERT_EQ(structure[0], type);
                // The cursor stands one past the structure's first byte, and byte 1 is the
                // structure's length. With cursor 1 and length 24, the table must have at least 24
                // bytes.
                ASSERT_LE(cursor - 1 + structure[1], table.size()) << "the formatted area lies in the table";
                // The offsets are tried up to 1Fh whatever the structure's own length, so many lie
                // beyond a short structure, and the byte found may name a string that does not
                // exist.
                for (std::size_t offset = 0; offset < 0x20; ++offset) {
                    std::string const text = publisher.StructureString(structure, offset);
                    ASSERT_EQ(text.find('\0'), std::string::npos);
                }
                // A table has a few hundred bytes, so a thousand finds can only mean that the
                // cursor no longer advances; this turns an endless loop into a failure.
                ASSERT_LT(++found, 1000);
            }
            // The search that finds nothing more puts the cursor back to 0, so the same variable
            // could start another walk.
            ASSERT_EQ(cursor, 0u);
        }
    }
}

} // namespace

}  // namespace DriveReadersFuzzTest
