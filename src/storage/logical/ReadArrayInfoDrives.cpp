// The array information read: what the array's drives have in common
// (Identify Physical Drive of every data drive) and the checks of its
// spares and data drives.

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>

#include "common/text/Conversion.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/logical/ReadArrayInfo.h"
#include "storage/logical/ReadLogicalDriveInfoSupport.h"
#include "storage/vocabulary/ArrayVocabulary.h"
#include "storage/vocabulary/PhysicalDriveInfoVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace Operations {

namespace {

namespace AR = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace PD = Interface::StorageMod::PhysicalDrive;
using DevicePtr = Common::shared_ptr<Core::Device>;
using Identify = Schema::PhysicalDrive::IdentifyData;
using namespace LogicalDriveInfo;

// When a data drive is not present, this failure reason decides how its block size is treated: the
// first walk of publishCommonDriveSize marks the array instead of taking the size, and the search
// after a bad walk does not take it either.
constexpr unsigned char HOT_PLUG_DRIVE_TYPE_MIX = 0x25;
// Exponents beyond this give no physical block size a drive can have; the
// drive's logical block then stands for its physical block.
constexpr unsigned MAX_PHYSICAL_BLOCK_EXPONENT = 31;

bool present(Identify const& data)
{
    // Only bit 0 counts, so a drive can answer the identify and still be not present. That ends
    // the first walk of publishCommonDriveSize just as a failed command does.
    return (data->bDeviceFlags & 0x01) != 0;
}

// Bytes per physical block: 2^exponent logical blocks.
std::uint64_t physicalBlock(Identify const& data)
{
    // A 512-byte logical block with exponent 3 gives 512 << 3 = 4096, and exponent 0 leaves 512.
    // The size is widened to 64 bits before the shift, so a large exponent does not overflow a
    // narrower type.
    unsigned const exponent = data->bLogicalBlocksPerPhysicalBlockExponent;
    std::uint64_t const logical = data->wLogicalBlockSize;
    return exponent <= MAX_PHYSICAL_BLOCK_EXPONENT ? logical << exponent : logical;
}

// The least common multiple, a 0 counting as 1.
std::uint64_t lcm(std::uint64_t a, std::uint64_t b)
{
    // std::lcm returns 0 when either operand is 0, which would lose the alignment. With the
    // substitution lcm(4096, 0) is 4096.
    return std::lcm(a == 0 ? 1 : a, b == 0 ? 1 : b);
}

// blocks x blockSize / 1024 without overflowing the product first.
std::uint64_t kib(std::uint64_t blocks, std::uint64_t blockSize)
{
    // Only the remainder below 1024 is multiplied before its division, and the result still equals
    // the full product rounded down: 2049 blocks of 512 bytes give 2 * 512 + 512 / 1024 = 1024.
    return (blocks / 1024) * blockSize + (blocks % 1024) * blockSize / 1024;
}

} // namespace

