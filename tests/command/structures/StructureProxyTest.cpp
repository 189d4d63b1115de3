// Rendering registered structures over buffers, the registration rules, and
// the bounds a proxy keeps to.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "command/structures/StructureProxy.h"
#include "command/structures/StructureRegistry.h"
#include "command/structures/TypeProxy.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Registry records are never removed: each registration test takes fresh names.
std::string freshName(std::string const& prefix) {
    // The counter lives for the whole process, so two calls with the same prefix still differ, as
    // in "TEST_LONG_1" and "TEST_LONG_2". It has no lock, and only test bodies call it: the reader
    // threads of the catalogue test must keep clear of it.
    static int serial = 0;
    return prefix + "_" + std::to_string(++serial);
}

// A buffer of the structure's declared size holding the byte pattern i mod 251.
Bytes patternBuffer(char const* structure) {
    // A null buffer is enough here, since the size comes from the registered description alone. An
    // unregistered name gives size 0 and therefore an empty vector, which callers have to check
    // for.
    Bytes bytes(StructureProxy(structure, nullptr).getStructureSize());
    // Wrapping at 251 instead of 256 keeps bytes that lie 256 apart different: byte 256 holds 5,
    // not 0. A read from a place off by 256 therefore shows other values.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i % 251);
    return bytes;
}

// Number of items and whether each is "0x" followed by digits hexadecimal digits.
struct Items {
    std::size_t count = 0;
    bool wellFormed = true;
};

// Splits the text at blanks and checks each item against an exact width. With digits = 2, "0x0A
// 0xFF" gives count 2 and well formed, while "0x0a" fails because only capital digits are
// accepted.
Items hexItems(std::string const& text, std::size_t digits) {
    Items items;
    std::istringstream in(text);
    for (std::string item; in >> item; ++items.count) {
        // The width test is exact, so a value that lost its leading zeros fails as well: with
        // digits = 4, "0x123" has 5 characters where 6 are needed.
        if (item.size() != 2 + digits || item.compare(0, 2, "0x") != 0 ||
            item.find_first_not_of("0123456789ABCDEF", 2) != std::string::npos) {
            // A bad item is still counted, so a wrong count and a wrong form show up as separate
            // failures.
            items.wellFormed = false;
        }
    }
    // Extraction with >> swallows any run of blanks, so the separators have to be checked on the
    // raw text: one space between items and none at either end. The empty test comes first because
    // front() and back() need at least one character.
    if (!text.empty() && (text.front() == ' ' || text.back() == ' ' || text.find("  ") != std::string::npos)) {
        items.wellFormed = false;
    }
    return items;
}

struct RenderCase {
    char const* structure;
    char const* member;
    std::size_t items;   // hexadecimal items expected; 0 for empty or text
    std::size_t digits;  // per item
};

