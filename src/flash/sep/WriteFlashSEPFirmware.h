#pragma once

#include <cstdint>
#include <string>

#include "command/controller/BMICDevice.h"
#include "command/scsi/SCSIDevice.h"
#include "common/containers/SharedPtr.h"
#include "core/operations/Capability.h"
#include "core/operations/DeviceOperation.h"
#include "core/tree/Device.h"
#include "flash/download/ImageView.h"
#include "flash/sep/FlashProductInfo.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/controllers/HostBusAdapter.h"
#include "storage/devices/enclosures/SEP.h"

namespace Operations {

// Firmware flash of backplane processors (SEP): performed on an array
// controller or host bus adapter it flashes the SEPs below it chosen by
// product id or unique id, one after another or in parallel batches, resets
// them and waits for them to come back; performed on one SEP it flashes that
// SEP alone. Never attached by the tool.
//
// The image is ATTR_NAME_BUFFER_ADDRESS (a Flash::ImageView) with
// ATTR_NAME_BUFFER_SIZE; on one SEP it may instead be read from
// ATTR_NAME_FIRMWARE_FILE_NAME. An image the product's download cannot take
// whole (S-record text that does not parse to its end) is refused before
// anything is sent. Behind a controller its background activity is paused
// (98h) around the flash and resumed (99h) after; behind an adapter each
// job pauses its SEP's activity itself.
class WriteFlashSEPFirmware : public Schema::VisitorArrayController,
                              public Schema::VisitorSEP,
                              public Schema::VisitorHostBusAdapter,
                              public Core::DeviceOperation,
                              public Core::CapabilityPublisher {
public:
    WriteFlashSEPFirmware();
    ~WriteFlashSEPFirmware() override = default;

    using Core::VisitorDevice::visit;

    // The flash of the chosen SEPs below the controller (pause and resume
    // through it, rescan after the reset, pings) or adapter.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::SEP& sep) override;
    Core::OperationReturn visit(Schema::HostBusAdapter& adapter) override;
    // One SEP with the image in memory.
    Core::OperationReturn visitOld(Schema::SEP& sep);

    // Product, unique ids, file, maximum parallel and flash type below a
    // controller or adapter, from the SEPs present; for a SEP the file and,
    // for four products, the reset and hot-plug options.
    Common::shared_ptr<Core::Capability> getCapabilityPtr(Common::shared_ptr<Core::Device> device) override;
    // Hangs the reset class and, behind a controller, the hot-plug class
    // below `node` for the products DOLMANT, DRENNIC, GRISTAN and SNORVA.
    void setFlashOption(Common::shared_ptr<Core::Capability> node, std::string productId, bool behindController);

    std::string nameImpl() const override;
    int eTypeImpl() const override;
    // Not applicable behind an adapter that is no CSMI adapter, without a
    // storage system or controller to reach, or on another device type;
    // behind a controller its online firmware activation and status; a SEP
    // not registered for flashing or below its product's minimum revision; a
    // controller or adapter with no flashable SEP; too old controller
    // firmware.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // The product rules (none sends anything or reports an error).
    static std::string getFlashProductID(Common::shared_ptr<Core::Device> sep);
    static bool checkIsSEPModelRegisteredForFlashing(Common::shared_ptr<Core::Device> sep);
    void lookupFlashInfo(Common::shared_ptr<Core::Device> sep, FlashProductInfo& info) const;
    static bool checkSEPFWVersion(Common::shared_ptr<Core::Device> sep);
    static bool checkIsSEPModelResetable(Common::shared_ptr<Core::Device> sep);

private:
    // The driver behind the controller and adapter visits: `bmic` takes the
    // pause and resume (none behind an adapter), `scsi` the rescan.
    Core::OperationReturn flashSEPs(Core::Device& target, BMICDevice* bmic, SCSIDevice& scsi);
    // One SEP whose image is known; `imageArgument` is named when the image
    // is refused.
    Core::OperationReturn flashOneSEP(Schema::SEP& sep, ::Flash::ImageView const& image, char const* imageArgument);
};

} // namespace Operations
