// The controller's data-at-rest encryption: capability (page 7/1 or identify
// byte 126), mode and status word (identify), then the encryption reads
// (1Eh by sub-page): one-button setup, local KEK cache, boot password,
// password lockout, key manager, boot status, initial key exchange, enabled
// features and the recovery question. State only: no password, key or
// answer is read. Each read is sent on a result of its own, whatever the
// others answered: a failed one costs what it alone would have told, is
// recorded on the controller (the diagnostic dump does not send these
// reads) and leaves the visit's result as it was. An unread boot password
// status leaves the lock state unknown.

#include <cstdint>
#include <cstring>
#include <string>

#include "core/operations/OperationReturn.h"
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

// Not a vocabulary constant: the attribute's name is this very text.
constexpr char RECOVERY_QUESTION[] = "ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION";

// Index 8 for identify byte 126 means pbFeaturesSupported starts at identify byte 118. Read only
// when the controller has no feature pages.
constexpr unsigned FEATURES_BYTE = 8;  // identify byte 126 within pbFeaturesSupported
// Positions in the 32-bit status word. The standalone and recovery bits are also tested directly
// in publishEncryptionInfo, to decide what is published or sent, so the names keep the table and
// those tests on the same bits.
constexpr unsigned ENABLED_BIT = 0, STANDALONE_BIT = 2, RECOVERY_PARAMS_SET_BIT = 16;
// A position in the flags byte of page 7/1, not in the status word. It serves both the capability
// table and the decision to read the enabled features.
constexpr unsigned BREAKOUT_BIT = 6;

// The recovery question: up to its first NUL, at most 256 characters.
bool readQuestion(Schema::ArrayController& controller, std::string& question)
{
    // Zeroed, so no byte of the question is indeterminate whatever length the reply has.
    _ENCRYPTION_PASSWORD_RECOVERY reply{};
    if (!readRecordedSubCommand<SetEncryptionRecoveryParamsTrait, 3>(controller, "ENCRYPTION_PASSWORD_RECOVERY", reply)) {
        return false;
    }
    // The bound comes from the array itself, because the field may be full and hold no NUL. The
    // caller's string is assigned only here, so after a failed read it keeps what it held.
    question = boundedText(reinterpret_cast<char const*>(reply.bQuestion), sizeof reply.bQuestion);
    return true;
}

// Wraps a text constant for publishing. Callers that look a code up with a null fallback must test
// the result before they pass it on.
void publishValue(Schema::ArrayController& controller, char const* name, char const* value)
{
    publishAlways(controller, name, Core::AttributeValue(value));
}

