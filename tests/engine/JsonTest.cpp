/*
 * Checks the JSON helpers on top of rapidjson: parsing a text into a document, then reading typed
 * values from it with a default for whatever does not fit. Most readers address a record by index
 * in a root array, a few take members of a root object. The rule throughout is that a wrong type,
 * a missing member or a failed parse gives the default or an empty list, never a crash. Array
 * readers replace the contents of the vector passed in and return the new count.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "json/JsonUtils.h"

namespace {

// One-record tables: {"v": <member>} at index 0.
class JsonItemTest : public ::testing::Test {
protected:
    rapidjson::Document document;

    // Each call parses afresh, so one document serves a whole table of rows. The flag is false
    // because the text belongs to a std::string and the parser must not delete it. A failed ASSERT
    // leaves only this helper, and the calling test goes on.
    void Record(const std::string& member) {
        const std::string text = "[{\"v\":" + member + "}]";
        ASSERT_TRUE(JsonParseText(document, text.c_str(), false)) << text;
    }
};

TEST_F(JsonItemTest, IntTakesIntsAndStringsOnly) {
    struct Row {
        const char* member;
        int expected;
    };
    // Out-of-range numbers give the default and are not clamped: 2147483647 is read, -2147483649
    // is not. "7.0" counts as a floating-point number despite its whole value. Strings are read by
    // their leading digits, so "12abc" gives 12 and an empty string gives 0 rather than the
    // default.
    const Row rows[] = {
        {"7", 7},
        {"-7", -7},
        {"7.5", -1},
        {"7.0", -1},
        {"\"12abc\"", 12},
        {"3000000000", -1},
        {"2147483647", 2147483647},
        {"-2147483649", -1},
        {"true", -1},
        {"null", -1},
        {"[1]", -1},
        {"{}", -1},
        {"\"\"", 0},
    };
    for (const Row& row : rows) {
        Record(row.member);
        EXPECT_EQ(JsonGetItemInt(document, 0, "v", -1), row.expected) << row.member;
    }
}

// More lenient than the int reader: whole numbers, fractions, exponents and numeric strings all
// convert. Booleans, null and arrays still give the default, even an array holding a single
// number.
TEST_F(JsonItemTest, FloatTakesNumbersAndStrings) {
    struct Row {
        const char* member;
        float expected;
    };
    const Row rows[] = {
        {"2.5", 2.5f},     {"2", 2.0f},     {"\"2\"", 2.0f}, {"1e2", 100.0f},
        {"-0.25", -0.25f}, {"true", -1.0f}, {"null", -1.0f}, {"[2.5]", -1.0f},
    };
    for (const Row& row : rows) {
        Record(row.member);
        EXPECT_FLOAT_EQ(JsonGetItemFloat(document, 0, "v", -1.0f), row.expected) << row.member;
    }
}

TEST_F(JsonItemTest, BoolAndStringTakeOnlyTheirOwnType) {
    Record("true");
    EXPECT_TRUE(JsonGetItemBool(document, 0, "v", false));
    Record("false");
    EXPECT_FALSE(JsonGetItemBool(document, 0, "v", true));
    Record("1");
    EXPECT_TRUE(JsonGetItemBool(document, 0, "v", true));
    // The number 1 is not turned into the text "1". The string reader hands out the default
    // instead.
    EXPECT_STREQ(JsonGetItemString(document, 0, "v", "d"), "d");
    Record("\"text\"");
    EXPECT_STREQ(JsonGetItemString(document, 0, "v", "d"), "text");
    EXPECT_FALSE(JsonGetItemBool(document, 0, "v", false));
}

// Bare integers collect in an open row, and a nested array adds its integers to that row and
// closes it. In [1,[2,3],4] the 1 opens a row, 2 and 3 join it, and 4 starts the next one. An
// empty nested array still counts as a row, while stray values of another type open none. Arrays
// nested more deeply are skipped.
TEST_F(JsonItemTest, IntArraysGroupNestedArraysIntoRows) {
    using Rows = std::vector<std::vector<int>>;
    struct Row {
        const char* member;
        Rows expected;
    };
    const Row rows[] = {
        {"[[1,2],[3]]", {{1, 2}, {3}}},
        {"[1,2,3]", {{1, 2, 3}}},
        {"[1,[2,3],4]", {{1, 2, 3}, {4}}},
        {"[[],[1]]", {{}, {1}}},
        {"[]", {}},
        {"[[1,\"x\",2.5,3],\"y\",4.5]", {{1, 3}}},
        {"[[[1],2]]", {{2}}},
        {"5", {}},
    };
    for (const Row& row : rows) {
        Record(row.member);
        // The old contents must be gone afterwards, even for "5", which yields no rows.
        Rows result{{99}};
        EXPECT_EQ(JsonGetItemIntArrays(document, 0, "v", result), static_cast<int>(row.expected.size()))
            << row.member;
        EXPECT_EQ(result, row.expected) << row.member;
    }
}

TEST_F(JsonItemTest, FlatArraysSkipElementsOfTheWrongKind) {
    struct Row {
        const char* member;
        std::vector<int> ints;
        std::vector<float> floats;
    };
    // Inside an array a string is skipped, although the single-value readers accept it. 4000000000
    // is too large for an int but fits the float list, so the second row gives two ints and four
    // floats. An object or a plain number counts as an empty list.
    const Row rows[] = {
        {"[1,2,3]", {1, 2, 3}, {1, 2, 3}},
        {"[1,2.5,\"3\",true,null,[4],4000000000,5]", {1, 5}, {1, 2.5f, 4e9f, 5}},
        {"[]", {}, {}},
        {"{\"a\":1}", {}, {}},
        {"7", {}, {}},
    };
    for (const Row& row : rows) {
        Record(row.member);
        std::vector<int> ints{99};
        std::vector<float> floats{99};
        EXPECT_EQ(JsonGetItemIntArray(document, 0, "v", ints), static_cast<int>(row.ints.size()))
            << row.member;
        EXPECT_EQ(ints, row.ints) << row.member;
        EXPECT_EQ(JsonGetItemFloatArray(document, 0, "v", floats), static_cast<int>(row.floats.size()))
            << row.member;
        EXPECT_EQ(floats, row.floats) << row.member;
    }
}

// Records that do not exist, or are no objects, give every reader its default.
TEST(JsonRecordTest, MissingRecordsAndMembersGiveDefaults) {
    rapidjson::Document document;
    ASSERT_TRUE(JsonParseText(document, R"([{"v":1}, 5, "s", [1], null])", false));
    EXPECT_EQ(JsonGetArraySize(document), 5);
    // One index before the array, four on elements that are no objects, one just past the end and
    // one far beyond it.
    const int indices[] = {-1, 1, 2, 3, 4, 5, 1000};
    for (const int index : indices) {
        std::vector<int> ints{1};
        std::vector<float> floats{1};
        std::vector<std::vector<int>> rows{{1}};
        EXPECT_EQ(JsonGetItemInt(document, index, "v", -1), -1) << index;
        EXPECT_FLOAT_EQ(JsonGetItemFloat(document, index, "v", -1.0f), -1.0f) << index;
        EXPECT_TRUE(JsonGetItemBool(document, index, "v", true)) << index;
        EXPECT_STREQ(JsonGetItemString(document, index, "v", "d"), "d") << index;
        EXPECT_EQ(JsonGetItemIntArray(document, index, "v", ints), 0) << index;
        EXPECT_EQ(JsonGetItemFloatArray(document, index, "v", floats), 0) << index;
        EXPECT_EQ(JsonGetItemIntArrays(document, index, "v", rows), 0) << index;
        EXPECT_TRUE(ints.empty() && floats.empty() && rows.empty()) << index;
    }
    EXPECT_EQ(JsonGetItemInt(document, 0, "v", -1), 1);
    EXPECT_EQ(JsonGetItemInt(document, 0, "w", -1), -1);
    // The count must still be zero, so bad indices and wrong types are ordinary results here and
    // not failed checks.
    EXPECT_EQ(JsonGetFailedCheckCount(), 0);
}

TEST(JsonRootTest, RootMembersReadByType) {
    rapidjson::Document document;
    ASSERT_TRUE(
        JsonParseText(document, R"({"i":5,"big":4294967297,"neg":-1,"s":"x","f":1.5,"obj":{"k":2}})", false));
    EXPECT_EQ(JsonGetInt(document, "i", -9), 5);
    // 4294967297 does not fit an int, so the narrow reader gives the default, while the 64-bit
    // reader below reduces the same member to 1.
    EXPECT_EQ(JsonGetInt(document, "big", -9), -9);
    EXPECT_EQ(JsonGetInt(document, "f", -9), -9);
    EXPECT_EQ(JsonGetInt64(document, "big", -9), 1);  // low 32 bits of 2^32 + 1
    // The low 32 bits are taken as signed. Widened as unsigned they would give 4294967295 instead
    // of -1.
    EXPECT_EQ(JsonGetInt64(document, "neg", -9), -1);
    EXPECT_EQ(JsonGetInt64(document, "s", -9), -9);
    EXPECT_STREQ(JsonGetString(document, "s", "d"), "x");
    EXPECT_STREQ(JsonGetString(document, "i", "d"), "d");
    EXPECT_EQ(JsonGetArraySize(document), 0);
    // A lookup always gives a value to go on with: a missing member, or a search in something that
    // is no object, reads as null. Lookups can therefore be chained without a check in between.
    EXPECT_EQ(JsonFindMember(JsonFindMember(document, "obj"), "k").GetInt(), 2);
    EXPECT_TRUE(JsonFindMember(document, "none").IsNull());
    EXPECT_TRUE(JsonFindMember(JsonFindMember(document, "i"), "k").IsNull());
    // Record readers need a root array.
    EXPECT_EQ(JsonGetItemInt(document, 0, "i", -9), -9);
}

TEST(JsonParseTest, EmptyNullAndMalformedTextsFailAndReadAsDefaults) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string cases[] = {
        "",
        "   ",
        "[",
        "[{\"v\":1}",
        "{\"v\":}",
        "[1,]",
        "[{\"v\":1}] x",
        "nul",
        "\"abc",
        "[1e400]",
        "{\"a\":1,}",
        "[\"\\u12\"]",
        std::string(50000, '[') + "1",
    };
    for (const std::string& text : cases) {
        rapidjson::Document document;
        // Loads a good table first, so that leftovers show up. After the failed parse the document
        // must read as empty, not as the earlier record with its value 1.
        ASSERT_TRUE(JsonParseText(document, R"([{"v":1}])", false));
        EXPECT_FALSE(JsonParseText(document, text.c_str(), false)) << text.substr(0, 20);
        EXPECT_EQ(JsonGetArraySize(document), 0) << text.substr(0, 20);
        EXPECT_EQ(JsonGetItemInt(document, 0, "v", -1), -1) << text.substr(0, 20);
        EXPECT_EQ(JsonGetInt(document, "v", -1), -1);
    }
    rapidjson::Document document;
    // A null text with the free flag set is a plain failure.
    EXPECT_FALSE(JsonParseText(document, nullptr, true));
    // Deep nesting parses without running out of stack.
    EXPECT_TRUE(JsonParseText(document, deep.c_str(), false));
    EXPECT_EQ(JsonGetArraySize(document), 1);
    EXPECT_EQ(JsonGetFailedCheckCount(), 0);
}

TEST(JsonParseTest, FreeFlagDeletesTheTextEvenOnFailure) {
    // AddressSanitizer reports a leak when a text is not freed.
    const char* texts[] = {"[{\"v\":3}]", "[{"};
    const bool expected[] = {true, false};
    for (int i = 0; i < 2; ++i) {
        // Ownership passes to the parser with the flag set to true, so the text must come from
        // new[] and may not be touched after the call, whether parsing succeeds or not.
        char* text = new char[std::strlen(texts[i]) + 1];
        std::strcpy(text, texts[i]);
        rapidjson::Document document;
        EXPECT_EQ(JsonParseText(document, text, true), expected[i]);
    }
    rapidjson::Document document;
    char* text = new char[16];
    std::strcpy(text, "[{\"s\":\"kept\"}]");
    ASSERT_TRUE(JsonParseText(document, text, true));
    // The document holds its own copy of every string.
    EXPECT_STREQ(JsonGetItemString(document, 0, "s", ""), "kept");
}

}  // namespace
