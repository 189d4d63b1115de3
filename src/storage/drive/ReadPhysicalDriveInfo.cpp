#include "storage/drive/ReadPhysicalDriveInfo.h"

#include "storage/devices/DeviceFinders.h"
#include "storage/devices/EarlierAnswer.h"
#include "storage/devices/FailureRecords.h"
#include "storage/devices/RecordFindingFailure.h"
#include "storage/logical/ReadLogicalDriveInfoSupport.h"
#include "storage/vocabulary/PhysicalDriveInfoVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace Operations {

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;
namespace AC = Interface::StorageMod::ArrayController;

// The structure the identify fills, as the diagnostic dump names it.
constexpr char IDENTIFY_STRUCTURE[] = "PHYSICAL_DRIVE_STATUS";
using Visit = ReadPhysicalDriveInfo::Visit;

// When a step runs. A step that decodes the identify answer runs only after
// a good one: after a failed identify the buffer holds no answer (zeros, or
// whatever a broken transfer left), and decoding it would give the drive an
// interface, a role, a location and flags nothing said. The drive then
// keeps what discovery and earlier answers gave it (its role among them)
// and gets its failed status.
enum class When { ALWAYS, IDENTIFIED, NOT_IDENTIFIED };

struct Step {
    void (ReadPhysicalDriveInfo::*publish)(Visit&);
    When when;
};

Step const STEPS[] = {
    {&ReadPhysicalDriveInfo::publishExtendedDriveData, When::IDENTIFIED},
    {&ReadPhysicalDriveInfo::publishDriveKind, When::IDENTIFIED},
    {&ReadPhysicalDriveInfo::publishAuthentication, When::IDENTIFIED},
    {&ReadPhysicalDriveInfo::publishWearGauge, When::IDENTIFIED},
    {&ReadPhysicalDriveInfo::publishEncryption, When::IDENTIFIED},
    {&ReadPhysicalDriveInfo::publishWriteBufferModes, When::IDENTIFIED},
    {&ReadPhysicalDriveInfo::publishDriveExposureToOS, When::IDENTIFIED},
    {&ReadPhysicalDriveInfo::publishUniqueIdentifiers, When::IDENTIFIED},
    {&ReadPhysicalDriveInfo::publishPortInfo, When::IDENTIFIED},
    // Decides by itself what it can say without the identify answer.
    {&ReadPhysicalDriveInfo::publishSanitizeInfo, When::ALWAYS},
    {&ReadPhysicalDriveInfo::publishLocation, When::IDENTIFIED},
    {&ReadPhysicalDriveInfo::publishMultiDomainPaths, When::IDENTIFIED},
    {&ReadPhysicalDriveInfo::publishStatusAndIdentity, When::IDENTIFIED},
    {&ReadPhysicalDriveInfo::publishFailureAndHistory, When::IDENTIFIED},
    {&ReadPhysicalDriveInfo::publishFailedDriveStatus, When::NOT_IDENTIFIED},
    {&ReadPhysicalDriveInfo::publishBootAndSelfEncryption, When::IDENTIFIED},
};

// Attributes later steps write only under a condition.
char const* const CLEARED_FIRST[] = {
    PD::ATTR_NAME_ERASE_STATUS,
    PD::ATTR_NAME_ERASE_PATTERN,
    PD::ATTR_NAME_ERASE_PERCENT_COMPLETE,
    PD::ATTR_NAME_SANITIZE_ESTIMATED_TIME,
    PD::ATTR_NAME_SANITIZE_CRYPTO_SCRAMBLE_ESTIMATED_TIME,
    AC::ATTR_NAME_XRB_SUPPORT,
    PD::ATTR_NAME_CURRENT_TEMPERATURE,
    PD::ATTR_NAME_TEMPERATURE_THRESHOLD,
    PD::ATTR_NAME_MAXIMUM_TEMPERATURE,
    PD::ATTR_NAME_BOOT_TARGET,
};

bool runs(When when, bool identified)
{
    return when == When::ALWAYS || (when == When::IDENTIFIED) == identified;
}

} // namespace

ReadPhysicalDriveInfo::ReadPhysicalDriveInfo() : Core::DeviceOperation(TYPE_MODIFIER_DEFAULT) {}

std::string ReadPhysicalDriveInfo::nameImpl() const
{
    return PD::OPERATION_READ_PHYSICAL_DRIVE_INFO;
}

int ReadPhysicalDriveInfo::eTypeImpl() const
{
    return OPERATION_TYPE_READ;
}

Core::OperationReturn ReadPhysicalDriveInfo::visit(Schema::PhysicalDrive& drive)
{
    for (char const* name : CLEARED_FIRST) {
        drive.Clear(name);
    }
    Visit visit{drive, {}, {}};
    if (DevicePtr const parent = drive.pParent()) {
        visit.storageSystem = storageSystemFinder(parent);
        visit.controller = arrayControllerFinder(parent);
    }
    visit.largeDrives = LogicalDriveInfo::attributeIs(visit.controller,
                                                      AC::ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED,
                                                      AC::ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_TRUE);
    // Its failure is one of the drive's records (the diagnostic dump sends
    // the same read and shows its record there); it never reaches the result.
    Core::OperationReturn const identified =
        Schema::PhysicalDrive::identifyPhysicalDrive(visit.controller, drive, drive.physicalDriveNumber(), visit.identify);
    visit.identified = static_cast<bool>(identified);
    if (visit.identified || !visit.controller) {
        drive.forgetReadFailures(IDENTIFY_STRUCTURE);  // nothing sent without a controller
    } else {
        drive.recordReadFailure(IDENTIFY_STRUCTURE, std::string(), Storage::failureOf(identified), true);
    }
    for (Step const& step : STEPS) {
        if (runs(step.when, visit.identified)) {
            (this->*step.publish)(visit);
        }
    }
    // A drive that came up late says how many tries it took; one
    // still not ready says so.
    PublishReadinessNotes(drive, visit.identified);
    // The operation dump shows the drive's failure records as the
    // diagnostic dump does.
    Storage::PublishFailureRecords(drive, drive.readFailures());
    return Core::OperationReturn();
}

} // namespace Operations
