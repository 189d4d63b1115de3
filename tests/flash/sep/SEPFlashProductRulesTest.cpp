// The backplane-processor (SEP) flash product rules: the shipped tables
// checked against the spread of their columns, the flash product id with
// and without flashing of products outside the table, the minimum
// revisions, resettable products and the reset-after-flash rule.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>

#include "common/containers/List.h"
#include "core/MIRTModVocabulary.h"
#include "core/tree/ModRoot.h"
#include "flash/FlashModVocabulary.h"
#include "flash/sep/FlashProductInfo.h"
#include "flash/sep/WriteFlashSEPFirmware.h"
#include "storage/operations/GlobalCapabilityMaskClass.h"
#include "storage/devices/enclosures/SEP.h"
#include "storage/models/FlashProductIds.h"
#include "storage/models/ProductIds.h"
#include "storage/vocabulary/SEPVocabulary.h"
#include "storage/models/ZoningProductIds.h"
#include "sysmod/CommandTestSupport.h"

namespace {

using DevicePtr = Common::shared_ptr<Core::Device>;
using Rules = Operations::WriteFlashSEPFirmware;
namespace SEPNames = Interface::StorageMod::SEP;
namespace Result = Interface::MIRTMod::OperationReturn;

constexpr char FLASH_ERROR[] = "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR";
constexpr char OTHER_PRODUCT[] = "Unlisted BP     ";

// Restores the switch for flashing products outside the table.
class AnySEPFlash {
public:
    explicit AnySEPFlash(bool on) : m_saved(Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableAnySEPFlash)
    {
        Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableAnySEPFlash = on;
    }
    ~AnySEPFlash() { Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableAnySEPFlash = m_saved; }

private:
    bool m_saved;
};

// A SEP with the product id and, unless null, the firmware revision.
DevicePtr sepOf(std::string const& product, char const* revision = nullptr)
{
    DevicePtr const sep(new Schema::SEP(
        CommandTest::DeviceInfo({"/dev/tlrix/c0d0", 0, "CISS:0000000000004001", "CISS:0000000000000000", "SEP"}),
        false, ""));
    sep->Receive(Core::Attribute(SEPNames::ATTR_NAME_PRODUCT_ID, Core::AttributeValue(product)));
    if (revision != nullptr) {
        sep->Receive(Core::Attribute(SEPNames::ATTR_NAME_FIRMWARE_REVISION, Core::AttributeValue(std::string(revision))));
    }
    return sep;
}

TEST(SEPFlashProducts, TablesHaveTheShippedColumnSpread)
{
    auto const& products = FlashProductInfoTable();
    auto const& minimums = FirmwareVersionTable();
    ASSERT_EQ(products.size(), 34u);
    ASSERT_EQ(minimums.size(), 33u);

    // (mode, chunk, wait, reset after error, ordering) -> rows.
    std::map<std::tuple<int, unsigned, unsigned, int, int>, int> spread;
    std::map<int, int> modes, waits, errors, orderings;
    std::map<float, int> revisions;
    int raw = 0;
    for (auto const& [id, info] : products) {
        ++modes[info.flashMode];
        if (info.flashMode == FLASH_MODE_DEFER_THEN_ACTIVATE) {
            EXPECT_EQ(info.chunkSize, 0u) << id;
            ++waits[static_cast<int>(info.resetWaitMs)];
            ++errors[info.resetAfterError];
            ++orderings[info.ordering];
        } else {
            EXPECT_EQ(info.resetWaitMs, 0u) << id;
            EXPECT_EQ(info.resetAfterError, 0) << id;
        }
        ++spread[{info.flashMode, info.chunkSize, info.resetWaitMs, info.resetAfterError, info.ordering}];
        raw += isRawImageProduct(id) ? 1 : 0;
        EXPECT_TRUE(id.size() == 16 || id.size() == 10) << "'" << id << "'";
        if (id != PRODUCT_ID_GENERIC_SEP) {
            ASSERT_NE(minimums.find(id), minimums.end()) << id;
            ++revisions[minimums.find(id)->second];
        }
    }
    EXPECT_EQ(modes, (std::map<int, int>{{0x07, 1}, {0x0E, 4}, {0xEF, 29}}));
    EXPECT_EQ((spread[{0x07, 0, 0, 0, 1}]), 1);
    EXPECT_EQ((spread[{0x0E, 4096, 0, 0, 1}]) + (spread[{0x0E, 4096, 0, 0, 255}]), 3);
    EXPECT_EQ((spread[{0x0E, 256, 0, 0, 1}]) + (spread[{0x0E, 256, 0, 0, 255}]), 1);
    EXPECT_EQ((spread[{0x0E, 4096, 0, 0, 1}]) + (spread[{0x0E, 256, 0, 0, 1}]), 1) << "one mode 0Eh row keeps its order";
    EXPECT_EQ(waits, (std::map<int, int>{{135000, 27}, {255000, 1}, {375000, 1}}));
    EXPECT_EQ(errors, (std::map<int, int>{{0, 16}, {1, 13}}));
    EXPECT_EQ(orderings, (std::map<int, int>{{1, 5}, {255, 24}}));
    EXPECT_EQ(revisions, (std::map<float, int>{{0.0f, 1}, {0.01f, 5}, {0.02f, 23}, {1.0f, 1}, {1.2f, 3}}));
    EXPECT_EQ(raw, 24);
    EXPECT_EQ(products.find(PRODUCT_ID_GENERIC_SEP)->second,
              (FlashProductInfo{FLASH_MODE_DEFER_THEN_ACTIVATE, 0, 135000, 0, 255}));
    EXPECT_FALSE(isRawImageProduct(PRODUCT_ID_GENERIC_SEP));
    for (char const* named : {PRODUCT_ID_GRISTAN, PRODUCT_ID_CANTLOR, PRODUCT_ID_SKOLDER, PRODUCT_ID_DOLMANT,
                              PRODUCT_ID_DRENNIC, PRODUCT_ID_SNORVA, PRODUCT_ID_GALLOCK, PRODUCT_ID_FLORTAN,
                              PRODUCT_ID_YELDRIN, PRODUCT_ID_WORRAN, PRODUCT_ID_VESTRIK_FAMILY}) {
        EXPECT_NE(products.find(named), products.end()) << named;
    }
}

TEST(SEPFlashProducts, FlashProductIdFollowsTheTableAndTheSwitch)
{
    struct Case {
        char const* what;
        bool anySEPFlash;
        std::string product;
        std::string flashId;
        bool registered;
    } const cases[] = {
        {"listed product", true, PRODUCT_ID_SKOLDER, PRODUCT_ID_SKOLDER, true},
        {"listed product, switch off", false, PRODUCT_ID_SKOLDER, PRODUCT_ID_SKOLDER, true},
        {"family member flashes as its family", false, "Gristan 25 SFF  ", PRODUCT_ID_GRISTAN, true},
        {"unlisted product, switch on", true, OTHER_PRODUCT, PRODUCT_ID_GENERIC_SEP, true},
        {"unlisted product, switch off", false, OTHER_PRODUCT, OTHER_PRODUCT, false},
        {"trailing blanks count", false, "SKOLDER 12G SEP", "SKOLDER 12G SEP", false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        AnySEPFlash const flag(c.anySEPFlash);
        DevicePtr const sep = sepOf(c.product, "9.99");
        EXPECT_EQ(Rules::getFlashProductID(sep), c.flashId);
        EXPECT_EQ(Rules::checkIsSEPModelRegisteredForFlashing(sep), c.registered);
        FlashProductInfo info{0x42, 1, 2, 3, 4};
        Rules().lookupFlashInfo(sep, info);
        if (c.registered) {
            EXPECT_EQ(info, FlashProductInfoTable().find(c.flashId)->second);
        } else {
            EXPECT_EQ(info, (FlashProductInfo{0x42, 1, 2, 3, 4})) << "left as it was";
        }
    }
}

TEST(SEPFlashProducts, MinimumRevisions)
{
    AnySEPFlash const flag(true);
    struct Case {
        char const* what;
        std::string product;
        char const* revision;  // null: no revision attribute
        bool passes;
    } const cases[] = {
        {"equal to the minimum 0.02", PRODUCT_ID_DOLMANT, "0.02", true},
        {"0.019 against 0.02", PRODUCT_ID_DOLMANT, "0.019", false},
        {"1.20 with blanks against 1.2", PRODUCT_ID_GRISTAN, "1.20  ", true},
        {"1.19 against 1.2", PRODUCT_ID_GRISTAN, "1.19", false},
        {"leading blanks and a suffix", PRODUCT_ID_SKOLDER, "  1.5b", true},
        {"no digits reads 0", PRODUCT_ID_SKOLDER, "rev A", false},
        {"no revision against 1.0", PRODUCT_ID_SKOLDER, nullptr, false},
        {"no revision with minimum 0", PRODUCT_ID_PRONKEL, nullptr, true},
        {"no digits with minimum 0", PRODUCT_ID_PRONKEL, "x", true},
        {"generic product has no minimum", OTHER_PRODUCT, nullptr, true},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(Rules::checkSEPFWVersion(sepOf(c.product, c.revision)), c.passes) << c.what;
    }
}

TEST(SEPFlashProducts, ResettableProducts)
{
    struct Case {
        char const* what;
        bool anySEPFlash;
        std::string product;
        char const* revision;
        bool resettable;
    } const cases[] = {
        {"mode 0xEF at its minimum", true, PRODUCT_ID_GRISTAN, "1.2", true},
        {"mode 0xEF below its minimum", true, PRODUCT_ID_GRISTAN, "1.1", false},
        {"mode 7", true, PRODUCT_ID_PRONKEL, "5.0", false},
        {"mode 0Eh", true, PRODUCT_ID_BREVAN, "5.0", false},
        {"generic product", true, OTHER_PRODUCT, nullptr, true},
        {"unlisted product, switch off", false, OTHER_PRODUCT, "5.0", false},
    };
    for (Case const& c : cases) {
        AnySEPFlash const flag(c.anySEPFlash);
        EXPECT_EQ(Rules::checkIsSEPModelResetable(sepOf(c.product, c.revision)), c.resettable) << c.what;
    }
}

Core::OperationReturn listResult(std::vector<char const*> const& statuses)
{
    Common::list<Core::OperationReturn> listed;
    for (char const* status : statuses) {
        listed.push_back(Core::OperationReturn(status));
    }
    Core::OperationReturn result(Result::ATTR_VALUE_STATUS_OPERATION_RETURN_LIST);
    result.Receive(Core::Attribute(Result::ATTR_NAME_OPERATION_RETURN_LIST, Core::AttributeValue(listed)));
    return result;
}

TEST(SEPFlashProducts, ResetAfterAFlash)
{
    Core::OperationReturn const success;
    Core::OperationReturn const flashError(FLASH_ERROR);
    Core::OperationReturn const failure(Result::ATTR_VALUE_STATUS_FAILURE);
    Core::OperationReturn notAList(Result::ATTR_VALUE_STATUS_OPERATION_RETURN_LIST);
    notAList.Receive(Core::Attribute(Result::ATTR_NAME_OPERATION_RETURN_LIST, Core::AttributeValue(std::string("x"))));
    struct Case {
        char const* what;
        std::uint8_t mode;
        std::uint8_t resetAfterError;
        Core::OperationReturn result;
        bool reset;
    } const cases[] = {
        {"mode 7, success", 0x07, 1, success, false},
        {"mode 0Eh, success", 0x0E, 1, success, false},
        {"mode EFh, success", 0xEF, 0, success, true},
        {"mode EFh, flash error, no reset after errors", 0xEF, 0, flashError, false},
        {"mode EFh, flash error", 0xEF, 1, flashError, true},
        {"mode EFh, other failure", 0xEF, 1, failure, false},
        {"list of flash errors", 0xEF, 1, listResult({FLASH_ERROR, FLASH_ERROR}), true},
        {"mixed list", 0xEF, 1, listResult({FLASH_ERROR, Result::ATTR_VALUE_STATUS_FAILURE}), false},
        {"empty list", 0xEF, 1, listResult({}), true},
        {"a value that is no list", 0xEF, 1, notAList, true},
        {"list, no reset after errors", 0xEF, 0, listResult({FLASH_ERROR}), false},
    };
    for (Case const& c : cases) {
        FlashProductInfo info{c.mode, 0, 135000, c.resetAfterError, 255};
        Core::OperationReturn const before = c.result;
        EXPECT_EQ(canPerformReset(info, c.result), c.reset) << c.what;
        EXPECT_EQ(c.result.getValueFor(Result::ATTR_NAME_STATUS), before.getValueFor(Result::ATTR_NAME_STATUS));
    }
}

} // namespace