// The first walk gathers the common values and stops at the first drive that is unanswered or not
// present. A second walk then either looks for a present drive to supply the texts and block size,
// or, when all were good, settles the SED type. publishLogicalDriveInfo reads the sizes back from
// the attributes set here, so this has to run before it for them to be current.
bool ReadArrayInfo::publishCommonDriveSize(Schema::Array& array, bool& erasing, Core::OperationReturn&)
{
    // The mark is only published when a drive shows the error, so without this a mark from an
    // earlier visit would stay after the drive was replaced.
    array.Clear(AR::ATTR_NAME_ARRAY_HAS_HOTPLUG_ERROR_DRIVE);
    // Decided afresh each time: an earlier visit's type says nothing now.
    array.Clear(AR::ATTR_NAME_ARRAY_MANAGED_SED_TYPE);

    DevicePtr const storageSystem = storageSystemFinder(array.getDevicePtr());
    bool const largeDrives =
        attributeIs(arrayControllerBelowFinder(storageSystem), AC::ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED,
                    AC::ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_TRUE);

    PhysicalDriveMap const& dataDrives = array.dataDriveList();
    std::uint64_t blockSize = 0;
    std::uint64_t alignment = 0;
    std::uint64_t smallest = 0;
    // A flag of its own is needed because 0 is also a possible size and could not mean that no
    // drive was seen yet.
    bool sizeSeen = false;
    std::uint32_t risBlocks = 0;
    std::string interface;
    std::string smr;
    bool good = true;
    // A data drive whose identify went unanswered: what every drive has in
    // common is not known.
    bool unread = false;

    auto identify = [&](std::uint64_t number, Identify& data) {
        return Schema::PhysicalDrive::identifyPhysicalDrive(storageSystem, array, static_cast<unsigned short>(number),
                                                            data);
    };

    for (std::uint64_t number = 0; number < dataDrives.size(); ++number) {
        if (!dataDrives.isSet(number)) {
            continue;
        }
        Identify data;
        bool const answered = static_cast<bool>(identify(number, data));
        // An unanswered drive also counts as not present, so the walk ends with it. When good is
        // false but unread is false, the drive did answer, and its zero size is still published
        // below.
        unread = unread || !answered;
        bool const drivePresent = answered && present(data);
        // Tested before presence, so a drive that answers as not present can still report its
        // erase.
        if ((data->wExtraDeviceFlags & 0x0010) != 0) {
            erasing = true;
        }
        std::uint64_t size = data->dwTotalBlocks;
        // A 32-bit count of 512-byte blocks ends just short of 2 TiB. All ones there switches to
        // the 64-bit count, but only when the controller declares support for larger drives;
        // otherwise 4294967295 itself is the size.
        if (largeDrives && data->dwTotalBlocks == 0xFFFFFFFFu) {
            size = data->qwBIGTotalBlockCount;
        }
        if (drivePresent) {
            // Size and reserved blocks are taken together from one drive. With 2000, 1000 and 3000
            // blocks the second drive supplies both, and on a tie the earlier drive's reserved
            // blocks stay.
            if (!sizeSeen || size < smallest) {
                smallest = size;
                risBlocks = data->dwReservedBlocks;
                sizeSeen = true;
            }
            if (data->wLogicalBlockSize != 0) {
                blockSize = data->wLogicalBlockSize;
            }
            // This has to follow the block size update, since the multiple is taken with it. A
            // drive with 4096-byte physical and 512-byte logical blocks raises the alignment to
            // 4096, and a later plain 512-byte drive does not lower it.
            alignment = std::max(alignment, lcm(physicalBlock(data), blockSize));
        } else {
            if (data->bLastFailureReason == HOT_PLUG_DRIVE_TYPE_MIX) {
                publish(array, AR::ATTR_NAME_ARRAY_HAS_HOTPLUG_ERROR_DRIVE,
                        std::string(AR::ATTR_VALUE_ARRAY_HAS_HOTPLUG_ERROR_DRIVE_TRUE));
            } else {
                blockSize = data->wLogicalBlockSize;
            }
            // A zero size leaves publishLogicalDriveInfo with no usable blocks per drive, whatever
            // the earlier drives offered.
            smallest = 0;
            risBlocks = 0;
            alignment = data->wLogicalBlockSize;
        }
        // Overwritten on each turn, so the texts of the last drive walked stand unless the search
        // after a bad walk finds a present one.
        interface = Schema::PhysicalDrive::interfaceTypeEx(data);
        smr = Schema::PhysicalDrive::shingledMagneticRecordingSupport(data);
        if (!drivePresent) {
            good = false;
            break;
        }
    }

    // Only the texts and the block size are replaced here. Size, reserved blocks and alignment
    // keep what the failing drive left, and with no present drive so do the texts.
    if (!good) {
        // The texts and block size of the first present data drive.
        for (std::uint64_t number = 0; number < dataDrives.size(); ++number) {
            if (!dataDrives.isSet(number)) {
                continue;
            }
            Identify data;
            identify(number, data);
            if (present(data)) {
                smr = Schema::PhysicalDrive::shingledMagneticRecordingSupport(data);
                interface = Schema::PhysicalDrive::interfaceTypeEx(data);
                if (data->wLogicalBlockSize != 0 && data->bLastFailureReason != HOT_PLUG_DRIVE_TYPE_MIX) {
                    blockSize = data->wLogicalBlockSize;
                }
                break;
            }
        }
    } else {
        // The two "all" flags start true and fall at the first drive without the bit, so over no
        // drives they would stay true; examined guards against that.
        bool allOpal = true;
        bool allEnterprise = true;
        bool sawSED = false;
        bool sawPlain = false;
        bool examined = false;
        // Spares count as well as data drives: feature flags 0x2001 on the data drives and 0 on
        // one spare make the array mixed.
        for (DriveMap const* map : {static_cast<DriveMap const*>(&dataDrives),
                                    static_cast<DriveMap const*>(&array.spareDriveList())}) {
            for (std::uint64_t number = 0; number < map->size(); ++number) {
                if (!map->isSet(number)) {
                    continue;
                }
                Identify data;
                identify(number, data);
                if (!present(data)) {
                    continue;
                }
                examined = true;
                std::uint32_t const features = data->dwDriveFeatureFlags;
                allOpal = allOpal && (features & 0x2000) != 0;
                allEnterprise = allEnterprise && (features & 0x4000) != 0;
                if ((features & 0x0001) != 0) {
                    sawSED = true;
                } else {
                    sawPlain = true;
                }
            }
        }
        // With no drive examined, nothing says the array is self-encrypting.
        char const* type = AR::ATTR_VALUE_ARRAY_MANAGED_SED_TYPE_NONE;
        // Opal is tested first, so drives that all carry both bits are reported as Opal.
        if (examined && allOpal) {
            type = AR::ATTR_VALUE_ARRAY_MANAGED_SED_TYPE_OPAL;
        } else if (examined && allEnterprise) {
            type = AR::ATTR_VALUE_ARRAY_MANAGED_SED_TYPE_ENTERPRISE;
        } else if (sawPlain && sawSED) {
            type = AR::ATTR_VALUE_ARRAY_MANAGED_SED_TYPE_MIXED;
        }
        publish(array, AR::ATTR_NAME_ARRAY_MANAGED_SED_TYPE, std::string(type));
    }

    // Removing the attributes, rather than publishing 0, lets publishLogicalDriveInfo tell unknown
    // space from no space: it checks whether the total blocks attribute exists. The SED type needs
    // no removal, being cleared at the start and published only after a good walk.
    if (unread) {
        for (char const* name :
             {AR::ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE, AR::ATTR_NAME_TOTAL_KB_PER_PHYSICAL_DRIVE,
              AR::ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE, AR::ATTR_NAME_RIS_KB_PER_PHYSICAL_DRIVE,
              AR::ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE, AR::ATTR_NAME_INTERFACE,
              AR::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT, AR::ATTR_NAME_ALIGNMENT_SIZE}) {
            array.Clear(name);
        }
        return false;
    }
    publish(array, AR::ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE, unsignedText(smallest));
    // The KiB figures use the final block size, so they have to come after the search that may
    // replace it.
    publish(array, AR::ATTR_NAME_TOTAL_KB_PER_PHYSICAL_DRIVE, kib(smallest, blockSize));
    publish(array, AR::ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE, unsignedText(risBlocks));
    publish(array, AR::ATTR_NAME_RIS_KB_PER_PHYSICAL_DRIVE, kib(risBlocks, blockSize));
    publish(array, AR::ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE, unsignedText(blockSize));
    publish(array, AR::ATTR_NAME_INTERFACE, interface);
    publish(array, AR::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT, smr);
    publish(array, AR::ATTR_NAME_ALIGNMENT_SIZE, unsignedText(alignment));
    return good;
}

