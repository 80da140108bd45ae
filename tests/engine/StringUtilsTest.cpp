/*
 * Checks the text helpers: printf-like formatting, dates and clock texts, placeholder replacement,
 * conversions with defaults, list parsing, and path and UTF-8 handling. Most cases are tables of
 * input and expected result. Several helpers return a pointer into a shared buffer that the next
 * call overwrites, so comparisons of addresses appear beside comparisons of text. The tests also
 * pin down where long texts are cut and what null, empty or malformed input gives, since callers
 * get no error from these functions.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "util/CVarSet.h"
#include "util/StringUtils.h"

// ---- Formatting ----

TEST(StringUtilsFormat, StrFormatCutsAt511AndSharesItsBuffer) {
    const std::string longText(600, 'x');
    const char* first = StrFormat("%s", longText.c_str());
    EXPECT_EQ(strlen(first), 511u);
    // Copies the text before the next call, as any caller must who wants to keep a result.
    EXPECT_EQ(std::string(first), longText.substr(0, 511));

    const char* second = StrFormat("%d-%s", 12, "ab");
    // EXPECT_EQ on two char pointers compares addresses. Both results are the same buffer, which
    // is why the earlier pointer now reads "12-ab".
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "12-ab");
}

// The argument points into the buffer that receives the result. Formatting straight into it would
// overwrite "image/photo" while it is still being read, so nested calls work only if the result is
// built elsewhere first.
TEST(StringUtilsFormat, StrFormatAcceptsItsOwnResultAsArgument) {
    const char* inner = StrFormat("image/%s", "photo");
    EXPECT_STREQ(StrFormat("%s_%d.png", inner, 3), "image/photo_3.png");
}

TEST(StringUtilsFormat, StrFormatToCutsToTheDestination) {
    char buffer[8];
    memset(buffer, '#', sizeof(buffer));
    // The size counts the terminator: 5 leaves room for "abcd". The byte at index 5 must keep its
    // '#', which proves that nothing is written beyond the size.
    EXPECT_EQ(StrFormatTo(buffer, 5, "%s", "abcdefgh"), buffer);
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_EQ(buffer[5], '#');

    // A size of 1 has room for the terminator alone, so the result is empty whatever the value.
    StrFormatTo(buffer, 1, "%d", 42);
    EXPECT_STREQ(buffer, "");

    // At most 1022 characters pass the work buffer, whatever the destination.
    std::vector<char> large(4096, '#');
    StrFormatTo(large.data(), large.size(), "%s", std::string(2000, 'y').c_str());
    EXPECT_EQ(strlen(large.data()), 1022u);
}

TEST(StringUtilsFormat, StrFormatStringCutsAndSurvivesErrors) {
    EXPECT_EQ(StrFormatString("{%d}", 12), "{12}");
    // This variant returns its own string and is not bound to the 511 characters of StrFormat, but
    // it still cuts at 65535.
    EXPECT_EQ(StrFormatString("%s", std::string(70000, 'z').c_str()).size(), 65535u);
    EXPECT_EQ(StrFormatString(nullptr), "");
    // A wide character the C locale cannot encode makes every attempt fail.
    const wchar_t unencodable[] = {static_cast<wchar_t>(0x4E2D), 0};
    // Relies on the test program running in the C locale. The answer is an empty string and not
    // the "a" that precedes the character.
    EXPECT_EQ(StrFormatString("a%lsb", unencodable), "");
}

TEST(StringUtilsFormat, FormatIntAndFloatSigns) {
    struct Row {
        int value;
        bool withSign;
        const char* expected;
    };
    // Only values above zero get a plus; zero has no sign. INT_MIN has no positive counterpart in
    // an int, so negating it to format the digits would overflow.
    const Row intRows[] = {
        {0, true, "0"}, {7, true, "+7"}, {-3, true, "-3"}, {7, false, "7"}, {INT_MIN, true, "-2147483648"},
    };
    for (const Row& row : intRows) {
        EXPECT_STREQ(FormatInt(row.value, row.withSign), row.expected) << row.value;
    }

    struct FloatRow {
        float value;
        bool withSign;
        const char* expected;
    };
    // Two decimals always, rounded: 2/3 becomes "0.67".
    const FloatRow floatRows[] = {
        {-1.5f, true, "-1.50"}, {1.5f, true, "+1.50"},        {0.0f, true, "0.00"},
        {1.5f, false, "1.50"},  {2.0f / 3.0f, false, "0.67"},
    };
    for (const FloatRow& row : floatRows) {
        EXPECT_STREQ(FormatFloat(row.value, row.withSign), row.expected) << row.value;
    }
}

TEST(StringUtilsFormat, FormatClockTable) {
    struct Row {
        int seconds;
        const char* expected;
    };
    // Hours appear only from 3600 seconds on. 3725 is 3600 + 2 * 60 + 5 and gives "01:02:05". Two
    // digits are a minimum and not a limit, so 100 hours keep all three.
    const Row rows[] = {
        {0, "00:00"},       {59, "00:59"},      {60, "01:00"},         {3599, "59:59"},
        {3600, "01:00:00"}, {3725, "01:02:05"}, {360000, "100:00:00"},
    };
    for (const Row& row : rows) {
        EXPECT_STREQ(FormatClock(row.seconds), row.expected) << row.seconds;
    }
    int hours = -1;
    int minutes = -1;
    int seconds = -1;
    SplitSeconds(3725, hours, minutes, seconds);
    EXPECT_EQ(hours, 1);
    EXPECT_EQ(minutes, 2);
    EXPECT_EQ(seconds, 5);
}

TEST(StringUtilsFormat, DaysOnUtcDays) {
    struct Row {
        int64_t seconds;
        int dayOfWeek;
        int days;
    };
    // Days run from 1 for Monday to 7 for Sunday, so Sunday is not 0 as in the C library. Day 0
    // was a Thursday: day 3 is then 7, and day 4 wraps to 1.
    const Row rows[] = {
        {0, 4, 0},               // 1970-01-01, a Thursday
        {86399, 4, 0},           // its last second
        {3 * 86400, 7, 3},       // Sunday
        {4 * 86400, 1, 4},       // Monday
        {1704067200, 1, 19723},  // 2024-01-01, a Monday
        {1704067200 + 6 * 86400, 7, 19729},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(DayOfWeek(row.seconds), row.dayOfWeek) << row.seconds;
        EXPECT_EQ(DaysSinceEpoch(row.seconds), row.days) << row.seconds;
    }
}

// Runs with the local time zone set to UTC and puts the old one back.
class StringUtilsDateTime : public ::testing::Test {
protected:
    std::string oldZone;
    bool hadZone = false;

    void SetUp() override {
        const char* zone = getenv("TZ");
        hadZone = zone != nullptr;
        if (hadZone) {
            // Keeps a copy, because the pointer from getenv may no longer be valid after setenv.
            oldZone = zone;
        }
        // "UTC0" spells out the zone and its offset, so no time zone files are needed. tzset then
        // makes the C library take over the new value.
        setenv("TZ", "UTC0", 1);
        tzset();
    }
    void TearDown() override {
        if (hadZone) {
            setenv("TZ", oldZone.c_str(), 1);
        } else {
            // A variable that did not exist is removed again, since an empty TZ is not the same as
            // none.
            unsetenv("TZ");
        }
        tzset();
    }
};

TEST_F(StringUtilsDateTime, FormatsLocalTimeInTheFormatBuffer) {
    // 13 hours, 5 minutes and 59 seconds after midnight: the seconds are dropped, not rounded up
    // to 13:06.
    const char* text = FormatDateTime(1704067200 + 13 * 3600 + 5 * 60 + 59);
    EXPECT_STREQ(text, "2024-01-01 13:05");
    // The text lies in StrFormat's buffer, so this call overwrites it. The check of its contents
    // has to come first.
    EXPECT_EQ(text, StrFormat("x"));
    EXPECT_STREQ(FormatDateTime(0), "1970-01-01 00:00");
}

TEST(StringUtilsFormat, ElapsedMillisGrowsWithTheClock) {
    const int64_t before = ElapsedMillis();
    EXPECT_GE(before, 0);
    usleep(20000);
    // The sleep lasts at least 20 ms; asking for 19 leaves a millisecond of slack.
    EXPECT_GE(ElapsedMillis() - before, 19);
}

// ---- Placeholders ----

TEST(StringUtilsPlaceholders, ReplacesEveryOccurrenceOfEachKey) {
    // A key without a value stays in the text, here "{1}" with a single value given.
    EXPECT_STREQ(ReplacePlaceholders("{0}{1}{0}", {"a"}), "a{1}a");
    EXPECT_STREQ(ReplacePlaceholders("{1} and {0}", {"x", "y"}), "y and x");
    // "{1}" is no part of "{10}".
    std::vector<std::string> eleven;
    for (int i = 0; i <= 10; ++i) {
        eleven.push_back("v" + std::to_string(i));
    }
    EXPECT_STREQ(ReplacePlaceholders("{10}{1}", eleven), "v10v1");
}

// After a replacement the search goes on behind the inserted text. Starting over would find the
// key in its own value again and never end.
TEST(StringUtilsPlaceholders, ValueHoldingKeys) {
    // A value holding its own key is inserted once and the call ends.
    EXPECT_STREQ(ReplacePlaceholders("x{0}y", {"{0}"}), "x{0}y");
    EXPECT_STREQ(ReplacePlaceholders("{0}{0}", {"<{0}>"}), "<{0}><{0}>");
    // Later keys are searched in the text as earlier replacements left it.
    EXPECT_STREQ(ReplacePlaceholders("{0}", {"{1}", "b"}), "b");
}

// Neither the text nor the values may reach a printf-style function as the format: "%s" would read
// an argument that is not there, and "%n" would write to memory.
TEST(StringUtilsPlaceholders, TextIsNeverAFormat) {
    EXPECT_STREQ(ReplacePlaceholders("%s%n{0}%d", {"%s"}), "%s%n%s%d");
    CVarSet args;
    CVarSet::AddString(args, "%n%n");
    EXPECT_STREQ(FormatWithArgs("%s{0}", args), "%s%n%n");
}

TEST(StringUtilsPlaceholders, NoValuesReturnsTheTextItself) {
    const char* text = "keep {0}";
    // With no values the caller's own pointer comes back, so the result lives just as long as the
    // text passed in.
    EXPECT_EQ(ReplacePlaceholders(text, {}), text);
    EXPECT_STREQ(ReplacePlaceholders(nullptr, {"a"}), "");
}

// A bool takes no number and does not leave a gap. 5 becomes item 0, "x" item 1 and 1.5 item 2,
// printed with two decimals, so "{3}" finds no value and stays.
TEST(StringUtilsPlaceholders, FormatWithArgsNumbersConvertedItemsOnly) {
    CVarSet args;
    CVarSet::AddInt(args, 5);
    CVarSet::AddBool(args, true);
    CVarSet::AddString(args, "x");
    CVarSet::AddFloat(args, 1.5f);
    EXPECT_STREQ(FormatWithArgs("{0}-{1}-{2}-{3}", args), "5-x-1.50-{3}");

    CVarSet none;
    EXPECT_STREQ(FormatWithArgs("{0}", none), "{0}");
}

// The first value goes to the key numbered "first", the next to the one after it, up to "last".
// With 2 to 3 and the values 7 and 8, "{2}" becomes 7 and "{3}" becomes 8. A reversed range
// replaces nothing, and a range may begin below zero.
TEST(StringUtilsPlaceholders, FormatWithArgRangeCases) {
    CVarSet twoItems;
    CVarSet::AddInt(twoItems, 7);
    CVarSet::AddInt(twoItems, 8);
    CVarSet oneItem;
    CVarSet::AddInt(oneItem, 7);
    CVarSet noItems;
    struct Row {
        const char* text;
        int first;
        int last;
        const IVarSet* args;
        const char* expected;
    };
    const Row rows[] = {
        {"{2}-{3}", 2, 3, &twoItems, "7-8"},     {"{2}-{3}", 2, 3, &oneItem, "7-{3}"},
        {"{2}-{3}", 2, 2, &twoItems, "7-{3}"},  // values beyond the range are unused
        {"{0}{2}", 2, 3, &twoItems, "{0}7"},    // keys outside the range stay
        {"{2}-{3}", 3, 2, &twoItems, "{2}-{3}"}, {"{2}-{3}", 2, 3, &noItems, "{2}-{3}"},
        {"{-1}{0}", -1, 0, &twoItems, "78"},
    };
    for (const Row& row : rows) {
        EXPECT_STREQ(FormatWithArgRange(row.text, row.first, row.last, *row.args), row.expected)
            << row.text << " " << row.first << ".." << row.last;
    }
}

TEST(StringUtilsPlaceholders, RangeResultHasItsOwnBuffer) {
    const char* whole = ReplacePlaceholders("{0}", {"whole"});
    // The first result must survive this call, so both can be used side by side. The value list
    // starts at the key "{1}", not at index 1 of the list.
    const char* range = ReplacePlaceholderRange("{1}", 1, 1, {"range"});
    EXPECT_STREQ(whole, "whole");
    EXPECT_STREQ(range, "range");
}

// ---- Text to value ----

TEST(StringUtilsValues, DefaultsForNullTexts) {
    EXPECT_EQ(AtoiDefault(nullptr, 7), 7);
    EXPECT_EQ(AtoiDefault("12", 7), 12);
    // The default stands in for a null text only. Text without digits gives 0, and numbers out of
    // range stop at INT_MAX or INT_MIN.
    EXPECT_EQ(AtoiDefault("abc", 7), 0);
    EXPECT_EQ(AtoiDefault("99999999999", 0), INT_MAX);
    EXPECT_EQ(AtoiDefault("-99999999999", 0), INT_MIN);
    EXPECT_FLOAT_EQ(AtofDefault(nullptr, 2.5f), 2.5f);
    EXPECT_FLOAT_EQ(AtofDefault("0.25", 2.5f), 0.25f);
    EXPECT_STREQ(StrOrDefault(nullptr, "d"), "d");
    EXPECT_STREQ(StrOrDefault("t", "d"), "t");

    struct Row {
        const char* text;
        bool defaultValue;
        bool expected;
    };
    // Again only null gives the default. Any other text is true when it spells "true" in any case
    // and false otherwise, so "yes", "1" and an empty text are false even with a default of true.
    // Blanks are not trimmed.
    const Row rows[] = {
        {nullptr, true, true}, {nullptr, false, false}, {"true", false, true}, {"TrUe", false, true},
        {"yes", true, false},  {"1", true, false},      {"", true, false},     {"true ", false, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ParseBoolDefault(row.text, row.defaultValue), row.expected)
            << (row.text != nullptr ? row.text : "(null)");
    }
}

TEST(StringUtilsValues, StrEqualWithCaseAndNull) {
    EXPECT_TRUE(StrEqual("abc", "abc"));
    EXPECT_FALSE(StrEqual("abc", "ABC"));
    EXPECT_TRUE(StrEqualNoCase("abc", "ABC"));
    EXPECT_FALSE(StrEqualNoCase("abc", "abd"));
    EXPECT_FALSE(StrEqual(nullptr, "a"));
    EXPECT_FALSE(StrEqualNoCase("a", nullptr));
    // Two nulls are equal, while a null and a text are not.
    EXPECT_TRUE(StrEqual(nullptr, nullptr));
}

TEST(StringUtilsValues, InferVarTypeTable) {
    struct Row {
        const char* text;
        int type;
    };
    // Booleans count only in all lower or all upper case. Digits alone make an int, and so does
    // the empty text; one point among them makes a float. A sign, a blank, an exponent or a second
    // point leaves a string, so "-1" is not an int here.
    const Row rows[] = {
        {"true", IVarSet::kTypeBool},  {"TRUE", IVarSet::kTypeBool},    {"false", IVarSet::kTypeBool},
        {"FALSE", IVarSet::kTypeBool}, {"True", IVarSet::kTypeString},  {"fAlse", IVarSet::kTypeString},
        {"123", IVarSet::kTypeInt},    {"", IVarSet::kTypeInt},         {"1.5", IVarSet::kTypeFloat},
        {"-1", IVarSet::kTypeString},  {"1.2.3", IVarSet::kTypeString}, {" 1", IVarSet::kTypeString},
        {"1e5", IVarSet::kTypeString}, {"+2", IVarSet::kTypeString},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(InferVarType(row.text), row.type) << '"' << row.text << '"';
    }
}

TEST(StringUtilsValues, ParseHexColorBytes) {
    struct Row {
        const char* text;
        bool withAlpha;
        unsigned char r, g, b, a;
    };
    // Missing digits count as zero: "04D0" has no blue. Without alpha the color is opaque, but
    // when alpha is asked for and absent, as in "FF8000", it is 0.
    const Row rows[] = {
        {"FF8000", false, 0xFF, 0x80, 0x00, 0xFF}, {"ff800040", true, 0xFF, 0x80, 0x00, 0x40},
        {"FF8000", true, 0xFF, 0x80, 0x00, 0x00},  {"04D0", false, 0x04, 0xD0, 0x00, 0xFF},
        {"zz", false, 0x00, 0x00, 0x00, 0xFF},     {nullptr, true, 0x00, 0x00, 0x00, 0x00},
    };
    for (const Row& row : rows) {
        const uint32_t packed = ParseHexColor(row.text, row.withAlpha);
        unsigned char bytes[4];
        // Copies the value out byte by byte, so the test fixes the order in memory: red, green,
        // blue, alpha.
        memcpy(bytes, &packed, sizeof(bytes));
        const std::string label = row.text != nullptr ? row.text : "(null)";
        EXPECT_EQ(bytes[0], row.r) << label;
        EXPECT_EQ(bytes[1], row.g) << label;
        EXPECT_EQ(bytes[2], row.b) << label;
        EXPECT_EQ(bytes[3], row.a) << label;
    }
}

// ---- Lists ----

TEST(StringUtilsLists, EmptyFieldsVanishAndVectorsAreNotCleared) {
    std::vector<int> ints = {9};
    // The result counts the numbers added by this call, 2, and not the size of the vector, which
    // is 3 with the old entry.
    EXPECT_EQ(ParseIntVector("3;;4", ";", ints), 2);
    EXPECT_EQ(ints, (std::vector<int>{9, 3, 4}));

    std::vector<int> mixed;
    // Each character of the separator text separates on its own; ",;" is not a two-character mark.
    EXPECT_EQ(ParseIntVector(",1,2;3,", ",;", mixed), 3);
    EXPECT_EQ(mixed, (std::vector<int>{1, 2, 3}));

    std::vector<std::string> strings = {"old"};
    EXPECT_EQ(ParseStringVector("a||b|c d", "|", strings), 3);
    EXPECT_EQ(strings, (std::vector<std::string>{"old", "a", "b", "c d"}));

    std::vector<int> none;
    EXPECT_EQ(ParseIntVector(";;;", ";", none), 0);
    EXPECT_EQ(ParseIntVector(nullptr, ";", none), 0);
    EXPECT_TRUE(none.empty());
}

TEST(StringUtilsLists, ArraysStopAtMax) {
    int ints[4] = {-1, -1, -1, -1};
    // Stops at the given maximum and leaves the slots behind it alone, so ints[2] keeps its -1.
    // The count tells the caller how many slots are valid.
    EXPECT_EQ(ParseIntArray("1,2,3,4", ",", ints, 2), 2);
    EXPECT_EQ(ints[0], 1);
    EXPECT_EQ(ints[1], 2);
    EXPECT_EQ(ints[2], -1);

    std::string strings[3] = {"x", "x", "x"};
    EXPECT_EQ(ParseStringArray("a,b", ",", strings, 3), 2);
    EXPECT_EQ(strings[0], "a");
    EXPECT_EQ(strings[1], "b");
    EXPECT_EQ(strings[2], "x");
    EXPECT_EQ(ParseStringArray("a,b,c,d", ",", strings, 3), 3);
    EXPECT_EQ(strings[2], "c");
}

TEST(StringUtilsLists, OverlongTextsAreCutToTheCopyBuffer) {
    // "1," repeated: the first 255 characters hold 128 numbers.
    std::string intText;
    for (int i = 0; i < 500; ++i) {
        intText += "1,";
    }
    std::vector<int> ints;
    // 127 pairs fill 254 characters, and the 255th is one more "1". The rest is dropped without a
    // sign to the caller, so long lists lose their tail.
    EXPECT_EQ(ParseIntVector(intText.c_str(), ",", ints), 128);
    int intArray[1000];
    EXPECT_EQ(ParseIntArray(intText.c_str(), ",", intArray, 1000), 128);

    // "ab," repeated: the first 4095 characters hold 1365 tokens; a cut token keeps its head.
    std::string stringText;
    for (int i = 0; i < 4000; ++i) {
        stringText += "ab,";
    }
    std::vector<std::string> strings;
    EXPECT_EQ(ParseStringVector(stringText.c_str(), ",", strings), 1365);
    std::string stringArray[2000];
    EXPECT_EQ(ParseStringArray(stringText.c_str(), ",", stringArray, 2000), 1365);

    std::vector<std::string> cut;
    // There is no separator, so the cut falls inside the only token, which comes back shortened to
    // 4095 characters.
    EXPECT_EQ(ParseStringVector(std::string(5000, 'q').c_str(), ",", cut), 1);
    EXPECT_EQ(cut[0].size(), 4095u);
}

TEST(StringUtilsLists, JoinIntSetInAscendingOrder) {
    // The order of the input does not matter, and the separator stands only between numbers. An
    // empty set gives an empty text.
    EXPECT_EQ(JoinIntSet({3, -1, 2}, ", "), "-1, 2, 3");
    EXPECT_EQ(JoinIntSet({5}, ","), "5");
    EXPECT_EQ(JoinIntSet({}, ","), "");
}

// ---- Strings ----

TEST(StringUtilsStrings, ReplaceAllContinuesBehindInsertedText) {
    struct Row {
        const char* text;
        const char* from;
        const char* to;
        const char* expected;
    };
    // In "aaa" each "a" becomes "aa", six in all; searching the inserted text again would never
    // end. An empty search text changes nothing, and ".." is taken literally, not as a pattern.
    const Row rows[] = {
        {"aaa", "a", "aa", "aaaaaa"}, {"a-b-c", "-", "", "abc"}, {"abab", "ab", "x", "xx"},
        {"abc", "", "x", "abc"},      {"", "a", "b", ""},        {"a.b", "..", "x", "a.b"},
    };
    for (const Row& row : rows) {
        std::string text = row.text;
        ReplaceAll(text, row.from, row.to);
        EXPECT_EQ(text, row.expected) << row.text << " " << row.from << " -> " << row.to;
    }
}

TEST(StringUtilsStrings, TrimSpacesOnlyBlanksAndTabs) {
    EXPECT_EQ(TrimSpaces(" \t a b \t"), "a b");
    EXPECT_EQ(TrimSpaces(" \t \t"), "");
    EXPECT_EQ(TrimSpaces(""), "");
    // Line breaks are kept, and so are blanks inside the text.
    EXPECT_EQ(TrimSpaces("\na\n"), "\na\n");
    EXPECT_EQ(TrimSpaces("x"), "x");
}

TEST(StringUtilsStrings, SplitPathCases) {
    // A marker that no path produces. It shows that a missing directory or extension leaves the
    // caller's string as it was, so callers have to preset those two. The name is written in every
    // row, if need be as an empty string.
    const std::string kUntouched = "<untouched>";
    struct Row {
        const char* path;
        const char* directory;
        const char* name;
        const char* extension;
    };
    // The directory keeps its separator. The extension begins behind the last point, so
    // "file.tar.gz" splits into "file.tar" and "gz".
    const Row rows[] = {
        {"a/b\\c.png", "a/b\\", "c", "png"},
        {"name", "<untouched>", "name", "<untouched>"},
        {"dir/file.tar.gz", "dir/", "file.tar", "gz"},
        {"a\\b/c.png", "a\\", "b/c", "png"},  // a backslash wins over a later slash
        {"dir/", "dir/", "", "<untouched>"},
        {".hidden", "<untouched>", "", "hidden"},
        {"dir.v2/file", "dir.v2/", "file", "<untouched>"},  // a point in the directory is no extension
    };
    for (const Row& row : rows) {
        std::string directory = kUntouched;
        std::string name = kUntouched;
        std::string extension = kUntouched;
        SplitPath(row.path, &directory, &name, &extension);
        EXPECT_EQ(directory, row.directory) << row.path;
        EXPECT_EQ(name, row.name) << row.path;
        EXPECT_EQ(extension, row.extension) << row.path;
    }
    std::string name;
    // Parts that are not wanted may be passed as null.
    SplitPath("x/y.z", nullptr, &name, nullptr);
    EXPECT_EQ(name, "y");
}

TEST(StringUtilsStrings, Utf8ToUtf16Decodes) {
    char16_t output[8];
    memset(output, 0xFF, sizeof(output));
    // The size is given in bytes, not in units. C3 A9 decodes to 0xC0 + 0x29 = 0x00E9, and E4 B8
    // AD to 0x4000 + 0x0E00 + 0x2D = 0x4E2D.
    EXPECT_EQ(Utf8ToUtf16("A\xC3\xA9\xE4\xB8\xAD", output, sizeof(output)), output);
    EXPECT_EQ(output[0], u'A');
    EXPECT_EQ(output[1], 0x00E9);
    EXPECT_EQ(output[2], 0x4E2D);
    // The buffer was filled with 0xFF, so zeros here mean that the whole unused rest is cleared,
    // not just one terminator.
    for (int i = 3; i < 8; ++i) {
        EXPECT_EQ(output[i], 0) << i;
    }
}

TEST(StringUtilsStrings, Utf8ToUtf16StopRules) {
    struct Row {
        const char* text;
        std::u16string expected;
    };
    // Decoding stops at the first sequence it cannot take and keeps what came before, so the "b"
    // behind it is lost too. The literals are split because "b" is a hex digit and would otherwise
    // become part of the escape.
    const Row rows[] = {
        {"a\xF0\x9F\x98\x80"
         "b",
         u"a"},  // four-byte lead
        {"a\x80"
         "b",
         u"a"},           // continuation byte in a leading place
        {"a\xC3", u"a"},  // sequence cut by the end of the text
        {"", u""},
    };
    for (const Row& row : rows) {
        char16_t output[8];
        memset(output, 0xFF, sizeof(output));
        Utf8ToUtf16(row.text, output, sizeof(output));
        EXPECT_EQ(std::u16string(output), row.expected);
    }
}

TEST(StringUtilsStrings, Utf8ToUtf16StaysInsideItsBuffers) {
    // Exact-size heap blocks so that AddressSanitizer sees any step outside.
    const char source[] = {'a', '\xE4', '\xB8', '\0'};
    // The lead byte E4 announces three bytes, but the terminator follows after two. A decoder that
    // trusted the lead byte would take the terminator as the third and read on past the block.
    std::unique_ptr<char[]> text(new char[sizeof(source)]);
    memcpy(text.get(), source, sizeof(source));
    std::unique_ptr<char16_t[]> output(new char16_t[4]);
    Utf8ToUtf16(text.get(), output.get(), 4 * sizeof(char16_t));
    EXPECT_EQ(std::u16string(output.get()), u"a");

    // Four units of room: three decoded, the last kept as terminator.
    Utf8ToUtf16("abcdef", output.get(), 4 * sizeof(char16_t));
    EXPECT_EQ(std::u16string(output.get()), u"abc");

    // An odd size holds whole units only.
    std::unique_ptr<char[]> odd(new char[7]);
    Utf8ToUtf16("abcdef", reinterpret_cast<char16_t*>(odd.get()), 7);
    // Seven bytes hold three units, two letters and the terminator. The single byte left over is
    // cleared as well.
    EXPECT_EQ(odd[6], 0);
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(odd.get())), u"ab");
}
