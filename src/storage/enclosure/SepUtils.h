#pragma once

#include <string>

#include "common/containers/SharedPtr.h"
#include "core/tree/Device.h"

// The product lookup of backplane processors, expanders and enclosures.
class SepUtils {
public:
    SepUtils() = delete;

    // The product id that stands for the device's product family: for an
    // expander id ("IE " or "EE " first) below a controller of the XRB Belsko
    // firmware family, the internal or external expander family id; for an id
    // of the family table (compared whole, trailing blanks included), its
    // family's id; otherwise the device's own ATTR_NAME_PRODUCT_ID unchanged.
    // The empty text for a device without a product id or an empty pointer.
    // Only reads: the device's attributes and, for expander ids, its
    // ancestors' (each parent query takes the tree's lock). It takes no lock
    // of its own, so it may be called with or without the tree's lock held.
    static std::string getProductId(Common::shared_ptr<Core::Device> device);
};
