#pragma once
// Reads the controller structure data file, independently of the build-time
// generator, so that tests can hold the registry and the file against each other.

#include "common/ProgramPath.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct CatalogueDataMember {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::string type;
    std::string name;
};

struct CatalogueDataStructure {
    std::string name;
    std::uint64_t size = 0;
    std::vector<CatalogueDataMember> members;
};

// The structures of the data file in order; error names the first bad line.
inline std::vector<CatalogueDataStructure> readCatalogueData(std::string& error) {
    std::vector<CatalogueDataStructure> structures;
    std::string const path = programRelativePath(DRAVIX_CONTROLLER_STRUCTURES_TSV);
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return structures;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
        if (fields.size() == 3 && fields[0] == "S") {
            structures.push_back({fields[1], std::stoull(fields[2]), {}});
        } else if (fields.size() == 5 && fields[0] == "M" && !structures.empty()) {
            structures.back().members.push_back(
                {std::stoull(fields[1]), std::stoull(fields[2]), fields[3], fields[4]});
        } else {
            error = "bad line " + std::to_string(number) + ": " + line;
            return structures;
        }
    }
    return structures;
}
