// The controller's identify data for one device of its physical device index
// space (15h), dumped as "PHYSICAL_DRIVE_STATUS" and annotated member by
// member: codes as meta values, flag bytes bit by bit from the tables below,
// per-PHY arrays as index nodes. Every annotation reads the command's buffer,
// never the dumped member texts.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "command/controller/BmicCommandCatalogue.h"
#include "command/controller/PhysicalDriveCommand.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "diagnostics/frame/CompositeIndex.h"
#include "diagnostics/frame/DumpAnnotation.h"
#include "diagnostics/frame/DumpAssociations.h"
#include "diagnostics/frame/IdentifyAfterComingUp.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/vocabulary/PhysicalDriveInfoVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace Operations {

namespace {

using namespace DumpAnnotation;
namespace Tree = Interface::DiagnosticMod::AttributeComposite;
namespace DP = Interface::DiagnosticMod::PhysicalDrive;
namespace DAC = Interface::DiagnosticMod::ArrayController;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace AC = Interface::StorageMod::ArrayController;

// Short names for the status columns of the bit tables and for annotateMember. A null status in
// those places means the state carries no status.
constexpr char const* DRIVE_WARNING = Tree::ATTR_VALUE_STATUS_WARNING;
constexpr char const* DRIVE_CRITICAL = Tree::ATTR_VALUE_STATUS_CRITICAL;
constexpr char const* DRIVE_INFORMATIONAL = Tree::ATTR_VALUE_STATUS_INFORMATIONAL;

// Offsets in the identify data.
constexpr std::uint64_t DRIVE_STAMPED = 101;
// These are byte offsets from the start of the command's buffer. The width is not kept here: the
// call that reads the value gives it, so both must be changed together.
constexpr std::uint64_t LAST_FAILURE_REASON = 102;
constexpr std::uint64_t DEVICE_FLAGS = 103;
constexpr std::uint64_t MORE_DEVICE_FLAGS = 104;
constexpr std::uint64_t YET_MORE_DEVICE_FLAGS = 106;
constexpr std::uint64_t EVEN_MORE_DEVICE_FLAGS = 107;
constexpr std::uint64_t RPM = 116;
constexpr std::uint64_t DEVICE_TYPE = 120;
// Read as two bytes, 194 and 195, which end right where the first per-PHY array starts.
constexpr std::uint64_t PHY_COUNT = 194;
// One byte per PHY: 256 entries take bytes 196 to 451.
constexpr std::uint64_t PHY_CONNECTED_DEVICE_TYPE = 196;
// Two bytes per PHY, unlike the other per-PHY arrays: 256 entries take bytes 708 to 1219.
constexpr std::uint64_t PHY_TO_ATTACHED_DEVICE_INDEX = 708;
constexpr std::uint64_t DRIVE_XRB_SUPPORT = 1221;
// Read as two bytes, which the rows for bits 10 and 14 need.
constexpr std::uint64_t EXTRA_DEVICE_FLAGS = 1222;
constexpr std::uint64_t NEGOTIATED_LOGICAL_LINK_RATE = 1224;
constexpr std::uint64_t DRIVE_REDUNDANT_PATH_FAILURE_MAP = 1737;
constexpr std::uint64_t ENCRYPTION_FLAGS = 1867;
constexpr std::uint64_t MISC_DRIVE_FLAGS = 1932;
// One byte per PHY, bytes 2031 to 2286; the negotiated physical rates follow directly at 2287.
constexpr std::uint64_t MAX_LINK_RATE = 2031;
constexpr std::uint64_t NEGOTIATED_PHYSICAL_LINK_RATE = 2287;
constexpr std::uint64_t DRIVE_SANITIZE_POLICY = 2552;
// Four bytes, 2554 to 2557, with the unsupported reason directly behind them at 2558.
constexpr std::uint64_t DRIVE_FEATURE_FLAGS = 2554;
constexpr std::uint64_t DRIVE_UNSUPPORTED_REASON = 2558;

// The per-PHY arrays hold 256 entries whatever wPHYCount says.
constexpr std::uint16_t PHY_ENTRIES = 256;
// Compared with the byte at DEVICE_TYPE to tell the link-rate decoders which meaning a code has.
constexpr std::uint8_t NVME_DEVICE_TYPE = 9;

// bDeviceFlags.
constexpr BitRow DEVICE_FLAG_ROWS[] = {
    {0, DP::ATTR_NAME_DEVICE_FLAG, DP::ATTR_VALUE_DEVICE_FLAG_DISK_DRIVE_PRESENT},
    {1, DP::ATTR_NAME_DEVICE_FLAG, DP::ATTR_VALUE_DEVICE_FLAG_NON_DISK_DEVICE_PRESENT},
    {2, DP::ATTR_NAME_DEVICE_FLAG, DP::ATTR_VALUE_DEVICE_FLAG_WIDE_SCSI_TRANSFERS_ENABLED},
    {3, DP::ATTR_NAME_DEVICE_FLAG, DP::ATTR_VALUE_DEVICE_FLAG_SYNCHRONOUS_TRANSFERS_ENABLED},
    {4, DP::ATTR_NAME_DEVICE_FLAG, DP::ATTR_VALUE_DEVICE_FLAG_NARROW_TRANSFERS_ENABLED},
    {5, DP::ATTR_NAME_DEVICE_FLAG, DP::ATTR_VALUE_DEVICE_FLAG_WIDE_SCSI_DOWN_SHIFTED_TO_NARROW_SCSI, nullptr, DRIVE_WARNING},
    {6, DP::ATTR_NAME_DEVICE_FLAG, DP::ATTR_VALUE_DEVICE_FLAG_ULTRA_SCSI_TRANSFERS_ENABLED},
    {7, DP::ATTR_NAME_DEVICE_FLAG, DP::ATTR_VALUE_DEVICE_FLAG_ULTRA2_SCSI_TRANSFERS_ENABLED},
};

// bMoreDeviceFlags, in four groups: bit 0 always; bits 1-3 only while bit 0
// (SMART supported) is set; bit 4 only while a device is present; bits 5-7.
constexpr BitRow SMART_SUPPORT_ROWS[] = {
    {0, DP::ATTR_NAME_DEVICE_FLAG, DP::ATTR_VALUE_DEVICE_FLAG_SMART_PREDICTIVE_FAILURE_SUPPORTED,
     DP::ATTR_VALUE_DEVICE_FLAG_SMART_PREDICTIVE_FAILURE_NOT_SUPPORTED},
};
// Bit 2 has a text for both states, and its clear state is the one that carries a status. Without
// the check of bit 0 before this table, a drive lacking SMART support would be shown as having it
// disabled.
constexpr BitRow SMART_STATE_ROWS[] = {
    {1, DP::ATTR_NAME_DEVICE_FLAG, DP::ATTR_VALUE_DEVICE_FLAG_MNP_SINCE_FACTORY_RECORDS_SMART_PREDICTIVE_FAILURES,
     nullptr, DRIVE_WARNING},
    {2, DP::ATTR_NAME_DEVICE_FLAG, DP::ATTR_VALUE_DEVICE_FLAG_SMART_PREDICTIVE_FAILURE_ENABLED,
     DP::ATTR_VALUE_DEVICE_FLAG_SMART_PREDICTIVE_FAILURE_DISABLED, nullptr, DRIVE_INFORMATIONAL},
    {3, DP::ATTR_NAME_DEVICE_FLAG, DP::ATTR_VALUE_DEVICE_FLAG_MNP_SINCE_POWER_RECORDS_SMART_PREDICTIVE_FAILURES,
     nullptr, DRIVE_WARNING},
};
// Both states have a text, so this table says something whatever the bit holds. It is therefore
// applied only when a device is present; otherwise an empty position would be reported as attached
// to the internal connector.
constexpr BitRow CONNECTOR_ROWS[] = {
    {4, DP::ATTR_NAME_DEVICE_FLAG, DP::ATTR_VALUE_DEVICE_FLAG_DEVICE_ATTACHED_TO_EXTERNAL_CONNECTOR,
     DP::ATTR_VALUE_DEVICE_FLAG_DEVICE_ATTACHED_TO_INTERNAL_CONNECTOR},
};
// These rows depend on no other bit. They stand in their own table so that they can be applied
// after the conditional ones, which keeps the nodes in bit order.
constexpr BitRow CONFIGURATION_ROWS[] = {
    {5, DP::ATTR_NAME_DEVICE_FLAG, DP::ATTR_VALUE_DEVICE_FLAG_CONFIGURED_DATA_DRIVE},
    {6, DP::ATTR_NAME_DEVICE_FLAG, DP::ATTR_VALUE_DEVICE_FLAG_CONFIGURED_SPARE_DRIVE},
    {7, DP::ATTR_NAME_DEVICE_FLAG, DP::ATTR_VALUE_DEVICE_FLAG_WRITE_CACHE_ENABLED_IN_SAVED_MODE_PAGE, nullptr,
     DRIVE_INFORMATIONAL},
};

// bYetMoreDeviceFlags: bit 0 is the clocking mode, shown clear (ST) only
// for a drive that supports both clockings (bit 2).
constexpr BitRow CLOCKING_MODE_ROWS[] = {
    {0, DP::ATTR_NAME_DEVICE_FLAG, DP::ATTR_VALUE_DEVICE_FLAG_DT_CLOCKING_MODE,
     DP::ATTR_VALUE_DEVICE_FLAG_ST_CLOCKING_MODE},
};
// Bit 0 is left out because CLOCKING_MODE_ROWS handles it under a condition. The write cache bit
// here concerns the current mode page and is a warning, while its counterpart for the saved page
// in bMoreDeviceFlags is informational.
constexpr BitRow YET_MORE_DEVICE_FLAG_ROWS[] = {
    {1, DP::ATTR_NAME_DEVICE_FLAG, DP::ATTR_VALUE_DEVICE_FLAG_SUPPORTS_ONLY_DT_CLOCKING},
    {2, DP::ATTR_NAME_DEVICE_FLAG, DP::ATTR_VALUE_DEVICE_FLAG_SUPPORTS_DT_AND_ST_CLOCKING},
    {3, DP::ATTR_NAME_DEVICE_FLAG, DP::ATTR_VALUE_DEVICE_FLAG_U320_TRANSFERS_ENABLED},
    {4, DP::ATTR_NAME_DEVICE_FLAG, DP::ATTR_VALUE_DEVICE_FLAG_SUPPORTS_PACKETIZED_SCSI},
    {5, DP::ATTR_NAME_DEVICE_FLAG, DP::ATTR_VALUE_DEVICE_FLAG_DOES_NOT_SUPPORT_REDUNDANT_CONTROLLERS, nullptr,
     DRIVE_WARNING},
    {6, DP::ATTR_NAME_DEVICE_FLAG, DP::ATTR_VALUE_DEVICE_FLAG_WRITE_CACHE_ENABLED_IN_CURRENT_MODE_PAGE, nullptr,
     DRIVE_WARNING},
    {7, DP::ATTR_NAME_DEVICE_FLAG, DP::ATTR_VALUE_DEVICE_FLAG_DRIVE_WRITE_CACHE_SETTING_IS_CHANGEABLE},
};

// Bit 5 has no row, so it leaves no node when set. Overheating is the one critical state among
// these rows.
constexpr BitRow EVEN_MORE_DEVICE_FLAG_ROWS[] = {
    {0, DP::ATTR_NAME_DEVICE_FLAG, DP::ATTR_VALUE_DEVICE_FLAG_QAS_IS_SUPPORTED},
    {1, DP::ATTR_NAME_DEVICE_FLAG, DP::ATTR_VALUE_DEVICE_FLAG_QAS_IS_ENABLED},
    {2, DP::ATTR_NAME_DEVICE_FLAG, DP::ATTR_VALUE_DEVICE_FLAG_SUPPORTS_SCSI_ARBITRATION_FAIRNESS},
    {3, DP::ATTR_NAME_DEVICE_FLAG, DP::ATTR_VALUE_DEVICE_FLAG_SMART_REPORTS_OVERHEAT, nullptr, DRIVE_CRITICAL},
    {4, DP::ATTR_NAME_DEVICE_FLAG, DP::ATTR_VALUE_DEVICE_FLAG_PHY_TO_PHY_MAP_IS_SUPPORTED},
    {6, DP::ATTR_NAME_DEVICE_FLAG, DP::ATTR_VALUE_DEVICE_FLAG_NCQ_CAPABLE},
    {7, DP::ATTR_NAME_DEVICE_FLAG, DP::ATTR_VALUE_DEVICE_FLAG_NCQ_ENABLED},
};

// Four bits of the 16-bit value have a row; the others add nothing.
constexpr BitRow EXTRA_DEVICE_FLAG_ROWS[] = {
    {0, DP::ATTR_NAME_DEVICE_FLAG, DP::ATTR_VALUE_DEVICE_FLAG_ZONED_DEVICE},
    {1, DP::ATTR_NAME_DEVICE_FLAG, DP::ATTR_VALUE_DEVICE_FLAG_OVERHEATED_AT_LEAST_ONCE},
    {10, DP::ATTR_NAME_DEVICE_FLAG, DP::ATTR_VALUE_DEVICE_FLAG_WEAR_GAUGE_SUPPORTED},
    {14, DP::ATTR_NAME_DEVICE_FLAG, DP::ATTR_VALUE_DEVICE_FLAG_RAPID_PARITY_INITIALIZATION_CAPABLE},
};

// All eight bits have a row, none with a text for the clear state or a status, so a byte of 0
// yields no node.
constexpr BitRow ENCRYPTION_FLAG_ROWS[] = {
    {0, DP::ATTR_NAME_ENCRYPTION_FLAGS, DP::ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_ENABLED_AND_NEEDS_KWV_TO_RETREIVE_KEY},
    {1, DP::ATTR_NAME_ENCRYPTION_FLAGS, DP::ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_ENABLED_AND_HAS_KEY_FROM_KWV},
    {2, DP::ATTR_NAME_ENCRYPTION_FLAGS, DP::ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_KEY_IS_WRONG_VALUE},
    {3, DP::ATTR_NAME_ENCRYPTION_FLAGS, DP::ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_KEY_FOUND_IN_NVRAM},
    {4, DP::ATTR_NAME_ENCRYPTION_FLAGS, DP::ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_KEY_GENERATED_AND_WAITING_FOR_KWV},
    {5, DP::ATTR_NAME_ENCRYPTION_FLAGS, DP::ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_KEY_FROM_KWV_COULD_NOT_BE_DECRYPTED},
    {6, DP::ATTR_NAME_ENCRYPTION_FLAGS, DP::ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_KEY_NOT_FOUND_ON_KEY_MANAGER},
    {7, DP::ATTR_NAME_ENCRYPTION_FLAGS,
     DP::ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_KEY_NOT_RETRIEVED_FROM_KEY_MANAGER_WITH_CONNECTION_ISSUES},
};

// Bits 15-31 are never looked at.
constexpr BitRow MISC_DRIVE_FLAG_ROWS[] = {
    {0, DP::ATTR_NAME_MISC_DRIVE_FLAGS, DP::ATTR_VALUE_MISC_DRIVE_FLAGS_POWER_CYCLED_FOR_ERROR_RECOVERY},
    {1, DP::ATTR_NAME_MISC_DRIVE_FLAGS, DP::ATTR_VALUE_MISC_DRIVE_FLAGS_ENCRYPTED},
    {2, DP::ATTR_NAME_MISC_DRIVE_FLAGS, DP::ATTR_VALUE_MISC_DRIVE_FLAGS_SPARE_REBUILDS_DISABLED},
    {3, DP::ATTR_NAME_MISC_DRIVE_FLAGS, DP::ATTR_VALUE_MISC_DRIVE_FLAGS_SUPPORTS_WRITE_BUFFER_MODE_D},
    {4, DP::ATTR_NAME_MISC_DRIVE_FLAGS, DP::ATTR_VALUE_MISC_DRIVE_FLAGS_SUPPORTS_WRITE_BUFFER_MODE_E},
    {5, DP::ATTR_NAME_MISC_DRIVE_FLAGS, DP::ATTR_VALUE_MISC_DRIVE_FLAGS_SUPPORTS_WRITE_BUFFER_MODE_7},
    {6, DP::ATTR_NAME_MISC_DRIVE_FLAGS, DP::ATTR_VALUE_MISC_DRIVE_FLAGS_SUPPORTS_WRITE_BUFFER_MODE_5},
    {7, DP::ATTR_NAME_MISC_DRIVE_FLAGS, DP::ATTR_VALUE_MISC_DRIVE_FLAGS_MASKED_FROM_HBA_HAS_RIS},
    {8, DP::ATTR_NAME_MISC_DRIVE_FLAGS, DP::ATTR_VALUE_MISC_DRIVE_FLAGS_DRIVE_IN_HBA_MODE},
    {9, DP::ATTR_NAME_MISC_DRIVE_FLAGS, DP::ATTR_VALUE_MISC_DRIVE_FLAGS_DRIVE_IS_PRIMARY_BOOTABLE_IN_HBA_MODE},
    {10, DP::ATTR_NAME_MISC_DRIVE_FLAGS, DP::ATTR_VALUE_MISC_DRIVE_FLAGS_DRIVE_IS_SECONDARY_BOOTABLE_IN_HBA_MODE},
    {11, DP::ATTR_NAME_MISC_DRIVE_FLAGS, DP::ATTR_VALUE_MISC_DRIVE_FLAGS_MASKED_SMR_HOST_AWARE},
    {12, DP::ATTR_NAME_MISC_DRIVE_FLAGS, DP::ATTR_VALUE_MISC_DRIVE_FLAGS_MASKED_SMR_HOST_MANAGED},
    {13, DP::ATTR_NAME_MISC_DRIVE_FLAGS, DP::ATTR_VALUE_MISC_DRIVE_FLAGS_MASKED_SMR_DEVICE_MANAGED},
    {14, DP::ATTR_NAME_MISC_DRIVE_FLAGS, DP::ATTR_VALUE_MISC_DRIVE_FLAGS_DRIVE_EXPOSED_TO_OS},
};

// Bit 7 is never looked at.
constexpr BitRow SANITIZE_POLICY_ROWS[] = {
    {0, DP::ATTR_NAME_SANITIZE_LOCK, DP::ATTR_VALUE_SANITIZE_LOCK_FREEZE_MODE_SUPPORTED},
    {1, DP::ATTR_NAME_SANITIZE_LOCK, DP::ATTR_VALUE_SANITIZE_LOCK_ANTIFREEZE_MODE_SUPPORTED},
    {2, DP::ATTR_NAME_SANITIZE_LOCK, DP::ATTR_VALUE_SANITIZE_LOCK_FREEZE_MODE_ENABLED},
    {3, DP::ATTR_NAME_SANITIZE_LOCK, DP::ATTR_VALUE_SANITIZE_LOCK_ANTIFREEZE_MODE_ENABLED},
    {4, DP::ATTR_NAME_SANITIZE_LOCK, DP::ATTR_VALUE_SANITIZE_LOCK_FREEZE_MODE_ATTEMPTED_BUT_ERROR_ENCOUNTERED},
    {5, DP::ATTR_NAME_SANITIZE_LOCK, DP::ATTR_VALUE_SANITIZE_LOCK_ANTIFREEZE_MODE_ATTEMPTED_BUT_ERROR_ENCOUNTERED},
    {6, DP::ATTR_NAME_SANITIZE_LOCK, DP::ATTR_VALUE_SANITIZE_LOCK_RESTRICTED_SANITIZE_OVERRIDE_ENABLED},
};

// Bits 0-19 by name; every set bit from 20 to 31 is an unknown bit.
constexpr BitRow DRIVE_FEATURE_FLAG_ROWS[] = {
    {0, DP::ATTR_NAME_DEVICE_FEATURE_FLAG, DP::ATTR_VALUE_DEVICE_FEATURE_FLAG_SED_DRIVE},
    {1, DP::ATTR_NAME_DEVICE_FEATURE_FLAG, DP::ATTR_VALUE_DEVICE_FEATURE_FLAG_T10_DIF_DRIVE},
    {2, DP::ATTR_NAME_DEVICE_FEATURE_FLAG, DP::ATTR_VALUE_DEVICE_FEATURE_FLAG_ATA_SECURITY_ENABLED},
    {3, DP::ATTR_NAME_DEVICE_FEATURE_FLAG, DP::ATTR_VALUE_DEVICE_FEATURE_FLAG_ATA_SECURITY_LOCKED},
    {4, DP::ATTR_NAME_DEVICE_FEATURE_FLAG, DP::ATTR_VALUE_DEVICE_FEATURE_FLAG_SED_SECURITY_ENABLED},
    {5, DP::ATTR_NAME_DEVICE_FEATURE_FLAG, DP::ATTR_VALUE_DEVICE_FEATURE_FLAG_SED_SECURITY_LOCKED},
    {6, DP::ATTR_NAME_DEVICE_FEATURE_FLAG, DP::ATTR_VALUE_DEVICE_FEATURE_FLAG_SED_QUAL_FAILED_LOCKING_ENABLED},
    {7, DP::ATTR_NAME_DEVICE_FEATURE_FLAG, DP::ATTR_VALUE_DEVICE_FEATURE_FLAG_SED_QUAL_FAILED_RANGE_LENGTH_SET},
    {8, DP::ATTR_NAME_DEVICE_FEATURE_FLAG, DP::ATTR_VALUE_DEVICE_FEATURE_FLAG_SED_QUAL_IN_PROGRESS},
    {9, DP::ATTR_NAME_DEVICE_FEATURE_FLAG, DP::ATTR_VALUE_DEVICE_FEATURE_FLAG_SED_IN_OFS_STATE},
    {10, DP::ATTR_NAME_DEVICE_FEATURE_FLAG, DP::ATTR_VALUE_DEVICE_FEATURE_FLAG_SED_IN_OTHERWISE_OWNED_STATE},
    {11, DP::ATTR_NAME_DEVICE_FEATURE_FLAG, DP::ATTR_VALUE_DEVICE_FEATURE_FLAG_SED_IN_VADE_OWNED_STATE},
    {12, DP::ATTR_NAME_DEVICE_FEATURE_FLAG, DP::ATTR_VALUE_DEVICE_FEATURE_FLAG_SED_IS_FOREIGN},
    {13, DP::ATTR_NAME_DEVICE_FEATURE_FLAG, DP::ATTR_VALUE_DEVICE_FEATURE_FLAG_SED_IS_OPAL},
    {14, DP::ATTR_NAME_DEVICE_FEATURE_FLAG, DP::ATTR_VALUE_DEVICE_FEATURE_FLAG_SED_IS_ENTERPRISE},
    {15, DP::ATTR_NAME_DEVICE_FEATURE_FLAG, DP::ATTR_VALUE_DEVICE_FEATURE_FLAG_SED_IS_INCOMPATIBLE},
    {16, DP::ATTR_NAME_DEVICE_FEATURE_FLAG, DP::ATTR_VALUE_DEVICE_FEATURE_FLAG_SED_OPERATION_IN_PROGRESS},
    {17, DP::ATTR_NAME_DEVICE_FEATURE_FLAG, DP::ATTR_VALUE_DEVICE_FEATURE_FLAG_SED_LOCKOUT},
    {18, DP::ATTR_NAME_DEVICE_FEATURE_FLAG, DP::ATTR_VALUE_DEVICE_FEATURE_FLAG_SED_USED_REMOTE_KEY},
    {19, DP::ATTR_NAME_DEVICE_FEATURE_FLAG, DP::ATTR_VALUE_DEVICE_FEATURE_FLAG_SED_IS_DATA_LOCKED},
};
// Must stay one past the last named feature bit, 19. When a row for bit 20 is added above, this
// has to become 21, or the bit would be shown both by name and as unknown.
constexpr std::uint8_t FIRST_UNKNOWN_FEATURE_BIT = 20;

// Builds the rows for the unnamed feature bits at compile time. The size follows from the first
// unknown bit: 32 - 20 gives 12 rows, for bits 20 to 31.
constexpr std::array<BitRow, 32 - FIRST_UNKNOWN_FEATURE_BIT> unknownFeatureRows()
{
    std::array<BitRow, 32 - FIRST_UNKNOWN_FEATURE_BIT> rows{};
    for (std::uint8_t n = 0; n < rows.size(); ++n) {
        // The sum is an int, so the cast is needed inside the braces, where narrowing is not
        // allowed. Row 0 gets bit 20 and row 11 gets bit 31. The null text for the clear state
        // keeps unset bits out of the dump.
        rows[n] = BitRow{static_cast<std::uint8_t>(FIRST_UNKNOWN_FEATURE_BIT + n),
                         DAC::ATTR_NAME_FLAG,
                         DAC::ATTR_VALUE_FLAG_UNKNOWN,
                         nullptr,
                         AC::ATTR_VALUE_STATUS_UNKNOWN_BIT_SET,
                         nullptr,
                         true};
    }
    return rows;
}
// As a constexpr object the table is filled by the compiler and needs no initialisation at run
// time.
constexpr auto UNKNOWN_FEATURE_ROWS = unknownFeatureRows();

// Bits 5-15 add nothing.
constexpr BitRow DRIVE_UNSUPPORTED_REASON_ROWS[] = {
    {0, DP::ATTR_NAME_DRIVE_UNSUPPORTED_REASON, DP::ATTR_VALUE_DRIVE_UNSUPPORTED_REASON_UNSUPPORTED_FORMAT},
    {1, DP::ATTR_NAME_DRIVE_UNSUPPORTED_REASON, DP::ATTR_VALUE_DRIVE_UNSUPPORTED_REASON_UNSUPPORTED_SECURITY_STATE},
    {2, DP::ATTR_NAME_DRIVE_UNSUPPORTED_REASON, DP::ATTR_VALUE_DRIVE_UNSUPPORTED_REASON_UNSUPPORTED_BY_BACKPLANE},
    {3, DP::ATTR_NAME_DRIVE_UNSUPPORTED_REASON, DP::ATTR_VALUE_DRIVE_UNSUPPORTED_REASON_UNSUPPORTED_BY_CONTROLLER},
    {4, DP::ATTR_NAME_DRIVE_UNSUPPORTED_REASON, DP::ATTR_VALUE_DRIVE_UNSUPPORTED_REASON_SWRAID_NVME},
};

// The three link-rate arrays and their decoders.
using LinkRateDecoder = std::string (*)(unsigned char, bool);
// Ties a per-PHY link-rate array in the buffer to the dumped member it annotates. Nothing checks
// that the name and the offset belong together, so a wrong pair would put one array's rates under
// another member.
struct LinkRateMember {
    // Name looked up among the members of the dumped section.
    char const* member;
    // Byte offset of the entry for PHY 0; entry i lies i bytes further.
    std::uint64_t offset;
    char const* metaName;
    // Turns a rate code into text; the flag says whether the device is an NVMe one.
    LinkRateDecoder decode;
};
// The order of the rows is the order in which linkRates() annotates the members; the rows do not
// depend on one another.
LinkRateMember const LINK_RATE_MEMBERS[] = {
    {"bMaxLinkRate", MAX_LINK_RATE, "ATTR_NAME_MAX_LINK_RATE", &Schema::PhysicalDrive::maximumLinkRate},
    {"bNegotiatedLogicalLinkRate", NEGOTIATED_LOGICAL_LINK_RATE, "ATTR_NAME_NEGOTIATED_LINK_RATE",
     &Schema::PhysicalDrive::negotiatedLinkRate},
    {"bNegotiatedPhysicalLinkRate", NEGOTIATED_PHYSICAL_LINK_RATE, "ATTR_NAME_NEGOTIATED_PHYSICAL_LINK_RATE",
     &Schema::PhysicalDrive::negotiatedPhysicalLinkRate},
};

using Buffer = SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, true>::Buffer;

// The annotation steps over one dumped identify structure.
class StatusAnnotation {
public:
    // The section must already hold its dumped members, and the buffer must outlive this object,
    // which keeps a reference to it. The PHY count is limited before it is narrowed: a count of 8
    // stays 8, and 300 becomes 256.
    StatusAnnotation(NodePtr const& section, Buffer const& buffer)
        : m_members(section), m_buffer(buffer),
          // The walks stop at the arrays' end, whatever the count says.
          m_phys(static_cast<std::uint16_t>(std::min<std::uint64_t>(number(PHY_COUNT, 2), PHY_ENTRIES)))
    {
    }

