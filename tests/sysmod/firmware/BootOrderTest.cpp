// Controller boot-order records, the IPL order and table, and physical
// memory reads through /dev/mem.

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/platform/LegacyVariableLibrary.h"
#include "sim/platform/SimulatedPlatform.h"
#include "sysmod/firmware/BootOrder.h"
#include "sysmod/firmware/BootUtils.h"
#include "sysmod/firmware/SystemMemory.h"

namespace BootOrderTest {

using Core::SysMod::BootOrder;
using Core::SysMod::BootUtils;
using Core::SysMod::IPLTable;

namespace {

// Puts `count` records in the table as if read: record k has ID 1000 + k
// and slot k.
void LoadRecords(int count)
{
    std::memset(BootUtils::m_records, 0, sizeof BootUtils::m_records);
    for (int k = 0; k < count; ++k) {
        const std::uint32_t id = 1000u + static_cast<std::uint32_t>(k);
        std::uint8_t* record = BootUtils::m_records + 8 * k;
        record[0] = static_cast<std::uint8_t>(id >> 24);
        record[1] = static_cast<std::uint8_t>(id >> 16);
        record[2] = static_cast<std::uint8_t>(id >> 8);
        record[3] = static_cast<std::uint8_t>(id);
        record[4] = static_cast<std::uint8_t>(k);
        record[7] = 1;
    }
    BootUtils::m_recordsLength = 8 * count;
    BootUtils::m_bRecordsValid = true;
}

std::uint8_t SlotAt(int position)
{
    return BootUtils::m_records[8 * position + 4];
}

class BootOrderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::memset(BootUtils::m_records, 0, sizeof BootUtils::m_records);
        BootUtils::m_recordsLength = 256;
        BootUtils::m_bRecordsValid = false;
        std::memset(BootOrder::m_WTJIPLTable, 0, sizeof BootOrder::m_WTJIPLTable);
        BootOrder::m_WTJIPLTable[0] = 255;
        BootOrder::m_WTJIPLTableLength = 16;
        BootOrder::m_bootDevicesTableValid = false;
        BootOrder::m_systemIPLTable = IPLTable();
    }

    Sim::SimulatedPlatform platform;
};

TEST_F(BootOrderTest, WithoutTheVariableThereAreNoRecords)
{
    EXPECT_FALSE(BootUtils::IsBootController(0, 0));
    EXPECT_EQ(BootUtils::m_recordsLength, 0);
    EXPECT_EQ(BootUtils::GetIndexInBootRecord(0, 0), -1);
    EXPECT_FALSE(BootUtils::SetBootController(0, 0));
    BootUtils::DeleteLastRecord();  // nothing to delete, nothing written before the table
    std::string text;
    EXPECT_EQ(BootUtils::GetBootControlerPciID(text), 0u);
    EXPECT_EQ(text, "0");
}

TEST_F(BootOrderTest, SetBootControllerMovesTheRecordToTheFront)
{
    LoadRecords(32);
    EXPECT_TRUE(BootUtils::IsBootController(0, 1000));
    EXPECT_TRUE(BootUtils::SetBootController(0, 1000));  // already first: nothing written
    EXPECT_TRUE(BootUtils::m_bRecordsValid);
    EXPECT_EQ(BootUtils::m_recordsLength, 256);

    std::string text;
    EXPECT_EQ(BootUtils::GetBootControlerPciID(text), 1000u);
    EXPECT_EQ(text, "1000");
    EXPECT_EQ(BootUtils::GetIndexInBootRecord(5, 1005), 5);
    EXPECT_EQ(BootUtils::GetIndexInBootRecord(5, 1004), -1);  // slot and ID must both match

    // The write of "WJTORD" cannot succeed (no health library here), so
    // the answer is false; the table was reordered before the write.
    EXPECT_FALSE(BootUtils::SetBootController(5, 1005));
    const std::vector<int> expected = {5, 0, 1, 2, 3, 4, 6, 7};
    for (int position = 0; position < 8; ++position) {
        EXPECT_EQ(SlotAt(position), expected[static_cast<std::size_t>(position)]) << position;
    }
    EXPECT_EQ(SlotAt(31), 31);
}

