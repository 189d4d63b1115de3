#include "command/firmware/Zelmar.h"

#include <cstddef>
#include <cstring>

#include "command/firmware/ZelmarInstruction.h"
#include "command/structures/ControllerStructures.h"
#include "common/archive/Crc32.h"
#include "common/text/Conversion.h"
#include "core/MIRTMod.h"

namespace {

constexpr std::uint32_t HEADER = 0;
constexpr std::uint32_t STATUS = Zelmar::STATUS_OFFSET;
constexpr std::uint32_t REQUEST = Zelmar::REQUEST_OFFSET;

constexpr std::uint32_t headerField(std::size_t offset)
{
    return HEADER + static_cast<std::uint32_t>(offset);
}
constexpr std::uint32_t statusField(std::size_t offset)
{
    return STATUS + static_cast<std::uint32_t>(offset);
}
constexpr std::uint32_t requestField(std::size_t offset)
{
    return REQUEST + static_cast<std::uint32_t>(offset);
}

static_assert(sizeof(_ZELMAR_DDFF_FIXED) == Zelmar::FIXED_SIZE);
static_assert(offsetof(_ZELMAR_DDFF_FIXED, DDFFStatus) == Zelmar::STATUS_OFFSET);
static_assert(offsetof(_ZELMAR_DDFF_FIXED, DDFFRequest) == Zelmar::REQUEST_OFFSET);
static_assert(sizeof(_DDFF_SCSI_INST) == Zelmar::INSTRUCTION_SIZE && sizeof(_DDFF_CTRL_INST) == Zelmar::INSTRUCTION_SIZE);

// Flag bits of the request block.
constexpr std::uint32_t FLAG_DOWNGRADE = 0x2;
constexpr std::uint32_t FLAG_SAME_REVISION = 0x4;
constexpr std::uint32_t FLAG_ACTIVATE = 0x10;
// Added to the activating WRITE BUFFER's parameter flags when asked.
constexpr std::uint32_t ACTIVATE_PARAMETER_FLAGS = 0x60;

bool wholeImageMode(int mode)
{
    return mode == 5 || mode == 10;
}

// The revision ranks above the other: as numbers when both read as
// positive numbers, else byte by byte, a longer text above its prefix.
bool ranksAbove(std::string const& present, std::string const& target)
{
    float const presentNumber = Conversion::toNumber<float>(present);
    float const targetNumber = Conversion::toNumber<float>(target);
    if (presentNumber > 0 && targetNumber > 0) {
        return presentNumber > targetNumber;
    }
    std::size_t const common = std::min(present.size(), target.size());
    int const order = std::memcmp(present.data(), target.data(), common);
    return order != 0 ? order > 0 : present.size() > target.size();
}

} // namespace

Zelmar::Zelmar() = default;

Zelmar::~Zelmar()
{
    clear();
}

bool Zelmar::build(Common::shared_ptr<Core::Device> device, std::uint8_t const* image, std::uint64_t imageSize, int mode,
                   bool activate, std::uint64_t chunkSize, Common::time const& when)
{
    clear();
    bool const hasImage = imageSize != 0;
    if ((hasImage && image == nullptr) || imageSize >= MAXIMUM_IMAGE_SIZE + 1 ||
        (hasImage && chunkSize == 0 && !wholeImageMode(mode))) {
        return false;
    }
    reset();
    m_device = device;
    m_when = when;
    buildDDFFHeader();
    buildDDFFStatus();
    buildDDFFRequest(activate);
    buildInstructions(image, imageSize, mode, activate, chunkSize);
    reallocForDataAndInstructions();
    fillInstructions();
    fillFirmwareImage(image, imageSize);
    setCrcFields();
    return true;
}

std::uint8_t const* Zelmar::get() const
{
    return m_buffer.empty() ? nullptr : m_buffer.data();
}

std::int32_t Zelmar::size() const
{
    return static_cast<std::int32_t>(m_buffer.size());
}

