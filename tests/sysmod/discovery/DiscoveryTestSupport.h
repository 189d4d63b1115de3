#pragma once

// Helpers of the discovery tests: a device-info string checked field by
// field (every field not named must be empty), and the lists as vectors.

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/containers/List.h"
#include "sysmod/discovery/DeviceInfo.h"

namespace DiscoveryTest {

using Fields = std::map<std::size_t, std::string>;

inline void ExpectFields(const std::string& deviceInfo, const Fields& expected, const std::string& what = "")
{
    Core::SysMod::DeviceInfoArray fields;
    Core::SysMod::toPropertyTable(deviceInfo, fields);
    for (std::size_t index = 0; index < fields.size(); ++index) {
        const auto found = expected.find(index);
        EXPECT_EQ(fields[index], found == expected.end() ? std::string() : found->second)
            << what << " field " << index << " (" << Core::SysMod::DeviceInfoFieldLabel(index) << ")";
    }
}

inline std::vector<std::string> Items(const Common::list<std::string>& list)
{
    return std::vector<std::string>(list.begin(), list.end());
}

inline std::string Field(const std::string& deviceInfo, std::size_t index)
{
    Core::SysMod::DeviceInfoArray fields;
    Core::SysMod::toPropertyTable(deviceInfo, fields);
    return fields[index];
}

}  // namespace DiscoveryTest