// One attribute from bits of the status word: yes/no, or one of two values.
struct StatusBit {
    char const* name;
    // Bit number counted from the least significant bit: position 3 is mask 0x8.
    unsigned position;
    // This one pointer selects the kind of row: null makes it a flag, anything else a choice
    // between two texts.
    char const* set;    // null: the _TRUE/_FALSE values of a yes/no attribute
    // Read only when `set` is not null, so a two-valued row has to fill both.
    char const* clear;
};
// The rows are independent of each other and are published in table order. With status 0x5 (bits 0
// and 2), encryption enabled and standalone mode are true, the self-test, CSP NVRAM and RTC SRAM
// rows say passed, and the other flags are false.
constexpr StatusBit STATUS_BITS[] = {
    {AC::ATTR_NAME_ENCRYPTION_ENABLED, ENABLED_BIT, nullptr, nullptr},
    {AC::ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED, STANDALONE_BIT, nullptr, nullptr},
    {AC::ATTR_NAME_ENCRYPTION_SELFTEST_STATUS, 3, AC::ATTR_VALUE_ENCRYPTION_SELFTEST_STATUS_FAILED,
     AC::ATTR_VALUE_ENCRYPTION_SELFTEST_STATUS_PASSED},
    {AC::ATTR_NAME_ENCRYPTION_CSP_NVRAM_STATUS, 4, AC::ATTR_VALUE_ENCRYPTION_CSP_NVRAM_STATUS_FAILED,
     AC::ATTR_VALUE_ENCRYPTION_CSP_NVRAM_STATUS_PASSED},
    {AC::ATTR_NAME_ENCRYPTION_RTC_SRAM_STATUS, 5, AC::ATTR_VALUE_ENCRYPTION_RTC_SRAM_STATUS_FAILED,
     AC::ATTR_VALUE_ENCRYPTION_RTC_SRAM_STATUS_PASSED},
    {AC::ATTR_NAME_ENCRYPTION_IKEY_REKEY_IN_PROGRESS, 8, nullptr, nullptr},
    {AC::ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_ENABLED, 10, nullptr, nullptr},
    {AC::ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET, 11, nullptr, nullptr},
    {AC::ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET, 12, nullptr, nullptr},
    {AC::ATTR_NAME_ENCRYPTION_FW_LOCKED, 14, nullptr, nullptr},
    {AC::ATTR_NAME_ENCRYPTION_RECOVERY_PARAMS_SET, RECOVERY_PARAMS_SET_BIT, nullptr, nullptr},
    {AC::ATTR_NAME_ENCRYPTION_LOCAL_KEK_SET, 17, nullptr, nullptr},
    {AC::ATTR_NAME_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD, 18, nullptr, nullptr},
    {AC::ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED, 19, nullptr, nullptr},
};
// After the return-to-factory reason (bits 20-23).
constexpr StatusBit LATER_STATUS_BITS[] = {
    {AC::ATTR_NAME_ENCRYPTION_VOLUME_CREATION_ENABLED, 24, AC::ATTR_VALUE_ENCRYPTION_VOLUME_CREATION_ENABLED_FALSE,
     AC::ATTR_VALUE_ENCRYPTION_VOLUME_CREATION_ENABLED_TRUE},
    {AC::ATTR_NAME_ENCRYPTION_CONTROLLER_PASSWORD_ENABLED, 25, nullptr, nullptr},
    {AC::ATTR_NAME_ENCRYPTION_REMOTE_MODE_KEY_MISMATCH, 26, nullptr, nullptr},
    {AC::ATTR_NAME_ENCRYPTION_REMOTE_KEK_SET, 27, nullptr, nullptr},
    {AC::ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_ENABLED, 28, nullptr, nullptr},
};

// Works on a half-open range, `last` being one past the final row, so the same loop serves two
// tables of different length.
void publishStatusBits(Schema::ArrayController& controller, std::uint32_t status, StatusBit const* first,
                       StatusBit const* last)
{
    for (StatusBit const* row = first; row != last; ++row) {
        bool const set = bit(status, row->position);
        if (row->set == nullptr) {
            publishFlag(controller, row->name, set);
        } else {
            // The row's texts decide the meaning, not the bit: volume creation is an inverted row,
            // where a set bit 24 publishes the FALSE value and a clear one the TRUE value.
            publishValue(controller, row->name, set ? row->set : row->clear);
        }
    }
}

// Code tables: the value of a code below the table's size, else `other`.
template <std::size_t N> char const* codeValue(char const* const (&table)[N], unsigned code, char const* other)
{
    // N is deduced from the array, so adding an entry widens the accepted range by itself. The
    // code is unsigned, which makes one comparison enough: with three entries, codes 0 to 2 index
    // the table and 3 gives `other`.
    return code < N ? table[code] : other;
}

// Indexed by a two-bit field, which can hold 0 to 3. Code 3 has no name here and leaves the mode
// attribute absent.
constexpr char const* MODES[] = {AC::ATTR_VALUE_ENCRYPTION_MODE_BYPASS,
                                 AC::ATTR_VALUE_ENCRYPTION_MODE_ALTERNATING_BYPASS,
                                 AC::ATTR_VALUE_ENCRYPTION_MODE_NO_BYPASS};
// Indexed by a four-bit field. The five entries cover 0 to 4, and 5 to 15 are published as the
// unknown reason. Order is significant, as in each of these code tables.
constexpr char const* RTF_REASONS[] = {
    AC::ATTR_VALUE_ENCRYPTION_REASON_RTF_NOT_ME, AC::ATTR_VALUE_ENCRYPTION_REASON_RTF_CORRUPT_CSP_NVRAM,
    AC::ATTR_VALUE_ENCRYPTION_REASON_RTF_SRAM_POWER_LOST, AC::ATTR_VALUE_ENCRYPTION_REASON_RTF_CACHE_MODULE_CHANGED,
    AC::ATTR_VALUE_ENCRYPTION_REASON_RTF_ZMR_MODE};
