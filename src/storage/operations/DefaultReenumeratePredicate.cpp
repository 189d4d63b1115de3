#include "storage/operations/DefaultReenumeratePredicate.h"

#include "core/MIRTModVocabulary.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace Interface::StorageMod {

namespace {
namespace MIRT = Interface::MIRTMod;
} // namespace

DefaultReenumeratePredicate::DefaultReenumeratePredicate(Common::shared_ptr<Core::Device> start)
    : m_startsAtRoot(start && start->hasAttributeAndIs(MIRT::Device::ATTR_NAME_TYPE, MIRT::ModRoot::ATTR_VALUE_TYPE_MOD_ROOT))
{
}

bool DefaultReenumeratePredicate::canPerformDiscoverFor(Common::shared_ptr<Core::Device> device,
                                                        std::string const&) const
{
    if (!device) {
        return false;
    }
    if (!m_startsAtRoot) {
        return true;
    }
    std::string const type = device->getValueFor(MIRT::Device::ATTR_NAME_TYPE);
    return type != ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER && type != HostBusAdapter::ATTR_VALUE_TYPE_HBA;
}

} // namespace Interface::StorageMod
