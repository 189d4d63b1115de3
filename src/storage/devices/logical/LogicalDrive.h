#pragma once

#include <cstdint>
#include <string>

#include "command/block/ConcreteLogicalIODevice.h"
#include "command/controller/BMICForwardDevice.h"
#include "command/scsi/ConcreteSCSIDevice.h"
#include "command/structures/ControllerStructures.h"
#include "common/containers/CloneableInherit.h"
#include "common/containers/CopyPtr.h"
#include "common/containers/SharedPtr.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "core/operations/OperationReturn.h"
#include "core/tree/DeviceComposite.h"
#include "storage/devices/Visitor.h"


namespace Schema {

class LogicalDrive;
using VisitorLogicalDrive = Visitor<LogicalDrive>;

// One logical drive (volume) configured on a RAID controller; a child of its
// array, identity "<storage system's identity>,LD:<number>". Everything it
// knows is held as attributes. Controller commands addressed to it go to its
// parent and on to the controller; SCSI commands and block reads and writes
// go to the operating system's device named in its device record. Besides the device it carries the value
// decoders of the controller's logical drive structures, the RAID geometry
// rules, the split-mirror sibling test, and the deletion and boot-block
// preparation services (static members).
class LogicalDrive
    : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, LogicalDrive>,
      public BMICForwardDevice,
      public ConcreteSCSIDevice,
      public ConcreteLogicalIODevice,
      public DeviceOperationRegistry<LogicalDrive> {
public:
    using DevicePtr = Common::shared_ptr<Core::Device>;

    // Blocks reachable with 32 (63) sectors per track, 255 heads and 65535
    // cylinders; the largest cylinder count; the largest 32-bit block count.
    static constexpr std::uint64_t MAX_BOOT_BOUNDARY_32 = 534765600ULL;
    static constexpr std::uint64_t MAX_BOOT_BOUNDARY_63 = 1052819775ULL;
    static constexpr std::uint16_t MAX_CYLINDERS = 0xFFFF;
    static constexpr std::uint64_t MAX_LOGICAL_DRIVE_BOUNDARY = 0xFFFFFFFFULL;

    // The drive `number`, addressed by the operating system's device record
    // `deviceInfo`. Publishes ATTR_NAME_TYPE, then ATTR_NAME_DRIVE_NUMBER as
    // unsigned decimal text. Sends nothing.
    LogicalDrive(unsigned short const& number, std::string const& deviceInfo);
    LogicalDrive(LogicalDrive const& other) = default;
    ~LogicalDrive() override = default;

    // The device record the drive was made with.
    std::string deviceInfo() const { return ConcreteSCSIDevice::handle(); }

    // ATTR_NAME_DRIVE_NUMBER (respectively ATTR_NAME_BLOCK_SIZE) read as a
    // decimal 16-bit number; 0 when absent or not numeric.
    unsigned short logicalDriveNumber() const;
    unsigned short logicalDriveBlockSize() const;

    // The first device of the drive's ASSOCIATION_STORAGE_VOLUME_DEVICE
    // association has ATTR_NAME_VOLUME_IN_USE true; false without one.
    bool isLogicalDriveInUse() const;

    // The drive's status is usable: false for a null drive and for the
    // failed, not-configured, wrong-drive-replaced, not-yet-available,
    // improperly-connected, ejected, erase-in-progress and RPI-in-progress
    // states; true for any other text, an absent status included.
    static bool IsStatusOK(LogicalDrive const* drive);

    // The status is one of the self-encrypting-drive lock or qualification
    // states.
    bool hasBadSEDStatus() const;

    // Appends the state to the ATTR_NAME_STATE list (a list value is started
    // when the attribute is absent or holds anything but a list); no
    // duplicate test.
    void AddState(std::string const& state);

    // Where user data starts on each physical drive and how many blocks each
    // contributes, from the configuration; the 64-bit fields replace a 32-bit
    // field holding FFFFFFFFh when the controller above `device` supports
    // physical drives beyond 2 TiB.
    static void ReadDataOffsetAndBlocksPerDrive(Core::Device& device,
                                                Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> const& config,
                                                std::uint64_t& dataOffset, std::uint64_t& blocksPerDrive);

    // Value decoders: each maps a raw controller code to its attribute value
    // text; a code outside its table gives the table's default (never an
    // error).
    static std::string dataDistributionMode(unsigned char const& code);
    static std::string expandFailureReason(unsigned char const& code);
    static std::string transformationCapabilityStatus(unsigned char const& code);
    // From bUnitStatus; an OK unit whose bUnitFlags has bit 7 set is erasing.
    static std::string volumeStatus(Common::copy_ptr<_LOGICAL_DRIVE_STATUS> const& status);
    // The RAID level text from the low byte of the fault tolerance mode, the
    // data distribution mode and the drives consumed; "" when undecodable.
    static std::string faultTolerance(unsigned char const& mode, unsigned char const& distribution,
                                      unsigned short const& consumed);

    // Geometry rules. Levels are the RAID value texts; any other text is an
    // unknown level. Arithmetic on counts is unsigned 16-bit (wrapping).

    // Whether `count` drives in `groups` parity groups make a valid drive of
    // the level; writes the data-drive count to `dataDrives` as the level's
    // rule says (for some levels even when invalid, for some only when valid,
    // for unknown levels and RAID 1E never).
    static bool isDriveCountValidFor(std::string const& raidLevel, unsigned short count, unsigned short groups,
                                     unsigned short& dataDrives);
    // The data-drive count of isDriveCountValidFor, 0 when none is written.
    static unsigned short CalcTransformationStripeMultiplier(unsigned short count, std::string raidLevel,
                                                             unsigned short groups);
    // The drives one full stripe spans.
    static unsigned int CalcFullStripeMultiplier(unsigned short count, std::string raidLevel, unsigned short groups);
    // The data drives of a full stripe (signed: RAID 5 without drives is -1).
    static std::int64_t CalcUserFullStripeMultiplier(unsigned short count, std::string raidLevel,
                                                     unsigned short groups);
    // The same after filling the defaults from the drive: a count of 0 from
    // the parent array's data drives, an empty level from ATTR_NAME_RAID, a
    // group count of FFFFh from ATTR_NAME_PARITY_GROUP_COUNT (0 when absent).
    unsigned short GetTransformationStripeMultiplier(unsigned short count, std::string raidLevel,
                                                     unsigned short groups) const;
    unsigned int GetFullStripeMultiplier(unsigned short count, std::string raidLevel, unsigned short groups) const;
    std::int64_t GetUserFullStripeMultiplier(unsigned short count, std::string raidLevel,
                                             unsigned short groups) const;

    // The larger of the controller's RAID 4/5 and RAID 6 stripe sizes (held as
    // 16-bit numbers), 512 when neither is set. The second argument is unused.
    static unsigned short maxStripeAlignment(DevicePtr device, unsigned short unused);

    // The controller's transformation memory holds the stripes of the new
    // layout (and, for a new stripe size, the least common multiple of the
    // old and new full stripes). False when that multiple does not fit in 64
    // bits.
    bool EnoughMemoryToTransform(unsigned short count, std::string const& raidLevel, unsigned short groups,
                                 std::uint64_t newStripeSizeKB) const;

    // The usable size of `rawSize` blocks: divided, rounded to the unit,
    // multiplied, rounded down to whole cylinders below the boot boundary of
    // 32 or 63 sectors per track, then capped at 32 bits unless
    // `noLimit` is set and, with `bootLimit`, at the boot boundary (when
    // `capAtBoot`) or else at the largest cylinder count. 0 when the divisor,
    // the unit or the sectors per track is 0.
    static void MaxUserSize(bool const& noLimit, bool const& bootLimit, bool const& unused, std::uint64_t const& rawSize,
                            unsigned char const& sectorsPerTrack, unsigned short const& roundingUnit,
                            unsigned short const& divisor, unsigned short const& multiplier, std::uint64_t& result,
                            unsigned short unusedWord, bool const& capAtBoot);

    // Fills heads, sectors, cylinders, landing zone, precompensation (FFFFh)
    // and drive control (8 from 9 heads on) and makes the 16 bytes sum to 0.
    static void SetDriveParameterTable(_DRIVE_PARAM_TABLE& table, unsigned char heads, unsigned char sectorsPerTrack,
                                       unsigned short cylinders);

    // A volume signature from the local time and the low 6 bits of `seed`;
    // 0 when the local time is unknown.
    static std::uint32_t GenerateSignature(unsigned short seed);
    // Year, month, day, hour and minute of the local time packed in 32 bits;
    // 0 when the local time is unknown.
    static void GenerateBackupTimestamp(std::uint32_t& timestamp);

    // Whether `other` is the other half of a split mirror with this drive,
    // from attributes alone (signatures cross-linked, compatible levels and
    // sizes, the same layout and, when the controller encrypts, the same
    // encryption state). Never true for the same drive number.
    bool isSplitMirrorSibling(DevicePtr controller, LogicalDrive const& other) const;

    // Configuration stamping (the configuration is changed in place and
    // written by the caller).

    // Fills the scratch-pad version fields: GUI version 0.0, GUI options 8,
    // and the configuration-module major version of the newest feature the
    // drive or its controller uses (from 20 for drive write cache policy
    // support down to 4 for none).
    static void Stamp(DevicePtr controller, BMICDevice& device, Common::copy_ptr<_LOGICAL_DRIVE_CONFIG>& config);

    // Whether the drive needs physical drives beyond the 32-bit block range:
    // its data offset or the blocks each physical drive holds exceed
    // FFFFFFFFh. False for a configuration without data drives or stripe.
    static bool isGreaterThan2TiBPDDriveRequired(BMICDevice& device,
                                                 Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> const& config);

    // Stores the data offset: in dwDataOffset when it fits below FFFFFFFFh,
    // else as FFFFFFFFh with the full offset in qwExtendedOffsetToData when
    // the controller above `device` supports drives beyond 2 TiB. An offset
    // that fits neither form leaves the configuration untouched: false.
    static bool SetDataOffset(Core::Device& device, Common::copy_ptr<_LOGICAL_DRIVE_CONFIG>& config,
                              std::uint64_t const& offset);

    // Boot-block preparation of a new drive, through the controller's block
    // read (no retries) and write of drive `number`, for the configuration's
    // block size of 512 or 4096 bytes (any other size: nothing is sent).
    // Each acts only on a valid master boot record in block 0. False when a
    // read or write failed; true when the work was done or there was none.

    // Zeroes block 0.
    static bool ZeroMBR(BMICDevice& device, unsigned short number,
                        Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> const& config);
    // Gives a record without disk signature (bytes 440-443 all 0) the
    // configuration's dwSignature, most significant byte first. With
    // `wholeBuffer` the commands carry the buffer's length as their transfer
    // length instead of one block.
    static bool SetMBRSignatureIfZero(BMICDevice& device, unsigned short number, bool wholeBuffer,
                                      Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> const& config);

    // Zeroes the GUID partition table headers (block 1 and the backup it
    // names) of drive `number` at or below `device`, through the drive's
    // logical-I/O sender, when block 1 holds a valid header. The
    // configuration is not used. False only when a write failed.
    static bool ZeroGPT(DevicePtr device, unsigned short number, Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> const& config);

    // Deletion. Destructive; nothing in the program calls it.

    // Whether the operating system may be asked to rescan a bus; installed
    // by the bus-rescan setting. Without one, rescans are allowed. Answers
    // the rule it replaces.
    using BusScanRule = bool (*)();
    static BusScanRule UseBusScanRule(BusScanRule allowed);

    // Deletes every logical drive at or below `start` (an array controller,
    // an array, a cache array or a logical drive): the drives of a cache
    // array first, then those of every other array; SSD caching undone (not
    // with `cachingRemoved`), boot records of usable drives invalidated,
    // boot-volume settings naming a deleted drive cleared, then each drive,
    // highest data offset first; finally, when allowed, a rescan of the
    // controller's bus. Every step is checked: the first that fails ends the
    // whole deletion, which deletes nothing more and returns that failure
    // (the failing command's status and details, or ATTR_VALUE_STATUS_FAILURE
    // with ATTR_NAME_OPERATION_FAILURE_REASON). Refused before anything is
    // sent, and without a rescan: no array controller at or above `start`;
    // primary drives of SSD caching that are not served one to one by the
    // last drives of the cache array. A rescan that fails turns a success
    // into a failure. `device` is only passed on to nested deletions.
    static Core::OperationReturn deleteLuns(Core::Device& start, BMICDevice& device, bool caching,
                                            bool cachingRemoved);

    // Deletes the drive from the controller's configuration: its
    // configuration written back with no assigned physical drives. The
    // result is the failing command's when the read or the write failed.
    static Core::OperationReturn bmicDelete(LogicalDrive& drive);

    // The drive's boot records through its logical-I/O sender, for its block
    // size of 512 or 4096 bytes, only on a valid record (see BootRecord):
    // invalidate the master boot record's boot signature, restore it, test
    // it, invalidate the GUID partition table headers. False only when a
    // write failed (HasMBR: whether a valid record was read).
    static bool DeleteMBR(LogicalDrive& drive);
    static bool RestoreMBR(LogicalDrive& drive);
    static bool HasMBR(LogicalDrive& drive);
    static bool DeleteGPT(LogicalDrive& drive);

    // "<storage system's identity>,LD:<number>"; the number alone without a
    // storage system above the parent.
    std::string toStringImpl() const override;

    // Decided on attributes alone: the other device's type is the logical
    // drive's and its number text equals this one's.
    bool operator==(Core::Device const& other) const override;

    Core::OperationReturn performImpl(Core::VisitorDevice& visitor) override;

private:
    // The array controller serving `device` (the storage system at or above
    // it when that is an array controller, else the first array controller
    // below the storage system) supports physical drives beyond 2 TiB.
    static bool supportsDrivesBeyond2TiB(Core::Device& device);
};

// Undoes the SSD caching of a drive with the controller's cache-destroy
// command (action 2 with `caching`, else 3), sent through the drive: for a
// primary drive the cache of its cache drive, for a cache drive its own;
// nothing for any other drive. True when the drive is a primary drive. Sends
// nothing when `result` already reports a failure; a failed command leaves
// its status and details in `result`.
bool DeleteCaching(LogicalDrive& drive, bool caching, Core::OperationReturn& result);

} // namespace Schema
