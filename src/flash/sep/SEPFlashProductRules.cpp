#include <mutex>

#include "common/text/Conversion.h"
#include "common/containers/List.h"
#include "core/MIRTModVocabulary.h"
#include "flash/FlashModVocabulary.h"
#include "flash/sep/FlashProductInfo.h"
#include "flash/sep/WriteFlashSEPFirmware.h"
#include "storage/operations/GlobalCapabilityMaskClass.h"
#include "storage/enclosure/SepUtils.h"
#include "storage/models/FlashProductIds.h"
#include "storage/models/ProductIds.h"
#include "storage/vocabulary/SEPVocabulary.h"
#include "storage/models/ZoningProductIds.h"

namespace {

namespace Result = Interface::MIRTMod::OperationReturn;

// One product: its flash record, the lowest revision that may be flashed and
// whether its mode 0xEF images are raw bytes (else S-record text).
// Configuration data of the maker's products.
struct ProductRow {
    char const* id = nullptr;
    FlashProductInfo info = {};
    float minimumRevision = 0.0f;
    bool rawImage = false;
};

constexpr std::uint8_t M7 = FLASH_MODE_OFFSETS_SAVE_AND_ACTIVATE;
constexpr std::uint8_t ME = FLASH_MODE_OFFSETS_SAVE_AND_DEFER;
constexpr std::uint8_t MEF = FLASH_MODE_DEFER_THEN_ACTIVATE;
constexpr bool RAW = true;
constexpr bool SRECORD = false;

//                 id                          mode chunk  wait    error order  minimum  image
constexpr ProductRow PRODUCTS[] = {
    {PRODUCT_ID_PRONKEL,        {M7,  0,    0,      0, 1},   0.0f,  SRECORD},
    {PRODUCT_ID_MUNDRO,         {ME,  4096, 0,      0, 1},   0.01f, SRECORD},
    {PRODUCT_ID_BOSKAR,         {ME,  4096, 0,      0, 255}, 0.01f, SRECORD},
    {PRODUCT_ID_ALDERIC,        {ME,  4096, 0,      0, 255}, 0.01f, SRECORD},
    {PRODUCT_ID_BREVAN,         {ME,  256,  0,      0, 255}, 0.01f, SRECORD},
    {PRODUCT_ID_GRISTAN,        {MEF, 0, 135000,    1, 255}, 1.2f,  RAW},
    {PRODUCT_ID_CANTLOR,        {MEF, 0, 135000,    1, 255}, 1.2f,  SRECORD},
    {PRODUCT_ID_SKOLDER,        {MEF, 0, 255000,    0, 255}, 1.0f,  SRECORD},
    {PRODUCT_ID_DOLMANT,        {MEF, 0, 135000,    1, 255}, 0.02f, RAW},
    {PRODUCT_ID_DRENNIC,        {MEF, 0, 135000,    1, 255}, 0.02f, RAW},
    {PRODUCT_ID_MORLIND,        {MEF, 0, 135000,    1, 255}, 1.2f,  RAW},
    {PRODUCT_ID_TEMBROS,        {MEF, 0, 135000,    1, 255}, 0.02f, RAW},
    {PRODUCT_ID_ULMARCH,        {MEF, 0, 135000,    1, 255}, 0.02f, RAW},
    {PRODUCT_ID_PRUDLAN,        {MEF, 0, 135000,    1, 255}, 0.02f, RAW},
    {PRODUCT_ID_CRAVISH,        {MEF, 0, 135000,    1, 255}, 0.02f, RAW},
    {PRODUCT_ID_HORBLIN,        {MEF, 0, 135000,    1, 255}, 0.02f, RAW},
    {PRODUCT_ID_SNORVA,         {MEF, 0, 135000,    1, 255}, 0.02f, RAW},
    {PRODUCT_ID_GALLOCK,        {MEF, 0, 135000,    1, 255}, 0.02f, RAW},
    {PRODUCT_ID_FLORTAN,        {MEF, 0, 135000,    1, 255}, 0.02f, RAW},
    {PRODUCT_ID_YELDRIN,        {MEF, 0, 135000,    0, 1},   0.01f, RAW},
    {PRODUCT_ID_WORRAN,         {MEF, 0, 135000,    0, 1},   0.02f, RAW},
    {PRODUCT_ID_CORLAX,         {MEF, 0, 135000,    0, 1},   0.02f, RAW},
    {PRODUCT_ID_DUNMERE,        {MEF, 0, 135000,    0, 1},   0.02f, RAW},
    {PRODUCT_ID_ELSVAR,         {MEF, 0, 135000,    0, 1},   0.02f, RAW},
    {PRODUCT_ID_VESTRIK_FAMILY, {MEF, 0, 135000,    0, 255}, 0.02f, SRECORD},
    {PRODUCT_ID_FENNOC,         {MEF, 0, 135000,    0, 255}, 0.02f, RAW},
    {PRODUCT_ID_GARVET,         {MEF, 0, 135000,    0, 255}, 0.02f, RAW},
    {PRODUCT_ID_HALBRIN,        {MEF, 0, 135000,    0, 255}, 0.02f, RAW},
    {PRODUCT_ID_ISTRAL,         {MEF, 0, 135000,    0, 255}, 0.02f, RAW},
    {PRODUCT_ID_JOLVAN,         {MEF, 0, 135000,    0, 255}, 0.02f, RAW},
    {PRODUCT_ID_KELMOR,         {MEF, 0, 135000,    0, 255}, 0.02f, RAW},
    {PRODUCT_ID_LURRAN,         {MEF, 0, 135000,    0, 255}, 0.02f, RAW},
    {PRODUCT_ID_MERROW,         {MEF, 0, 375000,    0, 255}, 0.02f, SRECORD},
};

// The generic product: no minimum revision, S-record images.
constexpr FlashProductInfo GENERIC = {MEF, 0, 135000, 0, 255};

struct Tables {
    Common::map<std::string, FlashProductInfo> products;
    Common::map<std::string, float> minimumRevisions;
};

Tables const& tables()
{
    // Built once, on first use, by whichever thread gets there first.
    static Tables const built = [] {
        Tables filled;
        for (ProductRow const& row : PRODUCTS) {
            filled.products[row.id] = row.info;
            filled.minimumRevisions[row.id] = row.minimumRevision;
        }
        filled.products[PRODUCT_ID_GENERIC_SEP] = GENERIC;
        return filled;
    }();
    return built;
}

float firmwareRevision(Core::Device const& sep)
{
    if (!sep.hasAttribute(Interface::StorageMod::SEP::ATTR_NAME_FIRMWARE_REVISION)) {
        return 0.0f;
    }
    return Conversion::toNumber<float>(sep.getValueFor(Interface::StorageMod::SEP::ATTR_NAME_FIRMWARE_REVISION));
}

} // namespace

