/*
 * Writes each device to the HTML, text and XML compressors while the tree is still growing, then
 * removes the written sections from the tree. SectionsDone puts a device on a stack and DeviceDone
 * takes it off; the sections in between wait until a first child device opens or the device itself
 * ends. Text and XML run straight through, while the HTML of a device with child devices is cut so
 * that its opening can go in front later. During a hold both calls are queued, and Release replays
 * them. WriteDevices and Assemble read the finished pieces, so they belong after the last
 * top-level DeviceDone.
 */
#include "sdl/report/DeviceSpool.h"

#include <algorithm>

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
        // Marks are offsets in the whole text and a replacement may arrive split over two calls,
        // so nothing is passed on before Finish.
        m_text.append(data, length);
    }

    void Finish()
    {
        std::string_view const text(m_text);
        std::size_t from = 0;
        // Each mark is the offset where a replacement starts, in ascending order. PageReplacement
        // has 16 characters, so for a mark at 100 the text up to 100 is copied, the needle
        // written, and copying goes on at 116.
        for (unsigned long long mark : m_marks) {
            Write(m_out, text.substr(from, mark - from));
            Write(m_out, DeviceSpool::PageNeedle);
            from = mark + DeviceSpool::PageReplacement.size();
        }
        // substr throws when its start lies beyond the end; min turns that case into an empty
        // rest.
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

// m_page writes into the page's deflater and marks it for each replacement, so m_deflaters has to
// stay declared before m_page. WriteDevices needs these marks to get the plain text back.
DeviceSpool::DeviceSpool(Property const& root)
    : m_root(root), m_page(m_deflaters[HTMLPage], PageNeedle, PageReplacement, [this] { m_deflaters[HTMLPage].Mark(); })
{
}

std::shared_ptr<DeflatedPiece const> DeviceSpool::take(Kind kind)
{
    // Page text passes through m_page before it reaches the deflater, so m_page is finished before
    // the piece is ended.
    if (kind == HTMLPage)
        m_page.Finish();
    return m_deflaters[kind].Take();
}

void DeviceSpool::cut(Kind kind, DeflatedPieces& into)
{
    add(into, take(kind));
}

DeviceSpool::Open* DeviceSpool::innermostWritten()
{
    for (auto open = m_open.rbegin(); open != m_open.rend(); ++open) {
        if (!open->waiting)
            return &*open;
    }
    return nullptr;
}

// The reference may point into an element of m_open, so it must not be kept across a push or pop
// there.
DeflatedPieces& DeviceSpool::htmlInto()
{
    Open* const open = innermostWritten();
    return open != nullptr ? open->html : m_devices[HTMLPage];
}

void DeviceSpool::writeOpening(Open const& open, PropertyPtr const& element, bool empty)
{
    if (open.topLevel)
        Write(m_deflaters[Text], TextReportHeading(element->getAttribute("marketingName")));
    WriteXMLStartTag(m_deflaters[XML], *element, open.level, empty);
}

void DeviceSpool::writeClosing(Open const& open, PropertyPtr const& element, bool empty)
{
    Write(m_page, "</table>");
    if (open.topLevel)
        Write(m_deflaters[Text], lineEnd);
    // An empty element gets no end tag, so `empty` must be the same value that writeOpening was
    // given.
    if (!empty)
        WriteXMLEndTag(m_deflaters[XML], *element, open.level);
}

// Sends the sections to all three outputs in one pass. The XML is one level deeper than the
// device's own tag.
void DeviceSpool::writeSections(Open& open, PropertyPtr const& element)
{
    std::unordered_set<Property const*> written;
    auto section = element->beginChild();
    for (std::size_t n = 0; n < open.sections && section != element->endChild(); ++n, ++section) {
        getHTML(m_page, *section, 0);
        getTextReport(m_deflaters[Text], *section, 0);
        (*section)->getTextContent(m_deflaters[XML], TVKSDL::SDLOutputXML, false, open.level + 1);
        // A top-level device's errors stay for the report's summary.
        if (!open.topLevel || !isErrors(**section))
            written.insert(section->get());
    }
    // Dropping waits until the loop is over, because removing children would upset the iterator.
    // The predicate is true for the children to keep: child devices, and a top-level device's
    // errors.
    element->DropChildren([&written](Property const& child) { return written.count(&child) == 0; });
    open.waiting = false;
}

void DeviceSpool::SectionsDone(PropertyPtr const& element)
{
    // At this moment all children are sections. The count is noted now because child devices
    // attached later, during a hold, would otherwise be counted too.
    auto const sections = static_cast<std::size_t>(element->endChild() - element->beginChild());
    if (m_holding) {
        m_heldCalls.push_back({element, sections, false});
        return;
    }
    sectionsDone(element, sections);
}

void DeviceSpool::sectionsDone(PropertyPtr const& element, std::size_t sections)
{
    // For a second child device the parent is on top again but no longer waiting, so this part
    // runs once for each parent.
    if (!m_open.empty() && m_open.back().waiting) {
        // The first child device of the innermost open one: that one's
        // sections come now. Its text and XML openings are known already;
        // its HTML opening lists its child devices, so it is written last,
        // in a piece of its own, and the HTML sections start a new piece.
        PropertyPtr const parentElement = element->pParent();
        if (parentElement.get() == m_open.back().element) {
            Open parent = std::move(m_open.back());
            m_open.pop_back();
            // Ends what was written ahead of the parent and files it with the enclosing device, or
            // with the top-level pieces when there is none.
            cut(HTMLPage, htmlInto());
            struct Opening : Common::OutputStream {
                std::string text;
                void Accept(char const* data, unsigned long const& length) override { text.append(data, length); }
            } opening;
            // Must come before writeSections: the opening links to the MetaStructure children,
            // which writeSections drops.
            WriteHTMLDeviceOpening(opening, parentElement);
            parent.htmlOpening = std::move(opening.text);
            writeOpening(parent, parentElement, false);
            writeSections(parent, parentElement);
            m_open.push_back(std::move(parent));
        }
    }
    Open open;
    open.element = element.get();
    open.sections = sections;
    open.topLevel = element->pParent().get() == &m_root;
    open.level = depthOf(*element);
    m_open.push_back(std::move(open));
}

void DeviceSpool::DeviceDone(PropertyPtr const& element)
{
    if (m_holding) {
        m_heldCalls.push_back({element, 0, true});
        return;
    }
    if (m_open.empty() || m_open.back().element != element.get())
        return;
    // Taken off the stack first, so that htmlInto below finds the enclosing device's pieces and
    // not this device's own.
    Open open = std::move(m_open.back());
    m_open.pop_back();

    if (open.waiting) {
        // No child devices (so no attached-device rows): the whole device
        // goes on where the output stands.
        bool const empty = open.sections == 0;
        WriteHTMLDeviceOpening(m_page, element);
        writeOpening(open, element, empty);
        writeSections(open, element);
        writeClosing(open, element, empty);
    } else {
        // Its HTML sections and child devices are in its pieces: its HTML
        // opening goes in front of them.
        cut(HTMLPage, open.html);
        Write(m_page, open.htmlOpening);
        WriteHTMLAttachedDevices(m_page, element);
        DeflatedPieces& into = htmlInto();
        cut(HTMLPage, into);
        into.insert(into.end(), open.html.begin(), open.html.end());
        writeClosing(open, element, false);
    }
    if (innermostWritten() == nullptr) {
        // The top-level devices' output is complete when the report asks.
        for (int kind = 0; kind < Kinds; ++kind)
            cut(static_cast<Kind>(kind), m_devices[kind]);
        m_held.insert(element.get());
    }
}

void DeviceSpool::Hold()
{
    m_holding = true;
}

void DeviceSpool::Release()
{
    // Cleared before the replay, or DeviceDone would only queue its call again.
    m_holding = false;
    std::vector<Held> const calls = std::move(m_heldCalls);
    m_heldCalls.clear();
    for (Held const& call : calls) {
        if (call.done)
            DeviceDone(call.element);
        else
            sectionsDone(call.element, call.sections);
    }
}

void DeviceSpool::SectionsReplaced(PropertyPtr const& element, std::size_t removed, std::size_t added)
{
    // With 5 sections, 2 removed and 3 added, the count becomes 6. min keeps the unsigned
    // subtraction from wrapping when more are removed than were counted.
    auto const resized = [&](std::size_t& sections) { sections = sections - std::min(sections, removed) + added; };
    // The device is already on the stack if its SectionsDone ran before Hold, and in the queue if
    // it came during the hold, so both places are searched.
    for (Open& open : m_open) {
        if (open.element == element.get() && open.waiting) {
            resized(open.sections);
        }
    }
    for (Held& call : m_heldCalls) {
        if (call.element == element && !call.done) {
            resized(call.sections);
        }
    }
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
    // Marks count from the start of their own piece, so page pieces are inflated one at a time.
    // The call stands before `&& ok`, so a damaged piece does not stop the later ones.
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
    // Takes everything written since the last cut, not just the head. Text of a device that is not
    // done yet would land here, ahead of the finished devices.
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
