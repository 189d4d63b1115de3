#pragma once

// Helpers for the diagnostics tests: reading dump trees back, registering
// small invented controller structures, and small device trees below a
// root.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <typeinfo>
#include <vector>

#include "command/structures/StructureRegistry.h"
#include "core/attributes/AttributeComposite.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/frame/DumpTree.h"
#include "storage/SchemaTestDevices.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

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

// The canonical text of a value: its kind and its text ("u8:3", "t:TEXT",
// "{KEY=..., ...}" for a map, "(NAME, value)" for a meta pair, "node" for a
// tree handle). Keys and node names lose their "ATTR_NAME_" prefix.
inline std::string shortName(std::string const& name)
{
    std::string const prefix = "ATTR_NAME_";
    return name.compare(0, prefix.size(), prefix) == 0 ? name.substr(prefix.size()) : name;
}

inline std::string canonicalValue(Core::AttributeValue const& value)
{
    std::type_info const& type = value.value.type();
    auto const kinded = [&](char const* kind) { return std::string(kind) + ":" + value.value.toString(); };
    if (type == typeid(std::uint8_t)) return kinded("u8");
    if (type == typeid(std::uint16_t)) return kinded("u16");
    if (type == typeid(std::uint32_t)) return kinded("u32");
    if (type == typeid(std::uint64_t)) return kinded("u64");
    if (type == typeid(std::int32_t)) return kinded("i32");
    if (type == typeid(std::string) || type == typeid(char const*)) return kinded("t");
    auto const mapText = [](auto const& map) {
        std::string text = "{";
        for (auto const& [key, entry] : map) {
            text += (text.size() > 1 ? ", " : "") + shortName(key) + "=" + canonicalValue(entry);
        }
        return text + "}";
    };
    // A node's attributes, or a selector among them.
    if (type == typeid(AttributeMap)) return mapText(value.getAs<AttributeMap>());
    if (type == typeid(DumpTree::Selector)) return mapText(value.getAs<DumpTree::Selector>());
    if (type == typeid(Core::Attribute)) {
        Core::Attribute const pair = value.getAs<Core::Attribute>();
        return "(" + pair.first + ", " + canonicalValue(pair.second) + ")";
    }
    if (type == typeid(NodePtr)) return "node";
    return std::string("?") + type.name() + ":" + value.value.toString();
}

// The canonical text of a dump (sub)tree, one line per node: indentation by
// depth, the node's name and its map in key order; children in order.
inline std::vector<std::string> canonicalTree(NodePtr const& node, std::size_t depth = 0)
{
    std::vector<std::string> lines{std::string(2 * depth, ' ') + shortName(node->first) + " " +
                                   canonicalValue(node->second)};
    for (auto child = node->beginChild(); child != node->endChild(); ++child) {
        for (std::string& line : canonicalTree(*child, depth + 1)) {
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

// A structure section with its name, as a dump makes it before filling it.
inline NodePtr section(char const* name)
{
    AttributeMap attributes;
    attributes[Tree::ATTR_NAME_NAME] = Core::AttributeValue(name);
    return DumpTree::newNode(Tree::ATTR_NAME_STRUCTURE, attributes);
}

struct StructureMember {
    unsigned long offset;
    unsigned long size;
    char const* type;
    char const* name;
};

// Registers an invented structure once per process (the registry is
// process-wide and only grows).
inline void registerStructure(char const* name, unsigned long size, std::initializer_list<StructureMember> members)
{
    std::uint64_t index = 0;
    if (findStructure(name, index)) {
        return;
    }
    AddStructure(name);
    for (StructureMember const& member : members) {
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
