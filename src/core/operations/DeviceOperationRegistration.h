#pragma once

#include <string>

#include "common/containers/SharedPtr.h"
#include "core/operations/DeviceOperationCreator.h"
#include "core/operations/OperationRegistry.h"

// Registration of device classes and of the operations they may carry, done
// by each module's start-up on the main thread before devices exist. Nothing
// is reported to the caller; refusals are logged.

// Makes `operations` the list of the class named `typeName`. A name already
// registered keeps its first list; a null list is ignored.
void RegisterSchema(std::string const& typeName, Core::OperationRegistry::OperationList* operations);

// Permits the operation that `creator` makes on the class `typeName` and
// keeps the creator for its name; with autoRegister, also attaches a new
// operation object to the class's list at once. A pair already permitted
// changes nothing (whatever autoRegister says). An operation whose name is
// already taken by an operation of another class is refused: nothing is
// permitted, kept or attached.
void RegisterOperation(std::string const& typeName, Common::shared_ptr<DeviceOperationCreatorBase> creator,
                       bool autoRegister);
