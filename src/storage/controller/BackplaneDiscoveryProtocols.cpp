// The backplane discovery protocols of a controller connector, published by
// the port information read.

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "command/controller/BmicCommandCatalogue.h"
#include "command/sending/DeviceCommandReturn.h"
#include "command/controller/GetSenseFeaturePages.h"
#include "command/controller/SubCommandClasses.h"
#include "common/text/Strings.h"
#include "core/attributes/AttributePublisher.h"
#include "storage/controller/ReadPortInfo.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerCommandFeatureVocabulary.h"
#include "storage/vocabulary/controller/ControllerStatusReadVocabulary.h"
#include "storage/vocabulary/PortVocabulary.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace PT = Interface::StorageMod::Port;

// The selector says which protocol set is asked for; the code below uses 0 for the current set, 1
// for the one after the next reboot and 3 for the defaults. It is part of the command's type, so
// it must be a compile-time constant.
template <unsigned Selector>
using SenseProtocols = SenseBPDiscoveryProtocolClass<SenseControllerCommand<SenseBPDiscoveryProtocolGetCurrentTrait>,
                                                     SenseBPDiscoveryProtocolGetCurrentTrait, Selector>;

// The bound on a connector number before it is used as an index into a protocol set or the support
// bytes.
constexpr unsigned CONNECTORS = 16;
constexpr std::uint8_t PROTOCOLS_PAGE = 14;
constexpr std::uint8_t PROTOCOLS_SUBPAGE = 7;
// Offsets count from the first byte of the page, header included: connector 3 has its support byte
// at 4 + 3 = 7, and connector 15 the last one at 19.
constexpr std::size_t SUPPORT_BYTES_AT = 4;  // one byte per connector
// A single byte read for whichever connector is asked about, not one per connector.
constexpr std::size_t LINK_WIDTHS_AT = 22;
// Serves twice: as the mask of the last supported protocol, and as the condition for publishing
// link widths and target counts.
constexpr std::uint8_t DIRECT_ATTACH = 0x80;

// The texts of one protocol attribute by code (0, 1, 2, 5, 6, 7; others unknown).
struct ProtocolTexts {
    char const* autodetect;
    char const* ubmSasSata;
    char const* sgpio;
    char const* ubmPcie;
    char const* vpp;
    char const* directAttach;
    char const* unknown;

    char const* of(std::uint8_t code) const
    {
        switch (code) {
        case 0: return autodetect;
        case 1: return ubmSasSata;
        case 2: return sgpio;
        case 5: return ubmPcie;
        case 6: return vpp;
        case 7: return directAttach;
        default: return unknown;
        }
    }
};

// Filled by position, in the order of the fields of ProtocolTexts. All fields have the same type,
// so two texts swapped here would compile and give wrong answers.
constexpr ProtocolTexts CURRENT = {
    AC::ATTR_VALUE_BP_CURRENT_DISCOVERY_PROTOCOL_AUTODETECT, AC::ATTR_VALUE_BP_CURRENT_DISCOVERY_PROTOCOL_UBM_SAS_SATA,
    AC::ATTR_VALUE_BP_CURRENT_DISCOVERY_PROTOCOL_SGPIO,      AC::ATTR_VALUE_BP_CURRENT_DISCOVERY_PROTOCOL_UBM_PCIE,
    AC::ATTR_VALUE_BP_CURRENT_DISCOVERY_PROTOCOL_VPP,        AC::ATTR_VALUE_BP_CURRENT_DISCOVERY_PROTOCOL_DIRECT_ATTACH,
    AC::ATTR_VALUE_BP_CURRENT_DISCOVERY_PROTOCOL_UNKNOWN};
constexpr ProtocolTexts NEXT_REBOOT = {
    AC::ATTR_VALUE_BP_NEXT_REBOOT_DISCOVERY_PROTOCOL_AUTODETECT,
    AC::ATTR_VALUE_BP_NEXT_REBOOT_DISCOVERY_PROTOCOL_UBM_SAS_SATA,
    AC::ATTR_VALUE_BP_NEXT_REBOOT_DISCOVERY_PROTOCOL_SGPIO,
    AC::ATTR_VALUE_BP_NEXT_REBOOT_DISCOVERY_PROTOCOL_UBM_PCIE,
    AC::ATTR_VALUE_BP_NEXT_REBOOT_DISCOVERY_PROTOCOL_VPP,
    AC::ATTR_VALUE_BP_NEXT_REBOOT_DISCOVERY_PROTOCOL_DIRECT_ATTACH,
    AC::ATTR_VALUE_BP_NEXT_REBOOT_DISCOVERY_PROTOCOL_UNKNOWN};
