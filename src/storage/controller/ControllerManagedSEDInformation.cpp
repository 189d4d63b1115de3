// Managed self-encrypting drives: support and modes (page 17/1), the mode
// state (identify byte 540), and up to three E8h reads: the controller
// password's state, the management progress flags and the master key's
// identifier (a label, never the key). Each visit first removes what the
// reads publish, so only what the latest reads reported stays. Each read is
// sent on a result of its own, whatever the others answered: a failed one
// costs what it alone would have told and is recorded on the controller
// (the diagnostic dump does not send these reads). An unread management
// status leaves whether the controller waits on its password unknown.

#include <cstdint>
#include <string>

#include "storage/controller/ControllerInfoSupport.h"
#include "storage/controller/ControllerSubCommandRead.h"
#include "storage/controller/ReadArrayControllerInfo.h"
#include "storage/controller/features/ControllerFeaturePage.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerAvailabilityVocabulary.h"
#include "storage/vocabulary/controller/ControllerEncryptionVocabulary.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
using namespace ControllerInfo;

constexpr unsigned SED_ENABLED_BIT = 0, PASSWORD_ENABLED_BIT = 3, KMS_BIT = 4;

constexpr char const* PASSWORD_STATE[] = {
    AC::ATTR_NAME_CONTROLLER_MANAGED_SED_CONTROLLER_PASSWORD_SET,
    AC::ATTR_NAME_CONTROLLER_MANAGED_SED_CONTROLLER_PASSWORD_SUSPENDED,
    AC::ATTR_NAME_CONTROLLER_MANAGED_SED_CONTROLLER_PASSWORD_UNLOCK_ATTEMPTS_LEFT,
    AC::ATTR_NAME_CONTROLLER_MANAGED_SED_CONTROLLER_PASSWORD_LOCKOUT_TIMER};

// In bit order of the management status word.
constexpr char const* MANAGEMENT_FLAGS[] = {
    AC::ATTR_NAME_CONTROLLER_MANAGED_SED_WAITING_ON_CONTROLLER_PASSWORD,
    AC::ATTR_NAME_CONTROLLER_MANAGED_SED_UNLOCKING_OR_IMPORTING,
    AC::ATTR_NAME_CONTROLLER_MANAGED_SED_REKEYING,
    AC::ATTR_NAME_CONTROLLER_MANAGED_SED_FOREIGN_SEDS_PRESENT,
    AC::ATTR_NAME_CONTROLLER_MANAGED_SED_SECURING_VOLUME,
    AC::ATTR_NAME_CONTROLLER_MANAGED_SED_TAKING_OWNERSHIP,
    AC::ATTR_NAME_CONTROLLER_MANAGED_SED_WAITING_ON_MASTER_KEY,
    AC::ATTR_NAME_CONTROLLER_MANAGED_SED_WAITING_ON_REKEY,
    AC::ATTR_NAME_CONTROLLER_MANAGED_SED_WAITING_ON_CREATE_KEY,
    AC::ATTR_NAME_CONTROLLER_MANAGED_SED_REVERTING_OR_DISABLING};

// The mode state flags, in bit order 0 to 3 (bit 4, the key management
// service, has the inverse sense).
constexpr char const* MODE_FLAGS[] = {
    AC::ATTR_NAME_CONTROLLER_MANAGED_SED_ENABLED, AC::ATTR_NAME_CONTROLLER_MANAGED_SED_ENABLED_LOCAL_MODE,
    AC::ATTR_NAME_CONTROLLER_MANAGED_SED_ENABLED_REMOTE_MODE,
    AC::ATTR_NAME_CONTROLLER_MANAGED_SED_CONTROLLER_PASSWORD_ENABLED};

} // namespace

