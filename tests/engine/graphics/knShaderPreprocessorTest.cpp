/*
 * Pins the exact text a shader preprocessor returns for given sources, defines and include files.
 * Each test fills an in-memory file map, runs the source through the Process helper and compares
 * the whole output, so blank lines are part of the contract. The fake reader counts lookups, which
 * shows whether an include was attempted even when the text alone would not.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "graphics/knShaderPreprocessor.h"

namespace {

// Files by bundle name; every read is counted.
class FakeFiles {
public:
    std::map<std::string, std::string> files;
    int reads = 0;

    knShaderPreprocessor::FileReader Reader() {
        // The lambda keeps a pointer to this object, so FakeFiles must outlive the reader. A
        // failed lookup still counts as a read.
        return [this](const std::string& name, std::string& text) {
            ++reads;
            const auto found = files.find(name);
            if (found == files.end()) {
                return false;
            }
            text = found->second;
            return true;
        };
    }
};

std::string Process(const std::string& source, FakeFiles& files, const std::vector<std::string>& names = {},
                    const std::vector<std::string>& values = {}) {
    return knShaderPreprocessor::Process(source, names, values, files.Reader());
}

}  // namespace

TEST(knShaderPreprocessorTest, DefinesFollowAVersionLineElseLeadTheSource) {
    FakeFiles files;
    EXPECT_EQ(Process("#version 100\nvoid main() {}\n", files, {"LIGHTS", "FOG"}, {"4", ""}),
              "#version 100\n#define LIGHTS 4\n#define FOG\n\nvoid main() {}\n");
    // Without a version line the defines come first, and one empty line closes their block.
    EXPECT_EQ(Process("void main() {}", files, {"A"}, {"1"}), "#define A 1\n\nvoid main() {}\n");
    EXPECT_EQ(Process("void main() {}", files), "void main() {}\n");
}

TEST(knShaderPreprocessorTest, LinesAreSplitAtEveryLineBreakAndEmptyOnesDropped) {
    FakeFiles files;
    EXPECT_EQ(Process("a\r\nb\rc\n\n\r\n d\n", files), "a\nb\nc\n d\n");
}

TEST(knShaderPreprocessorTest, IncludesNestAndAreFramedByEmptyLines) {
    FakeFiles files;
    files.files["shader/outer.inc"] = "o1\n#include \"inner.inc\"\no2";
    files.files["shader/inner.inc"] = "i1\r\ni2";
    EXPECT_EQ(Process("top\n#include \"outer.inc\"\nbottom", files), "top\n\no1\n\ni1\ni2\n\no2\n\nbottom\n");
    EXPECT_EQ(files.reads, 2);
}

TEST(knShaderPreprocessorTest, IncludeNamesLoseQuotesAndBlanks) {
    FakeFiles files;
    files.files["shader/a b.inc"] = "x";
    EXPECT_EQ(Process("#include \t\"a b.inc\"  \t", files), "\nx\n\n");
    EXPECT_EQ(Process("#include a b.inc", files), "\nx\n\n");
}

TEST(knShaderPreprocessorTest, AMissingIncludeLeavesTheSourceAsItWas) {
    FakeFiles files;
    files.files["shader/there.inc"] = "fine";
    const std::string source = "#version 100\r\n#include \"there.inc\"\n\n#include \"gone.inc\"\nmain";
    // One missing include undoes everything: the define is not added, there.inc is not expanded
    // and even the \r\n survives.
    EXPECT_EQ(Process(source, files, {"A"}, {"1"}), source);
}

TEST(knShaderPreprocessorTest, AnIndentedIncludeIsNotAnInclude) {
    FakeFiles files;
    files.files["shader/x.inc"] = "expanded";
    EXPECT_EQ(Process("  #include \"x.inc\"\n\t#include \"x.inc\"", files),
              "  #include \"x.inc\"\n\t#include \"x.inc\"\n");
    EXPECT_EQ(files.reads, 0);
}

TEST(knShaderPreprocessorTest, AnIncludeCycleStopsAndLeavesTheSource) {
    FakeFiles files;
    files.files["shader/self.inc"] = "#include \"self.inc\"";
    const std::string source = "#include \"self.inc\"\nmain";
    EXPECT_EQ(Process(source, files), source);
    // Reading stops at the include limit, and the source returns without the usual final line
    // break.
    EXPECT_EQ(files.reads, knShaderPreprocessor::kMaxIncludes);
}
