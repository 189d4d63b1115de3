// The SEP firmware flash of the chosen backplane processors below an array
// controller or a host bus adapter.

#include <memory>
#include <vector>

#include "command/controller/CISSScan.h"
#include "command/controller/NoTransferControllerCommand.h"
#include "command/sending/DeviceCommandReturn.h"
#include "common/containers/Algorithm.h"
#include "common/containers/List.h"
#include "common/streams/DebugLogger.h"
#include "common/text/Conversion.h"
#include "common/threads/Thread.h"
#include "core/MIRTModVocabulary.h"
#include "core/tree/SortPredicate.h"
#include "flash/FlashModVocabulary.h"
#include "flash/FlashProgressLog.h"
#include "flash/download/ImageArguments.h"
#include "flash/download/StorageSystemOf.h"
#include "flash/sep/SEPFlashJobs.h"
#include "flash/sep/SEPFlashSelection.h"
#include "flash/sep/WriteFlashSEPFirmware.h"
#include "storage/vocabulary/SEPVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"
#include "sysmod/Platform.h"

namespace Operations {

namespace {

namespace SepNames = Interface::FlashMod::SEP;
namespace Result = Interface::MIRTMod::OperationReturn;
namespace Type = Interface::MIRTMod::Device;
namespace AC = Interface::StorageMod::ArrayController;
namespace SEPNames = Interface::StorageMod::SEP;

using DevicePtr = Common::shared_ptr<Core::Device>;
using Jobs = std::vector<std::unique_ptr<SEPFlashThreadable>>;

constexpr std::uint32_t BATCH_OF_EIGHT = 8;
constexpr std::uint32_t BEFORE_RESET_MILLISECONDS = 2000;

// Controller firmware families that need no rescan after a reset.
bool skipsRescan(Core::Device const& controller)
{
    for (char const* family : {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FLENDRO, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MARNOX,
                               AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PLINDOR, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OBRANTE,
                               AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OEM1, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL}) {
        if (controller.hasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, family)) {
            return true;
        }
    }
    return false;
}

bool allHave(Common::list<DevicePtr> const& devices, char const* attribute)
{
    for (DevicePtr const& device : devices) {
        if (!device->hasAttribute(attribute)) {
            return false;
        }
    }
    return true;
}

// The failed jobs' results, in job order.
Common::list<Core::OperationReturn> failuresOf(Jobs const& jobs)
{
    Common::list<Core::OperationReturn> failed;
    for (auto const& job : jobs) {
        if (!job->result) {
            failed.push_back(job->result);
        }
    }
    return failed;
}

Core::OperationReturn listResult(Common::list<Core::OperationReturn> const& listed)
{
    Core::OperationReturn result(Result::ATTR_VALUE_STATUS_OPERATION_RETURN_LIST);
    result.Receive(Core::Attribute(Result::ATTR_NAME_OPERATION_RETURN_LIST, Core::AttributeValue(listed)));
    return result;
}

// One run's settings and its reset-and-recovery procedure.
struct Run {
    FlashProductInfo record;
    std::string productId;
    bool hba = false;
    bool skipScan = false;
    SCSIDevice* scsi = nullptr;

    void recover(Jobs const& jobs, std::size_t first, std::size_t count) const
    {
        Core::SysMod::Platform& platform = Core::SysMod::Platform::Current();
        if (::Flash::IsBatchOfEightProduct(productId)) {
            platform.Sleep(BEFORE_RESET_MILLISECONDS);
        }
        for (std::size_t i = first; i < first + count; ++i) {
            jobs[i]->Reset();
            jobs[i]->ResumeDeviceActivity();
        }
        Common::DebugLogger::Log(LOG_PROGRESS, "Waiting for the SEP to come back online after reset");
        platform.Sleep(record.resetWaitMs);
        if (!skipScan) {
            Common::DebugLogger::Log(LOG_PROGRESS, "Scanning for the devices");
            CISSScan scan;
            scan(*scsi);
            Common::DebugLogger::Log(LOG_PROGRESS, "Scan completed");
        }
        if (!hba) {
            for (std::size_t i = first; i < first + count; ++i) {
                jobs[i]->Ping();
            }
        }
    }
};

} // namespace

Core::OperationReturn WriteFlashSEPFirmware::visit(Schema::ArrayController& controller)
{
    return flashSEPs(controller, &controller, controller);
}

Core::OperationReturn WriteFlashSEPFirmware::visit(Schema::HostBusAdapter& adapter)
{
    return flashSEPs(adapter, nullptr, adapter);
}

