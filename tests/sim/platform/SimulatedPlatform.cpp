/*
 * Answers the program's system calls from a temporary file tree, a set of simulated devices and a
 * clock that moves only when told to. Path calls first look for an injected failure, then
 * translate the path with Locate or Resolve and ask the host. Device nodes are empty regular files
 * on disk; m_nodes holds their type and number by resolved path, and m_devices maps the number to
 * the device. Open ties a descriptor to its device in m_handles, where Ioctl and Close find it.
 * Calls on user files go to the real disk through m_disk. m_mutex guards the tables and is
 * released before device, observer or hook code runs.
 */
#include "sim/platform/SimulatedPlatform.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>

#include "sim/platform/DeviceScope.h"

namespace Sim {

namespace {

// CPU time of the calling thread alone, so time spent waiting or in other threads does not count.
std::uint64_t ThreadCpuNanoseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec);
}


std::string ParentOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0) {
        return "/";
    }
    return path.substr(0, slash);
}

// Empty for a path that ends in a slash, such as "/dev/"; Locate treats that case separately.
std::string BaseOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Avoids "//dev" for the root folder. The result serves as a key of m_nodes and has to match what
// Resolve returns character by character.
std::string Join(const std::string& folder, const std::string& name)
{
    return folder == "/" ? "/" + name : folder + "/" + name;
}

}  // namespace

SimulatedPlatform::SimulatedPlatform()
{
    // /dev is in place before the next line puts this platform in use for the program.
    m_tree.AddDirectory("/dev");
    m_scope = std::make_unique<Core::SysMod::ScopedPlatform>(*this);
}

SimulatedPlatform::~SimulatedPlatform()
{
    // Taken out of use first, so that the program no longer reaches a platform that is being torn
    // down. Descriptors still open are then closed on the host, without telling their devices.
    m_scope.reset();
    for (auto& entry : m_handles) {
        ::close(entry.first);
    }
}

// --- Builder ----------------------------------------------------------------

dev_t SimulatedPlatform::AddDeviceNode(const std::string& path, std::shared_ptr<Device> device,
                                       unsigned major, unsigned minor)
{
    // An ordinary empty file stands in for the node, since making a real one needs privileges. It
    // must exist before Resolve can find it, and the resolved path is the key, so that the node is
    // also found through links.
    m_tree.AddFile(path, "");
    std::string key;
    if (!Resolve(path, key)) {
        key = path;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Major 0 asks for the next number of the counter.
    if (major == 0) {
        major = m_nextMajor++;
    }
    const dev_t number = makedev(major, minor);
    m_nodes[key] = Node{static_cast<mode_t>(S_IFCHR | 0600), number};
    // Without a device the node still exists; opening it fails with ENXIO until AttachDevice
    // supplies one for its number.
    if (device) {
        m_devices[number] = std::move(device);
    }
    return number;
}

// Replaces the device for later opens. Descriptors already open keep the old one through their own
// shared pointer, and a null device makes further opens fail with ENXIO.
void SimulatedPlatform::AttachDevice(dev_t number, std::shared_ptr<Device> device)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_devices[number] = std::move(device);
}

// 0 means that the path does not resolve or is no device node.
dev_t SimulatedPlatform::NodeNumber(const std::string& path) const
{
    std::string key;
    if (!Resolve(path, key)) {
        return 0;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto node = m_nodes.find(key);
    return node == m_nodes.end() ? 0 : node->second.number;
}

std::vector<OpenRecord> SimulatedPlatform::Opens() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_opens;
}

// Counts descriptors of simulated devices only; plain files of the tree are not in m_handles.
std::size_t SimulatedPlatform::OpenDeviceDescriptors() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_handles.size();
}

// Holds each number passed to Close, in order, including those that were no open descriptor.
std::vector<int> SimulatedPlatform::Closes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_closes;
}

