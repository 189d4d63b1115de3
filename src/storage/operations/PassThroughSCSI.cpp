// The SCSI pass-through operations, write and read form, and the check of
// the device's controller that every pass-through filter starts with.

#include <cstdint>
#include <string>

#include "command/scsi/SCSIDevice.h"
#include "command/scsi/SCSIRequestSense.h"
#include "command/scsi/ScsiCommand.h"
#include "command/scsi/SenseData.h"
#include "command/sending/DeviceCommandReturn.h"
#include "core/MIRTModVocabulary.h"
#include "core/attributes/AttributePublisher.h"
#include "core/tree/DeviceFinder.h"
#include "storage/filters/FilterOFAStatus.h"
#include "storage/operations/PassThroughOperations.h"
#include "storage/vocabulary/DeviceVocabulary.h"
#include "storage/vocabulary/MaintenanceVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/UnavailableOperationReasonVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "sysmod/transport/CommandRequests.h"

namespace Operations {

namespace {

namespace DV = Interface::StorageMod::Device;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace MIRT = Interface::MIRTMod;
namespace OR = Interface::MIRTMod::OperationReturn;
using SCSIRawRequest = Interface::SysMod::Command::SCSIRequest;

constexpr std::uint32_t SENSE_LENGTH = 128;

// The caller's raw record, sent as it stands (its own timeout, sense
// buffer and direction); the read form also goes past the command cache.
class PrivateSCSICommand : public ScsiCommand {
public:
    PrivateSCSICommand(Interface::SysMod::Command::SCSIRequest* request, bool pastTheCache) : m_caller(request), m_pastTheCache(pastTheCache) {}

    bool sendCommand(SCSIDevice& device) override
    {
        if (m_pastTheCache) {
            PassThrough(true);
            NoCache(true);
        }
        Request() = *m_caller;
        return device.sendSCSICommand(*this);
    }

private:
    Interface::SysMod::Command::SCSIRequest* m_caller;
    bool m_pastTheCache;
};

void publishSenseNumber(Core::OperationReturn& result, char const* name, unsigned value)
{
    Core::AttributePublisher::Publish(result, Core::Attribute(name, Core::AttributeValue(std::to_string(value))));
}

class WriteSCSICommandFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        Core::FilterReturn answer = passThroughControllerCheck(device, true);
        if (!answer.isAllowed() || !device) {
            return answer;
        }
        if (device->hasAttributeAndIs(MIRT::Device::ATTR_NAME_TYPE, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE) &&
            !device->hasAttributeAndIs(PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_OK)) {
            answer = "ATTR_VALUE_UNAVAILABLE_REASON_HAS_FAILED_PHYSICAL_DRIVE";
        } else if (dynamic_cast<SCSIDevice*>(device.get()) == nullptr) {
            answer = Interface::StorageMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_A_SCSI_DEVICE;
        }
        return answer;
    }
};

class ReadSCSICommandFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        Core::FilterReturn answer = passThroughControllerCheck(device, true);
        if (answer.isAllowed() && dynamic_cast<SCSIDevice*>(device.get()) == nullptr) {
            answer = Interface::StorageMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_A_SCSI_DEVICE;
        }
        return answer;
    }
};

} // namespace

Core::FilterReturn passThroughControllerCheck(Common::shared_ptr<Core::Device> const& device, bool strict)
{
    if (!device) {
        return Core::FilterReturn();
    }
    Core::DeviceFinder finder(device);
    finder.AddAttribute(MIRT::Device::ATTR_NAME_TYPE,
                        Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
    Common::shared_ptr<Core::Device> const controller = finder.find(Core::DeviceFinder::UP);
    return controller ? FilterOFAStatus(strict ? 1 : 0).applyImpl(controller) : Core::FilterReturn();
}

WriteSCSICommand::WriteSCSICommand() : Core::DeviceOperation(TYPE_MODIFIER_DEFAULT) {}

std::string WriteSCSICommand::nameImpl() const
{
    return DV::OPERATION_WRITE_SCSI_COMMAND;
}

int WriteSCSICommand::eTypeImpl() const
{
    return OPERATION_TYPE_WRITE;
}

Common::shared_ptr<Core::Filter> WriteSCSICommand::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSCSICommandFilter());
}

