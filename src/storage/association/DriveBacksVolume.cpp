#include "storage/association/DriveBacksVolume.h"

#include "common/text/Strings.h"
#include "storage/devices/drives/NonVelaArrayPhysicalDrive.h"
#include "storage/vocabulary/AssociationVocabulary.h"
#include "storage/vocabulary/PhysicalDriveIdentityVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"

namespace Operations {

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;

// The attribute is present and its trimmed text equals `text`.
bool trimmedIs(Core::Device const& device, char const* name, std::string const& text)
{
    return device.hasAttribute(name) && Common::Trim(device.getValueFor(name)) == text;
}

} // namespace

bool DriveBacksVolume(Core::Device const& drive, std::string const& model, std::string const& serial,
                      std::string const& identifier)
{
    if (!model.empty() && !serial.empty() && drive.hasAttribute(PD::ATTR_NAME_DRIVE_MODEL) &&
        Common::Trim(drive.getValueFor(PD::ATTR_NAME_DRIVE_MODEL)).find(model) != std::string::npos &&
        (trimmedIs(drive, PD::ATTR_NAME_SERIAL_NUMBER, serial) ||
         trimmedIs(drive, PD::ATTR_NAME_VPD80_SERIAL_NUMBER, serial))) {
        return true;
    }
    if (identifier.empty()) {
        return false;
    }
    // A drive read through SCSI names its target port by its WWID; the
    // volume names the logical unit.
    auto const* host = dynamic_cast<Schema::NonVelaArrayPhysicalDrive const*>(&drive);
    return drive.hasAttributeAndIs(PD::ATTR_NAME_WWID, identifier) ||
           (host != nullptr && host->logicalUnitName() == identifier);
}

} // namespace Operations
