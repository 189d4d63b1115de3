// The SSD wear readers over drive answers of any content and length: the
// ATA log directory, vendor wear log and device statistics, the SCSI
// supported pages, wear, media, background scan and informational
// exceptions pages, and the NVMe health log. Each command answers, from the
// input, whether it was sent, its status and its data bytes (at most the
// buffer it offers). The readers publish only well-formed values.

#include <algorithm>
#include <cctype>
#include <string>

#include "FuzzSupport.h"
#include "command/ata/ATACommand.h"
#include "command/nvme/NVMECommand.h"
#include "command/scsi/ScsiCommand.h"
#include "core/tree/ModRoot.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/drive/ReadExtendedInfo.h"
#include "storage/vocabulary/PhysicalDriveInfoVocabulary.h"

namespace ExtendedInfoLogs {

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;

// Sent flag, status byte, data chunk: one answer per command.
std::uint8_t answer(Fuzz::Input& input, std::uint8_t* data, std::uint32_t length, bool& sent)
{
    // The three parts are taken in one fixed order for every command, even one that ends up unsent
    // or has no buffer, so the answers that follow start at the same place in the input.
    sent = input.Flag();
    std::uint8_t const status = input.Take<std::uint8_t>();
    std::string const bytes = input.Chunk();
    // The copy stops at the shorter of chunk and buffer. A 12-byte chunk for a 260-byte buffer
    // changes only the first 12 bytes and leaves the rest as the caller had them.
    if (data != nullptr) {
        std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), length), data);
    }
    return status;
}

// One drive that speaks all three command sets from a single input: each command sent, of whatever
// kind, consumes the next answer. The send methods are const but still advance the input through
// the reference, so the Input must outlive the drive.
class Drive : public SCSIDevice, public ATADevice, public NVMEDevice {
public:
    explicit Drive(Fuzz::Input& input) : m_input(input) {}

    bool sendSCSICommand(ScsiCommand& command) const override
    {
        auto& request = command.Request();
        bool sent = false;
        // The mask leaves 0 or 2, the SCSI check condition. Buffer and status are filled in even
        // when false is returned, so a reader that ignores the result would work on the data of a
        // command that was never sent.
        request.scsiStatus = answer(m_input, request.data, request.dataLength, sent) & 0x02;
        return sent;
    }
    bool sendATACommand(ATACommand& command) const override
    {
        auto& request = command.Request();
        bool sent = false;
        request.resultRegisters[10] = answer(m_input, request.data, request.dataLength, sent);
        return sent;
    }
    bool sendNVMECommand(NVMECommand& command) const override
    {
        auto& request = command.Request();
        bool sent = false;
        // Only bit 0 counts, so the status is 0 or 1. The 0x50 that good() writes becomes 0 here
        // and under the SCSI mask, while the ATA method passes it on whole.
        request.nvmeStatus = answer(m_input, request.data, request.dataLength, sent) & 0x01;
        return sent;
    }
    std::uint32_t bufferSizeLimit() const override { return 0x10000; }
    bool rescanScsiBus() const override { return false; }
    bool CanSendSMPCommand() const override { return false; }
    bool sendSMPCommand(SMPCommand&) const override { return false; }
    bool sendControllerResetCommand(std::uint8_t) const override { return false; }

private:
    Fuzz::Input& m_input;
};

