// One report run: the information lines, the controllers it selects, the
// discoveries it keeps from running, its progress calls and a cancel.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GeneratorFixtures.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "sdl/generator/ReportTopLevelControllerPredicate.h"
#include "sdl/presenter/KVRPresenter.h"
#include "sim/platform/SimulatedPlatform.h"

namespace GenerateReportTest {

namespace {

using namespace GeneratorFixtures;

char const AC[] = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";

// A discovery of a given name that counts its runs and, when set, moves the
// wall clock on (discovery takes time).
class CountingDiscovery : public Core::DeviceOperation {
public:
    CountingDiscovery(std::string name, Sim::SimulatedPlatform* clock)
        : DeviceOperation(TYPE_MODIFIER_TOP_DOWN), m_name(std::move(name)), m_clock(clock)
    {
    }
    using Core::DeviceOperation::visit;
    Core::OperationReturn visit(Core::Device&) override
    {
        ++runs;
        if (m_clock != nullptr)
            m_clock->SetWallClock(Sim::SIMULATED_WALL_CLOCK + 3600 * runs);
        return Core::OperationReturn();
    }
    std::string nameImpl() const override { return m_name; }
    int eTypeImpl() const override { return OPERATION_TYPE_DISCOVER; }

    int runs = 0;

private:
    std::string m_name;
    Sim::SimulatedPlatform* m_clock;
};

// A controller of its own class: its discoveries and its diagnostic read are
// registered for the class, so they survive re-enumeration, and
// re-enumeration keeps it.
class RunController : public StandInDevice, public DeviceOperationRegistry<RunController> {
public:
    using StandInDevice::StandInDevice;
    bool isDeletable() const override { return false; }
};

class ReportRun : public GeneratorFixtures::GeneratorTest {
protected:
    void SetUp() override
    {
        GeneratorFixtures::GeneratorTest::SetUp();
        for (char const* name : {"OPERATION_DISCOVER_STORAGE_ENCLOSURES", "OPERATION_DISCOVER_MIRROR_GROUPS",
                                 "OPERATION_DISCOVER_PARITY_GROUPS", "OPERATION_DISCOVER_PHYS"}) {
            discoveries.push_back(Common::make_shared<CountingDiscovery>(name, &sim));
            RunController::sm_operations.push_back(discoveries.back());
        }
        RunController::sm_operations.push_back(diagnosticRead());
        generator.m_headerId = "KVR Version";
        generator.m_headerValue = "1.2.3.4 test";
    }
    void TearDown() override
    {
        RunController::sm_operations.clear();
        GeneratorFixtures::GeneratorTest::TearDown();
    }

    // A module root as the API's root with controllers of these identifiers.
    void useControllers(std::vector<std::string> const& ids)
    {
        devices = buildDevices({});
        for (std::string const& id : ids) {
            DevicePtr const controller(new RunController(AC, id));
            devices.at("root")->receive(controller);
            devices[id] = controller;
        }
        TVKSDL_PRIVATE::SDLGlobals().rootDevice = devices.at("root");
    }

    // The root's children as "name id=value" lines (devices by their id).
    static Texts rootLines()
    {
        Texts lines;
        PropertyPtr const root = TVKSDL_PRIVATE::PropertyFactory::pRoot("");
        for (auto child = root->beginChild(); child != root->endChild(); ++child)
            lines.push_back((*child)->name() + " " + (*child)->getAttribute("id") + "=" + (*child)->getAttribute("value"));
        return lines;
    }

