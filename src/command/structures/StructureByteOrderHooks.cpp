#include "command/structures/StructureByteOrderHooks.h"

#include <array>

#include "command/structures/ControllerStructures.h"

namespace {

// The four numbers of a drive parameter table nested at `table`.
constexpr std::array<ConvertedMember, 4> driveParamTable(std::size_t table)
{
    auto at = [table](std::size_t member, std::size_t width) {
        return ConvertedMember{static_cast<std::uint32_t>(table + member), static_cast<std::uint8_t>(width)};
    };
    return {at(offsetof(_DRIVE_PARAM_TABLE, wMaxCylinders), 2), at(offsetof(_DRIVE_PARAM_TABLE, wPreCompCylinder), 2),
            at(offsetof(_DRIVE_PARAM_TABLE, wMaxPhysicalCylinders), 2),
            at(offsetof(_DRIVE_PARAM_TABLE, wLandingZone), 2)};
}

template <std::size_t N, std::size_t M>
constexpr std::array<ConvertedMember, N + M> join(std::array<ConvertedMember, N> const& a,
                                                 std::array<ConvertedMember, M> const& b)
{
    std::array<ConvertedMember, N + M> out{};
    for (std::size_t i = 0; i < N; ++i)
        out[i] = a[i];
    for (std::size_t i = 0; i < M; ++i)
        out[N + i] = b[i];
    return out;
}

#define M(S, member) CONVERTED_MEMBER(S, member)

constexpr ConvertedMember kIdentifyController[] = {
    M(_IDENTIFY_CONTROLLER, dwConfigurationSignature),  M(_IDENTIFY_CONTROLLER, dwDrivePresentMap),
    M(_IDENTIFY_CONTROLLER, dwExternalDriveMap),        M(_IDENTIFY_CONTROLLER, dwBoardID),
    M(_IDENTIFY_CONTROLLER, dwNonDiskMap),              M(_IDENTIFY_CONTROLLER, dwMaximumBlocks),
    M(_IDENTIFY_CONTROLLER, dwControllerClock),         M(_IDENTIFY_CONTROLLER, wTaskFlags),
    M(_IDENTIFY_CONTROLLER, wTotalAvailableMemorySize), M(_IDENTIFY_CONTROLLER, wMaximumPhysicalDrivesPerLogicalUnit),
    M(_IDENTIFY_CONTROLLER, wHostInitializationCode),   M(_IDENTIFY_CONTROLLER, wWimboImageSize),
    M(_IDENTIFY_CONTROLLER, wOptionRomFWBuild),
};

constexpr ConvertedMember kPhysicalDriveStatus[] = {
    M(_PHYSICAL_DRIVE_STATUS, wLogicalBlockSize),   M(_PHYSICAL_DRIVE_STATUS, dwTotalBlocks),
    M(_PHYSICAL_DRIVE_STATUS, dwReservedBlocks),    M(_PHYSICAL_DRIVE_STATUS, dwSpiSpeedRules),
    M(_PHYSICAL_DRIVE_STATUS, dwRPM),               M(_PHYSICAL_DRIVE_STATUS, qwBIGTotalBlockCount),
    M(_PHYSICAL_DRIVE_STATUS, qwRISStartingLBA),    M(_PHYSICAL_DRIVE_STATUS, dwRISSize),
    M(_PHYSICAL_DRIVE_STATUS, wPHYCount),           M(_PHYSICAL_DRIVE_STATUS, wCurrentQDepthLimit),
    M(_PHYSICAL_DRIVE_STATUS, wPowerOnHours),       M(_PHYSICAL_DRIVE_STATUS, wPercentEnduranceUsed),
};

constexpr auto kIdentifyLogicalDrive =
    join(std::array<ConvertedMember, 2>{M(_IDENTIFY_LOGICAL_DRIVE, wBlockSize),
                                        M(_IDENTIFY_LOGICAL_DRIVE, dwBlocksOnVolume)},
         join(driveParamTable(offsetof(_IDENTIFY_LOGICAL_DRIVE, logicalDriveParamTable)),
              std::array<ConvertedMember, 2>{M(_IDENTIFY_LOGICAL_DRIVE, dwVolumeIdentifier),
                                             M(_IDENTIFY_LOGICAL_DRIVE, qwBigBlocksInLogicalDrive)}));

constexpr auto kLogicalDriveConfig = join(
    std::array<ConvertedMember, 8>{
        M(_LOGICAL_DRIVE_CONFIG, dwSignature), M(_LOGICAL_DRIVE_CONFIG, wCPCPort),
        M(_LOGICAL_DRIVE_CONFIG, wPhysicalDrives), M(_LOGICAL_DRIVE_CONFIG, wAssignedDrives),
        M(_LOGICAL_DRIVE_CONFIG, wFaultToleranceMode), M(_LOGICAL_DRIVE_CONFIG, wDrivesConsumedForFaultTolerance),
        M(_LOGICAL_DRIVE_CONFIG, qwBigBlocksInLogicalDrive), M(_LOGICAL_DRIVE_CONFIG, wBlockSize)},
    join(driveParamTable(offsetof(_LOGICAL_DRIVE_CONFIG, logicalDriveParamTable)),
         std::array<ConvertedMember, 9>{
             M(_LOGICAL_DRIVE_CONFIG, dwDriveAssignmentMap), M(_LOGICAL_DRIVE_CONFIG, wDistributionBlocks),
             M(_LOGICAL_DRIVE_CONFIG, dwSpareAssignmentMap), M(_LOGICAL_DRIVE_CONFIG, wOS),
             M(_LOGICAL_DRIVE_CONFIG, dwDataOffset), M(_LOGICAL_DRIVE_CONFIG, dwBlocksOnVolume),
             M(_LOGICAL_DRIVE_CONFIG, dwBlocksPerDrive), M(_LOGICAL_DRIVE_CONFIG, qwExtendedOffsetToData),
             M(_LOGICAL_DRIVE_CONFIG, qwExtendedBlocksPerDrive)}));

constexpr ConvertedMember kLogicalDriveStatus[] = {
    M(_LOGICAL_DRIVE_STATUS, dwDriveFailureMap),        M(_LOGICAL_DRIVE_STATUS, dwBlocksLeftToRecover),
    M(_LOGICAL_DRIVE_STATUS, dwReplacementDriveMap),    M(_LOGICAL_DRIVE_STATUS, dwActiveSpareMap),
    M(_LOGICAL_DRIVE_STATUS, dwReplacedMarkedOKMap),    M(_LOGICAL_DRIVE_STATUS, qwBigBlocksLeftToRecover),
    M(_LOGICAL_DRIVE_STATUS, wNeverAccessedLBAZonesMap), M(_LOGICAL_DRIVE_STATUS, wUnwrittenLBAZonesMap),
};

constexpr ConvertedMember kControllerParameters[] = {
    M(_CONTROLLER_PARAMETERS, wParityStripes), M(_CONTROLLER_PARAMETERS, wQueueDepth),
    M(_CONTROLLER_PARAMETERS, wElevatorTrend), M(_CONTROLLER_PARAMETERS, dwOSSpecific),
    M(_CONTROLLER_PARAMETERS, dwMaxCoalesceDelay),
};

constexpr ConvertedMember kCacheConfigStatus[] = {
    M(_CACHE_CONFIG_STATUS, dwCacheDisabledMap),     M(_CACHE_CONFIG_STATUS, wReadCacheSize),
    M(_CACHE_CONFIG_STATUS, wWriteCacheSize),        M(_CACHE_CONFIG_STATUS, dwMoreCacheConfigFlags),
    M(_CACHE_CONFIG_STATUS, dwStatus),               M(_CACHE_CONFIG_STATUS, wCacheDisableCode),
    M(_CACHE_CONFIG_STATUS, wTotalMemorySize),       M(_CACHE_CONFIG_STATUS, wBatteryCount),
    M(_CACHE_CONFIG_STATUS, wBatteryStatus),         M(_CACHE_CONFIG_STATUS, wParityReadErrors),
    M(_CACHE_CONFIG_STATUS, wParityWriteErrors),     M(_CACHE_CONFIG_STATUS, wFailedBatteries),
    M(_CACHE_CONFIG_STATUS, dwCacheFailureMap),      M(_CACHE_CONFIG_STATUS, wNonBatteryBackedMemorySize),
    M(_CACHE_CONFIG_STATUS, wTotalAvailableMemorySize),
};

constexpr ConvertedMember kSenseBusParameters[] = {M(_SENSE_BUS_PARAMETERS, wConnectionFlags)};

constexpr ConvertedMember kSenseExpansionAbility[] = {
    M(_SENSE_EXPANSION_ABILITY, dwSupportFlags), M(_SENSE_EXPANSION_ABILITY, dwExpansionMemorySize)};

constexpr ConvertedMember kMaintenanceOperation[] = {M(_MAINTENANCE_OPERATION, dwDuration),
                                                     M(_MAINTENANCE_OPERATION, dwElapsed)};

constexpr ConvertedMember kSurfaceStatus[] = {M(_SURFACE_STATUS, wCurrentDrive), M(_SURFACE_STATUS, wSurfaceDelay)};

constexpr ConvertedMember kMNPStatus[] = {M(_MNP_STATUS, wCurrentDrive), M(_MNP_STATUS, wTimerRemaining),
                                          M(_MNP_STATUS, wMNPDelay)};

constexpr ConvertedMember kPassThroughSpecialInquiry[] = {
    M(_PASS_THROUGH_SPECIAL_INQUIRY, dwNumberInquiryCommands),
    M(_PASS_THROUGH_SPECIAL_INQUIRY, dwInquirySenseInfo),
    M(_PASS_THROUGH_SPECIAL_INQUIRY, dwDeviceInformationPageSenseInfo),
    M(_PASS_THROUGH_SPECIAL_INQUIRY, dwVendorInquiryPageSenseInfo),
};

// Every one of the 64 entries is converted, whatever the entry count says.
constexpr auto kSerialSCSIPhysicalDriveErrorLog = [] {
    using Log = _SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG;
    using Entry = _PHYSICAL_DRIVE_ERROR_LOG_ENTRY;
    constexpr std::size_t entries = sizeof(Log::PhysicalDriveErrorLogEntries) / sizeof(Entry);
    std::array<ConvertedMember, 3 + 3 * entries> list{};
    std::size_t n = 0;
    list[n++] = M(Log, wEntryCount);
    list[n++] = M(Log, dwErrorsLogged);
    for (std::size_t i = 0; i < entries; ++i) {
        std::size_t const entry = offsetof(Log, PhysicalDriveErrorLogEntries) + i * sizeof(Entry);
        for (ConvertedMember member : {M(Entry, dwBlock), M(Entry, dwReferenceTime), M(Entry, wAdditionalInformation)})
            list[n++] = {static_cast<std::uint32_t>(entry + member.offset), member.width};
    }
    list[n++] = M(Log, dwReferenceTime);
    return list;
}();

constexpr ConvertedMember kSenseMNPStatistics[] = {
    M(_SENSE_MNP_STATISTICS, dwReferenceTime),           M(_SENSE_MNP_STATISTICS, qwSectorsRead),
    M(_SENSE_MNP_STATISTICS, dwReadErrorsHard),          M(_SENSE_MNP_STATISTICS, dwReadErrorsRetryRecovered),
    M(_SENSE_MNP_STATISTICS, qwReadErrorsECCCorrected),  M(_SENSE_MNP_STATISTICS, qwSectorsWritten),
    M(_SENSE_MNP_STATISTICS, dwWriteErrorsHard),         M(_SENSE_MNP_STATISTICS, dwWriteErrorsRetryRecovered),
    M(_SENSE_MNP_STATISTICS, qwSeekCount),               M(_SENSE_MNP_STATISTICS, qwSeekErrors),
    M(_SENSE_MNP_STATISTICS, dwSpinCycles),              M(_SENSE_MNP_STATISTICS, wSpinUpTime),
    M(_SENSE_MNP_STATISTICS, wPerformanceTest1),         M(_SENSE_MNP_STATISTICS, wPerformanceTest2),
    M(_SENSE_MNP_STATISTICS, wPerformanceTest3),         M(_SENSE_MNP_STATISTICS, wPerformanceTest4),
    M(_SENSE_MNP_STATISTICS, dwReallocationSectors),     M(_SENSE_MNP_STATISTICS, dwReallocatedSectors),
    M(_SENSE_MNP_STATISTICS, wDRQTimeOuts),              M(_SENSE_MNP_STATISTICS, wOtherTimeOuts),
    M(_SENSE_MNP_STATISTICS, wDriveRebuildCount),        M(_SENSE_MNP_STATISTICS, wSpinRetries),
    M(_SENSE_MNP_STATISTICS, wRecoversFailedRead),       M(_SENSE_MNP_STATISTICS, wRecoversFailedWrite),
    M(_SENSE_MNP_STATISTICS, wFormatErrors),             M(_SENSE_MNP_STATISTICS, wSelfTestFailures),
    M(_SENSE_MNP_STATISTICS, dwNotReadyFailures),        M(_SENSE_MNP_STATISTICS, dwRemapAbortFailures),
    M(_SENSE_MNP_STATISTICS, dwIRQDeglitchCount),        M(_SENSE_MNP_STATISTICS, dwBusFaults),
    M(_SENSE_MNP_STATISTICS, dwHotPlugCount),            M(_SENSE_MNP_STATISTICS, wTrackRewriteErrors),
    M(_SENSE_MNP_STATISTICS, wWriteErrorsAfterRemap),    M(_SENSE_MNP_STATISTICS, wMediaFailures),
    M(_SENSE_MNP_STATISTICS, wHardwareErrors),           M(_SENSE_MNP_STATISTICS, wAbortedCommandFailures),
    M(_SENSE_MNP_STATISTICS, wSpinUpFailures),           M(_SENSE_MNP_STATISTICS, wBadTargetCount),
    M(_SENSE_MNP_STATISTICS, dwPredictiveFailureErrors),
};

constexpr ConvertedMember kSenseMNPThresholds[] = {
    M(_SENSE_MNP_THRESHOLDS, wThresholdFlags),          M(_SENSE_MNP_THRESHOLDS, dwReferenceTime),
    M(_SENSE_MNP_THRESHOLDS, dwReadErrorsHard),         M(_SENSE_MNP_THRESHOLDS, dwReadErrorsRetryRecovered),
    M(_SENSE_MNP_THRESHOLDS, qwReadErrorsECCCorrected), M(_SENSE_MNP_THRESHOLDS, dwWriteErrorsHard),
    M(_SENSE_MNP_THRESHOLDS, dwWriteErrorsRetryRecovered), M(_SENSE_MNP_THRESHOLDS, qwSeekErrors),
    M(_SENSE_MNP_THRESHOLDS, dwSpinCycles),             M(_SENSE_MNP_THRESHOLDS, wSpinUpTime),
    M(_SENSE_MNP_THRESHOLDS, wPerformanceTest1),        M(_SENSE_MNP_THRESHOLDS, wPerformanceTest2),
    M(_SENSE_MNP_THRESHOLDS, wPerformanceTest3),        M(_SENSE_MNP_THRESHOLDS, wPerformanceTest4),
    M(_SENSE_MNP_THRESHOLDS, dwReallocatedSectors),     M(_SENSE_MNP_THRESHOLDS, wDRQTimeouts),
    M(_SENSE_MNP_THRESHOLDS, wOtherTimeOuts),           M(_SENSE_MNP_THRESHOLDS, wDriveRebuildCount),
    M(_SENSE_MNP_THRESHOLDS, wSpinRetries),             M(_SENSE_MNP_THRESHOLDS, wRecoversFailedRead),
    M(_SENSE_MNP_THRESHOLDS, wRecoversFailedWrite),     M(_SENSE_MNP_THRESHOLDS, wFormatErrors),
    M(_SENSE_MNP_THRESHOLDS, wSelfTestFailures),        M(_SENSE_MNP_THRESHOLDS, dwNotReadyFailures),
    M(_SENSE_MNP_THRESHOLDS, dwRemapAbortFailures),     M(_SENSE_MNP_THRESHOLDS, dwIRQDeglitchCount),
    M(_SENSE_MNP_THRESHOLDS, dwBusFaults),              M(_SENSE_MNP_THRESHOLDS, dwHotPlugCount),
    M(_SENSE_MNP_THRESHOLDS, wTrackRewriteErrors),      M(_SENSE_MNP_THRESHOLDS, wWriteErrorsAfterRemap),
    M(_SENSE_MNP_THRESHOLDS, wMediaFailures),           M(_SENSE_MNP_THRESHOLDS, wHardwareErrors),
    M(_SENSE_MNP_THRESHOLDS, wAbortedCommandFailures),  M(_SENSE_MNP_THRESHOLDS, wSpinUpFailures),
    M(_SENSE_MNP_THRESHOLDS, wBadTargetCount),          M(_SENSE_MNP_THRESHOLDS, dwMaxPredictiveFailureErrors),
};

// Every 16-bit member from wSerialNumber to wPredictiveFailureErrors.
constexpr auto kMNPParameterControl = [] {
    constexpr std::size_t first = offsetof(_MNP_PARAMETER_CONTROL, wSerialNumber);
    constexpr std::size_t last = offsetof(_MNP_PARAMETER_CONTROL, wPredictiveFailureErrors);
    std::array<ConvertedMember, (last - first) / 2 + 1> list{};
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i] = {static_cast<std::uint32_t>(first + 2 * i), 2};
    return list;
}();

