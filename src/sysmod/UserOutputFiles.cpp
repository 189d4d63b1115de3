#include "sysmod/UserOutputFiles.h"

#include "sysmod/Platform.h"

namespace Core {
namespace SysMod {

namespace {

int outputLstatFile(std::string const& path, struct stat& status)
{
    return Platform::Current().LstatUserFile(path, status);
}

int outputStatFile(std::string const& path, struct stat& status)
{
    return Platform::Current().StatUserFile(path, status);
}

int outputFileAttributes(std::string const& path, std::uint64_t& attributes)
{
    return Platform::Current().UserFileAttributes(path, attributes);
}

long outputNameLimit(std::string const& folder)
{
    return Platform::Current().UserFileNameLimit(folder);
}

int outputCreateTemporary(std::string& name)
{
    return Platform::Current().CreateUserTemporaryFile(name);
}

mode_t outputCreationMask()
{
    return Platform::Current().UserFileCreationMask();
}

int outputChangeMode(int descriptor, mode_t mode)
{
    return Platform::Current().ChangeUserFileMode(descriptor, mode);
}

int outputReserve(int descriptor, off_t length)
{
    return Platform::Current().ReserveUserFileSpace(descriptor, length);
}

int outputFstatFile(int descriptor, struct stat& status)
{
    return Platform::Current().FstatUserFile(descriptor, status);
}

int outputDuplicateFile(int descriptor)
{
    return Platform::Current().DuplicateUserFile(descriptor);
}

int outputTruncateFile(int descriptor, off_t length)
{
    return Platform::Current().TruncateUserFile(descriptor, length);
}

long outputWriteFile(int descriptor, void const* data, std::size_t size)
{
    return Platform::Current().WriteUserFile(descriptor, data, size);
}

int outputSyncFile(int descriptor)
{
    return Platform::Current().SyncUserFile(descriptor);
}

int outputCloseFile(int descriptor)
{
    return Platform::Current().CloseUserFile(descriptor);
}

int outputRenameFile(std::string const& from, std::string const& to)
{
    return Platform::Current().RenameUserFile(from, to);
}

int outputRemoveFile(std::string const& path)
{
    return Platform::Current().RemoveUserFile(path);
}

int outputSyncFolder(std::string const& folder)
{
    return Platform::Current().SyncUserFolder(folder);
}

void outputRemoveOnTermination(std::string const& path)
{
    Platform::Current().RemoveOnTermination(path);
}

}  // namespace

Common::OutputFileCalls const& UserOutputFiles()
{
    static constexpr Common::OutputFileCalls calls{
        outputLstatFile,    outputStatFile,      outputFileAttributes, outputNameLimit,     outputCreateTemporary,
        outputCreationMask, outputChangeMode,    outputReserve,        outputFstatFile,     outputDuplicateFile,
        outputTruncateFile, outputWriteFile,     outputSyncFile,       outputCloseFile,     outputRenameFile,
        outputRemoveFile,   outputSyncFolder,    outputRemoveOnTermination};
    return calls;
}

}  // namespace SysMod
}  // namespace Core
