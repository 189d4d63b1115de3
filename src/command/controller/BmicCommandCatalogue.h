#pragma once

// The controller (BMIC) command set as types. A trait names one command: the
// controller structure it carries (from the generated catalogue of packed
// structures), its opcode, its byte-order hook, its default read size (the
// structure's size) and, for structures that report their own length, the
// position of their u32 dwTotalStructureLength. The command forms
// (SenseControllerCommand, SetLogicalDriveCommand, ...) take a trait as
// their argument.

#include <cstddef>
#include <cstdint>

#include "command/controller/PMSRecordLayout.h"
#include "command/structures/ControllerStructures.h"
#include "command/structures/StructureByteOrder.h"
#include "command/structures/StructureByteOrderHooks.h"
#include "sysmod/transport/CommandRequests.h"

// A payload that has no structure of its own: N plain bytes.
template <std::size_t N>
struct BytePayload {
    std::uint8_t bytes[N] = {};
};

// The TotalLengthOffset of a trait whose structure does not report its length.
inline constexpr std::uint32_t NO_TOTAL_LENGTH = 0xFFFFFFFF;

// The position of S's dwTotalStructureLength, NO_TOTAL_LENGTH without one.
template <class S>
constexpr std::uint32_t totalLengthMemberOffset()
{
    if constexpr (requires { &S::dwTotalStructureLength; })
        return static_cast<std::uint32_t>(offsetof(S, dwTotalStructureLength));
    else
        return NO_TOTAL_LENGTH;
}

// A structure with its byte-order hook, without an opcode: such traits are
// declared for their structure and hook and cannot be sent.
template <class S, class Order = NoConversion>
struct StructureTrait {
    using Structure = S;
    using ByteOrder = Order;
    static constexpr std::uint32_t DefaultReadSize = sizeof(S);
    static constexpr std::uint32_t TotalLengthOffset = NO_TOTAL_LENGTH;

    // Converts the structure's numbers: direction 0 from controller order to
    // host order (after a read), any other from host order to controller
    // order (before a write).
    static void ProcessBuffer(S* structure, Interface::SysMod::Command::EnTransferType direction)
    {
        Order::Convert(structure, direction);
    }
};

// A controller command. LengthAt is the position of the structure's
// dwTotalStructureLength when the read-size rule is to probe it.
template <class S, std::uint8_t Op, class Order = NoConversion, std::uint32_t LengthAt = NO_TOTAL_LENGTH>
struct BmicTrait : StructureTrait<S, Order> {
    static constexpr std::uint8_t Opcode = Op;
    static constexpr std::uint32_t TotalLengthOffset = LengthAt;
    static_assert(LengthAt == NO_TOTAL_LENGTH || LengthAt == totalLengthMemberOffset<S>(),
                  "the probed length is the structure's own dwTotalStructureLength");
};

