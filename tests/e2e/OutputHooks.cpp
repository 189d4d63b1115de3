#include "e2e/OutputHooks.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <utility>

namespace E2e {

OutputHooks::OutputHooks(Core::SysMod::Platform& inner)
    : ForwardingPlatform(inner), m_scope(std::make_unique<Core::SysMod::ScopedPlatform>(*this))
{
}

OutputHooks::~OutputHooks() = default;

void OutputHooks::SwapPartFile(std::string linkTarget)
{
    m_swap = true;
    m_linkTarget = std::move(linkTarget);
}

void OutputHooks::SwapPartFileAfterCheck(std::string linkTarget)
{
    m_swapAfterCheck = true;
    m_checkLinkTarget = std::move(linkTarget);
}

void OutputHooks::MoveFolderBeforeCheck(std::string elsewhere)
{
    m_elsewhere = std::move(elsewhere);
}

void OutputHooks::FailFolderSync()
{
    m_failFolderSync = true;
}

void OutputHooks::RaiseAt(Moment moment, int signal)
{
    m_moment = moment;
    m_signal = signal;
}

int OutputHooks::CreateUserTemporaryFile(std::string& name)
{
    int const descriptor = Inner().CreateUserTemporaryFile(name);
    if (descriptor >= 0) {
        m_partFile = name;
    }
    if (descriptor < 0 || !m_swap) {
        return descriptor;
    }
    m_swap = false;
    // The file made stays open, its name now another's.
    if (::unlink(name.c_str()) != 0) {
        std::perror("OutputHooks: the part file's name could not be taken");
    }
    bool const swapped = m_linkTarget.empty()
                             ? ::close(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666)) == 0
                             : ::symlink(m_linkTarget.c_str(), name.c_str()) == 0;
    if (!swapped) {
        std::perror("OutputHooks: the part file's name could not be taken");
    }
    return descriptor;
}

int OutputHooks::LstatUserFile(const std::string& path, struct stat& status)
{
    bool const partFile = !m_partFile.empty() && path == m_partFile;
    if (partFile && !m_elsewhere.empty()) {
        std::size_t const slash = path.rfind('/');
        std::string const folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
        if (::rename(folder.c_str(), (folder + ".old").c_str()) != 0 ||
            ::symlink(m_elsewhere.c_str(), folder.c_str()) != 0) {
            std::perror("OutputHooks: the part file's folder could not be moved");
        }
        m_elsewhere.clear();
    }
    int const looked = Inner().LstatUserFile(path, status);
    int const error = errno;
    if (partFile && m_swapAfterCheck) {
        m_swapAfterCheck = false;
        if (::unlink(path.c_str()) != 0 || ::symlink(m_checkLinkTarget.c_str(), path.c_str()) != 0) {
            std::perror("OutputHooks: the part file's name could not be taken");
        }
    }
    errno = error;
    return looked;
}

int OutputHooks::SyncUserFolder(const std::string& folder)
{
    if (m_failFolderSync) {
        errno = EIO;
        return -1;
    }
    return Inner().SyncUserFolder(folder);
}

long OutputHooks::WriteUserFile(int descriptor, const void* buffer, std::size_t size)
{
    long const written = Inner().WriteUserFile(descriptor, buffer, size);
    RaiseOnce(Moment::FIRST_WRITE);
    return written;
}

int OutputHooks::Ioctl(int descriptor, unsigned long request, void* argument)
{
    RaiseOnce(Moment::FIRST_COMMAND);
    return Inner().Ioctl(descriptor, request, argument);
}

void OutputHooks::RaiseOnce(Moment moment)
{
    static std::atomic<bool> raised{false};
    if (m_signal != 0 && moment == m_moment && !raised.exchange(true)) {
        // On this thread, before the call returns: the signal meets the run
        // at this very point.
        std::raise(m_signal);
    }
}

}  // namespace E2e
