// The status messages of devices as "Message" elements of the report.

#include "core/MIRTModVocabulary.h"
#include "sdl/generator/ReportCells.h"
#include "sdl/generator/ReportGenerator.h"
#include "sdl/presenter/KVRPresenter.h"

namespace TVKSDL_PRIVATE {

namespace {

namespace MIRT = Interface::MIRTMod;

char const SECTION_NOT_COLLECTED[] = "Did not collect diagnostics for section: ";

} // namespace

void CReportGenerator::ProcessDeviceStatus(DevicePtr device, PropertyPtr element)
{
    if (!device) {
        return;
    }
    CKVRPresenter::TextMap messages;
    CKVRPresenter::displayStatus(device, messages);
    for (auto const& [message, severity] : messages) {
        AddStatusMessage(device, element, message, severity);
    }
    for (DevicePtr const& child : device->childSnapshot()) {
        ProcessDeviceStatus(child, element);
    }
}

PropertyPtr CReportGenerator::AddStatusMessage(DevicePtr device, PropertyPtr element, std::string const& message,
                                               std::string const& severity)
{
    PropertyPtr const entry = NewProperty("Message");
    if (device && device->hasAttribute(MIRT::Device::ATTR_NAME_UNIQUE_ID)) {
        entry->attributes()["id"] = device->getValueFor(MIRT::Device::ATTR_NAME_UNIQUE_ID);
    }
    entry->attributes()["marketingName"] = CKVRPresenter::marketingName(device);
    entry->attributes()["severity"] = severity;
    entry->attributes()["message"] = message;
    if (element) {
        element->AddChild(entry);
    }
    return entry;
}

void CReportGenerator::AddStructureErrorMessages(NodePtr section)
{
    if (!section) {
        return;
    }
    PropertyPtr const sectionElement = createProperty(section, false);
    std::string text = SECTION_NOT_COLLECTED + sectionElement->getAttribute("id");
    std::string const variation = sectionElement->getAttribute("variation");
    if (!variation.empty()) {
        text += " (" + variation + ")";
    }
    PropertyPtr const message = AddStatusMessage(m_pCurrentDevice, m_pCurrentErrors, text, KVR_STATUS_INFORMATIONAL);
    for (auto child = section->beginChild(); child != section->endChild(); ++child) {
        if (!isAnnotation(*child)) {
            ProcessAttribute(*child, message);
        }
    }
}

} // namespace TVKSDL_PRIVATE
