#include "sdl/report/DeviceSpool.h"

#include "sdl/report/HTMLReport.h"
#include "sdl/report/ReportWriting.h"
#include "sdl/report/TextReport.h"
#include "sdl/report/XMLReport.h"

namespace TVKSDL_PRIVATE {

namespace {

std::string const lineEnd = "\r\n";

// The element's depth: 0 for the root, 1 for a top-level device.
unsigned int depthOf(Property const& element)
{
    unsigned int depth = 0;
    for (PropertyPtr parent = element.pParent(); parent; parent = parent->pParent())
        ++depth;
    return depth;
}

bool isErrors(Property const& child)
{
    return child.name() == "Errors";
}

bool nothing(Property const&)
{
    return false;
}

// Pieces without text are left out.
void add(DeflatedPieces& pieces, std::shared_ptr<DeflatedPiece const> const& piece)
{
    if (!piece->bytes.empty())
        pieces.push_back(piece);
}

// The plain text of a page piece: every replacement its writer marked
// turned back into the text it replaced.
class Unreplacing : public Common::OutputStream {
public:
    Unreplacing(Common::OutputStream& out, std::vector<unsigned long long> const& marks) : m_out(out), m_marks(marks) {}

    void Accept(char const* data, unsigned long const& length) override
    {
        m_text.append(data, length);
    }

    void Finish()
    {
        std::string_view const text(m_text);
        std::size_t from = 0;
        for (unsigned long long mark : m_marks) {
            Write(m_out, text.substr(from, mark - from));
            Write(m_out, DeviceSpool::PageNeedle);
            from = mark + DeviceSpool::PageReplacement.size();
        }
        Write(m_out, text.substr(std::min(from, text.size())));
    }

private:
    Common::OutputStream& m_out;
    std::vector<unsigned long long> const& m_marks;
    std::string m_text;
};

} // namespace

std::string const DeviceSpool::PageNeedle = "by clicking on the \"Save Report\" button below";
std::string const DeviceSpool::PageReplacement = "in KVRReport.xml";

DeviceSpool::DeviceSpool(Property const& root)
    : m_root(root), m_page(m_deflaters[HTMLPage], PageNeedle, PageReplacement, [this] { m_deflaters[HTMLPage].Mark(); })
{
}

std::shared_ptr<DeflatedPiece const> DeviceSpool::take(Kind kind)
{
    if (kind == HTMLPage)
        m_page.Finish();
    return m_deflaters[kind].Take();
}

void DeviceSpool::SectionsDone(PropertyPtr const& element)
{
    Open& open = m_open[element.get()];
    open.ownChildren = element->beginChild() != element->endChild();
    {
        struct Opening : Common::OutputStream {
            std::string text;
            void Accept(char const* data, unsigned long const& length) override { text.append(data, length); }
        } opening;
        WriteHTMLDeviceOpening(opening, element);
        open.htmlOpening = std::move(opening.text);
    }
    unsigned int const level = depthOf(*element);
    for (auto child = element->beginChild(); child != element->endChild(); ++child) {
        getHTML(m_page, *child, 0);
        getTextReport(m_deflaters[Text], *child, 0);
        (*child)->getTextContent(m_deflaters[XML], TVKSDL::SDLOutputXML, false, level + 1);
    }
    for (int kind = 0; kind < Kinds; ++kind)
        add(open.pieces[kind], take(static_cast<Kind>(kind)));
    // A top-level device's errors stay for the report's summary.
    element->DropChildren(element->pParent().get() == &m_root ? isErrors : nothing);
}

void DeviceSpool::DeviceDone(PropertyPtr const& element)
{
    auto const found = m_open.find(element.get());
    if (found == m_open.end())
        return;
    Open open = std::move(found->second);
    m_open.erase(found);
    PropertyPtr const parent = element->pParent();
    bool const topLevel = parent.get() == &m_root;
    unsigned int const level = depthOf(*element);
    bool const empty = !open.ownChildren && element->beginChild() == element->endChild();

    Write(m_page, open.htmlOpening);
    WriteHTMLAttachedDevices(m_page, element);
    auto const htmlHead = take(HTMLPage);
    Write(m_page, "</table>");
    auto const htmlTail = take(HTMLPage);

    if (topLevel)
        Write(m_deflaters[Text], TextReportHeading(element->getAttribute("marketingName")));
    auto const textHead = take(Text);
    if (topLevel)
        Write(m_deflaters[Text], lineEnd);
    auto const textTail = take(Text);

    WriteXMLStartTag(m_deflaters[XML], *element, level, empty);
    auto const xmlHead = take(XML);
    if (!empty)
        WriteXMLEndTag(m_deflaters[XML], *element, level);
    auto const xmlTail = take(XML);

    auto const openParent = topLevel ? m_open.end() : m_open.find(parent.get());
    DeflatedPieces* const into = openParent != m_open.end() ? openParent->second.pieces : m_devices;
    std::shared_ptr<DeflatedPiece const> const heads[Kinds] = {htmlHead, textHead, xmlHead};
    std::shared_ptr<DeflatedPiece const> const tails[Kinds] = {htmlTail, textTail, xmlTail};
    for (int kind = 0; kind < Kinds; ++kind) {
        add(into[kind], heads[kind]);
        for (auto const& piece : open.pieces[kind])
            add(into[kind], piece);
        add(into[kind], tails[kind]);
    }
    if (into == m_devices)
        m_held.insert(element.get());
}

bool DeviceSpool::Holds(Property const& child) const
{
    return m_held.count(&child) != 0;
}

bool DeviceSpool::WriteDevices(Kind kind, Common::OutputStream& out) const
{
    if (kind != HTMLPage)
        return InflatePieces(m_devices[kind], out);
    bool ok = true;
    for (auto const& piece : m_devices[kind]) {
        if (piece->marks.empty()) {
            ok = InflatePieces({piece}, out) && ok;
            continue;
        }
        Unreplacing plain(out, piece->marks);
        ok = InflatePieces({piece}, plain) && ok;
        plain.Finish();
    }
    return ok;
}

DeflatedPieces DeviceSpool::Assemble(Kind kind, std::function<void(Common::OutputStream&)> const& head,
                                     std::function<void(Common::OutputStream&)> const& tail)
{
    Common::OutputStream& out = kind == HTMLPage ? static_cast<Common::OutputStream&>(m_page) : m_deflaters[kind];
    DeflatedPieces pieces;
    head(out);
    pieces.push_back(take(kind));
    pieces.insert(pieces.end(), m_devices[kind].begin(), m_devices[kind].end());
    tail(out);
    pieces.push_back(take(kind));
    pieces.push_back(FinalPiece());
    return pieces;
}

bool DeviceSpool::failed() const
{
    for (auto const& deflater : m_deflaters) {
        if (deflater.failed())
            return true;
    }
    return false;
}

} // namespace TVKSDL_PRIVATE
