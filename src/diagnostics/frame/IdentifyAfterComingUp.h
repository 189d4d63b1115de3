#pragma once

// The identify section of a device that came up late (a controller, a
// logical drive or a physical drive). An identify that answers that the
// device is coming up once the report's retry window is spent
// (command/sending/DeviceReadiness.h) leaves its failure record; a later
// read of the same dump that brings good data from the device says the
// device is up after all, and the record then tells what it was, not what
// it is. The identify is asked once more (one send, the window being
// spent): a section that answer fills takes the record's place. A device
// that did not come up, or an identify that fails again, keeps the record.
// A section of a device that came up after answering not ready, in its
// identify's retries or later, ends with a member ("szEarlierAnswer") that
// says how many tries it took (storage/devices/EarlierAnswer.h), in the
// words its other outputs use.

#include <functional>
#include <optional>

#include "command/controller/BmicCommand.h"
#include "command/scsi/SenseData.h"
#include "core/tree/Device.h"
#include "diagnostics/frame/DumpTree.h"

namespace IdentifyAfterComingUp {

using DumpTree::NodePtr;

// What a dump's identify step gave: the node it appended (its section or its
// failure record; empty when it appended none), whether that is a section,
// and the answer of a failure that said the device is coming up.
struct Answer {
    NodePtr node;
    bool read = false;
    std::optional<SenseFields> comingUp;
};

// The answer of an identify step whose `command` (sent with
// BmicCommand::operator(), which answered `read`) left its last node below
// `root`.
Answer answerOf(BmicCommand const& command, bool read, NodePtr const& root);

// Runs the identify step once more into a root of its own and answers what
// it gave.
using Ask = std::function<Answer(NodePtr const& root)>;

// Once the dump's other reads are done, with `first` the identify step's
// answer: when it failed saying the device is coming up and the device (a
// physical or logical drive) is no longer not ready, asks again; a section
// that answer makes replaces the failure record in place. Then a section
// that stands (the first, or the one asked again) gets the device's note
// (noteEarlierAnswer). Answers whether the record was replaced. Sends
// nothing more.
bool askAgainIfCameUp(Core::Device const& device, Answer const& first, Ask const& ask);

// Adds the last member "szEarlierAnswer" to the identify section `section`
// when the device came up in this report operation after answering not
// ready; nothing otherwise.
void noteEarlierAnswer(NodePtr const& section, Core::Device const& device);

}  // namespace IdentifyAfterComingUp
