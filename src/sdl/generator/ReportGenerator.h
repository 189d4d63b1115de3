#pragma once

// The report generator: turns the devices of the device tree, with the
// diagnostic dump each one's diagnostic read returns, into the report's
// property tree, and renders that tree in one output form.
//
// One generator serves the process (a member of the report job). It has no
// lock: one report job at a time uses it, on one thread; the progress values
// reach other threads only through the reporter. Nothing here fails: missing
// attributes read as empty texts, and what a device does not answer simply
// does not appear in the report.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/containers/Map.h"
#include "common/containers/Set.h"
#include "common/containers/SharedPtr.h"
#include "core/attributes/AttributeComposite.h"
#include "core/attributes/AttributeSource.h"
#include "core/attributes/AttributeValue.h"
#include "core/operations/OperationReturn.h"
#include "core/tree/Device.h"
#include "diagnostics/frame/DumpTree.h"
#include "sdl/generator/KVRStateReporter.h"
#include "sdl/job/DiagOutputType.h"
#include "sdl/report/DeflatedPieces.h"
#include "sdl/report/Property.h"

namespace TVKSDL_PRIVATE {

class CReportGenerator {
public:
    using DevicePtr = Common::shared_ptr<Core::Device>;
    using NodePtr = Common::shared_ptr<Core::AttributeComposite>;
    using NodeAttributes = DumpTree::AttributeMap;

    // Empty pointers, no reporter, counters 0, texts empty, flags false; the
    // three type sets filled.
    CReportGenerator();
    CReportGenerator(CReportGenerator const&) = delete;
    CReportGenerator& operator=(CReportGenerator const&) = delete;
    virtual ~CReportGenerator();

    // --- Report object ------------------------------------------------------

    // One report run: a fresh report root ("KVRReport", or
    // "SSDWearGaugeReport" with `isSSD`) with its information lines (header
    // label and value, the core module's version, "TALLYMGR Version" when the
    // API's root carries one, and "Time Generated" taken before discovery);
    // the listed controllers (whole entries of `identifiers`; every device
    // below the API's root when it is empty) rediscovered with their command
    // caches cleared and without mirror-group, parity-group and phy
    // discovery; then their device elements. Reports progress to `reporter`
    // (may be null). Answers the last progress answer, true without a
    // reporter; false means the user cancelled.
    bool GenerateReport(KVRStateReporter* reporter, std::string const& identifiers, bool isRIS, bool isSSD);

    // The current report root (PropertyFactory::pRoot("")) rendered in the
    // given form, in the family (SSD wear-gauge or not) of m_isSSD: 0 HTML,
    // 1 SSD wear-gauge script, 2 XML (with its declaration line in front),
    // 3 text. Every byte the writers produce is kept, zero bytes included.
    // Another type, or a form the family does not write, gives the empty
    // text (XML: the declaration line alone).
    std::string FormatReport(TVKSDL::EDiagOutputType type);
    // The same rendering written to `out` as it is produced.
    void WriteReport(TVKSDL::EDiagOutputType type, Common::OutputStream& out);

    // With `on`, later diagnostic (not SSD wear-gauge) reports write each
    // device into the report's spool as soon as it is complete and keep only
    // what the report's head needs of it (DeviceSpool): the renderings stay
    // the same, the whole tree is never held.
    void SpoolDevices(bool on) { m_spooling = on; }
    // The HTML report inside the archive page (pageForm: the page's
    // replacement made), the text or the XML report of a spooled report as
    // deflated pieces (DeviceSpool::Assemble), the page's template around the
    // HTML; empty when the report was not spooled or for another type.
    DeflatedPieces ReportPieces(TVKSDL::EDiagOutputType type, std::string_view pageHead, std::string_view pageTail);

