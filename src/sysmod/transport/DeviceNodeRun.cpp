#include "sysmod/transport/DeviceNodeRun.h"

#include <cerrno>
#include <cstdint>
#include <list>
#include <mutex>
#include <set>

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

std::mutex g_mutex;
int g_depth = 0;
std::uint64_t g_generation = 0;
std::list<KeptNode> g_nodes;  // most recently used first
std::set<std::string> g_absent;  // paths with no node, for the rest of the run

// Forgets the nodes of a platform that is no longer installed.
void FollowPlatform()
{
    const std::uint64_t generation = Platform::Generation();
    if (generation != g_generation) {
        g_nodes.clear();
        g_absent.clear();
        g_generation = generation;
    }
}

void Close(std::list<KeptNode>::iterator node)
{
    Platform::Current().Close(node->descriptor);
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
    for (auto node = g_nodes.begin(); node != g_nodes.end();) {
        if (node->users == 0) {
            Platform::Current().Close(node->descriptor);
            node = g_nodes.erase(node);
        } else {
            node->gone = true;  // closed when its command lets go
            ++node;
        }
    }
}

int DeviceNodeRun::Acquire(const std::string& path, int flags, bool& kept)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    FollowPlatform();
    kept = false;
    if (g_depth > 0) {
        for (auto node = g_nodes.begin(); node != g_nodes.end(); ++node) {
            if (!node->gone && node->flags == flags && node->path == path) {
                ++node->users;
                kept = true;
                g_nodes.splice(g_nodes.begin(), g_nodes, node);
                return node->descriptor;
            }
        }
    }
    if (g_depth > 0 && g_absent.count(path) != 0) {
        errno = ENOENT;
        return -1;
    }
    const int descriptor = Platform::Current().Open(path, flags);
    if (descriptor < 0 && g_depth > 0 && errno == ENOENT) {
        g_absent.insert(path);
        errno = ENOENT;
    }
    if (descriptor < 0 || g_depth == 0 || (g_nodes.size() >= MAX_KEPT && !MakeRoom())) {
        return descriptor;
    }
    g_nodes.push_front(KeptNode{path, flags, descriptor, 1, false});
    kept = true;
    return descriptor;
}

void DeviceNodeRun::Release(int descriptor)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    for (auto node = g_nodes.begin(); node != g_nodes.end(); ++node) {
        if (node->descriptor == descriptor) {
            if (node->users > 0) {
                --node->users;
            }
            if (node->users == 0 && (node->gone || g_depth == 0)) {
                Close(node);
            }
            return;
        }
    }
}

void DeviceNodeRun::Failed(int descriptor, int error)
{
    if (error != ENODEV && error != ENXIO && error != EBADF) {
        return;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    for (auto node = g_nodes.begin(); node != g_nodes.end(); ++node) {
        if (node->descriptor == descriptor) {
            node->gone = true;
            if (node->users == 0) {
                Close(node);
            }
            return;
        }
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
