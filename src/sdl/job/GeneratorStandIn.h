#pragma once

// Stand-in until the report generator joins the job: the whole-entry test of
// an identifier list.

#include <string>

namespace TVKSDL_PRIVATE {

// Whether `identifier` is one of the comma-separated entries of `list`,
// compared whole and exactly. An empty identifier never is.
bool identifierListHas(std::string const& list, std::string const& identifier);

} // namespace TVKSDL_PRIVATE