TEST(StructureProxy, RendersMembersByTheirTypes) {
    // The item count is the member's bytes divided by the bytes per element, and an element takes
    // two digits per byte. The 32 items of 4 digits for wRemapCount thus show 64 bytes, while a
    // member dumped as raw bytes has one item of 2 digits for each byte.
    std::vector<RenderCase> const cases = {
        {"SENSOR_INFO", "bData", 1504, 2},
        {"LOGICAL_DRIVE_STATUS", "wRemapCount", 32, 4},
        {"LOGICAL_DRIVE_STATUS", "reserved99", 126, 2},
        {"PHYSICAL_DRIVE_STATUS", "wPHYToAttachedDeviceIndex", 256, 4},
        {"PHYSICAL_DRIVE_STATUS", "bMultiPathPort", 16, 2},          // unknown type: raw bytes
        {"SENSE_BUS_PARAMETERS", "bLongConnectorName", 64, 2},
        {"SUBSYSTEM_PARAMETERS", "internalPortInfo", 96, 2},         // nested structures: raw bytes
        {"SUBSYSTEM_PARAMETERS", "sHBAFirmwareRev", 16, 2},
        {"SCSI_STANDARD_INQUIRY_DATA", "deviceInfo", 8, 2},
        {"SCSI_STANDARD_INQUIRY_DATA", "bVendorSpecific2", 12, 2},
        {"SENSE_MNP_STATISTICS", "qwSectorsRead", 1, 16},
        {"CACHE_CONFIG_STATUS", "reserved3", 160, 2},
        {"CACHE_CONFIG_STATUS", "reserved2", 1, 2},
        {"CACHE_CONFIG_STATUS", "reserved1", 0, 0},                  // RESERVED []: empty
        {"IDENTIFY_CONTROLLER", "reserved2", 0, 0},                  // RESERVED: empty
        {"CONTROLLER_PARAMETERS", "sWIMBOPassword", 0, 0},           // never shown
        {"SPDM_INVALIDATE_SLOT", "reserved", 1, 2},
        {"SED_MASTER_KEY_IDENTIFIER", "sMasterKey", 32, 2},
        {"HALVIK_LOCAL_NVRAM", "bWWIDNumber", 8, 2},
        {"SENSE_FEATURE_PAGE_D_NVME_SUB_PAGE_1", "bReserved", 1, 2},
        {"SENSE_FEATURE_PAGE_2_RAID_SUB_PAGE_1", "dwRAIDLevelSupportBitmap", 1, 8},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.structure) + "." + c.member);
        Bytes buffer = patternBuffer(c.structure);
        // Without this stop, a misspelt structure name would give empty text and let the rows that
        // expect 0 items pass. A failed ASSERT leaves the whole test, so later rows are not run.
        ASSERT_FALSE(buffer.empty());
        std::string const text = StructureProxy(c.structure, buffer.data(), buffer.size()).read(c.member);
        Items const items = hexItems(text, c.digits);
        // For the rows with 0 items this check and the next belong together: text made only of
        // spaces also counts 0 items, but is then reported as badly formed.
        EXPECT_EQ(items.count, c.items) << text;
        EXPECT_TRUE(items.wellFormed) << text;
    }
}

TEST(StructureProxy, ReadsValuesAtTheirOwnOffsets) {
    Bytes parameters(512, 0);
    // The member starts at the odd offset 3 and is stored low byte first, so 0x10 followed by 0x27
    // reads as 0x2710. Neither alignment nor the neighbouring zero bytes may influence the result.
    parameters[3] = 0x10;
    parameters[4] = 0x27;
    // Non-zero text is put into the buffer so that the withheld member has something it could
    // leak; its read must still give empty text.
    std::memcpy(&parameters[136], "pw!!", 4);
    StructureProxy const controller("CONTROLLER_PARAMETERS", parameters.data(), parameters.size());
    EXPECT_EQ(controller.read("wParityStripes"), "0x2710");
    EXPECT_EQ(controller.read("sWIMBOPassword"), "");

    // 1024 is the full declared size. The proxy below is given no length, so the buffer has to
    // hold the whole structure.
    Bytes identify(1024, 0);
    identify[0] = 7;
    // Bytes 1 to 4 form one DWORD with its low byte first: 44 33 22 11 reads as 0x11223344.
    identify[1] = 0x44, identify[2] = 0x33, identify[3] = 0x22, identify[4] = 0x11;
    // The copy length of 4 includes the NUL. Character members keep their NULs when read, so the
    // expected string is built with an explicit length; a plain "1.2" has 3 characters and would
    // not compare equal.
    std::memcpy(&identify[5], "1.2\0", 4);
    StructureProxy const proxy("IDENTIFY_CONTROLLER", identify.data());  // whole buffer
    EXPECT_EQ(proxy.read("bConfiguredLogicalDrives"), "0x07");
    EXPECT_EQ(proxy.read("dwConfigurationSignature"), "0x11223344");
    EXPECT_EQ(proxy.read("sRAMFirmwareRev"), std::string("1.2\0", 4));

    Bytes subsystem = patternBuffer("SUBSYSTEM_PARAMETERS");
    // Overwrites bytes 420 to 427 of the pattern. All 8 come back as text, including the four
    // trailing NULs, because a read covers the member's whole size and does not stop at the first
    // NUL.
    std::memcpy(&subsystem[420], "node\0\0\0\0", 8);
    EXPECT_EQ(StructureProxy("SUBSYSTEM_PARAMETERS", subsystem.data()).read("bNodeName"),
              std::string("node\0\0\0\0", 8));
}

