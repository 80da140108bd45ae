/*
 * Turns names into opened files and whole-file buffers through one process-wide instance, whose
 * platform subclass supplies the file tests. A read first refuses names with a ".." component or a
 * NUL. An absolute name must then lie in a game folder or on the allowed list, while a relative
 * one is tried against the search paths in order until a place holds it. Text and binary reads
 * share one helper, which takes the size from the opened file and allocates only then.
 */
#include "file/knFileUtils.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <memory>
#include <mutex>
#include <thread>

#include "base/knLog.h"
#include "file/knFileUtilsLinux.h"
#include "file/knRegularFile.h"

namespace {

// Made by whichever thread first asks (the loader's worker may race the main
// thread for it after a reset).
std::atomic<knFileUtils*> g_instance{nullptr};
std::mutex g_instanceMutex;
// The thread that created the file utilities: the main thread.
std::atomic<std::thread::id> g_mainThread{};

enum class ReadMode { Binary, Text };

// No ".." component and no NUL, relative or absolute; one log line when not.
bool IsAcceptedName(const std::string& name) {
    // One leading '/' is dropped before the test, so "/a/b" is checked as "a/b". "/" alone becomes
    // empty and "//a" still starts with a slash, so both are refused.
    if (IsSafeRelativePath(!name.empty() && name[0] == '/' ? name.substr(1) : name)) return true;
    KN_LOG_WARNING("File: file name refused: %s", name.c_str());
    return false;
}

// Reads a whole file; a text read gets a zero byte behind the contents.
unsigned char* ReadWholeFile(knFileUtils& utils, const std::string& name, int* size, std::size_t maxSize,
                             ReadMode mode) {
    // Zeroed before anything can fail, so a caller that gets null also sees a size of 0.
    if (size != nullptr) *size = 0;
    // Lengths are 32-bit counts; anything larger is refused rather than cut.
    const std::size_t limit = std::min<std::size_t>(maxSize, INT_MAX - 1);
    std::string path;
    std::size_t length = 0;
    const int fd = utils.OpenFile(name, limit, length, path);
    if (fd < 0) return nullptr;
    // The length is at most INT_MAX - 1, which leaves room for the terminator. An empty file still
    // gives a non-null buffer, so null means failure.
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[length + (mode == ReadMode::Text ? 1 : 0)]);
    const bool read = kn::ReadExactly(fd, buffer.get(), length);
    ::close(fd);
    if (!read) {
        KN_LOG_WARNING("File: cannot read %s: short read", path.c_str());
        return nullptr;
    }
    if (mode == ReadMode::Text) buffer[length] = 0;
    if (size != nullptr) *size = static_cast<int>(length);
    return buffer.release();
}

}  // namespace

knFileUtils* knFileUtils::GetInstance() {
    // The acquire load pairs with the release store below: a thread that sees the pointer also
    // sees the finished object and its default search path.
    if (knFileUtils* instance = g_instance.load(std::memory_order_acquire)) return instance;
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    // Checked again under the lock, as another thread may have made the instance since the first
    // look; the mutex already orders this load, so relaxed is enough.
    knFileUtils* instance = g_instance.load(std::memory_order_relaxed);
    if (instance == nullptr) {
        instance = new knFileUtilsLinux();
        // Called after construction because it is virtual: from the base constructor a subclass
        // override would not be reached.
        instance->AddDefaultSearchPath();
        g_instance.store(instance, std::memory_order_release);
    }
    return instance;
}

void knFileUtils::DestroyInstance() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    // Pointers handed out earlier are dangling after this, so callers must not keep one across a
    // reset.
    delete g_instance.exchange(nullptr);
}

knFileUtils::knFileUtils() { g_mainThread.store(std::this_thread::get_id()); }

void knFileUtils::AddDefaultSearchPath() { m_searchPaths.push_back(m_defaultRoot); }

std::string knFileUtils::TranslatePath(const std::string& path) { return path; }

bool knFileUtils::IsAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

// The newest path goes to the front and is searched first. The added '/' lets names be appended
// directly and makes the prefix test in IsInGameFolder end at a folder boundary: "/a/b/" does not
// match "/a/bc".
void knFileUtils::AddSearchPath(const std::string& path) {
    std::string stored = path;
    if (!stored.empty() && stored.back() != '/') stored += '/';
    m_searchPaths.insert(m_searchPaths.begin(), stored);
}

// Moves the name's folders over to the directory: "maps/a.txt" in "/data/" is looked up as "a.txt"
// in "/data/maps/".
std::string knFileUtils::FullPathForSearchPath(const std::string& name, const std::string& searchPath) {
    const std::string::size_type slash = name.rfind('/');
    std::string directory = searchPath;
    std::string file = name;
    if (slash != std::string::npos) {
        directory += name.substr(0, slash + 1);
        file = name.substr(slash + 1);
    }
    return GetPathForFilename(file, directory);
}

std::string knFileUtils::GetPathForFilename(const std::string& file, const std::string& directory) {
    const std::string path = JoinPath(directory, file);
    return IsFileExist(path) ? path : std::string();
}

