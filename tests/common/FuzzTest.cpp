// Bounded loops of random inputs through the parsers: they must not crash,
// must not read or write out of bounds (the sanitizers watch), and must agree
// with simple reference rules.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "ZipTestSupport.h"
#include "common/archive/Compression.h"
#include "common/streams/InputStreamFromBuffer.h"
#include "common/streams/OutputStreamToBuffer.h"
#include "common/text/Conversion.h"
#include "common/text/Strings.h"
#include "common/text/istring.h"

namespace
{
    // Gives 0 to `maxLength` characters, both ends included. About one in sixteen (16 of 256
    // draws) is a byte of any value, NUL and those above 127 included; the rest come from
    // `alphabet`. The alphabet must not be empty, since size() - 1 would wrap around.
    std::string randomText(std::mt19937& rng, std::string const& alphabet, std::size_t maxLength)
    {
        std::uniform_int_distribution<std::size_t> length(0, maxLength);
        std::uniform_int_distribution<int> any(0, 255);
        std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
        std::string text(length(rng), ' ');
        for (char& c : text)
            c = (any(rng) < 16) ? static_cast<char>(any(rng)) : alphabet[pick(rng)];
        return text;
    }

    // Changes one byte at a time and keeps the length, so a position found in the result is the
    // same position in the original text.
    std::string lower(std::string text)
    {
        for (char& c : text)
            c = Conversion::toLowerC(c);
        return text;
    }
}

TEST(ConversionFuzz, ParsersAgreeAcrossWidthsOnRandomText)
{
    // A fixed seed repeats the same inputs on each run, so a failing round can be reproduced.
    std::mt19937 rng(20240611);
    std::string const alphabet = "0123456789abcdefABCDEFxX+-. \t\n\r\v\f";
    for (int round = 0; round < 20000; ++round)
    {
        std::string text = randomText(rng, alphabet, 24);
        SCOPED_TRACE(text);
        unsigned long long wide = Conversion::toNumber<unsigned long long>(text);
        // A narrow result must be the wide one cut to its low bits, not clamped or refused: a text
        // read as 300 has to give 44 (300 - 256) as an unsigned char.
        ASSERT_EQ(Conversion::toNumber<unsigned char>(text), static_cast<unsigned char>(wide));
        ASSERT_EQ(Conversion::toNumber<unsigned short>(text), static_cast<unsigned short>(wide));
        // Going through unsigned int keeps the low 32 bits, so a wide 4294967295 is expected as
        // -1.
        ASSERT_EQ(Conversion::toNumber<int>(text), static_cast<int>(static_cast<unsigned int>(wide)));
        (void)Conversion::toNumber<double>(text);

        unsigned long long hexWide = Conversion::hexStringToInt<unsigned long long>(text);
        ASSERT_EQ(Conversion::hexStringToInt<unsigned char>(text), static_cast<unsigned char>(hexWide));
        ASSERT_EQ(Conversion::hexStringToInt<unsigned short>(text), static_cast<unsigned short>(hexWide));

        unsigned int value = 7;
        int status = Conversion::xtoi(text, value);
        ASSERT_TRUE(status == 0 || status == 1 || status == 2 || status == 4);
        if (status == 0)
        {
            // c_str() ends the reference text at the first NUL, so a successful xtoi must give the
            // value of the part before it. On any other status `value` is not looked at.
            ASSERT_EQ(value, Conversion::hexStringToInt<unsigned int>("0x" + std::string(text.c_str())));
        }

        unsigned char address[4];
        if (Conversion::ipToNumber(address, text))
        {
            ASSERT_GE(Conversion::toIpV4String(address).size(), 7u);
        }

        // Up to 24 characters meet a buffer of 5 bytes, so many rounds offer more text than fits
        // and the size argument has to hold the writes back.
        unsigned char bytes[5] = {};
        Conversion::stringToArray<unsigned char>(text, bytes, sizeof bytes);
        // Two characters make one byte and an odd one left over counts as a byte too, whatever the
        // characters are: 5 give 3, none give 0.
        ASSERT_EQ(Conversion::stringToArray(text).size(), (text.size() + 1) / 2);

        std::string trimmed = Common::Trim(text);
        ASSERT_EQ(Common::TrimLeft(Common::TrimRight(text)), trimmed);
        ASSERT_LE(trimmed.size(), text.size());
    }
}

