#include "flash/download/DeviceFlashCapability.h"

#include "core/MIRTModVocabulary.h"
#include "core/attributes/AttributePublisher.h"

namespace Flash {

namespace {

namespace Caps = Interface::MIRTMod::Capability;

void publishMaximum(CapabilityPtr const& node, std::string const& maximum)
{
    Core::AttributePublisher::Publish(*node, Core::Attribute(Caps::ATTR_NAME_MAXIMUM_VALUE, Core::AttributeValue(maximum)));
}

} // namespace

CapabilityPtr BufferAddressClass(char const* name)
{
    return NewSingleInstanceClass(name, Caps::ATTR_VALUE_INSTANCE_TYPE_NUMERIC, Caps::ATTR_VALUE_INSTANCE_RANGE_OPEN,
                                  Core::AttributeValue(""));
}

CapabilityPtr BufferSizeClass(char const* name, std::string const& maximum)
{
    CapabilityPtr const sizeClass = BufferAddressClass(name);
    publishMaximum(sizeClass, maximum);
    return sizeClass;
}

CapabilityPtr BufferIdClass(char const* name)
{
    CapabilityPtr const idClass =
        NewCapabilityClass(name, Caps::ATTR_VALUE_INSTANCE_TYPE_NUMERIC, Caps::ATTR_VALUE_INSTANCE_RANGE_OPEN);
    publishMaximum(idClass, "255");
    idClass->Subscribe(NewCapabilityInstance(Core::AttributeValue(std::uint8_t(0)), true, true));
    return idClass;
}

CapabilityPtr TransferSizeClass(std::string const& name, std::string const& maximum, std::uint32_t byDefault)
{
    CapabilityPtr const sizeClass =
        NewCapabilityClass(name.c_str(), Caps::ATTR_VALUE_INSTANCE_TYPE_NUMERIC, Caps::ATTR_VALUE_INSTANCE_RANGE_OPEN);
    publishMaximum(sizeClass, maximum);
    sizeClass->Subscribe(NewCapabilityInstance(Core::AttributeValue(byDefault), true, true));
    return sizeClass;
}

CapabilityPtr DownloadModeClass(DownloadModeTreeParts const& parts, std::span<DownloadMode const> modes)
{
    CapabilityPtr const modeClass =
        NewCapabilityClass(parts.modeName, parts.modeInstanceType, Caps::ATTR_VALUE_INSTANCE_RANGE_CLOSED);
    for (DownloadMode const& mode : modes) {
        CapabilityPtr const instance =
            NewCapabilityInstance(Core::AttributeValue(mode.value), mode.isDefault, mode.isDefault);
        if (mode.kind != DownloadMode::NO_DATA) {
            if (mode.kind == DownloadMode::SEGMENTED) {
                instance->Subscribe(parts.transferSize());
            }
            if (parts.bufferAddress) {
                instance->Subscribe(parts.bufferAddress);
            }
            instance->Subscribe(BufferSizeClass(parts.bufferSizeName, mode.kind == DownloadMode::SEGMENTED
                                                                          ? parts.segmentedMaximum
                                                                          : parts.wholeMaximum));
        }
        modeClass->Subscribe(instance);
    }
    return modeClass;
}

} // namespace Flash
