#include "flash/sep/SEPIdentifyAnswer.h"

#include <algorithm>
#include <cstring>

#include "command/controller/BmicCommandCatalogue.h"
#include "command/cache/CommandCache.h"
#include "command/sending/DeviceCommandReturn.h"
#include "command/iterators/PhysicalDeviceIterator.h"
#include "command/controller/PhysicalDriveCommand.h"
#include "common/text/Conversion.h"
#include "core/MIRTModVocabulary.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "flash/download/StorageSystemOf.h"
#include "sysmod/discovery/DeviceInfo.h"

namespace Flash {

namespace {

namespace AC = Interface::StorageMod::ArrayController;

constexpr std::size_t IDENTIFY_SIZE = 3072;
constexpr std::size_t PRODUCT_OFFSET = 20;
constexpr std::size_t PRODUCT_WIDTH = 16;
constexpr std::size_t REVISION_OFFSET = 92;
constexpr std::size_t REVISION_WIDTH = 8;
constexpr std::size_t PORT_OFFSET = 112;
constexpr std::size_t BOX_OFFSET = 114;
constexpr std::size_t WWID_OFFSET = 142;
constexpr std::size_t WWID_BYTES = 8;
constexpr std::size_t PATH_PRESENT_OFFSET = 1736;
constexpr std::size_t ACTIVE_PATH_OFFSET = 1738;
constexpr std::size_t PATH_PORTS_OFFSET = 1739;
constexpr std::size_t PATH_BOXES_OFFSET = 1755;
constexpr std::uint8_t SEP_DEVICE_KIND = 6;

// A text field up to its first NUL.
std::string text(std::uint8_t const* field, std::size_t width)
{
    char const* const begin = reinterpret_cast<char const*>(field);
    return std::string(begin, std::find(begin, begin + width, '\0'));
}

} // namespace

std::string PortText(char const* field, std::size_t width)
{
    std::string const port(field, std::find(field, field + std::min<std::size_t>(width, 2), '\0'));
    return port == "  " || port == "??" ? std::string() : port;
}

SEPIdentifyAnswer ReadSEPIdentifyAnswer(std::uint8_t const* data, std::size_t size)
{
    std::uint8_t image[IDENTIFY_SIZE] = {};
    if (data != nullptr) {
        std::memcpy(image, data, std::min(size, IDENTIFY_SIZE));
    }
    SEPIdentifyAnswer answer;
    answer.productId = text(image + PRODUCT_OFFSET, PRODUCT_WIDTH);
    answer.firmwareRevision = text(image + REVISION_OFFSET, REVISION_WIDTH);
    answer.wwid = Conversion::arrayToString(image + WWID_OFFSET, WWID_BYTES, "");
    answer.port = PortText(reinterpret_cast<char const*>(image + PORT_OFFSET), 2);
    answer.box = BoxNumber(image[BOX_OFFSET]);
    answer.pathPresentMap = image[PATH_PRESENT_OFFSET];
    answer.activePath = image[ACTIVE_PATH_OFFSET];
    for (std::size_t n = 0; n < 8; ++n) {
        answer.pathPorts[n] = PortText(reinterpret_cast<char const*>(image + PATH_PORTS_OFFSET + 2 * n), 2);
        answer.pathBoxes[n] = BoxNumber(image[PATH_BOXES_OFFSET + n]);
    }
    return answer;
}

Schema::ArrayController* ControllerOfSEP(Common::shared_ptr<Core::Device> const& sep)
{
    StorageSystemOf const owner(sep ? sep->pParent() : Common::shared_ptr<Core::Device>());
    return owner.controller ? dynamic_cast<Schema::ArrayController*>(owner.controller.get()) : nullptr;
}

bool IdentifySEP(Schema::ArrayController& controller, std::uint16_t index, SEPIdentifyAnswer& answer)
{
    SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, true> identify(index);
    identify.NoCache(true);
    Core::OperationReturn result;
    if (!DeviceCommandReturn::executeCommand(identify, static_cast<BMICDevice&>(controller), result)) {
        return false;
    }
    auto const& buffer = identify.buffer();
    answer = ReadSEPIdentifyAnswer(reinterpret_cast<std::uint8_t const*>(buffer.get()),
                                   static_cast<std::size_t>(buffer.byteSize()));
    return true;
}

SEPLocation LocationOf(SEPIdentifyAnswer const& answer, bool multipath)
{
    SEPLocation location;
    location.port = answer.port;
    location.box = answer.box;
    if (!location.port.empty() && location.box != 0 && multipath && answer.PathPresent(answer.activePath)) {
        location.alternatePort = answer.pathPorts[answer.activePath];
        location.alternateBox = answer.pathBoxes[answer.activePath];
    }
    return location;
}

bool AtLocation(SEPLocation const& recorded, SEPIdentifyAnswer const& answer)
{
    if (recorded.port.empty() || recorded.box == 0 || answer.port.empty() || answer.box == 0) {
        return false;
    }
    if (!recorded.alternatePort.empty() && recorded.alternateBox != 0) {
        return answer.PathPresent(answer.activePath) && answer.pathPorts[answer.activePath] == recorded.alternatePort &&
               answer.pathBoxes[answer.activePath] == recorded.alternateBox;
    }
    return answer.port == recorded.port && answer.box == recorded.box;
}

bool FindSEP(Schema::ArrayController& controller, std::function<bool(SEPIdentifyAnswer const&)> const& matches)
{
    // After a reset the lists and answers kept from before it are stale.
    EmptyCacheFor(static_cast<ConcreteSCSIDevice&>(controller).handle());
    PhysicalDeviceIterator devices(static_cast<ConcreteSCSIDevice const&>(controller));
    for (auto it = devices.begin(SEP_DEVICE_KIND); it != devices.end(SEP_DEVICE_KIND); ++it) {
        SEPIdentifyAnswer answer;
        if (!IdentifySEP(controller, Core::SysMod::getDeviceIndex(*it), answer)) {
            return false;
        }
        if (matches(answer)) {
            return true;
        }
    }
    return false;
}

} // namespace Flash
