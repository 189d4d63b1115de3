#include "diagnostics/frame/IdentifyAfterComingUp.h"

#include <cstdint>
#include <cstdio>
#include <iterator>

#include "command/sending/DeviceReadiness.h"
#include "core/attributes/AttributeValue.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/frame/DumpAnnotation.h"
#include "storage/devices/DeviceNotReady.h"

namespace IdentifyAfterComingUp {

Answer answerOf(BmicCommand const& command, bool read, NodePtr const& root)
{
    Answer answer;
    answer.read = read;
    if (root && root->beginChild() != root->endChild()) {
        answer.node = *std::prev(root->endChild());
    }
    if (!read) {
        answer.comingUp = command.comingUpSense();
    }
    return answer;
}

bool askAgainIfCameUp(Core::Device const& device, Answer const& first, Ask const& ask)
{
    if (first.read || !first.comingUp || !first.node) {
        return false;
    }
    // Up: found not ready in this report operation, and not ready no more.
    std::optional<DeviceReadiness::Unit> const unit = ReadinessUnit(device);
    if (!unit || !DeviceReadiness::FoundNotReady(*unit) || DeviceReadiness::NotReady(*unit)) {
        return false;
    }
    NodePtr const scratch = DumpTree::newNode(Interface::DiagnosticMod::AttributeComposite::ATTR_NAME_DIAGNOSTIC_DATA,
                                              DumpTree::AttributeMap());
    Answer const again = ask(scratch);
    if (!again.read || !again.node) {
        return false;
    }
    // The record's node becomes the section: same place, same parent.
    *first.node = *again.node;
    std::string const note = earlierAnswerNote(*first.comingUp);
    DumpAnnotation::addHandMember(first.node, "char []", Core::AttributeValue(std::uint64_t{note.size()}),
                                  "szEarlierAnswer", note);
    return true;
}

std::string earlierAnswerNote(SenseFields const& sense)
{
    char text[96];
    std::snprintf(text, sizeof text,
                  "Not ready yet (sense key %02Xh, ASC %02Xh, ASCQ %02Xh); read again once the device came up",
                  unsigned{sense.senseKey}, unsigned{sense.asc}, unsigned{sense.ascq});
    return text;
}

}  // namespace IdentifyAfterComingUp
