/*
 * Words the note about a device that came up late and keeps both readiness attributes of a device
 * in step with the records. PublishReadinessNotes asks for each note and hands it to one helper,
 * which either sets the attribute or removes it. Publishing again therefore leaves no outdated
 * note behind.
 */
#include "storage/devices/EarlierAnswer.h"

#include "core/attributes/AttributeValue.h"
#include "storage/devices/DeviceNotReady.h"
#include "storage/vocabulary/DeviceVocabulary.h"

std::string EarlierAnswerNote(DeviceReadiness::EarlierAnswer const& answer)
{
    return "Not ready " + NotReadySense(answer.sense) + " to " + std::to_string(answer.tries) +
           (answer.tries == 1 ? " try" : " tries") + " before it came up";
}

std::optional<std::string> EarlierAnswerOf(Core::Device const& device)
{
    if (!DeviceReadiness::AnyNotReadyAnswer()) {
        return std::nullopt;
    }
    std::optional<DeviceReadiness::Unit> const unit = ReadinessUnit(device);
    if (!unit) {
        return std::nullopt;
    }
    // Empty when the records hold no late start for this unit; the device then gets no note.
    std::optional<DeviceReadiness::EarlierAnswer> const answer = DeviceReadiness::CameUpAfter(*unit);
    return answer ? std::optional<std::string>(EarlierAnswerNote(*answer)) : std::nullopt;
}

namespace {

void publishNote(Core::Device& device, char const* name, std::optional<std::string> const& note)
{
    if (note) {
        device.Receive(Core::Attribute(name, Core::AttributeValue(*note)));
    } else if (device.hasAttribute(name)) {
        // No note means the attribute must go, or a note from an earlier read would remain. It is
        // cleared only where present.
        device.Clear(name);
    }
}

}  // namespace

void PublishReadinessNotes(Core::Device& device, bool answered)
{
    namespace Shared = Interface::StorageMod::Device;
    // The answered flag governs this note alone. The not-ready note below depends only on the
    // records, so it can appear for a device that did not answer.
    publishNote(device, Shared::ATTR_NAME_EARLIER_ANSWER, answered ? EarlierAnswerOf(device) : std::nullopt);
    publishNote(device, Shared::ATTR_NAME_NOT_READY, NotReadyNoteOf(device));
}
