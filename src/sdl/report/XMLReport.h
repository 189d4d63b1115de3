#pragma once

#include "common/streams/OutputStream.h"
#include "sdl/report/Property.h"

namespace TVKSDL_PRIVATE {

// The XML report's element tags at `level` (3 blanks a level, CR LF line
// ends): the start tag with every attribute escaped (a "MetaStructure" shows
// its "variation" in its "id"), closed at once when `empty`; the end tag.
void WriteXMLStartTag(Common::OutputStream& out, Property const& property, unsigned int level, bool empty);
void WriteXMLEndTag(Common::OutputStream& out, Property const& property, unsigned int level);

// A report root's start tag and its children but the devices its spool
// wrote (all of them without a spool).
void WriteXMLReportHead(Common::OutputStream& out, Property const& root);

} // namespace TVKSDL_PRIVATE
