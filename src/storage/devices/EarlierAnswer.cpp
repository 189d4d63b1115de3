#include "storage/devices/EarlierAnswer.h"

#include <cstdio>

#include "core/attributes/AttributeValue.h"
#include "storage/devices/DeviceNotReady.h"
#include "storage/vocabulary/DeviceVocabulary.h"

std::string EarlierAnswerNote(DeviceReadiness::EarlierAnswer const& answer)
{
    char text[112];
    std::snprintf(text, sizeof text, "Not ready (sense key %02Xh, ASC %02Xh, ASCQ %02Xh) to %u %s before it came up",
                  unsigned{answer.sense.senseKey}, unsigned{answer.sense.asc}, unsigned{answer.sense.ascq},
                  answer.tries, answer.tries == 1 ? "try" : "tries");
    return text;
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
    std::optional<DeviceReadiness::EarlierAnswer> const answer = DeviceReadiness::CameUpAfter(*unit);
    return answer ? std::optional<std::string>(EarlierAnswerNote(*answer)) : std::nullopt;
}

void PublishEarlierAnswer(Core::Device& device, bool answered)
{
    namespace Shared = Interface::StorageMod::Device;
    std::optional<std::string> const note = answered ? EarlierAnswerOf(device) : std::nullopt;
    if (note) {
        device.Receive(Core::Attribute(Shared::ATTR_NAME_EARLIER_ANSWER, Core::AttributeValue(*note)));
    } else if (device.hasAttribute(Shared::ATTR_NAME_EARLIER_ANSWER)) {
        device.Clear(Shared::ATTR_NAME_EARLIER_ANSWER);
    }
}
