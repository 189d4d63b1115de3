// The enclosure firmware flash of one backplane processor (SEP): WRITE
// BUFFER per mode with its segments and pauses, the deferred download with
// its activation, the flash error's additional status, the argument checks,
// the wait with its pings after a download behind a controller (and none
// without one), the filter and the capability.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/operations/FilterReturn.h"
#include "flash/SEPFlashFixture.h"
#include "flash/sep/WriteFlashSESFirmware.h"
#include "storage/devices/controllers/FailedArrayController.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace SESFirmwareFlashTest {

namespace {

using namespace FlashTest;
using Pieces = std::vector<std::vector<std::uint32_t>>;
using Sleeps = std::vector<std::uint32_t>;
namespace Names = Interface::FlashMod::SEP;
namespace AC = Interface::StorageMod::ArrayController;

constexpr char const* OPERATION = Names::OPERATION_WRITE_FLASH_SES_FIRMWARE;
constexpr std::uint32_t SETTLE = 15000;

Arguments modeArguments(std::string const& mode, Bytes const* image = nullptr, char const* transferSize = nullptr)
{
    Arguments arguments = {{Names::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, Core::AttributeValue(mode)}};
    if (image != nullptr) {
        for (auto const& argument : ImageArguments(*image)) {
            arguments.push_back(argument);
        }
    }
    if (transferSize != nullptr) {
        arguments.push_back({Names::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, Core::AttributeValue(std::string(transferSize))});
    }
    return arguments;
}

// Sleeps of the wait (15 s each), apart from the chunk and queue pauses.
Sleeps waitSleeps(Sleeps const& all)
{
    Sleeps found;
    for (std::uint32_t const sleep : all) {
        if (sleep >= 1000) {
            found.push_back(sleep);
        }
    }
    return found;
}

class SESFirmwareFlash : public SEPFlashFixture {
protected:
    SESFirmwareFlash()
    {
        set(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PLINDOR);
        sep = place({SepUnit(20)}).front();
    }

    Core::OperationReturn flash(Arguments const& arguments, DevicePtr const& on = nullptr)
    {
        DevicePtr const target = on ? on : sep;
        return performOn(target, attachTo<Schema::SEP>(target, SEP_TYPE, OPERATION), arguments);
    }

    std::string refusal() { return refusalOn<Schema::SEP>(sep, SEP_TYPE, OPERATION); }

