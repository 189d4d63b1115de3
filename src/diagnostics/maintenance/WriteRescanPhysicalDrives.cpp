#include "diagnostics/maintenance/WriteRescanPhysicalDrives.h"

#include "command/controller/NoTransferControllerCommand.h"
#include "command/sending/DeviceCommandReturn.h"
#include "core/operations/Filter.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "storage/filters/FilterOFAStatus.h"

namespace Operations {

namespace {

constexpr std::uint32_t PAUSE = 1;
constexpr std::uint32_t RESUME = 0;

class WriteRescanPhysicalDrivesFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        return FilterOFAStatus(1).applyImpl(device);
    }
};

} // namespace

Core::OperationReturn WriteRescanPhysicalDrives::visit(Schema::ArrayController& controller)
{
    return visit(controller, controller);
}

Core::OperationReturn WriteRescanPhysicalDrives::visit(Core::Device&, BMICDevice& bmic)
{
    // Each command on a result of its own, so that a refused pause cannot
    // keep the resume from being sent.
    Core::OperationReturn paused;
    NoTransferControllerCommand<PauseBackgroundActivityTrait> pause(PAUSE);
    DeviceCommandReturn::executeCommand(pause, bmic, paused);
    Core::OperationReturn resumed;
    NoTransferControllerCommand<ResumeBackgroundActivityTrait> resume(RESUME);
    DeviceCommandReturn::executeCommand(resume, bmic, resumed);
    return paused ? resumed : paused;
}

std::string WriteRescanPhysicalDrives::nameImpl() const
{
    return Interface::DiagnosticMod::ArrayController::OPERATION_WRITE_RESCAN_PHYSICAL_DEVICES;
}

int WriteRescanPhysicalDrives::eTypeImpl() const
{
    return OPERATION_TYPE_WRITE;
}

Common::shared_ptr<Core::Filter> WriteRescanPhysicalDrives::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteRescanPhysicalDrivesFilter());
}

} // namespace Operations
