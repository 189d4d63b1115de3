/*
 * Chooses a connector's name from a table of long names or a short field, then optionally trims it
 * and replaces the unknown port's text.
 */
#include "storage/enclosure/ConnectorName.h"

#include "command/structures/StructureText.h"
#include "common/text/Strings.h"

namespace Operations {

std::string connectorName(bool longNamesSupported, std::uint8_t const* longNames, unsigned entry,
                          void const* shortName, std::size_t shortWidth, ConnectorNameRule const& rule)
{
    std::string name;
    if (longNamesSupported && entry < LONG_CONNECTOR_NAME_ENTRIES) {
        name = fieldText(longNames + LONG_CONNECTOR_NAME_WIDTH * entry, LONG_CONNECTOR_NAME_WIDTH);
        // Trimming precedes the emptiness test below, so a long name of blanks alone can fall back
        // to the short one only when it is trimmed.
        if (rule.trimLongName) {
            name = Common::Trim(name);
        }
    }
    if (!longNamesSupported || (name.empty() && rule.shortWhenLongEmpty)) {
        name = fieldText(shortName, shortWidth);
        if (rule.trimShortName) {
            name = Common::Trim(name);
        }
    }
    if (rule.unknownPort != nullptr && name == "??") {
        name = rule.unknownPort;
    }
    return name;
}

} // namespace Operations
