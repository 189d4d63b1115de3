#include "sdl/job/SDReportHelper.h"

#include <memory>
#include <system_error>
#include <thread>

#include "core/MIRTModVocabulary.h"
#include "sdl/SDLGlobals.h"
#include "sdl/job/ControllersThatCameUp.h"
#include "sdl/job/ReportOperation.h"
#include "sdl/selection/ReenumeratePredicates.h"
#include "sdl/selection/SupportedControllers.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/FailedArrayControllerVocabulary.h"
#include "sysmod/Platform.h"

namespace TVKSDL_PRIVATE {

std::mutex KVRReportStatusMutex;

namespace {

namespace MIRT = Interface::MIRTMod;

// The unique identifiers of the root's controllers and host bus adapters,
// after a top-level refresh, joined with ",".
std::string topLevelIdentifiers()
{
    Common::shared_ptr<Core::Device> const root = SDLGlobals().rootDevice;
    if (!root) {
        return std::string();
    }
    if (!InReportOperation()) {
        TVKCOMMON::ClearCommandCache(root);
    }
    root->Reenumerate(TVKCOMMON::TopLevelReenumeratePredicate(root));
    std::string list;
    for (Common::shared_ptr<Core::Device> const& child : root->childSnapshot()) {
        std::string const type = child->getValueFor(MIRT::Device::ATTR_NAME_TYPE);
        if (type == Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER ||
            type == Interface::StorageMod::FailedArrayController::ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER ||
            type == Interface::StorageMod::HostBusAdapter::ATTR_VALUE_TYPE_HBA) {
            if (!list.empty()) {
                list += ",";
            }
            list += child->getValueFor(MIRT::Device::ATTR_NAME_UNIQUE_ID);
        }
    }
    return list;
}

} // namespace

struct SDReportHelper::JobBlock {
    SDReportHelper* job;
    std::string identifiers;
    bool ris;
    bool ssd;
    bool archive;
    void (*callback)(void*);
    void* context;
};

SDReportHelper::SDReportHelper() = default;

SDReportHelper::~SDReportHelper()
{
    // Never destroyed under its own job thread.
    WaitForJobThread();
    dropArchive();
}

void SDReportHelper::dropArchive()
{
    if (m_archive != nullptr) {
        Common::Compression::ZipClose(m_archive);
        m_archive = nullptr;
    }
    m_image.discard();
    m_memberNames.clear();
}

void SDReportHelper::GenerateReport(std::string const& identifiers, bool ris, bool ssd, bool archive,
                                    bool asynchronous, void (*callback)(void*), void* context)
{
    if (asynchronous && m_running.load()) {
        return;
    }
    // A job that has ended may still be finishing on its thread: a new job
    // starts only after it (one job thread at a time).
    WaitForJobThread();
    m_formatting = false;
    m_failed = false;
    m_exception = nullptr;
    dropArchive();
    auto block = std::make_unique<JobBlock>(JobBlock{this, identifiers, ris, ssd, archive, callback, context});
    {
        std::lock_guard<std::mutex> lock(KVRReportStatusMutex);
        m_counterA = 0;
        m_counterB = 0;
        m_deviceIndex = 0;
        m_deviceCount = 0;
        m_detailText.clear();
        m_deviceText.clear();
        m_continue = true;
    }
    if (!asynchronous) {
        GenerateReportThreadFunc(block.release());
        return;
    }
    m_running = true;
    m_threadActive = true;
    try {
        std::thread thread(&SDReportHelper::GenerateReportThreadFunc, block.get());
        block.release();
        thread.detach();
    } catch (std::system_error const&) {
        m_failed = true;
        m_running = false;
        m_threadActive = false;
    }
}

void SDReportHelper::GenerateReportThreadFunc(void* jobBlock)
{
    std::unique_ptr<JobBlock> block(static_cast<JobBlock*>(jobBlock));
    SDReportHelper& job = *block->job;
    job.m_running = true;
    {
        std::lock_guard<std::mutex> lock(KVRReportStatusMutex);
        job.m_deviceIndex = 0;
        job.m_deviceCount = 0;
    }
    // An exception (memory exhausted among them) fails the job: nothing
    // leaves the thread, which ends as every job does, the exception kept
    // for the caller to tell.
    try {
        std::string identifiers = block->identifiers;
        if (identifiers.empty()) {
            identifiers = topLevelIdentifiers();
        }
        // Before the device sections: a controller found coming up that
        // answers now is reported, its logs read, as the controller it is.
        identifiers = RediscoverControllersThatCameUp(identifiers);
        long const time = static_cast<long>(Core::SysMod::Platform::Current().WallClock());
        // An archive takes every output once: its devices are written as
        // they are completed, and the tree is never held whole.
        job.generator.SpoolDevices(block->archive);
        bool const completed = job.RunGeneration(identifiers, block->ris, block->ssd);
        job.m_formatting = true;
        // A cancel that came after the run's last progress call still stops
        // the archive: a cancelled job never hands one out.
        if (completed && block->archive && job.m_continue.load() &&
            !job.BuildArchive(identifiers, block->ssd, time)) {
            job.m_failed = true;
        }
    } catch (...) {
        job.m_exception = std::current_exception();
        job.m_failed = true;
        job.m_formatting = true;
    }
    EndReportOperation();
    job.m_running = false;
    if (block->callback != nullptr) {
        block->callback(block->context);
    }
    block.reset();
    // The last touch of the job: after it the thread only returns.
    job.m_threadActive = false;
}

void SDReportHelper::WaitForJobThread() const
{
    while (m_threadActive.load()) {
        Core::SysMod::Platform::Current().Sleep(1);
    }
}

bool SDReportHelper::RunGeneration(std::string const& identifiers, bool ris, bool ssd)
{
    return generator.GenerateReport(this, identifiers, ris, ssd);
}

void SDReportHelper::Format(TVKSDL::EDiagOutputType type, Common::OutputStream& out)
{
    generator.WriteReport(type, out);
}

bool SDReportHelper::ProgressReportingCallback(int /*status*/, int counterA, int counterB,
                                               std::string const& deviceText, int deviceIndex, int deviceCount,
                                               std::string const& detailText)
{
    {
        std::lock_guard<std::mutex> lock(KVRReportStatusMutex);
        m_counterA = counterA;
        m_counterB = counterB;
        m_deviceText = deviceText;
        m_deviceIndex = deviceIndex;
        m_deviceCount = deviceCount;
        m_detailText = detailText;
    }
    return m_continue.load();
}

void SDReportHelper::GetReportStatus(std::string& detailText, std::string& deviceText, unsigned long& counterA,
                                     unsigned long& counterB, unsigned long& deviceIndex,
                                     unsigned long& deviceCount)
{
    auto const widen = [](int value) { return static_cast<unsigned long>(static_cast<long>(value)); };
    std::lock_guard<std::mutex> lock(KVRReportStatusMutex);
    detailText = m_detailText;
    deviceText = m_deviceText;
    counterA = widen(m_counterA);
    counterB = widen(m_counterB);
    deviceIndex = widen(m_deviceIndex);
    deviceCount = widen(m_deviceCount);
}

void SDReportHelper::CancelReport()
{
    m_continue = false;
}

int SDReportHelper::ReportState() const
{
    int state = !m_running.load() ? REPORT_DONE : m_formatting.load() ? REPORT_FORMATTING : REPORT_RUNNING;
    return m_continue.load() ? state : REPORT_CANCELLED;
}

Common::OutputStream& SDReportHelper::GetCompleteReportContents(Common::OutputStream& out)
{
    if (m_image.isOpen() && m_archive != nullptr) {
        void* const archive = m_archive;
        m_archive = nullptr;
        if (!Common::Compression::ZipClose(archive)) {
            m_failed = true;
        }
    }
    if (!m_failed.load()) {
        m_image.Write(out);
    }
    return out;
}

void SDReportHelper::LoopControllerList(bool& more, std::string& list, std::string& identifier)
{
    std::string::size_type const comma = list.find(',');
    if (comma == std::string::npos) {
        identifier = list;
        more = false;
        return;
    }
    identifier = list.substr(0, comma);
    if (comma + 1 < list.size()) {
        list = list.substr(comma + 1);
    } else {
        more = false;
    }
}

} // namespace TVKSDL_PRIVATE
