// The controller dump: the diagnostic read's visit of an array controller.
// Identify Controller with its annotations (ControllerIdentifyAnnotation.cpp),
// then the chain of called dumps in a fixed order, each on its condition,
// with the local NVRAM dump among them. Failed commands leave failure
// records; the result always reports success.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "command/structures/ControllerStructures.h"
#include "command/controller/SenseControllerCommand.h"
#include "command/structures/TypeProxy.h"
#include "core/MIRTModVocabulary.h"
#include "diagnostics/controller/ControllerDumpSteps.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/frame/DumpAnnotation.h"
#include "diagnostics/frame/DumpDeviceLists.h"
#include "diagnostics/frame/IdentifyAfterComingUp.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "storage/controller/ReadArrayControllerInfo.h"
#include "storage/devices/RecordFindingFailure.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"

namespace Operations {

namespace {

namespace SM = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;

char const IDENTIFY_CONTROLLER[] = "IDENTIFY_CONTROLLER";

bool isFamily(Core::Device const& controller, char const* family)
{
    return controller.getValueFor(SM::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY) == family;
}

// The three local NVRAM layouts: structure name and whether the dump adds
// the whole image as a raw member (GRUNVEL's one member is the image).
struct NvramLayout {
    char const* structure;
    bool rawMember;
};

// Sends the layout's read and dumps it, or records its failure.
template <class Trait>
void readLocalNvram(ReadDeviceDiagnosticInfo& reader, BMICDevice& bmic, NvramLayout const& layout,
                    ReadDeviceDiagnosticInfo::DevicePtr const& device, DumpTree::NodePtr const& root)
{
    SenseControllerCommand<Trait> command;
    if (!command(bmic)) {
        ReadDeviceDiagnosticInfo::CommandError(command, layout.structure, root);
        return;
    }
    auto const* const bytes = DumpAnnotation::bytesOf(command.buffer());
    std::uint64_t const length = command.buffer().byteSize();
    DumpTree::NodePtr const section = DumpAnnotation::addStructure(root, layout.structure);
    reader.ProcessStructure(layout.structure, bytes, static_cast<unsigned long>(length), section, device);
    if (layout.rawMember) {
        // The layout's own size, even when the buffer grew to a larger size
        // recorded for the opcode.
        auto const size = static_cast<unsigned long>(std::min<std::uint64_t>(length, sizeof(typename Trait::Structure)));
        DumpAnnotation::addPseudoMember(section, "BYTE []", size, Core::AttributeValue(std::uint8_t{0}),
                                        "bNVRAMRawHexDump", toNumberTypeProxyWithSize<unsigned char>(bytes, size));
    }
}

}  // namespace

// Invented ids of the boards that keep the HALVIK layout.
std::uint32_t const ReadDeviceDiagnosticInfo::s_HalvikNvramBoardIds[10] = {
    0x3C1A0E11, 0x3C1B0E11, 0x3C1C0E11, 0x3C2A0E11, 0x3C2B0E11,
    0x3C3A0E11, 0x3C3B0E11, 0x3C4A0E11, 0x3C4B0E11, 0x3C5A0E11,
};

void ReadDeviceDiagnosticInfo::setHalvikNvramBoardIds(std::vector<std::uint32_t> boardIds)
{
    m_halvikNvramBoardIds = std::move(boardIds);
}

void ReadDeviceDiagnosticInfo::setCalledDumpRecorder(CalledDumpRecorder recorder)
{
    m_calledDumpRecorder = std::move(recorder);
}

void ReadDeviceDiagnosticInfo::recordCall(CalledDump const& call, NodePtr const& root) const
{
    if (m_calledDumpRecorder) {
        m_calledDumpRecorder(call, root);
    }
}

void ReadDeviceDiagnosticInfo::dumpLocalNvram(Core::Device& controller, BMICDevice& bmic, std::uint32_t boardId,
                                              NodePtr const& root)
{
    std::uint32_t const swapped = (boardId << 16) | (boardId >> 16);
    DevicePtr const device = controller.getDevicePtr();
    if (std::find(m_halvikNvramBoardIds.begin(), m_halvikNvramBoardIds.end(), swapped) != m_halvikNvramBoardIds.end()) {
        readLocalNvram<HalvikLocalNVRAMTrait>(*this, bmic, {"HALVIK_LOCAL_NVRAM", true}, device, root);
    } else if (isFamily(controller, SM::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KORRAT) ||
               isFamily(controller, SM::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FLENDRO) ||
               isFamily(controller, SM::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MARNOX)) {
        readLocalNvram<KorratLocalNVRAMTrait>(*this, bmic, {"KORRAT_LOCAL_NVRAM", true}, device, root);
    } else {
        readLocalNvram<GrunvelLocalNVRAMTrait>(*this, bmic, {"GRUNVEL_LOCAL_NVRAM", false}, device, root);
    }
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    NodePtr const root = StartDump(controller, result);
    Core::Device& device = controller;
    BMICDevice& bmic = controller;
    ConcreteSCSIDevice& scsi = controller;
    DevicePtr const self = controller.getDevicePtr();

    // Identify Controller; its reply serves every later step.
    SenseControllerCommand<IdentifyControllerTrait> identify;
    std::uint32_t boardId = 0;
    bool featurePages = false;
    if (identify(bmic)) {
        ControllerDump::IdentifyReply const& reply = identify.buffer();
        NodePtr const section = DumpAnnotation::addStructure(root, IDENTIFY_CONTROLLER);
        ProcessStructure(IDENTIFY_CONTROLLER, DumpAnnotation::bytesOf(reply),
                         static_cast<unsigned long>(reply.byteSize()), section, self);
        boardId = static_cast<std::uint32_t>(DumpAnnotation::numberAt(reply, 26, 4));
        ControllerDump::annotateIdentifyController(section, reply, bmic.maxPhysicalUnits());
        featurePages = ReadArrayControllerInfo::isSenseFeatureSupported(reply);
        // Come up after answering not ready: the section's last line says
        // how many tries it took.
        IdentifyAfterComingUp::noteEarlierAnswer(section, controller);
    } else {
        CommandError(identify, IDENTIFY_CONTROLLER, root);
    }

    bool const belsko = isFamily(device, SM::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_XRB_BELSKO);
    // Each called dump: told to the recorder, then run.
    auto const call = [&](CalledDump const& called, auto const& run) {
        recordCall(called, root);
        run();
    };

    if (featurePages) {
        call({"GetFeaturePagesData", "Device+BMICDevice", nullptr}, [&] { GetFeaturePagesData(device, bmic, root); });
    }
    call({"GetSenseControllerCacheConfigStatus", "BMICDevice", nullptr},
         [&] { GetSenseControllerCacheConfigStatus(bmic, root); });
    call({"GetSenseControllerParameters", "Device+BMICDevice", nullptr},
         [&] { GetSenseControllerParameters(device, bmic, root); });
    call({"GetSenseMaintenance", "BMICDevice", nullptr}, [&] { GetSenseMaintenance(bmic, root); });
    if (!belsko) {
        call({"GetSenseMNPStatus", "BMICDevice", nullptr}, [&] { GetSenseMNPStatus(bmic, root); });
    }
    call({"GetSenseSubsystemInformation", "BMICDevice", nullptr}, [&] { GetSenseSubsystemInformation(bmic, root); });
    call({"GetSenseSurfaceStatus", "BMICDevice", nullptr}, [&] { GetSenseSurfaceStatus(bmic, root); });

    Common::CompoundList const logicalDrives =
        attributeListBelow(self, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, LD::ATTR_NAME_DRIVE_NUMBER);
    call({"GetSenseExpansionAbility", "BMICDevice", &logicalDrives},
         [&] { GetSenseExpansionAbility(bmic, root, logicalDrives); });

    if (device.hasAttributeAndIs(SM::ATTR_NAME_DRIVE_ERASE_SUPPORTED, SM::ATTR_VALUE_DRIVE_ERASE_SUPPORTED_TRUE) &&
        device.hasAttributeAndIs(SM::ATTR_NAME_LOGICAL_DRIVE_ERASE_SUPPORTED,
                                 SM::ATTR_VALUE_LOGICAL_DRIVE_ERASE_SUPPORTED_TRUE)) {
        call({"GetSenseEraseProgress", "BMICDevice", nullptr}, [&] { GetSenseEraseProgress(bmic, root); });
    }
    call({"GetVPDPage80", "SCSIDevice", nullptr}, [&] { GetVPDPage80(scsi, root); });
    call({"GetVPDPage83", "SCSIDevice", nullptr}, [&] { GetVPDPage83(scsi, root); });

    if (!belsko) {
        dumpLocalNvram(device, bmic, boardId, root);
    }

    // A read a feature gates is sent when the feature pages went unread.
    if (Schema::ArrayController::FeatureSupportedOrUnread(self, SM::ATTR_NAME_POWER_MODE_SUPPORTED)) {
        call({"GetPowerModeData", "BMICDevice", nullptr}, [&] { GetPowerModeData(bmic, root); });
    }
    if (Schema::ArrayController::FeatureSupportedOrUnread(self, SM::ATTR_NAME_BMIC_SENSOR_SUPPORTED)) {
        call({"GetSensorInfo", "BMICDevice", nullptr}, [&] { GetSensorInfo(bmic, root); });
    }
    if (device.hasAttributeAndIsTrue(SM::ATTR_NAME_CONTROLLER_OFA_ENABLED)) {
        call({"GetOFAData", "Device", nullptr}, [&] { GetOFAData(device, root); });
        call({"GetOFAValidateInfo", "Device", nullptr}, [&] { GetOFAValidateInfo(device, root); });
    }
    if (device.hasAttributeAndIsTrue(SM::ATTR_NAME_OOB_MESSAGING_INTERFACE_SUPPORTED)) {
        call({"GetOOBMessagingInterface", "Device", nullptr}, [&] { GetOOBMessagingInterface(device, root); });
    }
    if (device.hasAttributeAndIs(SM::ATTR_NAME_CONTROLLER_SUPPORTS_BP_DISCOVERY_PROTOCOL_CONFIG,
                                 SM::ATTR_VALUE_CONTROLLER_SUPPORTS_BP_DISCOVERY_PROTOCOL_CONFIG_TRUE)) {
        call({"GetBackplaceDiscoveryProtocol", "Device", nullptr}, [&] { GetBackplaceDiscoveryProtocol(device, root); });
    }
    if (device.hasAttributeAndIs(SM::ATTR_NAME_CONTROLLER_MANUFACTURING_DATA_FORMAT,
                                 SM::ATTR_VALUE_CONTROLLER_MANUFACTURING_DATA_FORMAT_OEM1)) {
        call({"GetManufacturingDataOEM", "Device", nullptr}, [&] { GetManufacturingDataOEM(device, root); });
    }
    // The commands that failed while the controller's units were found or
    // its own reports read: what they would have filled is missing.
    Storage::takeNodeDiscoveryFailures(controller);
    RecordFindingFailures(controller.findingFailures(), root);
    return result;
}

}  // namespace Operations
