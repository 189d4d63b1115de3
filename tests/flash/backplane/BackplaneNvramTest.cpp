// The backplane NVRAM write and read through the controller's NVRAM
// pass-through command: the I2C ids a controller offers, both filters, the
// requests as sent, the read-back comparison and the output file.

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/MIRTModVocabulary.h"
#include "common/text/Concat.h"
#include "flash/FlashTestSupport.h"
#include "flash/backplane/ReadNVRAM.h"
#include "flash/backplane/WriteFlashNVRAM.h"
#include "sim/controllers/BackplaneNvram.h"
#include "sim/platform/LogCapture.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace BackplaneNvramTest {

namespace {

using namespace FlashTest;
namespace Names = Interface::FlashMod::NVRAM;
namespace Reason = Interface::FlashMod::UnavailableOperationReason;

constexpr char const* WRITE = Names::OPERATION_WRITE_FLASH_NVRAM;
constexpr char const* READ = Names::OPERATION_READ_NVRAM;
constexpr char OUTPUT[] = "/var/tmp/nvram/contents.bin";

std::string status(Core::OperationReturn const& result)
{
    return result.getValueFor("ATTR_NAME_STATUS");
}

std::string argumentName(Core::OperationReturn const& result)
{
    return result.hasAttribute("ATTR_NAME_ARGUMENT_NAME") ? result.getValueFor("ATTR_NAME_ARGUMENT_NAME") : "(none)";
}

// The I2C ids a capability offers, in order ("1 4 8"), or its unavailable
// reason when it names one.
std::string offered(Common::shared_ptr<Core::Capability> const& root)
{
    if (root->hasAttribute("ATTR_NAME_UNAVAILABLE_REASON")) {
        return root->size() == 0 ? root->getValueFor("ATTR_NAME_UNAVAILABLE_REASON") : "reason with classes";
    }
    auto const ids = root->findChildCapabilityClass(Names::ATTR_NAME_BMIC_I2C_ID, false);
    if (!ids) {
        return "(no id class)";
    }
    std::string text;
    for (auto child = ids->beginChild(); child != ids->endChild(); ++child) {
        Common::Append(text, {(text.empty() ? "" : " "), (*child)->getValueFor(Names::ATTR_NAME_BMIC_I2C_ID)});
    }
    return text;
}

class BackplaneNvram : public FlashFixture {
protected:
    BackplaneNvram()
    {
        set(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL);
        sim.Tree().AddFile("/var/tmp/nvram/.keep", "");
    }

    // The bus-parameters reads of parameters 0 and 1 report these bays.
    void bays(std::uint8_t first, std::uint8_t second)
    {
        for (auto const& [parameter, count] : {std::pair<std::uint32_t, std::uint8_t>{0, first}, {1, second}}) {
            Bytes reply(1536, 0);
            reply[266] = count;
            bmic->SetAnswer({0x65, parameter, 0}, reply);
        }
    }

    Arguments writeArguments(Bytes const& image, std::string const& id)
    {
        Arguments arguments = ImageArguments(image);
        arguments.emplace_back(Names::ATTR_NAME_BMIC_I2C_ID, Core::AttributeValue(id));
        return arguments;
    }

    Core::OperationReturn write(Arguments const& arguments)
    {
        return perform(attach(WRITE), arguments);
    }

    Core::OperationReturn read(std::string const& id, std::string const& path = OUTPUT)
    {
        return perform(attach(READ), {{Names::ATTR_NAME_OUTPUT_FILE_NAME, Core::AttributeValue(path)},
                                      {Names::ATTR_NAME_BMIC_I2C_ID, Core::AttributeValue(id)}});
    }

    // The NVRAM pass-through commands received, as their CDBs.
    std::vector<std::string> nvramCommands() const
    {
        std::vector<std::string> found;
        for (Sim::BmicCommand const& command : bmic->BmicCommands()) {
            if (command.opcode == 0x46) {
                found.push_back(CommandTest::Hex(command.cdb));
            }
        }
        return found;
    }

