/*
 * Turns shader source into one text by working on a list of lines: includes are spliced into the
 * list in place, the list is joined again, and the define block is inserted last. File access goes
 * through the reader passed in, for which ReadBundleFile has a matching signature. Process keeps
 * no state between calls.
 */
#include "graphics/knShaderPreprocessor.h"

#include <cstring>

#include "base/knLog.h"
#include "file/knFileUtils.h"

namespace {

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    const size_t n = text.size();
    // Runs one step past the text, so a last line without a line break is still stored.
    for (size_t i = 0; i <= n; ++i) {
        if (i == n || text[i] == '\n' || text[i] == '\r') {
            if (i > start) {
                lines.emplace_back(text, start, i - start);
            }
            if (i < n && text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    return lines;
}

std::string IncludeName(const std::string& line) {
    std::string name;
    // Starts after the 8 characters of "#include" and one separator. Quotes are dropped and outer
    // blanks trimmed, so #include "common.inc" gives common.inc.
    for (size_t i = 9; i < line.size(); ++i) {
        if (line[i] != '"') {
            name += line[i];
        }
    }
    const size_t first = name.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    const size_t last = name.find_last_not_of(" \t");
    return name.substr(first, last - first + 1);
}

}  // namespace

std::string knShaderPreprocessor::Process(const std::string& source,
                                          const std::vector<std::string>& defineNames,
                                          const std::vector<std::string>& defineValues,
                                          const FileReader& reader) {
    std::vector<std::string> lines = SplitLines(source);
    int includes = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].compare(0, 8, "#include") != 0) {
            continue;
        }
        const std::string name = "shader/" + IncludeName(lines[i]);
        std::string included;
        // Counts every include in the source, nested or repeated, so the 65th ends the work even
        // without a cycle. This return and the one below also leave out the defines.
        if (++includes > kMaxIncludes) {
            KN_LOG_WARNING("Graphics: shader include limit reached at %s", name.c_str());
            return source;
        }
        if (!reader || !reader(name, included)) {
            return source;
        }
        std::vector<std::string> inserted = SplitLines(included);
        inserted.emplace_back();
        // The include line stays as an empty line and the file's lines go in right after it. The
        // loop reaches them next, which is how nested includes are expanded.
        lines[i].clear();
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, inserted.begin(), inserted.end());
    }

    std::string result;
    for (const std::string& line : lines) {
        result += line;
        result += '\n';
    }

    if (!defineNames.empty()) {
        std::string block;
        for (size_t i = 0; i < defineNames.size(); ++i) {
            // A name without a value becomes a bare define: names A, B with the value 1 give
            // "#define A 1" and "#define B".
            const std::string value = i < defineValues.size() ? defineValues[i] : std::string();
            block += "#define " + defineNames[i];
            if (!value.empty()) {
                block += " " + value;
            }
            block += "\n";
        }
        block += "\n";
        if (result.compare(0, 8, "#version") == 0) {
            // A line break is sure to be found, because the join above ends each line with one.
            const size_t eol = result.find('\n');
            result.insert(eol + 1, block);
        } else {
            result.insert(0, block);
        }
    }
    return result;
}

bool knShaderPreprocessor::ReadBundleFile(const std::string& name, std::string& text) {
    int size = 0;
    char* data = knFileUtils::GetInstance()->ReadTextFile(name, &size);
    if (data == nullptr) {
        return false;
    }
    // The size is clamped at 0 because a negative one would turn into a huge size_t. The text is
    // copied, so the buffer can be freed at once.
    text.assign(data, static_cast<size_t>(size > 0 ? size : 0));
    delete[] data;
    return true;
}