bool knFileUtils::IsInGameFolder(const std::string& path) {
    for (const std::string& searchPath : m_searchPaths) {
        // Relative search paths are skipped; an empty one would otherwise count as a prefix of any
        // path.
        if (IsAbsolutePath(searchPath) && path.compare(0, searchPath.size(), searchPath) == 0) return true;
    }
    return false;
}

std::string knFileUtils::FullPathForFilename(const std::string& name) {
    if (!IsAcceptedName(name)) return {};
    if (IsAbsolutePath(name) && !IsReadableAbsoluteName(name)) return {};
    for (const std::string& searchPath : m_searchPaths) {
        std::string path = FullPathForSearchPath(name, searchPath);
        if (!path.empty()) return path;
    }
    return {};
}

int knFileUtils::OpenFullPathForFilename(const std::string& name, std::size_t maxSize, std::size_t& size,
                                         std::string& path) {
    size = 0;
    path.clear();
    if (!IsAcceptedName(name)) return -1;
    // The places of FullPathForFilename in its order, opened straight away
    // rather than tested first.
    const std::string::size_type slash = name.rfind('/');
    const std::string file = slash != std::string::npos ? name.substr(slash + 1) : name;
    for (const std::string& searchPath : m_searchPaths) {
        const std::string directory =
            slash != std::string::npos ? searchPath + name.substr(0, slash + 1) : searchPath;
        bool found = false;
        const int fd = OpenPathForFilename(file, directory, maxSize, size, path, found);
        // A file that is present but refused ends the search with -1, so a file of the same name
        // in a later search path does not silently take its place.
        if (found) return fd;
    }
    // A failed try may leave its candidate path behind; the caller must not take it for a file
    // that was found.
    path.clear();
    return -1;
}

int knFileUtils::OpenPathForFilename(const std::string& file, const std::string& directory,
                                     std::size_t maxSize, std::size_t& size, std::string& path, bool& found) {
    size = 0;
    path = GetPathForFilename(file, directory);
    found = !path.empty();
    return found ? kn::OpenRegularFile(path, maxSize, size) : -1;
}

std::string knFileUtils::FullPathForFilename2x(const std::string& name) {
    const std::string::size_type dot = name.rfind('.');
    if (dot == std::string::npos) return {};
    return FullPathForFilename(name.substr(0, dot) + "@2x" + name.substr(dot));
}

bool knFileUtils::FileExists(const std::string& name) {
    if (IsAbsolutePath(name)) return IsReadableAbsoluteName(name) && IsFileExist(name);
    return !FullPathForFilename(name).empty();
}

bool knFileUtils::IsReadableAbsoluteName(const std::string& name) {
    // This must come before the folder test, which only compares prefixes: "/data/../x" starts
    // with "/data/" but lies outside it.
    if (!IsAcceptedName(name)) return false;
    if (IsInGameFolder(name) ||
        std::find(m_allowedFiles.begin(), m_allowedFiles.end(), name) != m_allowedFiles.end())
        return true;
    KN_LOG_WARNING("File: a name outside the game's folders refused: %s", name.c_str());
    return false;
}

void knFileUtils::AllowFile(const std::string& path) {
    // The list is matched by exact text, so the file must later be asked for with the same
    // spelling.
    if (!IsAbsolutePath(path) || !IsAcceptedName(path)) return;
    if (std::find(m_allowedFiles.begin(), m_allowedFiles.end(), path) == m_allowedFiles.end())
        m_allowedFiles.push_back(path);
}

int knFileUtils::OpenFile(const std::string& name, std::size_t maxSize, std::size_t& size,
                          std::string& path) {
    size = 0;
    path.clear();
    if (!IsAbsolutePath(name)) return OpenFullPathForFilename(name, maxSize, size, path);
    if (!IsReadableAbsoluteName(name)) return -1;
    path = name;
    return kn::OpenRegularFile(path, maxSize, size);
}

char* knFileUtils::ReadTextFile(const std::string& name, int* size, std::size_t maxSize) {
    return reinterpret_cast<char*>(ReadWholeFile(*this, name, size, maxSize, ReadMode::Text));
}

unsigned char* knFileUtils::ReadBinaryFile(const std::string& name, int* size, std::size_t maxSize) {
    return ReadWholeFile(*this, name, size, maxSize, ReadMode::Binary);
}

bool knFileUtils::IsMainThread() const { return g_mainThread.load() == std::this_thread::get_id(); }

std::string knFileUtils::JoinPath(const std::string& directory, const std::string& file) {
    if (directory.empty() || directory.back() == '/') return directory + file;
    return directory + '/' + file;
}

bool IsSafeRelativePath(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos) return false;
    std::string::size_type start = 0;
    // Whole components are compared, so "a/.." is refused but "a..b" passes. The last component
    // ends at the end of the name, which puts start one past the size and stops the loop.
    while (start <= name.size()) {
        std::string::size_type end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

bool IsAcceptedDataName(const std::string& name, const char* source) {
    if (IsSafeRelativePath(name)) return true;
    KN_LOG_WARNING("File: %s: name refused: %s", source, name.c_str());
    return false;
}
