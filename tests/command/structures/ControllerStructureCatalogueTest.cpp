// The registered catalogue against its data file, the data file's own
// invariants, and spot checks of each group of structures.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "CatalogueData.h"
#include "command/CommandMod.h"
#include "command/structures/StructureProxy.h"
#include "command/structures/StructureRegistry.h"

namespace {

std::string const kArray = " []";

std::string withoutArraySuffix(std::string const& type) {
    bool const isArray = type.size() > kArray.size() && type.compare(type.size() - kArray.size(), kArray.size(), kArray) == 0;
    return isArray ? type.substr(0, type.size() - kArray.size()) : type;
}

std::map<std::string, std::uint64_t> const kBaseWidths = {{"BYTE", 1},  {"WORD", 2}, {"DWORD", 4},
                                                          {"QWORD", 8}, {"char", 1}, {"RESERVED", 1}};

// Type texts of the catalogue that name neither a base type nor a structure.
std::set<std::string> const kForeignTypes = {"portName []", "activeLongPortName []", "SCSI_DEVICE_INFO"};

std::vector<CatalogueDataStructure> loadData() {
    std::string error;
    auto data = readCatalogueData(error);
    EXPECT_EQ(error, "");
    return data;
}

TEST(ControllerStructureCatalogue, DataFileIsConsistent) {
    auto const data = loadData();
    ASSERT_EQ(data.size(), 184u);
    std::size_t members = 0;
    std::map<std::string, std::uint64_t> registered;  // structures seen so far, with sizes
    std::set<std::string> foreignSeen;
    for (auto const& structure : data) {
        SCOPED_TRACE(structure.name);
        EXPECT_LT(structure.name.size(), 64u);
        EXPECT_EQ(registered.count(structure.name), 0u) << "registered twice";
        std::uint64_t offset = 0;
        std::set<std::string> names;
        for (auto const& member : structure.members) {
            SCOPED_TRACE(member.name);
            EXPECT_EQ(member.offset, offset) << "offsets must follow without a gap";
            EXPECT_TRUE(names.insert(member.name).second) << "member listed twice";
            EXPECT_LT(member.name.size(), 64u);
            EXPECT_LT(member.type.size(), 64u);
            EXPECT_GT(member.size, 0u);
            std::string const base = withoutArraySuffix(member.type);
            bool const isArray = base != member.type;
            if (auto width = kBaseWidths.find(base); width != kBaseWidths.end()) {
                EXPECT_EQ(member.size % width->second, 0u);
                if (!isArray && base != "RESERVED") {
                    EXPECT_EQ(member.size, width->second);
                }
            } else if (auto nested = registered.find(base); nested != registered.end()) {
                EXPECT_EQ(member.size % nested->second, 0u) << "no whole number of " << base;
                if (!isArray) {
                    EXPECT_EQ(member.size, nested->second);
                }
            } else {
                EXPECT_EQ(kForeignTypes.count(member.type), 1u) << member.type << " is not registered before its user";
                foreignSeen.insert(member.type);
            }
            offset += member.size;
        }
        EXPECT_EQ(offset, structure.size) << "member sizes must add up to the declared size";
        registered[structure.name] = structure.size;
        members += structure.members.size();
    }
    EXPECT_EQ(members, 1689u);
    EXPECT_EQ(foreignSeen, kForeignTypes);
}

// Every record of the registry, in order, against the data file.
TEST(ControllerStructureCatalogue, RegistryHoldsTheDataFileRowByRow) {
    auto const data = loadData();
    ASSERT_EQ(data.size(), 184u);
    std::set<std::string> catalogueNames;
    std::uint64_t memberIndex = 0;
    for (std::uint64_t s = 0; s < data.size(); ++s) {
        auto const& expected = data[s];
        catalogueNames.insert(expected.name);
        StructureRecord const* record = structureInstance(s);
        ASSERT_NE(record, nullptr);
        ASSERT_EQ(record->name, expected.name);
        EXPECT_EQ(record->size, expected.size) << expected.name;

        StructureProxy const proxy(expected.name.c_str(), nullptr);
        EXPECT_EQ(proxy.getStructureSize(), expected.size);
        auto const names = proxy.memberNameList();
        ASSERT_EQ(names.size(), expected.members.size()) << expected.name;
        auto name = names.begin();
        for (auto const& member : expected.members) {
            SCOPED_TRACE(expected.name + "." + member.name);
            MemberRecord const* stored = memberInstance(memberIndex++);
            ASSERT_NE(stored, nullptr);
            EXPECT_EQ(stored->structureIndex, s);
            EXPECT_EQ(stored->name, member.name);
            EXPECT_EQ(stored->offset, member.offset);
            EXPECT_EQ(stored->size, member.size);
            EXPECT_EQ(stored->type, member.type);
            EXPECT_STREQ(*name++, member.name.c_str());

            std::string type;
            unsigned long size = 0, offset = 0;
            bool isStructure = true;
            proxy.MemberInfo(member.name.c_str(), type, size, offset, isStructure);
            bool const foreign = kForeignTypes.count(member.type) != 0;
            EXPECT_EQ(type, foreign ? "[unknown]" : member.type);
            EXPECT_EQ(size, member.size);
            EXPECT_EQ(offset, member.offset);
            EXPECT_EQ(isStructure, !foreign && kBaseWidths.count(withoutArraySuffix(member.type)) == 0);
        }
    }
    // Records added by other tests of this process carry names of their own.
    std::uint64_t catalogueStructures = 0, catalogueMembers = 0;
    for (std::uint64_t s = 0; s < structureInstanceCount(); ++s) {
        if (catalogueNames.count(structureInstance(s)->name) != 0) {
            ++catalogueStructures;
            catalogueMembers += structureInstance(s)->members.size();
        }
    }
    EXPECT_EQ(catalogueStructures, 184u);
    EXPECT_EQ(catalogueMembers, 1689u);
}

struct SpotCheck {
    char const* structure;
    std::uint64_t structureSize;
    int memberCount;  // -1: not checked
    char const* member;
    unsigned long offset;
    unsigned long size;
    char const* type;
    bool isStructure;
};

TEST(ControllerStructureCatalogue, SpotChecksOfEachGroup) {
    std::vector<SpotCheck> const checks = {
        // payloads, logs, monitoring and deferred update
        {"PHYSICAL_DRIVE_ERROR_LOG_ENTRY", 20, 12, "bQualifier", 5, 1, "BYTE", false},
        {"SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG", 1536, 7, "PhysicalDriveErrorLogEntries", 8, 1280, "PHYSICAL_DRIVE_ERROR_LOG_ENTRY []", true},
        {"SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG", 1536, 7, "wEntryCount", 1, 2, "WORD", false},
        {"SENSE_MNP_STATISTICS", 512, 44, "dwReallocationSectors", 142, 4, "DWORD", false},
        {"SENSE_MNP_THRESHOLDS", 160, 37, "dwReferenceTime", 2, 4, "DWORD", false},
        {"ZELMAR_DDFF_FIXED", 204, 3, "DDFFRequest", 92, 112, "DDFF_REQUEST", true},
        {"SENSE_DEFERRED_UPDATE_STATUS", 156, 2, "DDFFREquest", 44, 112, "DDFF_REQUEST", true},
        {"FLASH_FBWC_PAYLOAD", 49152, 1, "ARRAY", 0, 49152, "BYTE []", false},
        // redundancy, logical drive labels and surface analysis
        {"SURFACE_STATUS", 7168, 40, "reserved1", 1466, 5702, "RESERVED []", false},
        {"SURFACE_STATUS", 7168, 40, "dwOffsetToExtendedSurfaceAnalysisStatus", 1394, 4, "DWORD", false},
        {"REDUNDANT_CONTROLLER_PARAMETERS", 512, 30, "dwFixedStructureLength", 146, 4, "DWORD", false},
        {"REORDER_LOGICAL_DRIVES", 512, 6, "dwFixedStructureLength", 40, 4, "DWORD", false},
        {"MNP_STATUS", 16, 5, "wMNPStatus", 6, 2, "WORD", false},
        // identify controller and controller parameters
        {"IDENTIFY_CONTROLLER", 1024, 124, "dwConfigurationSignature", 1, 4, "DWORD", false},
        {"IDENTIFY_CONTROLLER", 1024, 124, "reserved2", 115, 1, "RESERVED", false},
        {"IDENTIFY_CONTROLLER", 1024, 124, "dwRebootReasons", 527, 4, "DWORD", false},
        {"CONTROLLER_PARAMETERS", 512, 67, "sWIMBOPassword", 136, 4, "RESERVED []", false},
        {"CONTROLLER_PARAMETERS", 512, 67, "wParityStripes", 3, 2, "WORD", false},
        // cache, sensors and management interfaces
        {"CACHE_CONFIG_STATUS", 512, 57, "dwCacheFailureMap", 211, 4, "DWORD", false},
        {"SENSOR_INFO", 1516, 4, "bData", 12, 1504, "BYTE []", false},
        {"LU_CACHE_STATS", 512, 19, "qwReadCacheMissTotal", 76, 8, "QWORD", false},
        // encryption, SPDM and managed SED
        {"ENCRYPTION_UNLOCK_VOLUMES", 4096, 3, nullptr, 0, 0, nullptr, false},
        {"SPDM_INVALIDATE_SLOT", 1, 1, "reserved", 0, 1, "BYTE []", false},
        {"ENCRYPTION_ROLE_ATTRIBUTES", 512, 32, "bRoleType9", 185, 15, "BYTE []", false},
        {"SED_CONTROLLER_PASSWORD_STATUS", 64, 4, "dwTimer", 1, 4, "DWORD", false},
        // logical drives
        {"LOGICAL_DRIVE_CONFIG", 1024, 70, "logicalDriveParamTable", 30, 16, "DRIVE_PARAM_TABLE", true},
        {"IDENTIFY_LOGICAL_DRIVE", 512, 12, "logicalDriveParamTable", 6, 16, "DRIVE_PARAM_TABLE", true},
        {"DRIVE_PARAM_TABLE", 16, 12, "wPreCompCylinder", 5, 2, "WORD", false},
        {"LOGICAL_DRIVE_STATUS", 3584, 52, "dwDriveFailureMap", 1, 4, "DWORD", false},
        // physical drive status, power and maintenance
        {"PHYSICAL_DRIVE_STATUS", 3072, 84, "bMultiPathPort", 1739, 16, "[unknown]", false},
        {"PHYSICAL_DRIVE_STATUS", 3072, 84, "bXRBSupport", 1221, 1, "BYTE", false},
        {"GET_POWER_MODE", 17, 5, "bSelectedSurvivalMode", 16, 1, "BYTE", false},
        // ports, buses and enclosures
        {"SUBSYSTEM_PARAMETERS", 2048, 43, "internalPortInfo", 496, 96, "PHYSICAL_PORT_INFO []", true},
        {"SUBSYSTEM_PARAMETERS", 2048, 43, "externalPortInfo", 592, 96, "PHYSICAL_PORT_INFO []", true},
        {"SUBSYSTEM_PARAMETERS", 2048, 43, "additionalInternalPortInfo", 708, 256, "ADDITIONAL_PHYSICAL_PORT_INFO []", true},
        {"SENSE_BUS_PARAMETERS", 1536, 71, "bLongConnectorName", 1210, 64, "[unknown]", false},
        {"SENSE_BUS_PARAMETERS", 1536, 71, "alarmData", 107, 21, "ALARM_STRUCTURE", true},
        {"EXTERNAL_BOX_PARAMETERS", 512, 10, "boxInquiryData", 44, 36, "BOX_INQUIRY_DATA", true},
        // volume profiles, inquiry data and events
        {"VOLUME_PROFILE_DATA_TOTAL", 24368, 3, "volumeProfileData", 0, 24360, "VOLUME_PROFILE_DATA []", true},
        {"SCSI_STANDARD_INQUIRY_DATA", 256, 7, "deviceInfo", 0, 8, "[unknown]", false},
        {"PASS_THROUGH_SPECIAL_INQUIRY", 802, 25, "vendorInquiryResponse", 546, 256, "SCSI_VENDOR_INQUIRY_DATA", true},
        {"CONTROLLER_PERSISTENT_EVENT", 188, 13, nullptr, 0, 0, nullptr, false},
        // NVRAM, performance records and firmware activation
        {"HALVIK_LOCAL_NVRAM", 1024, 26, "ErrorLog", 138, 192, "LOCAL_NVRAM_ERROR []", true},
        {"KORRAT_LOCAL_NVRAM", 8192, 28, "wChecksum2", 8190, 2, "WORD", false},
        {"BP_DISCOVERY_PROTOCOL_DATA", 98, 3, "sConnectorStructure", 2, 96, "CONNECTOR_STRUCTURE []", true},
        {"EXTENDED_DRIVE_DATA", 26, 2, "pPartNumber", 13, 13, "BYTE []", false},
        // feature pages
        {"SENSE_FEATURE", 512, 2, "StartingHeader", 0, 4, "SENSE_FEATURE_STARTING_HEADER", true},
        {"SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_5_CONTROLLER_PARAMETERS", 5, 2, "PageHeader", 0, 4, "SENSE_FEATURE_PAGE_HEADER", true},
        {"SENSE_FEATURE_PAGE_1_CACHE_SUB_PAGE_2_LU_CACHE", 24, 9, "dwMaxStripSize", 7, 4, "DWORD", false},
        {"SENSE_FEATURE_PAGE_10_PLDM_SUB_PAGE_1", 13, 3, "qwFlags", 5, 8, "QWORD", false},
    };
    for (auto const& c : checks) {
        SCOPED_TRACE(std::string(c.structure) + (c.member ? std::string(".") + c.member : std::string()));
        StructureProxy const proxy(c.structure, nullptr);
        EXPECT_EQ(proxy.getStructureSize(), c.structureSize);
        if (c.memberCount >= 0) {
            EXPECT_EQ(proxy.memberNameList().size(), static_cast<std::size_t>(c.memberCount));
        }
        if (c.member == nullptr) continue;
        std::string type;
        unsigned long size = 0, offset = 0;
        bool isStructure = !c.isStructure;
        proxy.MemberInfo(c.member, type, size, offset, isStructure);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(offset, c.offset);
        EXPECT_EQ(isStructure, c.isStructure);
    }
}

TEST(ControllerStructureCatalogue, IdentifyControllerMembersBeginInOrder) {
    auto const names = StructureProxy("IDENTIFY_CONTROLLER", nullptr).memberNameList();
    ASSERT_GE(names.size(), 2u);
    EXPECT_STREQ(*names.begin(), "bConfiguredLogicalDrives");
    EXPECT_STREQ(*std::next(names.begin()), "dwConfigurationSignature");
}

TEST(CommandMod, InitializesOnce) {
    std::uint64_t const structures = structureInstanceCount();
    std::uint64_t const members = memberInstanceCount();
    ASSERT_GE(structures, 184u);
    EXPECT_FALSE(Interface::CommandMod::profilingEnabled());
    Interface::CommandMod::InitializeModule(true);
    EXPECT_FALSE(Interface::CommandMod::profilingEnabled());
    EXPECT_EQ(structureInstanceCount(), structures);
    EXPECT_EQ(memberInstanceCount(), members);
}

}  // namespace
