// Every pass-through road, through the real senders and the command cache:
// SG_IO version 3 (sg) and 4 (bsg), the RAID driver's records (directly
// and through the controller's tunnel on a bsg node), CSMI SSP and SMP,
// aacraid SRBs (directly and tunnelled), NVMe admin, and the logical-I/O
// road. The stand-in driver answers any status, count and bytes within the
// sizes each request states; the commands decode what came back, and
// physical and logical device discovery (the CSMI walk among them) build
// device-info strings from it.
//
// Promises checked: caller buffers are sized exactly and nothing is read or
// written past them; a read the cache answers from memory gives the
// outcome the device gave (bytes, status, sense; a failure what came with
// it), never a stored answer that says the device is coming up; every discovered string has 28 fields.

#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "StandInDriver.h"
#include "command/ata/ATAIdentify.h"
#include "command/controller/BmicCommandCatalogue.h"
#include "command/cache/CommandCache.h"
#include "command/CommandMod.h"
#include "command/ata/ConcreteATADevice.h"
#include "command/controller/ConcreteBMICDevice.h"
#include "command/csmi/ConcreteCSMIDevice.h"
#include "command/block/ConcreteLogicalIODevice.h"
#include "command/nvme/ConcreteNVMEDevice.h"
#include "command/scsi/ConcreteSCSIDevice.h"
#include "command/scsi/LogSense.h"
#include "command/block/LogicalIOCommand.h"
#include "command/scsi/ModeSense.h"
#include "command/nvme/NVMEIdentify.h"
#include "command/scsi/ReadCapacity.h"
#include "command/controller/ReportLuns.h"
#include "command/scsi/SCSIRequestSense.h"
#include "command/scsi/SMPCommand.h"
#include "command/scsi/SenseData.h"
#include "command/sending/DeviceReadiness.h"
#include "command/scsi/ScsiInquiry.h"
#include "command/controller/SenseControllerCommand.h"
#include "sim/controllers/BmicController.h"
#include "sim/drivers/CsmiDevice.h"
#include "sim/drivers/AacDevice.h"
#include "sim/machines/DiscoveryTargets.h"
#include "sim/drivers/NvmeDevice.h"
#include "sim/targets/SasDrive.h"
#include "sysmod/CommandTestSupport.h"
#include "sysmod/discovery/DeviceInfo.h"

