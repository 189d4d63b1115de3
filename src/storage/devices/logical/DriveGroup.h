#pragma once

#include <string>

#include "common/containers/CloneableInherit.h"
#include "common/containers/List.h"
#include "common/containers/SharedPtr.h"
#include "core/MIRTModVocabulary.h"
#include "core/tree/DeviceComposite.h"
#include "storage/devices/Visitor.h"

namespace Schema {

// The common body of the parity and mirror groups of a logical drive: one
// group of the drive's physical drives, known by its number below the drive
// and remembering its members' physical drive numbers in the order given.
// Class is the group class itself (ParityGroup or MirrorGroup); the type
// value, number attribute and identity fragment are its own.
template <class Class>
class DriveGroup : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, Class> {
public:
    using DevicePtr = Common::shared_ptr<Core::Device>;

    DriveGroup(DriveGroup const& other) = default;
    ~DriveGroup() override = default;

    // The members' physical drive numbers in the order given.
    Common::list<unsigned short> const& groupList() const { return m_drives; }

    // The parent's identity, the fragment and the number attribute's text
    // (the parent part is empty for a group not yet placed in a tree).
    std::string toStringImpl() const override
    {
        DevicePtr const owner = this->pParent();
        return (owner ? owner->toString() : std::string()) + m_fragment + this->getValueFor(m_numberName);
    }

    // Decided on attributes alone: the other device has this class's type
    // value, both have the number attribute and the two texts are equal. The
    // members play no part.
    bool operator==(Core::Device const& other) const override
    {
        return other.hasAttributeAndIs(Interface::MIRTMod::Device::ATTR_NAME_TYPE, m_type) &&
               this->hasAttribute(m_numberName) && other.hasAttribute(m_numberName) &&
               this->getValueFor(m_numberName) == other.getValueFor(m_numberName);
    }

    // Takes over the members of a rediscovered group of the same class;
    // anything else changes nothing.
    void UpdateWith(DevicePtr device) override
    {
        if (auto const* group = dynamic_cast<Class const*>(device.get())) {
            m_drives = group->groupList();
        }
    }

    Core::OperationReturn performImpl(Core::VisitorDevice& visitor) override
    {
        return dispatchVisit(visitor, static_cast<Class&>(*this));
    }

protected:
    // Publishes ATTR_NAME_TYPE = type, then numberName = the number ("%u").
    DriveGroup(unsigned char const& number, Common::list<unsigned short> const& drives, char const* type,
               char const* numberName, char const* fragment)
        : m_drives(drives), m_type(type), m_numberName(numberName), m_fragment(fragment)
    {
        this->Receive(Core::Attribute(Interface::MIRTMod::Device::ATTR_NAME_TYPE, Core::AttributeValue(type)));
        this->Receive(Core::Attribute(numberName, Core::AttributeValue(std::to_string(number))));
    }

private:
    Common::list<unsigned short> m_drives;
    char const* m_type;
    char const* m_numberName;
    char const* m_fragment;
};

} // namespace Schema