// The physical address is the offset in a sparse plain file: bytes for 0xF0000 land at offset
// 983040, where the program finds them by seeking or mapping.
void SimulatedPlatform::SetPhysicalMemory(std::uint64_t address, const std::vector<std::uint8_t>& bytes)
{
    m_tree.WriteAt("/dev/mem", address, bytes.data(), bytes.size());
}

// When a path is added twice, the searches stop at the first entry, so the later one is not
// reached.
void SimulatedPlatform::AddLibrary(const std::string& path, const std::map<std::string, void*>& symbols)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto library = std::make_unique<Library>();
    library->path = path;
    library->symbols = symbols;
    m_libraries.push_back(std::move(library));
}

unsigned SimulatedPlatform::LibraryLoads(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& library : m_libraries) {
        if (library->path == path) {
            return library->loads;
        }
    }
    return 0;
}

// Applies to the path exactly as the program writes it, not to other spellings or links to the
// same entry. It lasts until the next call for that path, and an operations mask of 0 lifts it.
void SimulatedPlatform::FailPath(const std::string& path, int error, unsigned operations)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pathFaults[path] = {error, operations};
}

// One mask and one error hold for all user files; each call replaces both, and a mask of 0 ends
// the refusal.
void SimulatedPlatform::RefuseUserFiles(unsigned operations, int error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_refusedUserFiles = operations;
    m_userFileError = error;
}

std::vector<std::uint32_t> SimulatedPlatform::Sleeps() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sleeps;
}

void SimulatedPlatform::ClearSleeps()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sleeps.clear();
}

// --- Helpers ----------------------------------------------------------------

bool SimulatedPlatform::Injected(const std::string& path, unsigned operation) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto fault = m_pathFaults.find(path);
    // The mask can name several operations; an operation outside it goes through as usual and
    // leaves errno alone.
    if (fault == m_pathFaults.end() || (fault->second.second & operation) == 0) {
        return false;
    }
    errno = fault->second.first;
    return true;
}

bool SimulatedPlatform::Refused(unsigned operation) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if ((m_refusedUserFiles & operation) == 0) {
        return false;
    }
    errno = m_userFileError;
    return true;
}

bool SimulatedPlatform::Resolve(const std::string& path, std::string& resolved) const
{
    // The tree would resolve an empty path to "/", whereas realpath reports ENOENT for it.
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    return m_tree.Resolve(path, resolved);
}

// Resolves the folder but leaves the last name alone. That way Lstat and ReadLink see a link
// itself, and a file that does not exist yet can still be located for creation.
bool SimulatedPlatform::Locate(const std::string& path, std::string& host) const
{
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    const std::string base = BaseOf(path);
    // "/dev/", "/dev/." and "/dev/.." have no last name of their own to keep, so the whole path is
    // resolved and must exist.
    if (base.empty() || base == "." || base == "..") {
        std::string resolved;
        if (!Resolve(path, resolved)) {
            return false;
        }
        host = m_tree.HostPath(resolved);
        return true;
    }
    std::string folder;
    if (!Resolve(ParentOf(path), folder)) {
        return false;
    }
    host = m_tree.HostPath(Join(folder, base));
    return true;
}

// Expects a resolved path, since m_nodes is keyed that way, and leaves the status of anything else
// untouched.
void SimulatedPlatform::PatchNode(const std::string& fakePath, struct stat& status) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto node = m_nodes.find(fakePath);
    if (node != m_nodes.end()) {
        status.st_mode = node->second.mode;
        status.st_rdev = node->second.number;
        status.st_size = 0;
    }
}

// --- File system --------------------------------------------------------------

