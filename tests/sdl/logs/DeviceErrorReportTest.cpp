// The flat error report: each device's status messages in message order,
// the device before its descendants.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdl/PresenterTrees.h"
#include "sdl/logs/DeviceErrorReport.h"

namespace DeviceErrorReportTest {

namespace {

TEST(DeviceErrorReport, DeviceThenDescendantsEachInMessageOrder)
{
    auto const devices = PresenterTest::buildTree({
        {"controller", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "",
         {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_NOT_OK"},
          {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"},
          {"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_LOW_BATTERIES"},
          {"ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED"}}},
        {"quiet", "ATTR_VALUE_TYPE_ARRAY", "controller", {}},
        {"drive", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "quiet",
         {{"ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING", "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT"}}},
    });
    Common::vector<TVKSDL::ErrorReportDevice> records;
    TVKSDL_PRIVATE::_GetDeviceErrorReport(devices.at("root"), records);
    std::vector<std::string> seen;
    for (TVKSDL::ErrorReportDevice const& record : records)
        seen.push_back(record.deviceId + " " + std::to_string(record.severity) + " " + record.message);
    auto const id = [&](char const* name) { return devices.at(name)->getValueFor("ATTR_NAME_UNIQUE_ID"); };
    std::vector<std::string> const expected = {
        id("controller") + " 1 Caching: The cache is disabled because the backup power source(s) are low.",
        id("controller") + " 0 The cache is permanently disabled.",
        id("drive") + " 2 SSD has less than 5% usage remaining before wearout.",
    };
    EXPECT_EQ(seen, expected);

    // Appended, not replaced.
    TVKSDL_PRIVATE::_GetDeviceErrorReport(devices.at("controller"), records);
    EXPECT_EQ(records.size(), 6u);
    TVKSDL_PRIVATE::_GetDeviceErrorReport(PresenterTest::DevicePtr(), records);
    EXPECT_EQ(records.size(), 6u);
}

} // namespace

}  // namespace DeviceErrorReportTest
