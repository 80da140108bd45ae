#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Finds and reads the game's files. The bundle is the packed res/ folder
// beside the executable; the writable folder holds saves and settings.
// Files are always read whole into memory; the caller frees with delete[].
class knFileUtils {
public:
    static knFileUtils* GetInstance();
    // Deletes the instance; a later GetInstance makes a new one.
    static void DestroyInstance();

    virtual ~knFileUtils() = default;

    virtual void AddDefaultSearchPath();
    virtual std::string GetWritablePath(const std::string& name) = 0;
    virtual std::string TranslatePath(const std::string& path);
    virtual bool IsFileExist(const std::string& path) = 0;
    virtual bool IsAbsolutePath(const std::string& path);
    virtual void AddSearchPath(const std::string& path);
    virtual std::string FullPathForSearchPath(const std::string& name, const std::string& searchPath);
    virtual std::string GetPathForFilename(const std::string& file, const std::string& directory);

    std::string FullPathForFilename(const std::string& name);
    std::string FullPathForFilename2x(const std::string& name);
    bool FileExists(const std::string& name);
    // The contents with a zero byte behind them; size excludes the zero.
    char* ReadTextFile(const std::string& name, int* size = nullptr);
    // Exactly the contents, no terminator.
    unsigned char* ReadBinaryFile(const std::string& name, int* size);
    bool IsMainThread() const;

    const std::vector<std::string>& GetSearchPaths() const { return m_searchPaths; }

protected:
    knFileUtils();

    // directory + file, with a '/' between them unless the directory is empty
    // or already ends in one.
    static std::string JoinPath(const std::string& directory, const std::string& file);

    std::vector<std::string> m_searchPaths;
    std::string m_defaultRoot;
};

// A file name that comes from data or a save: relative, without "..".
bool IsSafeRelativePath(const std::string& name);