    Sim::BackplaneNvram nvram{bmic};
};

TEST_F(BackplaneNvram, OfferedIdsFollowFamilyAndBays)
{
    struct Case {
        char const* family;
        std::uint8_t bays0;
        std::uint8_t bays1;
        char const* writeIds;
        char const* readIds;
    };
    Case const cases[] = {
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL, 0, 0, "1 8", "1"},
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL, 4, 2, "1 4 5 8", "1 4 5"},
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OBRANTE, 0, 3, "1 5", "1 5"},
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PLINDOR, 0, 0, "8", Reason::ATTR_VALUE_UNAVAILABLE_REASON_NVRAM_NOT_FOUND},
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MARNOX, 0, 0, Reason::ATTR_VALUE_UNAVAILABLE_REASON_NVRAM_NOT_FOUND,
         Reason::ATTR_VALUE_UNAVAILABLE_REASON_NVRAM_NOT_FOUND},
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MARNOX, 1, 0, "4", "4"},
    };
    for (Case const& c : cases) {
        set(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, c.family);
        bays(c.bays0, c.bays1);
        Operations::WriteFlashNVRAM writeOperation;
        Operations::ReadNVRAM readOperation;
        EXPECT_EQ(offered(writeOperation.getCapabilityPtr(controller)), c.writeIds) << c.family << int(c.bays0);
        EXPECT_EQ(offered(readOperation.getCapabilityPtr(controller)), c.readIds) << c.family << int(c.bays0);
        // The filters refuse exactly where nothing is offered.
        bool const writeNone = std::string(c.writeIds) == Reason::ATTR_VALUE_UNAVAILABLE_REASON_NVRAM_NOT_FOUND;
        bool const readNone = std::string(c.readIds) == Reason::ATTR_VALUE_UNAVAILABLE_REASON_NVRAM_NOT_FOUND;
        EXPECT_EQ(refusal(WRITE), writeNone ? c.writeIds : "") << c.family << int(c.bays0);
        EXPECT_EQ(refusal(READ), readNone ? c.readIds : "") << c.family << int(c.bays0);
    }
}

TEST_F(BackplaneNvram, CapabilityListsAddressSizeThenIds)
{
    bays(1, 0);
    Operations::WriteFlashNVRAM writeOperation;
    EXPECT_EQ(writeOperation.getCapabilityPtr(controller)->getCapsTree(0),
              "Class: ATTR_NAME_BUFFER_ADDRESS \n   Instance: 0\n"
              "Class: ATTR_NAME_BUFFER_SIZE \n   Instance: 0\n"
              "Class: ATTR_NAME_BMIC_I2C_ID \n   Instance: 1\n   Instance: 4\n   Instance: 8\n");
    Operations::ReadNVRAM readOperation;
    EXPECT_EQ(readOperation.getCapabilityPtr(controller)->getCapsTree(0),
              "Class: ATTR_NAME_OUTPUT_FILE_NAME \n   Instance:\t  (default)\n"
              "Class: ATTR_NAME_BMIC_I2C_ID \n   Instance: 1\n   Instance: 4\n");
}

TEST_F(BackplaneNvram, FiltersRefuseOtherFamiliesBeforeAskingTheController)
{
    for (char const* family : {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_WOLDAX, ""}) {
        set(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, family);
        EXPECT_EQ(refusal(WRITE), Reason::ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_SUPPORTED) << family;
        EXPECT_EQ(refusal(READ), Reason::ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_SUPPORTED) << family;
    }
    EXPECT_EQ(bmic->Count({0x65, 0, 0}) + bmic->Count({0x65, 1, 0}), 0u);
}

TEST_F(BackplaneNvram, ReadNeedsFirmwareAndToleratesAPendingActivation)
{
    struct Case {
        char const* version;  // nullptr: no attribute
        char const* readRefusal;
    };
    Case const cases[] = {
        {nullptr, ""},
        {"1.50", ""},
        {"0.02", ""},
        {"0.01", "ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE"},
        {"", "ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE"},
        {"B.01", "ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE"},
    };
    for (Case const& c : cases) {
        controller->Clear(AC::ATTR_NAME_FIRMWARE_VERSION);
        if (c.version != nullptr) {
            set(AC::ATTR_NAME_FIRMWARE_VERSION, c.version);
        }
        EXPECT_EQ(refusal(READ), c.readRefusal) << (c.version ? c.version : "(none)");
        EXPECT_EQ(refusal(READ, "ATTR_NAME_UNAVAILABLE_REASON_COMMENT"), *c.readRefusal ? "(none)" : "");
        EXPECT_EQ(refusal(WRITE), "") << "the write does not look at the version";
    }

    controller->Clear(AC::ATTR_NAME_FIRMWARE_VERSION);
    set(AC::ATTR_NAME_OFA_STATUS, AC::ATTR_VALUE_OFA_STATUS_INITIATE_PENDING);
    EXPECT_EQ(refusal(READ), "");
    EXPECT_EQ(refusal(WRITE), "ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE");
    set(AC::ATTR_NAME_OFA_STATUS, AC::ATTR_VALUE_OFA_STATUS_RESETTING);
    EXPECT_EQ(refusal(READ), "ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE");
    set(AC::ATTR_NAME_OFA_STATUS, AC::ATTR_VALUE_OFA_STATUS_NOT_RUNNING);
    set(AC::ATTR_NAME_STATUS, "ATTR_VALUE_STATUS_FAILED");
    EXPECT_EQ(refusal(READ), "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK");
    EXPECT_EQ(refusal(WRITE), "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK");
}

