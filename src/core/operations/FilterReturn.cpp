#include "core/operations/FilterReturn.h"

#include "core/MIRTModVocabulary.h"

namespace Core {

char const* const FilterReturn::ATTR_NAME_UNAVAILABLE_REASON_COMMENT = "ATTR_NAME_UNAVAILABLE_REASON_COMMENT";

FilterReturn::FilterReturn() : allowed(true) {}

FilterReturn& FilterReturn::operator=(char const* reason)
{
    allowed = false;
    Receive(Attribute(Interface::MIRTMod::UnavailableOperationReason::ATTR_NAME_UNAVAILABLE_REASON,
                      AttributeValue(reason)));
    return *this;
}

void FilterReturn::Comment(char const* text)
{
    Receive(Attribute(ATTR_NAME_UNAVAILABLE_REASON_COMMENT, AttributeValue(text)));
}

} // namespace Core