int SimulatedPlatform::Lstat(const std::string& path, struct stat& status)
{
    if (path.empty()) {
        errno = ENOENT;
        return -1;
    }
    std::string host;
    // Each step sets errno when it fails and stops the chain, so the caller gets the error of the
    // first failure.
    if (Injected(path, PATH_STATUS) || !Locate(path, host) || ::lstat(host.c_str(), &status) != 0) {
        return -1;
    }
    if (S_ISLNK(status.st_mode)) {
        // sysfs reports its links with size 0.
        std::string folder;
        // The slash in "/sys/" keeps a folder such as "/system" from matching.
        if (Resolve(ParentOf(path), folder) && (folder == "/sys" || folder.rfind("/sys/", 0) == 0)) {
            status.st_size = 0;
        }
    } else if (S_ISREG(status.st_mode)) {
        // The last component is not followed: find the node by its folder.
        std::string folder;
        if (Resolve(ParentOf(path), folder)) {
            PatchNode(Join(folder, BaseOf(path)), status);
        }
    }
    return 0;
}

int SimulatedPlatform::Stat(const std::string& path, struct stat& status)
{
    if (path.empty()) {
        errno = ENOENT;
        return -1;
    }
    std::string host;
    if (Injected(path, PATH_STATUS) || !Locate(path, host) || ::stat(host.c_str(), &status) != 0) {
        return -1;
    }
    std::string resolved;
    // Stat follows links, so the whole path is resolved here: a link to a device node reports the
    // node's type and number.
    if (S_ISREG(status.st_mode) && Resolve(path, resolved)) {
        PatchNode(resolved, status);
    }
    return 0;
}

bool SimulatedPlatform::RealPath(const std::string& path, std::string& resolved)
{
    if (Injected(path, PATH_STATUS)) {
        return false;
    }
    return Resolve(path, resolved);
}

long SimulatedPlatform::ReadLink(const std::string& path, char* buffer, std::size_t size)
{
    if (path.empty()) {
        errno = ENOENT;
        return -1;
    }
    std::string host;
    if (Injected(path, PATH_READLINK) || !Locate(path, host)) {
        return -1;
    }
    // As with the system call, the text is cut at `size` and gets no terminating null. Links that
    // AddSymlink stores are relative, so the temporary folder does not show in them.
    return ::readlink(host.c_str(), buffer, size);
}

