// Tape drive discovery through the simulated controller: which tape-class
// devices become tape drives, their attributes and paths, the bus scan,
// and where each tape goes (a drive cage that claims its number, else the
// controller).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DriveDiscoveryBench.h"
#include "FeatureFlagPages.h"
#include "core/MIRTModVocabulary.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/drives/TapeDrive.h"
#include "storage/devices/enclosures/DriveCage.h"
#include "storage/discovery/DiscoverTapeDrive.h"
#include "storage/vocabulary/TapeDriveVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerConnectivityVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace TapeDriveDiscoveryTest {

namespace {

using namespace StorageTest;
namespace AC = Interface::StorageMod::ArrayController;
namespace TD = Interface::StorageMod::TapeDrive;
namespace OR = Interface::MIRTMod::OperationReturn;
using DevicePtr = ControllerDiscoveryBench::DevicePtr;
using Info = FakeFeaturePublishers::Attributes;
using Strings = std::vector<std::string>;
using Numbers = std::vector<std::uint16_t>;
using ControllerOperations = DeviceOperationRegistry<Schema::ArrayController>;
using CageOperations = DeviceOperationRegistry<Schema::DriveCage>;
using Sim::TapeDescription;

// Stands in the expected columns for an attribute the drive does not have, so it must equal the
// text valueOf gives for a missing one.
std::string const ABSENT = "<absent>";

// Baseline drive that the tests alter one field at a time. Vendor strings are blank-padded to 8
// characters and product strings to 16, and the serial number carries the drive number, so number
// 40 gives "TP40".
TapeDescription tape(std::uint16_t number, std::uint8_t deviceType = 0x01)
{
    TapeDescription described;
    described.unit.index = number;
    described.unit.physicalPort = "2I";
    described.unit.physicalBox = 1;
    // The last byte is the low 8 bits of the drive number: 40 is 0x28, which is why the world-wide
    // id case expects an id ending in 28.
    described.unit.wwid = {0x50, 0x0C, 0xA0, 0x00, 0x0D, 0x0D, 0x00, static_cast<std::uint8_t>(number)};
    described.bay = 3;
    described.deviceType = deviceType;
    described.vendor = "SIMVEND ";
    described.product = "Tarrow LTO-9    ";
    described.revision = "K1A0";
    described.serialNumber = "TP" + std::to_string(number);
    described.norvelVendor = "NORVEL  ";
    described.norvelProduct = "Ultrium 9-SCSI  ";
    described.norvelRevision = "K1A0";
    return described;
}

// Controller discovery with tape discovery on controllers (and drive cages,
// with the drive bench's cage placement when `cages` is set).
struct TapeBench {
    // Prepares the description and the operation lists but adds no controller yet, so a test can
    // still change `description` before the first pass().
    explicit TapeBench(Info const& info = {})
    {
        // The operation lists are static and outlive this bench, so what is added here has to be
        // taken out again by the destructor.
        ControllerOperations::sm_operations.push_back(OperationPtr(new Operations::DiscoverTapeDrive()));
        CageOperations::sm_operations.push_back(OperationPtr(new Operations::DiscoverTapeDrive()));
        description = ControllerDiscoveryBench::model(AC::ATTR_VALUE_CONTROLLER_NAME_KESH_8I);
        // Replaces the model's drive configuration with a default one, so that the tapes and boxes
        // a test adds are the ones its expected lists have to account for.
        description.drives = Sim::DriveConfiguration();
        Info const others = describeFeatureFlags(description, info);
        Info& published = bench.info()[""];
        // Appends to the attributes already published instead of replacing them.
        published.insert(published.end(), others.begin(), others.end());
    }
    // Runs even when a failed ASSERT leaves a test early, so the added operations do not leak into
    // later tests or into the next case of a table loop.
    ~TapeBench()
    {
        ControllerOperations::sm_operations = savedController;
        CageOperations::sm_operations = savedCage;
    }

