#pragma once

// A report's outputs written device by device while the report is built, so
// that the whole tree is never held: when a device element has its own
// sections, they are written (HTML in the archive page's form, text, XML)
// into deflated pieces and dropped; when its child devices are done too, its
// opening and closing are written and its pieces join its parent's. What
// stays of a device is its element with its attributes and child device
// elements (the links the pages need), and, for a top-level device, its
// "Errors" (the report's summary). The report's head (information lines,
// summary, consolidated errors) is written from the root when the output is
// asked for; the devices' pieces follow it.

#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "common/OutputStream.h"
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
    // own children (none of its child devices yet): they are written now and
    // dropped.
    void SectionsDone(PropertyPtr const& element);
    // The element's child devices are done: it is complete.
    void DeviceDone(PropertyPtr const& element);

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
        std::string htmlOpening;  // the table, caption and section links
        bool ownChildren = false;
        DeflatedPieces pieces[Kinds];
    };

    std::shared_ptr<DeflatedPiece const> take(Kind kind);

    Property const& m_root;
    PieceDeflater m_deflaters[Kinds];
    ReplacingStream m_page;  // into the page's deflater
    std::unordered_map<Property const*, Open> m_open;
    std::unordered_set<Property const*> m_held;
    DeflatedPieces m_devices[Kinds];
};

} // namespace TVKSDL_PRIVATE
