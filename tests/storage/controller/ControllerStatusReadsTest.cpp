// The controller's own status reads: the online-firmware-activation status
// (D4h, sub-command 3) and whether the system boots from the controller
// (the boot-order records through the legacy variable interface).

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <map>
#include <string>
#include <vector>

#include "storage/ControllerInfoTestSupport.h"
#include "command/cache/CommandCache.h"
#include "core/MIRTModVocabulary.h"
#include "sim/platform/LegacyVariableLibrary.h"
#include "storage/controller/ReadArrayControllerBootableStatus.h"
#include "storage/controller/ReadOFAStatus.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerIdentityVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"
#include "storage/vocabulary/controller/ControllerStatusReadVocabulary.h"
#include "storage/vocabulary/UnavailableOperationReasonVocabulary.h"
#include "sysmod/firmware/BootUtils.h"

namespace ControllerStatusReadsTest {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace OR = Interface::MIRTMod::OperationReturn;
using StorageTest::ControllerOnSimulator;

// The text value() yields for an attribute that is not there. The expected lists below use it to
// say "this number must not be shown" for a given status.
std::string const ABSENT = "<absent>";
std::string const REASON = Interface::MIRTMod::UnavailableOperationReason::ATTR_NAME_UNAVAILABLE_REASON;
std::string const COMMENT = "ATTR_NAME_UNAVAILABLE_REASON_COMMENT";
// One key serves for setting the answer, making it fail and counting the reads, so the counts are
// sure to concern the very command whose answer was set.
Sim::BmicKey const STATUS_KEY{0xD4, 3, 0};

// The filter's answer as "reason|comment" ("" when allowed).
std::string refusal(Core::Filter const& filter, Common::shared_ptr<Core::Device> const& device)
{
    // Asks the filter itself, without performing the operation, so a refusal can be examined
    // without any command being sent.
    Core::FilterReturn const answer = filter.applyImpl(device);
    if (answer.isAllowed()) {
        return "";
    }
    std::string text = answer.getValueFor(REASON);
    // The comment is optional. When a filter gives a reason alone the result has no bar, which is
    // why the boot controller cases below expect the bare reason.
    if (answer.hasAttribute(COMMENT)) {
        text += "|" + answer.getValueFor(COMMENT);
    }
    return text;
}

// ---- Online firmware activation status ------------------------------------

struct OfaBench : ControllerOnSimulator {
    // By default activation is both supported and enabled, the state in which a read is sent. The
    // two flags are put as attributes because that is where the operation and its filter look for
    // them.
    OfaBench(bool supported = true, bool enabled = true)
    {
        put(AC::ATTR_NAME_CONTROLLER_OFA_SUPPORTED,
            supported ? AC::ATTR_VALUE_CONTROLLER_OFA_SUPPORTED_TRUE : AC::ATTR_VALUE_CONTROLLER_OFA_SUPPORTED_FALSE);
        put(AC::ATTR_NAME_CONTROLLER_OFA_ENABLED,
            enabled ? AC::ATTR_VALUE_CONTROLLER_OFA_ENABLED_TRUE : AC::ATTR_VALUE_CONTROLLER_OFA_ENABLED_FALSE);
    }
    // The initiate status the controller answers next.
    void answer(std::uint8_t code, std::uint8_t percent = 0, std::uint16_t delaySet = 0, std::uint16_t remaining = 0)
    {
        // Byte 0 is the status code, byte 1 the percentage, then come the delay set and the delay
        // remaining, each low byte first. A delay of 300 (012Ch) is stored as 2Ch, 01h, and the
        // casts keep just the low eight bits of each shifted value.
        sim->SetAnswer(STATUS_KEY, {code, percent, static_cast<std::uint8_t>(delaySet),
                                    static_cast<std::uint8_t>(delaySet >> 8), static_cast<std::uint8_t>(remaining),
                                    static_cast<std::uint8_t>(remaining >> 8)});
    }
    Core::OperationReturn perform()
    {
        // The new operation is handed straight to a shared pointer, which frees it once the call
        // is over. Nothing is kept in the operation between two reads, so whatever outlasts a read
        // is in the device's attributes.
        return device->perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::ReadOFAStatus()));
    }
    // Status, percent, delay set, delay remaining.
    std::vector<std::string> published() const
    {
        // The order of these four is relied on by every expected list in the tests, so a new entry
        // has to be added at the same place in all of them.
        return {value(AC::ATTR_NAME_OFA_STATUS), value(AC::ATTR_NAME_OFA_STATUS_PERCENT_COMPLETE),
                value(AC::ATTR_NAME_OFA_DELAY_TIME_SET), value(AC::ATTR_NAME_OFA_DELAY_TIME_REMAINING)};
    }
};