std::string Zelmar::dump() const
{
    return dump(get(), m_buffer.size());
}

void Zelmar::addInstruction(std::unique_ptr<InstructionInterface> instruction)
{
    if (instruction) {
        m_instructions.push_back(std::move(instruction));
    }
}

void Zelmar::clear()
{
    m_dataCursor = 0;
    m_dataStart = 0;
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    m_instructions.clear();
}

void Zelmar::reset()
{
    clear();
    m_buffer.assign(FIXED_SIZE, 0);
}

std::string Zelmar::getNonEmptyAttr(std::string const& name) const
{
    return m_device && m_device->hasAttribute(name) ? m_device->getValueFor(name) : std::string();
}

void Zelmar::copyData(std::uint8_t* field, std::string const& text, std::size_t width, std::uint8_t fill,
                      bool rightAligned)
{
    if (field == nullptr || width == 0) {
        return;
    }
    std::memset(field, fill, width);
    std::size_t const count = std::min(text.size(), width);
    std::memcpy(field + (rightAligned ? width - count : 0), text.data(), count);
}

std::uint32_t Zelmar::get32(std::uint32_t offset) const
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = value << 8 | m_buffer[offset + static_cast<std::uint32_t>(i)];
    }
    return value;
}

void Zelmar::put32(std::uint32_t offset, std::uint32_t value)
{
    for (std::uint32_t i = 0; i < 4; ++i) {
        m_buffer[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

void Zelmar::buildDDFFHeader()
{
    put32(headerField(offsetof(_DDFF_HEADER, dwSignature)), SIGNATURE);
    put32(headerField(offsetof(_DDFF_HEADER, dwHeaderSize)), HEADER_SIZE);
    put32(headerField(offsetof(_DDFF_HEADER, dwStatusOffset)), STATUS_OFFSET);
    put32(headerField(offsetof(_DDFF_HEADER, dwStatusSize)), STATUS_SIZE);
    put32(headerField(offsetof(_DDFF_HEADER, dwRequestOffset)), REQUEST_OFFSET);
    put32(headerField(offsetof(_DDFF_HEADER, dwRequestSize)), REQUEST_SIZE);
}

void Zelmar::buildDDFFStatus()
{
    put32(statusField(offsetof(_DDFF_STATUS, dwFixedSize)), STATUS_SIZE);
    setRequestDateTime();
    put32(statusField(offsetof(_DDFF_STATUS, dwStatus)), 1);
    std::string const revision = getDeviceFirmwareVersion();
    std::memcpy(&m_buffer[statusField(offsetof(_DDFF_STATUS, sOldRomVersion))], revision.data(),
                std::min<std::size_t>(revision.size(), 4));
}

void Zelmar::setRequestDateTime()
{
    std::tm const& local = m_when.localTime();
    std::uint32_t const date = static_cast<std::uint32_t>(local.tm_mday & 0xFF) |
                               static_cast<std::uint32_t>((local.tm_mon + 1) & 0xFF) << 8 |
                               static_cast<std::uint32_t>((local.tm_year + 1900) & 0xFFFF) << 16;
    std::uint32_t const time = static_cast<std::uint32_t>(local.tm_sec & 0xFF) |
                               static_cast<std::uint32_t>(local.tm_min & 0xFF) << 8 |
                               static_cast<std::uint32_t>(local.tm_hour & 0xFF) << 16;
    put32(statusField(offsetof(_DDFF_STATUS, dwRequestDate)), date);
    put32(statusField(offsetof(_DDFF_STATUS, dwRequestTime)), time);
}

void Zelmar::buildDDFFRequest(bool activate)
{
    put32(requestField(offsetof(_DDFF_REQUEST, dwFixedSize)), REQUEST_SIZE);
    setFlashOptions(activate);
    auto field = [this](std::size_t offset) { return &m_buffer[requestField(offset)]; };
    copyData(field(offsetof(_DDFF_REQUEST, sComponentName)), getComponentName(), 32, ' ', false);
    copyData(field(offsetof(_DDFF_REQUEST, sComponentVersion)), getTargetFirmwareVersion(), 4, ' ', false);
    copyData(field(offsetof(_DDFF_REQUEST, sComponentROMVersion)), getTargetFirmwareVersion(), 4, ' ', false);
    copyData(field(offsetof(_DDFF_REQUEST, sMinimumEngineVersion)), getUpdateEngine(), 4, ' ', false);
    std::string const model = getDeviceModel();
    copyData(field(offsetof(_DDFF_REQUEST, sDeviceVendorId)), model, 8, ' ', false);
    if (model.size() > 8) {
        copyData(field(offsetof(_DDFF_REQUEST, sDeviceProductId)), model.substr(8), 16, ' ', false);
    }
    copyData(field(offsetof(_DDFF_REQUEST, sDeviceFWRevision)), getDeviceFirmwareVersion(), 4, ' ', false);
    copyData(field(offsetof(_DDFF_REQUEST, sDeviceSerialNumber)), getDeviceSerialNumber(), 20, 0x00, false);
    put32(requestField(offsetof(_DDFF_REQUEST, dwInstructionOff)), REQUEST_SIZE);
    put32(requestField(offsetof(_DDFF_REQUEST, dwInstructionSize)), INSTRUCTION_SIZE);
}

void Zelmar::setFlashOptions(bool activate)
{
    std::string const present = getDeviceFirmwareVersion();
    std::string const target = getTargetFirmwareVersion();
    std::uint32_t flags = 0;
    if (present == target) {
        flags |= FLAG_SAME_REVISION;
    } else if (ranksAbove(present, target)) {
        flags |= FLAG_DOWNGRADE;
    }
    if (activate) {
        flags |= FLAG_ACTIVATE;
    }
    put32(requestField(offsetof(_DDFF_REQUEST, dwFlags)), flags);
}

void Zelmar::buildInstructions(std::uint8_t const*, std::uint64_t imageSize, int mode, bool activate,
                               std::uint64_t chunkSize)
{
    auto requestSense = std::make_unique<RequestSenseInstruction>(0, false);
    m_dataStart = requestSense->dataLength();
    m_dataCursor = m_dataStart;
    addInstruction(std::move(requestSense));

    std::uint32_t remaining = static_cast<std::uint32_t>(imageSize);
    std::uint32_t offset = 0;
    std::uint32_t chunk = static_cast<std::uint32_t>(chunkSize);
    std::uint8_t const modeByte = static_cast<std::uint8_t>(mode);
    while (remaining != 0) {
        if (wholeImageMode(mode)) {
            chunk = static_cast<std::uint32_t>(imageSize);
        }
        auto piece = std::make_unique<WriteBufferInstruction>(modeByte, chunk, offset, remaining);
        piece->setDataLength(chunk);
        piece->setDataOffset(m_dataCursor);
        m_dataCursor += chunk;
        addInstruction(std::move(piece));
    }
    if (mode == 13 || mode == 14) {
        std::uint32_t none = 0;
        std::uint32_t noOffset = 0;
        std::uint32_t nothingLeft = 0;
        auto activation = std::make_unique<WriteBufferInstruction>(std::uint8_t(0x0F), none, noOffset, nothingLeft);
        if (activate) {
            activation->addParameterFlags(ACTIVATE_PARAMETER_FLAGS);
        }
        addInstruction(std::move(activation));
    }
    put32(headerField(offsetof(_DDFF_HEADER, dwDataSize)), m_dataCursor);
}

void Zelmar::reallocForDataAndInstructions()
{
    std::uint32_t const instructionSize = get32(requestField(offsetof(_DDFF_REQUEST, dwInstructionSize)));
    std::size_t const total = FIXED_SIZE + std::size_t(instructionSize) * m_instructions.size() +
                              get32(headerField(offsetof(_DDFF_HEADER, dwDataSize)));
    std::vector<std::uint8_t> grown(total, 0);
    std::memcpy(grown.data(), m_buffer.data(), FIXED_SIZE);
    m_buffer.swap(grown);
}

void Zelmar::fillInstructions()
{
    std::uint32_t const countField = requestField(offsetof(_DDFF_REQUEST, dwInstructionCount));
    std::uint32_t const sizeField = headerField(offsetof(_DDFF_HEADER, dwRequestSize));
    std::uint32_t const instructionSize = get32(requestField(offsetof(_DDFF_REQUEST, dwInstructionSize)));
    std::uint32_t const first = get32(headerField(offsetof(_DDFF_HEADER, dwRequestOffset))) +
                                get32(requestField(offsetof(_DDFF_REQUEST, dwInstructionOff)));
    put32(countField, 0);
    std::uint32_t index = 0;
    for (std::unique_ptr<InstructionInterface> const& instruction : m_instructions) {
        std::uint8_t const* const record = instruction->getInstruction();
        if (record != nullptr) {
            std::memcpy(&m_buffer[first + index * instructionSize], record, instruction->getInstructionSize());
        }
        put32(sizeField, get32(sizeField) + instructionSize);
        put32(countField, get32(countField) + 1);
        ++index;
    }
}

void Zelmar::fillFirmwareImage(std::uint8_t const* image, std::uint64_t imageSize)
{
    if (image == nullptr || imageSize == 0) {
        return;
    }
    std::uint32_t const dataOffset = get32(headerField(offsetof(_DDFF_HEADER, dwRequestOffset))) +
                                     get32(headerField(offsetof(_DDFF_HEADER, dwRequestSize)));
    put32(headerField(offsetof(_DDFF_HEADER, dwDataOffset)), dataOffset);
    std::memcpy(&m_buffer[dataOffset + m_dataStart], image, static_cast<std::size_t>(imageSize));
}

void Zelmar::setCrcFields()
{
    auto crcOf = [this](std::uint32_t offset, std::uint32_t length) {
        return Common::crc32(std::string_view(reinterpret_cast<char const*>(m_buffer.data()) + offset, length));
    };
    put32(headerField(offsetof(_DDFF_HEADER, dwStatusCRC)), crcOf(STATUS_OFFSET, STATUS_SIZE));
    put32(headerField(offsetof(_DDFF_HEADER, dwRequestCRC)),
          crcOf(REQUEST_OFFSET, get32(headerField(offsetof(_DDFF_HEADER, dwRequestSize)))));
    std::uint32_t const dataSize = get32(headerField(offsetof(_DDFF_HEADER, dwDataSize)));
    put32(headerField(offsetof(_DDFF_HEADER, dwDataCRC)),
          dataSize == 0 ? 0 : crcOf(get32(headerField(offsetof(_DDFF_HEADER, dwDataOffset))), dataSize));
    put32(headerField(offsetof(_DDFF_HEADER, dwCRC)), crcOf(12, HEADER_SIZE - 12));
}

std::string Zelmar::getDeviceModel() const
{
    return std::string();
}

std::string Zelmar::getDeviceFirmwareVersion() const
{
    return std::string();
}

std::string Zelmar::getDeviceSerialNumber() const
{
    return std::string();
}

std::string Zelmar::getUpdateEngine() const
{
    return std::string();
}

std::string Zelmar::getTargetFirmwareVersion() const
{
    return getDeviceFirmwareVersion();
}

std::string Zelmar::getComponentName() const
{
    using namespace Interface::MIRTMod;
    return "MIRTAPI " + std::to_string(std::uint8_t(VersionMajor())) + "." + std::to_string(std::uint8_t(VersionMinor())) +
           "." + std::to_string(std::uint8_t(VersionExternal())) + "." + std::to_string(std::uint8_t(VersionInternal()));
}
