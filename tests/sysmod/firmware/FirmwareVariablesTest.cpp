// UEFI detection, the efivarfs store and the legacy names served from it.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/platform/LegacyVariableLibrary.h"
#include "sim/platform/SimulatedPlatform.h"
#include "sysmod/firmware/FirmwareVariables.h"

namespace FirmwareVariablesTest {

using Interface::SysMod::efi_var;
using Interface::SysMod::System;

namespace {

const std::string RAID_CONFIG_FILE =
    "/sys/firmware/efi/efivars/RaidConfig-e85b6529-7f4b-4691-985b-980e87cd48d8";

std::string VariableFile(std::uint32_t attributes, const std::vector<std::uint8_t>& data)
{
    std::string file(reinterpret_cast<const char*>(&attributes), 4);
    file.append(data.begin(), data.end());
    return file;
}

std::vector<std::uint8_t> Sequence(std::size_t count)
{
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i + 1);
    }
    return bytes;
}

class FirmwareVariablesTest : public ::testing::Test {
protected:
    void MakeUEFI() { platform.Tree().AddFile("/sys/firmware/efi/systab", "ACPI20=0x1\n"); }
    std::string Read(const std::string& path)
    {
        std::string contents;
        std::FILE* file = std::fopen(platform.Tree().HostPath(path).c_str(), "rb");
        if (file != nullptr) {
            char buffer[512];
            std::size_t got;
            while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
                contents.append(buffer, got);
            }
            std::fclose(file);
        }
        return contents;
    }

    Sim::SimulatedPlatform platform;
};

TEST_F(FirmwareVariablesTest, UEFIIsDetectedThroughEitherSystab)
{
    EXPECT_FALSE(System::IsUEFISystemBIOS());
    platform.Tree().AddFile("/sys/firmware/efi/systab", "");
    EXPECT_TRUE(System::IsUEFISystemBIOS());
    EXPECT_TRUE(System::IsUEFIVarsSupported());
    EXPECT_FALSE(System::IsLegacyEVSupported());  // never on a UEFI system

    platform.Tree().Remove("/sys/firmware/efi/systab");
    platform.Tree().AddFile("/proc/efi/systab", "");
    EXPECT_TRUE(System::IsUEFISystemBIOS());
}

TEST_F(FirmwareVariablesTest, NameFromVarBuildsTheEfivarfsFileName)
{
    std::uint8_t data[1];
    efi_var variable;
    variable.name = "RaidConfig";
    variable.vendorGuid = Interface::SysMod::RAID_CONFIG_VARIABLE_GUID;
    variable.data = data;
    char name[128];
    EXPECT_EQ(System::nameFromVar(&variable, name, sizeof name), 47u);
    EXPECT_STREQ(name, "RaidConfig-e85b6529-7f4b-4691-985b-980e87cd48d8");

    std::memset(name, 'x', sizeof name);
    variable.name = nullptr;
    EXPECT_EQ(System::nameFromVar(&variable, name, sizeof name), 0xFFFFFFFFu);
    EXPECT_EQ(name[0], 'x');
    variable.name = "RaidConfig";
    EXPECT_EQ(System::nameFromVar(&variable, name, 20), 0xFFFFFFFFu);  // would not fit
}

TEST_F(FirmwareVariablesTest, ReadEFIVarStatuses)
{
    std::uint8_t data[8] = {};
    efi_var variable;
    variable.name = "RaidConfig";
    variable.vendorGuid = Interface::SysMod::RAID_CONFIG_VARIABLE_GUID;
    variable.data = data;
    variable.dataLength = sizeof data;
    EXPECT_EQ(System::readEFIVar(nullptr), Interface::SysMod::EFI_INVALID_PARAMETER);
    EXPECT_EQ(System::readEFIVar(&variable), Interface::SysMod::EFI_NOT_FOUND);
    EXPECT_EQ(System::writeEFIVar(&variable), Interface::SysMod::EFI_INVALID_PARAMETER);  // never created
    EXPECT_FALSE(platform.Tree().Exists(RAID_CONFIG_FILE));

    // Exactly four bytes: a variable without data.
    platform.Tree().AddFile(RAID_CONFIG_FILE, VariableFile(7, {}));
    EXPECT_EQ(System::readEFIVar(&variable), Interface::SysMod::EFI_SUCCESS);
    EXPECT_EQ(variable.dataLength, 0u);
    EXPECT_EQ(variable.attributes, 7u);

    // Shorter than the attributes.
    platform.Tree().AddFile(RAID_CONFIG_FILE, "ab");
    variable.dataLength = sizeof data;
    EXPECT_EQ(System::readEFIVar(&variable), Interface::SysMod::EFI_INVALID_PARAMETER);

    // Longer than the caller's buffer: refused, nothing written past it.
    platform.Tree().AddFile(RAID_CONFIG_FILE, VariableFile(7, Sequence(9)));
    variable.dataLength = sizeof data;
    EXPECT_EQ(System::readEFIVar(&variable), Interface::SysMod::EFI_INVALID_PARAMETER);
    EXPECT_EQ(data[0], 0);

    platform.Tree().AddFile(RAID_CONFIG_FILE, VariableFile(6, Sequence(8)));
    EXPECT_EQ(System::readEFIVar(&variable), Interface::SysMod::EFI_SUCCESS);
    EXPECT_EQ(variable.dataLength, 8u);
    EXPECT_EQ(variable.attributes, 6u);
    EXPECT_EQ(data[7], 8);

    EXPECT_EQ(System::deleteEFIVar(&variable), Interface::SysMod::EFI_SUCCESS);
    EXPECT_FALSE(platform.Tree().Exists(RAID_CONFIG_FILE));
    EXPECT_EQ(System::deleteEFIVar(&variable), Interface::SysMod::EFI_ACCESS_DENIED);
}

