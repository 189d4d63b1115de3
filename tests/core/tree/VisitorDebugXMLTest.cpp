/*
 * Checks the XML text that VisitorDebugXML writes for a device tree. Small trees are built from
 * scripted devices, rendered into a memory buffer and compared with expected text, from a single
 * drive up to a controller with operations, capabilities and an association. The escaping and
 * naming helpers are also tested directly with awkward input. The largest tree is written to a
 * temporary file and parsed by the external xmllint program, so that test needs the tool to be
 * installed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "common/TempDir.h"
#include "common/streams/OutputStreamToBuffer.h"
#include "core/ScriptedDevices.h"
#include "core/operations/Capability.h"
#include "core/tree/DeviceAssociation.h"
#include "core/tree/VisitorDebugXML.h"

namespace VisitorDebugXMLTest {

namespace {

using namespace Scripted;
using Core::Attribute;
using Core::AttributeValue;
namespace Caps = MIRT::Capability;

std::string render(Core::Device& device)
{
    // Kept under its concrete type because the visitor sees a plain OutputStream, while the
    // collected text is read back through buffer() once the visit is over.
    Common::shared_ptr<Common::OutputStreamToBuffer> buffer(new Common::OutputStreamToBuffer());
    VisitorDebugXML visitor{Common::shared_ptr<Common::OutputStream>(buffer)};
    Core::OperationReturn const result = visitor.visit(device);
    EXPECT_TRUE(static_cast<bool>(result));
    return buffer->buffer();
}

// An operation that describes one argument with two allowed values.
class Described : public ScriptedOperation {
public:
    Described() : ScriptedOperation("OPERATION_WRITE_MODE", OPERATION_TYPE_WRITE, TYPE_MODIFIER_DEFAULT) {}
    Common::shared_ptr<Core::Capability> getCapabilityPtr(DevicePtr) override
    {
        // The outer capability is an unnamed container. The argument hangs below it, and the two
        // allowed values hang below the argument.
        Common::shared_ptr<Core::Capability> root(new Core::Capability());
        Common::shared_ptr<Core::Capability> mode(new CapabilityClass(
            AttributeValue("ATTR_NAME_MODE"), AttributeValue(Caps::ATTR_VALUE_INSTANCE_TYPE_STRING),
            AttributeValue(Caps::ATTR_VALUE_CARDINALITY_SINGLE), AttributeValue(Caps::ATTR_VALUE_ACTION_ABSOLUTE),
            AttributeValue(Caps::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
        mode->Subscribe(Common::shared_ptr<Core::Capability>(new CapabilityInstance(AttributeValue("fast"), true, false)));
        // The value holds a markup character on purpose, so capability text has to be escaped too
        // for the tree to parse.
        mode->Subscribe(Common::shared_ptr<Core::Capability>(new CapabilityInstance(AttributeValue("a<b"), false, true)));
        root->Subscribe(mode);
        return root;
    }
};

TEST(VisitorDebugXML, WritesOneElementPerDevice)
{
    auto lone = drive(1);
    lone->Receive(Attribute("ATTR_NAME_LABEL", AttributeValue("say \"hi\" <now> & 'then'")));
    // The label has all five characters that XML predefines entities for, and each must come out
    // as its entity. The device's type serves both as the element name and as an ordinary
    // attribute.
    EXPECT_EQ(render(*lone), "<DRIVE>\n"
                             "<Attribute ATTR_NAME_LABEL=\"say &quot;hi&quot; &lt;now&gt; &amp; &apos;then&apos;\" />\n"
                             "<Attribute ATTR_NAME_TYPE=\"DRIVE\" />\n"
                             "</DRIVE>\n");
}

TEST(VisitorDebugXML, TextsAndNamesAreMadeSafe)
{
    struct Case {
        std::string text;
        std::string escaped;
    };
    // Tab and line ends become character references because an XML parser would turn the raw
    // characters into spaces inside an attribute value. The string with a zero byte gives its
    // length, 3 + 1 + 4 + 1 = 9, since the literal would otherwise stop at the zero. Bytes that
    // are not valid UTF-8 are replaced one by one, so the three-byte surrogate yields three
    // question marks.
    for (Case const& c : std::vector<Case>{
             {"plain", "plain"},
             {"a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e&apos;f"},
             {"line\nnext\ttab\r", "line&#10;next&#9;tab&#13;"},
             {std::string("nul\0bell\x07", 9), "nul?bell?"},
             {"caf\xC3\xA9", "caf\xC3\xA9"},           // UTF-8 kept
             {"bad\xFF\xC3", "bad??"},                  // stray bytes replaced
             {"\xED\xA0\x80", "???"},                   // no encoded surrogates
         }) {
        EXPECT_EQ(VisitorDebugXML::escape(c.text), c.escaped) << c.escaped;
    }
    EXPECT_EQ(VisitorDebugXML::elementName("", "Device"), "Device");
    EXPECT_EQ(VisitorDebugXML::elementName("ATTR_VALUE_TYPE_X", "Device"), "ATTR_VALUE_TYPE_X");
    // An XML name can't start with a digit, so an underscore goes in front. The space, `<` and `>`
    // each become one underscore, giving `_9_lives__`.
    EXPECT_EQ(VisitorDebugXML::elementName("9 lives<>", "Device"), "_9_lives__");
}

TEST(VisitorDebugXML, SmallTreeIsWellFormedXML)
{
    RegistryScope registry;
    auto read = operation("OPERATION_READ_INFO", Core::DeviceOperation::OPERATION_TYPE_READ,
                          Core::DeviceOperation::TYPE_MODIFIER_ON_REQUEST);
    auto refused = operation("OPERATION_READ_REFUSED", Core::DeviceOperation::OPERATION_TYPE_READ,
                             Core::DeviceOperation::TYPE_MODIFIER_ON_REQUEST);
    // The reason and the comment below carry markup characters and quotes, so an unavailable
    // operation is also tested with text that needs escaping.
    refused->refusal = [](Core::Device const&) { return "ATTR_VALUE_UNAVAILABLE_REASON_<odd>"; };
    refused->comment = "needs \"firmware\" > 1.0";
    attach<Controller>(read);
    attach<Controller>(refused);
    attach<Controller>(Common::shared_ptr<Core::DeviceOperation>(new Described()));

    DevicePtr const root = newRoot();
    auto c1 = controller(1);
    auto d1 = drive(1);
    auto d2 = drive(2);
    root->receive(c1);
    c1->receive(d1);
    c1->receive(d2);
    // The stray 0xFF byte would make the document invalid UTF-8 if it were written unchanged, and
    // xmllint would then reject it.
    c1->Receive(Attribute("ATTR_NAME_MODEL", AttributeValue("Array <8i> \"rev\xFF\"")));
    // The attribute's name contains a space, which XML does not allow in a name, and its value is
    // a number rather than text.
    root->Receive(Attribute("ATTR_NAME_ODD name", AttributeValue(42u)));
    c1->Refresh();
    // The drives are already children of the controller. The association lists them by unique id,
    // while their full elements appear among the controller's children.
    Common::shared_ptr<Core::DeviceAssociation> link(new Core::DeviceAssociation("ASSOCIATION_DATA_DRIVE"));
    link->receive(d1);
    link->receive(d2);
    c1->receive(link);

    std::string const xml = render(*root);
    EXPECT_NE(xml.find("<Operation Name=\"OPERATION_READ_INFO\"></Operation>\n"), std::string::npos);
    EXPECT_NE(xml.find("<Operation Name=\"OPERATION_WRITE_MODE\"><ATTR_NAME_CAPABILITY>\n"), std::string::npos);
    EXPECT_NE(xml.find("<UnavailableOperation  ATTR_NAME_OPERATION_NAME=\"OPERATION_READ_REFUSED\""),
              std::string::npos);
    EXPECT_NE(xml.find("<Association name=\"ASSOCIATION_DATA_DRIVE\"><device ATTR_NAME_UNIQUE_ID=\"D:1\" />\n"
                       "<device ATTR_NAME_UNIQUE_ID=\"D:2\" />\n</Association>\n"),
              std::string::npos);
    // Children come after the associations, inside the parent.
    EXPECT_LT(xml.find("</Association>"), xml.find("<DRIVE>"));
    EXPECT_LT(xml.rfind("</DRIVE>"), xml.rfind("</CONTROLLER>"));

    TempDir dir;
    std::string const path = dir.file("tree.xml");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before xmllint opens it.
    std::ofstream(path, std::ios::binary) << xml;
    // With --noout xmllint only parses and reports. Its complaints go to a file so that a failed
    // check can show them together with the XML.
    std::string const command = "xmllint --noout '" + path + "' 2>'" + dir.file("errors.txt") + "'";
    int const status = std::system(command.c_str());
    std::ifstream errors(dir.file("errors.txt"));
    std::string const messages((std::istreambuf_iterator<char>(errors)), std::istreambuf_iterator<char>());
    EXPECT_EQ(status, 0) << messages << "\n" << xml;

    Core::Device::ResultList ignored;
    c1->DeleteAssociations(ignored, false);
}

} // namespace

}  // namespace VisitorDebugXMLTest