    DevicePtr sep;
};

TEST_F(SESFirmwareFlash, EachModeSendsItsCommands)
{
    Bytes const image = Pattern(10000);
    Bytes const even = Pattern(8192, 3);
    Bytes const small = Pattern(100, 5);
    struct Case {
        char const* mode;
        Bytes const* image;
        char const* transferSize;
        Pieces pieces;
        char const* startLine;
    } const cases[] = {
        {"1", &image, nullptr, {{0x01, 0, 4096}, {0x01, 4096, 4096}, {0x01, 8192, 1808}},
         "Flash started SCSI WRITE BUFFER - mode:0x01,ts:4096"},
        {"5", &image, "100", {{0x05, 0, 10000}}, "Flash started SCSI WRITE BUFFER - mode:0x05,ts:100"},
        {"7", &image, "4096", {{0x07, 0, 4096}, {0x07, 4096, 4096}, {0x07, 8192, 1808}},
         "Flash started SCSI WRITE BUFFER - mode:0x07,ts:4096"},
        {"7", &even, nullptr, {{0x07, 0, 4096}, {0x07, 4096, 4096}}, "Flash started SCSI WRITE BUFFER - mode:0x07,ts:4096"},
        {"7", &small, nullptr, {{0x07, 0, 100}}, "Flash started SCSI WRITE BUFFER - mode:0x07,ts:4096"},
        {"14", &image, "8192", {{0x0E, 0, 8192}, {0x0E, 8192, 1808}}, "Flash started SCSI WRITE BUFFER - mode:0x0E,ts:8192"},
        // Read as decimal text: leading blanks and a sign, up to the first other character.
        {"7", &image, " 4096", {{0x07, 0, 4096}, {0x07, 4096, 4096}, {0x07, 8192, 1808}},
         "Flash started SCSI WRITE BUFFER - mode:0x07,ts:4096"},
        {"14", &image, "+8192 ", {{0x0E, 0, 8192}, {0x0E, 8192, 1808}}, "Flash started SCSI WRITE BUFFER - mode:0x0E,ts:8192"},
        {"15", nullptr, nullptr, {{0x0F, 0, 0}}, "Flash started SCSI WRITE BUFFER - mode:0x0F,ts:4096"},
        {"239", &image, nullptr, {{0x0E, 0, 4096}, {0x0E, 4096, 4096}, {0x0E, 8192, 1808}, {0x0F, 0, 0}},
         "Flash started SCSI WRITE BUFFER - mode:0xEF,ts:4096"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.startLine);
        std::size_t const before = enclosure(0).WriteBuffer().Pieces().size();
        Sim::LogCapture log(2);
        Core::OperationReturn const result = flash(modeArguments(c.mode, c.image, c.transferSize));
        EXPECT_EQ(StatusOf(result), "ATTR_VALUE_STATUS_SUCCESS");
        EXPECT_EQ(AttributeOf(result, "ATTR_NAME_UNIQUE_ID"), sep->getValueFor("ATTR_NAME_UNIQUE_ID"));
        EXPECT_EQ(AttributeOf(result, "ATTR_NAME_ADDITIONAL_STATUS"), "(none)");
        Pieces const all = pieces(enclosure(0));
        EXPECT_EQ(Pieces(all.begin() + static_cast<long>(before), all.end()), c.pieces);
        if (c.image != nullptr) {
            Bytes const& written = enclosure(0).WriteBuffer().Image();
            EXPECT_TRUE(std::equal(c.image->begin(), c.image->end(), written.begin()));
        }
        ASSERT_GE(log.Lines().size(), 3u);
        EXPECT_EQ(log.Lines().front(), c.startLine);
        EXPECT_EQ(log.Lines()[1], "Waiting for device (max 375 seconds)");
        EXPECT_EQ(log.Lines().back(), "Flash succeeded");
    }
}

TEST_F(SESFirmwareFlash, DeferredDownloadWithAFlashErrorIsNotActivated)
{
    Bytes const image = Pattern(10000);
    enclosure(0).QueueReply(Sim::ScsiReply{});
    enclosure(0).QueueReply(FlashErrorReply(0x12345678));
    sim.ClearSleeps();
    Sim::LogCapture log(2);
    Core::OperationReturn const result = flash(modeArguments("239", &image));
    // The controller's flash status (00FFh) comes through its pass-through.
    EXPECT_EQ(StatusOf(result), "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR");
    EXPECT_EQ(AttributeOf(result, "ATTR_NAME_ADDITIONAL_STATUS"), "305419896");
    EXPECT_EQ(AttributeOf(result, "ATTR_NAME_SCSI_ASC"), "44");
    EXPECT_EQ(enclosure(0).Commands().size(), 2u) << "the third piece and the activation are not sent";
    EXPECT_EQ(waitSleeps(sim.Sleeps()), Sleeps{}) << "no wait after a failure";
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Flash started SCSI WRITE BUFFER - mode:0xEF,ts:4096",
                                                     "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR", "Flash failed"}));

    // Mode 14 reports the flash error without the additional status.
    enclosure(0).QueueReply(FlashErrorReply(7));
    Core::OperationReturn const plain = flash(modeArguments("14", &image));
    EXPECT_EQ(StatusOf(plain), "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR");
    EXPECT_EQ(AttributeOf(plain, "ATTR_NAME_ADDITIONAL_STATUS"), "(none)");
}

