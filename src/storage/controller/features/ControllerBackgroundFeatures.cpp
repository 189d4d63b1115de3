// The background activity feature pages: sanitize and erase of drives and
// logical drives and the connectors they work on, the sanitize locks, rapid
// parity initialisation, rapid rebuild, rebuild-mode change, rollback, the
// controller sensor command and the surface-scan completion time (pages 4/1
// and 4/2).

#include <cstdint>

#include "storage/controller/features/ControllerFeaturePage.h"
#include "storage/controller/ControllerInfoSupport.h"
#include "storage/operations/GlobalCapabilityMaskClass.h"
#include "storage/controller/ReadArrayControllerInfo.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerFeatureVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
using namespace ControllerInfo;

// Gathers the answers of either source, feature pages or identify data, so that one publishing
// routine serves both. Each member starts false, so a page that is not filled, or a flag word that
// is not valid, ends up published as not supported.
struct Background {
    bool controllerSanitize = false;
    bool logicalDriveErase = false;
    bool modifyRebuildMode = false;
    bool rollback = false;
    bool rpi = false;
    bool enhancedRpi = false;
    bool rapidRebuild = false;
    bool allRaidRpi = false;
    bool sensor = false;
    bool driveErase = false;
    bool surfaceScanTime = false;
};

// The three connector kinds of an erase-page byte, bits 0 to 2.
void publishConnectors(Schema::ArrayController& controller, std::uint8_t flags, char const* raid, char const* hba,
                       char const* mixed)
{
    // Callers must pass the names in bit order. A byte of 0x05, for example, publishes true for
    // the RAID and mixed names and false for the HBA name.
    publishFlag(controller, raid, bit(flags, 0));
    publishFlag(controller, hba, bit(flags, 1));
    publishFlag(controller, mixed, bit(flags, 2));
}

// Page 4/1 goes into the returned values, while page 4/2 is published directly, since its
// connector and lock flags have no member in Background. Page 4/1 must be read first because the
// erase part publishes controllerSanitize and driveErase from it.
Background fromPages(Schema::ArrayController& controller, Common::copy_ptr<_SENSE_FEATURE> const& features)
{
    Background values;
    FeaturePage const background(features, true, 4, 1);
    if (background.filled()) {
        std::uint8_t const flags = background.byte(4);
        // One bit answers for three features at first. The allRaidRpi value is provisional: a page
        // long enough to hold byte 7 replaces it below with a bit of its own.
        values.rpi = values.enhancedRpi = values.allRaidRpi = bit(flags, 1);
        // The controller's bit counts only together with the static m_SanitizeSupport, so clearing
        // that member turns sanitize off whatever the firmware reports.
        values.controllerSanitize = bit(flags, 2) && Interface::StorageMod::GlobalCapabilityMaskClass::m_SanitizeSupport;
        values.modifyRebuildMode = bit(flags, 3);
        values.logicalDriveErase = bit(flags, 4);
        values.rapidRebuild = bit(flags, 5);
        values.rollback = bit(flags, 6);
        values.driveErase = bit(flags, 7);
        values.sensor = bit(background.member(5), 1);
        // The length counts the bytes from byte 4 on, so more than 3 means that byte 7 is there. A
        // shorter page keeps the allRaidRpi taken from bit 1 and leaves surfaceScanTime false.
        if (background.length() > 3) {
            std::uint8_t const flags2 = background.byte(7);
            values.allRaidRpi = bit(flags2, 0);
            values.surfaceScanTime = bit(flags2, 1);
        }
    }

    FeaturePage const erase(features, true, 4, 2);
    // Presence is enough for the two support flags, while the connector flags need body bytes.
    // Outside Vela array mode the two flags are published here and not again, because
    // publishBackgroundInfo returns before its own calls for them.
    if (erase.present()) {
        publishFlag(controller, AC::ATTR_NAME_CONTROLLER_SANITIZE_SUPPORTED, values.controllerSanitize);
        publishFlag(controller, AC::ATTR_NAME_DRIVE_ERASE_SUPPORTED, values.driveErase);
        if (erase.filled()) {
            publishConnectors(controller, erase.byte(4), AC::ATTR_NAME_DRIVE_ERASE_ON_RAID,
                              AC::ATTR_NAME_DRIVE_ERASE_ON_HBA, AC::ATTR_NAME_DRIVE_ERASE_ON_MIXED);
        }
        if (erase.length() > 1) {
            publishConnectors(controller, erase.byte(5), AC::ATTR_NAME_SANITIZE_ON_RAID, AC::ATTR_NAME_SANITIZE_ON_HBA,
                              AC::ATTR_NAME_SANITIZE_ON_MIXED);
        }
        // One bit stands for both locks, so the freeze and antifreeze attributes cannot differ.
        bool const locks = bit(erase.member(6), 0);
        publishFlag(controller, AC::ATTR_NAME_SANITIZE_LOCK_FREEZE_SUPPORTED, locks);
        publishFlag(controller, AC::ATTR_NAME_SANITIZE_LOCK_ANTIFREEZE_SUPPORTED, locks);
    }
    return values;
}

