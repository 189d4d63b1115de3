/*
 * Keeps one process-wide table of failures by node, behind a single mutex that each public
 * function holds for its whole body. A node has an entry only while it has failures: the first one
 * noted creates it, and the success that removes the last one erases it. Readers get a copy, which
 * later changes to the table don't touch.
 */
#include "sysmod/discovery/DiscoveryFailures.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

namespace Interface {
namespace SysMod {
namespace Discovery {

namespace {

std::mutex& FailuresMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Guarded by FailuresMutex().
std::map<std::string, std::vector<DiscoveryFailure>>& Failures()
{
    static std::map<std::string, std::vector<DiscoveryFailure>> failures;
    return failures;
}

}  // namespace

void NoteDiscoveryFailure(const std::string& node, DiscoveryFailure failure)
{
    std::lock_guard<std::mutex> lock(FailuresMutex());
    std::vector<DiscoveryFailure>& noted = Failures()[node];
    // Overwriting in place keeps the first-noted order: A, B, then A again still lists A before B,
    // with A's newer details.
    const auto same = std::find_if(noted.begin(), noted.end(),
                                   [&](const DiscoveryFailure& entry) { return entry.structure == failure.structure; });
    if (same != noted.end()) {
        *same = std::move(failure);
    } else {
        noted.push_back(std::move(failure));
    }
}

void NoteDiscoverySuccess(const std::string& node, const std::string& structure)
{
    std::lock_guard<std::mutex> lock(FailuresMutex());
    // Uses find, not operator[], so a success on a node without failures adds no empty entry.
    const auto found = Failures().find(node);
    if (found == Failures().end()) {
        return;
    }
    std::erase_if(found->second, [&](const DiscoveryFailure& entry) { return entry.structure == structure; });
    if (found->second.empty()) {
        Failures().erase(found);
    }
}

std::vector<DiscoveryFailure> DiscoveryFailuresOf(const std::string& node)
{
    std::lock_guard<std::mutex> lock(FailuresMutex());
    const auto found = Failures().find(node);
    return found == Failures().end() ? std::vector<DiscoveryFailure>() : found->second;
}

void ForgetDiscoveryFailures()
{
    std::lock_guard<std::mutex> lock(FailuresMutex());
    Failures().clear();
}

}  // namespace Discovery
}  // namespace SysMod
}  // namespace Interface
