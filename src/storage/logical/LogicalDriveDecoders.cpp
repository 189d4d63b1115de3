// The logical drive's value decoders: raw codes of the controller's logical
// drive structures to attribute value texts. Each table is indexed by the
// code; codes past its end take the decoder's default.

#include "storage/devices/logical/LogicalDrive.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"

namespace Schema {

namespace LD = Interface::StorageMod::LogicalDrive;

namespace {

template <std::size_t N>
std::string lookUpLogicalDrive(char const* const (&table)[N], unsigned int code, char const* fallback)
{
    return code < N ? table[code] : fallback;
}

} // namespace

std::string LogicalDrive::dataDistributionMode(unsigned char const& code)
{
    static char const* const modes[] = {
        LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_OS_MAPPING,
        LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_DIRECT_MAPPING,
        LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_MULTIPLE_BLOCK_INTERLEAVE_MAPPING,
        LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_BLOCK_INTERLEAVE_MAPPING,
        LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_DUAL_PARITY_BLOCK_INTERLEAVE_MAPPING,
        LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_DUAL_PARITY_MULTI_BLOCK_INTERLEAVE_MAPPING,
        LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_MIXED_DRIVE_CAPACITY_MAPPING,
        LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_MULTIPLE_PARITY_GROUP_MAPPING,
        LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_UNKNOWN,
        LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_UNKNOWN,
        LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_DUAL_PARITY_GROUP_INTERLEAVE_MAPPING,
    };
    return lookUpLogicalDrive(modes, code, LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_UNKNOWN);
}

std::string LogicalDrive::expandFailureReason(unsigned char const& code)
{
    switch (code) {
    case 0x00:
        return LD::ATTR_VALUE_EXPAND_FAILURE_REASON_SUCCESS;
    case 0x81:
        return LD::ATTR_VALUE_EXPAND_FAILURE_REASON_CACHE_BOARD_MISSING;
    case 0x82:
        return LD::ATTR_VALUE_EXPAND_FAILURE_REASON_PROGRESS_DATA_INVALID;
    case 0x83:
        return LD::ATTR_VALUE_EXPAND_FAILURE_REASON_FATAL_ERROR;
    case 0x84:
        return LD::ATTR_VALUE_EXPAND_FAILURE_REASON_SET_CONFIG_ISSUED;
    case 0x85:
        return LD::ATTR_VALUE_EXPAND_FAILURE_REASON_FATAL_CACHE_ERROR;
    default:
        return LD::ATTR_VALUE_EXPAND_FAILURE_REASON_ANY;
    }
}

std::string LogicalDrive::transformationCapabilityStatus(unsigned char const& code)
{
    static char const* const statuses[] = {
        LD::ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_OK,
        LD::ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_DRIVE_NOT_CONFIGURED,
        LD::ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_DRIVE_FAILED,
        LD::ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_NO_RESERVED_SECTORS,
    };
    return lookUpLogicalDrive(statuses, code, LD::ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_OK);
}

std::string LogicalDrive::volumeStatus(Common::copy_ptr<_LOGICAL_DRIVE_STATUS> const& status)
{
    static char const* const statuses[] = {
        LD::ATTR_VALUE_STATUS_OK,
        LD::ATTR_VALUE_STATUS_FAILED,
        LD::ATTR_VALUE_STATUS_NOT_CONFIGURED,
        LD::ATTR_VALUE_STATUS_INTERIM_RECOVERY,
        LD::ATTR_VALUE_STATUS_READY_FOR_RECOVERY,
        LD::ATTR_VALUE_STATUS_RECOVERING,
        LD::ATTR_VALUE_STATUS_WRONG_DRIVE_REPLACED,
        LD::ATTR_VALUE_STATUS_DRIVE_IMPROPERLY_CONNECTED,
        LD::ATTR_VALUE_STATUS_HARDWARE_IS_OVERHEATING,
        LD::ATTR_VALUE_STATUS_HARDWARE_HAS_OVERHEATED,
        LD::ATTR_VALUE_STATUS_EXPANDING,
        LD::ATTR_VALUE_STATUS_NOT_YET_AVAILABLE,
        LD::ATTR_VALUE_STATUS_QUEUED_FOR_EXPANSION,
        LD::ATTR_VALUE_STATUS_DISABLED_FROM_SCSI_ID_CONFLICT,
        LD::ATTR_VALUE_STATUS_EJECTED,
        LD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS,
        LD::ATTR_VALUE_STATUS_UNKNOWN,
        LD::ATTR_VALUE_STATUS_UNKNOWN,
        LD::ATTR_VALUE_STATUS_RPI_IN_PROGRESS,
        LD::ATTR_VALUE_STATUS_RPI_QUEUED,
        LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY,
        LD::ATTR_VALUE_STATUS_PLAINTEXT_VOLUME_REJECTED_IN_ENCRYPTING_MODE,
        LD::ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION,
        LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING,
        LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_ENCRYPTION_OFF,
        LD::ATTR_VALUE_STATUS_VOLUME_ENCODE_REQUESTED,
        LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEY_REQUESTED,
        LD::ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER,
        LD::ATTR_VALUE_STATUS_SED_LOCKED,
        LD::ATTR_VALUE_STATUS_SED_QUAL_IN_PROGRESS,
        LD::ATTR_VALUE_STATUS_SED_QUAL_FAILED,
        LD::ATTR_VALUE_STATUS_MANAGED_SED_LOCKED,
    };
    constexpr unsigned char eraseInProgress = 0x80;
    unsigned char const unitStatus = status->bUnitStatus;
    if (unitStatus == 0 && (status->bUnitFlags & eraseInProgress) != 0) {
        return LD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS;
    }
    return lookUpLogicalDrive(statuses, unitStatus, LD::ATTR_VALUE_STATUS_UNKNOWN);
}

std::string LogicalDrive::faultTolerance(unsigned char const& mode, unsigned char const& distribution,
                                         unsigned short const& consumed)
{
    constexpr unsigned char parityInterleave = 2; // one parity group
    switch (mode) {
    case 0:
        return LD::ATTR_VALUE_RAID_0;
    case 1:
        return LD::ATTR_VALUE_RAID_4;
    case 2:
        return consumed == 1 ? LD::ATTR_VALUE_RAID_1 : LD::ATTR_VALUE_RAID_10;
    case 3:
        return distribution == parityInterleave ? LD::ATTR_VALUE_RAID_5 : LD::ATTR_VALUE_RAID_50;
    case 4:
        return LD::ATTR_VALUE_RAID_51;
    case 5:
        return distribution == parityInterleave ? LD::ATTR_VALUE_RAID_6 : LD::ATTR_VALUE_RAID_60;
    case 6:
        if (distribution != parityInterleave) {
            return std::string();
        }
        return consumed <= 2 ? LD::ATTR_VALUE_RAID_1ADM : LD::ATTR_VALUE_RAID_10ADM;
    default:
        return std::string();
    }
}

} // namespace Schema