// The position of the last entry is repeated in RETRIEVAL_VALID below; reordering this table means
// changing that constant too.
constexpr char const* RETRIEVAL_STATUSES[] = {
    AC::ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_NOT_NEEDED,
    AC::ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_NEEDED,
    AC::ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_REQUESTED,
    AC::ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_VALID};
// Index of the VALID entry above, compared with the raw code to decide whether the connection
// status is shown.
constexpr unsigned RETRIEVAL_VALID = 3;
// Codes 0 to 5. A higher code has no fallback text, so the connection attribute is then left
// cleared.
constexpr char const* CONNECTION_STATUSES[] = {
    AC::ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_NOT_CONFIGURED,
    AC::ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_REDUNDANT_OK,
    AC::ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_REDUNDANT_ONE_CONNECTION,
    AC::ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_REDUNDANT_NO_CONNECTION,
    AC::ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_NOT_REDUNDANT_OK,
    AC::ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_NOT_REDUNDANT_NO_CONNECTION};
// Codes 0 to 13, shared by the three status bytes of the initial key exchange reply. Higher codes
// are published as unknown by the caller.
constexpr char const* INITIAL_STATUSES[] = {
    AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NOT_APPLICABLE,
    AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NEEDED_BUT_NOT_REQUESTED,
    AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_REQUESTED,
    AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_OBTAINED,
    AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NOT_FOUND,
    AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_CONNECTION_ERROR,
    AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_MISMATCH,
    AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_NEEDS_VERIFY,
    AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_VERIFY_IN_PROGRESS,
    AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_VERIFY_FAILED,
    AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_NEEDS_CHECK_REPLICATION,
    AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_CHECK_REPLICATION,
    AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_FAILED_REPLICATION,
    AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_BEING_IMPORTED};

// The capability flags: page 7/1 bit, identify byte 126 bit (-1: not
// published without feature pages).
struct Capability {
    char const* name;
    // Bit within the flags byte of page 7/1.
    unsigned pageBit;
    // Signed so that -1 can mark a row without an identify bit; it must be tested before it is
    // used as a bit number.
    int identifyBit;
};
// The two sources do not share a layout: where a row has both, the identify bit is one higher than
// the page bit. Mode conversion, for example, is page bit 1 (mask 0x02) but identify bit 2 (mask
// 0x04). Bit 0 means encryption support in both and is handled outside the table.
constexpr Capability CAPABILITIES[] = {
    {AC::ATTR_NAME_ENCRYPTION_KEYMANAGER_MODE_CONVERSION_SUPPORTED, 1, 2},
    {AC::ATTR_NAME_ENCRYPTION_SPORVIN_MIXING_SUPPORTED, 2, 3},
    {AC::ATTR_NAME_ENCRYPTION_ACOUSTICS_MIXING_SUPPORTED, 3, 4},
    {AC::ATTR_NAME_ENCRYPTION_DYNAMIC_ROLES_SUPPORTED, 4, 5},
    {AC::ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_SUPPORTED, 5, 6},
    {AC::ATTR_NAME_ENCRYPTION_FEATURE_BREAKOUT_SUPPORTED, BREAKOUT_BIT, -1},
};

// These are attribute names, not values: each reason is a flag of its own, and several can be true
// together. The index of an entry is its bit in the boot status word, so the order must not
// change.
constexpr char const* BOOT_DISABLED_REASONS[] = {
    AC::ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_KEY_RETREIVAL_CONNECTIVITY_ERROR,
    AC::ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_KEY_MISSING_FROM_TULVO,
    AC::ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_DEK_WONT_DECRYPT,
    AC::ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_BAD_BOOT_PASSWORD,
    AC::ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_IKEK_MISMATCH};

