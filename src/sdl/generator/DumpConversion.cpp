// Conversion of a device's diagnostic dump tree into report elements: the
// dispatch by node kind and name, the generic converter and the element made
// from one node's attributes.

#include <string>
#include <string_view>
#include <vector>

#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/frame/DumpTree.h"
#include "sdl/generator/ReportCells.h"
#include "sdl/generator/ReportGenerator.h"
#include "sdl/presenter/KVRPresenter.h"
#include "storage/devices/FailureRecords.h"

namespace TVKSDL_PRIVATE {

namespace {

namespace DUMP = Interface::DiagnosticMod::AttributeComposite;

using NodePtr = Common::shared_ptr<Core::AttributeComposite>;

// The device element's type as the report shows a RAID controller's.
char const ARRAY_CONTROLLER_DISPLAY_TYPE[] = "ArrayController";

// Dump structures and members with a converter of their own.
char const SURFACE_STATUS[] = "SURFACE_STATUS";
char const CREATED_BY_DATA[] = "CREATED_BY_DATA";
char const* const DRIVE_ERROR_LOGS[] = {"PARALLEL_SCSI_PHYSICAL_DRIVE_ERROR_LOG", "SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG"};
// These names are checked only for a member with children that AddMetaStructure has not taken;
// they send it to the flat table even when none of its children is a bit-position node.
char const* const FLAT_MEMBERS[] = {"pwPairedDrive", "wExtendedPairedDrive", "wDeviceNumber",
                                    "wPhysicalDriveEraseState", "wLogicalDriveEraseState"};
// The names count only for members without children; one with children is dispatched by the shape
// of its children instead.
char const* const RIS_DUMPS[] = {"bBuffer", "bNVRAMRawHexDump"};
char const* const COLLAPSED_STRUCTURES[] = {"boxInquiryData", "alarmData"};
char const* const PORT_RECORD_ARRAYS[] = {"internalPortInfo", "externalPortInfo", "additionalInternalPortInfo",
                                          "additionalExternalPortInfo"};

// N is deduced from the array, so a name can be added to a list without touching the callers. The
// comparison is exact, including case.
template <std::size_t N>
bool isOneOf(std::string_view name, char const* const (&names)[N])
{
    for (char const* candidate : names) {
        if (name == candidate) {
            return true;
        }
    }
    return false;
}

bool hasChildren(NodePtr const& node)
{
    return node->beginChild() != node->endChild();
}

bool hasChildOfKind(NodePtr const& node, char const* kind)
{
    for (auto child = node->beginChild(); child != node->endChild(); ++child) {
        if (isKind(*child, kind)) {
            return true;
        }
    }
    return false;
}

} // namespace

// Gives a copy of the named entry. A null node or an absent name yields an attribute with an empty
// name and empty text, so a caller tells "not there" by the empty name.
Core::Attribute CReportGenerator::extractDescriptor(NodePtr node, std::string const& name)
{
    if (node) {
        DumpTree::AttributeMap const& attributes = DumpTree::attributesOf(*node);
        auto const found = attributes.find(name);
        if (found != attributes.end()) {
            return Core::Attribute(found->first, found->second);
        }
    }
    return Core::Attribute(std::string(), Core::AttributeValue(std::string()));
}

bool CReportGenerator::hasMetaFlatStructure(NodePtr node)
{
    return node && hasChildOfKind(node, DUMP::ATTR_NAME_BIT_POSITION);
}

// Looks two levels down: one index child with a bit-position child of its own is enough. An index
// without bits below it does not count, and such a member falls through to the flat test in
// ProcessAttribute.
bool CReportGenerator::hasMetaStructure(NodePtr node)
{
    if (!node) {
        return false;
    }
    for (auto child = node->beginChild(); child != node->endChild(); ++child) {
        if (isKind(*child, DUMP::ATTR_NAME_INDEX) && hasChildOfKind(*child, DUMP::ATTR_NAME_BIT_POSITION)) {
            return true;
        }
    }
    return false;
}

bool CReportGenerator::isEmptyStructure(NodePtr node)
{
    // Only the first child decides. hasChildren has to be tested before beginChild is
    // dereferenced, as a structure without children has no first one.
    return isKind(node, DUMP::ATTR_NAME_STRUCTURE) && hasChildren(node) &&
           isKind(*node->beginChild(), DUMP::ATTR_NAME_ERROR);
}

// Answers by kind and name alone. ProcessAttribute also looks at the parent's type and at a
// leading error node, so a section that passes here can still be left out of the report.
bool CReportGenerator::isSurfaceStatusSection(NodePtr node)
{
    std::string scratch;
    return isKind(node, DUMP::ATTR_NAME_STRUCTURE) && nodeName(node, scratch) == SURFACE_STATUS;
}

bool CReportGenerator::isDriveErrorLog(NodePtr node)
{
    std::string scratch;
    return isKind(node, DUMP::ATTR_NAME_STRUCTURE) && isOneOf(nodeName(node, scratch), DRIVE_ERROR_LOGS);
}

// Reads the same list as ProcessAttribute, so this answer and the dispatch to
// AddCollapsedStructure stay in step when a name is added.
bool CReportGenerator::isCollapsable(NodePtr node)
{
    std::string scratch;
    return isKind(node, DUMP::ATTR_NAME_MEMBER_STRUCTURE) && isOneOf(nodeName(node, scratch), COLLAPSED_STRUCTURES);
}

// The kind picks the branch first, then the name or the shape of the children picks the converter.
// The generic converter calls back here for its children, which is how the whole tree is walked. A
// null node or parent adds nothing.
void CReportGenerator::ProcessAttribute(NodePtr node, PropertyPtr parent)
{
    if (!node || !parent) {
        return;
    }
    std::string scratch;
    std::string const& name = nodeName(node, scratch);
    if (isKind(node, DUMP::ATTR_NAME_STRUCTURE)) {
        // This test precedes those by name: a drive error log, surface status or CREATED_BY_DATA
        // structure that starts with an error node is shown generically, whatever its parent.
        if (isEmptyStructure(node)) {
            // A structure the device did not return is shown with its error.
            AddProperties(node, parent);
        } else if (isOneOf(name, DRIVE_ERROR_LOGS)) {
            AddDriveErrorLog(node, parent);
        } else if (name == SURFACE_STATUS) {
            // createProperty stores "deviceType" only for a device root, so the section is shown
            // directly under such an element and skipped under a parent of another type.
            if (parent->getAttribute("deviceType") == ARRAY_CONTROLLER_DISPLAY_TYPE) {
                AddProperties(node, parent);
            }
        } else if (name != CREATED_BY_DATA) {
            AddProperties(node, parent);
        }
    } else if (isKind(node, DUMP::ATTR_NAME_MEMBER)) {
        if (!hasChildren(node)) {
            if (isOneOf(name, RIS_DUMPS)) {
                AddRISDump(node, parent);
            } else {
                AddProperties(node, parent);
            }
        } else if (hasMetaStructure(node)) {
            // Tested before the flat form, so a member with both index children and direct
            // bit-position children becomes the indexed table.
            AddMetaStructure(node, parent);
        } else if (hasMetaFlatStructure(node) || isOneOf(name, FLAT_MEMBERS)) {
            AddMetaFlatStructure(node, parent);
        } else {
            AddProperties(node, parent);
        }
    } else if (isKind(node, DUMP::ATTR_NAME_MEMBER_STRUCTURE)) {
        if (isOneOf(name, COLLAPSED_STRUCTURES)) {
            AddCollapsedStructure(node, parent);
        } else if (isOneOf(name, PORT_RECORD_ARRAYS)) {
            AddMemberStructureArray(node, parent);
        } else {
            AddProperties(node, parent);
        }
    } else {
        // Nodes of the remaining kinds, such as a single record or an error, need no shaping and
        // keep their place in the tree.
        AddProperties(node, parent);
    }
}

namespace {

// AddProperties' walk over the children from `child` to `end`.
template <class Position>
void convertChildren(CReportGenerator& generator, Position child, Position const end, PropertyPtr const& element)
{
    while (child != end) {
        NodePtr const& node = *child;
        // Stepping on before the node is handled lets the code below look at the next sibling, and
        // lets each `continue` go on without repeating a node.
        ++child;
        if (isAnnotation(node)) {
            // Shown only by the converters of decoded members.
            continue;
        }
        // Swaps only direct neighbours: A, bQualifier, bSenseCode, B comes out as A, bSenseCode,
        // bQualifier, B. With another node in between, even an annotation, the order stays as
        // dumped.
        if (child != end && hasName(node, "bQualifier") && hasName(*child, "bSenseCode")) {
            // The sense code reads before its qualifier.
            generator.AddProperties(*child, element);
            generator.AddProperties(node, element);
            // The sense code was converted together with its qualifier; without this step it would
            // appear twice.
            ++child;
            continue;
        }
        generator.ProcessAttribute(node, element);
    }
}

} // namespace

// Builds the element, converts the children into it and only then attaches it. With a null parent
// the caller gets the element unattached; a null node gives an element without children.
PropertyPtr CReportGenerator::AddProperties(NodePtr node, PropertyPtr parent)
{
    PropertyPtr const element = createProperty(node, false);
    if (node && DumpTree::rawElementsOf(*node) != nullptr) {
        // A raw array's children come as a list, which is held in a local because the iterators
        // passed on point into it for the whole walk.
        std::vector<NodePtr> const children = DumpTree::childrenOf(node);
        convertChildren(*this, children.begin(), children.end(), element);
    } else if (node) {
        convertChildren(*this, node->beginChild(), node->endChild(), element);
    }
    if (parent) {
        parent->AddChild(element);
    }
    return element;
}

// Makes the element from the node's own attributes only; children are left to the caller.
// `deviceRoot` decides whether the type entry is stored as "deviceType" or under its usual display
// name.
PropertyPtr CReportGenerator::createProperty(NodePtr node, bool deviceRoot)
{
    // Static, so that the reference `kind` stays valid when there is no node.
    static std::string const noKind;
    std::string const& kind = node ? node->first : noKind;
    PropertyPtr const element = NewProperty(CKVRPresenter::displayNameView(kind));
    Property::AttributeMap& attributes = element->attributes();
    static std::string const statusKey = CKVRPresenter::displayName(DUMP::ATTR_NAME_STATUS);
    static DumpTree::AttributeMap const none;
    DumpTree::AttributeMap const& entries = node ? DumpTree::attributesOf(*node) : none;
    attributes.reserve(entries.size() + 1);
    // The member's name and offset are read in place; each has a scratch of
    // its own for a value that is not held as a text.
    std::string scratch;
    std::string nameScratch;
    std::string offsetScratch;
    std::string_view memberName;
    std::string_view offset;
    for (auto const& [key, value] : entries) {
        // Compared as views: lengths first, most keys differ there.
        std::string_view const name = key;
        if (name == DUMP::ATTR_NAME_STATUS) {
            attributes[statusKey] = CKVRPresenter::displayValue(key, value.text(scratch), "");
        } else if (deviceRoot && name == DUMP::ATTR_NAME_TYPE) {
            attributes["deviceType"] = CKVRPresenter::displayValue(key, value.text(scratch), "");
        } else if (name == DUMP::ATTR_NAME_META_VALUE) {
            attributes["metaValue"] = meaningText(key, value, m_pCurrentDevice);
        } else if (name == DUMP::ATTR_NAME_OFFSET) {
            // Kept out of the element's attributes; it only serves the field formatting after the
            // loop.
            offset = value.text(offsetScratch);
        } else if (name != DUMP::ATTR_NAME_ASSOCIATION) {
            std::string_view text;
            if (name == DUMP::ATTR_NAME_NAME) {
                // The view is read again after the loop, so it must not point into `scratch`,
                // which later entries overwrite.
                memberName = text = value.text(nameScratch);
            } else {
                text = value.text(scratch);
            }
            attributes[CKVRPresenter::displayNameView(key)] = CKVRPresenter::displayValue(key, text, kind);
        }
    }
    // A field's own formatting applies only when the decoder gave no meaning.
    if (!memberName.empty() && element->getAttribute("metaValue").empty()) {
        // Must follow the loop: it needs the name, the offset and the already converted "value",
        // and the entries may come in a different order.
        std::string formatted = CKVRPresenter::guiMetaValue(memberName, element->getAttribute("value"), offset);
        if (!formatted.empty()) {
            attributes["metaValue"] = std::move(formatted);
        }
    }
    if (kind == DUMP::ATTR_NAME_ERROR) {
        // A record's field is shown by its words, as the operation dump shows it.
        if (char const* const words = Storage::FailureRecordFieldOf(memberName, std::string()).words) {
            // Replaces the name the loop stored under the same key; a field without words keeps
            // its dump name.
            attributes[CKVRPresenter::displayNameView(DUMP::ATTR_NAME_NAME)] = words;
        }
        // Set last, so an error node reads as critical even when the dump gave it another status.
        attributes[statusKey] = CKVRPresenter::displayValue(DUMP::ATTR_NAME_STATUS, "Critical", "");
    }
    return element;
}

} // namespace TVKSDL_PRIVATE
