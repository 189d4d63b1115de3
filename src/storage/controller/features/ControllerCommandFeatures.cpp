// The command feature page's subpages (page 14): which optional commands
// and command options the firmware implements. Drive re-query (2),
// out-of-band sub-commands and interfaces (3), newer identify fields (4),
// newer parameter options (5), online firmware activation (6), backplane
// discovery protocol (7), manufacturing-data format (8) and SPDM (13).

#include <cstdint>
#include <string>

#include "command/controller/ControllerInterfaceInfo.h"
#include "command/sending/DeviceCommandReturn.h"
#include "common/text/Conversion.h"
#include "core/operations/OperationReturn.h"
#include "storage/controller/features/ControllerFeaturePage.h"
#include "storage/controller/ControllerInfoSupport.h"
#include "storage/controller/ReadArrayControllerInfo.h"
#include "storage/controller/ReadOFAStatus.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerCommandFeatureVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"
#include "storage/devices/RecordFindingFailure.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
using namespace ControllerInfo;

// CommandPage passes this page number for each lookup, so the functions below name just the
// subpage and the body length they need.
constexpr std::uint8_t COMMAND_PAGE = 14;
// Drive re-query without feature pages: PLINDOR firmware from this version.
constexpr float REQUERY_FIRST_PLINDOR_VERSION = 4.5f;

// A command subpage that counts from `minimumLength` body bytes on (0: by
// its presence alone); bytes of a subpage that does not count read 0.
class CommandPage {
public:
    // The minimum length counts bytes from byte 4 on: a minimum of 3, as for subpage 6, makes sure
    // that bytes 4, 5 and 6 are there. A subpage that is present but shorter is treated like an
    // absent one.
    CommandPage(Common::copy_ptr<_SENSE_FEATURE> const& features, bool senseFeatureSupported, std::uint8_t subpage,
                std::uint16_t minimumLength)
        : m_page(features, senseFeatureSupported, COMMAND_PAGE, subpage),
          m_counts(m_page.present() && m_page.length() >= minimumLength)
    {
    }

    // Needed by callers that must tell an absent subpage from one whose bytes are 0, as
    // publishBackplaneDiscoveryProtocolInfo does.
    bool counts() const { return m_counts; }
    // Returning 0 lets callers test bits without checking first: a feature whose subpage does not
    // count comes out as not supported.
    std::uint8_t byte(std::size_t offset) const { return m_counts ? m_page.byte(offset) : 0; }
    std::uint32_t value(std::size_t offset, std::size_t size) const
    {
        return m_counts ? m_page.value(offset, size) : 0;
    }

private:
    // Must stay declared before m_counts. Members are initialised in declaration order, and the
    // constructor works out m_counts from this page.
    FeaturePage m_page;
    bool m_counts;
};

// Publishes one flag per name from bits 0, 1, 2... of `bits`.
void publishBits(Schema::ArrayController& controller, std::initializer_list<char const*> names, std::uint32_t bits)
{
    // The order of the names is the bit layout, so inserting a name in the middle shifts the later
    // ones to other bits. With bits of 0x05 the first and third names get true and the others
    // false.
    unsigned position = 0;
    for (char const* name : names) {
        publishFlag(controller, name, bit(bits, position++));
    }
}

// Gives the empty text for an absent attribute, in which the name searches of requeryWithoutPages
// find nothing.
std::string textOf(Schema::ArrayController& controller, char const* name)
{
    return controller.hasAttribute(name) ? controller.getValueFor(name) : std::string();
}

// Without feature pages: Kesh and Osprel controllers, and PLINDOR firmware
// from 4.50 on, support the re-query option.
bool requeryWithoutPages(Schema::ArrayController& controller)
{
    // The name, firmware family and firmware version are read back from the controller's
    // attributes, so they must have been published before this runs. Otherwise the answer is
    // false.
    std::string const name = textOf(controller, AC::ATTR_NAME_CONTROLLER_NAME);
    if (name.find("ATTR_VALUE_CONTROLLER_NAME_KESH_") != std::string::npos ||
        name.find(AC::ATTR_VALUE_CONTROLLER_NAME_OSPREL) != std::string::npos) {
        return true;
    }
    // Both attributes are checked here because they are read below without a further test.
    if (!controller.hasAttribute(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY) ||
        !controller.hasAttribute(AC::ATTR_NAME_FIRMWARE_VERSION)) {
        return false;
    }
    // The version is compared as a number, not as text. The limit 4.5 is exact in binary, so a
    // version of 4.50 meets it and 4.49 does not.
    float const version = Conversion::toNumber<float>(controller.getValueFor(AC::ATTR_NAME_FIRMWARE_VERSION));
    return controller.getValueFor(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY)
                   .find(AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PLINDOR) != std::string::npos &&
           version >= REQUERY_FIRST_PLINDOR_VERSION;
}

} // namespace

