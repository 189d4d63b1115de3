#pragma once

#include <string>

#include "common/containers/SharedPtr.h"
#include "core/operations/DeviceAssociationOperation.h"
#include "core/operations/OperationReturn.h"
#include "core/tree/Device.h"

namespace Operations {

// The visit every association operation of the storage module shares: the
// visited device's own handle; its predicates, each run in list order over
// the devices of `candidateType` at or below the search root that
// `searchRoot` finds from the visited device (the whole tree when it finds
// none), linking as each predicate's directions say. Sends nothing itself
// and always answers success, linked or not.
namespace AssociationVisit {

using DevicePtr = Common::shared_ptr<Core::Device>;
using Predicate = Core::DeviceAssociationOperation::AssociationPredicate;
using RootFinder = DevicePtr (*)(DevicePtr);

Core::OperationReturn run(Core::DeviceAssociationOperation& operation, Core::Device& visited,
                          Core::DeviceAssociationOperation::PredicateList const& predicates,
                          std::string const& candidateType, RootFinder searchRoot);

// The same with one predicate.
Core::OperationReturn run(Core::DeviceAssociationOperation& operation, Core::Device& visited,
                          Predicate const& predicate, std::string const& candidateType, RootFinder searchRoot);

} // namespace AssociationVisit

} // namespace Operations
