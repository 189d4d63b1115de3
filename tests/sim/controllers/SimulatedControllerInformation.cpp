/*
 * Renders the information part of an array controller description, partly into an identify image
 * the caller owns and partly as complete answers set on the controller by key. The answers follow
 * one pattern: a zero-filled image of fixed size, the named fields at their offsets, then the
 * test's byte patches, so that a patch can override a field. PutBytes is the common patch writer
 * and clips at the image's end, while the expansion answer uses the growing variant instead.
 * FeaturePagesImage stands apart and builds a buffer from a list of pages without touching a
 * controller.
 */
#include "sim/controllers/SimulatedControllerInformation.h"

#include <algorithm>

#include "sim/controllers/SimulatedArrayController.h"
#include "sim/drivers/Bytes.h"

namespace Sim {

namespace {

constexpr std::size_t EXPANSION_ABILITY_SIZE = 512;
constexpr std::size_t SUBSYSTEM_INFORMATION_SIZE = 2048;
constexpr std::size_t CACHE_CONFIG_STATUS_SIZE = 512;
constexpr std::size_t CONTROLLER_PARAMETERS_SIZE = 512;
constexpr std::size_t MNP_STATUS_SIZE = 16;
constexpr std::size_t OUT_OF_BAND_SIZE = 256;
constexpr std::size_t FEATURE_PAGES_SIZE = 512;
constexpr std::size_t CACHE_RAM_INFO_SIZE = 512;
constexpr std::size_t ENCRYPTION_ANSWER_SIZE = 512;
constexpr std::size_t MANAGED_SED_ANSWER_SIZE = 64;

// The text's first `width` characters at `offset`; the rest stays as it is.
void PutCharacters(std::vector<std::uint8_t>& image, std::size_t offset, const std::string& text, std::size_t width)
{
    // The clamp guards the neighbouring field, not the image's end: the image must already reach
    // past the copied characters. An empty text changes nothing.
    std::copy_n(text.begin(), std::min(text.size(), width), image.begin() + static_cast<std::ptrdiff_t>(offset));
}

// A zero image of `size` bytes, its first bytes set, then the patches.
template <std::size_t N>
std::vector<std::uint8_t> Answer(std::size_t size, const std::array<std::uint8_t, N>& head, const BytePatches& patches = {})
{
    // The head is copied without a bounds check, so N must not exceed the size.
    std::vector<std::uint8_t> image(size, 0);
    std::copy(head.begin(), head.end(), image.begin());
    PutBytes(image, patches);
    return image;
}

void OrLE(std::vector<std::uint8_t>& image, std::size_t offset, std::uint32_t bits)
{
    // Bits that an earlier writer set in the word survive; this can add bits but not clear them.
    PutLE(image.data(), offset, GetLE(image.data(), offset, 4) | bits, 4);
}

}  // namespace

void PutBytes(std::vector<std::uint8_t>& image, const BytePatches& patches)
{
    for (const auto& [offset, bytes] : patches) {
        // Four bytes at offset 96 of a 98-byte image write two and drop two. An offset past the
        // end writes nothing, and where patches overlap the later one wins.
        for (std::size_t index = 0; index < bytes.size() && offset + index < image.size(); ++index) {
            image[offset + index] = bytes[index];
        }
    }
}

void PutControllerInformation(std::vector<std::uint8_t>& identify, const ArrayControllerDescription& description)
{
    // The fixed offsets reach up to byte 540, so the image needs at least 541 bytes on entry. Most
    // fields replace what is there, but the words at 184 and 268 and byte 126 are ORed, which
    // keeps flags written before this call.
    const ControllerInformation& info = description.information;
    PutCharacters(identify, 5, info.runningFirmware, 4);
    PutCharacters(identify, 9, info.flashFirmware, 4);
    identify[13] = info.hardwareRevision;
    PutCharacters(identify, 14, info.bootBlockRevision, 4);
    identify[40] = static_cast<std::uint8_t>(info.marketingRevision);
    PutLE(identify.data(), 45, info.maximumBlocks, 4);
    PutLE(identify.data(), 49, info.controllerClock, 4);
    PutLE(identify.data(), 190, info.firmwareBuildNumber, 2);
    PutCharacters(identify, 244, info.compileTimeStamp, 24);
    identify[290] = info.pcieGeneration;
    identify[291] = info.pcieWidth;
    PutCharacters(identify, 293, info.partNumber, 32);
    PutLE(identify.data(), 102, info.taskFlags, 2);
    OrLE(identify, 184, info.yetMoreFlags);
    if (info.totalStructureLength != 0) {  // else as a longer reply set it, or 0
        PutLE(identify.data(), 196, info.totalStructureLength, 4);
    }
    PutCharacters(identify, 200, info.vendorId, 8);
    PutCharacters(identify, 208, info.productId, 16);
    OrLE(identify, 268, info.evenMoreFlags);
    PutLE(identify.data(), 286, info.extraFlags, 4);
    identify[292] = info.controllerMode;
    PutLE(identify.data(), 527, info.rebootReasons, 4);
    identify[126] |= info.encryptionFeatures;
    identify[540] = info.managedSedModeStatus;
    // Stays last so that a patch can replace a field written above, the ORed ones included.
    PutBytes(identify, info.identifyBytes);
}

void AnswerControllerInformation(CissController& controller, const ArrayControllerDescription& description)
{
    const ControllerInformation& info = description.information;

    std::vector<std::uint8_t> expansion(EXPANSION_ABILITY_SIZE, 0);
    PutLE(expansion.data(), 0, info.expansionFlags, 4);
    PutLE(expansion.data(), 4, info.expansionMemorySize, 4);
    // This image may outgrow its 512 bytes: eight bytes patched at 512 give a 520-byte answer.
    PutBytesGrowing(expansion, description.diagnostics.expansionBytes);
    controller.SetAnswer(SENSE_EXPANSION_ABILITY_KEY, expansion);

    std::vector<std::uint8_t> subsystem(SUBSYSTEM_INFORMATION_SIZE, 0);
    PutLE(subsystem.data(), 1580, info.powerMilliwatts, 4);
    // The two revision texts lie back to back, 1224 to 1239 and 1240 to 1255, so the cut at 16
    // keeps the first from running into the second.
    std::copy_n(info.hbaFirmwareRevision.begin(), std::min<std::size_t>(info.hbaFirmwareRevision.size(), 16),
                subsystem.begin() + 1224);
    std::copy_n(info.hbaOptionRomRevision.begin(), std::min<std::size_t>(info.hbaOptionRomRevision.size(), 16),
                subsystem.begin() + 1240);
    PutPorts(subsystem, description.ports);
    // Comes after the ports, so that a patch has the last word over port bytes too.
    PutBytes(subsystem, info.subsystemBytes);
    controller.SetAnswer(SENSE_SUBSYSTEM_INFORMATION_KEY, subsystem);

    std::vector<std::uint8_t> cache(CACHE_CONFIG_STATUS_SIZE, 0);
    cache[210] = info.cacheBoardPresent;
    PutBytes(cache, info.cacheStatusBytes);
    controller.SetAnswer(SENSE_CACHE_CONFIG_STATUS_KEY, cache);

    std::vector<std::uint8_t> parameters(CONTROLLER_PARAMETERS_SIZE, 0);
    parameters[123] = info.nvramFlags;
    PutLE(parameters.data(), 224, info.cacheBypassLimit, 4);
    PutConnectorModes(parameters, description.ports);
    PutBytes(parameters, info.parameterBytes);
    controller.SetAnswer(SENSE_CONTROLLER_PARAMETERS_KEY, parameters);

    // The template argument is spelled out because N cannot be deduced from empty braces.
    controller.SetAnswer(SENSE_MNP_STATUS_KEY, Answer<0>(MNP_STATUS_SIZE, {}, info.mnpBytes));
    controller.SetAnswer(SENSE_OOB_MESSAGE_INTERFACE_KEY, Answer(OUT_OF_BAND_SIZE, info.outOfBandInterface));
    controller.SetAnswer(SENSE_I2C_INFO_KEY, Answer(OUT_OF_BAND_SIZE, info.i2cInformation));
    controller.SetAnswer(SENSE_MCTP_INFO_KEY, Answer(OUT_OF_BAND_SIZE, info.mctpInformation));

    std::vector<std::uint8_t> cacheRam(CACHE_RAM_INFO_SIZE, 0);
    PutLE(cacheRam.data(), 0, info.cacheRamValidLength, 2);
    PutBytes(cacheRam, info.cacheRamBytes);
    controller.SetAnswer(SENSE_CACHE_RAM_INFO_KEY, cacheRam);

    std::vector<std::uint8_t> boardPower(4, 0);
    PutLE(boardPower.data(), 0, info.totalBoardPower, 4);
    controller.SetAnswer(TOTAL_BOARD_POWER_KEY, boardPower);

    // The listed sub-pages get an answer even when the description has none for them, namely 512
    // zeros. A description entry under another number, such as 2, is not looked up and has no
    // effect.
    for (std::uint32_t subpage : {1u, 3u, 6u, 7u, 8u, 9u, 10u, 13u}) {
        const auto found = info.encryptionAnswers.find(subpage);
        controller.SetAnswer(EncryptionKey(subpage),
                             Answer<0>(ENCRYPTION_ANSWER_SIZE, {},
                                       found != info.encryptionAnswers.end() ? found->second : BytePatches{}));
    }
    // Works as the loop above, with 64-byte answers.
    for (std::uint32_t subcommand : {1u, 2u, 4u}) {
        const auto found = info.managedSedAnswers.find(subcommand);
        controller.SetAnswer(ManagedSEDKey(subcommand),
                             Answer<0>(MANAGED_SED_ANSWER_SIZE, {},
                                       found != info.managedSedAnswers.end() ? found->second : BytePatches{}));
    }
}

std::vector<std::uint8_t> FeaturePagesImage(const std::vector<FeaturePage>& pages, std::optional<std::uint16_t> totalLength)
{
    std::vector<std::uint8_t> image;
    image.resize(4, 0);
    for (const FeaturePage& page : pages) {
        // The reported length changes just the page's header; the body is still inserted whole. A
        // 10-byte body reported as 20 has 14h 00h in its header, yet the next page starts 14 bytes
        // after this one did.
        const std::uint16_t length = page.reportedLength.value_or(static_cast<std::uint16_t>(page.body.size()));
        image.push_back(page.page);
        image.push_back(page.subpage);
        image.push_back(static_cast<std::uint8_t>(length & 0xFF));
        image.push_back(static_cast<std::uint8_t>(length >> 8));
        image.insert(image.end(), page.body.begin(), page.body.end());
    }
    // Taken before the resize, which would make it 512 in every case. One page with a 12-byte body
    // gives 4 + 4 + 12 = 20.
    const std::size_t written = std::min(image.size(), FEATURE_PAGES_SIZE);
    // Pads with zeros or cuts at 512, if need be in the middle of a page.
    image.resize(FEATURE_PAGES_SIZE, 0);
    PutLE(image.data(), 2, totalLength.value_or(static_cast<std::uint16_t>(written)), 2);
    return image;
}

}  // namespace Sim
