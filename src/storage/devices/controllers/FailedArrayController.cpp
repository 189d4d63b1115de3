/*
 * Stands in for a controller that could not be used, keeping its unique id as identity along with
 * what its identify answered and which reads failed.
 */
#include "storage/devices/controllers/FailedArrayController.h"

#include "core/MIRTModVocabulary.h"
#include "storage/vocabulary/controller/FailedArrayControllerVocabulary.h"

namespace Schema {

FailedArrayController::FailedArrayController(std::string const& uniqueId) : m_uniqueId(uniqueId)
{
    Receive(Core::Attribute(Interface::MIRTMod::Device::ATTR_NAME_TYPE,
                            Core::AttributeValue(Interface::StorageMod::FailedArrayController::
                                                     ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER)));
}

std::string FailedArrayController::toStringImpl() const
{
    return "FAC:" + m_uniqueId;
}

void FailedArrayController::IdentifyComingUp(std::string const& handle, SenseFields const& answer)
{
    // Handle and answer are stored together, so a present answer comes with the handle needed to
    // ask again.
    m_handle = handle;
    m_identifyComingUp = answer;
}

void FailedArrayController::UpdateWith(Common::shared_ptr<Core::Device> device)
{
    if (auto const* newer = dynamic_cast<FailedArrayController const*>(device.get())) {
        // These replace the old values outright, unlike the accumulating failures of
        // ArrayController. An empty answer in the newer object therefore clears an earlier
        // coming-up answer.
        m_handle = newer->m_handle;
        m_identifyComingUp = newer->m_identifyComingUp;
        m_readFailures = newer->m_readFailures;
    }
}

bool FailedArrayController::operator==(Core::Device const& other) const
{
    auto const* failed = dynamic_cast<FailedArrayController const*>(&other);
    return failed != nullptr && failed->m_uniqueId == m_uniqueId;
}

Core::OperationReturn FailedArrayController::performImpl(Core::VisitorDevice& visitor)
{
    // The static type of *this selects the visitor interface, so each device class needs its own
    // override.
    return dispatchVisit(visitor, *this);
}

} // namespace Schema