constexpr ProtocolTexts DEFAULT = {
    AC::ATTR_VALUE_BP_DEFAULT_DISCOVERY_PROTOCOL_AUTODETECT, AC::ATTR_VALUE_BP_DEFAULT_DISCOVERY_PROTOCOL_UBM_SAS_SATA,
    AC::ATTR_VALUE_BP_DEFAULT_DISCOVERY_PROTOCOL_SGPIO,      AC::ATTR_VALUE_BP_DEFAULT_DISCOVERY_PROTOCOL_UBM_PCIE,
    AC::ATTR_VALUE_BP_DEFAULT_DISCOVERY_PROTOCOL_VPP,        AC::ATTR_VALUE_BP_DEFAULT_DISCOVERY_PROTOCOL_DIRECT_ATTACH,
    AC::ATTR_VALUE_BP_DEFAULT_DISCOVERY_PROTOCOL_UNKNOWN};

// What the controller found on the connector, by code 0 to 11.
char const* const FOUND[] = {
    AC::ATTR_VALUE_BP_FOUND_CONNECTOR_PROTOCOL_NO_MANAGEMENT,
    AC::ATTR_VALUE_BP_FOUND_CONNECTOR_PROTOCOL_DIRECT_SGPIO,
    AC::ATTR_VALUE_BP_FOUND_CONNECTOR_PROTOCOL_SGPIO_OVER_SMP,
    AC::ATTR_VALUE_BP_FOUND_CONNECTOR_PROTOCOL_SES_OVER_STP_ATAPI,
    AC::ATTR_VALUE_BP_FOUND_CONNECTOR_PROTOCOL_I2C_QUEVAR_VELA_CARRIER,
    AC::ATTR_VALUE_BP_FOUND_CONNECTOR_PROTOCOL_I2C_QUEVAR_WENDLE_BACKPLANE,
    AC::ATTR_VALUE_BP_FOUND_CONNECTOR_PROTOCOL_I2C_QUEVAR_UBM_BACKPLANE,
    AC::ATTR_VALUE_BP_FOUND_CONNECTOR_PROTOCOL_I2C_QUEVAR_UBM_TYPE1_BACKPLANE,
    AC::ATTR_VALUE_BP_FOUND_CONNECTOR_PROTOCOL_NOT_CONNECTED,
    AC::ATTR_VALUE_BP_FOUND_CONNECTOR_PROTOCOL_MIXED,
    AC::ATTR_VALUE_BP_FOUND_CONNECTOR_PROTOCOL_VPP,
    AC::ATTR_VALUE_BP_FOUND_CONNECTOR_PROTOCOL_DIRECT_ATTACH,
};

// A yes/no attribute with the bit that sets it.
struct Flag {
    std::uint8_t bit;
    char const* name;
    char const* yes;
    char const* no;
};