void ReadArrayControllerInfo::publishCommandInfo(Schema::ArrayController& controller,
                                                 Common::copy_ptr<_IDENTIFY_CONTROLLER> const&,
                                                 Common::copy_ptr<_SENSE_FEATURE> const& features,
                                                 bool senseFeatureSupported)
{
    // The fallback depends on whether feature pages are supported, not on whether this subpage was
    // found. A controller with feature pages whose subpage 2 is missing or too short gets false,
    // and requeryWithoutPages is not asked.
    bool const requery = senseFeatureSupported ? bit(CommandPage(features, true, 2, 2).value(5, 4), 0)
                                               : requeryWithoutPages(controller);
    publishFlag(controller, AC::ATTR_NAME_REQUERY_COMMAND_SUPPORTED, requery);
}

// Takes the flags from subpage 3 and, for some Kesh controllers, corrects the I2C part by sending
// an I2C read. The MCTP and messaging flags rest on the subpage alone.
void ReadArrayControllerInfo::publishOOBSupport(Schema::ArrayController& controller,
                                                Common::copy_ptr<_IDENTIFY_CONTROLLER> const&,
                                                Common::copy_ptr<_SENSE_FEATURE> const& features,
                                                bool senseFeatureSupported)
{
    CommandPage const page(features, senseFeatureSupported, 3, 2);
    std::uint8_t const commands = page.byte(5);
    std::uint8_t const interfaces = page.byte(6);
    // The three I2C values are not const because the probe below may overwrite them.
    bool i2cSet = bit(commands, 0), i2cGet = bit(commands, 1);
    bool const mctpGet = bit(commands, 2), mctpSet = bit(commands, 3), messaging = bit(commands, 4);
    bool i2cEnabled = bit(interfaces, 0);
    bool const mctpEnabled = bit(interfaces, 1);
    // A Kesh controller whose page does not say supports I2C when its I2C
    // read answers; when that read fails, the three I2C flags it decides are
    // not known.
    bool i2cKnown = true;
    // The get bit alone decides whether the probe is sent. A Kesh controller that reports I2C set
    // without get is therefore probed too, and one that reports get is not.
    if (!i2cGet && Schema::ArrayController::isKeshController(controller.getDevicePtr())) {
        SenseI2CInfo command;
        Core::OperationReturn result;
        if (!DeviceCommandReturn::executeCommand(command, controller, result)) {
            // Recorded under the key I2C_INFO, the same one that the success branch uses to remove
            // the entry. The two must stay equal, or an old failure would outlast a later
            // successful read.
            Storage::recordFindingFailure(controller, "I2C_INFO", "", Storage::FailureOfCommand(command));
            i2cKnown = false;
        } else {
            Storage::forgetFindingFailure(controller, "I2C_INFO", "");
            // One answered read turns on all three flags, set support and the enabled state
            // included, even where the subpage had them at 0.
            i2cGet = i2cSet = i2cEnabled = true;
        }
    }
    // Handles the three flags alike: either all are published or, after a failed probe, all are
    // cleared. Publishing false instead would claim that I2C is missing when that was not found
    // out.
    for (auto const& [name, value] : {std::pair{AC::ATTR_NAME_CONTROLLER_I2C_SET_SUPPORTED, i2cSet},
                                      std::pair{AC::ATTR_NAME_CONTROLLER_I2C_GET_SUPPORTED, i2cGet},
                                      std::pair{AC::ATTR_NAME_CONTROLLER_I2C_ENABLED, i2cEnabled}}) {
        if (i2cKnown) {
            publishFlag(controller, name, value);
        } else {
            controller.Clear(name);
        }
    }
    publishFlag(controller, AC::ATTR_NAME_CONTROLLER_MCTP_GET_SUPPORTED, mctpGet);
    publishFlag(controller, AC::ATTR_NAME_CONTROLLER_MCTP_SET_SUPPORTED, mctpSet);
    publishFlag(controller, AC::ATTR_NAME_CONTROLLER_MCTP_ENABLED, mctpEnabled);
    publishFlag(controller, AC::ATTR_NAME_OOB_MESSAGING_INTERFACE_SUPPORTED, messaging);
}

