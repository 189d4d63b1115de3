/*
 * Publishes link error counters for the PHYs attached to a controller's ports. The visit first
 * reads the subsystem information, merges the ports' PHY maps into one 64-bit set and publishes
 * its size. It then walks the set bits in ascending order and sends one SCSI request per PHY,
 * whose buffer carries the request out and the counters back. A failed subsystem command ends the
 * visit, while a failed PHY request publishes a failure status and the walk goes on to the next
 * PHY.
 */
#include "diagnostics/reads/ReadLinkErrors.h"

#include <bit>

#include "command/cache/CommandCache.h"
#include "command/sending/DeviceCommandReturn.h"
#include "command/controller/SenseControllerCommand.h"
#include "core/operations/Filter.h"
#include "core/operations/FilterReturn.h"
#include "core/MIRTModVocabulary.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "storage/filters/FilterOFAStatus.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "sysmod/transport/CommandRequests.h"

namespace Operations {

namespace {

namespace MIRT = Interface::MIRTMod;
namespace SysCommand = Interface::SysMod::Command;

// Where the sixteen port records lie in SUBSYSTEM_PARAMETERS: eight internal
// from 496, eight external from 592, 12 bytes each, the 64-bit PHY map
// first.
constexpr std::size_t PORT_RECORDS_AT = 496;
constexpr std::size_t PORT_RECORD_COUNT = 16;
// Sixteen records of 12 bytes from 496 end at 688. The map fills the first 8 bytes of a record,
// and the other 4 are not read here.
constexpr std::size_t PORT_RECORD_SIZE = 12;
constexpr unsigned PHYS_PER_MAP = 64;

constexpr std::uint32_t HEADER_LENGTH = 28;
constexpr std::uint32_t TIMEOUT_SECONDS = 60;
// Header and data make 48 bytes: the PHY number is at 28, the first data byte, and the four
// counters fill 32 to 47. The request buffer must be at least that long.
constexpr std::uint32_t DATA_LENGTH = 20;
constexpr std::uint8_t CONTROLLER_WRITE = 0x27;
constexpr std::uint8_t TUNNEL_COMMAND = 0x68;

void putLE32(std::uint8_t* at, std::uint32_t value)
{
    // Writing byte by byte gives the same layout on any host and needs no alignment: 0x12345678 is
    // stored as 78 56 34 12.
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::uint32_t le32(std::uint8_t const* at)
{
    // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or
    // more would be shifted into the sign bit.
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

std::uint64_t le64(std::uint8_t const* at)
{
    return static_cast<std::uint64_t>(le32(at)) | static_cast<std::uint64_t>(le32(at + 4)) << 32;
}

template <class T>
void publishValue(Core::AttributeSubscriber& result, std::string const& name, T const& value)
{
    Core::AttributePublisher::Publish(result, Core::Attribute(name, Core::AttributeValue(value)));
}

class ReadLinkErrorsFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        // A null device is refused here, before its type is asked for.
        if (!device || device->getValueFor(MIRT::Device::ATTR_NAME_TYPE) !=
                           Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER) {
            Core::FilterReturn refused;
            refused = MIRT::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
            refused.Comment("The operation can only be registered to array controllers.");
            return refused;
        }
        return FilterOFAStatus(0).applyImpl(device);
    }
};

} // namespace

std::uint16_t ReadLinkErrors::CountPhys(unsigned long long const& map)
{
    // At most 64 bits can be set, so the count fits 16 bits.
    return static_cast<std::uint16_t>(std::popcount(map));
}

void ReadLinkErrors::PublishPhyErrorCounts(std::string const& handle, Core::AttributeSubscriber& result,
                                           unsigned char phy)
{
    // Zeroing the buffer sends the fields not set below as zero, and means that a non-zero word at
    // 20 after the call was put there by the exchange.
    std::uint8_t buffer[REQUEST_LENGTH] = {};
    putLE32(buffer, HEADER_LENGTH);
    putLE32(buffer + 12, TIMEOUT_SECONDS);
    putLE32(buffer + 16, CONTROL_CODE_GET_LINK_ERRORS);
    putLE32(buffer + 24, DATA_LENGTH);
    buffer[28] = phy;

    std::uint8_t cdb[16] = {};
    cdb[0] = CONTROLLER_WRITE;
    cdb[5] = static_cast<std::uint8_t>(CONTROL_CODE_GET_LINK_ERRORS);
    cdb[6] = TUNNEL_COMMAND;
    // The cast keeps the low eight bits, so this byte states the full length just while
    // REQUEST_LENGTH is 255 or less.
    cdb[8] = static_cast<std::uint8_t>(REQUEST_LENGTH);

    SysCommand::SCSIRequest request;
    request.transferType = SysCommand::TRANSFER_TYPE_IN_OUT;
    request.timeout = TIMEOUT_SECONDS;
    request.cdb = cdb;
    request.cdbLength = sizeof cdb;
    request.data = buffer;
    request.dataLength = sizeof buffer;
    bool const sent = ProcessSCSICommand(handle, request, true, true);
    // Four things must hold before the counters are read: the request was sent, both status fields
    // are zero, and so is the word at 20 in the returned header. Otherwise the buffer may still
    // hold request bytes, which would be published as counts.
    if (!sent || request.lowLevelStatus != 0 || request.scsiStatus != 0 || le32(buffer + 20) != 0) {
        publishValue(result, MIRT::OperationReturn::ATTR_NAME_STATUS,
                std::string(MIRT::OperationReturn::ATTR_VALUE_STATUS_FAILURE));
        return;
    }
    std::string const number = std::to_string(static_cast<unsigned>(phy));
    // The PHY number ends each name, which keeps the counters of different PHYs apart in the one
    // result, as in INVALID_DWORD_COUNT_PHY_5.
    publishValue(result, "INVALID_DWORD_COUNT_PHY_" + number, le32(buffer + 32));
    publishValue(result, "RUNNING_DISPARITY_ERROR_COUNT_PHY_" + number, le32(buffer + 36));
    publishValue(result, "LOSS_OF_DWORD_SYNC_COUNT_PHY_" + number, le32(buffer + 40));
    publishValue(result, "PHY_RESET_PROBLEM_COUNT_PHY_" + number, le32(buffer + 44));
}

Core::OperationReturn ReadLinkErrors::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    SenseControllerCommand<SenseSubsystemInformationTrait> subsystem;
    BMICDevice& bmic = controller;
    if (!DeviceCommandReturn::executeCommand(subsystem, bmic, result)) {
        return result;
    }
    auto const& reply = subsystem.buffer();
    auto const* const bytes = reinterpret_cast<std::uint8_t const*>(reply.get());
    // The PHYs any port names, each once, by bit position.
    unsigned long long phys = 0;
    for (std::size_t port = 0; port < PORT_RECORD_COUNT; ++port) {
        std::size_t const at = PORT_RECORDS_AT + port * PORT_RECORD_SIZE;
        // A record counts only if its whole map lies within the reply. With 600 bytes, the record
        // at 592 is read and the one at 604 is skipped.
        if (bytes != nullptr && at + 8 <= reply.byteSize()) {
            // Merging with OR lets ports share PHYs: maps 0x0F and 0x3C give 0x3F, which is 6 PHYs
            // and not 8.
            phys |= le64(bytes + at);
        }
    }
    std::uint16_t const count = CountPhys(phys);
    // The count comes from the maps and is published before the requests, so it includes PHYs
    // whose counters then fail to read.
    publishValue(result, "ATTR_NAME_PHY_COUNT", count);
    std::string const handle = static_cast<ConcreteSCSIDevice&>(controller).handle();
    for (unsigned phy = 0; phy < PHYS_PER_MAP; ++phy) {
        if ((phys >> phy) & 1u) {
            PublishPhyErrorCounts(handle, result, static_cast<unsigned char>(phy));
        }
    }
    return result;
}

Common::shared_ptr<Core::Capability> ReadLinkErrors::getCapabilityPtr(Common::shared_ptr<Core::Device>)
{
    // The capability is empty because the visit takes no arguments.
    return Common::shared_ptr<Core::Capability>(new Core::Capability());
}

std::string ReadLinkErrors::nameImpl() const
{
    return Interface::DiagnosticMod::ArrayController::OPERATION_READ_LINK_ERRORS;
}

int ReadLinkErrors::eTypeImpl() const
{
    return OPERATION_TYPE_WRITE;
}

Common::shared_ptr<Core::Filter> ReadLinkErrors::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new ReadLinkErrorsFilter());
}

} // namespace Operations
