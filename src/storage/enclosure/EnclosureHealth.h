#pragma once

#include <string>

#include "command/structures/ControllerStructures.h"

namespace Operations {

// The health a box's bus parameters report: fan, power supply and
// temperature status texts (empty when the box does not report them) and
// the overall status they give.
struct EnclosureHealth {
    std::string fan;
    std::string power;
    std::string temperature;

    // From the alarm bits: fan and temperature only when their valid bit is
    // set (a fan degraded bit before the failure bit, a temperature warning
    // bit before the critical bit); power supply not redundant when the
    // first SEP type is 3 (SSP), replaced by redundant or redundant
    // degraded when the power-supply bits are valid.
    static EnclosureHealth of(_SENSE_BUS_PARAMETERS const& bus);

    // ATTR_VALUE_STATUS_CRITICAL for a failed fan or a critical temperature,
    // else ATTR_VALUE_STATUS_DEGRADED for a degraded fan, a degraded
    // redundant power supply or a temperature warning, else `otherwise`.
    std::string status(std::string const& otherwise) const;
    // status() with ATTR_VALUE_STATUS_OK as the last answer.
    std::string status() const;
};

} // namespace Operations
