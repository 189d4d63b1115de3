/*
 * Matches what a volume tells of itself against a physical drive, and gives both sides the keys by
 * which an index can pair them. The functions must change together: a new way to match in
 * DriveBacksVolume needs an equal key from DriveKeys and VolumeKeys, or the index misses the pair.
 * A shared key proves nothing alone, since the model is tested only in DriveBacksVolume.
 */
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
    // The model may sit inside a longer text ("AB12" in "XX AB12"), while the serial must match
    // whole. An empty model would be found in any text, hence the emptiness test first.
    if (!model.empty() && !serial.empty() && drive.hasAttribute(PD::ATTR_NAME_DRIVE_MODEL) &&
        Common::Trim(drive.getValueFor(PD::ATTR_NAME_DRIVE_MODEL)).find(model) != std::string::npos &&
        (trimmedIs(drive, PD::ATTR_NAME_SERIAL_NUMBER, serial) ||
         trimmedIs(drive, PD::ATTR_NAME_VPD80_SERIAL_NUMBER, serial))) {
        return true;
    }
    // Without this stop, an empty identifier would equal an empty logical unit name and match.
    if (identifier.empty()) {
        return false;
    }
    // A drive read through SCSI names its target port by its WWID; the
    // volume names the logical unit.
    auto const* host = dynamic_cast<Schema::NonVelaArrayPhysicalDrive const*>(&drive);
    return drive.hasAttributeAndIs(PD::ATTR_NAME_WWID, identifier) ||
           (host != nullptr && host->logicalUnitName() == identifier);
}

void DriveKeys(Core::Device const& drive, std::vector<std::string>& keys)
{
    for (char const* name : {PD::ATTR_NAME_SERIAL_NUMBER, PD::ATTR_NAME_VPD80_SERIAL_NUMBER}) {
        if (drive.hasAttribute(name)) {
            // The prefix keeps the two kinds of key apart: serial "5000" gives "S5000", which
            // never meets the name key "W5000".
            keys.push_back("S" + Common::Trim(drive.getValueFor(name)));
        }
    }
    if (drive.hasAttribute(PD::ATTR_NAME_WWID)) {
        keys.push_back("W" + drive.getValueFor(PD::ATTR_NAME_WWID));
    }
    auto const* host = dynamic_cast<Schema::NonVelaArrayPhysicalDrive const*>(&drive);
    if (host != nullptr && !host->logicalUnitName().empty()) {
        keys.push_back("W" + host->logicalUnitName());
    }
}

void VolumeKeys(std::string const& model, std::string const& serial, std::string const& identifier,
                std::vector<std::string>& keys)
{
    if (!model.empty() && !serial.empty()) {
        keys.push_back("S" + serial);
    }
    if (!identifier.empty()) {
        keys.push_back("W" + identifier);
    }
}

} // namespace Operations
