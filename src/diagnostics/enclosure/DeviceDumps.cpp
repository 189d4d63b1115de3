// The visits of the devices around the drives: storage enclosures (bus
// parameters per drive-cage location, subcomponent versions from their
// first enclosure processor), enclosure processors (identify data, hardware
// revision), expanders (identify data), drive cages (bus parameters), arrays
// (the root alone), and the devices no controller command reaches: drives
// behind host bus adapters and the adapters themselves, shown from the
// attributes discovery gave them, with the failure records of the commands
// that failed while they were read. Every visit succeeds.

#include <string>

#include "command/enclosure/EnclosureVendorBuffers.h"
#include "common/text/Strings.h"
#include "core/MIRTModVocabulary.h"
#include "core/tree/DeviceFinder.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "diagnostics/frame/DumpAnnotation.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/enclosure/SepUtils.h"
#include "storage/models/ProductIds.h"
#include "storage/vocabulary/HostBusAdapterDiscoveryVocabulary.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/vocabulary/PhysicalDriveIdentityVocabulary.h"
#include "storage/vocabulary/PhysicalDriveInfoVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/SEPVocabulary.h"

namespace Operations {

namespace {

using namespace DumpAnnotation;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace HBA = Interface::StorageMod::HostBusAdapter;
namespace DSEP = Interface::DiagnosticMod::SEP;

// Enclosure families whose processor keeps subcomponent versions in its
// manufacturing inquiry.
char const* const MANUFACTURING_VERSION_FAMILIES[] = {"XRB70", "XRB60", "TKR450"};

bool isManufacturingVersionFamily(std::string const& family)
{
    for (char const* id : MANUFACTURING_VERSION_FAMILIES) {
        if (family == id) {
            return true;
        }
    }
    return false;
}

// Every interface value begins so.
constexpr std::string::size_type INTERFACE_PREFIX = sizeof "ATTR_VALUE_INTERFACE_" - 1;

// A "char []" member of a structure built from device attributes.
void addTextHandMember(NodePtr const& structure, char const* name, std::string const& value)
{
    addHandMember(structure, "char []", Core::AttributeValue(std::uint64_t{value.size()}), name, value);
}

// The attribute's text as a member, when the device has it.
void addAttributeMember(NodePtr const& structure, Core::Device const& device, char const* name,
                        char const* attribute)
{
    if (device.hasAttribute(attribute)) {
        addTextHandMember(structure, name, device.getValueFor(attribute));
    }
}

std::string adapterTypeText(Core::Device const& adapter)
{
    if (!adapter.hasAttribute(HBA::ATTR_NAME_ADAPTER_TYPE)) {
        return std::string();
    }
    std::string const type = adapter.getValueFor(HBA::ATTR_NAME_ADAPTER_TYPE);
    if (type == HBA::ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA) {
        return "QV SAS HBA";
    }
    if (type == HBA::ATTR_VALUE_ADAPTER_TYPE_GENERIC_HBA) {
        return "Generic HBA";
    }
    if (type == HBA::ATTR_VALUE_ADAPTER_TYPE_NVME) {
        return "NVMe";
    }
    return type;
}

}  // namespace

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::Array& device)
{
    // An array's dump is its root alone.
    return rootDump(device);
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::DriveCage& device)
{
    Core::OperationReturn result;
    NodePtr const root = StartDump(device, result);
    GetSenseBusParameters(device, root, device.targetNumber(), device.busNumber());
    return result;
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::Expander& device)
{
    Core::OperationReturn result;
    NodePtr const root = StartDump(device, result);
    GetIdentifyPhysicalDrive(device, root, device.bmicIndex());
    return result;
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::HostBusAdapter& device)
{
    Core::OperationReturn result;
    NodePtr const root = StartDump(device, result);
    NodePtr const info = addStructure(root, "HOST_BUS_ADAPTER_INFO");
    addAttributeMember(info, device, "MarketingName", HBA::ATTR_NAME_MARKETING_NAME);
    addTextHandMember(info, "AdapterType", adapterTypeText(device));
    addAttributeMember(info, device, "SerialNumber", HBA::ATTR_NAME_SERIAL_NUMBER);
    addAttributeMember(info, device, "FirmwareVersion", HBA::ATTR_NAME_FIRMWARE_VERSION);
    addAttributeMember(info, device, "OptionROMVersion", HBA::ATTR_NAME_OPTION_ROM_VERSION);
    addAttributeMember(info, device, "PCIBus", HBA::ATTR_NAME_PCI_BUS);
    addAttributeMember(info, device, "PCIDevice", HBA::ATTR_NAME_PCI_DEVICE);
    addAttributeMember(info, device, "PCIFunction", HBA::ATTR_NAME_PCI_FUNCTION);
    addAttributeMember(info, device, "PCISubsystemID", HBA::ATTR_NAME_SUBSYSTEM_ID);
    addAttributeMember(info, device, "IDEChannel", HBA::ATTR_NAME_DEVICE_IDE_CHANNEL);
    RecordFindingFailures(device.findingFailures(), root);
    return result;
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::NonVelaArrayPhysicalDrive& device)
{
    Core::OperationReturn result;
    NodePtr const root = StartDump(device, result);
    NodePtr const info = addStructure(root, "PHYSICAL_DRIVE_INFO");
    if (device.hasAttribute(PD::ATTR_NAME_INTERFACE)) {
        // A value shorter than the prefix every interface value carries
        // shows whole.
        std::string const interface = device.getValueFor(PD::ATTR_NAME_INTERFACE);
        addTextHandMember(info, "Interface",
                      interface.size() < INTERFACE_PREFIX ? interface : interface.substr(INTERFACE_PREFIX));
    }
    addAttributeMember(info, device, "WWID", PD::ATTR_NAME_WWID);
    addAttributeMember(info, device, "DriveModel", PD::ATTR_NAME_DRIVE_MODEL);
    addAttributeMember(info, device, "SerialNumber", PD::ATTR_NAME_SERIAL_NUMBER);
    addAttributeMember(info, device, "FirmwareRevision", PD::ATTR_NAME_FIRMWARE_REVISION);
    addAttributeMember(info, device, "TotalBlocks", PD::ATTR_NAME_TOTAL_BLOCKS);
    addAttributeMember(info, device, "MarketingBlocks", PD::ATTR_NAME_MARKETING_BLOCKS);
    // (a block size no read gave is unknown, not 512)
    addAttributeMember(info, device, "LogicalBlockSize", PD::ATTR_NAME_BLOCK_SIZE);
    addAttributeMember(info, device, "CurrentTemperature", PD::ATTR_NAME_CURRENT_TEMPERATURE);
    addAttributeMember(info, device, "SupportedLogPageList", PD::ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST);
    if (isSolidState(device)) {
        GetVelaSSDWearGauge(device, root);
    }
    RecordFindingFailures(device.identityFailures(), root);
    RecordFindingFailures(device.wearFailures(), root);
    return result;
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::SEP& device)
{
    Core::OperationReturn result;
    NodePtr const root = StartDump(device, result);
    // A controller's identify of the unit; a processor behind a host bus
    // adapter has no controller to ask.
    if (arrayControllerFinder(device.getDevicePtr())) {
        GetIdentifyPhysicalDrive(device, root, device.bmicIndex());
    }
    // The subcomponent versions its enclosure's section shows: a processor
    // whose read of them fails carries the failure itself (a good answer
    // comes from the command cache and adds nothing here).
    if (device.hasAttribute(Interface::StorageMod::SEP::ATTR_NAME_PRODUCT_ID) &&
        isManufacturingVersionFamily(Common::Trim(SepUtils::getProductId(device.getDevicePtr())))) {
        MANUFACTURING_DIAGNOSTIC_INQUIRY_ID_PARAMETER_DATA data{};
        ReadEnclosureSubcomponentVersions read(data);
        if (!read(static_cast<SCSIDevice&>(device))) {
            CommandError(read, "SUBCOMPONENT_VERSIONS", root);
        }
    }
    // The hardware revision, where the processor's family lets it be read:
    // the read publishes it on the processor (the nested perform takes the
    // processor's recursive lock again on this thread).
    if (!device.hasOperation(DSEP::OPERATION_READ_SEP_INFO)) {
        return result;
    }
    Core::OperationReturn const read = device.perform(device.getOperation(DSEP::OPERATION_READ_SEP_INFO));
    if (read && device.hasAttribute(DSEP::ATTR_NAME_ASIC_REVISION)) {
        addTextHandMember(addStructure(root, "HARDWARE_REVISIONS"), "cASICRevision",
                      device.getValueFor(DSEP::ATTR_NAME_ASIC_REVISION));
    }
    // A failed read's record, in place of the section.
    if (!read && read.hasAttribute(Interface::DiagnosticMod::AttributeComposite::ATTR_NAME_DIAGNOSTIC_DATA)) {
        NodePtr const failures =
            read.getPublicValueFor(Interface::DiagnosticMod::AttributeComposite::ATTR_NAME_DIAGNOSTIC_DATA)
                .getAs<NodePtr>();
        if (failures) {
            for (auto failure = failures->beginChild(); failure != failures->endChild(); ++failure) {
                root->Receive(*failure);
            }
        }
    }
    return result;
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::StorageEnclosure& device)
{
    Core::OperationReturn result;
    NodePtr const root = StartDump(device, result);
    for (Schema::StorageEnclosure::DriveCageLocation const& location : device.driveCageLocationList()) {
        // (bus, target).
        GetSenseBusParameters(device, root, location.second, location.first);
    }
    // Its readers' answers that could not be its box's parameters, after
    // the parameters as they answer now.
    RecordFindingFailures(device.readFailures(), root);
    Core::DeviceFinder finder(device.getDevicePtr());
    finder.AddAttribute(Common::pair<std::string, Core::AttributeValue>(
        Interface::MIRTMod::Device::ATTR_NAME_TYPE, Core::AttributeValue(Interface::StorageMod::SEP::ATTR_VALUE_TYPE_SEP)));
    Core::DeviceFinder::DeviceList processors;
    finder.find(processors, Core::DeviceFinder::DOWN);
    if (processors.empty()) {
        return result;
    }
    DevicePtr const processor = *processors.begin();
    if (!processor->hasAttribute(Interface::StorageMod::SEP::ATTR_NAME_PRODUCT_ID)) {
        return result;
    }
    auto* scsi = dynamic_cast<SCSIDevice*>(processor.get());
    if (scsi == nullptr) {
        return result;
    }
    std::string const family = Common::Trim(SepUtils::getProductId(processor));
    if (isManufacturingVersionFamily(family)) {
        GetEnclosureSubcomponentVersions(*scsi, root);
        return result;
    }
    if (family == Common::Trim(PRODUCT_ID_PRONKEL)) {
        GetEnclosureSubcomponentVersions2(*scsi, root);
    }
    return result;
}

}  // namespace Operations
