#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "command/structures/ControllerStructures.h"
#include "common/containers/CopyPtr.h"
#include "common/containers/SharedPtr.h"
#include "core/operations/Capability.h"
#include "core/operations/DeviceOperation.h"
#include "core/tree/Device.h"
#include "storage/devices/controllers/ArrayController.h"

namespace Operations {

// The controller information read: everything a RAID controller reports
// about itself (identity, firmware, modes, features, cache, parameters,
// health, reboot state) becomes attributes of its Schema::ArrayController.
// Performed on every controller in both passes of a re-enumeration (type
// modifier 15); available on every controller whatever its state.
//
// The visit reads the identify data and the feature pages once and hands
// them, unchanged, to the publishers below in a fixed order: later
// publishers read attributes that earlier ones of the same visit published.
// The publishers are members so that the diagnostic dumps and discovery can
// share the static predicates; none keeps state between visits.
class ReadArrayControllerInfo : public Schema::VisitorArrayController,
                                public Core::CapabilityPublisher,
                                public Core::DeviceOperation {
public:
    // Values of ATTR_NAME_MNP_DELAY and of the power-on prompt time-out.
    static constexpr std::uint16_t MNP_DEFAULT = 60;
    static constexpr std::uint8_t POST_PROMPT_TIMEOUT_MIN = 0;
    static constexpr std::uint8_t POST_PROMPT_TIMEOUT_DEFAULT = 15;
    static constexpr std::uint8_t POST_PROMPT_TIMEOUT_MAX = 255;

    ReadArrayControllerInfo();
    ~ReadArrayControllerInfo() override = default;

    using Core::VisitorDevice::visit;

    // Reads the controller and publishes what it reports (see the .cpp of the
    // visit for the order). Top-down pass: the result fails when the
    // identify read, or one of the subsystem, cache-status, parameters,
    // surface-status and MNP-status reads failed (the controller is then
    // marked ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR);
    // each of those is sent whatever the others answered, and a failed cache
    // status leaves ATTR_NAME_CACHE_STATUS ATTR_VALUE_CACHE_STATUS_UNKNOWN.
    // Every other command's failure only skips what needed its data. Feature
    // pages that went unread leave what they tell unknown (absent). Each
    // failure of the status reads and the feature pages is one of the
    // controller's finding failures; the visit publishes them all last as
    // failure record attributes (FailureRecords.h).
    // Bottom-up pass: firmware version, drive-type counts and reboot status
    // only; fails only when the identify read failed.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    // The visit but for the failure records it publishes last.
    Core::OperationReturn readController(Schema::ArrayController& controller);

    // The RAID levels and strip sizes of a controller in RAID mode; an empty
    // capability for any other device. Never null.
    Common::shared_ptr<Core::Capability> getCapabilityPtr(Common::shared_ptr<Core::Device> device) override;

    // OPERATION_READ_ARRAY_CONTROLLER_INFO, a read, allowed on every device
    // (no unavailable reason).
    std::string nameImpl() const override;
    int eTypeImpl() const override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // ---- Identify-data predicates (pure; any buffer, a short or empty one
    // reads as zeros) ---------------------------------------------------------

    // Bit 20 of dwYetMoreControllerFlags is set and dwFixedStructureLength
    // (unsigned) is greater than 286, the offset of dwExtraControllerFlags.
    static bool isExtraControllerFlagsValid(Common::copy_ptr<_IDENTIFY_CONTROLLER> identify);
    // The same with 268, the offset of dwEvenMoreControllerFlags.
    static bool isEvenMoreControllerFlagsValid(Common::copy_ptr<_IDENTIFY_CONTROLLER> identify);
    // The even-more flags are valid and their bit 31 is set: the controller
    // answers the sense-feature-pages command.
    static bool isSenseFeatureSupported(Common::copy_ptr<_IDENTIFY_CONTROLLER> identify);

    // Whether cache operations are supported, by the first rule that applies:
    // with feature pages, bit 2 of byte 4 of page 1/1 (false without the page
    // or for a page of length 0); else, with valid extra flags, bit 7 of
    // dwExtraControllerFlags clear; else a cache board is present.
    static bool areCacheOperationsSupported(Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                            Common::copy_ptr<_CACHE_CONFIG_STATUS> const& cacheStatus,
                                            Common::copy_ptr<_SENSE_FEATURE> const& features,
                                            bool senseFeatureSupported);

    // The read and write shares of the cache, each 0 to 100: the configured
    // shares when they add up to 100; otherwise 100 and 0 when both sizes
    // are 0 (or the total is 0); otherwise each size's share of the total
    // memory, sizes shifted by the low five bits of the shift factor in 64
    // bits, capped at 100 and rounded to a multiple of 5.
    static void GetReadWriteCachePercent(Common::copy_ptr<_CACHE_CONFIG_STATUS> const& cacheStatus,
                                         unsigned char& readPercent, unsigned char& writePercent);

    // The text of a cache-disable code (wCacheDisableCode):
    // ATTR_VALUE_CACHE_STATE_DISABLE_CODE_ and the code's reason; codes 34
    // and above give ..._UNKNOWN_OR_DEPRECATED.
    static std::string cacheDisableCodeString(unsigned short code);

    // Byte `offset` of the feature page whose header is `page` (a header
    // inside `features`, as getSenseFeaturePage returns it): 0 when the byte
    // lies outside the 512-byte buffer or `page` is null. Length tests are
    // the caller's.
    static std::uint8_t featurePageByte(Common::copy_ptr<_SENSE_FEATURE> const& features,
                                        _SENSE_FEATURE_PAGE_HEADER const* page, std::size_t offset);
    // `size` (1 to 4) little-endian bytes from `offset`, each read as above.
    static std::uint32_t featurePageValue(Common::copy_ptr<_SENSE_FEATURE> const& features,
                                          _SENSE_FEATURE_PAGE_HEADER const* page, std::size_t offset, std::size_t size);

    // ---- Publishers of the visit (controller information) ------------------

    // ATTR_NAME_FIRMWARE_VERSION (skipped when empty) and, removed first,
    // ATTR_NAME_FIRMWARE_VERSION_PENDING when non-empty.
    void publishFirmwareVersion(Schema::ArrayController& controller, std::string const& controllerName,
                                Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify);
    // ATTR_NAME_CONTROLLER_REBOOT_STATUS (a list of reasons) and
    // ATTR_NAME_CONTROLLER_COLD_REBOOT_REQUIRED, both removed first.
    void publishRebootStatus(Schema::ArrayController& controller,
                             Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify);
    // About fifty identify attributes; refreshes the controller's support
    // flags first and calls publishEncryptionInfo half-way.
    void publishIdentifyInfo(Schema::ArrayController& controller,
                             Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                             Common::copy_ptr<_SENSE_FEATURE> const& features, bool senseFeatureSupported);
    // The HBA-mode support flags, the current mode and, with an HBA flag
    // set, what the controller parameters say of the pending mode.
    void publishControllerAndHBAModeInfo(Schema::ArrayController& controller,
                                         Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                         Common::copy_ptr<_SENSE_FEATURE> const& features, bool senseFeatureSupported);
    // The minimum strip sizes, when ATTR_NAME_MIN_STRIP_SIZE_SUPPORTED holds.
    void publishMinStripSize(Schema::ArrayController& controller,
                             Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify);
    // ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS from the swapped-cable flags.
    void publishDisabledConfigInfo(Schema::ArrayController& controller,
                                   Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify);
    // ATTR_NAME_HAS_LOGICAL_DRIVE_WITH_ABNORMAL_STATE, TRUE or absent.
    void checkForAbnormalLogicalDriveStatus(Schema::ArrayController& controller,
                                            Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                            unsigned short logicalDriveCount);

    // ---- Parameters, status, out-of-band, subsystem, capability -------------

    // Port modes (with mixed mode), event-log policy, power-on prompt
    // time-out, boot volumes, connector mode, expander timing, sanitize
    // lock, drive write-cache policy, the RAID-mode policies (RAID mode
    // only) and PCIe relaxed ordering, each behind its support attribute.
    // Removes the inconsistency-notification, RAID1 write-buffering and
    // request-coalescing attributes first. Port lists: at most 8 entries
    // each, whatever count is reported; a null subsystem buffer (its read
    // failed) leaves the port modes and the mode they decide unknown
    // (removed). The text argument is not read.
    void publishParameterInfo(Core::Device& controller, Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                              Common::copy_ptr<_CONTROLLER_PARAMETERS> const& parameters,
                              Common::copy_ptr<_SUBSYSTEM_PARAMETERS> const& subsystem, std::string const& unused,
                              Common::copy_ptr<_SENSE_FEATURE> const& features, bool senseFeatureSupported);
    // The controller has transformation memory or powerless transformation.
    static bool isATransformer(Schema::ArrayController& controller);
    // Surface-analysis delay, mode and parallel scan (the counts removed
    // first); nothing with the alternate delay algorithm.
    void publishSurfaceStatusInfo(Core::Device& controller, Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                  Common::copy_ptr<_SURFACE_STATUS> const& surfaceStatus);
    // ATTR_NAME_MNP_DELAY (removed first) for software RAID or VOD
    // controllers: the reported delay, MNP_DEFAULT without logical drives.
    void publishMNPStatusInfo(Core::Device& controller, Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                              Common::copy_ptr<_MNP_STATUS> const& mnpStatus);
    // Out-of-band messaging interface, I2C and MCTP settings, each read when
    // supported (I2C also on every Kesh controller) against one result of
    // its own: the first failed read stops the later ones.
    void publishOOBInfo(Schema::ArrayController& controller);
    // Port name, serial numbers, revisions, driver version, port counts (as
    // reported; their sum in full), temperatures and backup power type (by
    // family; reads the cache status against a result of its own) and the
    // connection modes the ports support.
    void publishSubsystemSystemInfo(Schema::ArrayController& controller,
                                    Common::copy_ptr<_SUBSYSTEM_PARAMETERS> const& subsystem);
    // The RAID levels of the controller serving `device` and their strip
    // sizes; an empty capability without one.
    static Common::shared_ptr<Core::Capability> getRaidCapabilityPtr(Common::shared_ptr<Core::Device> device);
    // Adds `level` below the RAID class with the strip sizes from the
    // minimum (0 counts as 16 blocks), doubling up to the maximum, in blocks
    // and in KiB; the size whose text is `defaultStripSize` is the default.
    static void publishStripInfo(Common::shared_ptr<Core::Capability>& raidClass, std::string const& level,
                                 unsigned short minimumStripSize, unsigned short maximumStripSize,
                                 std::string const& defaultStripSize);

    // ---- Features, encryption, cache, backup power, drive counts ------------
    void publishControllerFeatureInfo(Schema::ArrayController& controller,
                                      Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                      Common::copy_ptr<_SENSE_FEATURE> const& features, bool senseFeatureSupported);
    void publishEncryptionInfo(Schema::ArrayController& controller,
                               Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                               Common::copy_ptr<_SENSE_FEATURE> const& features, bool senseFeatureSupported);
    // Counts of the arrays, logical drives (by type, encryption, caching) and
    // physical drives (by role) below the controller, from their attributes
    // and data-drive associations; every count is removed first and
    // published again (the encryption drive count only with encryption
    // enabled; the cache-array error only for two or more cache arrays; the
    // count of drives whose role is unknown only when there are some; the
    // cached logical drives' count only when every counted logical drive's
    // accelerator is known; none of the array and logical drive counts, nor
    // the encryption drive count, while a logical drive's configuration went
    // unread, LogicalDriveScan::configurationUnread); then the SSD caching
    // battery warning. Sends no command.
    void publishDriveTypeCounts(Schema::ArrayController& controller);
    // The cache module from a good cache status read: board, disabled flag
    // and code, cache status and state (may mark the controller not OK),
    // batteries, module width and rate (with subsystem data), firmware cache
    // flags, overridden memory; sizes and ratios through publishCacheSizeInfo
    // when cache operations are usable or the cache is split. Removes the
    // sizes, ratio and battery attributes first.
    void publishAcceleratorInfo(Schema::ArrayController& controller,
                                Common::copy_ptr<_CACHE_CONFIG_STATUS> const& cacheStatus,
                                Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                Common::copy_ptr<_SUBSYSTEM_PARAMETERS> const& subsystem,
                                Common::copy_ptr<_SENSE_FEATURE> const& features, bool senseFeatureSupported);
    // Cache sizes (blocks and KiB, scaled in 64 bits), battery backing,
    // parity errors, transformation cache, surface-analysis firmware flag;
    // then the ratios (not for the two WOLDAX models) and, with a published
    // non-zero total of a cache partly battery backed, the largest write
    // share. Nothing outside RAID mode unless the controller transforms
    // without power.
    void publishCacheSizeInfo(Schema::ArrayController& controller,
                              Common::copy_ptr<_CACHE_CONFIG_STATUS> const& cacheStatus,
                              Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                              Common::copy_ptr<_SENSE_FEATURE> const& features, bool senseFeatureSupported,
                              bool splitCache);
    // The default, current and (removed first) overridden read/write ratios.
    void publishCacheRatioInfo(Core::Device& controller, Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                               Common::copy_ptr<_CACHE_CONFIG_STATUS> const& cacheStatus);
    // Backup power and green backup: removed first, stored only when the
    // controller announces backup-power status support.
    void publishGreenBackupInfo(Core::Device& controller, Common::copy_ptr<_CACHE_CONFIG_STATUS> const& cacheStatus);

    // The feature-page publishers, in the order publishControllerFeatureInfo
    // calls them; each reads its page(s) or, without feature pages, its
    // identify-data fallback.
    void publishCacheInfo(Schema::ArrayController& controller, Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                          Common::copy_ptr<_SENSE_FEATURE> const& features, bool senseFeatureSupported);
    void publishLUCacheSupport(Schema::ArrayController& controller,
                               Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                               Common::copy_ptr<_SENSE_FEATURE> const& features, bool senseFeatureSupported);
    void publishSoftwareRAIDInfo(Schema::ArrayController& controller,
                                 Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                 Common::copy_ptr<_SENSE_FEATURE> const& features, bool senseFeatureSupported);
    void publishRAIDSupport(Schema::ArrayController& controller, Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                            Common::copy_ptr<_SENSE_FEATURE> const& features, bool senseFeatureSupported);
    void publishControllerBackupInfo(Schema::ArrayController& controller,
                                     Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                     Common::copy_ptr<_SENSE_FEATURE> const& features, bool senseFeatureSupported);
    void publishControllerConnectivityInfo(Schema::ArrayController& controller,
                                           Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                           Common::copy_ptr<_SENSE_FEATURE> const& features,
                                           bool senseFeatureSupported);
    void publishControllerIOInfo(Schema::ArrayController& controller,
                                 Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                 Common::copy_ptr<_SENSE_FEATURE> const& features, bool senseFeatureSupported);
    void publishPowerMode(Schema::ArrayController& controller, Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                          Common::copy_ptr<_SENSE_FEATURE> const& features, bool senseFeatureSupported);
    void publishKlombarInfo(Schema::ArrayController& controller, Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                            Common::copy_ptr<_SENSE_FEATURE> const& features, bool senseFeatureSupported);
    void publishPhysicalDriveInfo(Schema::ArrayController& controller,
                                  Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                  Common::copy_ptr<_SENSE_FEATURE> const& features, bool senseFeatureSupported);
    void publishBackgroundInfo(Schema::ArrayController& controller,
                               Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                               Common::copy_ptr<_SENSE_FEATURE> const& features, bool senseFeatureSupported);
    void publishControllerMiscInfo(Schema::ArrayController& controller,
                                   Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                   Common::copy_ptr<_SENSE_FEATURE> const& features, bool senseFeatureSupported);
    void publishCommandInfo(Schema::ArrayController& controller, Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                            Common::copy_ptr<_SENSE_FEATURE> const& features, bool senseFeatureSupported);
    void publishOOBSupport(Schema::ArrayController& controller, Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                           Common::copy_ptr<_SENSE_FEATURE> const& features, bool senseFeatureSupported);
    void publishIdentifyControllerSupportInfo(Schema::ArrayController& controller,
                                              Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                              Common::copy_ptr<_SENSE_FEATURE> const& features,
                                              bool senseFeatureSupported);
    void publishControllerParamsInfo(Schema::ArrayController& controller,
                                     Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                     Common::copy_ptr<_SENSE_FEATURE> const& features, bool senseFeatureSupported);
    void publishOFAStatusInfo(Schema::ArrayController& controller,
                              Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                              Common::copy_ptr<_SENSE_FEATURE> const& features, bool senseFeatureSupported);
    void publishNVMEInfo(Schema::ArrayController& controller, Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                         Common::copy_ptr<_SENSE_FEATURE> const& features, bool senseFeatureSupported);
    void publishBackplaneDiscoveryProtocolInfo(Schema::ArrayController& controller,
                                               Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                               Common::copy_ptr<_SENSE_FEATURE> const& features,
                                               bool senseFeatureSupported);
    void publishManufacturingDataInfo(Schema::ArrayController& controller,
                                      Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                      Common::copy_ptr<_SENSE_FEATURE> const& features, bool senseFeatureSupported);
    void publishManagedSEDInfo(Schema::ArrayController& controller,
                               Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                               Common::copy_ptr<_SENSE_FEATURE> const& features, bool senseFeatureSupported);
    void publishSPDMInfo(Schema::ArrayController& controller, Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                         Common::copy_ptr<_SENSE_FEATURE> const& features, bool senseFeatureSupported);
};

} // namespace Operations

// The marketing name that says no specific name is known.
inline constexpr char DEFAULT_CONTROLLER_MARKETING_NAME[] = "Vela Array";

// The one-line product name shown for a controller device (never null),
// trimmed: the name listed for its ATTR_NAME_CONTROLLER_NAME (possibly
// empty); for a name not listed, vendor id, family id and product id joined
// by blanks when the device has a vendor id; otherwise
// DEFAULT_CONTROLLER_MARKETING_NAME. Reads attributes only.
std::string ArrayControllerMarketingNameFor(Core::Device* device);

// The drive write-cache policy that `name` (a policy attribute name) reads
// from the six policy bytes.
std::string DecodeDWCPolicy(std::string const& name, unsigned char const* policy);
