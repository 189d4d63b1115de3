// The backup and connectivity feature pages: write caching without a cache
// battery (page 3/1); dual domain, multipath, zoning, connector naming,
// right-hand phys, the port rate limit and the boot connector (page 5/1).

#include <cstdint>
#include <string>

#include "storage/controller/ControllerInfoSupport.h"
#include "storage/controller/ReadArrayControllerInfo.h"
#include "storage/controller/features/ControllerFeaturePage.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerConnectivityVocabulary.h"
#include "storage/vocabulary/controller/ControllerFeatureVocabulary.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
using namespace ControllerInfo;

// dwYetMoreControllerFlags.
constexpr unsigned NO_BATTERY_WRITE_CACHE_FLAG = 27;
// In the identify data multipath has a bit of its own, whereas page 5/1 reports it together with
// dual domain.
constexpr unsigned MULTIPATH_FLAG = 17;
constexpr unsigned ZONING_FLAG = 19;
// dwExtraControllerFlags.
constexpr unsigned RIGHT_PHYS_FLAG = 4;
// This word is read only after isExtraControllerFlagsValid has accepted it; otherwise the naming
// and right-hand phy flags stay false.
constexpr unsigned LONG_CONNECTOR_NAMES_FLAG = 15;
constexpr unsigned LONG_BOX_CONNECTOR_NAMES_FLAG = 25;
// Identify byte 119 (pbFeaturesSupported[1]).
constexpr unsigned DUAL_DOMAIN_SUPPORTED_BIT = 6;
// Separate from the supported bit, so a value of 0x40 in this byte means supported but not
// enabled, and 0xC0 means both.
constexpr unsigned DUAL_DOMAIN_ENABLED_BIT = 7;
constexpr unsigned RATE_LIMIT_BIT = 1;  // of page 5/1 byte 5

// The default port rate limit by its link-rate code; any other code is the
// empty text.
struct RateLimit {
    std::uint8_t code;
    char const* value;
};
// Code 0 has a row of its own, so a limit that is not set is published as such and differs from
// the empty text of an unknown code.
constexpr RateLimit RATE_LIMIT_DEFAULTS[] = {
    {0x00, AC::ATTR_VALUE_CONTROLLER_PORT_RATE_LIMIT_DEFAULT_NOT_SET},
    {0x08, AC::ATTR_VALUE_CONTROLLER_PORT_RATE_LIMIT_DEFAULT_1G},
    {0x09, AC::ATTR_VALUE_CONTROLLER_PORT_RATE_LIMIT_DEFAULT_3G},
    {0x0A, AC::ATTR_VALUE_CONTROLLER_PORT_RATE_LIMIT_DEFAULT_6G},
    {0x0B, AC::ATTR_VALUE_CONTROLLER_PORT_RATE_LIMIT_DEFAULT_12G},
    {0x0C, AC::ATTR_VALUE_CONTROLLER_PORT_RATE_LIMIT_DEFAULT_24G},
};

std::string rateLimitDefault(std::uint8_t code)
{
    for (RateLimit const& row : RATE_LIMIT_DEFAULTS) {
        if (row.code == code) {
            return row.value;
        }
    }
    // An unknown code is not an error: the caller still publishes the attribute, with empty text
    // as its value.
    return std::string();
}

} // namespace

void ReadArrayControllerInfo::publishControllerBackupInfo(Schema::ArrayController& controller,
                                                          Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                                          Common::copy_ptr<_SENSE_FEATURE> const& features,
                                                          bool senseFeatureSupported)
{
    // The source follows senseFeatureSupported alone. If feature pages are supported, the identify
    // bit is not consulted, whatever page 3/1 holds.
    bool const noBatteryWriteCache =
        senseFeatureSupported ? bit(FeaturePage(features, true, 3, 1).member(4), 0)
                              : bit(structureOf(identify).dwYetMoreControllerFlags, NO_BATTERY_WRITE_CACHE_FLAG);
    publishFlag(controller, AC::ATTR_NAME_FIRMWARE_SUPPORTS_NOBATTERY_WRITE_CACHE, noBatteryWriteCache);
}