    // Applies every annotation step once. The steps append nodes below the members, so a second
    // run on the same section would append the per-PHY nodes again.
    void run()
    {
        stamped();
        annotateMember(find("bLastFailureReason"), PD::ATTR_NAME_LAST_FAILURE_REASON,
                       Schema::PhysicalDrive::lastFailureReason(byte(LAST_FAILURE_REASON)));
        moreAndDeviceFlags();
        yetMoreDeviceFlags();
        bits("bEvenMoreDeviceFlags", byte(EVEN_MORE_DEVICE_FLAGS), EVEN_MORE_DEVICE_FLAG_ROWS);
        rotationalSpeed();
        // The interface is decoded from the whole buffer, not from the device type byte alone,
        // unlike the attached devices in phyAttachments(), for which there is just a code.
        setMeta(find("bDeviceType"),
                meta("ATTR_NAME_INTERFACE", Core::AttributeValue(Schema::PhysicalDrive::interfaceTypeEx(m_buffer))));
        phyAttachments();
        // A code of 0 leaves the member without annotation; any other code gets its text and a
        // warning.
        if (std::uint8_t const code = byte(DRIVE_XRB_SUPPORT); code != 0) {
            annotateMember(find("bXRBSupport"), AC::ATTR_NAME_XRB_SUPPORT, Schema::ArrayController::xrbSupport(code),
                           DRIVE_WARNING);
        }
        bits("wExtraDeviceFlags", number(EXTRA_DEVICE_FLAGS, 2), EXTRA_DEVICE_FLAG_ROWS);
        bits("bEncryptionFlags", byte(ENCRYPTION_FLAGS), ENCRYPTION_FLAG_ROWS);
        bits("dwMiscDriveFlags", number(MISC_DRIVE_FLAGS, 4), MISC_DRIVE_FLAG_ROWS);
        linkRates();
        // Any set bit makes the member critical. The individual bits are not broken out, and a map
        // of 0 gets no status.
        if (byte(DRIVE_REDUNDANT_PATH_FAILURE_MAP) != 0) {
            set(find("bRedundantPathFailureMap"), Tree::ATTR_NAME_STATUS, Core::AttributeValue(DRIVE_CRITICAL));
        }
        bits("bSanitizePolicy", byte(DRIVE_SANITIZE_POLICY), SANITIZE_POLICY_ROWS);
        // Read once because two tables share the value and the node. With 0x00100001, the first
        // table names bit 0 as an SED drive and the second adds bit 20 as an unknown bit.
        std::uint64_t const features = number(DRIVE_FEATURE_FLAGS, 4);
        NodePtr const featureNode = find("dwDriveFeatureFlags");
        addBitNodes(featureNode, features, DRIVE_FEATURE_FLAG_ROWS);
        addBitNodes(featureNode, features, UNKNOWN_FEATURE_ROWS);
        bits("wDriveUnsupportedReason", number(DRIVE_UNSUPPORTED_REASON, 2), DRIVE_UNSUPPORTED_REASON_ROWS);
    }

private:
    NodePtr find(char const* name) const { return m_members.find(name); }
    // Offset and width are in bytes. All annotation values pass through here, apart from the
    // interface decoded from the whole buffer.
    std::uint64_t number(std::uint64_t offset, std::uint64_t width) const { return numberAt(m_buffer, offset, width); }
    // The cast loses nothing, since a width of 1 yields at most 255.
    std::uint8_t byte(std::uint64_t offset) const { return static_cast<std::uint8_t>(number(offset, 1)); }

