/*
 * Checks the XML document, its node handles and their attribute readers on small texts held in
 * memory or in a temporary file. The attribute tests put one text after another into a single
 * element, take a new handle after each load, and compare what the typed getters return for
 * present and absent attributes. The override tests lay one element's attributes over another's
 * through a handle. The remaining tests cover navigation, refused input and loading from disk, and
 * expect a failed load to leave no old tree behind.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/GameFolders.h"
#include "util/CVarSet.h"
#include "xml/CXmlDocument.h"

namespace {

// Returns a new[] copy, since LoadBuffer is given a writable char buffer and a string literal or a
// temporary's c_str() would not do. The extra byte carries the terminating zero. The tests pass
// the pointer straight on and keep no copy of it.
char* CopyText(const std::string& text) {
    char* buffer = new char[text.size() + 1];
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return buffer;
}

// Loads one element <e .../> with the given attribute text; the tests read it.
class XmlAttrTest : public ::testing::Test {
protected:
    CXmlDocument document;

    // Each call loads into the same document, so take a new handle afterwards rather than reading
    // an earlier one. The attribute text goes in unescaped and must bring its own quotes. EXPECT
    // is used because ASSERT cannot return from a function with a result; after a failed load the
    // lookup still runs. The default handle passed to FindChild stands for the top level.
    CXmlNode Element(const std::string& attributes) {
        EXPECT_TRUE(document.LoadBuffer(CopyText("<e " + attributes + "/>"), "test"));
        return document.FindChild(CXmlNode(), "e");
    }
};

// Splits the packed colour by its order in memory, not by shifting, so the expected rows list
// bytes from the lowest address up. On a little-endian machine 0x01020304 would give {4, 3, 2, 1}.
std::vector<uint8_t> Bytes(uint32_t packed) {
    uint8_t bytes[4];
    std::memcpy(bytes, &packed, sizeof(bytes));
    return {bytes[0], bytes[1], bytes[2], bytes[3]};
}

TEST_F(XmlAttrTest, BoolReadsWordsInAnyCaseElseTheInteger) {
    struct Row {
        const char* text;
        bool expected;
    };
    // Apart from the two words the leading integer decides: "2" and "-1" are non-zero and so true,
    // while "abc" and "truex" hold no number and count as 0.
    const Row rows[] = {{"TRUE", true}, {"False", false}, {"2", true},      {"0", false},
                        {"abc", false}, {"-1", true},     {"truex", false}, {"", false}};
    for (const Row& row : rows) {
        const CXmlNode node = Element(std::string("v=\"") + row.text + "\"");
        // The fallback is the opposite of the expected value, so a getter that fell back on "abc"
        // or on the empty text would fail here. A present attribute is converted even when its
        // text is unusable.
        EXPECT_EQ(node.GetAttrBool("v", !row.expected), row.expected) << row.text;
    }
    // With no attribute the fallback must come through; asking for both values rules out a
    // constant answer.
    const CXmlNode node = Element("");
    EXPECT_TRUE(node.GetAttrBool("v", true));
    EXPECT_FALSE(node.GetAttrBool("v", false));
}

TEST_F(XmlAttrTest, ScalarsConvertOrFallBackWhenAbsent) {
    // "42x" shows that the integer reader stops at the first non-digit and keeps 42. The attribute
    // named empty is present, so it yields "" and not the fallback "d".
    const CXmlNode node = Element("i=\"42x\" f=\"2.5\" s=\"hello\" empty=\"\"");
    EXPECT_EQ(node.GetAttrInt("i", -1), 42);
    EXPECT_FLOAT_EQ(node.GetAttrFloat("f", -1.0f), 2.5f);
    EXPECT_STREQ(node.GetAttrString("s", "d"), "hello");
    EXPECT_STREQ(node.GetAttrString("empty", "d"), "");
    EXPECT_EQ(node.GetAttrInt("missing", 7), 7);
    EXPECT_FLOAT_EQ(node.GetAttrFloat("missing", 1.5f), 1.5f);
    EXPECT_STREQ(node.GetAttrString("missing", "d"), "d");
    // Names are case-sensitive.
    EXPECT_EQ(node.GetAttrInt("I", 7), 7);
}

TEST_F(XmlAttrTest, VectorFormsFillMissingValuesWithZero) {
    using Vec4 = CXmlNode::Vec4;
    // No row expects a 9, so a 9 in a result means the fallback leaked into an attribute that was
    // present.
    const Vec4 fallback{9, 9, 9, 9};
    struct Row {
        const char* text;
        CXmlNode::Vec2 vec2;
        Vec4 vec4;
        Vec4 margin;
    };
    // Empty tokens are skipped, not read as zero: "1,,2" gives {1, 2}. A margin spreads over all
    // four sides only when there is a single value, so "5" becomes {5, 5, 5, 5} but "1,2" stays
    // {1, 2, 0, 0}. In "-1.5,x" the unreadable x still counts as a second value of 0, which keeps
    // -1.5 from spreading.
    const Row rows[] = {
        {"5", {5, 0}, {5, 0, 0, 0}, {5, 5, 5, 5}},
        {"1,2", {1, 2}, {1, 2, 0, 0}, {1, 2, 0, 0}},
        {"1,2,3", {1, 2}, {1, 2, 3, 0}, {1, 2, 3, 0}},
        {"1,2,3,4,5", {1, 2}, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"1,,2", {1, 2}, {1, 2, 0, 0}, {1, 2, 0, 0}},
        {"", {0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {",,,", {0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"-1.5,x", {-1.5f, 0}, {-1.5f, 0, 0, 0}, {-1.5f, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        const CXmlNode node = Element(std::string("v=\"") + row.text + "\"");
        EXPECT_EQ(node.GetAttrVec2("v", 9, 9), row.vec2) << row.text;
        EXPECT_EQ(node.GetAttrVec4("v", fallback), row.vec4) << row.text;
        EXPECT_EQ(node.GetAttrMargin("v", fallback), row.margin) << row.text;
    }
    // The fallback is returned whole when the attribute is absent; zero filling applies to present
    // texts.
    const CXmlNode node = Element("");
    EXPECT_EQ(node.GetAttrVec2("v", 3, 4), (CXmlNode::Vec2{3, 4}));
    EXPECT_EQ(node.GetAttrVec4("v", fallback), fallback);
    EXPECT_EQ(node.GetAttrMargin("v", fallback), fallback);
}

TEST_F(XmlAttrTest, ColourTakesEachIntegerModulo256) {
    struct Row {
        const char* text;
        std::vector<uint8_t> bytes;
    };
    // Only the low eight bits of each number survive: 300 - 256 = 44, -1 wraps to 255, and 511 -
    // 256 = 255. Components that are not given become 0, the fourth included, and a fifth is
    // ignored.
    const Row rows[] = {
        {"255,128,0", {255, 128, 0, 0}}, {"300", {44, 0, 0, 0}},           {"1,2,3,4", {1, 2, 3, 4}},
        {"1,2,3,4,5", {1, 2, 3, 4}},     {"-1,256,511", {255, 0, 255, 0}}, {"", {0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        const CXmlNode node = Element(std::string("c=\"") + row.text + "\"");
        // The fallback has all bits set, so a byte left over from it would show up as 255 where 0
        // is expected.
        EXPECT_EQ(Bytes(node.GetAttrRGBA("c", 0xFFFFFFFFu)), row.bytes) << row.text;
    }
    // An absent colour returns the packed fallback unchanged, which is why this compares the
    // number and not its bytes.
    EXPECT_EQ(Element("").GetAttrRGBA("c", 0x01020304u), 0x01020304u);
}

// Texts are copied into fixed buffers before they are split; longer ones are
// cut at the buffer's end instead of running past it.
TEST_F(XmlAttrTest, LongTextsAreCutToTheBuffers) {
    // 62 zeros and a 1 fill the 63 characters; ",2" falls beyond the cut.
    const std::string small = std::string(62, '0') + "1,2";
    CXmlNode node = Element("v=\"" + small + "\"");
    // After the cut one value is left, so the margin spreads to {1, 1, 1, 1}; had ",2" been read
    // it would be {1, 2, 0, 0}. The same cut gives the Vec2 a second value of 0.
    EXPECT_EQ(node.GetAttrMargin("v", {}), (CXmlNode::Vec4{1, 1, 1, 1}));
    EXPECT_EQ(node.GetAttrVec2("v", 9, 9), (CXmlNode::Vec2{1, 0}));
    EXPECT_EQ(Bytes(node.GetAttrRGBA("v", 0)), (std::vector<uint8_t>{1, 0, 0, 0}));

    // "1," 1500 times is 3000 characters; the first 2047 hold 1024 tokens.
    std::string list;
    for (int i = 0; i < 1500; ++i) list += "1,";
    node = Element("v=\"" + list + "\"");
    std::vector<int> ints;
    std::vector<float> floats;
    // 1023 pairs of "1," take 2046 characters, and the 2047th is one more "1", which makes the
    // 1024th token. All three list readers must agree on that cut.
    EXPECT_EQ(node.GetAttrIntList("v", ints), 1024);
    EXPECT_EQ(node.GetAttrFloatList("v", floats), 1024);
    CVarSet strings;
    EXPECT_EQ(node.GetAttrStringList("v", &strings), 1024);
}

TEST_F(XmlAttrTest, NumberListsSkipTokensThatAreNoNumbers) {
    struct Row {
        const char* text;
        std::vector<int> ints;
        std::vector<float> floats;
    };
    // A token out of range is dropped from the list, not clamped: 99999999999 does not fit an int
    // but does fit a float, and 1e99 is too large for a float. The list gets shorter, so a
    // position in it need not match the position in the text.
    const Row rows[] = {
        {"1,2,3", {1, 2, 3}, {1, 2, 3}},
        {"1,,2", {1, 2}, {1, 2}},
        {"1,abc,3", {1, 3}, {1, 3}},
        {"12abc,-4", {12, -4}, {12, -4}},
        {"99999999999,5", {5}, {99999999999.0f, 5}},
        {"1e99,0.5", {1, 0}, {0.5f}},  // stoi reads the leading digits
        {"x,y", {}, {}},
        {"", {}, {}},
    };
    for (const Row& row : rows) {
        const CXmlNode node = Element(std::string("v=\"") + row.text + "\"");
        // The 77 must be gone after the call, which shows that number lists are replaced and not
        // appended to.
        std::vector<int> ints{77};
        std::vector<float> floats{77};
        EXPECT_EQ(node.GetAttrIntList("v", ints), static_cast<int>(row.ints.size())) << row.text;
        EXPECT_EQ(ints, row.ints) << row.text;
        EXPECT_EQ(node.GetAttrFloatList("v", floats), static_cast<int>(row.floats.size())) << row.text;
        EXPECT_EQ(floats, row.floats) << row.text;
    }
    // An absent attribute clears the list as well, so old values cannot pass for a result.
    std::vector<int> ints{1};
    EXPECT_EQ(Element("").GetAttrIntList("v", ints), 0);
    EXPECT_TRUE(ints.empty());
}

TEST_F(XmlAttrTest, StringListAppendsTokensAndReturnsTheSetCount) {
    CVarSet set;
    CVarSet::AddString(set, "before");
    const CXmlNode node = Element("v=\"a,,b c,d\"");
    // The result is the size of the whole set: "before" plus the three tokens "a", "b c" and "d"
    // make 4. The empty token adds nothing, and the space inside "b c" does not split it.
    EXPECT_EQ(node.GetAttrStringList("v", &set), 4);
    ASSERT_EQ(set.GetCount(), 4);
    EXPECT_STREQ(set.GetString(1), "a");
    EXPECT_STREQ(set.GetString(2), "b c");
    EXPECT_STREQ(set.GetString(3), "d");
    // Here 0 means that the attribute is absent, not that the set is empty; its four entries stay.
    EXPECT_EQ(node.GetAttrStringList("missing", &set), 0);
    EXPECT_EQ(set.GetCount(), 4);
}

// A template element refined by the element that uses it.
class XmlOverrideTest : public ::testing::Test {
protected:
    CXmlDocument document;
    CXmlNode base;
    // A second handle to the same element as base, with the attributes of <use> laid over it.
    CXmlNode refined;

    void SetUp() override {
        ASSERT_TRUE(
            document.LoadBuffer(CopyText("<root>"
                                         "<template text=\"A\" size=\"3\" color=\"1,2,3\"/>"
                                         "<use text=\"B\" extra=\"7\"/>"
                                         "</root>")));
        const CXmlNode root = document.FindChild(CXmlNode(), "root");
        base = document.FindChild(root, "template");
        // The copy is taken before the override is set, so base keeps reading the plain template.
        refined = base;
        refined.SetOverride(document.FindChild(root, "use"));
    }
};

TEST_F(XmlOverrideTest, OverrideWinsAndOwnAttributesFallThrough) {
    // Both handles point at one element, so "A" here and "B" below show that the override belongs
    // to the handle and leaves the tree unchanged.
    EXPECT_STREQ(base.GetAttrString("text", ""), "A");
    EXPECT_STREQ(refined.GetAttrString("text", ""), "B");
    EXPECT_EQ(refined.GetAttrInt("size", 0), 3);
    EXPECT_EQ(Bytes(refined.GetAttrRGBA("color", 0)), (std::vector<uint8_t>{1, 2, 3, 0}));
    // An attribute found only in the override is visible too, while the name still comes from the
    // element itself.
    EXPECT_EQ(refined.GetAttrInt("extra", 0), 7);
    EXPECT_EQ(refined.GetAttrInt("missing", -1), -1);
    EXPECT_STREQ(refined.GetName(), "template");
}

TEST_F(XmlOverrideTest, NavigationHandlesCarryNoOverride) {
    CXmlNode parent = document.FindChild(CXmlNode(), "root");
    // The parent needs an override of its own here, otherwise the checks on its children would
    // prove nothing.
    parent.SetOverride(refined);
    EXPECT_TRUE(parent.HasOverride());
    EXPECT_FALSE(parent.FirstChild().HasOverride());
    EXPECT_FALSE(refined.NextSibling().HasOverride());
    EXPECT_FALSE(document.NextElement(refined).HasOverride());
    // The sibling is <use> itself, so "B" is its own attribute and not an inherited one.
    EXPECT_STREQ(refined.NextSibling().GetAttrString("text", ""), "B");
}

TEST(XmlDocumentTest, NavigatesElementsAndTextNodes) {
    CXmlDocument document;
    ASSERT_TRUE(
        document.LoadBuffer(CopyText("<?xml version=\"1.0\"?><!-- c --><root>hello<a/> <b x=\"1\"/>"
                                     "<a id=\"2\">&lt;v&gt;</a></root>")));
    const CXmlNode root = document.FindChild(CXmlNode(), "root");
    ASSERT_FALSE(root.IsNull());
    EXPECT_TRUE(root.IsElement());
    // The element's value is the text it holds, the same text that its first child node returns
    // below.
    EXPECT_STREQ(root.GetValue(), "hello");

    const CXmlNode text = root.FirstChild();
    EXPECT_FALSE(text.IsNull());
    EXPECT_FALSE(text.IsElement());
    EXPECT_STREQ(text.GetName(), "");
    EXPECT_STREQ(text.GetValue(), "hello");

    const CXmlNode a = document.FindChild(root, "a");
    EXPECT_STREQ(text.NextSibling().GetName(), "a");
    // The whitespace between <a/> and <b> is a text node that NextElement passes over.
    const CXmlNode b = document.NextElement(a);
    EXPECT_STREQ(b.GetName(), "b");
    const CXmlNode second = document.NextElement(b);
    EXPECT_EQ(second.GetAttrInt("id", 0), 2);
    EXPECT_STREQ(second.GetValue(), "<v>");
    EXPECT_TRUE(document.NextElement(second).IsNull());

    // A null name matches the first element child; the text node "hello" before it is passed over.
    EXPECT_STREQ(document.FindChild(root, nullptr).GetName(), "a");
    EXPECT_TRUE(document.FindChild(root, "A").IsNull());
    // The search covers direct children only: <a> lies below <root>, not at the top level.
    EXPECT_TRUE(document.FindChild(CXmlNode(), "a").IsNull());
}

TEST(XmlDocumentTest, NullHandleReadsGiveDefaults) {
    CXmlDocument document;
    // Lookups can be chained without a null check in between, because a null handle answers each
    // read with an empty value or the caller's fallback.
    const CXmlNode none;
    EXPECT_TRUE(none.IsNull());
    EXPECT_FALSE(none.IsElement());
    EXPECT_STREQ(none.GetName(), "");
    EXPECT_STREQ(none.GetValue(), "");
    EXPECT_TRUE(none.FirstChild().IsNull());
    EXPECT_TRUE(none.NextSibling().IsNull());
    EXPECT_EQ(none.GetAttrInt("x", 5), 5);
    EXPECT_TRUE(document.NextElement(none).IsNull());
    // In FindChild a null parent means the top level; the result is null because nothing has been
    // loaded.
    EXPECT_TRUE(document.FindChild(none, "x").IsNull());
}

TEST(XmlDocumentTest, MalformedTextsFailAndLeaveTheDocumentEmpty) {
    // The tags balance, so this text can fail only on its depth.
    const std::string deep = [] {
        std::string text;
        for (int i = 0; i < 100000; ++i) text += "<a>";
        for (int i = 0; i < 100000; ++i) text += "</a>";
        return text;
    }();
    const std::string cases[] = {
        "plain text",         // not markup at the top level
        "<a>",                // unclosed element
        "<a b=c/>",           // unquoted attribute value
        "<a b=\"1/>",         // unterminated attribute value
        "<a></a",             // unfinished closing tag
        "<a><!-- open</a>",   // unterminated comment
        "<?xml version",      // unterminated declaration
        "<a><![CDATA[x</a>",  // unterminated CDATA
        "<a>&#xZZ;</a>",      // broken character reference
        "</a>",               // closing tag at the top level
        "<a/>junk",           // text after the root
        deep,                 // nesting that would exhaust the parser's stack
    };
    for (const std::string& text : cases) {
        CXmlDocument document;
        // A good document is loaded first, so the checks below can tell a tree that was emptied
        // from one that was never filled.
        ASSERT_TRUE(document.LoadBuffer(CopyText("<a x=\"1\"/>")));
        EXPECT_FALSE(document.LoadBuffer(CopyText(text), "bad.xml")) << text.substr(0, 40);
        const CXmlNode a = document.FindChild(CXmlNode(), "a");
        EXPECT_TRUE(a.IsNull()) << text.substr(0, 40);
        EXPECT_EQ(a.GetAttrInt("x", -1), -1);
        EXPECT_TRUE(document.FindChild(CXmlNode(), nullptr).IsNull());
    }
}

TEST(XmlDocumentTest, NestingUpToTheLimitStillParses) {
    std::string text;
    // Each level opens one element but also holds a "/>" inside an attribute value and an "<a>"
    // inside a comment and a CDATA section. A depth count that mistook these for tags would come
    // out wrong.
    for (int i = 0; i < CXmlDocument::kMaxDepth; ++i) text += "<a x='/>'><!-- <a> --><![CDATA[<a>]]>";
    for (int i = 0; i < CXmlDocument::kMaxDepth; ++i) text += "</a>";
    CXmlDocument document;
    EXPECT_TRUE(document.LoadBuffer(CopyText(text)));
    // One more enclosing element makes kMaxDepth + 1 levels, the first depth to be refused.
    EXPECT_FALSE(document.LoadBuffer(CopyText("<a>" + text + "</a>")));

    // Many elements side by side are no nesting at all.
    std::string flat = "<r>";
    // The depth has to fall again at both "/>" and "</f>"; a count that missed either would grow
    // with every sibling.
    for (int i = 0; i < 5000; ++i) flat += "<e/><f></f>";
    EXPECT_TRUE(document.LoadBuffer(CopyText(flat + "</r>")));
}

TEST(XmlDocumentTest, NullBufferFails) {
    CXmlDocument document;
    // A null pointer is an error, whereas an empty text loads as a document without elements.
    EXPECT_FALSE(document.LoadBuffer(nullptr));
    EXPECT_TRUE(document.LoadBuffer(CopyText("")));
    EXPECT_TRUE(document.FindChild(CXmlNode(), nullptr).IsNull());
}

TEST(XmlDocumentTest, ClearEmptiesTheTree) {
    CXmlDocument document;
    ASSERT_TRUE(document.LoadBuffer(CopyText("<a/>")));
    document.Clear();
    EXPECT_TRUE(document.FindChild(CXmlNode(), "a").IsNull());
}

class XmlFileTest : public ::testing::Test {
protected:
    std::string path;

    void SetUp() override {
        // mkstemp writes the final name over the six X characters, so it needs the string's own
        // writable storage. It also creates the file, which keeps the name unique between parallel
        // runs.
        std::string name = testsupport::GameTempRoot().string() + "/mf_xml_test_XXXXXX";
        const int fd = mkstemp(name.data());
        ASSERT_GE(fd, 0);
        // Only the name is needed from here on; the tests open the file again by path.
        close(fd);
        path = name;
    }
    void TearDown() override { std::remove(path.c_str()); }

    // Mode "wb" truncates, so a second call replaces the earlier text. Closing the file flushes it
    // before LoadFile reads it.
    void Write(const std::string& text) {
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
};

TEST_F(XmlFileTest, LoadFileReadsAndRemembersThePath) {
    Write("<Layouts><Layout id=\"main\"/></Layouts>");
    CXmlDocument document;
    ASSERT_TRUE(document.LoadFile(path));
    EXPECT_EQ(document.GetPath(), path);
    const CXmlNode layouts = document.FindChild(CXmlNode(), "Layouts");
    EXPECT_STREQ(document.FindChild(layouts, "Layout").GetAttrString("id", ""), "main");
}

TEST_F(XmlFileTest, UnreadableOrBrokenFilesLeaveTheDocumentEmpty) {
    CXmlDocument document;
    Write("<a/>");
    ASSERT_TRUE(document.LoadFile(path));

    Write("<a><b></a>");
    EXPECT_FALSE(document.LoadFile(path));
    EXPECT_TRUE(document.FindChild(CXmlNode(), "a").IsNull());

    // The failed load above left the document empty, so it is filled again to give the missing
    // file a tree to clear.
    ASSERT_TRUE(document.LoadBuffer(CopyText("<a/>")));
    EXPECT_FALSE(document.LoadFile(path + ".missing"));
    EXPECT_TRUE(document.FindChild(CXmlNode(), "a").IsNull());
}

}  // namespace
