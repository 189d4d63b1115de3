#pragma once

// Taking a device's attributes back to a kept copy at the end of a run. Most
// runs leave most devices as they were: a store whose revision is the one
// it had after the last restore is not looked at, and any other is compared
// first and copied only when it differs (a copy allocates every entry that
// is not a text). Names and texts are compared in place (Common::SameText),
// without coverage counters or comparison tracing (the loops guide
// nothing): through the texts' == each would call memcmp, which the
// campaign build intercepts and traces. Values of any other kind are
// compared through their own ==.

#include <cstdint>
#include <string>

#include "common/containers/Less.h"

#include "core/attributes/AttributeSource.h"
#include "core/attributes/AttributeValue.h"

#if defined(__clang__)
#define FUZZ_NO_COVERAGE __attribute__((no_sanitize("coverage")))
#else
#define FUZZ_NO_COVERAGE
#endif

namespace Fuzz {

// Both stores hold the same names with equal values (the same kinds).
FUZZ_NO_COVERAGE inline bool SameAttributes(const Core::AttributeSource& one, const Core::AttributeSource& other)
{
    auto mine = one.beginAttribute();
    auto theirs = other.beginAttribute();
    for (; mine != one.endAttribute() && theirs != other.endAttribute(); ++mine, ++theirs) {
        if (!Common::SameText(mine->first, theirs->first)) {
            return false;
        }
        const std::string* const text = mine->second.getIf<std::string>();
        const std::string* const kept = theirs->second.getIf<std::string>();
        if (text != nullptr && kept != nullptr ? !Common::SameText(*text, *kept) : !(mine->second == theirs->second)) {
            return false;
        }
    }
    return mine == one.endAttribute() && theirs == other.endAttribute();
}

// One store's attributes as they were when kept, to take that same store
// back to them.
class KeptAttributes {
public:
    KeptAttributes() = default;
    explicit KeptAttributes(const Core::AttributeSource& store) : m_kept(store), m_revision(store.revision()) {}

    // `store`, the one these were kept of, holds them again; nothing is
    // read when it has not changed since it was kept or last restored, and
    // it is copied only when it differs.
    void Restore(Core::AttributeSource& store)
    {
        if (store.revision() != m_revision) {
            if (!SameAttributes(store, m_kept)) {
                store = m_kept;
            }
            m_revision = store.revision();
        }
    }

private:
    Core::AttributeSource m_kept;
    std::uint64_t m_revision = 0;
};

}  // namespace Fuzz