// Each mask is the bit whose position is the protocol's code in ProtocolTexts::of: code 2 (SGPIO)
// is 0x04, code 5 (UBM PCIe) is 0x20. Bits 0x08 and 0x10, like codes 3 and 4, have no entry.
constexpr Flag SUPPORTED_PROTOCOLS[] = {
    {0x01, PT::ATTR_NAME_BP_DISCOVERY_PROTOCOL_AUTODETECT_SUPPORTED,
     PT::ATTR_VALUE_BP_DISCOVERY_PROTOCOL_AUTODETECT_SUPPORTED_TRUE,
     PT::ATTR_VALUE_BP_DISCOVERY_PROTOCOL_AUTODETECT_SUPPORTED_FALSE},
    {0x02, PT::ATTR_NAME_BP_DISCOVERY_PROTOCOL_UBM_SAS_SATA_SUPPORTED,
     PT::ATTR_VALUE_BP_DISCOVERY_PROTOCOL_UBM_SAS_SATA_SUPPORTED_TRUE,
     PT::ATTR_VALUE_BP_DISCOVERY_PROTOCOL_UBM_SAS_SATA_SUPPORTED_FALSE},
    {0x04, PT::ATTR_NAME_BP_DISCOVERY_PROTOCOL_SGPIO_SUPPORTED, PT::ATTR_VALUE_BP_DISCOVERY_PROTOCOL_SGPIO_SUPPORTED_TRUE,
     PT::ATTR_VALUE_BP_DISCOVERY_PROTOCOL_SGPIO_SUPPORTED_FALSE},
    {0x20, PT::ATTR_NAME_BP_DISCOVERY_PROTOCOL_UBM_PCIE_SUPPORTED,
     PT::ATTR_VALUE_BP_DISCOVERY_PROTOCOL_UBM_PCIE_SUPPORTED_TRUE,
     PT::ATTR_VALUE_BP_DISCOVERY_PROTOCOL_UBM_PCIE_SUPPORTED_FALSE},
    {0x40, PT::ATTR_NAME_BP_DISCOVERY_PROTOCOL_VPP_SUPPORTED, PT::ATTR_VALUE_BP_DISCOVERY_PROTOCOL_VPP_SUPPORTED_TRUE,
     PT::ATTR_VALUE_BP_DISCOVERY_PROTOCOL_VPP_SUPPORTED_FALSE},
    {DIRECT_ATTACH, PT::ATTR_NAME_BP_DISCOVERY_PROTOCOL_DIRECT_ATTACH_SUPPORTED,
     PT::ATTR_VALUE_BP_DISCOVERY_PROTOCOL_DIRECT_ATTACH_SUPPORTED_TRUE,
     PT::ATTR_VALUE_BP_DISCOVERY_PROTOCOL_DIRECT_ATTACH_SUPPORTED_FALSE},
};

constexpr Flag LINK_WIDTHS[] = {
    {0x01, PT::ATTR_NAME_PORT_LINK_WIDTH_1_SUPPORTED, PT::ATTR_VALUE_PORT_LINK_WIDTH_1_SUPPORTED_TRUE,
     PT::ATTR_VALUE_PORT_LINK_WIDTH_1_SUPPORTED_FALSE},
    {0x02, PT::ATTR_NAME_PORT_LINK_WIDTH_2_SUPPORTED, PT::ATTR_VALUE_PORT_LINK_WIDTH_2_SUPPORTED_TRUE,
     PT::ATTR_VALUE_PORT_LINK_WIDTH_2_SUPPORTED_FALSE},
    {0x04, PT::ATTR_NAME_PORT_LINK_WIDTH_4_SUPPORTED, PT::ATTR_VALUE_PORT_LINK_WIDTH_4_SUPPORTED_TRUE,
     PT::ATTR_VALUE_PORT_LINK_WIDTH_4_SUPPORTED_FALSE},
};

void publishBackplane(Core::Device& device, char const* name, Core::AttributeValue const& value)
{
    Core::AttributePublisher::Publish(device, Core::Attribute(name, value));
}


template <std::size_t N>
void publishFlags(Core::Device& port, Flag const (&flags)[N], std::uint8_t bits)
{
    // A clear bit is published as a plain no, not left out: 0x81 gives yes for autodetect and
    // direct attach and no for the other four. A missing attribute thus differs from an
    // unsupported protocol.
    for (Flag const& flag : flags) {
        publishBackplane(port, flag.name, Core::AttributeValue((bits & flag.bit) != 0 ? flag.yes : flag.no));
    }
}

// The target count text for 1, 2, 4 or 8 targets; null otherwise.
char const* targetCount(unsigned targets, char const* const (&texts)[4])
{
    // The texts must be ordered for 1, 2, 4 and 8 targets. Any other count, 0 and 3 included,
    // gives null, which callers must test before making an attribute value.
    switch (targets) {
    case 1: return texts[0];
    case 2: return texts[1];
    case 4: return texts[2];
    case 8: return texts[3];
    default: return nullptr;
    }
}

char const* const CURRENT_TARGETS[] = {AC::ATTR_VALUE_CURRENT_TARGET_COUNT_1, AC::ATTR_VALUE_CURRENT_TARGET_COUNT_2,
                                       AC::ATTR_VALUE_CURRENT_TARGET_COUNT_4, AC::ATTR_VALUE_CURRENT_TARGET_COUNT_8};
char const* const PENDING_TARGETS[] = {AC::ATTR_VALUE_PENDING_TARGET_COUNT_1, AC::ATTR_VALUE_PENDING_TARGET_COUNT_2,
                                       AC::ATTR_VALUE_PENDING_TARGET_COUNT_4, AC::ATTR_VALUE_PENDING_TARGET_COUNT_8};

