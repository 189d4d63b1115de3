// Steps of the physical drive information read that publish nothing yet:
// extended drive data, exposure to the OS, ports, sanitize, location,
// multi-domain paths, status and identity, failure history, the failed
// drive's status, boot target and self-encryption.

#include "storage/ReadPhysicalDriveInfo.h"

namespace Operations {

void ReadPhysicalDriveInfo::publishExtendedDriveData(Visit&) {}
void ReadPhysicalDriveInfo::publishDriveExposureToOS(Visit&) {}
void ReadPhysicalDriveInfo::publishPortInfo(Visit&) {}
void ReadPhysicalDriveInfo::publishSanitizeInfo(Visit&) {}
void ReadPhysicalDriveInfo::publishLocation(Visit&) {}
void ReadPhysicalDriveInfo::publishMultiDomainPaths(Visit&) {}
void ReadPhysicalDriveInfo::publishStatusAndIdentity(Visit&) {}
void ReadPhysicalDriveInfo::publishFailureAndHistory(Visit&) {}
void ReadPhysicalDriveInfo::publishFailedDriveStatus(Visit&) {}
void ReadPhysicalDriveInfo::publishBootAndSelfEncryption(Visit&) {}

} // namespace Operations
