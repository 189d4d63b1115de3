#pragma once

// Small helpers shared by the files of the controller information read:
// whole-structure copies of command buffers, bounded texts, flag values and
// the two ways of publishing (guarded: skipped when the value's text is
// empty; unguarded).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "command/structures/ControllerStructures.h"

#include "common/containers/CopyPtr.h"
#include "core/attributes/AttributePublisher.h"
#include "core/attributes/AttributeSource.h"
#include "core/attributes/AttributeValue.h"

namespace Operations::ControllerInfo {

// A copy of the structure a buffer holds; bytes the buffer lacks (a short or
// empty buffer) read as zero.
template <class S> S structureOf(Common::copy_ptr<S> const& buffer)
{
    S copy{};
    if (buffer.get() != nullptr) {
        std::memcpy(&copy, buffer.get(),
                    static_cast<std::size_t>(std::min<std::uint64_t>(sizeof copy, buffer.byteSize())));
    }
    return copy;
}

// The characters of a text member up to its first NUL, at most `width`.
inline std::string boundedText(char const* text, std::size_t width)
{
    std::size_t length = 0;
    while (length < width && text[length] != '\0') {
        ++length;
    }
    return std::string(text, length);
}

// The text equals one of the texts.
inline bool isOneOf(std::string const& text, std::initializer_list<char const*> texts)
{
    for (char const* one : texts) {
        if (text == one) {
            return true;
        }
    }
    return false;
}

// The configured logical drives: bConfiguredLogicalDrives, or
// wExtendedLogicalUnitCount when that byte is FFh.
inline unsigned short configuredLogicalDriveCount(_IDENTIFY_CONTROLLER const& id)
{
    return id.bConfiguredLogicalDrives == 0xFF ? id.wExtendedLogicalUnitCount : id.bConfiguredLogicalDrives;
}

inline bool bit(std::uint64_t value, unsigned position)
{
    return ((value >> position) & 1u) != 0;
}

// A number value of the member's own width (taken by value, so packed
// structure members can be passed).
template <class T> Core::AttributeValue number(T value)
{
    return Core::AttributeValue(value);
}

// The controller answers the feature-pages command, but its answer did not
// come: the visit hands the publishers a buffer of no bytes (unreadPages),
// and what the pages tell is unknown, never what an empty page would say.
inline bool featurePagesUnread(Common::copy_ptr<_SENSE_FEATURE> const& features, bool senseFeatureSupported)
{
    return senseFeatureSupported && features.byteSize() == 0;
}

// The feature pages of a read that failed: no byte came (every page lookup
// finds nothing, every byte reads 0).
inline Common::copy_ptr<_SENSE_FEATURE> unreadPages()
{
    return Common::copy_ptr<_SENSE_FEATURE>(std::uint64_t{0});
}

// While a PageValuesUnread lives on the thread, the values being published
// come from feature pages that went unread: publish, publishAlways and
// publishFlag below remove the attribute instead (unknown), so a publisher
// run on the empty pages leaves nothing it would have decided from them. A
// PageValuesRead inside it lifts that for values a command's own answer
// gives.
class PageValuesUnread {
public:
    PageValuesUnread() { ++depth(); }
    ~PageValuesUnread() { --depth(); }
    PageValuesUnread(PageValuesUnread const&) = delete;
    PageValuesUnread& operator=(PageValuesUnread const&) = delete;

    static bool active() { return depth() > 0; }

private:
    friend class PageValuesRead;
    static int& depth()
    {
        static thread_local int scopes = 0;
        return scopes;
    }
};

class PageValuesRead {
public:
    PageValuesRead() : m_saved(PageValuesUnread::depth()) { PageValuesUnread::depth() = 0; }
    ~PageValuesRead() { PageValuesUnread::depth() = m_saved; }
    PageValuesRead(PageValuesRead const&) = delete;
    PageValuesRead& operator=(PageValuesRead const&) = delete;

private:
    int m_saved;
};

// The value is moved into the controller's attributes; the name is made into
// a text only when the controller has no attribute of that name yet (a read
// mostly replaces the values of its previous run). Inside a
// PageValuesUnread each removes the attribute instead.

// Guarded: nothing happens when the value's text is empty, so an older value
// stays.
inline void publish(Core::AttributeSource& device, std::string_view name, Core::AttributeValue value)
{
    if (PageValuesUnread::active()) {
        device.Clear(name);
        return;
    }
    Core::AttributePublisher::Publish(device, name, std::move(value));
}

// Unguarded: the value replaces any older one, even an empty text.
inline void publishAlways(Core::AttributeSource& device, std::string_view name, Core::AttributeValue value)
{
    if (PageValuesUnread::active()) {
        device.Clear(name);
        return;
    }
    device.Receive(name, std::move(value));
}

// A yes/no attribute, unguarded: "ATTR_NAME_<stem>" gets
// "ATTR_VALUE_<stem>_TRUE" or "..._FALSE". A read publishes hundreds of
// flags, mostly over its previous run's: the text is written into the one
// the entry holds, without an allocation.
inline void publishFlag(Core::AttributeSource& device, std::string_view name, bool set)
{
    if (PageValuesUnread::active()) {
        device.Clear(name);
        return;
    }
    static constexpr std::size_t PREFIX = sizeof "ATTR_NAME_" - 1;
    std::size_t const stem = std::min(PREFIX, name.size());
    device.ReceiveText(name, {"ATTR_VALUE_", name.substr(stem), set ? "_TRUE" : "_FALSE"});
}

} // namespace Operations::ControllerInfo
