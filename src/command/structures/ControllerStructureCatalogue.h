#pragma once
// The catalogue of controller data structures that the command module
// registers at start-up, generated at build time from
// command/structures/data/ControllerStructures.tsv. Structures come in registration
// order, each followed by its members in order; every type text is given as
// the registration hands it over (base types carry a "VA_" prefix).

#include <cstddef>
#include <span>

namespace Interface::CommandMod {

struct CatalogueMember {
    char const* name;
    unsigned long size;
    char const* type;
};

struct CatalogueStructure {
    char const* name;
    unsigned long size;                    // declared size
    std::span<CatalogueMember const> members;
};

// Every structure of the catalogue, in registration order.
std::span<CatalogueStructure const> controllerStructureCatalogue();

}  // namespace Interface::CommandMod
