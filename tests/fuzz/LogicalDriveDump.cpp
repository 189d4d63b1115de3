// The logical drive dump over hostile controller and device answers: the
// identify, configuration, status and mirror pair structures with every
// annotation and extended form, and the vital product data pages, on a
// controller of 128, 129, 200, 1024 or 65535 physical drives at any RAID
// level. The controller's node answers through the stand-in driver. An
// input's first byte picks the whole dump or one of its steps alone; for
// most inputs the controller has at most 200 physical drives and only the
// start of each reply reaches the dump, the larger controllers and the
// rest of the bytes only when that byte's high four bits are all set.
//
// Promises checked: the dump answers success with its sections in their
// fixed order, and every member the dump builds for an extended array
// states as many elements (bits of a configuration map) as it renders.

#include <array>
#include <cstdio>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "OneNodeTree.h"
#include "StandInDriver.h"
#include "command/CommandMod.h"
#include "core/MIRTModVocabulary.h"
#include "core/tree/ModRoot.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "diagnostics/logical/LogicalDriveDumpSteps.h"
#include "sim/controllers/BmicController.h"
#include "sim/drivers/RaidDriverDevice.h"
#include "sim/targets/SasDrive.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/logical/Array.h"
#include "storage/devices/logical/LogicalDrive.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "sysmod/CommandTestSupport.h"