// A controller may answer with fewer bytes than the structure declares: only
// the members wholly inside the answer are read or written.
TEST(StructureProxy, ShortBufferRendersOnlyTheMembersItHolds) {
    Bytes answer = {7, 0x44, 0x33, 0x22, 0x11, 'A'};  // 6 of 1024 bytes
    StructureProxy proxy("IDENTIFY_CONTROLLER", answer.data(), answer.size());
    // The size is the declared one, whatever the length of the buffer, so callers can't use it to
    // learn how many bytes arrived.
    EXPECT_EQ(proxy.getStructureSize(), 1024u);
    EXPECT_EQ(proxy.read("bConfiguredLogicalDrives"), "0x07");
    EXPECT_EQ(proxy.read("dwConfigurationSignature"), "0x11223344");
    EXPECT_EQ(proxy.read("sRAMFirmwareRev"), "");  // bytes 5 to 8: partly outside
    EXPECT_EQ(proxy.read("dwRebootReasons"), "");
    EXPECT_EQ(proxy.read("reserved1"), "");

    // Byte 5 is inside the answer but bytes 6 to 8 are not, so nothing at all is written: the 'A'
    // at byte 5 has to survive. A member is stored whole or left alone.
    proxy.Write("sRAMFirmwareRev", "9.99");
    proxy.Write("dwRebootReasons", "0x12345678");
    EXPECT_EQ(answer, (Bytes{7, 0x44, 0x33, 0x22, 0x11, 'A'}));
    // This member ends at byte 4, inside the 6 bytes, so the write goes through and bytes 1 to 4
    // become 0D F0 FE CA.
    proxy.Write("dwConfigurationSignature", "0xCAFEF00D");
    EXPECT_EQ(proxy.read("dwConfigurationSignature"), "0xCAFEF00D");

    std::string type;
    unsigned long size = 0, offset = 0;
    bool isStructure = true;
    proxy.MemberInfo("dwRebootReasons", type, size, offset, isStructure);  // the description stays whole
    EXPECT_EQ(type, "DWORD");
    EXPECT_EQ(offset, 527u);

    // With a null buffer the proxy still answers questions about the description, but a read gives
    // empty text instead of touching memory.
    StructureProxy const sizeOnly("IDENTIFY_CONTROLLER", nullptr);
    EXPECT_EQ(sizeOnly.read("bConfiguredLogicalDrives"), "");
}

// Nested structures are dumped through a second proxy at the element's place,
// given what is left of the buffer.
TEST(StructureProxy, NestedElementsThroughTheirOwnProxies) {
    Bytes data = patternBuffer("BP_DISCOVERY_PROTOCOL_DATA");
    StructureProxy const outer("BP_DISCOVERY_PROTOCOL_DATA", data.data(), data.size());
    std::string type;
    unsigned long size = 0, offset = 0;
    bool isStructure = false;
    outer.MemberInfo("sConnectorStructure", type, size, offset, isStructure);
    ASSERT_TRUE(isStructure);
    // The stored type carries the " []" suffix of an array, while the structure is registered
    // without it. The suffix has to be dropped before the name can be used for a second proxy.
    ASSERT_EQ(type, "CONNECTOR_STRUCTURE []");
    std::uint64_t const elementSize = StructureProxy("CONNECTOR_STRUCTURE", nullptr).getStructureSize();
    ASSERT_EQ(elementSize, 6u);
    // MemberInfo gives the size of the whole array, not of one element: 16 elements of 6 bytes
    // make 96 bytes.
    ASSERT_EQ(size / elementSize, 16u);
    // The last of the 16 elements has index 15 and starts 90 bytes after the member's own offset.
    // It is the element nearest the end of the array, where a wrong stride would show most.
    std::size_t const last = offset + 15 * elementSize;
    StructureProxy const element("CONNECTOR_STRUCTURE", data.data() + last, data.size() - last);
    // bReserved2 is byte 5 of the 6-byte element. The expected text is made from the outer buffer
    // directly, so both routes must arrive at the same byte.
    EXPECT_EQ(element.read("bReserved2"), toNumberTypeProxy(data[last + 5]));
}