// In bit order of the enabled-features word.
constexpr char const* ENABLED_FEATURES[] = {
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_CONFIGURABLE_USER_ROLES,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_PASSWORD_RECOVERY_USER_ROLE,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_USERS,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_FIRMWARE_LOCK,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_ENCRYPTION_DISABLE,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_ALLOW_PLAINTEXT_VOLUMES,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_REMOTE_MODE,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_LOCAL_MODE,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_LOCAL_EXPRESS,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_DESTRUCTIVE_ENCODE,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_ENCODE,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_DATA_REKEY,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_DRIVE_REKEY,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_MASTER_KEY_REKEY,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_VOLATILE_KEYS,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_LOCAL_KEY_CACHE,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_BOOT_PASSWORD,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_BOOT_TIME_REMOTE_AUTH,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_CRYPTO_ERASE,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_IMPORT_FOREIGN_KEYS,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_PAUSE_RESUME_BOOT_PASSWORD,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_KEY_MANAGER_CONVERSION,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_RETURN_TO_FACTORY,
    AC::ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_DISABLE_ENCRYPTION_ON_UNIT};

// Used ahead of a read so that a failed or inapplicable one leaves the attributes absent, not
// holding values from an earlier visit.
void clearAll(Schema::ArrayController& controller, std::initializer_list<char const*> names)
{
    for (char const* name : names) {
        controller.Clear(name);
    }
}

// Publishes the capability; false when encryption is unsupported (or page
// 7/1 is absent) and nothing more is to be done. `breakout` is the bit that
// decides the enabled-features read.
bool publishCapability(Schema::ArrayController& controller, Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                       Common::copy_ptr<_SENSE_FEATURE> const& features, bool senseFeatureSupported, bool& breakout)
{
    // Set first so that each return path gives the caller a defined value. The identify path does
    // not change it, and the caller then treats the enabled features as not broken out.
    breakout = false;
    if (senseFeatureSupported) {
        FeaturePage const page(features, true, 7, 1);
        if (!page.present()) {
            // Without the page nothing is published, not even that encryption is unsupported:
            // support is then not known from this source.
            return false;
        }
        // One byte holds the whole answer: bit 0 support, bits 1 to 6 the rows of the capability
        // table, bit 7 UEFI key management.
        std::uint8_t const flags = page.member(4);
        publishFlag(controller, AC::ATTR_NAME_ENCRYPTION_SUPPORTED, bit(flags, 0));
        // Published ahead of the support test, so this flag is told even when bit 0 is clear.
        publishFlag(controller, AC::ATTR_NAME_ENCRYPTION_FEATURE_UEFI_KMS_SUPPORTED, bit(flags, 7));
        if (!bit(flags, 0)) {
            return false;
        }
        for (Capability const& row : CAPABILITIES) {
            publishFlag(controller, row.name, bit(flags, row.pageBit));
        }
        // The same bit the loop has just published as the feature-breakout capability, handed back
        // so that the caller need not read the attribute again.
        breakout = bit(flags, BREAKOUT_BIT);
        return true;
    }
    // Fallback for controllers without feature pages. This byte supplies neither the UEFI key
    // management flag nor the breakout capability.
    std::uint8_t const flags = structureOf(identify).pbFeaturesSupported[FEATURES_BYTE];
    publishFlag(controller, AC::ATTR_NAME_ENCRYPTION_SUPPORTED, bit(flags, 0));
    if (!bit(flags, 0)) {
        return false;
    }
    for (Capability const& row : CAPABILITIES) {
        // Skips the row marked -1; without the test the cast would turn it into a huge bit number.
        if (row.identifyBit >= 0) {
            publishFlag(controller, row.name, bit(flags, static_cast<unsigned>(row.identifyBit)));
        }
    }
    return true;
}

} // namespace

