// Server and slot discovery from SMBIOS tables in the simulated platform's
// physical memory, found through an EFI system table listing or in the
// legacy BIOS area.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "core/MIRTModVocabulary.h"
#include "common/text/Concat.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "core/tree/ModRoot.h"
#include "core/tree/ReenumeratePredicate.h"
#include "sim/platform/SimulatedPlatform.h"
#include "sim/platform/SmbiosImage.h"
#include "storage/devices/Server.h"
#include "storage/devices/Slot.h"
#include "storage/discovery/host/DiscoverServer.h"
#include "storage/discovery/host/DiscoverSlot.h"
#include "storage/discovery/host/ServerSMBIOSInfoPublisher.h"
#include "storage/vocabulary/ServerVocabulary.h"
#include "storage/vocabulary/SlotVocabulary.h"

namespace ServerDiscoveryTest {

namespace {

namespace SV = Interface::StorageMod::Server;
namespace SL = Interface::StorageMod::Slot;
using Bytes = std::vector<std::uint8_t>;
using DevicePtr = Common::shared_ptr<Core::Device>;
using RootOperations = DeviceOperationRegistry<Schema::ModRoot>;
using ServerOperations = DeviceOperationRegistry<Schema::Server>;

constexpr std::uint64_t TABLE_A = 0x100000;
constexpr std::uint64_t TABLE_B = 0x110000;

std::string valueOf(DevicePtr const& device, char const* name)
{
    return device->hasAttribute(name) ? device->getValueFor(name) : "<absent>";
}

// A machine whose physical memory holds the first megabyte (zeros) and
// whatever the test places; the server operations attached to the root
// and to servers, as a caller that wants them attaches them by name.
struct SmbiosMachine {
    SmbiosMachine() : savedRoot(RootOperations::sm_operations), savedServer(ServerOperations::sm_operations)
    {
        sim.SetPhysicalMemory(0, Bytes(0x100000, 0));
        RootOperations::sm_operations.clear();
        RootOperations::sm_operations.push_back(Core::Device::OperationPtr(new Operations::DiscoverServer()));
        ServerOperations::sm_operations.clear();
        ServerOperations::sm_operations.push_back(Core::Device::OperationPtr(new Operations::DiscoverSlot()));
    }
    ~SmbiosMachine()
    {
        RootOperations::sm_operations = savedRoot;
        ServerOperations::sm_operations = savedServer;
    }

    void place(std::uint64_t address, Bytes const& bytes) { sim.SetPhysicalMemory(address, bytes); }

    // The server below the root after one re-enumeration; null when none.
    DevicePtr discover()
    {
        Core::Device::ResultList const results = root->Reenumerate(Core::Device::ReenumeratePredicate());
        for (Core::OperationReturn const& result : results) {
            EXPECT_TRUE(static_cast<bool>(result));
        }
        std::vector<DevicePtr> const children = root->childSnapshot();
        EXPECT_LE(children.size(), 1u);
        return children.empty() ? DevicePtr() : children.front();
    }

