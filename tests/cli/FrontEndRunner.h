#pragma once

// Runs the whole front end in a child process of its own (fresh global
// state, as a real run has) on the front end's machine, with standard output
// piped back: its text, what it wrote on standard error and its exit code.

#include <dirent.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cli/FrontEnd.h"
#include "programs/FrontEndMachine.h"

namespace FrontEndTest {

struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
    // The child's peak resident set, in kilobytes.
    long peakKilobytes = 0;
};

struct Scenario {
    FrontEndMachine::Machine machine;
    // Console text of the slot-3 controller.
    std::vector<Sim::ConsoleEvent> console;
    // Runs in the child after the machine is installed, before the front end.
    std::function<void()> before;
};

// Runs `work` in a child process with its standard output piped back: what
// it printed, its standard error (kept in a file meanwhile) and the code it
// returned (or 128 and the signal that ended it).
inline Outcome inChild(std::function<int()> const& work)
{
    int pipe[2];
    std::FILE* const errors = std::tmpfile();
    if (errors == nullptr || ::pipe(pipe) != 0) {
        return Outcome();
    }
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t const child = ::fork();
    if (child == 0) {
        ::dup2(pipe[1], 1);
        ::dup2(::fileno(errors), 2);
        ::close(pipe[0]);
        ::close(pipe[1]);
        int const code = work();
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(code);
    }
    ::close(pipe[1]);
    Outcome run;
    char buffer[4096];
    for (long got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;) {
        run.out.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipe[0]);
    int status = 0;
    struct rusage usage {};
    ::wait4(child, &status, 0, &usage);
    run.peakKilobytes = usage.ru_maxrss;
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::rewind(errors);
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, errors)) > 0;) {
        run.err.append(buffer, got);
    }
    std::fclose(errors);
    // Shown as well: a sanitizer's report among it.
    std::fwrite(run.err.data(), 1, run.err.size(), stderr);
    return run;
}

inline Outcome runFrontEnd(std::vector<std::string> const& arguments, Scenario const& setup = Scenario())
{
    return inChild([&] {
        FrontEndMachine::machine() = setup.machine;
        FrontEndMachine::Install();
        FrontEndMachine::platform().console->Script(setup.console);
        if (setup.before) {
            setup.before();
        }
        std::vector<char const*> argv = {"dravix"};
        for (std::string const& argument : arguments) {
            argv.push_back(argument.c_str());
        }
        argv.push_back(nullptr);
        int const code = TVDIAGCLI_PRIVATE::RunFrontEnd(static_cast<int>(argv.size() - 1), argv.data());
        FrontEndMachine::RemoveFiles();
        return code;
    });
}

// A fresh directory for output files, removed with its files at the end.
class Scratch {
public:
    Scratch()
    {
        char path[] = "/tmp/dravix-cli-XXXXXX";
        m_made = ::mkdtemp(path) != nullptr;
        m_path = m_made ? path : "/tmp";
    }
    // Only the folder made here: without one the test wrote into /tmp.
    ~Scratch()
    {
        if (m_made) {
            std::error_code ignored;
            std::filesystem::remove_all(m_path, ignored);
        }
    }
    std::string operator/(std::string const& name) const { return m_path + "/" + name; }
    // The names in the directory, sorted.
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        if (DIR* const directory = ::opendir(m_path.c_str())) {
            while (dirent const* entry = ::readdir(directory)) {
                std::string const name = entry->d_name;
                if (name != "." && name != "..") {
                    names.push_back(name);
                }
            }
            ::closedir(directory);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string m_path;
    bool m_made = false;
};

} // namespace FrontEndTest