bool SimulatedPlatform::ListDirectory(const std::string& path, std::vector<std::string>& names)
{
    names.clear();
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    std::string host;
    if (Injected(path, PATH_LIST) || !Locate(path, host)) {
        return false;
    }
    DIR* directory = ::opendir(host.c_str());
    if (directory == nullptr) {
        return false;
    }
    while (const dirent* entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    ::closedir(directory);
    // The host lists in no particular order; sorted names keep tests stable.
    std::sort(names.begin(), names.end());
    return true;
}

bool SimulatedPlatform::ListDirectoryEntries(const std::string& path, std::vector<DirectoryEntry>& entries)
{
    entries.clear();
    std::vector<std::string> names;
    // Injected listing failures and the sorted order both come from ListDirectory.
    if (!ListDirectory(path, names)) {
        return false;
    }
    // The types the host's folder gives, with the device nodes (regular
    // files there) as the nodes they stand for.
    std::string folder;
    const bool resolved = Resolve(path, folder);
    for (std::string& name : names) {
        struct stat status {};
        unsigned char type = DT_UNKNOWN;
        // An entry that cannot be examined, perhaps gone since the listing, stays in the result as
        // DT_UNKNOWN instead of failing the whole call.
        if (resolved && ::lstat(m_tree.HostPath(Join(folder, name)).c_str(), &status) == 0) {
            PatchNode(Join(folder, name), status);
            type = S_ISDIR(status.st_mode)    ? DT_DIR
                   : S_ISLNK(status.st_mode)  ? DT_LNK
                   : S_ISREG(status.st_mode)  ? DT_REG
                   : S_ISCHR(status.st_mode)  ? DT_CHR
                   : S_ISBLK(status.st_mode)  ? DT_BLK
                                              : DT_UNKNOWN;
        }
        entries.push_back(DirectoryEntry{std::move(name), type});
    }
    return true;
}

std::FILE* SimulatedPlatform::OpenStream(const std::string& path, const char* mode)
{
    if (path.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    std::string host;
    if (Injected(path, PATH_OPEN) || !Locate(path, host)) {
        return nullptr;
    }
    // m_nodes is not consulted, so a stream on a device node reads the empty file behind it and
    // never reaches the device.
    std::FILE* stream = std::fopen(host.c_str(), mode);
    // Modes with "w" or "a" can create the file, and the tree may have remembered the name as
    // missing. "r+" needs an existing file, so nothing has to be forgotten.
    if (stream != nullptr && std::strpbrk(mode, "wa") != nullptr) {
        m_tree.Forget();  // the file may be new
    }
    return stream;
}

int SimulatedPlatform::MakeNode(const std::string& path, mode_t mode, dev_t device)
{
    if (!S_ISCHR(mode) && !S_ISBLK(mode)) {
        errno = EINVAL;
        return -1;
    }
    // A dangling link counts as existing too, as it does for mknod.
    if (m_tree.Exists(path)) {
        errno = EEXIST;
        return -1;
    }
    std::string folder;
    // Checked before AddFile, which would create missing folders and so hide the ENOENT that a
    // missing parent must give.
    if (!Resolve(ParentOf(path), folder)) {
        return -1;
    }
    m_tree.AddFile(path, "");
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nodes[Join(folder, BaseOf(path))] = Node{mode, device};
    return 0;
}

int SimulatedPlatform::Unlink(const std::string& path)
{
    struct stat status;
    std::string host;
    if (!Locate(path, host) || ::lstat(host.c_str(), &status) != 0) {
        return -1;
    }
    if (S_ISDIR(status.st_mode)) {
        errno = EISDIR;
        return -1;
    }
    std::string folder;
    // The key is the folder plus the last name, so removing a link leaves the node it points to.
    // The device stays in m_devices: open descriptors go on working, and a new node with the same
    // number reaches it again.
    if (Resolve(ParentOf(path), folder)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_nodes.erase(Join(folder, BaseOf(path)));
    }
    const int result = ::unlink(host.c_str());
    // Resolve would otherwise go on finding the removed entry in its cache.
    m_tree.Forget();
    return result;
}

// --- Descriptors -------------------------------------------------------------

int SimulatedPlatform::Open(const std::string& path, int flags)
{
    // Each attempt is recorded, with the path as given and the error that came of it, whether it
    // succeeds or not.
    OpenRecord record;
    record.path = path;
    record.flags = flags;
    int descriptor = -1;
    int error = 0;

    std::string resolved;
    if (path.empty()) {
        error = ENOENT;
    } else if (Injected(path, PATH_OPEN)) {
        error = errno;
    } else if (!Resolve(path, resolved)) {
        error = errno;
    } else {
        std::shared_ptr<Device> device;
        bool isNode = false;
        {
            // The lock covers only the lookup. HandleOpen runs without it, so a device may call
            // back into the platform without locking a mutex its own thread already holds.
            std::lock_guard<std::mutex> lock(m_mutex);
            const auto node = m_nodes.find(resolved);
            if (node != m_nodes.end()) {
                isNode = true;
                const auto found = m_devices.find(node->second.number);
                if (found != m_devices.end()) {
                    device = found->second;
                }
            }
        }
        if (!isNode) {
            std::string host;
            // O_CREAT is masked out, so opening a missing file fails with ENOENT and adds nothing
            // to the tree.
            descriptor = Locate(path, host) ? ::open(host.c_str(), flags & ~O_CREAT) : -1;
            error = descriptor < 0 ? errno : 0;
        } else if (!device) {
            // The node exists but no device answers for its number, which the kernel reports the
            // same way.
            error = ENXIO;
        } else if (const int refused = device->HandleOpen(flags); refused < 0) {
            // Devices return negative error numbers: -EBUSY becomes EBUSY here.
            error = -refused;
        } else {
            // A descriptor of /dev/null reserves a number no real file can
            // take while the simulated device is open.
            descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (descriptor < 0) {
                error = errno;
                // The device has already accepted the open, so it must hear of a close when no
                // descriptor can be had.
                device->HandleClose();
            } else {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_handles[descriptor] = Handle{device};
            }
        }
    }

    record.succeeded = descriptor >= 0;
    record.error = error;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_opens.push_back(record);
    }
    // Set last, since recording the attempt may change errno. After a success it is 0.
    errno = error;
    return descriptor;
}

int SimulatedPlatform::Close(int descriptor)
{
    std::shared_ptr<Device> device;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closes.push_back(descriptor);
        const auto handle = m_handles.find(descriptor);
        if (handle != m_handles.end()) {
            device = handle->second.device;
            // The entry goes before the host closes the descriptor. Once closed, the number may be
            // handed to another thread's Open, whose new entry would then be erased here.
            m_handles.erase(handle);
        }
    }
    if (device) {
        device->HandleClose();
    }
    return ::close(descriptor);
}