// All codes get the same numbers (40 percent, 300 set, 5 remaining), so a difference in what is
// published can come from the code alone.
TEST(OnlineFirmwareActivationStatus, EveryPhaseCodeWithItsNumbers)
{
    struct Case {
        std::uint8_t code;
        std::vector<std::string> expected;  // status, percent, delay set, remaining
    };
    // Codes 1 to 6 have a name; 0, 7 and 250 are unknown but still show the percentage. FBh, a
    // delayed start, adds both delay figures. For FCh, FEh and FFh no activation is running, so
    // all numbers of the answer are withheld even though the controller sent them.
    std::vector<Case> const cases = {
        {1, {AC::ATTR_VALUE_OFA_STATUS_FLUSHING, "40", ABSENT, ABSENT}},
        {2, {AC::ATTR_VALUE_OFA_STATUS_PAUSING_BKGND, "40", ABSENT, ABSENT}},
        {3, {AC::ATTR_VALUE_OFA_STATUS_FINAL_CHECK, "40", ABSENT, ABSENT}},
        {4, {AC::ATTR_VALUE_OFA_STATUS_HOST_CALMING, "40", ABSENT, ABSENT}},
        {5, {AC::ATTR_VALUE_OFA_STATUS_METADATA_PREP, "40", ABSENT, ABSENT}},
        {6, {AC::ATTR_VALUE_OFA_STATUS_RESETTING, "40", ABSENT, ABSENT}},
        {0, {AC::ATTR_VALUE_OFA_STATUS_UNKNOWN, "40", ABSENT, ABSENT}},
        {7, {AC::ATTR_VALUE_OFA_STATUS_UNKNOWN, "40", ABSENT, ABSENT}},
        {250, {AC::ATTR_VALUE_OFA_STATUS_UNKNOWN, "40", ABSENT, ABSENT}},
        {0xFB, {AC::ATTR_VALUE_OFA_STATUS_INITIATE_DELAYING, "40", "300", "5"}},
        {0xFC, {AC::ATTR_VALUE_OFA_STATUS_NOT_RUNNING_LAST_ATTEMPT_ABORTED, ABSENT, ABSENT, ABSENT}},
        {0xFE, {AC::ATTR_VALUE_OFA_STATUS_NOT_RUNNING_LAST_ATTEMPT_FAILED, ABSENT, ABSENT, ABSENT}},
        {0xFF, {AC::ATTR_VALUE_OFA_STATUS_NOT_RUNNING, ABSENT, ABSENT, ABSENT}},
    };
    for (Case const& c : cases) {
        // The cast makes the trace print a number; a std::uint8_t would be streamed as a
        // character.
        SCOPED_TRACE(int(c.code));
        OfaBench bench;
        // Puts a leftover delay on the device, so the cases that expect ABSENT there prove that a
        // status without delays clears the figure of an earlier one.
        bench.put(AC::ATTR_NAME_OFA_DELAY_TIME_SET, "earlier");
        bench.answer(c.code, 40, 300, 5);
        Core::OperationReturn const result = bench.perform();
        EXPECT_TRUE(static_cast<bool>(result));
        EXPECT_EQ(bench.published(), c.expected);
    }
    // Pending with no time left still shows a minute to go, and no percent.
    OfaBench pending;
    pending.answer(0xFD, 40, 30, 0);
    pending.perform();
    EXPECT_EQ(pending.published(),
              (std::vector<std::string>{AC::ATTR_VALUE_OFA_STATUS_INITIATE_PENDING, ABSENT, "30", "1"}));
}

