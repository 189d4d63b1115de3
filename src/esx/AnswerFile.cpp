#include "esx/AnswerFile.h"

#include "common/streams/TerminationRemoval.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace Esx
{
AnswerFile::AnswerFile(std::string name) : m_name(std::move(name))
{
    // Named for removal before a signal can end the program.
    Common::TerminationSignalsHeld held;
    int const fd = ::open(m_name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    struct stat info{};
    bool const safe = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1 &&
                      info.st_uid == ::geteuid();
    int const flags = safe ? ::fcntl(fd, F_GETFL) : -1;
    if (!safe || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || ::fchmod(fd, 0600) != 0 ||
        ::ftruncate(fd, 0) != 0)
    {
        ::close(fd);
        return;
    }
    m_descriptor = fd;
    Common::RemoveOpenFileOnTermination(m_name, m_descriptor);
}

AnswerFile::~AnswerFile()
{
    if (isOpen())
    {
        Common::RemoveOpenFileOnTermination(std::string(), -1);
        ::close(m_descriptor);
    }
}

bool AnswerFile::read(std::string& bytes) const
{
    bytes.clear();
    char block[65536];
    for (off_t offset = 0;;)
    {
        long const got = ::pread(m_descriptor, block, sizeof block, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        bytes.append(block, static_cast<std::size_t>(got));
        offset += got;
    }
}

bool AnswerFile::stillNamed() const
{
    struct stat named{};
    struct stat open{};
    return isOpen() && ::lstat(m_name.c_str(), &named) == 0 && ::fstat(m_descriptor, &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

bool AnswerFile::remove()
{
    Common::RemoveOpenFileOnTermination(std::string(), -1);
    return stillNamed() && ::unlink(m_name.c_str()) == 0;
}

bool AnswerFile::keep()
{
    Common::RemoveOpenFileOnTermination(std::string(), -1);
    return stillNamed();
}
} // namespace Esx