int SimulatedPlatform::Ioctl(int descriptor, unsigned long request, void* argument)
{
    // The copied shared pointer keeps the device alive while it answers, even if another thread
    // closes the descriptor meanwhile.
    std::shared_ptr<Device> device;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto handle = m_handles.find(descriptor);
        if (handle != m_handles.end()) {
            device = handle->second.device;
        }
    }
    if (!device) {
        // A plain file of the tree knows no request; anything else is no
        // descriptor of ours.
        errno = ::fcntl(descriptor, F_GETFD) == -1 ? EBADF : ENOTTY;
        return -1;
    }
    // Copied under the lock and called without it, so the observer may use the platform or be
    // replaced while it runs.
    IoctlObserver observer;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        observer = m_ioctlObserver;
    }
    // Lasts until the function returns and so covers the observer as well as the device.
    const DeviceScope inDevice;
    const std::uint64_t before = observer ? ThreadCpuNanoseconds() : 0;
    const int result = device->HandleIoctl(static_cast<std::uint32_t>(request), argument);
    if (observer) {
        // The elapsed time is computed before the observer is entered, so the observer's own work
        // is not in it. Without an observer no time is taken at all.
        observer(*device, static_cast<std::uint32_t>(request), argument, ThreadCpuNanoseconds() - before);
    }
    if (result < 0) {
        errno = -result;
        return -1;
    }
    return result;
}

long SimulatedPlatform::Read(int descriptor, void* buffer, std::size_t size)
{
    // A simulated device's descriptor is really one of /dev/null, so reading it gives 0 bytes, the
    // end of the file.
    return ::read(descriptor, buffer, size);
}

long SimulatedPlatform::Write(int descriptor, const void* buffer, std::size_t size)
{
    // Placeholder descriptors are opened read-only, so writing to a simulated device fails with
    // EBADF; its traffic goes through Ioctl.
    return ::write(descriptor, buffer, size);
}

off_t SimulatedPlatform::Seek(int descriptor, off_t offset, int whence)
{
    return ::lseek(descriptor, offset, whence);
}

int SimulatedPlatform::Fstat(int descriptor, struct stat& status)
{
    return ::fstat(descriptor, &status);
}

const void* SimulatedPlatform::MapMemory(int descriptor, std::size_t length, off_t offset)
{
    void* address = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, descriptor, offset);
    // Callers test for null, while mmap reports failure as MAP_FAILED, which is not null.
    return address == MAP_FAILED ? nullptr : address;
}

int SimulatedPlatform::UnmapMemory(const void* address, std::size_t length)
{
    return ::munmap(const_cast<void*>(address), length);
}

// A negative soft limit switches the simulation off, and DescriptorLimit then asks the real
// platform.
void SimulatedPlatform::SetDescriptorLimits(long soft, long hard)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_softDescriptorLimit = soft;
    m_hardDescriptorLimit = hard;
}

