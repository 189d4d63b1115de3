#pragma once

// The logical drive information read on a simulated controller: one array
// with logical drive 0 (a simulated disk behind the RAID driver), zero-filled
// answers to every command the read sends unless a test sets its own, and
// helpers that set one field of an answer by its byte offset.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "storage/SimulatedControllerTree.h"
#include "core/operations/OperationContext.h"
#include "sim/drivers/Bytes.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/logical/ReadLogicalDriveInfo.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"

namespace StorageTest {

namespace AC = Interface::StorageMod::ArrayController;
namespace PD = Interface::StorageMod::PhysicalDrive;

inline constexpr std::size_t CONFIG_SIZE = 1024;
inline constexpr std::size_t STATUS_SIZE = 3584;
inline constexpr std::size_t IDENTIFY_SIZE = 512;
inline constexpr std::size_t ERASE_SIZE = 1024;
inline constexpr std::size_t SURFACE_SIZE = 7168;
inline constexpr std::size_t CACHE_PAGE_SIZE = 512;

// An answer image with little-endian fields set by offset.
struct Image {
    explicit Image(std::size_t size) : bytes(size, 0) {}
    Image& put(std::size_t offset, std::uint64_t value, unsigned width = 1)
    {
        Sim::PutLE(bytes.data(), offset, value, width);
        return *this;
    }
    Image& text(std::size_t offset, std::string const& value)
    {
        std::copy(value.begin(), value.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
        return *this;
    }
    Bytes bytes;
};

// A status image whose unit status is `unitStatus`.
inline Image statusImage(std::uint8_t unitStatus = 0)
{
    return Image(STATUS_SIZE).put(0, unitStatus);
}

class LogicalDriveInfoBench : public SimulatedControllerTree {
protected:
    using Operation = Common::shared_ptr<Core::DeviceOperation>;

    LogicalDriveInfoBench()
    {
        for (auto const& [opcode, size] : std::map<std::uint8_t, std::size_t>{
                 {0x50, CONFIG_SIZE}, {0x12, STATUS_SIZE}, {0x10, IDENTIFY_SIZE}, {0xE5, ERASE_SIZE},
                 {0x70, SURFACE_SIZE}, {0xC1, CACHE_PAGE_SIZE}}) {
            bmic->SetReadData(opcode, Bytes(size, 0));
        }
        arrayDevice = array(0);
        ld = drive(arrayDevice, 0, 0);
    }

    static Sim::BmicKey key(std::uint8_t opcode, std::uint16_t number = 0) { return {opcode, 0, number}; }

    void answerConfig(Image const& image, std::uint16_t number = 0) { bmic->SetAnswer(key(0x50, number), image.bytes); }
    void answerStatus(Image const& image, std::uint16_t number = 0) { bmic->SetAnswer(key(0x12, number), image.bytes); }
    void answerIdentify(Image const& image, std::uint16_t number = 0) { bmic->SetAnswer(key(0x10, number), image.bytes); }
    void answerErase(Image const& image) { bmic->SetAnswer(key(0xE5), image.bytes); }
    void answerSurface(Image const& image) { bmic->SetAnswer(key(0x70), image.bytes); }
    // C1h: the controller's cache status, or (CDB byte 1 = 1) a logical-unit
    // cache page: page 1 statistics, page 0 settings of `unit`.
    void answerCacheStatus(Image const& image) { bmic->SetAnswer(key(0xC1), image.bytes); }
    void answerCachePage(std::uint32_t page, std::uint16_t unit, Image const& image)
    {
        bmic->SetAnswer({0xC1, page << 16 | unit, 1}, image.bytes);
    }

    static Image status(std::uint8_t unitStatus = 0) { return statusImage(unitStatus); }

    Core::OperationReturn topDown(DevicePtr const& device) { return device->perform(operation); }
    Core::OperationReturn topDown() { return topDown(ld); }
    // The same operation in the bottom-up pass of a re-enumeration.
    Core::OperationReturn bottomUp(DevicePtr const& device)
    {
        operation->SetOperationContext(context(Core::OperationContext::REENUMERATE_CONTEXT_BOTTOM_UP));
        Core::OperationReturn const result = device->perform(operation);
        operation->SetOperationContext(context(Core::OperationContext::REENUMERATE_CONTEXT_TOP_DOWN));
        return result;
    }
    Core::OperationReturn bottomUp() { return bottomUp(ld); }

    std::string value(char const* name) const { return ld->getValueFor(name); }
    bool has(char const* name) const { return ld->hasAttribute(name); }

    // A physical drive below the controller with that number and status.
    DevicePtr physicalDrive(unsigned short number, char const* status)
    {
        DevicePtr const created(new Schema::PhysicalDrive("", number, Schema::PhysicalDrive::DRIVE_TYPE_DATA));
        controller->receive(created);
        put(created, PD::ATTR_NAME_STATUS, status);
        return created;
    }

    static Common::shared_ptr<Core::OperationContext> context(Core::OperationContext::EnOperationReenumerateContext pass)
    {
        return Common::shared_ptr<Core::OperationContext>(new Core::OperationContext(pass));
    }

    Operation operation{new Operations::ReadLogicalDriveInfo()};
    DevicePtr arrayDevice;
    DevicePtr ld;
};

} // namespace StorageTest
