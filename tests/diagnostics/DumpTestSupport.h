#pragma once

// Helpers for the diagnostics tests: reading dump trees back, registering
// small invented controller structures, and small device trees below a
// root.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "command/StructureRegistry.h"
#include "core/AttributeComposite.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/DumpTree.h"
#include "storage/SchemaTestDevices.h"
#include "storage/vocabulary/ArrayControllerVocabulary.h"

namespace DiagnosticsTest {

using DumpTree::AttributeMap;
using DumpTree::NodePtr;
using DevicePtr = Common::shared_ptr<Core::Device>;
namespace Tree = Interface::DiagnosticMod::AttributeComposite;
namespace AC = Interface::StorageMod::ArrayController;

// The text of one attribute of a node; "" when absent.
inline std::string text(NodePtr const& node, char const* key)
{
    AttributeMap attributes = DumpTree::attributesOf(*node);
    auto const found = attributes.find(key);
    return found == attributes.end() ? std::string() : found->second.value.toString();
}

// The keys of a node's attribute map, in map order.
inline std::vector<std::string> keys(NodePtr const& node)
{
    std::vector<std::string> found;
    for (auto const& entry : DumpTree::attributesOf(*node)) {
        found.push_back(entry.first);
    }
    return found;
}

inline std::vector<NodePtr> children(NodePtr const& node)
{
    return std::vector<NodePtr>(node->beginChild(), node->endChild());
}

// Every node below `node`, in pre-order.
inline void walk(NodePtr const& node, std::function<void(NodePtr const&)> const& visit)
{
    for (NodePtr const& child : children(node)) {
        visit(child);
        walk(child, visit);
    }
}

// The "ATTR_NAME_NAME" texts of a node's children, in order.
inline std::vector<std::string> childNames(NodePtr const& node)
{
    std::vector<std::string> names;
    for (NodePtr const& child : children(node)) {
        names.push_back(text(child, Tree::ATTR_NAME_NAME));
    }
    return names;
}

// A structure section with its name, as a dump makes it before filling it.
inline NodePtr section(char const* name)
{
    AttributeMap attributes;
    attributes[Tree::ATTR_NAME_NAME] = Core::AttributeValue(name);
    return DumpTree::newNode(Tree::ATTR_NAME_STRUCTURE, attributes);
}

struct MemberSpec {
    unsigned long offset;
    unsigned long size;
    char const* type;
    char const* name;
};

// Registers an invented structure once per process (the registry is
// process-wide and only grows).
inline void registerStructure(char const* name, unsigned long size, std::initializer_list<MemberSpec> members)
{
    std::uint64_t index = 0;
    if (findStructure(name, index)) {
        return;
    }
    AddStructure(name);
    for (MemberSpec const& member : members) {
        AddStructureMember(name, member.name, member.offset, member.size, member.type);
    }
    SetStructureSize(name, size);
}

// An array controller "AC:<id>" below `root` with the two feature attributes
// set to the texts given (nullptr: absent).
inline DevicePtr controllerWith(DevicePtr const& root, std::string const& id, char const* encryption,
                                char const* authentication)
{
    DevicePtr const controller = SchemaTest::arrayController(root, id);
    if (encryption != nullptr) {
        StorageTest::put(controller, AC::ATTR_NAME_ENCRYPTION_SUPPORTED, encryption);
    }
    if (authentication != nullptr) {
        StorageTest::put(controller, AC::ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT, authentication);
    }
    return controller;
}

// A physical drive with that device number below `parent`.
inline DevicePtr driveBelow(DevicePtr const& parent, unsigned short number)
{
    return SchemaTest::attach(
        parent, DevicePtr(new Schema::PhysicalDrive(SchemaTest::deviceInfo("dev", std::to_string(number), "SAS:" + std::to_string(number)),
                                                    number, Schema::PhysicalDrive::DRIVE_TYPE_DATA)));
}

} // namespace DiagnosticsTest
