#pragma once

#include <string>

#include "common/SharedPtr.h"
#include "core/DeviceOperation.h"
#include "core/OperationReturn.h"
#include "storage/PhysicalDrive.h"

namespace Operations {

// The physical drive information read (OPERATION_READ_PHYSICAL_DRIVE_INFO),
// attached by itself to every drive behind a RAID controller and performed
// in the top-down pass of a re-enumeration (type modifier 7).
//
// A visit clears the attributes later steps write only under a condition,
// finds the drive's storage system and controller, sends one Identify
// Physical Drive and walks its step table in order. Steps that depend on a
// good identify run only after one (and the failed-drive step only after a
// failure); every other step decodes the buffer as the command left it (all
// zero when nothing came back). The result is always success: failures show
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
};

} // namespace Operations
