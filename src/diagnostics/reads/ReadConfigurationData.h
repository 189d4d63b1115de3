#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "command/controller/BMICDevice.h"
#include "common/containers/SharedPtr.h"
#include "core/attributes/AttributeComposite.h"
#include "core/operations/DeviceOperation.h"
#include "storage/devices/controllers/ArrayController.h"

namespace Operations {

// OPERATION_READ_CONFIGURATION_DATA: reads the configuration metadata a
// controller keeps in the reserved-information-sector region of each present
// drive (SCSI READ through the controller), groups the drives whose images
// are identical and returns, under "ATTR_NAME_DIAGNOSTIC_DATA" in the
// result, a CREATED_BY_DATA structure (each drive's 16-byte controller
// creation id) and one CONFIGURATION_DATA structure per distinct image. A
// read (type 0) with modifier 0: performed only by name. Keeps no state
// between performs.
class ReadConfigurationData : public Schema::VisitorArrayController,
                              public Core::DeviceOperation,
                              public Core::AttributeCompositePublisher {
public:
    // Where the creation id lies in an image, and the smallest image read.
    static constexpr std::size_t CREATION_ID_OFFSET = 4192;
    static constexpr std::size_t CREATION_ID_LENGTH = 16;
    static constexpr std::uint64_t MIN_IMAGE_BYTES = CREATION_ID_OFFSET + CREATION_ID_LENGTH;
    // The structure of an image, and of a drive's record of a read that
    // failed (PhysicalDrive::readFailures).
    static constexpr char SECTION[] = "CONFIGURATION_DATA";

    ReadConfigurationData();
    ~ReadConfigurationData() override = default;

    using Core::DeviceOperation::visit;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

    // The work of the visit. A failed Identify Controller leaves its failure
    // in the result and no tree; a failed logical-drive command leaves its
    // failure beside a complete tree. A logical drive under rapid parity
    // initialisation stops every drive read (root and an empty
    // CREATED_BY_DATA). A drive missing from the tree, not supported by the
    // controller (bXRBSupport not 0) or whose region is 0 bytes, under
    // MIN_IMAGE_BYTES or over 16 MiB is listed under the empty image; a
    // failed read, a failed Identify Physical Drive (which says where the
    // region lies: its metadata went unread, never empty) or a first block
    // without a signature character drops the drive. A failed read or
    // identify stays on the drive (PhysicalDrive::readFailures, as
    // CONFIGURATION_DATA, the identify's status fields for it) for its dump;
    // when no drive gave an image and some failed so, a CONFIGURATION_DATA
    // failure record stands in the images' place: "wDeviceNumber" (those
    // drives) and "sNotRead" (that their sections give the failures).
    Core::OperationReturn visit(Core::Device& device, BMICDevice& bmic);

    // The signature an image carries: "KVSD_RIS" at bytes 8-15 or 16-23,
    // "BRISLO" at 1-6, "TAMBRIK" at 1-7; empty for none or an image of 20
    // bytes or less.
    static std::string signatureOf(std::vector<std::uint8_t> const& image);

    std::string nameImpl() const override;
    int eTypeImpl() const override;
    // FilterOFAStatus first (its answer taken whole); then refused as
    // NOT_APPLICABLE for the XRB Belsko family, allowed for a non-zero
    // ATTR_NAME_PHYSICAL_DRIVE_COUNT, refused as PHYSICAL_DRIVE_COUNT_ZERO for
    // 0 and NOT_APPLICABLE without the attribute.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