    Sim::SimulatedPlatform sim;
    std::vector<Common::shared_ptr<CountingDiscovery>> discoveries;
};

TEST_F(ReportRun, InformationLinesAndSelectedControllers)
{
    useControllers({"A1", "B2", "1", "1,B", ""});
    std::string const started = TVKSDL_PRIVATE::CKVRPresenter::timeStamp(Sim::SIMULATED_WALL_CLOCK);
    EXPECT_TRUE(generator.GenerateReport(nullptr, "A1,B2", false, false));

    EXPECT_EQ(TVKSDL_PRIVATE::PropertyFactory::pRoot("")->name(), "KVRReport");
    EXPECT_EQ(rootLines(), (Texts{"MetaProperty KVR Version=1.2.3.4 test",
                                  "MetaProperty Diagnostic Module Version=6.15.11.0 2022-11-01",
                                  "MetaProperty Time Generated=" + started, "Device A1=", "Device B2="}))
        << "only whole entries of the list are selected";
    // Enclosure discovery ran on both listed controllers; the other three
    // discoveries never ran.
    EXPECT_EQ(discoveries[0]->runs, 2);
    for (std::size_t i = 1; i < discoveries.size(); ++i)
        EXPECT_EQ(discoveries[i]->runs, 0) << i;

    // The TALLYMGR line when the root carries it; the SSD root name.
    devices.at("root")->Receive(Core::Attribute("ATTR_NAME_TALLYMGR_VERSION", Core::AttributeValue("7.7")));
    EXPECT_TRUE(generator.GenerateReport(nullptr, "1", false, true));
    EXPECT_EQ(TVKSDL_PRIVATE::PropertyFactory::pRoot("")->name(), "SSDWearGaugeReport");
    Texts const lines = rootLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[2], "MetaProperty TALLYMGR Version=7.7");
    EXPECT_EQ(lines[4], "Device 1=");
}

TEST_F(ReportRun, EmptyListReportsTheWholeTree)
{
    useControllers({"A1", "B2"});
    EXPECT_TRUE(generator.GenerateReport(nullptr, "", false, false));
    Texts const lines = rootLines();
    EXPECT_EQ(Texts(lines.begin() + 3, lines.end()), (Texts{"Device A1=", "Device B2="}));
    for (std::size_t i = 1; i < discoveries.size(); ++i)
        EXPECT_EQ(discoveries[i]->runs, 0) << i;

    // No selected controller: only the information lines.
    EXPECT_TRUE(generator.GenerateReport(nullptr, "C3", false, false));
    EXPECT_EQ(rootLines().size(), 3u);
}

// The progress calls in order, and a cancel: the answer false stops the
// device elements and is the run's answer.
TEST_F(ReportRun, ProgressAndCancel)
{
    useControllers({"A1", "B2"});
    RecordingReporter reporter;
    EXPECT_TRUE(generator.GenerateReport(&reporter, "A1,B2", false, false));
    ASSERT_GE(reporter.calls.size(), 5u);
    std::string const a1 = TVKSDL_PRIVATE::CKVRPresenter::marketingName(devices.at("A1"));
    std::string const b2 = TVKSDL_PRIVATE::CKVRPresenter::marketingName(devices.at("B2"));
    EXPECT_EQ(reporter.calls.front(), "0,0,0,,0,0,");
    EXPECT_EQ(reporter.calls[1], "0,0,0,,0,0,") << "after the information lines";
    // The re-enumeration's calls count the controllers it reaches, name the
    // top-level controller and pass index 0 of the 2 devices to report.
    EXPECT_EQ(reporter.calls[2], "1,0,0," + a1 + ",0,2,");
    std::size_t processing = 2;
    while (processing < reporter.calls.size() && reporter.calls[processing].find(",0,2,") != std::string::npos &&
           reporter.calls[processing].back() == ',')
        ++processing;
    ASSERT_LT(processing, reporter.calls.size());
    // Then the walk over both controllers; the last call has both done.
    auto const endsWith = [](std::string const& text, std::string const& tail) {
        return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    };
    EXPECT_TRUE(endsWith(reporter.calls[processing], ",0,1," + a1 + ",1,2," + a1)) << reporter.calls[processing];
    EXPECT_TRUE(endsWith(reporter.calls.back(), ",1,1," + b2 + ",2,2," + b2)) << reporter.calls.back();

    RecordingReporter stopping;
    stopping.stopAt = 3;
    EXPECT_FALSE(generator.GenerateReport(&stopping, "A1,B2", false, false));
    EXPECT_EQ(rootLines().size(), 3u) << "no device elements after a cancel";
}

// The predicate's hooks on their own: which discoveries it refuses and when
// it calls its callbacks.
TEST_F(ReportRun, PredicateHooks)
{
    useControllers({"A1"});
    DevicePtr const hba(new StandInDevice("ATTR_VALUE_TYPE_HBA", "H1"));
    devices.at("root")->receive(hba);
    DevicePtr const enclosure(new StandInDevice("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", "E1"));
    devices.at("A1")->receive(enclosure);
    static Texts calls;
    calls.clear();
    TVKSDL_PRIVATE::ReportTopLevelControllerPredicate const predicate(
        [](DevicePtr device, void*, std::string const& list) { calls.push_back("discover " + device->toString() + " " + list); },
        [](DevicePtr device, void*, std::string const&) { calls.push_back("top " + device->toString()); },
        [](DevicePtr device, void*, std::string const&) { calls.push_back("device " + device->toString()); }, nullptr,
        "A1");
    EXPECT_FALSE(predicate.canPerformDiscoverFor(devices.at("A1"), "OPERATION_DISCOVER_PHYS"));
    EXPECT_FALSE(predicate.canPerformDiscoverFor(devices.at("A1"), "OPERATION_DISCOVER_MIRROR_GROUPS"));
    EXPECT_FALSE(predicate.canPerformDiscoverFor(devices.at("A1"), "OPERATION_DISCOVER_PARITY_GROUPS"));
    EXPECT_TRUE(predicate.canPerformDiscoverFor(devices.at("A1"), "OPERATION_DISCOVER_LOGICAL_DRIVES"));
    EXPECT_TRUE(predicate.canPerformDiscoverFor(devices.at("A1"), "OPERATION_DISCOVER_STORAGE_ENCLOSURES"));
    EXPECT_TRUE(predicate.canPerformDiscoverFor(hba, "OPERATION_DISCOVER_ANYTHING")); // not listed: no call
    EXPECT_TRUE(predicate.canReenumerateChildrenFor(devices.at("A1"), true));
    EXPECT_TRUE(predicate.canReenumerateChildrenFor(enclosure, true));
    EXPECT_TRUE(predicate.canReenumerateChildrenFor(enclosure, false));
    EXPECT_TRUE(predicate.deferWriteOperationRegistration());
    EXPECT_EQ(calls, (Texts{"discover A1 A1", "device A1", "top A1", "device E1"}));
}

} // namespace

}  // namespace GenerateReportTest
