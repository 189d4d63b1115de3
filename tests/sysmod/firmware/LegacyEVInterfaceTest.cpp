// The legacy variable library: loading by its versioned link, both call
// forms, the length measurement of ReadEV and the hexadecimal WriteEV. The
// library is a stand-in made of the functions below, which keep one
// variable store and record every call.

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/platform/SimulatedPlatform.h"
#include "sysmod/firmware/FirmwareVariables.h"
#include "sysmod/firmware/LegacyEVInterface.h"

namespace {

using Record = LegacyEVInterface::_EV_IOCTL_STRUCT;

// The stand-in library's state.
struct StandIn {
    std::map<std::string, std::vector<std::uint8_t>> variables;
    bool echoRequestedLength = false;  // answer with the requested length, as some versions do
    int opens = 0;
    int closes = 0;
    std::vector<unsigned> sizes;  // size argument of each four-argument call; ~0u for a three-argument call
    std::vector<std::uint8_t> lastWrite;
    std::string lastDevice;
    int lastMode = 0;
};
StandIn g_library;

int OpenRequest(const char* device, int mode)
{
    ++g_library.opens;
    g_library.lastDevice = device;
    g_library.lastMode = mode;
    return 7;
}

void CloseRequest(int) { ++g_library.closes; }

int Serve(unsigned operation, void* argument)
{
    auto* record = static_cast<Record*>(argument);
    const auto found = g_library.variables.find(record->name);
    if (found == g_library.variables.end()) {
        return 1;
    }
    if (operation == LegacyEVInterface::OPERATION_WRITE) {
        g_library.lastWrite.assign(record->data, record->data + record->dataLength);
        return 0;
    }
    const std::vector<std::uint8_t>& value = found->second;
    const std::size_t count = std::min<std::size_t>(value.size(), static_cast<std::size_t>(record->dataLength));
    std::memcpy(record->data, value.data(), count);
    if (!g_library.echoRequestedLength) {
        record->dataLength = static_cast<std::int32_t>(count);
    }
    return 0;
}

int IoctlRequest3(int, unsigned operation, void* record, unsigned size)
{
    g_library.sizes.push_back(size);
    return Serve(operation, record);
}

int IoctlRequest2(int, unsigned operation, void* record)
{
    g_library.sizes.push_back(~0u);
    return Serve(operation, record);
}

class LegacyEVInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override { g_library = StandIn(); }
    void TearDown() override { Interface::SysMod::System::_LegacyEVInterface.Unload(); }

    // The library file as a link to its versioned name, and the stand-in.
    void Install(const std::string& target, bool threeArgumentForm)
    {
        // Stored as a relative link, as the library's packages make it.
        platform.Tree().AddSymlink(LegacyEVInterface::LIBRARY_PATH, "/usr/lib64/" + target);
        platform.AddLibrary(LegacyEVInterface::LIBRARY_PATH,
                            {{"qvOpenRequest", reinterpret_cast<void*>(&OpenRequest)},
                             {"qvCloseRequest", reinterpret_cast<void*>(&CloseRequest)},
                             {"qvIoctlRequest", threeArgumentForm ? reinterpret_cast<void*>(&IoctlRequest2)
                                                                  : reinterpret_cast<void*>(&IoctlRequest3)}});
    }

    Sim::SimulatedPlatform platform;
};

TEST_F(LegacyEVInterfaceTest, AMissingLibraryIsQuietAndRetried)
{
    LegacyEVInterface library;
    EXPECT_FALSE(library.isSupported());
    EXPECT_FALSE(Interface::SysMod::System::IsLegacyEVSupported());
    Install("libqvmonintrfc64.so.3.1", false);
    EXPECT_TRUE(library.isSupported());
    EXPECT_EQ(library.majorVersion(), 3);
    EXPECT_EQ(library.minorVersion(), 1);
    EXPECT_TRUE(library.isSupported());  // loaded once
    EXPECT_EQ(platform.LibraryLoads(LegacyEVInterface::LIBRARY_PATH), 1u);
}

TEST_F(LegacyEVInterfaceTest, ALibraryWithoutVersionedLinkIsUnloadedAndRetried)
{
    platform.AddLibrary(LegacyEVInterface::LIBRARY_PATH, {});
    platform.Tree().AddFile(LegacyEVInterface::LIBRARY_PATH, "");  // a plain file, no link
    LegacyEVInterface library;
    EXPECT_FALSE(library.isSupported());
    EXPECT_FALSE(library.isLoaded());
    EXPECT_FALSE(library.isSupported());
    EXPECT_EQ(platform.LibraryLoads(LegacyEVInterface::LIBRARY_PATH), 2u);
}

