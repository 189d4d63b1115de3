/*
 * Builds the path table by combining one-byte bit maps in which bit n stands for path n. The
 * active byte decides which group a row joins, and the wider paths byte decides whether the path
 * gets a row at all. Both are complete before the loop starts, which fills two lists and then
 * joins them.
 */
#include "storage/enclosure/MultiDomainPaths.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/containers/Map.h"
#include "storage/enclosure/ConnectorName.h"
#include "storage/vocabulary/StorageEnclosureVocabulary.h"

namespace Operations {

namespace {

namespace SE = Interface::StorageMod::StorageEnclosure;

// The connector maps lie inside a structure longer than this.
constexpr std::uint32_t CONNECTOR_MAPS_END = 1275;

} // namespace

Common::list<Core::AttributeValue> multiDomainPaths(_SENSE_BUS_PARAMETERS const& bus, bool longNames)
{
    // Path 3 gives 0x08. A number past the last path would shift its bit out of the byte, so it
    // gives 0.
    unsigned char active = bus.bActivePathNumber < LONG_CONNECTOR_NAME_ENTRIES
                               ? static_cast<unsigned char>(1u << bus.bActivePathNumber)
                               : 0;
    // Including the active bit gives the active path a row even when neither map names it.
    unsigned char paths = static_cast<unsigned char>(bus.bRedundantPathFailureMap | bus.bRedundantPathPresentMap | active);
    if (bus.dwFixedStructureLength > CONNECTOR_MAPS_END) {
        active = static_cast<unsigned char>(active | bus.bActiveConnectorMap);
        paths = static_cast<unsigned char>(paths | bus.bConnectorMap);
    }
    // Indexed by path number, so the order must follow the bit order.
    unsigned char const boxes[] = {bus.bMultiPathBox1, bus.bMultiPathBox2, bus.bMultiPathBox3, bus.bMultiPathBox4,
                                   bus.bMultiPathBox5, bus.bMultiPathBox6, bus.bMultiPathBox7, bus.bMultiPathBox8};
    // An empty long name stays empty here instead of falling back to the short port.
    ConnectorNameRule rule;
    rule.shortWhenLongEmpty = false;
    rule.trimShortName = true;
    Common::list<Core::AttributeValue> activeList;
    Common::list<Core::AttributeValue> inactiveList;
    for (unsigned path = 0; path < LONG_CONNECTOR_NAME_ENTRIES; ++path) {
        unsigned char const bit = static_cast<unsigned char>(1u << path);
        if ((paths & bit) == 0) {
            continue;
        }
        bool const isActive = (active & bit) != 0;
        Common::map<std::string, Core::AttributeValue> entry;
        entry[SE::ATTR_NAME_PORT] = Core::AttributeValue(
            connectorName(longNames, bus.bLongConnectorName, path, bus.bMultiPathPort + SHORT_PORT_NAME_WIDTH * path, SHORT_PORT_NAME_WIDTH, rule));
        entry[SE::ATTR_NAME_BOX] = Core::AttributeValue(std::to_string(boxes[path]));
        // Only the failure bit decides this, so an active path can also read as failed.
        entry[SE::ATTR_NAME_MULTI_DOMAIN_STATUS] = Core::AttributeValue(
            (bus.bRedundantPathFailureMap & bit) != 0 ? SE::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE
                                                      : SE::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK);
        entry[SE::ATTR_NAME_IS_PATH_ACTIVE] =
            Core::AttributeValue(isActive ? SE::ATTR_VALUE_IS_PATH_ACTIVE_TRUE : SE::ATTR_VALUE_IS_PATH_ACTIVE_FALSE);
        (isActive ? activeList : inactiveList).push_back(Core::AttributeValue(entry));
    }
    // Appending afterwards keeps path order in both groups: with paths 0 to 2 and only 2 active,
    // the rows are 2, 0, 1.
    for (Core::AttributeValue const& entry : inactiveList) {
        activeList.push_back(entry);
    }
    return activeList;
}

} // namespace Operations
