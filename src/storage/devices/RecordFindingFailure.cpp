#include "storage/devices/RecordFindingFailure.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "command/scsi/SenseData.h"
#include "common/text/Conversion.h"
#include "core/MIRTModVocabulary.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/devices/controllers/ArrayController.h"
#include "sysmod/discovery/DeviceInfo.h"
#include "sysmod/discovery/DiscoveryFailures.h"

namespace Storage {

namespace {

namespace Result = Interface::MIRTMod::OperationReturn;

template <class Number>
Number fieldOf(Core::OperationReturn const& result, char const* name)
{
    if (!result.hasAttribute(name)) {
        return Number{0};
    }
    return static_cast<Number>(Conversion::toNumber<long long>(result.getValueFor(name)));
}

}  // namespace

FindingFailures::Failure failureOf(Core::OperationReturn const& result)
{
    return {fieldOf<std::int32_t>(result, Result::ATTR_NAME_LOW_LEVEL_STATUS),
            fieldOf<std::uint16_t>(result, Result::ATTR_NAME_SCSI_COMMAND_STATUS),
            fieldOf<std::uint8_t>(result, Result::ATTR_NAME_SCSI_STATUS),
            fieldOf<std::uint8_t>(result, Result::ATTR_NAME_SCSI_SENSE_KEY),
            fieldOf<std::uint8_t>(result, Result::ATTR_NAME_SCSI_ASC),
            fieldOf<std::uint8_t>(result, Result::ATTR_NAME_SCSI_ASCQ)};
}

namespace {

// The array controller at or above the device (kept alive by `above`).
Schema::ArrayController* owningController(Core::Device& device, Common::shared_ptr<Core::Device>& above)
{
    auto* controller = dynamic_cast<Schema::ArrayController*>(&device);
    if (controller == nullptr) {
        above = arrayControllerFinder(device.getDevicePtr());
        controller = dynamic_cast<Schema::ArrayController*>(above.get());
    }
    return controller;
}

}  // namespace

void recordFindingFailure(Core::Device& device, std::string structure, std::string unit,
                          FindingFailures::Failure const& failure, bool dumpReadsItself)
{
    Common::shared_ptr<Core::Device> above;
    if (Schema::ArrayController* const controller = owningController(device, above)) {
        controller->findingFailures().add(std::move(structure), std::move(unit), failure, dumpReadsItself);
    }
}

void forgetFindingFailure(Core::Device& device, std::string const& structure, std::string const& unit)
{
    Common::shared_ptr<Core::Device> above;
    Schema::ArrayController* const controller = owningController(device, above);
    if (controller == nullptr) {
        return;
    }
    controller->findingFailures().forget(structure, unit);
}

FindingFailures::Failure failureOf(Interface::SysMod::Discovery::DiscoveryFailure const& noted)
{
    SenseFields const sense = DecodeSenseData(noted.sense.data(), static_cast<std::uint32_t>(noted.sense.size()));
    return {noted.lowLevelStatus, noted.commandStatus, noted.scsiStatus, sense.senseKey,
            sense.asc,            sense.ascq,          noted.bytesReceived, noted.bytesNeeded};
}

void takeNodeDiscoveryFailures(Schema::ArrayController& controller)
{
    std::string const node(
        Core::SysMod::DeviceInfoFieldView(controller.ConcreteSCSIDevice::handle(), Core::SysMod::DEVICE_INFO_NODE));
    if (node.empty()) {
        return;
    }
    for (Interface::SysMod::Discovery::DiscoveryFailure const& noted :
         Interface::SysMod::Discovery::DiscoveryFailuresOf(node)) {
        controller.findingFailures().add(noted.structure, "", failureOf(noted));
    }
}

}  // namespace Storage
