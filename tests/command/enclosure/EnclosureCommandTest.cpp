/*
 * Checks the enclosure commands from the CDB they send to the text they parse out of the answers,
 * and the firmware download piece by piece. SgResponder answers each command through a function,
 * which suits CDB checks and injected failures; SgTarget holds a simulated enclosure whose pages,
 * buffers and queued replies must be set before the send. Helpers build the raw pages in device
 * byte order, so a conversion that is left out shows as a wrong number. Pauses are logged by the
 * simulation and compared as lists.
 */
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/FirmwarePieces.h"
#include "command/SimulatedDevices.h"
#include "command/enclosure/EnclosureDiagnosticPages.h"
#include "command/enclosure/EnclosureVendorBuffers.h"
#include "command/firmware/FlashSESFirmware.h"
#include "command/enclosure/SEPSettings.h"
#include "command/enclosure/SwitchConfiguration.h"
#include "sim/drivers/Bytes.h"
#include "sim/targets/Enclosure.h"
#include "sim/platform/LogCapture.h"
#include "sim/targets/SasDrive.h"

namespace EnclosureCommandTest {

using CommandTest::Hex;
using CommandTest::SgResponder;
using CommandTest::SgTarget;
using Sent = Sim::ScsiCommand;
using Sim::DataDirection;

namespace {

TEST(EnclosureCommands, SendTheirCdbs)
{
    // Static, so that the lambdas below can name these buffers without capturing them and the
    // commands can go on using them after the lambda has returned.
    static ENCLOSURE_CONFIGURATION_DIAGNOSTIC_PAGE_DATA configuration;
    static ELEMENT_DESCRIPTOR_DIAGNOSTIC_PAGE elements;
    static MANUFACTURING_DIAGNOSTIC_INQUIRY_ID_PARAMETER_DATA manufacturing;
    static MANUFACTURING_DIAGNOSTIC_INQUIRY_ID asic;
    static SWITCH_CONFIGURATION_PAGE switchPage;
    static _SEP_ZONING_BUFFER zoning;
    static _SEP_CONFIGURATION_MODE_BUFFER mode;
    static std::uint8_t nvram[0x123];

    // The command is built inside the loop through make, so each one meets a fresh responder. The
    // length is both the transfer length and, for the reads, the length written in the CDB: 04 0C
    // is 1036 and 01 60 is 352. The zoning and mode writes carry their value in byte 2 and send no
    // data.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<ScsiCommand>()> make;
        const char* cdb;
        DataDirection direction;
        std::uint32_t length;
    } const cases[] = {
        {"configuration page",
         [] { return std::make_unique<ReadEnclosureConfigurationDiagnosticPage>(configuration); },
         "1C 01 01 04 0C 00", DataDirection::FromDevice, 1036},  // the allocation length the CDB asks
        {"element descriptor page", [] { return std::make_unique<ReadEnclosureSubcomponentVersions2>(elements); },
         "1C 01 07 04 08 00", DataDirection::FromDevice, 1032},
        {"manufacturing inquiry", [] { return std::make_unique<ReadEnclosureSubcomponentVersions>(manufacturing); },
         "3C 01 D0 00 00 00 00 00 A4 00", DataDirection::FromDevice, 164},
        {"expander revision", [] { return std::make_unique<ReadExpanderAsicRevision>(asic); },
         "3C 01 D0 00 00 00 00 00 18 00", DataDirection::FromDevice, 24},
        {"subcomponent NVRAM", [] { return std::make_unique<ReadSEPSubComponentNVRAM>(5, nvram, sizeof nvram); },
         "3C 01 05 00 00 00 00 01 23 00", DataDirection::FromDevice, 0x123},
        {"switch configuration, read", [] { return std::make_unique<ReadSwitchConfiguration>(switchPage); },
         "3C 01 01 00 00 00 00 01 60 00", DataDirection::FromDevice, 352},
        {"switch configuration, write", [] { return std::make_unique<WriteSwitchConfiguration>(switchPage); },
         "3B 01 01 00 00 00 00 01 60 00", DataDirection::ToDevice, 352},
        {"zoning, read", [] { return std::make_unique<ReadSEPZoning>(zoning); }, "26 00 00 00 00 00 11 00 02 00",
         DataDirection::FromDevice, 2},
        {"zoning, write", [] { return std::make_unique<WriteSEPZoning>(true); }, "27 00 02 00 00 00 10 00 00 00",
         DataDirection::ToDevice, 0},
        {"configuration mode, read", [] { return std::make_unique<ReadSEPConfigurationMode>(mode); },
         "26 00 00 00 00 00 11 00 04 00", DataDirection::FromDevice, 4},
        {"configuration mode, write", [] { return std::make_unique<WriteSEPConfigurationMode>(3); },
         "27 00 03 00 00 00 10 00 00 00", DataDirection::ToDevice, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Zeros of the length asked: a whole answer to every read.
        SgResponder sep([](const Sent& command) {
            Sim::ScsiReply reply;
            if (command.direction == DataDirection::FromDevice) {
                // The length follows the request, so no read can fail for a short answer, whatever
                // its page size.
                reply.data.assign(command.transferLength, 0);
            }
            return reply;
        });
        std::unique_ptr<ScsiCommand> command = c.make();
        EXPECT_TRUE((*command)(sep.device));
        const std::vector<Sent> sent = sep.node->Commands();
        ASSERT_FALSE(sent.empty());
        // Only the first command is compared, since some commands send more: a switch
        // configuration write is followed by TEST UNIT READY.
        EXPECT_EQ(Hex(sent[0].cdb), c.cdb);
        EXPECT_EQ(sent[0].direction, c.direction);
        EXPECT_EQ(sent[0].transferLength, c.length);
    }
}

// Builds a page of 48 fixed bytes followed by 4 bytes for each type header. The enclosure
// descriptor starts at byte 8 and its length byte counts what follows byte 11: 12 + 36 = 48. The
// revision fills the last four of these bytes and has no terminator.
std::vector<std::uint8_t> ConfigurationPage(const char revision[4], std::vector<std::uint8_t> headers = {})
{
    std::vector<std::uint8_t> page(48, 0);
    page[0] = 0x01;
    Sim::PutBE(page.data(), 4, 0x00000007, 4);
    page[10] = static_cast<std::uint8_t>(headers.size() / 4);
    page[11] = 36;  // enclosure descriptor length
    std::memcpy(page.data() + 44, revision, 4);
    Sim::AppendBytes(page, headers);
    // Written last because it depends on the headers just appended. The length leaves out the
    // first four bytes, so a page without headers holds 48 - 4 = 44.
    Sim::PutBE(page.data(), 2, page.size() - 4, 2);
    return page;
}

TEST(EnclosurePages, ConfigurationPageAndItsRevision)
{
    struct Case {
        const char* revision;
        // The text expected from the revision: a leading letter is dropped, so "v102" gives "102",
        // and a revision without digits gives an empty text.
        const char* text;
    } const cases[] = {{"1.20", "1.20"}, {"v102", "102"}, {"ABCD", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.revision);
        SgTarget<Sim::Enclosure> sep;
        sep.target->SetDiagnosticPage(0x01, ConfigurationPage(c.revision));
        ENCLOSURE_CONFIGURATION_DIAGNOSTIC_PAGE_DATA page{};
        ReadEnclosureConfigurationDiagnosticPage read(page);
        ASSERT_TRUE(read(sep.device));
        EXPECT_EQ(std::uint16_t{page.wPageLength}, 44);
        EXPECT_EQ(std::uint32_t{page.dwGenerationCode}, 7u);
        EXPECT_EQ(read.getSEPRevisionLevel(), c.text);
    }
}

// The element descriptor page: for each type, its overall descriptor text
// and one text per element.
struct TypeDescriptors {
    // Goes into the type header as it stands and is not derived from elementTexts, so the two must
    // agree for a well-formed page.
    std::uint8_t elements;
    std::string overall;
    std::vector<std::string> elementTexts;  // all of one length
};

// Fills both pages from one list, because the descriptor page cannot be read alone: it holds only
// a run of texts, and the element counts in the configuration page tell which type each belongs
// to. For each type the overall descriptor comes first, then one per element, even where the text
// is empty.
void BuildPages(const std::vector<TypeDescriptors>& types, std::vector<std::uint8_t>& configuration,
                std::vector<std::uint8_t>& descriptors)
{
    std::vector<std::uint8_t> headers;
    descriptors.assign(8, 0);
    descriptors[0] = 0x07;
    // Each descriptor is a four-byte header with the text length in its last byte, then the text
    // without a terminator. An empty text still takes its four bytes, which keeps the walk in
    // step. One length byte limits a text to 255 characters.
    auto append = [&descriptors](const std::string& text) {
        descriptors.insert(descriptors.end(), {0, 0, 0, static_cast<std::uint8_t>(text.size())});
        descriptors.insert(descriptors.end(), text.begin(), text.end());
    };
    for (const TypeDescriptors& type : types) {
        headers.insert(headers.end(), {0x01, type.elements, 0x00, 0x00});
        append(type.overall);
        for (const std::string& text : type.elementTexts) {
            append(text);
        }
    }
    // Set after the loop, when the size is final, high byte first and without the first four bytes
    // of the page.
    descriptors[2] = static_cast<std::uint8_t>((descriptors.size() - 4) >> 8);
    descriptors[3] = static_cast<std::uint8_t>(descriptors.size() - 4);
    configuration = ConfigurationPage("0001", headers);
}

// A type's position in the list decides how its descriptors are used, so the empty entries are
// needed to bring the later types to their places. Type 0 has texts that look like revisions and
// must still stay empty.
TEST(EnclosurePages, VersionsFromTheElementDescriptors)
{
    const std::vector<TypeDescriptors> types = {
        {2, "", {"1.00", "1.01"}},        // 0: a type without revisions
        {0, "", {}},                      // 1
        {0, "", {}},                      // 2
        {2, "1.05", {"9.99", "9.98"}},    // 3: the overall descriptor speaks for all
        {3, "", {"2.00", "ABCD", "2.10"}},  // 4: one revision per element, empty ones skipped
        {1, "", {""}},                    // 5: nothing to read
        {0, "", {}},                      // 6: takes the text of type 12
        {0, "", {}},      {0, "", {}}, {0, "", {}}, {0, "", {}}, {0, "", {}},
        {1, "", {"3.3x"}},                // 12
    };
    std::vector<std::uint8_t> configurationBytes;
    std::vector<std::uint8_t> descriptorBytes;
    BuildPages(types, configurationBytes, descriptorBytes);
    SgTarget<Sim::Enclosure> sep;
    sep.target->SetDiagnosticPage(0x01, configurationBytes);
    sep.target->SetDiagnosticPage(0x07, descriptorBytes);

    ENCLOSURE_CONFIGURATION_DIAGNOSTIC_PAGE_DATA configuration{};
    ReadEnclosureConfigurationDiagnosticPage readConfiguration(configuration);
    ASSERT_TRUE(readConfiguration(sep.device));
    ELEMENT_DESCRIPTOR_DIAGNOSTIC_PAGE elements{};
    ReadEnclosureSubcomponentVersions2 versions(elements);
    ASSERT_TRUE(versions(sep.device));
    // The parse needs both pages in memory, so it comes after the two reads, and it takes the
    // configuration page as its argument.
    ASSERT_TRUE(versions.getEnclosureSubcomponentVersions(configuration));
    // The result has 22 places although the pages describe 13 types; whatever is not set below has
    // to be empty. The numbers in the texts count accepted revisions and not elements: in type 4
    // "ABCD" is skipped and the third element becomes "(2) 2.10".
    std::vector<std::string> expected(22);
    expected[3] = "(1) 1.05";
    expected[4] = "(1) 2.00, (2) 2.10";
    expected[6] = "(1) 3.3";
    expected[12] = "(1) 3.3";
    EXPECT_EQ(std::vector<std::string>(versions.versions.begin(), versions.versions.end()), expected);

    // Parsing again gives the same texts, not longer ones.
    ASSERT_TRUE(versions.getEnclosureSubcomponentVersions(configuration));
    EXPECT_EQ(versions.versions[4], "(1) 2.00, (2) 2.10");
}

TEST(EnclosurePages, TheWalkStaysInsideBothPages)
{
    // Only the headers the enclosure counts are read: type 4 lies beyond.
    std::vector<std::uint8_t> configurationBytes;
    std::vector<std::uint8_t> descriptorBytes;
    BuildPages({{0, "", {}}, {0, "", {}}, {0, "", {}}, {0, "", {}}, {1, "", {"4.00"}}}, configurationBytes,
               descriptorBytes);
    // The page still holds five headers and the text "4.00", but its count now says four. A walk
    // guided by the bytes present and not by the count would fill versions[4].
    configurationBytes[10] = 4;
    ENCLOSURE_CONFIGURATION_DIAGNOSTIC_PAGE_DATA configuration{};
    ELEMENT_DESCRIPTOR_DIAGNOSTIC_PAGE elements{};
    // Copied into the structures without a device, so the altered pages reach the parser exactly
    // as built here.
    std::memcpy(&configuration, configurationBytes.data(), configurationBytes.size());
    std::memcpy(&elements, descriptorBytes.data(), descriptorBytes.size());
    ReadEnclosureSubcomponentVersions2 versions(elements);
    EXPECT_TRUE(versions.getEnclosureSubcomponentVersions(configuration));
    EXPECT_EQ(versions.versions[4], "");

    // Element descriptors that claim to run past the page: the revisions
    // inside are read, nothing beyond.
    auto* page = reinterpret_cast<std::uint8_t*>(&elements);
    std::memset(page + 8, 0, 1024);
    std::uint8_t* header = reinterpret_cast<std::uint8_t*>(&configuration) + 48;
    std::memset(header, 0, 16);
    // Header 3 now claims 255 elements, far more than the descriptor page has room for.
    header[3 * 4 + 1] = 255;
    configuration.bData[2] = 4;  // page byte 10: four headers
    page[8 + 4 + 3] = 251;        // type 0's first element: 255 bytes each
    // Places headers at 12, 267, 522 and 777, each with 4 + 251 = 255 bytes. The last ends at
    // 1032, exactly where the page ends, so the walk has to stop there although most of the 255
    // elements are still to come.
    for (std::size_t position = 8 + 4; position + 8 < 1032; position += 255) {
        page[position + 3] = 251;
    }
    // These are the last four bytes of the page. No terminator follows them, so a parser that
    // searched for one would read past the structure.
    std::memcpy(page + 1028, "7.77", 4);
    EXPECT_TRUE(versions.getEnclosureSubcomponentVersions(configuration));
}

// Builds the 164-byte answer: a length of 0x00A0, which is 164 - 4 = 160, then records of eight
// bytes from byte 4 on, with room for 20. Unused records stay zero and so lack the 0x10 that marks
// a subcomponent. In a record, byte 2 is the type and bytes 4 to 7 are the version text.
std::vector<std::uint8_t> Manufacturing(std::vector<std::vector<std::uint8_t>> records)
{
    std::vector<std::uint8_t> data(164, 0);
    Sim::PutBE(data.data(), 2, 0x00A0, 2);
    for (std::size_t i = 0; i < records.size(); ++i) {
        std::copy(records[i].begin(), records[i].end(), data.begin() + 4 + 8 * i);
    }
    return data;
}

TEST(EnclosureVendorBuffersTest, SubcomponentVersionsByType)
{
    SgTarget<Sim::Enclosure> sep;
    sep.target->SetReadBuffer(0x01, 0xD0,
                              Manufacturing({{0x10, 0, 0, 0, '1', '.', '0', '2'},
                                             {0x10, 0, 6, 0, '0', '.', '5', ' '},
                                             {0x11, 0, 0, 0, '9', '.', '9', '9'},   // not a subcomponent
                                             {0x10, 0, 7, 0, '7', '.', '7', '7'},   // no such type
                                             {0x10, 0, 0, 0, 'N', '/', 'A', ' '},   // no version
                                             {0x10, 0, 0, 0, 'v', '2', '.', '0'}}));
    MANUFACTURING_DIAGNOSTIC_INQUIRY_ID_PARAMETER_DATA data{};
    ReadEnclosureSubcomponentVersions read(data);
    ASSERT_TRUE(read(sep.device));
    EXPECT_EQ(std::uint16_t{data.wLength}, 0x00A0);
    ASSERT_TRUE(read.getEnclosureSubcomponentVersions());
    // Built from the first and the last record. The "N/A " between them takes no number, and the
    // leading "v" and trailing spaces are dropped.
    EXPECT_EQ(read.versions[0], "(1) 1.02, (2) 2.0");
    EXPECT_EQ(read.versions[6], "(1) 0.5");
    for (int type = 1; type < 6; ++type) {
        EXPECT_EQ(read.versions[type], "");
    }
}

// The revision arrives as 00 00 00 B2 at byte 20. Without the conversion a little-endian host
// would see 0xB2000000.
TEST(EnclosureVendorBuffersTest, ExpanderRevisionIsConverted)
{
    SgTarget<Sim::Enclosure> sep;
    std::vector<std::uint8_t> data(24, 0);
    data[12] = 0x11;
    Sim::PutBE(data.data(), 20, 0x000000B2, 4);
    sep.target->SetReadBuffer(0x01, 0xD0, data);
    MANUFACTURING_DIAGNOSTIC_INQUIRY_ID asic{};
    ReadExpanderAsicRevision read(asic);
    ASSERT_TRUE(read(sep.device));
    EXPECT_EQ(asic.bDescriptorId, 0x11);
    EXPECT_EQ(std::uint32_t{asic.dwRevision}, 0xB2u);
}

// Sends the same command twice, because converting the caller's page in place would go unnoticed
// with one send: the second would swap 01 02 back to 02 01, and the caller's field would be left
// changed after the first. The byte at 18 must pass unswapped.
TEST(SwitchConfigurationTest, WritesTheCallersPageInDeviceOrderAtEverySend)
{
    SgTarget<Sim::Enclosure> sep;
    SWITCH_CONFIGURATION_PAGE page{};
    page.wField2 = 0x0102;
    page.wField16 = 0x0304;
    page.bBytes18[0] = 0xAA;
    WriteSwitchConfiguration write(page);
    ASSERT_TRUE(write(sep.device));
    ASSERT_TRUE(write(sep.device));
    const std::vector<Sent> sent = sep.target->Commands();
    // Write, TEST UNIT READY, write, TEST UNIT READY.
    ASSERT_EQ(sent.size(), 4u);
    for (std::size_t i : {0u, 2u}) {
        EXPECT_EQ(Hex(sent[i].dataOut, 2, 2), "01 02");
        EXPECT_EQ(Hex(sent[i].dataOut, 16, 3), "03 04 AA");
    }
    EXPECT_EQ(std::uint16_t{page.wField2}, 0x0102);
}

TEST(SwitchConfigurationTest, WriteWaitsForTheUnitButDoesNotFailOnIt)
{
    SgResponder sep([](const Sent& command) {
        // Opcode 00 is TEST UNIT READY, answered here as not ready, becoming ready, each time; the
        // write itself gets a good reply.
        return command.cdb[0] == 0x00 ? Sim::CheckCondition(Sim::FixedSense(0x02, 0x04, 0x01)) : Sim::ScsiReply{};
    });
    SWITCH_CONFIGURATION_PAGE page{};
    WriteSwitchConfiguration write(page);
    EXPECT_TRUE(write(sep.device));
    EXPECT_EQ(sep.Cdbs().size(), 1u + WriteSwitchConfiguration::READY_ATTEMPTS);
    // The waits lie between the attempts, hence one fewer than there are attempts: none follows
    // the last. The write has already been taken, so running out of attempts still counts as
    // success.
    EXPECT_EQ(sep.sim.Sleeps(), std::vector<std::uint32_t>(WriteSwitchConfiguration::READY_ATTEMPTS - 1, 2000));
}

TEST(SwitchConfigurationTest, ReadConvertsItsFields)
{
    SgTarget<Sim::Enclosure> sep;
    std::vector<std::uint8_t> data(352, 0);
    data[2] = 0x01;
    data[3] = 0x02;
    data[16] = 0x03;
    data[17] = 0x04;
    sep.target->SetReadBuffer(0x01, 0x01, data);
    SWITCH_CONFIGURATION_PAGE page{};
    ReadSwitchConfiguration read(page);
    ASSERT_TRUE(read(sep.device));
    EXPECT_EQ(std::uint16_t{page.wField2}, 0x0102);
    EXPECT_EQ(std::uint16_t{page.wField16}, 0x0304);
}

// --- Enclosure firmware download -------------------------------------------

std::vector<std::uint8_t> Image(std::size_t size)
{
    // The block number i / 256 is added because i * 13 alone repeats every 256 bytes, and chunks
    // of 4096 would then look alike. With it byte 0 is 0 and byte 4096 is 16, so a chunk sent
    // twice or in the wrong order changes the image.
    std::vector<std::uint8_t> image(size);
    for (std::size_t i = 0; i < size; ++i) {
        image[i] = static_cast<std::uint8_t>(i * 13 + i / 256);
    }
    return image;
}

TEST(FlashSESFirmwareTest, RawChunksWithOffsetsAndPauses)
{
    // A piece is the WRITE BUFFER mode, the offset and the length. The two modes with offsets cut
    // the image at 4096 bytes, 10000 becoming 4096 + 4096 + 1808; the other two send it whole,
    // even at 10000. The deferred download pauses after all three chunks, the activating one only
    // between its chunks.
    struct Case {
        FlashSESFirmware::EnFlashType mode;
        std::size_t size;
        std::vector<Piece> pieces;
        std::size_t pauses;
    } const cases[] = {
        {FlashSESFirmware::DOWNLOAD_OFFSETS_SAVE_AND_DEFER, 3 * 4096, {{0x0E, 0, 4096}, {0x0E, 4096, 4096}, {0x0E, 8192, 4096}}, 3},
        {FlashSESFirmware::DOWNLOAD_OFFSETS_SAVE_AND_ACTIVATE, 10000, {{0x07, 0, 4096}, {0x07, 4096, 4096}, {0x07, 8192, 1808}}, 2},
        {FlashSESFirmware::VENDOR_SPECIFIC, 100, {{0x01, 0, 100}}, 0},
        {FlashSESFirmware::DOWNLOAD_SAVE_AND_ACTIVATE, 10000, {{0x05, 0, 10000}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        SgTarget<Sim::Enclosure> sep;
        std::vector<std::uint8_t> image = Image(c.size);
        FlashSESFirmware flash(c.mode, image.data(), static_cast<std::uint32_t>(image.size()), 4096, 0);
        EXPECT_TRUE(flash(sep.device));
        EXPECT_EQ(Pieces(sep.target->WriteBuffer()), c.pieces);
        EXPECT_EQ(sep.target->WriteBuffer().Image(), image);
        EXPECT_EQ(sep.sim.Sleeps(), std::vector<std::uint32_t>(c.pauses, 50));
    }
    // The mutex was released after every chunk.
    FlashSESFirmware::lock();
    FlashSESFirmware::unlock();
}

// Mode 0F activates an image stored earlier, so a null image of length 0 is valid here and the
// command must go out without a data phase.
TEST(FlashSESFirmwareTest, ActivationSendsNoData)
{
    SgTarget<Sim::Enclosure> sep;
    FlashSESFirmware activate(FlashSESFirmware::ACTIVATE_DEFERRED, nullptr, 0, 4096, 0);
    EXPECT_TRUE(activate(sep.device));
    ASSERT_EQ(sep.target->Commands().size(), 1u);
    EXPECT_EQ(Hex(sep.target->Commands()[0].cdb), "3B 0F 00 00 00 00 00 00 00 00");
    EXPECT_EQ(sep.target->Commands()[0].direction, DataDirection::None);
}

TEST(FlashSESFirmwareTest, UnitAttentionIsRetriedTenTimes)
{
    Sim::LogCapture log(1);
    SgTarget<Sim::Enclosure> sep;
    std::vector<std::uint8_t> sense = Sim::FixedSense(0x06, 0x29, 0x00);
    // Bytes 3 to 6 of fixed sense data are the information field, high byte first. With 0x12 and
    // 0x34 at its ends it reads 0x12000034, which shows that all four bytes are taken and in which
    // order.
    sense[3] = 0x12;
    sense[6] = 0x34;
    // One first send and ten retries use up all eleven replies. A twelfth send would find none
    // queued, succeed, and so break the expected failure.
    for (int i = 0; i < 11; ++i) {
        sep.target->QueueReply(Sim::CheckCondition(sense));
    }
    std::vector<std::uint8_t> image = Image(4096);
    FlashSESFirmware flash(FlashSESFirmware::DOWNLOAD_SAVE_AND_ACTIVATE, image.data(), 4096, 4096, 0);
    EXPECT_FALSE(flash(sep.device));
    EXPECT_EQ(sep.target->Commands().size(), 11u);
    EXPECT_EQ(flash.addtionalStatus(), 0x12000034u);
    EXPECT_EQ(flash.bSenseKey(), 0x06);
    EXPECT_TRUE(sep.sim.Sleeps().empty());
    std::vector<std::string> retries;
    for (const std::string& line : log.Lines()) {
        if (line.find("Unit Attention") == 0) {
            retries.push_back(line);
        }
    }
    // Eleven lines for ten retries: the unit attention that ends the attempts is logged too.
    ASSERT_EQ(retries.size(), 11u);
    EXPECT_EQ(retries[0].substr(0, 32), "Unit Attention 1 Retrying Comman");

    // Ten unit attentions, then the device takes it.
    SgTarget<Sim::Enclosure> again;
    for (int i = 0; i < 10; ++i) {
        again.target->QueueReply(Sim::CheckCondition(sense));
    }
    FlashSESFirmware retried(FlashSESFirmware::DOWNLOAD_SAVE_AND_ACTIVATE, image.data(), 4096, 4096, 0);
    EXPECT_TRUE(retried(again.device));
    // The sense key of the earlier attempts must not remain once a retry has succeeded.
    EXPECT_EQ(retried.bSenseKey(), 0);
    EXPECT_EQ(Pieces(again.target->WriteBuffer()).size(), 1u);
}

TEST(FlashSESFirmwareTest, TaskSetFullIsRetriedAfterAPause)
{
    SgTarget<Sim::Enclosure> sep;
    Sim::ScsiReply full;
    // Status 0x28 is TASK SET FULL. Unlike a unit attention, which is retried at once, each one
    // costs a pause of 50 before the same piece is sent again.
    full.status = 0x28;
    sep.target->QueueReply(full);
    sep.target->QueueReply(full);
    std::vector<std::uint8_t> image = Image(512);
    FlashSESFirmware flash(FlashSESFirmware::DOWNLOAD_SAVE_AND_ACTIVATE, image.data(), 512, 4096, 0);
    EXPECT_TRUE(flash(sep.device));
    EXPECT_EQ(sep.target->Commands().size(), 3u);
    EXPECT_EQ(sep.sim.Sleeps(), (std::vector<std::uint32_t>{50, 50}));
}

TEST(FlashSESFirmwareTest, AFailedChunkEndsTheDownload)
{
    SgTarget<Sim::Enclosure> sep;
    std::vector<std::uint8_t> image = Image(3 * 4096);
    int sends = 0;
    // Passes the commands on to the enclosure except the second, which fails without reaching it.
    // The enclosure therefore holds the first chunk only, and the count of 2 shows that the third
    // was never tried.
    SgResponder failing([&sends, target = sep.target](const Sent& command) {
        return ++sends == 2 ? Sim::CheckCondition(Sim::FixedSense(0x05, 0x26, 0x00)) : target->Execute(command);
    });
    FlashSESFirmware flash(FlashSESFirmware::DOWNLOAD_OFFSETS_SAVE_AND_DEFER, image.data(), 3 * 4096, 4096, 0);
    EXPECT_FALSE(flash(failing.device));
    EXPECT_EQ(sends, 2);
    EXPECT_EQ(flash.bASC(), 0x26);
    EXPECT_EQ(Pieces(sep.target->WriteBuffer()), (std::vector<Piece>{{0x0E, 0, 4096}}));
}

// Makes an S1 record with the byte count as two hex digits and two characters for each byte, so it
// is 4 + 2 * bytes long: 40 characters for 18 bytes. Counts up to 255 fit the two digits. The
// content is only a fill character, without a computed checksum.
std::string Record(std::size_t bytes, char fill)
{
    char count[3];
    std::snprintf(count, sizeof count, "%02X", static_cast<unsigned>(bytes));
    return std::string("S1") + count + std::string(2 * bytes, fill);
}

TEST(FlashSESFirmwareTest, SRecordImagesGoInPiecesOfWholeRecords)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<Piece> pieces;
    };
    // The leading line end moves the first piece to offset 2. A piece closes with the record that
    // takes it past 11263 characters: 244 records make 11224, the 245th makes 11270. The remaining
    // 55 form the second piece.
    std::string many = "\r\n";
    for (int i = 0; i < 300; ++i) {
        many += Record(20, 'A') + "\r\n";  // 46 characters with the line end
    }
    const Case cases[] = {
        {"two records", Record(18, '0') + "\r\n" + Record(18, '1') + "\r\n", {{0x07, 0, 84}}},
        {"no line ends", Record(18, '0') + Record(1, '2'), {{0x07, 0, 46}}},
        // Up to two leading line ends are skipped; pieces close past 11263.
        {"many records", many, {{0x07, 2, 245 * 46}, {0x07, 2 + 245 * 46, 55 * 46}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SgTarget<Sim::Enclosure> sep;
        std::vector<std::uint8_t> text(c.text.begin(), c.text.end());
        FlashSESFirmware flash(FlashSESFirmware::SRECORD_OFFSETS_SAVE_AND_ACTIVATE, text.data(),
                               static_cast<std::uint32_t>(text.size()), 4096, 0);
        EXPECT_TRUE(flash(sep.device));
        EXPECT_EQ(Pieces(sep.target->WriteBuffer()), c.pieces);
        // S-record pieces are sent without pauses, and the chunk size of 4096 does not split them.
        EXPECT_TRUE(sep.sim.Sleeps().empty());
    }
}

TEST(FlashSESFirmwareTest, TextThatIsNotSRecordsIsRefused)
{
    struct Case {
        const char* name;
        std::string text;
        // The number of pieces that go out before the refusal. Records are checked while a piece
        // is gathered, so a fault in the first piece sends nothing, not even the whole records
        // before it.
        std::size_t sent;
    } const cases[] = {
        {"first record", "X1" + Record(18, '0').substr(2), 0},
        {"bad count", "S1G0\r\n", 0},
        {"record past the end", Record(18, '0') + "\r\n" + Record(18, '1').substr(0, 30), 0},
        {"junk after a whole piece", std::string(), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.text;
        // An empty text stands for the long case, built here: the first 245 records fill a piece
        // that is sent, and the garbage is met only while the second is gathered.
        if (text.empty()) {
            for (int i = 0; i < 300; ++i) {
                text += Record(20, 'A') + "\r\n";
            }
            text += "garbage";
        }
        SgTarget<Sim::Enclosure> sep;
        std::vector<std::uint8_t> bytes(text.begin(), text.end());
        FlashSESFirmware flash(FlashSESFirmware::SRECORD_OFFSETS_SAVE_AND_DEFER, bytes.data(),
                               static_cast<std::uint32_t>(bytes.size()), 4096, 0);
        EXPECT_FALSE(flash(sep.device));
        // The refusal comes from the command itself, so this status is expected even where one
        // piece was already accepted.
        EXPECT_EQ(flash.i32LowLevelStatus(), ScsiCommand::REQUEST_REFUSED);
        EXPECT_EQ(sep.target->Commands().size(), c.sent);
    }
}

// 0x02 matches no download type the command handles. With a chunk size of 0 a download in chunks
// could never advance, so it has to be refused before the first send.
TEST(FlashSESFirmwareTest, UnknownTypesAndChunkSizeZeroSendNothing)
{
    std::vector<std::uint8_t> image = Image(100);
    SgTarget<Sim::Enclosure> sep;
    FlashSESFirmware unknown(static_cast<FlashSESFirmware::EnFlashType>(0x02), image.data(), 100, 4096, 0);
    EXPECT_FALSE(unknown(sep.device));
    FlashSESFirmware noChunk(FlashSESFirmware::DOWNLOAD_OFFSETS_SAVE_AND_DEFER, image.data(), 100, 0, 0);
    EXPECT_FALSE(noChunk(sep.device));
    EXPECT_TRUE(sep.target->Commands().empty());
}

}  // namespace

}  // namespace EnclosureCommandTest