TEST_F(SESFirmwareFlash, UnitAttentionAndTaskSetFullAreRetried)
{
    Bytes const image = Pattern(100);
    enclosure(0).QueueReply(Sim::CheckCondition(Sim::FixedSense(0x06, 0x29, 0x00)));
    Sim::ScsiReply full;
    full.status = 0x28;
    enclosure(0).QueueReply(full);
    sim.ClearSleeps();
    EXPECT_EQ(StatusOf(flash(modeArguments("7", &image))), "ATTR_VALUE_STATUS_SUCCESS");
    EXPECT_EQ(enclosure(0).Commands().size(), 3u);
    EXPECT_EQ(pieces(enclosure(0)), (Pieces{{0x07, 0, 100}}));
    EXPECT_EQ(sim.Sleeps().front(), 50u);
}

TEST_F(SESFirmwareFlash, ArgumentProblemsSendNothing)
{
    Bytes const image = Pattern(64);
    std::uint8_t huge[16] = {};
    Arguments tooLarge = modeArguments("5");
    tooLarge.push_back({Names::ATTR_NAME_BUFFER_ADDRESS, Core::AttributeValue(Flash::ImageView{huge, 0x1000000})});
    tooLarge.push_back({Names::ATTR_NAME_BUFFER_SIZE, Core::AttributeValue(std::string("16777216"))});
    Arguments noMode = ImageArguments(image);
    Arguments addressOnly = modeArguments("7");
    addressOnly.push_back(ImageArguments(image).front());
    struct Case {
        char const* what;
        Arguments arguments;
        char const* status;
        char const* argument;
    } const cases[] = {
        {"no mode", noMode, "ATTR_VALUE_STATUS_ARGUMENT_MISSING", "ATTR_NAME_SCSI_WRITE_BUFFER_MODE"},
        {"mode 7 without an image", modeArguments("7"), "ATTR_VALUE_STATUS_ARGUMENT_MISSING", "ATTR_NAME_BUFFER_SIZE"},
        {"mode 7 without the size", addressOnly, "ATTR_VALUE_STATUS_ARGUMENT_MISSING", "ATTR_NAME_BUFFER_SIZE"},
        {"no mode, no image", {}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING", "ATTR_NAME_BUFFER_SIZE"},
        {"transfer size 0, mode 1", modeArguments("1", &image, "0"), "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         "ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE"},
        {"transfer size 0, mode 7", modeArguments("7", &image, "0"), "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         "ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE"},
        {"transfer size 0, mode 14", modeArguments("14", &image, "0"), "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         "ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE"},
        {"transfer size 0, mode 239", modeArguments("239", &image, "0"), "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         "ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE"},
        {"transfer size of 16 MiB", modeArguments("7", &image, "16777216"), "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         "ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE"},
        {"image of 16 MiB", tooLarge, "ATTR_VALUE_STATUS_ARGUMENT_INVALID", "ATTR_NAME_BUFFER_SIZE"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        mark();
        Sim::LogCapture log(2);
        Core::OperationReturn const result = flash(c.arguments);
        EXPECT_EQ(StatusOf(result), c.status);
        EXPECT_EQ(AttributeOf(result, "ATTR_NAME_ARGUMENT_NAME"), c.argument);
        EXPECT_TRUE(enclosure(0).Commands().empty());
        EXPECT_TRUE(log.Lines().empty());
        EXPECT_EQ(identified(), std::vector<std::uint16_t>{20}) << "the identity is read first";
    }
    // Mode 5 ignores a transfer size of 0.
    EXPECT_EQ(StatusOf(flash(modeArguments("5", &image, "0"))), "ATTR_VALUE_STATUS_SUCCESS");
}

TEST_F(SESFirmwareFlash, ModesOutsideTheTableAreRefusedUnsent)
{
    Bytes const image = Pattern(64);
    for (char const* mode : {"0xEF", "4", "16", "abc"}) {
        SCOPED_TRACE(mode);
        Sim::LogCapture log(2);
        Core::OperationReturn const result = flash(modeArguments(mode, &image));
        EXPECT_EQ(StatusOf(result), "ATTR_VALUE_STATUS_ARGUMENT_INVALID");
        EXPECT_EQ(AttributeOf(result, "ATTR_NAME_ARGUMENT_NAME"), "(none)");
        EXPECT_EQ(AttributeOf(result, "ATTR_NAME_UNIQUE_ID"), sep->getValueFor("ATTR_NAME_UNIQUE_ID"));
        EXPECT_TRUE(enclosure(0).Commands().empty());
        ASSERT_EQ(log.Lines().size(), 2u);
        EXPECT_EQ(log.Lines()[1], "Flash failed");
    }
}

TEST_F(SESFirmwareFlash, WaitsAndPingsAfterTheDownload)
{
    Bytes const image = Pattern(10000);
    // The SEP is listed again once `listedAfter` waits of 15 s have passed
    // (never for 0); each wait notes how many Identify commands preceded it.
    struct Case {
        char const* what;
        unsigned listedAfter;
        std::size_t waits;
        bool warning;
    } const cases[] = {
        {"answering at the first ping", 2, 2, false},
        {"answering at the third ping", 4, 4, false},
        {"never answering", 0, 26, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Sim::PhysicalUnitDescription> const listed = units;
        // While it is away another SEP is listed, so every ping sends one
        // Identify (of that SEP) and shows when it came.
        Sim::PhysicalUnitDescription other = SepUnit(21);
        other.physicalPort = "2I";
        other.physicalBox = 2;
        std::vector<std::size_t> identifiesAtWait;
        unsigned waited = 0;
        sim.SetSleepHook([&](std::uint32_t milliseconds) {
            if (milliseconds < 1000) {
                return;
            }
            identifiesAtWait.push_back(identified().size());
            if (++waited == c.listedAfter) {
                describe(listed);
            }
        });
        // Once the download is over, the SEP restarts and is not listed.
        enclosure(0).QueueReply(Sim::ScsiReply{});
        ciss->SetPhysicalLuns({Sim::PhysicalDeviceLunEntry({other.index, Sim::DEVICE_CODE_SEP, 0})});
        ciss->SetAnswer(Sim::PhysicalDriveKey(0x15, other.index), Sim::IdentifyPhysicalUnitImage(other));
        mark();
        sim.ClearSleeps();
        Sim::LogCapture log(2);
        Core::OperationReturn const result = flash(modeArguments("7", &image));
        sim.SetSleepHook(nullptr);
        describe(listed);
        EXPECT_EQ(StatusOf(result), "ATTR_VALUE_STATUS_SUCCESS");
        Sleeps const all = sim.Sleeps();
        EXPECT_EQ(Sleeps(all.begin(), all.begin() + 2), (Sleeps{50, 50})) << "after each whole piece";
        EXPECT_EQ(waitSleeps(all), Sleeps(c.waits, SETTLE));
        // The identity before the first wait, no ping before 30 s, then one
        // ping after each further wait.
        std::vector<std::size_t> expected = {1};
        for (std::size_t wait = 1; wait < c.waits; ++wait) {
            expected.push_back(wait);
        }
        EXPECT_EQ(identifiesAtWait, expected);
        EXPECT_EQ(identified().size(), c.waits) << "the identity and one Identify per ping";
        std::vector<std::string> const lines = log.Lines();
        bool const warned = std::find(lines.begin(), lines.end(),
                                      "WARNING: Device did not answer ping after 375 seconds!") != lines.end();
        EXPECT_EQ(warned, c.warning);
        EXPECT_EQ(lines.back(), "Flash succeeded");
    }
}

TEST_F(SESFirmwareFlash, BehindACsmiAdapterNothingIsAwaited)
{
    auto const target = std::make_shared<Sim::Enclosure>();
    DevicePtr const onAdapter = adapterSep(target);
    Bytes const image = Pattern(5000);
    sim.ClearSleeps();
    Core::OperationReturn const result = flash(modeArguments("239", &image), onAdapter);
    EXPECT_EQ(StatusOf(result), "ATTR_VALUE_STATUS_SUCCESS");
    EXPECT_EQ(pieces(*target), (Pieces{{0x0E, 0, 4096}, {0x0E, 4096, 904}, {0x0F, 0, 0}}));
    EXPECT_EQ(sim.Sleeps(), Sleeps{50});
    EXPECT_TRUE(ciss->BmicCommands().empty());
}

TEST_F(SESFirmwareFlash, WithoutAControllerToReachNothingIsAwaited)
{
    // The filter refuses such a SEP, but performing does not ask it: the
    // download goes out and, with no controller to ping through, no wait
    // follows.
    DevicePtr const failed(new Schema::FailedArrayController("9"));
    root->receive(failed);
    struct Case {
        char const* what;
        DevicePtr parent;
    } const cases[] = {
        {"no storage system", root},
        {"a failed controller with no controller below", failed},
    };
    Bytes const image = Pattern(5000);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        DevicePtr const away = place({SepUnit(21)}, c.parent).front();
        sim.ClearSleeps();
        Sim::LogCapture log(2);
        Core::OperationReturn const result =
            performOn(away, OperationPtr(new Operations::WriteFlashSESFirmware()), modeArguments("7", &image));
        EXPECT_EQ(StatusOf(result), "ATTR_VALUE_STATUS_SUCCESS");
        EXPECT_EQ(pieces(enclosure(0)), (Pieces{{0x07, 0, 4096}, {0x07, 4096, 904}}));
        EXPECT_EQ(sim.Sleeps(), Sleeps{50});
        EXPECT_TRUE(identified().empty());
        EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Flash started SCSI WRITE BUFFER - mode:0x07,ts:4096",
                                                         "Flash succeeded"}));
        c.parent->clear(away);
    }
}

TEST_F(SESFirmwareFlash, FilterFollowsTheStorageSystemAndControllerFirmware)
{
    struct Case {
        char const* what;
        char const* name;
        char const* family;
        char const* version;  // null: no firmware version
        char const* refusal;
    } const cases[] = {
        {"PLINDOR at any version", AC::ATTR_VALUE_CONTROLLER_NAME_KALVERN, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PLINDOR,
         nullptr, ""},
        {"KALVERN at 1.71", AC::ATTR_VALUE_CONTROLLER_NAME_KALVERN, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TREVASK,
         "1.71", "ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE"},
        {"KALVERN at 1.72", AC::ATTR_VALUE_CONTROLLER_NAME_KALVERN, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TREVASK,
         "1.72", ""},
        {"KORRAT without a version", AC::ATTR_VALUE_CONTROLLER_NAME_TIRNAK, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KORRAT,
         nullptr, "ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE"},
        {"KORRAT at 1.54", AC::ATTR_VALUE_CONTROLLER_NAME_TIRNAK, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KORRAT,
         "1.54", ""},
        {"MARNOX at 0.01", AC::ATTR_VALUE_CONTROLLER_NAME_TIRNAK, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MARNOX,
         "0.01", ""},
        {"HOBRIX at 2.48", AC::ATTR_VALUE_CONTROLLER_NAME_HOBRIX, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TREVASK,
         "2.48", "ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        set(AC::ATTR_NAME_CONTROLLER_NAME, c.name);
        set(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, c.family);
        controller->Clear(AC::ATTR_NAME_FIRMWARE_VERSION);
        if (c.version != nullptr) {
            set(AC::ATTR_NAME_FIRMWARE_VERSION, c.version);
        }
        EXPECT_EQ(refusal(), c.refusal);
    }
    set(AC::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_NOT_OK);
    EXPECT_EQ(refusal(), "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK");
}

TEST_F(SESFirmwareFlash, FilterOnAdaptersAndWithoutAStorageSystem)
{
    DevicePtr const csmi = adapterSep(std::make_shared<Sim::Enclosure>());
    EXPECT_EQ(refusalOn<Schema::SEP>(csmi, SEP_TYPE, OPERATION), "");
    adapter->Clear("ATTR_NAME_ADAPTER_TYPE");
    EXPECT_EQ(refusalOn<Schema::SEP>(csmi, SEP_TYPE, OPERATION), "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    EXPECT_EQ(refusalOn<Schema::SEP>(csmi, SEP_TYPE, OPERATION, "ATTR_NAME_UNAVAILABLE_REASON_COMMENT"), "(none)");

    // Nothing to reach: no storage system, or a failed controller with no
    // controller below it.
    DevicePtr const failed(new Schema::FailedArrayController("9"));
    root->receive(failed);
    DevicePtr const belowFailed(new Schema::SEP("", false, ""));
    failed->receive(belowFailed);
    Common::shared_ptr<Core::Filter> const filter = attachTo<Schema::SEP>(sep, SEP_TYPE, OPERATION)->pFilter();
    for (DevicePtr const& away : {DevicePtr(new Schema::SEP("", false, "")), belowFailed}) {
        Core::FilterReturn const answer = filter->applyImpl(away);
        EXPECT_FALSE(answer.isAllowed());
        EXPECT_EQ(answer.getValueFor("ATTR_NAME_UNAVAILABLE_REASON"), "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    }
}

TEST_F(SESFirmwareFlash, CapabilityListsTheModesInOrder)
{
    set(AC::ATTR_NAME_DRIVER_NAME, "aacraid");
    OperationPtr const operation = attachTo<Schema::SEP>(sep, SEP_TYPE, OPERATION);
    auto* const publisher = dynamic_cast<Operations::WriteFlashSESFirmware*>(operation.get());
    ASSERT_NE(publisher, nullptr);
    Common::shared_ptr<Core::Capability> const capabilities = publisher->getCapabilityPtr(sep);
    std::vector<Common::shared_ptr<Core::Capability>> classes(capabilities->beginChild(), capabilities->endChild());
    ASSERT_EQ(classes.size(), 2u);
    EXPECT_EQ(classes[0]->getValueFor("ATTR_NAME_ATTRIBUTE_NAME"), "ATTR_NAME_SCSI_WRITE_BUFFER_ID");
    EXPECT_EQ(classes[0]->getValueFor("ATTR_NAME_MAXIMUM_VALUE"), "255");
    EXPECT_EQ(classes[1]->getValueFor("ATTR_NAME_ATTRIBUTE_NAME"), "ATTR_NAME_SCSI_WRITE_BUFFER_MODE");
    EXPECT_EQ(classes[1]->getValueFor("ATTR_NAME_INSTANCE_RANGE"), "ATTR_VALUE_INSTANCE_RANGE_CLOSED");
    std::vector<std::string> modes;
    std::vector<std::string> childrenOfModes;
    for (auto mode = classes[1]->beginChild(); mode != classes[1]->endChild(); ++mode) {
        modes.push_back((*mode)->getValueFor("ATTR_NAME_SCSI_WRITE_BUFFER_MODE"));
        std::string children;
        for (auto child = (*mode)->beginChild(); child != (*mode)->endChild(); ++child) {
            children += (*child)->getValueFor("ATTR_NAME_ATTRIBUTE_NAME") + "=" +
                        (*child)->getValueFor("ATTR_NAME_MAXIMUM_VALUE") + " ";
        }
        childrenOfModes.push_back(children);
    }
    EXPECT_EQ(modes, (std::vector<std::string>{"1", "5", "7", "14", "239", "15"}));
    std::string const segmented = "ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE=258048 ATTR_NAME_BUFFER_ADDRESS= "
                                  "ATTR_NAME_BUFFER_SIZE=4294967295 ";
    EXPECT_EQ(childrenOfModes, (std::vector<std::string>{segmented,
                                                         "ATTR_NAME_BUFFER_ADDRESS= ATTR_NAME_BUFFER_SIZE=258048 ",
                                                         segmented, segmented, segmented, ""}));
}

} // namespace

}  // namespace SESFirmwareFlashTest
