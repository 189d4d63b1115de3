#pragma once

#include <cstdint>
#include <string>

#include "command/controller/ConcreteBMICDevice.h"
#include "command/scsi/ConcreteSCSIDevice.h"
#include "command/structures/ControllerStructures.h"
#include "common/containers/CloneableInherit.h"
#include "common/containers/CopyPtr.h"
#include "common/containers/SharedPtr.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "core/tree/DeviceComposite.h"
#include "storage/devices/FindingFailures.h"
#include "storage/devices/Visitor.h"

namespace Schema {

class ArrayController;
using VisitorArrayController = Visitor<ArrayController>;

// One RAID controller that answered the identify command; a child of the
// root, identity "AC:<unique id>", the storage system of every device below
// it. Besides the device it keeps support flags derived from the identify
// data or from the feature pages, and carries the controller tests and value
// decoders that many operations share (static members that only read
// attributes or the buffers given).
class ArrayController
    : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, ArrayController>,
      public ConcreteBMICDevice,
      public ConcreteSCSIDevice,
      public DeviceOperationRegistry<ArrayController> {
public:
    using DevicePtr = Common::shared_ptr<Core::Device>;

    // What calculateMaxWritePercent answers for.
    enum NBWCAction {
        NBWC_FULL_CACHE = 0,       // always 100
        NBWC_BACKED_SHARE = 1,     // the battery-backed share of the cache
        NBWC_UNLESS_ENABLED = 2,   // 100 when write caching without battery is on, else the backed share
    };

    // A controller addressed by the device node in `deviceHandle` (both its
    // controller-command and its SCSI sender hold it), with its unit limits
    // and the unique id discovery derives from the adapter. The
    // flag is accepted and not used. Publishes ATTR_NAME_TYPE only; the flags
    // take their defaults (RAID 5/6 allowed and RAID mode set, the rest
    // clear, no transformation memory).
    ArrayController(std::string const& deviceHandle, bool const& flag, unsigned short const& maxLogicalUnits,
                    unsigned short const& maxPhysicalUnits, std::string const& uniqueId);
    ArrayController(ArrayController const& other) = default;
    ~ArrayController() override = default;

    // Sets the support flags from feature page 2 subpage 1 when
    // useFeaturePages is set (a missing page keeps the flags as they are), or
    // else from the identify data; then RAID mode from the identify data's
    // controller mode (cleared for a valid mode field holding neither 0 nor 2).
    void InitializeSupport(Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                           Common::copy_ptr<_SENSE_FEATURE> const& features, bool useFeaturePages);

    // The header of the first page with that page and subpage code inside the
    // caller's buffer (valid while the buffer lives), or null. The walk covers
    // at most the smaller of the reported total length and the 512-byte
    // buffer, whatever lengths the controller reports; a page is returned only
    // when its header and its reported body lie inside that range.
    static _SENSE_FEATURE_PAGE_HEADER* getSenseFeaturePage(Common::copy_ptr<_SENSE_FEATURE> const& features,
                                                           unsigned char page, unsigned char subpage);

    // Bit 20 of dwYetMoreControllerFlags is set and dwFixedStructureLength is
    // greater than 292 (the controller-mode byte is meaningful).
    static bool isControllerModeFieldValid(Common::copy_ptr<_IDENTIFY_CONTROLLER> identify);

    bool allowRAID56() const { return m_allowRAID56; }
    bool allowNWayMirror() const { return m_allowNWayMirror; }
    bool RAID5Supported() const { return m_RAID5Supported; }
    bool extendedDrivemapSupport() const { return m_extendedDrivemapSupport; }
    bool over2TBSupport() const { return m_over2TBSupport; }
    bool splitMirrorSupport() const { return m_splitMirrorSupport; }
    unsigned int getTransformationMemorySize() const { return m_transformationMemorySize; }
    bool hasTransformationMemory() const { return m_transformationMemorySize != 0; }
    bool getPowerlessTransformSupport() const { return m_powerlessTransformSupport; }
    // RAID (not HBA) mode.
    bool isVelaArrayMode() const { return m_velaArrayMode; }

    void setTransformationMemorySize(unsigned int size) { m_transformationMemorySize = size; }
    void setPowerlessTransformSupport(bool supported) { m_powerlessTransformSupport = supported; }

    // The controller's ATTR_NAME_ALL_RAID_RPI_SUPPORTED holds its true value.
    bool supportsAllRAIDRPI() const;

    // The controller's firmware family is ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FLENDRO.
    bool isBlornController() const;

    // Marks the controller unusable: ATTR_NAME_STATUS = ATTR_VALUE_STATUS_NOT_OK,
    // then ATTR_NAME_CONTROLLER_STATE = state, replacing earlier values.
    void SetControllerStatusNotOk(std::string const& state);

    // Marks the controller not OK with the communication-error state because
    // one of its status structures could not be read although it answered
    // identify. When its status was OK until then, that failed read is all
    // that is wrong with it (statusReadFailedOnly), and what finds its units
    // may still run; any later SetControllerStatusNotOk ends that.
    void SetStatusReadFailed();
    bool statusReadFailedOnly() const { return m_statusReadFailedOnly; }

    // Statics that read only attributes of the device given (an empty pointer
    // has none).

    // The largest write-cache percentage, a whole number from 0 to 100: the
    // battery-backed share of ATTR_NAME_CACHE_SIZE_TOTAL (less
    // ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC) rounded down to a multiple of 5,
    // or 100 as the action says. A cache of size 0, or one that is wholly
    // unbacked, has a backed share of 0.
    static double calculateMaxWritePercent(DevicePtr controller, NBWCAction action);

    // The controller's name belongs to the Kesh family, or is Osprel or Morvik.
    static bool isKeshController(DevicePtr controller);

    // ATTR_NAME_OFA_STATUS is initiate-delaying or initiate-pending.
    static bool IsOFADelayedOrPending(DevicePtr controller);
    // ATTR_NAME_OFA_STATUS is present and not one of the not-running states
    // (initiate-delaying counts as not running, initiate-pending as running,
    // and so does a status that went unread).
    static bool IsOFARunning(DevicePtr controller);
    // The feature flag `name` is true, or absent because the controller's
    // feature pages went unread (it holds ATTR_NAME_SENSE_FEATURE_FAILURE):
    // a read the feature gates is sent then, and its own answer tells. False
    // for no controller.
    static bool FeatureSupportedOrUnread(DevicePtr const& controller, char const* name);

    // The recovery question the one-button encryption setup stores on a
    // controller: 255 printable characters and the terminating NUL. Finding
    // exactly this question tells that the setup was done.
    static char const WriteSetEncryptionOneButtonSetupQuestion[256];

    // The drive-kind key of a physical drive below a controller:
    // "ATTR_VALUE_ARRAY_DRIVE_" + bus (NVME, SAS, SATA or nothing) + "_SSD" or
    // "_HDD" + "_OPAL_SED" or "_ENTERPRISE_SED" (only when the drive's
    // controller manages self-encrypting drives) + "_SMR_DM" + "_4K", each
    // part from the drive's attributes. The empty text for an empty pointer.
    static std::string CreateArrayDriveString(DevicePtr drive);

    // Value decoders: each maps a raw controller code to its attribute value
    // text; a code outside its table gives the table's default.
    static std::string expandPriority(unsigned short const& delay, unsigned char const& priority);
    static std::string rebuildPriority(bool rapid, unsigned short const& delay, unsigned char const& priority);
    static std::string redundancyFailReason(unsigned char const& code);
    static std::string xrbSupport(unsigned char const& code);
    static std::string forcedTransferMode(unsigned char const& code);
    static std::string forcedTransferWidth(unsigned char const& code);
    static std::string devicePathSelectionMethod(unsigned char const& code);
    static std::string cacheDisableCode(unsigned short const& code);

    // "AC:" followed by the unique id; independent of the parent.
    std::string toStringImpl() const override;

    // Another ArrayController with the same unique id.
    bool operator==(Core::Device const& other) const override;

    // From a rediscovered ArrayController: drops every attribute (the core
    // merges the rediscovered ones next) and takes over its flags and
    // transformation values and its earlier identify answer, and adds its
    // finding failures to this one's.
    // Another class changes nothing.
    void UpdateWith(DevicePtr device) override;

    Core::OperationReturn performImpl(Core::VisitorDevice& visitor) override;

    // The commands that failed while the units behind this controller were
    // found or its own reports read; its diagnostic dump records each.
    Storage::FindingFailures& findingFailures() { return m_findingFailures; }
    Storage::FindingFailures const& findingFailures() const { return m_findingFailures; }

protected:
    // Keeps arrays after every other child, each kind in arrival order.
    bool addChildImpl(DevicePtr device) override;

private:
    std::string m_uniqueId;
    bool m_allowRAID56 = true;
    bool m_allowNWayMirror = false;
    bool m_RAID5Supported = false;
    bool m_extendedDrivemapSupport = false;
    bool m_over2TBSupport = false;
    bool m_splitMirrorSupport = false;
    unsigned int m_transformationMemorySize = 0;
    bool m_powerlessTransformSupport = false;
    bool m_velaArrayMode = true;
    bool m_statusReadFailedOnly = false;
    Storage::FindingFailures m_findingFailures;
};

// The device's type is "ATTR_VALUE_TYPE_ARRAY" (an array, a logical child of
// a controller). False for an empty pointer.
bool isLogical(Common::shared_ptr<Core::Device> device);

} // namespace Schema