    // For members whose flags need a single table. Members that combine several tables look up
    // their node once and call addBitNodes themselves.
    void bits(char const* name, std::uint64_t value, std::span<BitRow const> rows) const
    {
        addBitNodes(find(name), value, rows);
    }

    void stamped() const
    {
        // Any value other than 0 counts as stamped; a drive that is not stamped gets the warning.
        bool const isStamped = byte(DRIVE_STAMPED) != 0;
        annotateMember(find("bDriveStamped"), PD::ATTR_NAME_STAMPED,
                       isStamped ? PD::ATTR_VALUE_STAMPED_YES : PD::ATTR_VALUE_STAMPED_NO,
                       isStamped ? nullptr : DRIVE_WARNING);
    }

    // Both bytes are handled in one step because the connector bit of the second has a meaning
    // only if the first says a device is present. With device flags 0x02 and more flags 0x11 the
    // second member shows SMART supported, SMART disabled and an external connector. With device
    // flags 0x00 the connector is left out.
    void moreAndDeviceFlags() const
    {
        std::uint8_t const deviceFlags = byte(DEVICE_FLAGS);
        std::uint8_t const more = byte(MORE_DEVICE_FLAGS);
        bits("bDeviceFlags", deviceFlags, DEVICE_FLAG_ROWS);
        NodePtr const node = find("bMoreDeviceFlags");
        addBitNodes(node, more, SMART_SUPPORT_ROWS);
        // The same bit 0 that SMART_SUPPORT_ROWS has just shown as supported or not supported.
        if ((more & 0x01) != 0) {
            addBitNodes(node, more, SMART_STATE_ROWS);
        }
        // The mask covers a disk drive (bit 0) and a non-disk device (bit 1); either one is
        // enough.
        if ((deviceFlags & 0x03) != 0) {
            addBitNodes(node, more, CONNECTOR_ROWS);
        }
        addBitNodes(node, more, CONFIGURATION_ROWS);
    }

