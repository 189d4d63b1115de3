#include "command/structures/TypeProxy.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "sysmod/transport/NotSentReasons.h"

namespace Operations {

namespace {

namespace Tree = Interface::DiagnosticMod::AttributeComposite;

void appendError(DumpTree::NodePtr const& section, char const* type, char const* name, std::string const& value)
{
    DumpTree::AttributeMap error;
    error[Tree::ATTR_NAME_TYPE] = Core::AttributeValue(type);
    error[Tree::ATTR_NAME_NAME] = Core::AttributeValue(name);
    error[Tree::ATTR_NAME_VALUE] = Core::AttributeValue(value);
    DumpTree::appendNode(section, Tree::ATTR_NAME_ERROR, std::move(error));
}

} // namespace

void ReadDeviceDiagnosticInfo::RecordCommandFailure(CommandFailure const& failure, char const* structureName,
                                                    NodePtr parent, char const* variation)
{
    if (!parent) {
        return;
    }
    DumpTree::AttributeMap attributes;
    attributes[Tree::ATTR_NAME_NAME] = Core::AttributeValue(structureName);
    if (variation != nullptr) {
        attributes[Tree::ATTR_NAME_VARIATION] = Core::AttributeValue(variation);
    }
    NodePtr const section = DumpTree::appendNode(parent, Tree::ATTR_NAME_STRUCTURE, std::move(attributes));

    if (failure.lowLevelStatus != 0) {
        // The request never reached the controller: its other fields mean nothing.
        appendError(section, "INT32", "i32LowLevelStatus", toNumberTypeProxy(failure.lowLevelStatus));
        // One the system layer did not send: why, in words.
        if (char const* const reason = Core::SysMod::NotSentReason(failure.lowLevelStatus)) {
            appendError(section, "char []", "sNotRead", reason);
        }
        return;
    }
    appendError(section, "WORD", "wCommandStatus", toNumberTypeProxy(failure.commandStatus));
    appendError(section, "BYTE", "bScsiStatus", toNumberTypeProxy(failure.scsiStatus));
    appendError(section, "BYTE", "bSenseKey", toNumberTypeProxy(failure.senseKey));
    appendError(section, "BYTE", "bASC", toNumberTypeProxy(failure.asc));
    appendError(section, "BYTE", "bASCQ", toNumberTypeProxy(failure.ascq));
    if (failure.bytesReceived < failure.bytesNeeded) {
        // A short answer: what came, and what a whole answer holds.
        appendError(section, "DWORD", "dwBytesReceived", toNumberTypeProxy(failure.bytesReceived));
        appendError(section, "DWORD", "dwBytesNeeded", toNumberTypeProxy(failure.bytesNeeded));
    }
    if (!failure.implausible.empty()) {
        // The command succeeded: what makes its answer no answer.
        appendError(section, "char []", "sImplausibleAnswer", failure.implausible);
    }
}

void ReadDeviceDiagnosticInfo::RecordNotRead(char const* structureName, NodePtr parent, char const* variation,
                                             char const* reason)
{
    if (!parent) {
        return;
    }
    DumpTree::AttributeMap attributes;
    attributes[Tree::ATTR_NAME_NAME] = Core::AttributeValue(structureName);
    if (variation != nullptr) {
        attributes[Tree::ATTR_NAME_VARIATION] = Core::AttributeValue(variation);
    }
    NodePtr const section = DumpTree::appendNode(parent, Tree::ATTR_NAME_STRUCTURE, std::move(attributes));
    appendError(section, "char []", "sNotRead", reason);
}

void ReadDeviceDiagnosticInfo::RecordFindingFailures(::Storage::FindingFailures const& failures,
                                                     NodePtr const& parent)
{
    for (::Storage::FindingFailures::Entry const& entry : failures.entries()) {
        ::Storage::FindingFailures::Failure const& failure = entry.failure;
        RecordCommandFailure(CommandFailure{failure.lowLevelStatus, failure.commandStatus, failure.scsiStatus,
                                            failure.senseKey, failure.asc, failure.ascq, failure.bytesReceived,
                                            failure.bytesNeeded, failure.implausible},
                             entry.structure.c_str(), parent, entry.unit.empty() ? nullptr : entry.unit.c_str());
    }
}

} // namespace Operations
