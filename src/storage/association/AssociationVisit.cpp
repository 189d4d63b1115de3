/*
 * Turns one visited device into buildAssociation calls that share its handle and one search root:
 * the list form makes a call per non-null predicate, the other form a single call.
 */
#include "storage/association/AssociationVisit.h"

namespace Operations::AssociationVisit {

Core::OperationReturn run(Core::DeviceAssociationOperation& operation, Core::Device& visited,
                          Core::DeviceAssociationOperation::PredicateList const& predicates,
                          std::string const& candidateType, RootFinder searchRoot)
{
    DevicePtr const self = visited.getDevicePtr();
    // Found once, ahead of the loop, so that all predicates of the list search from the same root.
    DevicePtr const root = searchRoot(self);
    for (auto it = predicates.begin(); it != predicates.end(); ++it) {
        // A null slot is passed over, which keeps the double dereference below valid.
        if (*it) {
            operation.buildAssociation(self, **it, candidateType, root);
        }
    }
    return Core::OperationReturn();
}

Core::OperationReturn run(Core::DeviceAssociationOperation& operation, Core::Device& visited,
                          Predicate const& predicate, std::string const& candidateType, RootFinder searchRoot)
{
    DevicePtr const self = visited.getDevicePtr();
    operation.buildAssociation(self, predicate, candidateType, searchRoot(self));
    return Core::OperationReturn();
}

} // namespace Operations::AssociationVisit
