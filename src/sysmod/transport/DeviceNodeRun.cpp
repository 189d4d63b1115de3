#include "sysmod/transport/DeviceNodeRun.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <list>
#include <mutex>
#include <set>
#include <unordered_map>
#include <vector>

#include "sysmod/Platform.h"

namespace Core {
namespace SysMod {

namespace {

struct KeptNode {
    std::string path;
    int flags = 0;
    int descriptor = -1;
    unsigned users = 0;    // commands holding it now
    bool gone = false;     // reported gone: closed once its users let go
};

using Nodes = std::list<KeptNode>;

std::mutex g_mutex;
int g_depth = 0;
std::uint64_t g_generation = 0;
Nodes g_nodes;  // most recently used first
// The kept nodes by path (a node opened with other flags too has several)
// and by descriptor.
std::unordered_map<std::string, std::vector<Nodes::iterator>> g_byPath;
std::unordered_map<int, Nodes::iterator> g_byDescriptor;
std::set<std::string> g_absent;  // paths with no node, for the rest of the run
std::size_t g_bound = 0;  // how many nodes the run may keep; 0: not asked yet
bool g_limitRaised = false;  // the system gave no higher limit when asked

// Forgets the nodes of a platform that is no longer installed.
void FollowPlatform()
{
    const std::uint64_t generation = Platform::Generation();
    if (generation != g_generation) {
        g_nodes.clear();
        g_byPath.clear();
        g_byDescriptor.clear();
        g_absent.clear();
        g_bound = 0;
        g_limitRaised = false;
        g_generation = generation;
    }
}

void Keep(const std::string& path, int flags, int descriptor)
{
    g_nodes.push_front(KeptNode{path, flags, descriptor, 1, false});
    g_byPath[path].push_back(g_nodes.begin());
    g_byDescriptor[descriptor] = g_nodes.begin();
}

void Close(Nodes::iterator node)
{
    Platform::Current().Close(node->descriptor);
    g_byDescriptor.erase(node->descriptor);
    const auto path = g_byPath.find(node->path);
    if (path != g_byPath.end()) {
        std::erase(path->second, node);
        if (path->second.empty()) {
            g_byPath.erase(path);
        }
    }
    g_nodes.erase(node);
}

// Closes the least recently used idle node; false when every node is held.
bool MakeRoom()
{
    for (auto node = g_nodes.end(); node != g_nodes.begin();) {
        --node;
        if (node->users == 0) {
            Close(node);
            return true;
        }
    }
    return false;
}

// The nodes a descriptor limit leaves the run.
std::size_t BoundFor(long limit)
{
    if (limit < 0) {
        limit = DeviceNodeRun::ASSUMED_DESCRIPTOR_LIMIT;
    }
    const long reserved = DeviceNodeRun::RESERVED_DESCRIPTORS;
    return static_cast<std::size_t>(std::max(1L, limit > 2 * reserved ? limit - reserved : limit / 2));
}

// Whether the run may keep one node more: within the descriptor limit, which
// is raised when it is reached, else by closing the least recently used
// idle node.
bool RoomForOneMore()
{
    if (g_bound == 0) {
        g_bound = BoundFor(Platform::Current().DescriptorLimit(0));
    }
    if (g_nodes.size() < g_bound) {
        return true;
    }
    if (!g_limitRaised) {
        const long wanted = 2 * (static_cast<long>(g_bound) + DeviceNodeRun::RESERVED_DESCRIPTORS);
        const std::size_t raised = BoundFor(Platform::Current().DescriptorLimit(wanted));
        g_limitRaised = raised <= g_bound;
        g_bound = std::max(g_bound, raised);
    }
    return g_nodes.size() < g_bound || MakeRoom();
}

// A kept descriptor of `path` that serves `flags`, or none.
Nodes::iterator KeptFor(const std::string& path, int flags, bool anyAccess)
{
    const auto found = g_byPath.find(path);
    if (found == g_byPath.end()) {
        return g_nodes.end();
    }
    Nodes::iterator other = g_nodes.end();
    for (const Nodes::iterator node : found->second) {
        if (node->gone) {
            continue;
        }
        if (node->flags == flags) {
            return node;
        }
        if (anyAccess && other == g_nodes.end()) {
            other = node;
        }
    }
    return other;
}

}  // namespace

void DeviceNodeRun::Begin()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    FollowPlatform();
    ++g_depth;
}

void DeviceNodeRun::End()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    FollowPlatform();
    if (g_depth == 0 || --g_depth != 0) {
        return;
    }
    g_absent.clear();
    g_bound = 0;
    g_limitRaised = false;
    for (auto node = g_nodes.begin(); node != g_nodes.end();) {
        const auto next = std::next(node);
        if (node->users == 0) {
            Close(node);
        } else {
            node->gone = true;  // closed when its command lets go
        }
        node = next;
    }
}

int DeviceNodeRun::Acquire(const std::string& path, int flags, bool anyAccess, bool& kept)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    FollowPlatform();
    kept = false;
    if (g_depth > 0) {
        const Nodes::iterator node = KeptFor(path, flags, anyAccess);
        if (node != g_nodes.end()) {
            ++node->users;
            kept = true;
            g_nodes.splice(g_nodes.begin(), g_nodes, node);
            return node->descriptor;
        }
        if (g_absent.count(path) != 0) {
            errno = ENOENT;
            return -1;
        }
    }
    int descriptor = Platform::Current().Open(path, flags);
    if (descriptor < 0 && g_depth > 0 && (errno == EMFILE || errno == ENFILE) && MakeRoom()) {
        descriptor = Platform::Current().Open(path, flags);
    }
    if (descriptor < 0 && g_depth > 0 && errno == ENOENT) {
        g_absent.insert(path);
        errno = ENOENT;
    }
    if (descriptor < 0 || g_depth == 0 || !RoomForOneMore()) {
        return descriptor;
    }
    Keep(path, flags, descriptor);
    kept = true;
    return descriptor;
}

void DeviceNodeRun::Release(int descriptor)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const auto found = g_byDescriptor.find(descriptor);
    if (found == g_byDescriptor.end()) {
        return;
    }
    const Nodes::iterator node = found->second;
    if (node->users > 0) {
        --node->users;
    }
    if (node->users == 0 && (node->gone || g_depth == 0)) {
        Close(node);
    }
}

void DeviceNodeRun::Failed(int descriptor, int error)
{
    if (error != ENODEV && error != ENXIO && error != EBADF) {
        return;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    const auto found = g_byDescriptor.find(descriptor);
    if (found == g_byDescriptor.end()) {
        return;
    }
    const Nodes::iterator node = found->second;
    node->gone = true;
    if (node->users == 0) {
        Close(node);
    }
}

void DeviceNodeRun::NodeMade(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_absent.erase(path);
}

std::size_t DeviceNodeRun::KeptCount()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    FollowPlatform();
    return g_nodes.size();
}

}  // namespace SysMod
}  // namespace Core
