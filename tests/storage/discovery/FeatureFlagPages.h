#pragma once

// Simulated feature pages for yes/no controller attributes that tests need
// set: the controller's own feature publishers then report them, as on a
// real controller. The description answers the feature-pages command with
// one page per page named (every other bit of those pages clear, every
// other page absent, so every other feature flag reads false).

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "storage/FakeFeaturePublishers.h"
#include "sim/controllers/SimulatedArrayController.h"
#include "sim/controllers/SimulatedControllerInformation.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerCommandFeatureVocabulary.h"
#include "storage/vocabulary/controller/ControllerConnectivityVocabulary.h"
#include "storage/vocabulary/controller/ControllerFeatureVocabulary.h"

namespace StorageTest {

// Where a flag lies: page, subpage, byte of the page (header included),
// bit.
struct FeatureFlagBit {
    char const* name;
    std::uint8_t page;
    std::uint8_t subpage;
    std::size_t offset;
    unsigned bit;
};

inline std::vector<FeatureFlagBit> const& featureFlagBits()
{
    namespace AC = Interface::StorageMod::ArrayController;
    static std::vector<FeatureFlagBit> const bits = {
        {AC::ATTR_NAME_MULTI_PATH_SUPPORTED, 5, 1, 4, 0},
        {AC::ATTR_NAME_DUAL_DOMAIN_SUPPORTED, 5, 1, 4, 0},
        {AC::ATTR_NAME_DUAL_DOMAIN_ENABLED, 5, 1, 4, 0},
        {AC::ATTR_NAME_ZONING_ENABLED, 5, 1, 4, 1},
        {AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED, 5, 1, 4, 3},
        {AC::ATTR_NAME_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED, 5, 1, 4, 4},
        {AC::ATTR_NAME_LONG_BOX_CONNECTOR_NAME_SUPPORTED, 5, 1, 5, 0},
        {AC::ATTR_NAME_CONTROLLER_PORT_RATE_LIMIT_SUPPORTED, 5, 1, 5, 1},
        {AC::ATTR_NAME_BOOT_CONNECTOR_SUPPORTED, 5, 1, 5, 4},
        {AC::ATTR_NAME_MIN_STRIP_SIZE_SUPPORTED, 2, 1, 5, 6},
        {AC::ATTR_NAME_RAPID_PARITY_INITIALIZATION_SUPPORTED, 4, 1, 4, 1},
        {AC::ATTR_NAME_IO_BYPASS_SUPPORTED, 8, 1, 4, 1},
        {AC::ATTR_NAME_VOD_SUPPORTED, 12, 1, 5, 0},
        {AC::ATTR_NAME_FAMILY_ID_SUPPORTED, 12, 1, 7, 1},
        {AC::ATTR_NAME_CONTROLLER_I2C_GET_SUPPORTED, 14, 3, 5, 1},
        {AC::ATTR_NAME_CONTROLLER_MCTP_GET_SUPPORTED, 14, 3, 5, 2},
        {AC::ATTR_NAME_OOB_MESSAGING_INTERFACE_SUPPORTED, 14, 3, 5, 4},
        {AC::ATTR_NAME_CONTROLLER_I2C_ENABLED, 14, 3, 6, 0},
        {AC::ATTR_NAME_CONTROLLER_MCTP_ENABLED, 14, 3, 6, 1},
        {AC::ATTR_NAME_CONTROLLER_SUPPORTS_REBOOT_REASONS, 14, 4, 4, 1},
        {AC::ATTR_NAME_CONTROLLER_SUPPORTS_MARKETING_REV_MINOR_FIELD, 14, 4, 4, 2},
        {AC::ATTR_NAME_CONNECTOR_MODE_RUNTIME_CHANGE_SUPPORTED, 14, 5, 4, 0},
    };
    return bits;
}

// Describes feature pages for the attributes of `attributes` that a
// feature page holds (their _TRUE values set the bits, their _FALSE values
// leave them clear) and returns the others, for the tests' fake to publish.
inline FakeFeaturePublishers::Attributes describeFeatureFlags(Sim::ArrayControllerDescription& description,
                                                             FakeFeaturePublishers::Attributes const& attributes)
{
    std::map<std::pair<std::uint8_t, std::uint8_t>, std::vector<std::uint8_t>> pages;
    FakeFeaturePublishers::Attributes others;
    for (auto const& [name, value] : attributes) {
        FeatureFlagBit const* found = nullptr;
        for (FeatureFlagBit const& row : featureFlagBits()) {
            found = name == row.name ? &row : found;
        }
        if (found == nullptr) {
            others.emplace_back(name, value);
            continue;
        }
        std::vector<std::uint8_t>& body = pages[{found->page, found->subpage}];
        if (body.size() < found->offset - 3) {
            body.resize(found->offset - 3, 0);
        }
        if (value.size() > 5 && value.compare(value.size() - 5, 5, "_TRUE") == 0) {
            body[found->offset - 4] |= static_cast<std::uint8_t>(1u << found->bit);
        }
    }
    if (!pages.empty()) {
        std::vector<Sim::FeaturePage> list;
        for (auto& [key, body] : pages) {
            // The miscellaneous page's later bytes are read from length 4 on.
            body.resize(std::max<std::size_t>(body.size(), 4), 0);
            list.push_back({key.first, key.second, body, std::nullopt});
        }
        description.evenMoreFlagsValid = true;
        description.fixedStructureLength = std::max<std::uint32_t>(description.fixedStructureLength, 300);
        description.senseFeaturePages = true;
        description.featurePages = Sim::FeaturePagesImage(list);
    }
    return others;
}

} // namespace StorageTest
