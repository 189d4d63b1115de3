#include "flash/sep/SESPinger.h"

#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/enclosures/SEP.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace AC = Interface::StorageMod::ArrayController;

SESPinger::SESPinger(Common::shared_ptr<Core::Device> sep) : m_sep(std::move(sep))
{
    Schema::ArrayController* const controller = Flash::ControllerOfSEP(m_sep);
    auto const* const processor = m_sep ? dynamic_cast<Schema::SEP const*>(m_sep.get()) : nullptr;
    m_behindArrayController = controller != nullptr;
    if (controller == nullptr || processor == nullptr) {
        return;
    }
    Flash::SEPIdentifyAnswer answer;
    if (!Flash::IdentifySEP(*controller, processor->bmicIndex(), answer)) {
        return;
    }
    m_wwid = answer.wwid;
    bool const multipath =
        controller->hasAttributeAndIs(AC::ATTR_NAME_MULTI_PATH_SUPPORTED, AC::ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE);
    m_location = Flash::LocationOf(answer, multipath);
}

bool SESPinger::Ping() const
{
    Schema::ArrayController* const controller = m_behindArrayController ? Flash::ControllerOfSEP(m_sep) : nullptr;
    if (controller == nullptr) {
        return false;
    }
    return Flash::FindSEP(*controller, [this](Flash::SEPIdentifyAnswer const& answer) {
        return (!m_wwid.empty() && answer.wwid == m_wwid) || Flash::AtLocation(m_location, answer);
    });
}
