#include "diagnostics/frame/IdentifyAfterComingUp.h"

#include <cstdint>
#include <iterator>
#include <string>

#include "command/sending/DeviceReadiness.h"
#include "core/attributes/AttributeValue.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/frame/DumpAnnotation.h"
#include "storage/devices/DeviceNotReady.h"
#include "storage/devices/EarlierAnswer.h"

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

namespace {

// Whether the first identify failed saying the device is coming up and the
// device is up now: its record is to be asked again.
bool cameUpSince(Core::Device const& device, Answer const& first)
{
    if (first.read || !first.comingUp || !first.node) {
        return false;
    }
    // Up: found not ready in this report operation, and not ready no more.
    std::optional<DeviceReadiness::Unit> const unit = ReadinessUnit(device);
    return unit && DeviceReadiness::FoundNotReady(*unit) && !DeviceReadiness::NotReady(*unit);
}

} // namespace

bool askAgainIfCameUp(Core::Device const& device, Answer const& first, Ask const& ask)
{
    bool replaced = false;
    if (cameUpSince(device, first)) {
        NodePtr const scratch = DumpTree::newNode(
            Interface::DiagnosticMod::AttributeComposite::ATTR_NAME_DIAGNOSTIC_DATA, DumpTree::AttributeMap());
        Answer const again = ask(scratch);
        if (again.read && again.node) {
            // The record's node becomes the section: same place, same parent.
            *first.node = *again.node;
            replaced = true;
        }
    }
    if (first.read || replaced) {
        noteEarlierAnswer(first.node, device);
    }
    return replaced;
}

void noteEarlierAnswer(NodePtr const& section, Core::Device const& device)
{
    if (!section) {
        return;
    }
    if (std::optional<std::string> const note = EarlierAnswerOf(device)) {
        DumpAnnotation::addHandMember(section, "char []", Core::AttributeValue(std::uint64_t{note->size()}),
                                      "szEarlierAnswer", *note);
    }
}

}  // namespace IdentifyAfterComingUp