long SimulatedPlatform::DescriptorLimit(long wanted)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_softDescriptorLimit >= 0) {
            if (wanted > m_softDescriptorLimit) {
                // Raises the soft limit as far as the hard one allows and keeps it for later
                // calls. With 1024 and 4096, a wish for 10000 gives 4096, while one for 500 leaves
                // 1024. The outer max prevents lowering when the hard limit is below the soft one.
                m_softDescriptorLimit = std::max(m_softDescriptorLimit, std::min(wanted, m_hardDescriptorLimit));
            }
            return m_softDescriptorLimit;
        }
    }
    return m_disk.DescriptorLimit(wanted);
}

// --- Libraries -----------------------------------------------------------------

void* SimulatedPlatform::LoadLibrary(const std::string& path)
{
    // Matches the path as text and never loads a real library. The handle is the address of the
    // Library object, which stays put when the vector grows, because the vector holds only
    // pointers to it.
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& library : m_libraries) {
        if (library->path == path) {
            ++library->loads;
            return library.get();
        }
    }
    return nullptr;
}

// The handle is compared with the known libraries before use, so an unknown pointer gives null and
// is never dereferenced.
void* SimulatedPlatform::FindSymbol(void* library, const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& known : m_libraries) {
        if (known.get() == library) {
            const auto symbol = known->symbols.find(name);
            return symbol == known->symbols.end() ? nullptr : symbol->second;
        }
    }
    return nullptr;
}

// Only reports whether the handle is known. The library, its symbols and its load count remain, so
// it can be loaded again.
int SimulatedPlatform::UnloadLibrary(void* library)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& known : m_libraries) {
        if (known.get() == library) {
            return 0;
        }
    }
    return -1;
}

// --- Time ----------------------------------------------------------------------

std::map<std::string, unsigned> SimulatedPlatform::Semaphores() const
{
    // Lists names that still exist; a semaphore that was unlinked but is still held open does not
    // appear.
    std::lock_guard<std::mutex> lock(m_mutex);
    std::map<std::string, unsigned> values;
    for (const auto& [name, semaphore] : m_semaphores) {
        values[name] = semaphore->value;
    }
    return values;
}

std::string SimulatedPlatform::RemovedOnTermination() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_removedOnTermination;
}

void* SimulatedPlatform::OpenSemaphore(const std::string& name, int flags, mode_t, unsigned value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_semaphores.find(name);
    // Only both flags together demand a new semaphore. O_CREAT alone opens an existing one and
    // ignores `value`, as sem_open does.
    if (found != m_semaphores.end() && (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL)) {
        errno = EEXIST;
        return nullptr;
    }
    if (found == m_semaphores.end()) {
        if ((flags & O_CREAT) == 0) {
            errno = ENOENT;
            return nullptr;
        }
        auto made = std::make_shared<Semaphore>();
        made->value = value;
        found = m_semaphores.emplace(name, std::move(made)).first;
    }
    // Each open gets a handle of its own, all sharing one count, so closing one leaves the others
    // usable.
    auto handle = std::make_unique<SemaphoreHandle>(SemaphoreHandle{found->second});
    void* const key = handle.get();
    m_semaphoreHandles.emplace(key, std::move(handle));
    return key;
}

int SimulatedPlatform::TryWaitSemaphore(void* semaphore)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_semaphoreHandles.find(semaphore);
    if (found == m_semaphoreHandles.end()) {
        errno = EINVAL;
        return -1;
    }
    unsigned& value = found->second->semaphore->value;
    // Never blocks: a count of 0 is reported as EAGAIN, as by sem_trywait.
    if (value == 0) {
        errno = EAGAIN;
        return -1;
    }
    --value;
    return 0;
}

int SimulatedPlatform::PostSemaphore(void* semaphore)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_semaphoreHandles.find(semaphore);
    if (found == m_semaphoreHandles.end()) {
        errno = EINVAL;
        return -1;
    }
    ++found->second->semaphore->value;
    return 0;
}

// Gives up the handle but leaves the count alone: a semaphore taken and closed without a post
// stays taken.
int SimulatedPlatform::CloseSemaphore(void* semaphore)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_semaphoreHandles.erase(semaphore) == 0) {
        errno = EINVAL;
        return -1;
    }
    return 0;
}

