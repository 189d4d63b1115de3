#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>

#include "common/OutputStream.h"
#include "common/SharedPtr.h"
#include "sdl/DiagOutputType.h"

namespace TVKSDL_PRIVATE {

class Property;
using PropertyPtr = TVKCOMMON::shared_ptr<Property>;

// One node of a report: an element name, text attributes kept in ascending
// byte order of their keys, and (for a composite) children in the order they
// were added. Nodes live on the heap in a PropertyPtr from the moment they
// are made; a composite owns its children, a child only points back at its
// parent. The tree is built and read by one thread at a time.
class Property : public std::enable_shared_from_this<Property> {
public:
    using AttributeMap = std::map<std::string, std::string>;
    using ChildList = std::list<PropertyPtr>;
    // Steps over the children in insertion order; stays valid while children
    // are appended. Dereferencing gives the child's shared handle.
    using ChildPosition = ChildList::const_iterator;

    explicit Property(std::string name);
    Property(Property const&) = delete;
    Property& operator=(Property const&) = delete;
    virtual ~Property();

    // The element name given at construction.
    std::string const& name() const { return m_name; }

    // The attributes, for builders: `attributes()["id"] = text` adds or
    // replaces a key.
    AttributeMap& attributes() { return m_attributes; }
    AttributeMap const& attributes() const { return m_attributes; }
    // The text under `key`, or the empty text when absent. Never adds a key.
    std::string getAttribute(std::string const& key) const;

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
    std::string m_name;
    bool m_hasParent = false;
    std::weak_ptr<Property> m_parent;
    AttributeMap m_attributes;
};

// The one kind of node the system makes: it holds children and writes every
// output of the report (the writers live in their own files).
class PropertyComposite : public Property {
public:
    explicit PropertyComposite(std::string name);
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

// Holder of the current report root.
class PropertyFactory {
public:
    PropertyFactory() = delete;

    // With a non-empty name, or when there is no root yet: makes a new
    // composite of that name the root (dropping the previous one). Answers
    // the current root.
    static PropertyPtr pRoot(std::string const& name);

private:
    static PropertyPtr sm_pRoot;
};

// True when a's "id" is byte-wise less than or equal to b's.
bool IDSorter(PropertyPtr a, PropertyPtr b);

} // namespace TVKSDL_PRIVATE
