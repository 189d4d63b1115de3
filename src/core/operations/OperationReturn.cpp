#include "core/operations/OperationReturn.h"

#include "core/MIRTModVocabulary.h"

namespace Core {

namespace Result = Interface::MIRTMod::OperationReturn;

OperationReturn::OperationReturn()
{
    AttributeSource::Receive(Result::ATTR_NAME_STATUS, AttributeValue(Result::ATTR_VALUE_STATUS_SUCCESS));
}

OperationReturn::OperationReturn(std::string const& status)
{
    AttributeSource::Receive(Result::ATTR_NAME_STATUS, AttributeValue(std::string(status)));
}

OperationReturn::OperationReturn(char const* status)
{
    AttributeSource::Receive(Result::ATTR_NAME_STATUS, AttributeValue(std::string(status)));
}

OperationReturn::OperationReturn(std::string&& status)
{
    AttributeSource::Receive(Result::ATTR_NAME_STATUS, AttributeValue(std::move(status)));
}

OperationReturn::operator bool() const
{
    return hasAttributeAndIs(Result::ATTR_NAME_STATUS, Result::ATTR_VALUE_STATUS_SUCCESS);
}

bool OperationReturn::operator==(OperationReturn const& other) const
{
    return static_cast<bool>(*this) == static_cast<bool>(other);
}

} // namespace Core
