/*
 * Builds the root of a device tree, gives it its identity and version attributes, and hands out
 * owning handles to it. The identity set at construction is the text that toStringImpl returns,
 * operator== compares and a copy keeps. cloneImpl depends on getDevicePtr, which creates the owner
 * of a new root on the first call and shares it afterwards.
 */
#include "core/tree/ModRoot.h"

#include <atomic>
#include <cstdio>

#include "core/MIRTMod.h"

namespace Schema {

namespace MIRT = Interface::MIRTMod;

ModRoot::ModRoot()
{
    static std::atomic<unsigned int> instances{0};
    // fetch_add returns the value before the increment, so the first root is "MR:0" and roots
    // built on several threads get different numbers.
    m_identity = "MR:" + std::to_string(instances.fetch_add(1));

    char version[64];
    std::snprintf(version, sizeof version, "%u.%u.%u.%u %s", MIRT::VersionMajor() & 0xFFu,
                  MIRT::VersionMinor() & 0xFFu, MIRT::VersionBuild() & 0xFFu, MIRT::VersionInternal() & 0xFFu,
                  MIRT::BuildDate());

    Publish(*this, Core::Attribute(MIRT::Device::ATTR_NAME_TYPE,
                                   Core::AttributeValue(MIRT::ModRoot::ATTR_VALUE_TYPE_MOD_ROOT)));
    Publish(*this, Core::Attribute(MIRT::Device::ATTR_NAME_UNIQUE_ID, Core::AttributeValue(m_identity)));
    Publish(*this, Core::Attribute(MIRT::ModRoot::ATTR_NAME_MIRTMOD_VERSION,
                                   Core::AttributeValue(std::string(version))));
}

// The self-reference base is built empty, not copied, so the copy has no owner yet. The instance
// counter is not raised.
ModRoot::ModRoot(ModRoot const& other)
    : CloneableInherit(other), DeviceOperationRegistry<ModRoot>(), std::enable_shared_from_this<ModRoot>(),
      m_identity(other.m_identity)
{
}

Core::Device::DevicePtr ModRoot::getDevicePtr() const
{
    std::weak_ptr<ModRoot const> const self = weak_from_this();
    std::shared_ptr<ModRoot const> owner = self.lock();
    if (!owner) {
        // An expired weak pointer still orders differently from an empty one, which tells a dying
        // root from one that never had an owner.
        bool const everOwned = self.owner_before(std::weak_ptr<ModRoot const>()) ||
                               std::weak_ptr<ModRoot const>().owner_before(self);
        if (everOwned) {
            // The last handle is gone and the root is being destroyed.
            return DevicePtr();
        }
        // The first handle becomes the root's first owner.
        owner = std::shared_ptr<ModRoot>(const_cast<ModRoot*>(this));
    }
    return DevicePtr(std::const_pointer_cast<Core::Device>(std::shared_ptr<Core::Device const>(owner)));
}

std::string ModRoot::toStringImpl() const
{
    return m_identity;
}

Core::Device::DevicePtr ModRoot::cloneImpl() const
{
    return (new ModRoot(*this))->getDevicePtr();
}

bool ModRoot::operator==(Core::Device const& other) const
{
    ModRoot const* root = dynamic_cast<ModRoot const*>(&other);
    return root != nullptr && root->m_identity == m_identity;
}

Core::OperationReturn ModRoot::performImpl(Core::VisitorDevice& visitor)
{
    Core::OperationReturn result(MIRT::OperationReturn::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
    // A visitor that does not know this type leaves the result at NOT_REACHABLE.
    if (VisitorModRoot* own = dynamic_cast<VisitorModRoot*>(&visitor)) {
        result = own->visit(*this);
    }
    return result;
}

} // namespace Schema