    void yetMoreDeviceFlags() const
    {
        std::uint8_t const flags = byte(YET_MORE_DEVICE_FLAGS);
        NodePtr const node = find("bYetMoreDeviceFlags");
        // The mask joins bit 0 (DT clocking in use) and bit 2 (both clockings supported). Flags of
        // 0x04 show ST, 0x01 and 0x05 show DT, and 0x02 shows no clocking mode, because its clear
        // bit 0 would otherwise be read as ST.
        if ((flags & 0x05) != 0) {
            addBitNodes(node, flags, CLOCKING_MODE_ROWS);
        }
        addBitNodes(node, flags, YET_MORE_DEVICE_FLAG_ROWS);
    }

    void rotationalSpeed() const
    {
        auto const rpm = static_cast<std::uint32_t>(number(RPM, 4));
        // Rounds to the nearest hundred, halves upwards: 7180 becomes 7200, 15049 becomes 15000
        // and 15050 becomes 15100. Values below 50 give 0. At the upper end 4294967295 + 50 wraps
        // to 49, which also gives 0.
        std::uint32_t const rounded = (rpm + 50u) / 100u * 100u;  // wraps as 32-bit arithmetic does
        setMeta(find("dwRPM"), meta(PD::ATTR_NAME_ROTATIONAL_SPEED, Core::AttributeValue(rounded)));
    }

