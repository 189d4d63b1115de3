// The generator object: its device-type sets, the device count that feeds the
// progress figures, the re-enumeration callbacks and the rendering of the
// finished report.

#include "sdl/generator/ReportGenerator.h"

#include "common/streams/OutputStream.h"
#include "core/MIRTModVocabulary.h"
#include "core/tree/DeviceComposite.h"
#include "sdl/SDLGlobals.h"
#include "sdl/presenter/KVRPresenter.h"
#include "sdl/report/DeviceSpool.h"
#include "sdl/report/HTMLReport.h"
#include "sdl/report/ReportWriting.h"
#include "sdl/report/TextReport.h"
#include "sdl/report/XMLReport.h"
#include "storage/vocabulary/ArrayVocabulary.h"
#include "storage/vocabulary/ExpanderVocabulary.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/NonVelaArrayPhysicalDriveVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/SEPVocabulary.h"
#include "storage/vocabulary/StorageEnclosureVocabulary.h"
#include "storage/vocabulary/TapeDriveVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/FailedArrayControllerVocabulary.h"

namespace TVKSDL_PRIVATE {

namespace {

namespace MIRT = Interface::MIRTMod;
namespace SM = Interface::StorageMod;

// Which report shows a device type: every report, the SSD wear-gauge report
// in full, the SSD wear-gauge report at least as a heading.
struct TypeRow {
    char const* type;
    bool ssdDump;
    bool ssdHeading;
};

// Row order does not matter, as the constructor only puts the names into sets. A type left out of
// this table adds nothing to a count itself, yet the devices below it are still counted. A storage
// enclosure gets a heading in the SSD report but no dump.
constexpr TypeRow REPORTED_TYPES[] = {
    {SM::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, true, true},
    {SM::FailedArrayController::ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER, true, true},
    {SM::HostBusAdapter::ATTR_VALUE_TYPE_HBA, true, true},
    {SM::StorageEnclosure::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, false, true},
    {SM::Array::ATTR_VALUE_TYPE_ARRAY, false, false},
    {SM::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE, false, false},
    {SM::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, true, true},
    {SM::NonVelaArrayPhysicalDrive::ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE, true, true},
    {SM::TapeDrive::ATTR_VALUE_TYPE_TAPE_DRIVE, false, false},
    {SM::SEP::ATTR_VALUE_TYPE_SEP, false, false},
    {SM::Expander::ATTR_VALUE_TYPE_EXPANDER, false, false},
};

char const XML_DECLARATION[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

std::string reportTypeOf(Core::Device const& device)
{
    return device.getValueFor(MIRT::Device::ATTR_NAME_TYPE);
}

// A failed array controller anywhere, or an array controller right below the
// module root.
bool isTopLevelController(Core::Device const& device)
{
    std::string const type = reportTypeOf(device);
    // A failed controller is accepted without a look at its parent, so the filter in ownCount
    // applies to it at whatever depth it stands.
    if (type == SM::FailedArrayController::ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER) {
        return true;
    }
    if (type != SM::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER) {
        return false;
    }
    // The parent can be empty, so it is tested before it is read. An array controller elsewhere in
    // the tree is not top-level and gets no filter test of its own.
    Common::shared_ptr<Core::Device> const parent = device.pParent();
    return parent && reportTypeOf(*parent) == MIRT::ModRoot::ATTR_VALUE_TYPE_MOD_ROOT;
}

} // namespace

CReportGenerator::CReportGenerator()
{
    for (TypeRow const& row : REPORTED_TYPES) {
        m_reportedTypes.insert(row.type);
        if (row.ssdDump) {
            m_ssdDumpTypes.insert(row.type);
        }
        if (row.ssdHeading) {
            m_ssdHeadingTypes.insert(row.type);
        }
    }
}

CReportGenerator::~CReportGenerator() = default;

std::string CReportGenerator::FormatReport(TVKSDL::EDiagOutputType type)
{
    // The text grows in place: no blocks joined and copied at the end.
    struct TextSink : Common::OutputStream {
        std::string text;
        void Accept(char const* data, unsigned long const& length) override { text.append(data, length); }
    } out;
    WriteReport(type, out);
    // `out.text` is a member of a local object, which a plain return would copy; the move hands
    // over the buffer of a possibly large report.
    return std::move(out.text);
}

void CReportGenerator::WriteReport(TVKSDL::EDiagOutputType type, Common::OutputStream& out)
{
    // The check depends on HTML being the lowest and text the highest value of the enumeration. It
    // comes before the XML declaration, so an unknown type writes nothing at all and FormatReport
    // returns an empty text.
    if (type < TVKSDL::SDLOutputHTML || type > TVKSDL::SDLOutputText) {
        return;
    }
    if (type == TVKSDL::SDLOutputXML) {
        Write(out, XML_DECLARATION);
    }
    PropertyFactory::pRoot("")->getTextContent(out, type, m_isSSD, 0);
}

DeflatedPieces CReportGenerator::ReportPieces(TVKSDL::EDiagOutputType type, std::string_view pageHead,
                                             std::string_view pageTail)
{
    PropertyPtr const root = PropertyFactory::pRoot("");
    DeviceSpool* const spool = PropertyFactory::spoolOf(*root);
    // An SSD wear-gauge report gets empty pieces too, even if its root had a spool.
    if (spool == nullptr || m_isSSD) {
        return {};
    }
    auto const nothing = [](Common::OutputStream&) {};
    switch (type) {
    case TVKSDL::SDLOutputHTML:
        return spool->Assemble(
            DeviceSpool::HTMLPage,
            [&](Common::OutputStream& out) {
                Write(out, pageHead);
                WriteHTMLReportTop(out, *root);
            },
            [&](Common::OutputStream& out) { Write(out, pageTail); });
    case TVKSDL::SDLOutputText:
        return spool->Assemble(
            DeviceSpool::Text, [&](Common::OutputStream& out) { WritePlainTextReportTop(out, *root, false); }, nothing);
    case TVKSDL::SDLOutputXML:
        return spool->Assemble(
            DeviceSpool::XML,
            [&](Common::OutputStream& out) {
                Write(out, XML_DECLARATION);
                WriteXMLReportHead(out, *root);
            },
            [&](Common::OutputStream& out) {
                // The end tag is written only for a root that has children; a childless root gets
                // nothing after its head.
                if (root->beginChild() != root->endChild()) {
                    WriteXMLEndTag(out, *root, 0);
                }
            });
    default:
        return {};
    }
}

// The callers treat 0 and -1 differently: 0 leaves out this device but still walks its children,
// -1 drops the whole subtree. A drive below a listed controller counts without being listed
// itself, because the filter is only asked about top-level controllers.
int CReportGenerator::ownCount(Core::Device const& device, std::string const& filter) const
{
    if (m_reportedTypes.find(reportTypeOf(device)) == m_reportedTypes.end()) {
        return 0;
    }
    if (!filter.empty() && isTopLevelController(device) &&
        !identifierListHas(filter, device.getValueFor(MIRT::Device::ATTR_NAME_UNIQUE_ID))) {
        return -1;
    }
    return 1;
}

// Walks the subtree afresh each time, without the kept counts. Take filter "A,B", a root of no
// reported type, controller A with 3 drives and controller C with 5: the root gives 0, A gives 1 +
// 3, C gives -1 and so 0, in total 4. With an empty filter the total is 4 + 6 = 10.
int CReportGenerator::DeviceCount(DevicePtr device, std::string const& filter)
{
    if (!device) {
        return 0;
    }
    int count = ownCount(*device, filter);
    if (count < 0) {
        return 0;
    }
    for (DevicePtr const& child : device->childSnapshot()) {
        count += DeviceCount(child, filter);
    }
    return count;
}

// Follows the same rules as DeviceCount but recurses through the table, so unchanged siblings of a
// changed subtree answer without a walk. The caller must have matched the cache to `filter` first,
// because entries do not record which filter they were counted with.
int CReportGenerator::keptDeviceCount(DevicePtr const& device, std::string const& filter)
{
    if (!device) {
        return 0;
    }
    // Read before the walk, so a change that arrives during the count leaves an older version in
    // the entry and the next call counts again.
    std::uint64_t const version = device->SubtreeVersion();
    auto const [kept, added] = m_overallCountCache.subtrees.try_emplace(device.get());
    // `added` tells a fresh entry, whose version and count are just zeros, from a kept one;
    // without it a device at version 0 would be answered with 0.
    if (!added && kept->second.subtreeVersion == version) {
        return kept->second.count;
    }
    int count = ownCount(*device, filter);
    if (count < 0) {
        count = 0;
    } else {
        for (DevicePtr const& child : device->childSnapshot()) {
            count += keptDeviceCount(child, filter);
        }
    }
    // The walk below may have grown the table: look the entry up again.
    m_overallCountCache.subtrees[device.get()] = KeptCount{version, count};
    return count;
}

void CReportGenerator::DiscoverTopLevelController(DevicePtr device, void* generator, std::string const& filter)
{
    if (generator != nullptr) {
        static_cast<CReportGenerator*>(generator)->reportDuringReenumeration(device, filter, false);
    }
}

void CReportGenerator::ReportTopLevelController(DevicePtr device, void* generator, std::string const& filter)
{
    if (generator != nullptr) {
        static_cast<CReportGenerator*>(generator)->reportDuringReenumeration(device, filter, true);
    }
}

void CReportGenerator::ReportDevice(DevicePtr device, void* generator, std::string const& filter)
{
    if (generator != nullptr) {
        static_cast<CReportGenerator*>(generator)->reportDuringReenumeration(device, filter, false);
    }
}

void CReportGenerator::reportDuringReenumeration(DevicePtr const& device, std::string const& filter,
                                                 bool topLevelController)
{
    // Raised before the progress call, so the figures reported for this controller already include
    // it.
    if (topLevelController) {
        ++m_nControllersFound;
    }
    if (m_pReporter == nullptr) {
        return;
    }
    m_nOverallCount = overallCountDuringReenumeration(filter);
    if (topLevelController) {
        m_controllerName = CKVRPresenter::marketingName(device);
    }
    reportProgress(0);
}

int CReportGenerator::overallCountDuringReenumeration(std::string const& filter)
{
    DevicePtr const root = SDLGlobals().rootDevice;
    OverallCountCache& cache = m_overallCountCache;
    // Subtree versions do not reflect the filter, and the same controller can count 1 under one
    // list and 0 under another, so entries must not outlive a change of filter. A missing root
    // needs no special case: keptDeviceCount answers 0 for it.
    if (cache.root != root.get() || cache.filter != filter) {
        cache.subtrees.clear();
        cache.root = root.get();
        cache.filter = filter;
    }
    return keptDeviceCount(root, filter);
}

bool CReportGenerator::reportProgress(int overallIndex)
{
    if (m_pReporter == nullptr) {
        return true;
    }
    return m_pReporter->ProgressReportingCallback(m_nControllersFound, m_nDeviceIndex, m_nControllerDeviceCount,
                                                  m_controllerName, overallIndex, m_nOverallCount, m_deviceName);
}

bool identifierListHas(std::string const& list, std::string const& identifier)
{
    // Without this test an empty identifier would match an empty list or the gap in "A,,B".
    if (identifier.empty()) {
        return false;
    }
    std::string::size_type start = 0;
    // Traced for "A1,B22": start 0 and end 2 compare "A1"; start 3 finds no comma, so end becomes
    // 6 and "B22" is compared; start 7 exceeds the size and ends the loop. After a trailing comma
    // start equals the size, which is still a valid position and yields an empty entry. Blanks are
    // part of an entry.
    while (start <= list.size()) {
        std::string::size_type end = list.find(',', start);
        if (end == std::string::npos) {
            end = list.size();
        }
        if (list.compare(start, end - start, identifier) == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

} // namespace TVKSDL_PRIVATE