    // The failure records the last report's sections show of each device it
    // shows, by the device's unique identifier, as the operation dump lists
    // them in place of the device's own (CollectFailureRecords of the dump
    // trees its element is made of; an empty entry for a device shown
    // without any).
    using DeviceRecords = Common::map<std::string, Core::AttributeSource>;
    DeviceRecords const& FailureRecords() const { return m_failureRecords; }

    // How many devices of the subtree at `device` (itself included) a report
    // limited by `filter` shows: devices of a reported type count 1. With a
    // non-empty filter (comma-separated unique identifiers) a top-level
    // controller counts, with its subtree, only when its unique identifier is
    // one of the filter's entries (identifierListHas); otherwise it and its
    // subtree count 0.
    int DeviceCount(DevicePtr device, std::string const& filter);

    // Progress callbacks of the report's re-enumeration. `generator` is the
    // CReportGenerator; `filter` the report's identifier list. Each does
    // nothing without a reporter, else recounts m_nOverallCount from the
    // API's root device and reports progress with 0 devices processed (the
    // answer is ignored). ReportTopLevelController first counts the
    // controller in m_nControllersFound (also without a reporter) and, with a
    // reporter, makes its marketing name m_controllerName.
    static void DiscoverTopLevelController(DevicePtr device, void* generator, std::string const& filter);
    static void ReportTopLevelController(DevicePtr device, void* generator, std::string const& filter);
    static void ReportDevice(DevicePtr device, void* generator, std::string const& filter);

    // --- Status messages ----------------------------------------------------

    // Adds to `element` one "Message" per status message of `device`
    // (ascending message text), then those of its children, depth first.
    void ProcessDeviceStatus(DevicePtr device, PropertyPtr element);
    // A "Message" element about `device` ("id" when it has a unique
    // identifier, "marketingName", "severity", "message"), added to `element`
    // when there is one; answers it.
    PropertyPtr AddStatusMessage(DevicePtr device, PropertyPtr element, std::string const& message,
                                 std::string const& severity);
    // The "Info" message of a section that could not be collected, about the
    // current device, in its "Errors" element, with the section's members
    // converted below it.
    void AddStructureErrorMessages(NodePtr section);

    // --- Conversion of dump trees --------------------------------------------

    // Converts `node` with its subtree and attaches the result to `parent`
    // (or leaves the node out), choosing the converter by the node's kind and
    // name.
    void ProcessAttribute(NodePtr node, PropertyPtr parent);
    // The element of `node` filled with its converted children (bit and index
    // nodes left out; a "bSenseCode" right after "bQualifier" goes first),
    // attached to `parent`; answers it.
    PropertyPtr AddProperties(NodePtr node, PropertyPtr parent);
    // A new, unattached element named after the node's kind, with the node's
    // attributes under their display names and display values. With
    // `deviceRoot` its type becomes "deviceType".
    PropertyPtr createProperty(NodePtr node, bool deviceRoot);
    // The node's attribute `name` as (name, value); ("", empty text) when the
    // node has no such attribute or no attribute map.
    static Core::Attribute extractDescriptor(NodePtr node, std::string const& name);

    // Node tests (names compare exactly).
    static bool hasMetaStructure(NodePtr node);     // an index child holding bit positions
    static bool hasMetaFlatStructure(NodePtr node); // a bit-position child
    static bool isEmptyStructure(NodePtr node);     // a structure whose first child is an error
    static bool isSurfaceStatusSection(NodePtr node);
    static bool isDriveErrorLog(NodePtr node);
    static bool isCollapsable(NodePtr node);

    // --- Special converters -------------------------------------------------

    // A new, unattached "MetaPropertyStructure" for the member: "id" its name
    // in words, "size" the length of its raw value, "type" "char []" and,
    // with `withValue`, "value" its value's display text.
    PropertyPtr createMetaPropertyStructure(NodePtr node, bool withValue);
    // The value cells of one decoded entry, added to `row`: Position, Value,
    // the meaning, Status, Device, as the entry's keys call for; a default
    // "Informational" Status when the entry has none and `addStatus`.
    void AddMetaProperties(NodeAttributes const& entry, PropertyPtr row, bool addStatus);
    // The device of the tree (never the root) that the node's association
    // names; empty when none.
    DevicePtr associatedDevice(NodePtr node);

