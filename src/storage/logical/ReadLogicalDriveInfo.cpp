/*
 * Reads a logical drive's configuration, status, erase and surface data from the controller and
 * turns them into attributes. Outside a bottom-up pass, each answer is handed to its publishers in
 * turn, and some later steps read attributes that earlier ones wrote, so the order of calls
 * matters. The bottom-up pass is a short follow-up that returns early. Rebuild marks reach it
 * through m_marks, which is keyed by the drive's text form and guarded by m_marksMutex.
 */
#include "storage/logical/ReadLogicalDriveInfo.h"

#include "command/controller/LogicalDriveCommand.h"
#include "command/controller/SenseControllerCommand.h"
#include "command/sending/DeviceCommandReturn.h"
#include "common/text/Strings.h"
#include "storage/devices/EarlierAnswer.h"
#include "storage/logical/ReadLogicalDriveInfoSupport.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace Operations {

namespace {

namespace LD = Interface::StorageMod::LogicalDrive;
namespace AC = Interface::StorageMod::ArrayController;
using namespace LogicalDriveInfo;

// Bits 0-2 of an erase entry.
char const* eraseStatus(unsigned code)
{
    // Codes 0, 2, 6 and 7 all read as erasing.
    switch (code) {
    case 1: return LD::ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE;
    case 3: return LD::ATTR_VALUE_ERASE_STATUS_COMPLETED;
    case 4: return LD::ATTR_VALUE_ERASE_STATUS_FAILED;
    case 5: return LD::ATTR_VALUE_ERASE_STATUS_ABORTED;
    default: return LD::ATTR_VALUE_ERASE_STATUS_ERASING;
    }
}

// Bits 5-7 of an erase entry.
char const* erasePattern(unsigned code)
{
    // The position in the table is the code, so the order must not change. Codes 1 and 7 share one
    // text.
    static char const* const patterns[8] = {
        LD::ATTR_VALUE_ERASE_PATTERN_1,           LD::ATTR_VALUE_ERASE_PATTERN_2,
        LD::ATTR_VALUE_ERASE_PATTERN_3,           LD::ATTR_VALUE_ERASE_PATTERN_4,
        LD::ATTR_VALUE_ERASE_RESTRICTED_SANITIZE, LD::ATTR_VALUE_ERASE_UNRESTRICTED_SANITIZE,
        LD::ATTR_VALUE_ERASE_UNMAP,               LD::ATTR_VALUE_ERASE_PATTERN_2,
    };
    // The caller shifts the entry down by five without removing the percentage bits above, so the
    // mask is what keeps the index within the eight texts.
    return patterns[code & 7u];
}

// Byte offsets from the start of the erase answer. The table offset stored there counts from the
// same start.
constexpr std::uint64_t ERASE_LOGICAL_TABLE_OFFSET = 4;   // u32
constexpr std::uint64_t ERASE_LOGICAL_COUNT = 10;         // u16
constexpr std::uint64_t ERASE_FIXED_LENGTH = 16;          // u32

} // namespace

ReadLogicalDriveInfo::ReadLogicalDriveInfo() : Core::DeviceOperation(TYPE_MODIFIER_ALL) {}

std::string ReadLogicalDriveInfo::nameImpl() const
{
    return LD::OPERATION_READ_LOGICAL_DRIVE_INFO;
}

int ReadLogicalDriveInfo::eTypeImpl() const
{
    return OPERATION_TYPE_READ;
}