TEST(StructureProxy, UnregisteredNameDescribesNothing) {
    Bytes buffer(64, 0x5A);
    StructureProxy proxy("NOT_A_CONTROLLER_STRUCTURE", buffer.data(), buffer.size());
    EXPECT_EQ(proxy.getStructureSize(), 0u);
    EXPECT_TRUE(proxy.memberNameList().empty());
    // The outputs start with recognisable values rather than zeros, so that an assignment of
    // defaults would be noticed as well.
    std::string type = "kept";
    unsigned long size = 11, offset = 22;
    bool isStructure = true;
    proxy.MemberInfo("bConfiguredLogicalDrives", type, size, offset, isStructure);
    EXPECT_EQ(type, "kept");
    EXPECT_EQ(size, 11u);
    EXPECT_EQ(offset, 22u);
    EXPECT_TRUE(isStructure);
    EXPECT_EQ(proxy.read("bConfiguredLogicalDrives"), "");
    // A write through an unknown structure must have no effect; the comparison covers all 64
    // bytes, not just the first.
    proxy.Write("bConfiguredLogicalDrives", "0x01");
    EXPECT_EQ(buffer, Bytes(64, 0x5A));

    // A member the structure lacks: outputs unchanged, empty text.
    StructureProxy const identify("IDENTIFY_CONTROLLER", buffer.data(), buffer.size());
    // The output variables still hold the values set before the first lookup, because that lookup
    // also left them unchanged.
    identify.MemberInfo("wPageLength", type, size, offset, isStructure);
    EXPECT_EQ(type, "kept");
    EXPECT_EQ(identify.read("wPageLength"), "");
}

TEST(StructureRegistry, RegistrationRules) {
    std::string const name = freshName("TEST_REGISTRATION");
    AddStructure(name.c_str());
    // New member records are appended, so this count is also the index of the first record added
    // below: case i ends up at before + i.
    std::uint64_t const before = memberInstanceCount();
    struct MemberCase {
        char const* member;
        unsigned long size;
        char const* typeGiven;
        char const* typeStored;
    };
    std::vector<MemberCase> const cases = {
        {"bytes", 4, "VA_BYTE []", "BYTE []"},
        {"word", 2, "VA_WORD", "WORD"},
        {"text", 3, "char []", "char []"},
        {"odd", 2, "XVA_BYTE", "XVA_BYTE"},  // only a leading prefix is dropped
        {"gone", 1, "VA_RESERVED", "RESERVED"},
    };
    // The running sum of the sizes places the members back to back at offsets 0, 4, 6, 9 and 11,
    // with 12 as the total. The last two are the unknown type and the reserved byte.
    unsigned long offset = 0;
    for (auto const& c : cases) {
        AddStructureMember(name.c_str(), c.member, offset, c.size, c.typeGiven);
        offset += c.size;
    }
    unsigned long const total = offset;
    // The structure's size is set by its own call, with the sum of the member sizes passed in
    // explicitly.
    SetStructureSize(name.c_str(), total);
    // This has to stop the test on failure, since the loop below follows the record pointers
    // without checking them.
    ASSERT_EQ(memberInstanceCount(), before + cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(memberInstance(before + i)->type, cases[i].typeStored);
        EXPECT_EQ(memberInstance(before + i)->name, cases[i].member);
    }

    // Laid out to match the offsets above: 4 raw bytes, a WORD with its low byte first, 3
    // characters, 2 bytes at offset 9 for the unknown type, which fall back to raw hexadecimal,
    // and a final 7 that is reserved and never shown.
    Bytes buffer = {1, 2, 3, 4, 0x34, 0x12, 'a', 'b', 'c', 9, 8, 7};
    StructureProxy const proxy(name.c_str(), buffer.data(), buffer.size());
    EXPECT_EQ(proxy.getStructureSize(), 12u);
    EXPECT_EQ(proxy.read("bytes"), "0x01 0x02 0x03 0x04");
    EXPECT_EQ(proxy.read("word"), "0x1234");
    EXPECT_EQ(proxy.read("text"), "abc");
    EXPECT_EQ(proxy.read("odd"), "0x09 0x08");
    EXPECT_EQ(proxy.read("gone"), "");

    // Registration for names that are not registered changes nothing.
    std::uint64_t const structures = structureInstanceCount();
    std::uint64_t const members = memberInstanceCount();
    unsigned long const zero = 0, one = 1;
    // Adding a member does not create the structure it names. A structure must be added first, or
    // the member is dropped without a record.
    AddStructureMember("TEST_NOT_REGISTERED", "x", zero, one, "VA_BYTE");
    SetStructureSize("TEST_NOT_REGISTERED", one);
    EXPECT_EQ(structureInstanceCount(), structures);
    EXPECT_EQ(memberInstanceCount(), members);
}

