#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/containers/SharedPtr.h"
#include "common/time/Time.h"
#include "core/tree/Device.h"

// Builds one firmware-update package in memory: a 204-byte fixed part
// (header, status block, request block), the 40-byte instruction records
// the controller's update engine runs against the drive, and the drive
// image; four CRC-32 values guard it. Every number is little-endian. The
// device-specific parts (identity texts, update engine, closing
// instructions) come from the virtual members; this class builds the
// generic package (REQUEST SENSE, the WRITE BUFFER pieces, the activation of
// the deferred modes).
class Zelmar {
public:
    class InstructionInterface;
    class ScsiInstruction;
    class CtrlInstruction;
    class RequestSenseInstruction;
    class TestUnitReadyInstruction;
    class StartStopUnitInstruction;
    class WriteBufferInstruction;
    class CtrlSleepInstruction;
    class CtrlBusDeviceResetInstruction;

    static constexpr std::uint32_t SIGNATURE = 0x436C4272;
    static constexpr std::uint32_t HEADER_SIZE = 48;
    static constexpr std::uint32_t STATUS_OFFSET = 48;
    static constexpr std::uint32_t STATUS_SIZE = 44;
    static constexpr std::uint32_t REQUEST_OFFSET = 92;
    static constexpr std::uint32_t REQUEST_SIZE = 112;
    static constexpr std::uint32_t FIXED_SIZE = 204;
    static constexpr std::uint32_t INSTRUCTION_SIZE = 40;
    // WRITE BUFFER offsets and lengths are 24-bit fields.
    static constexpr std::uint64_t MAXIMUM_IMAGE_SIZE = 0xFFFFFF;

    Zelmar();
    virtual ~Zelmar();
    Zelmar(Zelmar const&) = delete;
    Zelmar& operator=(Zelmar const&) = delete;

    // Builds a new package for `device` (discarding any earlier one) from
    // `imageSize` bytes at `image` (or none: null and 0), the WRITE BUFFER
    // `mode` of its pieces (5 and 10 send the whole image in one piece; 13
    // and 14 end with the 0Fh activation, its parameter flags raised by 60h
    // and 10h set in the request flags when `activate`), the `chunkSize` of
    // a piece, and the date and time of building `when`. False, with no
    // package (size 0), when it cannot be built: an image with a null
    // pointer, of MAXIMUM_IMAGE_SIZE bytes or more, or a chunk size of 0
    // in a mode that cuts the image into pieces.
    virtual bool build(Common::shared_ptr<Core::Device> device, std::uint8_t const* image, std::uint64_t imageSize,
                       int mode, bool activate, std::uint64_t chunkSize, Common::time const& when);

    // The package bytes and their count; valid until the next build, clear
    // or destruction. Null and 0 without a package.
    std::uint8_t const* get() const;
    std::int32_t size() const;

    // The package as text (see the static form).
    std::string dump() const;
    // A package (recognised by its signature), or the 156-byte deferred-update
    // status (a status block, then a request block), as text: summary lines,
    // each block's bytes, each instruction record's bytes. Reads nothing
    // beyond `length`: a buffer shorter than its blocks shows what it holds
    // and ends in "<TRUNCATED>".
    static std::string dump(std::uint8_t const* bytes, std::uint64_t length);
    // The bytes as a table of rows of 16, highest offset first, with the row
    // offset and the printable characters; "" for no bytes.
    static std::string dumpBuffer(std::uint8_t const* bytes, std::uint64_t length);

    // Appends an instruction; the builder owns it from now on.
    void addInstruction(std::unique_ptr<InstructionInterface> instruction);
    // Drops the package and every instruction; the device stays.
    void clear();
    // clear, then a zeroed fixed part.
    void reset();

    // The text of the device's attribute `name`, or "" when it has none.
    std::string getNonEmptyAttr(std::string const& name) const;

    // The text into a field of `width` bytes: all `fill`, then the text's
    // first min(length, width) characters at the start (at the end with
    // `rightAligned`).
    static void copyData(std::uint8_t* field, std::string const& text, std::size_t width, std::uint8_t fill,
                         bool rightAligned);

    // The instructions, in execution order.
    std::vector<std::unique_ptr<InstructionInterface>> const& instructions() const { return m_instructions; }

protected:
    virtual void buildDDFFHeader();
    virtual void buildDDFFStatus();
    virtual void buildDDFFRequest(bool activate);
    // REQUEST SENSE, the WRITE BUFFER pieces, then for modes 13 and 14 the
    // activation; sets the data area's size.
    virtual void buildInstructions(std::uint8_t const* image, std::uint64_t imageSize, int mode, bool activate,
                                   std::uint64_t chunkSize);

    // The device's identity texts and update engine; "" here.
    virtual std::string getDeviceModel() const;
    virtual std::string getDeviceFirmwareVersion() const;
    virtual std::string getDeviceSerialNumber() const;
    virtual std::string getUpdateEngine() const;
    // The revision the package installs: the device's own here.
    virtual std::string getTargetFirmwareVersion() const;
    // "MIRTAPI " and the core module's four version numbers joined by points.
    virtual std::string getComponentName() const;

    Common::shared_ptr<Core::Device> const& device() const { return m_device; }

    std::uint32_t get32(std::uint32_t offset) const;
    void put32(std::uint32_t offset, std::uint32_t value);

private:
    void setRequestDateTime();
    void setFlashOptions(bool activate);
    void reallocForDataAndInstructions();
    void fillInstructions();
    void fillFirmwareImage(std::uint8_t const* image, std::uint64_t imageSize);
    void setCrcFields();

    Common::shared_ptr<Core::Device> m_device;
    std::vector<std::unique_ptr<InstructionInterface>> m_instructions;
    std::vector<std::uint8_t> m_buffer;
    std::uint32_t m_dataCursor = 0;
    std::uint32_t m_dataStart = 0;
    Common::time m_when{0};
};
