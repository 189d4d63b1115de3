#pragma once

// The pieces the status-message rules share: the message collector of one
// displayStatus call, the rows that the rule tables are written in, the
// helpers that walk them, and the rule group of each device type.

#include <span>
#include <string>

#include "common/containers/List.h"
#include "common/containers/Map.h"
#include "common/containers/SharedPtr.h"
#include "common/containers/Pair.h"
#include "core/attributes/AttributeSource.h"
#include "core/attributes/AttributeValue.h"
#include "core/tree/Device.h"

namespace TVKSDL_PRIVATE::StatusRules {

using DevicePtr = Common::shared_ptr<Core::Device>;

// The messages of one displayStatus call, one list per severity, each in push
// order; a list may hold a text more than once.
class StatusMessages {
public:
    // Appends `message` to the list of `severity` (KVR_STATUS_CRITICAL,
    // _WARNING or _INFORMATIONAL, compared by text); any other severity is
    // dropped.
    void pushStatusMessage(std::string const& severity, std::string const& message);

    // Sets the entry of every message in `messages` to its severity. A text on
    // several lists gets the highest of them; other entries are left alone.
    void writeTo(Common::map<std::string, std::string>& messages) const;

private:
    Common::list<std::string> critical;
    Common::list<std::string> warning;
    Common::list<std::string> informational;
};

// One row of a table that compares one text with values in order.
struct StatusRow {
    char const* value;
    char const* severity;
    char const* message;
};

// One independent rule on one attribute: it fires when the device has the
// attribute and its text is `value`; with `value` null, when the attribute is
// true (Core::AttributeSource::hasAttributeAndIsTrue).
struct AttributeRule {
    char const* name;
    char const* value;
    char const* severity;
    char const* message;
};

// The first row whose value equals `text`; null when none does.
StatusRow const* firstMatch(std::string const& text, std::span<StatusRow const> rows);

// Pushes the row of the first value equal to `text`; false when none is.
bool pushFirstMatch(StatusMessages& messages, std::string const& text, std::span<StatusRow const> rows);

// pushFirstMatch on the text of the device's attribute `name`; false, and
// nothing read, when the device lacks it.
bool pushAttributeMatch(StatusMessages& messages, Core::AttributeSource const& device, char const* name,
                        std::span<StatusRow const> rows);

// The text of the device's attribute `name`, "" when absent; a list of values
// reads as its members' texts joined by single blanks (the value's own text
// would hold only the blanks).
std::string memberText(Core::AttributeSource const& device, char const* name);

// A search criterion: the attribute `name` with the text `value`.
inline Common::pair<std::string, Core::AttributeValue> criterion(char const* name, char const* value)
{
    return Common::pair<std::string, Core::AttributeValue>(name, value);
}

// Pushes the message of every rule that holds, in table order.
void pushEveryMatch(StatusMessages& messages, Core::AttributeSource const& device,
                    std::span<AttributeRule const> rules);

// The rule groups, one per device type; each pushes the messages of the
// device's attributes.
void failedArrayControllerStatus(DevicePtr const& controller, StatusMessages& messages);
void storageEnclosureStatus(DevicePtr const& enclosure, StatusMessages& messages);
void arrayStatus(DevicePtr const& array, StatusMessages& messages);
// Controller state, cache, temperature and power.
void controllerStateStatus(DevicePtr const& controller, StatusMessages& messages);
// Modes, NVRAM, configuration, encryption, ports, pending reboots and online
// firmware activation.
void controllerSettingsStatus(DevicePtr const& controller, StatusMessages& messages);
void logicalDriveStatus(DevicePtr const& drive, StatusMessages& messages);
// Drives behind an array controller and drives seen without one.
void physicalDriveStatus(DevicePtr const& drive, StatusMessages& messages);
// Any device: a controller or drive still not ready when the report
// operation's retry window was spent.
void deviceReadinessStatus(DevicePtr const& device, StatusMessages& messages);

} // namespace TVKSDL_PRIVATE::StatusRules
