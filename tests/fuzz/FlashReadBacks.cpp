// What the flash operations read back from a controller over hostile
// answers, through the stand-in driver: a backplane processor (SEP)
// identified before its firmware restarts it and looked for again after the
// restart among the SEPs the controller then reports (the physical unit
// report and one Identify Physical Drive per SEP), by its WWID, its
// product's rule or its location, both as the SEP firmware flash and as the
// enclosure firmware flash do it; and a drive's deferred-update status
// (27h) read into the caller's buffer, whatever size the caller states.
//
// Promises checked: a recorded WWID is empty or 16 upper-case hexadecimal
// digits and a recorded port at most two characters; the status read
// writes the caller's buffer only when it succeeds, and then all of its 156
// bytes, and refuses any other buffer without sending a command.

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "ControllerDevices.h"
#include "FuzzSupport.h"
#include "OneNodeTree.h"
#include "StandInDriver.h"
#include "command/cache/CommandCache.h"
#include "core/MIRTModVocabulary.h"
#include "core/tree/ModRoot.h"
#include "flash/FlashMod.h"
#include "flash/FlashModVocabulary.h"
#include "flash/download/ImageView.h"
#include "flash/drive/SenseDeferredUpdate.h"
#include "flash/sep/SESPinger.h"
#include "flash/sep/SepIdentity.h"
#include "sim/controllers/SimulatedArrayController.h"
#include "sim/controllers/SimulatedBoxes.h"
#include "sim/drivers/RaidDriverDevice.h"
#include "storage/StorageMod.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/devices/enclosures/SEP.h"
#include "storage/models/FlashProductIds.h"
#include "storage/models/ZoningProductIds.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "sysmod/CommandTestSupport.h"
#include "sysmod/discovery/DeviceInfo.h"

