#pragma once

// Pieces the dump converters and the workload section share: attribute texts
// of dump nodes and the plain value cell.

#include <string>
#include <string_view>

#include "common/containers/SharedPtr.h"
#include "core/attributes/AttributeComposite.h"
#include "core/attributes/AttributeValue.h"
#include "core/tree/Device.h"
#include "sdl/report/Property.h"

namespace TVKSDL_PRIVATE {

// The text of the node's attribute `name`; empty when the node has no such
// attribute or no attribute map.
std::string nodeText(Common::shared_ptr<Core::AttributeComposite> const& node, char const* name);
// The same without a copy when the attribute holds a text; any other value's
// text is made in `scratch` (see Core::AttributeValue::text).
std::string const& nodeText(Common::shared_ptr<Core::AttributeComposite> const& node, char const* name,
                            std::string& scratch);

// The node's "ATTR_NAME_NAME" text.
std::string nodeName(Common::shared_ptr<Core::AttributeComposite> const& node);
std::string const& nodeName(Common::shared_ptr<Core::AttributeComposite> const& node, std::string& scratch);
// Whether the node's "ATTR_NAME_NAME" text is `name` (no copy of the text).
bool hasName(Common::shared_ptr<Core::AttributeComposite> const& node, std::string_view name);

// Whether the node is of that kind.
bool isKind(Common::shared_ptr<Core::AttributeComposite> const& node, char const* kind);

// Whether the node is an "ATTR_NAME_INDEX" or "ATTR_NAME_BIT_POSITION"
// annotation of a member.
bool isAnnotation(Common::shared_ptr<Core::AttributeComposite> const& node);

// A decoded meaning ("ATTR_NAME_META_VALUE": a pair of a meaning name and
// its value) as the report shows it: its label (the meaning name in words)
// and its text (the value in the meaning's terms, for `device`). A value that
// holds no pair is shown as the entry (key, value) itself.
std::string meaningLabel(std::string const& key, Core::AttributeValue const& value);
std::string meaningText(std::string const& key, Core::AttributeValue const& value,
                        Common::shared_ptr<Core::Device> const& device);
// The meaning name of the pair the value holds (valid while the value is);
// empty when it holds none.
std::string_view meaningName(Core::AttributeValue const& value);

// Adds to `parent` a "MetaProperty" with exactly "id" = label, "size" = the
// byte length of text in decimal, "type" = "char []" and "value" = text.
void addValueCell(PropertyPtr const& parent, std::string_view label, std::string text);

} // namespace TVKSDL_PRIVATE
