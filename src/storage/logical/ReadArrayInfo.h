#pragma once

#include <string>

#include "core/operations/Capability.h"
#include "core/operations/DeviceOperation.h"
#include "core/operations/OperationReturn.h"
#include "storage/devices/logical/Array.h"

namespace Operations {

// The array information read (OPERATION_READ_ARRAY_INFO), attached to every
// array and performed in both passes of a re-enumeration (type modifier 15).
// Always available, no arguments.
//
// Top-down (and outside re-enumeration): identifies the data drives and
// publishes what they have in common, the label, the logical drives' layout
// and the space they leave, then the array status; the predictive-spare and
// boot-connector attributes follow whatever the result. A failed
// logical-drive command (12h, 50h) stays in the result and leaves the array
// without ATTR_NAME_STATUS.
//
// Bottom-up: publishes the array type from its logical drives' types (read
// in the same pass before the array), repairing a split-mirror half that
// does not check out.
//
// Both passes copy "ATTR_NAME_ARRAY_DRIVE" from the first data drive of the
// array's data-drive association.
class ReadArrayInfo : public Schema::VisitorArray, public Core::CapabilityPublisher, public Core::DeviceOperation {
public:
    ReadArrayInfo();
    ~ReadArrayInfo() override = default;

    using Core::VisitorDevice::visit;
    Core::OperationReturn visit(Schema::Array& array) override;

    std::string nameImpl() const override;
    int eTypeImpl() const override;

    // ATTR_NAME_ARRAY_LABEL from ATTR_NAME_ARRAY_NUMBER: 0 A, 25 Z, 26 AA,
    // 701 ZZ, 702 AAA. Nothing without a number.
    void publishArrayNumber(Schema::Array& array);

    // ATTR_NAME_ARRAY_TYPE from the logical drives' ATTR_NAME_LOGICAL_DRIVE_TYPE;
    // a cache array keeps its type. A split-mirror half whose peer array has
    // another number of logical drives (or none) becomes DATA, or a backup
    // orphan, and so do its logical drives.
    void publishArrayType(Schema::Array& array);

    // Reads every logical drive of the array (12h, then 50h, against
    // `result`) and publishes the transformation, fault tolerance, spare
    // mode, multi-domain, gap, alignment and space attributes. Sets the three
    // flags (never clears them) when a logical drive is erasing,
    // initializing or in SED qualification. Without size information
    // (`noSizeInformation`) the geometry attributes are not trusted: 512-byte
    // blocks and no space figures, the space unknown (removed) when the
    // drives' common size is (a data drive went unidentified). While a
    // logical drive's configuration of the controller went unread
    // (LogicalDriveScan::configurationUnread), the space the logical drives
    // take is unknown too: that number may hold one on this array, so the
    // free and used space, the next data offset, the last deletable logical
    // drive and the largest gap are removed. False when a logical drive is
    // failed or SED-locked.
    bool publishLogicalDriveInfo(Schema::Array& array, bool noSizeInformation, bool& erasing, bool& initializing,
                                 bool& sedQualification, Core::OperationReturn& result);

    // Identifies every data drive (15h) and publishes the smallest size,
    // its reserved blocks, the block and alignment sizes, the interface, SMR
    // support and, when every drive answered, the managed SED type. Sets
    // `erasing` when a drive is being erased. False at the first data drive
    // that fails the command or is not present; `result` is not touched.
    // When a data drive's identify is not answered, what the drives have in
    // common is not known: none of those attributes is published (each is
    // removed).
    bool publishCommonDriveSize(Schema::Array& array, bool& erasing, Core::OperationReturn& result);

    // The physical drives below the array's storage system, in walk order:
    // the data drives its data drive map names and the spares its spare
    // drive map names (one search, shared by the checks below).
    struct ArrayDrives {
        Common::list<Common::shared_ptr<Core::Device>> data;
        Common::list<Common::shared_ptr<Core::Device>> spares;
    };
    ArrayDrives drivesOf(Schema::Array& array);

    // False when one of the array's spares is smaller than
    // ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE.
    bool checkSpareDriveSize(Schema::Array& array, Common::list<Common::shared_ptr<Core::Device>> const& spares);
    // True when one of the array's data drives failed for predictive spare
    // rebuild.
    bool checkForPredictiveFailedDataDrive(Common::list<Common::shared_ptr<Core::Device>> const& dataDrives);
    // True when one of the array's data drives is on the boot connector.
    bool arrayIsOnBootconnector(Common::list<Common::shared_ptr<Core::Device>> const& dataDrives);
};

} // namespace Operations
