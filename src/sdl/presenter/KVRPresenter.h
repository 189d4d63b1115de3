#pragma once

// The report presenter: the readable texts of the device tree's internal
// identifiers. Attribute and node names become report element names and
// display names, attribute values and structure member values become texts
// with their units, devices get their marketing names, and association values
// the name of the device they designate. Everything here only reads devices
// and attribute values and reports no failure: a name, value or device the
// rules do not know comes back unchanged, or as the empty text where the rule
// says so. Safe to call from any thread; the translation tables are built once,
// on first use, and only read afterwards.

#include <ctime>
#include <string>
#include <string_view>

#include "common/containers/Map.h"
#include "common/containers/SharedPtr.h"
#include "core/attributes/AttributeSource.h"
#include "core/attributes/AttributeValue.h"
#include "core/tree/Device.h"
#include "diagnostics/frame/DumpTree.h"

namespace TVKSDL_PRIVATE {

class CKVRPresenter {
public:
    using TextMap = Common::map<std::string, std::string>;
    // The attributes that name one device (a dump's association).
    using CriteriaMap = DumpTree::Selector;
    using AttributeIterator = Core::AttributeSource::AttributeIterator;
    using DevicePtr = Common::shared_ptr<Core::Device>;

    CKVRPresenter() = delete;

    // --- Display names and display values ---------------------------------

    // Attribute or node name -> display name (19 entries).
    static TextMap const& displayNameMap();
    // Lookup key -> display text (240 entries). A key is a lookup name followed
    // directly by a raw value: an attribute name and its value
    // ("ATTR_NAME_STATUS" "ATTR_VALUE_STATUS_CRITICAL"), "ATTR_NAME_NAME" and a
    // structure or member name, or the display name of a node whose values are
    // translated ("Default Power Mode" "ATTR_VALUE_POWER_MODE_LOW").
    static TextMap const& displayValueMap();
    // Builds both tables now if they are not built yet; nothing otherwise.
    static void InitializeStringMaps();

    // The display name of `name`; `name` itself when the table lacks it.
    static std::string displayName(std::string const& name);
    // The same without a copy: the table's text, or a view of `name` itself
    // (valid while `name` is) when the table lacks it.
    static std::string_view displayNameView(std::string_view name);

    // The display text of `value`: an attribute value under its attribute
    // name, or (under "ATTR_NAME_NAME") a structure or member name, `kind`
    // telling whether the node is a structure ("ATTR_NAME_STRUCTURE").
    // In order: the table's text; for names, structures in sentence case
    // (IDENTIFY_CONTROLLER -> "Identify Controller") and members word-broken
    // without their lower-case type prefix (dwMaxCoalesceDelay -> "Max
    // Coalesce Delay"); hexadecimal texts ("0x...") lower-cased, a long list
    // of one repeated all-zero element as "All Zeroes (<n> x [0x<element>])";
    // any other value cut before its first character outside printable ASCII.
    static std::string displayValue(std::string_view name, std::string_view value, std::string_view kind);

    // Underscore-separated words as capitalised words joined by `separator`:
    // "ATTR_VALUE_OK" -> "Attr Value Ok". Runs of underscores make one
    // separator; characters other than letters pass unchanged.
    static std::string sentCase(std::string const& text, std::string const& separator);

    // A run-together identifier split into words: "RAMFirmwareRev" -> "RAM
    // Firmware Rev", "PortInfo" -> "Port Info". Texts shorter than two
    // characters come back unchanged.
    static std::string wordBreaker(std::string const& text);

    // `name` without a leading "ATTR_NAME_".
    static std::string stripMirtNamePrefix(std::string const& name);
    // For a name "ATTR_NAME_<x>" and a value "ATTR_VALUE_<...>" longer than the
    // name by two or more characters: the value without its first (name length
    // + 2) characters, which are "ATTR_VALUE_<x>_" for a value of that name
    // ("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK" -> "OK"). Otherwise the value
    // unchanged.
    static std::string stripMirtValuePrefix(std::string const& name, std::string const& value);

    // Regroups a blank-separated list of "0x" bytes into 16-bit words in
    // reversed word order: "0x11 0x22 0x33 0x44" -> "0x3344 0x1122". Texts too
    // short to regroup are only joined. Nothing in the report uses it.
    static std::string crazyByteMapFixer(std::string const& text);

    // --- Value formatting ---------------------------------------------------

    // The report's name of an attribute: "ATTR_NAME_SERIAL_NUMBER" ->
    // "Serial Number". The end position of a map gives the empty text.
    static std::string mirtMetaName(AttributeIterator attribute);
    static std::string mirtMetaName(std::string const& name);

