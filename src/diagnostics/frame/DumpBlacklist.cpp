/*
 * Decides which structure members are left out of a dump. One password member is withheld
 * unconditionally, while certain drive status members are withheld when the controller lacks the
 * feature they belong to. The second kind is worked out once per controller and cached in
 * m_blackLists, which m_blackListMutex guards. Cheap tests on the structure name come first, so
 * that the controller look-up and the lock are reached only for the drive status.
 */
#include <cstring>

#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;

// The option-ROM configuration utility's password: withheld from every dump.
char const* const PASSWORD_STRUCTURE = "CONTROLLER_PARAMETERS";
char const* const PASSWORD_MEMBER = "sWIMBOPassword";

char const* const DRIVE_STATUS = "PHYSICAL_DRIVE_STATUS";

// Drive status members that mean nothing on a controller without the feature.
struct FeatureMembers {
    char const* feature; // the controller attribute that must be true
    // Unused places hold null, which blackListFor skips; a fifth member needs a larger array.
    char const* members[4];
};

FeatureMembers const FEATURE_MEMBERS[] = {
    {AC::ATTR_NAME_ENCRYPTION_SUPPORTED, {"sEncryptionKeyName", "bEncryptionFlags", "wDriveEncryptionFlags", nullptr}},
    {AC::ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT,
     {"bDriveAuthentication", "bVelaCarrierAuthentication", "bVelaCarrierApplicationVersion",
      "bVelaCarrierBootloaderVersion"}},
};

// Null equals nothing here, not even another null, so the callers can pass names on without
// testing them first.
bool same(char const* a, char const* b)
{
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

} // namespace

// Takes no lock itself: the caller must hold m_blackListMutex for the call and for as long as it
// uses the returned reference, because resetBlackList empties the map behind it.
std::vector<ReadDeviceDiagnosticInfo::tBlackListType> const& ReadDeviceDiagnosticInfo::blackListFor(
    Core::Device& controller)
{
    auto const [entry, added] = m_blackLists.try_emplace(controller.toString());
    // Only the first request for a controller's text fills the list. A feature attribute that
    // changes later has no effect until resetBlackList is called. An empty list is cached as well.
    if (added) {
        for (FeatureMembers const& feature : FEATURE_MEMBERS) {
            if (controller.hasAttributeAndIsTrue(feature.feature)) {
                continue;
            }
            for (char const* member : feature.members) {
                if (member != nullptr) {
                    entry->second.push_back(tBlackListType{DRIVE_STATUS, member});
                }
            }
        }
    }
    return entry->second;
}

void ReadDeviceDiagnosticInfo::resetBlackList()
{
    std::lock_guard<std::mutex> lock(m_blackListMutex);
    m_blackLists.clear();
}

bool ReadDeviceDiagnosticInfo::IsInBlacklist(char const* structureName, char const* memberName, DevicePtr device)
{
    // The controller is searched for only when the structure needs it; otherwise an empty pointer
    // is enough for isWithheld.
    return isWithheld(structureName, memberName, device, withholdsByController(structureName) ? arrayControllerFinder(device)
                                                                                            : DevicePtr());
}

bool ReadDeviceDiagnosticInfo::withholdsByController(char const* structureName)
{
    return same(structureName, DRIVE_STATUS);
}

bool ReadDeviceDiagnosticInfo::isAlwaysWithheld(char const* structureName, char const* memberName)
{
    return same(structureName, PASSWORD_STRUCTURE) && same(memberName, PASSWORD_MEMBER);
}

// A quick filter on the structure alone: false means no member of it is withheld, true only that
// the members must be asked about one by one.
bool ReadDeviceDiagnosticInfo::mayWithhold(char const* structureName)
{
    return same(structureName, PASSWORD_STRUCTURE) || withholdsByController(structureName);
}

bool ReadDeviceDiagnosticInfo::isWithheld(char const* structureName, char const* memberName, DevicePtr const& device,
                                          DevicePtr const& controller)
{
    // Tested before device and controller, so the password stays withheld when either is missing.
    if (isAlwaysWithheld(structureName, memberName)) {
        return true;
    }
    // Only the drive status withholds members by controller.
    if (!device || !withholdsByController(structureName) || memberName == nullptr || !controller) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_blackListMutex);
    return lists(blackListFor(*controller), structureName, memberName);
}

std::vector<ReadDeviceDiagnosticInfo::tBlackListType> ReadDeviceDiagnosticInfo::withheldByController(
    Core::Device& controller)
{
    std::lock_guard<std::mutex> lock(m_blackListMutex);
    // Returns a copy, made while the lock is still held, so the caller can go through it after a
    // reset.
    return blackListFor(controller);
}

bool ReadDeviceDiagnosticInfo::lists(std::vector<tBlackListType> const& list, char const* structureName,
                                     char const* memberName)
{
    for (tBlackListType const& entry : list) {
        if (entry.structureName == structureName && entry.memberName == memberName) {
            return true;
        }
    }
    return false;
}

} // namespace Operations