Background fromIdentify(Schema::ArrayController& controller, Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify)
{
    Background values;
    _IDENTIFY_CONTROLLER const id = structureOf(identify);
    // Each flag word has its own validity check. When one fails, the features it describes stay
    // false and the other word still counts.
    if (ReadArrayControllerInfo::isExtraControllerFlagsValid(identify)) {
        std::uint32_t const flags = id.dwExtraControllerFlags;
        values.controllerSanitize = bit(flags, 11) && Interface::StorageMod::GlobalCapabilityMaskClass::m_SanitizeSupport;
        values.sensor = bit(flags, 17);
        // This bit has the opposite sense to its neighbours: set means that logical drive erase is
        // missing. With an invalid flag word the line is skipped and the feature stays false.
        values.logicalDriveErase = !bit(flags, 6);
        values.modifyRebuildMode = bit(flags, 10);
        values.allRaidRpi = bit(flags, 18);
    }
    if (ReadArrayControllerInfo::isEvenMoreControllerFlagsValid(identify)) {
        std::uint32_t const flags = id.dwEvenMoreControllerFlags;
        values.rpi = bit(flags, 16);
        values.enhancedRpi = bit(flags, 23);
        values.rollback = bit(flags, 22);
        values.rapidRebuild = bit(flags, 29);
    }
    values.driveErase = bit(id.pbFeaturesSupported[0], 0);
    // Without the erase page the controller erases drives on RAID
    // connectors only.
    publishFlag(controller, AC::ATTR_NAME_DRIVE_ERASE_ON_RAID, true);
    publishFlag(controller, AC::ATTR_NAME_DRIVE_ERASE_ON_HBA, false);
    publishFlag(controller, AC::ATTR_NAME_DRIVE_ERASE_ON_MIXED, false);
    return values;
}

} // namespace

// The source is chosen once, so an empty feature page does not fall back to the identify data. The
// OEM id attribute must already be on the controller when this runs, or allRaidRpi becomes false.
void ReadArrayControllerInfo::publishBackgroundInfo(Schema::ArrayController& controller,
                                                    Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                                    Common::copy_ptr<_SENSE_FEATURE> const& features,
                                                    bool senseFeatureSupported)
{
    Background values = senseFeatureSupported ? fromPages(controller, features) : fromIdentify(controller, identify);
    // All-RAID parity initialisation is offered to one OEM's controllers only.
    values.allRaidRpi = values.allRaidRpi &&
                        controller.hasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_OEM_ID, AC::ATTR_VALUE_CONTROLLER_OEM_ID_CISCO);

    // Published ahead of the mode test, so the sensor flag is set in every mode; the attributes
    // after the test are left untouched outside Vela array mode.
    publishFlag(controller, AC::ATTR_NAME_BMIC_SENSOR_SUPPORTED, values.sensor);
    if (!controller.isVelaArrayMode()) {
        return;
    }
    publishFlag(controller, AC::ATTR_NAME_CONTROLLER_SANITIZE_SUPPORTED, values.controllerSanitize);
    publishFlag(controller, AC::ATTR_NAME_LOGICAL_DRIVE_ERASE_SUPPORTED, values.logicalDriveErase);
    publishFlag(controller, AC::ATTR_NAME_MODIFY_REBUILD_MODE_SUPPORTED, values.modifyRebuildMode);
    publishFlag(controller, AC::ATTR_NAME_IS_ROLLBACK_SUPPORTED, values.rollback);
    publishFlag(controller, AC::ATTR_NAME_RAPID_PARITY_INITIALIZATION_SUPPORTED, values.rpi);
    publishFlag(controller, AC::ATTR_NAME_ENHANCED_RPI_SUPPORTED, values.enhancedRpi);
    publishFlag(controller, AC::ATTR_NAME_RAPID_REBUILD_SUPPORTED, values.rapidRebuild);
    publishFlag(controller, AC::ATTR_NAME_ALL_RAID_RPI_SUPPORTED, values.allRaidRpi);
    publishFlag(controller, AC::ATTR_NAME_DRIVE_ERASE_SUPPORTED, values.driveErase);
    // Only page 4/1 can set this one; with identify data as the source it is published as false.
    publishFlag(controller, AC::ATTR_NAME_SURFACE_SCAN_DATE_TIME_COMPLETION_SUPPORTED, values.surfaceScanTime);
}

} // namespace Operations
