#include "core/tree/VisitorDebugXML.h"

#include <vector>

#include "common/text/Utf8.h"
#include "core/MIRTModVocabulary.h"
#include "core/operations/DeviceOperation.h"
#include "core/tree/Device.h"

namespace {

namespace Names = Interface::MIRTMod;

std::string quoted(std::string const& name, std::string const& value)
{
    return VisitorDebugXML::elementName(name, "Attribute") + "=\"" + VisitorDebugXML::escape(value) + "\"";
}

} // namespace

VisitorDebugXML::VisitorDebugXML(Common::shared_ptr<Common::OutputStream> stream) : m_stream(stream) {}

std::string VisitorDebugXML::escape(std::string const& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        unsigned char const c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            Common::UTF8Character const character = Common::DecodeUTF8(text, i);
            if (!character.valid) {
                out += '?';
                ++i;
            } else {
                out.append(text, i, character.length);
                i += character.length;
            }
            continue;
        }
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        case '\t': out += "&#9;"; break;
        default: out += (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c); break;
        }
        ++i;
    }
    return out;
}

std::string VisitorDebugXML::elementName(std::string const& text, char const* fallback)
{
    if (text.empty()) {
        return fallback;
    }
    auto const isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    std::string name;
    for (char const c : text) {
        bool const valid = isLetter(c) || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == ':' || c == '-';
        name += valid ? c : '_';
    }
    if (!isLetter(name[0]) && name[0] != '_' && name[0] != ':') {
        name.insert(name.begin(), '_');
    }
    return name;
}

void VisitorDebugXML::write(std::string const& text)
{
    if (m_stream) {
        m_stream->Accept(text.data(), text.size());
    }
}

Core::OperationReturn VisitorDebugXML::visit(Core::Device& device)
{
    std::string const type = elementName(device.getValueFor(Names::Device::ATTR_NAME_TYPE), "Device");
    write("<" + type + ">\n");

    for (auto it = device.beginAttribute(); it != device.endAttribute(); ++it) {
        write("<Attribute " + quoted(it->first, it->second.value.toString()) + " />\n");
    }

    std::vector<Core::Device::OperationPtr> operations;
    for (auto it = device.beginOperation(); it != device.endOperation(); ++it) {
        operations.push_back(*it);
    }
    Core::Device::DevicePtr const self = device.getDevicePtr();
    for (Core::Device::OperationPtr const& operation : operations) {
        Common::shared_ptr<Core::Capability> const capability = operation->getCapabilityPtr(self);
        write("<Operation Name=\"" + escape(operation->name()) + "\">");
        if (capability && capability->size() > 0) {
            visit(*capability);
        }
        write("</Operation>\n");
    }

    std::vector<Core::Device::ReasonPtr> reasons;
    for (auto it = device.beginUnavailableOperationReason(); it != device.endUnavailableOperationReason(); ++it) {
        reasons.push_back(*it);
    }
    for (Core::Device::ReasonPtr const& reason : reasons) {
        std::string line = "<UnavailableOperation ";
        for (auto it = reason->beginAttribute(); it != reason->endAttribute(); ++it) {
            line += ' ';
            line += quoted(it->first, it->second.value.toString());
        }
        write(line + "/>\n");
    }

    for (auto it = device.beginAssociation(); it != device.endAssociation(); ++it) {
        std::string text = "<Association name=\"" + escape((*it)->name()) + "\">";
        for (auto d = (*it)->beginDevice(); d != (*it)->endDevice(); ++d) {
            text += "<device ATTR_NAME_UNIQUE_ID=\"" + escape((*d)->getValueFor(Names::Device::ATTR_NAME_UNIQUE_ID)) +
                    "\" />\n";
        }
        write(text + "</Association>\n");
    }

    for (Core::Device::DevicePtr const& child : device.childSnapshot()) {
        visit(*child);
    }

    write("</" + type + ">\n");
    return Core::OperationReturn(Names::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
}

void VisitorDebugXML::visit(Core::Capability const& capability)
{
    std::string const type = elementName(capability.type(), "Capability");
    std::string line = "<" + type;
    for (auto it = capability.beginAttribute(); it != capability.endAttribute(); ++it) {
        line += ' ';
        line += quoted(it->first, it->second.value.toString());
    }
    write(line + ">\n");
    for (auto it = capability.beginChild(); it != capability.endChild(); ++it) {
        visit(**it);
    }
    write("</" + type + ">\n");
}
