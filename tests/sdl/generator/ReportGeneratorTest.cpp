// The generator object: device counts under identifier filters, the rendering
// of the current report, the drive order and the re-enumeration callbacks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GeneratorFixtures.h"
#include "sdl/ReportTrees.h"
#include "common/containers/Algorithm.h"
#include "sdl/presenter/KVRPresenter.h"

namespace ReportGeneratorTest {

namespace {

using namespace GeneratorFixtures;

// HTML value rows alternate their colour over the whole process.
std::string withoutRowColours(std::string text)
{
    std::string const alternate = "<tr class=\"altRowColor\">";
    for (auto at = text.find(alternate); at != std::string::npos; at = text.find(alternate, at)) {
        text.replace(at, alternate.size(), "<tr>");
    }
    return text;
}
using TVKSDL_PRIVATE::CKVRPresenter;
using TVKSDL_PRIVATE::CReportGenerator;

char const AC[] = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
char const FAILED[] = "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER";
char const HBA[] = "ATTR_VALUE_TYPE_HBA";
char const PD[] = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";
char const CAGE[] = "ATTR_VALUE_TYPE_DRIVE_CAGE";
char const PORT[] = "ATTR_VALUE_TYPE_PORT";

// A1 with a port, a cage holding a drive, a drive, a nested controller and a
// failed controller below it; C3, A12 and "1,B" with one drive each; an
// adapter with a drive; a controller without identifier.
std::vector<DeviceRow> const COUNTING_TREE = {
    {"A1", AC, ""},         {"P1", PORT, "A1"},     {"CG", CAGE, "A1"},  {"D1", PD, "CG"},
    {"D2", PD, "A1"},       {"N1", AC, "A1"},       {"F9", FAILED, "A1"}, {"C3", AC, ""},
    {"D3", PD, "C3"},       {"A12", AC, ""},        {"D4", PD, "A12"},   {"1,B", AC, ""},
    {"D5", PD, "1,B"},      {"H1", HBA, ""},        {"D6", PD, "H1"},    {"", AC, ""},
};

TEST_F(GeneratorTest, DeviceCountCountsReportedTypesAndWholeIdentifierEntries)
{
    useDevices(COUNTING_TREE);
    struct Case {
        char const* device;
        char const* filter;
        int count;
    };
    Case const cases[] = {
        // Every reported type at any depth; cages and ports do not count, the
        // drive below the cage does.
        {"root", "", 14},
        {"A1", "", 5},
        {"CG", "", 1},
        // Whole entries: A12 and "1,B" are not selected by "A1,B2", nor is the
        // controller without identifier; the failed controller below A1 is a
        // top-level controller and not in the list; the adapter always counts.
        {"root", "A1,B2", 6},
        {"A1", "A1,B2", 4},
        {"C3", "A1,B2", 0},
        {"A12", "A1,B2", 0},
        {"1,B", "A1,B2", 0},
        {"1,B", "1,B", 0},
        {"A12", "A1,A12", 2},
        {"N1", "B2", 1},
        {"F9", "F9", 1},
        {"H1", "B2", 2},
        {"", "A1", 0},
        {"", "", 1},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(generator.DeviceCount(devices.at(c.device), c.filter), c.count) << c.device << " / " << c.filter;
    }
    EXPECT_EQ(generator.DeviceCount(DevicePtr(), ""), 0);
}

TEST(IdentifierList, MatchesWholeEntriesOnly)
{
    struct Case {
        char const* list;
        char const* identifier;
        bool has;
    };
    Case const cases[] = {
        {"A1,B2", "A1", true},  {"A1,B2", "B2", true},    {"A1,B2", "1", false}, {"A1,B2", "A12", false},
        {"A1,B2", "1,B", false}, {"A1,B2", "A1,B2", false}, {"A1", "A1", true},    {"A1,,B2", "", false},
        {"", "", false},         {",A1,", "A1", true},      {"a1", "A1", false},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(TVKSDL_PRIVATE::identifierListHas(c.list, c.identifier), c.has) << c.list << " / " << c.identifier;
    }
}

TEST_F(GeneratorTest, FormatReportRendersTheCurrentRootInTheLastReportsFamily)
{
    PropertyPtr const root = ReportTrees::root("KVRReport");
    ReportTrees::header(root, "KVR Version", "1.0");
    PropertyPtr const device = ReportTrees::device(root, "AC:1", std::string("Orchid\0Array", 12));
    ReportTrees::value(ReportTrees::section(device, "Identify Controller"), "Firmware", "0.5");

    char const declaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    ASSERT_EQ(std::string(declaration).size(), 39u);
    for (bool const ssd : {false, true}) {
        generator.m_isSSD = ssd;
        for (int type = 0; type <= 3; ++type) {
            auto const kind = static_cast<TVKSDL::EDiagOutputType>(type);
            std::string const written = ReportTrees::output(root, kind, ssd);
            std::string const expected = type == TVKSDL::SDLOutputXML ? declaration + written : written;
            EXPECT_EQ(withoutRowColours(generator.FormatReport(kind)), withoutRowColours(expected))
                << "type " << type << " ssd " << ssd;
        }
        EXPECT_EQ(generator.FormatReport(static_cast<TVKSDL::EDiagOutputType>(4)), "");
        EXPECT_EQ(generator.FormatReport(static_cast<TVKSDL::EDiagOutputType>(-1)), "");
    }
    // A full report: no script; the text report keeps what follows a zero
    // byte, which it shows replaced.
    generator.m_isSSD = false;
    EXPECT_EQ(generator.FormatReport(TVKSDL::SDLOutputSSDScript), "");
    std::string const text = generator.FormatReport(TVKSDL::SDLOutputText);
    EXPECT_NE(text.find("Orchid\xEF\xBF\xBD" "Array"), std::string::npos);
    EXPECT_NE(text.find("Firmware"), std::string::npos);
    // An SSD report: XML is the declaration alone, HTML nothing.
    generator.m_isSSD = true;
    EXPECT_EQ(generator.FormatReport(TVKSDL::SDLOutputXML), declaration);
    EXPECT_EQ(generator.FormatReport(TVKSDL::SDLOutputHTML), "");
}

struct Place {
    char const* port;
    char const* box;
    char const* bay;
};

DevicePtr placedDrive(Place const& place)
{
    auto* drive = new StandInDevice(PD, "drive");
    DevicePtr const handle(drive);
    for (auto const& [name, value] : {std::pair<char const*, char const*>{"ATTR_NAME_PORT", place.port},
                                      {"ATTR_NAME_BOX", place.box},
                                      {"ATTR_NAME_BAY", place.bay}}) {
        if (value != nullptr) {
            drive->Receive(Core::Attribute(name, Core::AttributeValue(value)));
        }
    }
    return handle;
}

TEST(PhysicalDriveSort, PredicateAnswers)
{
    struct Case {
        Place a;
        Place b;
        bool aMayStay;
    };
    Case const cases[] = {
        {{"2I", "1", "1"}, {"1E", "1", "1"}, true},   // "E" suffix last
        {{"1E", "1", "1"}, {"2I", "1", "1"}, false},
        {{"1I", "1", "1"}, {"2I", "1", "1"}, true},   // one suffix: by first character
        {{"2I", "1", "1"}, {"1I", "1", "1"}, false},
        {{"10", "1", "1"}, {"3I", "1", "1"}, false},  // letter suffix before digits
        {{"3I", "1", "1"}, {"10", "1", "1"}, true},
        {{"11", "1", "1"}, {"10", "1", "1"}, false},  // two digits: byte order
        {{"1I", "1", "1"}, {"CN0", "1", "1"}, true},  // shorter first
        {{"CN1", "1", "1"}, {"CN0", "1", "1"}, false}, // same length: byte order
        {{"1I", "2", "1"}, {"1I", "10", "1"}, true},  // boxes as numbers
        {{"1I", "10", "1"}, {"1I", "2", "1"}, false},
        {{"1I", "1", "10"}, {"1I", "1", "9"}, false}, // bays as numbers
        {{"1I", "1", "9"}, {"1I", "1", "10"}, true},
        {{"1I", "1", "9"}, {"1I", "1", "9"}, false},  // equal: not ahead
        {{nullptr, "1", "1"}, {"1I", "1", "1"}, true}, // something missing: stay
        {{"1I", "1", "1"}, {nullptr, "1", "1"}, true},
        {{"1I", nullptr, "1"}, {"1I", "1", "1"}, true},
        {{"1I", "1", "3"}, {"1I", "1", nullptr}, true},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(TVKSDL_PRIVATE::PhysicalDriveSortPredicate(placedDrive(c.a), placedDrive(c.b)), c.aMayStay)
            << (c.a.port ? c.a.port : "-") << "/" << (c.a.bay ? c.a.bay : "-") << " vs "
            << (c.b.port ? c.b.port : "-") << "/" << (c.b.bay ? c.b.bay : "-");
    }
}

TEST(PhysicalDriveSort, ListOrderKeepsDevicesWithoutPortInPlace)
{
    std::vector<Place> const places = {
        {"2I", "1", "10"}, {"1E", "1", "1"}, {nullptr, nullptr, nullptr}, {"2I", "1", "9"}, {"1I", "2", "1"},
        {"1I", "1", "3"},
    };
    std::vector<DevicePtr> drives;
    for (Place const& place : places) {
        drives.push_back(placedDrive(place));
    }
    std::vector<DevicePtr> sorted = drives;
    Common::sort(sorted.begin(), sorted.end(), TVKSDL_PRIVATE::PhysicalDriveSortPredicate);
    // The drive without a port never moves, and nothing passes it; behind it
    // 1I box 1, 1I box 2, then 2I.
    std::vector<DevicePtr> const expected = {drives[0], drives[1], drives[2], drives[5], drives[4], drives[3]};
    EXPECT_TRUE(sorted == expected);
}

TEST_F(GeneratorTest, ReenumerationCallbacksCountAndReport)
{
    useDevices({{"A1", AC, ""}, {"D1", PD, "A1"}, {"C3", AC, ""}, {"D3", PD, "C3"}});
    DevicePtr const controller = devices.at("A1");
    std::string const name = CKVRPresenter::marketingName(controller);
    ASSERT_FALSE(name.empty());

    // Without a reporter only the controller count moves.
    generator.m_controllerName = "before";
    CReportGenerator::ReportTopLevelController(controller, &generator, "A1");
    CReportGenerator::ReportDevice(controller, &generator, "A1");
    CReportGenerator::DiscoverTopLevelController(controller, &generator, "A1");
    CReportGenerator::ReportTopLevelController(controller, nullptr, "A1");
    EXPECT_EQ(generator.m_nControllersFound, 1);
    EXPECT_EQ(generator.m_controllerName, "before");
    EXPECT_EQ(generator.m_nOverallCount, 0);

    RecordingReporter reporter;
    reporter.stopAt = 1; // the answers are ignored
    generator.m_pReporter = &reporter;
    generator.m_nDeviceIndex = 2;
    generator.m_nControllerDeviceCount = 3;
    generator.m_nOverallIndex = 7;
    generator.m_deviceName = "drive";
    CReportGenerator::ReportTopLevelController(controller, &generator, "A1");
    CReportGenerator::ReportDevice(devices.at("D3"), &generator, "");
    CReportGenerator::DiscoverTopLevelController(controller, &generator, "C3,A1");
    EXPECT_EQ(reporter.calls, (Texts{"2,2,3," + name + ",0,2,drive", "2,2,3," + name + ",0,4,drive",
                                     "2,2,3," + name + ",0,4,drive"}));
    EXPECT_EQ(generator.m_nOverallCount, 4);
    EXPECT_EQ(generator.m_nOverallIndex, 7);
}

// The re-enumeration reports the tree as it stands at each call: the total
// follows every device discovery adds or removes anywhere, and the filter
// of each call, though the tree is not walked again while it is unchanged.
TEST_F(GeneratorTest, ReenumerationTotalsFollowTheTreeAsItChanges)
{
    useDevices({{"A1", AC, ""}, {"D1", PD, "A1"}, {"C3", AC, ""}});
    RecordingReporter reporter;
    generator.m_pReporter = &reporter;
    auto total = [&](std::string const& filter) {
        CReportGenerator::ReportDevice(devices.at("A1"), &generator, filter);
        return generator.m_nOverallCount;
    };
    EXPECT_EQ(total(""), 3);
    EXPECT_EQ(total(""), 3);
    DevicePtr const added(new StandInDevice(PD, "D2"));
    devices.at("D1")->receive(added);
    EXPECT_EQ(total(""), 4) << "a drive below a drive, deep in the tree";
    EXPECT_EQ(total("C3"), 1) << "another filter";
    EXPECT_EQ(total("A1"), 3);
    devices.at("D1")->clear(added);
    EXPECT_EQ(total("A1"), 2) << "removed again";
    devices.at("C3")->receive(DevicePtr(new StandInDevice(PD, "D4")));
    EXPECT_EQ(total(""), 4);
    // A new report counts afresh.
    CReportGenerator fresh;
    fresh.m_pReporter = &reporter;
    CReportGenerator::ReportDevice(devices.at("A1"), &fresh, "");
    EXPECT_EQ(fresh.m_nOverallCount, 4);
}

} // namespace

}  // namespace ReportGeneratorTest
