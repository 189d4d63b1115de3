// The drive feature page (6/1): which physical-drive features the
// controller's firmware handles.

#include <cstdint>

#include "storage/controller/ControllerInfoSupport.h"
#include "storage/controller/ReadArrayControllerInfo.h"
#include "storage/controller/features/ControllerFeaturePage.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerFeatureVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
using namespace ControllerInfo;

// Identify fallbacks.
constexpr unsigned NCQ_FLAG = 9;              // of dwYetMoreControllerFlags
constexpr unsigned GAS_GAUGE_FLAG = 12;       // of dwEvenMoreControllerFlags
// The same bit number as NCQ_FLAG, but in another flag word, so each constant works only with the
// word named beside it.
constexpr unsigned LARGE_DRIVES_FLAG = 9;     // of dwEvenMoreControllerFlags
constexpr unsigned AUTHENTICATION_FLAG = 14;  // of dwEvenMoreControllerFlags
constexpr unsigned HBA_MODE_LED_FLAG = 19;    // of dwExtraControllerFlags

// Drive and carrier authentication is offered to one OEM's controllers only.
bool authenticationOffered(Schema::ArrayController& controller)
{
    // Reads the OEM id from the controller's attributes, so that id has to be published before
    // this page is.
    return controller.hasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_OEM_ID, AC::ATTR_VALUE_CONTROLLER_OEM_ID_QUEVAR);
}

} // namespace

// Takes the flags from page 6/1 when the controller answers the feature-pages command, and from
// the identify data otherwise. The two sources are never mixed, and the identify data describes
// fewer of the features.
void ReadArrayControllerInfo::publishPhysicalDriveInfo(Schema::ArrayController& controller,
                                                       Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                                       Common::copy_ptr<_SENSE_FEATURE> const& features,
                                                       bool senseFeatureSupported)
{
    // Declared outside the branches because the last three flags are decided from it on either
    // path. It stays 0 without the command or without the page, which makes those three clear.
    std::uint8_t flags2 = 0;
    if (senseFeatureSupported) {
        FeaturePage const page(features, true, 6, 1);
        // Unread, the page's flags are removed, the identify data's
        // queueing flag among them.
        if (page.present() || featurePagesUnread(features, senseFeatureSupported)) {
            // A flag byte beyond the reported length counts as zero.
            std::uint8_t const flags1 = page.member(4);
            // Body bytes start at offset 4, so this one needs a reported length of at least 2 and
            // the next one at least 3. With length 2, flags1 and flags2 are read and flags3 is 0,
            // which clears the authentication and DWC-unchanged flags.
            flags2 = page.member(5);
            std::uint8_t const flags3 = page.member(6);
            publishFlag(controller, AC::ATTR_NAME_NCQ_SUPPORTED, bit(flags1, 0));
            publishFlag(controller, AC::ATTR_NAME_GASGAUGE_SUPPORTED, bit(flags1, 1));
            publishFlag(controller, AC::ATTR_NAME_HBA_MODE_LED_SUPPORT, bit(flags2, 0));
            publishFlag(controller, AC::ATTR_NAME_SED_INFO_SUPPORTED, bit(flags2, 4));
            publishFlag(controller, AC::ATTR_NAME_SED_REFRESH_SECURITY_STATUS_SUPPORTED, bit(flags2, 5));
            // The firmware bit alone is not enough: the OEM condition has to hold as well, here
            // and in the identify branch.
            publishFlag(controller, AC::ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT,
                        bit(flags3, 0) && authenticationOffered(controller));
            publishFlag(controller, AC::ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED, bit(flags1, 3));
            publishFlag(controller, AC::ATTR_NAME_EXTENDED_DRIVE_DATA_SUPPORTED, bit(flags2, 7));
            publishFlag(controller, AC::ATTR_NAME_DWC_UNCHANGED_SUPPORTED, bit(flags3, 1));
        }
    } else {
        _IDENTIFY_CONTROLLER const id = structureOf(identify);
        // These two words count only when their validity check passes; otherwise the flags taken
        // from them are published clear, whatever bits the words hold.
        bool const evenMoreValid = isEvenMoreControllerFlagsValid(identify);
        bool const extraValid = isExtraControllerFlagsValid(identify);
        publishFlag(controller, AC::ATTR_NAME_NCQ_SUPPORTED, bit(id.dwYetMoreControllerFlags, NCQ_FLAG));
        // For example, a valid word of 0x1200 has bits 12 and 9 set and so gives both gas gauge
        // and large-drive support, while 0x1000 gives gas gauge alone.
        publishFlag(controller, AC::ATTR_NAME_GASGAUGE_SUPPORTED,
                    evenMoreValid && bit(id.dwEvenMoreControllerFlags, GAS_GAUGE_FLAG));
        publishFlag(controller, AC::ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED,
                    evenMoreValid && bit(id.dwEvenMoreControllerFlags, LARGE_DRIVES_FLAG));
        publishFlag(controller, AC::ATTR_NAME_HBA_MODE_LED_SUPPORT,
                    extraValid && bit(id.dwExtraControllerFlags, HBA_MODE_LED_FLAG));
        publishFlag(controller, AC::ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT,
                    evenMoreValid && bit(id.dwEvenMoreControllerFlags, AUTHENTICATION_FLAG) &&
                        authenticationOffered(controller));
    }
    // Published outside the branches, so a controller without the page or without the command
    // still gets these three.
    publishFlag(controller, AC::ATTR_NAME_BIT14_MISCFLAGS_ID_PHYS_DRIVE_SUPPORT, bit(flags2, 2));
    publishFlag(controller, AC::ATTR_NAME_DRIVE_WRITE_CACHE_POLICY_SUPPORT, bit(flags2, 3));
    publishFlag(controller, AC::ATTR_NAME_DRIVE_LONG_PRODUCT_ID_SUPPORT, bit(flags2, 6));
}

} // namespace Operations
