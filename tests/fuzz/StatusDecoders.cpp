// The decoders of what a device reports about a command: SCSI sense data
// (fixed and descriptor formats), the ATA registers that come back in it,
// and the status descriptions a SCSI or controller outcome is judged by.
// Only the bytes that came back are read (buffers sized exactly), a field
// past the length the data reports stays 0, and every outcome has a text.

#include <string>

#include "FuzzSupport.h"
#include "command/scsi/SCSIStatus.h"
#include "command/scsi/SenseData.h"
#include "sysmod/transport/ATACommandHandler.h"

namespace StatusDecoders {

namespace {

// A status set directly, as a send sets it.
class Outcome : public SCSIStatus {
public:
    using SCSIStatus::ResetStatus;
    using SCSIStatus::SetCommandStatus;
    using SCSIStatus::SetLowLevelFailure;
    using SCSIStatus::SetSense;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::Input input(data, size);
    const auto commandStatus = input.Take<std::uint16_t>();
    const auto scsiStatus = input.Take<std::uint8_t>();
    const auto lowLevel = input.Take<std::int32_t>();
    const bool transportFailed = input.Flag();
    Fuzz::ExactBuffer sense(input.Rest());
    const auto length = static_cast<std::uint32_t>(sense.size());

    const SenseFields fields = DecodeSenseData(sense.data(), length);
    FUZZ_CHECK(fields.senseKey <= 0x0F, "a sense key of more than four bits");
    const std::uint8_t code = length > 0 ? sense.bytes()[0] & 0x7F : 0;
    if (code < 0x70 || code > 0x73) {
        FUZZ_CHECK(fields.senseKey == 0 && fields.asc == 0 && fields.ascq == 0 && fields.senseKeySpecific == 0,
                   "a sense format that is not decoded gave fields");
    }
    // Bytes past the length the data itself reports read as 0.
    if (length > 7 && (code == 0x70 || code == 0x71) && 8u + sense.bytes()[7] <= 12) {
        FUZZ_CHECK(fields.asc == 0 && fields.ascq == 0, "ASC read past the reported length");
    }

    const bool good = Core::SysMod::ATACommandHandler::CheckSenseData(sense.data(), length);
    FUZZ_CHECK(length > 0 || !good, "no sense data judged good");
    // Fixed sense whose status byte is 0 in either layout carries no ATA
    // status: the sense of a SCSI condition, a good ATA answer only with
    // sense key NO SENSE.
    const std::uint8_t* const bytes = sense.bytes().data();
    if ((code == 0x70 || code == 0x71) && length > 4 && bytes[4] == 0 && (length <= 9 || bytes[9] == 0) &&
        length > 2 && (bytes[2] & 0x0F) != 0) {
        FUZZ_CHECK(!good, "fixed sense of a SCSI condition judged a good ATA answer");
    }
    Interface::SysMod::Command::ATARequest request{};
    std::fill(std::begin(request.resultRegisters), std::end(request.resultRegisters), std::uint8_t{0xA5});
    Core::SysMod::ATACommandHandler::DecodeResultRegisters(sense.data(), length, request);
    if (length == 0) {
        for (std::uint8_t reg : request.resultRegisters) {
            FUZZ_CHECK(reg == 0, "result registers left over without sense data");
        }
    }

    Outcome outcome;
    outcome.ResetStatus();
    if (transportFailed) {
        outcome.SetLowLevelFailure(lowLevel);
    } else {
        outcome.SetCommandStatus(commandStatus, scsiStatus);
        outcome.SetSense(fields);
    }
    FUZZ_CHECK(outcome.statusDescription() != nullptr, "an outcome without a text");
    FUZZ_CHECK(!transportFailed || outcome.hasStatusDescription(), "a transport failure without a description");
    return 0;
}

std::vector<std::string> Fuzz::Seeds()
{
    const std::string fixed = std::string("\x70\x00\x05\x00\x00\x00\x00\x0A\x00\x00\x00\x00\x24\x00\x00\x80\x00\x01", 18);
    const std::string descriptor =
        std::string("\x72\x01\x00\x1D\x00\x00\x00\x0E\x09\x0C\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x40\x50", 22);
    std::vector<std::string> seeds;
    for (const std::string& sense : {fixed, descriptor, std::string("\x71\x00\x06", 3), std::string()}) {
        seeds.push_back(Seed().Put<std::uint16_t>(0).Put<std::uint8_t>(2).Put<std::int32_t>(0).Put<std::uint8_t>(0).Raw(sense).Bytes());
    }
    seeds.push_back(Seed().Put<std::uint16_t>(0).Put<std::uint8_t>(0).Put<std::int32_t>(5).Put<std::uint8_t>(1).Bytes());
    return seeds;
}

}  // namespace StatusDecoders