    // Tables of decoded members: one row per bit position below each index
    // node, or per child of the member.
    void AddMetaStructure(NodePtr member, PropertyPtr parent);
    void AddMetaFlatStructure(NodePtr member, PropertyPtr parent);
    // Port records numbered by their index ("Index" cell first).
    void AddMemberStructureArray(NodePtr memberStructure, PropertyPtr parent);
    // The first record's members directly under the parent.
    void AddCollapsedStructure(NodePtr memberStructure, PropertyPtr parent);
    // A circular drive error log with its valid entries oldest first.
    void AddDriveErrorLog(NodePtr log, PropertyPtr parent);
    // The log entries at `slots` of an entry array, in that order, each as
    // ProcessAttribute converts it.
    void AddLogEntries(NodePtr const& entries, std::vector<std::size_t> const& slots, PropertyPtr const& parent);
    // A raw byte dump with its bytes as plain hex pairs.
    void AddRISDump(NodePtr member, PropertyPtr parent);

    // --- Per-device processing ----------------------------------------------

    // Makes the report elements of `device` and, except in a RIS report, of
    // its subtree, below `parent`, reporting progress; stops when the
    // reporter answers false.
    void ProcessDevice(DevicePtr device, PropertyPtr parent, bool isRIS, bool isSSD);
    // Performs the drive's extra-information read and adds its "Workload
    // Information" section to `element` when the drive has run hours.
    void AddWorkloadInformation(DevicePtr drive, PropertyPtr element);
    // Adds the failure records of `tree` to those kept of `device`
    // (FailureRecords), making its entry.
    void KeepFailureRecords(DevicePtr const& device, NodePtr const& tree);

    // --- Members --------------------------------------------------------------

    DevicePtr m_pCurrentDevice;
    PropertyPtr m_pCurrentErrors;
    KVRStateReporter* m_pReporter = nullptr; // not owned
    int m_nControllersFound = 0;
    int m_nDeviceIndex = 0;
    int m_nControllerDeviceCount = 0;
    int m_nOverallCount = 0;
    int m_nOverallIndex = 0;
    std::string m_controllerName;
    std::string m_deviceName;
    std::string m_headerId;
    std::string m_headerValue;
    bool m_isRIS = false;
    bool m_isSSD = false;
    bool m_spooling = false;
    DeviceSpool* m_pSpool = nullptr; // the current root's, while it is built
    Common::set<std::string> m_reportedTypes;
    DeviceRecords m_failureRecords;
    Common::set<std::string> m_ssdDumpTypes;
    Common::set<std::string> m_ssdHeadingTypes;

private:
    // One progress call with the members; true without a reporter.
    bool reportProgress(int overallIndex);
    // The re-enumeration callbacks' work (the answer is ignored).
    void reportDuringReenumeration(DevicePtr const& device, std::string const& filter, bool topLevelController);
    // DeviceCount of the API's root with `filter`. A re-enumeration reports
    // progress at every device it visits, so a whole walk each time would
    // make a report quadratic in the devices: each subtree's count is kept
    // with its SubtreeVersion and counted again only once that moved.
    int overallCountDuringReenumeration(std::string const& filter);
    // DeviceCount of `device` through the kept subtree counts.
    int keptDeviceCount(DevicePtr const& device, std::string const& filter);
    // 1 when `device` is of a reported type, else 0; -1 when the filter
    // leaves out it and its subtree.
    int ownCount(Core::Device const& device, std::string const& filter) const;

