#pragma once

#include <string>

#include "common/containers/SharedPtr.h"
#include "common/streams/OutputStream.h"
#include "core/operations/Capability.h"
#include "core/operations/VisitorDevice.h"

// Writes a device and everything below it as XML to a stream: one element per
// device named by its ATTR_NAME_TYPE, holding its attributes, its operations
// with their argument descriptions, the reasons why other operations are
// unavailable, its associations and, nested, its children. Texts are escaped
// and names made valid, so the output of one device is a well-formed document.
// A debugging aid.
class VisitorDebugXML : public Core::VisitorDevice {
public:
    explicit VisitorDebugXML(Common::shared_ptr<Common::OutputStream> stream);
    ~VisitorDebugXML() override = default;

    // Appends the device's element; always a success result.
    Core::OperationReturn visit(Core::Device& device) override;

    // Appends the capability's element (named by its type).
    void visit(Core::Capability const& capability);

    // The text with &, <, >, " and ' escaped, line breaks and tabs kept as
    // character references, other control characters and bytes that are not
    // UTF-8 replaced by '?'.
    static std::string escape(std::string const& text);

    // The text made a valid XML name: characters outside [A-Za-z0-9._:-]
    // become '_', a name not starting with a letter, '_' or ':' gets a leading
    // '_', and the empty text becomes `fallback`.
    static std::string elementName(std::string const& text, char const* fallback);

private:
    void write(std::string const& text);

    Common::shared_ptr<Common::OutputStream> m_stream;
};