void ReadArrayControllerInfo::publishIdentifyControllerSupportInfo(Schema::ArrayController& controller,
                                                                   Common::copy_ptr<_IDENTIFY_CONTROLLER> const&,
                                                                   Common::copy_ptr<_SENSE_FEATURE> const& features,
                                                                   bool senseFeatureSupported)
{
    // Flags start at bit 1 here, which is why publishBits, counting from bit 0, is not used. A
    // value of 0x06 reports both fields, and 0x01 reports neither.
    std::uint32_t const flags = CommandPage(features, senseFeatureSupported, 4, 1).value(4, 4);
    publishFlag(controller, AC::ATTR_NAME_CONTROLLER_SUPPORTS_REBOOT_REASONS, bit(flags, 1));
    publishFlag(controller, AC::ATTR_NAME_CONTROLLER_SUPPORTS_MARKETING_REV_MINOR_FIELD, bit(flags, 2));
}

void ReadArrayControllerInfo::publishControllerParamsInfo(Schema::ArrayController& controller,
                                                          Common::copy_ptr<_IDENTIFY_CONTROLLER> const&,
                                                          Common::copy_ptr<_SENSE_FEATURE> const& features,
                                                          bool senseFeatureSupported)
{
    // The four names take bits 0 to 3 of byte 4 in the order listed. Without a usable subpage 5
    // the byte reads 0 and all four are published as false.
    publishBits(controller,
                {AC::ATTR_NAME_CONNECTOR_MODE_RUNTIME_CHANGE_SUPPORTED, AC::ATTR_NAME_NOTIFY_DRIVER_ON_EVENT_SUPPORTED,
                 AC::ATTR_NAME_PCIE_RELAXED_ORDERING_SUPPORTED, AC::ATTR_NAME_EXPANDER_MINIMUM_SPINUP_TIME_SUPPORTED},
                CommandPage(features, senseFeatureSupported, 5, 1).byte(4));
}

// Tells three cases apart: the pages could not be read, so the status is marked as not read;
// activation is unsupported, so only that flag is published; or it is supported, so the details
// and the current status follow.
void ReadArrayControllerInfo::publishOFAStatusInfo(Schema::ArrayController& controller,
                                                   Common::copy_ptr<_IDENTIFY_CONTROLLER> const&,
                                                   Common::copy_ptr<_SENSE_FEATURE> const& features,
                                                   bool senseFeatureSupported)
{
    // The delay times and status of an earlier run are removed first, because the paths below do
    // not all write them again and would leave old values standing.
    controller.Clear(AC::ATTR_NAME_OFA_DELAY_TIME_SET);
    controller.Clear(AC::ATTR_NAME_OFA_DELAY_TIME_REMAINING);
    controller.Clear(AC::ATTR_NAME_OFA_STATUS);
    if (featurePagesUnread(features, senseFeatureSupported)) {
        // Whether the controller activates firmware online is not known:
        // an activation may be under way (FilterOFAStatus).
        controller.Clear(AC::ATTR_NAME_CONTROLLER_OFA_SUPPORTED);
        // A named object lives to the end of this block, so it still exists while the next line
        // publishes. As an unnamed temporary it would be destroyed before that.
        PageValuesRead const read;
        publishAlways(controller, AC::ATTR_NAME_OFA_STATUS, Core::AttributeValue(AC::ATTR_VALUE_OFA_STATUS_NOT_READ));
        return;
    }
    CommandPage const page(features, senseFeatureSupported, 6, 3);
    std::uint8_t const support = page.byte(5);
    publishFlag(controller, AC::ATTR_NAME_CONTROLLER_OFA_SUPPORTED, bit(support, 0));
    // Ends before the enabled, soft reset and version attributes and before the status read, so
    // none of these is written for a controller without online activation.
    if (!bit(support, 0)) {
        return;
    }
    publishFlag(controller, AC::ATTR_NAME_CONTROLLER_OFA_ENABLED, bit(support, 1));
    publishFlag(controller, AC::ATTR_NAME_CONTROLLER_OFA_SOFT_RESET_SUPPORTED, bit(support, 2));
    publishAlways(controller, AC::ATTR_NAME_CONTROLLER_OFA_VERSION, number(page.byte(6)));
    // This result is local and is not looked at afterwards, so a failed status read does not reach
    // the caller of this function.
    Core::OperationReturn result;
    ReadOFAStatus::PublishOFAAttributes(controller, result);
}

