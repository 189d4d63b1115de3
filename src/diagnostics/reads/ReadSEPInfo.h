#pragma once

#include <string>

#include "common/containers/SharedPtr.h"
#include "core/operations/DeviceOperation.h"
#include "storage/devices/enclosures/SEP.h"

namespace Operations {

// OPERATION_READ_SEP_INFO: reads what a backplane processor of one of the
// maker's families keeps about its hardware and publishes it on the SEP: the
// identity and last-failure log of its I/O module and first backplane (their
// sub-component NVRAM), or, for the Fentral expander, the expander chip's
// revision. A write (type 1, modifier 7), so re-enumeration never performs
// it. Keeps no state between performs.
class ReadSEPInfo : public Schema::VisitorSEP, public Core::DeviceOperation {
public:
    // The ten attribute names one sub-component's NVRAM fields go to, in the
    // parser's order.
    struct NVRAMNames {
        char const* boardSerialNumber;     // item 0Dh, sub-record 3Dh
        char const* serialNumber;          // item 0Eh
        char const* partNumber;            // item 0Fh, trimmed
        char const* sparePartNumber;       // item 11h, trimmed
        char const* systemSku;             // item 10h, trimmed
        char const* serviceInformation;    // item 04h byte 0, 2 hex digits
        char const* postInformation;       // item 04h byte 1, 2 hex digits
        char const* runtimeInformation;    // item 04h bytes 2-5 (LE), 8 hex digits
        char const* failureCode;           // item 04h bytes 6-11, 12 hex digits
        char const* failureDescription;    // item 04h bytes 12-31, at most 20 characters
    };
    static NVRAMNames const IO_MODULE_NAMES;
    static NVRAMNames const BACKPLANE_1_NAMES;

    static constexpr unsigned long NVRAM_IMAGE_SIZE = 256;

    ReadSEPInfo();
    ~ReadSEPInfo() override = default;

    // Fentral: the chip revision (READ BUFFER D0h): a failed command leaves
    // its failure in the result, and its failure record "HARDWARE_REVISIONS"
    // under "ATTR_NAME_DIAGNOSTIC_DATA" there; a descriptor id other than 11h fails with
    // ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DESCRIPTOR_ID; otherwise
    // ATTR_NAME_ASIC_REVISION "Rev " and a letter ('A' + the low byte).
    // Other families: the I/O module's NVRAM (component 20h) and then the
    // first backplane's (01h), as the family has them; always success.
    using Core::DeviceOperation::visit;
    Core::OperationReturn visit(Schema::SEP& sep) override;

    // Reads the 256-byte NVRAM image of `component` (no-cache) and parses
    // its first segment and, when that points below the image's end, a
    // second one. A failed read publishes nothing.
    static void PublishNVRAMData(Schema::SEP& sep, unsigned char component, NVRAMNames const& names);

    // Parses the segment of tagged items starting at `start` of the
    // `length`-byte image, publishing each field on `sep` as it is decoded.
    // Nothing outside the image is read: a text is cut at the image's end
    // and a hex field not wholly inside it is not published. Returns the
    // last next-segment pointer seen, or `length` when there was none.
    static unsigned long ReadNVRAMSegment(unsigned char const* image, unsigned long length, unsigned long start,
                                          Core::Device& sep, NVRAMNames const& names);

    std::string nameImpl() const override;
    int eTypeImpl() const override;
    // Allowed for a SEP whose family (SepUtils::getProductId) is one of the
    // nine; otherwise (or without a product id) NOT_APPLICABLE.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
