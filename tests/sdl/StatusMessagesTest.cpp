// Status messages as "Message" elements: one per message, about the device
// it names; the message of a section that could not be collected.

#include <gtest/gtest.h>

#include <string>

#include "GeneratorFixtures.h"
#include "sdl/presenter/KVRPresenter.h"

namespace {

using namespace GeneratorTest;
using TVKSDL_PRIVATE::CKVRPresenter;

char const AC[] = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";

TEST_F(GeneratorTest, StatusMessageNamesItsDevice)
{
    useDevices({{"A1", AC, ""}});
    PropertyPtr const errors = newElement("Errors");
    PropertyPtr const made = generator.AddStatusMessage(devices.at("A1"), errors, "Cache disabled", "Warning");
    EXPECT_EQ(made->pParent(), errors);
    std::string const name = CKVRPresenter::marketingName(devices.at("A1"));
    EXPECT_EQ(dumpChildren(errors), "Message id=\"A1\" marketingName=\"" + name +
                                        "\" message=\"Cache disabled\" severity=\"Warning\"\n");

    // A device outside any tree has no unique identifier, so no "id".
    DevicePtr const loose(new StandInDevice(AC, "loose"));
    generator.AddStatusMessage(loose, errors, "Not responding", "Critical");
    EXPECT_EQ((*std::next(errors->beginChild()))->attributes().count("id"), 0u);
}

TEST_F(GeneratorTest, SectionThatWasNotCollected)
{
    useDevices({{"A1", AC, ""}});
    generator.m_pCurrentDevice = devices.at("A1");
    generator.m_pCurrentErrors = newElement("Errors");
    std::string const name = CKVRPresenter::marketingName(devices.at("A1"));
    Node const withVariation{
        "ATTR_NAME_STRUCTURE",
        {{"ATTR_NAME_NAME", "SENSE_CONFIGURATION"}, {"ATTR_NAME_VARIATION", "Since Reset"}},
        {Node{"ATTR_NAME_MEMBER", {{"ATTR_NAME_NAME", "bMode"}, {"ATTR_NAME_VALUE", "0x01"}}, {}},
         Node{"ATTR_NAME_BIT_POSITION", {{"ATTR_NAME_VALUE", "0"}}, {}}}};
    Node const plain{"ATTR_NAME_STRUCTURE", {{"ATTR_NAME_NAME", "SENSE_CONFIGURATION"}}, {}};
    generator.AddStructureErrorMessages(build(withVariation));
    generator.AddStructureErrorMessages(build(plain));
    EXPECT_EQ(dumpChildren(generator.m_pCurrentErrors),
              "Message id=\"A1\" marketingName=\"" + name +
                  "\" message=\"Did not collect diagnostics for section: Sense Configuration (Since Reset)\" "
                  "severity=\"Info\"\n"
                  "  MetaProperty id=\"Mode\" value=\"0x01\"\n"
                  "Message id=\"A1\" marketingName=\"" +
                  name + "\" message=\"Did not collect diagnostics for section: Sense Configuration\" severity=\"Info\"\n");

    // Without an "Errors" element the message is made but goes nowhere.
    generator.m_pCurrentErrors = PropertyPtr();
    generator.AddStructureErrorMessages(build(plain));
}

} // namespace