    Sim::SimulatedPlatform sim;
    DevicePtr root = (new Schema::ModRoot())->getDevicePtr();
    Core::OperationRegistry::OperationList savedRoot, savedServer;
};

// A table that names its product, so a test sees which table was read.
Bytes tableOf(std::string const& product)
{
    return Sim::SmbiosTable({Sim::BiosInformation("FIRMCO", "1.0", "01/02/2030"),
                             Sim::SystemInformation("BOXMAKER", product, "v1", "SN1")});
}

// Tables "ALPHA" at TABLE_A and "BETA" at TABLE_B, with a 64-bit entry
// point (version 3.2) to A at 9000h and a 32-bit one (2.8) to B at A000h.
void placeBothTables(SmbiosMachine& machine)
{
    Bytes const alpha = tableOf("ALPHA");
    Bytes const beta = tableOf("BETA");
    machine.place(TABLE_A, alpha);
    machine.place(TABLE_B, beta);
    machine.place(0x9000, Sim::EntryPoint64(TABLE_A, static_cast<std::uint32_t>(alpha.size()), 3, 2));
    machine.place(0xA000, Sim::EntryPoint32(TABLE_B, static_cast<std::uint16_t>(beta.size()), 2, 8));
}

std::string productOf(DevicePtr const& server)
{
    return server ? valueOf(server, SV::ATTR_NAME_PRODUCT_NAME) + " " + valueOf(server, SV::ATTR_NAME_SMBIOS_VERSION)
                  : "no server";
}

TEST(ServerDiscovery, EntryPointNamedByTheEfiSystemTable)
{
    struct Case {
        char const* what;
        std::vector<std::string> lines;
        char const* expected;
    } const cases[] = {
        {"SMBIOS3 before SMBIOS", {"ACPI20=0x7000", "SMBIOS3=0x9000", "SMBIOS=0xA000"}, "ALPHA 3.2"},
        {"SMBIOS alone", {"ACPI=0x7000", "SMBIOS=0xA000"}, "BETA 2.8"},
        {"SMBIOS3 naming a 32-bit entry point", {"SMBIOS3=0xA000"}, "BETA 2.8"},
        {"the first key found, whatever it names", {"SMBIOS3=0x8000", "SMBIOS=0xA000"}, "no server"},
        {"keys that only contain the name, a line without =",
         {"SMBIOS30=0x9000", "XSMBIOS=0x9000", "SMBIOS3", "SMBIOS=0xA000"}, "BETA 2.8"},
        {"decimal", {"SMBIOS=40960"}, "BETA 2.8"},
        {"octal", {"SMBIOS=0120000"}, "BETA 2.8"},
        {"no SMBIOS key: the legacy area is not scanned", {"ACPI20=0x7000"}, "no server"},
    };
    for (Case const& c : cases) {
        SmbiosMachine machine;
        placeBothTables(machine);
        machine.place(0xF0000, Sim::EntryPoint64(TABLE_A, 0x100, 3, 4));
        Sim::SetEfiSystemTable(machine.sim, c.lines);
        EXPECT_EQ(productOf(machine.discover()), c.expected) << c.what;
    }

    // The older listing, when the first is absent.
    SmbiosMachine machine;
    placeBothTables(machine);
    machine.sim.Tree().AddFile("/proc/efi/systab", "SMBIOS=0xA000\n");
    EXPECT_EQ(productOf(machine.discover()), "BETA 2.8");
}

TEST(ServerDiscovery, EntryPointFoundInTheLegacyBiosArea)
{
    Bytes const alpha = tableOf("ALPHA");
    Bytes const beta = tableOf("BETA");
    auto const size = static_cast<std::uint32_t>(alpha.size());
    struct Placed {
        std::uint64_t address;
        Bytes bytes;
    };
    struct Case {
        char const* what;
        std::vector<Placed> entries;
        char const* expected;
    } const cases[] = {
        {"a 64-bit entry point", {{0xF0010, Sim::EntryPoint64(TABLE_A, size, 3, 0)}}, "ALPHA 3.0"},
        {"the last place one fits", {{0xFFFE0, Sim::EntryPoint64(TABLE_A, size, 3, 0)}}, "ALPHA 3.0"},
        {"off the 16-byte boundaries", {{0xF0018, Sim::EntryPoint64(TABLE_A, size, 3, 0)}}, "no server"},
        {"64-bit before 32-bit, wherever they are",
         {{0xF0000, Sim::EntryPoint32(TABLE_B, 0x80, 2, 7)}, {0xF8000, Sim::EntryPoint64(TABLE_A, size, 3, 1)}},
         "ALPHA 3.1"},
        {"a 32-bit entry point", {{0xF0020, Sim::EntryPoint32(TABLE_B, 0x80, 2, 7)}}, "BETA 2.7"},
        {"a table over 1 MiB is passed over",
         {{0xF0000, Sim::EntryPoint64(TABLE_B, 0x200000, 3, 0)}, {0xF0040, Sim::EntryPoint64(TABLE_A, size, 3, 3)}},
         "ALPHA 3.3"},
        {"the legacy anchor first ends the scan",
         {{0xF0000, Sim::LegacyEntryPoint(TABLE_B, 0x80)}, {0xF0100, Sim::EntryPoint32(TABLE_B, 0x80, 2, 7)}},
         "no server"},
        {"nothing", {}, "no server"},
    };
    for (Case const& c : cases) {
        SmbiosMachine machine;
        machine.place(TABLE_A, alpha);
        machine.place(TABLE_B, beta);
        for (Placed const& entry : c.entries) {
            machine.place(entry.address, entry.bytes);
        }
        EXPECT_EQ(productOf(machine.discover()), c.expected) << c.what;
    }

    // Physical memory that cannot be read: no server, and success.
    SmbiosMachine machine;
    machine.place(0xF0010, Sim::EntryPoint64(TABLE_A, size, 3, 0));
    machine.sim.FailPath("/dev/mem", EACCES);
    EXPECT_EQ(productOf(machine.discover()), "no server");
}

TEST(ServerDiscovery, IdentityOfTheServer)
{
    SmbiosMachine machine;
    Sim::SmbiosStructure const bios = Sim::BiosInformation("FIRMCO", "", "03/04/2031");  // no version string
    Bytes const table = Sim::SmbiosTable({bios,
                                          Sim::SystemInformation("BOXMAKER", "RACKBOX 9", "rev B", "SN-0042",
                                                                 "SKU-7", "Rack family"),
                                          Sim::ProcessorInformation(), Sim::ProcessorInformation(),
                                          Sim::SystemInformation("SECOND", "IGNORED", "", ""),
                                          Sim::ProcessorInformation()});
    machine.place(TABLE_A, table);
    machine.place(0xF0000, Sim::EntryPoint64(TABLE_A, static_cast<std::uint32_t>(table.size()), 3, 5));
    DevicePtr const server = machine.discover();
    ASSERT_TRUE(server);
    EXPECT_EQ(server->toString(), "SERVER:RACKBOX 9");
    std::vector<std::string> attributes;
    for (char const* name :
         {SV::ATTR_NAME_SMBIOS_VERSION, SV::ATTR_NAME_BIOS_VENDOR, SV::ATTR_NAME_BIOS_VERSION,
          SV::ATTR_NAME_BIOS_RELEASE_DATE, SV::ATTR_NAME_PRODUCT_MANUFACTURER, SV::ATTR_NAME_PRODUCT_NAME,
          SV::ATTR_NAME_PRODUCT_VERSION, SV::ATTR_NAME_PRODUCT_SERIAL_NUMBER, SV::ATTR_NAME_PRODUCT_SKU,
          SV::ATTR_NAME_PRODUCT_FAMILY, SV::ATTR_NAME_PROCESSOR_SOCKETS}) {
        attributes.push_back(valueOf(server, name));
    }
    EXPECT_EQ(attributes, (std::vector<std::string>{"3.5", "FIRMCO", "<absent>", "03/04/2031", "BOXMAKER",
                                                    "RACKBOX 9", "rev B", "SN-0042", "SKU-7", "Rack family", "3"}));

    // Tables whose details differ.
    struct Case {
        char const* what;
        std::vector<Sim::SmbiosStructure> structures;
        std::size_t cut;  // bytes taken off the end of the table
        char const* identity;
        char const* sku;
        char const* sockets;
    } const cases[] = {
        // Its string set holds 02h where a 2.4 structure's SKU byte would be.
        {"a 2.0 system structure: no SKU and family bytes",
         {Sim::SystemInformation("M", "OLDBOX", "VERSION", "\x02X", "", "", false), Sim::ProcessorInformation()},
         0, "SERVER:OLDBOX", "<absent>", "1"},
        {"no system structure", {Sim::BiosInformation("FIRMCO", "1", "d")}, 0, "SERVER:", "<absent>", "<absent>"},
        {"a structure running past the table ends the walk",
         {Sim::SystemInformation("BOXMAKER", "CUTBOX", "v", "s", "SKU", "F"), Sim::ProcessorInformation(),
          Sim::SmbiosStructure{4, Bytes(0x16, 0), {"socket text"}}},
         3, "SERVER:CUTBOX", "SKU", "1"},
    };
    for (Case const& c : cases) {
        SmbiosMachine other;
        Bytes bytes = Sim::SmbiosTable(c.structures);
        bytes.resize(bytes.size() - c.cut);
        other.place(TABLE_A, bytes);
        other.place(0xF0000, Sim::EntryPoint64(TABLE_A, static_cast<std::uint32_t>(bytes.size()), 3, 0));
        DevicePtr const found = other.discover();
        ASSERT_TRUE(found) << c.what;
        EXPECT_EQ(found->toString(), c.identity) << c.what;
        EXPECT_EQ(valueOf(found, SV::ATTR_NAME_PRODUCT_SKU), c.sku) << c.what;
        EXPECT_EQ(valueOf(found, SV::ATTR_NAME_PROCESSOR_SOCKETS), c.sockets) << c.what;
    }
}

TEST(ServerDiscovery, SlotsAndASecondPass)
{
    SmbiosMachine machine;
    Sim::SmbiosStructure const nameless = Sim::SystemSlot("", 0xA5, 3, 9, 0, 0x40, 0x08);  // string number 0
    Sim::SmbiosStructure old = Sim::SystemSlot("OLD SLOT", 0x06, 4, 7, 0, 0, 0);
    old.fields.resize(0x0D - 4);  // a 2.1 slot: no segment, bus, device
    Bytes const table = Sim::SmbiosTable({Sim::SystemInformation("M", "SLOTBOX", "", ""),
                                          Sim::SystemSlot("PCIE SLOT 1", 0xB6, 4, 1, 0x0001, 0x3B, 0x10),
                                          Sim::SystemSlot("PCIE SLOT 2", 0xB6, 3, 2, 0, 0x5E, 0x00), nameless, old});
    machine.place(TABLE_A, table);
    machine.place(0xF0000, Sim::EntryPoint64(TABLE_A, static_cast<std::uint32_t>(table.size()), 3, 0));
    DevicePtr const server = machine.discover();
    ASSERT_TRUE(server);
    auto describe = [](DevicePtr const& slot) {
        std::string text = slot->toString();
        for (char const* name : {SL::ATTR_NAME_SLOT_DESIGNATION, SL::ATTR_NAME_SLOT_IN_USE, SL::ATTR_NAME_SLOT_TYPE,
                                 SL::ATTR_NAME_SLOT_ID, SL::ATTR_NAME_SLOT_BUS, SL::ATTR_NAME_SLOT_DEVICE_FUNCTION,
                                 SL::ATTR_NAME_SLOT_SEGMENT_NUMBER}) {
            Common::Append(text, {" ", valueOf(slot, name)});
        }
        return text;
    };
    std::vector<DevicePtr> const slots = server->childSnapshot();
    std::vector<std::string> described;
    for (DevicePtr const& slot : slots) {
        described.push_back(describe(slot));
    }
    EXPECT_EQ(described,
              (std::vector<std::string>{
                  "Slot:PCIE SLOT 1 PCIE SLOT 1 ATTR_VALUE_SLOT_IN_USE_TRUE 182 1 59 16 1",
                  "Slot:PCIE SLOT 2 PCIE SLOT 2 ATTR_VALUE_SLOT_IN_USE_FALSE 182 2 94 0 0",
                  "Slot: <absent> ATTR_VALUE_SLOT_IN_USE_FALSE 165 9 64 8 0",
                  "Slot:OLD SLOT OLD SLOT ATTR_VALUE_SLOT_IN_USE_TRUE 6 7 <absent> <absent> <absent>",
              }));

    // A second pass keeps the server and its slots.
    DevicePtr const again = machine.discover();
    EXPECT_EQ(again.get(), server.get());
    std::vector<DevicePtr> const slotsAgain = again->childSnapshot();
    ASSERT_EQ(slotsAgain.size(), slots.size());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        EXPECT_EQ(slotsAgain[i].get(), slots[i].get());
    }
    EXPECT_EQ(valueOf(again, Interface::MIRTMod::Device::ATTR_NAME_UNIQUE_ID), "SERVER:SLOTBOX");
}

TEST(SmbiosTable, StructuresAndStrings)
{
    Sim::SmbiosStructure stringless = Sim::ProcessorInformation();
    Bytes const table = Sim::SmbiosTable({Sim::BiosInformation("A", "BB", "CCC"), stringless,
                                          Sim::BiosInformation("second", "x", "y")});
    ServerSMBIOSInfoPublisher publisher(table, 3, 0);
    unsigned long long cursor = 0;
    unsigned char* first = publisher.FindTableEntry(0, cursor);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cursor, 1u);
    unsigned char const* set = first + first[1];
    EXPECT_EQ(publisher.GetStringByIndex(1, set), "A");
    EXPECT_EQ(publisher.GetStringByIndex(3, set), "CCC");
    EXPECT_EQ(publisher.GetStringByIndex(0, set), "");
    EXPECT_EQ(publisher.GetStringByIndex(4, set), "");
    EXPECT_EQ(publisher.GetStringByIndex(1, table.data()), "") << "a set outside the table";
    unsigned char* second = publisher.FindTableEntry(0, cursor);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(publisher.StructureString(second, 0x04), "second");
    EXPECT_EQ(publisher.FindTableEntry(0, cursor), nullptr);
    EXPECT_EQ(cursor, 0u);
    unsigned char* processor = publisher.FindTableEntry(4, cursor);
    ASSERT_NE(processor, nullptr);
    EXPECT_EQ(publisher.GetStringByIndex(1, processor + processor[1]), "") << "an empty set";
    EXPECT_FALSE(ServerSMBIOSInfoPublisher::StructureByte(processor, 0x1A));
    EXPECT_EQ(*ServerSMBIOSInfoPublisher::StructureByte(processor, 0x19), 0);
}