    // Adds the controller on the first call and reuses it afterwards. A test that must make an
    // answer fail during discovery adds the controller itself beforehand, and the null check then
    // leaves that one in place.
    void pass()
    {
        if (!controller) {
            controller = bench.add(description);
        }
        results = bench.reenumerate();
    }

    // The numbers of the tape drives below `device`, in order.
    static Numbers tapesOf(DevicePtr const& device)
    {
        // Tests compare this list whole, so a missing, extra or reordered tape fails them. The
        // cast relies on childrenOf returning TapeDrive devices.
        Numbers found;
        for (DevicePtr const& tape : DriveDiscoveryBench::childrenOf<Schema::TapeDrive>(device)) {
            found.push_back(static_cast<Schema::TapeDrive&>(*tape).tapeDriveNumber());
        }
        return found;
    }

    DevicePtr tapeOnController(std::uint16_t number) const
    {
        for (DevicePtr const& found : DriveDiscoveryBench::childrenOf<Schema::TapeDrive>(bench.only())) {
            if (static_cast<Schema::TapeDrive&>(*found).tapeDriveNumber() == number) {
                return found;
            }
        }
        // ADD_FAILURE rather than ASSERT, because gtest's fatal assertions need a function
        // returning void. The test is marked failed and the caller gets a null pointer.
        ADD_FAILURE() << "no tape " << number;
        return DevicePtr();
    }

