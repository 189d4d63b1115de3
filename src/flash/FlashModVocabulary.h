#pragma once

#include "core/attributes/NamedText.h"

// The flash module's attribute names, values and operation names, grouped by
// the device class whose operations use them. Every constant's text equals
// its own name, so a name that several holders list is one and the same
// attribute. Each holder also lists its members in MEMBERS, in the order
// declared.
//
// Attribute names the flash operations share with other modules keep their
// home there (status and failure reasons, capability constants, controller
// attributes).

#define DRAVIX_FLASH_MEMBER_TEXT(identifier) identifier,

#define DRAVIX_FLASH_ARRAY_CONTROLLER_NAMES(X)                                                                   \
    X(ATTR_NAME_BACKGROUND_ACTIVITY_STATE)                                                                       \
    X(ATTR_NAME_BUFFER_ADDRESS)                                                                                  \
    X(ATTR_NAME_BUFFER_SIZE)                                                                                     \
    X(ATTR_NAME_CMD)                                                                                             \
    X(ATTR_NAME_FIRMWARE_FILE_NAME)                                                                              \
    X(ATTR_NAME_OFA_INITIATE_DELAY)                                                                              \
    X(ATTR_NAME_TOFU)                                                                                            \
    X(ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_DISABLE)                                                              \
    X(ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_ENABLE)                                                               \
    X(ATTR_VALUE_CMD_OFA_ABORT)                                                                                  \
    X(ATTR_VALUE_CMD_OFA_INITIATE)                                                                               \
    X(ATTR_VALUE_CMD_OFA_SOFT_RESET)                                                                             \
    X(ATTR_VALUE_CMD_OFA_VALIDATE)                                                                               \
    X(ATTR_VALUE_CMD_SIMPLE_FLASH)                                                                               \
    X(ATTR_VALUE_OPERATION_FAILURE_REASON_OFA_RUNNING)                                                           \
    X(ATTR_VALUE_TOFU_DISABLE)                                                                                   \
    X(ATTR_VALUE_TOFU_ENABLE)                                                                                    \
    X(OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE)                                                           \
    X(OPERATION_WRITE_FLASH_SEP_FIRMWARE)                                                                        \
    X(OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE)                                                             \
    X(OPERATION_WRITE_SOFT_RESET_ARRAY_CONTROLLER)                                                               \
    X(OPERATION_WRITE_TOGGLE_ACTIVE_ROM_IMAGE)

#define DRAVIX_FLASH_DRIVE_VELA_CARRIER_NAMES(X)                                                                 \
    X(ATTR_NAME_BUFFER_ADDRESS)                                                                                  \
    X(ATTR_NAME_BUFFER_SIZE)                                                                                     \
    X(ATTR_NAME_FIRMWARE_FILE_NAME)                                                                              \
    X(OPERATION_WRITE_FLASH_DRIVE_VELA_CARRIER)

#define DRAVIX_FLASH_FBWC_NAMES(X)                                                                               \
    X(ATTR_NAME_BUFFER_ADDRESS)                                                                                  \
    X(ATTR_NAME_BUFFER_SIZE)                                                                                     \
    X(ATTR_NAME_FIRMWARE_FILE_NAME)                                                                              \
    X(OPERATION_WRITE_FLASH_FBWC)

#define DRAVIX_FLASH_NVRAM_NAMES(X)                                                                              \
    X(ATTR_NAME_BMIC_I2C_ID)                                                                                     \
    X(ATTR_NAME_BUFFER_ADDRESS)                                                                                  \
    X(ATTR_NAME_BUFFER_SIZE)                                                                                     \
    X(ATTR_NAME_FIRMWARE_FILE_NAME)                                                                              \
    X(ATTR_NAME_OUTPUT_FILE_NAME)                                                                                \
    X(OPERATION_READ_NVRAM)                                                                                      \
    X(OPERATION_WRITE_FLASH_NVRAM)

#define DRAVIX_FLASH_OPERATION_RETURN_NAMES(X)                                                                   \
    X(ATTR_NAME_ADDITIONAL_STATUS)                                                                               \
    X(ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR)