    // An index node holding the entry number and one further attribute.
    static void addPhyNode(NodePtr const& member, std::uint16_t index, char const* key, Core::AttributeValue value)
    {
        // The key sorts before "ATTR_NAME_VALUE" (a meta value, an association).
        AttributeMap attributes;
        // The end hint fits only while the entries are added in key order, so these two insertions
        // must not be swapped, and a new key has to sort before the value.
        attributes.emplace_hint(attributes.end(), key, std::move(value));
        attributes.emplace_hint(attributes.end(), Tree::ATTR_NAME_VALUE, Core::AttributeValue(index));
        DumpTree::appendNode(member, Tree::ATTR_NAME_INDEX, std::move(attributes));
    }

    // One index node per PHY below `member`, each holding the entry number
    // and the meta pair of its code at `offset + entry`. A code decodes the
    // same for every entry, so each code met is decoded once per walk.
    template <class Decode>
    void addMetaIndexNodes(NodePtr const& member, std::uint64_t offset, char const* metaName, Decode const& decode) const
    {
        // One slot for each value a byte can take, so any code is a valid index. An empty slot
        // means the code has not been met in this walk; the cache is not kept between walks, since
        // another array may use another decoder.
        std::array<std::optional<Core::AttributeValue>, 256> decoded;
        // The counter must be wider than a byte: with 256 PHYs an 8-bit counter would wrap to 0
        // and never reach the end.
        for (std::uint16_t i = 0; i < m_phys; ++i) {
            std::uint8_t const code = byte(offset + i);
            if (!decoded[code]) {
                decoded[code] = Core::AttributeValue(meta(metaName, Core::AttributeValue(decode(code))));
            }
            // The value is passed by value, so the move inside addPhyNode takes from that
            // parameter and the cached entry stays usable for the next PHY with the same code.
            addPhyNode(member, i, Tree::ATTR_NAME_META_VALUE, *decoded[code]);
        }
    }