TEST_F(BackplaneNvram, WriteSendsTheImageReadsItBackAndCompares)
{
    Sim::LogCapture log(2);
    Bytes const image = Pattern(200, 9);
    Core::OperationReturn const result = write(writeArguments(image, "8"));
    EXPECT_EQ(status(result), "ATTR_VALUE_STATUS_SUCCESS");
    EXPECT_EQ(nvramCommands(), (std::vector<std::string>{"27 00 08 01 00 00 46 00 C8 00", "26 00 08 00 00 00 46 00 C8 00"}));
    Bytes const stored = nvram.Contents(8);
    EXPECT_EQ(Bytes(stored.begin(), stored.begin() + 200), image);
    for (Sim::BmicCommand const& command : bmic->BmicCommands()) {
        if (command.opcode == 0x46 && !command.dataOut.empty()) {
            EXPECT_EQ(command.dataOut, image);
        }
    }
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Flashing NVRAM with I2C ID of 8", "NVRAM Flash verified"}));
}

TEST_F(BackplaneNvram, ReadBackDecidesTheResult)
{
    struct Case {
        char const* name;
        std::size_t size;
        bool corrupt;
        bool readFails;
        char const* status;
        char const* lastLine;
    };
    Case const cases[] = {
        {"a 100-byte image compares its 100 bytes", 100, false, false, "ATTR_VALUE_STATUS_SUCCESS", "NVRAM Flash verified"},
        {"a full image", 256, false, false, "ATTR_VALUE_STATUS_SUCCESS", "NVRAM Flash verified"},
        {"an image beyond the NVRAM compares its first 256 bytes", 300, false, false, "ATTR_VALUE_STATUS_SUCCESS",
         "NVRAM Flash verified"},
        {"mismatch", 64, true, false, "ATTR_VALUE_STATUS_FAILURE", "NVRAM Flash verification failed (data mismatch)"},
        {"read-back failing", 64, false, true, "ATTR_VALUE_STATUS_FAILURE", "Failed to verify (read back) NVRAM flash"},
    };
    for (Case const& c : cases) {
        auto const local = std::make_shared<Sim::BmicController>();
        driver->SetController(local);
        Sim::BackplaneNvram store(local);
        store.SetContents(1, Bytes(256, 0xEE));
        if (c.corrupt) {
            store.CorruptReads(1);
        }
        if (c.readFails) {
            local->FailAnswer({0x46, Sim::BackplaneNvram::ReadParameter(1), 0});
        }
        Sim::LogCapture log(2);
        Bytes const image = Pattern(c.size, 3);
        Core::OperationReturn const result = write(writeArguments(image, "1"));
        EXPECT_EQ(status(result), c.status) << c.name;
        ASSERT_FALSE(log.Lines().empty()) << c.name;
        EXPECT_EQ(log.Lines().back(), c.lastLine) << c.name;
        EXPECT_EQ(local->Count({0x46, Sim::BackplaneNvram::WriteParameter(1), 0}) +
                      local->Count({0x46, Sim::BackplaneNvram::ReadParameter(1), 0}),
                  2u)
            << c.name;
        if (c.readFails) {
            EXPECT_EQ(result.getValueFor("ATTR_NAME_SCSI_SENSE_KEY"), "5") << c.name;
        }
    }
}

TEST_F(BackplaneNvram, FailedWriteIsReportedWithoutReadBack)
{
    bmic->FailAnswer({0x46, Sim::BackplaneNvram::WriteParameter(1), 0}, 1, Sim::FlashController::FlashError());
    Sim::LogCapture log(2);
    Core::OperationReturn const result = write(writeArguments(Pattern(16), "1"));
    EXPECT_EQ(status(result), "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR");
    EXPECT_EQ(nvramCommands().size(), 1u);
    EXPECT_EQ(log.Lines().back(), "Failed to flash NVRAM");
}

