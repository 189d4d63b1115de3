#pragma once

#include <functional>

#include "command/controller/BMICDevice.h"
#include "command/structures/ControllerStructures.h"
#include "common/containers/CopyPtr.h"

namespace Operations {

// The boxes a controller reports, as drive and tape discovery walk them to
// learn which drive numbers the boxes' cages hold: Sense Bus Parameters
// (65h) of box 0, 1, ... through `sender`, until `enclosures` boxes have
// answered or box 15 has been read. A box answers when its read succeeds
// with what can be a box's parameters (PlausibleBusParameters.h) and they
// hold inquiry data, bays or expanders; `take` is handed each such answer,
// in box order. A box whose read fails, whose answer cannot be a box's, or
// that is empty does not count toward `enclosures`: the walk goes on to the
// next box. Nothing is recorded anywhere.
void forEachReportedBox(BMICDevice& sender, unsigned enclosures,
                        std::function<void(Common::copy_ptr<_SENSE_BUS_PARAMETERS> const&)> const& take);

} // namespace Operations
