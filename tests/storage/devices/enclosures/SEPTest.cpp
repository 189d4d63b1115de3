/*
 * Checks what an SEP device derives from its raw inputs: a type byte, the product id and firmware
 * attributes, and the index text in its device info. Attributes are handed over through Receive()
 * before the zoning and product family questions are asked, since the answers depend on them.
 * Unknown or absent input is expected to give a plain default instead of an error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/SchemaTestDevices.h"
#include "storage/enclosure/SepUtils.h"
#include "storage/models/ProductIds.h"
#include "storage/models/ZoningProductIds.h"
#include "storage/vocabulary/SEPVocabulary.h"

namespace SEPTest {

namespace {

using namespace SchemaTest;
namespace SEPNames = Interface::StorageMod::SEP;

TEST(SEP, TypeByteNamesTheKindOfProcessor)
{
    // Types 1 to 4 have names of their own; 0 and values past the range, here 5 and 255, fall back
    // to SIMPLE.
    std::vector<std::pair<unsigned char, char const*>> const cases = {
        {0, "SIMPLE"},     {1, "DIRECT_SGPIO"}, {2, "SGPIO_OVER_SMP"}, {3, "SSP"},
        {4, "DIRECT_I2C"}, {5, "SIMPLE"},       {255, "SIMPLE"},
    };
    for (auto const& [type, suffix] : cases) {
        EXPECT_EQ(Schema::SEP::sepType(type), std::string("ATTR_VALUE_SEP_TYPE_") + suffix) << int(type);
    }
}

TEST(SEP, ZoningSupportNeedsTheProductAndAFirmwareRevision)
{
    struct Case {
        char const* productId; // null: no attribute
        char const* revision;  // null: no attribute
        bool staticZoning;
        bool sepZoning;
    };
    // The row using these first 11 characters expects no support, so the id must match in full.
    // The string has to outlive the table, which stores only its c_str() pointer.
    std::string const trimmedCantlor = std::string(PRODUCT_ID_CANTLOR).substr(0, 11);
    // Static zoning passes at 2.00 and fails at 1.98, while SEP zoning passes at 3.1 and fails at
    // 3.09. The revision is thus read as a decimal number: counted as minor versions, 1 would come
    // before 9. Text that does not start with a number, such as "v2.00", gives no support.
    std::vector<Case> const cases = {
        {PRODUCT_ID_CANTLOR, "2.00", true, false},
        {PRODUCT_ID_SKOLDER, "2.10", true, false},
        {PRODUCT_ID_CANTLOR, "1.98", false, false},
        {PRODUCT_ID_CANTLOR, nullptr, false, false},
        {nullptr, "5.00", false, false},
        {PRODUCT_ID_CANTLOR, "v2.00", false, false},
        {trimmedCantlor.c_str(), "2.00", false, false},
        {QV_PRODUCT_ID_GRISTAN15, "3.10", false, true},
        {QV_PRODUCT_ID_GRISTAN25, "3.1", false, true},
        {QV_PRODUCT_ID_GRISTAN30, "4", false, true},
        {QV_PRODUCT_ID_GRISTAN25, "3.09", false, false},
        {QV_PRODUCT_ID_GRISTAN30, "", false, false},
    };
    for (Case const& c : cases) {
        Schema::SEP sep(deviceInfo("sep", "1", ""), false, "");
        // A null skips Receive() altogether, which tests a missing attribute as distinct from an
        // empty one.
        if (c.productId != nullptr) {
            sep.Receive(Core::Attribute(SEPNames::ATTR_NAME_PRODUCT_ID, Core::AttributeValue(c.productId)));
        }
        if (c.revision != nullptr) {
            sep.Receive(Core::Attribute(SEPNames::ATTR_NAME_FIRMWARE_REVISION, Core::AttributeValue(c.revision)));
        }
        std::string const what = std::string(c.productId ? c.productId : "-") + " " + (c.revision ? c.revision : "-");
        EXPECT_EQ(sep.SupportsStaticZoningModes(), c.staticZoning) << what;
        EXPECT_EQ(sep.SupportSEPZoning(), c.sepZoning) << what;
    }
}

TEST(SEP, BmicIndexIsReadFromTheDeviceInfoEachTime)
{
    EXPECT_EQ(Schema::SEP(deviceInfo("sep", "300", ""), false, "").bmicIndex(), 300);
    EXPECT_EQ(Schema::SEP(deviceInfo("sep", "", ""), false, "").bmicIndex(), 0);
    // The index is kept to 16 bits, so 70000 wraps to 4464.
    EXPECT_EQ(Schema::Expander(deviceInfo("exp", "70000", "")).bmicIndex(), 70000 - 65536);
    // Parsing skips the leading blank and stops at the first character that is not a digit.
    EXPECT_EQ(Schema::ExternalArrayController(deviceInfo("ext", " 9x", "")).bmicIndex(), 9);
}

TEST(SEP, ZoningGristanIdsAreMembersOfTheGristanFamily)
{
    for (char const* id : {QV_PRODUCT_ID_GRISTAN15, QV_PRODUCT_ID_GRISTAN25, QV_PRODUCT_ID_GRISTAN30}) {
        DevicePtr sep(new Schema::SEP(deviceInfo("sep", "1", ""), false, ""));
        sep->Receive(Core::Attribute(SEPNames::ATTR_NAME_PRODUCT_ID, Core::AttributeValue(id)));
        // Three different zoning ids must all resolve to the one family id, so code that asks for
        // the family also covers the zoning models.
        EXPECT_EQ(SepUtils::getProductId(sep), PRODUCT_ID_GRISTAN) << id;
    }
}

} // namespace

}  // namespace SEPTest
