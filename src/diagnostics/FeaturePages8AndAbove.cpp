// The feature page decoders of pages 8 and above. Not filled yet: each adds
// nothing. Each will be one page record for the frame (FeaturePageFrame.h),
// as in FeaturePages1To7.cpp.

#include "diagnostics/ReadDeviceDiagnosticInfo.h"

namespace Operations {

// The parameters are left unnamed because the body reads neither, but their types must still match
// the class declaration. A call leaves root's children and the reply as they are and sends no
// command, so the order of calls among these decoders has no effect on the dump.
void ReadDeviceDiagnosticInfo::GetFeaturePage8SubpagesIO(FeaturePages const&, NodePtr const&) {}
void ReadDeviceDiagnosticInfo::GetFeaturePage9Subpage1PowerManagement(FeaturePages const&, NodePtr const&) {}
void ReadDeviceDiagnosticInfo::GetFeaturePageASubpage1SoftwareRAID(FeaturePages const&, NodePtr const&) {}
void ReadDeviceDiagnosticInfo::GetFeaturePageBSubpage1Klombar(FeaturePages const&, NodePtr const&) {}
void ReadDeviceDiagnosticInfo::GetFeaturePageCSubpage1Misc(FeaturePages const&, NodePtr const&) {}
void ReadDeviceDiagnosticInfo::GetFeaturePageDSubpage1NVMe(FeaturePages const&, NodePtr const&) {}
// Unlike page 8, where one decoder stands for both subpages, each subpage of page E listed here
// has a member of its own, so a caller has to name each one.
void ReadDeviceDiagnosticInfo::GetFeaturePageESubpage2PerformDeviceMgmt(FeaturePages const&, NodePtr const&) {}
void ReadDeviceDiagnosticInfo::GetFeaturePageESubpage3OutOfBandMessaging(FeaturePages const&, NodePtr const&) {}
void ReadDeviceDiagnosticInfo::GetFeaturePageESubpage4IDController(FeaturePages const&, NodePtr const&) {}
void ReadDeviceDiagnosticInfo::GetFeaturePageESubpage5SenseControllerParameters(FeaturePages const&, NodePtr const&) {}
void ReadDeviceDiagnosticInfo::GetFeaturePageESubpage6OFA(FeaturePages const&, NodePtr const&) {}
void ReadDeviceDiagnosticInfo::GetFeaturePageESubpage7BackplaneDiscoveryProtocol(FeaturePages const&, NodePtr const&) {}
void ReadDeviceDiagnosticInfo::GetFeaturePageESubpage8ManufacturingData(FeaturePages const&, NodePtr const&) {}
void ReadDeviceDiagnosticInfo::GetFeaturePageESubpageDSPDMData(FeaturePages const&, NodePtr const&) {}
void ReadDeviceDiagnosticInfo::GetFeaturePage10Subpage1PLDM(FeaturePages const&, NodePtr const&) {}
void ReadDeviceDiagnosticInfo::GetFeaturePage11Subpage1ManagedSEDData(FeaturePages const&, NodePtr const&) {}

}  // namespace Operations