// Both sources fill the same local flags, which are then published in one place. The rate limit
// and the boot connector are read from page 5/1 only, so with identify data they are published as
// false.
void ReadArrayControllerInfo::publishControllerConnectivityInfo(Schema::ArrayController& controller,
                                                                Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                                                Common::copy_ptr<_SENSE_FEATURE> const& features,
                                                                bool senseFeatureSupported)
{
    bool dualDomain = false, dualDomainEnabled = false, multipath = false, zoning = false;
    bool longNames = false, rightPhys = false, longBoxNames = false, rateLimit = false, bootConnector = false;
    std::uint8_t defaultCode = 0;
    std::uint8_t rateBitmap = 0;
    if (senseFeatureSupported) {
        FeaturePage const page(features, true, 5, 1);
        std::uint8_t const flags = page.member(4);
        // One page bit sets three flags, so on this path dual domain is reported as enabled
        // whenever it is supported, and multipath goes with it. The identify path reads three
        // separate bits, which may differ.
        dualDomain = dualDomainEnabled = multipath = bit(flags, 0);
        zoning = bit(flags, 1);
        longNames = bit(flags, 3);
        rightPhys = bit(flags, 4);
        std::uint8_t const flags2 = page.member(5);
        longBoxNames = bit(flags2, 0);
        rateLimit = bit(flags2, RATE_LIMIT_BIT);
        bootConnector = bit(flags2, 4);
        // The default code and the bitmap are taken over only with the support bit, the same
        // condition under which they are published below.
        if (rateLimit) {
            defaultCode = page.byte(6);
            rateBitmap = page.byte(7);
        }
    } else {
        _IDENTIFY_CONTROLLER const id = structureOf(identify);
        dualDomain = bit(id.pbFeaturesSupported[1], DUAL_DOMAIN_SUPPORTED_BIT);
        dualDomainEnabled = bit(id.pbFeaturesSupported[1], DUAL_DOMAIN_ENABLED_BIT);
        multipath = bit(id.dwYetMoreControllerFlags, MULTIPATH_FLAG);
        zoning = bit(id.dwYetMoreControllerFlags, ZONING_FLAG);
        // Covers the three flags of this word only; dual domain, multipath and zoning have been
        // set above and do not depend on the check.
        if (isExtraControllerFlagsValid(identify)) {
            rightPhys = bit(id.dwExtraControllerFlags, RIGHT_PHYS_FLAG);
            longNames = bit(id.dwExtraControllerFlags, LONG_CONNECTOR_NAMES_FLAG);
            longBoxNames = bit(id.dwExtraControllerFlags, LONG_BOX_CONNECTOR_NAMES_FLAG);
        }
    }

    publishFlag(controller, AC::ATTR_NAME_DUAL_DOMAIN_SUPPORTED, dualDomain);
    publishFlag(controller, AC::ATTR_NAME_DUAL_DOMAIN_ENABLED, dualDomainEnabled);
    publishFlag(controller, AC::ATTR_NAME_MULTI_PATH_SUPPORTED, multipath);
    publishFlag(controller, AC::ATTR_NAME_ZONING_ENABLED, zoning);
    publishFlag(controller, AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED, longNames);
    publishFlag(controller, AC::ATTR_NAME_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED, rightPhys);
    publishFlag(controller, AC::ATTR_NAME_LONG_BOX_CONNECTOR_NAME_SUPPORTED, longBoxNames);
    publishFlag(controller, AC::ATTR_NAME_CONTROLLER_PORT_RATE_LIMIT_SUPPORTED, rateLimit);
    // Without rate limit support these two attributes are not written, so a code of 0 is not shown
    // as a default that is not set.
    if (rateLimit) {
        publishAlways(controller, AC::ATTR_NAME_CONTROLLER_PORT_RATE_LIMIT_DEFAULT,
                      Core::AttributeValue(rateLimitDefault(defaultCode)));
        // Widened to 32 bits before the call, so the attribute is built from a 32-bit number
        // although the page holds a single byte.
        publishAlways(controller, AC::ATTR_NAME_CONTROLLER_PORT_RATE_LIMIT_BITMAP,
                      number(static_cast<std::uint32_t>(rateBitmap)));
    }
    publishFlag(controller, AC::ATTR_NAME_BOOT_CONNECTOR_SUPPORTED, bootConnector);
}

} // namespace Operations
