#include "sysmod/UserArchiveFiles.h"

#include "sysmod/Platform.h"

namespace Core {
namespace SysMod {

namespace {

int statFile(char const* path, struct stat& status)
{
    return Platform::Current().StatUserFile(path, status);
}

int fstatFile(int descriptor, struct stat& status)
{
    return Platform::Current().FstatUserFile(descriptor, status);
}

int openFile(char const* path)
{
    return Platform::Current().OpenUserFile(path);
}

long readFileAt(int descriptor, void* buffer, std::size_t size, off_t offset)
{
    return Platform::Current().ReadUserFileAt(descriptor, buffer, size, offset);
}

int duplicateFile(int descriptor)
{
    return Platform::Current().DuplicateUserFile(descriptor);
}

int closeFile(int descriptor)
{
    return Platform::Current().CloseUserFile(descriptor);
}

}  // namespace

Common::Compression::ArchiveFileFunctions const& UserArchiveFiles()
{
    static constexpr Common::Compression::ArchiveFileFunctions functions{statFile,   fstatFile,     openFile,
                                                                         readFileAt, duplicateFile, closeFile};
    return functions;
}

}  // namespace SysMod
}  // namespace Core
