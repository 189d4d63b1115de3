// The generated packed structures agree with the registry, and members at
// unaligned offsets are read by copying.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "command/structures/ControllerStructures.h"
#include "command/structures/StructureProxy.h"
#include "command/structures/TypeProxy.h"

namespace {

template <typename T>
void expectRegisteredAs(char const* name) {
    SCOPED_TRACE(name);
    EXPECT_STREQ(controllerStructureName<T>, name);
    EXPECT_EQ(StructureProxy(controllerStructureName<T>, nullptr).getStructureSize(), sizeof(T));
}

TEST(ControllerStructures, PackedTypesMatchTheRegistry) {
    expectRegisteredAs<_IDENTIFY_CONTROLLER>("IDENTIFY_CONTROLLER");
    expectRegisteredAs<_GET_POWER_MODE>("GET_POWER_MODE");
    expectRegisteredAs<_SUBSYSTEM_PARAMETERS>("SUBSYSTEM_PARAMETERS");
    expectRegisteredAs<_VOLUME_PROFILE_DATA_TOTAL>("VOLUME_PROFILE_DATA_TOTAL");
    expectRegisteredAs<_SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_5_CONTROLLER_PARAMETERS>(
        "SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_5_CONTROLLER_PARAMETERS");
    static_assert(sizeof(_SUBSYSTEM_PARAMETERS::internalPortInfo) / sizeof(_PHYSICAL_PORT_INFO) == 8);
    static_assert(sizeof(_HALVIK_LOCAL_NVRAM::ErrorLog) / sizeof(_LOCAL_NVRAM_ERROR) == 16);
    static_assert(sizeof(_SCSI_STANDARD_INQUIRY_DATA::deviceInfo) == 8);  // type unknown to the registry
}

TEST(ControllerStructures, UnalignedMembersReadByCopying) {
    std::vector<unsigned char> buffer(sizeof(_IDENTIFY_CONTROLLER));
    for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<unsigned char>(i * 7 + 3);

    _IDENTIFY_CONTROLLER identify;
    std::memcpy(&identify, buffer.data(), sizeof identify);
    std::uint32_t signature = 0, rebootReasons = 0;
    std::memcpy(&signature, &identify.dwConfigurationSignature, sizeof signature);
    std::memcpy(&rebootReasons, &identify.dwRebootReasons, sizeof rebootReasons);

    StructureProxy const proxy("IDENTIFY_CONTROLLER", buffer.data(), buffer.size());
    EXPECT_EQ(proxy.read("dwConfigurationSignature"), toNumberTypeProxy(signature));
    EXPECT_EQ(proxy.read("dwRebootReasons"), toNumberTypeProxy(rebootReasons));
    EXPECT_EQ(proxy.read("sRAMFirmwareRev"), std::string(identify.sRAMFirmwareRev, sizeof identify.sRAMFirmwareRev));
}

}  // namespace
