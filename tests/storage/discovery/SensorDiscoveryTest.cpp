// The sensor records reader and sensor discovery on a simulated controller.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControllerDiscoveryBench.h"
#include "EnclosureDiscoveryBench.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/enclosures/Sensor.h"
#include "storage/discovery/SensorData.h"
#include "storage/vocabulary/ModRootVocabulary.h"
#include "storage/vocabulary/SensorVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace SensorDiscoveryTest {

namespace {

using namespace StorageTest;
using DevicePtr = ControllerDiscoveryBench::DevicePtr;
namespace AC = Interface::StorageMod::ArrayController;
namespace SN = Interface::StorageMod::Sensor;
using Sim::SensorRecord;

// The text these tests expect from valueOf for an attribute that is not set. It keeps a missing
// reading apart from a real one of "0", which the ASIC sensor reports in one of the tests.
std::string const ABSENT = "<absent>";

// A bench with one controller whose sensor support is as given.
struct SensorBench : ControllerDiscoveryBench {
    // A null support leaves the attribute out altogether, so a test can tell "not stated" from
    // "stated as not supported". The default says supported, which lets discovery read the
    // sensors.
    explicit SensorBench(std::vector<SensorRecord> sensors, char const* support = AC::ATTR_VALUE_BMIC_SENSOR_SUPPORTED_TRUE)
    {
        description = model(AC::ATTR_VALUE_CONTROLLER_NAME_KESH_8I);
        description.sensors = std::move(sensors);
        description.logicalUnits = {};  // sensors are the controller's only children
        controller = add(description);
        if (support != nullptr) {
            info()[""] = {{AC::ATTR_NAME_BMIC_SENSOR_SUPPORTED, support}};
        }
    }

    // The controller's sensors: "<number> <location> <current> <max>".
    std::vector<std::string> sensorLines() const
    {
        // Children of other types are passed over, and the lines keep the order of the child
        // snapshot. An attribute that is not set still takes its place in the line as "<absent>",
        // so fields never shift.
        std::vector<std::string> lines;
        for (DevicePtr const& child : only()->childSnapshot()) {
            if (dynamic_cast<Schema::Sensor*>(child.get()) != nullptr) {
                lines.push_back(valueOf(child, SN::ATTR_NAME_SENSOR_ID) + " " +
                                valueOf(child, SN::ATTR_NAME_SENSOR_LOCATION) + " " +
                                valueOf(child, SN::ATTR_NAME_SENSOR_CURRENT_VALUE) + " " +
                                valueOf(child, SN::ATTR_NAME_SENSOR_MAX_VALUE_SINCE_POWER_ON));
            }
        }
        return lines;
    }

    // The cast is to a reference, so a device that is no array controller throws std::bad_cast
    // here instead of handing a null to the reader under test.
    Schema::ArrayController& arrayController() const { return dynamic_cast<Schema::ArrayController&>(*only()); }