namespace FlashReadBacks {

using namespace Fuzz;

namespace {

namespace FPD = Interface::FlashMod::PhysicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Result = Interface::MIRTMod::OperationReturn;
using DevicePtr = Common::shared_ptr<Core::Device>;

const char* const NODE = "/dev/tlrix/c0d0";
// The order is part of the input format: an input holds an index into this list, and Seeds gives
// index 0 its own firmware revision.
const char* const PRODUCTS[] = {PRODUCT_ID_SKOLDER, PRODUCT_ID_YELDRIN, PRODUCT_ID_WORRAN, "SIM SEP 12G     "};
constexpr std::size_t STATUS_SIZE = 156;
// Fills the caller's buffer before the read, so that a byte changed by a failed read shows.
constexpr std::uint8_t UNTOUCHED = 0xA5;

// Made at the first call and kept for the whole process, so driver state outlives a run and Run
// has to reset it. The storage module is initialized before the tree is built.
Nodes& Fixed()
{
    static Nodes* nodes = [] {
        Interface::StorageMod::InitializeModule();
        return &OneNodeTree(NODE);
    }();
    return *nodes;
}

bool IsWwid(const std::string& text)
{
    if (text.empty()) {
        return true;
    }
    if (text.size() != 16) {
        return false;
    }
    for (const char c : text) {
        // isxdigit also accepts lower case, hence the second test: a final "AB" passes and "ab"
        // fails. The casts keep a negative char from being undefined behaviour in both calls.
        if (!std::isxdigit(static_cast<unsigned char>(c)) || std::islower(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

// The caller's buffer and the size it states.
struct StatusRequest {
    // The true size of the buffer; sizeText is what the caller claims, and the two may disagree.
    std::size_t viewSize = STATUS_SIZE;
    std::string sizeText = std::to_string(STATUS_SIZE);
};

StatusRequest TakeRequest(Input& input)
{
    StatusRequest request;
    // An odd byte keeps the valid request. Otherwise the size falls in 0 to 399, on both sides of
    // 156, and the text is arbitrary. An exhausted input reads as an even byte and gives size 0
    // with an empty text.
    if (!input.Flag()) {
        request.viewSize = input.Take<std::uint16_t>() % 400;
        request.sizeText = input.Chunk();
    }
    return request;
}

void ReadStatus(const StatusRequest& request, const DevicePtr& drive)
{
    const std::size_t viewSize = request.viewSize;
    const std::string& sizeText = request.sizeText;
    // An empty ExactBuffer hands out a null pointer, so a view of size 0 gets a one-byte block and
    // keeps a real address.
    ExactBuffer buffer(viewSize == 0 ? 1 : viewSize, UNTOUCHED);
    Operations::SenseDeferredUpdate operation;
    using Entry = Core::DeviceOperation::ArgumentEntry;
    using Argument = Core::DeviceOperation::Argument;
    operation.SetArgument(Entry(Core::DeviceOperation::ACTION_VALUE,
                                Argument(FPD::ATTR_NAME_BUFFER_ADDRESS,
                                         Core::AttributeValue(Flash::WritableImageView{buffer.data(), viewSize}))));
    operation.SetArgument(Entry(Core::DeviceOperation::ACTION_VALUE,
                                Argument(FPD::ATTR_NAME_BUFFER_SIZE, Core::AttributeValue(sizeText))));
    // Drops the count left by the SEP commands before, so that the next count covers this read
    // alone.
    Fixed().Driver().TakeCount();
    const Core::OperationReturn result = operation.visit(dynamic_cast<Schema::PhysicalDrive&>(*drive));
    const std::size_t sent = Fixed().Driver().TakeCount();
    // Judged by the true size, whatever the text claims. With a true size of 156 and a wrong text,
    // either result is accepted, but a failure must still leave the buffer alone.
    if (viewSize != STATUS_SIZE) {
        FUZZ_CHECK(!result && sent == 0, "a status read into a buffer of " + std::to_string(viewSize) + " bytes");
    }
    bool untouched = true;
    for (std::size_t i = 0; i < viewSize; ++i) {
        untouched = untouched && buffer.bytes()[i] == UNTOUCHED;
    }
    if (!result) {
        FUZZ_CHECK(untouched, "a failed status read that wrote the caller's buffer");
    } else {
        FUZZ_CHECK(viewSize == STATUS_SIZE, "a status read into a buffer of " + std::to_string(viewSize) + " bytes");
    }
}

void Run(Input& input, bool fuzzing)
{
    // The values taken below must keep the order and widths in which Seeds writes its prefix.
    Nodes& nodes = Fixed();
    const char* const product = PRODUCTS[input.Pick(std::size(PRODUCTS))];
    // Below the 1024 units the controller is made with; the seeds' 300 stays 300.
    const std::uint16_t index = input.Take<std::uint16_t>() % 1024;
    const bool multipath = input.Flag();
    const std::string revision = input.Chunk();
    const StatusRequest request = TakeRequest(input);
    if (fuzzing) {
        // From here the driver answers from the same input, so the script's own values have to be
        // taken before this. Without fuzzing, the answers being recorded stay in place.
        nodes.Driver().Script(&input);
    }
    DevicePtr const root = (new Schema::ModRoot())->getDevicePtr();
    DevicePtr const controller = NewController(NODE, 1024);
    root->receive(controller);
    if (multipath) {
        controller->Receive(Core::Attribute("ATTR_NAME_MULTI_PATH_SUPPORTED", Core::AttributeValue("ATTR_VALUE_TRUE")));
    }
    DevicePtr const sep(new Schema::SEP(UnitInfo(NODE, "SEP", index), false, ""));
    controller->receive(sep);
    sep->Receive(Core::Attribute("ATTR_NAME_FIRMWARE_REVISION", Core::AttributeValue(revision)));

    const SepIdentity identity(sep, product, true);
    FUZZ_CHECK(IsWwid(identity.wwid()), "a recorded WWID of " + identity.wwid());
    FUZZ_CHECK(identity.location().port.size() <= 2 && identity.location().alternatePort.size() <= 2,
               "a recorded port of more than two characters");
    // Looks for the SEP again after the constructor recorded it. The outcome is not checked: any
    // answer is acceptable as long as the code survives it.
    identity.Ping();
    // Its commands follow those of the first identity, so swapping the two would shift which
    // recorded answer each receives.
    const SESPinger pinger(sep);
    FUZZ_CHECK(IsWwid(pinger.wwid()), "a recorded WWID of " + pinger.wwid());
    pinger.Ping();

    DevicePtr const drive(
        new Schema::PhysicalDrive(UnitInfo(NODE, "PHYSICAL_DRIVE", 3), 3, Schema::PhysicalDrive::DRIVE_TYPE_DATA));
    controller->receive(drive);
    drive->Receive(Core::Attribute(PD::ATTR_NAME_DEVICE_NUMBER, Core::AttributeValue("3")));
    ReadStatus(request, drive);
    // The driver outlives the input, which is a local of the caller, so its pointer must not stay
    // behind.
    nodes.Driver().Script(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input input(data, size);
    Run(input, true);
    return 0;
}

// Each seed is a prefix of Run's own values followed by the answers a simulated controller gave
// while Run went through them.
std::vector<std::string> Fuzz::Seeds()
{
    Nodes& nodes = Fixed();
    std::vector<std::string> seeds;
    for (std::uint16_t product = 0; product < std::size(PRODUCTS); ++product) {
        Sim::ArrayControllerDescription description;
        description.maxPhysicalUnits = 1024;
        Sim::PhysicalUnitDescription unit;
        // Must equal the index in the prefix below, or Run would build a SEP the controller does
        // not describe.
        unit.index = 300;
        unit.vendor = "NORVEL  ";
        unit.product = PRODUCTS[product];
        unit.serialNumber = "SIMSEP0300";
        unit.firmware = product == 0 ? "1.30" : "2.10";
        unit.physicalPort = "1I";
        unit.physicalBox = 1;
        // Eight bytes make the 16 digits IsWwid expects: 5001438000000010.
        unit.wwid = {0x50, 0x01, 0x43, 0x80, 0x00, 0x00, 0x00, 0x10};
        unit.pathPresentMap = 3;
        unit.activePath = 1;
        unit.pathPorts = {"1I", "2I"};
        unit.pathBoxes = {1, 1};
        description.drives.seps = {unit};
        auto controller = std::make_shared<Sim::CissController>();
        Sim::AnswerAsDescribed(*controller, description);
        std::vector<std::uint8_t> status(STATUS_SIZE);
        for (std::size_t i = 0; i < status.size(); ++i) {
            // Values run from 0 to 155, so none equals the 0xA5 filler (165).
            status[i] = static_cast<std::uint8_t>(i);
        }
        controller->SetReadData(0x27, status);
        auto node = std::make_shared<Sim::RaidDriverDevice>();
        node->SetController(controller);

        Seed prefix;
        // Product, index, multipath flag, revision chunk, request flag. For product 0 that is 2 +
        // 2 + 1 + (2 + 4) + 1 = 12 bytes; the others have an empty revision and take 8. The final
        // 1 keeps the valid 156-byte request, so no size or text follows.
        prefix.Put(product).Put<std::uint16_t>(300).Put<std::uint8_t>(product & 1).Chunk(product == 0 ? "1.30" : "").Put<std::uint8_t>(1);
        Seed recording;
        nodes.Record(NODE, node, recording);
        seeds.push_back(nodes.Recorded(prefix, recording, [](Input& input) {
            // Passing false keeps Run from replacing the recorded answers with a script.
            Run(input, false);
        }));
    }
    return seeds;
}

}  // namespace FlashReadBacks
