#pragma once

#include <functional>
#include <string>
#include <vector>

// Expands "#include" lines and adds the define block of a shader stage.
class knShaderPreprocessor {
public:
    // Reads a whole file by bundle name ("shader/common.inc"); false when missing.
    using FileReader = std::function<bool(const std::string& name, std::string& text)>;

    // More includes than this in one source are taken as an include cycle.
    static constexpr int kMaxIncludes = 64;

    // Lines are split at "\n", "\r\n" and "\r" and empty ones dropped. A line
    // starting with "#include" (no blanks before it) is replaced by the named
    // file from "shader/", which may include further files. When an include
    // cannot be read the source is returned exactly as given. The defines go
    // after a leading "#version" line, else at the very beginning.
    static std::string Process(const std::string& source, const std::vector<std::string>& defineNames,
                               const std::vector<std::string>& defineValues, const FileReader& reader);

    // Reads through knFileUtils.
    static bool ReadBundleFile(const std::string& name, std::string& text);
};
