// The miscellaneous, NVMe and SMR feature pages: SMR drive virtualisation
// (page 11/1); video on demand, ACE, LUN moving and profiling, event and
// diagnostic controls, cache error handling, NVRAM clearing, family id,
// missing-drive count, debug token, flash-once, persistent event log and
// signed firmware (page 12/1, with an identify fallback); NVMe support and
// its largest strip size (page 13/1).

#include <cstdint>
#include <string>

#include "storage/controller/ControllerInfoSupport.h"
#include "storage/controller/ReadArrayControllerInfo.h"
#include "storage/controller/features/ControllerFeaturePage.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerCommandFeatureVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
using namespace ControllerInfo;

// Where a flag of page 12/1 lies (page offset, bit) and where its identify
// fallback lies; NONE: the fallback has no source and the flag is clear.
enum class Fallback { NONE, BYTE, EVEN_MORE, EXTRA };
// One table row: an attribute and the two places its value can come from. A supported and enabled
// pair may share one page bit yet have separate identify bits: page byte 5 of 0x01 sets both VOD
// flags, while identify byte 118 of 0x04 sets only the supported one.
struct MiscFlag {
    char const* name;
    // Counted from the page header, so 4 is the first body byte.
    std::size_t pageOffset;
    unsigned pageBit;
    Fallback fallback;
    std::size_t identifyOffset;  // BYTE: the identify byte
    // Counts within the single identify byte for BYTE, but within the whole flag word for
    // EVEN_MORE and EXTRA, which is why it can exceed 7 there.
    unsigned identifyBit;
};

// Published only in RAID mode, in this order.
constexpr MiscFlag RAID_MODE_FLAGS[] = {
    {AC::ATTR_NAME_VOD_SUPPORTED, 5, 0, Fallback::BYTE, 118, 2},
    {AC::ATTR_NAME_VOD_ENABLED, 5, 0, Fallback::BYTE, 118, 3},
    {AC::ATTR_NAME_ACE_SUPPORTED, 5, 1, Fallback::BYTE, 118, 4},
    {AC::ATTR_NAME_ACE_ENABLED, 5, 1, Fallback::BYTE, 118, 5},
    {AC::ATTR_NAME_MOVE_LUN_SUPPORTED, 5, 3, Fallback::BYTE, 122, 2},
    {AC::ATTR_NAME_LUN_PROFILING_SUPPORTED, 5, 4, Fallback::BYTE, 122, 4},
    {AC::ATTR_NAME_FIRMWARE_SUPPORTS_INCONSISTENCY_EVENT_NOTIFICATION_CONTROL, 4, 4, Fallback::EVEN_MORE, 0, 4},
};

// Published always, in this order.
constexpr MiscFlag ALWAYS_FLAGS[] = {
    {AC::ATTR_NAME_DIAGNOSTIC_MODE_ENABLED, 4, 0, Fallback::BYTE, 41, 1},
    {AC::ATTR_NAME_DCACHE_ERROR_HANDLING_SUPPORTED, 5, 6, Fallback::EXTRA, 0, 20},
    {AC::ATTR_NAME_ICACHE_ERROR_HANDLING_SUPPORTED, 5, 7, Fallback::EXTRA, 0, 21},
    {AC::ATTR_NAME_CLEAR_NVRAM_SUPPORTED, 7, 0, Fallback::NONE, 0, 0},
    {AC::ATTR_NAME_FAMILY_ID_SUPPORTED, 7, 1, Fallback::NONE, 0, 0},
    {AC::ATTR_NAME_MISSING_DRIVE_COUNT_SUPPORTED, 7, 2, Fallback::NONE, 0, 0},
    {AC::ATTR_NAME_DEBUG_TOKEN_SUPPORTED, 7, 7, Fallback::NONE, 0, 0},
    {AC::ATTR_NAME_FLASH_CONTROLLER_ONCE, 7, 6, Fallback::NONE, 0, 0},
    {AC::ATTR_NAME_PERSISTENT_EVENT_LOG_SUPPORTED, 11, 0, Fallback::NONE, 0, 0},
    {AC::ATTR_NAME_PERSISTENT_EVENT_LOG_POLICY_CHANGE_SUPPORTED, 11, 7, Fallback::NONE, 0, 0},
};

// Resolves a table row to its value. The source, the validity checks and the controller name are
// settled once at construction, so every row of a visit is judged on the same data.
class MiscSource {
public:
    // The controller name is looked up here, so it has to be published before the object is built;
    // a name set later has no effect on the rows.
    MiscSource(Schema::ArrayController& controller, Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
               Common::copy_ptr<_SENSE_FEATURE> const& features, bool senseFeatureSupported)
        : m_page(features, senseFeatureSupported, 12, 1),
          m_pages(senseFeatureSupported),
          m_identify(structureOf(identify)),
          m_bytes(reinterpret_cast<std::uint8_t const*>(&m_identify)),
          m_evenMoreValid(ReadArrayControllerInfo::isEvenMoreControllerFlagsValid(identify)),
          m_extraValid(ReadArrayControllerInfo::isExtraControllerFlagsValid(identify)),
          m_vantrec(controller.hasAttribute(AC::ATTR_NAME_CONTROLLER_NAME) &&
                    controller.getValueFor(AC::ATTR_NAME_CONTROLLER_NAME) == AC::ATTR_VALUE_CONTROLLER_NAME_VANTREC)
    {
    }

