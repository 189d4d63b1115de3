// The dumps of the devices a RAID controller reaches through its physical
// device index space: a physical drive (identify data, SSD wear gauge,
// monitoring statistics since factory and since reset, serial SCSI error
// log, mode pages, vital product data, extended data), a tape drive
// (identify data, special inquiry, vital product data) and an external
// controller (identify data, its identity). Every step runs whatever the
// earlier ones gave; the visit always succeeds.

#include <algorithm>
#include <iterator>

#include "command/controller/BmicCommandCatalogue.h"
#include "command/controller/PhysicalDriveCommand.h"
#include "command/controller/PhysicalDriveSubCommands.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "diagnostics/frame/DumpAnnotation.h"
#include "diagnostics/frame/IdentifyAfterComingUp.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ExternalArrayControllerVocabulary.h"

namespace Operations {

namespace {

using namespace DumpAnnotation;
namespace Tree = Interface::DiagnosticMod::AttributeComposite;
namespace AC = Interface::StorageMod::ArrayController;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace EAC = Interface::StorageMod::ExternalArrayController;

char const* const SSD_INTERFACES[] = {PD::ATTR_VALUE_INTERFACE_SAS_SSD,  PD::ATTR_VALUE_INTERFACE_SAS_SSD_4K,
                                      PD::ATTR_VALUE_INTERFACE_SATA_SSD, PD::ATTR_VALUE_INTERFACE_SATA_SSD_4K,
                                      PD::ATTR_VALUE_INTERFACE_NVME_SSD, PD::ATTR_VALUE_INTERFACE_NVME_SSD_4K};

// A controller of this family answers no SCSI page of its devices.
bool isBelsko(ReadDeviceDiagnosticInfo::DevicePtr const& controller)
{
    return controller && controller->hasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                                       AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_XRB_BELSKO);
}

// CHECK CONDITION, ILLEGAL REQUEST, MEDIUM NOT PRESENT with data: the
// controller answers from what it kept of the drive. Without data there is
// nothing kept to show, only the failure.
bool keptAnswer(BmicCommand const& command)
{
    return command.bScsiStatus() == 0x02 && command.bSenseKey() == 0x05 && command.bASC() == 0x3A &&
           command.bASCQ() == 0x00 && command.Transferred() != 0;
}

constexpr std::uint8_t SINCE_FACTORY = 0;
constexpr std::uint8_t SINCE_RESET = 1;
constexpr std::uint8_t MNP_SECOND_SELECTOR = 2;

// The identity members of an external controller, in order.
struct IdentityMember {
    char const* name;
    char const* attribute;
};
IdentityMember const EXTERNAL_CONTROLLER_IDENTITY[] = {
    {"VendorID", EAC::ATTR_NAME_VENDOR_ID},
    {"ProductID", EAC::ATTR_NAME_PRODUCT_ID},
    {"FirmwareRevision", EAC::ATTR_NAME_FIRMWARE_REVISION},
    {"ControllerPort", EAC::ATTR_NAME_CONTROLLER_PORT},
    {"WWID", EAC::ATTR_NAME_WWID},
    {"ActivePort", EAC::ATTR_NAME_ACTIVE_PORT},
    {"TBMAddress", EAC::ATTR_NAME_TBM_ADDRESS},
    {"EnclosureAddress", EAC::ATTR_NAME_ENCLOSURE_ADDRESS},
};

}  // namespace

bool ReadDeviceDiagnosticInfo::isSolidState(Core::Device const& drive)
{
    std::string const interface =
        drive.hasAttribute(PD::ATTR_NAME_INTERFACE) ? drive.getValueFor(PD::ATTR_NAME_INTERFACE) : std::string();
    return std::find(std::begin(SSD_INTERFACES), std::end(SSD_INTERFACES), interface) != std::end(SSD_INTERFACES);
}

void ReadDeviceDiagnosticInfo::dumpBuffer(char const* name, unsigned char const* buffer, unsigned long length,
                                          NodePtr const& root, Core::Device& device, char const* variation)
{
    NodePtr const section = addStructure(root, name);
    if (variation != nullptr) {
        set(section, Tree::ATTR_NAME_VARIATION, Core::AttributeValue(variation));
    }
    ProcessStructure(name, buffer, length, section, device.getDevicePtr());
}

