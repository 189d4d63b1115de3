// The controller logs over hostile controller answers and spool files: the
// logs archive of one selected controller (its console text captured by a
// one-shot console monitor from notify-on-event answers up to the first
// idle answer, then its base-code log read through the debug log read), and
// the health agent's serial-output logs of the same controller read from
// its spool folder, whatever their size and bytes. The controller's slot
// and serial number, which name the members, come from the input too.
//
// Promises checked: the archive opens and holds the serial log member and,
// when the base-code log could be read, the base-code member after it, in
// that order, with names free of path separators and control bytes; the
// console text holds no NUL byte (a console message ends at its first);
// the base-code member is at most the debug log's cap; a spool file read is
// named as its slot gives and holds the file's bytes exactly.

#include <string>
#include <vector>

#include "ControllerDevices.h"
#include "FuzzSupport.h"
#include "OneNodeTree.h"
#include "StandInDriver.h"
#include "ZipImage.h"
#include "common/archive/Compression.h"
#include "common/streams/OutputStreamToBuffer.h"
#include "core/MIRTModVocabulary.h"
#include "core/tree/ModRoot.h"
#include "diagnostics/DiagnosticMod.h"
#include "diagnostics/reads/ReadDebugLog.h"
#include "sdl/SDLGlobals.h"
#include "sdl/job/SDReportHelper.h"
#include "sdl/logs/ControllerLogs.h"
#include "sim/controllers/BmicController.h"
#include "sim/controllers/ControllerConsole.h"
#include "sim/controllers/SimulatedControllerDiagnostics.h"
#include "sim/drivers/RaidDriverDevice.h"
#include "storage/StorageMod.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerIdentityVocabulary.h"
#include "sysmod/CommandTestSupport.h"

namespace ControllerLogs {

using namespace Fuzz;

namespace {

namespace Zip = Common::Compression;
namespace AC = Interface::StorageMod::ArrayController;
using DevicePtr = Common::shared_ptr<Core::Device>;
using TVKSDL_PRIVATE::SDReportHelper;

const char* const NODE = "/dev/tlrix/c0d0";
const std::string SPOOL = SDReportHelper::SerialLogDirectory;

Nodes& Fixed()
{
    static Nodes* nodes = [] {
        Interface::StorageMod::InitializeModule();
        Interface::DiagnosticMod::InitializeModule();
        return &OneNodeTree(NODE);
    }();
    return *nodes;
}

struct Member {
    std::string name;
    std::string bytes;
};

std::vector<Member> MembersOf(const std::string& archive)
{
    Zip::_ZipInMemoryFile image;
    FUZZ_CHECK(LoadZipImage(image, archive), "the archive could not be loaded");
    void* const zip = Zip::UnZipOpen(image);
    FUZZ_CHECK(zip != nullptr, "the logs archive does not open");
    Common::list<std::string> names;
    Zip::UnZipListFiles(zip, names);
    std::vector<Member> members;
    for (const std::string& name : names) {
        unsigned long size = 0;
        FUZZ_CHECK(Zip::UnZipTell(zip, name.c_str(), &size), "a listed member without a size: " + name);
        Member member{name, std::string(size, '\0')};
        if (size != 0) {
            FUZZ_CHECK(Zip::UnZipRead(zip, name.c_str(),
                                      Zip::_ZipDataStream{reinterpret_cast<unsigned char*>(member.bytes.data()), size}),
                       "a listed member that does not read: " + name);
        }
        members.push_back(std::move(member));
    }
    Zip::UnZipClose(zip);
    return members;
}

bool SafeName(const std::string& name)
{
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) {
            return false;
        }
    }
    return true;
}

void ExpectSoundArchive(const std::string& archive)
{
    const std::vector<Member> members = MembersOf(archive);
    FUZZ_CHECK(members.size() == 1 || members.size() == 2, "a logs archive of " + std::to_string(members.size()) +
                                                               " members for one controller");
    FUZZ_CHECK(members[0].name.rfind("serial_log_", 0) == 0, "a first member that is no serial log: " + members[0].name);
    FUZZ_CHECK(members[0].bytes.find('\0') == std::string::npos, "console text with a NUL byte");
    if (members.size() == 2) {
        FUZZ_CHECK(members[1].name.rfind("basecode_log_", 0) == 0, "a second member that is no base-code log");
        FUZZ_CHECK(members[1].bytes.size() <= Operations::ReadDebugLog::MAX_LOG_SIZE, "a base-code log above the cap");
    }
    for (const Member& member : members) {
        FUZZ_CHECK(SafeName(member.name), "a member name with a separator or control byte: " + member.name);
    }
}

