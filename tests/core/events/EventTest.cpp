/*
 * Checks how changes to devices turn into records and reach subscribers. A delta compares two
 * trees, a polling source runs discovery on a root at each interval and reports the differences, a
 * broker creates and shares sources by name, and a publisher passes single devices on directly.
 * Most poller tests drive a hand-moved clock: wait until the poller sleeps, change the scripted
 * world, move the time, wait for the next sleep, then read the events. Pollers run on their own
 * threads, so the recorders, the clock and the scripted world each guard their state with a mutex.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/ScriptedDevices.h"
#include "core/events/DeviceEventPublisher.h"
#include "core/events/EventBroker.h"
#include "core/events/EventDelta.h"
#include "core/events/EventSourceMIRTModTreeDelta.h"
#include "core/events/EventSourceRegistry.h"

namespace EventTest {

namespace {

using namespace Scripted;
using Core::Attribute;
using Core::AttributeValue;
namespace Event = MIRT::Event;

// Each record as "<qualifier> <unique id>[ <attribute>:<old>-><new>]".
class RecordingSubscriber : public Core::EventSubscriber {
public:
    // May run on a poller's thread while the test reads. The line is built from the record before
    // the lock is taken, and the lock covers only the two lists.
    void ReceiveEvent(Core::AttributeSource& record) override
    {
        // "ATTR_VALUE_EVENT_QUALIFIER_NEW_DEVICE" -> "NEW"
        std::string qualifier = record.getValueFor(Event::ATTR_NAME_EVENT_QUALIFIER);
        // Needs a qualifier at least as long as the prefix, since substr throws when it starts
        // past the end.
        qualifier = qualifier.substr(std::string("ATTR_VALUE_EVENT_QUALIFIER_").size());
        qualifier = qualifier.substr(0, qualifier.find('_'));
        std::string line = qualifier + " " + record.getValueFor(Event::ATTR_NAME_UNIQUE_ID);
        // Only change records name an attribute. A side without a value is written as "-", so a
        // removed attribute reads "x->-" and an added one "-->y".
        if (record.hasAttribute(Event::ATTR_NAME_ATTR_NAME)) {
            line += " " + record.getValueFor(Event::ATTR_NAME_ATTR_NAME) + ":" +
                    (record.hasAttribute(Event::ATTR_NAME_OLD_VALUE) ? record.getValueFor(Event::ATTR_NAME_OLD_VALUE) : "-") +
                    "->" +
                    (record.hasAttribute(Event::ATTR_NAME_NEW_VALUE) ? record.getValueFor(Event::ATTR_NAME_NEW_VALUE) : "-");
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(line);
        m_records.push_back(record);
    }
    // Empties the list as it returns it, so each check sees only what arrived since the last one.
    std::vector<std::string> take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::string> events;
        events.swap(m_events);
        return events;
    }
    // Returns a copy of every record since the start. take() does not shorten this list, so
    // indexes run on across poll cycles.
    std::vector<Core::AttributeSource> records()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_records;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_events;
    std::vector<Core::AttributeSource> m_records;
};

Common::shared_ptr<RecordingSubscriber> recorder()
{
    return Common::shared_ptr<RecordingSubscriber>(new RecordingSubscriber());
}

// A poller may go back to sleep a moment before its subscribers have their
// events: collects what `subscriber` receives until it has `count` events or
// five seconds have passed.
std::vector<std::string> collect(RecordingSubscriber& subscriber, std::size_t count)
{
    std::vector<std::string> seen;
    for (int i = 0; i < 500 && seen.size() < count; ++i) {
        // Takes the whole batch, so the result may hold more than `count` events, which lets a
        // caller notice surplus ones.
        for (std::string const& event : subscriber.take()) seen.push_back(event);
        if (seen.size() < count) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return seen;
}

Common::shared_ptr<Controller> controllerWith(unsigned int number, std::map<std::string, AttributeValue> const& attributes)
{
    auto c = controller(number);
    for (auto const& [name, value] : attributes) {
        c->Receive(Attribute(name, value));
    }
    return c;
}

TEST(EventDelta, ComparesTwoTreesInPreOrder)
{
    DevicePtr oldRoot = newRoot();
    auto c1 = controllerWith(1, {{"ATTR_NAME_GONE", AttributeValue("x")}, {"ATTR_NAME_KIND", AttributeValue(5u)}});
    auto c2 = controllerWith(2, {{"ATTR_NAME_STATE", AttributeValue("ok")}});
    oldRoot->receive(c1);
    oldRoot->receive(c2);
    c2->receive(drive(1));
    c2->receive(drive(2));
    c2->receive(drive(3));

    // A clone, so that the edits below leave the old tree as it was.
    DevicePtr newRoot_ = oldRoot->clone();
    DevicePtr const n1 = *newRoot_->beginChild();
    n1->Clear("ATTR_NAME_GONE");
    n1->Receive(Attribute("ATTR_NAME_KIND", AttributeValue("5"))); // same text, other type
    n1->Receive(Attribute("ATTR_NAME_NEW", AttributeValue("y")));
    DevicePtr const n2 = *std::next(newRoot_->beginChild());
    newRoot_->clear(n2); // the controller and its three drives vanish
    newRoot_->receive(controllerWith(3, {}));

    auto subscriber = recorder();
    EventDelta delta;
    delta.GenerateEventDeltas(subscriber, oldRoot, newRoot_);
    // Changes of one device come in the order of attribute names. KIND is reported although both
    // texts are "5", because its type changed. Deleting C:2 reports its three drives as well,
    // parent first.
    EXPECT_EQ(subscriber->take(), (std::vector<std::string>{
                                      "CHANGED C:1 ATTR_NAME_GONE:x->-",
                                      "CHANGED C:1 ATTR_NAME_KIND:5->5",
                                      "CHANGED C:1 ATTR_NAME_NEW:-->y",
                                      "DELETED C:2", "DELETED D:1", "DELETED D:2", "DELETED D:3",
                                      "NEW C:3"}));
    std::vector<Core::AttributeSource> const records = subscriber->records();
    ASSERT_EQ(records.size(), 8u);
    EXPECT_EQ(records[0].getValueFor(Event::ATTR_NAME_EVENT_QUALIFIER), Event::ATTR_VALUE_EVENT_QUALIFIER_CHANGED_DEVICE);
    EXPECT_EQ(records[3].getValueFor(Event::ATTR_NAME_EVENT_QUALIFIER), Event::ATTR_VALUE_EVENT_QUALIFIER_DELETED_DEVICE);
    EXPECT_EQ(records[7].getValueFor(Event::ATTR_NAME_EVENT_QUALIFIER), Event::ATTR_VALUE_EVENT_QUALIFIER_NEW_DEVICE);
    // A deleted-device record carries the device's attributes; a change record only the event fields.
    EXPECT_EQ(records[3].getValueFor("ATTR_NAME_STATE"), "ok");
    EXPECT_EQ(records[3].getValueFor(Event::ATTR_NAME_TYPE), "CONTROLLER");
    EXPECT_FALSE(records[0].hasAttribute("ATTR_NAME_KIND"));
    // The value depends on when the test runs, so only its shape is checked.
    std::string const stamp = records[0].getValueFor(Event::ATTR_NAME_EVENT_TIME_STAMP);
    EXPECT_EQ(stamp.size(), 19u);
    EXPECT_EQ(stamp[4], ':');

    // Identical trees: nothing.
    delta.GenerateEventDeltas(subscriber, oldRoot, oldRoot->clone());
    EXPECT_TRUE(subscriber->take().empty());
}

// Time that moves only when the test says so. A sleep returns once the time
// has moved (or the clock is released).
class ManualClock : public EventPollerThread::Clock {
public:
    std::uint64_t milliseconds() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_now;
    }
    // Ignores the length asked for and wakes on any move of the time, so the poller itself has to
    // work out whether its interval is over. The count goes up under the same lock that the wait
    // gives up, so a test that sees the new count can move the time without the sleeper missing
    // it.
    void sleep(unsigned int) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        std::uint64_t const entered = m_now;
        ++m_sleeps;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_now != entered || m_released; });
    }
    void advance(std::uint64_t ms)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_now += ms;
        m_changed.notify_all();
    }
    // From here on every sleep returns at once. Tests call this before the source stops its
    // pollers, because a thread held in sleep() could not notice that it should end.
    void release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    // Waits until the poller has entered its sleep `count` times in all.
    bool waitForSleeps(unsigned int count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_sleeps >= count; });
    }
    unsigned int sleeps()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sleeps;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::uint64_t m_now = 1000000;
    unsigned int m_sleeps = 0;
    bool m_released = false;
};

// Controllers the root's discovery reports, with their state attribute.
class ScriptedWorld {
public:
    // Replaces the whole picture: a controller left out here is gone at the next discovery.
    void set(std::map<unsigned int, std::string> const& controllers)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_controllers = controllers;
    }
    // Returns a copy, so a discovery can build devices from it without holding the lock.
    std::map<unsigned int, std::string> get()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_controllers;
    }

private:
    std::mutex m_mutex;
    std::map<unsigned int, std::string> m_controllers;
};

// Gives each test an empty scripted world, a root and a manual clock. The tests create their
// sources as local variables, so these end before the fixture whose world the pollers read.
class TreePoller : public ::testing::Test {
protected:
    RegistryScope registry;
    ScriptedWorld world;
    Common::shared_ptr<ManualClock> clock{new ManualClock()};
    DevicePtr root = newRoot();

    void SetUp() override
    {
        auto discover = operation("OPERATION_DISCOVER", Core::DeviceOperation::OPERATION_TYPE_DISCOVER,
                                  Core::DeviceOperation::TYPE_MODIFIER_DEFAULT);
        // Discovery fills whichever device it is given from the world as it is at that moment. It
        // captures the fixture, so it must not run once the fixture is gone.
        discover->work = [this](Core::Device& device, ScriptedOperation&) {
            for (auto const& [number, state] : world.get()) {
                device.receive(controllerWith(number, {{"ATTR_NAME_STATE", AttributeValue(state)}}));
            }
            return Core::OperationReturn();
        };
        attach<Schema::ModRoot>(discover);
    }

    // The interval is given as text and read as a number: "2000" makes pollInterval() return 2000.
    static Core::EventBroker::SourceSettings interval(char const* milliseconds)
    {
        Core::EventBroker::SourceSettings settings;
        settings[MIRT::EventSourceTreeDelta::ATTR_NAME_POLL_INTERVAL_DELAY] = AttributeValue(milliseconds);
        return settings;
    }

    // Moves the time and waits until the poller is back in its wait.
    void advance(std::uint64_t ms)
    {
        // Read before the time moves. Otherwise the poller could be back asleep already, and the
        // wait would ask for one sleep too many. A failed ASSERT leaves only this helper, not the
        // test that called it.
        unsigned int const before = clock->sleeps();
        clock->advance(ms);
        ASSERT_TRUE(clock->waitForSleeps(before + 1)) << "the poller did not come back to its wait";
    }
};

TEST_F(TreePoller, ReportsNewDeletedAndChangedDevicesEachInterval)
{
    EventSourceMIRTModTreeDelta source(clock);
    auto subscriber = recorder();
    Core::EventBroker::SourceSettings settings = interval("2000");
    source.RegisterForEvents(settings, root, subscriber, Core::EventBroker::FilterPredicatePtr());
    // The first sleep shows that the poller has its starting picture, taken while the world was
    // empty. Controllers set any earlier could become part of that picture and never be reported
    // as new.
    ASSERT_TRUE(clock->waitForSleeps(1));

    world.set({{1, "ok"}, {2, "ok"}});
    advance(1000); // half an interval: no cycle
    EXPECT_TRUE(subscriber->take().empty());
    // The second 1000 ms completes the 2000 ms interval: waking early must not start the count
    // again.
    advance(1000);
    EXPECT_EQ(subscriber->take(), (std::vector<std::string>{"NEW C:1", "NEW C:2"}));

    // Against the last cycle, 1 is missing, 2 has another state and 3 is new, which gives one
    // event of each kind.
    world.set({{2, "degraded"}, {3, "ok"}});
    advance(2000);
    EXPECT_EQ(subscriber->take(), (std::vector<std::string>{"DELETED C:1", "CHANGED C:2 ATTR_NAME_STATE:ok->degraded",
                                                             "NEW C:3"}));
    std::vector<Core::AttributeSource> const records = subscriber->records();
    // Two records from the first cycle and three from the second, so the second cycle starts at
    // index 2.
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0].getValueFor(Event::ATTR_NAME_EVENT_QUALIFIER), Event::ATTR_VALUE_EVENT_QUALIFIER_NEW_DEVICE);
    EXPECT_EQ(records[2].getValueFor(Event::ATTR_NAME_EVENT_QUALIFIER), Event::ATTR_VALUE_EVENT_QUALIFIER_DELETED_DEVICE);
    EXPECT_EQ(records[3].getValueFor(Event::ATTR_NAME_EVENT_QUALIFIER), Event::ATTR_VALUE_EVENT_QUALIFIER_CHANGED_DEVICE);

    advance(2000); // nothing changed
    EXPECT_TRUE(subscriber->take().empty());
    EXPECT_TRUE(childNames(*root).empty()) << "the live tree is never re-enumerated by the poller";

    clock->release();
    source.UnregisterForEvents(root, subscriber);
}

TEST_F(TreePoller, ZeroIntervalStillWaitsTheMinimum)
{
    EventSourceMIRTModTreeDelta source(clock);
    auto subscriber = recorder();
    Core::EventBroker::SourceSettings settings; // no interval given: 0
    source.RegisterForEvents(settings, root, subscriber, Core::EventBroker::FilterPredicatePtr());
    EXPECT_EQ(source.pollInterval(), 0u);
    // The settings are passed by reference, and registering fills in the interval that was left
    // out.
    EXPECT_TRUE(settings.find(MIRT::EventSourceTreeDelta::ATTR_NAME_POLL_INTERVAL_DELAY) != settings.end());
    ASSERT_TRUE(clock->waitForSleeps(1));

    world.set({{1, "ok"}});
    // One millisecond short of the minimum must not start a cycle; the single one added next must.
    advance(EventPollerThread::MINIMUM_POLL_INTERVAL - 1);
    EXPECT_TRUE(subscriber->take().empty());
    advance(1);
    EXPECT_EQ(subscriber->take(), (std::vector<std::string>{"NEW C:1"}));

    clock->release();
    source.UnregisterForEvents(root, subscriber);
}

TEST_F(TreePoller, OnePollerServesEverySubscriberOfARoot)
{
    EventSourceMIRTModTreeDelta source(clock);
    auto first = recorder();
    auto second = recorder();
    Core::EventBroker::SourceSettings slow = interval("5000");
    Core::EventBroker::SourceSettings fast = interval("2000");
    Core::EventBroker::SourceSettings slower = interval("9000");
    source.RegisterForEvents(slow, root, first, Core::EventBroker::FilterPredicatePtr());
    source.RegisterForEvents(fast, root, second, Core::EventBroker::FilterPredicatePtr());
    // The interval belongs to the source, not to the root: this root asks for 9000 but is polled
    // after 2000 like the other one.
    source.RegisterForEvents(slower, newRoot(), second, Core::EventBroker::FilterPredicatePtr());
    EXPECT_EQ(source.pollInterval(), 2000u) << "later registrations may only lower the interval";
    ASSERT_TRUE(clock->waitForSleeps(2)); // two roots, two pollers

    world.set({{7, "ok"}});
    clock->advance(2000);
    // Two first sleeps plus one more from each poller make 4. The advance() helper waits for one
    // more sleep only, which would not show that both pollers had run.
    ASSERT_TRUE(clock->waitForSleeps(4));
    EXPECT_EQ(collect(*first, 1), (std::vector<std::string>{"NEW C:7"}));
    EXPECT_EQ(collect(*second, 2).size(), 2u) << "both roots report the controller to the second subscriber";

    // The first subscriber leaves; the poller stays for the second.
    source.UnregisterForEvents(root, first);
    world.set({});
    advance(2000);
    EXPECT_TRUE(first->take().empty());
    clock->release();
    // The destructor stops the pollers still running.
}

TEST_F(TreePoller, ShorterIntervalShortensTheWaitUnderWay)
{
    EventSourceMIRTModTreeDelta source(clock);
    auto first = recorder();
    auto second = recorder();
    Core::EventBroker::SourceSettings slow = interval("5000");
    Core::EventBroker::SourceSettings fast = interval("2000");
    source.RegisterForEvents(slow, root, first, Core::EventBroker::FilterPredicatePtr());
    ASSERT_TRUE(clock->waitForSleeps(1)); // waiting out the 5000 ms interval
    // Arrives while the poller is already waiting out 5000 ms, yet the event is expected after
    // 2000. The poller therefore has to look at the interval again each time it wakes instead of
    // fixing its deadline beforehand.
    source.RegisterForEvents(fast, root, second, Core::EventBroker::FilterPredicatePtr());

    world.set({{3, "ok"}});
    advance(2000);
    EXPECT_EQ(collect(*second, 1), (std::vector<std::string>{"NEW C:3"}));
    clock->release();
}

// A device event source that records what the brokers do with it.
class RecordingSource : public Core::DeviceEventSource {
public:
    // Number of sources alive. It is static like the call log, so both can still be read after the
    // broker has destroyed its source.
    static inline int live = 0;
    static inline std::vector<std::string> calls;

    RecordingSource() { ++live; }
    ~RecordingSource() override { --live; }
    // Turns down a null handle and C:0, which gives the test a device that no source in its broker
    // supports.
    bool supportsEventsFor(Core::EventBroker::DevicePtr device) const override
    {
        return device && device->toString() != "C:0";
    }
    void RegisterForEvents(Core::EventBroker::SourceSettings& settings, Core::EventBroker::DevicePtr device,
                           Core::EventBroker::SubscriberPtr, Core::EventBroker::FilterPredicatePtr) override
    {
        calls.push_back("register " + device->toString() + " " + settings["SETTING"].value.toString());
    }
    void UnregisterForEvents(Core::EventBroker::DevicePtr device, Core::EventBroker::SubscriberPtr) override
    {
        calls.push_back("unregister " + device->toString());
    }
};

// A second type, to be registered under a name that is already in use.
class OtherSource : public RecordingSource {};

TEST(EventBroker, CreatesSourcesOnDemandAndUndoesItsSubscriptions)
{
    RegisterEventSource("TEST_SOURCE_RECORDING",
                        Common::shared_ptr<EventSourceCreatorBase>(new EventSourceCreator<RecordingSource>()));
    RegisterEventSource("TEST_SOURCE_RECORDING",
                        Common::shared_ptr<EventSourceCreatorBase>(new EventSourceCreator<OtherSource>()));
    // The log outlives every source, so entries from an earlier run in the same process have to go
    // first.
    RecordingSource::calls.clear();

    Core::EventBroker::Settings settings;
    settings["TEST_SOURCE_RECORDING"]["SETTING"] = AttributeValue("on");
    // A name without a registered creator is passed over: the broker is still made, with one live
    // source.
    settings["TEST_SOURCE_NOT_REGISTERED"]["SETTING"] = AttributeValue("ignored");
    DevicePtr const watched = controller(1);
    DevicePtr const unsupported = controller(0);
    auto subscriber = recorder();
    {
        // Ends with the block. Its destruction must undo the open subscription, which is why
        // "unregister C:1" is expected although the test never unregisters.
        Common::shared_ptr<Core::EventBroker> first = Core::EventBroker::getEventBrokerPtrFor(settings);
        EXPECT_EQ(RecordingSource::live, 1);
        {
            Common::shared_ptr<Core::EventBroker> second = Core::EventBroker::getEventBrokerPtrFor(settings);
            EXPECT_EQ(RecordingSource::live, 1) << "brokers share a source";
        }
        EXPECT_EQ(RecordingSource::live, 1);
        EXPECT_TRUE(first->supportsEventsFor(watched));
        EXPECT_FALSE(first->supportsEventsFor(unsupported));
        first->RegisterForEvents(watched, subscriber, Core::EventBroker::FilterPredicatePtr());
        // Does nothing for a device no source supports: the log has no line for C:0.
        first->RegisterForEvents(unsupported, subscriber, Core::EventBroker::FilterPredicatePtr());
    }
    EXPECT_EQ(RecordingSource::live, 0) << "the last broker naming the source destroys it";
    EXPECT_EQ(RecordingSource::calls, (std::vector<std::string>{"register C:1 on", "unregister C:1"}));

    // Sharing does not keep a source alive. The count was back at 0, so this broker needs a new
    // one.
    Common::shared_ptr<Core::EventBroker> again = Core::EventBroker::getEventBrokerPtrFor(settings);
    EXPECT_EQ(RecordingSource::live, 1) << "a new broker makes a fresh source";
}

TEST(EventBroker, TreeDeltaSourceWatchesRootsOnly)
{
    RegisterEventSource(MIRT::EventSourceTreeDelta::EVENT_SOURCE_MIRTMOD_TREE_DELTA,
                        Common::shared_ptr<EventSourceCreatorBase>(new EventSourceCreator<EventSourceMIRTModTreeDelta>()));
    Core::EventBroker::Settings settings;
    // At 60 seconds no poll cycle falls due during the test, so the time measured at the end is
    // that of stopping only.
    settings[MIRT::EventSourceTreeDelta::EVENT_SOURCE_MIRTMOD_TREE_DELTA]
            [MIRT::EventSourceTreeDelta::ATTR_NAME_POLL_INTERVAL_DELAY] = AttributeValue("60000");
    Common::shared_ptr<Core::EventBroker> broker = Core::EventBroker::getEventBrokerPtrFor(settings);
    DevicePtr const root = newRoot();
    auto c1 = controller(1);
    root->receive(c1);
    EXPECT_TRUE(broker->supportsEventsFor(root));
    EXPECT_FALSE(broker->supportsEventsFor(c1));

    // Subscribing starts a poller (real clock, long interval); dropping the
    // broker stops and joins it within one wait step.
    auto subscriber = recorder();
    broker->RegisterForEvents(root, subscriber, Core::EventBroker::FilterPredicatePtr());
    auto const started = std::chrono::steady_clock::now();
    broker.reset();
    // Far below the 60-second interval, so stopping has to cut the poller's wait short.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

TEST(DeviceEventPublisher, AttachesOnceAndNotifiesInOrder)
{
    class Recorder : public Core::DeviceEventSubscriber {
    public:
        explicit Recorder(std::string tag_) : tag(tag_) {}
        void ReceiveDeviceEvent(DevicePtr device) override
        {
            std::lock_guard<std::mutex> lock(mutex);
            log.push_back(tag + device->toString());
        }
        std::vector<std::string> lines()
        {
            std::lock_guard<std::mutex> lock(mutex);
            return log;
        }
        std::mutex mutex;
        std::vector<std::string> log;
        std::string tag;
    };
    Common::shared_ptr<Recorder> a(new Recorder("a:"));
    Common::shared_ptr<Recorder> b(new Recorder("b:"));
    Core::DeviceEventPublisher publisher;
    // Nobody is attached yet. The notice is lost and not kept for later, so C:1 appears in neither
    // log.
    publisher.Notify(controller(1));
    publisher.Attach(a);
    publisher.Attach(b);
    // Attaching the same subscriber again has no effect: a gets the next notice once.
    publisher.Attach(a);
    EXPECT_TRUE(publisher.findSubscriber(b));
    publisher.Notify(controller(2));
    EXPECT_EQ(a->lines(), (std::vector<std::string>{"a:C:2"}));
    EXPECT_EQ(b->lines(), (std::vector<std::string>{"b:C:2"}));

    // The device tree's before-re-enumeration notice (the subscriber stays
    // attached for the rest of the process).
    EXPECT_FALSE(Core::Device::AddDeviceEventSubscriber("SOME_OTHER_EVENT", a));
    Common::shared_ptr<Recorder> watcher(new Recorder(""));
    EXPECT_TRUE(Core::Device::AddDeviceEventSubscriber(Event::ATTR_VALUE_DEVICE_EVENT_TYPE_BEFORE_REENUMERATE, watcher));
    DevicePtr const root = newRoot();
    root->Refresh();
    ASSERT_FALSE(watcher->lines().empty());
    // Looks at the last line only, since refreshing may announce more than one device.
    EXPECT_EQ(watcher->lines().back(), root->toString());
}

} // namespace

}  // namespace EventTest
