#pragma once

#include <string>

#include "common/containers/List.h"
#include "common/containers/Map.h"
#include "common/containers/SharedPtr.h"
#include "common/streams/OutputStream.h"
#include "sdl/readers/RISArea.h"
#include "sdl/readers/ReportScanner.h"

namespace TVKSDL_PRIVATE {

// Reads a finished report through a scanner: the header values, then for
// every controller (in report order, repeated names included) the RIS
// sections it carries, each decoded at once into a RISArea. Afterwards it
// writes the controller-information text or the event-log JSON. Built for
// one report, parsed once; the scanner is shared with the caller.
class ReportParser {
public:
    // Fills the event text tables (_InitializeMaps).
    explicit ReportParser(Common::shared_ptr<ReportScanner> scanner);
    ReportParser(ReportParser const&) = delete;
    ReportParser& operator=(ReportParser const&) = delete;
    ~ReportParser() = default;

    // The header parse, then (only when it succeeded) the controller pass.
    // Answers the header parse's result; on false the writers must not be
    // used.
    bool ParseReport();

    // Takes name/value pairs until the scanner has none left (the header
    // ends at its first short line) and files them: "TALLYMGR Version",
    // "Diagnostic Module Version", "Time Generated", and any name holding
    // " Version" as the application's name (the text before the last
    // " Version") and version; a later pair replaces an earlier one. True
    // when at least three pairs were filed. Any other name fails, leaving
    // "Invalid pair name received from scanner: <name>" as the error text;
    // a scanner whose error flag is set fails at once.
    bool ParseReportHeader();
    // For each controller the scanner gives: lists its name (a name met
    // before loses its areas) and reads each of its RIS sections into an
    // area. True unless the scanner's error flag is set.
    bool ProcessControllers();
    // Reads pairs into `area` until both "Device Number" (the device list)
    // and "RIS Hex Dump" (the data area, decoded into the serial number and
    // the events) were met (true), or the pairs run out (false). "RIS
    // Signature" is kept; other names are skipped.
    bool ProcessRISArea(RISArea& area);

    // The controller-information text, LF line ends: the application name
    // and version, the diagnostic module version, the time generated, then
    // each controller's name with the device list and the serial number of
    // each of its areas. A value is written up to its first NUL byte, and
    // cleaned (PlainText): no control character or invalid UTF-8 of a
    // device reaches the terminal.
    void GetRISInfo(Common::OutputStream& out);
    // The event-log JSON, LF line ends, in the fixed layout: the five header
    // values, then each controller's name and, when it has areas, its event
    // logs (event count, device list, events). Every value is a JSON string
    // (EscapeJSONString: cleaned, quotes and backslashes escaped), so the
    // text always parses.
    void GetEventLogJSON(Common::OutputStream& out);

    std::string const& errorText() const { return m_errorText; }

private:
    // The value under `key`, empty when it was never stored.
    std::string headerValue(char const* key) const;

    Common::shared_ptr<ReportScanner> m_scanner;
    std::string m_errorText;
    Common::map<std::string, std::string> m_header;
    Common::list<std::string> m_controllerNames;
    Common::map<std::string, Common::list<RISArea>> m_controllers;
};

} // namespace TVKSDL_PRIVATE
