// The controllers' serial-output logs that the server's health agent keeps
// in its spool directory, found by slot and read whole (or, for a huge file,
// its tail behind a warning banner).

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "core/MIRTModVocabulary.h"
#include "core/tree/DeviceFinder.h"
#include "sdl/SDLGlobals.h"
#include "sdl/job/SDReportHelper.h"
#include "storage/vocabulary/controller/ControllerIdentityVocabulary.h"
#include "sysmod/Platform.h"

namespace TVKSDL_PRIVATE {

namespace {

std::string banner(std::string const& path)
{
    return "========== WARNING ==========\n"
           "Controller log file \"" +
           path +
           "\" is too large for an KVR report.\n"
           "Only the last 128K Bytes (approx) will be included in this report.\n"
           "If needed, the file can be copied from the file system manually.\n"
           "=============================\n\n\n";
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Up to `count` bytes from the file's current position into `block`.
std::size_t readInto(std::FILE* file, unsigned char* block, std::size_t count)
{
    std::size_t got = 0;
    while (got < count) {
        std::size_t const step = std::fread(block + got, 1, count - got, file);
        if (step == 0) {
            break;
        }
        got += step;
    }
    return got;
}

} // namespace

bool SDReportHelper::GetSOBLogLocation(std::string const& uniqueId, std::string& directory, std::string& fileName,
                                       std::string& oldFileName)
{
    namespace AC = Interface::StorageMod::ArrayController;
    directory.clear();
    Common::shared_ptr<Core::Device> const root = SDLGlobals().rootDevice;
    if (!root || uniqueId.empty()) {
        return false;
    }
    Core::DeviceFinder finder(root);
    finder.AddAttribute(Core::Attribute(Interface::MIRTMod::Device::ATTR_NAME_UNIQUE_ID, uniqueId));
    Common::shared_ptr<Core::Device> const device = finder.find(Core::DeviceFinder::DOWN);
    if (!device || !device->hasAttribute(AC::ATTR_NAME_SLOT)) {
        return false;
    }
    // The health agent names each log by a slot number: a device whose slot
    // is unknown has none of its own, and every such device would otherwise
    // take the same file.
    std::string const slot = device->getValueFor(AC::ATTR_NAME_SLOT);
    if (slot == AC::ATTR_VALUE_SLOT_UNKNOWN) {
        return false;
    }
    directory = SerialLogDirectory;
    fileName = "slot." + slot;
    oldFileName = fileName + ".old";
    return true;
}

bool SDReportHelper::ReadFileToMemory(std::string const& directory, std::string const& fileName,
                                      Common::Compression::_ZipDataStream& out)
{
    Core::SysMod::Platform& platform = Core::SysMod::Platform::Current();
    std::string const path = directory + "/" + fileName;
    struct stat status {};
    bool const sized = platform.Stat(path, status) == 0;
    bool const tooLarge = sized && static_cast<unsigned long long>(status.st_size) > SerialLogLimit;
    std::unique_ptr<std::FILE, FileCloser> const file(platform.OpenStream(path, "rb"));
    if (!file) {
        return false;
    }

    std::unique_ptr<unsigned char[]> block;
    std::size_t length = 0;
    if (tooLarge) {
        std::string const head = banner(path);
        block.reset(new (std::nothrow) unsigned char[head.size() + SerialLogTail]);
        if (!block) {
            return false;
        }
        std::memcpy(block.get(), head.data(), head.size());
        length = head.size();
        if (std::fseek(file.get(), -static_cast<long>(SerialLogTail), SEEK_END) == 0) {
            std::size_t const tail = readInto(file.get(), block.get() + length, SerialLogTail);
            // A tail that cannot be read whole leaves the banner alone.
            length += tail == SerialLogTail ? tail : 0;
        }
    } else if (sized) {
        // Read straight into the block: a log may be hundreds of megabytes.
        std::size_t const size = static_cast<std::size_t>(status.st_size);
        block.reset(new (std::nothrow) unsigned char[size == 0 ? 1 : size]);
        if (!block) {
            return false;
        }
        length = readInto(file.get(), block.get(), size);
    } else {
        std::string content;
        char buffer[65536];
        std::size_t step = 0;
        while ((step = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
            content.append(buffer, step);
        }
        block.reset(new (std::nothrow) unsigned char[content.empty() ? 1 : content.size()]);
        if (!block) {
            return false;
        }
        std::memcpy(block.get(), content.data(), content.size());
        length = content.size();
    }
    out.data = block.release();
    out.length = length;
    return true;
}

} // namespace TVKSDL_PRIVATE