// ---- Controller reads (CDB byte 0 26h) --------------------------------------
struct IdentifyControllerTrait : BmicTrait<_IDENTIFY_CONTROLLER, 0x11, IdentifyControllerOrder, 196> {};
struct SenseMaintenanceTrait : BmicTrait<_MAINTENANCE_OPERATION, 0x17, MaintenanceOperationOrder, 268> {};
struct SenseDeferredUpdateStatusTrait : BmicTrait<_SENSE_DEFERRED_UPDATE_STATUS, 0x27> {};
struct HalvikLocalNVRAMTrait : BmicTrait<_HALVIK_LOCAL_NVRAM, 0x43> {};
struct GrunvelLocalNVRAMTrait : BmicTrait<_GRUNVEL_LOCAL_NVRAM, 0x43> {};
struct KorratLocalNVRAMTrait : BmicTrait<_KORRAT_LOCAL_NVRAM, 0x43> {};
// Read (transfer-length override 256) and write.
struct NVRAMPassThroughTrait : BmicTrait<_NVRAM_PASS_THROUGH_PAYLOAD, 0x46> {};
struct SenseExpansionAbilityTrait : BmicTrait<_SENSE_EXPANSION_ABILITY, 0x59, SenseExpansionAbilityOrder, 44> {};
struct SenseFeaturePagesTrait : BmicTrait<_SENSE_FEATURE, 0x61> {};
struct SenseControllerParametersTrait : BmicTrait<_CONTROLLER_PARAMETERS, 0x64, ControllerParametersOrder> {};
struct SenseBusParametersTrait : BmicTrait<_SENSE_BUS_PARAMETERS, 0x65, SenseBusParametersOrder, 412> {};
struct SenseSubsystemInformationTrait : BmicTrait<_SUBSYSTEM_PARAMETERS, 0x66, NoConversion, 704> {};
struct SenseSurfaceStatusTrait : BmicTrait<_SURFACE_STATUS, 0x70, SurfaceStatusOrder, 1422> {};
struct SenseMNPStatusTrait : BmicTrait<_MNP_STATUS, 0x72, MNPStatusOrder> {};
struct DebugLogParametersTrait : BmicTrait<BytePayload<512>, 0x77> {};
struct SenseSensorInfoTrait : BmicTrait<_SENSOR_INFO, 0x78> {};
struct SenseI2CInfoTrait : BmicTrait<_I2C_INFO, 0x80> {};
struct SenseMCTPInfoTrait : BmicTrait<_MCTP_INFO, 0x80> {};
struct SenseOOBMessageInterfaceTrait : BmicTrait<_OOB_MESSAGE_INTERFACE, 0x80> {};
struct ManufacturingDataTrait : BmicTrait<_MANUFACTURING_DATA, 0x82> {};
struct SenseBPDiscoveryProtocolGetCurrentTrait : BmicTrait<_BP_DISCOVERY_PROTOCOL_DATA, 0x83> {};
struct SenseControllerCacheConfigStatusTrait : BmicTrait<_CACHE_CONFIG_STATUS, 0xC1, CacheConfigStatusOrder, 16> {};
struct SenseSSDCacheLUNTrait : BmicTrait<BytePayload<512>, 0xC1> {};
struct NotifyOnEventTrait : BmicTrait<_NOTIFY_ON_EVENT, 0xD0> {};
struct SenseOFAValidateTrait : BmicTrait<_OFA_RESPONSE_DATA, 0xD4> {};
struct SenseOFAInitiateStatusTrait : BmicTrait<_OFA_INITIATE_STATUS_DATA, 0xD4> {};
struct SenseDriveEraseProgressTrait : BmicTrait<_ERASE_STATE, 0xE5, NoConversion, 12> {};
struct GetTotalBoardPowerTrait : BmicTrait<_TOTAL_BOARD_POWER, 0xED> {};
struct GetPowerModeTrait : BmicTrait<_GET_POWER_MODE, 0xEE> {};
struct GetDefaultPowerModeTrait : BmicTrait<_GET_DEFAULT_POWER_MODE, 0xEE> {};

// The performance-monitoring sample. Its standard hook converts nothing; the
// walk below converts the record once the controller's unit counts are known.
struct SamplePMSDataTrait : BmicTrait<_PMS_RECORD, 0xA8, NoConversion, 72> {
    using BmicTrait::ProcessBuffer;
    // Converts a sample record of `recordSize` bytes (at least the structure)
    // to host order and reports in the six outputs where its entries lie.
    // False when the record cannot hold the entries its header and the
    // counts promise; those entries are then left as they are.
    static bool ProcessBuffer(_PMS_RECORD* record, std::uint64_t recordSize, bool useRecordOffsets,
                              std::uint16_t volumeCount, std::uint16_t physicalCount, std::uint32_t& volumeEntrySize,
                              std::uint32_t& physicalEntrySize, std::uint32_t& volumeFieldsLength,
                              std::uint32_t& physicalFieldsLength, std::uint32_t& volumeDataOffset,
                              std::uint32_t& physicalDataOffset);
};

// ---- Controller encryption (1Eh, sub-page in the parameter) -----------------
struct SenseEncryptionLocalKEKCacheAttributesTrait : BmicTrait<_ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES, 0x1E> {};
// A read, despite its name: the recovery question.
struct SetEncryptionRecoveryParamsTrait : BmicTrait<_ENCRYPTION_PASSWORD_RECOVERY, 0x1E> {};
struct SenseEncryptionBootPasswordStatusTrait : BmicTrait<_ENCRYPTION_BOOT_PASSWORD_STATUS, 0x1E> {};
struct SenseEncryptionIKEKStatusTrait : BmicTrait<_ENCRYPTION_IKEK_STATUS, 0x1E> {};
struct SenseEncryptionBootStatusTrait : BmicTrait<_ENCRYPTION_BOOT_STATUS, 0x1E> {};
struct SenseEncryptionPasswordStatusTrait : BmicTrait<_ENCRYPTION_PASSWORD_STATUS, 0x1E> {};
struct SenseEncryptionKeyManagerStatusTrait : BmicTrait<_ENCRYPTION_KEY_MANAGER_STATUS, 0x1E> {};
struct SenseEncryptionFeaturesAttributesTrait : BmicTrait<_ENCRYPTION_AVAILABLE_FEATURES, 0x1E> {};

