#include "storage/operations/ReadDeviceLEDInfo.h"

#include <cstdint>
#include <optional>
#include <string>

#include "command/controller/BmicCommandCatalogue.h"
#include "command/sending/DeviceCommandReturn.h"
#include "command/controller/SenseControllerCommand.h"
#include "core/attributes/AttributePublisher.h"
#include "core/MIRTModVocabulary.h"
#include "storage/filters/FilterOFAStatus.h"
#include "storage/operations/MaintenanceFlags.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace MIRT = Interface::MIRTMod;

class ReadDeviceLEDInfoFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        return FilterOFAStatus(0).applyImpl(device);
    }
};

void publishLED(Core::OperationReturn& result, char const* name, std::string const& text)
{
    Core::AttributePublisher::Publish(result, Core::Attribute(name, Core::AttributeValue(text)));
}

} // namespace

ReadDeviceLEDInfo::ReadDeviceLEDInfo() : Core::DeviceOperation(TYPE_MODIFIER_DEFAULT) {}

std::string ReadDeviceLEDInfo::nameImpl() const
{
    return AC::OPERATION_READ_DEVICE_LED_INFO;
}

int ReadDeviceLEDInfo::eTypeImpl() const
{
    return OPERATION_TYPE_WRITE;
}

Common::shared_ptr<Core::Filter> ReadDeviceLEDInfo::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new ReadDeviceLEDInfoFilter());
}

Core::OperationReturn ReadDeviceLEDInfo::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    SenseControllerCommand<SenseMaintenanceTrait> sense;
    sense.NoCache(true);
    sense.PassThrough(true);
    ConcreteBMICDevice& sender = controller;
    if (!DeviceCommandReturn::executeCommand(sense, sender, result)) {
        return result;
    }
    Common::copy_ptr<_MAINTENANCE_OPERATION> const& sensed = sense.buffer();
    auto const* bytes = reinterpret_cast<std::uint8_t const*>(sensed.get());
    std::size_t const length = static_cast<std::size_t>(sensed.byteSize());
    std::uint16_t const units = sender.maxPhysicalUnits();
    std::optional<std::size_t> const at = maintenanceFlagsOffset(bytes, length, units);
    if (!at || length < sizeof(_MAINTENANCE_OPERATION)) {
        return Core::OperationReturn(MIRT::OperationReturn::ATTR_VALUE_STATUS_FAILURE);
    }
    std::uint32_t const duration = sensed->dwDuration;
    std::string numbers;
    unsigned count = 0;
    for (std::size_t number = 0; number < units; ++number) {
        if (bytes[*at + number] != 0) {
            if (count != 0) {
                numbers += ',';
            }
            numbers += std::to_string(number);
            ++count;
        }
    }
    publishLED(result, "ATTR_NAME_IDENTIFY_ORIGINAL_DURATION", std::to_string(duration));
    if (duration != 0) {
        publishLED(result, "ATTR_NAME_IDENTIFY_ELAPSED_DURATION", std::to_string(sensed->dwElapsed));
    }
    publishLED(result, "ATTR_NAME_NUM_DEVICES_IDENTIFYING", std::to_string(count));
    publishLED(result, "ATTR_NAME_IDENTIFYING_DEVICE_NUMBERS", numbers);
    return result;
}

} // namespace Operations
