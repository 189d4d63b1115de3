// The report written device by device while it is built: the spooled
// outputs read as the whole tree's, whatever the shape of the device tree
// (devices with and without child devices, nested ones, one with no children
// at all) and wherever the archive page's replacement falls.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/streams/OutputStreamToBuffer.h"
#include "sdl/report/DeviceSpool.h"
#include "sdl/report/ReportWriting.h"
#include "sdl/report/TextReport.h"
#include "sdl/ReportTrees.h"

namespace DeviceSpoolTest {

namespace {

using namespace ReportTrees;
using TVKSDL_PRIVATE::DeviceSpool;

// One device of the test tree: its own sections (each a few values), then
// its child devices.
struct Shape {
    std::string id;
    int sections;
    bool withErrors;
    std::vector<Shape> children;
};

// Every message of the subtree says something else: what a held device's
// messages go through once its child devices are done.
void restate(PropertyPtr const& element)
{
    for (auto child = element->beginChild(); child != element->endChild(); ++child) {
        if ((*child)->name() == "Message")
            (*child)->attributes()["message"] += " again";
        restate(*child);
    }
}

// A device element as the builder makes it; `spool` gets the events the
// report builder sends when it is given. A `held` device is restated when
// its child devices are done, and its output held until then.
void build(PropertyPtr const& parent, Shape const& shape, DeviceSpool* spool, bool held = false)
{
    PropertyPtr const element =
        shape.withErrors ? device(parent, shape.id, "Model " + shape.id)
                         : node(parent, "Device", {{"id", shape.id}, {"marketingName", "Model " + shape.id}});
    if (shape.withErrors && shape.id.size() == 1)
        message(element, shape.id, "Model " + shape.id, "Warning", "Check " + shape.id);
    for (int n = 0; n < shape.sections; ++n) {
        PropertyPtr const part = section(element, "Part " + std::to_string(n), n == 1 ? "kept" : "");
        value(part, "Serial", shape.id + "-" + std::to_string(n));
        // The page's replacement inside a device's text.
        value(part, "Note", "saved by clicking on the \"Save Report\" button below", n == 0 ? "meaning" : "");
    }
    if (spool != nullptr)
        spool->SectionsDone(element);
    if (spool != nullptr && held)
        spool->Hold();
    for (Shape const& child : shape.children)
        build(element, child, spool);
    if (held)
        restate(element);
    if (spool != nullptr && held)
        spool->Release();
    if (spool != nullptr)
        spool->DeviceDone(element);
}

struct Outputs {
    std::string html, text, xml;
};

// `held`: the top-level devices whose output is held (by index).
Outputs outputsOf(std::vector<Shape> const& devices, bool spooled, std::vector<std::size_t> const& held = {})
{
    PropertyPtr const top = root("KVRReport");
    header(top, "Report", "One");
    DeviceSpool* const spool = spooled ? &TVKSDL_PRIVATE::PropertyFactory::StartSpool() : nullptr;
    for (std::size_t n = 0; n < devices.size(); ++n)
        build(top, devices[n], spool, std::find(held.begin(), held.end(), n) != held.end());
    if (spool != nullptr) {
        EXPECT_FALSE(spool->failed());
    }
    return {output(top, TVKSDL::SDLOutputHTML), output(top, TVKSDL::SDLOutputText),
            output(top, TVKSDL::SDLOutputXML)};
}

TEST(DeviceSpool, SpooledOutputsReadAsTheWholeTreesForEveryShape)
{
    Shape const leaf{"d", 2, true, {}};
    Shape const bare{"b", 0, false, {}};
    Shape const array{"a", 1, true, {{"l1", 1, true, {}}, {"l2", 2, true, {}}}};
    std::vector<std::vector<Shape>> const trees = {
        {},
        {leaf},
        {bare},
        {{"C", 3, true, {leaf, bare, leaf}}},
        {{"C", 2, true, {array, leaf, {"e", 1, true, {bare, leaf}}}}, {"D", 1, true, {}}, {"E", 0, false, {leaf}}},
    };
    for (std::size_t n = 0; n < trees.size(); ++n) {
        Outputs const whole = outputsOf(trees[n], false);
        Outputs const spooled = outputsOf(trees[n], true);
        EXPECT_EQ(spooled.html, whole.html) << "tree " << n;
        EXPECT_EQ(spooled.text, whole.text) << "tree " << n;
        EXPECT_EQ(spooled.xml, whole.xml) << "tree " << n;
    }
}

TEST(DeviceSpool, HeldDeviceIsWrittenAsItIsWhenReleased)
{
    // Messages of the held device and of devices below it, nested or not,
    // change after their sections are done; the device beside it is not held.
    Shape const leaf{"d", 2, true, {}};
    std::vector<Shape> const devices = {
        {"C", 2, true, {{"a", 1, true, {{"l", 1, true, {}}}}, leaf, {"e", 1, true, {{"b", 0, false, {}}, leaf}}}},
        {"D", 1, true, {leaf}},
    };
    for (std::vector<std::size_t> const& held : {std::vector<std::size_t>{0}, std::vector<std::size_t>{0, 1}}) {
        Outputs const whole = outputsOf(devices, false, held);
        Outputs const spooled = outputsOf(devices, true, held);
        ASSERT_NE(whole.xml.find("Check d again"), std::string::npos);
        EXPECT_EQ(spooled.html, whole.html) << held.size();
        EXPECT_EQ(spooled.text, whole.text) << held.size();
        EXPECT_EQ(spooled.xml, whole.xml) << held.size();
    }
}

// A held device's own sections replaced, after its child devices came, by
// more or fewer in their place (a controller's configuration metadata read
// again for a drive that came up): it is written with the new ones, its
// child devices after them.
TEST(DeviceSpool, HeldDeviceWhoseSectionsAreReplacedIsWrittenWithTheNewOnes)
{
    for (std::size_t added : {0u, 1u, 3u}) {
        SCOPED_TRACE(added);
        Outputs written[2];
        for (bool spooled : {false, true}) {
            PropertyPtr const top = root("KVRReport");
            DeviceSpool* const spool = spooled ? &TVKSDL_PRIVATE::PropertyFactory::StartSpool() : nullptr;
            PropertyPtr const element = device(top, "C", "Model C");
            for (int n = 0; n < 4; ++n) {
                value(section(element, "Part " + std::to_string(n)), "Serial", "C-" + std::to_string(n));
            }
            if (spool != nullptr) {
                spool->SectionsDone(element);
                spool->Hold();
            }
            build(element, {"d", 2, true, {}}, spool);
            build(element, {"e", 1, true, {}}, spool);
            // Parts 1 and 2 (children 2 and 3, behind the errors) replaced;
            // part 3 stays behind the new ones.
            PropertyPtr const made = TVKSDL_PRIVATE::NewProperty("Device");
            // (two rows each: the page's rows alternate over the whole process,
            // so both runs write an even number)
            for (std::size_t n = 0; n < added; ++n) {
                PropertyPtr const part = section(made, "New " + std::to_string(n));
                value(part, "Serial", "C-new-" + std::to_string(n));
                value(part, "Note", "read again");
            }
            TVKSDL_PRIVATE::Property::ChildList const before(element->beginChild(), element->endChild());
            TVKSDL_PRIVATE::Property::ChildList children(before.begin(), before.begin() + 2);
            children.insert(children.end(), made->beginChild(), made->endChild());
            children.insert(children.end(), before.begin() + 4, before.end());
            element->DropChildren([](TVKSDL_PRIVATE::Property const&) { return false; });
            for (PropertyPtr const& child : children) {
                element->AddChild(child);
            }
            if (spool != nullptr) {
                spool->SectionsReplaced(element, 2, added);
                spool->Release();
                spool->DeviceDone(element);
                EXPECT_FALSE(spool->failed());
            }
            written[spooled] = {output(top, TVKSDL::SDLOutputHTML), output(top, TVKSDL::SDLOutputText),
                                output(top, TVKSDL::SDLOutputXML)};
        }
        ASSERT_EQ(written[0].xml.find("C-1"), std::string::npos);
        ASSERT_NE(written[0].xml.find("C-3"), std::string::npos);
        ASSERT_NE(written[0].xml.find("e-0"), std::string::npos);
        EXPECT_EQ(written[1].html, written[0].html);
        EXPECT_EQ(written[1].text, written[0].text);
        EXPECT_EQ(written[1].xml, written[0].xml);
    }
}

TEST(DeviceSpool, AssembledPiecesInflateToTheWholeTreesText)
{
    std::vector<Shape> const devices = {{"C", 2, true, {{"a", 1, true, {{"l", 1, true, {}}}}, {"d", 1, true, {}}}}};
    Outputs const whole = outputsOf(devices, false);
    PropertyPtr const top = root("KVRReport");
    header(top, "Report", "One");
    DeviceSpool& spool = TVKSDL_PRIVATE::PropertyFactory::StartSpool();
    for (Shape const& shape : devices)
        build(top, shape, &spool);
    auto const nothing = [](Common::OutputStream&) {};
    TVKSDL_PRIVATE::DeflatedPieces const pieces = spool.Assemble(
        DeviceSpool::Text, [&](Common::OutputStream& out) { TVKSDL_PRIVATE::WritePlainTextReportTop(out, *top, false); },
        nothing);
    Common::OutputStreamToBuffer inflated;
    ASSERT_TRUE(TVKSDL_PRIVATE::InflatePieces(pieces, inflated));
    EXPECT_EQ(inflated.buffer(), whole.text);
}

} // namespace

} // namespace DeviceSpoolTest
