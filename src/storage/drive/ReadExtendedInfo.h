#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "command/ata/ATADevice.h"
#include "command/nvme/NVMEDevice.h"
#include "command/scsi/SCSIDevice.h"
#include "common/containers/SharedPtr.h"
#include "core/operations/DeviceOperation.h"
#include "core/operations/Filter.h"
#include "core/operations/OperationReturn.h"
#include "core/tree/Device.h"
#include "storage/devices/drives/NonVelaArrayPhysicalDrive.h"
#include "storage/devices/drives/PhysicalDrive.h"

namespace Operations {

// The SSD wear read (OPERATION_READ_EXTENDED_INFO): reads a drive's own
// wear logs and publishes the EXINFO attributes on it. Attached by itself to
// drives the operating system sees; declared for drives behind a RAID
// controller, which get their wear data from the physical drive information
// read instead (that read calls the static routines below).
//
// The filter admits SAS SSDs, SATA SSDs (also 4K), and NVMe drives of every
// media and block size; any other interface, or none, is refused as not
// applicable. Every visit returns success: a failed log read only leaves
// attributes out.
class ReadExtendedInfo : public Schema::VisitorPhysicalDrive,
                         public Schema::VisitorNonVelaArrayPhysicalDrive,
                         public Core::DeviceOperation {
public:
    ReadExtendedInfo();
    ~ReadExtendedInfo() override = default;

    using Core::VisitorDevice::visit;
    // A SAS SSD through the SAS reader, a SATA SSD through the SATA reader,
    // anything else reads nothing.
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
    // An NVMe interface, or a drive below an NVMe adapter, through the NVMe
    // reader; SAS drives and SSDs through the SAS reader; SATA drives and
    // SSDs through the SATA reader.
    Core::OperationReturn visit(Schema::NonVelaArrayPhysicalDrive& drive) override;

    std::string nameImpl() const override;
    int eTypeImpl() const override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // The general purpose log directory, then the vendor wear log (B6h) or
    // else the device statistics (04h). A directory the drive refuses
    // publishes nothing; SUPPORTED is TRUE only when a wear value was read,
    // FALSE when the drive's answers hold none, UNKNOWN when the reads that
    // would tell failed (the directory, the vendor log, both statistics); a
    // statistic that failed beside one read leaves the utilisation warning
    // UNKNOWN and no estimate.
    void PublishLogInfoSATA(Core::Device& drive, ATADevice& ata);
    // The supported pages (00h), then the vendor wear page (36h) or else the
    // solid state media (11h) and background scan (15h) pages, then the
    // informational exceptions (2Fh). A 00h the drive refuses publishes
    // nothing; SUPPORTED is UNKNOWN when 00h or a listed 36h failed.
    void PublishLogInfoSAS(Core::Device& drive, SCSIDevice& scsi);
    // The SMART / health log (02h); when it fails, the SCSI supported pages
    // and the informational exceptions page's temperature, the fallback
    // noted on the drive's storage system. SUPPORTED is FALSE when the
    // drive refuses the log as one it has not, UNKNOWN when it failed.
    void PublishLogInfoNVME(Core::Device& drive, NVMEDevice& nvme, SCSIDevice& scsi);
    // The wear-out estimate when hours and used are above zero; the 56-day
    // and utilisation warnings always (FALSE and NONE without an estimate).
    void PublishDaysUntilWearout(Core::Device& drive, double used, double hours);

    // The percentage used endurance indicator of the device statistics (page
    // 07h), at most 100; 0 when it cannot be read or is not valid.
    static unsigned char ReadStandardPageUsage(ATADevice& ata);
    // The power-on hours of the device statistics (page 01h); 0 when they
    // cannot be read or are not valid.
    static unsigned int ReadStandardPagePowerOnHours(ATADevice& ata);
    // The same, empty when the page read fails or the statistic's supported
    // and valid flags are not both set.
    static std::optional<std::uint8_t> DeviceStatisticsUsage(ATADevice& ata);
    static std::optional<std::uint32_t> DeviceStatisticsPowerOnHours(ATADevice& ata);
    // The wear-out estimate (days left, 56-day and utilisation warnings), or
    // nothing when hours are 0 or used is not above 0.
    static void PublishWearoutValues(double used, unsigned long long powerOnHours, Core::Device& drive);
};

} // namespace Operations
