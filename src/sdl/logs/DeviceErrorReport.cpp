/*
 * Flattens a device tree into error records by asking the presenter for each device's messages,
 * translating their severity texts to numbers and recursing into the children with the same
 * vector.
 */
#include "sdl/logs/DeviceErrorReport.h"

#include "core/MIRTModVocabulary.h"
#include "sdl/presenter/KVRPresenter.h"

namespace TVKSDL_PRIVATE {

namespace {

int severityCode(std::string const& severity)
{
    if (severity == KVR_STATUS_WARNING) {
        return 1;
    }
    if (severity == KVR_STATUS_INFORMATIONAL) {
        return 2;
    }
    return 0;
}

} // namespace

void _GetDeviceErrorReport(Common::shared_ptr<Core::Device> device, Common::vector<TVKSDL::ErrorReportDevice>& records)
{
    if (!device) {
        return;
    }
    CKVRPresenter::TextMap messages;
    CKVRPresenter::displayStatus(device, messages);
    if (!messages.empty()) {
        std::string const id = device->getValueFor(Interface::MIRTMod::Device::ATTR_NAME_UNIQUE_ID);
        // Messages are keyed by their text, so one device yields one record per distinct text; the
        // same text on two devices yields two.
        for (auto const& [message, severity] : messages) {
            records.push_back(TVKSDL::ErrorReportDevice{id, severityCode(severity), message});
        }
    }
    for (Common::shared_ptr<Core::Device> const& child : device->childSnapshot()) {
        _GetDeviceErrorReport(child, records);
    }
}

} // namespace TVKSDL_PRIVATE
