#pragma once

#include <string>

#include "command/controller/BMICDevice.h"
#include "command/controller/BmicCommandCatalogue.h"
#include "command/controller/SenseControllerCommand.h"
#include "command/structures/ControllerStructures.h"
#include "common/containers/CopyPtr.h"

// Whether a box's bus parameters (Sense Bus Parameters, 65h) the controller
// answered can be a box's. A controller in trouble may answer with bytes
// that are no bus parameters at all; believing them would claim the drives
// of other boxes (or of none) for this one, list processors and expanders
// that do not exist, and give the box an identity of noise. The answer is
// not plausible when it lists a processor or an expander the controller
// cannot address, or claims an installed drive the controller cannot
// address. Every reader of a box takes such an
// answer as one that did not come.
namespace PlausibleBusParameters {

using Command = SenseControllerCommand<SenseBusParametersTrait>;

// What makes the parameters implausible, as the report says it ("SEP 300
// listed; the controller addresses 128"); empty when they can be a box's.
std::string implausibility(Common::copy_ptr<_SENSE_BUS_PARAMETERS> const& parameters, BMICDevice const& controller);

// Whether they can be a box's (their implausibility is empty).
bool judge(Common::copy_ptr<_SENSE_BUS_PARAMETERS> const& parameters, BMICDevice const& controller);

// Sends `sense` to `sender`: true when it answered with what can be a box's
// bus parameters.
bool read(Command& sense, BMICDevice& sender);

} // namespace PlausibleBusParameters
