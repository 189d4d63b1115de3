// The backplane processor (SEP) firmware flash as an operation: its filter
// and capability tree, its arguments, the runs over the SEPs below a
// controller or adapter (serial, parallel, batches, sorts, the reset with
// its wait, rescan and pings, pause and resume) and the flash of one SEP.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "flash/SEPFlashFixture.h"
#include "sim/platform/CommandRecorder.h"
#include "common/containers/List.h"
#include "core/operations/FilterReturn.h"
#include "flash/sep/WriteFlashSEPFirmware.h"
#include "storage/operations/GlobalCapabilityMaskClass.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"
#include "storage/models/FlashProductIds.h"
#include "storage/models/ProductIds.h"
#include "storage/models/ZoningProductIds.h"

namespace SEPFirmwareFlashTest {

namespace {

using namespace FlashTest;
using Unit = Sim::PhysicalUnitDescription;
using Lines = std::vector<std::string>;
namespace Names = Interface::FlashMod::SEP;
namespace AC = Interface::StorageMod::ArrayController;

constexpr char const* OPERATION = Names::OPERATION_WRITE_FLASH_SEP_FIRMWARE;
constexpr char HBA_TYPE[] = "ATTR_VALUE_TYPE_HBA";
// Control codes by which the tests recognise the requests that pause and resume background
// activity at a CSMI adapter.
constexpr std::uint32_t CSMI_PAUSE = 0xCC770031u;
constexpr std::uint32_t CSMI_RESUME = 0xCC770032u;
// A short image in S-record text. Products that take S-records refuse the plain pattern bytes used
// elsewhere, so their runs need this one.
constexpr char SRECORDS[] = "S00600004844521B\r\nS1130000285F245F2212226A000424290008237C2A\r\nS9030000FC\r\n";

// The default revision 5.00 is high enough for the products the tests flash; a row that wants a
// SEP below its minimum passes a low one such as 0.01.
Unit unit(std::uint16_t index, std::string product, std::string firmware = "5.00")
{
    return SepUnit(index, std::move(product), std::move(firmware));
}

// Image arguments first, then the others in their given order. Repeated names are kept, which the
// tests with several unique ids depend on.
Arguments withImage(Bytes const& image, Arguments arguments)
{
    Arguments all = ImageArguments(image);
    all.insert(all.end(), arguments.begin(), arguments.end());
    return all;
}

Core::AttributeValue text(std::string const& value)
{
    return Core::AttributeValue(value);
}

// The statuses and unique ids of a list result.
Lines listed(Core::OperationReturn const& result)
{
    Lines found;
    for (Core::OperationReturn const& one :
         result.getPublicValueFor("ATTR_NAME_OPERATION_RETURN_LIST").getAs<Common::list<Core::OperationReturn>>()) {
        // The three fields are joined by single spaces, so an entry without a failure reason ends
        // in a space, and the expected lines have to include it.
        found.push_back(one.getValueFor("ATTR_NAME_STATUS") + " " + one.getValueFor("ATTR_NAME_UNIQUE_ID") + " " +
                        one.getValueFor("ATTR_NAME_OPERATION_FAILURE_REASON"));
    }
    return found;
}

// The driver's own log lines (not the jobs' nor the searches').
Lines driverLines(Sim::LogCapture const& log)
{
    Lines found;
    for (std::string const& line : log.Lines()) {
        // Drops lines holding "(Mode ", lines that begin with "Discovering" and the exact line
        // "Flash started". What is left comes in a fixed order even when jobs run in parallel.
        if (line.find("(Mode ") == std::string::npos && line.rfind("Discovering", 0) != 0 && line != "Flash started") {
            found.push_back(line);
        }
    }
    return found;
}

// Holds each background-activity pause a CSMI adapter receives (a job's
// first request, on the job's own thread) until every one of `total` has
// arrived or none has come for half a second, then lets the held ones go
// together. The sizes of the groups let go are the numbers of jobs that ran
// at once; each group's threads and the SAS addresses paused are kept.
class PauseGroups {
public:
    // `total` is the number of pauses the whole run will send, not the size of a batch. It lets
    // the last group go at once instead of after the quiet time.
    PauseGroups(Sim::CsmiDevice& adapter, std::size_t total) : m_adapter(adapter), m_total(total)
    {
        adapter.SetRequestHandler(CSMI_PAUSE, [this](Sim::CsmiCall const& call) {
            // Device locks are given up during the wait, so that the pauses of other jobs can get
            // in while this one is held.
            Sim::WithDeviceLocksReleased([this, &call] { hold(call); });
        });
    }
    // The handler refers to this object, so it has to be removed before the object goes; the
    // adapter must outlive it for the same reason.
    ~PauseGroups() { m_adapter.SetRequestHandler(CSMI_PAUSE, nullptr); }

    // Counts distinct threads per group, which equals the number of jobs as long as each job has a
    // thread of its own.
    std::vector<std::size_t> sizes() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::size_t> found;
        for (std::set<std::thread::id> const& threads : m_threads) {
            found.push_back(threads.size());
        }
        return found;
    }
    std::vector<std::set<std::thread::id>> threads() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_threads;
    }
    // The last byte of each SAS address paused, in arrival order.
    std::vector<unsigned> addresses() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_addresses;
    }

private:
    // Long enough for jobs started together to arrive. A batch smaller than the remaining total is
    // let go only once this time has passed without a new arrival.
    static constexpr std::chrono::milliseconds QUIET{500};

    // Runs on the job's thread and blocks it until its group is released. With five jobs in
    // batches of two, two arrive and wait, half a second passes, both go; the next pause opens
    // group two. The fifth arrival reaches the total and leaves at once.
    void hold(Sim::CsmiCall const& call)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Byte 27 of the request holds the last byte of the SAS address. A shorter buffer is noted
        // as 0, which matches no SEP, as their numbers start at 1.
        m_addresses.push_back(call.buffer.size() > 27 ? call.buffer[27] : 0u);
        // Nobody held means the previous group has gone, so this arrival opens a new one.
        if (m_held++ == 0) {
            m_threads.emplace_back();
        }
        m_threads.back().insert(std::this_thread::get_id());
        ++m_arrived;
        m_lastArrival = std::chrono::steady_clock::now();
        // The group's number is kept locally: by the time this thread wakes, a later group may
        // already have been opened.
        std::size_t const group = m_threads.size();
        // Wakes the threads already waiting, so that they see a reached total or take up the later
        // deadline.
        m_changed.notify_all();
        while (m_released < group) {
            // Whichever thread first sees the condition met releases the whole group. Setting the
            // held count to zero under the lock makes the next arrival start another group.
            if (m_arrived == m_total || std::chrono::steady_clock::now() - m_lastArrival >= QUIET) {
                m_held = 0;
                m_released = group;
                m_changed.notify_all();
            } else {
                // The mutex is free during the wait. On waking, for whatever reason, the loop
                // tests again, so an early wake-up cannot split a group.
                m_changed.wait_until(lock, m_lastArrival + QUIET);
            }
        }
    }

    Sim::CsmiDevice& m_adapter;
    std::size_t const m_total;
    // Mutable so that the const readers can lock it. It guards the groups, the addresses and the
    // counters.
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    // Pauses held in the open group; zero between groups.
    std::size_t m_held = 0;
    std::vector<std::set<std::thread::id>> m_threads;
    std::vector<unsigned> m_addresses;
    // Pauses received over the whole run, compared with the total.
    std::size_t m_arrived = 0;
    // Number of groups let go so far. A thread of group n may leave once this reaches n.
    std::size_t m_released = 0;
    std::chrono::steady_clock::time_point m_lastArrival;
};

class SEPFirmwareFlash : public SEPFlashFixture {
protected:
    // Starts from a controller family and version that pass the filter and whose runs include the
    // rescan; tests about other families override them.
    SEPFirmwareFlash()
    {
        set(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KORRAT);
        set(AC::ATTR_NAME_FIRMWARE_VERSION, "2.00");
    }
    // The recorder and the sleep hook both refer to this fixture, and the recorder is set through
    // a free function, so they are taken out before the members go.
    ~SEPFirmwareFlash() override
    {
        Sim::SetCommandRecorder(nullptr);
        sim.SetSleepHook(nullptr);
    }