    // Annotates what is attached to each PHY: first the kind of device from the one-byte codes,
    // then its index from the two-byte entries.
    void phyAttachments() const
    {
        addMetaIndexNodes(find("bPHYConnectedDeviceType"), PHY_CONNECTED_DEVICE_TYPE, "ATTR_NAME_INTERFACE",
                          &Schema::PhysicalDrive::interfaceType);
        NodePtr const attached = find("wPHYToAttachedDeviceIndex");
        for (std::uint16_t i = 0; i < m_phys; ++i) {
            // Entries are two bytes apart: PHY 3 is read at 708 + 6 = 714, and the last possible
            // one, PHY 255, at 1218.
            auto const device = static_cast<std::uint16_t>(number(PHY_TO_ATTACHED_DEVICE_INDEX + 2u * i, 2));
            // The index becomes an association to another device of the dump, not a meta value,
            // which is why addPhyNode takes the key as a parameter.
            addPhyNode(attached, i, Tree::ATTR_NAME_ASSOCIATION,
                       Core::AttributeValue(deviceNumberAssociationBig(device)));
        }
    }

    void linkRates() const
    {
        // Determined once from the dumped device's own type and applied to all three arrays and
        // all their PHYs.
        bool const nvme = byte(DEVICE_TYPE) == NVME_DEVICE_TYPE;
        for (LinkRateMember const& rates : LINK_RATE_MEMBERS) {
            // The lambda binds the NVMe flag so that the decoder takes the code alone, as
            // addMetaIndexNodes expects. The captured row is used only during this call, before
            // the loop moves on.
            addMetaIndexNodes(find(rates.member), rates.offset, rates.metaName,
                              [&rates, nvme](std::uint8_t code) { return rates.decode(code, nvme); });
        }
    }

