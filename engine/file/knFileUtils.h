#pragma once

#include <cstddef>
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
    // Whether an absolute path lies in a folder of the game's own files: an
    // absolute search path here, the bundle and the writable folder in the
    // platform's form.
    virtual bool IsInGameFolder(const std::string& path);

    // An absolute name outside the game's folders is refused: names looked up
    // here come from data.
    std::string FullPathForFilename(const std::string& name);
    // Opens the file FullPathForFilename would name, without testing each
    // place first: the descriptor (close it) and the file's size and path, or
    // -1 as kn::OpenRegularFile gives it.
    int OpenFullPathForFilename(const std::string& name, std::size_t maxSize, std::size_t& size,
                                std::string& path);
    std::string FullPathForFilename2x(const std::string& name);
    // As ReadBinaryFile finds names: a relative name in the bundle, an
    // absolute one only in the game's folders or when allowed.
    bool FileExists(const std::string& name);
    // Opens what ReadBinaryFile would read: the descriptor (close it), the
    // file's size and path, or -1.
    int OpenFile(const std::string& name, std::size_t maxSize, std::size_t& size, std::string& path);
    // An absolute path outside the game's folders that the player named
    // (a battle file given on the command line): readable from now on.
    void AllowFile(const std::string& path);
    // A file too large for a 32-bit count is refused.
    static constexpr std::size_t kMaxFileSize = 0x7ffffffe;

    // Relative names are looked up in the bundle; absolute ones (made by the
    // program) are read as they are when they lie in a folder of the game
    // (IsInGameFolder) or were allowed with AllowFile. Neither may hold a ".."
    // component or a NUL: a refused name gets one log line. Names read from
    // data are bundle names and are checked with IsAcceptedDataName where
    // they are read. Only regular files of at most maxSize bytes are read,
    // and nothing is read before the size is known.
    // The contents with a zero byte behind them; size excludes the zero.
    char* ReadTextFile(const std::string& name, int* size = nullptr, std::size_t maxSize = kMaxFileSize);
    // Exactly the contents, no terminator.
    unsigned char* ReadBinaryFile(const std::string& name, int* size, std::size_t maxSize = kMaxFileSize);
    bool IsMainThread() const;

    const std::vector<std::string>& GetSearchPaths() const { return m_searchPaths; }

protected:
    knFileUtils();

    // Opens what GetPathForFilename would find for file in directory: -1 with
    // found false when the place holds no regular file (try the next), else
    // as kn::OpenRegularFile; path receives the place opened.
    virtual int OpenPathForFilename(const std::string& file, const std::string& directory,
                                    std::size_t maxSize, std::size_t& size, std::string& path, bool& found);

    // directory + file, with a '/' between them unless the directory is empty
    // or already ends in one.
    static std::string JoinPath(const std::string& directory, const std::string& file);

    std::vector<std::string> m_searchPaths;
    std::string m_defaultRoot;
    // The absolute paths AllowFile admitted.
    std::vector<std::string> m_allowedFiles;

    // An absolute name the file layer reads: accepted, and in a game folder
    // or allowed; one log line when refused.
    bool IsReadableAbsoluteName(const std::string& name);
};

// A file name that comes from data or a save: relative, without "..".
bool IsSafeRelativePath(const std::string& name);
// IsSafeRelativePath for a name read from the data file `source`; a refused
// name gets one log line naming both.
bool IsAcceptedDataName(const std::string& name, const char* source);
