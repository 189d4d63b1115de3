// The server's SMBIOS tables as server and slot discovery find them: the
// EFI system table listing (either of its two places, or none, when the
// legacy BIOS area is scanned), the 64-bit and 32-bit entry points and the
// structure table, all read from the first megabyte of physical memory
// ("/dev/mem" of the fixed tree), whose bytes the input places; then the
// server's and its slots' attributes published from the structures.
//
// Promises checked: a table copied is at most MAX_TABLE_BYTES long; every
// structure the walk returns has its header, formatted area and string set
// inside the table, in table order; a string holds no NUL and fits the
// table; discovery hands over at most one server, and one slot for each
// system slot structure the walk finds.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "MemoryPlatform.h"
#include "command/CommandMod.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "core/tree/ModRoot.h"
#include "core/tree/ReenumeratePredicate.h"
#include "sim/platform/SimulatedPlatform.h"
#include "sim/platform/SmbiosImage.h"
#include "storage/devices/Server.h"
#include "storage/devices/Slot.h"
#include "storage/StorageMod.h"
#include "storage/discovery/host/DiscoverServer.h"
#include "storage/discovery/host/DiscoverSlot.h"
#include "storage/discovery/host/ServerSMBIOSInfoPublisher.h"

namespace ServerTables {

using namespace Fuzz;

namespace {

using DevicePtr = Common::shared_ptr<Core::Device>;
using Publisher = ServerSMBIOSInfoPublisher;

constexpr std::size_t MEMORY_BYTES = 0x100000;
const char* const LISTINGS[] = {"/sys/firmware/efi/systab", "/proc/efi/systab"};

MemoryPlatform& Fixed()
{
    static MemoryPlatform* platform = [] {
        Interface::CommandMod::InitializeModule(false);
        Interface::StorageMod::InitializeModule();
        // Only server and slot discovery, as a caller attaches them by name.
        DeviceOperationRegistry<Schema::ModRoot>::sm_operations.clear();
        DeviceOperationRegistry<Schema::ModRoot>::sm_operations.push_back(
            Core::Device::OperationPtr(new Operations::DiscoverServer()));
        DeviceOperationRegistry<Schema::Server>::sm_operations.clear();
        DeviceOperationRegistry<Schema::Server>::sm_operations.push_back(
            Core::Device::OperationPtr(new Operations::DiscoverSlot()));
        return &FixedTree([](Sim::SimulatedPlatform& simulated) {
            simulated.SetPhysicalMemory(0, std::vector<std::uint8_t>(MEMORY_BYTES, 0));
            simulated.Tree().AddFile(LISTINGS[0], "");
            simulated.Tree().AddFile(LISTINGS[1], "");
        });
    }();
    return *platform;
}

// Walks every structure of `type`, checking where each lies; returns how
// many there are.
unsigned Walk(Publisher& publisher, int type)
{
    unsigned count = 0;
    unsigned long long previous = 0;
    unsigned long long cursor = 0;
    while (unsigned char const* structure = publisher.FindTableEntry(type, cursor)) {
        FUZZ_CHECK(cursor > previous, "a walk that does not move on");
        previous = cursor;
        const std::size_t at = cursor - 1;
        const std::size_t length = publisher.tableLength();
        FUZZ_CHECK(structure[0] == type, "a structure of another type");
        FUZZ_CHECK(at + 4 <= length && at + structure[1] <= length, "a structure past the table's end");
        // The string set ends inside the table.
        std::size_t end = at + structure[1];
        while (end + 1 < length && !(structure[end - at] == 0 && structure[end - at + 1] == 0)) {
            ++end;
        }
        FUZZ_CHECK(end + 1 < length, "a structure whose strings run past the table's end");
        for (std::size_t offset : {std::size_t{4}, std::size_t{5}, std::size_t{0x19}}) {
            const std::string text = publisher.StructureString(structure, offset);
            FUZZ_CHECK(text.find('\0') == std::string::npos && text.size() < length, "a string that is not one");
        }
        ++count;
    }
    FUZZ_CHECK(cursor == 0, "a walk that ends with a position");
    return count;
}

void Run(Input& input)
{
    MemoryPlatform& platform = Fixed();
    const unsigned listing = input.Pick(3);
    const std::string listingText = input.Chunk();
    for (unsigned i = 0; i < 2; ++i) {
        if (listing == i + 1) {
            platform.Write(LISTINGS[i], listingText);
        } else {
            platform.Remove(LISTINGS[i]);
        }
    }
    std::string memory(MEMORY_BYTES, '\0');
    while (!input.AtEnd()) {
        const std::size_t address = input.Take<std::uint32_t>() % MEMORY_BYTES;
        const std::string bytes = input.Chunk();
        const std::size_t placed = std::min(bytes.size(), MEMORY_BYTES - address);
        memory.replace(address, placed, bytes, 0, placed);
    }
    platform.Write("/dev/mem", memory);

    unsigned slotStructures = 0;
    {
        Publisher publisher;
        FUZZ_CHECK(publisher.tableLength() <= Publisher::MAX_TABLE_BYTES, "a table over the limit was kept");
        FUZZ_CHECK(publisher.hasTable() || publisher.tableLength() == 0, "a length without a table");
        for (int type : {0, 1, 4}) {
            Walk(publisher, type);
        }
        slotStructures = Walk(publisher, 9);
    }

    DevicePtr const root = (new Schema::ModRoot())->getDevicePtr();
    root->Reenumerate(Core::Device::ReenumeratePredicate());
    const std::vector<DevicePtr> servers = root->childSnapshot();
    FUZZ_CHECK(servers.size() <= 1, "more than one server");
    for (const DevicePtr& server : servers) {
        FUZZ_CHECK(server->childSnapshot().size() <= slotStructures, "more slots than slot structures");
    }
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
    const auto bytes = [](const std::vector<std::uint8_t>& data) { return std::string(data.begin(), data.end()); };
    const std::vector<std::uint8_t> table = Sim::SmbiosTable({
        Sim::BiosInformation("SIMFIRM", "2.10", "03/04/2026"),
        Sim::SystemInformation("SIMBOXCO", "SIMSERVER 9", "v2", "SIMSN0001", "SKU-42", "SIMFAMILY"),
        Sim::ProcessorInformation(),
        Sim::ProcessorInformation(),
        Sim::SystemSlot("PCIe Slot 1", 0xA6, 4, 1, 0, 0x3B, 0x00),
        Sim::SystemSlot("PCIe Slot 2", 0xA6, 3, 2, 0, 0x5C, 0x08),
    });
    const std::vector<std::uint8_t> older = Sim::SmbiosTable({
        Sim::SystemInformation("SIMBOXCO", "SIMSERVER 1", "v1", "SIMSN0002", "", "", false),
    });
    const auto size = static_cast<std::uint32_t>(table.size());
    std::vector<std::string> seeds;
    // Found through either listing, by a 64-bit and a 32-bit entry point.
    seeds.push_back(Seed().Put<std::uint16_t>(1).Chunk("ACPI20=0x7000\nSMBIOS3=0x9000\n")
                        .Put<std::uint32_t>(0x9000).Chunk(bytes(Sim::EntryPoint64(0x80000, size, 3, 2)))
                        .Put<std::uint32_t>(0x80000).Chunk(bytes(table)).Bytes());
    seeds.push_back(Seed().Put<std::uint16_t>(2).Chunk("SMBIOS=0xA000\n")
                        .Put<std::uint32_t>(0xA000).Chunk(bytes(Sim::EntryPoint32(0x80000, static_cast<std::uint16_t>(size), 2, 6)))
                        .Put<std::uint32_t>(0x80000).Chunk(bytes(table)).Bytes());
    // Found in the legacy area: the 64-bit entry point, then a 32-bit one
    // to an older table after a legacy one.
    seeds.push_back(Seed().Put<std::uint16_t>(0).Chunk("")
                        .Put<std::uint32_t>(0xF0010).Chunk(bytes(Sim::EntryPoint64(0x80000, size, 3, 4)))
                        .Put<std::uint32_t>(0x80000).Chunk(bytes(table)).Bytes());
    seeds.push_back(Seed().Put<std::uint16_t>(0).Chunk("")
                        .Put<std::uint32_t>(0xF0000).Chunk(bytes(Sim::EntryPoint32(0x60000, static_cast<std::uint16_t>(older.size()), 2, 3)))
                        .Put<std::uint32_t>(0xF0020).Chunk(bytes(Sim::LegacyEntryPoint(0x60000, static_cast<std::uint16_t>(older.size()))))
                        .Put<std::uint32_t>(0x60000).Chunk(bytes(older)).Bytes());
    return seeds;
}

}  // namespace ServerTables
