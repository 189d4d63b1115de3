#pragma once

// A platform placed in front of the launcher's, for the runs that test what
// becomes of the report's file when something happens to it on its way:
//
// - its part file's name replaced, the moment the file is made (before
//   anything is written to it), by a symbolic link to another file, or by
//   a plain file of that name, as a user who can write the folder could
//   (SwapPartFile);
// - its part file's name given to a symbolic link right after the name's
//   check before the rename, as a user flipping the name could
//   (SwapPartFileAfterCheck);
// - its part file's folder moved aside (to its name and ".old") and its
//   name given to a symbolic link to another folder just before the part
//   file's name is checked (MoveFolderBeforeCheck);
// - the folder's sync after the rename failing with EIO (FailFolderSync);
// - a signal raised on the running thread at the first device command the
//   run sends (the report being gathered) or just after the first write to
//   the part file (the report being written) (RaiseAt).
//
// Every other call goes to the platform below as is.

#include <memory>
#include <string>

#include "sim/platform/ForwardingPlatform.h"
#include "sysmod/Platform.h"

namespace E2e {

class OutputHooks final : public Sim::ForwardingPlatform {
public:
    enum class Moment { FIRST_COMMAND, FIRST_WRITE };

    // Installs itself in front of `inner` (the platform current now) for
    // its lifetime.
    explicit OutputHooks(Core::SysMod::Platform& inner);
    ~OutputHooks() override;

    // The part file, once made, is renamed away and its name given to a
    // symbolic link to `linkTarget`, or, when it is empty, to a new plain
    // file.
    void SwapPartFile(std::string linkTarget);
    // Right after the first look at the part file's name, it is taken from
    // the file and given to a symbolic link to `linkTarget`.
    void SwapPartFileAfterCheck(std::string linkTarget);
    // Just before the first look at the part file's name, its folder is
    // renamed to its name and ".old", and a symbolic link to `elsewhere`
    // takes the folder's name.
    void MoveFolderBeforeCheck(std::string elsewhere);
    void FailFolderSync();
    // `signal` is raised at that moment, once.
    void RaiseAt(Moment moment, int signal);

    int CreateUserTemporaryFile(std::string& name) override;
    int LstatUserFile(const std::string& path, struct stat& status) override;
    int SyncUserFolder(const std::string& folder) override;
    long WriteUserFile(int descriptor, const void* buffer, std::size_t size) override;
    int Ioctl(int descriptor, unsigned long request, void* argument) override;

private:
    void RaiseOnce(Moment moment);

    bool m_swap = false;
    std::string m_linkTarget;
    std::string m_partFile;
    bool m_swapAfterCheck = false;
    std::string m_checkLinkTarget;
    std::string m_elsewhere;
    bool m_failFolderSync = false;
    Moment m_moment = Moment::FIRST_COMMAND;
    int m_signal = 0;
    std::unique_ptr<Core::SysMod::ScopedPlatform> m_scope;
};

}  // namespace E2e