Core::OperationReturn ReadLogicalDriveInfo::visit(Schema::LogicalDrive& drive)
{
    Core::OperationReturn result;
    ContextPtr const context = getOperationContext();
    // Without a context the visit takes the full top-down path.
    if (context && context->isBottomUpReenumerateContext()) {
        publishLogicalDriveType(drive);
        RebuildMarks marks;
        bool found = false;
        {
            // The lock covers just the lookup, copy and removal; it is released before the
            // physical drives are marked.
            std::lock_guard<std::mutex> lock(m_marksMutex);
            auto const stored = m_marks.find(drive.toString());
            if (stored != m_marks.end()) {
                marks = stored->second;
                // Taking the entry out means one set of marks is applied once.
                m_marks.erase(stored);
                found = true;
            }
        }
        if (found) {
            markRebuilding(storageSystemFinder(drive.getDevicePtr()), marks);
        }
        publishBootTarget(drive);
        return result;
    }

    // Several of these are written only in some states, and a failed command ends the visit early,
    // so old values have to go before the first command is sent.
    for (char const* name : {LD::ATTR_NAME_STATE, LD::ATTR_NAME_ERASE_STATUS, LD::ATTR_NAME_ERASE_PATTERN,
                             LD::ATTR_NAME_ERASE_PERCENT_COMPLETE, LD::ATTR_NAME_BACKUP_TIMESTAMP,
                             LD::ATTR_NAME_BOOT_TARGET}) {
        drive.Clear(name);
    }
    {
        // A top-down read starts afresh: marks of an earlier read do not
        // outlive it.
        std::lock_guard<std::mutex> lock(m_marksMutex);
        m_marks.erase(drive.toString());
    }

    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> configuration(drive.logicalDriveNumber());
    bool const answered = DeviceCommandReturn::executeCommand(configuration, drive, result);
    // A logical drive that came up late says how many tries it took; one
    // still not ready says so.
    PublishReadinessNotes(drive, answered);
    if (!answered) {
        return result;
    }
    publishGeneralInfo(drive, configuration.buffer());
    publishSizeInfo(drive, configuration.buffer());
    publishAcceleratorInfo(drive, configuration.buffer());
    // Reads the stripe sizes back from the drive's attributes, so it must follow the publishers
    // that set them.
    publishStripeInfo(drive, configuration.buffer());

    SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> status(drive.logicalDriveNumber());
    // A failure here keeps the configuration attributes already published but skips everything
    // below, the boot target included.
    if (!DeviceCommandReturn::executeCommand(status, drive, result)) {
        return result;
    }
    publishStatusInfo(drive, status.buffer());
    publishSpareInfo(drive, status.buffer());
    publishManagedSEDVolumeInfo(drive, status.buffer());
    publishEncryptionMixingWarning(drive);

    // Tests the status that publishStatusInfo has just written; moved above that call, it would
    // judge by an earlier read.
    if (drive.hasAttributeAndIs(LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS)) {
        SenseControllerCommand<SenseDriveEraseProgressTrait> erase;
        if (erase(drive)) {
            publishEraseProgress(drive, erase.buffer());
        }
    }

    SenseControllerCommand<SenseSurfaceStatusTrait> surface;
    if (surface(drive)) {
        publishSurfaceInfo(drive, surface.buffer());
    }

    publishBootTarget(drive);
    return result;
}

void ReadLogicalDriveInfo::publishEraseProgress(Schema::LogicalDrive& drive,
                                                Common::copy_ptr<_ERASE_STATE> const& erase)
{
    // Starting from zero makes the test below refuse the answer when a field was not filled in.
    std::uint64_t fixedLength = 0;
    std::uint64_t table = 0;
    std::uint64_t count = 0;
    readAt(erase, ERASE_FIXED_LENGTH, 4, fixedLength);
    readAt(erase, ERASE_LOGICAL_TABLE_OFFSET, 4, table);
    readAt(erase, ERASE_LOGICAL_COUNT, 2, count);
    unsigned short const number = drive.logicalDriveNumber();
    std::uint64_t entry = 0;
    // Drive numbers count from 0, so the number must be below the count. Entries are two bytes
    // each: with the table at 64, drive 3 is read at 70.
    if (fixedLength <= 4 || number >= count || !readAt(erase, table + 2u * number, 2, entry)) {
        return;  // no entry for the drive inside the answer
    }
    unsigned const state = static_cast<unsigned>(entry & 7u);
    publish(drive, LD::ATTR_NAME_ERASE_STATUS, std::string(eraseStatus(state)));
    // A finished, failed or aborted erase gets its status alone, with no pattern or percentage.
    if (state == 1 || state == 2) {
        publish(drive, LD::ATTR_NAME_ERASE_PATTERN, std::string(erasePattern(static_cast<unsigned>(entry >> 5))));
        // The percentage sits in bits 8-14. An entry of 0x3222 has state 2, pattern code 1 and
        // 0x32, which is 50 percent.
        publish(drive, LD::ATTR_NAME_ERASE_PERCENT_COMPLETE, static_cast<std::uint8_t>((entry >> 8) & 0x7Fu));
    }
}