#define DRAVIX_FLASH_PHYSICAL_DRIVE_NAMES(X)                                                                     \
    X(ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_SUBCOMMAND)                                                      \
    X(ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_TRANSFER_SIZE)                                                   \
    X(ATTR_NAME_BUFFER_ADDRESS)                                                                                  \
    X(ATTR_NAME_BUFFER_SIZE)                                                                                     \
    X(ATTR_NAME_NVME_FIRMWARE_COMMIT_ACTION)                                                                     \
    X(ATTR_NAME_NVME_FIRMWARE_SLOT)                                                                              \
    X(ATTR_NAME_NVME_RESET_REQUIRED_TO_ACTIVATE_FW)                                                              \
    X(ATTR_NAME_SCSI_WRITE_BUFFER_MODE)                                                                          \
    X(ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE)                                                                        \
    X(ATTR_VALUE_NVME_FIRMWARE_COMMIT_ACTION_ACTIVATE)                                                           \
    X(ATTR_VALUE_NVME_FIRMWARE_COMMIT_ACTION_ACTIVATE_ON_RESET)                                                  \
    X(ATTR_VALUE_NVME_FIRMWARE_COMMIT_ACTION_ACTIVATE_WITHOUT_RESET)                                             \
    X(ATTR_VALUE_NVME_FIRMWARE_COMMIT_ACTION_REPLACE_ACTIVATE)                                                   \
    X(ATTR_VALUE_NVME_FIRMWARE_COMMIT_ACTION_REPLACE_ACTIVATE_ON_RESET)                                          \
    X(ATTR_VALUE_NVME_FIRMWARE_COMMIT_ACTION_REPLACE_NO_ACTIVATE)                                                \
    X(ATTR_VALUE_NVME_RESET_REQUIRED_TO_ACTIVATE_FW_CONVENTIONAL)                                                \
    X(ATTR_VALUE_NVME_RESET_REQUIRED_TO_ACTIVATE_FW_NONE)                                                        \
    X(ATTR_VALUE_NVME_RESET_REQUIRED_TO_ACTIVATE_FW_NVM_SUBSYSTEM)                                               \
    X(ATTR_VALUE_NVME_RESET_REQUIRED_TO_ACTIVATE_FW_RESET)                                                       \
    X(OPERATION_PHYSICAL_DRIVE_WRITE_DEFERRED_UPDATE)                                                            \
    X(OPERATION_SENSE_DEFERRED_UPDATE_STATUS)                                                                    \
    X(OPERATION_WRITE_FLASH_PHYSICAL_DRIVE)

#define DRAVIX_FLASH_SEP_NAMES(X)                                                                                \
    X(ATTR_NAME_BACKGROUND_ACTIVITY_STATE)                                                                       \
    X(ATTR_NAME_BUFFER_ADDRESS)                                                                                  \
    X(ATTR_NAME_BUFFER_SIZE)                                                                                     \
    X(ATTR_NAME_DISABLE_HOTPLUG_EVENTS)                                                                          \
    X(ATTR_NAME_FIRMWARE_FILE_NAME)                                                                              \
    X(ATTR_NAME_FLASH_TYPE)                                                                                      \
    X(ATTR_NAME_MAX_SEPS_PARALLEL_FLASHABLE)                                                                     \
    X(ATTR_NAME_RESCAN_DELAY)                                                                                    \
    X(ATTR_NAME_RESET_SEP)                                                                                       \
    X(ATTR_NAME_SCSI_WRITE_BUFFER_ID)                                                                            \
    X(ATTR_NAME_SCSI_WRITE_BUFFER_MODE)                                                                          \
    X(ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE)                                                                        \
    X(ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_DISABLE)                                                              \
    X(ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_ENABLE)                                                               \
    X(ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_FALSE)                                                                   \
    X(ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_TRUE)                                                                    \
    X(ATTR_VALUE_FLASH_TYPE_PARALLEL)                                                                            \
    X(ATTR_VALUE_FLASH_TYPE_SERIAL)                                                                              \
    X(ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_ARGUMENT_COMBINATION)                                          \
    X(ATTR_VALUE_RESET_SEP_FALSE)                                                                                \
    X(ATTR_VALUE_RESET_SEP_TRUE)                                                                                 \
    X(OPERATION_WRITE_FLASH_SEP_FIRMWARE)                                                                        \
    X(OPERATION_WRITE_FLASH_SES_FIRMWARE)                                                                        \
    X(OPERATION_WRITE_RESET_SEP)                                                                                 \
    X(OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE)

