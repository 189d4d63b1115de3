#pragma once

#include "core/operations/OperationReturn.h"

namespace Schema {

class ModRoot;

// The visitor interface of the root device: operations that handle the root
// derive from it.
class VisitorModRoot {
public:
    virtual ~VisitorModRoot() = default;

    virtual Core::OperationReturn visit(ModRoot& root) = 0;
};

} // namespace Schema
