// Runs inside the test guest: the storage module's pass-through operations
// performed on a drive object of every SCSI disk volume ("/dev/sd...") that
// discovery finds, each with a raw request record of its own making, and
// what came back, one JSON object per line:
//
//   {"kind":"inquiry","node":"/dev/sda","status":"...","scsiStatus":"0","vendor":"...","product":"..."}
//       a standard INQUIRY through the read SCSI operation;
//   {"kind":"log-sense","node":"/dev/sda","status":"...","scsiStatus":"2","senseKey":"..","asc":"..",
//    "ascq":"..","ownSense":[...],"trace":"...","requestSense":[...]}
//       LOG SENSE of the supported pages through the same operation: what
//       it published from the REQUEST SENSE that follows a CHECK CONDITION,
//       the first 18 bytes of the record's own sense buffer, the CDBs the
//       perform sent, and the bytes the REQUEST SENSE among them brought
//       back (as the drive object saw them pass);
//   {"kind":"ata-identify","node":"/dev/sda","status":"...","registers":"..","words":[...]}
//       IDENTIFY DEVICE through the ATA pass-through operation: the result
//       registers it published and the 256 words returned.
//
// Exits 0 when every request was attempted (failures are reported, not
// fatal: the host-side checks judge them).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "CommandTrace.h"
#include "GuestSupport.h"
#include "command/scsi/ScsiCommand.h"
#include "command/CommandMod.h"
#include "command/iterators/StorageVolumeIterator.h"
#include "core/MIRTMod.h"
#include "core/MIRTModVocabulary.h"
#include "storage/devices/drives/NonVelaArrayPhysicalDrive.h"
#include "storage/operations/PassThroughOperations.h"
#include "storage/StorageMod.h"
#include "storage/vocabulary/DeviceVocabulary.h"
#include "storage/vocabulary/MaintenanceVocabulary.h"
#include "sysmod/transport/CommandRequests.h"

namespace {

using DevicePtr = Common::shared_ptr<Core::Device>;
namespace OR = Interface::MIRTMod::OperationReturn;
namespace DV = Interface::StorageMod::Device;
using Interface::SysMod::Command::ATARequest;
using Interface::SysMod::Command::SCSIRequest;

constexpr std::uint32_t TIMEOUT_SECONDS = 10;
constexpr std::uint8_t REQUEST_SENSE = 0x03;

// A drive object that keeps what the last REQUEST SENSE sent through it
// brought back: the answer the read SCSI operation decodes.
class SenseKeepingDrive : public Schema::NonVelaArrayPhysicalDrive {
public:
    using Schema::NonVelaArrayPhysicalDrive::NonVelaArrayPhysicalDrive;

    bool sendSCSICommand(ScsiCommand& command) const override
    {
        const bool sent = Schema::NonVelaArrayPhysicalDrive::sendSCSICommand(command);
        const Interface::SysMod::Command::SCSIRequest& request = command.Request();
        if (request.cdb != nullptr && request.cdbLength > 0 && request.cdb[0] == REQUEST_SENSE &&
            request.data != nullptr) {
            m_requestSense.assign(request.data, request.data + std::min(request.transferred, request.dataLength));
        }
        return sent;
    }

