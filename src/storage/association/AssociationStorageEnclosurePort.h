#pragma once

#include <string>

#include "core/operations/DeviceAssociationOperation.h"
#include "core/operations/OperationReturn.h"

namespace Operations {

// Whether an enclosure is cabled through a port of its controller: asks the
// controller for the enclosure's bus parameters (65h, its ATTR_NAME_BOX_INDEX
// as the parameter) and names each path set in the present, failure, active
// (below 8) and, when the structure is long enough to hold it, connector
// maps: the trimmed long connector name of the path when the controller
// supports long names, else the enclosure's two-character port. True when
// one name equals the port's ATTR_NAME_PORT_NAME. False for other types, an
// enclosure whose storage system takes no controller commands (a host bus
// adapter), a failed command and an answer that cannot be a box's
// parameters (the box is read as its readers read it: EnclosureBoxRead.h;
// the enclosure records what is wrong with such an answer).
class StorageEnclosurePortPredicate : public Core::DeviceAssociationOperation::AssociationPredicate {
public:
    using DevicePtr = Core::DeviceAssociationOperation::DevicePtr;
    using AssociationPredicate::AssociationPredicate;
    bool operator()(DevicePtr enclosure, DevicePtr port) const override;

    // Where the failure of an answer that cannot be a box's parameters goes
    // (the first one stays): the association's result; nowhere by default.
    void reportBoxReadsTo(Core::OperationReturn& result) { m_boxRead = &result; }

private:
    Core::OperationReturn* m_boxRead = nullptr;
};

// Links each storage enclosure to the ports of its storage system that
// reach it, both ways, under ASSOCIATION_STORAGE_ENCLOSURE_PORT. One 65h
// command per (enclosure, port) pair (the command cache answers repeats).
// Success, linked or not (a failed command links nothing), but for an
// answer that cannot be a box's parameters: its failure is the result.
class AssociationStorageEnclosurePort : public Core::DeviceAssociationOperation {
public:
    AssociationStorageEnclosurePort();
    ~AssociationStorageEnclosurePort() override = default;

    Core::OperationReturn visit(Core::Device& enclosure) override;
    std::string nameImpl() const override;
};

} // namespace Operations
