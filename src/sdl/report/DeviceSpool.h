#pragma once

// A report's outputs written device by device while the report is built, so
// that the whole tree is never held: a device element's own sections are
// written (HTML in the archive page's form, text, XML) and dropped as soon as
// its first child device arrives or it is complete; when its child devices are
// done too, its opening and closing are written and its pieces join its
// parent's. What stays of a device is its element with its attributes and
// child device elements (the links the pages need), and, for a top-level
// device, its "Errors" (the report's summary). The report's head (information
// lines, summary, consolidated errors) is written from the root when the
// output is asked for; the devices' pieces follow it. A top-level device may
// be held (Hold): its subtree is then kept whole until it is released.
//
// Output that follows on what was written before goes on in the same piece:
// a device without child devices is written whole where it stands, and the
// text and XML of a device with child devices too; only the HTML of a device
// with child devices (whose opening lists them, so is known last) is cut into
// pieces.

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/streams/OutputStream.h"
#include "sdl/report/DeflatedPieces.h"
#include "sdl/report/Property.h"
#include "sdl/report/ReplacingStream.h"

namespace TVKSDL_PRIVATE {

class DeviceSpool {
public:
    enum Kind { HTMLPage, Text, XML, Kinds };

    explicit DeviceSpool(Property const& root);
    DeviceSpool(DeviceSpool const&) = delete;
    DeviceSpool& operator=(DeviceSpool const&) = delete;

    // `element`, a device element just attached to its parent, holds all its
    // own children (none of its child devices yet): they are written, and
    // dropped, by its first child device's SectionsDone or its DeviceDone,
    // whichever comes first; until then they must stay as they are.
    void SectionsDone(PropertyPtr const& element);
    // The element's child devices are done: it is complete. Devices end in
    // the reverse order of their SectionsDone.
    void DeviceDone(PropertyPtr const& element);

    // From now until Release, SectionsDone and DeviceDone are only noted:
    // what the devices they name hold is written, as it is then, by
    // Release, which makes those calls in their order. For a device whose
    // sections may still change once its child devices are done (a status
    // message about a device that comes up later); called right after the
    // device's own SectionsDone, and released before its DeviceDone.
    void Hold();
    void Release();

    // `element` (its SectionsDone came, its sections are not written yet: it
    // is held) has had `removed` of its own sections replaced by `added`
    // others in their place.
    void SectionsReplaced(PropertyPtr const& element, std::size_t removed, std::size_t added);

    // Whether `child` of the root is a device written here.
    bool Holds(Property const& child) const;
    // Writes the text of every top-level device of `kind`, in order (HTML in
    // its plain form, as getHTML writes it); false when a piece is damaged.
    bool WriteDevices(Kind kind, Common::OutputStream& out) const;
    // The whole output of `kind` as pieces: what `head` writes, the devices,
    // what `tail` writes, and the final piece. The page's head and tail get
    // the page's replacement too.
    DeflatedPieces Assemble(Kind kind, std::function<void(Common::OutputStream&)> const& head,
                            std::function<void(Common::OutputStream&)> const& tail);
    // A compressor failed: the pieces are incomplete.
    bool failed() const;

    // The archive page's one replacement of the HTML report's text.
    static std::string const PageNeedle;
    static std::string const PageReplacement;

private:
    struct Open {
        Property const* element = nullptr;
        std::string htmlOpening;  // the table, caption and section links
        bool waiting = true;      // its sections not written yet
        bool topLevel = false;
        std::size_t sections = 0; // its own children, first among its children
        unsigned int level = 0;
        DeflatedPieces html;      // its HTML sections and child devices, behind its opening
    };

    std::shared_ptr<DeflatedPiece const> take(Kind kind);
    // Ends the current piece of `kind` and adds it to `into`.
    void cut(Kind kind, DeflatedPieces& into);
    // The innermost open device whose sections are written; null when none.
    Open* innermostWritten();
    // Where the current HTML piece goes: that device's pieces, else the
    // top-level devices'. (Text and XML are never held back: they are cut
    // only when a top-level device is complete.)
    DeflatedPieces& htmlInto();
    // The text heading and XML start tag of a device, and its closings.
    void writeOpening(Open const& open, PropertyPtr const& element, bool empty);
    void writeClosing(Open const& open, PropertyPtr const& element, bool empty);
    // Writes the first `open.sections` children of `element` as its sections
    // and drops them; its child devices stay.
    void writeSections(Open& open, PropertyPtr const& element);
    // SectionsDone of an element whose first `sections` children are its own.
    void sectionsDone(PropertyPtr const& element, std::size_t sections);

    Property const& m_root;
    PieceDeflater m_deflaters[Kinds];
    ReplacingStream m_page;  // into the page's deflater
    std::vector<Open> m_open;  // innermost last
    std::unordered_set<Property const*> m_held;
    DeflatedPieces m_devices[Kinds];
    // While held: the calls to make, in order (DeviceDone: no sections).
    struct Held {
        PropertyPtr element;
        std::size_t sections = 0;
        bool done = false;
    };
    bool m_holding = false;
    std::vector<Held> m_heldCalls;
};

} // namespace TVKSDL_PRIVATE
