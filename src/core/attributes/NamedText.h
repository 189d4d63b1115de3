#pragma once

// Declares a constant text whose content is its own identifier, the form every
// attribute name, attribute value and operation name of the system takes.
//   DRAVIX_NAMED_TEXT(ATTR_NAME_TYPE)  ->  ATTR_NAME_TYPE holds "ATTR_NAME_TYPE"
#define DRAVIX_NAMED_TEXT(identifier) inline constexpr char identifier[] = #identifier;