TEST(ConversionFuzz, CaseInsensitiveSearchMatchesLowerCasedSearch)
{
    std::mt19937 rng(77);
    std::string const alphabet = "aAbB";
    // Goes past the longest hay (10), so searches that start beyond the end are compared as well.
    std::uniform_int_distribution<std::size_t> position(0, 12);
    for (int round = 0; round < 20000; ++round)
    {
        std::string hay = randomText(rng, alphabet, 10);
        std::string needle = randomText(rng, alphabet, 3);
        std::size_t start = position(rng);
        Common::istring text;
        text += hay;
        SCOPED_TRACE(hay + " / " + needle);
        std::size_t expected = lower(hay).find(lower(needle), start);
        ASSERT_EQ(text.find(needle, start), expected);
        if (!needle.empty())
        {
            ASSERT_EQ(text.rfind(needle, start), lower(hay).rfind(lower(needle), start));
        }
        // The right side is a plain C string that stops at the first NUL, while `text` keeps its
        // full length. Equality must therefore hold exactly when hay has no NUL: "a", NUL, "b" is
        // compared with just "a" and must differ.
        ASSERT_EQ(text == Common::istring(hay.c_str(), hay.size()).c_str(), hay.find('\0') == std::string::npos);
    }
}

namespace
{
    namespace Zip = Common::Compression;

    // Three members cover a long repetitive one, a short one in a directory and an empty one. The
    // archive is closed before its bytes are taken, and `assign` here fills `bytes` from the
    // image.
    std::string validArchive()
    {
        Zip::_ZipInMemoryFile image;
        void* zip = Zip::ZipOpen(image);
        long const time = 1700000000;
        std::string members[] = {std::string(3000, 'a'), "short", std::string()};
        char const* names[] = {"a.txt", "dir/b.txt", "empty"};
        for (int i = 0; i < 3; ++i)
        {
            Zip::ZipWrite(zip, names[i], &time,
                          Zip::_ZipDataStream{reinterpret_cast<unsigned char*>(members[i].data()), members[i].size()});
        }
        Zip::ZipClose(zip);
        std::string bytes;
        image.assign(bytes);
        return bytes;
    }

    // Reads every member the way report validation does: size first, then a
    // buffer of exactly that size.
    void readAll(std::string const& bytes)
    {
        Zip::_ZipInMemoryFile image;
        ASSERT_TRUE(loadImage(image, bytes));
        void* unzip = Zip::UnZipOpen(image);
        // Refusing a damaged archive is a valid outcome, and there is then no handle to close.
        if (unzip == nullptr)
            return;
        Common::list<std::string> listed;
        int status = Zip::UnZipListFiles(unzip, listed);
        ASSERT_LE(listed.size(), bytes.size() / 46);   // one directory entry is at least 46 bytes
        if (status == -100)
        {
            ASSERT_GE(listed.size(), 1u);
        }
        // Added after the checks on the list's size, so they do not count there. "a.txt" is asked
        // for even when a damaged directory no longer lists it.
        listed.push_back("a.txt");
        listed.push_back("absent");
        for (std::string const& listedName : listed)
        {
            char const* name = listedName.c_str();
            unsigned long size = 0;
            if (!Zip::UnZipTell(unzip, name, &size))
                continue;
            // Never more than deflate could produce from the archive's bytes.
            ASSERT_LE(size, 1032ull * bytes.size() + 1032);
            // Allocated only after the bound has held, so a damaged size field cannot demand a
            // huge buffer: 1000 archive bytes allow at most 1033032. The read's result is ignored
            // because a damaged member may fail.
            std::string buffer(size, '\0');
            Zip::UnZipRead(unzip, name, Zip::_ZipDataStream{reinterpret_cast<unsigned char*>(buffer.data()), size});
        }
        Zip::UnZipClose(unzip);
    }
}

