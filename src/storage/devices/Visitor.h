#pragma once

#include "core/MIRTModVocabulary.h"
#include "core/operations/OperationReturn.h"
#include "core/operations/VisitorDevice.h"

namespace Schema {

// The visitor interface of the device class Class: an operation that handles
// devices of the class derives from it (each class names its own, for
// example VisitorArrayController = Visitor<ArrayController>).
template <class Class>
class Visitor {
public:
    virtual ~Visitor() = default;

    virtual Core::OperationReturn visit(Class& device) = 0;
};

// The body of every schema class's performImpl: the result of the visitor's
// visit of `device` when the visitor handles Class, otherwise a result whose
// status is ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE (nothing is done).
template <class Class>
Core::OperationReturn dispatchVisit(Core::VisitorDevice& visitor, Class& device)
{
    Core::OperationReturn result(Interface::MIRTMod::OperationReturn::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
    if (Visitor<Class>* own = dynamic_cast<Visitor<Class>*>(&visitor)) {
        result = own->visit(device);
    }
    return result;
}

} // namespace Schema