// Removes only the name. Open handles go on sharing the old count, and the next open with O_CREAT
// starts a separate semaphore.
int SimulatedPlatform::UnlinkSemaphore(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_semaphores.erase(name) == 0) {
        errno = ENOENT;
        return -1;
    }
    return 0;
}

// Remembers only the path of the latest call, for RemovedOnTermination to report.
void SimulatedPlatform::RemoveOnTermination(const std::string& path)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_removedOnTermination = path;
    }
    // The file is the user's, on the real disk: a real signal removes it.
    m_disk.RemoveOnTermination(path);
}

// Passing no value removes the variable, which differs from setting it to an empty text.
void SimulatedPlatform::SetEnvironmentVariable(const std::string& name, std::optional<std::string> value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (value) {
        m_environment[name] = std::move(*value);
    } else {
        m_environment.erase(name);
    }
}

// Looks only at what a test has set, never at the real environment. `value` is left as it was when
// the name is unknown.
bool SimulatedPlatform::EnvironmentVariable(const std::string& name, std::string& value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_environment.find(name);
    if (found == m_environment.end()) {
        return false;
    }
    value = found->second;
    return true;
}

// Returns without waiting: it records the time and moves the clock on. The hook runs after the
// lock is released, so it can use the platform and already sees the later time.
void SimulatedPlatform::Sleep(std::uint32_t milliseconds)
{
    std::function<void(std::uint32_t)> hook;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sleeps.push_back(milliseconds);
        m_clock += milliseconds;
        hook = m_sleepHook;
    }
    if (hook) {
        hook(milliseconds);
    }
}

// --- The user's own files: the real disk's -----------------------------------

int SimulatedPlatform::StatUserFile(const std::string& path, struct stat& status)
{
    // Refused sets errno itself, and the real disk is then not touched. The other user file calls
    // follow this pattern, with related calls sharing a mask bit: this one also covers attributes
    // and duplicates.
    return Refused(USER_FILE_OPEN) ? -1 : m_disk.StatUserFile(path, status);
}

int SimulatedPlatform::FstatUserFile(int descriptor, struct stat& status)
{
    return Refused(USER_FILE_OPEN) ? -1 : m_disk.FstatUserFile(descriptor, status);
}

int SimulatedPlatform::LstatUserFile(const std::string& path, struct stat& status)
{
    return Refused(USER_FILE_OPEN) ? -1 : m_disk.LstatUserFile(path, status);
}

int SimulatedPlatform::OpenUserFile(const std::string& path)
{
    return Refused(USER_FILE_OPEN) ? -1 : m_disk.OpenUserFile(path);
}

long SimulatedPlatform::ReadUserFileAt(int descriptor, void* buffer, std::size_t size, off_t offset)
{
    return Refused(USER_FILE_READ) ? -1 : m_disk.ReadUserFileAt(descriptor, buffer, size, offset);
}

int SimulatedPlatform::DuplicateUserFile(int descriptor)
{
    return Refused(USER_FILE_OPEN) ? -1 : m_disk.DuplicateUserFile(descriptor);
}

int SimulatedPlatform::CloseUserFile(int descriptor)
{
    // The real descriptor is closed even when a failure is to be reported, so a refused close
    // leaks nothing.
    int const closed = m_disk.CloseUserFile(descriptor);
    return Refused(USER_FILE_CLOSE) ? -1 : closed;
}

long SimulatedPlatform::UserFileNameLimit(const std::string& folder)
{
    // Plain queries like this one cannot be refused.
    return m_disk.UserFileNameLimit(folder);
}

int SimulatedPlatform::CreateUserTemporaryFile(std::string& name)
{
    return Refused(USER_FILE_CREATE) ? -1 : m_disk.CreateUserTemporaryFile(name);
}

mode_t SimulatedPlatform::UserFileCreationMask()
{
    return m_disk.UserFileCreationMask();
}