// The records as the health library holds them on a legacy-BIOS server:
// record k has ID 2000 + k and slot k + 1.
std::vector<std::uint8_t> StoredRecords(int count)
{
    std::vector<std::uint8_t> bytes;
    for (int k = 0; k < count; ++k) {
        const std::uint32_t id = 2000u + static_cast<std::uint32_t>(k);
        for (const std::uint8_t byte : {static_cast<std::uint8_t>(id >> 24), static_cast<std::uint8_t>(id >> 16),
                                        static_cast<std::uint8_t>(id >> 8), static_cast<std::uint8_t>(id),
                                        static_cast<std::uint8_t>(k + 1), std::uint8_t{0}, std::uint8_t{0},
                                        std::uint8_t{1}}) {
            bytes.push_back(byte);
        }
    }
    return bytes;
}

TEST_F(BootOrderTest, LegacyBiosRecordsComeFromTheHealthLibrary)
{
    Sim::LegacyVariableLibrary library(platform);
    library.variables["WJTORD"] = StoredRecords(3);
    EXPECT_TRUE(BootUtils::IsBootController(1, 2000));
    EXPECT_FALSE(BootUtils::IsBootController(2, 2001));
    EXPECT_EQ(BootUtils::m_recordsLength, 24);

    // Made the boot controller: the reordered table is written back whole
    // and read again.
    EXPECT_TRUE(BootUtils::SetBootController(3, 2002));
    EXPECT_TRUE(BootUtils::IsBootController(3, 2002));
    const std::vector<std::uint8_t>& stored = library.variables["WJTORD"];
    ASSERT_EQ(stored.size(), 24u);
    EXPECT_EQ(stored[4], 3);
    EXPECT_EQ(stored[12], 1);
    EXPECT_EQ(stored[20], 2);
    EXPECT_EQ(library.reads["WJTORD"] >= 2, true);

    // The IPL order takes the same road.
    library.variables["WJTIPL"] = {2, 0, 1, 255};
    BootOrder::UpdateRecords();
    EXPECT_EQ(BootOrder::m_WTJIPLTableLength, 4);
    EXPECT_EQ(BootOrder::m_WTJIPLTable[0], 2);
}

TEST_F(BootOrderTest, UefiServersKeepNoLegacyBootRecords)
{
    Sim::LegacyVariableLibrary library(platform);
    library.variables["WJTORD"] = StoredRecords(1);
    platform.Tree().AddFile("/sys/firmware/efi/systab", "");
    EXPECT_FALSE(BootUtils::IsBootController(1, 2000));
    EXPECT_EQ(BootUtils::m_recordsLength, 0);
    EXPECT_EQ(library.reads["WJTORD"], 0u);
}

TEST_F(BootOrderTest, FixupKeepsAProtectedSecondRecordSecond)
{
    LoadRecords(32);
    const std::uint8_t protectedID[4] = {0x0E, 0x11, 0xFF, 0xFF};
    std::memcpy(BootUtils::m_records + 8, protectedID, 4);
    BootUtils::FixupBootRecords(5);
    EXPECT_EQ(SlotAt(0), 5);
    EXPECT_EQ(SlotAt(1), 1);
    EXPECT_EQ(SlotAt(2), 0);
    EXPECT_EQ(SlotAt(3), 2);

    std::uint8_t before[256];
    std::memcpy(before, BootUtils::m_records, sizeof before);
    BootUtils::FixupBootRecords(32);  // out of range: unchanged
    EXPECT_EQ(std::memcmp(before, BootUtils::m_records, sizeof before), 0);
}

