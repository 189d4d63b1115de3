// The logical drive dump: identify (10h), configuration (50h), status (12h)
// and, for the mirrored and parity-group levels, mirror drive pair
// information (5Dh), then the vital product data pages 80h and 83h of the
// drive's own device. Every step runs whatever the earlier ones gave.

#include <algorithm>
#include <iterator>

#include "command/controller/BmicCommandCatalogue.h"
#include "command/controller/LogicalDriveCommand.h"
#include "command/structures/DriveMapTemplates.h"
#include "command/structures/TypeProxy.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "diagnostics/frame/DumpAnnotation.h"
#include "diagnostics/frame/DumpAssociations.h"
#include "diagnostics/frame/IdentifyAfterComingUp.h"
#include "diagnostics/logical/LogicalDriveDumpSteps.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"

namespace Operations {

namespace LogicalDriveDump {

namespace {

using namespace DumpAnnotation;
namespace LD = Interface::StorageMod::LogicalDrive;

// Bit 0 stands for support being disabled, so the disabled text comes first in the row.
constexpr BitRow BOOT_SUPPORT[] = {
    {0, LD::ATTR_NAME_BOOT_SUPPORT, LD::ATTR_VALUE_BOOT_SUPPORT_DISABLED, LD::ATTR_VALUE_BOOT_SUPPORT_ENABLED,
     Interface::DiagnosticMod::AttributeComposite::ATTR_VALUE_STATUS_INFORMATIONAL},
};

// The levels whose drives are paired: mirrors, or parity groups.
char const* const PAIRED_LEVELS[] = {LD::ATTR_VALUE_RAID_1,     LD::ATTR_VALUE_RAID_10, LD::ATTR_VALUE_RAID_1ADM,
                                     LD::ATTR_VALUE_RAID_10ADM, LD::ATTR_VALUE_RAID_50, LD::ATTR_VALUE_RAID_60};

// A drive without the attribute gives an empty string, so getValueFor is asked only for an
// attribute that is there.
std::string raidOf(Core::Device const& drive)
{
    return drive.hasAttribute(LD::ATTR_NAME_RAID) ? drive.getValueFor(LD::ATTR_NAME_RAID) : std::string();
}

}  // namespace

// Runs once for every dump and possibly a second time through the callback in visit, with another
// root. It must therefore write only below context.root and keep no state between calls.
IdentifyAfterComingUp::Answer identifyStep(Context const& context)
{
    SenseLogicalDriveCommand<IdentifyLogicalDriveTrait> command(context.number);
    if (!command(context.bmic)) {
        ReadDeviceDiagnosticInfo::CommandError(command, "IDENTIFY_LOGICAL_DRIVE", context.root);
        // The error section is added before the answer is formed, so the root passed here already
        // holds it. The success path keeps the same order with its dumped section.
        return IdentifyAfterComingUp::answerOf(command, false, context.root);
    }
    NodePtr const section = dumpSection(context, "IDENTIFY_LOGICAL_DRIVE", command.buffer());
    addBitNodes(ReadDeviceDiagnosticInfo::findComposite(section, "bBIOSDisableFlag"),
                numberAt(command.buffer(), 24, 1), BOOT_SUPPORT);
    return IdentifyAfterComingUp::answerOf(command, true, context.root);
}

// Shows for each assigned drive the word the controller holds for it, first from the fixed array
// at the start of the answer, then from the extended array if there is one. With `assigned` clear,
// the section is still dumped but gets no drive nodes.
void mirrorPairStep(Context const& context, Core::Device const& drive, AssignedDrives const& assigned)
{
    std::string const level = raidOf(drive);
    // The level is tested before the command is built, so a drive of another level gets neither a
    // section nor an error section.
    if (std::find(std::begin(PAIRED_LEVELS), std::end(PAIRED_LEVELS), level) == std::end(PAIRED_LEVELS)) {
        return;
    }
    using Command = SenseLogicalDriveCommand<MirrorDrivePairInfoTrait>;
    Command command(context.number);
    if (!command(context.bmic)) {
        ReadDeviceDiagnosticInfo::CommandError(command, "MIRROR_DRIVE_PAIR_INFO", context.root);
        return;
    }
    Command::Buffer const& buffer = command.buffer();
    NodePtr const section = dumpSection(context, "MIRROR_DRIVE_PAIR_INFO", buffer);

    NodePtr const pairs = ReadDeviceDiagnosticInfo::findComposite(section, "pwPairedDrive");
    // The limit is that of AssignedDrives, which knows drives 0 to 127 only.
    for (unsigned n = 0; n < 128; ++n) {
        if (!isAssigned(assigned, n)) {
            continue;
        }
        // Drive n has its word at byte 2n: drive 5 is read from bytes 10 and 11.
        auto const paired = static_cast<std::uint16_t>(numberAt(buffer, 2 * n, 2));
        std::string const current = raidOf(drive);  // read anew for every drive
        AttributeMap extra;
        // For RAID 1 and RAID 10 the word is taken as a drive number and shown as an association.
        // For the other paired levels it is shown as a plain decimal parity group number, so a
        // word of 2 reads "2".
        extra[Interface::DiagnosticMod::AttributeComposite::ATTR_NAME_META_VALUE] = Core::AttributeValue(
            current == LD::ATTR_VALUE_RAID_1 || current == LD::ATTR_VALUE_RAID_10
                ? meta("ATTR_NAME_ASSOCIATION", Core::AttributeValue(deviceNumberAssociationBig(paired)))
                : meta("ATTR_NAME_PARITY_GROUP", Core::AttributeValue(std::to_string(paired))));
        addIndexNode(pairs, static_cast<std::uint16_t>(n), static_cast<std::uint16_t>(n), extra);
    }

    // The extended array is looked for only when this value is above 512. A shorter answer reads
    // as zero here and also ends the step.
    if (numberAt(buffer, 514, 2) <= 512) {
        return;
    }
    // A paired-drive array that does not lie wholly inside the answer is
    // left out with its nodes.
    PhysicalDriveWordArrayTemplate2<Command::Buffer, 0, 512, 512, 2> const extended(buffer, context.bmic);
    if (!extended.regionInBuffer() || extended.length() == 0) {
        return;
    }
    // size() counts words and length() counts bytes; the loop and the member's element count need
    // the former.
    std::uint64_t const words = extended.size();
    NodePtr const member = addPseudoMember(
        section, "WORD []", words, static_cast<std::uint16_t>(numberAt(buffer, 512, 2)), "wExtendedPairedDrive",
        toNumberTypeProxyWithSize<std::uint16_t>(reinterpret_cast<std::uint16_t const*>(extended.data()),
                                                 extended.length()));
    // Both limits are needed: the array may hold fewer than 128 words, and `assigned` has no bits
    // beyond drive 127.
    for (std::uint64_t n = 0; n < words && n <= 127; ++n) {
        if (!isAssigned(assigned, static_cast<unsigned>(n))) {
            continue;
        }
        AttributeMap extra;
        extra[Interface::DiagnosticMod::AttributeComposite::ATTR_NAME_META_VALUE] =
            Core::AttributeValue(meta("ATTR_NAME_ASSOCIATION", Core::AttributeValue(deviceNumberAssociationBig(
                                                                    static_cast<std::uint16_t>(extended.element(n))))));
        addIndexNode(member, static_cast<std::uint16_t>(n), static_cast<std::uint16_t>(n), extra);
    }
}

}  // namespace LogicalDriveDump

// The steps share one context and one `assigned` map. They return nothing that could stop the
// dump; a failed command shows as an error section below the root.
Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::LogicalDrive& device)
{
    using namespace LogicalDriveDump;
    Core::OperationReturn result;
    Context const context{*this, device, device.logicalDriveNumber(), StartDump(device, result), device.getDevicePtr()};
    AssignedDrives assigned{};
    IdentifyAfterComingUp::Answer const identify = identifyStep(context);
    // Must stay ahead of the two steps below, which read the map it fills.
    configurationStep(context, assigned);
    statusStep(context, assigned);
    mirrorPairStep(context, device, assigned);
    GetVPDPage80(device, context.root);
    GetVPDPage83(device, context.root);
    // A drive that came up in these reads shows the identify data it gives
    // now, not the failure of its first identify.
    IdentifyAfterComingUp::askAgainIfCameUp(device, identify, [&context](NodePtr const& again) {
        // Only the root differs from the first context, so the repeated identify section goes
        // below the node handed in and not below the original root.
        Context const asked{context.reader, context.bmic, context.number, again, context.device};
        return identifyStep(asked);
    });
    return result;
}

}  // namespace Operations
