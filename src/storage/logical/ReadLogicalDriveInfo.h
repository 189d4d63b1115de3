#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "command/structures/ControllerStructures.h"
#include "command/structures/DriveMap.h"
#include "command/structures/PhysicalDriveMap.h"
#include "common/containers/CopyPtr.h"
#include "common/containers/SharedPtr.h"
#include "core/operations/DeviceOperation.h"
#include "core/operations/OperationReturn.h"
#include "storage/devices/logical/LogicalDrive.h"

namespace Operations {

// The logical drive information read (OPERATION_READ_LOGICAL_DRIVE_INFO),
// performed in both passes of a re-enumeration (type modifier 15).
//
// Top-down (and outside re-enumeration): clears the state list, the erase
// attributes, the backup time stamp and the boot target; reads the
// configuration (50h) and publishes the general, size, cache and stripe
// attributes; reads the status (12h) and publishes the status, spare and
// managed-SED attributes and the encryption-mixing warning; reads the erase
// progress (E5h) while the drive is erasing, and the surface status (70h).
// A failed 50h or 12h is recorded in the result and ends the visit there;
// the other commands only leave their attributes unwritten.
//
// Bottom-up: publishes the logical drive type, applies again the rebuild
// marks that this re-enumeration's top-down read found (the drives'
// rediscovery between the passes clears them), and sends nothing through
// the result.
//
// Both passes end, while the result is good, with the boot target: TRUE when
// the controller has a primary boot volume and the drive's non-empty unique
// identifier equals the primary or the secondary one.
//
// Every table read at an offset the controller supplies is read only inside
// its buffer; a drive without an entry gets nothing from it.
class ReadLogicalDriveInfo : public Schema::VisitorLogicalDrive, public Core::DeviceOperation {
public:
    using DevicePtr = Common::shared_ptr<Core::Device>;

    ReadLogicalDriveInfo();
    ~ReadLogicalDriveInfo() override = default;

    using Core::VisitorDevice::visit;
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;

    std::string nameImpl() const override;
    int eTypeImpl() const override;

    // Configuration publishers (the drive's 50h answer).
    void publishGeneralInfo(Schema::LogicalDrive& drive, Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> const& config);
    void publishSizeInfo(Schema::LogicalDrive& drive, Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> const& config);
    // The accelerator attributes; without the cache status (the drive's read
    // of it failed, or the controller's is ATTR_VALUE_CACHE_STATUS_UNKNOWN)
    // the array and logical drive accelerators are unknown (removed), but
    // for a primary LUN's SSD cache.
    void publishAcceleratorInfo(Schema::LogicalDrive& drive, Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> const& config);
    void publishStripeInfo(Schema::LogicalDrive& drive, Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> const& config);

    // Status publishers (the drive's 12h answer). publishStatusInfo also
    // marks the drives being rebuilt while the drive is recovering.
    void publishStatusInfo(Schema::LogicalDrive& drive, Common::copy_ptr<_LOGICAL_DRIVE_STATUS> const& status);
    void publishSpareInfo(Schema::LogicalDrive& drive, Common::copy_ptr<_LOGICAL_DRIVE_STATUS> const& status);
    void publishManagedSEDVolumeInfo(Schema::LogicalDrive& drive,
                                     Common::copy_ptr<_LOGICAL_DRIVE_STATUS> const& status);

    // The controller-wide surface status (70h).
    void publishSurfaceInfo(Schema::LogicalDrive& drive, Common::copy_ptr<_SURFACE_STATUS> const& surface);

    // Marks physical drive `rebuilding` (found below `storageSystem` by its
    // device number) REBUILDING, and every other drive of `replacement` whose
    // status is OK REBUILD_WAIT.
    void publishPhysDriveRebuildingInfo(DevicePtr storageSystem, unsigned short rebuilding,
                                        DriveMap const& replacement);

    // The drive's type from a fresh configuration read and its split-mirror
    // peer's attributes; left absent when the read fails.
    void publishLogicalDriveType(Schema::LogicalDrive& drive);

    // The encryption-mixing warning from the drive's current encryption
    // state, its array's acceleration mode and the controller's support.
    void publishEncryptionMixingWarning(Schema::LogicalDrive& drive);

private:
    // What the top-down status read said about drives being rebuilt, kept
    // for the bottom-up perform of the same re-enumeration.
    struct RebuildMarks {
        std::vector<unsigned short> rebuilding;
        PhysicalDriveMap replacement;
    };

    void markRebuilding(DevicePtr storageSystem, RebuildMarks const& marks);
    void publishEraseProgress(Schema::LogicalDrive& drive, Common::copy_ptr<_ERASE_STATE> const& erase);
    void publishBootTarget(Schema::LogicalDrive& drive);

    std::mutex m_marksMutex;
    std::map<std::string, RebuildMarks> m_marks;  // by the logical drive's identity
};

} // namespace Operations
