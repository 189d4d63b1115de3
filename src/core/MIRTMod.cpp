#include "core/MIRTMod.h"

#include "core/MIRTModRevision.h"
#include "core/events/EventSourceMIRTModTreeDelta.h"
#include "core/events/EventSourceRegistry.h"

namespace mirtmodversion {
char const BUILD_DATE[] = "2022-11-01";
char const SCM_REVISION[] = DRAVIX_SCM_REVISION;
} // namespace mirtmodversion

namespace Interface::MIRTMod {

namespace {
bool m_enableDebugXMLFile = false;
bool m_enableProfiling = false;
bool sModuleInitialized = false;
} // namespace

unsigned int VersionMajor() { return 6; }
unsigned int VersionMinor() { return 15; }
unsigned int VersionBuild() { return 11; }
unsigned int VersionExternal() { return 11; }
unsigned int VersionInternal() { return 0; }

char const* BuildDate() { return mirtmodversion::BUILD_DATE; }
char const* SCMRevision() { return mirtmodversion::SCM_REVISION; }

bool debugXMLFileEnabled() { return m_enableDebugXMLFile; }
bool profilingEnabled() { return m_enableProfiling; }

void InitializeModule(bool const& enableDebugXMLFile, bool const& enableProfiling)
{
    if (sModuleInitialized) {
        return;
    }
    sModuleInitialized = true;
    m_enableDebugXMLFile = enableDebugXMLFile;
    m_enableProfiling = enableProfiling;
    RegisterEventSource(EventSourceTreeDelta::EVENT_SOURCE_MIRTMOD_TREE_DELTA,
                        Common::shared_ptr<EventSourceCreatorBase>(new EventSourceCreator<EventSourceMIRTModTreeDelta>()));
}

} // namespace Interface::MIRTMod