    // The report's text of an attribute of `device`: the display value when it
    // translates; a rotational speed with " RPM"; an association (a criteria
    // map) as the marketing name of the device it designates below the
    // controller of `device`; a size, count or progress attribute with its unit
    // (GetDisplayValue, with the block size of `device`, 512 when it has none);
    // otherwise the value without its ATTR_VALUE_ prefix in sentence case
    // ("ATTR_VALUE_STATUS_OK" under ATTR_NAME_STATUS -> "Ok").
    static std::string mirtMetaValue(AttributeIterator attribute, DevicePtr device);
    static std::string mirtMetaValue(std::string const& name, Core::AttributeValue const& value, DevicePtr device);

    // The "metaValue" shown beside a controller structure member's raw value
    // (hexadecimal text as the structure dump writes it) at byte offset
    // `offset` (decimal text): sizes, times, percentages, counters, SAS
    // addresses and codes in words. The empty text when the member has no
    // special display.
    static std::string guiMetaValue(std::string_view member, std::string const& value, std::string_view offset);

    // The local date and time of the platform's wall clock:
    // "Wednesday December 16, 2026 7:05:09PM". The empty text when the clock
    // cannot be read as local time.
    static std::string timeStamp();
    // The same for a given calendar time.
    static std::string timeStamp(std::time_t seconds);

    // --- Marketing names and related devices -------------------------------

    // The name the report shows for `device`, chosen by its type; the empty
    // text for types without one (ports, phys, volumes, ...) and for an empty
    // handle.
    static std::string marketingName(DevicePtr device);

    // The marketing name of the first device, searched depth first from the
    // controller of `device` (getController), that has every attribute of
    // `criteria` with the same value text. The empty text when nothing matches,
    // when `criteria` is empty, when the match is the tree's root, or for an
    // empty handle.
    static std::string findAssociatedDevice(CriteriaMap const& criteria, DevicePtr device);
    // The device findAssociatedDevice names; empty when it names none.
    static DevicePtr associatedDeviceOf(CriteriaMap const& criteria, DevicePtr device);

    // --- Status messages ----------------------------------------------------

    // Adds the status messages of `device` to `messages` (message text ->
    // severity text, one of the KVR_STATUS_ texts below), by the rules of the
    // device's type: array controllers, failed array controllers, storage
    // enclosures, arrays, logical drives and both kinds of physical drive.
    // Other types add nothing. Existing entries stay unless a message of this
    // call has the same text, which then gets this call's severity; a text
    // that several rules push with different severities gets the highest
    // (critical over warning over informational). Reads only; never fails.
    static void displayStatus(DevicePtr device, TextMap& messages);
};

// The severity texts of status messages, as the report shows them.
inline constexpr char KVR_STATUS_CRITICAL[] = "Critical";
inline constexpr char KVR_STATUS_WARNING[] = "Warning";
inline constexpr char KVR_STATUS_INFORMATIONAL[] = "Info";

// True for a character outside printable ASCII (32 to 126).
bool isNonASCIIChar(char ch);

// The display form of a sizing, counting or progress attribute of a device of
// type `deviceType` whose blocks hold `blockSize` bytes: numbers counted from
// 0 shown from 1, block counts and byte counts as sizes with units, the
// monitor delay in minutes or "Disabled", progress as percentages. Any other
// attribute: `value` unchanged.
std::string GetDisplayValue(std::string const& name, std::string const& value, std::string const& deviceType,
                            unsigned long long blockSize);

// Number helpers of the value formatting.
// A hexadecimal text (white space, a sign and "0x" allowed before the digits;
// reading stops at the first other character) as a number; 0 when the text
// holds no hexadecimal number; the largest value when it does not fit.
unsigned long long toDecimalVal(std::string const& text);
// toDecimalVal written in decimal.
std::string toDecimal(std::string const& text);
// A decimal text (TVKCOMMON::toNumber, 32 bits) plus one, in decimal.
std::string increment(std::string const& text);
// A decimal number text (0 when it holds none), rounded to single precision,
// with `decimals` decimal digits and "%": "12.5", 2 -> "12.50%".
std::string toPercent(std::string const& text, int decimals);

// True when the device's type is array controller or host bus adapter.
bool isControllerType(Common::shared_ptr<Core::Device> const& device);
// The nearest controller at or above `device`; `device` itself when there is
// none (an empty handle gives an empty handle).
Common::shared_ptr<Core::Device> getController(Common::shared_ptr<Core::Device> const& device);

} // namespace TVKSDL_PRIVATE
