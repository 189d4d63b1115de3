// The logical drive type, decided in the bottom-up pass.

#include "command/controller/LogicalDriveCommand.h"
#include "command/sending/DeviceCommandReturn.h"
#include "storage/logical/ReadLogicalDriveInfo.h"
#include "storage/logical/ReadLogicalDriveInfoSupport.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"

namespace Operations {

namespace {

namespace LD = Interface::StorageMod::LogicalDrive;
using namespace LogicalDriveInfo;

// The split-mirror type of a drive that carries both signatures.
char const* splitMirrorType(Schema::LogicalDrive& drive, bool backup)
{
    char const* const unpaired =
        backup ? LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN : LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA;
    Common::shared_ptr<Core::Device> const peerDevice = mirrorPeerLogicalDriveFinder(drive.getDevicePtr());
    auto const* peer = dynamic_cast<Schema::LogicalDrive const*>(peerDevice.get());
    if (peer == nullptr || !drive.isSplitMirrorSibling(controllerOf(drive), *peer)) {
        return unpaired;
    }
    bool const hidden = peer->hasAttributeAndIs(LD::ATTR_NAME_IS_VOLUME_HIDDEN, LD::ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE);
    bool const stamped = peer->hasAttribute(LD::ATTR_NAME_BACKUP_TIMESTAMP);
    if (!backup) {
        return hidden && stamped ? LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY
                                 : LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA;
    }
    bool const failed = peer->hasAttributeAndIs(LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_FAILED);
    return !hidden && !stamped && !failed ? LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP
                                          : LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN;
}

} // namespace

void ReadLogicalDriveInfo::publishLogicalDriveType(Schema::LogicalDrive& drive)
{
    drive.Clear(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE);
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> configuration(drive.logicalDriveNumber());
    Core::OperationReturn scratch;
    if (!DeviceCommandReturn::executeCommand(configuration, drive, scratch)) {
        return;  // without the configuration the type is unknown
    }
    unsigned const property = configuration.buffer()->bTVKScratchPadLogicalDriveProperty;
    char const* type = LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA;
    if ((property & 0x04) != 0) {
        type = LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE;
    } else if (drive.hasAttribute(LD::ATTR_NAME_SIGNATURE) && drive.hasAttribute(LD::ATTR_NAME_SIGNATURE_OTHER)) {
        type = splitMirrorType(drive, (property & 0x02) != 0);
    }
    publish(drive, LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, std::string(type));
}

} // namespace Operations