// Support and enablement are told apart in the outcome. An unsupported controller ends with no
// status at all, a supported but disabled one with "not enabled", and in both the leftover status
// and percentage go away.
TEST(OnlineFirmwareActivationStatus, WithoutSupportOrEnablementNothingIsSent)
{
    for (bool const supported : {false, true}) {
        SCOPED_TRACE(supported);
        OfaBench bench(supported, false);
        bench.put(AC::ATTR_NAME_OFA_STATUS, AC::ATTR_VALUE_OFA_STATUS_FLUSHING);
        bench.put(AC::ATTR_NAME_OFA_STATUS_PERCENT_COMPLETE, "10");
        Core::OperationReturn result;
        // The publisher is called directly because the operation's own filter refuses both of
        // these set-ups, as the next test shows. The result must still be a success afterwards:
        // having nothing to read is not a failure.
        Operations::ReadOFAStatus::PublishOFAAttributes(*bench.controller, result);
        EXPECT_TRUE(static_cast<bool>(result));
        // Zero commands shows that the decision is made from the two attributes before anything is
        // sent, not from an error the controller returned.
        EXPECT_EQ(bench.sim->Count(STATUS_KEY), 0u);
        EXPECT_EQ(bench.published(),
                  (std::vector<std::string>{supported ? AC::ATTR_VALUE_OFA_STATUS_NOT_ENABLED : ABSENT, ABSENT, ABSENT,
                                            ABSENT}));
    }
}

// Support is looked at before enablement: the unsupported case has the enabled flag on and is
// still reported as unsupported.
TEST(OnlineFirmwareActivationStatus, FilterNamesWhatIsMissing)
{
    struct Case {
        bool supported;
        bool enabled;
        std::string expected;
    };
    std::string const notApplicable = Interface::MIRTMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
    for (Case const& c : std::vector<Case>{
             {false, true, notApplicable + "|OFA Not supported on this controller"},
             {true, false, notApplicable + "|OFA supported but not Enabled on this controller"},
             {true, true, ""},
         }) {
        OfaBench bench(c.supported, c.enabled);
        Operations::ReadOFAStatus operation;
        EXPECT_EQ(refusal(*operation.pFilterImpl(), bench.device), c.expected);
    }
}

// A failed read leaves nothing of the earlier answer, and no state the
// activation would not be in: its status is unread, which the filters take
// for an activation that may be under way (FilterOFAStatus).
TEST(OnlineFirmwareActivationStatus, AFailedReadLeavesTheStatusUnread)
{
    OfaBench bench;
    // Starts from a good answer with a pending activation, so there is a status and there are
    // delay figures for the failure to wipe out.
    bench.answer(0xFD, 0, 10, 4);
    ASSERT_TRUE(static_cast<bool>(bench.perform()));
    // Asserted, not just expected, since the check at the end that nothing is delayed or pending
    // would prove nothing if this state had not been reached first.
    ASSERT_TRUE(Schema::ArrayController::IsOFADelayedOrPending(bench.device));
    bench.sim->FailAnswer(STATUS_KEY);
    Core::OperationReturn const result = bench.perform();
    EXPECT_EQ(result.getValueFor(OR::ATTR_NAME_STATUS), OR::ATTR_VALUE_STATUS_FAILURE);
    // In SCSI, status 2 is CHECK CONDITION. The failed command's status has to reach the caller
    // through the result and not be lost with the answer.
    EXPECT_EQ(result.getValueFor(OR::ATTR_NAME_SCSI_STATUS), "2");
    EXPECT_EQ(bench.published(),
              (std::vector<std::string>{AC::ATTR_VALUE_OFA_STATUS_NOT_READ, ABSENT, ABSENT, ABSENT}));
    // An unread status counts as running but not as delayed or pending. Code that must keep away
    // from an activation therefore holds back, while code that needs a pending one finds none.
    EXPECT_TRUE(Schema::ArrayController::IsOFARunning(bench.device));
    EXPECT_FALSE(Schema::ArrayController::IsOFADelayedOrPending(bench.device));

    // A caller's result that already failed sends nothing more.
    Core::OperationReturn failed(OR::ATTR_VALUE_STATUS_FAILURE);
    // The count stays at 2, the good read and the failed one. The publisher looks at the result it
    // is given and sends nothing when that already holds a failure.
    Operations::ReadOFAStatus::PublishOFAAttributes(*bench.controller, failed);
    EXPECT_EQ(bench.sim->Count(STATUS_KEY), 2u);
}

