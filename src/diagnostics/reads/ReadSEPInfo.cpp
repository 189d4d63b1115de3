/*
 * Reads identity and service data from a storage enclosure processor and publishes it as
 * attributes on the SEP object. A fixed family table, looked up by product ID, drives both the
 * filter that admits a device and the visit that chooses what to read. A family yields either a
 * chip revision from one inquiry or the NVRAM images of its components. An image is parsed as a
 * chain of tagged items, in at most two segments, with bounds checked against the image size. The
 * same parser serves each component; the table of attribute names passed along decides where the
 * values land.
 */
#include "diagnostics/reads/ReadSEPInfo.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "command/enclosure/EnclosureVendorBuffers.h"
#include "command/sending/DeviceCommandReturn.h"
#include "common/text/Strings.h"
#include "common/text/lcngordr.h"
#include "core/MIRTModVocabulary.h"
#include "core/operations/Filter.h"
#include "core/operations/FilterReturn.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "diagnostics/frame/DumpTree.h"
#include "storage/enclosure/SepUtils.h"
#include "storage/vocabulary/SEPVocabulary.h"

namespace Operations {

namespace {

namespace DSEP = Interface::DiagnosticMod::SEP;
namespace SEPNames = Interface::StorageMod::SEP;
namespace MIRT = Interface::MIRTMod;
namespace Tree = Interface::DiagnosticMod::AttributeComposite;
using NodePtr = DumpTree::NodePtr;

// The SEP dump's section of the chip revision.
constexpr char HARDWARE_REVISIONS[] = "HARDWARE_REVISIONS";

// The first two select the component whose NVRAM is read; the third is the descriptor ID an
// inquiry answer must carry before its revision is believed.
constexpr unsigned char IO_MODULE = 0x20;
constexpr unsigned char BACKPLANE_1 = 0x01;
constexpr std::uint8_t ASIC_REVISION_DESCRIPTOR = 0x11;

// What a family keeps: the chip revision, or the NVRAM of which components.
struct Family {
    // `chipRevision` is tested first and ends the visit, so the two NVRAM flags matter only in
    // rows where it is false.
    char const* productId;
    bool chipRevision;
    bool ioModule;
    bool backplane1;
};
// A product ID missing here is turned down by the filter and gives an empty result in the visit,
// so a new family needs a row before anything else works for it.
Family const FAMILIES[] = {
    {SEPNames::ATTR_VALUE_PRODUCT_ID_FENTRAL, true, false, false}, {SEPNames::ATTR_VALUE_PRODUCT_ID_DOLMANT, false, true, true},
    {SEPNames::ATTR_VALUE_PRODUCT_ID_DRENNIC, false, true, true},  {SEPNames::ATTR_VALUE_PRODUCT_ID_MORLIND, false, true, true},
    {SEPNames::ATTR_VALUE_PRODUCT_ID_TEMBROS, false, true, true},  {SEPNames::ATTR_VALUE_PRODUCT_ID_ULMARCH, false, true, true},
    {SEPNames::ATTR_VALUE_PRODUCT_ID_PRUDLAN, false, true, true},  {SEPNames::ATTR_VALUE_PRODUCT_ID_CRAVISH, false, false, true},
    {SEPNames::ATTR_VALUE_PRODUCT_ID_HORBLIN, false, true, true},
};

// The whole ID must match, case included. The pointer leads into the static table, so it stays
// valid and must not be freed.
Family const* familyOf(std::string const& productId)
{
    for (Family const& family : FAMILIES) {
        if (productId == family.productId) {
            return &family;
        }
    }
    return nullptr;
}

void publishOnSEP(Core::Device& device, char const* name, std::string const& value)
{
    Core::AttributePublisher::Publish(device, Core::Attribute(name, Core::AttributeValue(value)));
}

// The characters from `at`, at most `count` and not past the image's end,
// up to the first NUL.
std::string textAt(unsigned char const* image, unsigned long length, unsigned long at, unsigned long count)
{
    // This test must come first: it keeps `length - at` below from wrapping around. With a length
    // of 100, 20 characters asked at 90 become 10.
    if (at >= length) {
        return {};
    }
    count = std::min(count, length - at);
    auto const* first = reinterpret_cast<char const*>(image + at);
    return std::string(first, std::find(first, first + count, '\0'));
}

// Upper-case hex of `count` bytes from `at` in stored order; empty when not
// wholly inside the image.
std::string hexAt(unsigned char const* image, unsigned long length, unsigned long at, unsigned long count)
{
    // Written as a subtraction so that a large `count` cannot overflow a sum. Unlike textAt, a
    // range that does not fit gives nothing at all, not a shortened text.
    if (at > length || count > length - at) {
        return {};
    }
    std::string hex;
    for (unsigned long i = 0; i < count; ++i) {
        // Two digits and the NUL. Bytes 0Ah FFh give "0AFF".
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", image[at + i]);
        hex += digits;
    }
    return hex;
}

// The log record (large item 04h) with its data at `data`.
void publishLogRecord(unsigned char const* image, unsigned long length, unsigned long data, Core::Device& sep,
                      ReadSEPInfo::NVRAMNames const& names)
{
    // Fixed layout from `data`: one service byte, one POST byte, four runtime bytes, six failure
    // code bytes and twenty characters of description. A hex field that does not fit in the image
    // is published as an empty text.
    publishOnSEP(sep, names.serviceInformation, hexAt(image, length, data, 1));
    publishOnSEP(sep, names.postInformation, hexAt(image, length, data + 1, 1));
    // The four runtime bytes are read directly, without hexAt's check, so the bound is tested
    // here. When they do not fit, this attribute is not published.
    if (data + 6 <= length) {
        char digits[9];
        // Shown as a number, not in stored order: bytes 78h 56h 34h 12h give "12345678". Nine
        // characters hold eight digits and the NUL.
        std::snprintf(digits, sizeof digits, "%08lX",
                      static_cast<unsigned long>(ReadLittleEndianBytes(image + data + 2, 4)));
        publishOnSEP(sep, names.runtimeInformation, digits);
    }
    publishOnSEP(sep, names.failureCode, hexAt(image, length, data + 6, 6));
    publishOnSEP(sep, names.failureDescription, textAt(image, length, data + 12, 20));
}

// The sub-records of large item 0Dh filling [data, end).
void publishSubRecords(unsigned char const* image, unsigned long data, unsigned long end, Core::Device& sep,
                       ReadSEPInfo::NVRAMNames const& names)
{
    constexpr unsigned char BOARD_SERIAL_NUMBER = 0x3D;
    unsigned long at = data;
    // A sub-record starts with a type byte and a two-byte little-endian length; fewer than three
    // bytes left cannot hold another.
    while (at + 3 <= end) {
        // The type is in the low six bits, so FDh and 3Dh both mean the board serial number.
        unsigned char const type = image[at] & 0x3F;
        unsigned long const count = ReadLittleEndianBytes(image + at + 1, 2);
        if (type == BOARD_SERIAL_NUMBER) {
            // `end` is passed as the image length, which keeps a wrong count from reading beyond
            // the enclosing item.
            publishOnSEP(sep, names.boardSerialNumber, textAt(image, end, at + 3, count));
        }
        // Moves on by at least the three header bytes, so a count of 0 cannot stall the loop.
        at += 3 + count;
    }
}

class ReadSEPInfoFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        Core::FilterReturn answer;
        // The order matters: the null test guards the attribute test, and the product ID is
        // fetched only when the attribute exists.
        if (!device || !device->hasAttribute(SEPNames::ATTR_NAME_PRODUCT_ID) ||
            familyOf(SepUtils::getProductId(device)) == nullptr) {
            answer = MIRT::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
        }
        return answer;
    }
};

} // namespace

