#include "core/operations/CapabilityFinder.h"

#include "core/MIRTModVocabulary.h"

namespace Core {

namespace Caps = Interface::MIRTMod::Capability;

CapabilityFinder::CapabilityFinder(Ptr root_) : root(root_) {}

void CapabilityFinder::Add(Attribute const& criterion)
{
    criteria[criterion.first] = criterion.second;
}

bool CapabilityFinder::isMatchFound(Ptr node) const
{
    if (!node) {
        return false;
    }
    for (auto it = criteria.begin(); it != criteria.end(); ++it) {
        if (!node->hasAttributeAndIs(it->first, it->second.value.toString())) {
            return false;
        }
    }
    return true;
}

void CapabilityFinder::find(Common::list<Ptr>& result) const
{
    if (!root) {
        return;
    }
    for (auto it = root->beginChild(); it != root->endChild(); ++it) {
        if (isMatchFound(*it)) {
            result.push_back(*it);
        }
    }
}

CapabilityFinder::Ptr CapabilityFinder::find() const
{
    if (root) {
        for (auto it = root->beginChild(); it != root->endChild(); ++it) {
            if (isMatchFound(*it)) {
                return *it;
            }
        }
    }
    return Ptr();
}

CapabilityFinder::Ptr CapabilityFinder::findAttributeName(std::string const& name)
{
    Add(Attribute(Caps::ATTR_NAME_ATTRIBUTE_NAME, AttributeValue(name)));
    return find();
}

void CapabilityFinder::findRecursive(Common::list<Ptr>& result) const
{
    if (!root) {
        return;
    }
    for (auto it = root->beginChild(); it != root->endChild(); ++it) {
        if (isMatchFound(*it)) {
            result.push_back(*it);
            continue;
        }
        for (auto below = (*it)->beginChild(); below != (*it)->endChild(); ++below) {
            if (isMatchFound(*below)) {
                result.push_back(*below);
            }
        }
    }
}

void CapabilityFinder::findRecursive(Common::list<Ptr>& result, Common::list<std::string>& paths) const
{
    if (root) {
        findRecursive(result, paths, label(*root));
    }
}

void CapabilityFinder::findRecursive(Common::list<Ptr>& result, Common::list<std::string>& paths,
                                     std::string const& prefix) const
{
    if (!root) {
        return;
    }
    for (auto it = root->beginChild(); it != root->endChild(); ++it) {
        std::string const path = prefix + "|" + label(**it);
        if (isMatchFound(*it)) {
            result.push_back(*it);
            paths.push_back(path);
            continue;
        }
        CapabilityFinder below(*it);
        below.criteria = criteria;
        below.findRecursive(result, paths, path);
    }
}

std::string CapabilityFinder::label(Capability const& node)
{
    std::string const type = node.type();
    if (type == Caps::ATTR_NAME_CAPABILITY) {
        return "ROOT";
    }
    if (type == Caps::ATTR_NAME_CAPABILITY_CLASS) {
        return node.getValueFor(Caps::ATTR_NAME_ATTRIBUTE_NAME);
    }
    if (type == Caps::ATTR_NAME_CAPABILITY_INSTANCE) {
        for (auto it = node.beginAttribute(); it != node.endAttribute(); ++it) {
            if (it->first != Caps::ATTR_NAME_CURRENT_VALUE && it->first != Caps::ATTR_NAME_DEFAULT_VALUE) {
                return it->second.value.toString();
            }
        }
    }
    return std::string();
}

} // namespace Core
