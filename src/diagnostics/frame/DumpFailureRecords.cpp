/*
 * Turns the failure sections of a finished dump tree into named attributes of a record source.
 * Only direct children of the tree are looked at, and a section counts when it has children and
 * all are error nodes. Its members are reduced to fields and joined into one text, stored under a
 * name made from the structure and its variation.
 */
#include "diagnostics/frame/DumpFailureRecords.h"

#include <string>
#include <string_view>
#include <vector>

#include "diagnostics/DiagnosticsVocabulary.h"
#include "storage/devices/FailureRecords.h"

namespace {

namespace Tree = Interface::DiagnosticMod::AttributeComposite;

constexpr std::string_view VARIATION_PREFIX = "ATTR_VALUE_VARIATION_";

std::string textOf(DumpTree::AttributeMap const& attributes, char const* name)
{
    auto const found = attributes.find(name);
    std::string scratch;
    // Returns a copy because the text may live in scratch, which ends with this call. A missing
    // key gives the empty text.
    return found == attributes.end() ? std::string() : std::string(found->second.text(scratch));
}

}  // namespace

void CollectFailureRecords(DumpTree::NodePtr const& tree, Core::AttributeSource& records)
{
    if (!tree) {
        return;
    }
    for (auto section = tree->beginChild(); section != tree->endChild(); ++section) {
        // Sections without children must be dropped here: record starts out true, so an empty one
        // would pass as a record without fields.
        if (!*section || (*section)->first != Tree::ATTR_NAME_STRUCTURE || (*section)->beginChild() == (*section)->endChild()) {
            continue;
        }
        std::vector<Storage::FailureRecordField> fields;
        bool record = true;
        for (auto member = (*section)->beginChild(); member != (*section)->endChild() && record; ++member) {
            // An empty or different child clears the flag, which also ends the loop; the fields
            // gathered so far are then discarded.
            record = *member && (*member)->first == Tree::ATTR_NAME_ERROR;
            if (record) {
                DumpTree::AttributeMap const& attributes = DumpTree::attributesOf(**member);
                fields.push_back(Storage::FailureRecordFieldOf(textOf(attributes, Tree::ATTR_NAME_NAME),
                                                               textOf(attributes, Tree::ATTR_NAME_VALUE)));
            }
        }
        if (!record) {
            continue;
        }
        DumpTree::AttributeMap const& attributes = DumpTree::attributesOf(**section);
        std::string const structure = textOf(attributes, Tree::ATTR_NAME_NAME);
        std::string unit = textOf(attributes, Tree::ATTR_NAME_VARIATION);
        if (unit.starts_with(VARIATION_PREFIX)) {
            unit.erase(0, VARIATION_PREFIX.size());  // a variation of the vocabulary, by its words
        }
        std::string name = Storage::FailureRecordName(structure, unit);
        // A name already taken gets a number after the unit, starting at 2: a second record of
        // unit "A" is named with "A 2", the next with "A 3". Earlier records are thus not
        // overwritten.
        for (unsigned number = 2; records.hasAttribute(name); ++number) {
            name = Storage::FailureRecordName(structure, unit + " " + std::to_string(number));
        }
        records.Receive(name, Core::AttributeValue(Storage::FailureRecordText(fields)));
    }
}
