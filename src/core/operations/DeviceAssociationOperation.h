#pragma once

#include <string>
#include <vector>

#include "common/containers/List.h"
#include "common/containers/SharedPtr.h"
#include "core/operations/DeviceOperation.h"

namespace Core {

// Marks objects that hand associations to devices (association operations).
class DeviceAssociationPublisher {
public:
    virtual ~DeviceAssociationPublisher() = default;
};

// Base of the operations that link devices (type 3, run in the association
// pass of a re-enumeration). A concrete operation visits one device and
// builds its links with buildAssociation(s): every device of the candidate
// type below the search root is offered to a predicate, and each accepted
// pair is linked in the directions the predicate asks for.
class DeviceAssociationOperation : public DeviceOperation, public DeviceAssociationPublisher {
public:
    using DevicePtr = Common::shared_ptr<Device>;

    // Decides which pairs (operated device, candidate) are linked, under which
    // association name and in which directions.
    class AssociationPredicate {
    public:
        enum : int {
            BACKWARD = 1, // the candidate gets an association listing the operated device
            FORWARD = 2,  // the operated device gets an association listing the candidate
            BOTH = 3,
        };

        AssociationPredicate(std::string const& name_, int directions_) : name(name_), directions(directions_) {}
        virtual ~AssociationPredicate() = default;

        virtual bool operator()(DevicePtr operated, DevicePtr candidate) const = 0;

        // An index by key in place of a call per candidate. A predicate that
        // can name what the two devices of every pair it accepts share says
        // so (indexesCandidates), and gives the keys under which a candidate
        // may be accepted and those the operated device looks for; only the
        // candidates with a key looked for are then asked, in their order,
        // so the links and their order stay what asking every candidate
        // gives. Each kind of predicate gives its keys by the devices'
        // attributes alone. The base gives none: every candidate is asked.
        virtual bool indexesCandidates() const;
        virtual void candidateKeys(Device const& candidate, std::vector<std::string>& keys) const;
        virtual void wantedKeys(Device const& operated, std::vector<std::string>& keys) const;

        std::string name;
        std::int32_t directions;
    };

    using PredicateList = Common::list<Common::shared_ptr<AssociationPredicate>>;

    // Modifier 7: the re-enumeration performs it in its association pass.
    // `candidateType` is the ATTR_NAME_TYPE value candidates must have (empty
    // when every call names the type itself).
    // While one lives on a thread (the outermost of nested ones), that
    // thread's association searches collect the candidates of each search
    // root and candidate type once and reuse the list, with each kind of
    // predicate's index of it by key: a pass that only builds associations
    // adds, removes and retypes no device, and changes no attribute.
    class PassIndex {
    public:
        PassIndex();
        ~PassIndex();
        PassIndex(PassIndex const&) = delete;
        PassIndex& operator=(PassIndex const&) = delete;

    private:
        bool m_owner = false;
    };

    explicit DeviceAssociationOperation(std::string const& candidateType);
    ~DeviceAssociationOperation() override = default;

    int eTypeImpl() const override;

    // One build pass; returns the number of links recorded (a link already
    // present counts again but is not listed twice). An empty search root
    // means the root of the operated device's tree.
    int buildAssociation(DevicePtr operated, AssociationPredicate const& predicate, std::string const& candidateType,
                         DevicePtr searchRoot);
    int buildAssociation(DevicePtr operated, AssociationPredicate const& predicate, DevicePtr searchRoot);
    // One pass per predicate in order, all with this operation's candidate
    // type; the sum of the counts. Null predicates are skipped.
    int buildAssociations(DevicePtr operated, PredicateList const& predicates, DevicePtr searchRoot);

    // Links `linked` under `name` on `receiving`, unless that very device is
    // listed there already.
    void AddAssociationFor(std::string const& name, DevicePtr receiving, DevicePtr linked);

protected:
    int DoBuild(DevicePtr operated, AssociationPredicate const& predicate, std::string const& candidateType,
                DevicePtr searchRoot);

private:
    static DevicePtr rootOf(DevicePtr device);

    std::string m_candidateType;
};

} // namespace Core