// The initializers are positional and must follow the member order of NVRAMNames; a swapped pair
// would compile and publish values under the wrong names.
ReadSEPInfo::NVRAMNames const ReadSEPInfo::IO_MODULE_NAMES = {
    DSEP::ATTR_NAME_IO_MODULE_BOARD_SERIAL_NUMBER,       DSEP::ATTR_NAME_IO_MODULE_SERIAL_NUMBER,
    DSEP::ATTR_NAME_IO_MODULE_PART_NUMBER,               DSEP::ATTR_NAME_IO_MODULE_SPARE_PART_NUMBER,
    DSEP::ATTR_NAME_IO_MODULE_SYSTEM_SKU,                DSEP::ATTR_NAME_IO_MODULE_LOG_SERVICE_INFORMATION,
    DSEP::ATTR_NAME_IO_MODULE_LOG_POST_INFORMATION,      DSEP::ATTR_NAME_IO_MODULE_LOG_RUNTIME_INFORMATION,
    DSEP::ATTR_NAME_IO_MODULE_LOG_DIAGNOSTIC_FAILURE_CODE, DSEP::ATTR_NAME_IO_MODULE_LOG_DIAGNOSTIC_FAILURE_DESCRIPTION,
};

// Same order as IO_MODULE_NAMES, so that the one parser can fill either set.
ReadSEPInfo::NVRAMNames const ReadSEPInfo::BACKPLANE_1_NAMES = {
    DSEP::ATTR_NAME_BACKPLANE_1_BOARD_SERIAL_NUMBER,       DSEP::ATTR_NAME_BACKPLANE_1_SERIAL_NUMBER,
    DSEP::ATTR_NAME_BACKPLANE_1_PART_NUMBER,               DSEP::ATTR_NAME_BACKPLANE_1_SPARE_PART_NUMBER,
    DSEP::ATTR_NAME_BACKPLANE_1_SYSTEM_SKU,                DSEP::ATTR_NAME_BACKPLANE_1_LOG_SERVICE_INFORMATION,
    DSEP::ATTR_NAME_BACKPLANE_1_LOG_POST_INFORMATION,      DSEP::ATTR_NAME_BACKPLANE_1_LOG_RUNTIME_INFORMATION,
    DSEP::ATTR_NAME_BACKPLANE_1_LOG_DIAGNOSTIC_FAILURE_CODE,
    DSEP::ATTR_NAME_BACKPLANE_1_LOG_DIAGNOSTIC_FAILURE_DESCRIPTION,
};

