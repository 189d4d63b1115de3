#include "e2e/OutputHooks.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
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

void OutputHooks::RaiseAt(Moment moment, int signal)
{
    m_moment = moment;
    m_signal = signal;
}

int OutputHooks::CreateUserTemporaryFile(std::string& name)
{
    int const descriptor = Inner().CreateUserTemporaryFile(name);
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