TEST(ZipFuzz, DamagedAndRandomArchivesAreReadSafely)
{
    std::string const valid = validArchive();
    ASSERT_GT(valid.size(), 100u);
    readAll(valid);
    std::mt19937 rng(4242);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 3000; ++round)
    {
        std::string bytes = valid;
        switch (round % 4)
        {
        case 0:   // a few damaged bytes anywhere
        case 1:
            // One to eight writes. Positions may repeat and a new byte may equal the old one, so a
            // round can leave the archive intact; readAll therefore never demands a failure.
            for (int n = 1 + byte(rng) % 8; n > 0; --n)
                bytes[rng() % bytes.size()] = static_cast<char>(byte(rng));
            break;
        case 2:   // damage near the end, where the directory is
            // Reaches up to 120 bytes back, so the archive must be at least that long. The fixed
            // records of three members alone take 3 * (30 + 46) + 22 = 250.
            for (int n = 1 + byte(rng) % 4; n > 0; --n)
                bytes[bytes.size() - 1 - rng() % 120] = static_cast<char>(byte(rng));
            break;
        default:   // cut short, or pure noise behind a valid end record
            if (rng() % 2)
                bytes.resize(rng() % bytes.size());
            else
            {
                std::string noise(rng() % 400, '\0');
                for (char& c : noise)
                    c = static_cast<char>(byte(rng));
                // The end record still gives the directory's place in the intact archive, which
                // now lies in the noise or outside the file.
                bytes = noise + valid.substr(valid.size() - 22);
            }
            break;
        }
        SCOPED_TRACE(round);
        readAll(bytes);
        // A failed ASSERT inside readAll leaves only that function, so the loop has to stop
        // itself.
        if (HasFatalFailure())
            return;
    }
}

TEST(ZipFuzz, InflateOfRandomAndDamagedStreamsStaysWithinItsCap)
{
    std::string text(50000, 'r');
    Common::shared_ptr<Common::OutputStreamToBuffer> packed(new Common::OutputStreamToBuffer);
    ASSERT_TRUE(Zip::deflate(Common::shared_ptr<Common::InputStream>(new Common::InputStreamFromBuffer(text)),
                             Common::shared_ptr<Common::OutputStream>(packed)));
    std::string const valid = packed->buffer();
    std::mt19937 rng(99);
    for (int round = 0; round < 300; ++round)
    {
        std::string data = valid;
        if (round % 3 == 0)
        {
            // The length may be 0, which tests empty input and leaves no first byte to set.
            data.assign(rng() % 300, '\0');
            for (char& c : data)
                c = static_cast<char>(rng());
            if (!data.empty())
                data[0] = 0x78;
        }
        else
        {
            for (int n = 1 + rng() % 4; n > 0; --n)
                data[rng() % data.size()] = static_cast<char>(rng());
        }
        // A fresh stream each round, so its size counts this call's output alone.
        Common::shared_ptr<Common::OutputStreamToBuffer> out(new Common::OutputStreamToBuffer);
        bool ok = Zip::inflate(Common::shared_ptr<Common::InputStream>(new Common::InputStreamFromBuffer(data)),
                               Common::shared_ptr<Common::OutputStream>(out));
        ASSERT_LE(out->size(), Zip::InflateLimit);
        if (!ok)
        {
            // A failed inflate must leave no partial output behind. Success is not an error here,
            // as the damage may have changed nothing.
            ASSERT_EQ(out->size(), 0u);
        }
    }
}