    std::vector<unsigned> RequestSense() const { return {m_requestSense.begin(), m_requestSense.end()}; }

private:
    mutable std::vector<std::uint8_t> m_requestSense;
};

template <class Record>
Core::OperationReturn Perform(const DevicePtr& drive, Core::DeviceOperation* operation, const char* argument,
                              Record* record)
{
    const Common::shared_ptr<Core::DeviceOperation> owned(operation);
    owned->SetArgument(Core::DeviceOperation::ArgumentEntry(
        Core::DeviceOperation::ACTION_VALUE,
        Core::DeviceOperation::Argument(argument, Core::AttributeValue(record))));
    return drive->perform(owned);
}

Guest::JsonLine Line(const char* kind, const std::string& node, const Core::OperationReturn& result)
{
    Guest::JsonLine line;
    line.Text("kind", kind).Text("node", node).Text("status", result.getValueFor(OR::ATTR_NAME_STATUS));
    return line;
}

void Inquiry(const DevicePtr& drive, const std::string& node)
{
    std::uint8_t cdb[6] = {0x12, 0, 0, 0, 96, 0};
    std::uint8_t data[96] = {};
    std::uint8_t sense[32] = {};
    SCSIRequest request;
    request.transferType = Interface::SysMod::Command::TRANSFER_TYPE_IN;
    request.timeout = TIMEOUT_SECONDS;
    request.cdb = cdb;
    request.cdbLength = sizeof cdb;
    request.data = data;
    request.dataLength = sizeof data;
    request.sense = sense;
    request.senseLength = sizeof sense;
    const Core::OperationReturn result =
        Perform(drive, new Operations::ReadSCSICommand(), DV::ATTR_NAME_SCSI_REQUEST, &request);
    Line("inquiry", node, result)
        .Text("scsiStatus", result.getValueFor(OR::ATTR_NAME_SCSI_STATUS))
        .Text("vendor", std::string(reinterpret_cast<const char*>(data + 8), 8))
        .Text("product", std::string(reinterpret_cast<const char*>(data + 16), 16))
        .Print();
}

void LogSense(const std::string& volume, const std::string& adapter, const std::string& node)
{
    auto* const keeping = new SenseKeepingDrive(volume, adapter);
    const DevicePtr drive(keeping);
    std::uint8_t cdb[10] = {0x4d, 0, 0x40, 0, 0, 0, 0, 0, 252, 0};
    std::uint8_t data[252] = {};
    std::uint8_t sense[32] = {};
    SCSIRequest request;
    request.transferType = Interface::SysMod::Command::TRANSFER_TYPE_IN;
    request.timeout = TIMEOUT_SECONDS;
    request.cdb = cdb;
    request.cdbLength = sizeof cdb;
    request.data = data;
    request.dataLength = sizeof data;
    request.sense = sense;
    request.senseLength = sizeof sense;
    std::string cdbs;
    Core::OperationReturn result;
    {
        Guest::CommandTrace trace;
        result = Perform(drive, new Operations::ReadSCSICommand(), DV::ATTR_NAME_SCSI_REQUEST, &request);
        cdbs = trace.Cdbs();
    }
    Guest::JsonLine line = Line("log-sense", node, result);
    line.Text("scsiStatus", result.getValueFor(OR::ATTR_NAME_SCSI_STATUS));
    for (const char* name : {OR::ATTR_NAME_SCSI_SENSE_KEY, OR::ATTR_NAME_SCSI_ASC, OR::ATTR_NAME_SCSI_ASCQ}) {
        line.Text(name == OR::ATTR_NAME_SCSI_SENSE_KEY ? "senseKey" : name == OR::ATTR_NAME_SCSI_ASC ? "asc" : "ascq",
                  result.hasAttribute(name) ? result.getValueFor(name) : std::string("-"));
    }
    line.Numbers("ownSense", std::vector<unsigned>(sense, sense + 18))
        .Text("trace", cdbs)
        .Numbers("requestSense", keeping->RequestSense())
        .Print();
}

void AtaIdentify(const DevicePtr& drive, const std::string& node)
{
    std::uint8_t data[512] = {};
    std::uint8_t sense[32] = {};
    ATARequest request;
    request.transferType = Interface::SysMod::Command::TRANSFER_TYPE_IN;
    request.timeout = TIMEOUT_SECONDS;
    request.currentRegisters[1] = 1;     // sector count
    request.currentRegisters[6] = 0xEC;  // IDENTIFY DEVICE
    request.data = data;
    request.dataLength = sizeof data;
    request.sense = sense;
    request.senseLength = sizeof sense;
    const Core::OperationReturn result =
        Perform(drive, new Operations::SendATACommand(), DV::ATTR_NAME_ATA_REQUEST, &request);
    std::vector<unsigned> words;
    for (std::size_t i = 0; i < sizeof data; i += 2) {
        words.push_back(static_cast<unsigned>(data[i] | data[i + 1] << 8));
    }
    Line("ata-identify", node, result)
        .Text("registers", result.getValueFor(OR::ATTR_NAME_ATA_RESULT_REGISTERS))
        .Numbers("words", words)
        .Print();
}

}  // namespace

int main()
{
    Interface::MIRTMod::InitializeModule(false, false);
    Interface::CommandMod::InitializeModule(false);
    Interface::StorageMod::InitializeModule();

    std::set<std::string> done;
    for (const auto& [list, adapter] : Guest::DiscoverAdapters().All()) {
        for (const std::string& volume : StorageVolumeIterator(adapter).volumes) {
            const std::string node = Guest::Fields(volume)[Core::SysMod::DEVICE_INFO_NODE];
            if (node.compare(0, 7, "/dev/sd") != 0 || !done.insert(node).second) {
                continue;
            }
            // Performed directly: the operations serve any drive object.
            const DevicePtr drive(new Schema::NonVelaArrayPhysicalDrive(volume, adapter));
            Inquiry(drive, node);
            LogSense(volume, adapter, node);
            AtaIdentify(drive, node);
        }
    }
    return 0;
}