TEST_F(LegacyEVInterfaceTest, TheVersionChoosesTheCallForm)
{
    struct Case {
        const char* target;
        bool threeArguments;
        int major;
    };
    for (const Case& c : {Case{"libqvmonintrfc64.so.2", true, 2}, Case{"libqvmonintrfc64.so.3.0", false, 3},
                          Case{"libqvmonintrfc64.so.4.2", false, 4}}) {
        g_library = StandIn();
        Sim::SimulatedPlatform local;  // installed over the fixture's for this case
        LegacyEVInterface library;
        {
            local.Tree().AddSymlink(LegacyEVInterface::LIBRARY_PATH, std::string("/usr/lib64/") + c.target);
            local.AddLibrary(LegacyEVInterface::LIBRARY_PATH,
                             {{"qvOpenRequest", reinterpret_cast<void*>(&OpenRequest)},
                              {"qvCloseRequest", reinterpret_cast<void*>(&CloseRequest)},
                              {"qvIoctlRequest", c.threeArguments ? reinterpret_cast<void*>(&IoctlRequest2)
                                                                  : reinterpret_cast<void*>(&IoctlRequest3)}});
        }
        ASSERT_TRUE(library.isSupported()) << c.target;
        EXPECT_EQ(library.majorVersion(), c.major);
        g_library.variables["WJTORD"] = {1, 2, 3};
        std::uint8_t buffer[256];
        std::int32_t size = 3;
        EXPECT_TRUE(library.ReadEV("WJTORD", buffer, size));
        ASSERT_FALSE(g_library.sizes.empty());
        EXPECT_EQ(g_library.sizes[0], c.threeArguments ? ~0u : 520u) << c.target;
        EXPECT_EQ(g_library.lastDevice, "/dev/nrvhealth/crom");
        EXPECT_EQ(g_library.lastMode, 2);
        EXPECT_EQ(g_library.opens, g_library.closes);
        library.Unload();
    }
}

TEST_F(LegacyEVInterfaceTest, ReadEVMeasuresAnEchoedLength)
{
    Install("libqvmonintrfc64.so.3.0", false);
    LegacyEVInterface library;
    ASSERT_TRUE(library.isSupported());
    g_library.variables["WJTIPL"] = {0x41, 0x00, 0x42, 0x00, 0x43};

    std::uint8_t buffer[256];
    std::int32_t size = 256;
    g_library.echoRequestedLength = true;
    ASSERT_TRUE(library.ReadEV("WJTIPL", buffer, size));
    EXPECT_EQ(size, 5);
    EXPECT_EQ(buffer[4], 0x43);
    EXPECT_EQ(g_library.sizes.size(), 2u);  // the second read measured the length

    g_library.echoRequestedLength = false;
    size = 2;  // a smaller buffer than the variable
    std::uint8_t small[3] = {0xAA, 0xAA, 0xAA};
    ASSERT_TRUE(library.ReadEV("WJTIPL", small, size));
    EXPECT_EQ(size, 2);
    EXPECT_EQ(small[2], 0xAA);

    size = 4;
    EXPECT_FALSE(library.ReadEV("NOSUCH", buffer, size));
    EXPECT_EQ(size, 4);
    EXPECT_EQ(g_library.opens, g_library.closes);
}

TEST_F(LegacyEVInterfaceTest, WriteEVProbesThenWritesHexadecimalPairs)
{
    Install("libqvmonintrfc64.so.3.0", false);
    LegacyEVInterface library;
    ASSERT_TRUE(library.isSupported());

    std::int32_t size = 10;
    EXPECT_FALSE(library.WriteEV("WJTRRAC", "0x41004200", size));  // cannot be read: not written
    EXPECT_TRUE(g_library.lastWrite.empty());

    g_library.variables["WJTRRAC"] = {0};
    ASSERT_TRUE(library.WriteEV("WJTRRAC", "0x41004200", size));
    EXPECT_EQ(g_library.lastWrite, (std::vector<std::uint8_t>{0x41, 0x00, 0x42, 0x00}));

    size = 5;  // "0x" and three digits: the last digit is a byte by itself
    ASSERT_TRUE(library.WriteEV("WJTRRAC", "0x4142", size));
    EXPECT_EQ(g_library.lastWrite, (std::vector<std::uint8_t>{0x41, 0x04}));

    size = 3;
    ASSERT_TRUE(library.WriteEV("WJTRRAC", "abc", size));
    EXPECT_EQ(g_library.lastWrite, (std::vector<std::uint8_t>{'a', 'b', 'c'}));
}

}  // namespace
