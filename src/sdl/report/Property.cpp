/*
 * Builds the report tree and holds its current root. AddChild is the way in: it asks the virtual
 * AddChildImp to take the child and sets the parent link only when that succeeds, so a refused
 * child stays untouched. Parents own children through shared handles while children point back
 * weakly, which avoids ownership cycles. PropertyFactory keeps the root and its spool in statics
 * without a lock.
 */
#include "sdl/report/Property.h"

#include "sdl/report/DeviceSpool.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <unordered_map>
#include <utility>

namespace TVKSDL_PRIVATE {

namespace {

Property::ChildList const& noChildren()
{
    // Both ends must come from this one vector, since iterators of different vectors may not be
    // compared.
    static Property::ChildList const empty;
    return empty;
}

// The one copy of each element name; names live as long as the process.
// Each thread keeps the names it has met, keyed by views of the kept copies,
// so a node costs no lock and no text of its name.
std::string const* internedName(std::string_view name)
{
    thread_local std::unordered_map<std::string_view, std::string const*> known;
    if (auto const found = known.find(name); found != known.end())
        return found->second;
    static std::mutex mutex;
    // Never deleted, so names stay valid for nodes destroyed during process exit. Inserting into a
    // set does not move its elements, which keeps the handed-out pointers good.
    static std::set<std::string, std::less<>>* const names = new std::set<std::string, std::less<>>();
    std::string const* interned = nullptr;
    {
        std::lock_guard<std::mutex> const lock(mutex);
        auto at = names->find(name);
        if (at == names->end())
            at = names->emplace(name).first;
        interned = &*at;
    }
    // The key views the kept copy, because the caller's text may be gone by the next lookup.
    known.emplace(*interned, interned);
    return interned;
}

std::string const& emptyText()
{
    static std::string const empty;
    return empty;
}

} // namespace

PropertyPtr PropertyFactory::sm_pRoot;
std::shared_ptr<DeviceSpool> PropertyFactory::sm_pSpool;

// The reference answered holds only until another key is added, which may move the entries.
std::string& PropertyAttributes::operator[](std::string_view key)
{
    // Room for a handful at once rather than growing one key at a time.
    if (m_entries.capacity() == 0)
        m_entries.reserve(4);
    // Builders mostly add keys in ascending order: a new last key goes to the
    // end without a search.
    if (m_entries.empty() || std::string_view(m_entries.back().first) < key)
        return m_entries.emplace_back(std::string(key), std::string()).second;
    // Finds the first key not below the wanted one. With "id" and "name" held, "key" stops at
    // "name" and is inserted before it, giving "id", "key", "name".
    auto const at = std::lower_bound(m_entries.begin(), m_entries.end(), key,
                                     [](Entry const& entry, std::string_view wanted) { return entry.first < wanted; });
    if (at != m_entries.end() && at->first == key)
        return at->second;
    return m_entries.emplace(at, std::string(key), std::string())->second;
}

PropertyAttributes::const_iterator PropertyAttributes::find(std::string_view key) const
{
    // A node has a handful of short keys: one pass comparing lengths first
    // beats a binary search comparing texts.
    return std::find_if(m_entries.begin(), m_entries.end(),
                        [key](Entry const& entry) { return std::string_view(entry.first) == key; });
}

Property::Property(std::string_view name) : m_name(internedName(name)) {}

Property::~Property() = default;

std::string const& Property::getAttribute(std::string_view key) const
{
    auto const found = m_attributes.find(key);
    return found == m_attributes.end() ? emptyText() : found->second;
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

void Property::DropChildren(std::function<bool(Property const&)> const&) {}

bool Property::AddChild(PropertyPtr child)
{
    if (!child || !AddChildImp(child))
        return false;
    // Adding a child to a second parent redirects this link, while the first parent still holds
    // the child too.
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
    // The flag stays set after the parent is gone, so an orphaned node still answers itself and
    // not the root. For a node never added, this call creates a root with an empty name if there
    // is none.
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

PropertyComposite::PropertyComposite(std::string_view name) : Property(name) {}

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

void PropertyComposite::DropChildren(std::function<bool(Property const& child)> const& keep)
{
    std::erase_if(m_children, [keep](PropertyPtr const& child) { return !keep(*child); });
}

bool PropertyComposite::AddChildImp(PropertyPtr child)
{
    // The first child makes room for four handles, sparing small nodes repeated growth.
    if (m_children.capacity() == 0)
        m_children.reserve(4);
    m_children.push_back(std::move(child));
    return true;
}

void PropertyComposite::getContent(Common::OutputStream&, int, unsigned int) const {}

PropertyPtr NewProperty(std::string_view name)
{
    return TVKCOMMON::make_shared<PropertyComposite>(name);
}

PropertyPtr PropertyFactory::pRoot(std::string const& name)
{
    // A non-empty name replaces the root even when the current one has the same name.
    if (!sm_pRoot || !name.empty()) {
        // The spool was built on a reference to the old root, so it is released before that root
        // is.
        sm_pSpool.reset();
        sm_pRoot = NewProperty(name);
    }
    return sm_pRoot;
}

DeviceSpool& PropertyFactory::StartSpool()
{
    // A root is made here if needed. Starting again builds the new spool before the old one is
    // released, and references to the old one end there.
    sm_pSpool = std::make_shared<DeviceSpool>(*pRoot(std::string()));
    return *sm_pSpool;
}

DeviceSpool* PropertyFactory::spoolOf(Property const& root)
{
    // Compares addresses, so another tree with the same content has no spool.
    return sm_pSpool && &root == sm_pRoot.get() ? sm_pSpool.get() : nullptr;
}

bool IDSorter(PropertyPtr a, PropertyPtr b)
{
    return a->getAttribute("id") <= b->getAttribute("id");
}

} // namespace TVKSDL_PRIVATE
