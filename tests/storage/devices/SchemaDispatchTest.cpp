#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/SchemaTestDevices.h"

namespace SchemaDispatchTest {

namespace {

using namespace SchemaTest;
namespace MIRT = Interface::MIRTMod;

// Handles physical drives only.
class VisitDrivesOnly : public Core::VisitorDevice, public Schema::VisitorPhysicalDrive {
public:
    using Core::VisitorDevice::visit;
    Core::OperationReturn visit(Schema::PhysicalDrive&) override
    {
        ++visits;
        return Core::OperationReturn();
    }
    int visits = 0;
};

struct Instance {
    char const* className;
    DevicePtr device;
};

std::vector<Instance> oneOfEachClass()
{
    std::string const info = deviceInfo("dev", "2", "SAS:1");
    return {
        {"TapeDrive", DevicePtr(new Schema::TapeDrive(info, 2))},
        {"PhysicalDrive", DevicePtr(new Schema::PhysicalDrive(info, 2, Schema::PhysicalDrive::DRIVE_TYPE_DATA))},
        {"NonVelaArrayPhysicalDrive", DevicePtr(new Schema::NonVelaArrayPhysicalDrive(info, info))},
        {"StorageEnclosure", DevicePtr(new Schema::StorageEnclosure(2, "", "ID"))},
        {"SEP", DevicePtr(new Schema::SEP(info, false, ""))},
        {"Expander", DevicePtr(new Schema::Expander(info))},
        {"ExternalArrayController", DevicePtr(new Schema::ExternalArrayController(info))},
        {"HostBusAdapter", DevicePtr(new Schema::HostBusAdapter(info))},
    };
}

TEST(SchemaDispatch, AnOperationReachesTheVisitOfTheDevicesClass)
{
    for (Instance const& instance : oneOfEachClass()) {
        VisitEveryClass visitor;
        Core::OperationReturn const result = visitor.visit(*instance.device);
        EXPECT_TRUE(static_cast<bool>(result)) << instance.className;
        EXPECT_EQ(result.getValueFor("REACHED"), instance.className);
        EXPECT_EQ(visitor.visited, std::vector<Core::Device const*>{instance.device.get()});
    }
}

TEST(SchemaDispatch, AnOperationWithoutTheClassesVisitIsNotReachable)
{
    for (Instance const& instance : oneOfEachClass()) {
        VisitDrivesOnly visitor;
        Core::OperationReturn const result = visitor.visit(*instance.device);
        bool const isDrive = std::string(instance.className) == "PhysicalDrive";
        EXPECT_EQ(visitor.visits, isDrive ? 1 : 0) << instance.className;
        if (!isDrive) {
            EXPECT_EQ(result.getValueFor(MIRT::OperationReturn::ATTR_NAME_STATUS),
                      MIRT::OperationReturn::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE)
                << instance.className;
        }
    }
}

} // namespace

}  // namespace SchemaDispatchTest