// ---- Managed self-encrypting drives (E8h, sub-command in the parameter) -----
struct SenseManagedSEDControllerPasswordTrait : BmicTrait<_SED_CONTROLLER_PASSWORD_STATUS, 0xE8> {};
struct SenseManagedSEDManagedmentStatusTrait : BmicTrait<_SED_MANAGEMENT_STATUS, 0xE8> {};
struct SenseManagedSEDForeignKeyIdentifierTrait : BmicTrait<_SED_FOREIGN_KEY_IDENTIFIER, 0xE8> {};
struct SenseManagedSEDMasterKeyIdentifierTrait : BmicTrait<_SED_MASTER_KEY_IDENTIFIER, 0xE8> {};

// ---- Physical-drive commands (drive index low byte in CDB byte 2) -----------
struct IdentifyPhysicalDriveTrait : BmicTrait<_PHYSICAL_DRIVE_STATUS, 0x15, PhysicalDriveStatusOrder> {};
struct ExtendedDriveDataTrait : BmicTrait<_EXTENDED_DRIVE_DATA, 0x84> {};
struct PassThroughSpecialInquiryTrait
    : BmicTrait<_PASS_THROUGH_SPECIAL_INQUIRY, 0x92, PassThroughSpecialInquiryOrder> {};
struct SenseMNPStatisticsTrait : BmicTrait<_SENSE_MNP_STATISTICS, 0xA0, SenseMNPStatisticsOrder> {};
struct GetSerialSCSIPhysicalDriveErrorLogTrait
    : BmicTrait<_SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG, 0xA6, SerialSCSIPhysicalDriveErrorLogOrder> {};
struct SetDeferredUpdateStatusTrait : BmicTrait<BytePayload<4>, 0x37> {};

// ---- Logical-drive commands (logical drive number in CDB bytes 1 and 9) -----
struct IdentifyLogicalDriveTrait : BmicTrait<_IDENTIFY_LOGICAL_DRIVE, 0x10, IdentifyLogicalDriveOrder> {};
struct SenseLogicalDriveStatusTrait : BmicTrait<_LOGICAL_DRIVE_STATUS, 0x12, LogicalDriveStatusOrder, 1020> {};
template <class Buffer>
struct ReadLogicalDriveTrait : BmicTrait<Buffer, 0x20> {};
template <class Buffer>
struct WriteLogicalDriveTrait : BmicTrait<Buffer, 0x30> {};
struct SenseLogicalDriveConfigurationTrait
    : BmicTrait<_LOGICAL_DRIVE_CONFIG, 0x50, LogicalDriveConfigOrder, 256> {};
struct SetLogicalDriveConfigurationTrait : BmicTrait<_LOGICAL_DRIVE_CONFIG, 0x51, LogicalDriveConfigOrder> {};
struct BypassVolumeStateTrait : BmicTrait<_NO_PAYLOAD, 0x52> {};
struct ChangeLogicalDriveConfigurationTrait : BmicTrait<_LOGICAL_DRIVE_CONFIG, 0x54, LogicalDriveConfigOrder> {};
struct SenseOriginalLogicalDriveConfigurationTrait
    : BmicTrait<_LOGICAL_DRIVE_CONFIG, 0x55, LogicalDriveConfigOrder, 256> {};
struct MirrorDrivePairInfoTrait : BmicTrait<_MIRROR_DRIVE_PAIR_INFO, 0x5D, NoConversion, 516> {};

// ---- Controller writes (CDB byte 0 27h) -------------------------------------
struct SetMaintenanceTrait : BmicTrait<_MAINTENANCE_OPERATION, 0x16, MaintenanceOperationOrder> {};
// The payload is a 32768-byte chunk of the update package.
struct WriteDeferredUpdateTrait : BmicTrait<_ZELMAR_DDFF_FIXED, 0x36> {};
struct SetControllerParametersTrait : BmicTrait<_CONTROLLER_PARAMETERS, 0x63, ControllerParametersOrder> {};
struct CLIPassThroughTrait : BmicTrait<_READ_WRITE_BUFFER, 0x6A> {};
struct FlashWendleBackplaneTrait : BmicTrait<_READ_WRITE_BUFFER, 0x6C> {};
struct FlashDriveVelaCarrierTrait : BmicTrait<_FLASH_DRIVE_VELA_CARRIER_PAYLOAD, 0x6C> {};
struct FlashFBWCTrait : BmicTrait<_FLASH_FBWC_PAYLOAD, 0x6C> {};
struct PerformDeviceManagementTrait : BmicTrait<_PERFORM_DEVICE_MANAGEMENT_BUFFER, 0x9A> {};
struct SetSSDCacheLUNTrait : BmicTrait<BytePayload<512>, 0xC0> {};
struct SetControllerCacheConfigStatusTrait : BmicTrait<_CACHE_CONFIG_STATUS, 0xC0, CacheConfigStatusOrder> {};
struct CollectBufferTrait : BmicTrait<_COLLECT_BUFFER_PAYLOAD, 0xD2> {};
struct SetOFAInitiateTrait : BmicTrait<_OFA_INITIATE_DATA, 0xD4> {};
struct SetOFAAbortTrait : BmicTrait<_OFA_ABORT_DATA, 0xD4> {};
struct SetOFASoftResetTrait : BmicTrait<_OFA_RESPONSE_DATA, 0xD4> {};
struct EraseDriveTrait : BmicTrait<_ERASE_STATE, 0xE4> {};
struct FailPhysicalDriveTrait : BmicTrait<_FAIL_PHYSICAL_DRIVE_OPERATION, 0xF1, FailPhysicalDriveOperationOrder> {};