int SimulatedPlatform::ChangeUserFileMode(int descriptor, mode_t mode)
{
    // Setting the mode and reserving space are refused together with creation, as steps in
    // preparing a new file.
    return Refused(USER_FILE_CREATE) ? -1 : m_disk.ChangeUserFileMode(descriptor, mode);
}

int SimulatedPlatform::ReserveUserFileSpace(int descriptor, off_t length)
{
    return Refused(USER_FILE_CREATE) ? -1 : m_disk.ReserveUserFileSpace(descriptor, length);
}

int SimulatedPlatform::UserFileAttributes(const std::string& path, std::uint64_t& attributes)
{
    return Refused(USER_FILE_OPEN) ? -1 : m_disk.UserFileAttributes(path, attributes);
}

int SimulatedPlatform::HoldStandardDescriptor(int descriptor)
{
    return m_disk.HoldStandardDescriptor(descriptor);
}

void SimulatedPlatform::IgnoreFileSizeSignal()
{
    m_disk.IgnoreFileSizeSignal();
}

int SimulatedPlatform::SyncUserFile(int descriptor)
{
    return Refused(USER_FILE_SYNC) ? -1 : m_disk.SyncUserFile(descriptor);
}

int SimulatedPlatform::SyncUserFolder(const std::string& folder)
{
    return Refused(USER_FILE_SYNC_FOLDER) ? -1 : m_disk.SyncUserFolder(folder);
}

long SimulatedPlatform::WriteUserFile(int descriptor, const void* buffer, std::size_t size)
{
    return Refused(USER_FILE_WRITE) ? -1 : m_disk.WriteUserFile(descriptor, buffer, size);
}

int SimulatedPlatform::TruncateUserFile(int descriptor, off_t length)
{
    // Shares its bit with WriteUserFile, so refusing writes refuses truncation too.
    return Refused(USER_FILE_WRITE) ? -1 : m_disk.TruncateUserFile(descriptor, length);
}

int SimulatedPlatform::RenameUserFile(const std::string& from, const std::string& to)
{
    return Refused(USER_FILE_RENAME) ? -1 : m_disk.RenameUserFile(from, to);
}

int SimulatedPlatform::RemoveUserFile(const std::string& path)
{
    return Refused(USER_FILE_REMOVE) ? -1 : m_disk.RemoveUserFile(path);
}

void SimulatedPlatform::SetIoctlObserver(IoctlObserver observer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ioctlObserver = std::move(observer);
}

// An empty function removes the hook; the same holds for the ioctl observer.
void SimulatedPlatform::SetSleepHook(std::function<void(std::uint32_t)> hook)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sleepHook = std::move(hook);
}

std::uint64_t SimulatedPlatform::MonotonicMilliseconds()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_clock;
}

// Remembers the simulated clock along with the time, so that only sleeps after this call are added
// to it.
void SimulatedPlatform::SetWallClock(std::time_t seconds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_wallClockAtSet = seconds;
    m_clockAtSet = m_clock;
}

void SimulatedPlatform::SetWallClockFollowsSleeps(bool follows)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The time shown now stays the starting point either way.
    if (m_wallClockFollowsSleeps) {
        // Folds the time slept so far into the starting point. Set to 1000 and followed by 5000 ms
        // of sleep, it becomes 1005 and stays there once following is off.
        m_wallClockAtSet += static_cast<std::time_t>((m_clock - m_clockAtSet) / 1000);
    }
    // Also needed when following is switched on again, or the sleeps made while the time stood
    // still would be added at once.
    m_clockAtSet = m_clock;
    m_wallClockFollowsSleeps = follows;
}

std::time_t SimulatedPlatform::WallClock()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_wallClockFollowsSleeps) {
        return m_wallClockAtSet;
    }
    // Whole seconds only: 1999 ms of sleep adds 1.
    return m_wallClockAtSet + static_cast<std::time_t>((m_clock - m_clockAtSet) / 1000);
}

}  // namespace Sim
