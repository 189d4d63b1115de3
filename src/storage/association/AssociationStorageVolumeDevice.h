#pragma once

#include <string>
#include <vector>

#include "core/operations/DeviceAssociationOperation.h"

namespace Operations {

// Whether a candidate backs an operating-system volume, by type:
// - a logical drive or remote volume: its ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER
//   is present and equals the volume's (absent on the volume reads as "");
// - a physical drive (behind a controller or beside it): the volume's model
//   and serial are both non-empty, the drive's trimmed ATTR_NAME_DRIVE_MODEL
//   contains the model and its trimmed ATTR_NAME_SERIAL_NUMBER, else its
//   trimmed ATTR_NAME_VPD80_SERIAL_NUMBER, equals the serial (the volume's
//   texts are compared as stored); failing that, a non-empty volume
//   identifier equal to the drive's ATTR_NAME_WWID;
// - anything else: never.
// Equality is byte for byte. Candidates are found by key (the identifier,
// the serial numbers, the world wide name): a volume asks only those that
// share one with it.
class StorageVolumeLogicalDrivePredicate : public Core::DeviceAssociationOperation::AssociationPredicate {
public:
    using DevicePtr = Core::DeviceAssociationOperation::DevicePtr;
    using AssociationPredicate::AssociationPredicate;
    bool operator()(DevicePtr volume, DevicePtr candidate) const override;

    bool indexesCandidates() const override;
    void candidateKeys(Core::Device const& candidate, std::vector<std::string>& keys) const override;
    void wantedKeys(Core::Device const& volume, std::vector<std::string>& keys) const override;
};

// Links each storage volume to the devices that back it, both ways, under
// ASSOCIATION_STORAGE_VOLUME_DEVICE, searching below the volume's storage
// system. Below a host bus adapter: the drives beside the controllers. Below
// an array controller, by its mode (ATTR_NAME_CONTROLLER_MODE when present,
// else ATTR_NAME_HBA_MODE_ENABLED): HBA or mixed mode tries its physical
// drives, RAID or mixed mode its logical drives (whose count replaces the
// drives'), and when that count is 0 its remote volumes. Sends nothing;
// always success.
class AssociationStorageVolumeDevice : public Core::DeviceAssociationOperation {
public:
    AssociationStorageVolumeDevice();
    ~AssociationStorageVolumeDevice() override = default;

    Core::OperationReturn visit(Core::Device& volume) override;
    std::string nameImpl() const override;
};

} // namespace Operations
