#pragma once

#include "core/MIRTModVocabulary.h"
#include "core/operations/FilterReturn.h"

// A filter's refusal of an operation that does not apply to the device:
// ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE with the comment given.
inline Core::FilterReturn notApplicable(char const* comment)
{
    Core::FilterReturn answer;
    answer = Interface::MIRTMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
    answer.Comment(comment);
    return answer;
}