    using OperationPtr = ControllerDiscoveryBench::OperationPtr;
    // Members are initialised in declaration order, so both lists are copied before `bench` is
    // built and before the constructor body adds to them. Moving these below `bench`, or filling
    // them in the body after the additions, could save a changed list.
    Core::OperationRegistry::OperationList savedController = ControllerOperations::sm_operations;
    Core::OperationRegistry::OperationList savedCage = CageOperations::sm_operations;
    DriveDiscoveryBench bench;
    Sim::ArrayControllerDescription description;
    // Null until a controller has been added; pass() takes that as the sign to add one.
    std::shared_ptr<Sim::CissController> controller;
    Core::Device::ResultList results;
};

TEST(TapeDriveDiscovery, DeviceTypesKeptAndNoBusScanWithoutEnclosures)
{
    TapeBench bench;
    // Numbered from 40 in this order, so the first five types are kept as 40 to 44 and the last
    // three are dropped. 0x81 and 0x84 are accepted but 0x21 is not, so testing just the low five
    // bits would wrongly keep tape 47.
    std::uint8_t const types[] = {0x01, 0x04, 0x07, 0x81, 0x84, 0x08, 0x05, 0x21};
    for (std::uint16_t i = 0; i < std::size(types); ++i) {
        bench.description.drives.tapes.push_back(tape(static_cast<std::uint16_t>(40 + i), types[i]));
    }
    bench.pass();
    EXPECT_EQ(TapeBench::tapesOf(bench.bench.only()), Numbers({40, 41, 42, 43, 44}));
    // Box 0 is the first box a scan asks for, so a count of zero shows that no scan began.
    EXPECT_EQ(bench.controller->Count(Sim::BoxKey(0)), 0u);
}

TEST(TapeDriveDiscovery, Attributes)
{
    struct Case {
        char const* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything; values
        // from outside go in through the other columns.
        void (*change)(TapeDescription&);
        Info info;
        char const* name;
        std::string expected;
    };
    Info const longNames = {{AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED, AC::ATTR_VALUE_LONG_CONNECTOR_NAMES_SUPPORTED_TRUE}};
    // A row checks a single attribute, so a drive whose mode and status both matter appears twice
    // with the same change.
    Case const cases[] = {
        {"port", [](TapeDescription&) {}, {}, TD::ATTR_NAME_PORT, "2I"},
        {"unknown port", [](TapeDescription& t) { t.unit.physicalPort = "??"; }, {}, TD::ATTR_NAME_PORT,
         TD::ATTR_VALUE_PORT_UNKNOWN},
        {"no port", [](TapeDescription& t) { t.unit.physicalPort = ""; }, {}, TD::ATTR_NAME_PORT, ABSENT},
        {"the active path's long name",
         [](TapeDescription& t) {
             // The active path is a zero-based index into the long names: 1 picks " CN1 ", and the
             // expected "CN1" shows its blanks are trimmed, unlike those of the product id.
             t.unit.activePath = 1;
             t.unit.longConnectorNames = {"CN0", " CN1 "};
         },
         longNames, TD::ATTR_NAME_PORT, "CN1"},
        {"an active path past the table gives the short port",
         [](TapeDescription& t) {
             // Index 9 lies past the two names, so the port falls back to the short "2I" instead
             // of reading beyond the table.
             t.unit.activePath = 9;
             t.unit.longConnectorNames = {"CN0", "CN1"};
         },
         longNames, TD::ATTR_NAME_PORT, "2I"},
        {"box", [](TapeDescription&) {}, {}, TD::ATTR_NAME_BOX, "1"},
        {"box 0", [](TapeDescription& t) { t.unit.physicalBox = 0; }, {}, TD::ATTR_NAME_BOX, "0"},
        {"unknown box", [](TapeDescription& t) { t.unit.physicalBox = 255; }, {}, TD::ATTR_NAME_BOX,
         TD::ATTR_VALUE_BOX_UNKNOWN},
        {"bay", [](TapeDescription&) {}, {}, TD::ATTR_NAME_BAY, "3"},
        {"unknown bay", [](TapeDescription& t) { t.bay = 255; }, {}, TD::ATTR_NAME_BAY, TD::ATTR_VALUE_BAY_UNKNOWN},
        {"world-wide id", [](TapeDescription&) {}, {}, TD::ATTR_NAME_WWID, "500CA0000D0D0028"},
        {"product, blanks kept", [](TapeDescription&) {}, {}, TD::ATTR_NAME_PRODUCT_ID, "Tarrow LTO-9    "},
        {"vendor cut at NUL", [](TapeDescription& t) { t.vendor = std::string("SIM\0VEND", 8); }, {},
         TD::ATTR_NAME_VENDOR_ID, "SIM"},
        {"revision", [](TapeDescription&) {}, {}, TD::ATTR_NAME_REVISION_LEVEL, "K1A0"},
        {"vendor inquiry product", [](TapeDescription&) {}, {}, TD::ATTR_NAME_NORVEL_PRODUCT_ID, "Ultrium 9-SCSI  "},
        {"vendor inquiry vendor", [](TapeDescription&) {}, {}, TD::ATTR_NAME_NORVEL_VENDOR_ID, "NORVEL  "},
        {"serial number", [](TapeDescription&) {}, {}, TD::ATTR_NAME_SERIAL_NUMBER, "TP40"},
        {"no OBDR", [](TapeDescription&) {}, {}, TD::ATTR_NAME_OBDR_MODE, TD::ATTR_VALUE_OBDR_MODE_NOT_SUPPORTED},
        {"no OBDR: status OK", [](TapeDescription&) {}, {}, TD::ATTR_NAME_STATUS, TD::ATTR_VALUE_STATUS_OK},
        {"OBDR enabled (a CD device now)",
         [](TapeDescription& t) {
             // The marker is set here and in the disabled cases; this one also sets the peripheral
             // type to 0x05, while the disabled ones leave it at its default.
             t.vendor = "NORVEL  ";
             t.obdrMarker = "DR-";
             t.peripheral = 0x05;
         },
         {}, TD::ATTR_NAME_OBDR_MODE, TD::ATTR_VALUE_OBDR_MODE_SUPPORTED_ENABLED},
        {"OBDR enabled: its status",
         [](TapeDescription& t) {
             t.vendor = "NORVEL  ";
             t.obdrMarker = "DR-";
             t.peripheral = 0x05;
         },
         {}, TD::ATTR_NAME_STATUS, TD::ATTR_VALUE_STATUS_OK_OBDR_MODE},
        {"OBDR disabled (a tape now)",
         [](TapeDescription& t) {
             // Blank-padded to the full 8 characters, which counts for the match: the NUL-padded
             // form further down is not recognised.
             t.vendor = "QV      ";
             t.obdrMarker = "DR-";
         },
         {}, TD::ATTR_NAME_OBDR_MODE, TD::ATTR_VALUE_OBDR_MODE_SUPPORTED_DISABLED},
        {"OBDR disabled: status OK",
         [](TapeDescription& t) {
             t.vendor = "QV      ";
             t.obdrMarker = "DR-";
         },
         {}, TD::ATTR_NAME_STATUS, TD::ATTR_VALUE_STATUS_OK},
        {"a vendor QV padded with NULs is not an OBDR drive",
         [](TapeDescription& t) {
             // The explicit length keeps the six NULs in the string; without it the text would end
             // after "QV" and the padding would not be tested.
             t.vendor = std::string("QV\0\0\0\0\0\0", 8);
             t.obdrMarker = "DR-";
             t.peripheral = 0x05;
         },
         {}, TD::ATTR_NAME_OBDR_MODE, TD::ATTR_VALUE_OBDR_MODE_NOT_SUPPORTED},
        {"a failing identify: kept, with zeros", [](TapeDescription&) {}, {}, TD::ATTR_NAME_WWID, "0000000000000000"},
    };
    // A fresh bench for each case, so neither devices nor registered operations carry over from
    // the previous row.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        TapeBench bench(c.info);
        TapeDescription described = tape(40);
        c.change(described);
        bench.description.drives.tapes = {described};
        // The case is recognised by its text, so the wording in the table and the one searched for
        // here must change together. The controller has to exist before an answer can be made to
        // fail, hence the early add.
        if (std::string(c.what).find("failing identify") != std::string::npos) {
            bench.controller = bench.bench.add(bench.description);
            bench.controller->FailAnswer(Sim::PhysicalDriveKey(0x15, 40));
        }
        bench.pass();
        EXPECT_EQ(valueOf(bench.tapeOnController(40), c.name), c.expected);
    }
}

