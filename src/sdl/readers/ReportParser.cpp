/*
 * Pulls pairs, controllers and sections from the scanner and stores them for the writers. The
 * order of calls is fixed, because the scanner gives up whatever it reads: header pairs first,
 * then a controller, its sections and the pairs of each section. The header takes pairs until none
 * are left, while a section stops as soon as it has its two awaited values.
 */
#include "sdl/readers/ReportParser.h"

#include <utility>

#include "sdl/readers/EventTextTables.h"
#include "sdl/readers/ReportKeys.h"

namespace TVKSDL_PRIVATE {

namespace {

constexpr unsigned HEADER_PAIRS_NEEDED = 3;

} // namespace

ReportParser::ReportParser(Common::shared_ptr<ReportScanner> scanner) : m_scanner(std::move(scanner))
{
    _InitializeMaps();
}

bool ReportParser::ParseReport()
{
    if (!ParseReportHeader())
        return false;
    ProcessControllers();
    return true;
}

bool ReportParser::ParseReportHeader()
{
    if (!m_scanner || m_scanner->hasError())
        return false;
    unsigned filed = 0;
    std::string name;
    std::string value;
    while (m_scanner->GetNextNameValuePair(name, value)) {
        // The exact names are tested first because two of them also hold " Version" and would
        // otherwise be taken for an application: "Foo Version" gives at = 3 and the name "Foo".
        if (name == "TALLYMGR Version") {
            m_header[TALLYMGR_VERSION] = value;
        } else if (name == "Diagnostic Module Version") {
            m_header[MIRTAPI_VERSION] = value;
        } else if (name == "Time Generated") {
            m_header[TIMESTAMP] = value;
        } else if (std::size_t const at = name.rfind(" Version"); at != std::string::npos) {
            m_header[APPLICATION_NAME] = name.substr(0, at);
            m_header[APPLICATION_VERSION] = value;
        } else {
            m_errorText = "Invalid pair name received from scanner: " + name;
            return false;
        }
        // Counts pairs, not distinct keys, so a repeated name counts again.
        ++filed;
    }
    return filed >= HEADER_PAIRS_NEEDED;
}

bool ReportParser::ProcessControllers()
{
    if (!m_scanner)
        return false;
    std::string name;
    while (m_scanner->GetNextController(name)) {
        m_controllerNames.push_back(name);
        Common::list<RISArea>& areas = m_controllers[name];
        // A repeated name finds the list of its earlier controller here; without clearing, the
        // areas of both would mix.
        areas.clear();
        while (m_scanner->GetNextRISSection()) {
            RISArea area;
            // The result is not needed: an area whose pairs ran out is kept with the values it
            // got.
            ProcessRISArea(area);
            areas.push_back(area);
        }
    }
    return !m_scanner->hasError();
}

bool ReportParser::ProcessRISArea(RISArea& area)
{
    bool devices = false;
    bool dump = false;
    std::string name;
    std::string value;
    while (!(devices && dump)) {
        if (!m_scanner->GetNextNameValuePair(name, value))
            return false;
        if (name == "Device Number") {
            area.values[DEVICE_NAMES] = value;
            devices = true;
        } else if (name == "RIS Signature") {
            area.values[RIS_SIGNATURE] = value;
        } else if (name == "RIS Hex Dump") {
            std::uint64_t size = value.size();
            std::string serial;
            DecodeDataArea(reinterpret_cast<unsigned char const*>(value.data()), size, area.events, serial);
            area.values[CTRL_SERIAL_NUMBER] = serial;
            dump = true;
        }
    }
    return true;
}

std::string ReportParser::headerValue(char const* key) const
{
    // Looks up without inserting, so asking for a missing key leaves the map unchanged.
    auto const found = m_header.find(key);
    return found == m_header.end() ? std::string() : found->second;
}

} // namespace TVKSDL_PRIVATE
