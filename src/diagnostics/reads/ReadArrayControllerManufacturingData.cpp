/*
 * Fetches a controller's manufacturing record and publishes its fields as attributes. The
 * controller's format attribute is turned into a selector that serves twice: it goes out with the
 * command, and it then picks the routine that decodes the reply. Both routines read fixed offsets
 * from the command's buffer and write to the shared result. The filter limits the operation to
 * certain firmware families before the activation check is made.
 */
#include "diagnostics/reads/ReadArrayControllerManufacturingData.h"

#include <cstdio>
#include <string>

#include "command/controller/GetManufacturingData.h"
#include "command/sending/DeviceCommandReturn.h"
#include "common/text/Strings.h"
#include "core/MIRTModVocabulary.h"
#include "core/operations/Filter.h"
#include "core/operations/FilterReturn.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "storage/filters/FilterOFAStatus.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace Operations {

namespace {

namespace SM = Interface::StorageMod::ArrayController;
namespace DM = Interface::DiagnosticMod::ArrayController;
namespace Result = Interface::MIRTMod::OperationReturn;

constexpr std::uint8_t DEFAULT_FORMAT = 0;
constexpr std::uint8_t OEM1_FORMAT = 1;
// Is sent like the other selectors, but no decoder matches it, so visit ends in a failure even
// when the command succeeds.
constexpr std::uint8_t UNKNOWN_FORMAT = 0xFF;

// A field of the record: its offset and width.
struct Field {
    std::size_t offset;
    std::size_t width;
};

// The explicit width makes this copy take every byte, embedded NULs and padding included; trimming
// is left to the caller. The field must lie inside the record.
std::string bytesAt(unsigned char const* record, Field field)
{
    return std::string(reinterpret_cast<char const*>(record + field.offset), field.width);
}

void publish(Core::OperationReturn& result, char const* name, Core::AttributeValue const& value)
{
    Core::AttributePublisher::Publish(result, Core::Attribute(name, value));
}

// The fields follow each other without gaps: WWID in bytes 0 to 7, serial number 8 to 22, spare
// part number 23 to 37, log 38 to 49, board revision 50, part number 51 to 65.
void publishDefault(Core::OperationReturn& result, unsigned char const* record)
{
    std::string wwid;
    for (std::size_t i = 0; i < 8; ++i) {
        // Two digits and the terminating NUL. The record's bytes are unsigned, so each prints as
        // exactly two digits: 50h 0Ah becomes "500A".
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", record[i]);
        wwid += digits;
    }
    publish(result, DM::ATTR_NAME_MANUFACTURING_SERIAL_NUMBER, Core::AttributeValue(bytesAt(record, {8, 15})));
    publish(result, DM::ATTR_NAME_MANUFACTURING_WWID, Core::AttributeValue(wwid));
    publish(result, DM::ATTR_NAME_MANUFACTURING_SPARE_PART_NUMBER, Core::AttributeValue(bytesAt(record, {23, 15})));
    publish(result, DM::ATTR_NAME_MANUFACTURING_WELLNESS_LOG, Core::AttributeValue(bytesAt(record, {38, 12})));
    // The byte is converted as a number, not a character: 0Ah is published as "10".
    publish(result, DM::ATTR_NAME_MANUFACTURING_BOARD_REVISION, Core::AttributeValue(std::to_string(record[50])));
    publish(result, DM::ATTR_NAME_MANUFACTURING_PART_NUMBER, Core::AttributeValue(bytesAt(record, {51, 15})));
}

// The OEM1 text fields trimmed at the right.
struct OemField {
    char const* attribute;
    Field field;
};
// Each entry starts where the one before it ends, from byte 33 up to 184, so changing one width
// means moving the offsets after it.
OemField const oemTextFields[] = {
    {DM::ATTR_NAME_MANUFACTURING_1_CARD_NAME, {33, 96}},
    {DM::ATTR_NAME_MANUFACTURING_1_MANUFACTURER, {129, 8}},
    {DM::ATTR_NAME_MANUFACTURING_1_SERIAL_NUMBER, {137, 12}},
    {DM::ATTR_NAME_MANUFACTURING_1_PART_NUMBER, {149, 12}},
    {DM::ATTR_NAME_MANUFACTURING_1_MODEL, {161, 12}},
    {DM::ATTR_NAME_MANUFACTURING_1_CARD_SKU, {173, 12}},
};

void publishOem1(Core::OperationReturn& result, unsigned char const* record)
{
    // A nonzero first byte means no field is decoded; the result then keeps only what the
    // successful command left in it.
    if (record[0] != 0) {
        return;
    }
    // The WWID is already text in this layout, 32 characters from byte 1, so it needs no
    // hexadecimal conversion as in publishDefault.
    publish(result, DM::ATTR_NAME_MANUFACTURING_1_WWID,
            Core::AttributeValue(Common::TrimLeadingZeros(bytesAt(record, {1, 32}))));
    for (OemField const& text : oemTextFields) {
        publish(result, text.attribute, Core::AttributeValue(Common::TrimRight(bytesAt(record, text.field))));
    }
    // Low byte first: 40h 00h gives 64. The cast keeps the value a 16-bit number, since the shift
    // and the OR yield an int.
    auto const width = static_cast<std::uint16_t>(record[218] | (record[219] << 8));
    publish(result, DM::ATTR_NAME_MANUFACTURING_1_DATA_WIDTH, Core::AttributeValue(width));
}

// A controller without the format attribute falls through both tests, just like one with an
// unfamiliar value, and gets the unknown selector.
std::uint8_t formatOf(Core::Device const& controller)
{
    if (controller.hasAttributeAndIs(SM::ATTR_NAME_CONTROLLER_MANUFACTURING_DATA_FORMAT,
                                     SM::ATTR_VALUE_CONTROLLER_MANUFACTURING_DATA_FORMAT_DEFAULT)) {
        return DEFAULT_FORMAT;
    }
    if (controller.hasAttributeAndIs(SM::ATTR_NAME_CONTROLLER_MANUFACTURING_DATA_FORMAT,
                                     SM::ATTR_VALUE_CONTROLLER_MANUFACTURING_DATA_FORMAT_OEM1)) {
        return OEM1_FORMAT;
    }
    return UNKNOWN_FORMAT;
}

class WriteReadArrayControllerManufacturingDataFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        std::string const family = device ? device->getValueFor(SM::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY) : "";
        // The family is tested first, so an unsupported controller is refused for its missing
        // feature whatever its activation state.
        if (family != SM::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL &&
            family != SM::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OEM1 &&
            family != SM::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OBRANTE) {
            Core::FilterReturn refused;
            refused = Interface::DiagnosticMod::UnavailableOperationReason::
                ATTR_VALUE_UNAVAILABLE_REASON_FEATURE_NOT_SUPPORTED;
            return refused;
        }
        return FilterOFAStatus(0).applyImpl(device);
    }
};

} // namespace