TEST(StructureRegistry, LongNamesAndRepeatedNames) {
    std::string const prefix = freshName("TEST_LONG");
    // Pads the name to exactly 70 characters. The prefix must be shorter than that: the
    // subtraction is unsigned and would wrap to a huge length.
    std::string const longName = prefix + std::string(70 - prefix.size(), 'L');
    AddStructure(longName.c_str());
    // Records are appended, so the newest is at the last index. Fetching it by index avoids a
    // lookup by name, which is under test here.
    StructureRecord const* stored = structureInstance(structureInstanceCount() - 1);
    EXPECT_EQ(stored->name, longName.substr(0, 63));
    // Only the stored name is cut to 63 characters; the name given to a lookup is not. The full 70
    // characters therefore match nothing.
    EXPECT_EQ(StructureProxy(longName.c_str(), nullptr).memberNameList().size(), 0u);
    unsigned long const size = 3;
    // The structure can be reached only through its 63-character stored name. The member name of
    // 80 characters is cut to 63 in the same way, as checked below.
    AddStructureMember(longName.substr(0, 63).c_str(), std::string(80, 'm').c_str(), 0, size, "VA_BYTE []");
    SetStructureSize(longName.substr(0, 63).c_str(), size);
    StructureProxy const truncated(longName.substr(0, 63).c_str(), nullptr);
    EXPECT_EQ(truncated.getStructureSize(), 3u);
    ASSERT_EQ(truncated.memberNameList().size(), 1u);
    EXPECT_EQ(std::string(*truncated.memberNameList().begin()), std::string(63, 'm'));
    EXPECT_EQ(StructureProxy(longName.c_str(), nullptr).getStructureSize(), 0u);

    // A name registered twice: every lookup finds the first record.
    std::string const twice = freshName("TEST_TWICE");
    AddStructure(twice.c_str());
    // Taken before the second registration, so that first is the original record and first + 1 the
    // duplicate.
    std::uint64_t const first = structureInstanceCount() - 1;
    // The duplicate is not refused: it gets a record of its own, which stays empty because later
    // calls by name reach the first one.
    AddStructure(twice.c_str());
    unsigned long const eight = 8;
    SetStructureSize(twice.c_str(), eight);
    AddStructureMember(twice.c_str(), "only", 0, eight, "VA_QWORD");
    EXPECT_EQ(structureInstance(first)->size, 8u);
    EXPECT_EQ(structureInstance(first)->members.size(), 1u);
    EXPECT_EQ(structureInstance(first + 1)->size, 0u);
    EXPECT_TRUE(structureInstance(first + 1)->members.empty());
    EXPECT_EQ(StructureProxy(twice.c_str(), nullptr).getStructureSize(), 8u);
}

