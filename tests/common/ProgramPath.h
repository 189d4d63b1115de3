#pragma once
// Files that a test program reads from the source tree or the build (data
// files, other programs) are named by the build relative to the program's
// own folder, so that no compile of the program holds an absolute path: its
// objects are then the same in every clone, and the compiler cache built in
// one serves another (cmake/DravixLayer.cmake: dravix_test_path).

#include <filesystem>
#include <string>
#include <system_error>

// The path that `relative` (to this program's folder) names; an absolute
// path as it is. Where the program's own path cannot be read, `relative`
// as it is (relative to the working directory).
inline std::string programRelativePath(std::string const& relative)
{
    std::filesystem::path const path(relative);
    if (path.is_absolute()) return relative;
    std::error_code error;
    std::filesystem::path const self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return relative;
    return (self.parent_path() / path).lexically_normal().string();
}