ReadArrayControllerManufacturingData::ReadArrayControllerManufacturingData()
    : Core::DeviceOperation(TYPE_MODIFIER_ON_REQUEST)
{
}

Core::OperationReturn ReadArrayControllerManufacturingData::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    std::uint8_t const format = formatOf(controller);
    // The command owns the buffer that the record pointer below looks into, so it has to live
    // until the fields are published.
    GetManufacturingData command(format);
    BMICDevice& bmic = controller;
    // A failed command returns before the buffer is read, and its failure details take precedence
    // over the unknown-format failure.
    if (!DeviceCommandReturn::executeCommand(command, bmic, result)) {
        return result;
    }
    auto const* const record = reinterpret_cast<unsigned char const*>(command.buffer().get());
    if (format == DEFAULT_FORMAT) {
        publishDefault(result, record);
    } else if (format == OEM1_FORMAT) {
        publishOem1(result, record);
    } else {
        // Replaces the whole result, so nothing from the successful command remains beside the
        // failure status.
        result = Core::OperationReturn(Result::ATTR_VALUE_STATUS_FAILURE);
    }
    return result;
}

Common::shared_ptr<Core::Capability> ReadArrayControllerManufacturingData::getCapabilityPtr(
    Common::shared_ptr<Core::Device>)
{
    return Common::shared_ptr<Core::Capability>(new Core::Capability());
}

std::string ReadArrayControllerManufacturingData::nameImpl() const
{
    return DM::OPERATION_READ_ARRAY_CONTROLLER_MANUFACTURING_DATA;
}

int ReadArrayControllerManufacturingData::eTypeImpl() const
{
    return OPERATION_TYPE_READ;
}

Common::shared_ptr<Core::Filter> ReadArrayControllerManufacturingData::pFilterImpl() const
{
    // The filter holds no state, so a new one can be handed out on each call; the returned pointer
    // owns it.
    return Common::shared_ptr<Core::Filter>(new WriteReadArrayControllerManufacturingDataFilter());
}

} // namespace Operations