void initializeProductInfoMap()
{
    tables();
}

Common::map<std::string, FlashProductInfo> const& FlashProductInfoTable()
{
    return tables().products;
}

Common::map<std::string, float> const& FirmwareVersionTable()
{
    return tables().minimumRevisions;
}

bool isRawImageProduct(std::string const& flashProductId)
{
    for (ProductRow const& row : PRODUCTS) {
        if (row.rawImage && flashProductId == row.id) {
            return true;
        }
    }
    return false;
}

bool canPerformReset(FlashProductInfo& info, Core::OperationReturn result)
{
    if (info.flashMode != FLASH_MODE_DEFER_THEN_ACTIVATE) {
        return false;
    }
    if (result) {
        return true;
    }
    if (info.resetAfterError == 0) {
        return false;
    }
    char const* const flashError = Interface::FlashMod::OperationReturn::ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR;
    if (result.hasAttribute(Result::ATTR_NAME_OPERATION_RETURN_LIST)) {
        auto const listed = result.getPublicValueFor(Result::ATTR_NAME_OPERATION_RETURN_LIST)
                                .getAs<Common::list<Core::OperationReturn>>();
        for (Core::OperationReturn const& one : listed) {
            if (one.getValueFor(Result::ATTR_NAME_STATUS) != flashError) {
                return false;
            }
        }
        return true;
    }
    return result.getValueFor(Result::ATTR_NAME_STATUS) == flashError;
}

namespace Operations {

std::string WriteFlashSEPFirmware::getFlashProductID(Common::shared_ptr<Core::Device> sep)
{
    std::string const productId = SepUtils::getProductId(sep);
    auto const& products = FlashProductInfoTable();
    if (products.find(productId) != products.end()) {
        return productId;
    }
    if (Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableAnySEPFlash) {
        return PRODUCT_ID_GENERIC_SEP;
    }
    return productId;
}

bool WriteFlashSEPFirmware::checkIsSEPModelRegisteredForFlashing(Common::shared_ptr<Core::Device> sep)
{
    auto const& products = FlashProductInfoTable();
    return products.find(getFlashProductID(sep)) != products.end();
}

void WriteFlashSEPFirmware::lookupFlashInfo(Common::shared_ptr<Core::Device> sep, FlashProductInfo& info) const
{
    auto const& products = FlashProductInfoTable();
    auto const found = products.find(getFlashProductID(sep));
    if (found != products.end()) {
        info = found->second;
    }
}

bool WriteFlashSEPFirmware::checkSEPFWVersion(Common::shared_ptr<Core::Device> sep)
{
    auto const& minimums = FirmwareVersionTable();
    auto const found = minimums.find(getFlashProductID(sep));
    if (found == minimums.end()) {
        return true;
    }
    float const minimum = found->second;
    float const revision = sep ? firmwareRevision(*sep) : 0.0f;
    return !(minimum > revision && minimum != 0.0f);
}

bool WriteFlashSEPFirmware::checkIsSEPModelResetable(Common::shared_ptr<Core::Device> sep)
{
    if (!checkIsSEPModelRegisteredForFlashing(sep) || !checkSEPFWVersion(sep)) {
        return false;
    }
    auto const& products = FlashProductInfoTable();
    auto const found = products.find(getFlashProductID(sep));
    return found != products.end() && found->second.flashMode == FLASH_MODE_DEFER_THEN_ACTIVATE;
}

} // namespace Operations
