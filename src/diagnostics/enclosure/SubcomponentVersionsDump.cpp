// The versions of an enclosure's subcomponents as "SUBCOMPONENT_VERSIONS",
// read from its enclosure processor: one family keeps them in the
// processor's manufacturing inquiry, another in its SES configuration and
// element descriptor pages. Each member is one component's version list.

#include <array>
#include <string>

#include "command/enclosure/EnclosureDiagnosticPages.h"
#include "command/enclosure/EnclosureVendorBuffers.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "diagnostics/frame/DumpAnnotation.h"

namespace Operations {

namespace {

using namespace DumpAnnotation;

// Names both the section and the failure record, so a failed read appears under the heading the
// versions would have had. The enclosure processor's visit in DeviceDumps.cpp spells the same text
// itself, so a rename has to touch both places.
char const* const STRUCTURE = "SUBCOMPONENT_VERSIONS";

// By component type of the manufacturing inquiry.
char const* const MANUFACTURING_COMPONENTS[ReadEnclosureSubcomponentVersions::VERSION_COUNT] = {
    "SEP",
    "BackplaneModule(BPM)",
    "FanControlModule(FCM)",
    "HealthMonitorModule(HMM)",
    "SevenSegmentLEDDisplay",
    "ISMIC(BladeEnclosureSwitchModule)",
    "PowerSupply",
};

// By type position of the configuration page.
char const* const ELEMENT_COMPONENTS[ReadEnclosureSubcomponentVersions2::VERSION_COUNT] = {
    "DriveBay",
    "DriveBayConnector",
    "Enclosure",
    "PowerSupply",
    "FanModule1",
    "FanModule2",
    "PortAEnclosureLinkModule",
    "PortA1 SASExternalConnector",
    "PortA2 SASExternalConnector",
    "PortA SASExpander",
    "PortAAlphanumericDisplay",
    "PortATemperatureSensor",
    "PortBEnclosureLinkModule",
    "PortB1 SASExternalConnector",
    "PortB2 SASExternalConnector",
    "PortB SASExpander",
    "PortBAlphanumericDisplay",
    "PortBTemperatureSensor",
    "MidplaneLogic",
    "LEDControlPSOC",
    "MidplaneTemperatureSensor",
    "PowerConverterBox",
};

void addVersion(NodePtr const& section, char const* component, std::string const& version)
{
    // The size is a fixed 1, not the length of the version text, unlike the "char []" members of
    // DeviceDumps.cpp.
    addHandMember(section, "BYTE", Core::AttributeValue(std::uint8_t{1}), component, version);
}

// Both arguments must agree on N, so a name table and a version array of different lengths do not
// compile together. Names and versions are paired by index alone.
template <std::size_t N>
void addVersions(NodePtr const& section, char const* const (&components)[N], std::array<std::string, N> const& versions)
{
    for (std::size_t i = 0; i < N; ++i) {
        // A component without a version leaves no member. With versions "1.0", "" and "2.1" at the
        // front of the manufacturing list, SEP and FanControlModule(FCM) appear and
        // BackplaneModule(BPM) does not.
        if (!versions[i].empty()) {
            addVersion(section, components[i], versions[i]);
        }
    }
}

}  // namespace

void ReadDeviceDiagnosticInfo::GetEnclosureSubcomponentVersions(SCSIDevice& device, NodePtr diagnosticData)
{
    MANUFACTURING_DIAGNOSTIC_INQUIRY_ID_PARAMETER_DATA data{};
    ReadEnclosureSubcomponentVersions read(data);
    // The section is added further down, so a failed read leaves the failure record and no empty
    // section.
    if (!read(device)) {
        CommandError(read, STRUCTURE, diagnosticData);
        return;
    }
    // Has to run between the read and the use of read.versions on the next line.
    read.getEnclosureSubcomponentVersions();
    addVersions(addStructure(diagnosticData, STRUCTURE), MANUFACTURING_COMPONENTS, read.versions);
}

void ReadDeviceDiagnosticInfo::GetEnclosureSubcomponentVersions2(SCSIDevice& device, NodePtr diagnosticData)
{
    ENCLOSURE_CONFIGURATION_DIAGNOSTIC_PAGE_DATA configuration{};
    ReadEnclosureConfigurationDiagnosticPage readConfiguration(configuration);
    if (!readConfiguration(device)) {
        CommandError(readConfiguration, STRUCTURE, diagnosticData);
        return;
    }
    // Added once the first of the two reads has succeeded. If the second read then fails, the
    // section stays with its SEP member and the failure record joins it under the same name.
    NodePtr const section = addStructure(diagnosticData, STRUCTURE);
    // Shown even when the revision holds no digit.
    addVersion(section, "SEP", "(1) " + readConfiguration.getSEPRevisionLevel());

    ELEMENT_DESCRIPTOR_DIAGNOSTIC_PAGE elements{};
    ReadEnclosureSubcomponentVersions2 readElements(elements);
    if (!readElements(device)) {
        CommandError(readElements, STRUCTURE, diagnosticData);
        return;
    }
    // The element versions are worked out against the configuration page and the byte count of its
    // transfer, so both the first buffer and its command must still be alive here.
    readElements.getEnclosureSubcomponentVersions(configuration, readConfiguration.Transferred());
    addVersions(section, ELEMENT_COMPONENTS, readElements.versions);
}

}  // namespace Operations
