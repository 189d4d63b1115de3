// The flash jobs of one backplane processor (SEP): the downloads of modes 7,
// 0Eh and 0xEF, the adapter's pause and resume around them, the deferred
// download's activation and the search after it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flash/SEPFlashFixture.h"
#include "flash/sep/SEPFlashThreadable.h"
#include "storage/models/FlashProductIds.h"
#include "storage/models/ProductIds.h"

namespace SEPFlashJobsTest {

namespace {

using namespace FlashTest;
using Pieces = std::vector<std::vector<std::uint32_t>>;

constexpr std::uint32_t CSMI_PAUSE = 0xCC770031u;
constexpr std::uint32_t CSMI_SSP = 0xCC770018u;
constexpr std::uint32_t CSMI_RESUME = 0xCC770032u;

class SEPFlashJobs : public SEPFlashFixture {};

TEST_F(SEPFlashJobs, ChunkedModesDownloadAndPublishTheUniqueId)
{
    Bytes const image = Pattern(10000);
    Bytes const small = Pattern(512, 9);
    DevicePtr const sep = place({SepUnit(20, PRODUCT_ID_PRONKEL)}).front();
    Mode7SEPFlashThreadable mode7(sep, PRODUCT_ID_PRONKEL, image.data(), 10000, true);
    mode7.Flash();
    EXPECT_TRUE(mode7.result);
    EXPECT_EQ(pieces(enclosure(0)), (Pieces{{0x07, 0, 4096}, {0x07, 4096, 4096}, {0x07, 8192, 1808}}));
    EXPECT_EQ(AttributeOf(mode7.result, "ATTR_NAME_UNIQUE_ID"), sep->getValueFor("ATTR_NAME_UNIQUE_ID"));
    std::size_t const sent = enclosure(0).Commands().size();
    mode7.Reset();
    EXPECT_TRUE(mode7.Ping());
    EXPECT_EQ(enclosure(0).Commands().size(), sent) << "mode 7 neither resets nor looks";
    EXPECT_TRUE(identified().empty());

    ModeESEPFlashThreadable modeE(sep, PRODUCT_ID_BREVAN, small.data(), 512, true, 256);
    enclosure(0).QueueReply(FlashErrorReply(5));
    modeE.Flash();
    EXPECT_EQ(StatusOf(modeE.result), "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR");
    EXPECT_EQ(AttributeOf(modeE.result, "ATTR_NAME_UNIQUE_ID"), sep->getValueFor("ATTR_NAME_UNIQUE_ID"));
    EXPECT_EQ(AttributeOf(modeE.result, "ATTR_NAME_ADDITIONAL_STATUS"), "(none)");
    modeE.result = Core::OperationReturn();
    modeE.Flash();
    Pieces const all = pieces(enclosure(0));
    EXPECT_EQ(Pieces(all.end() - 2, all.end()), (Pieces{{0x0E, 0, 256}, {0x0E, 256, 256}}));
}

TEST_F(SEPFlashJobs, BehindAnAdapterTheJobPausesItsSep)
{
    auto const target = std::make_shared<Sim::Enclosure>();
    DevicePtr const sep = adapterSep(target);
    Bytes const image = Pattern(100);
    for (bool const fails : {false, true}) {
        SCOPED_TRACE(fails);
        std::size_t const before = hba->Calls().size();
        if (fails) {
            target->QueueReply(Sim::CheckCondition(Sim::FixedSense(0x04, 0x00, 0x00)));
        }
        Mode7SEPFlashThreadable job(sep, PRODUCT_ID_PRONKEL, image.data(), 100, false);
        job();
        EXPECT_EQ(static_cast<bool>(job.result), !fails);
        std::vector<Sim::CsmiCall> const calls = hba->Calls();
        ASSERT_EQ(calls.size() - before, 3u) << "pause, the download, resume";
        EXPECT_EQ((std::vector<std::uint32_t>{calls[before].code, calls[before + 1].code, calls[before + 2].code}),
                  (std::vector<std::uint32_t>{CSMI_PAUSE, CSMI_SSP, CSMI_RESUME}));
        for (std::size_t n : {before, before + 2}) {
            // The request names the SEP's SAS address.
            ASSERT_GE(calls[n].buffer.size(), 28u);
            std::vector<std::uint8_t> const address(calls[n].buffer.begin() + 20, calls[n].buffer.begin() + 28);
            EXPECT_EQ(CommandTest::Hex(address), "50 06 05 B0 00 00 00 01");
        }
    }
    EXPECT_TRUE(ciss->BmicCommands().empty());
}

TEST_F(SEPFlashJobs, DeferredJobLogsItsLocation)
{
    Sim::PhysicalUnitDescription located = SepUnit(20, PRODUCT_ID_TEMBROS);
    located.physicalBox = 2;
    Sim::PhysicalUnitDescription nowhere = SepUnit(21, PRODUCT_ID_TEMBROS);
    nowhere.physicalPort = "  ";
    nowhere.physicalBox = 0;
    std::vector<DevicePtr> const seps = place({located, nowhere});
    Bytes const image = Pattern(5000);
    struct Case {
        std::size_t sep;
        char const* line;
    } const cases[] = {{0, "Flash started (Mode E) : SEP at 1I:2 (20)"}, {1, "Flash started (Mode E) : SEP at :0 (21)"}};
    for (Case const& c : cases) {
        ModeEFSEPFlashThreadable job(seps[c.sep], PRODUCT_ID_TEMBROS, image.data(), 5000, true);
        Sim::LogCapture log(2);
        job();
        ASSERT_EQ(log.Lines().size(), 3u);
        EXPECT_EQ(log.Lines()[0], c.line);
        EXPECT_EQ(log.Lines()[2].substr(0, 27), "Flash succeeded (Mode E) : ");
        EXPECT_EQ(AttributeOf(job.result, "ATTR_NAME_UNIQUE_ID"), "(none)") << "not before the reset";
    }
    // On a multipath controller the active path's port and box are recorded
    // only beside a port and box of the SEP's own, so the SEP's own win; an
    // empty port or box 0 records no alternate to fall back on.
    set(AC::ATTR_NAME_MULTI_PATH_SUPPORTED, AC::ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE);
    Sim::PhysicalUnitDescription ownAndPath = SepUnit(22, PRODUCT_ID_TEMBROS);
    Sim::PhysicalUnitDescription pathOnly = SepUnit(23, PRODUCT_ID_TEMBROS);
    pathOnly.physicalPort = "  ";
    pathOnly.physicalBox = 0;
    for (Sim::PhysicalUnitDescription* multipath : {&ownAndPath, &pathOnly}) {
        multipath->pathPresentMap = 0x02;
        multipath->activePath = 1;
        multipath->pathPorts = {"1I", "2I"};
        multipath->pathBoxes = {1, 3};
    }
    std::vector<DevicePtr> const paths = place({ownAndPath, pathOnly});
    ModeEFSEPFlashThreadable ownJob(paths[0], PRODUCT_ID_TEMBROS, image.data(), 5000, true);
    ModeEFSEPFlashThreadable pathJob(paths[1], PRODUCT_ID_TEMBROS, image.data(), 5000, true);
    EXPECT_EQ(ownJob.Location(), "1I:1");
    EXPECT_EQ(pathJob.Location(), ":0");
    EXPECT_EQ(ownJob.identity.location().alternatePort, "2I");
    EXPECT_EQ(unsigned{ownJob.identity.location().alternateBox}, 3u);

    // Behind an adapter the location comes from the SEP's attributes.
    DevicePtr const onAdapter = adapterSep(std::make_shared<Sim::Enclosure>());
    setOn(onAdapter, "ATTR_NAME_PORT", "3I");
    setOn(onAdapter, "ATTR_NAME_BOX", "7");
    ModeEFSEPFlashThreadable adapterJob(onAdapter, PRODUCT_ID_TEMBROS, image.data(), 5000, false);
    EXPECT_EQ(adapterJob.Location(), "3I:7");
}

TEST_F(SEPFlashJobs, RawProductsSendRawChunksOthersSRecords)
{
    std::string const text = "\r\nS00600004844521B\r\nS1130000285F245F2212226A000424290008237C2A\r\nS9030000FC\r\n";
    Bytes const srecords(text.begin(), text.end());
    Bytes const raw = Pattern(5000);
    std::vector<DevicePtr> const seps = place({SepUnit(20, PRODUCT_ID_TEMBROS), SepUnit(21)});
    ModeEFSEPFlashThreadable rawJob(seps[0], PRODUCT_ID_TEMBROS, raw.data(), 5000, true);
    rawJob.Flash();
    EXPECT_EQ(pieces(enclosure(0)), (Pieces{{0x0E, 0, 4096}, {0x0E, 4096, 904}}));
    ModeEFSEPFlashThreadable textJob(seps[1], PRODUCT_ID_GENERIC_SEP, srecords.data(),
                                     static_cast<std::uint32_t>(srecords.size()), true);
    textJob.Flash();
    EXPECT_TRUE(textJob.result);
    EXPECT_EQ(pieces(enclosure(1)), (Pieces{{0x0E, 2, static_cast<std::uint32_t>(srecords.size() - 2)}}));
}

TEST_F(SEPFlashJobs, DeferredJobResetAndSearchFollowItsDownload)
{
    Bytes const image = Pattern(100);
    DevicePtr const sep = place({SepUnit(20, PRODUCT_ID_TEMBROS)}).front();

    // Another failure: no reset, no search.
    ModeEFSEPFlashThreadable failed(sep, PRODUCT_ID_TEMBROS, image.data(), 100, true);
    enclosure(0).QueueReply(Sim::CheckCondition(Sim::FixedSense(0x04, 0x00, 0x00)));
    failed.Flash();
    EXPECT_EQ(StatusOf(failed.result), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_EQ(AttributeOf(failed.result, "ATTR_NAME_UNIQUE_ID"), sep->getValueFor("ATTR_NAME_UNIQUE_ID"));
    std::size_t sent = enclosure(0).Commands().size();
    mark();
    Sim::LogCapture quiet(2);
    failed.Reset();
    EXPECT_FALSE(failed.Ping());
    EXPECT_EQ(enclosure(0).Commands().size(), sent);
    EXPECT_TRUE(identified().empty());
    EXPECT_TRUE(quiet.Lines().empty());

    // The flash error: reset all the same, the error kept.
    ModeEFSEPFlashThreadable flashError(sep, PRODUCT_ID_TEMBROS, image.data(), 100, true);
    enclosure(0).QueueReply(FlashErrorReply(0x01020304));
    flashError.Flash();
    EXPECT_EQ(AttributeOf(flashError.result, "ATTR_NAME_ADDITIONAL_STATUS"), "16909060");
    EXPECT_EQ(AttributeOf(flashError.result, "ATTR_NAME_UNIQUE_ID"), sep->getValueFor("ATTR_NAME_UNIQUE_ID"));
    sent = enclosure(0).Commands().size();
    {
        Sim::LogCapture resetLog(2);
        flashError.Reset();
        EXPECT_EQ(resetLog.Lines(), (std::vector<std::string>{"Resetting SEP (Mode F) : SEP at 1I:1 (20)",
                                                              "Reset succeeded (Mode F) : SEP at 1I:1 (20)"}));
    }
    ASSERT_EQ(enclosure(0).Commands().size(), sent + 1);
    EXPECT_EQ(CommandTest::Hex(enclosure(0).Commands().back().cdb), "3B 0F 00 00 00 00 00 00 00 00");
    EXPECT_EQ(StatusOf(flashError.result), "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR");
    mark();
    EXPECT_TRUE(flashError.Ping());
    EXPECT_EQ(identified(), std::vector<std::uint16_t>{20});

    // A good download whose activation fails: the activation's failure.
    ModeEFSEPFlashThreadable activation(sep, PRODUCT_ID_TEMBROS, image.data(), 100, true);
    activation.Flash();
    EXPECT_TRUE(activation.result);
    enclosure(0).QueueReply(Sim::CheckCondition(Sim::FixedSense(0x04, 0x44, 0x00)));
    Sim::LogCapture log(2);
    activation.Reset();
    EXPECT_EQ(AttributeOf(activation.result, "ATTR_NAME_SCSI_ASC"), "68");
    EXPECT_EQ(AttributeOf(activation.result, "ATTR_NAME_UNIQUE_ID"), sep->getValueFor("ATTR_NAME_UNIQUE_ID"));
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0], "Resetting SEP (Mode F) : SEP at 1I:1 (20)");
    EXPECT_EQ(log.Lines()[1], "Reset failed (Mode F) : SEP at 1I:1 (20)");
}

} // namespace

}  // namespace SEPFlashJobsTest
