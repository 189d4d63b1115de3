// The feature page dumps of the controller dump: one Sense Feature Pages
// read, its reply handed to every page decoder in a fixed order.

#include <iterator>

#include "command/controller/GetSenseFeaturePages.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"

namespace Operations {

namespace {

// The name a failed read is recorded under. The sections of a good read carry their pages' own
// names instead.
char const SENSE_FEATURE[] = "SENSE_FEATURE";

using Decoder = void (ReadDeviceDiagnosticInfo::*)(ReadDeviceDiagnosticInfo::FeaturePages const&,
                                                   ReadDeviceDiagnosticInfo::NodePtr const&);

// The decoders in the order their sections follow one another.
Decoder const DECODERS[] = {
    &ReadDeviceDiagnosticInfo::GetFeaturePage1Subpage1Cache,
    &ReadDeviceDiagnosticInfo::GetFeaturePage1Subpage2LUCache,
    &ReadDeviceDiagnosticInfo::GetFeaturePage1Subpage3Cache,
    &ReadDeviceDiagnosticInfo::GetFeaturePage2Subpage1RAID,
    &ReadDeviceDiagnosticInfo::GetFeaturePage3Subpage1Backup,
    &ReadDeviceDiagnosticInfo::GetFeaturePage4Subpage1Background,
    &ReadDeviceDiagnosticInfo::GetFeaturePage4Subpage2BackgroundErase,
    &ReadDeviceDiagnosticInfo::GetFeaturePage5Subpage1Connectivity,
    &ReadDeviceDiagnosticInfo::GetFeaturePage6Subpage1Drive,
    &ReadDeviceDiagnosticInfo::GetFeaturePage7Subpage1Encryption,
    &ReadDeviceDiagnosticInfo::GetFeaturePage8SubpagesIO,
    &ReadDeviceDiagnosticInfo::GetFeaturePage9Subpage1PowerManagement,
    &ReadDeviceDiagnosticInfo::GetFeaturePageASubpage1SoftwareRAID,
    &ReadDeviceDiagnosticInfo::GetFeaturePageBSubpage1Klombar,
    &ReadDeviceDiagnosticInfo::GetFeaturePageCSubpage1Misc,
    &ReadDeviceDiagnosticInfo::GetFeaturePageDSubpage1NVMe,
    &ReadDeviceDiagnosticInfo::GetFeaturePageESubpage2PerformDeviceMgmt,
    &ReadDeviceDiagnosticInfo::GetFeaturePageESubpage3OutOfBandMessaging,
    &ReadDeviceDiagnosticInfo::GetFeaturePageESubpage4IDController,
    &ReadDeviceDiagnosticInfo::GetFeaturePageESubpage5SenseControllerParameters,
    &ReadDeviceDiagnosticInfo::GetFeaturePageESubpage6OFA,
    &ReadDeviceDiagnosticInfo::GetFeaturePageESubpage7BackplaneDiscoveryProtocol,
    &ReadDeviceDiagnosticInfo::GetFeaturePageESubpage8ManufacturingData,
    &ReadDeviceDiagnosticInfo::GetFeaturePageESubpageDSPDMData,
    &ReadDeviceDiagnosticInfo::GetFeaturePage10Subpage1PLDM,
    &ReadDeviceDiagnosticInfo::GetFeaturePage11Subpage1ManagedSEDData,
};
// Guards against an entry lost or added by accident; change the number together with the table. It
// counts decoders, not sections: the page 8 entry alone can append two.
static_assert(std::size(DECODERS) == 26);

}  // namespace

// Gets all pages with one command and lets the decoders work on the reply in memory. The unnamed
// device parameter is not used; the command goes to the controller.
void ReadDeviceDiagnosticInfo::GetFeaturePagesData(Core::Device&, BMICDevice& controller, NodePtr const& root)
{
    // Sent once: the command does its own waiting and retrying.
    GetSenseFeaturePages command;
    // Without a reply no decoder runs, so the dump then holds one failure record in place of all
    // the feature page sections.
    if (!command(controller)) {
        CommandError(command, SENSE_FEATURE, root);
        return;
    }
    FeaturePages const& pages = command.buffer();
    // Table order becomes the order of the sections under the root, because the decoders append to
    // it one after another. They return nothing, so a page missing from the reply cannot stop the
    // ones after it.
    for (Decoder const decoder : DECODERS) {
        (this->*decoder)(pages, root);
    }
}

}  // namespace Operations
