/*
 * Checks the two forms of the SSD wear gauge report: a script that assigns an object to a
 * variable, and plain text. Both are rendered from small trees under a root named
 * SSDWearGaugeReport, with the last argument of output set to true. Single device objects are also
 * rendered directly, where the style argument decides about line breaks. Both forms pick out
 * certain sections of a device and leave the rest away, so the trees mix sections that are written
 * with others that are not.
 */
#include <gtest/gtest.h>

#include <string>

#include "sdl/ReportTrees.h"
#include "sdl/report/TextReport.h"
#include "sim/platform/LogCapture.h"

namespace SSDWearGaugeWriterTest {

namespace {

using namespace ReportTrees;

std::string p(unsigned int level)
{
    return blanks(3 * level);
}

std::string script(PropertyPtr const& report)
{
    return output(report, TVKSDL::SDLOutputSSDScript, true);
}

// The end has no closing line break, and what stands between the two starts at level 2.
std::string const frameStart = "var SSDWearGaugeReportJSON = { \r\n   \"SSDWearGaugeReport\" : \r\n   {\r\n";
std::string const frameEnd = "   }\r\n}";

TEST(SSDWearGaugeScriptData, Frame)
{
    PropertyPtr const report = root("SSDWearGaugeReport");
    // An empty root gives the bare frame, without either of the two lists.
    EXPECT_EQ(frameStart + frameEnd, script(report));

    PropertyPtr const controller = device(report, "AC:1", "Array R8");
    // The header list always precedes the device list, so with no header it is written with an
    // empty body before the first device.
    EXPECT_EQ(frameStart + p(2) + "\"MetaPropertyList\" : \r\n" + p(2) + "[\r\n\r\n" + p(2) + "],\r\n" + p(2) +
                  "\"DeviceList\" : \r\n" + p(2) + "[\r\n" +
                  p(3) + "{\r\n" + p(4) + "\"deviceType\" : \"ArrayController\",\r\n" + p(4) + "\"id\" : \"AC:1\",\r\n" +
                  p(4) + "\"marketingName\" : \"Array R8\"\r\n" + p(3) + "}\r\n" + p(2) + "]\r\n" + frameEnd,
              script(report))
        << "a device first: an empty header list";

    PropertyPtr const again = root("SSDWearGaugeReport");
    header(again, "KVR Version", "6.15");
    header(again, "Time Generated", "Monday");
    node(again, "Device", {{"id", "AC:1"}});
    node(again, "Device", {{"id", "HBA:1"}});
    // Comes after the devices, when the header list is already closed, and so it is missing from
    // the expected text.
    header(again, "Late", "left out");
    // The separator "}, " stands between two entries and never after the last one.
    EXPECT_EQ(frameStart + p(2) + "\"MetaPropertyList\" : \r\n" + p(2) + "[\r\n" +
                  p(3) + "{\r\n" + p(4) + "\"id\" : \"KVR Version\",\r\n" + p(4) + "\"value\" : \"6.15\"\r\n" + p(3) +
                  "}, \r\n" +
                  p(3) + "{\r\n" + p(4) + "\"id\" : \"Time Generated\",\r\n" + p(4) + "\"value\" : \"Monday\"\r\n" +
                  p(3) + "}\r\n" + p(2) + "],\r\n" + p(2) + "\"DeviceList\" : \r\n" + p(2) + "[\r\n" +
                  p(3) + "{\r\n" + p(4) + "\"id\" : \"AC:1\"\r\n" + p(3) + "}, \r\n" +
                  p(3) + "{\r\n" + p(4) + "\"id\" : \"HBA:1\"\r\n" + p(3) + "}\r\n" + p(2) + "]\r\n" + frameEnd,
              script(again));
}

TEST(SSDWearGaugeScriptData, DeviceObjects)
{
    auto const deviceObject = [](PropertyPtr const& device, int style, unsigned int level) {
        return render([&](Common::OutputStream& out) { device->getDeviceContent(out, style, level); });
    };
    // The quotes and the backslash in the name must each come out with a backslash in front.
    PropertyPtr const drive = device(nullptr, "AC:1,PD:3", "Drive \"1\" \\ 2", "PhysicalDrive");
    PropertyPtr const gauge = section(drive, "SSD Wear Gauge");
    value(gauge, "Utilization", "42");
    value(gauge, "Status", "OK");
    // Not a value, so it adds no entry to the gauge's array.
    node(gauge, "MetaStructure", {{"id", "not a value"}});
    // This section does not appear in the object at all, even though it holds a value.
    value(section(drive, "Controller Status"), "Status", "OK");
    // A value without attributes still gives an entry, with an empty body.
    node(node(drive, "MetaStructure", {{"id", "Physical Drive Status"}}), "MetaProperty");

    std::string const attributes = p(3) + "\"deviceType\" : \"PhysicalDrive\",\r\n" + p(3) +
                                   "\"id\" : \"AC:1,PD:3\",\r\n" + p(3) + "\"marketingName\" : \"Drive \\\"1\\\" \\\\ 2\"";
    // The key of an array is the section's id without its blanks. With style 0 no line break
    // surrounds the arrays or their entries, but the indentation is written all the same.
    EXPECT_EQ(p(2) + "{\r\n" + attributes + ",\"SSDWearGauge\" : [" +
                  p(4) + "{\r\n" + p(5) + "\"id\" : \"Utilization\",\r\n" + p(5) + "\"value\" : \"42\"\r\n" + p(4) +
                  "}, " + p(4) + "{\r\n" + p(5) + "\"id\" : \"Status\",\r\n" + p(5) + "\"value\" : \"OK\"\r\n" + p(4) +
                  "}]" + ",\"PhysicalDriveStatus\" : [" + p(4) + "{\r\n\r\n" + p(4) + "}]" + "\r\n" + p(2) + "}",
              deviceObject(drive, 0, 2));
    // Style 6 puts each key, bracket and entry on its own line. The attributes themselves read the
    // same in both styles.
    std::string const withBreaks = deviceObject(drive, 6, 2);
    EXPECT_NE(std::string::npos,
              withBreaks.find(attributes + ",\r\n" + p(3) + "\"SSDWearGauge\" : \r\n" + p(3) + "[\r\n" + p(4) + "{"));
    EXPECT_NE(std::string::npos, withBreaks.find(p(4) + "}, \r\n" + p(4) + "{"));
    EXPECT_NE(std::string::npos, withBreaks.find(p(4) + "}\r\n" + p(3) + "]"));

    PropertyPtr const controller = node(nullptr, "Device", {{"id", "AC:1"}});
    // Leaves no trace in the object, and the device list follows directly after the attributes.
    node(controller, "Errors");
    node(controller, "Device", {{"id", "A"}});
    node(controller, "Device", {{"id", "B"}});
    // Nested devices are separated by "}," without the blank that the outermost list has after the
    // comma, and their list breaks its lines even in style 0.
    EXPECT_EQ(p(1) + "{\r\n" + p(2) + "\"id\" : \"AC:1\",\r\n" + p(2) + "\"DeviceList\" : \r\n" + p(2) + "[\r\n" +
                  p(3) + "{\r\n" + p(4) + "\"id\" : \"A\"\r\n" + p(3) + "},\r\n" +
                  p(3) + "{\r\n" + p(4) + "\"id\" : \"B\"\r\n" + p(3) + "}\r\n" + p(2) + "]\r\n" + p(1) + "}",
              deviceObject(controller, 0, 1));
}

TEST(SSDWearGaugeText, SectionsAndFrame)
{
    PropertyPtr const report = root("SSDWearGaugeReport");
    header(report, "KVR Version", "6.15");
    PropertyPtr const controller = device(report, "AC:1", "Array R8");
    // The text below has no consolidated error report and no error table, although this message
    // exists.
    message(controller, "AC:1", "Array R8", "Warning", "Cache disabled");
    value(section(controller, "Identify Controller"), "Even More Controller Flags", "0x4000");
    PropertyPtr const drive = device(controller, "AC:1,PD:3", "Drive 1", "PhysicalDrive");
    // Written in the script form but not in the text, where the drive shows just its gauge and its
    // info section.
    value(section(drive, "Physical Drive Status"), "Status", "OK");
    PropertyPtr const gauge = section(drive, "SSD Wear Gauge");
    value(gauge, "Utilization", "42");
    // 3 + 36 characters reach column 39, so a single blank puts the value at column 40.
    value(gauge, std::string(36, 'n'), "x");
    value(section(drive, "Physical Drive Info", "Port 1"), "Interface", "SAS_SSD");

    // Created before the rendering, as each node that is left out logs a line.
    Sim::LogCapture log(1);
    EXPECT_EQ("KVR Version" + blanks(29) + "6.15\r\n"
              "\r\n"
              "Device Summary:\r\n"
              "   Array R8\r\n"
              "\r\n"
              "Report for Array R8\r\n" +
                  std::string(19, '-') + "\r\n"
                  "\r\n"
                  "Array R8 : Drive 1 : SSD Wear Gauge\r\n"
                  "\r\n"
                  "   Utilization" + blanks(26) + "42\r\n"
                  "   " + std::string(36, 'n') + " x\r\n"
                  "\r\n"
                  "Array R8 : Drive 1 : Physical Drive Info (Port 1)\r\n"
                  "\r\n"
                  "   Interface" + blanks(28) + "SAS_SSD\r\n"
                  "\r\n",
              output(report, TVKSDL::SDLOutputText, true));
    // The lines follow the order of the tree: the controller's Errors and "Identify Controller",
    // then the drive's Errors and "Physical Drive Status". Sections are logged by their element
    // name, not by their id.
    EXPECT_EQ((std::vector<std::string>{"Plain text generator property name undefined: Errors",
                                        "Plain text generator property name undefined: MetaStructure",
                                        "Plain text generator property name undefined: Errors",
                                        "Plain text generator property name undefined: MetaStructure"}),
              log.Lines());

    PropertyPtr const headersOnly = root("SSDWearGaugeReport");
    header(headersOnly, "KVR Version", "6.15");
    // Headers without a device give the same closing sentence as the full report does.
    EXPECT_EQ("KVR Version" + blanks(29) + "6.15\r\n\r\nDevice Summary:\r\n\r\nNo supported controllers were detected.\r\n\r\n",
              output(headersOnly, TVKSDL::SDLOutputText, true));
}

} // namespace

}  // namespace SSDWearGaugeWriterTest
