#include "sdl/SDLGlobals.h"

#include "core/tree/DeviceFactory.h"
#include "sdl/OperationRegistrationTables.h"

namespace TVKSDL_PRIVATE {

void _SDLGlobals::Initialize()
{
    initialized = true;
    ssdReport = false;
    TVKCOMMON::RegisterStorageOperations();
    TVKCOMMON::RegisterDiagnosticsOperations();
    Common::shared_ptr<Core::Device> const processRoot = Core::DeviceFactory().pRoot();
    rootDevice = processRoot->clone();
    rootDevice->Refresh();
}

_SDLGlobals& SDLGlobals()
{
    static _SDLGlobals globals;
    return globals;
}

} // namespace TVKSDL_PRIVATE