void ReadDeviceDiagnosticInfo::dumpMNPStatistics(Schema::PhysicalDrive& drive, NodePtr const& root,
                                                 std::uint8_t selector, char const* variation,
                                                 char const* cachedVariation)
{
    SenseMNPStatistics command(drive.physicalDriveNumber(), selector, MNP_SECOND_SELECTOR);
    bool const read = command(static_cast<BMICDevice&>(drive));
    if (!read) {
        CommandError(command, "SENSE_MNP_STATISTICS", root, variation);
        if (!keptAnswer(command)) {
            return;
        }
    }
    dumpBuffer("SENSE_MNP_STATISTICS", bytesOf(command.buffer()), command.buffer().byteSize(), root, drive,
               read ? variation : cachedVariation);
}

void ReadDeviceDiagnosticInfo::dumpSerialSCSIErrorLog(Schema::PhysicalDrive& drive, NodePtr const& root)
{
    SensePhysicalDriveCommand<GetSerialSCSIPhysicalDriveErrorLogTrait, false> command(drive.physicalDriveNumber());
    bool const read = command(static_cast<BMICDevice&>(drive));
    if (!read && !keptAnswer(command)) {
        CommandError(command, "SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG", root);
        return;
    }
    dumpBuffer("SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG", bytesOf(command.buffer()), command.buffer().byteSize(), root,
               drive, read ? nullptr : Tree::ATTR_VALUE_VARIATION_SERIAL_SCSI_DRIVE_LOG_CACHED);
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::PhysicalDrive& device)
{
    Core::OperationReturn result;
    NodePtr const root = StartDump(device, result);
    DevicePtr const storageSystem = storageSystemFinder(device.getDevicePtr());
    unsigned short const number = device.physicalDriveNumber();
    IdentifyAfterComingUp::Answer const identify = dumpPhysicalDriveStatus(device, root, number);
    if (isSolidState(device)) {
        GetVelaSSDWearGauge(device, root);
    }
    dumpMNPStatistics(device, root, SINCE_FACTORY, Tree::ATTR_VALUE_VARIATION_MNP_SINCE_FACTORY,
                      Tree::ATTR_VALUE_VARIATION_MNP_SINCE_FACTORY_CACHED);
    dumpMNPStatistics(device, root, SINCE_RESET, Tree::ATTR_VALUE_VARIATION_MNP_SINCE_RESET,
                      Tree::ATTR_VALUE_VARIATION_MNP_SINCE_RESET_CACHED);
    dumpSerialSCSIErrorLog(device, root);
    // Without a storage system above the drive the pages are read.
    if (!isBelsko(storageSystem)) {
        GetModeSense(device, root);
        GetVPDPage80(device, root);
        GetVPDPage83(device, root);
    }
    GetExtendedData(device, root, number);
    // A drive that came up in these reads shows the identify data it gives
    // now, not the failure of its first identify.
    IdentifyAfterComingUp::askAgainIfCameUp(device, identify, [this, &device, number](NodePtr const& again) {
        return dumpPhysicalDriveStatus(device, again, number);
    });
    // The drive's reads that fill another device's sections.
    RecordFindingFailures(device.readFailures(), root);
    return result;
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::TapeDrive& device)
{
    Core::OperationReturn result;
    NodePtr const root = StartDump(device, result);
    DevicePtr const controller = arrayControllerFinder(device.getDevicePtr());
    unsigned short const number = device.tapeDriveNumber();
    GetIdentifyPhysicalDrive(device, root, number);
    SensePhysicalDriveCommand<PassThroughSpecialInquiryTrait, false> inquiry(number);
    if (inquiry(static_cast<BMICDevice&>(device))) {
        dumpBuffer("PASS_THROUGH_SPECIAL_INQUIRY", bytesOf(inquiry.buffer()), inquiry.buffer().byteSize(), root,
                   device, nullptr);
    } else {
        CommandError(inquiry, "PASS_THROUGH_SPECIAL_INQUIRY", root);
    }
    // Without an array controller above the tape the pages are read.
    if (!isBelsko(controller)) {
        GetVPDPage80(device, root);
        GetVPDPage83(device, root);
    }
    return result;
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::ExternalArrayController& device)
{
    Core::OperationReturn result;
    NodePtr const root = StartDump(device, result);
    GetIdentifyPhysicalDrive(device, root, device.bmicIndex());
    NodePtr const identity = addStructure(root, "DEVICE_INFO");
    for (IdentityMember const& member : EXTERNAL_CONTROLLER_IDENTITY) {
        if (device.hasAttribute(member.attribute)) {
            std::string const value = device.getValueFor(member.attribute);
            addHandMember(identity, "char []", Core::AttributeValue(std::uint64_t{value.size()}), member.name, value);
        }
    }
    return result;
}

}  // namespace Operations