Core::OperationReturn WriteFlashSEPFirmware::flashSEPs(Core::Device& target, BMICDevice* bmic, SCSIDevice& scsi)
{
    Core::OperationReturn result;
    DevicePtr const device = target.getDevicePtr();
    Run run;
    run.hba = ::Flash::StorageSystemOf(device).hba;
    run.scsi = &scsi;

    // Arguments: a later problem replaces an earlier one.
    for (char const* name : {SepNames::ATTR_NAME_BUFFER_ADDRESS, SepNames::ATTR_NAME_BUFFER_SIZE}) {
        if (!hasArgument(name)) {
            DeviceCommandReturn::ArgumentProblem(Result::ATTR_VALUE_STATUS_ARGUMENT_MISSING, name, result);
        }
    }
    bool const byProduct = hasArgument(::Flash::SELECT_BY_PRODUCT);
    bool const byUniqueId = hasArgument(::Flash::SELECT_BY_UNIQUE_ID);
    std::string const product = getArgValue(::Flash::SELECT_BY_PRODUCT);
    if (!byProduct && !byUniqueId) {
        DeviceCommandReturn::ArgumentProblem(Result::ATTR_VALUE_STATUS_ARGUMENT_MISSING, ::Flash::SELECT_BY_PRODUCT, result);
    }
    if ((!byProduct || product == ::Flash::NO_PRODUCT) && !byUniqueId) {
        DeviceCommandReturn::ArgumentProblem(Result::ATTR_VALUE_STATUS_ARGUMENT_MISSING, ::Flash::SELECT_BY_UNIQUE_ID, result);
    }
    if (byProduct && byUniqueId && product != ::Flash::NO_PRODUCT) {
        result = Core::OperationReturn(Result::ATTR_VALUE_STATUS_FAILURE);
        result.Receive(Core::Attribute(Result::ATTR_NAME_OPERATION_FAILURE_REASON,
                                       Core::AttributeValue(SepNames::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_ARGUMENT_COMBINATION)));
    }
    bool const reset = !hasArgument(SepNames::ATTR_NAME_RESET_SEP) ||
                       getArgValue(SepNames::ATTR_NAME_RESET_SEP) == SepNames::ATTR_VALUE_RESET_SEP_TRUE;
    bool const suppressHotplug = !hasArgument(SepNames::ATTR_NAME_DISABLE_HOTPLUG_EVENTS) ||
                                 getArgValue(SepNames::ATTR_NAME_DISABLE_HOTPLUG_EVENTS) ==
                                     SepNames::ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_TRUE;
    bool const parallel = getArgValue(SepNames::ATTR_NAME_FLASH_TYPE) == SepNames::ATTR_VALUE_FLASH_TYPE_PARALLEL;
    ::Flash::ImageView image;
    if (result) {
        ::Flash::ReadImageArguments(*this, 0xFFFFFFFFu, image, result);
    }

    // Selection.
    run.productId = ::Flash::NO_PRODUCT;
    Common::list<DevicePtr> selection;
    if (result && byProduct && product != ::Flash::NO_PRODUCT) {
        for (DevicePtr const& sep : ::Flash::SEPsBelow(device)) {
            if (sep->hasAttributeAndIs(SEPNames::ATTR_NAME_PRODUCT_ID, product) || getFlashProductID(sep) == product) {
                if (selection.empty()) {
                    run.productId = getFlashProductID(sep);
                }
                selection.push_back(sep);
            }
        }
    } else if (result && byUniqueId) {
        Common::list<DevicePtr> const below = ::Flash::SEPsBelow(device);
        for (auto argument = beginArgument(); argument != endArgument() && result; ++argument) {
            if (argument->first != ACTION_VALUE || argument->second.first != ::Flash::SELECT_BY_UNIQUE_ID) {
                continue;
            }
            std::string const wanted = argument->second.second.value.toString();
            DevicePtr sep;
            for (DevicePtr const& candidate : below) {
                if (candidate->getValueFor(Type::ATTR_NAME_UNIQUE_ID) == wanted) {
                    sep = candidate;
                    break;
                }
            }
            if (!sep) {
                DeviceCommandReturn::ArgumentProblem(Result::ATTR_VALUE_STATUS_ARGUMENT_INVALID, ::Flash::SELECT_BY_UNIQUE_ID,
                                                     result);
                break;
            }
            selection.push_back(sep);
            run.productId = getFlashProductID(sep);
        }
    }
    if (result && selection.empty()) {
        // Nothing chosen: refused before anything is sent.
        bool const namedProduct = byProduct && product != ::Flash::NO_PRODUCT;
        DeviceCommandReturn::ArgumentProblem(Result::ATTR_VALUE_STATUS_ARGUMENT_INVALID,
                                             namedProduct ? ::Flash::SELECT_BY_PRODUCT : ::Flash::SELECT_BY_UNIQUE_ID, result);
    }
    if (!result) {
        return result;
    }

    std::uint32_t batch = static_cast<std::uint32_t>(selection.size());
    if (hasArgument(SepNames::ATTR_NAME_MAX_SEPS_PARALLEL_FLASHABLE)) {
        batch = Conversion::toNumber<std::uint16_t>(getArgValue(SepNames::ATTR_NAME_MAX_SEPS_PARALLEL_FLASHABLE));
    } else if (::Flash::IsBatchOfEightProduct(run.productId)) {
        batch = BATCH_OF_EIGHT;
    }
    run.record = ::Flash::DefaultFlashProductInfo();
    lookupFlashInfo(*selection.begin(), run.record);
    if (!::Flash::AcceptsImage(run.record, run.productId, image, SepNames::ATTR_NAME_BUFFER_ADDRESS, result)) {
        return result;
    }

    bool const paused = !run.hba && bmic != nullptr;
    if (paused) {
        Common::DebugLogger::Log(LOG_PROGRESS, "Issuing pause background activity");
        Core::OperationReturn ignored;
        NoTransferControllerCommand<PauseBackgroundActivityTrait> pause(suppressHotplug ? 1u : 0u);
        DeviceCommandReturn::executeCommand(pause, *bmic, ignored);
        Common::DebugLogger::Log(LOG_PROGRESS, "Pause background activity completed");
    }

    if (hasArgument(SepNames::ATTR_NAME_RESCAN_DELAY)) {
        run.record.resetWaitMs = Conversion::toNumber<std::uint32_t>(getArgValue(SepNames::ATTR_NAME_RESCAN_DELAY)) * 1000u;
    }
    if (run.record.ordering > 1) {
        if (::Flash::IsDeviceNumberOrderProduct(run.productId)) {
            Common::sort(selection.begin(), selection.end(),
                         Core::SortPredicate<unsigned short>(SEPNames::ATTR_NAME_DEVICE_NUMBER, 0));
        } else if (allHave(selection, SEPNames::ATTR_NAME_ACTIVE_PATH_BOX)) {
            Common::sort(selection.begin(), selection.end(),
                         Core::SortPredicate<unsigned short>(SEPNames::ATTR_NAME_ACTIVE_PATH_BOX, 1));
        } else if (allHave(selection, SEPNames::ATTR_NAME_BOX)) {
            Common::sort(selection.begin(), selection.end(), Core::SortPredicate<unsigned short>(SEPNames::ATTR_NAME_BOX, 1));
        }
    }

    Jobs jobs;
    Common::list<Core::OperationReturn> refused;
    for (DevicePtr const& sep : selection) {
        Core::OperationReturn refusal;
        if (!::Flash::AcceptsSEP(sep, refusal)) {
            refused.push_back(refusal);
            continue;
        }
        std::unique_ptr<SEPFlashThreadable> job =
            ::Flash::MakeSEPFlashJob(run.record, sep, run.productId, image, !run.hba);
        if (job) {
            jobs.push_back(std::move(job));
        }
    }
    run.skipScan = run.hba || skipsRescan(target);

    if (!parallel) {
        Common::DebugLogger::Log(LOG_PROGRESS, "Serial flash started");
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            jobs[i]->PauseDeviceActivity();
            jobs[i]->Flash();
            if (run.productId != ::Flash::NO_PRODUCT && reset && canPerformReset(run.record, jobs[i]->result)) {
                run.recover(jobs, i, 1);
            } else {
                jobs[i]->ResumeDeviceActivity();
            }
        }
        Common::list<Core::OperationReturn> const failed = failuresOf(jobs);
        if (!failed.empty()) {
            result = listResult(failed);
        }
    } else {
        Common::DebugLogger::Log(LOG_PROGRESS, "Parallel flash started");
        std::vector<std::unique_ptr<Common::Synchronization::Thread>> running;
        auto joinAll = [&running] {
            for (auto const& thread : running) {
                thread->Join();
            }
            running.clear();
        };
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            running.push_back(std::make_unique<Common::Synchronization::Thread>(*jobs[i]));
            if (!running.back()->isRunning()) {
                jobs[i]->result = Core::OperationReturn(Result::ATTR_VALUE_STATUS_FAILURE);
                ::Flash::PublishUniqueId(*jobs[i]);
            }
            if (batch != 0 && (i + 1) % batch == 0) {
                joinAll();
            }
        }
        joinAll();
        Common::list<Core::OperationReturn> failed = failuresOf(jobs);
        if (!failed.empty()) {
            result = listResult(failed);
        }
        if (run.productId != ::Flash::NO_PRODUCT && reset && canPerformReset(run.record, result)) {
            run.recover(jobs, 0, jobs.size());
            failed = failuresOf(jobs);
            if (!failed.empty()) {
                result = listResult(failed);
            }
        } else {
            for (auto const& job : jobs) {
                job->ResumeDeviceActivity();
            }
        }
    }

    if (!refused.empty()) {
        Common::list<Core::OperationReturn> listed =
            result ? Common::list<Core::OperationReturn>()
                   : result.getPublicValueFor(Result::ATTR_NAME_OPERATION_RETURN_LIST).getAs<Common::list<Core::OperationReturn>>();
        for (Core::OperationReturn const& one : refused) {
            listed.push_back(one);
        }
        result = listResult(listed);
    }

    if (paused) {
        Common::DebugLogger::Log(LOG_PROGRESS, "Issuing resume background activity");
        Core::OperationReturn ignored;
        NoTransferControllerCommand<ResumeBackgroundActivityTrait> resume(0u);
        DeviceCommandReturn::executeCommand(resume, *bmic, ignored);
        Common::DebugLogger::Log(LOG_PROGRESS, "Resume background activity completed");
    }
    return result;
}

} // namespace Operations