// The members walked as records describe and read exactly as the look-ups by
// name: a member name registered twice stands for its first record both times.
TEST(StructureProxy, MemberRecordsAgreeWithLookUpsByName) {
    std::string const name = freshName("TEST_WALK");
    AddStructure(name.c_str());
    unsigned long const zero = 0, two = 2, four = 4, six = 6;
    AddStructureMember(name.c_str(), "word", zero, two, "VA_WORD");
    AddStructureMember(name.c_str(), "again", two, two, "VA_BYTE []");
    // Shares its name with the first member and its offset, 4, with the next one. Overlapping
    // members are accepted, so this record is stored but hidden by the first "word".
    AddStructureMember(name.c_str(), "word", four, two, "char");  // never found by name
    AddStructureMember(name.c_str(), "odd", four, two, "NO_SUCH_TYPE");
    SetStructureSize(name.c_str(), six);
    Bytes buffer = {0x34, 0x12, 'a', 'b', 0x0A, 0x0B};

    // With 6 bytes every member fits. With 3 only "word" at bytes 0 and 1 does: "again" needs
    // bytes 2 and 3, and "odd" needs 4 and 5.
    for (unsigned long length : {6ul, 3ul}) {
        StructureProxy const proxy(name.c_str(), buffer.data(), length);
        std::vector<MemberRecord const*> const records = proxy.members();
        Common::list<char const*> const names = proxy.memberNameList();
        // The loop steps through both lists together and checks only the end of records, so
        // unequal lengths would run byName past its end.
        ASSERT_EQ(records.size(), names.size());
        auto byName = names.begin();
        for (MemberRecord const* record : records) {
            SCOPED_TRACE(*byName);
            EXPECT_EQ(record->name, *byName);
            std::string walkedType = "unset", namedType = "unset";
            unsigned long walkedSize = 0, namedSize = 0, walkedOffset = 0, namedOffset = 0;
            bool walkedStructure = true, namedStructure = true;
            proxy.MemberInfo(*record, walkedType, walkedSize, walkedOffset, walkedStructure);
            proxy.MemberInfo(*byName, namedType, namedSize, namedOffset, namedStructure);
            EXPECT_EQ(walkedType, namedType);
            EXPECT_EQ(walkedSize, namedSize);
            EXPECT_EQ(walkedOffset, namedOffset);
            EXPECT_EQ(walkedStructure, namedStructure);
            // Compares the two overloads, by record and by name. They must agree for members
            // outside the buffer too, where both give empty text.
            EXPECT_EQ(proxy.read(*record), proxy.read(*byName));
            ++byName;
        }
        ASSERT_EQ(records.size(), 4u);
        // Compares pointers, not contents: slot 2 holds the very record of slot 0. Walking it
        // therefore shows the WORD at offset 0 and never the "char" registered at offset 4.
        EXPECT_EQ(records[2], records[0]);  // the repeated name: its first record
        EXPECT_EQ(proxy.read(*records[0]), "0x1234");
        EXPECT_EQ(proxy.read(*records[3]), length == 6 ? "0x0A 0x0B" : "");
    }
    // This name was never registered, so there are no members to walk and the result is an empty
    // vector.
    EXPECT_TRUE(StructureProxy(freshName("TEST_NONE").c_str(), nullptr).members().empty());
}

// The catalogue is registered on the registry's first use, once, whichever
// threads use it first and together: each sees it whole.
TEST(StructureRegistry, CatalogueRegisteredOnceOnTheFirstUse) {
    // One element per reader, each its own byte: std::vector<bool> packs bits
    // into shared words, and readers setting neighbouring bits would race.
    std::array<std::uint64_t, 4> counts{};
    std::array<bool, 4> found{};
    std::vector<std::thread> readers;
    for (std::size_t reader = 0; reader < counts.size(); ++reader) {
        // The arrays are captured by reference so that the results outlive the thread. The index
        // is captured by value, because the loop variable changes while earlier threads may still
        // be running.
        readers.emplace_back([&counts, &found, reader] {
            std::uint64_t index = 0;
            found[reader] = findStructure("IDENTIFY_CONTROLLER", index);
            counts[reader] = structureInstanceCount();
        });
    }
    // The results may be read only after every join: joining orders each thread's writes before
    // the reads below and keeps the arrays alive long enough.
    for (std::thread& reader : readers) reader.join();
    for (std::size_t reader = 0; reader < counts.size(); ++reader) {
        EXPECT_TRUE(found[reader]) << reader;
        // Equal counts show that no reader saw a half-filled catalogue and that it was not
        // registered a second time.
        EXPECT_EQ(counts[reader], counts.front()) << reader;
    }
    // A registration after it comes after the catalogue, as it did when the
    // catalogue was registered at start-up.
    std::string const name = freshName("TEST_AFTER_CATALOGUE");
    AddStructure(name.c_str());
    EXPECT_EQ(structureInstance(structureInstanceCount() - 1)->name, name);
    // Exactly one record more than the readers saw: the new structure was appended and the
    // catalogue was not registered again.
    EXPECT_EQ(structureInstanceCount(), counts.front() + 1);
}

}  // namespace