TEST(SmbiosTable, WalksOfManyStructures)
{
    // 150000 structures of four bytes with an empty string set, types 4 and
    // 9 in turn: each walk takes time linear in the table (a walk that
    // started again from the start on every call took hours).
    Bytes table;
    for (unsigned i = 0; i < 150000; ++i) {
        table.insert(table.end(), {static_cast<std::uint8_t>(i % 2 == 0 ? 4 : 9), 4, 0, 0, 0, 0});
    }
    ServerSMBIOSInfoPublisher publisher(table, 3, 0);
    for (int type : {4, 9}) {
        unsigned count = 0;
        unsigned long long cursor = 0;
        while (publisher.FindTableEntry(type, cursor) != nullptr) {
            ASSERT_EQ(cursor - 1, 6u * (2 * count + (type == 9 ? 1u : 0u))) << type;
            ++count;
        }
        EXPECT_EQ(count, 75000u) << type;
    }
    // Two walks in turn find what each finds alone.
    unsigned long long processors = 0;
    unsigned long long slots = 0;
    for (unsigned i = 0; i < 3; ++i) {
        ASSERT_NE(publisher.FindTableEntry(4, processors), nullptr);
        ASSERT_NE(publisher.FindTableEntry(9, slots), nullptr);
        EXPECT_EQ(processors - 1, 12u * i);
        EXPECT_EQ(slots - 1, 12u * i + 6);
    }
}

} // namespace

}  // namespace ServerDiscoveryTest