namespace PassThroughRoads {

using namespace Core::SysMod;
using namespace Fuzz;
using namespace Interface::SysMod::Command;

namespace {

// The devices the roads lead to; every node answers through the stand-in.
const CommandTest::Target ROADS[] = {
    {"/dev/sg1", 5, "", "", "PHYSICAL_DRIVE", ""},
    {"/dev/bsg/1:0:0:0", 5, "", "", "PHYSICAL_DRIVE", ""},
    {"/dev/tlrix/c0d0", 0, "CISS:0000000000000000", "CISS:0000000000000000", "ARRAY_CONTROLLER", ""},
    {"/dev/tlrix/c0d0", 0, "CISS:0000000000004000", "CISS:0000000000000000", "PHYSICAL_DRIVE", ""},
    {"/dev/tlrix/c0d0", 0, "BMIC:1", "CISS:0000000000000000", "LOCAL_LOGICAL_DRIVE", ""},
    {"/dev/bsg/c0", 1, "CISS:0000000000000000", "CISS:0000000000000000", "ARRAY_CONTROLLER", ""},
    {"/dev/bsg/c0", 1, "CISS:0000000000004000", "CISS:0000000000000000", "PHYSICAL_DRIVE", ""},
    {"/dev/bsg/c0", 1, "CISS:0000000000004100", "CISS:0000000000000000", "EXPANDER", ""},
    {"/dev/mpt2ctl:CSMIDEVID:0", 3, "CSMI:1:5000C50012345678", "CSMI:0:0000000000000000", "PHYSICAL_DRIVE", ""},
    {"/dev/mpt2ctl:CSMIDEVID:0", 3, "", "", "CSMI_HBA", ""},
    {"/dev/mpt2ctl:CSMIDEVID:0", 4, "CISS:5000C50012345679", "CISS:0000000000000000", "EXPANDER", ""},
    {"/dev/aac0", 2, "SCSI:0:0:0", "SCSI:0:0:0", "ARRAY_CONTROLLER", ""},
    {"/dev/aac0", 2, "SCSI:0:3:0", "SCSI:0:0:0", "PHYSICAL_DRIVE", ""},
    {"/dev/aac0", 2, "CISS:0000000001004000", "SCSI:0:0:0", "PHYSICAL_DRIVE", ""},
    {"/dev/nvme0", 5, "", "", "NVME_DEVICE", ""},
};
// Derived from the table, so a new row joins both the fuzzed choice in Run and the seeds. The
// fifteen rows here and the seventeen operations make 15 * 17 = 255 seeds.
constexpr unsigned ROAD_COUNT = sizeof ROADS / sizeof ROADS[0];

// Builds the module and its tree on the first call and hands back the same nodes afterwards, so
// the fuzz entry and Seeds work on one tree. The pointer is never deleted; the nodes last until
// the process ends.
Nodes& Fixed()
{
    static Nodes* nodes = [] {
        Interface::CommandMod::InitializeModule(false);
        // One entry for each distinct node behind ROADS. The CSMI roads add ":CSMIDEVID:0" to
        // their path, but the node itself is plain /dev/mpt2ctl. The array is static, so the
        // lambda that takes no captures can still read it. A road to a new node needs its path
        // here and a Record call in Seeds.
        static const char* const paths[] = {"/dev/sg1",   "/dev/bsg/1:0:0:0", "/dev/tlrix/c0d0", "/dev/bsg/c0",
                                            "/dev/mpt2ctl", "/dev/aac0",       "/dev/nvme0"};
        FixedTree([](Sim::SimulatedPlatform& simulated) {
            for (const char* node : paths) {
                simulated.AddDeviceNode(node, nullptr);
            }
        });
        auto* made = new Nodes;
        for (const char* node : paths) {
            made->Add(node);
        }
        return made;
    }();
    return *nodes;
}

void ExpectWholeStrings(const Common::list<std::string>& strings)
{
    for (const std::string& text : strings) {
        // Counting separators counts empty fields too: 28 fields have 27 separators between them.
        FUZZ_CHECK(Separators(text) == 27, "a discovered string without 28 fields: " + text);
    }
}

// A read sent twice through the cache: when the second is answered from
// memory it must give what the device gave the first time.
void RepeatedScsiRead(const std::string& handle, Fuzz::Input& input, StandInDriver& driver)
{
    // The default is a 6-byte INQUIRY for vital product data page 0x80 with an allocation length
    // of 0x00FF. The chunk overwrites it from the front and is cut at 16 bytes; a shorter chunk
    // leaves the remaining default bytes in place.
    std::uint8_t cdb[16] = {0x12, 0x01, 0x80, 0x00, 0xFF, 0x00};
    const std::string cdbBytes = input.Chunk();
    std::memcpy(cdb, cdbBytes.data(), std::min(cdbBytes.size(), sizeof cdb));
    // Gives 6 to 16, so the stated length never passes the 16-byte array.
    const std::uint8_t cdbLength = static_cast<std::uint8_t>(6 + input.Pick(11));
    // Zero is a possible size for the data buffer and the sense buffer alike, so requests without
    // room for an answer are covered as well.
    const std::size_t length = input.Pick(4097);
    const std::size_t senseLength = input.Pick(65);
    // Index 0 holds the first send and index 1 the repeat. Everything is copied out here because
    // the buffers and the request live for one round only.
    std::vector<std::uint8_t> answers[2];
    std::vector<std::uint8_t> senses[2];
    std::uint8_t statuses[2] = {};
    bool sent[2] = {};
    std::size_t requests[2] = {};
    std::uint32_t lengths[2] = {};
    std::uint32_t transferred[2] = {};
    bool good[2] = {};
    for (int i = 0; i < 2; ++i) {
        // Fresh buffers with the same 0xEE fill in both rounds: the repeat cannot pass by finding
        // bytes the first round left behind, and bytes that neither round wrote still compare
        // equal.
        Fuzz::ExactBuffer data(length, 0xEE);
        Fuzz::ExactBuffer sense(senseLength, 0xEE);
        SCSIRequest request;
        request.cdb = cdb;
        request.cdbLength = cdbLength;
        request.data = data.data();
        request.dataLength = static_cast<std::uint32_t>(length);
        request.sense = sense.data();
        request.senseLength = static_cast<std::uint32_t>(senseLength);
        sent[i] = ProcessSCSICommand(handle, request, false, false);
        // The count tells who answered: zero after the second send means that no request reached
        // the driver, so the outcome came from memory.
        requests[i] = driver.TakeCount();
        statuses[i] = request.scsiStatus;
        // Read back after the send instead of reusing `length`, so the comparison below follows
        // the value the sender left in the request.
        lengths[i] = request.dataLength;
        transferred[i] = request.transferred;
        good[i] = sent[i] && request.lowLevelStatus == 0 && request.scsiStatus == 0;
        answers[i] = data.bytes();
        senses[i] = sense.bytes();
        FUZZ_CHECK(request.senseLength <= senseLength, "a sense length past the sense buffer");
    }
    // Other combinations prove nothing about stored answers: if the first send reached no device
    // there is no original to compare with, and if the second did, the device was free to answer
    // differently.
    if (requests[0] > 0 && requests[1] == 0) {
        // Every outcome is kept but an answer that says the device is coming
        // up, and it comes back as the device gave it.
        const SenseFields sense = DecodeSenseData(senses[0].data(), static_cast<std::uint32_t>(senses[0].size()));
        // Both halves must hold for a failure: status 0x02 (CHECK CONDITION) and sense that reads
        // as coming up. A stored answer with another status passes here whatever its sense says.
        FUZZ_CHECK(!(statuses[0] == 0x02 && DeviceReadiness::AnswerSaysComingUp(statuses[0], sense)),
                   "a stored answer that says the device is coming up");
        FUZZ_CHECK(sent[1] == sent[0] && statuses[1] == statuses[0], "a stored outcome differs from the device's");
        // Compares the whole buffer, fill included, so a repeat that writes more or fewer sense
        // bytes than the device did is caught too.
        FUZZ_CHECK(senses[1] == senses[0], "a stored answer's sense differs from the device's");
        // A failure brings what the device sent with it, and no more.
        const std::size_t kept = std::min<std::size_t>(good[0] ? lengths[0] : transferred[0], length);
        FUZZ_CHECK(std::equal(answers[0].begin(), answers[0].begin() + kept, answers[1].begin()),
                   "an answer from memory differs from the device's");
    }
}

// The controller counterpart of RepeatedScsiRead, with a narrower check: only a first answer that
// succeeded is compared, and sense bytes are not looked at.
void RepeatedControllerRead(const std::string& handle, Fuzz::Input& input, StandInDriver& driver)
{
    const auto opcode = input.Take<std::uint8_t>();
    const std::size_t length = input.Pick(2049);
    std::vector<std::uint8_t> answers[2];
    bool sent[2] = {};
    std::size_t requests[2] = {};
    std::uint16_t statuses[2] = {};
    for (int i = 0; i < 2; ++i) {
        Fuzz::ExactBuffer data(length, 0xEE);
        Fuzz::ExactBuffer sense(32, 0xEE);
        BMICRequest request;
        request.opcode = opcode;
        request.data = data.data();
        request.dataLength = static_cast<std::uint32_t>(length);
        request.sense = sense.data();
        request.senseLength = 32;
        sent[i] = ProcessBMICCommand(handle, request, false, false);
        requests[i] = driver.TakeCount();
        // Packs both statuses into one value so that a single test against zero covers them:
        // command status 0x01 with SCSI status 0x02 gives 0x0201.
        statuses[i] = static_cast<std::uint16_t>(request.commandStatus | request.scsiStatus << 8);
        answers[i] = data.bytes();
    }
    if (sent[0] && requests[0] > 0 && requests[1] == 0 && statuses[0] == 0) {
        // The whole buffer is compared, so bytes past the answer must still hold the 0xEE fill in
        // both rounds.
        FUZZ_CHECK(sent[1] && answers[0] == answers[1], "a controller answer from memory differs");
    }
}

// Runs one operation on the chosen road, whether or not it suits that kind of device. The case
// numbers are shared with the switch in Seeds, and the order in which a case reads its choices is
// the order Seeds writes them; change both together. Choices are read before the send because the
// scripted driver draws its answers from the same input.
void Commands(unsigned operation, const std::string& handle, Fuzz::Input& input, StandInDriver& driver)
{
    ConcreteSCSIDevice scsi(handle);
    switch (operation) {
    case 0:
        RepeatedScsiRead(handle, input, driver);
        break;
    case 1: {
        _StandardInquiry inquiry{};
        ReportStandardInquiry command(inquiry);
        command(scsi);
        break;
    }
    case 2: {
        _VPD_PAGE_80 page{};
        VPDPage80 command(page);
        command(scsi);
        break;
    }
    case 3: {
        ModeSense10 command;
        command(scsi);
        // Walks the pages the command decoded from the reply; a reply that yields no pages passes.
        for (const auto& page : command) {
            FUZZ_CHECK(!page.second.empty(), "an empty mode page");
        }
        break;
    }
    case 4: {
        Common::bitset<256ul> pages;
        ReadSupportedLogPages command(pages);
        command(scsi);
        break;
    }
    case 5: {
        ReportLogicalLunsEx command;
        command(scsi);
        break;
    }
    case 6: {
        ReportPhysicalLunsType2 command;
        command(scsi);
        break;
    }
    case 7: {
        READ_CAPACITY_16 capacity{};
        SCSIReadCapacity16 command(0, capacity);
        command(scsi);
        break;
    }
    case 8: {
        // From 0 to 252 bytes, so the command also meets buffers too short for a full sense
        // header.
        Fuzz::ExactBuffer sense(input.Pick(253));
        SCSIRequestSense command(sense.data(), static_cast<std::uint32_t>(sense.size()));
        command(scsi);
        break;
    }
    case 9: {
        ConcreteATADevice ata(handle);
        ATAIdentify command;
        command(ata);
        break;
    }
    case 10: {
        ConcreteNVMEDevice nvme(handle);
        NVMEIdentifyController command;
        command(nvme);
        break;
    }
    case 11: {
        Fuzz::ExactBuffer request(input.Pick(33));
        Fuzz::ExactBuffer response(input.Pick(1025));
        SMPCommand command;
        SMPRequest& smp = command.Request();
        // 0x40 is the SMP request frame type and stays fixed, while the function code comes from
        // the input. The request is 0 to 32 bytes and the response buffer 0 to 1024, each
        // allocated at exactly the size stated to the command.
        smp.frameType = 0x40;
        smp.function = input.Take<std::uint8_t>();
        smp.request = request.data();
        smp.requestByteCount = static_cast<std::uint32_t>(request.size());
        smp.response = response.data();
        smp.responseBufferSize = static_cast<std::uint32_t>(response.size());
        scsi.sendSMPCommand(command);
        break;
    }
    case 12: {
        ConcreteLogicalIODevice disk(handle);
        const unsigned short blockSize = input.Flag() ? 4096 : 512;
        // One or two blocks, so the buffer is always a whole multiple of the block size: 512 or
        // 1024 bytes, or 4096 or 8192.
        Fuzz::ExactBuffer block(blockSize * (1 + input.Pick(2)));
        LogicalIOCommand command(input.Flag(), block.data(), static_cast<unsigned>(block.size()), blockSize,
                                 input.Take<std::uint32_t>());
        command(disk);
        break;
    }
    case 13: {
        ConcreteBMICDevice controller(handle, 64, 256);
        SenseControllerCommand<IdentifyControllerTrait> command;
        command(controller);
        break;
    }
    case 14:
        RepeatedControllerRead(handle, input, driver);
        break;
    case 15: {
        Common::map<std::uint16_t, Common::list<std::string>> physical;
        ProcessPhysicalDeviceIterator(handle, physical);
        for (const auto& kind : physical) {
            ExpectWholeStrings(kind.second);
        }
        // Logical discovery hands its strings back twice, as a list and keyed by number. The two
        // are filled separately from this caller's view, so both are checked.
        Common::list<std::string> logical;
        Common::map<std::uint16_t, std::string> byNumber;
        ProcessLogicalDeviceIterator(handle, logical, byNumber);
        ExpectWholeStrings(logical);
        for (const auto& entry : byNumber) {
            FUZZ_CHECK(Separators(entry.second) == 27, "a logical drive string without 28 fields");
        }
        break;
    }
    // Operation 16, the last one Run can pick: a CSMI request in which only the pause flag is set
    // here.
    default: {
        ConcreteCSMIDevice csmi(handle);
        CSMIRequest request;
        request.pause = input.Flag();
        csmi.sendCSMICommand(request);
        break;
    }
    }
}
// Cases 0 to 15 plus the default. A new case needs this raised, or Pick will not reach it and
// Seeds will not make a seed for it.
constexpr unsigned OPERATION_COUNT = 17;

// Serves fuzzing and seed recording with the same steps, so a recorded seed replays along the path
// that made it. The input is read in a fixed order: road, operation, the operation's own choices,
// then, when fuzzing, the driver's answers.
void Run(Fuzz::Input& input, bool fuzzing)
{
    Nodes& nodes = Fixed();
    const unsigned road = input.Pick(ROAD_COUNT);
    const unsigned operation = input.Pick(OPERATION_COUNT);
    const std::string handle = CommandTest::DeviceInfo(ROADS[road]);
    // Switching off, clearing and switching on again gives each run an empty cache. Without it an
    // answer stored by an earlier input could serve this one, and a failing input would not fail
    // again when run alone.
    SetCommandCacheState(false);
    ClearModRootCache();
    SetCommandCacheState(true);
    SetDefaultCacheFlag(true);
    InsertCacheState(handle);
    if (fuzzing) {
        // The driver gets the address of this very input, so its answers continue from wherever
        // the operation's choices stopped. When recording, no script is set and the simulated
        // devices answer.
        nodes.Driver().Script(&input);
    }
    // Drops whatever was counted before this point, so that the first count taken in a repeated
    // read covers that read alone.
    nodes.Driver().TakeCount();
    Commands(operation, handle, input, nodes.Driver());
    // The driver outlives this call but the input does not; leaving the script set would keep a
    // pointer to a destroyed object.
    nodes.Driver().Script(nullptr);
    SetCommandCacheState(false);
}

}  // namespace

// libFuzzer calls this once per input. Broken promises are reported through FUZZ_CHECK, not
// through the return value, which is 0 on each normal return.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::Input input(data, size);
    Run(input, true);
    return 0;
}