TEST_F(BootOrderTest, AddControllerToBootRecords)
{
    BootUtils::m_bRecordsValid = true;  // a 256-byte table of zeros
    EXPECT_EQ(BootUtils::AddControllerToBootRecords(0x0E11FFFF, 3, 0xAA, 0xBB), 0);
    const std::uint8_t expected[8] = {0x0E, 0x11, 0xFF, 0xFF, 3, 0xAA, 0xBB, 1};
    EXPECT_EQ(std::memcmp(BootUtils::m_records, expected, 8), 0);

    LoadRecords(3);
    EXPECT_EQ(BootUtils::AddControllerToBootRecords(77, 9, 0, 0), 3);
    EXPECT_EQ(SlotAt(3), 9);

    LoadRecords(32);
    std::uint8_t before[256];
    std::memcpy(before, BootUtils::m_records, sizeof before);
    EXPECT_EQ(BootUtils::AddControllerToBootRecords(77, 9, 0, 0), 0xFFFF);
    EXPECT_EQ(std::memcmp(before, BootUtils::m_records, sizeof before), 0);
}

// A BIOS window with "$IPL" at `offset` and the given 16-byte entries.
std::vector<std::uint8_t> Window(std::size_t offset, const std::vector<std::vector<std::uint8_t>>& entries)
{
    std::vector<std::uint8_t> window(0x10000, 0);
    std::memcpy(window.data() + offset, "$IPL", 4);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const std::size_t at = offset + 4 + 16 * k;
        std::memcpy(window.data() + at, entries[k].data(), std::min<std::size_t>(16, window.size() - at));
    }
    return window;
}

std::vector<std::uint8_t> Entry(std::uint16_t type, std::uint16_t text, std::uint8_t deviceFunction,
                                std::uint8_t bus)
{
    std::vector<std::uint8_t> entry(16, 0);
    entry[0] = static_cast<std::uint8_t>(type);
    entry[1] = static_cast<std::uint8_t>(type >> 8);
    entry[8] = static_cast<std::uint8_t>(text);
    entry[9] = static_cast<std::uint8_t>(text >> 8);
    entry[10] = deviceFunction;
    entry[11] = bus;
    return entry;
}

TEST_F(BootOrderTest, IPLTableIsReadFromTheBIOSWindow)
{
    std::vector<std::uint8_t> window =
        Window(0x100, {Entry(2, 0x400, 0x0D, 0x0A), Entry(0x0110, 0x410, 0x07, 1), Entry(0x42, 0xFFFE, 0, 0)});
    std::memcpy(window.data() + 0x400, "Hard disk", 10);
    std::memcpy(window.data() + 0x410, "Array", 6);
    window[0xFFFE] = 'Z';
    window[0xFFFF] = 'Y';  // no terminator before the window ends
    platform.SetPhysicalMemory(0xF0000, window);

    IPLTable table;
    table.Init();
    ASSERT_EQ(table.count(), 3u);
    EXPECT_EQ(table[0].deviceType, 2);
    EXPECT_EQ(table[0].bus, 0x0A);
    EXPECT_EQ(table[0].device, 1);
    EXPECT_EQ(table[0].function, 1);  // only bits 0 and 1
    EXPECT_EQ(std::string(table[0].typeName), "ATTR_VALUE_BOOT_DEVICE_ORDER_HD");
    EXPECT_EQ(std::string(table[0].description), "Hard disk");
    EXPECT_EQ(std::string(table[1].typeName), "ATTR_VALUE_BOOT_DEVICE_ORDER_NRVCONTROLLER");  // low byte 10h
    EXPECT_EQ(std::string(table[1].description), "Array");
    EXPECT_EQ(std::string(table[2].typeName), "");  // 42h has no name
    EXPECT_EQ(std::string(table[2].description), "ZY");
    EXPECT_EQ(table[9].deviceType, 0x42);  // past the count: the last entry
}

TEST_F(BootOrderTest, IPLTableEdges)
{
    IPLTable empty;
    empty.Init();  // no /dev/mem contents at F0000h: unchanged
    EXPECT_EQ(empty.count(), 0u);
    EXPECT_EQ(empty[3].deviceType, 0);  // a default entry, added
    EXPECT_EQ(empty.count(), 1u);

    IPLTable late;
    late.Decode(Window(65520 - 3, {Entry(2, 0, 0, 0)}).data(), 0x10000);  // first entry at 65521
    EXPECT_EQ(late.count(), 0u);
    IPLTable fits;
    fits.Decode(Window(65520 - 4, {Entry(2, 0, 0, 0)}).data(), 0x10000);  // first entry at 65520
    EXPECT_EQ(fits.count(), 1u);
}

