#include "core/operations/DeviceAssociationOperation.h"

#include <algorithm>
#include <map>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/MIRTModVocabulary.h"
#include "core/tree/Device.h"
#include "core/tree/DeviceAssociation.h"
#include "core/tree/DeviceFinder.h"

namespace Core {

namespace {

namespace Names = Interface::MIRTMod;

using DevicePtr = DeviceAssociationOperation::DevicePtr;
using AssociationPredicate = DeviceAssociationOperation::AssociationPredicate;

// One kind of predicate's index of a candidate list: the candidates in
// their order, and by each key the places of those that give it.
struct KeyIndex {
    std::vector<DevicePtr> candidates;
    std::unordered_map<std::string, std::vector<std::size_t>> places;
};

// The candidates of one search root and type, and their indexes by key.
struct Candidates {
    DeviceFinder::DeviceList list;
    std::map<std::type_index, KeyIndex> byPredicate;
};

// The candidates found in the current pass, by search root and type.
using CandidateIndex = std::map<std::pair<Device const*, std::string>, Candidates>;
thread_local CandidateIndex* t_passIndex = nullptr;

KeyIndex indexOf(DeviceFinder::DeviceList const& list, AssociationPredicate const& predicate)
{
    KeyIndex index;
    std::vector<std::string> keys;
    for (auto it = list.begin(); it != list.end(); ++it) {
        std::size_t const place = index.candidates.size();
        index.candidates.push_back(*it);
        keys.clear();
        predicate.candidateKeys(**it, keys);
        for (std::string& key : keys) {
            std::vector<std::size_t>& places = index.places[std::move(key)];
            // A candidate that gives one key twice is listed under it once.
            if (places.empty() || places.back() != place) {
                places.push_back(place);
            }
        }
    }
    return index;
}

// The places, in candidate order, of the candidates that give a key the
// operated device looks for.
std::vector<std::size_t> placesWanted(KeyIndex const& index, Device const& operated,
                                      AssociationPredicate const& predicate)
{
    std::vector<std::string> keys;
    predicate.wantedKeys(operated, keys);
    std::vector<std::size_t> wanted;
    for (std::string const& key : keys) {
        auto const found = index.places.find(key);
        if (found != index.places.end()) {
            wanted.insert(wanted.end(), found->second.begin(), found->second.end());
        }
    }
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    return wanted;
}

} // namespace

bool DeviceAssociationOperation::AssociationPredicate::indexesCandidates() const
{
    return false;
}

void DeviceAssociationOperation::AssociationPredicate::candidateKeys(Device const&, std::vector<std::string>&) const {}

void DeviceAssociationOperation::AssociationPredicate::wantedKeys(Device const&, std::vector<std::string>&) const {}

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
    Candidates unindexed;
    Candidates* found = &unindexed;
    bool search = true;
    if (t_passIndex != nullptr) {
        auto const [entry, added] = t_passIndex->try_emplace(std::make_pair(searchRoot.get(), candidateType));
        found = &entry->second;
        search = added;
    }
    if (search) {
        DeviceFinder finder(searchRoot);
        finder.AddAttribute(Names::Device::ATTR_NAME_TYPE, candidateType);
        finder.find(found->list, DeviceFinder::DOWN);
    }

    int count = 0;
    auto const offer = [&](DevicePtr const& candidate) {
        if (!predicate(operated, candidate)) {
            return;
        }
        if ((predicate.directions & AssociationPredicate::FORWARD) != 0) {
            AddAssociationFor(predicate.name, operated, candidate);
            ++count;
        }
        if ((predicate.directions & AssociationPredicate::BACKWARD) != 0) {
            AddAssociationFor(predicate.name, candidate, operated);
            ++count;
        }
    };
    if (!predicate.indexesCandidates()) {
        for (auto it = found->list.begin(); it != found->list.end(); ++it) {
            offer(*it);
        }
        return count;
    }
    std::type_index const kind(typeid(predicate));
    auto index = found->byPredicate.find(kind);
    if (index == found->byPredicate.end()) {
        index = found->byPredicate.emplace(kind, indexOf(found->list, predicate)).first;
    }
    for (std::size_t const place : placesWanted(index->second, *operated, predicate)) {
        offer(index->second.candidates[place]);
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
