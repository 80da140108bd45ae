/*
 * Pins down how a string table is filled and read: set directly, parsed from section text in
 * memory, or loaded from disk as a section file or a property list. The in-memory tests hand raw
 * bytes to AddSections, while the fixture tests write files first and go through Load, whose
 * second argument picks the format: true for section files, false for property lists. The last
 * test reads the game's real tables as plain text and holds each language to the keys of the
 * English one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "engine/text/TextTestSupport.h"
#include "text/knStringTable.h"

namespace {

using texttest::Seal;

knStringTable& Parse(knStringTable& table, const std::string& text) {
    table.AddSections(text.data(), text.size());
    return table;
}

TEST(knStringTableTest, MissingKeyReadsAsItselfAndEmptyKeyAsNothing) {
    knStringTable table;
    table.SetString("hello", "Hello");
    EXPECT_STREQ(table.GetString("hello"), "Hello");
    const char* key = "no_such_key";
    // EXPECT_EQ on two char pointers compares addresses, so a missing key must come back as the
    // caller's own pointer and not as a copy with the same text.
    EXPECT_EQ(table.GetString(key), key);
    EXPECT_STREQ(table.GetString(""), "");
    EXPECT_STREQ(table.GetString(nullptr), "");
    EXPECT_TRUE(table.HasString("hello"));
    EXPECT_FALSE(table.HasString(key));
    EXPECT_FALSE(table.HasString(""));
    EXPECT_FALSE(table.HasString(nullptr));
}

TEST(knStringTableTest, SectionFileLines) {
    struct SCase {
        const char* label;
        std::string text;
        std::vector<std::pair<std::string, std::string>> pairs;
        std::vector<std::string> absent;
    };
    const SCase cases[] = {
        {"only the first '=' separates", "a=1\n[s]\nb=x=y\n", {{"a", "1"}, {"b", "x=y"}}, {"s", "[s]"}},
        {"spaces are kept", "c= 2 \n", {{"c", " 2 "}}, {}},
        {"CR, LF and CR LF end lines",
         "a=1\rb=2\r\nc=3\n\n\rd=4",
         {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}},
         {}},
        {"comments", "/a=1\n;b=2\nc=3 ;not a comment\n", {{"c", "3 ;not a comment"}}, {"a", "/a", ";b", "b"}},
        {"no '=' gives an empty value", "flag\n", {{"flag", ""}}, {}},
        {"0xCD ends a value",
         "a=1\xCD"
         "b=2\n",
         {{"a", "1"}, {"b", "2"}},
         {}},
        {"the rest of a header line is ignored", "[s] x=1\ny=2\n", {{"y", "2"}}, {"x", "[s] x"}},
        {"an unclosed header makes nothing", "a=1\n[broken", {{"a", "1"}}, {"[broken", "broken"}},
        {"a repeated section gives its first occurrence",
         "[s]\nk=first\n[t]\nk=middle\n[s]\nk=second\n",
         {{"k", "first"}},
         {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        knStringTable table;
        Parse(table, c.text);
        // The count catches stray entries that the lookups below would miss, such as a header or
        // comment line stored under an unexpected key.
        EXPECT_EQ(table.GetCount(), c.pairs.size());
        for (const auto& [key, value] : c.pairs)
            EXPECT_STREQ(table.GetString(key.c_str()), value.c_str()) << key;
        for (const std::string& key : c.absent) EXPECT_FALSE(table.HasString(key.c_str())) << key;
    }
}

TEST(knStringTableTest, ParsesOnlyTheGivenLength) {
    const std::string text = "a=1\nb=2\n";
    knStringTable table;
    // Five bytes take in "a=1\n" and the "b" of the second line. The '=' that follows in memory
    // must not be read, so "b" ends up as a key with an empty value.
    table.AddSections(text.data(), 5);  // "a=1\nb"
    EXPECT_STREQ(table.GetString("a"), "1");
    EXPECT_TRUE(table.HasString("b"));
    EXPECT_STREQ(table.GetString("b"), "");
}

class knStringTableFileTest : public texttest::TextTest {};

TEST_F(knStringTableFileTest, LaterFileWinsAndKeepsTheRest) {
    // The file is written under data/ but loaded by its bare name: section files are looked up in
    // that directory, whereas the property lists below are written and loaded by the same path.
    Write("data/first.ini", Seal("[a]\nshared=one\nonly_first=1\n"));
    Write("data/second.ini", Seal("[b]\nshared=two\n"));
    knStringTable table;
    EXPECT_TRUE(table.Load("first.ini", true));
    EXPECT_TRUE(table.Load("second.ini", true));
    EXPECT_STREQ(table.GetString("shared"), "two");
    EXPECT_STREQ(table.GetString("only_first"), "1");
}

TEST_F(knStringTableFileTest, MissingOrDamagedSectionFileAddsNothing) {
    std::string damaged = Seal("k=v\n");
    // XOR with a nonzero mask is sure to change the byte, so the sealed content no longer matches
    // what Seal produced.
    damaged[25] = static_cast<char>(damaged[25] ^ 0x55);
    Write("data/damaged.ini", damaged);
    Write("data/plain.ini", "k=v\n");  // not sealed
    knStringTable table;
    table.SetString("kept", "yes");
    // Load answers true for each of these section files even though nothing was read. The result
    // therefore can't tell a caller that a file was absent or rejected; here only the unchanged
    // count of 1 shows it.
    for (const char* name : {"missing.ini", "damaged.ini", "plain.ini", "../escape.ini"}) {
        EXPECT_TRUE(table.Load(name, true)) << name;
    }
    EXPECT_EQ(table.GetCount(), 1u);
    EXPECT_FALSE(table.HasString("k"));
}

TEST_F(knStringTableFileTest, PropertyListGivesPairsInOrder) {
    Write("locstrings.xml",
          "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>\n"
          "  <key>A</key><string>1</string>\n  <!-- a comment -->\n"
          "  <key>B</key><string>2</string><key>A</key><string>3</string>\n"
          "  <key>empty</key><string/>\n"
          "</dict></plist>\n");
    knStringTable table;
    ASSERT_TRUE(table.Load("locstrings.xml", false));
    // Within a property list the later pair wins: "A" is 1, then 3. That is the reverse of a
    // repeated section in a section file, where the first occurrence is kept.
    EXPECT_STREQ(table.GetString("A"), "3");
    EXPECT_STREQ(table.GetString("B"), "2");
    EXPECT_TRUE(table.HasString("empty"));
    EXPECT_STREQ(table.GetString("empty"), "");
    // Four pairs are listed, but the second "A" replaces the first, which leaves A, B and empty.
    EXPECT_EQ(table.GetCount(), 3u);
}

TEST_F(knStringTableFileTest, PropertyListWithoutPlistIsRefused) {
    Write("other.xml", "<dict><key>A</key><string>1</string></dict>");
    Write("broken.xml", "<plist><dict><key>A</key>");
    knStringTable table;
    table.SetString("kept", "yes");
    // Unlike section files, a property list that is missing, malformed or lacks the plist root
    // makes Load return false, and the entries already in the table stay.
    EXPECT_FALSE(table.Load("other.xml", false));
    EXPECT_FALSE(table.Load("broken.xml", false));
    EXPECT_FALSE(table.Load("missing.xml", false));
    EXPECT_EQ(table.GetCount(), 1u);
}

// The game's own string tables: every language has the keys of the English
// one, and none of their bytes ends a value early.
TEST(knStringTableContentTest, EveryLanguageHasEveryKey) {
    auto read = [](const std::string& language) {
        const std::string path =
            testsupport::SourceDir() + "/content/config/stringtable_" + language + ".ini";
        // Binary mode hands the parser the exact bytes of the file, line ends included.
        std::ifstream in(path, std::ios::binary);
        EXPECT_TRUE(in) << path;
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    std::vector<std::string> keys;
    std::istringstream english(read("en"));
    for (std::string line; std::getline(english, line);) {
        const std::size_t equals = line.find('=');
        // Finding an '=' also proves the line isn't empty, so line[0] is a real character.
        if (equals != std::string::npos && line[0] != ';' && line[0] != '[')
            keys.push_back(line.substr(0, equals));
    }
    // Without a minimum number of keys, an unreadable or empty English file would let the loops
    // below pass with nothing to compare.
    ASSERT_GT(keys.size(), 6u);
    for (const char* language : {"en", "cn", "tw", "ja", "ko"}) {
        SCOPED_TRACE(language);
        const std::string text = read(language);
        // The parser treats the byte 0xCD as the end of a value, so a translation whose encoding
        // contains it would be cut short at that point.
        EXPECT_EQ(text.find('\xCD'), std::string::npos);
        knStringTable table;
        Parse(table, text);
        // English is checked against its own key list too. Equal counts together with the lookup
        // of each key mean that a language has neither a missing key nor an extra one.
        EXPECT_EQ(table.GetCount(), keys.size());
        for (const std::string& key : keys) EXPECT_TRUE(table.HasString(key.c_str())) << key;
    }
}

}  // namespace
