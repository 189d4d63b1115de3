/*
 * Checks the XML form of a report, the escaping behind it, the JSON form of a single node and the
 * output kinds that write nothing. Trees are built in memory, rendered and compared with the exact
 * text expected. Escaping is tested twice: case by case on the functions themselves, and by
 * letting xmllint parse a document whose values are random bytes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "sdl/ReportTrees.h"
#include "common/TempDir.h"
#include "sdl/report/ReportEscaping.h"

namespace ReportXMLWriterTest {

namespace {

using namespace ReportTrees;
using namespace std::string_literals;

TEST(ReportXMLWriter, ElementsAttributesAndNesting)
{
    PropertyPtr const report = root();
    // An element without children closes itself, the root included.
    EXPECT_EQ("<KVRReport/>\r\n", output(report, TVKSDL::SDLOutputXML));

    header(report, "KVR Version", "6.15");
    PropertyPtr const controller = device(report, "AC:1", "Array R8 in Slot 0");
    // Set after the other attributes, yet expected between id and marketingName: attributes come
    // out in alphabetical order, not in the order they were set.
    controller->attributes()["isEmbedded"] = "True";
    value(section(controller, "Cache Status", "Gen2"), "Note", "A&B &amp; <x> \"q\" 'a'");
    PropertyPtr const plain = section(controller, "Empty & Co");
    // An empty variation adds nothing to the id, whereas "Gen2" above is merged into it as "Cache
    // Status (Gen2)" and not written as an attribute of its own.
    plain->attributes()["variation"] = "";
    // Text that already looks escaped is escaped again, so "&amp;" becomes "&amp;amp;" and reads
    // back as it was. ">" and "'" stay as they are, which XML allows inside double quotes.
    EXPECT_EQ("<KVRReport>\r\n"
              "   <MetaProperty id=\"KVR Version\" value=\"6.15\"/>\r\n"
              "   <Device deviceType=\"ArrayController\" id=\"AC:1\" isEmbedded=\"True\" "
              "marketingName=\"Array R8 in Slot 0\">\r\n"
              "      <Errors/>\r\n"
              "      <MetaStructure id=\"Cache Status (Gen2)\">\r\n"
              "         <MetaProperty id=\"Note\" value=\"A&amp;B &amp;amp; &lt;x> &quot;q&quot; 'a'\"/>\r\n"
              "      </MetaStructure>\r\n"
              "      <MetaStructure id=\"Empty &amp; Co\"/>\r\n"
              "   </Device>\r\n"
              "</KVRReport>\r\n",
              output(report, TVKSDL::SDLOutputXML));
}

TEST(ReportXMLWriter, AttributeValuesAreAlwaysWellFormed)
{
    struct Case {
        std::string in, out;
    };
    // U+FFFD in UTF-8, three bytes long.
    std::string const replacement = "\xEF\xBF\xBD";
    // Control characters are replaced one by one, tab and line breaks included. Bytes that can
    // never start a valid character each give one replacement: \xC0\x80 gives two, an encoded
    // surrogate three, a code past U+10FFFF four. A character that is merely cut short, like
    // \xE2\x82, gives one for both bytes. The noncharacters U+FFFE and U+FFFF are valid UTF-8 but
    // not allowed in XML, so they are replaced too.
    Case const cases[] = {
        {"a\0b"s, "a" + replacement + "b"},
        {"\x01\x1F\x7F\t\n\r", replacement + replacement + replacement + replacement + replacement + replacement},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E", "\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E"},
        {"\xFF|", replacement + "|"},
        {"\xC0\x80", replacement + replacement},
        {"x\xE2\x82", "x" + replacement},
        {"\xE2\x82x", replacement + "x"},
        {"\xED\xA0\x80", replacement + replacement + replacement},
        {"\xF4\x90\x80\x80", replacement + replacement + replacement + replacement},
        {"\xEF\xBF\xBE\xEF\xBF\xBF\xEF\xBF\xBD", replacement + replacement + replacement},
        {"", ""},
        {"&<\">'", "&amp;&lt;&quot;>'"},
        {"a & b < c", "a &amp; b &lt; c"},
        {"<\xC3\xA9&\x01", "&lt;\xC3\xA9&amp;" + replacement},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(c.out, TVKSDL_PRIVATE::EscapeXMLAttribute(c.in)) << testing::PrintToString(c.in);
        // Starts with text in place, to show that the function adds to the string and does not
        // overwrite it.
        std::string appended = "k=\"";
        TVKSDL_PRIVATE::AppendXMLAttribute(appended, c.in);
        EXPECT_EQ("k=\"" + c.out, appended) << testing::PrintToString(c.in);
    }
}

// Random bytes in every value: an XML parser accepts the whole document.
TEST(ReportXMLWriter, RandomBytesGiveAWellFormedDocument)
{
    if (std::system("xmllint --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xmllint is not installed (scripts/install-deps.sh installs libxml2-utils)";
    // The fixed seed makes a failing document come up again on the next run.
    std::mt19937 rng(20261101);
    std::uniform_int_distribution<int> byte(0, 255), length(0, 24);
    PropertyPtr const report = root();
    PropertyPtr const section = node(report, "MetaStructure", {{"id", "Random"}});
    for (int i = 0; i < 3000; ++i) {
        std::string text(length(rng), ' ');
        // Half of the draws get the top bit set and the other half are drawn afresh from the full
        // range, so about three bytes in four are not ASCII and broken UTF-8 sequences are
        // frequent.
        for (char& c : text)
            c = static_cast<char>(byte(rng) < 128 ? byte(rng) : byte(rng) | 0x80);
        value(section, std::to_string(i), text);
    }
    TempDir dir;
    // The rendered report starts at its root element, so the declaration that names the encoding
    // is put in front here.
    dir.write("random.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + output(report, TVKSDL::SDLOutputXML));
    std::string const command =
        "xmllint --noout '" + dir.file("random.xml") + "' 2>'" + dir.file("errors.txt") + "'";
    // The parser's messages go to a file, so that a failure can show the first 2000 characters of
    // them.
    EXPECT_EQ(0, std::system(command.c_str())) << dir.read("errors.txt").substr(0, 2000);
}

TEST(ReportXMLWriter, ReplaceAll)
{
    using TVKSDL_PRIVATE::ReplaceAll;
    EXPECT_EQ("", ReplaceAll("", "a", "aa"));
    // Replaced text is not searched again, or "a" to "aa" would never end. An empty needle, two
    // lines down, leaves the text alone.
    EXPECT_EQ("aaaaaa", ReplaceAll("aaa", "a", "aa"));
    EXPECT_EQ("&amp;amp;", ReplaceAll("&amp;", "&", "&amp;"));
    EXPECT_EQ("abc", ReplaceAll("abc", "", "x"));
}

TEST(ReportJSONWriter, OneNodeOnly)
{
    auto const json = [](PropertyPtr const& p, int style, unsigned int level) {
        // The cast is unchecked, so the nodes passed in must really be of this type.
        auto const& composite = static_cast<TVKSDL_PRIVATE::PropertyComposite const&>(*p);
        return render([&](Common::OutputStream& out) { composite.getJSON(out, style, level); });
    };
    EXPECT_EQ("{ \"type\" : \"MetaProperty\", \"id\" : \"Utilization\", \"value\" : \"3\"}",
              json(value(nullptr, "Utilization", "3"), 0, 0));
    PropertyPtr const report = root();
    header(report, "KVR Version", "6.15");
    // Children are not written: neither the header here nor the drive's Status below appears.
    EXPECT_EQ("{ \"KVRReport\" : [},", json(report, 0, 0));
    PropertyPtr const drive = node(nullptr, "Device", {{"id", "say \"hi\""}});
    value(drive, "Status", "OK");
    EXPECT_EQ("   { \"type\" : \"Device\", \"id\" : \"say \\\"hi\\\"\", \r\n   },\r\n", json(drive, 6, 1));
}

TEST(ReportOutputDispatch, KindsThatWriteNothing)
{
    PropertyPtr const report = root();
    header(report, "KVR Version", "6.15");
    device(report, "AC:1", "Array R8");
    struct Case {
        bool ssd;
        int type;
    };
    // The tree has content, so an empty result comes from the kind and not from an empty report.
    // Numbers are cast when used, which lets the list include 7 and -1 and pair each with the
    // flag.
    for (Case const c : {Case{false, 1}, Case{true, 0}, Case{true, 2}, Case{false, 7}, Case{true, -1}}) {
        EXPECT_EQ("", output(report, static_cast<TVKSDL::EDiagOutputType>(c.type), c.ssd))
            << c.ssd << " " << c.type;
    }
}

} // namespace

}  // namespace ReportXMLWriterTest
