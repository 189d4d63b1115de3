/*
 * Reads a device's identify physical drive data once and turns its per-phy tables into child
 * devices. The four visit overloads differ only in the number they identify the device by; each
 * passes the same object as both tree device and command sender to the shared worker. A separate
 * filter searches the device tree for an array controller and answers "not applicable" when there
 * is none. The worker does not repeat that check.
 */
#include "storage/discovery/DiscoverPhy.h"

#include <algorithm>

#include "core/MIRTModVocabulary.h"
#include "core/tree/DeviceFinder.h"
#include "storage/devices/controllers/Phy.h"
#include "storage/vocabulary/PhyVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace Operations {

namespace {

namespace MIRT = Interface::MIRTMod;
namespace AC = Interface::StorageMod::ArrayController;
namespace PY = Interface::StorageMod::Phy;

using DevicePtr = Common::shared_ptr<Core::Device>;

constexpr unsigned char NOTHING_ATTACHED = 0xFF;
constexpr unsigned char DEVICE_TYPE_NVME = 9;
// The per-phy tables of the identify data hold this many entries.
constexpr unsigned PHY_TABLE_ENTRIES = sizeof(_PHYSICAL_DRIVE_STATUS::bPHYConnectedDeviceType);

class DiscoverPhyFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(DevicePtr device) const override
    {
        // The answer changes only when the upward search fails, so a null device gets the same
        // answer as one with a controller above it.
        Core::FilterReturn answer;
        if (!device) {
            return answer;
        }
        Core::DeviceFinder finder(device);
        finder.AddAttribute(MIRT::Device::ATTR_NAME_TYPE, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
        if (!finder.find(Core::DeviceFinder::UP)) {
            answer = MIRT::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
            answer.Comment("Parent controller not found - probably an HBA.");
        }
        return answer;
    }
};

} // namespace

std::string DiscoverPhy::nameImpl() const
{
    return Interface::StorageMod::PhysicalDrive::OPERATION_DISCOVER_PHYS;
}

Common::shared_ptr<Core::Filter> DiscoverPhy::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new DiscoverPhyFilter());
}

Core::OperationReturn DiscoverPhy::visit(Schema::Expander& expander)
{
    return discover(expander, expander, expander.bmicIndex());
}

Core::OperationReturn DiscoverPhy::visit(Schema::PhysicalDrive& drive)
{
    return discover(drive, drive, drive.physicalDriveNumber());
}

Core::OperationReturn DiscoverPhy::visit(Schema::TapeDrive& tape)
{
    return discover(tape, tape, tape.tapeDriveNumber());
}

Core::OperationReturn DiscoverPhy::visit(Schema::SEP& sep)
{
    return discover(sep, sep, sep.bmicIndex());
}

Core::OperationReturn DiscoverPhy::discover(Core::Device& device, BMICDevice& bmicDevice, unsigned short const& index)
{
    Schema::PhysicalDrive::IdentifyData data;
    Core::OperationReturn const result =
        Schema::PhysicalDrive::identifyPhysicalDrive(device.getDevicePtr(), bmicDevice, index, data);
    // A command that succeeds without giving data also ends here, so a successful result can come
    // with no phys.
    if (!result || data.get() == nullptr) {
        return result;
    }
    _PHYSICAL_DRIVE_STATUS const& identify = *data;
    // The device type is tested once because it decides how the rate codes of all its phys are
    // read.
    bool const nvme = identify.bDeviceType == DEVICE_TYPE_NVME;
    // A larger count would run past the per-phy tables.
    unsigned const count = std::min<unsigned>(identify.wPHYCount, PHY_TABLE_ENTRIES);
    // With 256 table entries, a reported count of 300 yields phys 0 to 255 and a count of 0 yields
    // none.
    for (unsigned n = 0; n < count; ++n) {
        auto* phy = new Schema::Phy(static_cast<unsigned short>(n));
        unsigned char const attached = identify.bPHYConnectedDeviceType[n];
        // Only FFh means an empty phy. Any other code, 0 included, takes the attached branch and
        // is published as the attached type.
        if (attached == NOTHING_ATTACHED) {
            publishNonEmpty(*phy, PY::ATTR_NAME_STATUS, PY::ATTR_VALUE_STATUS_DEVICE_NOT_ATTACHED);
        } else {
            publishNonEmpty(*phy, PY::ATTR_NAME_STATUS, PY::ATTR_VALUE_STATUS_OK);
            publishNonEmpty(*phy, PY::ATTR_NAME_NEGOTIATED_LINK_RATE,
                            Schema::PhysicalDrive::negotiatedLinkRate(identify.bNegotiatedLogicalLinkRate[n], nvme));
            publishNonEmpty(*phy, PY::ATTR_NAME_NEGOTIATED_PHYSICAL_LINK_RATE,
                            Schema::PhysicalDrive::negotiatedPhysicalLinkRate(identify.bNegotiatedPhysicalLinkRate[n], nvme));
            publishNonEmpty(*phy, PY::ATTR_NAME_MAXIMUM_LINK_RATE,
                            Schema::PhysicalDrive::maximumLinkRate(identify.bMaxLinkRate[n], nvme));
            publishNonEmpty(*phy, PY::ATTR_NAME_ATTACHED_DEVICE_TYPE, Core::AttributeValue(attached));
            publishNonEmpty(*phy, PY::ATTR_NAME_ATTACHED_BMIC_INDEX,
                            Core::AttributeValue(identify.wPHYToAttachedDeviceIndex[n]));
        }
        // The hand-over comes last in each pass, once all attributes are set; the pointer is not
        // used here afterwards.
        handOverChild(device, phy);
    }
    return result;
}

} // namespace Operations