    // Kept beyond the constructor so that a test can change a record and pass the whole
    // description to AnswerAsDescribed again.
    Sim::ArrayControllerDescription description;
    std::shared_ptr<Sim::CissController> controller;
};

// A sensor information answer whose every byte differs from its neighbours,
// reporting `count` sensors.
std::vector<std::uint8_t> patternedSensorInfo(std::uint32_t count)
{
    // Room for 12 leading bytes and 32 records of 47 bytes: 12 + 32 * 47 = 1516.
    std::vector<std::uint8_t> image(1516);
    for (std::size_t i = 0; i < image.size(); ++i) {
        // Neighbouring bytes differ by 7 and bytes one record apart by 47 * 7 = 329, which is 73
        // modulo 256. A reader off by a byte or by a record therefore returns visibly different
        // contents.
        image[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    // The count goes in with its least significant byte first: 0x101 becomes the bytes 1, 1, 0, 0.
    // Clearing the upper two keeps the pattern from adding to it.
    image[0] = static_cast<std::uint8_t>(count);
    image[1] = static_cast<std::uint8_t>(count >> 8);
    image[2] = image[3] = 0;
    return image;
}

TEST(SensorData, RecordsAsTheControllerSendsThem)
{
    struct Case {
        std::uint32_t count;
        unsigned expected;
    };
    // 32 is the most records the answer has room for. A larger count gives no records at all
    // rather than the first 32, and 0x101 shows that the count is not judged by its low byte,
    // which alone would read as 1.
    for (Case const& c : {Case{0, 0}, Case{1, 1}, Case{32, 32}, Case{33, 0}, Case{0x101, 0}}) {
        SCOPED_TRACE(c.count);
        SensorBench bench({});
        // The controller device has to exist before a reader can be made on it. The patterned
        // answer is set only afterwards, so it is met by the SensorData below and not by this
        // discovery.
        bench.reenumerate();
        std::vector<std::uint8_t> const image = patternedSensorInfo(c.count);
        bench.controller->SetAnswer(Sim::SENSE_SENSOR_INFO_KEY, image);
        SensorData const data(bench.arrayController());
        ASSERT_EQ(data.GetCount(), c.expected);
        // The index just past the last record gives null, also when there are no records and that
        // index is 0.
        EXPECT_EQ(data.GetInfo(c.expected), nullptr);
        if (c.expected > 0) {
            // 32 records: the last is bytes 1469 to 1515, the reply's end.
            std::size_t const last = 12 + 47 * (c.expected - 1);
            ASSERT_NE(data.GetInfo(c.expected - 1), nullptr);
            std::vector<std::uint8_t> const record(data.GetInfo(c.expected - 1)->bytes.begin(),
                                                   data.GetInfo(c.expected - 1)->bytes.end());
            EXPECT_EQ(record, std::vector<std::uint8_t>(image.begin() + last, image.begin() + last + 47));
        }
    }
}

TEST(SensorData, FailedReadGivesNoRecords)
{
    SensorBench bench({SensorRecord{40, 1, 1, 50}});
    bench.reenumerate();
    // The failure is set after the discovery pass, so it hits the reader constructed next and
    // nothing before it.
    bench.controller->FailAnswer(Sim::SENSE_SENSOR_INFO_KEY);
    SensorData const data(bench.only());
    EXPECT_EQ(data.GetCount(), 0u);
    EXPECT_EQ(data.GetInfo(0), nullptr);
    EXPECT_FALSE(data.readResult()) << "the failed command is kept for the report";
    EXPECT_EQ(SensorData(DevicePtr()).GetCount(), 0u) << "no controller, nothing read";
    EXPECT_TRUE(SensorData(DevicePtr()).readResult());
}

// An answer cut short: only the bytes that came count. The count that came
// stands; of each record, what did not come is unknown (its location
// "Unknown", its readings and the controller's temperature not shown).
TEST(SensorDiscovery, AnAnswerCutShortTellsOnlyWhatCame)
{
    struct Case {
        char const* what;
        std::size_t bytes;  // of the answer that came
        std::vector<std::string> lines;
        std::string temperature;
    };
    std::string const unknown = SN::ATTR_VALUE_SENSOR_LOCATION_UNKNOWN;
    // The second case ends 10 bytes into the second record, which starts at 12 + 47 = 59. Those
    // bytes hold its reading of 25 but neither its location nor its maximum. In the last case two
    // bytes are too few for the count, so no sensor may be made from them.
    Case const cases[] = {
        {"the count alone", 8, {"0 " + unknown + " " + ABSENT + " " + ABSENT, "1 " + unknown + " " + ABSENT + " " + ABSENT},
         ABSENT},
        {"the first record whole, the second's reading alone", 12 + 47 + 10,
         {"0 ATTR_VALUE_SENSOR_LOCATION_ASIC 48 61", "1 " + unknown + " 25 " + ABSENT}, "48"},
        {"a count that did not come: no sensor", 2, {}, ABSENT},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        SensorBench bench({SensorRecord{48, 1, 1, 61}, SensorRecord{25, 0, 1, 30}});
        std::vector<std::uint8_t> whole = Sim::SensorInfoImage(bench.description);
        // The full image is built first and then shortened, so the bytes that remain are exactly
        // those of a complete answer.
        whole.resize(c.bytes);
        Sim::ScsiReply cut;
        cut.data = whole;
        bench.controller->FailAnswer(Sim::SENSE_SENSOR_INFO_KEY, 0, cut);
        bench.reenumerate();
        EXPECT_EQ(bench.sensorLines(), c.lines);
        EXPECT_EQ(valueOf(bench.only(), AC::ATTR_NAME_CONTROLLER_TEMPERATURE), c.temperature);
    }
}

TEST(SensorDiscovery, AFailedReadIsTheOperationsFailure)
{
    SensorBench bench({SensorRecord{40, 1, 1, 50}});
    // Set before the pass, unlike in the reader's own test, because here discovery itself must
    // meet the failure and report it under its operation.
    bench.controller->FailAnswer(Sim::SENSE_SENSOR_INFO_KEY);
    Core::Device::ResultList const results = bench.reenumerate();
    EXPECT_TRUE(bench.sensorLines().empty());
    EXPECT_FALSE(resultOf(results, bench.only(), AC::OPERATION_DISCOVER_SENSORS))
        << "the controller shows the failed read";
}

TEST(SensorData, SecondReaderAnsweredFromTheCommandCache)
{
    // Support is stated as false so that discovery sends no sensor command. The count of 0 after
    // the pass proves it, and the single command counted at the end can then only come from the
    // two readers.
    SensorBench bench({SensorRecord{40, 1, 1, 50}}, AC::ATTR_VALUE_BMIC_SENSOR_SUPPORTED_FALSE);
    bench.cacheOn();
    bench.reenumerate();
    EXPECT_EQ(bench.controller->Count(Sim::SENSE_SENSOR_INFO_KEY), 0u);
    SensorData const first(bench.only());
    SensorData const second(bench.only());
    EXPECT_EQ(second.GetCount(), 1u);
    EXPECT_EQ(second.GetInfo(0)->bytes, first.GetInfo(0)->bytes);
    EXPECT_EQ(bench.controller->Count(Sim::SENSE_SENSOR_INFO_KEY), 1u);
}

TEST(SensorDiscovery, SensorsAndTheControllersOwnTemperatures)
{
    // The fields are the current reading, the location, the index among sensors of that location,
    // and the maximum. The first reading is 0 on purpose: it must show as "0" and not as missing.
    // The last has all 32 bits set and must read as the unsigned 4294967295, not as -1.
    SensorBench bench({
        SensorRecord{0, 1, 1, 61},     // ASIC: the controller's temperature
        SensorRecord{25, 0, 1, 30},    // inlet: no controller attribute
        SensorRecord{77, 9, 1, 78},    // unknown location
        SensorRecord{41, 6, 0, 42},    // cache, word 0: no controller attribute
        SensorRecord{43, 6, 2, 44},    // cache
        SensorRecord{45, 6, 3, 46},    // cache, higher index: its reading stands
        SensorRecord{50, 7, 1, 51},    // capacitor
        SensorRecord{0xFFFFFFFF, 2, 0, 5},
    });
    bench.reenumerate();
    EXPECT_EQ(bench.sensorLines(), (std::vector<std::string>{
                                       "0 ATTR_VALUE_SENSOR_LOCATION_ASIC 0 61",
                                       "1 ATTR_VALUE_SENSOR_LOCATION_INLET_AMBIENT 25 30",
                                       "2 ATTR_VALUE_SENSOR_LOCATION_UNKNOWN 77 78",
                                       "3 ATTR_VALUE_SENSOR_LOCATION_CACHE 41 42",
                                       "4 ATTR_VALUE_SENSOR_LOCATION_CACHE 43 44",
                                       "5 ATTR_VALUE_SENSOR_LOCATION_CACHE 45 46",
                                       "6 ATTR_VALUE_SENSOR_LOCATION_CAPACITOR 50 51",
                                       "7 ATTR_VALUE_SENSOR_LOCATION_TOP 4294967295 5",
                                   }));
    DevicePtr const controller = bench.only();
    EXPECT_EQ(valueOf(controller, AC::ATTR_NAME_CONTROLLER_TEMPERATURE), "0");
    // Of the cache readings 41, 43 and 45, the first has index 0 and is not used, and 45 at index
    // 3 replaces 43 at index 2.
    EXPECT_EQ(valueOf(controller, AC::ATTR_NAME_CACHE_MODULE_TEMPERATURE), "45");
    EXPECT_EQ(valueOf(controller, AC::ATTR_NAME_SUPERCAP_TEMPERATURE), "50");
    EXPECT_EQ(controller->childSnapshot().front()->toString(), controller->toString() + ",Sensor:0");
    // One command serves both the sensors and the controller's own temperatures.
    EXPECT_EQ(bench.controller->Count(Sim::SENSE_SENSOR_INFO_KEY), 1u);
}

TEST(SensorDiscovery, NothingAskedWithoutSupport)
{
    // A value of false and a missing attribute must act alike: no command, no sensors, no
    // temperature.
    for (char const* support : {AC::ATTR_VALUE_BMIC_SENSOR_SUPPORTED_FALSE, static_cast<char const*>(nullptr)}) {
        SensorBench bench({SensorRecord{40, 1, 1, 50}}, support);
        bench.reenumerate();
        EXPECT_TRUE(bench.sensorLines().empty());
        EXPECT_EQ(bench.controller->Count(Sim::SENSE_SENSOR_INFO_KEY), 0u);
        EXPECT_EQ(valueOf(bench.only(), AC::ATTR_NAME_CONTROLLER_TEMPERATURE), ABSENT);
    }
}

TEST(SensorDiscovery, SensorsFoundAgainAreTheSameChildren)
{
    SensorBench bench({SensorRecord{30, 1, 1, 31}, SensorRecord{20, 0, 0, 21}});
    bench.reenumerate();
    // The snapshot holds the device pointers themselves, so comparing it with a later one checks
    // that the objects are the same, not merely that they look alike.
    std::vector<DevicePtr> const first = bench.only()->childSnapshot();
    ASSERT_EQ(first.size(), 2u);

    bench.description.sensors[0].current = 33;
    Sim::AnswerAsDescribed(*bench.controller, bench.description);
    bench.reenumerate();
    EXPECT_EQ(bench.only()->childSnapshot(), first) << "one sensor per number, refreshed in place";
    // The reading is now 33 while the maximum stays 31: both are shown as the controller sent
    // them, and the maximum is not raised to match.
    EXPECT_EQ(bench.sensorLines(), (std::vector<std::string>{"0 ATTR_VALUE_SENSOR_LOCATION_ASIC 33 31",
                                                             "1 ATTR_VALUE_SENSOR_LOCATION_INLET_AMBIENT 20 21"}));
    EXPECT_EQ(valueOf(bench.only(), AC::ATTR_NAME_CONTROLLER_TEMPERATURE), "33");
}

} // namespace

}  // namespace SensorDiscoveryTest