TEST_F(FirmwareVariablesTest, TheRaidConfigurationNameIsServedOnlyOnUEFI)
{
    platform.Tree().AddFile(RAID_CONFIG_FILE, VariableFile(7, Sequence(40)));
    std::uint8_t buffer[40] = {};
    std::int32_t size = 8;
    EXPECT_FALSE(System::ReadLegacyEV("WJTRRAC", buffer, size));  // legacy BIOS

    MakeUEFI();
    for (const char* name : {"WJTORD", "WJTIPL", "wjtrrac", "WJTRRAC2", "wjtord"}) {
        EXPECT_FALSE(System::ReadLegacyEV(name, buffer, size)) << name;
        EXPECT_FALSE(System::WriteLegacyEV(name, buffer, size)) << name;
    }
    ASSERT_TRUE(System::ReadLegacyEV("WJTRRAC", buffer, size));
    EXPECT_EQ(size, 8);
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(buffer[7], 8);
    EXPECT_EQ(buffer[8], 0);  // only the caller's size is copied

    size = 41;  // more than the variable holds
    EXPECT_FALSE(System::ReadLegacyEV("WJTRRAC", buffer, size));
    EXPECT_FALSE(System::WriteLegacyEV("WJTRRAC", buffer, size));
}

TEST_F(FirmwareVariablesTest, BootOrderNamesAreServedByTheHealthLibraryOfALegacyBios)
{
    std::uint8_t buffer[256] = {};
    std::int32_t size = 256;
    EXPECT_FALSE(System::ReadLegacyEV("WJTORD", buffer, size));  // no library
    {
        Sim::LegacyVariableLibrary library(platform);
        library.variables["WJTORD"] = {9, 8, 7, 6, 5, 4, 3, 2};
        ASSERT_TRUE(System::ReadLegacyEV("WJTORD", buffer, size));
        EXPECT_EQ(size, 8);  // what the variable holds
        EXPECT_EQ(buffer[0], 9);
        EXPECT_EQ(buffer[7], 2);

        std::uint8_t order[4] = {1, 2, 255, 0};
        size = 4;
        ASSERT_TRUE(System::WriteLegacyEV("WJTIPL", order, size));
        EXPECT_EQ(library.variables["WJTIPL"], (std::vector<std::uint8_t>{1, 2, 255, 0}));

        // The RAID configuration stays a UEFI variable; sizes the record
        // cannot carry are refused.
        size = 8;
        EXPECT_FALSE(System::ReadLegacyEV("WJTRRAC", buffer, size));
        size = 257;
        EXPECT_FALSE(System::ReadLegacyEV("WJTORD", buffer, size));
        size = 0;
        EXPECT_FALSE(System::ReadLegacyEV("WJTORD", buffer, size));
        size = 4;
        EXPECT_FALSE(System::ReadLegacyEV("WJTORD", nullptr, size));
    }
}

TEST_F(FirmwareVariablesTest, WriteLegacyEVWritesFortyBytesZeroFilled)
{
    MakeUEFI();
    platform.Tree().AddFile(RAID_CONFIG_FILE, VariableFile(7, std::vector<std::uint8_t>(40, 0xEE)));
    std::vector<std::uint8_t> value = Sequence(10);
    std::int32_t size = 10;
    ASSERT_TRUE(System::WriteLegacyEV("WJTRRAC", value.data(), size));
    std::vector<std::uint8_t> expected(40, 0);
    std::vector<std::uint8_t> const written = Sequence(10);
    std::copy(written.begin(), written.end(), expected.begin());
    EXPECT_EQ(Read(RAID_CONFIG_FILE), VariableFile(7, expected));
    EXPECT_EQ(size, 10);
}

}  // namespace

}  // namespace FirmwareVariablesTest
