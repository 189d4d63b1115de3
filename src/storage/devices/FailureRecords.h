#pragma once

// The operation dump's view of a device's failure records: one attribute
// per record, named after the structure the failed command would have
// filled (and the unit it was about), "ATTR_NAME_<STRUCTURE>[_<UNIT>]_FAILURE",
// whose text gives the status fields the report's record lists:
// "Command Status 0x0001, SCSI Status 0x08, Sense Key 0x00, ASC 0x00, ASCQ
// 0x00" (and the bytes of a short answer, what makes an answer implausible),
// or "Low Level Status 0x..." for a request that never completed.

#include <string>

#include "core/attributes/AttributeSource.h"
#include "storage/devices/FindingFailures.h"

namespace Storage {

// The record's text, as above.
std::string FailureRecordText(FindingFailures::Failure const& failure);

// The attribute name of the record of `structure` and `unit` (empty for
// the device itself): letters upper-cased, every run of other characters
// one underscore.
std::string FailureRecordName(std::string const& structure, std::string const& unit);

// Replaces the device's record attributes (every attribute whose name is a
// record's: "ATTR_NAME_..._FAILURE") by one per entry of `failures`. Only
// for devices that have no other attribute named so (controllers, physical
// drives).
void PublishFailureRecords(Core::AttributeSource& device, FindingFailures const& failures);

}  // namespace Storage