TEST(OnlineFirmwareActivationStatus, EveryReadReachesTheControllerPastTheCache)
{
    OfaBench bench;
    // Cache state is registered per device handle, so the controller has to be cast to the type
    // that can tell its handle.
    std::string const handle = static_cast<ConcreteSCSIDevice&>(*bench.controller).handle();
    // All three steps turn caching on for this controller, so a read that did not bypass the cache
    // would be answered from the first one and the count would stop at 1.
    SetCommandCacheState(true);
    SetDefaultCacheFlag(true);
    InsertCacheState(handle);
    bench.answer(1, 10);
    bench.perform();
    bench.answer(2, 20);
    bench.perform();
    // The cache switch is process-wide. It goes off again before the checks so that tests run
    // later in the same process do not inherit it.
    SetCommandCacheState(false);
    EXPECT_EQ(bench.sim->Count(STATUS_KEY), 2u);
    EXPECT_EQ(bench.value(AC::ATTR_NAME_OFA_STATUS), AC::ATTR_VALUE_OFA_STATUS_PAUSING_BKGND);
    EXPECT_EQ(bench.value(AC::ATTR_NAME_OFA_STATUS_PERCENT_COMPLETE), "20");
}

TEST(OnlineFirmwareActivationStatus, InsideAReportOperationTheFirstAnswerStands)
{
    // The report and its operation dump show one snapshot of the controller:
    // the controller is asked once, and once more after the operation.
    OfaBench bench;
    std::string const handle = static_cast<ConcreteSCSIDevice&>(*bench.controller).handle();
    SetCommandCacheState(true);
    SetDefaultCacheFlag(true);
    InsertCacheState(handle);
    // This one call is the difference from the previous test. While it is on, a repeated read gets
    // the stored answer even though the operation normally goes past the cache.
    SetStateForEveryDevice(true);
    bench.answer(1, 10);
    bench.perform();
    bench.answer(2, 20);
    bench.perform();
    // The second answer (code 2, 20 percent) was ready in the simulator but never asked for, so
    // the attributes still show flushing at 10 percent.
    EXPECT_EQ(bench.sim->Count(STATUS_KEY), 1u);
    EXPECT_EQ(bench.value(AC::ATTR_NAME_OFA_STATUS), AC::ATTR_VALUE_OFA_STATUS_FLUSHING);
    EXPECT_EQ(bench.value(AC::ATTR_NAME_OFA_STATUS_PERCENT_COMPLETE), "10");
    // Ends the snapshot while the command cache itself stays on. The next read is sent again and
    // picks up the answer set before, which brings the count to 2.
    SetStateForEveryDevice(false);
    bench.perform();
    SetCommandCacheState(false);
    EXPECT_EQ(bench.sim->Count(STATUS_KEY), 2u);
    EXPECT_EQ(bench.value(AC::ATTR_NAME_OFA_STATUS), AC::ATTR_VALUE_OFA_STATUS_PAUSING_BKGND);
}

