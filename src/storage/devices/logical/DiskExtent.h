#pragma once

#include <cstdint>
#include <string>

#include "common/containers/CloneableInherit.h"
#include "common/containers/SharedPtr.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "core/tree/DeviceComposite.h"
#include "storage/devices/Visitor.h"

namespace Schema {

class DiskExtent;
using VisitorDiskExtent = Visitor<DiskExtent>;

// One extent (partition) of a storage volume as the operating system shows
// it; a child of its volume, identity "<volume's identity>,DE:<number>". A
// pure data node: it sends no commands and keeps nothing but attributes.
class DiskExtent : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, DiskExtent>,
                   public DeviceOperationRegistry<DiskExtent> {
public:
    // Publishes ATTR_NAME_TYPE, then the number, offset and size (unsigned
    // decimal), the name and mount point unchanged and the dynamic-disk flag
    // as its TRUE/FALSE value. Offset and size keep the caller's unit.
    DiskExtent(std::uint32_t const& number, std::uint64_t const& offset, std::uint64_t const& size,
               std::string const& name, std::string const& mountPoint, bool windowsDynamicDisk);
    DiskExtent(DiskExtent const& other) = default;
    ~DiskExtent() override = default;

    // The identity of the storage volume at or above the parent, then ",DE:"
    // and the number attribute's text. Without such a volume (an extent that
    // was never placed below one) the volume part is empty.
    std::string toStringImpl() const override;

    // Decided on attributes alone: the other device's type is the disk
    // extent's, both have a number attribute and the two texts are equal.
    // Offset, size, name and mount point play no part.
    bool operator==(Core::Device const& other) const override;

    Core::OperationReturn performImpl(Core::VisitorDevice& visitor) override;
};

} // namespace Schema
