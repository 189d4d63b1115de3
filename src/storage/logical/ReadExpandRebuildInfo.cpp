/*
 * Answers an on-demand request for a logical drive's rebuild or expansion progress. The filter
 * decides from attributes already on the drive whether the request applies. The visit then drops
 * the old progress, sends one status command, publishes the status and branches on its text. The
 * branch also picks the total that the blocks left are measured against: blocks per drive for a
 * rebuild, useable blocks for an expansion or an encryption pass. Those totals are read from the
 * drive's attributes, not from the answer, so an earlier read must have put them there.
 */
#include "storage/logical/ReadExpandRebuildInfo.h"

#include <cstdint>

#include "command/sending/DeviceCommandReturn.h"
#include "command/structures/DriveMapTemplates.h"
#include "command/controller/LogicalDriveCommand.h"
#include "common/text/Conversion.h"
#include "core/operations/FilterReturn.h"
#include "core/MIRTModVocabulary.h"
#include "storage/logical/ReadLogicalDriveInfoSupport.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"

namespace Operations {

namespace {

namespace LD = Interface::StorageMod::LogicalDrive;
using namespace LogicalDriveInfo;
using Status = Common::copy_ptr<_LOGICAL_DRIVE_STATUS>;
// The replacement drives: 16 bytes at 811, or the extended map its offset
// member at 1006 names (read only inside the answer).
using ReplacementMap = PhysicalDriveDriveMapTemplate3<Status, 490ul, 4ul, 811ul, 16ul, 1006ul, 2ul>;

class ReadExpandRebuildInfoFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        // Stays unassigned for a drive that qualifies; a refusal is expressed by assigning a
        // reason.
        Core::FilterReturn answer;
        // The null test comes first because the attribute tests dereference the device. One
        // blocks-left attribute is enough, since a rebuild and an expansion publish different
        // ones.
        bool const applicable =
            device && device->hasAttribute(LD::ATTR_NAME_STATUS) && device->hasAttribute(LD::ATTR_NAME_BLOCKS_PER_DRIVE) &&
            device->hasAttribute(LD::ATTR_NAME_USEABLE_BLOCKS) &&
            (device->hasAttribute(LD::ATTR_NAME_BLOCKS_LEFT_TO_EXPAND) ||
             device->hasAttribute(LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD));
        if (!applicable) {
            answer = Interface::MIRTMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
        }
        return answer;
    }
};

std::uint64_t numberOf(Core::Device const& drive, char const* name)
{
    return Conversion::toNumber<std::uint64_t>(drive.getValueFor(name));
}

// On the drive, then in the result.
void publishBoth(Core::Device& drive, Core::OperationReturn& result, char const* name, std::string const& text)
{
    publish(drive, name, text);
    Core::AttributePublisher::Publish(result, Core::Attribute(name, Core::AttributeValue(text)));
}

} // namespace

ReadExpandRebuildInfo::ReadExpandRebuildInfo() : Core::DeviceOperation(TYPE_MODIFIER_ON_REQUEST) {}

std::string ReadExpandRebuildInfo::nameImpl() const
{
    return LD::OPERATION_READ_EXPAND_REBUILD_INFO;
}

int ReadExpandRebuildInfo::eTypeImpl() const
{
    return OPERATION_TYPE_READ;
}

Common::shared_ptr<Core::Filter> ReadExpandRebuildInfo::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new ReadExpandRebuildInfoFilter());
}

Core::OperationReturn ReadExpandRebuildInfo::visit(Schema::LogicalDrive& drive)
{
    // Each branch below writes just its own attributes. Without this step a drive that went from
    // recovering to expanding would go on showing its rebuild figures.
    for (char const* name : {LD::ATTR_NAME_BLOCKS_LEFT_TO_EXPAND, LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD,
                             LD::ATTR_NAME_EXPAND_PERCENT_COMPLETE, LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE,
                             LD::ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE}) {
        drive.Clear(name);
    }

    Core::OperationReturn result;
    SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> command(drive.logicalDriveNumber());
    command.PassThrough(true);  // live progress, never a cached answer
    if (!DeviceCommandReturn::executeCommand(command, drive, result)) {
        return result;
    }
    Status const& buffer = command.buffer();
    // Has to come before the state is read back below, because the branches compare the published
    // text and not the raw status code.
    publish(drive, LD::ATTR_NAME_STATUS, Schema::LogicalDrive::volumeStatus(buffer));

    // The 64-bit count replaces the 32-bit one when the latter is all ones and the former is not
    // zero. So 0xFFFFFFFF with 5000000000 gives 5000000000, while 0xFFFFFFFF with 0 stays
    // 4294967295.
    std::uint64_t left = buffer->dwBlocksLeftToRecover;
    if (left == 0xFFFFFFFFu && buffer->qwBigBlocksLeftToRecover != 0) {
        left = buffer->qwBigBlocksLeftToRecover;
    }

    std::string const state = drive.getValueFor(LD::ATTR_NAME_STATUS);
    double percent = 0.0;
    if (state == LD::ATTR_VALUE_STATUS_RECOVERING) {
        bool const known = percentDone(numberOf(drive, LD::ATTR_NAME_BLOCKS_PER_DRIVE), left, percent);
        ReplacementMap const replacement(buffer, drive);
        std::uint64_t inMap = 0;
        // Counts the drives marked in the replacement map; the fault-tolerance percentage is
        // computed from this count, the tolerance and the plain percentage.
        for (std::uint64_t bit = 0; bit < replacement.size(); ++bit) {
            inMap += replacement.isSet(bit) ? 1u : 0u;
        }
        std::uint64_t const tolerance =
            Conversion::toNumber<std::uint16_t>(drive.getValueFor(LD::ATTR_NAME_DRIVES_FOR_FAULT_TOLERANCE));
        // Testing known first matters: percent holds a usable figure only if percentDone accepted
        // the total.
        if (double weighed = 0.0; known && faultTolerancePercent(tolerance, inMap, percent, weighed)) {
            publishBoth(drive, result, LD::ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE, realText(weighed));
        }
        if (known) {
            publishBoth(drive, result, LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE, realText(percent));
        }
        // Published even when no percentage could be worked out, so the caller still gets the raw
        // count.
        publishBoth(drive, result, LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD, unsignedText(left));
    } else if (state == LD::ATTR_VALUE_STATUS_READY_FOR_RECOVERY) {
        // The rebuild has not begun, so progress is a fixed zero and the blocks left in the answer
        // are not used.
        publishBoth(drive, result, LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE, realText(0.0));
    } else if (state == LD::ATTR_VALUE_STATUS_EXPANDING || state == LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING ||
               state == LD::ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION) {
        // Rekeying and encryption migration report through the expansion attributes, so a reader
        // needs the status to tell the three apart.
        if (percentDone(numberOf(drive, LD::ATTR_NAME_USEABLE_BLOCKS), left, percent)) {
            publishBoth(drive, result, LD::ATTR_NAME_EXPAND_PERCENT_COMPLETE, realText(percent));
        }
        publishBoth(drive, result, LD::ATTR_NAME_BLOCKS_LEFT_TO_EXPAND, unsignedText(left));
    } else if (state == LD::ATTR_VALUE_STATUS_QUEUED_FOR_EXPANSION) {
        publishBoth(drive, result, LD::ATTR_NAME_EXPAND_PERCENT_COMPLETE, realText(0.0));
    }
    return result;
}

} // namespace Operations
