#pragma once

// What a device that came up late answered before. A controller, logical
// drive or physical drive that answered not ready (command/sending/
// DeviceReadiness.h) and brought good data afterwards, in one command's
// retries or later in the report operation, is shown as it answers now;
// every output that shows it also says how many tries it took, in the same
// words: its identify section's last member ("szEarlierAnswer") and its
// attribute ATTR_NAME_EARLIER_ANSWER (which the operation dump lists).

#include <optional>
#include <string>

#include "command/sending/DeviceReadiness.h"
#include "core/tree/Device.h"

// The note: "Not ready (sense key 02h, ASC 04h, ASCQ 01h) to 62 tries before
// it came up" ("to 1 try" for one), the sense being the first such answer's.
std::string EarlierAnswerNote(DeviceReadiness::EarlierAnswer const& answer);

// The note of a device of the tree that came up in this report operation
// after answering not ready, and answers now; none for any other
// device (one without a readiness of its own included).
std::optional<std::string> EarlierAnswerOf(Core::Device const& device);

// The information reads, once they know whether the device answered them:
// publishes the device's note as ATTR_NAME_EARLIER_ANSWER when it answered
// and has one, and, while the device is not ready, its not-ready note
// (NotReadyNoteOf) as ATTR_NAME_NOT_READY, so the operation dump says what
// the sections say; clears each attribute otherwise.
void PublishReadinessNotes(Core::Device& device, bool answered);
