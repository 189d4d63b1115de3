#include "sdl/job/ControllersThatCameUp.h"

#include <algorithm>
#include <set>
#include <vector>

#include "core/MIRTModVocabulary.h"
#include "sdl/SDLGlobals.h"
#include "sdl/generator/ReportGenerator.h"
#include "sdl/selection/ReenumeratePredicates.h"
#include "storage/devices/controllers/FailedArrayController.h"
#include "storage/discovery/DiscoverArrayController.h"

namespace TVKSDL_PRIVATE {

namespace {

namespace MIRT = Interface::MIRTMod;
using DevicePtr = Common::shared_ptr<Core::Device>;

// The identity a failed controller has once it answers: "AC:" for "FAC:".
std::string answeringIdentity(std::string const& failed)
{
    return failed.compare(0, 4, "FAC:") == 0 ? failed.substr(1) : failed;
}

} // namespace

std::string RediscoverControllersThatCameUp(std::string const& identifiers)
{
    DevicePtr const root = SDLGlobals().rootDevice;
    if (!root) {
        return identifiers;
    }
    std::vector<std::string> cameUp;
    for (DevicePtr const& child : root->childSnapshot()) {
        auto const* failed = dynamic_cast<Schema::FailedArrayController const*>(child.get());
        std::string const identity = child->getValueFor(MIRT::Device::ATTR_NAME_UNIQUE_ID);
        if (failed != nullptr && identifierListHas(identifiers, identity) &&
            Operations::DiscoverArrayController::AskIdentifyAgain(*failed)) {
            cameUp.push_back(identity);
        }
    }
    if (cameUp.empty()) {
        return identifiers;
    }
    root->Reenumerate(TVKCOMMON::TopLevelReenumeratePredicate(root));
    std::set<std::string> present;
    for (DevicePtr const& child : root->childSnapshot()) {
        present.insert(child->getValueFor(MIRT::Device::ATTR_NAME_UNIQUE_ID));
    }
    // Each entry in its place; one that came up by its new identity, when
    // discovery made it an array controller.
    std::string list;
    std::string::size_type begin = 0;
    for (;;) {
        std::string::size_type const comma = identifiers.find(',', begin);
        std::string const entry = identifiers.substr(begin, comma == std::string::npos ? comma : comma - begin);
        std::string const renamed = answeringIdentity(entry);
        bool const cameUpHere = std::find(cameUp.begin(), cameUp.end(), entry) != cameUp.end();
        list += cameUpHere && present.count(renamed) != 0 ? renamed : entry;
        if (comma == std::string::npos) {
            return list;
        }
        list += ',';
        begin = comma + 1;
    }
}

} // namespace TVKSDL_PRIVATE
