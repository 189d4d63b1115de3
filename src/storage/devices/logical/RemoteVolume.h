#pragma once

#include <string>

#include "common/containers/CloneableInherit.h"
#include "common/containers/SharedPtr.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "core/tree/DeviceComposite.h"
#include "storage/devices/Visitor.h"

namespace Schema {

class RemoteVolume;
using VisitorRemoteVolume = Visitor<RemoteVolume>;

// A volume of an external storage controller seen through a local array
// controller. Its identity comes from two attributes that discovery writes
// before handing it over: "RV:", the volume unique identifier when present,
// then ",V:" and the volume number when present.
class RemoteVolume
    : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, RemoteVolume>,
      public DeviceOperationRegistry<RemoteVolume> {
public:
    // Publishes ATTR_NAME_TYPE only.
    RemoteVolume();
    RemoteVolume(RemoteVolume const& other) = default;
    ~RemoteVolume() override = default;

    std::string toStringImpl() const override;

    // Another RemoteVolume with the same identity text.
    bool operator==(Core::Device const& other) const override;

    Core::OperationReturn performImpl(Core::VisitorDevice& visitor) override;
};

} // namespace Schema
