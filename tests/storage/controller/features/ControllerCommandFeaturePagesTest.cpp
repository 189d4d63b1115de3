// The SMR, miscellaneous, NVMe and command feature pages: each publisher's
// whole change set at its length edges, without pages, in HBA mode, and the
// reads it sends (the Kesh I2C read, the OFA status hook).

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "storage/controller/FeaturePageCases.h"
#include "sim/controllers/SimulatedControllerInformation.h"
#include "storage/controller/ReadOFAStatus.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerCommandFeatureVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"
#include "sim/controllers/BmicController.h"

namespace ControllerCommandFeaturePagesTest {

namespace {

using namespace StorageTest;
using namespace StorageTest::FeaturePages;
namespace AC = Interface::StorageMod::ArrayController;
using Op = Operations::ReadArrayControllerInfo;

// --- Page 11/1 and 13/1 ------------------------------------------------------------------------

TEST(ControllerCommandFeaturePages, SmrVirtualization)
{
    // These names are the attributes runCases watches. A case expects the whole set of changes, so
    // an attribute the publisher leaves alone is simply not in its expected set.
    std::vector<std::string> const names = {AC::ATTR_NAME_SMR_VIRTUALIZATION_SUPPORTED};
    auto const smr = [](bool set) { return flags({{AC::ATTR_NAME_SMR_VIRTUALIZATION_SUPPORTED, set}}); };
    // Length 0 turns the flag off although the body has the bit, so the publisher has to go by the
    // page's length. Without feature pages the flag is false too, and the identify bits set at
    // byte 126 make no difference.
    runCases(&Op::publishKlombarInfo, names,
             {
                 {"bit 0", Identify(), page(11, 1, {0x01}), true, smr(true)},
                 {"length 0, bit 0 in the body", Identify(), page(11, 1, {0x01}, 0), true, smr(false)},
                 {"page absent", Identify(), featureBuffer({}), true, smr(false)},
                 {"no feature pages", Identify().set(126, 0xFF), noFeatures(), false, smr(false)},
             });
}

TEST(ControllerCommandFeaturePages, Nvme)
{
    std::vector<std::string> const names = {AC::ATTR_NAME_CONTROLLER_SUPPORTS_NVME,
                                            AC::ATTR_NAME_CONTROLLER_SUPPORTS_NVME_CONFIGURATION,
                                            AC::ATTR_NAME_NVME_MAX_STRIPSIZE_KB};
    // Without NVMe support the other two attributes are not published, not even as false.
    Changes const unsupported = flags({{AC::ATTR_NAME_CONTROLLER_SUPPORTS_NVME, false}});
    // Unlike page 11/1, this page counts at length 0. Bit 0 decides first, so bit 1 alone means
    // nothing. Bit 1 then adds the configuration support, and with it the strip size, which is
    // little-endian in the body bytes 2 and 3: 00h, 04h is 0400h = 1024.
    runCases(&Op::publishNVMEInfo, names,
             {
                 {"page absent", Identify(), featureBuffer({}), true, unsupported},
                 {"no feature pages", Identify(), noFeatures(), false, unsupported},
                 {"bit 0 clear, bit 1 set", Identify(), page(13, 1, {0x02, 0, 0x00, 0x04}), true, unsupported},
                 {"supported, not configurable", Identify(), page(13, 1, {0x01, 0, 0x00, 0x04}), true,
                  flags({{AC::ATTR_NAME_CONTROLLER_SUPPORTS_NVME, true},
                         {AC::ATTR_NAME_CONTROLLER_SUPPORTS_NVME_CONFIGURATION, false}})},
                 {"configurable, strip 1024, length 0", Identify(), page(13, 1, {0x03, 0, 0x00, 0x04}, 0), true,
                  flags({{AC::ATTR_NAME_CONTROLLER_SUPPORTS_NVME, true},
                         {AC::ATTR_NAME_CONTROLLER_SUPPORTS_NVME_CONFIGURATION, true}}) +
                      Changes{{AC::ATTR_NAME_NVME_MAX_STRIPSIZE_KB, "1024"}}},
             });
}

// --- Page 12/1 -----------------------------------------------------------------------------------

std::vector<std::string> const raidModeMisc = {
    AC::ATTR_NAME_VOD_SUPPORTED,         AC::ATTR_NAME_VOD_ENABLED,
    AC::ATTR_NAME_ACE_SUPPORTED,         AC::ATTR_NAME_ACE_ENABLED,
    AC::ATTR_NAME_MOVE_LUN_SUPPORTED,    AC::ATTR_NAME_LUN_PROFILING_SUPPORTED,
    AC::ATTR_NAME_FIRMWARE_SUPPORTS_INCONSISTENCY_EVENT_NOTIFICATION_CONTROL};
// Expected in HBA mode as well, unlike the list above. The two persistent event log flags come
// from byte 11, the last byte read, so they are the first to go when the page gets shorter.
std::vector<std::string> const alwaysMisc = {
    AC::ATTR_NAME_DIAGNOSTIC_MODE_ENABLED,       AC::ATTR_NAME_DCACHE_ERROR_HANDLING_SUPPORTED,
    AC::ATTR_NAME_ICACHE_ERROR_HANDLING_SUPPORTED, AC::ATTR_NAME_CLEAR_NVRAM_SUPPORTED,
    AC::ATTR_NAME_FAMILY_ID_SUPPORTED,           AC::ATTR_NAME_MISSING_DRIVE_COUNT_SUPPORTED,
    AC::ATTR_NAME_DEBUG_TOKEN_SUPPORTED,         AC::ATTR_NAME_FLASH_CONTROLLER_ONCE,
    AC::ATTR_NAME_PERSISTENT_EVENT_LOG_SUPPORTED, AC::ATTR_NAME_PERSISTENT_EVENT_LOG_POLICY_CHANGE_SUPPORTED};

// Every misc flag published: those named true, the others false; the
// RAID-mode ones only when `raid`, the signed-firmware one only with pages.
Changes misc(std::set<std::string> const& set, bool raid = true, bool pages = true)
{
    Changes changes;
    // A name that is not in `set` still has to be published, as false. A name in `set` that is in
    // none of the lists is dropped without notice, so a new flag has to be added to a list as
    // well.
    auto const add = [&](std::string const& name) { changes[name] = flag(name, set.count(name) != 0); };
    if (pages) {
        add(AC::ATTR_NAME_SIGNED_FIRMWARE_REQUIRED);
    }
    if (raid) {
        for (std::string const& name : raidModeMisc) {
            add(name);
        }
    }
    for (std::string const& name : alwaysMisc) {
        add(name);
    }
    return changes;
}

// Page 12/1 feeds the flags where feature pages are supported, and the identify data where they
// are not. The two do not mix: with feature pages supported but page 12/1 absent, the flags are
// false even though the identify bits are set.
TEST(ControllerCommandFeaturePages, Misc)
{
    // Joins both lists and the signed-firmware flag, so that the run watches each flag misc() can
    // expect.
    std::vector<std::string> seeded = raidModeMisc;
    seeded.insert(seeded.end(), alwaysMisc.begin(), alwaysMisc.end());
    seeded.push_back(AC::ATTR_NAME_SIGNED_FIRMWARE_REQUIRED);
    // Every bit the page path reads, in bytes 4, 5, 7 and 11.
    std::vector<std::uint8_t> const all = {0x11, 0xFB, 0, 0xC7, 0, 0, 0, 0x81};
    std::set<std::string> const everything = [&] {
        std::set<std::string> names(seeded.begin(), seeded.end());
        return names;
    }();
    // What remains when the length ends before byte 11: the two flags of that byte turn false and
    // the others keep their value.
    std::set<std::string> const throughByte7 = [&] {
        std::set<std::string> names = everything;
        names.erase(AC::ATTR_NAME_PERSISTENT_EVENT_LOG_SUPPORTED);
        names.erase(AC::ATTR_NAME_PERSISTENT_EVENT_LOG_POLICY_CHANGE_SUPPORTED);
        return names;
    }();
    // The identify fallback: byte 118 bits 2-5, 122 bits 2 and 4, byte 41
    // bit 1, even-more bit 4 and extra bits 20, 21 (all flags valid).
    Identify const identifyAll =
        validFlags().set(41, 0x02).set(118, 0x3C).set(122, 0x14).bit(268, 4).bit(286, 20).bit(286, 21);
    // The other seven flags of alwaysMisc stay false on this path even with all the bits above
    // set.
    std::set<std::string> const fromIdentify = {
        AC::ATTR_NAME_VOD_SUPPORTED,         AC::ATTR_NAME_VOD_ENABLED,
        AC::ATTR_NAME_ACE_SUPPORTED,         AC::ATTR_NAME_ACE_ENABLED,
        AC::ATTR_NAME_MOVE_LUN_SUPPORTED,    AC::ATTR_NAME_LUN_PROFILING_SUPPORTED,
        AC::ATTR_NAME_FIRMWARE_SUPPORTS_INCONSISTENCY_EVENT_NOTIFICATION_CONTROL,
        AC::ATTR_NAME_DIAGNOSTIC_MODE_ENABLED, AC::ATTR_NAME_DCACHE_ERROR_HANDLING_SUPPORTED,
        AC::ATTR_NAME_ICACHE_ERROR_HANDLING_SUPPORTED};
    // The name has to be on the controller before the publisher runs, so it is set by the optional
    // last member of a case, a step that is given the bench.
    auto const vantrec = [](FeatureBench& bench) {
        bench.put(AC::ATTR_NAME_CONTROLLER_NAME, AC::ATTR_VALUE_CONTROLLER_NAME_VANTREC);
    };
    // Lengths count from byte 4: length 1 covers byte 4 alone, length 4 reaches byte 7, and length
    // 8 is the first to reach byte 11. In byte 5 one bit sets both the supported and the enabled
    // flag, so 03h gives four flags. Without valid identify flags the bits at 268 and 286 are
    // ignored, but byte 41 still gives diagnostic mode. The name VANTREC turns VOD on without an
    // identify bit, and only where there are no feature pages.
    runCases(&Op::publishControllerMiscInfo, seeded,
             {
                 {"every bit, length 8", Identify(), page(12, 1, all), true, misc(everything)},
                 {"length 0", Identify(), page(12, 1, all, 0), true, misc({})},
                 {"page absent, identify bits set", identifyAll, featureBuffer({}), true, misc({})},
                 {"length 1: byte 4 only", Identify(), page(12, 1, all, 1), true,
                  misc({AC::ATTR_NAME_DIAGNOSTIC_MODE_ENABLED,
                        AC::ATTR_NAME_FIRMWARE_SUPPORTS_INCONSISTENCY_EVENT_NOTIFICATION_CONTROL})},
                 {"length 4: byte 7 read, byte 11 not", Identify(), page(12, 1, all, 4), true, misc(throughByte7)},
                 {"length 7: byte 11 not read", Identify(), page(12, 1, all, 7), true, misc(throughByte7)},
                 {"one bit for VOD and one for ACE", Identify(), page(12, 1, {0x00, 0x03}), true,
                  misc({AC::ATTR_NAME_VOD_SUPPORTED, AC::ATTR_NAME_VOD_ENABLED, AC::ATTR_NAME_ACE_SUPPORTED,
                        AC::ATTR_NAME_ACE_ENABLED})},
                 {"HBA mode", Identify(), page(12, 1, all), true, misc(everything, false),
                  [](FeatureBench& bench) { bench.hbaMode(); }},
                 {"identify bits", identifyAll, noFeatures(), false, misc(fromIdentify, true, false)},
                 {"identify bits, flags not valid", Identify().set(41, 0x02).bit(268, 4).bit(286, 20).bit(286, 21),
                  noFeatures(), false, misc({AC::ATTR_NAME_DIAGNOSTIC_MODE_ENABLED}, true, false)},
                 {"VANTREC without identify bits", Identify(), noFeatures(), false,
                  misc({AC::ATTR_NAME_VOD_SUPPORTED, AC::ATTR_NAME_VOD_ENABLED}, true, false), vantrec},
                 {"VANTREC with pages: no name rule", Identify(), page(12, 1, {0x00}), true, misc({}), vantrec},
             });
}

// --- Page 14 -------------------------------------------------------------------------------------

TEST(ControllerCommandFeaturePages, Requery)
{
    std::vector<std::string> const names = {AC::ATTR_NAME_REQUERY_COMMAND_SUPPORTED};
    auto const requery = [](bool set) { return flags({{AC::ATTR_NAME_REQUERY_COMMAND_SUPPORTED, set}}); };
    // Makes the step that prepares the bench. The inner lambda captures by value because it runs
    // after the parameters of the outer one are gone.
    auto const named = [](std::string name, std::string family = "", std::string version = "") {
        return [=](FeatureBench& bench) {
            bench.put(AC::ATTR_NAME_CONTROLLER_NAME, name);
            // Without a family the version is not set either, so those cases rest on the name
            // alone.
            if (!family.empty()) {
                bench.put(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, family);
                bench.put(AC::ATTR_NAME_FIRMWARE_VERSION, version);
            }
        };
    };
    std::string const plindor = AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PLINDOR;
    // The bit is in byte 5, which length 1 does not reach. With feature pages supported the name
    // no longer counts, so a Kesh controller without the page gets false. Without feature pages,
    // either the name or the family and version decide: PLINDOR 4.50 is new enough and 4.42 is
    // not. A version with a letter first does not qualify, and neither does a higher version in
    // another family.
    runCases(&Op::publishCommandInfo, names,
             {
                 {"subpage 2, bit 0, length 5", Identify(), page(14, 2, {0x00, 0x01, 0, 0, 0}), true, requery(true)},
                 {"subpage 2, bit 0, length 1", Identify(), page(14, 2, {0x00, 0x01, 0, 0, 0}, 1), true,
                  requery(false)},
                 {"page absent, Kesh name", Identify(), featureBuffer({}), true, requery(false),
                  named(AC::ATTR_VALUE_CONTROLLER_NAME_KESH_8I)},
                 {"no pages, Kesh name", Identify(), noFeatures(), false, requery(true),
                  named(AC::ATTR_VALUE_CONTROLLER_NAME_KESH_8I)},
                 {"no pages, Osprel", Identify(), noFeatures(), false, requery(true),
                  named(AC::ATTR_VALUE_CONTROLLER_NAME_OSPREL)},
                 {"no pages, PLINDOR 4.50", Identify(), noFeatures(), false, requery(true),
                  named("other", plindor, "4.50")},
                 {"no pages, PLINDOR 4.42", Identify(), noFeatures(), false, requery(false),
                  named("other", plindor, "4.42")},
                 {"no pages, PLINDOR, letter first", Identify(), noFeatures(), false, requery(false),
                  named("other", plindor, "B4.50")},
                 {"no pages, other family 9.00", Identify(), noFeatures(), false, requery(false),
                  named("other", AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_DURSKEL, "9.00")},
                 {"no pages, no name", Identify(), noFeatures(), false, requery(false)},
             });
}

// Used both for the attributes the run watches and for the expected sets, so a flag added here is
// expected in each case.
std::vector<std::string> const outOfBandNames = {
    AC::ATTR_NAME_CONTROLLER_I2C_SET_SUPPORTED, AC::ATTR_NAME_CONTROLLER_I2C_GET_SUPPORTED,
    AC::ATTR_NAME_CONTROLLER_MCTP_GET_SUPPORTED, AC::ATTR_NAME_CONTROLLER_MCTP_SET_SUPPORTED,
    AC::ATTR_NAME_CONTROLLER_I2C_ENABLED,        AC::ATTR_NAME_CONTROLLER_MCTP_ENABLED,
    AC::ATTR_NAME_OOB_MESSAGING_INTERFACE_SUPPORTED};

Changes outOfBand(std::set<std::string> const& set)
{
    // As in misc(), a name outside `set` is expected false, not missing. A case that expects an
    // attribute to go adds ABSENT with +, where the right-hand side wins.
    Changes changes;
    for (std::string const& name : outOfBandNames) {
        changes[name] = flag(name, set.count(name) != 0);
    }
    return changes;
}

// The Kesh I2C read (80h, 10000h) is sent only when the page does not
// report I2C get, and its success sets I2C get, set and enabled.
TEST(ControllerCommandFeaturePages, OutOfBandSupport)
{
    struct OobCase {
        char const* what;
        Common::copy_ptr<_SENSE_FEATURE> features;
        bool senseFeatureSupported;
        bool kesh;
        bool readFails;
        Changes expected;
        // Expected number of 80h reads. The flags alone would not show a needless read whose
        // result was thrown away.
        unsigned sent;
    };
    // A successful read turns these three on together, and a failed one makes the same three
    // unknown.
    std::set<std::string> const i2c = {AC::ATTR_NAME_CONTROLLER_I2C_SET_SUPPORTED,
                                       AC::ATTR_NAME_CONTROLLER_I2C_GET_SUPPORTED,
                                       AC::ATTR_NAME_CONTROLLER_I2C_ENABLED};
    // Length 2 ends at byte 5, yet the flags of byte 6 count: the length decides whether the
    // subpage is used at all, not which of its bytes. At length 1 the flags of both bytes are
    // false. On Kesh, 02h in byte 5 is I2C get, which makes the read needless and leaves set and
    // enabled false. When the read fails, the MCTP flag from the page stays, because the read has
    // no say in it.
    std::vector<OobCase> const cases = {
        {"every bit, length 2 (byte 6 beyond it)", page(14, 3, {0x00, 0x1F, 0x03}, 2), true, false, false,
         outOfBand({outOfBandNames.begin(), outOfBandNames.end()}), 0},
        {"length 1", page(14, 3, {0x00, 0x1F, 0x03}, 1), true, false, false, outOfBand({}), 0},
        {"Kesh with I2C get on the page: no read", page(14, 3, {0x00, 0x02, 0x00}), true, true, false,
         outOfBand({AC::ATTR_NAME_CONTROLLER_I2C_GET_SUPPORTED}), 0},
        {"Kesh without the page", featureBuffer({}), true, true, false, outOfBand(i2c), 1},
        {"Kesh without feature pages", noFeatures(), false, true, false, outOfBand(i2c), 1},
        // The read would decide the three I2C flags: they are unknown.
        {"Kesh, read failing: the I2C flags unknown, the others stay", page(14, 3, {0x00, 0x05, 0x01}), true, true,
         true,
         outOfBand({AC::ATTR_NAME_CONTROLLER_MCTP_GET_SUPPORTED}) +
             Changes{{AC::ATTR_NAME_CONTROLLER_I2C_SET_SUPPORTED, ABSENT},
                     {AC::ATTR_NAME_CONTROLLER_I2C_GET_SUPPORTED, ABSENT},
                     {AC::ATTR_NAME_CONTROLLER_I2C_ENABLED, ABSENT}},
         1},
        {"not Kesh, page absent", featureBuffer({}), true, false, false, outOfBand({}), 0},
    };
    for (OobCase const& c : cases) {
        SCOPED_TRACE(c.what);
        FeatureBench bench;
        // The controller name is what makes a controller count as Kesh here.
        bench.put(AC::ATTR_NAME_CONTROLLER_NAME, c.kesh ? AC::ATTR_VALUE_CONTROLLER_NAME_KESH_8I : "other");
        if (c.readFails) {
            bench.sim->FailAnswer(Sim::SENSE_I2C_INFO_KEY);
        } else {
            // Also prepared for controllers that are not Kesh, so a count of 0 means that the read
            // was not sent, not that it had no answer.
            bench.sim->SetAnswer(Sim::SENSE_I2C_INFO_KEY, {0x01, 0x50});  // an I2C address: the read succeeds
        }
        EXPECT_EQ(bench.run(&Op::publishOOBSupport, outOfBandNames, Identify(), c.features, c.senseFeatureSupported),
                  c.expected);
        EXPECT_EQ(bench.sim->Count(Sim::SENSE_I2C_INFO_KEY), c.sent);
        // The count above is for the exact key and this one for the whole command, so an 80h read
        // with another selector would be noticed.
        EXPECT_EQ(bench.count(0x80), c.sent);
    }
}

TEST(ControllerCommandFeaturePages, IdentifyAndParameterSubpages)
{
    std::vector<std::string> const identifyNames = {AC::ATTR_NAME_CONTROLLER_SUPPORTS_REBOOT_REASONS,
                                                    AC::ATTR_NAME_CONTROLLER_SUPPORTS_MARKETING_REV_MINOR_FIELD};
    auto const identifyFlags = [](bool reasons, bool minor) {
        return flags({{AC::ATTR_NAME_CONTROLLER_SUPPORTS_REBOOT_REASONS, reasons},
                      {AC::ATTR_NAME_CONTROLLER_SUPPORTS_MARKETING_REV_MINOR_FIELD, minor}});
    };
    // 05h sets bits 0 and 2. Bit 0 belongs to neither flag and bit 2 is the minor field, so the
    // reboot reasons stay false. Length 1 is enough for this subpage and length 0 turns both flags
    // off.
    runCases(&Op::publishIdentifyControllerSupportInfo, identifyNames,
             {
                 {"bits 1 and 2", Identify(), page(14, 4, {0x06, 0, 0, 0}), true, identifyFlags(true, true)},
                 {"bit 2 only, length 1", Identify(), page(14, 4, {0x05, 0, 0, 0}, 1), true,
                  identifyFlags(false, true)},
                 {"length 0", Identify(), page(14, 4, {0x06, 0, 0, 0}, 0), true, identifyFlags(false, false)},
                 {"no feature pages", Identify(), noFeatures(), false, identifyFlags(false, false)},
             });
    std::vector<std::string> const parameterNames = {
        AC::ATTR_NAME_CONNECTOR_MODE_RUNTIME_CHANGE_SUPPORTED, AC::ATTR_NAME_NOTIFY_DRIVER_ON_EVENT_SUPPORTED,
        AC::ATTR_NAME_PCIE_RELAXED_ORDERING_SUPPORTED, AC::ATTR_NAME_EXPANDER_MINIMUM_SPINUP_TIME_SUPPORTED};
    // Bit n belongs to the name at index n, so the order of parameterNames is part of the test.
    // 09h, bits 0 and 3, expects the runtime change and the spin-up time to be supported.
    auto const parameters = [&](unsigned bits) {
        Changes changes;
        for (std::size_t index = 0; index < parameterNames.size(); ++index) {
            changes[parameterNames[index]] = flag(parameterNames[index], ((bits >> index) & 1u) != 0);
        }
        return changes;
    };
    // 09h and 06h complement each other within the four bits, so each flag is seen both true and
    // false. At length 0 the bits in the body are ignored.
    runCases(&Op::publishControllerParamsInfo, parameterNames,
             {
                 {"bits 0 and 3", Identify(), page(14, 5, {0x09}), true, parameters(0x09)},
                 {"bits 1 and 2", Identify(), page(14, 5, {0x06}), true, parameters(0x06)},
                 {"length 0", Identify(), page(14, 5, {0x0F}, 0), true, parameters(0)},
                 {"page absent", Identify(), featureBuffer({}), true, parameters(0)},
             });
}

// The OFA subpage counts from length 3; the three status attributes go
// first, and once support and enablement are published the activation
// status is read (D4h, sub-command 3) and published; a failed read is not
// the information read's failure, and leaves the status NOT_READ (an
// activation may be under way), not absent (none).
TEST(ControllerCommandFeaturePages, OnlineFirmwareActivation)
{
    // The three status attributes are watched along with the flags, because a stale status has to
    // go even when OFA turns out not to be supported.
    std::vector<std::string> const seeded = {
        AC::ATTR_NAME_OFA_DELAY_TIME_SET,        AC::ATTR_NAME_OFA_DELAY_TIME_REMAINING,
        AC::ATTR_NAME_OFA_STATUS,                AC::ATTR_NAME_CONTROLLER_OFA_SUPPORTED,
        AC::ATTR_NAME_CONTROLLER_OFA_ENABLED,    AC::ATTR_NAME_CONTROLLER_OFA_SOFT_RESET_SUPPORTED,
        AC::ATTR_NAME_CONTROLLER_OFA_VERSION};
    // Each expected set starts from this one. What is added on the right replaces an ABSENT, as
    // the status and both delay times do in the pending case.
    Changes const removed = {{AC::ATTR_NAME_OFA_DELAY_TIME_SET, ABSENT},
                             {AC::ATTR_NAME_OFA_DELAY_TIME_REMAINING, ABSENT},
                             {AC::ATTR_NAME_OFA_STATUS, ABSENT}};
    // For 03h in byte 5: bit 0 is the support, bit 1 the enablement, and the soft reset bit is
    // clear. The version 2 comes from byte 6.
    Changes const enabled = flags({{AC::ATTR_NAME_CONTROLLER_OFA_SUPPORTED, true},
                                   {AC::ATTR_NAME_CONTROLLER_OFA_ENABLED, true},
                                   {AC::ATTR_NAME_CONTROLLER_OFA_SOFT_RESET_SUPPORTED, false}}) +
                            Changes{{AC::ATTR_NAME_CONTROLLER_OFA_VERSION, "2"}};
    struct OfaCase {
        char const* what;
        Common::copy_ptr<_SENSE_FEATURE> features;
        bool statusFails;
        Changes expected;
        // 1 for the failing read as well, since it is sent before it fails.
        unsigned statusReads;
    };
    // Length 2 ends before the version in byte 6, so the subpage is ignored as a whole and OFA is
    // published as not supported. 01h is supported but not enabled, which gives the status
    // NOT_ENABLED without a read. 04h has the soft reset bit without the support bit, so neither
    // soft reset nor version is published.
    std::vector<OfaCase> const cases = {
        {"length 2", page(14, 6, {0x00, 0x03, 0x02}, 2), false,
         removed + flags({{AC::ATTR_NAME_CONTROLLER_OFA_SUPPORTED, false}}), 0},
        {"03h, version 2, pending", page(14, 6, {0x00, 0x03, 0x02}), false,
         removed + enabled +
             Changes{{AC::ATTR_NAME_OFA_STATUS, AC::ATTR_VALUE_OFA_STATUS_INITIATE_PENDING},
                     {AC::ATTR_NAME_OFA_DELAY_TIME_SET, "10"},
                     {AC::ATTR_NAME_OFA_DELAY_TIME_REMAINING, "1"}},
         1},
        {"03h, the status read failing", page(14, 6, {0x00, 0x03, 0x02}), true,
         removed + enabled + Changes{{AC::ATTR_NAME_OFA_STATUS, AC::ATTR_VALUE_OFA_STATUS_NOT_READ}}, 1},
        {"01h, not enabled", page(14, 6, {0x00, 0x01, 0x02}), false,
         removed +
             flags({{AC::ATTR_NAME_CONTROLLER_OFA_SUPPORTED, true},
                    {AC::ATTR_NAME_CONTROLLER_OFA_ENABLED, false},
                    {AC::ATTR_NAME_CONTROLLER_OFA_SOFT_RESET_SUPPORTED, false}}) +
             Changes{{AC::ATTR_NAME_CONTROLLER_OFA_VERSION, "2"},
                     {AC::ATTR_NAME_OFA_STATUS, AC::ATTR_VALUE_OFA_STATUS_NOT_ENABLED}},
         0},
        {"soft reset without support", page(14, 6, {0x00, 0x04, 0x07}), false,
         removed + flags({{AC::ATTR_NAME_CONTROLLER_OFA_SUPPORTED, false}}), 0},
    };
    Sim::BmicKey const statusKey{0xD4, 3, 0};
    for (OfaCase const& c : cases) {
        SCOPED_TRACE(c.what);
        FeatureBench bench;
        // Set in each case, even where no read is expected, so that the count shows the
        // publisher's own decision. 0Ah is the delay time of 10 expected in the pending case.
        bench.sim->SetAnswer(statusKey, {0xFD, 0x00, 0x0A, 0x00, 0x00, 0x00});
        if (c.statusFails) {
            // Follows SetAnswer for the same key, so the failure is what the read gets.
            bench.sim->FailAnswer(statusKey);
        }
        Changes const changes = bench.run(&Op::publishOFAStatusInfo, seeded, Identify(), c.features, true);
        EXPECT_EQ(changes, c.expected) << differences(changes, c.expected);
        EXPECT_EQ(bench.sim->Count(statusKey), c.statusReads);
    }
}

TEST(ControllerCommandFeaturePages, BackplaneManufacturingAndSpdm)
{
    // The order matters: backplane() gives bit 0 of the command byte to index 2, bit 1 to index 3
    // and so on, and handles the first two names itself.
    std::vector<std::string> const backplaneNames = {
        AC::ATTR_NAME_REBOOT_REQUIRED_FOR_BACKPLANE_DISCOVERY_PROTOCOL,
        AC::ATTR_NAME_CONTROLLER_SUPPORTS_BP_DISCOVERY_PROTOCOL_CONFIG,
        AC::ATTR_NAME_CONTROLLER_SUPPORTS_BP_DISCOVERY_PROTOCOL_CMD_GET_CURRENT,
        AC::ATTR_NAME_CONTROLLER_SUPPORTS_BP_DISCOVERY_PROTOCOL_CMD_GET_NEXT_REBOOT,
        AC::ATTR_NAME_CONTROLLER_SUPPORTS_BP_DISCOVERY_PROTOCOL_CMD_SET_NEXT_REBOOT,
        AC::ATTR_NAME_CONTROLLER_SUPPORTS_BP_DISCOVERY_PROTOCOL_CMD_GET_DEFAULTS};
    // 05h has bits 0 and 2, so get-current and set-next-reboot are true while get-next-reboot and
    // get-defaults are false. With the page present the reboot flag is expected false, so a flag
    // raised by an earlier port read does not outlast this publisher.
    auto const backplane = [&](unsigned commands) {
        Changes changes = flags({{AC::ATTR_NAME_REBOOT_REQUIRED_FOR_BACKPLANE_DISCOVERY_PROTOCOL, false},
                                 {AC::ATTR_NAME_CONTROLLER_SUPPORTS_BP_DISCOVERY_PROTOCOL_CONFIG, true}});
        for (std::size_t index = 2; index < backplaneNames.size(); ++index) {
            changes[backplaneNames[index]] = flag(backplaneNames[index], ((commands >> (index - 2)) & 1u) != 0);
        }
        return changes;
    };
    std::vector<std::uint8_t> body(19, 0);
    // The body starts at byte 4, so byte 20 is index 16.
    body[16] = 0x05;  // byte 20
    std::vector<std::uint8_t> none(19, 0);
    // The commands are read even at length 0: what counts is that the page is there. Without it
    // only the configuration support is published, as false, and the reboot flag and the four
    // command flags are left alone.
    runCases(&Op::publishBackplaneDiscoveryProtocolInfo, backplaneNames,
             {
                 {"commands 05h, length 0", Identify(), page(14, 7, body, 0), true, backplane(0x05)},
                 {"commands 0", Identify(), page(14, 7, none), true, backplane(0)},
                 {"page absent", Identify(), featureBuffer({}), true,
                  flags({{AC::ATTR_NAME_CONTROLLER_SUPPORTS_BP_DISCOVERY_PROTOCOL_CONFIG, false}})},
             });

    std::vector<std::string> const formatNames = {AC::ATTR_NAME_CONTROLLER_MANUFACTURING_DATA_FORMAT};
    auto const format = [](char const* value) {
        return Changes{{AC::ATTR_NAME_CONTROLLER_MANUFACTURING_DATA_FORMAT, value}};
    };
    // A format is published in each case. OEM id 1 gives OEM1 even at length 0; id 2 and a
    // controller without feature pages both give DEFAULT.
    runCases(&Op::publishManufacturingDataInfo, formatNames,
             {
                 {"OEM id 1, length 0", Identify(), page(14, 8, {0x01}, 0), true,
                  format(AC::ATTR_VALUE_CONTROLLER_MANUFACTURING_DATA_FORMAT_OEM1)},
                 {"OEM id 2", Identify(), page(14, 8, {0x02}), true,
                  format(AC::ATTR_VALUE_CONTROLLER_MANUFACTURING_DATA_FORMAT_DEFAULT)},
                 {"no feature pages", Identify(), noFeatures(), false,
                  format(AC::ATTR_VALUE_CONTROLLER_MANUFACTURING_DATA_FORMAT_DEFAULT)},
             });

    // Bit n of byte 4 belongs to the name at index n, so the names have to stay in this order.
    std::vector<std::string> const spdmNames = {
        AC::ATTR_NAME_SPDM_GET_CONTROLLER_INFO_SUPPORTED, AC::ATTR_NAME_SPDM_GET_SLOT_INFO_SUPPORTED,
        AC::ATTR_NAME_SPDM_GET_CERT_CHAIN_SUPPORTED, AC::ATTR_NAME_SPDM_SET_SECURITY_CERT_SUPPORTED,
        AC::ATTR_NAME_SPDM_SET_INVALIDATE_SLOT_SUPPORTED};
    auto const spdm = [&](unsigned bits) {
        Changes changes;
        for (std::size_t index = 0; index < spdmNames.size(); ++index) {
            changes[spdmNames[index]] = flag(spdmNames[index], ((bits >> index) & 1u) != 0);
        }
        return changes;
    };
    // 15h is bits 0, 2 and 4 and counts at length 0. 2Ah is bits 1, 3 and 5, but there are five
    // names, for the bits 0 to 4, so 0Ah is expected. Without the page the five flags are
    // published as false, unlike the backplane command flags above.
    runCases(&Op::publishSPDMInfo, spdmNames,
             {
                 {"bits 0, 2, 4; length 0", Identify(), page(14, 13, {0x15}, 0), true, spdm(0x15)},
                 {"bits 1, 3; bit 5 not read", Identify(), page(14, 13, {0x2A}), true, spdm(0x0A)},
                 {"page absent", Identify(), featureBuffer({}), true, spdm(0)},
             });
}

} // namespace

}  // namespace ControllerCommandFeaturePagesTest