ReadArrayInfo::ArrayDrives ReadArrayInfo::drivesOf(Schema::Array& array)
{
    ArrayDrives drives;
    DevicePtr const storageSystem = storageSystemFinder(array.getDevicePtr());
    // With both lists empty the spare size check passes and the two data drive checks answer
    // false.
    if (!storageSystem) {
        return drives;
    }
    static std::string const typeName = Interface::MIRTMod::Device::ATTR_NAME_TYPE;
    static std::string const driveTypeName = PD::ATTR_NAME_DRIVE_TYPE;
    DriveMap const& data = array.dataDriveList();
    DriveMap const& spares = array.spareDriveList();
    // Depth first in stored order; a deleted device is neither taken nor
    // passed through. The walk only reads the tree (whose lock the read
    // holds), so it goes over the child lists in place, copying none.
    auto const walk = [&](auto const& self, DevicePtr const& device) -> void {
        if (!device || !device->isValid()) {
            return;
        }
        auto const* drive = dynamic_cast<Schema::PhysicalDrive const*>(device.get());
        if (drive != nullptr) {
            std::uint64_t const number = drive->physicalDriveNumber();
            // The map test leaves the attribute lookups to the drives this array names.
            bool const named = data.isSet(number) || spares.isSet(number);
            if (named && device->hasAttributeAndIs(typeName, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE)) {
                // The drive type attribute must agree with the map. A drive in both maps goes
                // where its type says, and one whose type matches neither is left out.
                if (data.isSet(number) && device->hasAttributeAndIs(driveTypeName, PD::ATTR_VALUE_DRIVE_TYPE_DATA)) {
                    drives.data.push_back(device);
                } else if (spares.isSet(number) &&
                           device->hasAttributeAndIs(driveTypeName, PD::ATTR_VALUE_DRIVE_TYPE_SPARE)) {
                    drives.spares.push_back(device);
                }
            }
        }
        for (auto it = device->beginChild(), end = device->endChild(); it != end; ++it) {
            // A lambda cannot name itself, so it is handed itself as an argument. Children are
            // visited below physical drives too.
            self(self, *it);
        }
    };
    walk(walk, storageSystem);
    return drives;
}

