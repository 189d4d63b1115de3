#include "sdl/report/Property.h"

#include <utility>

namespace TVKSDL_PRIVATE {

namespace {

Property::ChildList const& noChildren()
{
    static Property::ChildList const empty;
    return empty;
}

} // namespace

PropertyPtr PropertyFactory::sm_pRoot;

Property::Property(std::string name) : m_name(std::move(name)) {}

Property::~Property() = default;

std::string Property::getAttribute(std::string const& key) const
{
    auto const found = m_attributes.find(key);
    return found == m_attributes.end() ? std::string() : found->second;
}

Property::ChildPosition Property::beginChild() const
{
    return noChildren().begin();
}

Property::ChildPosition Property::endChild() const
{
    return noChildren().end();
}

void Property::SortChildren(bool (*)(PropertyPtr, PropertyPtr)) {}

bool Property::AddChild(PropertyPtr child)
{
    if (!child || !AddChildImp(child))
        return false;
    child->m_hasParent = true;
    child->m_parent = weak_from_this();
    return true;
}

bool Property::AddChildImp(PropertyPtr)
{
    return false;
}

PropertyPtr Property::pParent() const
{
    return PropertyPtr(m_parent.lock());
}

PropertyPtr Property::getPropertyPtr() const
{
    if (!m_hasParent)
        return PropertyFactory::pRoot(std::string());
    if (auto self = weak_from_this().lock())
        return PropertyPtr(std::const_pointer_cast<Property>(self));
    if (PropertyPtr const parent = pParent()) {
        for (auto child = parent->beginChild(); child != parent->endChild(); ++child) {
            if (child->get() == this)
                return *child;
        }
    }
    return PropertyPtr();
}

PropertyComposite::PropertyComposite(std::string name) : Property(std::move(name)) {}

PropertyComposite::~PropertyComposite() = default;

Property::ChildPosition PropertyComposite::beginChild() const
{
    return m_children.begin();
}

Property::ChildPosition PropertyComposite::endChild() const
{
    return m_children.end();
}

void PropertyComposite::SortChildren(bool (*)(PropertyPtr, PropertyPtr)) {}

bool PropertyComposite::AddChildImp(PropertyPtr child)
{
    m_children.push_back(std::move(child));
    return true;
}

void PropertyComposite::getContent(Common::OutputStream&, int, unsigned int) const {}

PropertyPtr PropertyFactory::pRoot(std::string const& name)
{
    if (!sm_pRoot || !name.empty())
        sm_pRoot = PropertyPtr(new PropertyComposite(name));
    return sm_pRoot;
}

bool IDSorter(PropertyPtr a, PropertyPtr b)
{
    return a->getAttribute("id") <= b->getAttribute("id");
}

} // namespace TVKSDL_PRIVATE