#define DRAVIX_FLASH_STORAGE_ENCLOSURE_NAMES(X)                                                                  \
    X(ATTR_NAME_BUFFER_ADDRESS)                                                                                  \
    X(ATTR_NAME_BUFFER_SIZE)                                                                                     \
    X(OPERATION_WRITE_FLASH_BACKPLANE_PIC)

#define DRAVIX_FLASH_TAPE_DRIVE_NAMES(X)                                                                         \
    X(ATTR_NAME_BUFFER_ADDRESS)                                                                                  \
    X(ATTR_NAME_BUFFER_SIZE)                                                                                     \
    X(ATTR_NAME_SCSI_WRITE_BUFFER_ID)                                                                            \
    X(ATTR_NAME_SCSI_WRITE_BUFFER_MODE)                                                                          \
    X(ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE)                                                                        \
    X(OPERATION_WRITE_FLASH_TAPE_DRIVE)

#define DRAVIX_FLASH_UNAVAILABLE_OPERATION_REASON_NAMES(X)                                                       \
    X(ATTR_NAME_ABORT_FAILURE_REASON)                                                                            \
    X(ATTR_NAME_VALIDATE_FAILURE_REASON)                                                                         \
    X(ATTR_VALUE_ABORT_FAILURE_REASON_CANNOT_ABORT)                                                              \
    X(ATTR_VALUE_ABORT_FAILURE_REASON_OFA_NOT_ENABLED)                                                           \
    X(ATTR_VALUE_ABORT_FAILURE_REASON_OFA_NOT_RUNNING)                                                           \
    X(ATTR_VALUE_OPERATION_FAILURE_REASON_FILE_READ_ERROR)                                                       \
    X(ATTR_VALUE_UNAVAILABLE_REASON_CARRIER_AUTHENTICATION_STATUS_NOT_OK)                                        \
    X(ATTR_VALUE_UNAVAILABLE_REASON_DDFF_VERSION_NOT_AVAILABLE)                                                  \
    X(ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_TYPE_HBA)                                                              \
    X(ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_TYPE_NOT_SUPPORTED_BY_DDFF)                                            \
    X(ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_TYPE_UNAVAILABLE)                                                      \
    X(ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_FW_LOCKED)                                                        \
    X(ATTR_VALUE_UNAVAILABLE_REASON_FW_REVISION_LENGTH_NOT_SUPPORTED_BY_DDFF)                                    \
    X(ATTR_VALUE_UNAVAILABLE_REASON_NVRAM_NOT_FOUND)                                                             \
    X(ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_APPLICABLE)                                                    \
    X(ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_SUPPORTED)                                                     \
    X(ATTR_VALUE_UNAVAILABLE_REASON_PHYSICAL_DRIVES_ATTACHED)                                                    \
    X(ATTR_VALUE_UNAVAILABLE_REASON_PHYSICAL_DRIVE_SED_LOCKED)                                                   \
    X(ATTR_VALUE_UNAVAILABLE_REASON_RECOVERY_ROM_NOT_SUPPORTED)                                                  \
    X(ATTR_VALUE_UNAVAILABLE_REASON_SEP_CANNOT_BE_RESET)                                                         \
    X(ATTR_VALUE_UNAVAILABLE_REASON_SEP_NOT_FLASHABLE)                                                           \
    X(ATTR_VALUE_UNAVAILABLE_REASON_WRITE_CACHE_NOT_INSTALLED)                                                   \
    X(ATTR_VALUE_UNAVAILABLE_REASON_WRITE_CACHE_NOT_SUPPORTED)                                                   \
    X(ATTR_VALUE_VALIDATE_FAILURE_REASON_COMPONENT_REQUIRES_REBOOT)                                              \
    X(ATTR_VALUE_VALIDATE_FAILURE_REASON_DRIVER_NOT_LOADED)                                                      \
    X(ATTR_VALUE_VALIDATE_FAILURE_REASON_INCOMPATIBLE_HEADER_VERSION)                                            \
    X(ATTR_VALUE_VALIDATE_FAILURE_REASON_INVALID_HEADER)                                                         \
    X(ATTR_VALUE_VALIDATE_FAILURE_REASON_NOT_CAPABLE)                                                            \
    X(ATTR_VALUE_VALIDATE_FAILURE_REASON_OFA_FAILED_INIT)                                                        \
    X(ATTR_VALUE_VALIDATE_FAILURE_REASON_OFA_INCOMPATIBLE)                                                       \
    X(ATTR_VALUE_VALIDATE_FAILURE_REASON_OFA_NOT_ENABLED)                                                        \
    X(ATTR_VALUE_VALIDATE_FAILURE_REASON_OFA_NOT_RUNNING)                                                        \
    X(ATTR_VALUE_VALIDATE_FAILURE_REASON_OFA_NOT_SUPPORTED)                                                      \
    X(ATTR_VALUE_VALIDATE_FAILURE_REASON_OFA_RUNNING)                                                            \
    X(ATTR_VALUE_VALIDATE_FAILURE_REASON_OFA_UNDEFINED)                                                          \
    X(ATTR_VALUE_VALIDATE_FAILURE_REASON_PROHIBITED_CONTROLLER_STATE)                                            \
    X(ATTR_VALUE_VALIDATE_FAILURE_REASON_UNINTERRUPTIBLE_PROCESS)                                                \
    X(ATTR_VALUE_VALIDATE_FAILURE_REASON_UNSUPPORTED_FEATURE)                                                    \
    X(ATTR_VALUE_VALIDATE_FAILURE_REASON_UNSUPPORTED_LOGICAL_CONFIG)                                             \
    X(ATTR_VALUE_VALIDATE_FAILURE_REASON_UNSUPPORTED_PHYSICAL_CONFIG)