    // Records, in order across the controller and the SEPs: controller
    // commands by opcode ("98", "99", "identify"), the device list ("list"),
    // the rescan ("scan"), WRITE BUFFER by mode and SEP ("0E@20"), and waits
    // of a second or more ("sleep 135000"). Repeats in a row are one line.
    // The threads that sent each line's commands go to threadsOf.
    void recordOrder()
    {
        Sim::SetCommandRecorder([this](Sim::ScsiTarget const& target, Sim::ScsiCommand const& command) {
            std::string line;
            // The controller is recognised by the identity of its target object. A command that
            // matches nothing below leaves the line empty, and empty lines are dropped by note().
            if (&target == ciss.get()) {
                std::uint8_t const first = command.cdb.at(0);
                // Commands 26h and 27h carry the actual controller opcode in byte 6, so the length
                // is checked before that byte is read.
                if ((first == 0x26 || first == 0x27) && command.cdb.size() >= 10) {
                    char opcode[8];
                    std::snprintf(opcode, sizeof opcode, "%02X", command.cdb[6]);
                    line = command.cdb[6] == 0x15 ? std::string("identify") : std::string(opcode);
                } else if (first == 0xC3) {
                    line = "list";
                } else if (first == 0x02) {
                    line = "scan";
                }
            } else {
                for (Unit const& described : units) {
                    // The index is looked up when the command arrives. A SEP that later returns
                    // under another index therefore still has its activation recorded under the
                    // old one.
                    if (described.target.get() == &target && command.cdb.at(0) == 0x3B) {
                        char piece[16];
                        std::snprintf(piece, sizeof piece, "%02X@%u", command.cdb[1], unsigned{described.index});
                        line = piece;
                    }
                }
            }
            // note() takes the same mutex itself, so it has to finish before the lock below is
            // taken; the mutex is not recursive.
            note(line);
            if (!line.empty()) {
                std::lock_guard<std::mutex> lock(m_orderMutex);
                threadsOf[line].insert(std::this_thread::get_id());
            }
        });
        sim.SetSleepHook([this](std::uint32_t milliseconds) {
            // Shorter sleeps are left out so that the recorded order shows the deliberate waits
            // alone.
            if (milliseconds >= 1000) {
                note("sleep " + std::to_string(milliseconds));
            }
        });
    }

    void note(std::string const& line)
    {
        std::lock_guard<std::mutex> lock(m_orderMutex);
        // Only neighbours are merged. An image in several pieces gives one line for a single job,
        // but two jobs taking turns can give "0E@20", "0E@21", "0E@20".
        if (!line.empty() && (order.empty() || order.back() != line)) {
            order.push_back(line);
        }
    }

    // After its activation the SEP of unit `n` comes back under another
    // device index, as a restarted processor may: the controller lists it,
    // identifies it and reaches it there from then on.
    void comeBackAs(std::size_t n, std::uint16_t index)
    {
        // The hook runs on activation, changes the index and describes the units to the controller
        // again. It must be set after place(), since it works on the unit at position `n`.
        enclosure(n).SetActivationHook([this, n, index] {
            units[n].index = index;
            describe(units);
        });
    }

    // `count` SEPs of `product` behind one CSMI adapter, at SAS addresses
    // 500605B0000000<01...>, each answering through a target of its own.
    std::vector<DevicePtr> adapterSeps(char const* product, std::uint8_t count,
                                       std::vector<std::shared_ptr<Sim::Enclosure>>& targets)
    {
        targets.clear();
        std::vector<DevicePtr> seps;
        for (std::uint8_t number = 1; number <= count; ++number) {
            targets.push_back(std::make_shared<Sim::Enclosure>());
            // The first SEP comes from adapterSep(), and the others are attached to the same
            // `adapter` and `hba`, so it has to be handled first.
            if (number == 1) {
                seps.push_back(adapterSep(targets.back()));
            } else {
                char address[32];
                // The number appears in the address text of the device and again in the address
                // bytes of its target. The two must agree for a request to reach the right
                // enclosure: number 3 gives ...03 in both.
                std::snprintf(address, sizeof address, "CSMI:3:500605B0000000%02X", unsigned{number});
                hba->Targets().Add({0x50, 0x06, 0x05, 0xB0, 0, 0, 0, number}, targets.back());
                seps.push_back(DevicePtr(new Schema::SEP(csmiInfo(address, "SEP"), false, "")));
                adapter->receive(seps.back());
            }
            // Each SEP gets the product under test and a revision that passes the minimum, so the
            // whole set is flashable.
            setOn(seps.back(), "ATTR_NAME_PRODUCT_ID", product);
            setOn(seps.back(), "ATTR_NAME_FIRMWARE_REVISION", "5.00");
        }
        return seps;
    }

    // Attaches the operation anew with every call, so the filter judges the controller as it is at
    // that moment.
    OperationPtr onController() { return attach(OPERATION); }
    OperationPtr onSep(DevicePtr const& sep) { return attachTo<Schema::SEP>(sep, SEP_TYPE, OPERATION); }

    Core::OperationReturn flashController(Arguments const& arguments) { return perform(onController(), arguments); }

    // Grows over the whole test. A test with several runs clears it before each one to compare
    // that run by itself.
    std::vector<std::string> order;
    // Threads by recorded line. Clearing `order` does not empty it.
    std::map<std::string, std::set<std::thread::id>> threadsOf;

private:
    // Guards `order` and `threadsOf` while jobs write from their own threads; the tests read them
    // after the run has returned.
    std::mutex m_orderMutex;
};

// --- Filter and capability -------------------------------------------------

