#include "command/CommandMod.h"

#include <mutex>

#include "command/structures/ControllerStructureCatalogue.h"
#include "command/structures/StructureRegistry.h"
#include "command/structures/TypeProxyFactory.h"

namespace Interface::CommandMod {

bool m_enableProfiling = false;

namespace {

void registerCatalogue() {
    for (CatalogueStructure const& structure : controllerStructureCatalogue()) {
        AddStructure(structure.name);
        unsigned long offset = 0;
        for (CatalogueMember const& member : structure.members) {
            AddStructureMember(structure.name, member.name, offset, member.size, member.type);
            offset += member.size;
        }
        SetStructureSize(structure.name, structure.size);
    }
}

}  // namespace

void InitializeModule(bool const& enableProfiling) {
    static std::once_flag sModuleInitialized;
    std::call_once(sModuleInitialized, [&enableProfiling] {
        m_enableProfiling = enableProfiling;
        // Typed rendering must not depend on which module starts first.
        TypeProxyFactory::RegisterStandardProxies();
        // Built when a structure is first read, not here: most reports of
        // host bus adapters and NVMe devices read none.
        SetStructureRegistryFiller(registerCatalogue);
    });
}

bool profilingEnabled() { return m_enableProfiling; }

}  // namespace Interface::CommandMod