// ---- Controller commands without data (27h, nothing transferred) ------------
struct SoftResetControllerTrait : BmicTrait<_NO_PAYLOAD, 0x40> {};
struct PauseBackgroundActivityTrait : BmicTrait<_NO_PAYLOAD, 0x98> {};
struct ResumeBackgroundActivityTrait : BmicTrait<_NO_PAYLOAD, 0x99> {};
struct StartControllerPerformanceMonitoringTrait : BmicTrait<_NO_PAYLOAD, 0xA7> {};
struct StopControllerPerformanceMonitoringTrait : BmicTrait<_NO_PAYLOAD, 0xA9> {};
struct RecoverCacheModuleTrait : BmicTrait<_NO_PAYLOAD, 0xC3> {};
struct CancelEventNotifyTrait : BmicTrait<_NO_PAYLOAD, 0xD1> {};
struct FreeCollectedBufferTrait : BmicTrait<_NO_PAYLOAD, 0xD3> {};
struct FlashControllerFirmwareTrait : BmicTrait<_NO_PAYLOAD, 0xF7> {};
struct ToggleActiveRomTrait : BmicTrait<_NO_PAYLOAD, 0xFC> {};

// ---- Declared with their structure and hook only; never sent ----------------
struct CLPPassThroughTrait : StructureTrait<_CLP_PASS_THROUGH_BUFFER> {};
struct ClearControllerConfigTrait : StructureTrait<_CLEAR_CONTROLLER_CONFIG> {};
struct FlushDisableCacheTrait : StructureTrait<_FLUSH_DISABLE_CACHE, FlushDisableCacheOrder> {};
struct JoinSplitLogicalDriveTrait : StructureTrait<_LOGICAL_DRIVE_CONFIG, LogicalDriveConfigOrder> {};
struct MNPParameterControlTrait : StructureTrait<_MNP_PARAMETER_CONTROL, MNPParameterControlOrder> {};
struct SenseMNPThresholdsTrait : StructureTrait<_SENSE_MNP_THRESHOLDS, SenseMNPThresholdsOrder> {};
struct SenseOriginalLogicalDriveStatusTrait : StructureTrait<_LOGICAL_DRIVE_STATUS, LogicalDriveStatusOrder> {};
struct SenseRedundantParameterTrait
    : StructureTrait<_REDUNDANT_CONTROLLER_PARAMETERS, RedundantControllerParametersOrder> {};
struct SetRedundantParameterTrait
    : StructureTrait<_REDUNDANT_CONTROLLER_PARAMETERS, RedundantControllerParametersOrder> {};
struct SetBPDiscoveryProtocolTrait : StructureTrait<_BP_DISCOVERY_PROTOCOL_DATA> {};
struct SetDriveParametersTrait : StructureTrait<_DRIVE_PARAMETERS, DriveParametersOrder> {};
struct SetI2CInfoTrait : StructureTrait<_I2C_INFO> {};
struct SetMCTPInfoTrait : StructureTrait<_MCTP_INFO> {};
struct SetMNPDelayTrait : StructureTrait<_MNP_DELAY, MNPDelayOrder> {};
struct SetMNPStatisticsTrait : StructureTrait<_SENSE_MNP_STATISTICS, SenseMNPStatisticsOrder> {};
struct SetOOBMessageInterfaceTrait : StructureTrait<_OOB_MESSAGE_INTERFACE> {};
struct SetSurfaceAnalysisDelayTrait : StructureTrait<_SURFACE_DELAY, SurfaceDelayOrder> {};
struct SetSurfaceStatusTrait : StructureTrait<_SURFACE_STATUS, SurfaceStatusOrder> {};
