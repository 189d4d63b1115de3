// One report run: the report root with its information lines, the
// rediscovery of the listed controllers and their device elements.

#include <cstdio>

#include "command/sending/DeviceReadiness.h"
#include "core/MIRTMod.h"
#include "core/MIRTModVocabulary.h"
#include "sdl/SDLGlobals.h"
#include "sdl/generator/ReportGenerator.h"
#include "sdl/generator/ReportTopLevelControllerPredicate.h"
#include "sdl/job/ReportOperation.h"
#include "sdl/presenter/KVRPresenter.h"
#include "sdl/selection/SupportedControllers.h"
#include "storage/devices/ReadAgainDevicesThatCameUp.h"

namespace TVKSDL_PRIVATE {

namespace {

namespace MIRT = Interface::MIRTMod;

void addInformationLine(PropertyPtr const& root, std::string const& id, std::string const& value)
{
    PropertyPtr const line = NewProperty(CKVRPresenter::displayName("ATTR_NAME_MEMBER"));
    line->attributes()["id"] = id;
    line->attributes()["value"] = value;
    root->AddChild(line);
}

std::string moduleVersion()
{
    char text[128];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u %s", MIRT::VersionMajor(), MIRT::VersionMinor(),
                  MIRT::VersionBuild(), MIRT::VersionInternal(), MIRT::BuildDate());
    return text;
}

} // namespace

bool CReportGenerator::GenerateReport(KVRStateReporter* reporter, std::string const& identifiers, bool isRIS,
                                      bool isSSD)
{
    m_pReporter = reporter;
    m_nDeviceIndex = 0;
    m_nControllerDeviceCount = 0;
    m_nOverallIndex = 0;
    m_nOverallCount = 0;
    m_controllerName.clear();
    m_deviceName.clear();
    m_isRIS = isRIS;
    m_isSSD = isSSD;
    m_overallCountCache.subtrees.clear(); // types or identifiers may have changed since the last report
    m_failureRecords.clear();
    bool goOn = reporter == nullptr || reporter->ProgressReportingCallback(0, 0, 0, std::string(), 0, 0, std::string());

    PropertyPtr const root = PropertyFactory::pRoot(isSSD ? "SSDWearGaugeReport" : "KVRReport");
    m_pSpool = m_spooling && !isSSD ? &PropertyFactory::StartSpool() : nullptr;
    addInformationLine(root, m_headerId, m_headerValue);
    addInformationLine(root, "Diagnostic Module Version", moduleVersion());
    std::string const generated = CKVRPresenter::timeStamp();
    m_nControllersFound = 0;
    goOn = reportProgress(m_nOverallIndex);

    DevicePtr const rootDevice = SDLGlobals().rootDevice;
    if (rootDevice) {
        ReportTopLevelControllerPredicate const predicate(&CReportGenerator::DiscoverTopLevelController,
                                                          &CReportGenerator::ReportTopLevelController,
                                                          &CReportGenerator::ReportDevice, this, identifiers);
        // Inside a report operation the answers of its device selection
        // stand; a report on its own starts from an empty cache.
        bool const fresh = !InReportOperation();
        if (identifiers.empty()) {
            if (fresh) {
                TVKCOMMON::ClearCommandCache(rootDevice);
            }
            rootDevice->Reenumerate(predicate);
            // A device found coming up that has answered since is shown as
            // it is now, not as it was read while coming up.
            ReadAgainDevicesThatCameUp(rootDevice);
            goOn = reportProgress(m_nOverallIndex);
        } else {
            for (DevicePtr const& child : rootDevice->childSnapshot()) {
                if (identifierListHas(identifiers, child->getValueFor(MIRT::Device::ATTR_NAME_UNIQUE_ID))) {
                    if (fresh) {
                        TVKCOMMON::ClearCommandCache(child);
                    }
                    child->Reenumerate(predicate);
                    ReadAgainDevicesThatCameUp(child);
                }
            }
        }
        if (rootDevice->hasAttribute(MIRT::ModRoot::ATTR_NAME_TALLYMGR_VERSION)) {
            addInformationLine(root, "TALLYMGR Version", rootDevice->getValueFor(MIRT::ModRoot::ATTR_NAME_TALLYMGR_VERSION));
        }
    }
    addInformationLine(root, "Time Generated", generated);

    m_nOverallCount = DeviceCount(rootDevice, identifiers);
    m_nOverallIndex = 0;
    goOn = reportProgress(0);

    if (rootDevice) {
        if (identifiers.empty()) {
            ProcessDevice(rootDevice, root, isRIS, isSSD);
        } else {
            for (DevicePtr const& child : rootDevice->childSnapshot()) {
                if (identifierListHas(identifiers, child->getValueFor(MIRT::Device::ATTR_NAME_UNIQUE_ID))) {
                    ProcessDevice(child, root, isRIS, isSSD);
                }
            }
        }
    }
    goOn = reportProgress(m_nOverallIndex);
    m_pSpool = nullptr;
    // The device sections are made: what the report's later members read
    // (the operation dump's walk) gets the last answer of a device still
    // not ready, and cannot show it otherwise than the sections do.
    if (InReportOperation()) {
        DeviceReadiness::LastAnswersStand();
    }
    return reporter == nullptr || goOn;
}

} // namespace TVKSDL_PRIVATE
