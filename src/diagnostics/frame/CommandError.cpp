#include "command/structures/TypeProxy.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "diagnostics/frame/DumpAnnotation.h"
#include "sysmod/transport/NotSentReasons.h"

namespace Operations {

namespace {

namespace Tree = Interface::DiagnosticMod::AttributeComposite;

// The record's section under parent, named by the structure (and its
// variation); none without a parent.
DumpTree::NodePtr appendSection(char const* structureName, DumpTree::NodePtr const& parent, char const* variation)
{
    if (!parent) {
        return nullptr;
    }
    DumpTree::AttributeMap attributes;
    attributes[Tree::ATTR_NAME_NAME] = Core::AttributeValue(structureName);
    if (variation != nullptr) {
        attributes[Tree::ATTR_NAME_VARIATION] = Core::AttributeValue(variation);
    }
    return DumpTree::appendNode(parent, Tree::ATTR_NAME_STRUCTURE, std::move(attributes));
}

} // namespace

void ReadDeviceDiagnosticInfo::RecordCommandFailure(CommandFailure const& failure, char const* structureName,
                                                    NodePtr parent, char const* variation)
{
    NodePtr const section = appendSection(structureName, parent, variation);
    if (!section) {
        return;
    }

    if (failure.lowLevelStatus != 0) {
        // The request never reached the controller: its other fields mean nothing.
        DumpAnnotation::addErrorMember(section, "INT32", "i32LowLevelStatus", toNumberTypeProxy(failure.lowLevelStatus));
        // One the system layer did not send: why, in words.
        if (char const* const reason = Core::SysMod::NotSentReason(failure.lowLevelStatus)) {
            DumpAnnotation::addErrorMember(section, "char []", "sNotRead", reason);
        }
        return;
    }
    DumpAnnotation::addErrorMember(section, "WORD", "wCommandStatus", toNumberTypeProxy(failure.commandStatus));
    DumpAnnotation::addErrorMember(section, "BYTE", "bScsiStatus", toNumberTypeProxy(failure.scsiStatus));
    DumpAnnotation::addErrorMember(section, "BYTE", "bSenseKey", toNumberTypeProxy(failure.senseKey));
    DumpAnnotation::addErrorMember(section, "BYTE", "bASC", toNumberTypeProxy(failure.asc));
    DumpAnnotation::addErrorMember(section, "BYTE", "bASCQ", toNumberTypeProxy(failure.ascq));
    if (failure.bytesReceived < failure.bytesNeeded) {
        // A short answer: what came, and what a whole answer holds.
        DumpAnnotation::addErrorMember(section, "DWORD", "dwBytesReceived", toNumberTypeProxy(failure.bytesReceived));
        DumpAnnotation::addErrorMember(section, "DWORD", "dwBytesNeeded", toNumberTypeProxy(failure.bytesNeeded));
    }
    if (!failure.implausible.empty()) {
        // The command succeeded: what makes its answer no answer.
        DumpAnnotation::addErrorMember(section, "char []", "sImplausibleAnswer", failure.implausible);
    }
}

void ReadDeviceDiagnosticInfo::RecordNotRead(char const* structureName, NodePtr parent, char const* variation,
                                             char const* reason)
{
    NodePtr const section = appendSection(structureName, parent, variation);
    if (!section) {
        return;
    }
    DumpAnnotation::addErrorMember(section, "char []", "sNotRead", reason);
}

void ReadDeviceDiagnosticInfo::RecordFindingFailures(::Storage::FindingFailures const& failures,
                                                     NodePtr const& parent)
{
    for (::Storage::FindingFailures::Entry const& entry : failures.entries()) {
        if (entry.dumpReadsItself) {
            continue;  // recorded where the dump reads it
        }
        RecordCommandFailure(entry.failure, entry.structure.c_str(), parent,
                             entry.unit.empty() ? nullptr : entry.unit.c_str());
    }
}

} // namespace Operations