// One protocol set read: whether it answered, and entry `connector`.
template <unsigned Selector>
bool readEntry(BMICDevice& device, unsigned connector, Core::OperationReturn& result, _CONNECTOR_STRUCTURE& entry)
{
    SenseProtocols<Selector> command;
    // The result is shared by the successive reads, so after one failure the later sets are not
    // asked for. A caller that arrives with a failed result gets no read at all.
    if (!result) {
        return false;
    }
    DeviceCommandReturn::executeCommand(command, device, result);
    if (!result || command.buffer().get() == nullptr) {
        return false;
    }
    // Copied out by value, so the caller does not depend on the command's buffer. The index is not
    // checked here: the caller must keep it below CONNECTORS. On failure the entry stays as the
    // caller set it.
    entry = command.buffer()->sConnectorStructure[connector];
    return true;
}

} // namespace

// Works in two stages: the protocol sets give the current, next and default protocols, then a
// sense feature page gives what the connector supports and, for direct attach, its target counts.
// The second stage reads back attributes that the first has published, so their order must stay.
void ReadPortInfo::PublishBPDiscoveryProtocols(Schema::ArrayController& controller, BMICDevice& device,
                                               Schema::Port& port, unsigned char connectionNumber,
                                               Core::OperationReturn& result)
{
    if (!controller.hasAttributeAndIsTrue(AC::ATTR_NAME_CONTROLLER_SUPPORTS_BP_DISCOVERY_PROTOCOL_CMD_GET_CURRENT)) {
        return;
    }
    // The flags and counts are published only on some of the paths below. Clearing them first
    // keeps values of an earlier read from outlasting a return that skips them.
    for (Flag const& flag : SUPPORTED_PROTOCOLS) {
        port.Clear(flag.name);
    }
    for (Flag const& flag : LINK_WIDTHS) {
        port.Clear(flag.name);
    }
    port.Clear(AC::ATTR_NAME_CURRENT_TARGET_COUNT);
    port.Clear(AC::ATTR_NAME_PENDING_TARGET_COUNT);
    // Each protocol set holds 16 connectors: a larger number names none.
    if (connectionNumber >= CONNECTORS) {
        return;
    }

    // These unknown texts stand whenever the matching read fails, so the four protocol attributes
    // are published either way.
    char const* current = CURRENT.unknown;
    char const* next = NEXT_REBOOT.unknown;
    char const* defaults = DEFAULT.unknown;
    char const* found = AC::ATTR_VALUE_BP_FOUND_CONNECTOR_PROTOCOL_UNKNOWN;
    // Zeroed because a failed read leaves them untouched: a link width of 0 then means no width
    // known, which the division further down tests for.
    _CONNECTOR_STRUCTURE now{};
    _CONNECTOR_STRUCTURE pending{};
    _CONNECTOR_STRUCTURE standard{};
    bool const currentRead = readEntry<0>(device, connectionNumber, result, now);
    if (currentRead) {
        publishBackplane(port, AC::ATTR_NAME_LINK_WIDTH, Core::AttributeValue(now.bLinkWidth));
        current = CURRENT.of(now.bDiscoveryProtocol);
        // The table ends at code 11; from 12 on the unknown text is kept.
        found = now.bFoundProtocol < std::size(FOUND) ? FOUND[now.bFoundProtocol] : found;
    }
    bool const nextRead = readEntry<1>(device, connectionNumber, result, pending);
    if (nextRead) {
        next = NEXT_REBOOT.of(pending.bDiscoveryProtocol);
    }
    // Selector 3, not 2, asks for the defaults. It comes last, so its failure cannot hold back the
    // other two reads.
    if (readEntry<3>(device, connectionNumber, result, standard)) {
        defaults = DEFAULT.of(standard.bDiscoveryProtocol);
    }
    // Only two answers that differ say a reboot is pending.
    if (currentRead && nextRead && now.bDiscoveryProtocol != pending.bDiscoveryProtocol) {
        // The mark goes on the controller, not the port, so one connector with a differing
        // protocol is enough to set it. Equal answers publish nothing.
        publishBackplane(controller, AC::ATTR_NAME_REBOOT_REQUIRED_FOR_BACKPLANE_DISCOVERY_PROTOCOL,
                Core::AttributeValue(AC::ATTR_VALUE_REBOOT_REQUIRED_FOR_BACKPLANE_DISCOVERY_PROTOCOL_TRUE));
    }
    publishBackplane(port, AC::ATTR_NAME_BP_CURRENT_DISCOVERY_PROTOCOL, Core::AttributeValue(current));
    publishBackplane(port, AC::ATTR_NAME_BP_NEXT_REBOOT_DISCOVERY_PROTOCOL, Core::AttributeValue(next));
    publishBackplane(port, AC::ATTR_NAME_BP_NEXT_REBOOT_LINK_WIDTH, Core::AttributeValue(pending.bLinkWidth));
    publishBackplane(port, AC::ATTR_NAME_BP_DEFAULT_DISCOVERY_PROTOCOL, Core::AttributeValue(defaults));
    publishBackplane(port, AC::ATTR_NAME_BP_FOUND_CONNECTOR_PROTOCOL, Core::AttributeValue(found));

    // A separate result keeps a failure to read the feature pages out of the caller's, which tells
    // of the protocol reads alone. It also lets the pages be asked for after those have failed.
    Core::OperationReturn pagesResult;
    GetSenseFeaturePages pages;
    DeviceCommandReturn::executeCommand(pages, device, pagesResult);
    if (!pagesResult) {
        return;
    }
    Common::copy_ptr<_SENSE_FEATURE> const features = pages.buffer();
    _SENSE_FEATURE_PAGE_HEADER const* page =
        Schema::ArrayController::getSenseFeaturePage(features, PROTOCOLS_PAGE, PROTOCOLS_SUBPAGE);
    // The page's bytes that its length covers (header included).
    std::size_t const pageEnd = page == nullptr ? 0 : sizeof(_SENSE_FEATURE_PAGE_HEADER) + page->wPageLength;
    // The index must lie strictly below the end: connector 3 needs byte 7, so the page must cover
    // at least 8 bytes. A shorter page leaves the flags cleared.
    if (page == nullptr || SUPPORT_BYTES_AT + connectionNumber >= pageEnd) {
        return;
    }
    auto const* bytes = reinterpret_cast<std::uint8_t const*>(page);
    std::uint8_t const support = bytes[SUPPORT_BYTES_AT + connectionNumber];
    publishFlags(port, SUPPORTED_PROTOCOLS, support);
    // The support flags are already published here; only link widths and target counts are given
    // up. The widths byte at 22 needs a page of at least 23 bytes.
    if ((support & DIRECT_ATTACH) == 0 || LINK_WIDTHS_AT >= pageEnd) {
        return;
    }
    publishFlags(port, LINK_WIDTHS, bytes[LINK_WIDTHS_AT]);
    if (!port.hasAttribute(PT::ATTR_NAME_PORT_PHY_COUNT)) {
        return;
    }
    unsigned const phys = Common::toByte(port.getValueFor(PT::ATTR_NAME_PORT_PHY_COUNT));
    // Each target takes one link's width of phys: 16 phys at width 4 make 4 targets. Width 0 gives
    // 0 without dividing, and targetCount has no text for that.
    unsigned const targets = now.bLinkWidth == 0 ? 0 : static_cast<std::uint8_t>(phys / now.bLinkWidth);
    unsigned const pendingTargets = pending.bLinkWidth == 0 ? 0 : static_cast<std::uint8_t>(phys / pending.bLinkWidth);
    char const* const currentCount = targetCount(targets, CURRENT_TARGETS);
    // Two conditions hold together: the count has a text, and the port's current protocol,
    // published above, is direct attach. With 6 phys at width 2 the count is 3, so the attribute
    // stays cleared.
    if (currentCount != nullptr &&
        port.hasAttributeAndIs(AC::ATTR_NAME_BP_CURRENT_DISCOVERY_PROTOCOL, CURRENT.directAttach)) {
        publishBackplane(port, AC::ATTR_NAME_CURRENT_TARGET_COUNT, Core::AttributeValue(currentCount));
    }
    // The same test on the state after the reboot. A port about to change to direct attach can
    // thus show a pending count and no current one.
    char const* const pendingCount = targetCount(pendingTargets, PENDING_TARGETS);
    if (pendingCount != nullptr &&
        port.hasAttributeAndIs(AC::ATTR_NAME_BP_NEXT_REBOOT_DISCOVERY_PROTOCOL, NEXT_REBOOT.directAttach)) {
        publishBackplane(port, AC::ATTR_NAME_PENDING_TARGET_COUNT, Core::AttributeValue(pendingCount));
    }
}

} // namespace Operations
