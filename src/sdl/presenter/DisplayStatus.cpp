// The status-message frame: the dispatch by device type, the message lists
// and the helpers that walk the rule tables.

#include <string>
#include <typeinfo>

#include "core/attributes/AttributeValue.h"

#include "core/MIRTModVocabulary.h"
#include "sdl/presenter/KVRPresenter.h"
#include "sdl/presenter/StatusRules.h"
#include "storage/vocabulary/ArrayVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/NonVelaArrayPhysicalDriveVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/StorageEnclosureVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/FailedArrayControllerVocabulary.h"

namespace TVKSDL_PRIVATE {

namespace StatusRules {

// Turns the state of a device into status texts, each paired with a severity. displayStatus picks
// one rule function by the device's type, the rules push their texts with the help of the table
// functions here, and the readiness rule runs last whatever the type. A StatusMessages object
// gathers the texts in three lists, one per severity; a push with any other severity is dropped
// without notice. The caller's map stays untouched until writeTo copies the lists into it at the
// end.
void StatusMessages::pushStatusMessage(std::string const& severity, std::string const& message)
{
    if (severity == KVR_STATUS_CRITICAL) {
        critical.push_back(message);
    } else if (severity == KVR_STATUS_WARNING) {
        warning.push_back(message);
    } else if (severity == KVR_STATUS_INFORMATIONAL) {
        informational.push_back(message);
    }
}

// Adds to the map without clearing it: a text that was in the map before the call takes the
// severity pushed now, even a lower one.
void StatusMessages::writeTo(Common::map<std::string, std::string>& messages) const
{
    // Lowest severity first, so that a text on several lists keeps the highest.
    struct Level {
        Common::list<std::string> const& list;
        char const* severity;
    };
    Level const levels[] = {
        {informational, KVR_STATUS_INFORMATIONAL},
        {warning, KVR_STATUS_WARNING},
        {critical, KVR_STATUS_CRITICAL},
    };
    for (Level const& level : levels) {
        for (auto it = level.list.begin(); it != level.list.end(); ++it) {
            messages[*it] = level.severity;
        }
    }
}

// Compares whole texts, case included. The result points into the caller's table and is null when
// no row matches or the table is empty. Of two rows with the same value, the later one is never
// reached.
StatusRow const* firstMatch(std::string const& text, std::span<StatusRow const> rows)
{
    for (StatusRow const& row : rows) {
        if (text == row.value) {
            return &row;
        }
    }
    return nullptr;
}

// The result says whether a row matched, not whether a message was stored, since the severity is
// checked only in pushStatusMessage.
bool pushFirstMatch(StatusMessages& messages, std::string const& text, std::span<StatusRow const> rows)
{
    StatusRow const* const row = firstMatch(text, rows);
    if (row != nullptr) {
        messages.pushStatusMessage(row->severity, row->message);
    }
    return row != nullptr;
}

bool pushAttributeMatch(StatusMessages& messages, Core::AttributeSource const& device, char const* name,
                        std::span<StatusRow const> rows)
{
    // The presence test comes first, so an absent attribute is not read; false therefore means
    // either absent or unmatched.
    return device.hasAttribute(name) && pushFirstMatch(messages, device.getValueFor(name), rows);
}

std::string memberText(Core::AttributeSource const& device, char const* name)
{
    Core::AttributeValue const value = device.getPublicValueFor(name);
    // Only a list is taken apart; any other type is converted directly. Members 1, 2 and 3 give "1
    // 2 3", and an empty list gives an empty text.
    if (value.value.type() != typeid(Common::list<Core::AttributeValue>)) {
        return value.value.toString();
    }
    auto const members = value.getAs<Common::list<Core::AttributeValue>>();
    std::string text;
    for (auto it = members.begin(); it != members.end(); ++it) {
        if (it != members.begin()) {
            text += ' ';
        }
        text += it->value.toString();
    }
    return text;
}

void pushEveryMatch(StatusMessages& messages, Core::AttributeSource const& device, std::span<AttributeRule const> rules)
{
    for (AttributeRule const& rule : rules) {
        // A rule without a value asks for a true flag. The loop does not stop at a match, so one
        // device can get several messages.
        bool const holds = rule.value != nullptr ? device.hasAttributeAndIs(rule.name, rule.value)
                                                 : device.hasAttributeAndIsTrue(rule.name);
        if (holds) {
            messages.pushStatusMessage(rule.severity, rule.message);
        }
    }
}

namespace {

// Joins two rule sets because a RuleGroup row holds just one function.
void arrayControllerStatus(DevicePtr const& controller, StatusMessages& messages)
{
    controllerStateStatus(controller, messages);
    controllerSettingsStatus(controller, messages);
}

struct RuleGroup {
    char const* type;
    void (*rules)(DevicePtr const&, StatusMessages&);
};

// The first row whose type equals the device's selects its rules.
constexpr RuleGroup ruleGroups[] = {
    {Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, arrayControllerStatus},
    {Interface::StorageMod::FailedArrayController::ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER,
     failedArrayControllerStatus},
    {Interface::StorageMod::StorageEnclosure::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, storageEnclosureStatus},
    {Interface::StorageMod::Array::ATTR_VALUE_TYPE_ARRAY, arrayStatus},
    {Interface::StorageMod::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE, logicalDriveStatus},
    {Interface::StorageMod::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, physicalDriveStatus},
    {Interface::StorageMod::NonVelaArrayPhysicalDrive::ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE,
     physicalDriveStatus},
};

} // namespace

} // namespace StatusRules

void CKVRPresenter::displayStatus(DevicePtr device, TextMap& messages)
{
    if (!device) {
        return;
    }
    StatusRules::StatusMessages pushed;
    std::string const type = device->getValueFor(Interface::MIRTMod::Device::ATTR_NAME_TYPE);
    for (StatusRules::RuleGroup const& group : StatusRules::ruleGroups) {
        if (type == group.type) {
            group.rules(device, pushed);
            break;
        }
    }
    // Stands outside the dispatch, so a type without a row, such as a tape drive, can still be
    // reported as not ready.
    StatusRules::deviceReadinessStatus(device, pushed);
    pushed.writeTo(messages);
}

} // namespace TVKSDL_PRIVATE
