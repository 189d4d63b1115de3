// The controller's answers to the online firmware activation commands, as
// the controller firmware operation judges them, over hostile answers
// through the stand-in driver: validate (D4h/1), initiate (D4h/2), abort
// (D4h/4) and soft reset (D4h/5), on a controller whose activation support
// the input chooses.
//
// Promises checked: a reason list holds distinct reasons of the validate
// table, at most one per defined bit; validate never fails without a failed
// command's details; an abort reason comes only with a failed result; a
// successful initiate or soft reset carries no reasons.

#include <set>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "OneNodeTree.h"
#include "StandInDriver.h"
#include "core/MIRTModVocabulary.h"
#include "core/tree/ModRoot.h"
#include "flash/FlashMod.h"
#include "flash/FlashModVocabulary.h"
#include "flash/controller/WriteFlashArrayControllerFirmware.h"
#include "sim/controllers/BmicController.h"
#include "sim/controllers/FlashController.h"
#include "sim/drivers/RaidDriverDevice.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "sysmod/CommandTestSupport.h"

namespace ActivationAnswers {

using namespace Fuzz;

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace FAC = Interface::FlashMod::ArrayController;
namespace Reason = Interface::FlashMod::UnavailableOperationReason;
using DevicePtr = Common::shared_ptr<Core::Device>;

// The tree, the controller's device information and the seed recording all use this one path, so
// they have to keep agreeing on it.
const char* const NODE = "/dev/tlrix/c0d0";
// The input picks a command by its index here and Seeds writes the same index, so reordering the
// entries changes what stored inputs mean.
const char* const COMMANDS[] = {FAC::ATTR_VALUE_CMD_OFA_VALIDATE, FAC::ATTR_VALUE_CMD_OFA_INITIATE,
                                FAC::ATTR_VALUE_CMD_OFA_ABORT, FAC::ATTR_VALUE_CMD_OFA_SOFT_RESET};

Nodes& Fixed()
{
    return OneNodeTree(NODE);
}

// Keeps the order and any repeats of the list, which is what lets ExpectSound notice a duplicate.
// An abort reason is a separate attribute and does not appear here.
std::vector<std::string> reasonsIn(const Core::OperationReturn& result)
{
    std::vector<std::string> reasons;
    for (const Core::AttributeValue& element : result.getPublicValueFor(Reason::ATTR_NAME_VALIDATE_FAILURE_REASON)
                                                   .getAs<Common::list<Core::AttributeValue>>()) {
        reasons.push_back(element.value.toString());
    }
    return reasons;
}

void ExpectSound(const Core::OperationReturn& result, const std::string& command)
{
    const std::vector<std::string> reasons = reasonsIn(result);
    const std::set<std::string> distinct(reasons.begin(), reasons.end());
    // Reasons A, A, B give three strings but a set of two, which fails. The same check also fails
    // on more than 14 distinct reasons, although its message speaks only of repeats.
    FUZZ_CHECK(distinct.size() == reasons.size() && reasons.size() <= 14, "a reason listed twice");
    const bool failed = !result;
    if (command == FAC::ATTR_VALUE_CMD_OFA_VALIDATE) {
        // Either status attribute is enough. Nothing is asked of the reasons here, because a
        // validate may succeed and still list them.
        FUZZ_CHECK(!failed || result.hasAttribute("ATTR_NAME_SCSI_COMMAND_STATUS") ||
                       result.hasAttribute("ATTR_NAME_LOW_LEVEL_STATUS"),
                   "a validate that fails without a failed command");
    }
    // This holds one way only: a failed abort that carries no reason passes.
    if (result.hasAttribute(Reason::ATTR_NAME_ABORT_FAILURE_REASON)) {
        FUZZ_CHECK(failed && command == FAC::ATTR_VALUE_CMD_OFA_ABORT, "an abort reason on a success");
    }
    // Validate is left out because its reasons may come with a success; a failed initiate, abort
    // or soft reset may carry reasons too.
    if (!failed && command != FAC::ATTR_VALUE_CMD_OFA_VALIDATE) {
        FUZZ_CHECK(reasons.empty(), "an activation that succeeds with reasons");
    }
}

void Run(Input& input, bool fuzzing)
{
    Nodes& nodes = Fixed();
    Interface::FlashMod::InitializeModule();
    // The command index and the two flags are read before any driver answer. Seeds writes its
    // prefix in this order, so a change here needs the same change there.
    const char* const command = COMMANDS[input.Pick(std::size(COMMANDS))];
    const bool supported = input.Flag();
    const bool softReset = input.Flag();
    if (fuzzing) {
        // Skipped when a seed is recorded, so that the input does not replace the simulated
        // controller's answers.
        nodes.Driver().Script(&input);
    }
    // Root and controller are made anew each run, so attributes given to one run's controller do
    // not carry over to the next.
    DevicePtr const root = (new Schema::ModRoot())->getDevicePtr();
    DevicePtr const controller(new Schema::ArrayController(
        CommandTest::DeviceInfo({NODE, 0, "CISS:0000000000000000", "CISS:0000000000000000", "ARRAY_CONTROLLER"}), false,
        32, 128, "5"));
    root->receive(controller);
    // Supported and enabled are given together or not at all; without the flag both attributes are
    // absent rather than set to a false value.
    if (supported) {
        controller->Receive(Core::Attribute(AC::ATTR_NAME_CONTROLLER_OFA_SUPPORTED,
                                            Core::AttributeValue(AC::ATTR_VALUE_CONTROLLER_OFA_SUPPORTED_TRUE)));
        controller->Receive(Core::Attribute(AC::ATTR_NAME_CONTROLLER_OFA_ENABLED,
                                            Core::AttributeValue(AC::ATTR_VALUE_CONTROLLER_OFA_ENABLED_TRUE)));
    }
    // Independent of the flag above, so a controller may claim soft reset without claiming
    // activation support.
    if (softReset) {
        controller->Receive(Core::Attribute(AC::ATTR_NAME_CONTROLLER_OFA_SOFT_RESET_SUPPORTED,
                                            Core::AttributeValue(AC::ATTR_VALUE_CONTROLLER_OFA_SOFT_RESET_SUPPORTED_TRUE)));
    }
    Common::shared_ptr<Core::DeviceOperation> const operation(new Operations::WriteFlashArrayControllerFirmware());
    operation->SetArgument(Core::DeviceOperation::ArgumentEntry(
        Core::DeviceOperation::ACTION_VALUE,
        Core::DeviceOperation::Argument(FAC::ATTR_NAME_CMD, Core::AttributeValue(command))));
    ExpectSound(controller->perform(operation), command);
    // The driver was handed a pointer to the caller's local input, so it is cleared before that
    // object goes away.
    nodes.Driver().Script(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input input(data, size);
    Run(input, true);
    return 0;
}

// Makes one seed per command; a pick of 2, for example, selects abort.
std::vector<std::string> Fuzz::Seeds()
{
    Nodes& nodes = Fixed();
    std::vector<std::string> seeds;
    for (std::uint16_t pick = 0; pick < static_cast<std::uint16_t>(std::size(COMMANDS)); ++pick) {
        auto controller = std::make_shared<Sim::BmicController>();
        Sim::FlashController answers(controller);
        const std::vector<std::uint8_t> objection = {1, 0x25, 0x21, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        const std::vector<std::uint8_t> abort = {1, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        // These are the validate, initiate and soft reset subcommands, which share one answer;
        // abort gets its own below.
        for (std::uint8_t subCommand : {1, 2, 5}) {
            answers.SetActivationAnswer(subCommand, objection);
        }
        answers.SetActivationAnswer(4, abort);
        auto node = std::make_shared<Sim::RaidDriverDevice>();
        node->SetController(controller);

        Seed prefix;
        // The value types matter as much as the order: a 16-bit pick, then one byte for each flag.
        // Both flags are on, so every seed starts with activation and soft reset supported.
        prefix.Put(pick).Put<std::uint8_t>(1).Put<std::uint8_t>(1);
        Seed recording;
        nodes.Record(NODE, node, recording);
        seeds.push_back(nodes.Recorded(prefix, recording, [](Input& input) { Run(input, false); }));
    }
    return seeds;
}

}  // namespace ActivationAnswers