// One holder: its constants, then MEMBERS listing them.
#define DRAVIX_FLASH_HOLDER(holder, names)                                                                       \
    namespace holder {                                                                                           \
    names(DRAVIX_NAMED_TEXT) inline constexpr char const* MEMBERS[] = {names(DRAVIX_FLASH_MEMBER_TEXT)};         \
    }

namespace Interface::FlashMod {

DRAVIX_FLASH_HOLDER(ArrayController, DRAVIX_FLASH_ARRAY_CONTROLLER_NAMES)
DRAVIX_FLASH_HOLDER(DriveVelaCarrier, DRAVIX_FLASH_DRIVE_VELA_CARRIER_NAMES)
DRAVIX_FLASH_HOLDER(FBWC, DRAVIX_FLASH_FBWC_NAMES)
DRAVIX_FLASH_HOLDER(NVRAM, DRAVIX_FLASH_NVRAM_NAMES)
DRAVIX_FLASH_HOLDER(OperationReturn, DRAVIX_FLASH_OPERATION_RETURN_NAMES)
DRAVIX_FLASH_HOLDER(PhysicalDrive, DRAVIX_FLASH_PHYSICAL_DRIVE_NAMES)
DRAVIX_FLASH_HOLDER(SEP, DRAVIX_FLASH_SEP_NAMES)
DRAVIX_FLASH_HOLDER(StorageEnclosure, DRAVIX_FLASH_STORAGE_ENCLOSURE_NAMES)
DRAVIX_FLASH_HOLDER(TapeDrive, DRAVIX_FLASH_TAPE_DRIVE_NAMES)
DRAVIX_FLASH_HOLDER(UnavailableOperationReason, DRAVIX_FLASH_UNAVAILABLE_OPERATION_REASON_NAMES)

} // namespace Interface::FlashMod