ReadSEPInfo::ReadSEPInfo() : Core::DeviceOperation(TYPE_MODIFIER_DEFAULT) {}

// Walks the items from `start`, publishes the known ones and returns the offset the last pointer
// item gave, or `length` when there was none. It does not follow the pointer itself;
// PublishNVRAMData does.
unsigned long ReadSEPInfo::ReadNVRAMSegment(unsigned char const* image, unsigned long length, unsigned long start,
                                            Core::Device& sep, NVRAMNames const& names)
{
    constexpr unsigned SMALL_POINTER = 0x4;
    constexpr unsigned SMALL_END = 0xF;
    constexpr unsigned LARGE_LOG = 0x04;
    constexpr unsigned LARGE_SUB_RECORDS = 0x0D;
    constexpr unsigned LARGE_SERIAL_NUMBER = 0x0E;
    constexpr unsigned LARGE_PART_NUMBER = 0x0F;
    constexpr unsigned LARGE_SYSTEM_SKU = 0x10;
    constexpr unsigned LARGE_SPARE_PART_NUMBER = 0x11;

    // `length` stands for "no pointer", since no segment can start there.
    unsigned long pointer = length;
    unsigned long at = start;
    while (at < length) {
        unsigned char const tag = image[at];
        // Zero bytes between items are filler and skipped singly, so an area of zeros simply runs
        // to the end of the image.
        if (tag == 0) {
            ++at;
            continue;
        }
        if ((tag & 0x80) == 0) {
            // A small item packs its header in one byte: bit 7 clear, the name in bits 6 to 3, the
            // data length in bits 2 to 0. Tag 22h is thus name 4, the pointer, with two data
            // bytes.
            unsigned const name = (tag >> 3) & 0xF;
            unsigned long const count = tag & 0x7;
            unsigned long const data = at + 1;
            // The end item closes this segment whatever its length bits say; 78h and 79h both stop
            // here.
            if (name == SMALL_END) {
                break;
            }
            if (name == SMALL_POINTER && data + 2 <= length) {
                // Little-endian, so data bytes 00h 01h mean offset 256. A longer item adds the
                // upper 16 bits.
                pointer = ReadLittleEndianBytes(image + data, 2);
                if (count > 2 && data + 4 <= length) {
                    pointer |= static_cast<unsigned long>(ReadLittleEndianBytes(image + data + 2, 2)) << 16;
                }
            }
            at = data + count;
            continue;
        }
        // A large item needs its tag and two length bytes; a header cut off by the image's end
        // stops the walk, keeping what was published so far.
        if (at + 3 > length) {
            break;
        }
        // Bit 7 is set in a large tag and is no part of the name: 8Eh 0Ah 00h is item 0Eh, the
        // serial number, with ten data bytes, and the next item starts 13 bytes further on.
        unsigned const name = tag & 0x7F;
        unsigned long const count = ReadLittleEndianBytes(image + at + 1, 2);
        unsigned long const data = at + 3;
        switch (name) {
        case LARGE_LOG:
            publishLogRecord(image, length, data, sep, names);
            break;
        case LARGE_SUB_RECORDS:
            // The item's own length may reach past the image, so its end is clipped before the
            // sub-records are walked.
            publishSubRecords(image, data, std::min(data + count, length), sep, names);
            break;
        case LARGE_SERIAL_NUMBER:
            publishOnSEP(sep, names.serialNumber, textAt(image, length, data, count));
            break;
        case LARGE_PART_NUMBER:
            // Part number, SKU and spare part number are trimmed; the serial number above is
            // published as stored, up to its first NUL.
            publishOnSEP(sep, names.partNumber, Common::Trim(textAt(image, length, data, count)));
            break;
        case LARGE_SYSTEM_SKU:
            publishOnSEP(sep, names.systemSku, Common::Trim(textAt(image, length, data, count)));
            break;
        case LARGE_SPARE_PART_NUMBER:
            publishOnSEP(sep, names.sparePartNumber, Common::Trim(textAt(image, length, data, count)));
            break;
        // An unknown item is no error: its length is enough to step over it.
        default:
            break;
        }
        at = data + count;
    }
    return pointer;
}

