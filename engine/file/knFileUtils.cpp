#include "file/knFileUtils.h"

#include <atomic>
#include <climits>
#include <memory>
#include <thread>

#include "file/knFile.h"
#include "file/knFileUtilsLinux.h"

namespace {

knFileUtils* g_instance = nullptr;
// The thread that created the file utilities: the main thread.
std::atomic<std::thread::id> g_mainThread{};

enum class ReadMode { Binary, Text };

// Reads a whole file; a text read gets a zero byte behind the contents.
unsigned char* ReadWholeFile(knFileUtils& utils, const std::string& name, int* size, ReadMode mode) {
    if (size != nullptr) *size = 0;
    const std::string path = utils.IsAbsolutePath(name) ? name : utils.FullPathForFilename(name);
    if (path.empty()) return nullptr;
    knFile file;
    if (!file.Open(path.c_str(), "rb")) return nullptr;
    const long length = file.GetSize();
    // Lengths are 32-bit counts; anything larger is refused rather than cut.
    if (length < 0 || length > INT_MAX - 1) return nullptr;
    const auto count = static_cast<std::size_t>(length);
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[count + (mode == ReadMode::Text ? 1 : 0)]);
    if (count > 0 && !file.Read(buffer.get(), count)) return nullptr;
    if (mode == ReadMode::Text) buffer[count] = 0;
    file.Close();
    if (size != nullptr) *size = static_cast<int>(length);
    return buffer.release();
}

}  // namespace

knFileUtils* knFileUtils::GetInstance() {
    if (g_instance == nullptr) {
        g_instance = new knFileUtilsLinux();
        g_instance->AddDefaultSearchPath();
    }
    return g_instance;
}

void knFileUtils::DestroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

knFileUtils::knFileUtils() { g_mainThread.store(std::this_thread::get_id()); }

void knFileUtils::AddDefaultSearchPath() { m_searchPaths.push_back(m_defaultRoot); }

std::string knFileUtils::TranslatePath(const std::string& path) { return path; }

bool knFileUtils::IsAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

void knFileUtils::AddSearchPath(const std::string& path) {
    std::string stored = path;
    if (!stored.empty() && stored.back() != '/') stored += '/';
    m_searchPaths.insert(m_searchPaths.begin(), stored);
}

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

std::string knFileUtils::FullPathForFilename(const std::string& name) {
    for (const std::string& searchPath : m_searchPaths) {
        std::string path = FullPathForSearchPath(name, searchPath);
        if (!path.empty()) return path;
    }
    return {};
}

std::string knFileUtils::FullPathForFilename2x(const std::string& name) {
    const std::string::size_type dot = name.rfind('.');
    if (dot == std::string::npos) return {};
    return FullPathForFilename(name.substr(0, dot) + "@2x" + name.substr(dot));
}

bool knFileUtils::FileExists(const std::string& name) {
    if (IsAbsolutePath(name)) return IsFileExist(name);
    return !FullPathForFilename(name).empty();
}

char* knFileUtils::ReadTextFile(const std::string& name, int* size) {
    return reinterpret_cast<char*>(ReadWholeFile(*this, name, size, ReadMode::Text));
}

unsigned char* knFileUtils::ReadBinaryFile(const std::string& name, int* size) {
    return ReadWholeFile(*this, name, size, ReadMode::Binary);
}

bool knFileUtils::IsMainThread() const { return g_mainThread.load() == std::this_thread::get_id(); }

std::string knFileUtils::JoinPath(const std::string& directory, const std::string& file) {
    if (directory.empty() || directory.back() == '/') return directory + file;
    return directory + '/' + file;
}

bool IsSafeRelativePath(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos) return false;
    std::string::size_type start = 0;
    while (start <= name.size()) {
        std::string::size_type end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}
