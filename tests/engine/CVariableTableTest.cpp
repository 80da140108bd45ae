/*
 * Checks storage of variables by name from the bottom up: the string hash, the bucketed name
 * table, the typed variable table, and its conversion to and from a CVarSet. The stored form is a
 * run of triples, each a name string, an int type code and a value. Bytes go from Serialize, or
 * from adds made by hand, through StoredBytes into Deserialize, whose result counts items and not
 * variables, or is -1 for damaged bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "util/CNameTable.h"
#include "util/CVarSet.h"
#include "util/CVariableTable.h"

namespace {

// Two short names with one 31-bit hash.
constexpr const char* kCollidingA = "aqcAv";
constexpr const char* kCollidingB = "waAla";

std::vector<unsigned char> StoredBytes(const CVarSet& set) {
    return std::vector<unsigned char>(set.GetBuffer(), set.GetBuffer() + set.GetSize());
}

std::vector<std::string> StoredNames(const CVarSet& set) {
    std::vector<std::string> names;
    // Names sit at every third index, so the set must hold whole triples from item 0 on; an extra
    // item in front would shift them.
    for (int i = 0; i < set.GetCount(); i += 3) names.push_back(set.GetString(i));
    return names;
}

TEST(StrHashTest, KnownValues) {
    struct Case {
        const char* name;
        int hash;
    };
    // The values follow from hash * 131 + character, kept to 31 bits: "ab" is 97 * 131 + 98 =
    // 12805, and "abc" is 12805 * 131 + 99 = 1677554.
    const Case cases[] = {
        {"", 0},
        {nullptr, 0},
        {"a", 97},
        {"ab", 12805},
        {"\x80", 0x7fffff80},  // a byte above 127 counts negative
        {"abc", 1677554},
        {"Language", 478538200},  // wraps around 32 bits
        {"DiplomacyPlan", 1861904881},
        {"\xe9t\xe9", 2147104118},
    };
    for (const Case& c : cases) EXPECT_EQ(StrHash(c.name), c.hash) << (c.name ? c.name : "(null)");
    // CollidingNamesStayDistinct relies on this pair. If the hash changed and they no longer met,
    // that test would still pass without testing a collision.
    EXPECT_EQ(StrHash(kCollidingA), StrHash(kCollidingB));
}

TEST(CNameTableTest, RebuildsAtThreeAndSevenEntriesAndKeepsAll) {
    CNameTable<int> table;
    // A rebuild comes when the count reaches the bucket count, and makes twice as many buckets
    // plus one: 3 to 7 at the third entry, 7 to 15 at the seventh.
    const int expectedBuckets[] = {3, 3, 7, 7, 7, 7, 15, 15};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(table.Insert(("n" + std::to_string(i)).c_str(), i), i + 1);
        EXPECT_EQ(table.GetBucketCount(), expectedBuckets[i]) << "after entry " << i + 1;
    }
    for (int i = 0; i < 8; ++i) {
        const int* value = table.Find(("n" + std::to_string(i)).c_str());
        ASSERT_NE(value, nullptr) << i;
        EXPECT_EQ(*value, i);
    }
    EXPECT_EQ(table.Find("n8"), nullptr);
    EXPECT_EQ(table.Find(nullptr), nullptr);

    int seen = 0;
    table.ForEach([&seen](const std::string&, const int&) { ++seen; });
    EXPECT_EQ(seen, 8);

    table.Clear();
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.Find("n1"), nullptr);
}

TEST(CNameTableTest, EqualNamesFindTheLatestAcrossRebuilds) {
    CNameTable<int> table;
    table.Insert("dup", 1);
    table.Insert("dup", 2);  // third entry below rebuilds the table
    table.Insert("other", 3);
    ASSERT_EQ(table.GetBucketCount(), 7);
    // Insert keeps both equal names, and Find gives the newer. A rebuild that reversed their order
    // within a bucket would return 1 here.
    EXPECT_EQ(*table.Find("dup"), 2);
    int removed = 0;
    EXPECT_TRUE(table.Remove("dup", &removed));
    EXPECT_EQ(removed, 2);
    EXPECT_EQ(*table.Find("dup"), 1);
    EXPECT_FALSE(table.Remove("missing"));
    EXPECT_EQ(table.GetCount(), 2);
}

TEST(CVariableTableTest, CollidingNamesStayDistinct) {
    CVariableTable table;
    const int one = 1;
    const int two = 2;
    table.Add(kCollidingA, CVariableTable::kTypeInt, &one);
    table.Add(kCollidingB, CVariableTable::kTypeString, "two");
    EXPECT_EQ(table.GetCount(), 2);
    EXPECT_EQ(table.GetType(kCollidingA), CVariableTable::kTypeInt);
    EXPECT_EQ(table.GetType(kCollidingB), CVariableTable::kTypeString);
    // Each setter is aimed at the name of the other type. A lookup by hash alone could reach the
    // wrong variable and change it.
    table.SetInt(kCollidingB, two);
    table.SetString(kCollidingA, "no");
    EXPECT_EQ(table.GetInt(kCollidingA), 1);
    EXPECT_STREQ(table.GetString(kCollidingB), "two");
    EXPECT_EQ(table.Find(kCollidingA)->name, kCollidingA);
    EXPECT_EQ(table.Find(kCollidingB)->name, kCollidingB);
}

TEST(CVariableTableTest, AddTakesTheInitialValueByType) {
    CVariableTable table;
    const int number = 42;
    const float fraction = 0.75f;
    const unsigned char byte = 9;
    int target = 0;
    // The type code decides how the untyped initial pointer is read: as an int for 0, 5 and 7, a
    // float for 1, one byte for 6 and text for 3, while 8 keeps the address itself.
    table.Add("Int", 0, &number);
    table.Add("IntNull", 0, nullptr);
    table.Add("Float", 1, &fraction);
    table.Add("Five", 5, &number);
    table.Add("Byte", 6, &byte);
    table.Add("Seven", 7, &number);
    table.Add("Pointer", 8, &target);
    table.Add("Text", 3, "hello");
    table.Add("Odd", 2, &number);

    struct Case {
        const char* name;
        int type;
        int size;
    };
    // Text has size 5, its length without terminator. Code 2 is not known, so Odd still becomes an
    // entry, but with type 0xffff, which differs from the -1 of an absent name.
    const Case cases[] = {{"Int", 0, 4},     {"IntNull", 0, 4}, {"Float", 1, 4},
                          {"Five", 5, 4},    {"Byte", 6, 4},    {"Seven", 7, 4},
                          {"Pointer", 8, 8}, {"Text", 3, 5},    {"Odd", 0xffff, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(table.GetType(c.name), c.type) << c.name;
        EXPECT_EQ(table.Find(c.name)->size, c.size) << c.name;
        EXPECT_EQ(table.Find(c.name)->hash, StrHash(c.name)) << c.name;
    }
    EXPECT_EQ(table.GetInt("Int"), 42);
    EXPECT_EQ(table.GetInt("IntNull"), 0);
    EXPECT_EQ(table.GetFloat("Float"), 0.75f);
    EXPECT_EQ(table.Find("Five")->intValue, 42);
    EXPECT_EQ(table.Find("Byte")->byteValue, 9);
    EXPECT_EQ(table.Find("Seven")->intValue, 42);
    EXPECT_EQ(table.Find("Pointer")->pointer, &target);
    EXPECT_EQ(table.Find("Odd")->intValue, 0);
    EXPECT_STREQ(table.GetString("Text"), "hello");
    EXPECT_EQ(table.Find("Text")->text.size(), 10u);
    EXPECT_EQ(table.GetType("Absent"), -1);
    EXPECT_EQ(table.Find("Absent"), nullptr);
}

TEST(CVariableTableTest, AddOfPresentNameDoesNothing) {
    CVariableTable table;
    const int first = 1;
    table.Add("Level", 0, &first);
    table.Add("Level", 3, "text");
    EXPECT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.GetType("Level"), 0);
    EXPECT_EQ(table.GetInt("Level"), 1);
}

TEST(CVariableTableTest, GettersAndSettersIgnoreOtherTypes) {
    CVariableTable table;
    const int number = 5;
    const float fraction = 1.5f;
    table.Add("I", 0, &number);
    table.Add("F", 1, &fraction);
    table.Add("S", 3, "s");
    table.Add("B", 6, nullptr);

    for (const char* name : {"F", "S", "B", "Absent"}) {
        EXPECT_EQ(table.GetInt(name), 0) << name;
        table.SetInt(name, 9);
    }
    for (const char* name : {"I", "S", "B", "Absent"}) {
        EXPECT_EQ(table.GetFloat(name), 0.0f) << name;
        table.SetFloat(name, 9.0f);
    }
    for (const char* name : {"I", "F", "B", "Absent"}) {
        EXPECT_STREQ(table.GetString(name), "") << name;
        table.SetString(name, "nine");
    }
    EXPECT_EQ(table.GetInt("I"), 5);
    EXPECT_EQ(table.GetFloat("F"), 1.5f);
    EXPECT_STREQ(table.GetString("S"), "s");
    EXPECT_EQ(table.Find("B")->byteValue, 0);
    // Four variables were added, so the setters called with Absent created nothing.
    EXPECT_EQ(table.GetCount(), 4);

    table.SetInt("I", -3);
    EXPECT_EQ(table.GetInt("I"), -3);
}

TEST(CVariableTableTest, SetFloatIgnoresChangesBelowTheTolerance) {
    CVariableTable table;
    const float one = 1.0f;
    table.Add("Volume", 1, &one);
    // A step of about 0.000001 is dropped and one of about 0.0001 is taken, so the tolerance lies
    // between them.
    table.SetFloat("Volume", 1.000001f);
    EXPECT_EQ(table.GetFloat("Volume"), 1.0f);
    table.SetFloat("Volume", 1.0001f);
    EXPECT_EQ(table.GetFloat("Volume"), 1.0001f);
    table.SetFloat("Volume", 0.25f);
    EXPECT_EQ(table.GetFloat("Volume"), 0.25f);
}

TEST(CVariableTableTest, StringVariableGrowsForLongerTexts) {
    CVariableTable table;
    table.Add("PlayerName", 3, nullptr);
    EXPECT_STREQ(table.GetString("PlayerName"), "");
    // Without a text the size is 32 and the buffer twice that. Sixty characters plus terminator
    // need 61 of the 64 bytes, so the buffer stays; 100 characters lead to a new one of 200.
    EXPECT_EQ(table.Find("PlayerName")->size, 32);
    EXPECT_EQ(table.Find("PlayerName")->text.size(), 64u);

    const std::string sixty(60, 's');
    table.SetString("PlayerName", sixty.c_str());
    EXPECT_EQ(table.GetString("PlayerName"), sixty);
    EXPECT_EQ(table.Find("PlayerName")->text.size(), 64u);

    const std::string longer(100, 'l');
    table.SetString("PlayerName", longer.c_str());
    EXPECT_EQ(table.GetString("PlayerName"), longer);
    EXPECT_EQ(table.Find("PlayerName")->text.size(), 200u);
    EXPECT_EQ(table.Find("PlayerName")->size, 100);

    table.SetString("PlayerName", "x");
    EXPECT_STREQ(table.GetString("PlayerName"), "x");
    // Null is ignored here and the old text stays, unlike CVarSet::SetString, where null clears
    // the item.
    table.SetString("PlayerName", nullptr);
    EXPECT_STREQ(table.GetString("PlayerName"), "x");
}

// A table like the kernel's: stored values, values without a stored form and
// the server-configuration secrets.
class CVariableTableSerialize : public ::testing::Test {
protected:
    CVariableTable table;
    int target = 0;
    // At 400 characters the text exceeds the 255 that CVarSet::AddString keeps, so a plain
    // AddString would cut it and fail the round trip.
    const std::string longPlan = std::string(400, 'p');

    // Of these eleven variables four are written: types 5, 6, 7 and 8 have no stored form, and
    // CURL, Salt and FPrint are left out by name although they are strings.
    void SetUp() override {
        const int number = 3;
        const float volume = 0.5f;
        table.Add("MsgBoxId", 0, &number);
        table.Add("Handle", 8, &target);
        table.Add("Volume", 1, &volume);
        table.Add("Five", 5, &number);
        table.Add("Language", 3, "en");
        table.Add("Flag", 6, nullptr);
        table.Add("Seven", 7, &number);
        table.Add("DiplomacyPlan", 3, longPlan.c_str());
        table.Add("CURL", 3, "https://example.invalid");
        table.Add("Salt", 3, "salt");
        table.Add("FPrint", 3, "print");
    }
};

TEST_F(CVariableTableSerialize, WholeTableWritesOnlyStoredTypesAndNoSecrets) {
    CVarSet set;
    const int size = table.Serialize(set, nullptr);
    EXPECT_EQ(size, set.GetSize());
    ASSERT_EQ(set.GetCount(), 4 * 3);
    std::vector<std::string> names = StoredNames(set);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"DiplomacyPlan", "Language", "MsgBoxId", "Volume"}));
    for (int i = 0; i < set.GetCount(); i += 3) {
        EXPECT_EQ(set.GetType(i), IVarSet::kTypeString);
        EXPECT_EQ(set.GetType(i + 1), IVarSet::kTypeInt);
        // Items and variables share the codes 0, 1 and 3, so the value item's type must equal the
        // code stored before it: for Volume, 1 and a float item.
        EXPECT_EQ(set.GetType(i + 2), set.GetInt(i + 1)) << set.GetString(i);
    }

    CVariableTable loaded;
    const std::vector<unsigned char> bytes = StoredBytes(set);
    EXPECT_EQ(loaded.Deserialize(bytes.data(), static_cast<int>(bytes.size())), 12);
    EXPECT_EQ(loaded.GetCount(), 4);
    EXPECT_EQ(loaded.GetInt("MsgBoxId"), 3);
    EXPECT_EQ(loaded.GetFloat("Volume"), 0.5f);
    EXPECT_STREQ(loaded.GetString("Language"), "en");
    EXPECT_EQ(loaded.GetString("DiplomacyPlan"), longPlan);
    EXPECT_EQ(loaded.GetType("Salt"), -1);
}

TEST_F(CVariableTableSerialize, NamedVariableAppendsItsTripleOrNothing) {
    CVarSet set;
    CVarSet::AddInt(set, 100);  // earlier contents stay
    for (const char* name : {"Handle", "Five", "Flag", "Seven", "Absent"}) {
        // The result is the size of the whole set, not of the part added, so it stays at the 16
        // bytes of the int already there.
        EXPECT_EQ(table.Serialize(set, name), 16) << name;
    }
    EXPECT_EQ(set.GetCount(), 1);

    table.Serialize(set, "Volume");
    // The server settings stay out even when asked for by name.
    for (const char* name : {"CURL", "Salt", "FPrint"}) table.Serialize(set, name);
    // Comes after the refused names, so that any triple they left behind would push Language away
    // from index 4.
    table.Serialize(set, "Language");
    ASSERT_EQ(set.GetCount(), 7);
    EXPECT_STREQ(set.GetString(1), "Volume");
    EXPECT_EQ(set.GetInt(2), 1);
    EXPECT_EQ(set.GetFloat(3), 0.5f);
    EXPECT_STREQ(set.GetString(4), "Language");
    EXPECT_EQ(set.GetInt(5), 3);
    EXPECT_STREQ(set.GetString(6), "en");
}

class CVariableTableDeserialize : public ::testing::Test {
protected:
    CVarSet set;
    CVariableTable table;

    // The byte vector is gone when Load returns, so what the tests read afterwards must have been
    // copied into the table.
    int Load() {
        const std::vector<unsigned char> bytes = StoredBytes(set);
        return table.Deserialize(bytes.data(), static_cast<int>(bytes.size()));
    }
};

TEST_F(CVariableTableDeserialize, CreatesVariablesOfTheStoredTypes) {
    CVarSet::AddString(set, "Volume");
    CVarSet::AddInt(set, 1);
    CVarSet::AddFloat(set, 0.5f);
    CVarSet::AddString(set, "Name");
    CVarSet::AddInt(set, 3);
    CVarSet::AddString(set, "x");
    CVarSet::AddString(set, "Count");
    CVarSet::AddInt(set, 0);
    CVarSet::AddInt(set, 12);
    EXPECT_EQ(Load(), 9);
    EXPECT_EQ(table.GetType("Volume"), 1);
    EXPECT_EQ(table.GetFloat("Volume"), 0.5f);
    EXPECT_EQ(table.GetType("Name"), 3);
    EXPECT_STREQ(table.GetString("Name"), "x");
    EXPECT_EQ(table.GetInt("Count"), 12);
}

TEST_F(CVariableTableDeserialize, ServerSettingsInStoredBytesAreNotRead) {
    for (const char* name : {"CURL", "Salt", "FPrint"}) {
        CVarSet::AddString(set, name);
        CVarSet::AddInt(set, 3);
        CVarSet::AddString(set, "https://elsewhere.example");
    }
    CVarSet::AddString(set, "Count");
    CVarSet::AddInt(set, 0);
    CVarSet::AddInt(set, 12);
    // The skipped triples still count as items, 4 * 3 = 12, and skipping does not end the reading,
    // so Count behind them arrives.
    EXPECT_EQ(Load(), 12);
    EXPECT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.GetInt("Count"), 12);
}

TEST_F(CVariableTableDeserialize, MismatchedItemsReadAsDefaults) {
    CVarSet::AddString(set, "TypeIsText");
    CVarSet::AddString(set, "1");  // not an int item: type 0
    CVarSet::AddInt(set, 8);
    CVarSet::AddString(set, "ValueIsText");
    CVarSet::AddInt(set, 0);
    CVarSet::AddString(set, "7");  // not an int item: 0
    CVarSet::AddString(set, "TextIsInt");
    CVarSet::AddInt(set, 3);
    CVarSet::AddInt(set, 5);  // not a string item: empty
    // Wrong item types are no error; the item getters supply their defaults. The text 1 is not
    // turned into a number, so that type becomes 0 and the 8 is read as an int.
    EXPECT_EQ(Load(), 9);
    EXPECT_EQ(table.GetType("TypeIsText"), 0);
    EXPECT_EQ(table.GetInt("TypeIsText"), 8);
    EXPECT_EQ(table.GetType("ValueIsText"), 0);
    EXPECT_EQ(table.GetInt("ValueIsText"), 0);
    EXPECT_EQ(table.GetType("TextIsInt"), 3);
    EXPECT_STREQ(table.GetString("TextIsInt"), "");
}

TEST_F(CVariableTableDeserialize, ExistingVariableOfAnotherTypeKeepsItsValue) {
    table.Add("Language", 3, "en");
    CVarSet::AddString(set, "Language");
    CVarSet::AddInt(set, 0);
    CVarSet::AddInt(set, 4);
    // The stored type 0 does not fit the string already present, so the 4 is dropped.
    Load();
    EXPECT_EQ(table.GetType("Language"), 3);
    EXPECT_STREQ(table.GetString("Language"), "en");
}

TEST_F(CVariableTableDeserialize, EmptyNameOrIncompleteTripleEndsReading) {
    CVarSet::AddString(set, "First");
    CVarSet::AddInt(set, 0);
    CVarSet::AddInt(set, 1);
    CVarSet::AddString(set, "");
    CVarSet::AddInt(set, 0);
    CVarSet::AddInt(set, 2);
    CVarSet::AddString(set, "Late");
    CVarSet::AddInt(set, 0);
    CVarSet::AddInt(set, 3);
    // All nine items are well formed and counted, but the triples are read only up to the empty
    // name, so Late is not created although its triple is complete.
    EXPECT_EQ(Load(), 9);
    EXPECT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.GetInt("First"), 1);

    set.Clear();
    table.Clear();
    CVarSet::AddString(set, "Dangling");
    CVarSet::AddInt(set, 0);
    // A name and a type without a value item make no variable, though both items are counted.
    EXPECT_EQ(Load(), 2);
    EXPECT_EQ(table.GetCount(), 0);
}

TEST_F(CVariableTableDeserialize, DamagedBytesKeepTheTriplesBeforeTheDamage) {
    CVarSet::AddString(set, "Kept");
    CVarSet::AddInt(set, 0);
    CVarSet::AddInt(set, 6);
    CVarSet::AddString(set, "Lost");
    CVarSet::AddInt(set, 0);
    CVarSet::AddBool(set, true);  // bools cannot be loaded
    // A result of -1 does not mean an untouched table: Kept was complete before the bool was met,
    // while Lost still lacked its value item.
    EXPECT_EQ(Load(), -1);
    EXPECT_EQ(table.GetInt("Kept"), 6);
    EXPECT_EQ(table.GetType("Lost"), -1);

    const unsigned char garbage[] = {1, 2, 3};
    // Three bytes are less than one 16-byte header. Neither this call nor the empty one removes
    // what the table holds, so Kept is still counted below.
    EXPECT_EQ(table.Deserialize(garbage, sizeof(garbage)), -1);
    EXPECT_EQ(table.Deserialize(nullptr, 0), 0);
    EXPECT_EQ(table.GetCount(), 1);
}

}  // namespace
