#pragma once

#include <string>

#include "command/ata/ATADevice.h"
#include "command/scsi/SCSIDevice.h"
#include "common/containers/SharedPtr.h"
#include "core/operations/DeviceOperation.h"
#include "diagnostics/frame/DumpTree.h"
#include "storage/devices/drives/NonVelaArrayPhysicalDrive.h"
#include "storage/devices/drives/PhysicalDrive.h"

namespace Operations {

// OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO: reads a drive's usage logs and
// publishes on the drive its power-on hours, endurance used, blocks read and
// written and rated workload: the ATTR_NAME_WLL_ values from the maker's
// workload log (or the general statistics in its place) and the
// ATTR_NAME_INDUSTRY_STANDARD_ values from the standard statistics. SATA
// drives are read with READ LOG EXT, SAS drives with LOG SENSE. A write
// (type 1, modifier 7), so re-enumeration never performs it. A failed read
// only leaves out what it would have fed; values of an earlier perform stay.
// Each failed read is a failure record "WORKLOAD_INFORMATION" (variation
// naming the log and page) under "ATTR_NAME_DIAGNOSTIC_DATA" in the result,
// which has no tree when none failed; a page the drive refuses (ILLEGAL
// REQUEST, ATA ABRT) is its answer and no failure. Each log page reaches the
// drive at most once a perform.
class ReadPhysicalDriveExtInfo : public Schema::VisitorPhysicalDrive,
                                 public Schema::VisitorNonVelaArrayPhysicalDrive,
                                 public Core::DeviceOperation {
public:
    ReadPhysicalDriveExtInfo();
    ~ReadPhysicalDriveExtInfo() override = default;

    // By ATTR_NAME_PROTOCOL: SAS, SATA, or nothing for any other or none.
    // Always success.
    using Core::DeviceOperation::visit;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
    Core::OperationReturn visit(Schema::NonVelaArrayPhysicalDrive& drive) override;

    // Each failed read appends its failure record to `failures` (when not
    // null).
    static void PublishLogInfoSATA(Core::Device& drive, ATADevice& ata, DumpTree::NodePtr const& failures = nullptr);
    static void PublishLogInfoSAS(Core::Device& drive, SCSIDevice& scsi, DumpTree::NodePtr const& failures = nullptr);
    // General Statistics' power-on hours; 0 when the read fails.
    static unsigned ReadStandardPagePowerOnHours(ATADevice& ata, DumpTree::NodePtr const& failures = nullptr);
    // Solid State Statistics' endurance indicator capped at 100; 0 when the
    // read fails.
    static unsigned char ReadStandardPageUsage(ATADevice& ata, DumpTree::NodePtr const& failures = nullptr);
    // The rated terabytes a year the drive model table gives (0 without a
    // model or for one not in it).
    static void GetMaxWorkloadForDevice(Core::Device& drive, unsigned short& rated);

    std::string nameImpl() const override;
    int eTypeImpl() const override;
    // Allows every drive.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
