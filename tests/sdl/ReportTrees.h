#pragma once

// Small report trees for the writer tests: every node is a composite made on
// the heap, added to its parent as it is made.

#include <initializer_list>
#include <string>
#include <utility>

#include "common/streams/OutputStreamToBuffer.h"
#include "sdl/report/Property.h"

namespace ReportTrees {

using TVKSDL_PRIVATE::PropertyPtr;

inline PropertyPtr node(PropertyPtr const& parent, std::string const& name,
                        std::initializer_list<std::pair<char const*, std::string>> attributes = {})
{
    PropertyPtr const property(new TVKSDL_PRIVATE::PropertyComposite(name));
    for (auto const& [key, value] : attributes)
        property->attributes()[key] = value;
    if (parent)
        parent->AddChild(property);
    return property;
}

inline PropertyPtr root(std::string const& name = "KVRReport")
{
    return TVKSDL_PRIVATE::PropertyFactory::pRoot(name);
}

inline PropertyPtr header(PropertyPtr const& parent, std::string const& id, std::string const& value)
{
    return node(parent, "MetaProperty", {{"id", id}, {"value", value}});
}

inline PropertyPtr value(PropertyPtr const& parent, std::string const& id, std::string const& value,
                         std::string const& metaValue = "")
{
    PropertyPtr const property = node(parent, "MetaProperty", {{"id", id}, {"value", value}});
    if (!metaValue.empty())
        property->attributes()["metaValue"] = metaValue;
    return property;
}

inline PropertyPtr section(PropertyPtr const& parent, std::string const& id, std::string const& variation = "")
{
    PropertyPtr const property = node(parent, "MetaStructure", {{"id", id}});
    if (!variation.empty())
        property->attributes()["variation"] = variation;
    return property;
}

// A device with its (empty) "Errors" child first, as the report builder
// makes it.
inline PropertyPtr device(PropertyPtr const& parent, std::string const& id, std::string const& marketingName,
                          std::string const& deviceType = "ArrayController")
{
    PropertyPtr const property =
        node(parent, "Device", {{"deviceType", deviceType}, {"id", id}, {"marketingName", marketingName}});
    node(property, "Errors");
    return property;
}

inline PropertyPtr errors(PropertyPtr const& device)
{
    return *device->beginChild();
}

inline PropertyPtr message(PropertyPtr const& device, std::string const& id, std::string const& marketingName,
                           std::string const& severity, std::string const& text)
{
    return node(errors(device), "Message",
                {{"id", id}, {"marketingName", marketingName}, {"severity", severity}, {"message", text}});
}

// Everything a writer puts into a stream.
template <class Writer>
std::string render(Writer&& writer)
{
    Common::OutputStreamToBuffer out;
    writer(out);
    return out.buffer();
}

inline std::string output(PropertyPtr const& property, TVKSDL::EDiagOutputType type, bool ssd = false)
{
    return render([&](Common::OutputStream& out) { property->getTextContent(out, type, ssd, 0); });
}

inline std::string blanks(std::size_t count)
{
    return std::string(count, ' ');
}

} // namespace ReportTrees