    bool operator()(MiscFlag const& flag) const
    {
        if (m_pages) {
            // The page decides alone once the command is supported: a missing or short page gives
            // false and does not fall back to the identify data. For the D-cache row (offset 5,
            // bit 6), byte 5 of 0x40 gives true with length 2 but false with length 1.
            return bit(m_page.member(flag.pageOffset), flag.pageBit);
        }
        // Reached only without feature pages. The names are C strings, so the std::string makes
        // this compare their text and not their addresses.
        if (m_vantrec && (std::string(flag.name) == AC::ATTR_NAME_VOD_SUPPORTED ||
                          std::string(flag.name) == AC::ATTR_NAME_VOD_ENABLED)) {
            return true;
        }
        switch (flag.fallback) {
        case Fallback::BYTE:
            // Identify byte 118 of 0x14 has bits 2 and 4 set: VOD and ACE are supported, and
            // neither is enabled.
            return bit(m_bytes[flag.identifyOffset], flag.identifyBit);
        case Fallback::EVEN_MORE:
            return m_evenMoreValid && bit(m_identify.dwEvenMoreControllerFlags, flag.identifyBit);
        case Fallback::EXTRA:
            return m_extraValid && bit(m_identify.dwExtraControllerFlags, flag.identifyBit);
        case Fallback::NONE:
            break;
        }
        // Rows without an identify source end here as clear.
        return false;
    }

    FeaturePage const& page() const { return m_page; }

private:
    // Keeps a reference to the caller's features pointer, so this object must not outlive it.
    FeaturePage m_page;
    bool m_pages;
    _IDENTIFY_CONTROLLER m_identify;
    // Points into this object's own m_identify. A copy of the object would still point at the
    // original's bytes, so use it where it was built.
    std::uint8_t const* m_bytes;
    bool m_evenMoreValid;
    bool m_extraValid;
    bool m_vantrec;
};

} // namespace

void ReadArrayControllerInfo::publishKlombarInfo(Schema::ArrayController& controller,
                                                 Common::copy_ptr<_IDENTIFY_CONTROLLER> const&,
                                                 Common::copy_ptr<_SENSE_FEATURE> const& features,
                                                 bool senseFeatureSupported)
{
    // There is no identify fallback: without the command or the page, the member reads as 0 and
    // the flag is published clear.
    publishFlag(controller, AC::ATTR_NAME_SMR_VIRTUALIZATION_SUPPORTED,
                bit(FeaturePage(features, senseFeatureSupported, 11, 1).member(4), 0));
}

void ReadArrayControllerInfo::publishControllerMiscInfo(Schema::ArrayController& controller,
                                                        Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                                        Common::copy_ptr<_SENSE_FEATURE> const& features,
                                                        bool senseFeatureSupported)
{
    MiscSource const source(controller, identify, features, senseFeatureSupported);
    // Kept out of the tables because it is published only when the command is supported; a row
    // would also publish it as clear on the identify path.
    if (senseFeatureSupported) {
        publishFlag(controller, AC::ATTR_NAME_SIGNED_FIRMWARE_REQUIRED, bit(source.page().member(5), 5));
    }
    // In any other mode these rows are skipped altogether, not published as clear.
    if (controller.isVelaArrayMode()) {
        for (MiscFlag const& flag : RAID_MODE_FLAGS) {
            publishFlag(controller, flag.name, source(flag));
        }
    }
    for (MiscFlag const& flag : ALWAYS_FLAGS) {
        publishFlag(controller, flag.name, source(flag));
    }
}

void ReadArrayControllerInfo::publishNVMEInfo(Schema::ArrayController& controller,
                                              Common::copy_ptr<_IDENTIFY_CONTROLLER> const&,
                                              Common::copy_ptr<_SENSE_FEATURE> const& features,
                                              bool senseFeatureSupported)
{
    // The page counts by its presence alone.
    FeaturePage const page(features, senseFeatureSupported, 13, 1);
    // Uses byte() and not member(), so a page that reports length 0 still has its flags read;
    // without the page the byte is 0.
    bool const supported = bit(page.byte(4), 0);
    // Configuration needs both bits: 0x03 gives supported and configurable, while 0x02 gives
    // neither.
    bool const configurable = supported && bit(page.byte(4), 1);
    publishFlag(controller, AC::ATTR_NAME_CONTROLLER_SUPPORTS_NVME, supported);
    if (supported) {
        publishFlag(controller, AC::ATTR_NAME_CONTROLLER_SUPPORTS_NVME_CONFIGURATION, configurable);
    }
    // The strip size, two bytes at offset 6, is published only for a configurable controller,
    // which implies a supported one.
    if (configurable) {
        publishAlways(controller, AC::ATTR_NAME_NVME_MAX_STRIPSIZE_KB,
                      number(static_cast<std::uint16_t>(page.value(6, 2))));
    }
}

} // namespace Operations