// An empty text does not count as a number. The lambda takes unsigned char because std::isdigit is
// undefined for negative values, which a plain char above 0x7F may be.
bool digits(std::string const& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// An absent attribute passes, since a reader may publish nothing. One that is present must be
// digits only, so "-5" or "12 h" fails.
void checkNumber(Core::Device const& drive, char const* name)
{
    if (drive.hasAttribute(name)) {
        FUZZ_CHECK(digits(drive.getValueFor(name)), std::string(name) + " = " + drive.getValueFor(name));
    }
}

// Its two values, or the unknown one where the flag has one (its reads
// failed).
void checkFlag(Core::Device const& drive, char const* name, char const* yes, char const* no,
               char const* unknown = nullptr)
{
    if (drive.hasAttribute(name)) {
        std::string const value = drive.getValueFor(name);
        FUZZ_CHECK(value == yes || value == no || (unknown != nullptr && value == unknown),
                   std::string(name) + " = " + value);
    }
}

// Two lower-case hexadecimal digits and a blank per code, ascending.
void checkPageList(Core::Device const& drive)
{
    if (!drive.hasAttribute(PD::ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST)) {
        return;
    }
    std::string const list = drive.getValueFor(PD::ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST);
    FUZZ_CHECK(list.size() % 3 == 0, "page list of odd length: " + list);
    // Starting at -1 lets code 0 come first. "00 11 2f " gives 0, 17 and 47 and passes, while a
    // repeated "11 11 " fails because each code must exceed the one before. An empty list passes
    // without entering the loop.
    int previous = -1;
    for (std::size_t i = 0; i < list.size(); i += 3) {
        int const code = std::stoi(list.substr(i, 2), nullptr, 16);
        FUZZ_CHECK(list[i + 2] == ' ' && code > previous, "page list out of form: " + list);
        previous = code;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::Input input(data, size);
    unsigned const reader = input.Pick(3);
    // Root and drive are new for each input, so an attribute seen by the checks below cannot be
    // left over from an earlier one.
    Common::shared_ptr<Core::Device> const root = (new Schema::ModRoot())->getDevicePtr();
    Common::shared_ptr<Schema::PhysicalDrive> const drive(
        new Schema::PhysicalDrive("", 1, Schema::PhysicalDrive::DRIVE_TYPE_DATA));
    root->receive(drive);
    Drive device(input);
    Operations::ReadExtendedInfo operation;
    // The NVMe reader gets the same object twice, as its NVMe and as its SCSI device, so both
    // kinds of command draw on the one sequence of answers.
    switch (reader) {
    case 0: operation.PublishLogInfoSATA(*drive, device); break;
    case 1: operation.PublishLogInfoSAS(*drive, device); break;
    default: operation.PublishLogInfoNVME(*drive, device, device); break;
    }

    checkPageList(*drive);
    checkFlag(*drive, PD::ATTR_NAME_EXINFO_SUPPORTED, PD::ATTR_VALUE_EXINFO_SUPPORTED_TRUE,
              PD::ATTR_VALUE_EXINFO_SUPPORTED_FALSE, PD::ATTR_VALUE_EXINFO_SUPPORTED_UNKNOWN);
    checkFlag(*drive, PD::ATTR_NAME_EXINFO_LOG_FULL, PD::ATTR_VALUE_EXINFO_LOG_FULL_TRUE,
              PD::ATTR_VALUE_EXINFO_LOG_FULL_FALSE);
    checkFlag(*drive, PD::ATTR_NAME_EXINFO_HAS_56DAY_WARNING, PD::ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE,
              PD::ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_FALSE);
    checkNumber(*drive, PD::ATTR_NAME_EXINFO_POWER_ON_HOURS);
    checkNumber(*drive, PD::ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT);
    checkNumber(*drive, PD::ATTR_NAME_CURRENT_TEMPERATURE);
    checkNumber(*drive, PD::ATTR_NAME_EXINFO_POWER_CYCLES);
    // The digit check comes first because std::stoull throws on text without a leading number. The
    // limit is 4294967295.
    if (drive->hasAttribute(PD::ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT)) {
        FUZZ_CHECK(std::stoull(drive->getValueFor(PD::ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT)) <= 0xFFFFFFFFull,
                   "a day count beyond 32 bits");
    }
    // A negative reading kept in 16 unsigned bits would still be all digits: -1 prints as 65535
    // and -256 as 65280, which is 0xFF00. The bound rejects that whole range.
    if (drive->hasAttribute(PD::ATTR_NAME_CURRENT_TEMPERATURE)) {
        FUZZ_CHECK(std::stoul(drive->getValueFor(PD::ATTR_NAME_CURRENT_TEMPERATURE)) < 0xFF00,
                   "a temperature from below 0 degrees");
    }
    // Either value is enough to show that wear was read. The two checks that follow bind only the
    // SATA reader: "supported" needs such a value and "unknown" excludes one. The other readers
    // may publish "unknown" beside a value.
    bool const wearRead = drive->hasAttribute(PD::ATTR_NAME_EXINFO_POWER_ON_HOURS) ||
                          drive->hasAttribute(PD::ATTR_NAME_EXINFO_SSD_UTILIZATION);
    if (reader == 0 && drive->hasAttributeAndIs(PD::ATTR_NAME_EXINFO_SUPPORTED, PD::ATTR_VALUE_EXINFO_SUPPORTED_TRUE)) {
        FUZZ_CHECK(wearRead, "SATA wear supported without a value read");
    }
    if (drive->hasAttributeAndIs(PD::ATTR_NAME_EXINFO_SUPPORTED, PD::ATTR_VALUE_EXINFO_SUPPORTED_UNKNOWN)) {
        FUZZ_CHECK(reader != 0 || !wearRead, "SATA wear unknown beside a value read");
    }
    return 0;
}

namespace Fuzz {

namespace {

// Builds a zero-filled answer with a few bytes set. Offsets must lie below size, because the index
// is not checked.
std::string page(std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes, std::size_t size)
{
    std::string text(size, '\0');
    for (auto const& [offset, value] : bytes) {
        text[offset] = static_cast<char>(value);
    }
    return text;
}

// Writes the parts in the order answer() takes them: sent flag, status, data. 0x50 has bits 0 and
// 1 clear, so it reads as success under both the SCSI and the NVMe mask.
Seed& good(Seed& seed, std::string const& bytes)
{
    return seed.Put<std::uint8_t>(1).Put<std::uint8_t>(0x50).Chunk(bytes);
}

}  // namespace

// Each seed starts with the reader's number and then holds one answer per command, in the order
// the reader asks. A changed order of commands in a reader makes these seeds answer the wrong
// requests.
std::vector<std::string> Seeds()
{
    std::vector<std::string> seeds;
    {
        // The directory holds a two-byte count per log address, so log 04h is at offset 8 and log
        // B6h at 2 * 0xB6 = 0x16C.
        Seed seed;  // SATA: directory listing 04h and B6h, the vendor wear log
        seed.Put<std::uint16_t>(0);
        good(seed, page({{0, 1}, {8, 1}, {0x16C, 1}}, 512));
        good(seed, page({{18, 0x03}, {19, 0xE8}, {26, 0x01}, {27, 0x59}}, 512));
        seeds.push_back(seed.Bytes());
    }
    {
        // Without an entry at 0x16C the vendor log is not listed. Statistics page 1 then gives
        // 0x00011170 = 70000 power-on hours at offset 16, low byte first, and page 7 gives 12
        // percent used at offset 8. The 0xC0 in the last byte of each value marks it supported and
        // valid.
        Seed seed;  // SATA: device statistics
        seed.Put<std::uint16_t>(0);
        good(seed, page({{0, 1}, {8, 1}}, 512));
        good(seed, page({{2, 1}, {16, 0x70}, {17, 0x11}, {18, 0x01}, {23, 0xC0}}, 512));
        good(seed, page({{2, 7}, {8, 12}, {15, 0xC0}}, 512));
        seeds.push_back(seed.Bytes());
    }
    {
        // Byte 3 of the first page counts the four codes after it. Page 11h then reports 40
        // percent used, page 15h 0x0100 = 256 power-on minutes, and page 2Fh, answered twice,
        // first carries sense code 5Dh/73h and 35 degrees.
        Seed seed;  // SAS: pages 11h, 15h and 2Fh listed
        seed.Put<std::uint16_t>(1);
        good(seed, page({{3, 4}, {4, 0x00}, {5, 0x11}, {6, 0x15}, {7, 0x2F}}, 260));
        good(seed, page({{0, 0x11}, {11, 40}}, 12));
        good(seed, page({{0, 0x15}, {10, 0x01}, {11, 0x00}}, 20));
        good(seed, page({{0, 0x2F}, {8, 0x5D}, {9, 0x73}, {10, 35}}, 16));
        good(seed, page({{0, 0x2F}, {11, 9}}, 12));
        seeds.push_back(seed.Bytes());
    }
    {
        Seed seed;  // SAS: the vendor wear page
        seed.Put<std::uint16_t>(1);
        good(seed, page({{3, 2}, {4, 0x00}, {5, 0x36}}, 260));
        good(seed, page({{0, 0x36}, {18, 0xC3}, {19, 0x50}, {26, 0x25}, {27, 0x80}}, 260));
        seeds.push_back(seed.Bytes());
    }
    {
        // Bytes 1 and 2 hold the temperature in kelvin, low byte first: 0x0136 = 310, or 37
        // degrees Celsius. Byte 5 is 99 percent used, and 0x1388 at offset 128 is 5000 power-on
        // hours.
        Seed seed;  // NVMe: the health log
        seed.Put<std::uint16_t>(2);
        good(seed, page({{0, 0x04}, {1, 0x36}, {2, 0x01}, {5, 99}, {128, 0x88}, {129, 0x13}}, 512));
        seeds.push_back(seed.Bytes());
    }
    {
        Seed seed;  // NVMe: the log refused, the SCSI fallback
        seed.Put<std::uint16_t>(2);
        // Status 1 survives the NVMe mask and refuses the log. The empty chunk must still be
        // written, or the next answer would be read as this one's data.
        seed.Put<std::uint8_t>(1).Put<std::uint8_t>(1).Chunk(std::string());
        good(seed, page({{3, 2}, {4, 0x00}, {5, 0x2F}}, 512));
        good(seed, page({{0, 0x2F}, {10, 40}}, 16));
        seeds.push_back(seed.Bytes());
    }
    return seeds;
}

}  // namespace Fuzz

}  // namespace ExtendedInfoLogs
