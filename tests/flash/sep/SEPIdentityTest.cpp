// Finding a backplane processor (SEP) again after its firmware restarted
// it: the identity recorded from the controller's Identify Physical Drive
// answer before the flash, and the pings that walk the SEPs the controller
// lists afterwards, for the enclosure flash (by WWID or location) and for
// the backplane flash jobs (with the per-product rules).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flash/SEPFlashFixture.h"
#include "flash/sep/SESPinger.h"
#include "flash/sep/SepIdentity.h"
#include "storage/devices/controllers/FailedArrayController.h"
#include "storage/models/FlashProductIds.h"
#include "storage/models/ZoningProductIds.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace SEPIdentityTest {

namespace {

using namespace FlashTest;
using Unit = Sim::PhysicalUnitDescription;
using Indexes = std::vector<std::uint16_t>;
namespace SEPNames = Interface::StorageMod::SEP;

constexpr char PRODUCT[] = "SIM SEP 12G     ";
constexpr char OTHER[] = "SIM SEP OTHER   ";

// A unit at `index` whose WWID ends in `last`, at the port and box given.
Unit unitAt(std::uint16_t index, std::uint8_t last, std::string port = "1I", std::uint8_t box = 1,
            std::string product = PRODUCT)
{
    Unit unit = SepUnit(index, std::move(product));
    unit.wwid[7] = last;
    unit.physicalPort = std::move(port);
    unit.physicalBox = box;
    return unit;
}

// The same unit on a multipath controller, its active path `path` at the
// port and box given.
Unit withPath(Unit unit, std::uint8_t path, std::string port, std::uint8_t box)
{
    unit.pathPresentMap = static_cast<std::uint8_t>(1u << path);
    unit.activePath = path;
    unit.pathPorts.assign(8, "");
    unit.pathBoxes.assign(8, 0);
    unit.pathPorts[path] = std::move(port);
    unit.pathBoxes[path] = box;
    return unit;
}

class SEPRediscovery : public SEPFlashFixture {};

TEST_F(SEPRediscovery, PingerFindsTheSepByWwidOrLocation)
{
    struct Case {
        char const* what;
        bool multipath;
        Unit before;
        std::vector<Unit> after;
        bool found;
        Indexes identified;
    } const cases[] = {
        {"same WWID at a new index", false, unitAt(20, 0x20), {unitAt(21, 0x20, "2I", 2)}, true, {21}},
        {"another WWID at the same port and box", false, unitAt(20, 0x20), {unitAt(21, 0x99)}, true, {21}},
        {"another WWID elsewhere", false, unitAt(20, 0x20), {unitAt(21, 0x99, "1I", 2)}, false, {21}},
        {"port of two blanks", false, unitAt(20, 0x20, "  "), {unitAt(21, 0x99, "  ")}, false, {21}},
        {"port ??", false, unitAt(20, 0x20, "??"), {unitAt(21, 0x99, "??")}, false, {21}},
        {"box 0", false, unitAt(20, 0x20, "1I", 0), {unitAt(21, 0x99, "1I", 0)}, false, {21}},
        {"box FFh", false, unitAt(20, 0x20, "1I", 0xFF), {unitAt(21, 0x99, "1I", 0xFF)}, false, {21}},
        {"multipath: the active path's port and box", true, withPath(unitAt(20, 0x20), 1, "2I", 3),
         {withPath(unitAt(21, 0x99, "3I", 4), 2, "2I", 3)}, true, {21}},
        {"multipath: same primary location, another path", true, withPath(unitAt(20, 0x20), 1, "2I", 3),
         {withPath(unitAt(21, 0x99), 1, "2I", 4)}, false, {21}},
        {"multipath: same primary location, path absent", true, withPath(unitAt(20, 0x20), 1, "2I", 3),
         {withPath(unitAt(21, 0x20), 5, "2I", 3)}, true, {21}},
        {"the first match ends the walk", false, unitAt(20, 0x20),
         {unitAt(30, 0x99, "5I", 5), unitAt(31, 0x20, "5I", 5), unitAt(32, 0x20)}, true, {30, 31}},
        {"nothing listed", false, unitAt(20, 0x20), {}, false, {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        set("ATTR_NAME_MULTI_PATH_SUPPORTED", c.multipath ? "ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE"
                                                                : "ATTR_VALUE_MULTI_PATH_SUPPORTED_FALSE");
        std::vector<DevicePtr> const seps = place({c.before});
        SESPinger const pinger(seps.front());
        EXPECT_EQ(identified(), Indexes{20}) << "the identity is read once";
        EXPECT_TRUE(pinger.behindArrayController());
        describe(c.after);
        mark();
        EXPECT_EQ(pinger.Ping(), c.found);
        EXPECT_EQ(identified(), c.identified);
        controller->clear(seps.front());
    }
}

TEST_F(SEPRediscovery, FailedIdentifiesNeitherRecordNorMatch)
{
    // Nothing recorded: a SEP answering a zero WWID at another place is not
    // taken for it.
    Unit zero = unitAt(21, 0x00, "2I", 2);
    zero.wwid = {};
    std::vector<DevicePtr> seps = place({unitAt(20, 0x20)});
    ciss->FailAnswer(Sim::PhysicalDriveKey(0x15, 20), 2);
    SESPinger const pinger(seps.front());
    SepIdentity const identity(seps.front(), PRODUCT, true);
    EXPECT_EQ(pinger.wwid(), "");
    EXPECT_EQ(identity.wwid(), "");
    EXPECT_EQ(identity.location().port, "");
    describe({zero, unitAt(22, 0x99)});
    EXPECT_FALSE(pinger.Ping());
    EXPECT_FALSE(identity.Ping());
    controller->clear(seps.front());

    // A failed Identify in a ping ends the walk and its reply is not
    // compared: the SEP recorded a zero WWID, which the failed reply's empty
    // buffer would carry, and the next listed SEP has it too.
    Unit const recorded = [] {
        Unit unit = unitAt(20, 0x00);
        unit.wwid = {};
        return unit;
    }();
    seps = place({recorded});
    SESPinger const second(seps.front());
    SepIdentity const secondIdentity(seps.front(), PRODUCT, true);
    EXPECT_EQ(second.wwid(), "0000000000000000");
    Unit zeroToo = recorded;
    zeroToo.index = 22;
    describe({unitAt(21, 0x99, "2I", 2), zeroToo});
    ciss->FailAnswer(Sim::PhysicalDriveKey(0x15, 21), 2);
    mark();
    EXPECT_FALSE(second.Ping());
    EXPECT_FALSE(secondIdentity.Ping());
    EXPECT_EQ(identified(), (Indexes{21, 21}));
    mark();
    EXPECT_TRUE(second.Ping()) << "the next ping starts afresh";
    EXPECT_EQ(identified(), (Indexes{21, 22}));
}

TEST_F(SEPRediscovery, PingsSeeTheListAfterTheResetWithTheCacheOn)
{
    SetCommandCacheState(true);
    SetDefaultCacheFlag(true);
    InsertCacheState(static_cast<Schema::ArrayController&>(*controller).ConcreteSCSIDevice::handle());
    std::vector<DevicePtr> const seps = place({unitAt(20, 0x20)});
    SESPinger const pinger(seps.front());
    SepIdentity const identity(seps.front(), PRODUCT, true);
    // The SEP comes back as 21; 20 now answers for another SEP.
    describe({unitAt(21, 0x20, "2I", 2)});
    ciss->SetAnswer(Sim::PhysicalDriveKey(0x15, 20), Sim::IdentifyPhysicalUnitImage(unitAt(20, 0x77, "4I", 4)));
    mark();
    EXPECT_TRUE(pinger.Ping());
    EXPECT_TRUE(identity.Ping());
    EXPECT_EQ(identified(), (Indexes{21, 21}));
}

TEST_F(SEPRediscovery, BehindAnAdapterNothingIsSent)
{
    // With no controller to ask (behind an adapter, without a storage
    // system, below a failed controller with no controller below) nothing is
    // sent, even when the caller takes the SEP for one behind a controller,
    // and the identity is the SEP's own attributes.
    DevicePtr const failed(new Schema::FailedArrayController("9"));
    root->receive(failed);
    DevicePtr const belowFailed(new Schema::SEP("", false, ""));
    failed->receive(belowFailed);
    struct Case {
        char const* what;
        DevicePtr sep;
        bool behindArrayController;
    } const cases[] = {
        {"behind a CSMI adapter", adapterSep(std::make_shared<Sim::Enclosure>()), false},
        {"no storage system", DevicePtr(new Schema::SEP("", false, "")), true},
        {"a failed controller with no controller below", belowFailed, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        setOn(c.sep, SEPNames::ATTR_NAME_WWID, "500605B000000001");
        setOn(c.sep, SEPNames::ATTR_NAME_PORT, "3I");
        setOn(c.sep, SEPNames::ATTR_NAME_BOX, "7");
        setOn(c.sep, SEPNames::ATTR_NAME_FIRMWARE_REVISION, "2.5");
        SESPinger const pinger(c.sep);
        SepIdentity const identity(c.sep, PRODUCT, c.behindArrayController);
        Sim::LogCapture log(2);
        EXPECT_FALSE(pinger.behindArrayController());
        EXPECT_FALSE(pinger.Ping());
        EXPECT_FALSE(identity.Ping());
        EXPECT_TRUE(ciss->BmicCommands().empty());
        EXPECT_TRUE(hba->Calls().empty());
        EXPECT_EQ(identity.wwid(), "500605B000000001");
        EXPECT_EQ(identity.location().port, "3I");
        EXPECT_EQ(identity.location().box, 7);
        EXPECT_EQ(identity.location().alternatePort, "3I");
        EXPECT_EQ(identity.location().alternateBox, 7);
        EXPECT_FLOAT_EQ(identity.firmwareRevision(), 2.5f);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0], "Discovering SEP after reset (0)");
    }
}

TEST_F(SEPRediscovery, ProductRulesOfTheFlashJobs)
{
    auto skolder = [](std::uint16_t index, std::uint8_t last, char const* firmware, std::uint8_t box) {
        Unit unit = unitAt(index, last, "1I", box, PRODUCT_ID_SKOLDER);
        unit.firmware = firmware;
        return unit;
    };
    struct Case {
        char const* what;
        std::string productId;
        Unit before;
        std::vector<Unit> after;
        bool found;
        Indexes identified;
    } const cases[] = {
        {"YELDRIN: the first SEP of the product", PRODUCT_ID_YELDRIN, unitAt(20, 0x20, "1I", 1, PRODUCT_ID_YELDRIN),
         {unitAt(30, 0x99, "5I", 5), unitAt(31, 0x98, "5I", 6, PRODUCT_ID_YELDRIN),
          unitAt(32, 0x20, "1I", 1, PRODUCT_ID_YELDRIN)},
         true, {30, 31}},
        {"WORRAN: the first SEP of the product", PRODUCT_ID_WORRAN, unitAt(20, 0x20, "1I", 1, PRODUCT_ID_WORRAN),
         {unitAt(31, 0x98, "5I", 6, PRODUCT_ID_WORRAN)}, true, {31}},
        {"SKOLDER 1.30: recorded WWID + 8", PRODUCT_ID_SKOLDER, skolder(20, 0x20, "1.30", 1),
         {skolder(21, 0x18, "2.00", 2), skolder(22, 0x28, "2.00", 2)}, true, {21, 22}},
        {"SKOLDER 1.42 is the lower band", PRODUCT_ID_SKOLDER, skolder(20, 0x20, "1.42", 1),
         {skolder(21, 0x18, "2.00", 2), skolder(22, 0x28, "2.00", 2)}, true, {21, 22}},
        {"SKOLDER 2.10: its WWID + 8 is the recorded", PRODUCT_ID_SKOLDER, skolder(20, 0x20, "2.10", 1),
         {skolder(21, 0x28, "2.20", 2), skolder(22, 0x18, "2.20", 2)}, true, {21, 22}},
        {"SKOLDER FCh + 8 = 04h", PRODUCT_ID_SKOLDER, skolder(20, 0xFC, "1.30", 1),
         {skolder(21, 0x04, "2.00", 2)}, true, {21}},
        {"SKOLDER without a revision", PRODUCT_ID_SKOLDER, skolder(20, 0x20, "", 1),
         {skolder(21, 0x28, "2.00", 2)}, false, {21}},
        {"same product at the same port and box", PRODUCT, unitAt(20, 0x20), {unitAt(21, 0x99)}, true, {21}},
        {"another product at the same port and box", PRODUCT, unitAt(20, 0x20), {unitAt(21, 0x99, "1I", 1, OTHER)},
         false, {21}},
        {"same WWID, another product", PRODUCT, unitAt(20, 0x20), {unitAt(21, 0x20, "3I", 3, OTHER)}, true, {21}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<DevicePtr> const seps = place({c.before});
        SepIdentity const identity(seps.front(), c.productId, true);
        describe(c.after);
        mark();
        Sim::LogCapture log(2);
        EXPECT_EQ(identity.Ping(), c.found);
        EXPECT_EQ(identified(), c.identified);
        ASSERT_FALSE(log.Lines().empty());
        EXPECT_EQ(log.Lines()[0], "Discovering SEP after reset (20)");
        controller->clear(seps.front());
    }
}

TEST(SepIdentityWwid, ShiftAddsEightToTheEighthByte)
{
    EXPECT_EQ(SepIdentity::ShiftWWID("500CA00011223314"), "500CA0001122331C");
    EXPECT_EQ(SepIdentity::ShiftWWID("500CA000112233FC"), "500CA00011223304") << "no carry";
    EXPECT_EQ(SepIdentity::ShiftWWID("12"), "1200000000000008");
    EXPECT_EQ(SepIdentity::ShiftWWID("500CA000112233FC99"), "500CA00011223304");
}

} // namespace

}  // namespace SEPIdentityTest