void Run(Input& input, bool fuzzing)
{
    Nodes& nodes = Fixed();
    // Texts as long as their sources give them: a slot number, the
    // controller's 40-byte serial number field.
    const bool slotted = input.Flag();
    const std::string slot = slotted ? input.Chunk().substr(0, 10) : std::string();
    const std::string serial = input.Chunk().substr(0, 40);
    // The spool files of slot 3, when the slot is 3.
    const std::string files[2] = {input.Chunk(), input.Chunk()};
    const unsigned present = input.Take<std::uint8_t>();
    for (unsigned i = 0; i < 2; ++i) {
        const std::string path = SPOOL + (i == 0 ? "slot.3" : "slot.3.old");
        if ((present >> i) & 1) {
            FixedTree().Write(path, files[i]);
        } else {
            FixedTree().Remove(path);
        }
    }
    if (fuzzing) {
        nodes.Driver().Script(&input);
    }

    DevicePtr const root = (new Schema::ModRoot())->getDevicePtr();
    DevicePtr const controller = NewController(NODE, 128);
    root->receive(controller);
    if (slotted) {
        controller->Receive(Core::Attribute(AC::ATTR_NAME_SLOT, Core::AttributeValue(slot)));
    }
    if (!serial.empty()) {
        controller->Receive(Core::Attribute(AC::ATTR_NAME_CONTROLLER_SERIAL_NUMBER, Core::AttributeValue(serial)));
    }
    const std::string id = controller->getValueFor(Interface::MIRTMod::Device::ATTR_NAME_UNIQUE_ID);
    auto& globals = TVKSDL_PRIVATE::SDLGlobals();
    globals.rootDevice = root;
    globals.diagDevices.clear();
    globals.diagDevices[id] = controller;
    globals.selectedDeviceIds.clear();
    globals.selectedDeviceIds.push_back(id);

    Common::OutputStreamToBuffer archive;
    FUZZ_CHECK(TVKSDL::SDLGetLogsReport(archive), "no logs archive for a selected controller");
    ExpectSoundArchive(archive.buffer());

    const Common::vector<TVKSDL::LogFile> logs = TVKSDL::SDLGetControllerSerialLogs(false);
    for (std::size_t i = 0; i < logs.size(); ++i) {
        FUZZ_CHECK(slotted, "spool files read for a controller without a slot");
        FUZZ_CHECK(slot == "3", "spool files read for slot " + slot);
        const std::size_t file = logs[i].fileName == "slot.3" ? 0 : 1;
        FUZZ_CHECK(logs[i].fileName == (file == 0 ? "slot.3" : "slot.3.old"), "a spool file named " + logs[i].fileName);
        FUZZ_CHECK(((present >> file) & 1) != 0, "a spool file read that is not there");
        FUZZ_CHECK(logs[i].contents == files[file], "a spool file read with other bytes than it holds");
    }
    globals.selectedDeviceIds.clear();
    globals.diagDevices.clear();
    globals.rootDevice = DevicePtr();
    nodes.Driver().Script(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input input(data, size);
    Run(input, true);
    return 0;
}

std::vector<std::string> Fuzz::Seeds()
{
    Nodes& nodes = Fixed();
    std::vector<std::string> seeds;
    const std::string full(80, 'F');
    for (std::uint8_t variant = 0; variant < 3; ++variant) {
        auto controller = std::make_shared<Sim::BmicController>();
        auto console = Sim::ControllerConsole::AttachTo(*controller);
        console->Script({Sim::ConsoleText("POST: controller starting\r\n"), Sim::ConsoleEvent{5, 0, 0, "not text"},
                         Sim::ConsoleText(full), Sim::ConsoleIdle(0, 3), Sim::ConsoleText("ready\n"),
                         Sim::ConsoleIdle(0, variant)});
        std::vector<std::uint8_t> log(300 + 5000 * variant);
        for (std::size_t i = 0; i < log.size(); ++i) {
            log[i] = static_cast<std::uint8_t>(i * 7);
        }
        Sim::AnswerDebugLogs(*controller, {{2, log}});
        auto node = std::make_shared<Sim::RaidDriverDevice>();
        node->SetController(controller);

        Seed prefix;
        prefix.Put<std::uint8_t>(variant != 1 ? 1 : 0);
        if (variant != 1) {
            prefix.Chunk(variant == 0 ? "3" : "12");
        }
        prefix.Chunk(variant == 2 ? "SIMSN/0\x01" : "SIMSN0001");
        prefix.Chunk("serial output line 1\nline 2\n").Chunk(std::string(3000, 'o'));
        prefix.Put<std::uint8_t>(variant == 0 ? 3 : 1);
        Seed recording;
        nodes.Record(NODE, node, recording);
        seeds.push_back(nodes.Recorded(prefix, recording, [](Input& input) { Run(input, false); }));
    }
    return seeds;
}

}  // namespace ControllerLogs
