#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/containers/SharedPtr.h"
#include "common/streams/OutputStream.h"
#include "sdl/job/DiagOutputType.h"

namespace TVKSDL_PRIVATE {

class Property;
using PropertyPtr = TVKCOMMON::shared_ptr<Property>;
class DeviceSpool;

// The text attributes of a report node, kept in ascending byte order of
// their keys in one small vector (a node has a handful): `attributes["id"]
// = text` adds or replaces a key; iteration gives (key, text) pairs in key
// order.
class PropertyAttributes {
public:
    using Entry = std::pair<std::string, std::string>;
    using const_iterator = std::vector<Entry>::const_iterator;

    std::string& operator[](std::string_view key);
    const_iterator find(std::string_view key) const;
    std::size_t count(std::string_view key) const { return find(key) == end() ? 0 : 1; }
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }
    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    // Room for `count` keys without moving the ones held.
    void reserve(std::size_t count) { m_entries.reserve(count); }

private:
    std::vector<Entry> m_entries{};
};

// One node of a report: an element name, text attributes kept in ascending
// byte order of their keys, and (for a composite) children in the order they
// were added. Nodes live on the heap in a PropertyPtr from the moment they
// are made; a composite owns its children, a child only points back at its
// parent. Element names are few and shared by all nodes of a name. The tree
// is built and read by one thread at a time.
class Property : public std::enable_shared_from_this<Property> {
public:
    using AttributeMap = PropertyAttributes;
    using ChildList = std::vector<PropertyPtr>;
    // Steps over the children in insertion order; appending a child may
    // move them. Dereferencing gives the child's shared handle.
    using ChildPosition = ChildList::const_iterator;

    explicit Property(std::string_view name);
    Property(Property const&) = delete;
    Property& operator=(Property const&) = delete;
    virtual ~Property();

    // The element name given at construction.
    std::string const& name() const { return *m_name; }

    // The attributes, for builders: `attributes()["id"] = text` adds or
    // replaces a key.
    AttributeMap& attributes() { return m_attributes; }
    AttributeMap const& attributes() const { return m_attributes; }
    // The text under `key`, or the empty text when absent. Never adds a key.
    std::string const& getAttribute(std::string_view key) const;

    // Writers (see the composite for what each writes).
    virtual void getTextContent(Common::OutputStream& out, TVKSDL::EDiagOutputType type, bool ssdReport,
                                unsigned int level) const = 0;
    virtual void getContent(Common::OutputStream& out, int style, unsigned int level) const = 0;
    virtual void getMetaPropertyContent(Common::OutputStream& out, unsigned int level) const = 0;
    virtual void getMetaStructureContent(Common::OutputStream& out, int style, unsigned int level,
                                         std::string const& key) const = 0;
    virtual void getDeviceContent(Common::OutputStream& out, int style, unsigned int level) const = 0;
    virtual void getOpenListContent(Common::OutputStream& out, std::string const& name) const = 0;

    // Children: a leaf answers one and the same empty position for both.
    virtual ChildPosition beginChild() const;
    virtual ChildPosition endChild() const;
    // Never changes the order of the children.
    virtual void SortChildren(bool (*comparison)(PropertyPtr, PropertyPtr));
    // Drops every child for which `keep` answers false (their parent link
    // stays); the others keep their order. A leaf has none.
    virtual void DropChildren(std::function<bool(Property const& child)> const& keep);

    // Adds `child` at the end of the children and sets its parent link to
    // this node. A leaf refuses every child (answers false, leaves the
    // child untouched). There is no duplicate check.
    bool AddChild(PropertyPtr child);

    // Whether the node was added to a parent.
    bool hasParent() const { return m_hasParent; }
    // A handle to the parent (sharing its count); empty when there is no
    // parent or the parent is gone.
    PropertyPtr pParent() const;
    // A handle to this node sharing its count. A node without a parent
    // answers the current report root (PropertyFactory::pRoot("")).
    PropertyPtr getPropertyPtr() const;

protected:
    // Answers whether the child was taken; a leaf takes none.
    virtual bool AddChildImp(PropertyPtr child);

private:
    std::string const* m_name;
    bool m_hasParent = false;
    std::weak_ptr<Property> m_parent;
    AttributeMap m_attributes;
};

// The one kind of node the system makes: it holds children and writes every
// output of the report (the writers live in their own files).
class PropertyComposite : public Property {
public:
    explicit PropertyComposite(std::string_view name);
    ~PropertyComposite() override;

    // Writes the subtree in one output kind: without ssdReport 0 the HTML
    // report, 2 the XML report, 3 the text report; with ssdReport 1 the SSD
    // wear-gauge script data and 3 the SSD wear-gauge text. Every other
    // combination writes nothing.
    void getTextContent(Common::OutputStream& out, TVKSDL::EDiagOutputType type, bool ssdReport,
                        unsigned int level) const override;
    // Writes nothing.
    void getContent(Common::OutputStream& out, int style, unsigned int level) const override;
    // SSD wear-gauge script data: one value object with every attribute.
    void getMetaPropertyContent(Common::OutputStream& out, unsigned int level) const override;
    // SSD wear-gauge script data: ", " + the array member `key` holding one
    // value object per "MetaProperty" child.
    void getMetaStructureContent(Common::OutputStream& out, int style, unsigned int level,
                                 std::string const& key) const override;
    // SSD wear-gauge script data: one device object with its wear-gauge,
    // drive and controller-identity sections and its child devices.
    void getDeviceContent(Common::OutputStream& out, int style, unsigned int level) const override;
    // Writes `"name" : `.
    void getOpenListContent(Common::OutputStream& out, std::string const& name) const override;

    ChildPosition beginChild() const override;
    ChildPosition endChild() const override;
    void SortChildren(bool (*comparison)(PropertyPtr, PropertyPtr)) override;
    void DropChildren(std::function<bool(Property const& child)> const& keep) override;

    // The XML element of this node and its subtree at `level` (3 blanks a
    // level, CR LF line ends); children go through getTextContent with the
    // same type and flag.
    void getXML(Common::OutputStream& out, TVKSDL::EDiagOutputType type, bool ssdReport,
                unsigned int level) const;
    // This node alone as one object; its children write nothing.
    void getJSON(Common::OutputStream& out, int style, unsigned int level) const;
    // The whole SSD wear-gauge script data for a report root.
    void getSSDWearGaugeReport(Common::OutputStream& out, int style, unsigned int level) const;

protected:
    bool AddChildImp(PropertyPtr child) override;

private:
    ChildList m_children;
};

// A new composite node named `name`, node and handle in one allocation.
PropertyPtr NewProperty(std::string_view name);

// Holder of the current report root.
class PropertyFactory {
public:
    PropertyFactory() = delete;

    // With a non-empty name, or when there is no root yet: makes a new
    // composite of that name the root (dropping the previous one and its
    // spool). Answers the current root.
    static PropertyPtr pRoot(std::string const& name);

    // Starts writing the current root's devices into a spool as they are
    // completed (see DeviceSpool); answers it.
    static DeviceSpool& StartSpool();
    // The spool of `root` when it is the current root and has one; else null.
    static DeviceSpool* spoolOf(Property const& root);

private:
    static PropertyPtr sm_pRoot;
    static std::shared_ptr<DeviceSpool> sm_pSpool;
};

// True when a's "id" is byte-wise less than or equal to b's.
bool IDSorter(PropertyPtr a, PropertyPtr b);

} // namespace TVKSDL_PRIVATE
