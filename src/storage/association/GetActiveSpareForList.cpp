/*
 * Reads a logical drive's status and turns its active spare bitmap into a table of drive numbers.
 * GetActiveSpareForList sends the command and passes the answer, its size and the controller's
 * unit limit to ActiveSparesOf, which parses without needing a device. A failed command and a
 * drive without active spares both give an empty table, so callers cannot tell them apart.
 */
#include "storage/association/GetActiveSpareForList.h"

#include "command/controller/BmicCommandCatalogue.h"
#include "command/controller/LogicalDriveCommand.h"
#include "command/sending/DeviceCommandReturn.h"
#include "common/text/lcngordr.h"
#include "storage/devices/logical/LogicalDrive.h"

namespace Operations {

namespace {

constexpr std::size_t BIG_ACTIVE_SPARE_MAP = 827;
constexpr std::size_t BIG_ACTIVE_SPARE_MAP_BYTES = 16;
constexpr std::size_t BIG_SPARE_TO_REPLACE_MAP = 843;
constexpr std::size_t OFFSET_TO_EXTENDED_ACTIVE_SPARE_MAP = 1008;
constexpr std::size_t OFFSET_TO_EXTENDED_SPARE_TO_REPLACE_MAP = 1012;
constexpr std::uint16_t BIG_MAP_UNITS = 128;

} // namespace

ActiveSpareTable ActiveSparesOf(std::uint8_t const* status, std::size_t size, std::uint16_t physicalUnits)
{
    ActiveSpareTable table;
    if (status == nullptr) {
        return table;
    }
    bool const extended = physicalUnits > BIG_MAP_UNITS;
    std::size_t bitmap = BIG_ACTIVE_SPARE_MAP;
    std::size_t bitmapBytes = BIG_ACTIVE_SPARE_MAP_BYTES;
    std::size_t entries = BIG_SPARE_TO_REPLACE_MAP;
    std::size_t entryWidth = 1;
    if (extended) {
        // The word at 1012 is the later of the two, so this one check covers both reads.
        if (OFFSET_TO_EXTENDED_SPARE_TO_REPLACE_MAP + 2 > size) {
            return table;
        }
        bitmap = static_cast<std::size_t>(ReadLittleEndianBytes(status + OFFSET_TO_EXTENDED_ACTIVE_SPARE_MAP, 2));
        // Rounds up to whole bytes: 130 units need (130 + 7) / 8 = 17.
        bitmapBytes = (static_cast<std::size_t>(physicalUnits) + 7) / 8;
        entries = static_cast<std::size_t>(ReadLittleEndianBytes(status + OFFSET_TO_EXTENDED_SPARE_TO_REPLACE_MAP, 2));
        entryWidth = 2;
    }
    // The order matters: once bitmap is known not to exceed size, the unsigned subtraction cannot
    // wrap.
    if (bitmap > size || bitmapBytes > size - bitmap) {
        return table;
    }
    for (std::size_t n = 0; n < 8 * bitmapBytes; ++n) {
        // Bits count from the lowest of each byte, so drive 10 is bit 2 of the second byte. With
        // 130 units the 17 bytes hold 136 bits, and 130 to 135 are passed over.
        if ((status[bitmap + n / 8] & (1u << (n % 8))) == 0 || (extended && n >= physicalUnits)) {
            continue;
        }
        // In the small layout drive 10 has its entry at 843 + 10 = 853; in the extended one it
        // lies 20 bytes past the start.
        std::size_t const entry = entries + entryWidth * n;
        if (entry > size || entryWidth > size - entry) {
            continue;
        }
        table[static_cast<std::uint16_t>(n)] =
            static_cast<std::uint16_t>(ReadLittleEndianBytes(status + entry, entryWidth));
    }
    return table;
}

ActiveSpareTable GetActiveSpareForList(Common::shared_ptr<Core::Device> logicalDrive)
{
    auto* const drive = dynamic_cast<Schema::LogicalDrive*>(logicalDrive.get());
    if (drive == nullptr) {
        return ActiveSpareTable();
    }
    SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> status(drive->logicalDriveNumber());
    Core::OperationReturn result;
    BMICDevice& sender = *drive;
    if (!DeviceCommandReturn::executeCommand(status, sender, result) || status.buffer().get() == nullptr) {
        return ActiveSpareTable();
    }
    return ActiveSparesOf(reinterpret_cast<std::uint8_t const*>(status.buffer().get()), status.buffer().byteSize(),
                          sender.maxPhysicalUnits());
}

} // namespace Operations
