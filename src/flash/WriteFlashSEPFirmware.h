#pragma once

#include <string>

#include "common/SharedPtr.h"
#include "core/Device.h"
#include "flash/FlashProductInfo.h"

namespace Operations {

// Firmware flash of backplane processors (SEP). The product rules: which
// SEPs may be flashed, how, and whether they may be reset. None reports an
// error and none sends anything.
class WriteFlashSEPFirmware {
public:
    // The SEP's product id as SepUtils::getProductId gives it (its family's
    // id for a family member) when the product table has it; else
    // PRODUCT_ID_GENERIC_SEP while flashing SEPs of other products is
    // allowed (GlobalCapabilityMaskClass::m_EnableAnySEPFlash); else the
    // product id unchanged (the empty text without one).
    static std::string getFlashProductID(Common::shared_ptr<Core::Device> sep);

    // The SEP's flash product id is in the product table.
    static bool checkIsSEPModelRegisteredForFlashing(Common::shared_ptr<Core::Device> sep);

    // Copies the product table's record for the SEP's flash product id into
    // `info`; leaves `info` as it was when the table has none.
    void lookupFlashInfo(Common::shared_ptr<Core::Device> sep, FlashProductInfo& info) const;

    // The SEP runs at least its product's minimum revision: its
    // ATTR_NAME_FIRMWARE_REVISION read as a decimal number (0 without the
    // attribute or a leading number). True for a product without a minimum
    // row or with minimum 0.
    static bool checkSEPFWVersion(Common::shared_ptr<Core::Device> sep);

    // Registered, at its minimum revision, and its product flashes in mode
    // 0xEF (the only mode whose activation resets the SEP).
    static bool checkIsSEPModelResetable(Common::shared_ptr<Core::Device> sep);
};

} // namespace Operations
