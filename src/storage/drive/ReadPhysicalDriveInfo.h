#pragma once

#include <limits>
#include <memory>
#include <string>

#include "common/containers/CopyPtr.h"
#include "common/containers/SharedPtr.h"
#include "core/operations/DeviceOperation.h"
#include "core/operations/OperationReturn.h"
#include "storage/devices/drives/PhysicalDrive.h"

class Sanitize;

namespace Operations {

// The controller vendor id whose drives get no maximum temperature
// (compared exactly).
inline constexpr char const* VENDOR_WITHOUT_MAXIMUM_TEMPERATURE = "Cisco";

// A counter field of the controller's monitoring statistics holding the
// largest value of its unsigned width: not available.
template <class T>
bool isMaxValue(T const& value)
{
    return value == std::numeric_limits<T>::max();
}

// The physical drive information read (OPERATION_READ_PHYSICAL_DRIVE_INFO),
// attached by itself to every drive behind a RAID controller and performed
// in the top-down pass of a re-enumeration (type modifier 7).
//
// A visit clears the attributes later steps write only under a condition,
// finds the drive's storage system and controller, sends one Identify
// Physical Drive and walks its step table in order. Every step that decodes
// the identify answer runs only after a good one (and the failed-drive step
// only after a failure): a failed identify leaves the drive what discovery
// and earlier answers gave it, its role among them, and its failed status,
// and nothing that a buffer holding no answer would decide (interface,
// role, location, exposure, flags). The sanitize step still says what the
// controller alone decides. The result is always success: failures show
// only in the drive's own attributes. Without a controller above the drive,
// every controller capability counts as false.
class ReadPhysicalDriveInfo : public Schema::VisitorPhysicalDrive, public Core::DeviceOperation {
public:
    using DevicePtr = Common::shared_ptr<Core::Device>;

    // What one visit works on; nothing of it outlives the visit.
    struct Visit {
        Schema::PhysicalDrive& drive;
        DevicePtr storageSystem;
        DevicePtr controller;
        bool largeDrives = false;  // the controller supports drives above 2 TiB
        Schema::PhysicalDrive::IdentifyData identify;
        bool identified = false;
        // What the drive-kind step published, for the later steps.
        std::string interface;
        std::string protocol;
        std::string shingledRecording;
        // Built by the sanitize step, read again by the erase-status step.
        std::shared_ptr<Sanitize> sanitize;
    };

    ReadPhysicalDriveInfo();
    ~ReadPhysicalDriveInfo() override = default;

    using Core::VisitorDevice::visit;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;

    std::string nameImpl() const override;
    int eTypeImpl() const override;

    // The steps, in the order the visit runs them.
    void publishExtendedDriveData(Visit& visit);
    void publishDriveKind(Visit& visit);
    void publishAuthentication(Visit& visit);
    void publishWearGauge(Visit& visit);
    void publishEncryption(Visit& visit);
    void publishWriteBufferModes(Visit& visit);
    void publishDriveExposureToOS(Visit& visit);
    void publishUniqueIdentifiers(Visit& visit);
    void publishPortInfo(Visit& visit);
    void publishSanitizeInfo(Visit& visit);
    void publishLocation(Visit& visit);
    void publishMultiDomainPaths(Visit& visit);
    void publishStatusAndIdentity(Visit& visit);   // after a good identify
    void publishFailureAndHistory(Visit& visit);   // after a good identify
    void publishFailedDriveStatus(Visit& visit);   // after a failed identify
    void publishBootAndSelfEncryption(Visit& visit);

    // The OEM SKU and part number (84h, selector 1), sent to the controller
    // itself when it supports extended drive data and the identify data's
    // OEM id is 1; set even when empty. A failure, or a controller that is
    // not an array controller, writes nothing.
    void PublishExtendedDriveData(Schema::PhysicalDrive& drive, Common::copy_ptr<_PHYSICAL_DRIVE_STATUS> identify,
                                  DevicePtr controller);
    // Whether the operating system sees the drive, from the controller's
    // mode and the drive's HBA bits; sends nothing. Where the answer hangs
    // on the drive's role and that is unknown, nothing is published.
    void PublishDriveExposureToOS(Common::copy_ptr<_PHYSICAL_DRIVE_STATUS> identify, DevicePtr controller,
                                  Schema::PhysicalDrive& drive);
    // The unit serial number (INQUIRY page 80h on the drive's own SCSI
    // path): up to the first NUL and the page length, never trimmed; an
    // empty one, a failed INQUIRY or a device without SCSI access writes
    // nothing.
    void GetVPDPage80(DevicePtr device);
    // The 24 monitoring counters of a stamped drive (A0h through the drive's
    // forwarding sender); a counter at its width's maximum is skipped, a
    // failed read publishes nothing. The storage system is not used.
    void ReadMNPInfo(DevicePtr storageSystem, Schema::PhysicalDrive& drive,
                     Common::copy_ptr<_PHYSICAL_DRIVE_STATUS> identify);
};

} // namespace Operations