constexpr ConvertedMember kRedundantControllerParameters[] = {
    M(_REDUNDANT_CONTROLLER_PARAMETERS, dwRedundantWarningCodes),
    M(_REDUNDANT_CONTROLLER_PARAMETERS, wLinked16bitIOAddress),
    M(_REDUNDANT_CONTROLLER_PARAMETERS, dwLinkedMemoryAddress),
    M(_REDUNDANT_CONTROLLER_PARAMETERS, dwLinked32bitIOAddress),
};

constexpr ConvertedMember kFailPhysicalDriveOperation[] = {M(_FAIL_PHYSICAL_DRIVE_OPERATION, wPhysicalDrive)};
constexpr ConvertedMember kFlushDisableCache[] = {M(_FLUSH_DISABLE_CACHE, wDisableFlag)};
constexpr ConvertedMember kDriveParameters[] = {M(_DRIVE_PARAMETERS, dwDriveIndex)};
constexpr ConvertedMember kSurfaceDelay[] = {M(_SURFACE_DELAY, wDelay)};
constexpr ConvertedMember kMNPDelay[] = {M(_MNP_DELAY, wDelay)};

#undef M

}  // namespace

std::span<ConvertedMember const> IdentifyControllerMembers() { return kIdentifyController; }
std::span<ConvertedMember const> PhysicalDriveStatusMembers() { return kPhysicalDriveStatus; }
std::span<ConvertedMember const> IdentifyLogicalDriveMembers() { return kIdentifyLogicalDrive; }
std::span<ConvertedMember const> LogicalDriveConfigMembers() { return kLogicalDriveConfig; }
std::span<ConvertedMember const> LogicalDriveStatusMembers() { return kLogicalDriveStatus; }
std::span<ConvertedMember const> ControllerParametersMembers() { return kControllerParameters; }
std::span<ConvertedMember const> CacheConfigStatusMembers() { return kCacheConfigStatus; }
std::span<ConvertedMember const> SenseBusParametersMembers() { return kSenseBusParameters; }
std::span<ConvertedMember const> SenseExpansionAbilityMembers() { return kSenseExpansionAbility; }
std::span<ConvertedMember const> MaintenanceOperationMembers() { return kMaintenanceOperation; }
std::span<ConvertedMember const> SurfaceStatusMembers() { return kSurfaceStatus; }
std::span<ConvertedMember const> MNPStatusMembers() { return kMNPStatus; }
std::span<ConvertedMember const> PassThroughSpecialInquiryMembers() { return kPassThroughSpecialInquiry; }
std::span<ConvertedMember const> SerialSCSIPhysicalDriveErrorLogMembers() { return kSerialSCSIPhysicalDriveErrorLog; }
std::span<ConvertedMember const> SenseMNPStatisticsMembers() { return kSenseMNPStatistics; }
std::span<ConvertedMember const> SenseMNPThresholdsMembers() { return kSenseMNPThresholds; }
std::span<ConvertedMember const> MNPParameterControlMembers() { return kMNPParameterControl; }
std::span<ConvertedMember const> RedundantControllerParametersMembers() { return kRedundantControllerParameters; }
std::span<ConvertedMember const> FailPhysicalDriveOperationMembers() { return kFailPhysicalDriveOperation; }
std::span<ConvertedMember const> FlushDisableCacheMembers() { return kFlushDisableCache; }
std::span<ConvertedMember const> DriveParametersMembers() { return kDriveParameters; }
std::span<ConvertedMember const> SurfaceDelayMembers() { return kSurfaceDelay; }
std::span<ConvertedMember const> MNPDelayMembers() { return kMNPDelay; }
