/*
 * Follows the namespace's "device" entry to the controller's real folder and reads three attribute
 * files there; an empty folder name or a link that does not resolve gives three empty texts.
 */
#include "sysmod/discovery/NvmeControllerText.h"

#include "common/text/Strings.h"
#include "sysmod/sysfs/FMItem.h"

namespace Core {
namespace SysMod {

NvmeControllerText ReadNvmeControllerText(const std::string& namespaceFolder)
{
    NvmeControllerText text;
    if (namespaceFolder.empty()) {
        return text;
    }
    const std::string controller = FMItem(namespaceFolder + "/device").canonicalName();
    if (controller.empty()) {
        return text;
    }
    auto line = [&controller](const char* name) {
        // Blanks replace control characters before the trim, so those at either end go too.
        return Common::Trim(Common::ControlsToSpaces(FMRegularFile(controller + "/" + name).ReadLine()));
    };
    text.serialNumber = line("serial");
    text.model = line("model");
    text.firmwareRevision = line("firmware_rev");
    return text;
}

}  // namespace SysMod
}  // namespace Core