bool ReadArrayInfo::checkSpareDriveSize(Schema::Array& array, Common::list<DevicePtr> const& spares)
{
    // This is the smallest data drive as publishCommonDriveSize left it. After a drive that was
    // not present it is 0, and no spare can then be too small.
    std::uint64_t const required =
        Conversion::toNumber<unsigned long long>(array.getValueFor(AR::ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE));
    for (DevicePtr const& spare : spares) {
        // A spare without a block count is passed over. With 1000 blocks required, a spare of 1000
        // passes and one of 999 fails.
        if (spare->hasAttribute(PD::ATTR_NAME_TOTAL_BLOCKS) &&
            Conversion::toNumber<unsigned long long>(spare->getValueFor(PD::ATTR_NAME_TOTAL_BLOCKS)) < required) {
            return false;
        }
    }
    return true;
}

bool ReadArrayInfo::checkForPredictiveFailedDataDrive(Common::list<DevicePtr> const& dataDrives)
{
    // One match is enough, and an empty list gives false.
    return std::any_of(dataDrives.begin(), dataDrives.end(), [](DevicePtr const& drive) {
        return drive->hasAttributeAndIs(PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA);
    });
}

bool ReadArrayInfo::arrayIsOnBootconnector(Common::list<DevicePtr> const& dataDrives)
{
    return std::any_of(dataDrives.begin(), dataDrives.end(), [](DevicePtr const& drive) {
        return drive->hasAttributeAndIsTrue(PD::ATTR_NAME_DRIVE_ON_BOOT_CONNECTOR);
    });
}

} // namespace Operations
