#include "diagnostics/maintenance/WriteRefreshLogicalDrives.h"

#include "command/controller/LogicalDriveCommand.h"
#include "command/sending/DeviceCommandReturn.h"
#include "common/text/Conversion.h"
#include "core/MIRTModVocabulary.h"
#include "core/operations/Filter.h"
#include "core/operations/FilterReturn.h"
#include "core/tree/DeviceFinder.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/vocabulary/ArrayVocabulary.h"
#include "storage/vocabulary/AssociationVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerCacheVocabulary.h"

namespace Operations {

namespace {

namespace Storage = Interface::StorageMod;
namespace MIRT = Interface::MIRTMod;

// bUnitStatus of a failed logical drive.
constexpr std::uint8_t UNIT_STATUS_FAILED = 1;

class WriteRefreshLogicalDrivesFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        Core::FilterReturn answer;
        auto const* const array = dynamic_cast<Schema::Array const*>(device.get());
        if (array == nullptr || !hasLogicalDrive(*array)) {
            answer = "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE";
            return answer;
        }
        if (!array->hasAttributeAndIs(Storage::Array::ATTR_NAME_STATUS, Storage::Array::ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE)) {
            answer = "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_OK";
            return answer;
        }
        if (auto const data = array->getAssociation(Storage::Array::ASSOCIATION_DATA_DRIVE)) {
            for (auto drive = data->beginDevice(); drive != data->endDevice(); ++drive) {
                if (*drive && (*drive)->getValueFor(Storage::PhysicalDrive::ATTR_NAME_STATUS) ==
                                  Storage::PhysicalDrive::ATTR_VALUE_STATUS_FAILED) {
                    answer = "ATTR_VALUE_UNAVAILABLE_REASON_HAS_FAILED_DATA_DRIVE";
                    return answer;
                }
            }
        }
        Common::list<Common::shared_ptr<Core::Device>> controllers;
        Common::shared_ptr<Core::Device> const storageSystem = storageSystemFinder(device);
        if (storageSystem) {
            Core::DeviceFinder finder(storageSystem);
            finder.AddAttribute(
                Core::Attribute(MIRT::Device::ATTR_NAME_TYPE, Storage::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER));
            finder.find(controllers, Core::DeviceFinder::DOWN);
        }
        for (auto const& controller : controllers) {
            if (!controller->hasAttribute(Storage::ArrayController::ATTR_NAME_TRANSFORMATION_CACHE_SIZE) ||
                controller->getValueFor(Storage::ArrayController::ATTR_NAME_TRANSFORMATION_CACHE_SIZE) == "0") {
                answer = "ATTR_VALUE_UNAVAILABLE_REASON_TRANSFORMATION_SIZE_ZERO";
                answer.Comment("There is no cache memory - ATTR_NAME_TRANSFORMATION_CACHE_SIZE = 0 or doesn't exist");
                Core::AttributePublisher::Publish(
                    answer, Core::Attribute("ATTR_NAME_FIX_ADVICE", Core::AttributeValue(std::string(
                                                                         "Repair or add a cache board"))));
                return answer;
            }
        }
        return answer;
    }

private:
    static bool hasLogicalDrive(Schema::Array const& array)
    {
        auto const& map = array.logicalDriveMap();
        for (std::uint64_t bit = 0; bit < map.size(); ++bit) {
            if (map.isSet(bit)) {
                return true;
            }
        }
        return false;
    }
};

} // namespace

Core::OperationReturn WriteRefreshLogicalDrives::visit(Schema::Array& array)
{
    Core::OperationReturn result;
    Common::list<Common::shared_ptr<Core::Device>> logicalDrives;
    Core::DeviceFinder finder(array.getDevicePtr());
    finder.AddAttribute(Core::Attribute(MIRT::Device::ATTR_NAME_TYPE, Storage::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE));
    finder.find(logicalDrives, Core::DeviceFinder::DOWN);
    BMICDevice& bmic = array;
    for (auto const& logicalDrive : logicalDrives) {
        if (!result) {
            break;
        }
        auto const number = static_cast<std::uint16_t>(
            Conversion::toNumber<unsigned long>(logicalDrive->getValueFor(Storage::LogicalDrive::ATTR_NAME_DRIVE_NUMBER)));
        SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> configuration(number);
        if (!DeviceCommandReturn::executeCommand(configuration, bmic, result)) {
            break;
        }
        auto const kept = configuration.buffer();
        SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> status(number);
        if (!DeviceCommandReturn::executeCommand(status, bmic, result)) {
            break;
        }
        auto const* const statusBytes = reinterpret_cast<std::uint8_t const*>(status.buffer().get());
        if (statusBytes != nullptr && statusBytes[0] == UNIT_STATUS_FAILED) {
            SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> set(number, kept);
            DeviceCommandReturn::executeCommand(set, bmic, result);
        } else {
            SetLogicalDriveCommand<ChangeLogicalDriveConfigurationTrait> change(number, kept);
            if (DeviceCommandReturn::executeCommand(change, bmic, result)) {
                NoTransferLogicalDriveCommand<BypassVolumeStateTrait> bypass(number);
                DeviceCommandReturn::executeCommand(bypass, bmic, result);
            }
        }
    }
    return result;
}

std::string WriteRefreshLogicalDrives::nameImpl() const
{
    return Interface::DiagnosticMod::Array::OPERATION_WRITE_REFRESH_LOGICAL_DRIVES;
}

int WriteRefreshLogicalDrives::eTypeImpl() const
{
    return OPERATION_TYPE_WRITE;
}

Common::shared_ptr<Core::Filter> WriteRefreshLogicalDrives::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteRefreshLogicalDrivesFilter());
}

} // namespace Operations
