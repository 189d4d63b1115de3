// The configuration metadata of a controller whose drive came up after the
// metadata was read: read again once the drive answers, so the controller's
// copy and the drive's own sections tell what the drive holds, not that it
// was not ready (RestateDevices does so for names and messages).

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "core/MIRTModVocabulary.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/frame/DumpFailureRecords.h"
#include "diagnostics/frame/DumpTree.h"
#include "diagnostics/reads/ReadConfigurationData.h"
#include "sdl/generator/ReportGenerator.h"
#include "sdl/report/DeviceSpool.h"
#include "storage/devices/FailureRecords.h"
#include "storage/devices/drives/PhysicalDrive.h"

namespace TVKSDL_PRIVATE {

namespace {

namespace DIAG = Interface::DiagnosticMod;

char const* const METADATA_READ = DIAG::ArrayController::OPERATION_READ_CONFIGURATION_DATA;
char const* const METADATA_SECTION = Operations::ReadConfigurationData::SECTION;

// Whether the drive holds a record of its configuration metadata read.
bool metadataUnread(Schema::PhysicalDrive const& drive)
{
    for (Storage::FindingFailures::Entry const& entry : drive.readFailures().entries()) {
        if (entry.structure == METADATA_SECTION) {
            return true;
        }
    }
    return false;
}

// Drops the sections of `tree` named `name` (a drive's record of a read).
void dropSections(CReportGenerator::NodePtr const& tree, char const* name)
{
    std::vector<CReportGenerator::NodePtr> gone;
    for (CReportGenerator::NodePtr const& section : DumpTree::childrenOf(tree)) {
        auto const& attributes = DumpTree::attributesOf(*section);
        auto const found = attributes.find(DIAG::AttributeComposite::ATTR_NAME_NAME);
        std::string scratch;
        if (found != attributes.end() && found->second.text(scratch) == name) {
            gone.push_back(section);
        }
    }
    for (CReportGenerator::NodePtr const& section : gone) {
        tree->clear(section);
    }
}

} // namespace

void CReportGenerator::RestateMetadata(std::vector<DevicePtr> const& readAgain, DevicePtr const& device,
                                       NodePtr const& tree)
{
    OpenMetadata& open = m_openMetadata;
    if (!m_keepErrorsOpen || !open.element || !open.controller || !open.controller->hasOperation(METADATA_READ)) {
        return;
    }
    std::vector<DevicePtr> cameUp;
    for (DevicePtr const& again : readAgain) {
        auto const* drive = dynamic_cast<Schema::PhysicalDrive const*>(again.get());
        if (drive != nullptr && metadataUnread(*drive)) {
            cameUp.push_back(again);
        }
    }
    if (cameUp.empty()) {
        return;
    }
    NodePtr const metadata =
        firstTree(open.controller->perform(open.controller->getOperation(METADATA_READ)));
    if (!metadata) {
        return;
    }
    // The new sections in the place of the old ones.
    PropertyPtr const made = NewProperty("Device");
    for (auto section = metadata->beginChild(); section != metadata->endChild(); ++section) {
        ProcessAttribute(*section, made);
    }
    Property::ChildList const before(open.element->beginChild(), open.element->endChild());
    std::size_t const first = std::min(open.first, before.size());
    std::size_t const last = std::min(open.first + open.count, before.size());
    Property::ChildList children(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(first));
    children.insert(children.end(), made->beginChild(), made->endChild());
    children.insert(children.end(), before.begin() + static_cast<std::ptrdiff_t>(last), before.end());
    open.element->DropChildren([](Property const&) { return false; });
    for (PropertyPtr const& child : children) {
        open.element->AddChild(child);
    }
    std::size_t const added = static_cast<std::size_t>(made->endChild() - made->beginChild());
    if (m_pSpool != nullptr) {
        m_pSpool->SectionsReplaced(open.element, last - first, added);
    }
    open.count = added;
    // The controller's records are those of the sections it now shows.
    Core::AttributeSource& records =
        m_failureRecords[open.controller->getValueFor(Interface::MIRTMod::Device::ATTR_NAME_UNIQUE_ID)];
    records = open.recordsBefore;
    CollectFailureRecords(metadata, records);
    // A drive whose metadata answered now has no record of it left.
    for (DevicePtr const& drivePtr : cameUp) {
        auto* const drive = dynamic_cast<Schema::PhysicalDrive*>(drivePtr.get());
        if (metadataUnread(*drive)) {
            continue;
        }
        if (tree && drivePtr == device) {
            dropSections(tree, METADATA_SECTION);
        }
        Storage::PublishFailureRecords(*drive, drive->readFailures());
    }
}

} // namespace TVKSDL_PRIVATE
