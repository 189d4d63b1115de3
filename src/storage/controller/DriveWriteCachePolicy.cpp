// The drives' write-cache policy: one 2-bit code per drive class and usage
// in the six policy bytes of the controller parameters.

#include "storage/controller/DriveWriteCachePolicy.h"

#include <iterator>
#include <string>

#include "storage/controller/ControllerInfoSupport.h"
#include "storage/controller/ReadArrayControllerInfo.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerIdentityVocabulary.h"

namespace {

namespace AC = Interface::StorageMod::ArrayController;

// The policy attributes name their drive class by prefix; the index is the
// class's policy byte.
char const* const driveClassPrefixes[] = {
    "ATTR_NAME_DWC_POLICY_SAS_HDD",  "ATTR_NAME_DWC_POLICY_SAS_SSD",  "ATTR_NAME_DWC_POLICY_SATA_HDD",
    "ATTR_NAME_DWC_POLICY_SATA_SSD", "ATTR_NAME_DWC_POLICY_NVME_HDD", "ATTR_NAME_DWC_POLICY_NVME_SSD",
};

char const* const policyValues[] = {
    AC::ATTR_VALUE_DWC_POLICY_DWC_DEFAULT,
    AC::ATTR_VALUE_DWC_POLICY_DWC_ENABLE,
    AC::ATTR_VALUE_DWC_POLICY_DWC_DISABLE,
    AC::ATTR_VALUE_DWC_POLICY_DWC_UNCHANGED,
};

bool contains(std::string const& text, char const* part)
{
    return text.find(part) != std::string::npos;
}

// The policy attributes of one usage: SAS and SATA classes, then NVMe.
struct UsagePolicies {
    char const* sasAndSata[4];
    char const* nvme[2];
};

UsagePolicies const configuredPolicies = {
    {AC::ATTR_NAME_DWC_POLICY_SAS_HDD_CONFIGURED, AC::ATTR_NAME_DWC_POLICY_SAS_SSD_CONFIGURED,
     AC::ATTR_NAME_DWC_POLICY_SATA_HDD_CONFIGURED, AC::ATTR_NAME_DWC_POLICY_SATA_SSD_CONFIGURED},
    {AC::ATTR_NAME_DWC_POLICY_NVME_HDD_CONFIGURED, AC::ATTR_NAME_DWC_POLICY_NVME_SSD_CONFIGURED},
};
UsagePolicies const unconfiguredPolicies = {
    {AC::ATTR_NAME_DWC_POLICY_SAS_HDD_UNCONFIGURED, AC::ATTR_NAME_DWC_POLICY_SAS_SSD_UNCONFIGURED,
     AC::ATTR_NAME_DWC_POLICY_SATA_HDD_UNCONFIGURED, AC::ATTR_NAME_DWC_POLICY_SATA_SSD_UNCONFIGURED},
    {AC::ATTR_NAME_DWC_POLICY_NVME_HDD_UNCONFIGURED, AC::ATTR_NAME_DWC_POLICY_NVME_SSD_UNCONFIGURED},
};
UsagePolicies const hbaPolicies = {
    {AC::ATTR_NAME_DWC_POLICY_SAS_HDD_HBA, AC::ATTR_NAME_DWC_POLICY_SAS_SSD_HBA, AC::ATTR_NAME_DWC_POLICY_SATA_HDD_HBA,
     AC::ATTR_NAME_DWC_POLICY_SATA_SSD_HBA},
    {AC::ATTR_NAME_DWC_POLICY_NVME_HDD_HBA, AC::ATTR_NAME_DWC_POLICY_NVME_SSD_HBA},
};

void publishPolicies(Schema::ArrayController& controller, UsagePolicies const& usage, bool nvme,
                     unsigned char const* policy)
{
    for (char const* name : usage.sasAndSata) {
        Operations::ControllerInfo::publish(controller, name, Core::AttributeValue(DecodeDWCPolicy(name, policy)));
    }
    if (nvme) {
        for (char const* name : usage.nvme) {
            Operations::ControllerInfo::publish(controller, name, Core::AttributeValue(DecodeDWCPolicy(name, policy)));
        }
    }
}

constexpr unsigned SINGLE_POLICY_ONLY_BIT = 14; // of dwYetMoreControllerFlags: no drive write-cache attribute

} // namespace

