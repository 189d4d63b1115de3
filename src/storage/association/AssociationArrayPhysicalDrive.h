#pragma once

#include <string>

#include "command/structures/PhysicalDriveMap.h"
#include "core/operations/DeviceAssociationOperation.h"
#include "storage/devices/logical/Array.h"

namespace Operations {

// Whether a physical drive's 16-bit number is set in one of an array's drive
// maps (a number at or past the map's size never is). False when the
// devices are not an array and a physical drive.
template <PhysicalDriveMap const& (Schema::Array::*Map)() const>
class ArrayDriveMapPredicate : public Core::DeviceAssociationOperation::AssociationPredicate {
public:
    using DevicePtr = Core::DeviceAssociationOperation::DevicePtr;
    using AssociationPredicate::AssociationPredicate;
    bool operator()(DevicePtr array, DevicePtr drive) const override;
};

using DataDrivePredicate = ArrayDriveMapPredicate<&Schema::Array::dataDriveList>;
using SpareDrivePredicate = ArrayDriveMapPredicate<&Schema::Array::spareDriveList>;
using TransientDataDrivePredicate = ArrayDriveMapPredicate<&Schema::Array::transientDataDriveList>;

// Links each array to the physical drives of its storage system in its data,
// spare and transient data drive maps, both ways, under
// ASSOCIATION_DATA_DRIVE, ASSOCIATION_SPARE_DRIVE and
// ASSOCIATION_TRANSIENT_DATA_DRIVE (in that order). Sends nothing; always
// success.
class AssociationArrayPhysicalDrive : public Core::DeviceAssociationOperation {
public:
    AssociationArrayPhysicalDrive();
    ~AssociationArrayPhysicalDrive() override = default;

    Core::OperationReturn visit(Core::Device& array) override;
    std::string nameImpl() const override;
};

} // namespace Operations