TEST(TapeDriveDiscovery, Paths)
{
    Info const multiPath = {{AC::ATTR_NAME_MULTI_PATH_SUPPORTED, AC::ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE}};
    struct Case {
        char const* what;
        Info info;
        // Both maps hold one bit per path, bit 0 for path 0. A path is listed when it is in either
        // map: present 0x01 with failed 0x02 gives two entries, the second one failed.
        std::uint8_t present;
        std::uint8_t failed;
        std::size_t paths;  // entries of ATTR_NAME_MULTI_DOMAIN_PATHS; 0: absent
        std::string status;
    };
    // The status depends on the maps alone, while the list also needs multi-path support: the last
    // row has two paths present, yet expects a status and no list. With both maps zero, neither
    // attribute exists.
    Case const cases[] = {
        {"no path", multiPath, 0x00, 0x00, 0, ABSENT},
        {"one path: its list all the same", multiPath, 0x01, 0x00, 1, TD::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK},
        {"two paths, one failed", multiPath, 0x01, 0x02, 2, TD::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE},
        {"no multi-path support: status only", {}, 0x03, 0x00, 0, TD::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        TapeBench bench(c.info);
        TapeDescription described = tape(40);
        described.unit.pathPresentMap = c.present;
        described.pathFailureMap = c.failed;
        // Path 1 is active in all the rows, so the row with one path expects its sole entry, path
        // 0, to be marked inactive.
        described.unit.activePath = 1;
        // The second port is one character and a NUL, kept by the explicit length; the entry is
        // expected to read "2", cut at the NUL.
        described.unit.pathPorts = {"1I", std::string("2\0", 2)};
        described.unit.pathBoxes = {4, 5};
        bench.description.drives.tapes = {described};
        bench.pass();
        DevicePtr const found = bench.tapeOnController(40);
        EXPECT_EQ(valueOf(found, TD::ATTR_NAME_MULTI_DOMAIN_STATUS), c.status);
        if (c.paths == 0) {
            EXPECT_FALSE(found->hasAttribute(TD::ATTR_NAME_MULTI_DOMAIN_PATHS));
            continue;
        }
        ASSERT_TRUE(found->hasAttribute(TD::ATTR_NAME_MULTI_DOMAIN_PATHS));
        auto const list = found->getPublicValueFor(TD::ATTR_NAME_MULTI_DOMAIN_PATHS).getAs<Common::list<Core::AttributeValue>>();
        ASSERT_EQ(list.size(), c.paths);
        Strings entries;
        for (Core::AttributeValue const& entry : list) {
            auto const map = entry.getAs<Common::map<std::string, Core::AttributeValue>>();
            // A missing member becomes "?", so it shows up as a readable mismatch in the
            // comparison instead of dereferencing the end iterator.
            auto text = [&map](char const* name) {
                auto const member = map.find(name);
                return member == map.end() ? std::string("?") : member->second.value.toString();
            };
            entries.push_back(text(TD::ATTR_NAME_PORT) + " " + text(TD::ATTR_NAME_BOX) + " " + text(TD::ATTR_NAME_BAY) +
                              " " + text(TD::ATTR_NAME_MULTI_DOMAIN_STATUS) + " " + text(TD::ATTR_NAME_IS_PATH_ACTIVE));
        }
        // Port and box come from the path's own index and the bay is the drive's 3 for both. Path
        // 1 therefore reads "2 5 3", failed through bit 0x02 and active.
        Strings const all = {
            std::string("1I 4 3 ") + TD::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK + " " + TD::ATTR_VALUE_IS_PATH_ACTIVE_FALSE,
            std::string("2 5 3 ") + TD::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE + " " + TD::ATTR_VALUE_IS_PATH_ACTIVE_TRUE};
        // The expected entries are in path order, so a row with one path compares with just the
        // first of them.
        EXPECT_EQ(entries, Strings(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(c.paths)));
    }
}

TEST(TapeDriveDiscovery, TheBusScanLeavesEnclosureBusesToTheirCages)
{
    TapeBench bench;
    // `parameter` is the box number that BoxKey counts and fails by. This box is valid in itself;
    // its failure is set on the controller below.
    Sim::BoxDescription failing;
    failing.parameter = 0;
    Sim::BoxDescription silent;
    silent.parameter = 1;
    silent.inquiryValid = 0;
    // Parameters that cannot be a box's (a SEP no controller addresses) are
    // no answer either: the tape their bus map names stays with the
    // controller.
    Sim::BoxDescription noise;
    noise.parameter = 2;
    noise.bays = 8;
    noise.busMap = {43};
    noise.sepCount = 1;
    noise.sepNumbers = {0xFFFF};
    Sim::BoxDescription answering;
    answering.parameter = 3;
    answering.bays = 8;
    answering.busMap = {41};
    // Differs from the answering box in number and bus map alone. It would take tape 42 from the
    // controller if it were asked, so 42 staying there shows the scan had already stopped.
    Sim::BoxDescription later = answering;
    later.parameter = 4;
    later.busMap = {42};
    bench.description.drives.boxes = {failing, silent, noise, answering, later};
    // Five boxes are described but one enclosure is announced, and that number ends the scan after
    // the first valid answer, at box 3.
    bench.description.drives.enclosureCount = 1;
    bench.description.drives.tapes = {tape(40), tape(41), tape(42), tape(43)};
    bench.controller = bench.bench.add(bench.description);
    bench.controller->FailAnswer(Sim::BoxKey(0));
    bench.pass();
    // Tape 41 is missing because box 3 names it in its bus map, which leaves it to a cage; the
    // controller does not take it back although this test sets up no cage.
    EXPECT_EQ(TapeBench::tapesOf(bench.bench.only()), Numbers({40, 42, 43}));

    // The scan alone: boxes 0 to 3, until one enclosure has answered.
    std::vector<unsigned> before;
    for (std::uint32_t box = 0; box < 5; ++box) {
        // The full pass has already sent requests to the boxes, so the counts are taken before and
        // after and subtracted.
        before.push_back(bench.controller->Count(Sim::BoxKey(box)));
    }
    auto& controller = dynamic_cast<Schema::ArrayController&>(*bench.bench.only());
    // Called directly rather than through a pass, so that no other discovery operation adds to the
    // counts.
    Operations::DiscoverTapeDrive().discover(controller, controller);
    std::vector<unsigned> sent;
    for (std::uint32_t box = 0; box < 5; ++box) {
        sent.push_back(bench.controller->Count(Sim::BoxKey(box)) - before[box]);
    }
    // The failing, silent and implausible boxes are each asked once, without a retry, and do not
    // count as the enclosure found. Box 3 does, so box 4 is never asked.
    EXPECT_EQ(sent, std::vector<unsigned>({1, 1, 1, 1, 0}));
}

TEST(TapeDriveDiscovery, CagesClaimTheirNumbers)
{
    struct Case {
        char const* what;
        std::uint8_t drivesPerBus;
        Numbers installed;
        Numbers onCage;
        Numbers onController;
    };
    // Bus 1, target 1: with 20h drives per bus (two targets of 16), numbers 48-63.
    Case const cases[] = {
        {"drives per bus", 0x20, {}, {48, 63}, {47, 64, 200}},
        {"the installed drives when none per bus", 0x00, {47, 64}, {47, 64}, {48, 63, 200}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        TapeBench bench;
        // Placed before pass(), which runs the discovery that creates the cage devices.
        bench.bench.cages().push_back({0, 1, 1, "1I", c.installed});
        bench.description.drives.drivesPerBus = c.drivesPerBus;
        // The enclosure's bus map leaves the claimed numbers to it.
        Sim::BoxDescription box;
        box.bays = 8;
        box.busMap = c.onCage;
        bench.description.drives.boxes = {box};
        // 47 and 64 lie just outside the computed range and 48 and 63 are its ends, so an
        // off-by-one at either side shows. The second row swaps the two pairs, which proves the
        // installed list is used there instead of the range.
        for (std::uint16_t number : {47, 48, 63, 64, 200}) {
            bench.description.drives.tapes.push_back(tape(number));
        }
        bench.pass();
        std::vector<DevicePtr> const cages = bench.bench.cageDevices();
        // Fatal, because cages[0] is read next.
        ASSERT_EQ(cages.size(), 1u);
        EXPECT_EQ(TapeBench::tapesOf(cages[0]), c.onCage);
        EXPECT_EQ(TapeBench::tapesOf(bench.bench.only()), c.onController);
    }
}

TEST(TapeDriveDiscovery, AFailingIdentifyControllerIsTheResult)
{
    TapeBench bench;
    bench.description.drives.tapes = {tape(40)};
    // A first pass with working answers creates the controller device that discover() needs; the
    // failure is set up afterwards.
    bench.pass();
    ASSERT_EQ(TapeBench::tapesOf(bench.bench.only()), Numbers({40}));
    bench.controller->FailAnswer(Sim::IDENTIFY_CONTROLLER_KEY);
    // Read after the pass, which has already sent inquiries to tape 40, so an unchanged count
    // means the direct call sent none.
    unsigned const inquiries = bench.controller->Count(Sim::PhysicalDriveKey(0x92, 40));
    auto& controller = dynamic_cast<Schema::ArrayController&>(*bench.bench.only());
    Core::OperationReturn const result = Operations::DiscoverTapeDrive().discover(controller, controller);
    // The failed command ends the operation and its failure is returned to the caller, unlike a
    // failing identify of a single drive, which still yields a tape.
    EXPECT_EQ(result.getValueFor(OR::ATTR_NAME_STATUS), OR::ATTR_VALUE_STATUS_FAILURE);
    EXPECT_EQ(bench.controller->Count(Sim::PhysicalDriveKey(0x92, 40)), inquiries);  // nothing more is sent
}

} // namespace

}  // namespace TapeDriveDiscoveryTest
