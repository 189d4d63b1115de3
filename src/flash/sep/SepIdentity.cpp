#include "flash/sep/SepIdentity.h"

#include <cstdio>

#include "common/streams/DebugLogger.h"
#include "common/text/Conversion.h"
#include "flash/FlashProgressLog.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/enclosures/SEP.h"
#include "storage/models/FlashProductIds.h"
#include "storage/models/ZoningProductIds.h"
#include "storage/vocabulary/SEPVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace SEPNames = Interface::StorageMod::SEP;

// SKOLDER firmware up to this revision reports its WWID 8 below the one it
// reports after the update; later firmware 8 above.
constexpr float SKOLDER_WWID_BAND = 1.42f;

} // namespace

SepIdentity::SepIdentity(Common::shared_ptr<Core::Device> device, std::string productId, bool behindArrayController)
    : m_device(std::move(device)), m_productId(std::move(productId))
{
    m_sep = m_device ? dynamic_cast<Schema::SEP*>(m_device.get()) : nullptr;
    Schema::ArrayController* const controller =
        behindArrayController ? Flash::ControllerOfSEP(m_device) : nullptr;
    if (controller == nullptr) {
        if (!m_device) {
            return;
        }
        m_wwid = m_device->getValueFor(SEPNames::ATTR_NAME_WWID);
        m_location.port = m_device->getValueFor(SEPNames::ATTR_NAME_PORT);
        m_location.box = Conversion::toNumber<std::uint8_t>(m_device->getValueFor(SEPNames::ATTR_NAME_BOX));
        m_location.alternatePort = m_location.port;
        m_location.alternateBox = m_location.box;
        m_firmwareRevision = Conversion::toNumber<float>(m_device->getValueFor(SEPNames::ATTR_NAME_FIRMWARE_REVISION));
        return;
    }
    Flash::SEPIdentifyAnswer answer;
    if (m_sep == nullptr || !Flash::IdentifySEP(*controller, m_sep->bmicIndex(), answer)) {
        return;
    }
    m_wwid = answer.wwid;
    bool const multipath =
        controller->hasAttributeAndIs(AC::ATTR_NAME_MULTI_PATH_SUPPORTED, AC::ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE);
    m_location = Flash::LocationOf(answer, multipath);
    if (m_productId == PRODUCT_ID_SKOLDER) {
        m_firmwareRevision = Conversion::toNumber<float>(answer.firmwareRevision);
    }
}

std::string SepIdentity::ShiftWWID(std::string const& wwid)
{
    std::uint8_t bytes[8] = {};
    Conversion::stringToArray(wwid, bytes, sizeof bytes);
    bytes[7] = static_cast<std::uint8_t>(bytes[7] + 8);
    return Conversion::arrayToString(bytes, sizeof bytes, "");
}

bool SepIdentity::Matches(Flash::SEPIdentifyAnswer const& answer) const
{
    if (!m_wwid.empty() && answer.wwid == m_wwid) {
        return true;
    }
    if (m_productId == PRODUCT_ID_YELDRIN || m_productId == PRODUCT_ID_WORRAN) {
        if (answer.productId == m_productId) {
            return true;
        }
    } else if (m_productId == PRODUCT_ID_SKOLDER && !m_wwid.empty()) {
        if (m_firmwareRevision > 0.0f && m_firmwareRevision <= SKOLDER_WWID_BAND) {
            if (ShiftWWID(m_wwid) == answer.wwid) {
                return true;
            }
        } else if (m_firmwareRevision > SKOLDER_WWID_BAND) {
            if (ShiftWWID(answer.wwid) == m_wwid) {
                return true;
            }
        }
    }
    return answer.productId == m_productId && Flash::AtLocation(m_location, answer);
}

bool SepIdentity::Ping() const
{
    Common::DebugLogger::Log(LOG_PROGRESS, "Discovering SEP after reset (%u)",
                             m_sep != nullptr ? static_cast<unsigned>(m_sep->bmicIndex()) : 0u);
    Schema::ArrayController* const controller = Flash::ControllerOfSEP(m_device);
    if (controller == nullptr) {
        return false;
    }
    return Flash::FindSEP(*controller, [this](Flash::SEPIdentifyAnswer const& answer) { return Matches(answer); });
}
