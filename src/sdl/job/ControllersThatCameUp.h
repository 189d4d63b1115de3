#pragma once

// The controllers of a report that were found coming up: a controller whose
// identify answered, once the report operation's retry window was spent,
// that it is coming up is a failed controller in the device tree. Before the
// report's device sections it is asked its identify once more; one that
// answers is discovered again and reported, with its logs, as the working
// controller it is.

#include <string>

namespace TVKSDL_PRIVATE {

// Asks each failed controller of `identifiers` (unique identifiers joined
// with ",") whose identify said it is coming up, and that is still not ready,
// its identify once more (Operations::DiscoverArrayController::
// AskIdentifyAgain). When one answers, the root's top level is discovered
// again (inside the report operation, from the command cache: the answer
// just given makes that controller an array controller). Answers the list
// with each controller that came up named by its new identity, in its place;
// the list as given when none did. Sends nothing when no listed controller
// was found coming up.
std::string RediscoverControllersThatCameUp(std::string const& identifiers);

} // namespace TVKSDL_PRIVATE
