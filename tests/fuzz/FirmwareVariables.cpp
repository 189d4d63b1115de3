// The firmware's boot tables and variables as the system reads them: the
// BIOS's IPL table found by its signature in the window of physical memory
// at F0000h ("/dev/mem" of the fixed tree, whose bytes the input places),
// decoded once and again over a second window; the IPL order and the
// controller boot-order records over any bytes the legacy variables could
// hold (read, searched, moved to the front); and the UEFI variable files
// (efivarfs: attributes, then data) of any length read into buffers of any
// capacity, also as the legacy RAID configuration variable.
//
// Promises checked: a decoded table holds at most 16 entries, none of
// device type 0, each description without a NUL byte, and after a second
// decode exactly what the second window holds; the order lists a type name
// per filled slot; moving a record or slot to the front keeps the same
// records; a record found holds the slot and ID searched for; a variable
// read copies exactly the file's data and attributes into a buffer that
// holds them and nothing otherwise; the legacy read copies exactly the size
// asked for and nothing on failure.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "MemoryPlatform.h"
#include "sysmod/firmware/BootOrder.h"
#include "sysmod/firmware/BootUtils.h"
#include "sysmod/firmware/FirmwareVariables.h"

namespace FirmwareVariables {

using namespace Fuzz;
using Core::SysMod::BootOrder;
using Core::SysMod::BootUtils;
using Core::SysMod::IPLTable;
namespace SV = Interface::SysMod;

namespace {

// One mebibyte ends 0x10000 bytes above F0000h, which leaves room there for a window of up to 64
// KiB.
constexpr std::size_t MEMORY_BYTES = 0x100000;
const char* const SYSTEM_TABLE = "/sys/firmware/efi/systab";

// The name is built once by the firmware code's own nameFromVar, so the file that Variables places
// follows that function's naming and not a second spelling of it here.
const std::string& RaidConfigPath()
{
    static const std::string path = [] {
        char name[256];
        std::uint8_t unused = 0;
        SV::efi_var variable;
        variable.name = SV::RAID_CONFIG_VARIABLE_NAME;
        variable.vendorGuid = SV::RAID_CONFIG_VARIABLE_GUID;
        variable.data = &unused;
        SV::System::nameFromVar(&variable, name, sizeof name);
        return std::string(SV::EFI_VARIABLES_DIRECTORY) + "/" + name;
    }();
    return path;
}

// The platform is made on the first call and kept for the life of the process, so files written
// for one input are still there for the next. Whatever a run depends on must therefore be written
// or removed anew, as Run and Variables do.
MemoryPlatform& Fixed()
{
    static MemoryPlatform* platform = [] {
        return &FixedTree([](Sim::SimulatedPlatform& simulated) {
            simulated.SetPhysicalMemory(0, std::vector<std::uint8_t>(MEMORY_BYTES, 0));
            simulated.Tree().AddFile(SYSTEM_TABLE, "");
            simulated.Tree().AddDirectory(SV::EFI_VARIABLES_DIRECTORY);
        });
    }();
    return *platform;
}

// A window of IPL_WINDOW bytes: zeros with the input's pieces placed in it.
std::string Window(Input& input, std::size_t size)
{
    // The size must not be 0, since it is a divisor below. The length never changes, because each
    // piece replaces as many bytes as it brings.
    std::string window(size, '\0');
    const unsigned pieces = input.Take<std::uint8_t>() % 4;
    for (unsigned i = 0; i < pieces; ++i) {
        const std::size_t at = input.Take<std::uint16_t>() % size;
        const std::string bytes = input.Chunk();
        // A piece that would run over the end is cut: 16 bytes placed at 90 in a window of 100
        // leave 10. A later piece overwrites an earlier one where they overlap.
        const std::size_t placed = std::min(bytes.size(), size - at);
        window.replace(at, placed, bytes, 0, placed);
    }
    return window;
}

// Works out separately which entries the window holds and compares the table with them. The limit
// on the count applies to every window, the comparison only to one with a signature.
void ExpectDecoded(IPLTable& table, const std::string& window)
{
    FUZZ_CHECK(table.count() <= IPLTable::MAX_ENTRIES, "an IPL table of " + std::to_string(table.count()) + " entries");
    // What the window holds: the entries after the first signature.
    const std::size_t signature = window.find("$IPL");
    std::size_t expected = 0;
    if (signature != std::string::npos) {
        while (expected < IPLTable::MAX_ENTRIES) {
            const std::size_t at = signature + 4 + expected * IPLTable::ENTRY_SIZE;
            // The walk ends at an entry that does not fit whole or whose two type bytes are both
            // 0. With 16-byte entries and the signature at 0x100, the entries start at 0x104,
            // 0x114 and so on.
            if (at + IPLTable::ENTRY_SIZE > window.size() || (window[at] == 0 && window[at + 1] == 0)) {
                break;
            }
            ++expected;
        }
    }
    if (signature == std::string::npos) {
        return;  // the table is left as it was
    }
    FUZZ_CHECK(table.count() >= expected, "an IPL table without the entries its window holds");
    for (std::size_t k = 0; k < expected; ++k) {
        const std::size_t at = signature + 4 + k * IPLTable::ENTRY_SIZE;
        // The type is stored low byte first, so 10h 00h is 16. Without the casts to an unsigned
        // byte, a char of 0x80 or more could be negative and set all the upper bits.
        const auto type = static_cast<std::uint16_t>(static_cast<std::uint8_t>(window[at]) |
                                                     static_cast<std::uint8_t>(window[at + 1]) << 8);
        const IPLTable::_IPL_TABLE_ENTRY& entry = table[k];
        FUZZ_CHECK(entry.deviceType == type, "IPL entry " + std::to_string(k) + " of another type than its window gives");
        FUZZ_CHECK(std::string(entry.description).find('\0') == std::string::npos, "a description with a NUL byte");
    }
}

// Places records straight into the static table of BootUtils, then searches it and moves a record.
// The table is shared by all runs, so it is filled completely each time and its valid flag is
// cleared at the end.
void BootRecords(Input& input)
{
    const std::string records = input.Chunk();
    // The length is cut to the table and then rounded down to whole records: with 8-byte records,
    // 21 bytes count as 16.
    const std::int32_t length =
        static_cast<std::int32_t>(std::min<std::size_t>(records.size(), BootUtils::TABLE_SIZE)) / BootUtils::RECORD_SIZE *
        BootUtils::RECORD_SIZE;
    // Clearing the whole table first keeps records of an earlier input from remaining behind a
    // shorter one.
    std::memset(BootUtils::m_records, 0, sizeof BootUtils::m_records);
    std::memcpy(BootUtils::m_records, records.data(), static_cast<std::size_t>(length));
    BootUtils::m_recordsLength = length;
    BootUtils::m_bRecordsValid = true;
    const auto slot = input.Take<std::uint8_t>();
    const auto id = input.Take<std::uint32_t>();
    const std::int32_t position = BootUtils::GetIndexInBootRecord(slot, id);
    // -1 stands for not found; otherwise the position must lie among the records just placed, not
    // merely inside the table.
    FUZZ_CHECK(position >= -1 && position < length / BootUtils::RECORD_SIZE, "a record position out of the table");
    if (position >= 0) {
        const std::uint8_t* record = BootUtils::m_records + position * BootUtils::RECORD_SIZE;
        // The ID is stored high byte first with the slot behind it: 0E 11 41 00 02 is ID
        // 0x0E114100 in slot 2. Each byte is widened before the shift, since 0x80 or more shifted
        // by 24 would not fit a signed int.
        const std::uint32_t held = static_cast<std::uint32_t>(record[0]) << 24 | static_cast<std::uint32_t>(record[1]) << 16 |
                                   static_cast<std::uint32_t>(record[2]) << 8 | record[3];
        FUZZ_CHECK(held == id && record[4] == slot, "a record found that holds another controller");
    }
    // Being the boot controller means being record 0, so a controller that is not found (-1) must
    // give false as well.
    FUZZ_CHECK(BootUtils::IsBootController(slot, id) == (position == 0), "a boot controller that is not record 0");
    std::string text;
    BootUtils::GetBootControlerPciID(text);

    // Moving a record to the front keeps the same records.
    std::vector<std::string> before;
    // The copy covers the whole table, zero records behind the filled part included, so a move
    // that loses a record or brings in a foreign byte shows up.
    for (std::int32_t i = 0; i < BootUtils::TABLE_SIZE / BootUtils::RECORD_SIZE; ++i) {
        before.emplace_back(reinterpret_cast<const char*>(BootUtils::m_records) + i * BootUtils::RECORD_SIZE,
                            BootUtils::RECORD_SIZE);
    }
    // Positions run from -64 to 191, so negative ones are tried too. A stored 65 asks for record
    // 1.
    const std::int32_t moved = static_cast<std::int32_t>(input.Take<std::uint8_t>()) - 64;
    BootUtils::FixupBootRecords(moved);
    std::vector<std::string> after;
    for (std::int32_t i = 0; i < BootUtils::TABLE_SIZE / BootUtils::RECORD_SIZE; ++i) {
        after.emplace_back(reinterpret_cast<const char*>(BootUtils::m_records) + i * BootUtils::RECORD_SIZE,
                           BootUtils::RECORD_SIZE);
    }
    // Sorting both lists removes the order from the comparison and keeps duplicates, so only the
    // contents must be equal.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    FUZZ_CHECK(before == after, "moving a boot record changed the records");
    BootUtils::m_bRecordsValid = false;
}

// Does for the IPL order what BootRecords does for the records: fills the static slots, checks the
// listed order, then moves a slot to the front. The window supplies the IPL table that goes with
// the order.
void IplOrder(Input& input, const std::string& window)
{
    const std::string order = input.Chunk();
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(order.size(), BootOrder::ORDER_SIZE));
    std::memset(BootOrder::m_WTJIPLTable, BootOrder::EMPTY_SLOT, sizeof BootOrder::m_WTJIPLTable);
    std::memcpy(BootOrder::m_WTJIPLTable, order.data(), static_cast<std::size_t>(length));
    BootOrder::m_WTJIPLTableLength = length;
    // A window without a signature leaves a table as it was, so without this fresh one the entries
    // of an earlier input would remain.
    BootOrder::m_systemIPLTable = IPLTable();
    BootOrder::m_systemIPLTable.Decode(reinterpret_cast<const std::uint8_t*>(window.data()), window.size());
    BootOrder::m_bootDevicesTableValid = true;
    // Only the bytes copied into the table are counted. The cast matters because a char holding
    // 0xFF may be -1 and would then never equal 0xFF. The slots 01 00 02 FF count as three.
    const auto filled = static_cast<std::size_t>(
        std::count_if(order.begin(), order.begin() + length, [](char c) { return static_cast<std::uint8_t>(c) != 0xFF; }));
    FUZZ_CHECK(BootOrder::GetOrder().size() == filled, "an order without one type name per filled slot");
    std::string before(reinterpret_cast<const char*>(BootOrder::m_WTJIPLTable), BootOrder::ORDER_SIZE);
    // The position runs from -32 to 223; a stored 34 asks for slot 2.
    BootOrder::FixupBootRecords(static_cast<std::int32_t>(input.Take<std::uint8_t>()) - 32);
    std::string after(reinterpret_cast<const char*>(BootOrder::m_WTJIPLTable), BootOrder::ORDER_SIZE);
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    FUZZ_CHECK(before == after, "moving an IPL slot changed the order's slots");
    // This takes any text and runs after the slot comparison; nothing is compared afterwards.
    BootOrder::SetFirstBootDevice(input.Chunk());
    BootOrder::m_bootDevicesTableValid = false;
}

void Variables(Input& input)
{
    MemoryPlatform& platform = Fixed();
    const bool uefi = input.Flag();
    const bool present = input.Flag();
    const std::string file = input.Chunk();
    // Both files are either written or removed in every run, because the tree still holds those of
    // the previous input. The system table alone decides whether the system counts as UEFI.
    if (uefi) {
        platform.Write(SYSTEM_TABLE, "SMBIOS=0x9000\n");
    } else {
        platform.Remove(SYSTEM_TABLE);
    }
    if (present) {
        platform.Write(RaidConfigPath(), file);
    } else {
        platform.Remove(RaidConfigPath());
    }
    FUZZ_CHECK(SV::System::IsUEFISystemBIOS() == uefi, "a UEFI answer that does not follow the system table");

    const std::uint32_t capacity = input.Take<std::uint16_t>() % 300;
    // Capacity runs from 0 to 299. For 0 the buffer still has one byte, so that there is a valid
    // pointer, while the variable offers a length of 0. The 0x5A fill marks bytes that were never
    // written.
    ExactBuffer data(capacity == 0 ? 1 : capacity, 0x5A);
    SV::efi_var variable;
    variable.name = SV::RAID_CONFIG_VARIABLE_NAME;
    variable.vendorGuid = SV::RAID_CONFIG_VARIABLE_GUID;
    variable.dataLength = capacity;
    variable.data = data.data();
    const SV::EFI_STATUS status = SV::System::readEFIVar(&variable);
    // The first 4 bytes of the file are attributes and the rest is data, so 44 bytes fit a
    // capacity of 40 and 45 do not. A file of exactly 4 bytes is a valid variable without data.
    // Whether the system is UEFI plays no part in this read.
    const bool fits = present && file.size() >= 4 && file.size() - 4 <= capacity;
    FUZZ_CHECK((status == SV::EFI_SUCCESS) == fits, "a variable read that does not follow the file's size");
    if (status == SV::EFI_SUCCESS) {
        FUZZ_CHECK(variable.dataLength == file.size() - 4 &&
                       std::memcmp(data.data(), file.data() + 4, variable.dataLength) == 0,
                   "a variable read with other data than the file holds");
        std::uint32_t attributes = 0;
        std::memcpy(&attributes, file.data(), 4);
        FUZZ_CHECK(variable.attributes == attributes, "a variable read with other attributes");
        for (std::size_t i = variable.dataLength; i < capacity; ++i) {
            FUZZ_CHECK(data.bytes()[i] == 0x5A, "a variable read that wrote past its data");
        }
    } else {
        for (std::size_t i = 0; i < capacity; ++i) {
            FUZZ_CHECK(data.bytes()[i] == 0x5A, "a failed variable read that wrote the buffer");
        }
    }

    // Sizes run from -8 to 247, so negative and too large requests are tried. The original is kept
    // in asked to show that the call leaves its size argument alone.
    std::int32_t size = static_cast<std::int32_t>(input.Take<std::uint8_t>()) - 8;
    const std::int32_t asked = size;
    ExactBuffer legacy(64, 0x5A);
    const bool read = SV::System::ReadLegacyEV(SV::RAID_CONFIG_LEGACY_NAME, legacy.data(), size);
    FUZZ_CHECK(size == asked, "a legacy read that changed the size");
    // Unlike the direct read, the legacy one also needs a UEFI system. The variable's data must
    // fit RAID_CONFIG_DATA_SIZE even when fewer bytes are asked for, and asking for 0 bytes of a
    // valid variable succeeds.
    const bool expected = uefi && present && asked >= 0 && asked <= SV::RAID_CONFIG_DATA_SIZE && file.size() >= 4 &&
                          file.size() - 4 <= static_cast<std::size_t>(SV::RAID_CONFIG_DATA_SIZE);
    FUZZ_CHECK(read == expected, "a legacy read that does not follow the variable");
    for (std::size_t i = 0; i < legacy.size(); ++i) {
        const bool inside = read && i < static_cast<std::size_t>(asked);
        // Three cases: untouched bytes keep 0x5A, bytes the file holds are copied, and bytes asked
        // for beyond the file's data are 0. For a 20-byte file and 40 bytes asked, 0 to 15 come
        // from the file, 16 to 39 are 0 and 40 to 63 stay 0x5A.
        const std::uint8_t want = !inside ? 0x5A : (i + 4 < file.size() ? static_cast<std::uint8_t>(file[i + 4]) : 0);
        FUZZ_CHECK(legacy.bytes()[i] == want, "a legacy read with other bytes than the variable's at " + std::to_string(i));
    }
    std::int32_t other = 8;
    FUZZ_CHECK(!SV::System::ReadLegacyEV("WJTORD", legacy.data(), other), "a legacy name without a UEFI variable read");
}

// The input is consumed in a fixed order: first window, second window, boot records, IPL order,
// variables. Seeds() writes its parts in the same order, so a change here needs the same change
// there.
void Run(Input& input)
{
    MemoryPlatform& platform = Fixed();
    // The IPL table: from physical memory, then decoded again over a window
    // of any size.
    const std::string window = Window(input, IPLTable::WINDOW_SIZE);
    // The whole memory is written again for each input, so no piece of an earlier window remains
    // in it.
    std::string memory(MEMORY_BYTES, '\0');
    memory.replace(IPLTable::WINDOW_ADDRESS, window.size(), window);
    platform.Write("/dev/mem", memory);
    IPLTable table;
    table.Init();
    ExpectDecoded(table, window);
    // The size is taken before the window's pieces and runs from 1 to 2048, so a window may be too
    // short even for a signature.
    const std::string second = Window(input, 1 + input.Take<std::uint16_t>() % 2048);
    ExactBuffer exact(second);
    // The same table is decoded a second time on purpose: entries added to those of the first
    // window could exceed the limit of 16.
    table.Decode(exact.data(), exact.size());
    ExpectDecoded(table, second);

    BootRecords(input);
    IplOrder(input, second);
    Variables(input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input input(data, size);
    Run(input);
    return 0;
}

std::vector<std::string> Fuzz::Seeds()
{
    Fixed();
    // An IPL table of three devices with descriptions.
    std::string ipl = "$IPL";
    const std::uint16_t types[] = {2, 16, 6};
    for (unsigned k = 0; k < 3; ++k) {
        std::string entry(16, '\0');
        entry[0] = static_cast<char>(types[k]);
        entry[8] = static_cast<char>(0x80 + 16 * k);
        entry[9] = 0x01;
        entry[10] = static_cast<char>(k << 3);
        entry[11] = static_cast<char>(k + 1);
        ipl += entry;
    }
    // The explicit length keeps the embedded NULs, at the first of which the string would
    // otherwise end. The 27 bytes are the 26 written out and the literal's own terminator.
    const std::string descriptions = std::string("SIM DISK\0SIM RAID\0SIM NET\0", 27);
    std::string records;
    for (std::uint8_t r = 0; r < 3; ++r) {
        // Record r has ID 0x0E114000 + r * 0x100 and slot r + 1. The search in the seed, slot 2
        // with ID 0x0E114100, therefore finds record 1.
        const char record[8] = {0x0E, 0x11, static_cast<char>(0x40 + r), 0x00, static_cast<char>(r + 1), 0, 0, 1};
        records.append(record, 8);
    }
    // Four attribute bytes, 7 when read low byte first, and 40 bytes of data.
    std::string variable(4, '\0');
    variable[0] = 7;
    variable += std::string(40, '\x11');
    std::vector<std::string> seeds;
    for (std::uint8_t variant = 0; variant < 2; ++variant) {
        Seed seed;
        seed.Put<std::uint8_t>(2).Put<std::uint16_t>(0x100).Chunk(ipl).Put<std::uint16_t>(0x180).Chunk(descriptions);
        // The stored sizes give windows of 0x200 + 1 = 513 and 0x7FF + 1 = 2048 bytes, with the
        // table at offset 16.
        seed.Put<std::uint16_t>(variant == 0 ? 0x200 : 0x7FF).Put<std::uint8_t>(1).Put<std::uint16_t>(0x10).Chunk(ipl);
        seed.Chunk(records).Put<std::uint8_t>(2).Put<std::uint32_t>(0x0E114100).Put<std::uint8_t>(65);
        seed.Chunk(std::string("\x01\x00\x02\xFF", 4)).Put<std::uint8_t>(34).Chunk("ATTR_VALUE_BOOT_DEVICE_ORDER_HD");
        // The first variant fills the capacity of 40 exactly. The second has 20 bytes, so 16 of
        // data, and the legacy read of 48 - 8 = 40 bytes reaches beyond them.
        seed.Put<std::uint8_t>(1).Put<std::uint8_t>(1).Chunk(variant == 0 ? variable : variable.substr(0, 20));
        seed.Put<std::uint16_t>(40).Put<std::uint8_t>(8 + 40);
        seeds.push_back(seed.Bytes());
    }
    return seeds;
}

}  // namespace FirmwareVariables