TEST_F(SEPFirmwareFlash, FilterTable)
{
    // Each row gives a controller, the SEPs below it and two answers, one for the controller and
    // one for its first SEP. The minimum version depends on family or name: 0.01 passes where
    // 0.009 does not, 1.72 where 1.71 does not, and one family passes with no version at all.
    struct Case {
        char const* what;
        char const* name;
        char const* family;
        char const* version;
        std::vector<Unit> seps;
        char const* controllerRefusal;
        // Null when the row has no SEP that could be asked.
        char const* sepRefusal;
    } const cases[] = {
        {"MARNOX at 0.01", AC::ATTR_VALUE_CONTROLLER_NAME_TIRNAK, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MARNOX, "0.01",
         {unit(20, PRODUCT_ID_TEMBROS)}, "", ""},
        {"MARNOX at 0.009", AC::ATTR_VALUE_CONTROLLER_NAME_TIRNAK, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MARNOX,
         "0.009", {unit(20, PRODUCT_ID_TEMBROS)}, "ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE",
         "ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE"},
        {"PLINDOR without a version", AC::ATTR_VALUE_CONTROLLER_NAME_TIRNAK,
         AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PLINDOR, nullptr, {unit(20, PRODUCT_ID_TEMBROS)}, "", ""},
        {"KALVERN at 1.71", AC::ATTR_VALUE_CONTROLLER_NAME_KALVERN, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TREVASK,
         "1.71", {unit(20, PRODUCT_ID_TEMBROS)}, "ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE",
         "ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE"},
        {"KALVERN without a version", AC::ATTR_VALUE_CONTROLLER_NAME_KALVERN,
         AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TREVASK, nullptr, {unit(20, PRODUCT_ID_TEMBROS)},
         "ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE",
         "ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE"},
        {"KALVERN at 1.72", AC::ATTR_VALUE_CONTROLLER_NAME_KALVERN, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TREVASK,
         "1.72", {unit(20, PRODUCT_ID_TEMBROS)}, "", ""},
        {"no flashable SEP", AC::ATTR_VALUE_CONTROLLER_NAME_TIRNAK, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PLINDOR,
         "1", {unit(20, PRODUCT_ID_GRISTAN, "1.1")},
         "ATTR_VALUE_UNAVAILABLE_REASON_SEP_FIRMWARE_BELOW_MINIMUM_REVISION",
         "ATTR_VALUE_UNAVAILABLE_REASON_SEP_FIRMWARE_BELOW_MINIMUM_REVISION"},
        {"no SEP", AC::ATTR_VALUE_CONTROLLER_NAME_TIRNAK, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PLINDOR, "1", {},
         "ATTR_VALUE_UNAVAILABLE_REASON_SEP_FIRMWARE_BELOW_MINIMUM_REVISION", nullptr},
        {"one of two flashable", AC::ATTR_VALUE_CONTROLLER_NAME_TIRNAK, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PLINDOR,
         "1", {unit(20, PRODUCT_ID_GRISTAN, "1.1"), unit(21, PRODUCT_ID_TEMBROS)}, "",
         "ATTR_VALUE_UNAVAILABLE_REASON_SEP_FIRMWARE_BELOW_MINIMUM_REVISION"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        set(AC::ATTR_NAME_CONTROLLER_NAME, c.name);
        set(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, c.family);
        // Cleared before the optional set, so a null version is not filled by the previous row.
        controller->Clear(AC::ATTR_NAME_FIRMWARE_VERSION);
        if (c.version != nullptr) {
            set(AC::ATTR_NAME_FIRMWARE_VERSION, c.version);
        }
        std::vector<DevicePtr> const seps = place(c.seps);
        EXPECT_EQ(refusal(OPERATION), c.controllerRefusal);
        // In the row with one flashable SEP of two, the controller is allowed while its first SEP,
        // below the minimum, is refused.
        if (c.sepRefusal != nullptr) {
            EXPECT_EQ(refusalOn<Schema::SEP>(seps.front(), SEP_TYPE, OPERATION), c.sepRefusal);
        }
        // Empties the controller again, since leftover SEPs would change what the next row finds
        // flashable.
        for (DevicePtr const& sep : seps) {
            controller->clear(sep);
        }
    }
    // A SEP of an unregistered product, with flashing of such products off.
    Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableAnySEPFlash = false;
    DevicePtr const other = place({unit(30, "Unlisted BP     ")}).front();
    EXPECT_EQ(refusalOn<Schema::SEP>(other, SEP_TYPE, OPERATION), "ATTR_VALUE_UNAVAILABLE_REASON_SEP_NOT_FLASHABLE");
    // The switch is static and shared by the process, so it goes back to true here; left off, it
    // would change the answers of later tests.
    Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableAnySEPFlash = true;
    // A pending online firmware activation refuses it too (the strict test).
    set(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PLINDOR);
    set(AC::ATTR_NAME_OFA_STATUS, AC::ATTR_VALUE_OFA_STATUS_INITIATE_PENDING);
    // Flashing of unregistered products is on again by now, so this SEP would pass but for the
    // pending activation.
    EXPECT_EQ(refusalOn<Schema::SEP>(other, SEP_TYPE, OPERATION), "ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE");
}

TEST_F(SEPFirmwareFlash, FilterOnAdapters)
{
    DevicePtr const sep = adapterSep(std::make_shared<Sim::Enclosure>(), false);
    setOn(sep, "ATTR_NAME_PRODUCT_ID", PRODUCT_ID_TEMBROS);
    setOn(sep, "ATTR_NAME_FIRMWARE_REVISION", "1.0");
    // Product and revision are in order at this point; what is still lacking is the adapter type
    // set on the next line.
    EXPECT_EQ(refusalOn<Schema::SEP>(sep, SEP_TYPE, OPERATION), "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    setOn(adapter, "ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA");
    EXPECT_EQ(refusalOn<Schema::SEP>(sep, SEP_TYPE, OPERATION), "") << "no controller firmware rule";
    // The adapter is asked as well, and passes on account of the flashable SEP below it.
    EXPECT_EQ(refusalOn<Schema::HostBusAdapter>(adapter, HBA_TYPE, OPERATION), "");
}

// The capability tree as the core prints it.
std::string tree(Operations::WriteFlashSEPFirmware& operation, DevicePtr const& device)
{
    return operation.getCapabilityPtr(device)->getCapsTree(0);
}

TEST_F(SEPFirmwareFlash, CapabilityOffersWhatIsFlashable)
{
    Operations::WriteFlashSEPFirmware operation;
    // Four of the five can be flashed. Of the three SEPs of one product the second is below its
    // minimum, which takes the product off the list but not the unique ids of the other two.
    std::vector<DevicePtr> const seps = place({unit(20, PRODUCT_ID_TEMBROS), unit(21, PRODUCT_ID_TEMBROS, "0.01"),
                                               unit(22, PRODUCT_ID_TEMBROS), unit(23, PRODUCT_ID_DOLMANT),
                                               unit(24, PRODUCT_ID_BREVAN)});
    Common::shared_ptr<Core::Capability> const capabilities = operation.getCapabilityPtr(controller);
    std::vector<std::string> classes;
    for (auto child = capabilities->beginChild(); child != capabilities->endChild(); ++child) {
        classes.push_back((*child)->getValueFor("ATTR_NAME_ATTRIBUTE_NAME"));
    }
    // The order is part of the check, because the maximum for parallel flashing is fetched by its
    // position further down.
    EXPECT_EQ(classes, (Lines{"ATTR_NAME_PRODUCT_ID", "ATTR_NAME_UNIQUE_ID", "ATTR_NAME_FIRMWARE_FILE_NAME",
                              "ATTR_NAME_MAX_SEPS_PARALLEL_FLASHABLE", "ATTR_NAME_FLASH_TYPE"}));
    std::string const printed = tree(operation, controller);
    // Products in ascending order, only those whose SEPs are all flashable,
    // then UNKNOWN; four unique ids; a maximum of 4.
    std::size_t const brevan = printed.find(PRODUCT_ID_BREVAN);
    std::size_t const dolmant = printed.find(PRODUCT_ID_DOLMANT);
    std::size_t const unknown = printed.find("UNKNOWN");
    // Positions in the printed text stand for the order in the tree. The first one is checked
    // against npos, as a missing name would otherwise compare as the largest position.
    EXPECT_NE(brevan, std::string::npos);
    EXPECT_LT(brevan, dolmant);
    EXPECT_LT(dolmant, unknown);
    EXPECT_EQ(printed.find(PRODUCT_ID_TEMBROS), std::string::npos) << printed;
    for (std::size_t n : {0u, 2u, 3u, 4u}) {
        EXPECT_NE(printed.find(seps[n]->getValueFor("ATTR_NAME_UNIQUE_ID")), std::string::npos) << n;
    }
    EXPECT_EQ(printed.find(seps[1]->getValueFor("ATTR_NAME_UNIQUE_ID")), std::string::npos);
    // The fourth class in the list compared above. Its maximum is the number of flashable SEPs,
    // four here.
    Common::shared_ptr<Core::Capability> const parallel = *std::next(capabilities->beginChild(), 3);
    EXPECT_EQ(parallel->getValueFor("ATTR_NAME_MAXIMUM_VALUE"), "4");
    EXPECT_EQ(parallel->getValueFor("ATTR_NAME_MINIMUM_VALUE"), "0");
    // DOLMANT's options behind a controller: reset, then hot-plug.
    std::size_t const reset = printed.find("ATTR_NAME_RESET_SEP", dolmant);
    std::size_t const hotplug = printed.find("ATTR_NAME_DISABLE_HOTPLUG_EVENTS", dolmant);
    // The search starts at DOLMANT's own entry, so a reset option found before UNKNOWN belongs to
    // that product.
    EXPECT_LT(reset, unknown);
    EXPECT_LT(reset, hotplug);
    EXPECT_EQ(printed.find("ATTR_NAME_RESET_SEP"), reset) << "only below DOLMANT";

    // A SEP of DOLMANT: the file and both options; of TEMBROS the file alone.
    Common::shared_ptr<Core::Capability> const ofSep = operation.getCapabilityPtr(seps[3]);
    // File name, reset and hot-plug make three classes; a product without the options has the file
    // name alone.
    EXPECT_EQ(ofSep->size(), 3u);
    EXPECT_EQ(operation.getCapabilityPtr(seps[0])->size(), 1u);
    // Nothing flashable: an empty root.
    for (DevicePtr const& sep : seps) {
        controller->clear(sep);
    }
    EXPECT_EQ(operation.getCapabilityPtr(controller)->size(), 0u);
    // Behind an adapter: the reset option without the hot-plug option.
    DevicePtr const onAdapter = adapterSep(std::make_shared<Sim::Enclosure>());
    setOn(onAdapter, "ATTR_NAME_PRODUCT_ID", PRODUCT_ID_DOLMANT);
    // Two classes: the file name and the reset.
    EXPECT_EQ(operation.getCapabilityPtr(onAdapter)->size(), 2u);
}

// Whole trees as the core prints them: a controller with a flashable SEP of
// a product with options and a SEP below its minimum revision; that SEP of
// the product with options on its own; one behind an adapter.
TEST_F(SEPFirmwareFlash, CapabilityTreesAsPrinted)
{
    Operations::WriteFlashSEPFirmware operation;
    std::vector<DevicePtr> const seps = place({unit(20, PRODUCT_ID_DOLMANT), unit(21, PRODUCT_ID_TEMBROS, "0.01")});
    // Written for the top level of a SEP's own tree. Below a product in the controller's tree the
    // same classes are indented further, so they are spelled out there.
    std::string const resetClass = "Class: ATTR_NAME_RESET_SEP \n"
                                   "   Instance: ATTR_VALUE_RESET_SEP_TRUE\n"
                                   "   Instance:\t ATTR_VALUE_RESET_SEP_FALSE (default)\n";
    std::string const hotplugClass = "Class: ATTR_NAME_DISABLE_HOTPLUG_EVENTS \n"
                                     "   Instance:\t ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_TRUE (default)\n"
                                     "   Instance: ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_FALSE\n";
    std::string const fileClass = "Class: ATTR_NAME_FIRMWARE_FILE_NAME \n"
                                  "   Instance:\t  (default)\n";
    // One of the two SEPs is flashable, hence one product, one unique id and a maximum of 1. A tab
    // after "Instance:" goes with the entry marked as default.
    EXPECT_EQ(tree(operation, controller),
              "Class: ATTR_NAME_PRODUCT_ID \n"
              "   Instance: Dolmant BP      \n"
              "      Class: ATTR_NAME_RESET_SEP \n"
              "         Instance: ATTR_VALUE_RESET_SEP_TRUE\n"
              "         Instance:\t ATTR_VALUE_RESET_SEP_FALSE (default)\n"
              "      Class: ATTR_NAME_DISABLE_HOTPLUG_EVENTS \n"
              "         Instance:\t ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_TRUE (default)\n"
              "         Instance: ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_FALSE\n"
              "   Instance: UNKNOWN\n"
              "Class: ATTR_NAME_UNIQUE_ID \n"
              "   Instance: " + seps[0]->getValueFor("ATTR_NAME_UNIQUE_ID") + "\n" +
              fileClass +
              "Class: ATTR_NAME_MAX_SEPS_PARALLEL_FLASHABLE  [MIN: 0 MAX: 1]\n"
              "   Instance:\t 0 (default)\n"
              "Class: ATTR_NAME_FLASH_TYPE \n"
              "   Instance:\t ATTR_VALUE_FLASH_TYPE_SERIAL (default)\n"
              "   Instance: ATTR_VALUE_FLASH_TYPE_PARALLEL\n");
    EXPECT_EQ(tree(operation, seps[0]), fileClass + resetClass + hotplugClass);
    // The capability of a single SEP is built from its product: this one is below its minimum and
    // still gets the file class. Refusing it is left to the filter.
    EXPECT_EQ(tree(operation, seps[1]), fileClass);

    DevicePtr const onAdapter = adapterSep(std::make_shared<Sim::Enclosure>());
    setOn(onAdapter, "ATTR_NAME_PRODUCT_ID", PRODUCT_ID_DOLMANT);
    setOn(onAdapter, "ATTR_NAME_FIRMWARE_REVISION", "5.00");
    EXPECT_EQ(tree(operation, onAdapter), fileClass + resetClass) << "no hot-plug option behind an adapter";

    // Three SEPs of one product, one below its minimum: no product class
    // (not all of them are flashable), the two unique ids, a maximum of 2.
    for (DevicePtr const& sep : seps) {
        controller->clear(sep);
    }
    std::vector<DevicePtr> const three =
        place({unit(20, PRODUCT_ID_TEMBROS), unit(21, PRODUCT_ID_TEMBROS, "0.01"), unit(22, PRODUCT_ID_TEMBROS)});
    // With no product to offer, the UNKNOWN entry is gone too, and the tree begins with the unique
    // ids.
    EXPECT_EQ(tree(operation, controller),
              "Class: ATTR_NAME_UNIQUE_ID \n"
              "   Instance: " + three[0]->getValueFor("ATTR_NAME_UNIQUE_ID") + "\n"
              "   Instance: " + three[2]->getValueFor("ATTR_NAME_UNIQUE_ID") + "\n" +
              fileClass +
              "Class: ATTR_NAME_MAX_SEPS_PARALLEL_FLASHABLE  [MIN: 0 MAX: 2]\n"
              "   Instance:\t 0 (default)\n"
              "Class: ATTR_NAME_FLASH_TYPE \n"
              "   Instance:\t ATTR_VALUE_FLASH_TYPE_SERIAL (default)\n"
              "   Instance: ATTR_VALUE_FLASH_TYPE_PARALLEL\n");
    for (DevicePtr const& sep : three) {
        controller->clear(sep);
    }

    // The products flashed in batches of eight offer the reset and hot-plug
    // options on their SEPs; others the file alone.
    struct Product {
        char const* id;
        std::string tree;
    } const products[] = {
        {PRODUCT_ID_DOLMANT, fileClass + resetClass + hotplugClass},
        {PRODUCT_ID_DRENNIC, fileClass + resetClass + hotplugClass},
        {PRODUCT_ID_GRISTAN, fileClass + resetClass + hotplugClass},
        {PRODUCT_ID_SNORVA, fileClass + resetClass + hotplugClass},
        {PRODUCT_ID_TEMBROS, fileClass},
    };
    // One SEP at a time on an otherwise empty controller, so that the tree depends on the product
    // alone.
    for (Product const& product : products) {
        SCOPED_TRACE(product.id);
        DevicePtr const sep = place({unit(20, product.id)}).front();
        EXPECT_EQ(tree(operation, sep), product.tree);
        controller->clear(sep);
    }
}

// --- Arguments -------------------------------------------------------------

TEST_F(SEPFirmwareFlash, ArgumentsChooseTheSeps)
{
    Bytes const image = Pattern(64);
    // Two SEPs of one product, one of an unregistered product and one of a product that takes
    // S-records, so that each way of choosing has SEPs it must leave alone.
    std::vector<DevicePtr> const seps = place({unit(20, PRODUCT_ID_TEMBROS), unit(21, PRODUCT_ID_TEMBROS),
                                               unit(22, "SIM SEP 12G     "), unit(23, PRODUCT_ID_CANTLOR)});
    std::string const first = seps[0]->getValueFor("ATTR_NAME_UNIQUE_ID");
    std::string const second = seps[1]->getValueFor("ATTR_NAME_UNIQUE_ID");
    struct Case {
        char const* what;
        Arguments arguments;
        char const* status;
        char const* argument;
    } const cases[] = {
        {"only the image", ImageArguments(image), "ATTR_VALUE_STATUS_ARGUMENT_MISSING", "ATTR_NAME_UNIQUE_ID"},
        {"no image", {{"ATTR_NAME_PRODUCT_ID", text(PRODUCT_ID_TEMBROS)}}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING",
         "ATTR_NAME_BUFFER_SIZE"},
        {"product and unique id", withImage(image, {{"ATTR_NAME_PRODUCT_ID", text(PRODUCT_ID_TEMBROS)},
                                                    {"ATTR_NAME_UNIQUE_ID", text(first)}}),
         "ATTR_VALUE_STATUS_FAILURE", "(none)"},
        {"second of three unique ids unknown",
         withImage(image, {{"ATTR_NAME_UNIQUE_ID", text(first)}, {"ATTR_NAME_UNIQUE_ID", text("AC:none,S:9")},
                           {"ATTR_NAME_UNIQUE_ID", text(second)}}),
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID", "ATTR_NAME_UNIQUE_ID"},
        {"a product no SEP has", withImage(image, {{"ATTR_NAME_PRODUCT_ID", text(PRODUCT_ID_MERROW)}}),
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID", "ATTR_NAME_PRODUCT_ID"},
        {"an S-record product's image that is no S-record text",
         withImage(image, {{"ATTR_NAME_PRODUCT_ID", text(PRODUCT_ID_CANTLOR)}}), "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         "ATTR_NAME_BUFFER_ADDRESS"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // The controller's command count is compared before and after, because it keeps growing
        // over the rows.
        std::size_t const before = ciss->BmicCommands().size();
        Core::OperationReturn const result = flashController(c.arguments);
        EXPECT_EQ(StatusOf(result), c.status);
        EXPECT_EQ(AttributeOf(result, "ATTR_NAME_ARGUMENT_NAME"), c.argument);
        // A wrong argument has to be found before background activity is paused; otherwise a
        // refused call would already have touched the controller.
        EXPECT_EQ(ciss->BmicCommands().size(), before) << "no pause, no resume";
        for (std::size_t n = 0; n < units.size(); ++n) {
            EXPECT_TRUE(enclosure(n).Commands().empty()) << n;
        }
    }
    // Row 2 is the one with both a product and a unique id. It names no argument, so its reason is
    // checked separately; moving rows means changing this index.
    EXPECT_EQ(AttributeOf(flashController(cases[2].arguments), "ATTR_NAME_OPERATION_FAILURE_REASON"),
              "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_ARGUMENT_COMBINATION");

    // UNKNOWN with unique ids selects by unique id; a SEP's own product id
    // or its flash product id select by product.
    Arguments const reset = {{Names::ATTR_NAME_RESET_SEP, text(Names::ATTR_VALUE_RESET_SEP_FALSE)}};
    Arguments unknownAndId = withImage(image, {{"ATTR_NAME_PRODUCT_ID", text("UNKNOWN")}, {"ATTR_NAME_UNIQUE_ID", text(second)}});
    unknownAndId.insert(unknownAndId.end(), reset.begin(), reset.end());
    Core::OperationReturn const byId = flashController(unknownAndId);
    EXPECT_TRUE(byId) << StatusOf(byId) << " " << AttributeOf(byId, "ATTR_NAME_ARGUMENT_NAME");
    // The second SEP's unique id was given together with UNKNOWN, so the first SEP of the same
    // product must stay untouched.
    EXPECT_TRUE(enclosure(0).Commands().empty());
    EXPECT_FALSE(enclosure(1).Commands().empty());
    std::string const srecordText = SRECORDS;
    Bytes const srecords(srecordText.begin(), srecordText.end());
    // The same SEP is reached by the product id it reports and by the id under which its flash is
    // registered.
    for (char const* chosen : {"SIM SEP 12G     ", PRODUCT_ID_GENERIC_SEP}) {
        SCOPED_TRACE(chosen);
        // Both rounds flash the same enclosure, so progress shows as a growing count rather than
        // as a non-empty list.
        std::size_t const sent = enclosure(2).Commands().size();
        Arguments byProduct = withImage(srecords, {{"ATTR_NAME_PRODUCT_ID", text(chosen)}});
        byProduct.insert(byProduct.end(), reset.begin(), reset.end());
        Core::OperationReturn const result = flashController(byProduct);
        EXPECT_TRUE(result) << StatusOf(result) << " " << AttributeOf(result, "ATTR_NAME_ARGUMENT_NAME");
        EXPECT_GT(enclosure(2).Commands().size(), sent);
    }
    EXPECT_TRUE(enclosure(0).Commands().empty());
    // The fourth SEP takes S-records as well but has another flash product, so it must not be
    // picked up by the generic id.
    EXPECT_TRUE(enclosure(3).Commands().empty());
}

// --- Runs ------------------------------------------------------------------

TEST_F(SEPFirmwareFlash, ParallelRunOnAController)
{
    Bytes const image = Pattern(5000);
    Unit second = unit(21, PRODUCT_ID_TEMBROS);
    second.physicalBox = 2;
    place({unit(20, PRODUCT_ID_TEMBROS), second});
    // The second SEP returns as 29, so a ping that used the old index would miss it.
    comeBackAs(1, 29);
    recordOrder();
    Sim::LogCapture log(2);
    Core::OperationReturn const result =
        flashController(withImage(image, {{"ATTR_NAME_PRODUCT_ID", text(PRODUCT_ID_TEMBROS)},
                                          {Names::ATTR_NAME_FLASH_TYPE, text(Names::ATTR_VALUE_FLASH_TYPE_PARALLEL)}}));
    EXPECT_EQ(StatusOf(result), "ATTR_VALUE_STATUS_SUCCESS");
    // Downloads of the two jobs interleave: only their set, and that they
    // all fall between the identities and the first activation, is checked.
    std::vector<std::string> downloads;
    std::vector<std::string> rest;
    std::size_t const identities = std::find(order.begin(), order.end(), "identify") - order.begin();
    // Since the activations follow the join of the jobs, the first one marks the end of the
    // downloads.
    std::size_t const activations = std::find(order.begin(), order.end(), "0F@20") - order.begin();
    for (std::size_t n = 0; n < order.size(); ++n) {
        bool const download = order[n].rfind("0E@", 0) == 0;
        if (download) {
            EXPECT_GT(n, identities) << order[n];
            EXPECT_LT(n, activations) << order[n];
        }
        (download ? downloads : rest).push_back(order[n]);
    }
    // Each download on a job's own thread; activations, rescan and pings on
    // the performing thread, after the join.
    std::set<std::thread::id> const performing = {std::this_thread::get_id()};
    // One thread per SEP over all its pieces. Asserted, as the comparisons below mean little with
    // an empty set.
    ASSERT_EQ(threadsOf["0E@20"].size(), 1u);
    ASSERT_EQ(threadsOf["0E@21"].size(), 1u);
    EXPECT_NE(threadsOf["0E@20"], threadsOf["0E@21"]);
    EXPECT_EQ(threadsOf["0E@20"].count(std::this_thread::get_id()), 0u);
    EXPECT_EQ(threadsOf["0E@21"].count(std::this_thread::get_id()), 0u);
    // These steps touch the controller or need all jobs finished, so they must not move into the
    // jobs' threads.
    for (char const* line : {"0F@20", "0F@21", "scan", "99"}) {
        EXPECT_EQ(threadsOf[line], performing) << line;
    }
    // The second SEP came back as 29: its ping walks the new list (20, then
    // 29, found by its WWID); the first's finds 20 at once.
    EXPECT_EQ(identified(), (std::vector<std::uint16_t>{20, 21, 20, 20, 29}));
    // The two jobs may alternate any number of times, so the lines are sorted and reduced to one
    // of each before comparing.
    std::sort(downloads.begin(), downloads.end());
    downloads.erase(std::unique(downloads.begin(), downloads.end()), downloads.end());
    EXPECT_EQ(downloads, (Lines{"0E@20", "0E@21"}));
    // The identities of both SEPs show as one "identify", because equal neighbours are merged. The
    // two pings stay apart through the "list" that precedes each.
    EXPECT_EQ(rest, (Lines{"98", "identify", "0F@20", "0F@21", "sleep 135000", "scan", "list", "identify", "list",
                           "identify", "99"}))
        << "pause, the identities, the downloads, then the activations, the wait, the rescan, a ping each, resume";
    EXPECT_EQ(driverLines(log), (Lines{"Issuing pause background activity", "Pause background activity completed",
                                       "Parallel flash started", "Waiting for the SEP to come back online after reset",
                                       "Scanning for the devices", "Scan completed", "Issuing resume background activity",
                                       "Resume background activity completed"}));
}

TEST_F(SEPFirmwareFlash, SerialRunResetsEachJobByItsOwnResult)
{
    Bytes const image = Pattern(100);
    std::vector<DevicePtr> const seps =
        place({unit(20, PRODUCT_ID_TEMBROS), unit(21, PRODUCT_ID_TEMBROS), unit(22, PRODUCT_ID_TEMBROS, "0.01")});
    // The first command to the first SEP, its download, ends with sense key 4, so this job fails
    // without a flash error from the controller.
    enclosure(0).QueueReply(Sim::CheckCondition(Sim::FixedSense(0x04, 0x00, 0x00)));
    recordOrder();
    Sim::LogCapture log(2);
    // No flash type is given, which selects the serial run; the log line checked at the end
    // confirms it.
    Core::OperationReturn const result =
        flashController(withImage(image, {{"ATTR_NAME_PRODUCT_ID", text(PRODUCT_ID_TEMBROS)}}));
    EXPECT_EQ(StatusOf(result), "ATTR_VALUE_STATUS_OPERATION_RETURN_LIST");
    // The list holds the two failures and not the SEP that succeeded. The first has no reason, and
    // the third carries the filter's reason because it was refused without a command.
    EXPECT_EQ(listed(result),
              (Lines{"ATTR_VALUE_STATUS_FAILURE " + seps[0]->getValueFor("ATTR_NAME_UNIQUE_ID") + " ",
                     "ATTR_VALUE_STATUS_FAILURE " + seps[2]->getValueFor("ATTR_NAME_UNIQUE_ID") +
                         " ATTR_VALUE_UNAVAILABLE_REASON_SEP_FIRMWARE_BELOW_MINIMUM_REVISION"}));
    // The run goes on after the failed job. One SEP was activated, so a single ping follows the
    // rescan.
    EXPECT_EQ(order, (Lines{"98", "identify", "0E@20", "0E@21", "0F@21", "sleep 135000", "scan", "list", "identify", "99"}))
        << "the failed first job is not reset; the second is";
    EXPECT_TRUE(enclosure(2).Commands().empty());
    // The two lines about the pause come first, so the type of run is the third.
    EXPECT_EQ(driverLines(log)[2], "Serial flash started");
}

TEST_F(SEPFirmwareFlash, ResetSwitchModesAndRescanDelay)
{
    Bytes const image = Pattern(100);
    struct Case {
        char const* what;
        std::string product;
        Arguments extra;
        Lines order;
    } const cases[] = {
        {"reset off", PRODUCT_ID_TEMBROS, {{Names::ATTR_NAME_RESET_SEP, text(Names::ATTR_VALUE_RESET_SEP_FALSE)}},
         {"98", "identify", "0E@20", "99"}},
        {"rescan delay 0", PRODUCT_ID_TEMBROS, {{Names::ATTR_NAME_RESCAN_DELAY, text("0")}},
         {"98", "identify", "0E@20", "0F@20", "scan", "list", "identify", "99"}},
        {"mode 7 is never reset", PRODUCT_ID_PRONKEL, {}, {"98", "07@20", "99"}},
        {"mode 0Eh is never reset", PRODUCT_ID_BREVAN, {}, {"98", "0E@20", "99"}},
        {"batch-of-eight product", PRODUCT_ID_DOLMANT, {},
         {"98", "identify", "0E@20", "sleep 2000", "0F@20", "sleep 135000", "scan", "list", "identify", "99"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<DevicePtr> const seps = place({unit(20, c.product)});
        // Cleared before recording, so the expected order is that of this run.
        order.clear();
        recordOrder();
        Arguments arguments = withImage(image, {{"ATTR_NAME_PRODUCT_ID", text(c.product)}});
        arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
        EXPECT_TRUE(flashController(arguments));
        EXPECT_EQ(order, c.order);
        controller->clear(seps.front());
    }
    // A controller family that skips the rescan.
    set(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PLINDOR);
    place({unit(20, PRODUCT_ID_TEMBROS)});
    order.clear();
    EXPECT_TRUE(flashController(withImage(image, {{"ATTR_NAME_PRODUCT_ID", text(PRODUCT_ID_TEMBROS)}})));
    // Compared with the usual run only "scan" is missing; the wait of 135000 ms and the ping
    // remain.
    EXPECT_EQ(order, (Lines{"98", "identify", "0E@20", "0F@20", "sleep 135000", "list", "identify", "99"}));
}

TEST_F(SEPFirmwareFlash, SortsAndBatches)
{
    Bytes const image = Pattern(100);
    // Keeps the download lines and cuts off "0E@", leaving the device indexes in the order they
    // were flashed.
    auto downloadOrder = [this] {
        Lines found;
        for (std::string const& line : order) {
            if (line.rfind("0E@", 0) == 0) {
                found.push_back(line.substr(3));
            }
        }
        return found;
    };
    // CANTLOR: by device number, whatever the tree's order.
    std::vector<DevicePtr> seps = place({unit(22, PRODUCT_ID_CANTLOR, "1.2"), unit(20, PRODUCT_ID_CANTLOR, "1.2"),
                                         unit(21, PRODUCT_ID_CANTLOR, "1.2")});
    std::string const text_ = SRECORDS;
    Bytes const srecords(text_.begin(), text_.end());
    recordOrder();
    // With no activation or wait in the runs, the record comes down to the downloads whose order
    // is examined.
    Arguments const noReset = {{Names::ATTR_NAME_RESET_SEP, text(Names::ATTR_VALUE_RESET_SEP_FALSE)}};
    Arguments arguments = withImage(srecords, {{"ATTR_NAME_PRODUCT_ID", text(PRODUCT_ID_CANTLOR)}});
    arguments.insert(arguments.end(), noReset.begin(), noReset.end());
    EXPECT_TRUE(flashController(arguments));
    // The SEPs were placed as 22, 20, 21, so this order can come only from sorting by number.
    EXPECT_EQ(downloadOrder(), (Lines{"20", "21", "22"}));
    for (DevicePtr const& sep : seps) {
        controller->clear(sep);
    }
    // Others: descending by active path box, else by box, else as found.
    struct Case {
        char const* what;
        char const* attribute;
        // Values are given to SEPs 20, 21 and 22 in turn. Boxes 2, 1 and 3 sort descending to 22,
        // 20, 21.
        std::vector<char const*> values;
        Lines expected;
    } const cases[] = {
        {"active path box", "ATTR_NAME_ACTIVE_PATH_BOX", {"1", "3", "2"}, {"21", "22", "20"}},
        {"box", "ATTR_NAME_BOX", {"2", "1", "3"}, {"22", "20", "21"}},
        {"box missing on one", "ATTR_NAME_BOX", {"2", "1"}, {"20", "21", "22"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        seps = place({unit(20, PRODUCT_ID_TEMBROS), unit(21, PRODUCT_ID_TEMBROS), unit(22, PRODUCT_ID_TEMBROS)});
        // With fewer values than SEPs the last one has no box. One missing value is enough to give
        // up the sort and keep the order as found.
        for (std::size_t n = 0; n < c.values.size(); ++n) {
            setOn(seps[n], c.attribute, c.values[n]);
        }
        order.clear();
        Arguments sorted = withImage(image, {{"ATTR_NAME_PRODUCT_ID", text(PRODUCT_ID_TEMBROS)}});
        sorted.insert(sorted.end(), noReset.begin(), noReset.end());
        EXPECT_TRUE(flashController(sorted));
        EXPECT_EQ(downloadOrder(), c.expected);
        for (DevicePtr const& sep : seps) {
            controller->clear(sep);
        }
    }
    // Batches of 2 over 5 jobs: each batch ends before the next begins.
    std::vector<Unit> five;
    for (std::uint16_t index = 20; index < 25; ++index) {
        five.push_back(unit(index, PRODUCT_ID_TEMBROS));
    }
    seps = place(five);
    order.clear();
    // Two pieces per SEP give the jobs of a batch a chance to overlap, so a batch started too
    // early would show in the record.
    Bytes const twoPieces = Pattern(5000);
    Arguments batched = withImage(twoPieces, {{"ATTR_NAME_PRODUCT_ID", text(PRODUCT_ID_TEMBROS)},
                                              {Names::ATTR_NAME_FLASH_TYPE, text(Names::ATTR_VALUE_FLASH_TYPE_PARALLEL)},
                                              {Names::ATTR_NAME_MAX_SEPS_PARALLEL_FLASHABLE, text("2")}});
    batched.insert(batched.end(), noReset.begin(), noReset.end());
    EXPECT_TRUE(flashController(batched));
    Lines const downloads = downloadOrder();
    // base() of the reverse match points one past the last occurrence, so this is the index after
    // it. With downloads 20, 21, 20, 21, 22 it is 4 for "21".
    auto lastOf = [&downloads](std::string const& index) {
        return std::find(downloads.rbegin(), downloads.rend(), index).base() - downloads.begin();
    };
    auto firstOf = [&downloads](std::string const& index) {
        return std::find(downloads.begin(), downloads.end(), index) - downloads.begin();
    };
    // firstOf("22") is 4 in that example, and 4 <= 4 holds: touching is allowed, overlapping is
    // not. The order inside a batch is left open.
    EXPECT_LE(std::max(lastOf("20"), lastOf("21")), std::min(firstOf("22"), firstOf("23")));
    EXPECT_LE(std::max(lastOf("22"), lastOf("23")), firstOf("24"));
}

// How many jobs run at once, seen behind a CSMI adapter, where each job's
// first request (its pause) goes out on its own thread: the adapter holds
// the pauses until all have come or no more come, so a batch shows as one
// group of pauses, and jobs started together beyond their batch would join
// it.
TEST_F(SEPFirmwareFlash, ParallelRunsAsManyAtOnceAsTheBatchAllows)
{
    Bytes const image = Pattern(100);
    struct Case {
        char const* what;
        char const* product;
        std::uint8_t seps;
        char const* batch;
        // Sizes of the groups in the order they ran: five jobs in twos make 2, 2 and 1, and nine
        // jobs of a product limited to eight make 8 and 1 without any argument.
        std::vector<std::size_t> groups;
    } const cases[] = {
        {"no batch given: all at once", PRODUCT_ID_TEMBROS, 5, nullptr, {5}},
        {"batches of 2", PRODUCT_ID_TEMBROS, 5, "2", {2, 2, 1}},
        {"a product flashed eight at a time", PRODUCT_ID_DOLMANT, 9, nullptr, {8, 1}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::shared_ptr<Sim::Enclosure>> targets;
        std::vector<DevicePtr> const seps = adapterSeps(c.product, c.seps, targets);
        // Calls made so far are remembered, so that the resumes counted below are those of this
        // run.
        std::size_t const before = hba->Calls().size();
        // Has to be in place before the run and needs the hba that adapterSeps() sets up. Its
        // total is the number of SEPs, as each job sends one pause.
        PauseGroups pauses(*hba, c.seps);
        Arguments arguments = withImage(image, {{"ATTR_NAME_PRODUCT_ID", text(c.product)},
                                                {Names::ATTR_NAME_FLASH_TYPE, text(Names::ATTR_VALUE_FLASH_TYPE_PARALLEL)}});
        // Leaving the argument out, rather than passing 0, is what the rows without a batch test.
        if (c.batch != nullptr) {
            arguments.push_back({Names::ATTR_NAME_MAX_SEPS_PARALLEL_FLASHABLE, text(c.batch)});
        }
        OperationPtr const operation = attachTo<Schema::HostBusAdapter>(adapter, HBA_TYPE, OPERATION);
        Core::OperationReturn const result = performOn(adapter, operation, arguments);
        EXPECT_TRUE(result) << StatusOf(result);
        EXPECT_EQ(pauses.sizes(), c.groups);
        for (std::set<std::thread::id> const& group : pauses.threads()) {
            EXPECT_EQ(group.count(std::this_thread::get_id()), 0u) << "each on a job's thread";
        }
        // Each SEP paused once, at its own address, and resumed once.
        std::vector<unsigned> paused = pauses.addresses();
        // Jobs of one group arrive in no fixed order, so the addresses are sorted and compared
        // with 1 to the number of SEPs.
        std::sort(paused.begin(), paused.end());
        std::vector<unsigned> all(c.seps);
        for (unsigned n = 0; n < c.seps; ++n) {
            all[n] = n + 1;
        }
        EXPECT_EQ(paused, all);
        std::vector<Sim::CsmiCall> const calls = hba->Calls();
        // Counting starts after the remembered calls; one resume per SEP shows that none is left
        // paused.
        EXPECT_EQ(std::count_if(calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end(),
                                [](Sim::CsmiCall const& call) { return call.code == CSMI_RESUME; }),
                  c.seps);
        // Each enclosure must hold the complete image, which also shows that the jobs did not
        // write to one another's SEP.
        for (std::size_t n = 0; n < targets.size(); ++n) {
            EXPECT_EQ(targets[n]->WriteBuffer().Image(), image) << n;
        }
        // Removes the adapter with its SEPs, so the next row is not run against a tree that still
        // holds these.
        root->clear(adapter);
    }
}

TEST_F(SEPFirmwareFlash, AdapterRunSendsNoControllerCommands)
{
    auto const target = std::make_shared<Sim::Enclosure>();
    DevicePtr const sep = adapterSep(target);
    setOn(sep, "ATTR_NAME_PRODUCT_ID", PRODUCT_ID_TEMBROS);
    setOn(sep, "ATTR_NAME_FIRMWARE_REVISION", "1.0");
    Bytes const image = Pattern(100);
    // Sleeps recorded while the devices were set up must not count in the comparison at the end.
    sim.ClearSleeps();
    OperationPtr const operation = attachTo<Schema::HostBusAdapter>(adapter, HBA_TYPE, OPERATION);
    Core::OperationReturn const result =
        performOn(adapter, operation, withImage(image, {{"ATTR_NAME_PRODUCT_ID", text(PRODUCT_ID_TEMBROS)}}));
    EXPECT_TRUE(result);
    EXPECT_TRUE(ciss->BmicCommands().empty()) << "no pause, resume, rescan or ping";
    // Mode 0Eh with the 100 bytes, then 0Fh without data: the activation is sent even though the
    // controller's rescan and ping do not apply.
    EXPECT_EQ(pieces(*target), (std::vector<std::vector<std::uint32_t>>{{0x0E, 0, 100}, {0x0F, 0, 0}}));
    EXPECT_EQ(hba->Calls().size(), 4u) << "pause, download, activation, resume";
    // The wait after the reset is kept behind an adapter when the run is started from the adapter
    // itself.
    EXPECT_EQ(sim.Sleeps(), std::vector<std::uint32_t>{135000});
}

// --- One SEP ---------------------------------------------------------------

TEST_F(SEPFirmwareFlash, OneSepImageArguments)
{
    Bytes const image = Pattern(100);
    std::vector<DevicePtr> const seps = place({unit(20, PRODUCT_ID_TEMBROS), unit(21, "SIM SEP 12G     ")});
    DevicePtr const sep = seps[0];
    Arguments const noReset = {{Names::ATTR_NAME_RESET_SEP, text(Names::ATTR_VALUE_RESET_SEP_FALSE)}};
    // Only the address: the file is asked for.
    Core::OperationReturn result = performOn(sep, onSep(sep), {ImageArguments(image).front()});
    EXPECT_EQ(StatusOf(result), "ATTR_VALUE_STATUS_ARGUMENT_MISSING");
    EXPECT_EQ(AttributeOf(result, "ATTR_NAME_ARGUMENT_NAME"), "ATTR_NAME_FIRMWARE_FILE_NAME");
    // A file that cannot be read: nothing sent, no pause.
    result = performOn(sep, onSep(sep), {{Names::ATTR_NAME_FIRMWARE_FILE_NAME, text("/nonexistent/sep.bin")}});
    EXPECT_EQ(AttributeOf(result, "ATTR_NAME_OPERATION_FAILURE_REASON"),
              "ATTR_VALUE_OPERATION_FAILURE_REASON_FILE_READ_ERROR");
    EXPECT_TRUE(ciss->BmicCommands().empty());
    // The buffer beats the file.
    Arguments both = withImage(image, {{Names::ATTR_NAME_FIRMWARE_FILE_NAME, text("/nonexistent/sep.bin")}});
    both.insert(both.end(), noReset.begin(), noReset.end());
    EXPECT_TRUE(performOn(sep, onSep(sep), both));
    EXPECT_EQ(pieces(enclosure(0)), (std::vector<std::vector<std::uint32_t>>{{0x0E, 0, 100}}));
    // A file read whole (from the simulated file tree).
    char const* const path = "/var/tmp/sep-image.bin";
    // 60 bytes instead of the 100 used before, so the piece checked below can come only from the
    // file.
    sim.Tree().AddFile(path, std::string(image.begin(), image.begin() + 60));
    Arguments fromFile = {{Names::ATTR_NAME_FIRMWARE_FILE_NAME, text(path)}};
    fromFile.insert(fromFile.end(), noReset.begin(), noReset.end());
    Core::OperationReturn const fromFileResult = performOn(sep, onSep(sep), fromFile);
    EXPECT_TRUE(fromFileResult) << StatusOf(fromFileResult) << " " << AttributeOf(fromFileResult, "ATTR_NAME_ARGUMENT_NAME");
    // back() looks at the latest piece, as the enclosure still holds the one sent from the buffer.
    EXPECT_EQ(pieces(enclosure(0)).back(), (std::vector<std::uint32_t>{0x0E, 0, 60}));
    // A bad S-record image is refused before the pause.
    DevicePtr const generic = seps[1];
    // Earlier flashes have sent pauses and resumes, so the count is compared and not expected to
    // be zero.
    std::size_t const commands = ciss->BmicCommands().size();
    result = performOn(generic, onSep(generic), ImageArguments(image));
    EXPECT_EQ(StatusOf(result), "ATTR_VALUE_STATUS_ARGUMENT_INVALID");
    EXPECT_EQ(ciss->BmicCommands().size(), commands);
}

TEST_F(SEPFirmwareFlash, OneSepResetAndWait)
{
    Bytes const image = Pattern(100);
    std::string const text_ = SRECORDS;
    Bytes const srecords(text_.begin(), text_.end());
    std::vector<DevicePtr> const seps = place(
        {unit(20, PRODUCT_ID_TEMBROS), unit(21, "SIM SEP 12G     "), unit(22, PRODUCT_ID_GRISTAN, "1.1")});
    DevicePtr const sep = seps[0];
    recordOrder();
    Sim::LogCapture log(2);
    EXPECT_TRUE(performOn(sep, onSep(sep), ImageArguments(image)));
    // For one SEP the order has no rescan, and the wait is made of steps of 15000 ms with a ping
    // afterwards, in place of the single long wait of a run.
    EXPECT_EQ(order, (Lines{"98", "identify", "0E@20", "0F@20", "sleep 15000", "list", "identify", "99"}))
        << "the first ping after 30 s: two waits";
    EXPECT_EQ(std::count(order.begin(), order.end(), "sleep 15000"), 1) << "collapsed: two in a row";
    // The record merges equal lines, so the two waits are counted from the simulator's own list.
    EXPECT_EQ(sim.Sleeps().size(), 2u);

    // No reset after a flash error for a product that allows none.
    DevicePtr const generic = seps[1];
    // The download is answered with a flash error. For this product no activation and no wait may
    // follow, but the resume still has to.
    enclosure(1).QueueReply(FlashErrorReply(3));
    order.clear();
    EXPECT_EQ(StatusOf(performOn(generic, onSep(generic), ImageArguments(srecords))),
              "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR");
    EXPECT_EQ(order, (Lines{"98", "identify", "0E@21", "99"}));

    // SEPs the filter would refuse fail with its reason and their unique id,
    // nothing sent (performed without the filter, as a caller may).
    struct Refused {
        char const* what;
        DevicePtr sep;
        // State of the switch for unregistered products during this row. The second row needs it
        // on, so that the revision is what refuses.
        bool anyProduct;
        char const* reason;
    } const refusals[] = {
        {"unregistered", generic, false, "ATTR_VALUE_UNAVAILABLE_REASON_SEP_NOT_FLASHABLE"},
        {"below its minimum", seps[2], true, "ATTR_VALUE_UNAVAILABLE_REASON_SEP_FIRMWARE_BELOW_MINIMUM_REVISION"},
    };
    for (Refused const& c : refusals) {
        SCOPED_TRACE(c.what);
        Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableAnySEPFlash = c.anyProduct;
        order.clear();
        // Created directly instead of through onSep(), so the filter does not stop it first and
        // the operation's own check is what answers.
        OperationPtr const direct(static_cast<Core::DeviceOperation*>(new Operations::WriteFlashSEPFirmware()));
        Core::OperationReturn const refused = performOn(c.sep, direct, ImageArguments(srecords));
        // Put back right after the call, so the setting does not leak into the next row or another
        // test.
        Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableAnySEPFlash = true;
        EXPECT_EQ(StatusOf(refused), "ATTR_VALUE_STATUS_FAILURE");
        EXPECT_EQ(AttributeOf(refused, "ATTR_NAME_OPERATION_FAILURE_REASON"), c.reason);
        EXPECT_EQ(AttributeOf(refused, "ATTR_NAME_UNIQUE_ID"), c.sep->getValueFor("ATTR_NAME_UNIQUE_ID"));
        // Not even the pause was sent: the check comes before any command to the controller or the
        // SEP.
        EXPECT_TRUE(order.empty());
    }
}

TEST_F(SEPFirmwareFlash, OneSepBehindAnAdapterIsNotAwaited)
{
    auto const target = std::make_shared<Sim::Enclosure>();
    DevicePtr const sep = adapterSep(target);
    setOn(sep, "ATTR_NAME_PRODUCT_ID", PRODUCT_ID_TEMBROS);
    setOn(sep, "ATTR_NAME_FIRMWARE_REVISION", "1.0");
    Bytes const image = Pattern(100);
    sim.ClearSleeps();
    Core::OperationReturn const result = performOn(sep, onSep(sep), ImageArguments(image));
    EXPECT_EQ(StatusOf(result), "ATTR_VALUE_STATUS_SUCCESS");
    // Started on the SEP itself, the flash ends with the activation. A run started on the adapter
    // does wait, for 135000 ms.
    EXPECT_TRUE(sim.Sleeps().empty()) << "reset, but no wait";
    EXPECT_EQ(pieces(*target).back(), (std::vector<std::uint32_t>{0x0F, 0, 0}));
    EXPECT_EQ(hba->Calls().size(), 4u) << "pause, download, activation, resume";
    EXPECT_TRUE(ciss->BmicCommands().empty());

    // The SEP refusing its image as a controller's SEP gives the flash error:
    // the adapter's road carries no controller command status, so this is
    // a plain failure here, neither reset nor awaited, and still resumed.
    target->QueueReply(FlashErrorReply(7));
    sim.ClearSleeps();
    // The calls of the successful flash above stay on the list, so the failed one is measured by
    // the difference.
    std::size_t const before = hba->Calls().size();
    Core::OperationReturn const failed = performOn(sep, onSep(sep), ImageArguments(image));
    EXPECT_EQ(StatusOf(failed), "ATTR_VALUE_STATUS_FAILURE");
    // The last command the SEP received is the download in mode 0Eh, so no 0Fh followed the error.
    EXPECT_EQ(target->Commands().back().cdb.at(1), 0x0E) << "no activation";
    EXPECT_TRUE(sim.Sleeps().empty());
    // One call fewer than on success, and it is the activation: the resume is sent after a failure
    // too.
    EXPECT_EQ(hba->Calls().size() - before, 3u) << "pause, download, resume";
    EXPECT_TRUE(ciss->BmicCommands().empty());
}

} // namespace

}  // namespace SEPFirmwareFlashTest