    // The counts of overallCountDuringReenumeration and what they counted;
    // emptied for another root or filter and at each report's start.
    struct KeptCount {
        std::uint64_t subtreeVersion = 0;
        int count = 0;
    };
    struct OverallCountCache {
        Core::Device const* root = nullptr;
        std::string filter;
        std::unordered_map<Core::Device const*, KeptCount> subtrees;
    };
    OverallCountCache m_overallCountCache;
    void ProcessChildren(DevicePtr device, PropertyPtr element, bool isSSD);
    // A device element of the heading and failed-controller forms.
    PropertyPtr newDeviceElement(DevicePtr device, std::string const& deviceType);
    // The "Errors" element of `device`, added to `element`. A top-level
    // device with a device still not ready below it (or itself not ready)
    // keeps the status messages of its subtree's "Errors" elements open
    // until it is done (m_openErrors): such a device may come up later.
    void AddErrors(DevicePtr device, PropertyPtr element);
    // Devices read again since they came up (ReadAgainDevicesThatCameUpLate):
    // in every open "Errors" element, the messages about each one, made
    // while it was not ready, become its messages as it is now, and the
    // "Device" cells naming it (NoteNameOf) and its own element (an array's,
    // whose name a drive's answer decides) its name as it is now.
    void RestateDevices(std::vector<DevicePtr> const& readAgain);
    // The "Device" cell just added to `row` names `device`: while the
    // current top-level device keeps its "Errors" open, a cell naming a
    // device not ready is kept for RestateDevices.
    void NoteNameOf(DevicePtr const& device, PropertyPtr const& row);
    // Devices read again since they came up, as RestateDevices takes them: a
    // drive among them whose configuration metadata went unread (it was not
    // ready when its controller's metadata was read) has it read now. The
    // controller's metadata is read again and its sections replace those of
    // the open element (m_openMetadata), and the drive's record of the
    // unread metadata goes from its operation dump and from `tree`, its
    // diagnostic dump when `device`'s own section is being made (may be
    // empty).
    void RestateMetadata(std::vector<DevicePtr> const& readAgain, DevicePtr const& device, NodePtr const& tree);
    // The first attribute of an operation's result that holds an attribute
    // tree, whatever its name; empty for none.
    static NodePtr firstTree(Core::OperationReturn const& result);

    // An "Errors" element of the current top-level device's subtree whose
    // first `statusMessages` children are the status messages made with it.
    struct OpenErrors {
        PropertyPtr errors;
        std::size_t statusMessages = 0;
    };
    // Whether the current top-level device keeps its "Errors" open; they are
    // written when it is done (DeviceSpool::Hold).
    bool m_keepErrorsOpen = false;
    std::vector<OpenErrors> m_openErrors;
    std::vector<std::pair<PropertyPtr, DevicePtr>> m_openNames;
    // The device elements made while the current top-level device keeps its
    // "Errors" open, for RestateDevices.
    std::vector<std::pair<PropertyPtr, DevicePtr>> m_openElements;
    // The configuration metadata sections of the current top-level device
    // (a controller) while it keeps its "Errors" open, for RestateMetadata:
    // its element, where they stand among the element's children, and the
    // controller's failure records other than those of its metadata.
    struct OpenMetadata {
        PropertyPtr element{};
        DevicePtr controller{};
        std::size_t first = 0;
        std::size_t count = 0;
        Core::AttributeSource recordsBefore{};
    };
    OpenMetadata m_openMetadata;
};

// Whether a (the first) may stay ahead of b in a listing of a controller's
// children: by port, then box, then bay. Not a strict weak order (true when
// either lacks a port, box or bay): sort with Common::sort only.
bool PhysicalDriveSortPredicate(Common::shared_ptr<Core::Device> a, Common::shared_ptr<Core::Device> const& b);

// Whether `identifier` is one of the comma-separated entries of `list`,
// compared whole and exactly. An empty identifier never is.
bool identifierListHas(std::string const& list, std::string const& identifier);

} // namespace TVKSDL_PRIVATE