// Runs in a fixed order that matters. The capability decides whether anything follows. The status
// bits are published before the later blocks, because the setup-error and key-exchange tests read
// those attributes back from the controller. The boot password is read before the setup error is
// judged. The remaining reads depend on no other read's outcome.
void ReadArrayControllerInfo::publishEncryptionInfo(Schema::ArrayController& controller,
                                                    Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                                    Common::copy_ptr<_SENSE_FEATURE> const& features,
                                                    bool senseFeatureSupported)
{
    bool breakout = false;
    if (!publishCapability(controller, identify, features, senseFeatureSupported, breakout)) {
        return;
    }
    // Reached only when the support bit was set.
    publishFlag(controller, AC::ATTR_NAME_HBA_ENCRYPTION_SUPPORTED, false);

    _IDENTIFY_CONTROLLER const id = structureOf(identify);
    // Cleared first because the code may have no name, and the lookup below then publishes
    // nothing.
    controller.Clear(AC::ATTR_NAME_ENCRYPTION_MODE);
    if (char const* mode = codeValue(MODES, id.dwExtraControllerFlags & 3u, nullptr)) {
        publishValue(controller, AC::ATTR_NAME_ENCRYPTION_MODE, mode);
    }

    // Kept in a local because the word is also consulted further down, to gate the recovery
    // question and the persistence of the key cache.
    std::uint32_t const status = id.dwEncryptionStatus;
    publishStatusBits(controller, status, std::begin(STATUS_BITS), std::end(STATUS_BITS));
    // The shift brings bits 20-23 down to a number from 0 to 15. Status 0x00200000 gives 2, the
    // SRAM power lost reason; 0x00700000 gives 7, which is past the table and becomes unknown.
    publishValue(controller, AC::ATTR_NAME_ENCRYPTION_REASON_RTF,
                 codeValue(RTF_REASONS, (status >> 20) & 0xFu, AC::ATTR_VALUE_ENCRYPTION_REASON_RTF_UNKNOWN));
    publishStatusBits(controller, status, std::begin(LATER_STATUS_BITS), std::end(LATER_STATUS_BITS));

    // One-button setup. Whether it went wrong is decided once this
    // performance knows whether a boot password is set (below). Each read
    // below is sent whatever the others answered, its failure recorded.
    publishFlag(controller, AC::ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE, false);
    // Only cleared at this point; it is set after the boot password block, so it stays absent when
    // no error is found.
    controller.Clear(AC::ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE_SETUP_ERROR);
    // Stays false both when no recovery parameters are set and when the read fails. In either case
    // no setup error is raised later.
    bool questionRead = false;
    // The question is requested here only when the status word says recovery parameters exist, so
    // a controller without them records no failure from this block.
    if (bit(status, RECOVERY_PARAMS_SET_BIT)) {
        std::string question;
        questionRead = readQuestion(controller, question);
        if (questionRead) {
            // Compared as a whole, case included. A match turns the flag published as false above
            // into true; if the read failed, it stays false.
            publishFlag(controller, AC::ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE,
                        question == Schema::ArrayController::WriteSetEncryptionOneButtonSetupQuestion);
        }
    }

    // Local KEK cache.
    controller.Clear(AC::ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT);
    _ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES cache{};
    if (readRecordedSubCommand<SenseEncryptionLocalKEKCacheAttributesTrait, 1>(controller, "ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES", cache)) {
        std::uint32_t const supported = cache.dwSupportedBits;
        // Bit 0 of the supported word covers the cache as a whole; when it is clear, nothing
        // further from the reply is published.
        publishFlag(controller, AC::ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_SUPPORTED, bit(supported, 0));
        if (bit(supported, 0)) {
            // With the standalone bit set, the persistence attribute stays cleared whatever the
            // reply says.
            if (!bit(status, STANDALONE_BIT)) {
                publishFlag(controller, AC::ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT,
                            bit(cache.dwFlags, 1));
            }
            // Each retry number has its own supported bit, so an unsupported one is not shown as a
            // real setting. A supported word of 0x3 publishes the attempts but not the interval.
            if (bit(supported, 1)) {
                publishAlways(controller, AC::ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS,
                              number(static_cast<std::uint16_t>(cache.wCurrentRetryAttempts)));
            }
            if (bit(supported, 2)) {
                publishAlways(controller, AC::ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_INTERVAL,
                              number(static_cast<std::uint16_t>(cache.wCurrentRetryInterval)));
            }
        }
    }

    // Boot password.
    clearAll(controller, {AC::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET, AC::ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED,
                          AC::ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD,
                          AC::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS});
    _ENCRYPTION_BOOT_PASSWORD_STATUS boot{};
    // Stays false when the read fails, so an unread boot password does not by itself count as a
    // setup error below.
    bool bootPasswordSet = false;
    if (readRecordedSubCommand<SenseEncryptionBootPasswordStatusTrait, 6>(controller, "ENCRYPTION_BOOT_PASSWORD_STATUS", boot)) {
        // The low three bits are flags and the top four a count. A word of 0x3001 reads as
        // password set, not locked, not suspended, and 3 unlock attempts.
        std::uint16_t const word = boot.wStatus;
        bootPasswordSet = bit(word, 0);
        publishFlag(controller, AC::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET, bootPasswordSet);
        publishFlag(controller, AC::ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED, bit(word, 1));
        publishFlag(controller, AC::ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD, bit(word, 2));
        // The shift leaves a value from 0 to 15. The cast is needed because shifting promotes the
        // 16-bit word to int, and the count is published as a 16-bit number.
        publishAlways(controller, AC::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS,
                      number(static_cast<std::uint16_t>(word >> 12)));
    } else {
        // Unread: the controller may be locked.
        publishValue(controller, AC::ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED,
                     AC::ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_UNKNOWN);
    }
    // One failing condition is enough. The setup passes only with encryption enabled, standalone
    // mode on, a local KEK set, no boot password known to be set and the firmware not locked.
    // Apart from the boot password, these are read back from the attributes published out of the
    // status word.
    if (questionRead && (!controller.hasAttributeAndIsTrue(AC::ATTR_NAME_ENCRYPTION_ENABLED) ||
                         !controller.hasAttributeAndIsTrue(AC::ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED) ||
                         !controller.hasAttributeAndIsTrue(AC::ATTR_NAME_ENCRYPTION_LOCAL_KEK_SET) ||
                         bootPasswordSet || controller.hasAttributeAndIsTrue(AC::ATTR_NAME_ENCRYPTION_FW_LOCKED))) {
        publishValue(controller, AC::ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE_SETUP_ERROR,
                     AC::ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_SETUP_ERROR_TRUE);
    }

    // Password lockout.
    clearAll(controller, {AC::ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO,
                          AC::ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_USER,
                          AC::ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_CRYPTO,
                          AC::ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_USER});
    _ENCRYPTION_PASSWORD_STATUS passwords{};
    // The role count is looked at only after a successful read. With no roles, the four attributes
    // stay absent, because zeros would look like no attempts left and no lockout running.
    if (readRecordedSubCommand<SenseEncryptionPasswordStatusTrait, 9>(controller, "ENCRYPTION_PASSWORD_STATUS", passwords) &&
        passwords.dwNumberOfRoles != 0) {
        publishAlways(controller, AC::ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO,
                      number(static_cast<std::uint32_t>(passwords.dwCryptoAttemptsRemaining)));
        publishAlways(controller, AC::ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_USER,
                      number(static_cast<std::uint32_t>(passwords.dwUserAttemptsRemaining)));
        publishAlways(controller, AC::ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_CRYPTO,
                      number(static_cast<std::uint32_t>(passwords.dwCryptoLockoutSecondsRemaining)));
        publishAlways(controller, AC::ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_USER,
                      number(static_cast<std::uint32_t>(passwords.dwUserLockoutSecondsRemaining)));
    }

    // Key manager.
    clearAll(controller, {AC::ATTR_NAME_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS,
                          AC::ATTR_NAME_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS});
    _ENCRYPTION_KEY_MANAGER_STATUS manager{};
    if (readRecordedSubCommand<SenseEncryptionKeyManagerStatusTrait, 10>(controller, "ENCRYPTION_KEY_MANAGER_STATUS", manager)) {
        // An unnamed retrieval code ends the block: with no retrieval status shown, the connection
        // status is not shown either.
        if (char const* retrieval = codeValue(RETRIEVAL_STATUSES, manager.bRetreivalStatus, nullptr)) {
            publishValue(controller, AC::ATTR_NAME_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS, retrieval);
            char const* connection = codeValue(CONNECTION_STATUSES, manager.bConnectionStatus, nullptr);
            // The connection status is shown only beside a valid retrieval. Retrieval code 2 with
            // connection code 1 publishes REQUESTED alone; code 3 with the same connection
            // publishes VALID and REDUNDANT_OK.
            if (manager.bRetreivalStatus == RETRIEVAL_VALID && connection != nullptr) {
                publishValue(controller, AC::ATTR_NAME_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS, connection);
            }
        }
    }

    // Why logical drives were disabled at boot.
    for (char const* name : BOOT_DISABLED_REASONS) {
        controller.Clear(name);
    }
    _ENCRYPTION_BOOT_STATUS bootStatus{};
    // Reasons are taken only from a reply whose complete status is 1. Otherwise they stay absent,
    // which differs from publishing each of them as false.
    if (readRecordedSubCommand<SenseEncryptionBootStatusTrait, 8>(controller, "ENCRYPTION_BOOT_STATUS", bootStatus) &&
        bootStatus.dwCompleteStatus == 1) {
        unsigned position = 0;
        for (char const* name : BOOT_DISABLED_REASONS) {
            // The counter advances together with the names, tying each to its bit. A boot status
            // of 0x8 makes the fourth reason, the bad boot password, true and the other four
            // false.
            publishFlag(controller, name, bit(bootStatus.dwBootStatus, position++));
        }
    }

    // Initial key exchange, with keys held by a remote key manager only.
    clearAll(controller,
             {AC::ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK, AC::ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_RESET,
              AC::ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY});
    _ENCRYPTION_IKEK_STATUS ikek{};
    // The tests run left to right, so the command is not sent at all, and no failure can be
    // recorded, unless encryption is on and standalone mode is off. Both attributes come from the
    // status word published earlier.
    if (controller.hasAttributeAndIsTrue(AC::ATTR_NAME_ENCRYPTION_ENABLED) &&
        controller.hasAttributeAndIsFalse(AC::ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED) &&
        readRecordedSubCommand<SenseEncryptionIKEKStatusTrait, 7>(controller, "ENCRYPTION_IKEK_STATUS", ikek)) {
        // Unlike the key manager codes, an unnamed code here is published as unknown, so after a
        // successful read all three attributes are present.
        char const* unknown = AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_UNKNOWN;
        publishValue(controller, AC::ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK,
                     codeValue(INITIAL_STATUSES, ikek.bIkek, unknown));
        publishValue(controller, AC::ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_RESET,
                     codeValue(INITIAL_STATUSES, ikek.bIkekReset, unknown));
        publishValue(controller, AC::ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY,
                     codeValue(INITIAL_STATUSES, ikek.bControllerKey, unknown));
    }

    // Enabled features: all of them unless the controller breaks them out.
    for (char const* name : ENABLED_FEATURES) {
        controller.Clear(name);
    }
    // All bits set, so without a breakout each name in the table is published as true.
    std::uint32_t enabled = 0xFFFFFFFF;
    // Becomes false only when the breakout read is sent and fails; the features then stay cleared
    // instead of being claimed as enabled.
    bool publishEnabled = true;
    if (breakout) {
        _ENCRYPTION_AVAILABLE_FEATURES available{};
        publishEnabled = readRecordedSubCommand<SenseEncryptionFeaturesAttributesTrait, 13>(controller, "ENCRYPTION_AVAILABLE_FEATURES", available);
        // Assigned whether or not the read succeeded; after a failure the value is not used.
        enabled = available.dwFeatures;
    }
    if (publishEnabled) {
        unsigned position = 0;
        for (char const* name : ENABLED_FEATURES) {
            // Only as many bits are used as the table has names: 24, bits 0 to 23. A features word
            // of 0x5 makes the configurable user roles (bit 0) and users (bit 2) true and the rest
            // false.
            publishFlag(controller, name, bit(enabled, position++));
        }
    }

    // The recovery question (a label, never an answer), read again.
    controller.Clear(RECOVERY_QUESTION);
    // Separate from the string used for the one-button check, which was local to that block.
    std::string question;
    // Sent without looking at the recovery-parameters bit, unlike the first time. A failed read or
    // an empty question leaves the attribute cleared.
    if (readQuestion(controller, question) && !question.empty()) {
        publishAlways(controller, RECOVERY_QUESTION, Core::AttributeValue(question));
    }
}

} // namespace Operations
