/*
 * Judges bus parameters that a box has already returned and keeps the enclosure's failure record
 * in step with the verdict. Recording and forgetting use the same structure name and box name, so
 * a later plausible answer withdraws the record an earlier implausible one left.
 */
#include "storage/enclosure/EnclosureBoxRead.h"

#include <utility>

#include "core/MIRTModVocabulary.h"
#include "storage/devices/FailureOfCommand.h"

namespace Operations {

namespace {

namespace Result = Interface::MIRTMod::OperationReturn;

char const* const BUS_PARAMETERS = "SENSE_BUS_PARAMETERS";

} // namespace

std::string boxUnitName(Schema::StorageEnclosure::DriveCageLocation const& location)
{
    std::string unit = "Box index " + std::to_string(location.first);
    if (location.second != 0) {
        unit += ", target " + std::to_string(location.second);
    }
    return unit;
}

bool judgeEnclosureBox(Schema::StorageEnclosure& enclosure, Schema::StorageEnclosure::DriveCageLocation const& location,
                       PlausibleBusParameters::Command const& sense, BMICDevice const& sender,
                       Core::OperationReturn& result)
{
    std::string implausible = PlausibleBusParameters::implausibility(sense.buffer(), sender);
    if (implausible.empty()) {
        enclosure.readFailures().forget(BUS_PARAMETERS, boxUnitName(location));
        return true;
    }
    // A failure the operation already reports keeps its own reason; the enclosure's record below
    // is made in either case.
    if (result) {
        result = Core::OperationReturn(Result::ATTR_VALUE_STATUS_FAILURE);
        result.Receive(Core::Attribute(Result::ATTR_NAME_OPERATION_FAILURE_REASON, Core::AttributeValue(implausible)));
    }
    // The text is moved only here, at its last use, because the result above needs it first.
    enclosure.readFailures().add(BUS_PARAMETERS, boxUnitName(location),
                                 Storage::FailureOfCommand(sense, std::move(implausible)));
    return false;
}

} // namespace Operations