// Writes TRUE or nothing: a missing attribute stands for "not a boot volume". That is why the
// top-down visit clears it beforehand.
void ReadLogicalDriveInfo::publishBootTarget(Schema::LogicalDrive& drive)
{
    DevicePtr const controller = controllerOf(drive);
    if (!controller || !controller->hasAttribute(AC::ATTR_NAME_BOOT_VOLUME_PRIMARY)) {
        return;
    }
    std::string const identifier = drive.getValueFor(LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);
    if (identifier.empty()) {
        return;  // an unknown identifier names no boot volume
    }
    if (identifier == controller->getValueFor(AC::ATTR_NAME_BOOT_VOLUME_PRIMARY) ||
        identifier == controller->getValueFor(AC::ATTR_NAME_BOOT_VOLUME_SECONDARY)) {
        publish(drive, LD::ATTR_NAME_BOOT_TARGET, std::string(LD::ATTR_VALUE_BOOT_TARGET_TRUE));
    }
}

void ReadLogicalDriveInfo::publishStripeInfo(Schema::LogicalDrive& drive,
                                             Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> const& config)
{
    // The too-large flag is not written on the early returns below, so an old one would otherwise
    // survive.
    drive.Clear(AC::ATTR_NAME_STRIPE_SIZE_FULL_VOLUME);
    drive.Clear(AC::ATTR_NAME_STRIPE_SIZE_FULL_VOLUME_KB);
    drive.Clear(LD::ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM);
    DevicePtr const controller = controllerOf(drive);

    std::int64_t const dataDrives = drive.GetUserFullStripeMultiplier(0, "", 0xFFFF);
    // A level without a full-stripe rule has no data drives (never a negative count).
    std::uint64_t const d = dataDrives > 0 ? static_cast<std::uint64_t>(dataDrives) : 0;
    std::uint64_t const k = Common::toQWord(drive.getValueFor(LD::ATTR_NAME_STRIPE_SIZE_KB));
    std::uint64_t const s = Common::toQWord(drive.getValueFor(LD::ATTR_NAME_STRIPE_SIZE));
    // With no data drives both full sizes are published as 0. With 4 data drives and a 256 KB
    // stripe size the KB figure is 1024.
    publish(drive, AC::ATTR_NAME_STRIPE_SIZE_FULL_VOLUME, d * s);
    publish(drive, AC::ATTR_NAME_STRIPE_SIZE_FULL_VOLUME_KB, d * k);

    if ((config->bTVKScratchPadLogicalDriveProperty & 0x04) != 0 || !controller) {
        return;
    }
    std::uint64_t const cache = Common::toQWord(controller->getValueFor(AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE_KB));
    // A cache size of zero is treated as no figure; compared as it stands, it would flag any
    // non-zero stripe as too large.
    if (cache == 0) {
        return;
    }
    std::uint64_t const t = drive.GetTransformationStripeMultiplier(0, "", 0xFFFF);
    // The comparison is strict. With t at 8 and k at 256 the need is 2048 KB: a cache of 1024 KB
    // is too small, one of exactly 2048 KB is enough.
    publishFlag(drive, LD::ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM, cache < t * k,
                LD::ATTR_VALUE_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM_TRUE,
                LD::ATTR_VALUE_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM_FALSE);
}

} // namespace Operations