// ---- Boot controller --------------------------------------------------------

// A controller in slot "3" with subsystem id 4660 on a legacy-BIOS system
// whose boot-order records the stand-in health library serves. The records
// are read once per process: the bench makes the next read fresh.
struct BootBench : ControllerOnSimulator {
    // Slot and subsystem id are the two values a boot record is matched against, so a record of
    // (4660, 3) names this controller until a case changes one of them.
    explicit BootBench(bool withLibrary = true)
    {
        put(AC::ATTR_NAME_SLOT, "3");
        put(AC::ATTR_NAME_SUBSYSTEM_ID, "4660");
        // The valid mark is static and shared by the whole process. Left set, it would make the
        // next read reuse the records of an earlier bench.
        Core::SysMod::BootUtils::m_bRecordsValid = false;
        if (withLibrary) {
            // Without the library the platform offers no legacy variables, which the filter has to
            // notice by itself.
            library = std::make_unique<Sim::LegacyVariableLibrary>(platform());
        }
    }
    // Clears the mark once more, so records read through this bench's library cannot leak into a
    // later test that does not use a BootBench.
    ~BootBench() { Core::SysMod::BootUtils::m_bRecordsValid = false; }

    // The firmware's boot records of (subsystem id, slot), the boot
    // controller first; none: the variable does not exist.
    void records(std::vector<std::pair<std::uint32_t, std::uint8_t>> const& entries)
    {
        // Returning before the lookup matters: indexing the variables by name would create the
        // entry, and an empty variable is not the same as a missing one.
        if (entries.empty()) {
            return;
        }
        // Needs a bench built with the library. Records are appended, so the order of the entries
        // is the boot order, and a second call would add to the first list and not replace it.
        std::vector<std::uint8_t>& stored = library->variables["WJTORD"];
        for (auto const& entry : entries) {
            std::uint32_t const id = entry.first;
            // A record takes eight bytes: the id with its high byte first, the slot, then 0, 0 and
            // 1. For (4660, 3), with 4660 being 1234h, that is 00 00 12 34 03 00 00 01.
            for (std::uint8_t byte : {static_cast<std::uint8_t>(id >> 24), static_cast<std::uint8_t>(id >> 16),
                                      static_cast<std::uint8_t>(id >> 8), static_cast<std::uint8_t>(id), entry.second,
                                      std::uint8_t{0}, std::uint8_t{0}, std::uint8_t{1}}) {
                stored.push_back(byte);
            }
        }
    }
    // The mere presence of this file marks a UEFI system, so its content can stay empty.
    void uefi() { platform().Tree().AddFile("/sys/firmware/efi/systab", ""); }
    std::string refusal() const
    {
        Operations::ReadArrayControllerBootableStatus read;
        // The namespace has to be spelled out. Inside the class the plain name finds this member,
        // which takes no arguments and hides the free function.
        return ControllerStatusReadsTest::refusal(*read.pFilterImpl(), device);
    }
    std::string perform()
    {
        Core::OperationReturn const result = device->perform(
            Common::shared_ptr<Core::DeviceOperation>(new Operations::ReadArrayControllerBootableStatus()));
        // The read is expected to succeed in every case, also when there are no boot records; "not
        // the boot controller" is an ordinary answer.
        EXPECT_TRUE(static_cast<bool>(result));
        return value(AC::ATTR_NAME_IS_BOOT_CONTROLLER);
    }

    std::unique_ptr<Sim::LegacyVariableLibrary> library;
};

