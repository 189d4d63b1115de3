#include "core/operations/DeviceAssociationOperation.h"

#include <map>
#include <string>
#include <utility>

#include "core/MIRTModVocabulary.h"
#include "core/tree/Device.h"
#include "core/tree/DeviceAssociation.h"
#include "core/tree/DeviceFinder.h"

namespace Core {

namespace {

namespace Names = Interface::MIRTMod;

// The candidates found in the current pass, by search root and type.
using CandidateIndex = std::map<std::pair<Device const*, std::string>, DeviceFinder::DeviceList>;
thread_local CandidateIndex* t_passIndex = nullptr;

} // namespace

DeviceAssociationOperation::PassIndex::PassIndex()
{
    if (t_passIndex == nullptr) {
        t_passIndex = new CandidateIndex();
        m_owner = true;
    }
}

DeviceAssociationOperation::PassIndex::~PassIndex()
{
    if (m_owner) {
        delete t_passIndex;
        t_passIndex = nullptr;
    }
}

DeviceAssociationOperation::DeviceAssociationOperation(std::string const& candidateType)
    : DeviceOperation(TYPE_MODIFIER_DEFAULT), m_candidateType(candidateType)
{
}

int DeviceAssociationOperation::eTypeImpl() const
{
    return OPERATION_TYPE_ASSOCIATION;
}

int DeviceAssociationOperation::buildAssociation(DevicePtr operated, AssociationPredicate const& predicate,
                                                 std::string const& candidateType, DevicePtr searchRoot)
{
    return DoBuild(operated, predicate, candidateType, searchRoot);
}

int DeviceAssociationOperation::buildAssociation(DevicePtr operated, AssociationPredicate const& predicate,
                                                 DevicePtr searchRoot)
{
    return DoBuild(operated, predicate, m_candidateType, searchRoot);
}

int DeviceAssociationOperation::buildAssociations(DevicePtr operated, PredicateList const& predicates,
                                                  DevicePtr searchRoot)
{
    if (!searchRoot) {
        searchRoot = rootOf(operated);
    }
    int count = 0;
    for (auto it = predicates.begin(); it != predicates.end(); ++it) {
        if (*it) {
            count += DoBuild(operated, **it, m_candidateType, searchRoot);
        }
    }
    return count;
}

DeviceAssociationOperation::DevicePtr DeviceAssociationOperation::rootOf(DevicePtr device)
{
    DeviceFinder finder(device);
    finder.AddAttribute(Names::Device::ATTR_NAME_TYPE, Names::ModRoot::ATTR_VALUE_TYPE_MOD_ROOT);
    return finder.find(DeviceFinder::UP);
}

int DeviceAssociationOperation::DoBuild(DevicePtr operated, AssociationPredicate const& predicate,
                                        std::string const& candidateType, DevicePtr searchRoot)
{
    if (!operated) {
        return 0;
    }
    if (!searchRoot) {
        searchRoot = rootOf(operated);
        if (!searchRoot) {
            return 0;
        }
    }
    DeviceFinder::DeviceList unindexed;
    DeviceFinder::DeviceList* list = &unindexed;
    bool search = true;
    if (t_passIndex != nullptr) {
        auto const [entry, added] = t_passIndex->try_emplace(std::make_pair(searchRoot.get(), candidateType));
        list = &entry->second;
        search = added;
    }
    if (search) {
        DeviceFinder finder(searchRoot);
        finder.AddAttribute(Names::Device::ATTR_NAME_TYPE, candidateType);
        finder.find(*list, DeviceFinder::DOWN);
    }
    DeviceFinder::DeviceList const& candidates = *list;

    int count = 0;
    for (auto it = candidates.begin(); it != candidates.end(); ++it) {
        DevicePtr const candidate = *it;
        if (!predicate(operated, candidate)) {
            continue;
        }
        if ((predicate.directions & AssociationPredicate::FORWARD) != 0) {
            AddAssociationFor(predicate.name, operated, candidate);
            ++count;
        }
        if ((predicate.directions & AssociationPredicate::BACKWARD) != 0) {
            AddAssociationFor(predicate.name, candidate, operated);
            ++count;
        }
    }
    return count;
}

void DeviceAssociationOperation::AddAssociationFor(std::string const& name, DevicePtr receiving, DevicePtr linked)
{
    if (!receiving || !linked) {
        return;
    }
    Device::AssociationPtr const existing = receiving->getAssociation(name);
    if (existing) {
        for (auto it = existing->beginDevice(); it != existing->endDevice(); ++it) {
            if (*it == linked) {
                return;
            }
        }
        existing->receive(linked);
        return;
    }
    Device::AssociationPtr const association(new DeviceAssociation(name));
    association->receive(linked);
    receiving->receive(association);
}

} // namespace Core