void ReadArrayControllerInfo::publishManagedSEDInfo(Schema::ArrayController& controller,
                                                    Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                                    Common::copy_ptr<_SENSE_FEATURE> const& features,
                                                    bool senseFeatureSupported)
{
    publishFlag(controller, AC::ATTR_NAME_CONTROLLER_MANAGED_SED_SUPPORTED, false);
    for (char const* name : PASSWORD_STATE) {
        controller.Clear(name);
    }
    for (char const* name : MANAGEMENT_FLAGS) {
        controller.Clear(name);
    }
    controller.Clear(AC::ATTR_NAME_CONTROLLER_MANAGED_SED_MASTER_KEY_IDENTIFIER);
    if (featurePagesUnread(features, senseFeatureSupported)) {
        // Whether the controller manages self-encrypting drives is not
        // known: it may be waiting for its password.
        PageValuesRead const read;
        controller.Clear(AC::ATTR_NAME_CONTROLLER_MANAGED_SED_SUPPORTED);
        publishAlways(controller, AC::ATTR_NAME_CONTROLLER_MANAGED_SED_WAITING_ON_CONTROLLER_PASSWORD,
                      Core::AttributeValue(AC::ATTR_VALUE_CONTROLLER_MANAGED_SED_WAITING_ON_CONTROLLER_PASSWORD_UNKNOWN));
        return;
    }

    // The page counts by its presence alone.
    FeaturePage const page(features, senseFeatureSupported, 17, 1);
    if (!page.present()) {
        return;
    }
    std::uint8_t const flags = page.byte(4);
    publishFlag(controller, AC::ATTR_NAME_CONTROLLER_MANAGED_SED_SUPPORTED, bit(flags, 0));
    if (!bit(flags, 0)) {
        return;
    }
    publishFlag(controller, AC::ATTR_NAME_CONTROLLER_MANAGED_SED_LOCAL_MODE_SUPPORT, bit(flags, 1));
    publishFlag(controller, AC::ATTR_NAME_CONTROLLER_MANAGED_SED_REMOTE_MODE_SUPPORT, bit(flags, 2));
    std::uint8_t const mode = static_cast<std::uint8_t>(structureOf(identify).dwManagedSEDModeStatus & 0xFFu);
    unsigned position = 0;
    for (char const* name : MODE_FLAGS) {
        publishFlag(controller, name, bit(mode, position++));
    }
    publishFlag(controller, AC::ATTR_NAME_CONTROLLER_MANAGED_SED_KMS_SUPPORTED, !bit(mode, KMS_BIT));

    if (bit(mode, PASSWORD_ENABLED_BIT)) {
        _SED_CONTROLLER_PASSWORD_STATUS password{};
        if (readRecordedSubCommand<SenseManagedSEDControllerPasswordTrait, 1>(controller, "SED_CONTROLLER_PASSWORD_STATUS",
                                                                           password)) {
            publishFlag(controller, AC::ATTR_NAME_CONTROLLER_MANAGED_SED_CONTROLLER_PASSWORD_SET,
                        bit(password.bStatus, 0));
            publishFlag(controller, AC::ATTR_NAME_CONTROLLER_MANAGED_SED_CONTROLLER_PASSWORD_SUSPENDED,
                        bit(password.bStatus, 1));
            publishAlways(controller, AC::ATTR_NAME_CONTROLLER_MANAGED_SED_CONTROLLER_PASSWORD_UNLOCK_ATTEMPTS_LEFT,
                          number(static_cast<std::uint8_t>(password.bAttemptsLeft)));
            publishAlways(controller, AC::ATTR_NAME_CONTROLLER_MANAGED_SED_CONTROLLER_PASSWORD_LOCKOUT_TIMER,
                          number(static_cast<std::uint32_t>(password.dwTimer)));
        }
    }
    if (bit(mode, SED_ENABLED_BIT)) {
        _SED_MANAGEMENT_STATUS status{};
        if (readRecordedSubCommand<SenseManagedSEDManagedmentStatusTrait, 2>(controller, "SED_MANAGEMENT_STATUS",
                                                                          status)) {
            unsigned flag = 0;
            for (char const* name : MANAGEMENT_FLAGS) {
                publishFlag(controller, name, bit(status.dwStatus, flag++));
            }
        } else {
            // Unread: the controller may be waiting for its password.
            publishAlways(controller, AC::ATTR_NAME_CONTROLLER_MANAGED_SED_WAITING_ON_CONTROLLER_PASSWORD,
                          Core::AttributeValue(AC::ATTR_VALUE_CONTROLLER_MANAGED_SED_WAITING_ON_CONTROLLER_PASSWORD_UNKNOWN));
        }
        // The identifier is read whatever the status read answered.
        _SED_MASTER_KEY_IDENTIFIER identifier{};
        if (readRecordedSubCommand<SenseManagedSEDMasterKeyIdentifierTrait, 4>(controller, "SED_MASTER_KEY_IDENTIFIER",
                                                                            identifier)) {
            publishAlways(controller, AC::ATTR_NAME_CONTROLLER_MANAGED_SED_MASTER_KEY_IDENTIFIER,
                          Core::AttributeValue(boundedText(reinterpret_cast<char const*>(identifier.sMasterKey),
                                                           sizeof identifier.sMasterKey)));
        }
    }
}

} // namespace Operations