void ReadArrayControllerInfo::publishBackplaneDiscoveryProtocolInfo(Schema::ArrayController& controller,
                                                                    Common::copy_ptr<_IDENTIFY_CONTROLLER> const&,
                                                                    Common::copy_ptr<_SENSE_FEATURE> const& features,
                                                                    bool senseFeatureSupported)
{
    // With a minimum of 0 the presence of the subpage is itself the answer. Even with an empty
    // body the configuration is reported as supported.
    CommandPage const page(features, senseFeatureSupported, 7, 0);
    if (!page.counts()) {
        publishFlag(controller, AC::ATTR_NAME_CONTROLLER_SUPPORTS_BP_DISCOVERY_PROTOCOL_CONFIG, false);
        return;
    }
    // Reset to false on each run in which the subpage is present; on the path above the attribute
    // is not written.
    publishFlag(controller, AC::ATTR_NAME_REBOOT_REQUIRED_FOR_BACKPLANE_DISCOVERY_PROTOCOL, false);
    publishFlag(controller, AC::ATTR_NAME_CONTROLLER_SUPPORTS_BP_DISCOVERY_PROTOCOL_CONFIG, true);
    // Bits 0 to 3 of byte 20 say which of the four sub-commands exist, separately from the general
    // support flag above.
    publishBits(controller,
                {AC::ATTR_NAME_CONTROLLER_SUPPORTS_BP_DISCOVERY_PROTOCOL_CMD_GET_CURRENT,
                 AC::ATTR_NAME_CONTROLLER_SUPPORTS_BP_DISCOVERY_PROTOCOL_CMD_GET_NEXT_REBOOT,
                 AC::ATTR_NAME_CONTROLLER_SUPPORTS_BP_DISCOVERY_PROTOCOL_CMD_SET_NEXT_REBOOT,
                 AC::ATTR_NAME_CONTROLLER_SUPPORTS_BP_DISCOVERY_PROTOCOL_CMD_GET_DEFAULTS},
                page.byte(20));
}

void ReadArrayControllerInfo::publishManufacturingDataInfo(Schema::ArrayController& controller,
                                                           Common::copy_ptr<_IDENTIFY_CONTROLLER> const&,
                                                           Common::copy_ptr<_SENSE_FEATURE> const& features,
                                                           bool senseFeatureSupported)
{
    // Exactly 1 selects the OEM1 format. Any other value gives the default format, and so does an
    // absent subpage, whose byte reads 0.
    bool const oem1 = CommandPage(features, senseFeatureSupported, 8, 0).byte(4) == 1;
    publishAlways(controller, AC::ATTR_NAME_CONTROLLER_MANUFACTURING_DATA_FORMAT,
                  Core::AttributeValue(oem1 ? AC::ATTR_VALUE_CONTROLLER_MANUFACTURING_DATA_FORMAT_OEM1
                                            : AC::ATTR_VALUE_CONTROLLER_MANUFACTURING_DATA_FORMAT_DEFAULT));
}

void ReadArrayControllerInfo::publishSPDMInfo(Schema::ArrayController& controller,
                                              Common::copy_ptr<_IDENTIFY_CONTROLLER> const&,
                                              Common::copy_ptr<_SENSE_FEATURE> const& features,
                                              bool senseFeatureSupported)
{
    // Bits 0 to 4 of byte 4 in the listed order. A byte of 0x07 reports the controller info, slot
    // info and certificate chain reads as supported and the two set commands as not supported.
    publishBits(controller,
                {AC::ATTR_NAME_SPDM_GET_CONTROLLER_INFO_SUPPORTED, AC::ATTR_NAME_SPDM_GET_SLOT_INFO_SUPPORTED,
                 AC::ATTR_NAME_SPDM_GET_CERT_CHAIN_SUPPORTED, AC::ATTR_NAME_SPDM_SET_SECURITY_CERT_SUPPORTED,
                 AC::ATTR_NAME_SPDM_SET_INVALIDATE_SLOT_SUPPORTED},
                CommandPage(features, senseFeatureSupported, 13, 0).byte(4));
}

} // namespace Operations