TEST_F(BootOrderTest, WithoutTheOrderVariableTheOrderIsEmpty)
{
    platform.SetPhysicalMemory(0xF0000, Window(0, {Entry(2, 0, 0, 0)}));
    EXPECT_TRUE(BootOrder::GetOrder().empty());
    EXPECT_EQ(BootOrder::m_WTJIPLTableLength, 0);
    EXPECT_EQ(BootOrder::m_systemIPLTable.count(), 1u);
    EXPECT_FALSE(BootOrder::SetFirstBootDevice("ATTR_VALUE_BOOT_DEVICE_ORDER_HD"));
}

TEST_F(BootOrderTest, OrderNamesAndFirstBootDevice)
{
    BootOrder::m_systemIPLTable.Decode(Window(0, {Entry(3, 0, 0, 0), Entry(2, 0, 0, 0), Entry(6, 0, 0, 0)}).data(),
                                       0x10000);
    const std::uint8_t order[16] = {0, 255, 2, 7, 1, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    std::memcpy(BootOrder::m_WTJIPLTable, order, sizeof order);
    BootOrder::m_WTJIPLTableLength = 5;
    BootOrder::m_bootDevicesTableValid = true;

    const Common::list<std::string> names = BootOrder::GetOrder();
    const std::vector<std::string> got(names.begin(), names.end());
    EXPECT_EQ(got, (std::vector<std::string>{"ATTR_VALUE_BOOT_DEVICE_ORDER_CDROM", "ATTR_VALUE_BOOT_DEVICE_ORDER_PXE",
                                             "ATTR_VALUE_BOOT_DEVICE_ORDER_PXE",  // 7: past the table, the last
                                             "ATTR_VALUE_BOOT_DEVICE_ORDER_HD"}));

    EXPECT_FALSE(BootOrder::SetFirstBootDevice("attr_value_boot_device_order_hd"));  // case-sensitive
    // "WJTIPL" cannot be written, but the order byte moved to the front first.
    EXPECT_FALSE(BootOrder::SetFirstBootDevice("ATTR_VALUE_BOOT_DEVICE_ORDER_HD"));
    const std::uint8_t moved[5] = {1, 0, 255, 2, 7};
    EXPECT_EQ(std::memcmp(BootOrder::m_WTJIPLTable, moved, 5), 0);
    EXPECT_FALSE(BootOrder::m_bootDevicesTableValid);
}

TEST_F(BootOrderTest, MemoryReadSeeksInTheBIOSAreaAndMapsElsewhere)
{
    std::vector<std::uint8_t> bytes(0x3000);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    }
    platform.SetPhysicalMemory(0xDF000, bytes);
    platform.SetPhysicalMemory(0x100000, std::vector<std::uint8_t>(0x1000, 0));

    struct Case {
        std::uint64_t address;
        std::uint64_t size;
        bool mapping;
    };
    for (const Case& c : {Case{0xE0000, 16, false}, Case{0xE0000, 16, true}, Case{0xDFFF8, 16, false},
                          Case{0xE1FF0, 16, false}, Case{0xDF123, 0x2000, false}}) {
        std::vector<std::uint8_t> got(c.size, 0xEE);
        ASSERT_TRUE(Core::SysMod::System::Memory::Read(c.address, got.data(), c.size, c.mapping)) << c.address;
        EXPECT_EQ(std::memcmp(got.data(), bytes.data() + (c.address - 0xDF000), c.size), 0) << c.address;
    }
    std::uint8_t byte;
    const std::uint64_t top = ~std::uint64_t{0};
    EXPECT_FALSE(Core::SysMod::System::Memory::Read(top, &byte, 2, false));  // wraps
    platform.Tree().Remove("/dev/mem");
    EXPECT_FALSE(Core::SysMod::System::Memory::Read(0xF0000, &byte, 1, false));
}

}  // namespace

}  // namespace BootOrderTest
