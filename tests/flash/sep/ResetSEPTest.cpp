// Resetting a backplane processor (SEP) to activate deferred firmware: the
// one WRITE BUFFER mode 0Fh it sends, and its filter over the storage
// system, the SEP's product and revision and the controller's firmware.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/operations/FilterReturn.h"
#include "flash/SEPFlashFixture.h"
#include "flash/sep/WriteResetSEP.h"
#include "storage/devices/controllers/FailedArrayController.h"
#include "storage/models/ProductIds.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace ResetSEPTest {

namespace {

using namespace FlashTest;
namespace Names = Interface::FlashMod::SEP;
namespace AC = Interface::StorageMod::ArrayController;

constexpr char const* OPERATION = Names::OPERATION_WRITE_RESET_SEP;
constexpr char UPGRADE[] = "ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE";
constexpr char CANNOT_RESET[] = "ATTR_VALUE_UNAVAILABLE_REASON_SEP_CANNOT_BE_RESET";

// Places SEPs below the simulated controller and varies the three controller attributes the filter
// reads.
class ResetSEP : public SEPFlashFixture {
protected:
    // The controller's name, family and version (null: absent).
    void firmware(char const* name, char const* family, char const* version)
    {
        set(AC::ATTR_NAME_CONTROLLER_NAME, name);
        set(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, family);
        // Cleared first so that a null version really means an absent one, even when an earlier
        // row has set it.
        controller->Clear(AC::ATTR_NAME_FIRMWARE_VERSION);
        if (version != nullptr) {
            set(AC::ATTR_NAME_FIRMWARE_VERSION, version);
        }
    }
};

TEST_F(ResetSEP, SendsOneActivationWithoutData)
{
    firmware(AC::ATTR_VALUE_CONTROLLER_NAME_TIRNAK, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TREVASK, "1.94");
    DevicePtr const sep = place({SepUnit(20)}).front();
    OperationPtr const operation = attachTo<Schema::SEP>(sep, SEP_TYPE, OPERATION);
    // The first command is answered with a unit attention (sense key 6, ASC 29h), so the operation
    // has to send the activation again to succeed.
    enclosure(0).QueueReply(Sim::CheckCondition(Sim::FixedSense(0x06, 0x29, 0x00)));
    Core::OperationReturn const result = performOn(sep, operation);
    EXPECT_EQ(StatusOf(result), "ATTR_VALUE_STATUS_SUCCESS");
    ASSERT_EQ(enclosure(0).Commands().size(), 2u) << "repeated once after the unit attention";
    EXPECT_EQ(CommandTest::Hex(enclosure(0).Commands()[1].cdb), "3B 0F 00 00 00 00 00 00 00 00");
    // Mode 0Fh carries no image, hence zero offset and length and no data phase.
    EXPECT_EQ(enclosure(0).Commands()[1].direction, Sim::DataDirection::None);
    EXPECT_TRUE(identified().empty()) << "the reset does not look for the SEP";

    // A flash error, unlike the unit attention before it, must come back to the caller as a status
    // of its own.
    enclosure(0).QueueReply(FlashErrorReply(1));
    EXPECT_EQ(StatusOf(performOn(sep, operation)), "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR");
}

TEST_F(ResetSEP, FilterTable)
{
    // The version limit depends on the controller: 1.94 passes and 1.93 does not for the first
    // family, another passes at 1.50, and a missing version is accepted for one family and refused
    // for another. In the last row both the SEP and the firmware would be refused, and the SEP's
    // reason is the one returned.
    struct Case {
        char const* what;
        char const* name;
        char const* family;
        char const* version;
        std::string product;
        char const* revision;
        char const* refusal;
    } const cases[] = {
        {"TIRNAK at 1.94", AC::ATTR_VALUE_CONTROLLER_NAME_TIRNAK, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TREVASK,
         "1.94", PRODUCT_ID_GRISTAN, "1.2", ""},
        {"TIRNAK at 1.93", AC::ATTR_VALUE_CONTROLLER_NAME_TIRNAK, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TREVASK,
         "1.93", PRODUCT_ID_GRISTAN, "1.2", UPGRADE},
        {"PLINDOR without a version", AC::ATTR_VALUE_CONTROLLER_NAME_TIRNAK,
         AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PLINDOR, nullptr, PRODUCT_ID_GRISTAN, "1.2", ""},
        {"FLENDRO without a version", AC::ATTR_VALUE_CONTROLLER_NAME_TIRNAK,
         AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FLENDRO, nullptr, PRODUCT_ID_GRISTAN, "1.2", UPGRADE},
        {"a low name with a passing family", AC::ATTR_VALUE_CONTROLLER_NAME_TIRNAK,
         AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MARNOX, "1.50", PRODUCT_ID_GRISTAN, "1.2", ""},
        {"a mode 7 product", AC::ATTR_VALUE_CONTROLLER_NAME_TIRNAK, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PLINDOR,
         "9", PRODUCT_ID_PRONKEL, "1.0", CANNOT_RESET},
        {"below the product's minimum", AC::ATTR_VALUE_CONTROLLER_NAME_TIRNAK,
         AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PLINDOR, "9", PRODUCT_ID_GRISTAN, "1.1", CANNOT_RESET},
        {"the SEP test comes first", AC::ATTR_VALUE_CONTROLLER_NAME_TIRNAK,
         AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TREVASK, "1.0", PRODUCT_ID_PRONKEL, "1.0", CANNOT_RESET},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        firmware(c.name, c.family, c.version);
        DevicePtr const sep = place({SepUnit(20, c.product, c.revision)}).front();
        EXPECT_EQ(refusalOn<Schema::SEP>(sep, SEP_TYPE, OPERATION), c.refusal);
        // Takes the SEP out of the tree again, so that the next row starts with its own SEP alone.
        controller->clear(sep);
    }

    // A device that is no SEP passes once the storage system's tests pass.
    firmware(AC::ATTR_VALUE_CONTROLLER_NAME_TIRNAK, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TREVASK, "1.0");
    Operations::WriteResetSEP const reset;
    // The filter is applied to the controller itself. Version 1.0 would refuse a SEP here, so
    // passing shows that the firmware limit is not applied to a device of another type.
    EXPECT_TRUE(reset.pFilter()->applyImpl(controller).isAllowed());
    set(AC::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_NOT_OK);
    // The storage system's own status is still tested for such a device, and its reason is passed
    // on.
    EXPECT_EQ(reset.pFilter()->applyImpl(controller).getValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK");
    // Without a storage system, or below a failed controller with no
    // controller below it, there is nothing to reach.
    DevicePtr const failed(new Schema::FailedArrayController("9"));
    // The failed controller is put into the tree, so the SEP below it does have a parent; what it
    // lacks is a working controller to send through.
    root->receive(failed);
    DevicePtr const belowFailed(new Schema::SEP("", false, ""));
    failed->receive(belowFailed);
    // The first SEP has no parent at all and the second sits below the failed controller. Both get
    // the same answer, not applicable, rather than an error about firmware.
    for (DevicePtr const& away : {DevicePtr(new Schema::SEP("", false, "")), belowFailed}) {
        Core::FilterReturn const answer = reset.pFilter()->applyImpl(away);
        EXPECT_FALSE(answer.isAllowed());
        EXPECT_EQ(answer.getValueFor("ATTR_NAME_UNAVAILABLE_REASON"), "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    }
}

TEST_F(ResetSEP, BehindAnAdapterOnlyTheSepDecides)
{
    // No controller name, family or version is set up for this SEP, so a firmware rule applied by
    // mistake would show as an upgrade reason.
    DevicePtr const sep = adapterSep(std::make_shared<Sim::Enclosure>(), false);
    setOn(sep, "ATTR_NAME_PRODUCT_ID", PRODUCT_ID_GRISTAN);
    setOn(sep, "ATTR_NAME_FIRMWARE_REVISION", "1.2");
    EXPECT_EQ(refusalOn<Schema::SEP>(sep, SEP_TYPE, OPERATION), "");
    // The same product and limit as below a controller: 1.2 passes and 1.1 is refused.
    setOn(sep, "ATTR_NAME_FIRMWARE_REVISION", "1.1");
    EXPECT_EQ(refusalOn<Schema::SEP>(sep, SEP_TYPE, OPERATION), CANNOT_RESET);
}

} // namespace

}  // namespace ResetSEPTest
