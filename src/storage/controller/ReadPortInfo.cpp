/*
 * Refreshes one port's attributes from its array controller. visit finds the controller and hands
 * it to readInfo, which sends three commands, picks the port's entry in the internal or external
 * table and passes it to the DiscoverPorts publishers. The backplane protocol step comes last and
 * depends on the port's connection number, not on the table lookup.
 */
#include "storage/controller/ReadPortInfo.h"

#include <cstddef>
#include <cstdint>

#include "command/controller/BmicCommandCatalogue.h"
#include "command/sending/DeviceCommandReturn.h"
#include "command/controller/SenseControllerCommand.h"
#include "common/text/Strings.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/discovery/DiscoverPorts.h"
#include "storage/vocabulary/controller/ControllerConnectivityVocabulary.h"
#include "storage/vocabulary/PortVocabulary.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace PT = Interface::StorageMod::Port;

// Each location's table of connector entries holds this many.
constexpr int PORT_INFO_ENTRIES = 8;

class ReadReadPortInfoFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device>) const override { return Core::FilterReturn(); }
};

} // namespace

ReadPortInfo::ReadPortInfo() : Core::DeviceOperation(TYPE_MODIFIER_DEFAULT) {}

std::string ReadPortInfo::nameImpl() const
{
    return PT::OPERATION_READ_PORT_INFO;
}

int ReadPortInfo::eTypeImpl() const
{
    return OPERATION_TYPE_READ;
}

Common::shared_ptr<Core::Filter> ReadPortInfo::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new ReadReadPortInfoFilter());
}

Core::OperationReturn ReadPortInfo::visit(Schema::Port& port)
{
    // Held in a local for the whole call, because the raw pointer taken from it below does not
    // keep the controller alive.
    Common::shared_ptr<Core::Device> const found = arrayControllerFinder(port.getDevicePtr());
    // The cast gives null both for no device and for a device of another type, so one test covers
    // both.
    auto* controller = dynamic_cast<Schema::ArrayController*>(found.get());
    if (controller == nullptr) {
        return Core::OperationReturn();
    }
    // The controller is passed twice: once as the source of attributes, once as the target of the
    // commands.
    return readInfo(port, *controller, *controller);
}

Core::OperationReturn ReadPortInfo::readInfo(Schema::Port& port, Schema::ArrayController& controller, BMICDevice& device)
{
    Core::OperationReturn result;
    SenseControllerCommand<IdentifyControllerTrait> identify;
    if (!DeviceCommandReturn::executeCommand(identify, device, result)) {
        return result;
    }
    bool const rateLimits = controller.hasAttributeAndIsTrue(AC::ATTR_NAME_CONTROLLER_PORT_RATE_LIMIT_SUPPORTED);
    bool const internal = port.hasAttributeAndIs(PT::ATTR_NAME_PORT_LOCATION, PT::ATTR_VALUE_PORT_LOCATION_INTERNAL);
    std::uint8_t const portId = Common::toByte(port.getValueFor(PT::ATTR_NAME_PORT_ID));

    SenseControllerCommand<SenseSubsystemInformationTrait> subsystem;
    SenseControllerCommand<SenseControllerParametersTrait> parameters;
    // These two are called directly instead of through executeCommand, so their failure does not
    // reach the result. The second is sent only if the first succeeds, and both buffers must be
    // present before use.
    if (subsystem(device) && parameters(device) && subsystem.buffer().get() != nullptr && parameters.buffer().get() != nullptr) {
        _SUBSYSTEM_PARAMETERS const& data = *subsystem.buffer();
        // External ids continue after the internal ones: with 2 internal ports, external id 3
        // gives entry 1. External id 1 would give -1, which is why the index is signed and checked
        // before the cast to unsigned.
        int const index = internal ? int{portId} : int{portId} - int{data.bInternalPortCount};
        // An id that names no entry publishes nothing from the tables.
        if (index >= 0 && index < PORT_INFO_ENTRIES) {
            auto const entry = static_cast<unsigned long>(index);
            if (rateLimits) {
                DiscoverPorts::PublishPhyRateLimit(&port, subsystem.buffer(), internal, entry);
            }
            // The entry is chosen by index, but the port's own id is passed along unchanged.
            DiscoverPorts::PublishPortInfo(
                controller, &port,
                internal ? data.additionalInternalPortInfo[index] : data.additionalExternalPortInfo[index],
                identify.buffer(), parameters.buffer(), portId);
            if (!internal) {
                DiscoverPorts::PublishExternalCableInfo(controller, &port, subsystem.buffer(), entry);
            }
        }
    }
    // Outside the block above, so it still runs when the table reads failed or the id named no
    // entry.
    if (port.hasAttribute(PT::ATTR_NAME_PORT_CONNECTION_NUMBER)) {
        PublishBPDiscoveryProtocols(controller, device, port,
                                    Common::toByte(port.getValueFor(PT::ATTR_NAME_PORT_CONNECTION_NUMBER)), result);
    }
    return result;
}

} // namespace Operations
