#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "diagnostics/frame/DumpAnnotation.h"
#include "storage/devices/FailureRecords.h"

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
    RecordFields(::Storage::FailureRecordFields(failure), structureName, parent, variation);
}

void ReadDeviceDiagnosticInfo::RecordNotRead(char const* structureName, NodePtr parent, char const* variation,
                                             char const* reason)
{
    RecordFields({::Storage::FailureRecordFieldOf("sNotRead", reason)}, structureName, parent, variation);
}

void ReadDeviceDiagnosticInfo::RecordFields(std::vector<::Storage::FailureRecordField> const& fields,
                                            char const* structureName, NodePtr const& parent, char const* variation)
{
    NodePtr const section = appendSection(structureName, parent, variation);
    if (!section) {
        return;
    }
    for (::Storage::FailureRecordField const& field : fields) {
        DumpAnnotation::addErrorMember(section, field.type, field.member, field.value);
    }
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
