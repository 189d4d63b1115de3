#pragma once

// Small helpers shared by the files of the logical drive information read.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "command/structures/DriveMap.h"
#include "common/containers/CopyPtr.h"
#include "common/containers/SharedPtr.h"
#include "core/MIRTModVocabulary.h"
#include "core/attributes/AttributePublisher.h"
#include "core/tree/Device.h"
#include "core/tree/DeviceFinder.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/vocabulary/ArrayVocabulary.h"

namespace Operations::LogicalDriveInfo {

// Publishes name = value on the device (an empty text is not written). The
// value is moved into the device's attributes; the name is made into a text
// only when the device has no attribute of that name yet.
template <class T>
void publish(Core::Device& device, std::string_view name, T value)
{
    Core::AttributePublisher::Publish(device, name, Core::AttributeValue(std::move(value)));
}

// Stores name = value on the device, whatever the value.
template <class T>
void set(Core::Device& device, std::string_view name, T value)
{
    device.Receive(name, Core::AttributeValue(std::move(value)));
}

// One of a yes/no pair.
inline void publishFlag(Core::Device& device, std::string_view name, bool value, char const* yes, char const* no)
{
    publish(device, name, std::string(value ? yes : no));
}

inline std::string unsignedText(unsigned long long value)
{
    char text[21] = {};
    std::snprintf(text, sizeof text, "%llu", value);
    return text;
}

inline std::string realText(double value)
{
    char text[64] = {};
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

// (total - left) * 100 / total; none when the total is 0 or below the
// blocks left (the difference would have no meaning).
inline bool percentDone(std::uint64_t total, std::uint64_t left, double& percent)
{
    if (total == 0 || total < left) {
        return false;
    }
    percent = static_cast<double>(total - left) * 100.0 / static_cast<double>(total);
    return true;
}

// A rebuild's progress weighed over the drives of fault tolerance F, of
// which `replaced` are being rebuilt at `percent`: 100/F for each drive not
// replaced plus percent/F. None when F is 0, when no drive is being
// replaced (there is no rebuild to weigh; the sum would pass 100) or when
// more drives are replaced than F allows.
inline bool faultTolerancePercent(std::uint64_t tolerance, std::uint64_t replaced, double percent, double& weighed)
{
    if (tolerance == 0 || replaced == 0 || replaced > tolerance) {
        return false;
    }
    double const f = static_cast<double>(tolerance);
    weighed = 100.0 / f * static_cast<double>(tolerance - replaced) + percent / f;
    return true;
}

// The little-endian number of `width` bytes at `position` of the buffer;
// false, value 0, when it does not lie wholly inside it.
template <class T>
bool readAt(Common::copy_ptr<T> const& buffer, std::uint64_t position, unsigned width, std::uint64_t& value)
{
    value = 0;
    if (buffer.get() == nullptr) {
        return false;
    }
    return ReadStructureNumber(reinterpret_cast<unsigned char const*>(buffer.get()), buffer.byteSize(), position,
                               width, value);
}

inline Common::shared_ptr<Core::Device> controllerOf(Core::Device& device)
{
    return arrayControllerFinder(device.getDevicePtr());
}

// The array at or above the device (by type), or empty.
inline Common::shared_ptr<Core::Device> arrayOf(Core::Device& device)
{
    Core::DeviceFinder finder(device.getDevicePtr());
    finder.AddAttribute(Interface::MIRTMod::Device::ATTR_NAME_TYPE,
                        Interface::StorageMod::Array::ATTR_VALUE_TYPE_ARRAY);
    return finder.find(Core::DeviceFinder::UP);
}

// The device's attribute equals the text (false for an absent device).
inline bool attributeIs(Common::shared_ptr<Core::Device> const& device, std::string const& name,
                        std::string const& text)
{
    return device && device->hasAttributeAndIs(name, text);
}

inline bool attributeIsTrue(Common::shared_ptr<Core::Device> const& device, std::string const& name)
{
    return device && device->hasAttributeAndIsTrue(name);
}

} // namespace Operations::LogicalDriveInfo