void ReadSEPInfo::PublishNVRAMData(Schema::SEP& sep, unsigned char component, NVRAMNames const& names)
{
    // Starts as zeros, so a part the device does not fill reads as filler to the parser.
    unsigned char image[NVRAM_IMAGE_SIZE] = {};
    ReadSEPSubComponentNVRAM read(component, image, sizeof image);
    read.NoCache(true);
    SCSIDevice& scsi = sep;
    // A failed read publishes nothing for this component and does not show in the operation
    // result; the visit goes on with the next component.
    if (!read(scsi)) {
        return;
    }
    unsigned long const next = ReadNVRAMSegment(image, sizeof image, 0, sep, names);
    // Followed once only: a pointer found in the second segment is dropped, so segments pointing
    // at each other cannot loop. The test also rejects an offset outside the image and the "no
    // pointer" value.
    if (next < sizeof image) {
        ReadNVRAMSegment(image, sizeof image, next, sep, names);
    }
}

Core::OperationReturn ReadSEPInfo::visit(Schema::SEP& sep)
{
    Core::OperationReturn result;
    // A handle that does not own the SEP, for the family lookup during the visit.
    Common::shared_ptr<Core::Device> const self(static_cast<Core::Device*>(&sep), [](Core::Device*) {});
    Family const* const family = familyOf(SepUtils::getProductId(self));
    // Leaves with an empty result, without sending a command.
    if (family == nullptr) {
        return result;
    }
    if (family->chipRevision) {
        MANUFACTURING_DIAGNOSTIC_INQUIRY_ID record{};
        ReadExpanderAsicRevision read(record);
        SCSIDevice& scsi = sep;
        if (!DeviceCommandReturn::executeCommand(read, scsi, result)) {
            // The section the revision fills shows the failure instead.
            NodePtr const failures = DumpTree::newNode(Tree::ATTR_NAME_DIAGNOSTIC_DATA, DumpTree::AttributeMap());
            ReadDeviceDiagnosticInfo::CommandError(read, HARDWARE_REVISIONS, failures);
            result.Receive(Core::Attribute(Tree::ATTR_NAME_DIAGNOSTIC_DATA, Core::AttributeValue(failures)));
            return result;
        }
        // The command succeeded but answered with another descriptor, so the revision field cannot
        // be trusted. The result is replaced by a failure that carries its reason, and no revision
        // is published.
        if (record.bDescriptorId != ASIC_REVISION_DESCRIPTOR) {
            result = Core::OperationReturn(MIRT::OperationReturn::ATTR_VALUE_STATUS_FAILURE);
            Core::AttributePublisher::Publish(
                result, Core::Attribute(MIRT::OperationReturn::ATTR_NAME_OPERATION_FAILURE_REASON,
                                        Core::AttributeValue(DSEP::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DESCRIPTOR_ID)));
            return result;
        }
        std::uint32_t const revision = record.dwRevision;
        std::string text = "Rev ";
        // The low byte counts up from the letter A: 0 gives "Rev A" and 2 gives "Rev C". Higher
        // bytes of the revision are ignored.
        text += static_cast<char>(static_cast<unsigned char>(0x41 + (revision & 0xFF)));
        publishOnSEP(sep, DSEP::ATTR_NAME_ASIC_REVISION, text);
        return result;
    }
    // The two components are read independently, each into its own image and its own set of names.
    if (family->ioModule) {
        PublishNVRAMData(sep, IO_MODULE, IO_MODULE_NAMES);
    }
    if (family->backplane1) {
        PublishNVRAMData(sep, BACKPLANE_1, BACKPLANE_1_NAMES);
    }
    return result;
}

std::string ReadSEPInfo::nameImpl() const
{
    return DSEP::OPERATION_READ_SEP_INFO;
}

int ReadSEPInfo::eTypeImpl() const
{
    return OPERATION_TYPE_WRITE;
}

Common::shared_ptr<Core::Filter> ReadSEPInfo::pFilterImpl() const
{
    // Shares familyOf with the visit, so a device let through by the filter has a table row when
    // it is visited, as long as its product ID stays the same.
    return Common::shared_ptr<Core::Filter>(new ReadSEPInfoFilter());
}

} // namespace Operations