// Makes one seed for each pair of road and operation: simulated devices are put behind the nodes,
// the run's choices are written as a prefix, and Run is played once to record the answers.
std::vector<std::string> Fuzz::Seeds()
{
    Nodes& nodes = Fixed();
    std::vector<std::string> seeds;
    // The counters are 16 bits wide because Put writes a value at its own width, and these are the
    // two bytes that Pick reads back in Run.
    for (std::uint16_t road = 0; road < ROAD_COUNT; ++road) {
        for (std::uint16_t operation = 0; operation < OPERATION_COUNT; ++operation) {
            // The project's own simulated devices behind every node.
            Seed recording;
            // The devices are built anew for each seed, so state changed by one recorded run does
            // not show in the next.
            auto drive = std::make_shared<Sim::SasDrive>("SIMVEND", "SIM SAS DRIVE");
            // A 4-byte header whose length field, 0x0008, matches the eight serial characters that
            // follow.
            drive->SetVpdPage(0x80, {0x00, 0x80, 0x00, 0x08, 'S', 'E', 'R', 'I', 'A', 'L', '0', '1'});
            // The mode data length 0x000E counts the 14 bytes after its own two. The 8-byte header
            // has no block descriptors; page 0x08 follows with its length of 6 and six bytes of
            // data.
            drive->SetModeData({0x00, 0x0E, 0x00, 0x00, 0, 0, 0, 0, 0x08, 0x06, 0x04, 0, 0, 0, 0, 0});
            // The list of supported log pages: a length of 3, then the page codes 0x00, 0x0D and
            // 0x2F.
            drive->SetLogPage(0x00, {0x00, 0x00, 0x00, 0x03, 0x00, 0x0D, 0x2F});
            auto disk = std::make_shared<Sim::ScsiDevice>();
            Sim::Attach(*disk, drive);
            nodes.Record("/dev/sg1", disk, recording);
            nodes.Record("/dev/bsg/1:0:0:0", disk, recording);
            Sim::VpdData controllerData;
            controllerData.serial = "CTRLSERIAL01";
            auto controller = std::make_shared<Sim::CissController>(controllerData);
            Sim::LunEntry driveEntry{};
            driveEntry[6] = 0x00;
            driveEntry[7] = 0x40;
            driveEntry[16] = 1;
            controller->SetPhysicalLuns({driveEntry});
            Sim::LunEntry volumeEntry{};
            volumeEntry[3] = 0x40;
            controller->SetLogicalLuns({volumeEntry});
            // The address is, byte for byte, the one in the roads' CISS:0000000000004000; a
            // different one would leave those roads without a drive behind them.
            controller->Targets().Add({0, 0, 0, 0, 0, 0, 0x40, 0}, drive);
            // Both nodes wrap the same controller object, so the direct road and the tunnelled
            // road meet the same units and state.
            nodes.Record("/dev/tlrix/c0d0", std::make_shared<Sim::RaidAdapterNode>(controller), recording);
            nodes.Record("/dev/bsg/c0", std::make_shared<Sim::RaidAdapterNode>(controller), recording);
            auto sas = std::make_shared<Sim::SasAdapterNode>();
            Sim::AdapterPhy phy;
            phy.attachedDeviceType = Sim::CSMI_END_DEVICE;
            phy.attachedTargetBits = Sim::CSMI_SSP;
            // Must stay equal to the address in the CSMI drive's row of ROADS, 5000C50012345678.
            // The same value is then registered as the end device behind this phy.
            phy.attached = {0x50, 0x00, 0xC5, 0x00, 0x12, 0x34, 0x56, 0x78};
            sas->SetPhys({phy});
            sas->AddEndDevice(phy.attached, Sim::VpdData{});
            nodes.Record("/dev/mpt2ctl", sas, recording);
            auto aac = std::make_shared<Sim::AacDevice>();
            // The two targets sit at the SCSI:0:0:0 and SCSI:0:3:0 addresses that the aacraid
            // roads use, for the controller and the drive.
            aac->AddTarget(0, 0, 0, controller);
            aac->AddTarget(0, 3, 0, drive);
            nodes.Record("/dev/aac0", aac, recording);
            auto nvme = std::make_shared<Sim::NvmeDevice>();
            nvme->AddNamespace(1, 2048);
            nodes.Record("/dev/nvme0", nvme, recording);

            Seed prefix;
            prefix.Put(road).Put(operation);
            // The operation's own choices, read before anything is sent.
            switch (operation) {
            case 0:
                // The explicit length of 6 is needed because the command holds zero bytes; without
                // it the string would end after three. The 0 that follows adds nothing to the
                // minimum command length of 6, and the 255-byte buffer matches the allocation
                // length 0x00FF.
                prefix.Chunk(std::string("\x12\x01\x80\x00\xFF\x00", 6)).Put<std::uint16_t>(0);
                prefix.Put<std::uint16_t>(255).Put<std::uint16_t>(32);
                break;
            case 8:
                // 18 bytes is the usual size of fixed-format sense data.
                prefix.Put<std::uint16_t>(18);
                break;
            case 11:  // DISCOVER of phy 0
                prefix.Put<std::uint16_t>(8).Put<std::uint16_t>(56).Put<std::uint8_t>(0x10);
                break;
            case 12:
                prefix.Put<std::uint8_t>(0).Put<std::uint16_t>(0).Put<std::uint8_t>(0).Put<std::uint32_t>(0);
                break;
            case 14:
                prefix.Put<std::uint8_t>(0x11).Put<std::uint16_t>(196);
                break;
            default:
                break;
            }
            // Passing false leaves the driver unscripted, so the devices recorded above supply the
            // answers while the prefix supplies the choices.
            seeds.push_back(nodes.Recorded(prefix, recording, [](Input& input) { Run(input, false); }));
        }
    }
    return seeds;
}

}  // namespace PassThroughRoads
