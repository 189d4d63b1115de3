// The simple flash of a controller's firmware, from a buffer or a file: the
// command sequence, the segments and how the controller reassembles them,
// the flash command's parameter and time-out, and every refusal before the
// first command.

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cerrno>
#include <string>
#include <vector>

#include "core/MIRTModVocabulary.h"
#include "flash/FlashTestSupport.h"
#include "flash/controller/WriteFlashArrayControllerFirmware.h"
#include "sim/platform/LogCapture.h"

namespace ControllerFirmwareFlashTest {

namespace {

using namespace FlashTest;
using Operations::WriteFlashArrayControllerFirmware;
namespace Reason = Interface::FlashMod::UnavailableOperationReason;

constexpr char IMAGE_FILE[] = "/var/tmp/firmware/image.bin";
constexpr std::uint64_t LARGEST_IMAGE = 1073725440; // 65535 segments

std::string status(Core::OperationReturn const& result)
{
    return result.getValueFor("ATTR_NAME_STATUS");
}

std::vector<std::string> segmentLines(Sim::LogCapture const& log)
{
    std::vector<std::string> lines;
    for (std::string const& line : log.Lines()) {
        if (line.rfind("Firmware segment", 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

// An anonymous mapping of `size` bytes that is never backed unless read;
// with PROT_NONE any read of it ends the test program.
class Reserved {
public:
    Reserved(std::size_t size, int protection) : m_size(size)
    {
        void* const address = mmap(nullptr, size, protection, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        m_address = address == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(address);
    }
    ~Reserved()
    {
        if (m_address != nullptr) {
            munmap(m_address, m_size);
        }
    }
    Reserved(Reserved const&) = delete;
    Reserved& operator=(Reserved const&) = delete;

    Arguments arguments() const
    {
        return {{FAC::ATTR_NAME_BUFFER_ADDRESS, Core::AttributeValue(Flash::ImageView{m_address, m_size})},
                {FAC::ATTR_NAME_BUFFER_SIZE, Core::AttributeValue(std::to_string(m_size))}};
    }
    bool mapped() const { return m_address != nullptr; }

private:
    std::uint8_t* m_address = nullptr;
    std::size_t m_size;
};

class ControllerFirmwareFlash : public FlashFixture {
protected:
    void writeImageFile(Bytes const& image)
    {
        sim.Tree().AddFile(IMAGE_FILE, std::string(image.begin(), image.end()));
    }

    // The segments' parameters as the controller received them.
    std::vector<std::uint32_t> segmentParameters() const
    {
        std::vector<std::uint32_t> found;
        for (Sim::BmicCommand const& command : bmic->BmicCommands()) {
            if (command.opcode == 0xD2) {
                found.push_back(command.parameter);
            }
        }
        return found;
    }
};

// Sizes at the segment boundaries: the segment parameters, and the image
// the controller flashed is the one given, in both forms.
TEST_F(ControllerFirmwareFlash, ImagesTravelInNumberedSegmentsAndAreFlashedWhole)
{
    struct Case {
        std::size_t size;
        std::vector<std::uint32_t> parameters; // first and last
        std::size_t segments;
    };
    Case const cases[] = {
        {1, {0x0101, 0x0101}, 1},
        {16384, {0x0101, 0x0101}, 1},
        {16385, {0x0201, 0x0202}, 2},
        {300 * 16384, {0x01002C01, 0x01012C2C}, 300},
    };
    for (Case const& c : cases) {
        for (bool const fromFile : {false, true}) {
            SCOPED_TRACE(std::to_string(c.size) + (fromFile ? " bytes from a file" : " bytes from a buffer"));
            Bytes const image = Pattern(c.size, static_cast<std::uint8_t>(c.size));
            std::size_t const before = flashSide.Flashed().size();
            std::size_t const sentBefore = segmentParameters().size();
            Core::OperationReturn result;
            if (fromFile) {
                writeImageFile(image);
                result = flash({{FAC::ATTR_NAME_FIRMWARE_FILE_NAME, Core::AttributeValue(IMAGE_FILE)}});
            } else {
                result = flash(ImageArguments(image));
            }
            EXPECT_EQ(status(result), "ATTR_VALUE_STATUS_SUCCESS");
            std::vector<std::uint32_t> const parameters = segmentParameters();
            ASSERT_EQ(parameters.size() - sentBefore, c.segments);
            EXPECT_EQ(parameters[sentBefore], c.parameters[0]);
            EXPECT_EQ(parameters.back(), c.parameters[1]);
            ASSERT_EQ(flashSide.Flashed().size(), before + 1);
            EXPECT_TRUE(flashSide.Flashed().back() == image);
        }
    }
    auto const segments = flashSide.Segments();
    EXPECT_EQ(segments[2].length, 16384u);
    EXPECT_EQ((segments[5]), (Sim::FlashController::Segment{2, 2, 1}));
}

// Pause, free, segments, flash, (file form: free), resume; the flash
// command's parameter from TOFU on any controller, and its time-out; one
// log line per segment in the buffer form.
TEST_F(ControllerFirmwareFlash, CommandOrderFlashParameterAndTimeOut)
{
    Bytes const image = Pattern(16385);
    writeImageFile(image);
    struct Case {
        bool fromFile;
        char const* tofu; // null: absent
        std::vector<std::string> trace;
        unsigned flashTimeout; // seconds the driver got with F7h
    };
    std::vector<std::string> const segments = {"D2/201", "D2/202"};
    Case const cases[] = {
        {false, nullptr, {"98", "D3", "D2/201", "D2/202", "F7", "99"}, 60},
        {false, FAC::ATTR_VALUE_TOFU_DISABLE, {"98", "D3", "D2/201", "D2/202", "F7", "99"}, 60},
        {false, FAC::ATTR_VALUE_TOFU_ENABLE, {"98", "D3", "D2/201", "D2/202", "F7/2", "99"}, 0},
        {true, nullptr, {"98", "D3", "D2/201", "D2/202", "F7", "D3", "99"}, 0},
        {true, FAC::ATTR_VALUE_TOFU_ENABLE, {"98", "D3", "D2/201", "D2/202", "F7/2", "D3", "99"}, 0},
        {true, "ATTR_VALUE_TOFU_SOMETIMES", {"98", "D3", "D2/201", "D2/202", "F7", "D3", "99"}, 0},
    };
    unsigned defaultTimeout = 0;
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.fromFile ? "file" : "buffer") + " TOFU " + (c.tofu ? c.tofu : "absent"));
        std::size_t const before = trace().size();
        std::size_t const recordsBefore = timeouts().size();
        Sim::LogCapture log(2);
        Arguments arguments = c.fromFile
                                  ? Arguments{{FAC::ATTR_NAME_FIRMWARE_FILE_NAME, Core::AttributeValue(IMAGE_FILE)}}
                                  : ImageArguments(image);
        if (c.tofu != nullptr) {
            arguments.emplace_back(FAC::ATTR_NAME_TOFU, Core::AttributeValue(c.tofu));
        }
        EXPECT_EQ(status(flash(arguments)), "ATTR_VALUE_STATUS_SUCCESS");
        std::vector<std::string> const all = trace();
        std::vector<std::string> const sent(all.begin() + static_cast<long>(before), all.end());
        EXPECT_EQ(sent, c.trace);
        std::vector<unsigned> const allTimes = timeouts();
        std::vector<unsigned> const times(allTimes.begin() + static_cast<long>(recordsBefore), allTimes.end());
        ASSERT_EQ(times.size(), sent.size());
        unsigned const flashTimeout = times[4];
        if (c.flashTimeout != 0) {
            EXPECT_EQ(flashTimeout, c.flashTimeout);
        } else {
            // The command layer's default, the one every other command got.
            EXPECT_EQ(flashTimeout, times[0]);
            defaultTimeout = flashTimeout;
        }
        std::vector<std::string> const expectedLines =
            c.fromFile ? std::vector<std::string>{}
                       : std::vector<std::string>{"Firmware segment (16384 B) 1/2 transferred",
                                                  "Firmware segment (1 B) 2/2 transferred"};
        EXPECT_EQ(segmentLines(log), expectedLines);
    }
    EXPECT_NE(defaultTimeout, 60u);
}

// A segment the controller refuses with the flash error: no later segment
// and no flash command, the clean-up still sent, the flash-error status.
TEST_F(ControllerFirmwareFlash, FailedSegmentStopsTheTransferButNotTheCleanUp)
{
    Bytes const image = Pattern(5 * 16384 - 100);
    writeImageFile(image);
    for (bool const fromFile : {true, false}) {
        SCOPED_TRACE(fromFile ? "file" : "buffer");
        bmic->FailAnswer({0xD2, Sim::FlashController::SegmentParameter(3, 5), 0}, 1,
                         Sim::FlashController::FlashError(0x11));
        std::size_t const before = trace().size();
        Sim::LogCapture log(2);
        Core::OperationReturn const result =
            flash(fromFile ? Arguments{{FAC::ATTR_NAME_FIRMWARE_FILE_NAME, Core::AttributeValue(IMAGE_FILE)}}
                           : ImageArguments(image));
        EXPECT_EQ(status(result), "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR");
        EXPECT_EQ(result.getValueFor("ATTR_NAME_SCSI_COMMAND_STATUS"), "255");
        EXPECT_EQ(result.getValueFor("ATTR_NAME_SCSI_ASC"), "44");
        EXPECT_EQ(result.getValueFor("ATTR_NAME_SCSI_ASCQ"), "17");
        std::vector<std::string> const all = trace();
        std::vector<std::string> const sent(all.begin() + static_cast<long>(before), all.end());
        std::vector<std::string> expected = {"98", "D3", "D2/501", "D2/502", "D2/503"};
        if (fromFile) {
            expected.push_back("D3");
        }
        expected.push_back("99");
        EXPECT_EQ(sent, expected);
        EXPECT_TRUE(flashSide.Flashed().empty());
        if (!fromFile) {
            EXPECT_EQ(segmentLines(log), (std::vector<std::string>{"Firmware segment (16384 B) 1/5 transferred",
                                                                    "Firmware segment (16384 B) 2/5 transferred",
                                                                    "Firmware segment (16384 B) 3/5 failed to transfer"}));
        }
    }
}

// Arguments that fail a check are refused before anything is sent, the
// pause included, naming the argument at fault.
TEST_F(ControllerFirmwareFlash, FaultyArgumentsAreRefusedBeforeAnyCommand)
{
    Bytes const image = Pattern(100);
    Bytes const empty;
    std::uint8_t const* const none = nullptr;
    struct Case {
        char const* name;
        Arguments arguments;
        char const* status;
        char const* argument;
    };
    Case const cases[] = {
        {"no arguments", {}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING", "ATTR_NAME_FIRMWARE_FILE_NAME"},
        {"size without address",
         {{FAC::ATTR_NAME_BUFFER_SIZE, Core::AttributeValue("100")}},
         "ATTR_VALUE_STATUS_ARGUMENT_MISSING",
         "ATTR_NAME_FIRMWARE_FILE_NAME"},
        {"address as decimal text",
         {{FAC::ATTR_NAME_BUFFER_ADDRESS,
           Core::AttributeValue(std::to_string(reinterpret_cast<std::uintptr_t>(image.data())))},
          {FAC::ATTR_NAME_BUFFER_SIZE, Core::AttributeValue("100")}},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         "ATTR_NAME_BUFFER_ADDRESS"},
        {"address as a raw pointer",
         {{FAC::ATTR_NAME_BUFFER_ADDRESS, Core::AttributeValue(image.data())},
          {FAC::ATTR_NAME_BUFFER_SIZE, Core::AttributeValue("100")}},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         "ATTR_NAME_BUFFER_ADDRESS"},
        {"null view",
         {{FAC::ATTR_NAME_BUFFER_ADDRESS, Core::AttributeValue(Flash::ImageView{none, 100})},
          {FAC::ATTR_NAME_BUFFER_SIZE, Core::AttributeValue("100")}},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         "ATTR_NAME_BUFFER_ADDRESS"},
        {"empty view", ImageArguments(empty), "ATTR_VALUE_STATUS_ARGUMENT_INVALID", "ATTR_NAME_BUFFER_ADDRESS"},
        {"size too small",
         {{FAC::ATTR_NAME_BUFFER_ADDRESS, Core::AttributeValue(ViewOf(image))},
          {FAC::ATTR_NAME_BUFFER_SIZE, Core::AttributeValue("99")}},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         "ATTR_NAME_BUFFER_SIZE"},
        {"size too large",
         {{FAC::ATTR_NAME_BUFFER_ADDRESS, Core::AttributeValue(ViewOf(image))},
          {FAC::ATTR_NAME_BUFFER_SIZE, Core::AttributeValue("4294967396")}},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         "ATTR_NAME_BUFFER_SIZE"},
        {"size not a number",
         {{FAC::ATTR_NAME_BUFFER_ADDRESS, Core::AttributeValue(ViewOf(image))},
          {FAC::ATTR_NAME_BUFFER_SIZE, Core::AttributeValue(" 100")}},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         "ATTR_NAME_BUFFER_SIZE"},
        {"unknown command",
         {{FAC::ATTR_NAME_CMD, Core::AttributeValue("ATTR_VALUE_CMD_OFA_ACTIVATE_NOW")},
          {FAC::ATTR_NAME_BUFFER_ADDRESS, Core::AttributeValue(ViewOf(image))},
          {FAC::ATTR_NAME_BUFFER_SIZE, Core::AttributeValue("100")}},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         "ATTR_NAME_CMD"},
    };
    for (Case const& c : cases) {
        Core::OperationReturn const result = flash(c.arguments);
        EXPECT_EQ(status(result), c.status) << c.name;
        EXPECT_EQ(result.getValueFor("ATTR_NAME_ARGUMENT_NAME"), c.argument) << c.name;
    }
    EXPECT_TRUE(bmic->BmicCommands().empty());

    // A size given as a number is read as its decimal text.
    EXPECT_EQ(status(flash({{FAC::ATTR_NAME_BUFFER_ADDRESS, Core::AttributeValue(ViewOf(image))},
                            {FAC::ATTR_NAME_BUFFER_SIZE, Core::AttributeValue(std::uint32_t(100))}})),
              "ATTR_VALUE_STATUS_SUCCESS");
    EXPECT_TRUE(flashSide.Flashed().back() == image);
}

// The largest image that can be numbered goes; one byte more is refused
// before anything reads it (the mapping would end the program if read).
TEST_F(ControllerFirmwareFlash, ImagesBeyond65535SegmentsAreRefusedUnread)
{
    Reserved const tooLarge(LARGEST_IMAGE + 1, PROT_NONE);
    ASSERT_TRUE(tooLarge.mapped());
    Core::OperationReturn result = flash(tooLarge.arguments());
    EXPECT_EQ(status(result), "ATTR_VALUE_STATUS_ARGUMENT_INVALID");
    EXPECT_EQ(result.getValueFor("ATTR_NAME_ARGUMENT_NAME"), "ATTR_NAME_BUFFER_SIZE");
    EXPECT_TRUE(bmic->BmicCommands().empty());

    // The largest: its first segment announces 65535 segments; the
    // controller refuses it, so nothing more is read.
    Reserved const largest(LARGEST_IMAGE, PROT_READ);
    ASSERT_TRUE(largest.mapped());
    bmic->FailAnswer({0xD2, 0xFF00FF01, 0}, 1);
    result = flash(largest.arguments());
    EXPECT_EQ(status(result), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_EQ(trace(), (std::vector<std::string>{"98", "D3", "D2/FF00FF01", "99"}));

    // Files: too long to number, or for 32 bits, are not read at all.
    for (std::uint64_t const length : {LARGEST_IMAGE + 1, std::uint64_t(1) << 32, (std::uint64_t(1) << 32) + 1}) {
        std::uint8_t const last = 0x5A;
        sim.Tree().Remove(IMAGE_FILE);
        sim.Tree().WriteAt(IMAGE_FILE, length - 1, &last, 1);
        std::size_t const before = trace().size();
        result = flash({{FAC::ATTR_NAME_FIRMWARE_FILE_NAME, Core::AttributeValue(IMAGE_FILE)}});
        EXPECT_EQ(status(result), "ATTR_VALUE_STATUS_ARGUMENT_INVALID") << length;
        EXPECT_EQ(result.getValueFor("ATTR_NAME_ARGUMENT_NAME"), "ATTR_NAME_BUFFER_SIZE") << length;
        EXPECT_EQ(trace().size(), before) << length;
    }
}

// Image files that cannot be read: the file-read reason with the error
// number, nothing sent. With the buffer pair given too, the file is not
// even opened.
TEST_F(ControllerFirmwareFlash, UnreadableFilesFailWithTheirErrorNumber)
{
    sim.Tree().AddFile("/var/tmp/firmware/empty.bin", "");
    sim.Tree().AddFile("/var/tmp/firmware/locked.bin", "image");
    sim.FailPath("/var/tmp/firmware/locked.bin", EACCES);
    struct Case {
        char const* path;
        int error;
    };
    Case const cases[] = {
        {"/var/tmp/firmware/missing.bin", ENOENT},
        {"/var/tmp/firmware/locked.bin", EACCES},
        {"/var/tmp/firmware/empty.bin", 0},
        {"", ENOENT},
    };
    for (Case const& c : cases) {
        Core::OperationReturn const result = flash({{FAC::ATTR_NAME_FIRMWARE_FILE_NAME, Core::AttributeValue(c.path)}});
        EXPECT_EQ(status(result), "ATTR_VALUE_STATUS_FAILURE") << c.path;
        EXPECT_EQ(result.getValueFor("ATTR_NAME_OPERATION_FAILURE_REASON"),
                  Reason::ATTR_VALUE_OPERATION_FAILURE_REASON_FILE_READ_ERROR)
            << c.path;
        EXPECT_EQ(result.getValueFor("ATTR_NAME_OPERATION_FAILURE_REASON_ERRNO"), std::to_string(c.error)) << c.path;
    }
    EXPECT_TRUE(bmic->BmicCommands().empty());

    Bytes const image = Pattern(64);
    Arguments both = ImageArguments(image);
    both.emplace_back(FAC::ATTR_NAME_FIRMWARE_FILE_NAME, Core::AttributeValue("/var/tmp/firmware/other.bin"));
    std::size_t const opens = sim.Opens().size();
    EXPECT_EQ(status(flash(both)), "ATTR_VALUE_STATUS_SUCCESS");
    EXPECT_TRUE(flashSide.Flashed().back() == image);
    for (std::size_t i = opens; i < sim.Opens().size(); ++i) {
        EXPECT_NE(sim.Opens()[i].path, "/var/tmp/firmware/other.bin");
    }
}

// The buffer form called directly refuses what the activation state rules
// out, as perform does, before anything is sent.
TEST_F(ControllerFirmwareFlash, BufferFormCalledDirectlyRefusesWhileAnActivationWaits)
{
    Bytes const image = Pattern(32);
    WriteFlashArrayControllerFirmware operation;
    for (auto const& [name, value] : ImageArguments(image)) {
        operation.SetArgument(Core::DeviceOperation::ArgumentEntry(Core::DeviceOperation::ACTION_VALUE,
                                                                   Core::DeviceOperation::Argument(name, value)));
    }
    auto& target = dynamic_cast<Schema::ArrayController&>(*controller);
    for (char const* state : {AC::ATTR_VALUE_OFA_STATUS_INITIATE_DELAYING, AC::ATTR_VALUE_OFA_STATUS_INITIATE_PENDING,
                              AC::ATTR_VALUE_OFA_STATUS_HOST_CALMING}) {
        set(AC::ATTR_NAME_OFA_STATUS, state);
        Core::OperationReturn const result = operation.visitOld(target);
        EXPECT_EQ(status(result), "ATTR_VALUE_STATUS_FAILED") << state;
        EXPECT_EQ(result.getValueFor("ATTR_NAME_OPERATION_FAILURE_REASON"),
                  FAC::ATTR_VALUE_OPERATION_FAILURE_REASON_OFA_RUNNING);
    }
    EXPECT_TRUE(bmic->BmicCommands().empty());
    set(AC::ATTR_NAME_OFA_STATUS, AC::ATTR_VALUE_OFA_STATUS_NOT_RUNNING);
    EXPECT_EQ(status(operation.visitOld(target)), "ATTR_VALUE_STATUS_SUCCESS");
    EXPECT_TRUE(flashSide.Flashed().back() == image);
}

// The filter: array controllers only, refused while encryption locks the
// firmware.
TEST_F(ControllerFirmwareFlash, FilterRefusesEncryptionLockedFirmware)
{
    EXPECT_EQ(refusal(FAC::OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE), "");
    set(AC::ATTR_NAME_ENCRYPTION_FW_LOCKED, AC::ATTR_VALUE_ENCRYPTION_FW_LOCKED_TRUE);
    EXPECT_EQ(refusal(FAC::OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE),
              Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_FW_LOCKED);

    WriteFlashArrayControllerFirmware operation;
    DevicePtr const notAController = (new Schema::ModRoot())->getDevicePtr();
    Core::FilterReturn const answer = operation.pFilter()->applyImpl(notAController);
    EXPECT_FALSE(answer.isAllowed());
    EXPECT_EQ(answer.getValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              Reason::ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_APPLICABLE);
}

} // namespace

}  // namespace ControllerFirmwareFlashTest
