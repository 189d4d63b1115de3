#include "core/OperationReturn.h"

#include "core/MIRTModVocabulary.h"

namespace Core {

using namespace Interface::MIRTMod::OperationReturn;

OperationReturn::OperationReturn() : OperationReturn(std::string(ATTR_VALUE_STATUS_SUCCESS)) {}

OperationReturn::OperationReturn(std::string const& status)
{
    AttributeSource::Receive(Attribute(ATTR_NAME_STATUS, AttributeValue(status)));
}

OperationReturn::operator bool() const
{
    return hasAttributeAndIs(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_SUCCESS);
}

bool OperationReturn::operator==(OperationReturn const& other) const
{
    return static_cast<bool>(*this) == static_cast<bool>(other);
}

} // namespace Core