std::string DecodeDWCPolicy(std::string const& name, unsigned char const* policy)
{
    std::size_t index = 0;
    while (index < std::size(driveClassPrefixes) && name.rfind(driveClassPrefixes[index], 0) != 0) {
        ++index;
    }
    if (index == std::size(driveClassPrefixes) || policy == nullptr) {
        return AC::ATTR_VALUE_DWC_POLICY_DWC_DEFAULT;
    }
    unsigned const shift = contains(name, "UNCONFIGURED") ? 2 : contains(name, "CONFIGURED") ? 0 : contains(name, "HBA") ? 4 : 0;
    unsigned const code = (policy[index] >> shift) & 3u;
    // Only configured drives are ever left unchanged.
    if (code == 3 && !contains(name, "_CONFIGURED")) {
        return AC::ATTR_VALUE_DWC_POLICY_DWC_DEFAULT;
    }
    return policyValues[code];
}

namespace Operations::ControllerInfo {

void publishDriveWriteCachePolicy(Schema::ArrayController& controller, _IDENTIFY_CONTROLLER const& identify,
                                  unsigned short logicalDriveCount, _CONTROLLER_PARAMETERS const& parameters)
{
    if (!controller.hasAttribute(AC::ATTR_NAME_DRIVE_WRITE_CACHE_POLICY_SUPPORT)) {
        // Which of the two the controller has went unread with its feature
        // pages.
        controller.Clear(AC::ATTR_NAME_DRIVE_WRITE_CACHE);
        return;
    }
    if (!controller.hasAttributeAndIsTrue(AC::ATTR_NAME_DRIVE_WRITE_CACHE_POLICY_SUPPORT)) {
        if (!bit(identify.dwYetMoreControllerFlags, SINGLE_POLICY_ONLY_BIT)) {
            bool const enabled = logicalDriveCount > 0 && bit(parameters.bDriveConfigurationFlags, 0);
            Operations::ControllerInfo::publish(controller, AC::ATTR_NAME_DRIVE_WRITE_CACHE,
                    Core::AttributeValue(enabled ? AC::ATTR_VALUE_DRIVE_WRITE_CACHE_ENABLED
                                                 : AC::ATTR_VALUE_DRIVE_WRITE_CACHE_DISABLED));
        }
        return;
    }
    if (!controller.hasAttribute(AC::ATTR_NAME_CONTROLLER_PORT_SUPPORTS_RAID)) {
        // The subsystem information, which tells the modes the ports
        // support, went unread: which drives the policies cover is not known.
        for (char const* name :
             {AC::ATTR_NAME_DWC_POLICY_SUPPORTS_CONFIGURED, AC::ATTR_NAME_DWC_POLICY_SUPPORTS_UNCONFIGURED,
              AC::ATTR_NAME_DWC_POLICY_SUPPORTS_HBA, AC::ATTR_NAME_DWC_POLICY_SUPPORTS_SAS,
              AC::ATTR_NAME_DWC_POLICY_SUPPORTS_SATA, AC::ATTR_NAME_DWC_POLICY_SUPPORTS_NVME}) {
            controller.Clear(name);
        }
        return;
    }
    bool const mixedMode = controller.hasAttributeAndIsTrue(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED);
    bool const raid = controller.hasAttributeAndIsTrue(AC::ATTR_NAME_CONTROLLER_PORT_SUPPORTS_RAID);
    bool const mixed = mixedMode && controller.hasAttributeAndIsTrue(AC::ATTR_NAME_CONTROLLER_PORT_SUPPORTS_MIXED);
    bool const hba = mixedMode && controller.hasAttributeAndIsTrue(AC::ATTR_NAME_CONTROLLER_PORT_SUPPORTS_HBA);
    bool const nvme = controller.hasAttributeAndIsTrue(AC::ATTR_NAME_CONTROLLER_SUPPORTS_NVME_CONFIGURATION);

    publishFlag(controller, AC::ATTR_NAME_DWC_POLICY_SUPPORTS_CONFIGURED, raid || mixed);
    publishFlag(controller, AC::ATTR_NAME_DWC_POLICY_SUPPORTS_UNCONFIGURED, mixed);
    publishFlag(controller, AC::ATTR_NAME_DWC_POLICY_SUPPORTS_HBA, hba);
    publishFlag(controller, AC::ATTR_NAME_DWC_POLICY_SUPPORTS_SAS, true);
    publishFlag(controller, AC::ATTR_NAME_DWC_POLICY_SUPPORTS_SATA, true);
    publishFlag(controller, AC::ATTR_NAME_DWC_POLICY_SUPPORTS_NVME, nvme);

    unsigned char const* const policy = parameters.bDriveWriteCachePolicy;
    if (raid || mixed) {
        publishPolicies(controller, configuredPolicies, nvme, policy);
        if (mixed) {
            publishPolicies(controller, unconfiguredPolicies, nvme, policy);
        }
    }
    if (hba) {
        publishPolicies(controller, hbaPolicies, nvme, policy);
    }
}

} // namespace Operations::ControllerInfo
