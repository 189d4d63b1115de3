/*
 * Collects the controllers and their RIS sections from the property tree once, in the constructor,
 * then hands them out through two running indexes. The pairs are produced separately: when the
 * header or a section is opened, its items are written as report text into memory and a new
 * TextReportScanner, m_pairs, reads that text. Moving to another controller or section drops
 * m_pairs, so pairs not yet taken are lost. The tree must stay unchanged while the scanner is in
 * use, because section items are read on demand.
 */
#include "sdl/readers/ReportTreeScanner.h"

#include <cstring>

#include "common/streams/OutputStreamToBuffer.h"
#include "common/text/Strings.h"
#include "sdl/report/ReportEscaping.h"
#include "sdl/report/TextReport.h"

namespace TVKSDL_PRIVATE {

namespace {

char const CONTROLLER_SECTION[] = "Identify Controller";

bool isRISSection(std::string const& id)
{
    return id == "RIS Data Area" || id == "VelaArray Configuration Metadata";
}

// The display names of the devices above `section`, outermost first,
// joined by " : ", cleaned and trimmed as its path line shows them.
std::string controllerName(PropertyPtr const& section)
{
    std::string path;
    // Climbs outwards from the section and puts each name in front: "Disk", then "Ctrl" give "Ctrl
    // : Disk". Levels without a name are skipped, and the loop ends at the level that has no
    // parent.
    for (PropertyPtr device = section->pParent(); device; device = device->hasParent() ? device->pParent() : nullptr) {
        std::string const name = device->getAttribute("marketingName");
        if (!name.empty())
            path = path.empty() ? name : name + " : " + path;
    }
    return Common::Trim(PlainText(path));
}

} // namespace

ReportTreeScanner::ReportTreeScanner(PropertyPtr root)
{
    // Without a root, m_pairs stays null and both lists stay empty, so each of the three reading
    // calls answers false.
    if (!root)
        return;
    for (auto child = root->beginChild(); child != root->endChild(); ++child) {
        if ((*child)->getAttribute("marketingName").empty())
            m_header.push_back(*child);
        else
            walk(*child);
    }
    // Opens the header pairs at once, because the parser takes them before its first
    // GetNextController, which drops them.
    readPairsOf(m_header, 0);
}

// Visits parents before children, in child order. That order decides ownership: a RIS section goes
// to the controller met last, and one met before any controller is left out.
void ReportTreeScanner::walk(PropertyPtr const& property)
{
    std::string const& kind = property->name();
    if (kind == "Device") {
        for (auto child = property->beginChild(); child != property->endChild(); ++child)
            walk(*child);
        return;
    }
    if (kind != "MetaStructure")
        return;
    std::string const id = property->getAttribute("id");
    if (id == CONTROLLER_SECTION)
        m_controllers.push_back(Controller{controllerName(property), {}});
    else if (isRISSection(id) && !m_controllers.empty())
        m_controllers.back().sections.push_back(property);
    for (auto child = property->beginChild(); child != property->endChild(); ++child)
        walk(*child);
}

void ReportTreeScanner::readPairsOf(std::vector<PropertyPtr> const& items, unsigned int level)
{
    Common::OutputStreamToBuffer out;
    for (PropertyPtr const& item : items) {
        // Other kinds of child, such as nested sections, are left out, so their lines are not read
        // as pairs of this one.
        if (item->name() == "MetaProperty" || item->name() == "MetaPropertyStructure")
            getTextReport(out, item, level);
    }
    std::string const& text = out.buffer();
    // The scanner reads its text in place and outlives `out`, so it gets its own copy. The deleter
    // is needed because the block comes from new[].
    Common::shared_ptr<unsigned char> bytes(new unsigned char[text.size() + 1],
                                            [](unsigned char* block) { delete[] block; });
    std::memcpy(bytes.get(), text.data(), text.size());
    m_pairs = std::make_unique<TextReportScanner>(bytes, static_cast<unsigned long>(text.size()));
}

bool ReportTreeScanner::GetNextController(std::string& name)
{
    m_pairs.reset();
    if (m_nextController >= m_controllers.size())
        return false;
    name = m_controllers[m_nextController++].name;
    m_nextSection = 0;
    return true;
}

bool ReportTreeScanner::GetNextRISSection()
{
    m_pairs.reset();
    // m_nextController is one past the current controller, so 0 means that none was opened yet,
    // and the index below would wrap.
    if (m_nextController == 0)
        return false;
    Controller const& current = m_controllers[m_nextController - 1];
    if (m_nextSection >= current.sections.size())
        return false;
    PropertyPtr const& section = current.sections[m_nextSection++];
    std::vector<PropertyPtr> items;
    for (auto child = section->beginChild(); child != section->endChild(); ++child)
        items.push_back(*child);
    readPairsOf(items, 1);
    return true;
}

bool ReportTreeScanner::GetNextNameValuePair(std::string& name, std::string& value)
{
    return m_pairs && m_pairs->GetNextNameValuePair(name, value);
}

} // namespace TVKSDL_PRIVATE
