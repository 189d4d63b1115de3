// The status messages of devices as "Message" elements of the report.

#include <algorithm>
#include <cstddef>

#include "core/MIRTModVocabulary.h"
#include "sdl/generator/ReportCells.h"
#include "sdl/generator/ReportGenerator.h"
#include "sdl/presenter/KVRPresenter.h"
#include "storage/devices/DeviceNotReady.h"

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

void CReportGenerator::NoteNameOf(DevicePtr const& device, PropertyPtr const& row)
{
    if (m_keepErrorsOpen && device && row->beginChild() != row->endChild() && DeviceNotReady(*device)) {
        m_openNames.emplace_back(*(row->endChild() - 1), device);
    }
}

void CReportGenerator::RestateDevices(std::vector<DevicePtr> const& readAgain)
{
    if (!m_keepErrorsOpen) {
        return;
    }
    for (DevicePtr const& device : readAgain) {
        if (!device) {
            continue;
        }
        std::string const name = CKVRPresenter::marketingName(device);
        for (auto const& [cell, named] : m_openNames) {
            if (named == device) {
                cell->attributes()["size"] = std::to_string(name.size());
                cell->attributes()["value"] = name;
            }
        }
        for (auto const& [element, named] : m_openElements) {
            if (named == device) {
                element->attributes()["marketingName"] = name;
            }
        }
        if (!device->hasAttribute(MIRT::Device::ATTR_NAME_UNIQUE_ID)) {
            continue;
        }
        std::string const id = device->getValueFor(MIRT::Device::ATTR_NAME_UNIQUE_ID);
        CKVRPresenter::TextMap messages;
        CKVRPresenter::displayStatus(device, messages);
        auto const about = [&id](PropertyPtr const& message) { return message->getAttribute("id") == id; };
        for (OpenErrors& open : m_openErrors) {
            // The device's own messages stand together, in the order its
            // status walk made them.
            auto const begin = open.errors->beginChild();
            auto const all = static_cast<std::size_t>(open.errors->endChild() - begin);
            auto const end = begin + static_cast<std::ptrdiff_t>(std::min(open.statusMessages, all));
            auto const first = std::find_if(begin, end, about);
            if (first == end) {
                continue;
            }
            auto const last = std::find_if_not(first, end, about);
            Property::ChildList restated(begin, first);
            for (auto const& [message, severity] : messages) {
                restated.push_back(AddStatusMessage(device, PropertyPtr(), message, severity));
            }
            restated.insert(restated.end(), last, open.errors->endChild());
            open.statusMessages = open.statusMessages - static_cast<std::size_t>(last - first) + messages.size();
            open.errors->DropChildren([](Property const&) { return false; });
            for (PropertyPtr const& child : restated) {
                open.errors->AddChild(child);
            }
        }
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