// The unchanged bench is allowed, and every other case breaks a single condition, so a refusal can
// be put down to that condition.
TEST(BootControllerStatus, FilterNeedsLegacyVariablesAndAKnownSlot)
{
    std::string const notApplicable = Interface::MIRTMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
    std::string const noVariables = Interface::StorageMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_EV_NOT_SUPPORTED;
    struct Case {
        char const* what;
        // Runs on the finished bench, after the constructor has set slot and id, so a case can
        // overwrite or clear what is already there.
        std::function<void(BootBench&)> change;
        std::string expected;
        // The library has to be present or missing when the bench is built, which a change applied
        // afterwards could not do; hence a separate member that a single case turns off.
        bool withLibrary = true;
    };
    // Two reasons are told apart. UEFI and a missing library both mean that there are no legacy
    // variables, while a cabinet, an unknown or missing slot, a missing id or another device type
    // make the question not applicable.
    std::vector<Case> const cases = {
        {"slot and id", [](BootBench&) {}, ""},
        {"cabinet", [](BootBench& b) { b.put(AC::ATTR_NAME_CABINET, "1"); }, notApplicable},
        {"UEFI", [](BootBench& b) { b.uefi(); }, noVariables},
        {"no library", [](BootBench&) {}, noVariables, false},
        {"unknown slot", [](BootBench& b) { b.put(AC::ATTR_NAME_SLOT, AC::ATTR_VALUE_SLOT_UNKNOWN); }, notApplicable},
        {"no slot", [](BootBench& b) { b.device->Clear(AC::ATTR_NAME_SLOT); }, notApplicable},
        {"no id", [](BootBench& b) { b.device->Clear(AC::ATTR_NAME_SUBSYSTEM_ID); }, notApplicable},
        {"not a controller",
         [](BootBench& b) {
             b.put(Interface::MIRTMod::Device::ATTR_NAME_TYPE, "ATTR_VALUE_TYPE_HBA");
         },
         notApplicable},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        BootBench bench(c.withLibrary);
        c.change(bench);
        EXPECT_EQ(bench.refusal(), c.expected);
    }
}

TEST(BootControllerStatus, OnlyTheFirstRecordCounts)
{
    struct Case {
        char const* what;
        // An empty text means that the family attribute is not set at all.
        char const* family;
        char const* slot;
        std::vector<std::pair<std::uint32_t, std::uint8_t>> records;
        std::string expected;
    };
    std::string const yes = AC::ATTR_VALUE_IS_BOOT_CONTROLLER_TRUE;
    std::string const no = AC::ATTR_VALUE_IS_BOOT_CONTROLLER_FALSE;
    // A matching second record does not help: with 4661 first, the controller is not the boot
    // controller. For the Trevask family the last character of a slot of more than one is dropped,
    // so "3A" and "31" both become 3 and match, while a lone "3" is kept. In the SAS family "31"
    // stays 31 and does not match slot 3.
    std::vector<Case> const cases = {
        {"first record matches", "", "3", {{4660, 3}}, yes},
        {"no records", "", "3", {}, no},
        {"first record another id", "", "3", {{4661, 3}, {4660, 3}}, no},
        {"first record another slot", "", "3", {{4660, 4}}, no},
        {"family drops the letter", AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TREVASK, "3A", {{4660, 3}}, yes},
        {"family keeps a lone digit", AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TREVASK, "3", {{4660, 3}}, yes},
        {"family drops a last digit too", AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TREVASK, "31", {{4660, 3}}, yes},
        {"other families keep it", AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SAS, "31", {{4660, 3}}, no},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        BootBench bench;
        // Replaces the slot set by the constructor; the id stays at 4660 throughout, so the id is
        // varied in the records instead.
        bench.put(AC::ATTR_NAME_SLOT, c.slot);
        if (*c.family != '\0') {
            bench.put(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, c.family);
        }
        // Must come before the read, which keeps the records it finds for the rest of the process.
        bench.records(c.records);
        EXPECT_EQ(bench.perform(), c.expected);
    }
}

} // namespace

}  // namespace ControllerStatusReadsTest