namespace LogicalDriveDump {

using namespace Fuzz;

namespace {

namespace Tree = Interface::DiagnosticMod::AttributeComposite;
namespace LD = Interface::StorageMod::LogicalDrive;
using DevicePtr = Common::shared_ptr<Core::Device>;
using NodePtr = DumpTree::NodePtr;

const char* const NODE = "/dev/tlrix/c0d0";
const std::uint16_t UNITS[] = {128, 129, 200, 1024, 65535};
const char* const LEVELS[] = {LD::ATTR_VALUE_RAID_0,    LD::ATTR_VALUE_RAID_1,  LD::ATTR_VALUE_RAID_10,
                              LD::ATTR_VALUE_RAID_1ADM, LD::ATTR_VALUE_RAID_10ADM, LD::ATTR_VALUE_RAID_5,
                              LD::ATTR_VALUE_RAID_50,   LD::ATTR_VALUE_RAID_60,    LD::ATTR_VALUE_RAID_6};
// What an input drives: the whole dump, or one of its steps alone (a run
// then costs that one parse; the status and mirror pair steps take the
// drives the configuration would have assigned from the input).
enum Step : std::uint8_t { WHOLE, IDENTIFY, CONFIGURATION, STATUS, MIRROR_PAIRS, SERIAL_PAGE, DESIGNATORS, STEPS };
// The steps of an input's first byte (its low four bits).
const Step CHOICES[16] = {WHOLE,        IDENTIFY,     IDENTIFY,    CONFIGURATION, CONFIGURATION, CONFIGURATION,
                          STATUS,       STATUS,       STATUS,      MIRROR_PAIRS,  MIRROR_PAIRS,  MIRROR_PAIRS,
                          SERIAL_PAGE,  SERIAL_PAGE,  DESIGNATORS, DESIGNATORS};
// With WHOLE_REPLIES: every unit count and every reply byte.
// Otherwise the first three counts and the first bytes of each reply.
constexpr unsigned SMALL_UNITS = 3;
constexpr std::size_t REPLY_START = 256;
const char* const ORDER[] = {"IDENTIFY_LOGICAL_DRIVE", "LOGICAL_DRIVE_CONFIG", "LOGICAL_DRIVE_STATUS",
                             "MIRROR_DRIVE_PAIR_INFO", "VPD_PAGE_80",          "VPD_PAGE_83"};

// Features rare below 16 hits, not 255 (README.md). Most inputs are cut
// (WHOLE_REPLIES) and cost a few times less than the whole ones: libFuzzer
// schedules the cheaper inputs of its corpus more.
const DefaultFlags FLAGS{"-entropic_feature_frequency_threshold=16", "-entropic_scale_per_exec_time=1"};

Nodes& Fixed()
{
    return OneNodeTree(NODE);
}

std::string textOf(const NodePtr& node, const char* key)
{
    const DumpTree::AttributeMap& attributes = DumpTree::attributesOf(*node);
    auto found = attributes.find(key);
    return found == attributes.end() ? std::string() : found->second.value.toString();
}

std::size_t elements(const std::string& rendered)
{
    std::istringstream words(rendered);
    std::size_t count = 0;
    for (std::string word; words >> word;) {
        ++count;
    }
    return count;
}

void ExpectSound(const NodePtr& root)
{
    std::size_t next = 0;
    for (auto child = root->beginChild(); child != root->endChild(); ++child) {
        const std::string name = textOf(*child, Tree::ATTR_NAME_NAME);
        while (next < std::size(ORDER) && name != ORDER[next]) {
            ++next;
        }
        FUZZ_CHECK(next < std::size(ORDER), "a section out of order: " + name);
        for (auto member = (*child)->beginChild(); member != (*child)->endChild(); ++member) {
            // Most members are not extended ones: their names are read in place.
            const DumpTree::AttributeMap& attributes = DumpTree::attributesOf(**member);
            auto const named = attributes.find(Tree::ATTR_NAME_NAME);
            std::string scratch;
            const std::string& memberName = named == attributes.end() ? scratch : named->second.text(scratch);
            if (memberName.rfind("bExtended", 0) != 0 && memberName.rfind("wExtended", 0) != 0) {
                continue;
            }
            const std::string type = textOf(*member, Tree::ATTR_NAME_TYPE);
            if (type != "BYTE []" && type != "WORD []") {
                continue;  // a registered member of that name
            }
            std::size_t stated = std::stoull(textOf(*member, Tree::ATTR_NAME_SIZE));
            if (name == "LOGICAL_DRIVE_CONFIG") {
                stated /= 8;
            }
            FUZZ_CHECK(stated == elements(textOf(*member, Tree::ATTR_NAME_VALUE)),
                       "an extended member whose size is not what it renders: " + memberName);
        }
    }
}

// The drive's device information, made once for each of its 256 numbers:
// texts only, no device state.
const std::string& DriveInfo(std::uint16_t number)
{
    static std::array<std::string, 256> infos;
    std::string& info = infos[number & 0xFF];
    if (info.empty()) {
        char address[32];
        std::snprintf(address, sizeof address, "CISS:%02X00004000000000", (number + 1) & 0xFF);
        info = CommandTest::DeviceInfo({NODE, 0, address, "CISS:0000000000000000", "LOCAL_LOGICAL_DRIVE"});
    }
    return info;
}

void Run(Input& input, bool fuzzing)
{
    Nodes& nodes = Fixed();
    const auto selector = input.Take<std::uint8_t>();
    const bool whole = WholeReplies(selector);
    const Step step = CHOICES[selector & 0x0F];
    Operations::LogicalDriveDump::AssignedDrives assigned{};
    if (step == STATUS || step == MIRROR_PAIRS) {
        for (unsigned char& byte : assigned) {
            byte = input.Take<std::uint8_t>();
        }
    }
    const std::uint16_t units = UNITS[input.Pick(whole ? std::size(UNITS) : SMALL_UNITS)];
    const char* const level = LEVELS[input.Pick(std::size(LEVELS))];
    const std::uint16_t number = input.Take<std::uint8_t>();
    if (fuzzing) {
        nodes.Driver().Script(&input);
        nodes.Driver().Cap(whole ? 0 : REPLY_START);
    }
    DevicePtr const root = (new Schema::ModRoot())->getDevicePtr();
    static const std::string controllerInfo =
        CommandTest::DeviceInfo({NODE, 0, "CISS:0000000000000000", "CISS:0000000000000000", "ARRAY_CONTROLLER"});
    DevicePtr const controller(new Schema::ArrayController(controllerInfo, false, 32, units, "5"));
    root->receive(controller);
    DevicePtr const array(new Schema::Array(0, LogicalDriveMap(), PhysicalDriveMap(), PhysicalDriveMap(),
                                            PhysicalDriveMap(), PhysicalDriveMap(), PhysicalDriveMap(), {},
                                            Schema::Array::SPARE_TYPE_DEDICATED, false));
    controller->receive(array);
    DevicePtr const drive(new Schema::LogicalDrive(number, DriveInfo(number)));
    array->receive(drive);
    drive->Receive(Core::Attribute(LD::ATTR_NAME_RAID, Core::AttributeValue(level)));

    Operations::ReadDeviceDiagnosticInfo reader;
    auto& logical = dynamic_cast<Schema::LogicalDrive&>(*drive);
    if (step != WHOLE) {
        NodePtr const out = DumpTree::newNode(Tree::ATTR_NAME_DIAGNOSTIC_DATA, DumpTree::AttributeMap());
        const Operations::LogicalDriveDump::Context context{reader, logical, number, out, drive};
        if (step == IDENTIFY) {
            Operations::LogicalDriveDump::identifyStep(context);
        } else if (step == CONFIGURATION) {
            Operations::LogicalDriveDump::configurationStep(context, assigned);
        } else if (step == STATUS) {
            Operations::LogicalDriveDump::statusStep(context, assigned);
        } else if (step == MIRROR_PAIRS) {
            Operations::LogicalDriveDump::mirrorPairStep(context, *drive, assigned);
        } else if (step == SERIAL_PAGE) {
            reader.GetVPDPage80(logical, out);
        } else {
            reader.GetVPDPage83(logical, out);
        }
        ExpectSound(out);
        nodes.Driver().Script(nullptr);
        nodes.Driver().Cap(0);
        return;
    }
    const Core::OperationReturn result = reader.visit(logical);
    FUZZ_CHECK(result.getValueFor(Interface::MIRTMod::OperationReturn::ATTR_NAME_STATUS) ==
                   Interface::MIRTMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS,
               "a dump that does not answer success");
    ExpectSound(result.getPublicValueFor(Tree::ATTR_NAME_DIAGNOSTIC_DATA).getAs<NodePtr>());
    nodes.Driver().Script(nullptr);
    nodes.Driver().Cap(0);
}

void Put16(std::vector<std::uint8_t>& image, std::size_t offset, unsigned value)
{
    image[offset] = static_cast<std::uint8_t>(value);
    image[offset + 1] = static_cast<std::uint8_t>(value >> 8);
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
    for (std::uint16_t units = 0; units < static_cast<std::uint16_t>(std::size(UNITS)); ++units) {
        for (std::uint16_t level : {1, 5, 6}) {
            for (std::uint16_t step = 0; step < STEPS; ++step) {
                // A drive on data drives 0-2 with spare 5, paired, with its
                // extended arrays behind the fixed parts of large answers.
                std::vector<std::uint8_t> config(1200, 0), status(5000, 0), pairs(1536, 0);
                config[98] = 0x07;
                config[114] = 0x20;
                Put16(config, 256, 1200);
                Put16(config, 250, 1100);
                Put16(config, 252, 1140);
                status[0] = 5;
                status[494] = 0x20;
                Put16(status, 1020, 5000);
                unsigned offset = 3600;
                for (std::size_t field : {1004, 1006, 1008, 1010, 1024}) {
                    Put16(status, field, offset);
                    offset += 30;
                }
                Put16(status, 1012, 3800);
                Put16(status, 1014, 4300);
                Put16(pairs, 0, 1);
                Put16(pairs, 2, 0);
                Put16(pairs, 512, 1000);
                Put16(pairs, 514, 513);
                Put16(pairs, 516, 1536);
                auto controller = std::make_shared<Sim::BmicController>();
                controller->SetReadData(0x10, std::vector<std::uint8_t>(512, 0));
                controller->SetReadData(0x50, config);
                controller->SetReadData(0x12, status);
                controller->SetReadData(0x5D, pairs);
                auto disk = std::make_shared<Sim::SasDrive>();
                disk->SetVpdPage(0x80, {0x00, 0x80, 0x00, 0x04, 'S', 'N', '0', '1'});
                disk->SetVpdPage(0x83, {0x00, 0x83, 0x00, 0x00});
                auto node = std::make_shared<Sim::RaidDriverDevice>();
                node->SetController(controller);
                node->Targets().Add({1, 0, 0, 0x40, 0, 0, 0, 0}, disk);

                std::uint8_t selector = 0;
                while (CHOICES[selector] != step) {
                    ++selector;
                }
                Seed prefix;
                prefix.Put<std::uint8_t>(selector | WHOLE_REPLIES);
                if (step == STATUS || step == MIRROR_PAIRS) {
                    prefix.Put<std::uint64_t>(0x07).Put<std::uint64_t>(0);  // data drives 0-2
                }
                prefix.Put(units).Put(level).Put<std::uint8_t>(0);
                Seed recording;
                nodes.Record(NODE, node, recording);
                AddBothForms(seeds, nodes.Recorded(prefix, recording, [](Input& input) { Run(input, false); }));
            }
        }
    }
    return seeds;
}

}  // namespace LogicalDriveDump