TEST_F(BackplaneNvram, FaultyWriteArgumentsSendNothing)
{
    Bytes const image = Pattern(32);
    Bytes const tooLarge(65536, 1);
    struct Case {
        char const* name;
        char const* family;
        Arguments arguments;
        char const* status;
        char const* argument;
    };
    Case const cases[] = {
        {"nothing given", AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL, {}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING",
         Names::ATTR_NAME_BMIC_I2C_ID},
        {"no size", AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL,
         {{Names::ATTR_NAME_BUFFER_ADDRESS, Core::AttributeValue(ViewOf(image))},
          {Names::ATTR_NAME_BMIC_I2C_ID, Core::AttributeValue("1")}},
         "ATTR_VALUE_STATUS_ARGUMENT_MISSING", Names::ATTR_NAME_BUFFER_SIZE},
        {"id 1 on PLINDOR", AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PLINDOR, writeArguments(image, "1"),
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID", Names::ATTR_NAME_BMIC_I2C_ID},
        {"id 257 is not id 1", AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL, writeArguments(image, "257"),
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID", Names::ATTR_NAME_BMIC_I2C_ID},
        {"id not a number", AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL, writeArguments(image, "0x01"),
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID", Names::ATTR_NAME_BMIC_I2C_ID},
        {"id 8 on OBRANTE", AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OBRANTE, writeArguments(image, "8"),
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID", "(none)"},
        {"65536 bytes", AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL, writeArguments(tooLarge, "1"),
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID", Names::ATTR_NAME_BUFFER_SIZE},
        {"size not the image's", AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL,
         {{Names::ATTR_NAME_BUFFER_ADDRESS, Core::AttributeValue(ViewOf(image))},
          {Names::ATTR_NAME_BUFFER_SIZE, Core::AttributeValue("31")},
          {Names::ATTR_NAME_BMIC_I2C_ID, Core::AttributeValue("1")}},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID", Names::ATTR_NAME_BUFFER_SIZE},
    };
    bays(1, 0);
    for (Case const& c : cases) {
        set(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, c.family);
        Core::OperationReturn const result = write(c.arguments);
        EXPECT_EQ(status(result), c.status) << c.name;
        EXPECT_EQ(argumentName(result), c.argument) << c.name;
    }
    EXPECT_TRUE(nvramCommands().empty());
}

TEST_F(BackplaneNvram, ReadWritesTheNvramToTheFile)
{
    Bytes const contents = Pattern(256, 0x40);
    nvram.SetContents(1, contents);
    Core::OperationReturn const result = read("1");
    EXPECT_EQ(status(result), "ATTR_VALUE_STATUS_SUCCESS");
    EXPECT_EQ(nvramCommands(), std::vector<std::string>{"26 00 01 00 00 00 46 01 00 00"});
    std::ifstream file(sim.Tree().HostPath(OUTPUT), std::ios::binary);
    Bytes const written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, contents);
}

TEST_F(BackplaneNvram, ReadOutcomes)
{
    set(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OBRANTE);
    // The id 8 is not refused by the read: it goes out as it is.
    EXPECT_EQ(status(read("8")), "ATTR_VALUE_STATUS_SUCCESS");
    EXPECT_EQ(nvramCommands().back(), "26 00 08 00 00 00 46 01 00 00");

    set(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PLINDOR);
    bays(2, 0);
    Core::OperationReturn result = read("1");
    EXPECT_EQ(status(result), "ATTR_VALUE_STATUS_ARGUMENT_INVALID");
    EXPECT_EQ(argumentName(result), Names::ATTR_NAME_BMIC_I2C_ID);
    result = perform(attach(READ));
    EXPECT_EQ(status(result), "ATTR_VALUE_STATUS_ARGUMENT_MISSING");
    EXPECT_EQ(argumentName(result), Names::ATTR_NAME_BMIC_I2C_ID);
    EXPECT_EQ(nvramCommands().size(), 1u);

    // A file that cannot be created is reported with its error number.
    sim.FailPath(OUTPUT, EACCES);
    result = read("4");
    EXPECT_EQ(status(result), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_EQ(result.getValueFor("ATTR_NAME_OPERATION_FAILURE_REASON_ERRNO"), std::to_string(EACCES));

    // A failed read writes no file.
    bmic->FailAnswer({0x46, Sim::BackplaneNvram::ReadParameter(5), 0});
    result = read("5", "/var/tmp/nvram/other.bin");
    EXPECT_EQ(status(result), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_FALSE(std::ifstream(sim.Tree().HostPath("/var/tmp/nvram/other.bin")).good());
}

}  // namespace

}  // namespace BackplaneNvramTest