    // The section's members (the steps add nodes below them only).
    CompositeIndex m_members;
    // Not owned: the buffer belongs to the command in dumpPhysicalDriveStatus.
    Buffer const& m_buffer;
    // Number of PHYs to walk, at most 256. It must stay declared after the buffer, because members
    // are initialised in declaration order and its initialiser already reads from the buffer.
    std::uint16_t m_phys;
};

}  // namespace

// The entry for callers that need just the dump, such as the tape drive and external controller
// visits. The answer that would let a caller ask again later is dropped.
void ReadDeviceDiagnosticInfo::GetIdentifyPhysicalDrive(BMICDevice& device, NodePtr diagnosticData,
                                                        unsigned short const& index)
{
    dumpPhysicalDriveStatus(device, diagnosticData, index);
}

// Sends the identify command and adds either an error or the annotated structure below the given
// node. The returned answer records which of the two happened; the physical drive visit keeps it
// and may call this method again with another node once its other reads are done.
IdentifyAfterComingUp::Answer ReadDeviceDiagnosticInfo::dumpPhysicalDriveStatus(BMICDevice& device,
                                                                               NodePtr const& diagnosticData,
                                                                               unsigned short index)
{
    // Each dump follows its own controller's current feature attributes.
    resetBlackList();
    // A device that is not also a Core::Device makes this cast throw std::bad_cast, before any
    // command is sent.
    auto& tree = dynamic_cast<Core::Device&>(device);
    // Owns the buffer that the dump and the annotation read, so it has to live until both are
    // done.
    SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, true> command(index);
    // On failure no structure is added, just the error, and the answer carries false.
    if (!command(device)) {
        CommandError(command, "PHYSICAL_DRIVE_STATUS", diagnosticData);
        return IdentifyAfterComingUp::answerOf(command, false, diagnosticData);
    }
    Buffer const& buffer = command.buffer();
    NodePtr const section = addStructure(diagnosticData, "PHYSICAL_DRIVE_STATUS");
    // Has to come before the annotation, which looks up the members of this section by name in
    // order to add nodes below them.
    ProcessStructure("PHYSICAL_DRIVE_STATUS", bytesOf(buffer), buffer.byteSize(), section, tree.getDevicePtr());
    // The temporary lives until the end of this statement, well within the lifetime of the buffer
    // it refers to.
    StatusAnnotation(section, buffer).run();
    return IdentifyAfterComingUp::answerOf(command, true, diagnosticData);
}

}  // namespace Operations
