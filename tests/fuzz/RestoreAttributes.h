#pragma once

// Taking a device's attributes back to a kept copy at the end of a run. Most
// runs leave most devices as they were: a store whose revision is the one
// it had after the last restore is not looked at, and in any other only the
// entries that differ are stored again (a copy of the whole store allocates
// every entry that is not a text). Names and texts are compared eight bytes
// at a time in place, without coverage counters or comparison tracing (the
// loops guide nothing): through the texts' == each would call memcmp, which
// the campaign build intercepts and traces. Values of any other kind are
// compared through their own ==.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/Less.h"
#include "core/AttributeSource.h"
#include "core/AttributeValue.h"

#if defined(__clang__)
#define FUZZ_NO_COVERAGE __attribute__((no_sanitize("coverage")))
#else
#define FUZZ_NO_COVERAGE
#endif

namespace Fuzz {

// The texts are equal.
FUZZ_NO_COVERAGE inline bool SameText(const std::string& a, const std::string& b)
{
    const std::size_t size = a.size();
    if (size != b.size()) {
        return false;
    }
    std::size_t at = 0;
    for (; at + sizeof(std::uint64_t) <= size; at += sizeof(std::uint64_t)) {
        std::uint64_t left;
        std::uint64_t right;
        std::memcpy(&left, a.data() + at, sizeof left);
        std::memcpy(&right, b.data() + at, sizeof right);
        if (left != right) {
            return false;
        }
    }
    for (; at < size; ++at) {
        if (a[at] != b[at]) {
            return false;
        }
    }
    return true;
}

// `now` becomes equal to `kept`: one ordered walk of both finds the entries
// that differ (a run changes a few of a device's hundreds), and only those
// are removed or stored again, a text into the text the entry holds.
FUZZ_NO_COVERAGE inline void RestoreAttributes(Core::AttributeSource& now, const Core::AttributeSource& kept)
{
    using Entry = std::pair<const std::string, Core::AttributeValue>;
    // The walk's lists, kept from call to call.
    thread_local std::vector<std::string_view> extra;  // names only `now` has
    thread_local std::vector<const Entry*> differing;  // kept entries `now` lacks or differs from
    extra.clear();
    differing.clear();
    const Common::less<std::string> before;
    auto mine = now.beginAttribute();
    auto theirs = kept.beginAttribute();
    while (mine != now.endAttribute() || theirs != kept.endAttribute()) {
        // Mostly both hold the name: the order is asked only when they differ.
        const bool both = mine != now.endAttribute() && theirs != kept.endAttribute();
        if (!both || !SameText(mine->first, theirs->first)) {
            if (theirs == kept.endAttribute() || (both && before(mine->first, theirs->first))) {
                extra.push_back(mine->first);
                ++mine;
            } else {
                differing.push_back(&*theirs);
                ++theirs;
            }
            continue;
        }
        const std::string* const text = mine->second.getIf<std::string>();
        const std::string* const held = theirs->second.getIf<std::string>();
        if (text != nullptr && held != nullptr ? !SameText(*text, *held) : !(mine->second == theirs->second)) {
            differing.push_back(&*theirs);
        }
        ++mine;
        ++theirs;
    }
    for (const std::string_view name : extra) {
        now.Clear(name);
    }
    for (const Entry* entry : differing) {
        if (const std::string* const text = entry->second.getIf<std::string>()) {
            now.ReceiveText(entry->first, {*text});
        } else {
            now.Receive(entry->first, Core::AttributeValue(entry->second));
        }
    }
}

// One store's attributes as they were when kept, to take that same store
// back to them.
class KeptAttributes {
public:
    KeptAttributes() = default;
    explicit KeptAttributes(const Core::AttributeSource& store) : m_kept(store), m_revision(store.revision()) {}

    const Core::AttributeSource& Attributes() const { return m_kept; }

    // `store`, the one these were kept of, holds them again; nothing is
    // read when it has not changed since it was kept or last restored.
    void Restore(Core::AttributeSource& store)
    {
        if (store.revision() != m_revision) {
            RestoreAttributes(store, m_kept);
            m_revision = store.revision();
        }
    }

private:
    Core::AttributeSource m_kept;
    std::uint64_t m_revision = 0;
};

}  // namespace Fuzz