Core::OperationReturn WriteSCSICommand::visit(Core::Device& device)
{
    Core::OperationReturn result;
    auto* scsi = dynamic_cast<SCSIDevice*>(&device);
    if (scsi == nullptr) {
        return result;
    }
    if (hasArgument(DV::ATTR_NAME_SCSI_REQUEST)) {
        SCSIRawRequest* const request = argumentPointer<SCSIRawRequest>(*this, DV::ATTR_NAME_SCSI_REQUEST);
        if (request == nullptr) {
            DeviceCommandReturn::ArgumentProblem(OR::ATTR_VALUE_STATUS_ARGUMENT_INVALID, DV::ATTR_NAME_SCSI_REQUEST, result);
            return result;
        }
        PrivateSCSICommand command(request, false);
        DeviceCommandReturn::executeCommand(command, *scsi, result);
        return result;
    }
    if (!hasArgument(DV::ATTR_NAME_SCSI_COMMAND)) {
        DeviceCommandReturn::ArgumentProblem(OR::ATTR_VALUE_STATUS_ARGUMENT_MISSING, DV::ATTR_NAME_SCSI_COMMAND, result);
        return result;
    }
    ScsiCommand* const command = argumentPointer<ScsiCommand>(*this, DV::ATTR_NAME_SCSI_COMMAND);
    if (command == nullptr) {
        DeviceCommandReturn::ArgumentProblem(OR::ATTR_VALUE_STATUS_ARGUMENT_INVALID, DV::ATTR_NAME_SCSI_COMMAND, result);
        return result;
    }
    DeviceCommandReturn::executeCommand(*command, *scsi, result);
    return result;
}

ReadSCSICommand::ReadSCSICommand() : Core::DeviceOperation(TYPE_MODIFIER_ON_REQUEST) {}

std::string ReadSCSICommand::nameImpl() const
{
    return DV::OPERATION_READ_SCSI_COMMAND;
}

int ReadSCSICommand::eTypeImpl() const
{
    return OPERATION_TYPE_WRITE;
}

Common::shared_ptr<Core::Filter> ReadSCSICommand::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new ReadSCSICommandFilter());
}

Core::OperationReturn ReadSCSICommand::visit(Core::Device& device)
{
    Core::OperationReturn result;
    auto* scsi = dynamic_cast<SCSIDevice*>(&device);
    if (scsi == nullptr) {
        result = Core::OperationReturn(OR::ATTR_VALUE_STATUS_FAILURE);
        Core::AttributePublisher::Publish(result, Core::Attribute(OR::ATTR_NAME_OPERATION_FAILURE_REASON,
                                                                  Core::AttributeValue("ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_SCSI_DEVICE")));
        return result;
    }
    if (hasArgument(DV::ATTR_NAME_SCSI_REQUEST)) {
        SCSIRawRequest* const request = argumentPointer<SCSIRawRequest>(*this, DV::ATTR_NAME_SCSI_REQUEST);
        if (request == nullptr) {
            DeviceCommandReturn::ArgumentProblem(OR::ATTR_VALUE_STATUS_ARGUMENT_INVALID, DV::ATTR_NAME_SCSI_REQUEST, result);
            return result;
        }
        PrivateSCSICommand command(request, true);
        DeviceCommandReturn::executeCommand(command, *scsi, result);
        std::uint8_t const status = command.Request().scsiStatus;
        publishSenseNumber(result, OR::ATTR_NAME_SCSI_STATUS, status);
        if (status != 0) {
            std::uint8_t sense[SENSE_LENGTH] = {};
            SCSIRequestSense requestSense(sense, SENSE_LENGTH);
            if (requestSense(*scsi)) {
                // Decoded by its response code, from the bytes the device returned.
                SenseFields const fields = DecodeSenseData(sense, requestSense.Transferred());
                publishSenseNumber(result, OR::ATTR_NAME_SCSI_SENSE_KEY, fields.senseKey);
                publishSenseNumber(result, OR::ATTR_NAME_SCSI_ASC, fields.asc);
                publishSenseNumber(result, OR::ATTR_NAME_SCSI_ASCQ, fields.ascq);
            }
        }
        return result;
    }
    ScsiCommand* const command = argumentPointer<ScsiCommand>(*this, DV::ATTR_NAME_SCSI_COMMAND);
    if (command == nullptr) {
        DeviceCommandReturn::ArgumentProblem(OR::ATTR_VALUE_STATUS_ARGUMENT_INVALID, DV::ATTR_NAME_SCSI_COMMAND, result);
        return result;
    }
    DeviceCommandReturn::executeCommand(*command, *scsi, result);
    return result;
}

} // namespace Operations
