#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Operations {

// How a connector is named from a controller structure that holds, per
// connector (or path), an 8-character long name and a short port name.
struct ConnectorNameRule {
    // The long name loses its white space and NULs at both ends.
    bool trimLongName = true;
    // With long names supported, an empty long name (or an entry beyond
    // the table) gives the short name; otherwise the long name stands even
    // when empty.
    bool shortWhenLongEmpty = true;
    // The short name loses its white space and NULs at both ends.
    bool trimShortName = false;
    // Not null: a name of exactly "??" (the controller's unknown port) is
    // given as this text.
    char const* unknownPort = nullptr;
};

// The number of entries of a long connector name table (8 names of 8
// characters).
inline constexpr unsigned LONG_CONNECTOR_NAME_ENTRIES = 8;
inline constexpr std::size_t LONG_CONNECTOR_NAME_WIDTH = 8;
// The width of a short port name (2 characters).
inline constexpr std::size_t SHORT_PORT_NAME_WIDTH = 2;

// The name of connector `entry`: with `longNamesSupported`, entry `entry` of
// `longNames` (64 bytes), up to its first NUL; an entry of 8 or more names
// nothing and is never read. Otherwise, or as the rule's fallback, the
// short name: up to `shortWidth` characters of `shortName` up to its first
// NUL. May be empty.
std::string connectorName(bool longNamesSupported, std::uint8_t const* longNames, unsigned entry,
                          void const* shortName, std::size_t shortWidth, ConnectorNameRule const& rule);

} // namespace Operations
