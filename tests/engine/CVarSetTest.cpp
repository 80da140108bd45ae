/*
 * Exercises a typed item container through its calls and by reading its raw buffer. Records have a
 * 16-byte header, followed for strings and data by a payload; helpers build such records by hand,
 * copy the stored bytes out and check header bytes that must stay zero. Two fixtures fill a set
 * before each of their tests, so the item indices there follow from the order of the adds in
 * SetUp. The byte-level checks hold on a little-endian machine with 8-byte pointers.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "util/CVarSet.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Uses memcpy because a record may start at any offset, where a cast pointer could be misaligned.
// From a record's start, offset 0 gives its type and 2 its payload size.
std::uint16_t U16At(const unsigned char* bytes, int offset) {
    std::uint16_t value;
    std::memcpy(&value, bytes + offset, sizeof(value));
    return value;
}

template <class T>
T ValueAt(const unsigned char* bytes, int offset) {
    T value;
    std::memcpy(&value, bytes + offset, sizeof(value));
    return value;
}

Bytes StoredBytes(const CVarSet& set) { return Bytes(set.GetBuffer(), set.GetBuffer() + set.GetSize()); }

// A record as it would be read from a file.
Bytes Record(int type, int size, std::uint64_t value = 0, const Bytes& data = {}) {
    // Layout: type at 0, payload size at 2, zeros at 4 to 7, value at 8, then the payload. The
    // size is not compared with data, so a test can claim 256 bytes and supply 100.
    Bytes record(16, 0);
    const auto type16 = static_cast<std::uint16_t>(type);
    const auto size16 = static_cast<std::uint16_t>(size);
    std::memcpy(record.data(), &type16, 2);
    std::memcpy(record.data() + 2, &size16, 2);
    std::memcpy(record.data() + 8, &value, 8);
    record.insert(record.end(), data.begin(), data.end());
    return record;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

void AddData(CVarSet& set, const char* bytes, int count) {
    unsigned char* record = set.AddItem(IVarSet::kTypeData, count);
    // AddItem returns the start of the record, so the payload goes behind the header. Copying goes
    // by count, not by terminator.
    std::memcpy(record + CVarSet::kHeaderSize, bytes, count);
}

void ExpectAddressBytesZero(const CVarSet& set) {
    for (int i = 0; i < set.GetCount(); ++i) {
        const int type = set.GetType(i);
        // Ints, floats, bools and pointers keep their value from byte 8 on, so the zero check
        // applies only to types whose contents follow the header.
        if (type != IVarSet::kTypeString && type != IVarSet::kTypeData) continue;
        const unsigned char* record = set.GetItem(i);
        EXPECT_EQ(ValueAt<std::uint64_t>(record, 8), 0u) << "item " << i;
        EXPECT_GE(record, set.GetBuffer());
        EXPECT_LT(record, set.GetBuffer() + set.GetSize());
    }
}

int g_pointee = 0;

// One item of every type, in this order.
class CVarSetAllTypes : public ::testing::Test {
protected:
    CVarSet set;

    // The values differ from the getters' defaults, so that a failed lookup shows: the bool is
    // false because its default is true.
    void SetUp() override {
        CVarSet::AddInt(set, -7);
        CVarSet::AddFloat(set, 2.5f);
        CVarSet::AddString(set, "text");
        AddData(set, "\x01\x02\x03", 3);
        CVarSet::AddBool(set, false);
        CVarSet::AddPointer(set, &g_pointee);
        set.AddItem(IVarSet::kTypeRecord, 4);
    }
};

TEST(CVarSetTest, NewSetIsEmptyWithDefaults) {
    CVarSet set;
    EXPECT_EQ(set.GetCount(), 0);
    EXPECT_EQ(set.GetSize(), 0);
    EXPECT_EQ(set.GetCapacity(), 1024);
    EXPECT_EQ(set.GetItem(0), nullptr);
    for (int index : {-1, 0, 3}) {
        EXPECT_EQ(set.GetType(index), -1);
        EXPECT_EQ(set.GetInt(index), 0);
        EXPECT_EQ(set.GetFloat(index), 0.0f);
        EXPECT_STREQ(set.GetString(index), "");
        ASSERT_NE(set.GetData(index), nullptr);
        EXPECT_EQ(set.GetData(index)[0], 0);
        EXPECT_TRUE(set.GetBool(index));
        EXPECT_EQ(set.GetPointer(index), nullptr);
    }
}

TEST_F(CVarSetAllTypes, EachAccessorReadsOnlyItsTypeAndDefaultsOtherwise) {
    ASSERT_EQ(set.GetCount(), 7);
    // The codes are spelled as numbers because they are written into stored bytes, so renumbering
    // the enum must fail here.
    const int expectedTypes[] = {0, 1, 3, 4, 6, 8, 9};
    for (int i = 0; i < 7; ++i) {
        const int type = set.GetType(i);
        EXPECT_EQ(type, expectedTypes[i]);
        EXPECT_EQ(set.GetInt(i), type == 0 ? -7 : 0) << i;
        EXPECT_EQ(set.GetFloat(i), type == 1 ? 2.5f : 0.0f) << i;
        EXPECT_STREQ(set.GetString(i), type == 3 ? "text" : "") << i;
        EXPECT_EQ(set.GetData(i)[0], type == 4 ? 1 : 0) << i;
        EXPECT_EQ(set.GetBool(i), type == 6 ? false : true) << i;
        EXPECT_EQ(set.GetPointer(i), type == 8 ? &g_pointee : nullptr) << i;
    }
    EXPECT_EQ(set.GetData(3)[2], 3);
}

TEST_F(CVarSetAllTypes, SettersChangeOnlyItemsOfTheirType) {
    const Bytes before = StoredBytes(set);
    // Each list leaves out the index whose type fits the setter, such as 0 for SetInt and 2 for
    // SetString. Indices 7 and -1 lie outside the seven items.
    for (int i : {1, 2, 3, 4, 5, 6, 7, -1}) set.SetInt(i, 99);
    for (int i : {0, 2, 3, 4, 5, 6, 7}) set.SetFloat(i, 9.5f);
    for (int i : {0, 1, 3, 4, 5, 6, 7}) set.SetString(i, "nope");
    for (int i : {0, 1, 2, 3, 5, 6, 7}) set.SetBool(i, true);
    for (int i : {0, 1, 2, 3, 4, 6, 7}) set.SetPointer(i, nullptr);
    // Item 3 is the data item, yet the comparison below expects its bytes 1, 2, 3 to stay as they
    // were.
    set.SetData(3, "zzz", 3);
    EXPECT_EQ(StoredBytes(set), before);

    set.SetInt(0, 41);
    set.SetFloat(1, -0.25f);
    set.SetString(2, "other");
    set.SetBool(4, true);
    set.SetPointer(5, nullptr);
    EXPECT_EQ(set.GetInt(0), 41);
    EXPECT_EQ(set.GetFloat(1), -0.25f);
    EXPECT_STREQ(set.GetString(2), "other");
    EXPECT_TRUE(set.GetBool(4));
    EXPECT_EQ(set.GetPointer(5), nullptr);
    EXPECT_EQ(set.GetSize(), static_cast<int>(before.size()));
}

TEST(CVarSetTest, RecordLayoutIsExact) {
    CVarSet set;
    CVarSet::AddInt(set, 0x01020304);
    CVarSet::AddFloat(set, 1.5f);
    CVarSet::AddBool(set, true);
    CVarSet::AddPointer(set, &g_pointee);
    CVarSet::AddString(set, "hi");
    AddData(set, "\xAA\xBB", 2);
    set.AddItem(IVarSet::kTypeRecord, 4);
    // Five items need only their header; the string and the data item add 256 payload bytes each:
    // 80 + 544 = 624.
    ASSERT_EQ(set.GetSize(), 16 * 5 + 272 * 2);

    const unsigned char* b = set.GetBuffer();
    struct Row {
        int offset;
        int type;
        int size;
    };
    // Offsets add up the record lengths: the string starts at 4 * 16 = 64, the data at 64 + 272 =
    // 336, the last item at 608. Two data bytes still reserve 256.
    const Row rows[] = {{0, 0, 4},    {16, 1, 4},    {32, 6, 1}, {48, 8, 8},
                        {64, 3, 256}, {336, 4, 256}, {608, 9, 4}};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(set.GetItem(i), b + rows[i].offset) << i;
        EXPECT_EQ(U16At(b, rows[i].offset), rows[i].type) << i;
        EXPECT_EQ(U16At(b, rows[i].offset + 2), rows[i].size) << i;
        EXPECT_EQ(ValueAt<std::uint32_t>(b, rows[i].offset + 4), 0u) << "unused bytes of item " << i;
    }
    const unsigned char intBytes[] = {0x04, 0x03, 0x02, 0x01};
    EXPECT_EQ(std::memcmp(b + 8, intBytes, 4), 0);
    EXPECT_EQ(ValueAt<float>(b, 16 + 8), 1.5f);
    EXPECT_EQ(b[32 + 8], 1);
    EXPECT_EQ(ValueAt<void*>(b, 48 + 8), &g_pointee);
    EXPECT_STREQ(reinterpret_cast<const char*>(b + 64 + 16), "hi");
    // Compares addresses, not text: the getter points into the buffer, so a result kept across
    // growth would miss the live record.
    EXPECT_EQ(set.GetString(4), reinterpret_cast<const char*>(b + 64 + 16));
    EXPECT_EQ(b[336 + 16], 0xAA);
    EXPECT_EQ(set.GetData(5), b + 336 + 16);
    ExpectAddressBytesZero(set);
}

TEST(CVarSetTest, FourthStringGrowsBufferTo2048WithTextsIntact) {
    CVarSet set;
    const char* texts[] = {"first", "second", "third", "fourth"};
    for (int i = 0; i < 3; ++i) CVarSet::AddString(set, texts[i]);
    // Three strings take 3 * 272 = 816 bytes and still fit; a fourth needs 1088, so the capacity
    // doubles.
    EXPECT_EQ(set.GetCapacity(), 1024);
    const unsigned char* inlineBuffer = set.GetBuffer();
    CVarSet::AddString(set, texts[3]);
    EXPECT_EQ(set.GetCapacity(), 2048);
    EXPECT_EQ(set.GetSize(), 4 * 272);
    EXPECT_NE(set.GetBuffer(), inlineBuffer);
    for (int i = 0; i < 4; ++i) EXPECT_STREQ(set.GetString(i), texts[i]);
    ExpectAddressBytesZero(set);
}

TEST(CVarSetTest, BufferNeverFillsToItsLastByte) {
    CVarSet set;
    // Growth starts when the new size would reach the capacity, not only when it would exceed it:
    // 1008 + 16 = 1024 already doubles the buffer.
    for (int i = 0; i < 63; ++i) CVarSet::AddInt(set, i);  // 1008 bytes
    EXPECT_EQ(set.GetCapacity(), 1024);
    CVarSet::AddInt(set, 63);  // 1024 would fill the buffer exactly
    EXPECT_EQ(set.GetCapacity(), 2048);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(set.GetInt(i), i);
}

TEST(CVarSetTest, ClearKeepsGrownCapacity) {
    CVarSet set;
    const std::string filler(200, 'g');
    for (int i = 0; i < 5; ++i) CVarSet::AddString(set, filler.c_str());
    ASSERT_EQ(set.GetCapacity(), 2048);
    const unsigned char* grown = set.GetBuffer();
    set.Clear();
    EXPECT_EQ(set.GetCount(), 0);
    EXPECT_EQ(set.GetSize(), 0);
    EXPECT_EQ(set.GetType(0), -1);
    EXPECT_EQ(set.GetCapacity(), 2048);
    CVarSet::AddInt(set, 5);
    CVarSet::AddString(set, "again");
    EXPECT_EQ(set.GetBuffer(), grown);
    EXPECT_EQ(set.GetCapacity(), 2048);
    EXPECT_EQ(set.GetInt(0), 5);
    EXPECT_STREQ(set.GetString(1), "again");
    // Stale bytes of the earlier items are not left in the new records.
    EXPECT_EQ(set.GetBuffer()[16 + 16 + 6], 0);
}

TEST(CVarSetTest, AddStringCutsTextsBeyond255Characters) {
    CVarSet set;
    const std::string longText(400, 'x');
    // 255 characters plus the terminator fill the 256 reserved bytes. Uncut, the text would run
    // into the space of the record added next.
    CVarSet::AddString(set, longText.c_str());
    CVarSet::AddInt(set, 1234);
    EXPECT_EQ(set.GetSize(), 272 + 16);
    EXPECT_EQ(std::string(set.GetString(0)), std::string(255, 'x'));
    EXPECT_EQ(set.GetInt(1), 1234);
    EXPECT_EQ(set.GetType(1), IVarSet::kTypeInt);

    CVarSet::AddString(set, nullptr);
    EXPECT_STREQ(set.GetString(2), "");
}

// The string under test is item 1, with items of several types behind it, so that a wrong move
// during growth shows in their values.
class CVarSetSetString : public ::testing::Test {
protected:
    CVarSet set;

    void SetUp() override {
        CVarSet::AddInt(set, 11);
        CVarSet::AddString(set, "short");
        CVarSet::AddString(set, "after");
        CVarSet::AddFloat(set, 2.5f);
        AddData(set, "\x05\x06", 2);
        CVarSet::AddBool(set, false);
    }

    void ExpectOthersIntact() {
        EXPECT_EQ(set.GetInt(0), 11);
        EXPECT_STREQ(set.GetString(2), "after");
        EXPECT_EQ(set.GetFloat(3), 2.5f);
        EXPECT_EQ(set.GetData(4)[0], 5);
        EXPECT_EQ(set.GetData(4)[1], 6);
        EXPECT_FALSE(set.GetBool(5));
        ExpectAddressBytesZero(set);
    }
};

TEST_F(CVarSetSetString, TextThatFitsKeepsTheRecord) {
    const int size = set.GetSize();
    // 255 is the longest text that fits with its terminator. The short text afterwards must bring
    // its own terminator, or the old characters would follow it.
    const std::string fits(255, 'f');
    set.SetString(1, fits.c_str());
    EXPECT_EQ(set.GetString(1), fits);
    set.SetString(1, "s");
    EXPECT_STREQ(set.GetString(1), "s");
    EXPECT_EQ(set.GetSize(), size);
    ExpectOthersIntact();
}

TEST_F(CVarSetSetString, LongerTextGrowsItemAndMovesLaterItems) {
    const int size = set.GetSize();
    const std::string longText(300, 'L');
    set.SetString(1, longText.c_str());
    // The payload grows by the full length of the new text, not by the missing part: 256 + 300 =
    // 556. Item 2 therefore starts 16 + 556 = 572 bytes after item 1.
    EXPECT_EQ(set.GetSize(), size + 300);
    EXPECT_EQ(set.GetString(1), longText);
    EXPECT_EQ(U16At(set.GetItem(1), 2), 256 + 300);
    EXPECT_EQ(set.GetItem(2), set.GetItem(1) + 16 + 556);
    ExpectOthersIntact();

    // The moved items are still writable where they now are.
    set.SetString(2, "moved");
    set.SetFloat(3, 7.0f);
    EXPECT_STREQ(set.GetString(2), "moved");
    EXPECT_EQ(set.GetFloat(3), 7.0f);
    EXPECT_EQ(set.GetString(1), longText);
}

TEST_F(CVarSetSetString, GrowthPastCapacityGrowsBufferAsOftenAsNeeded) {
    const std::string huge(3000, 'H');
    // SetUp leaves 3 * 16 + 3 * 272 = 864 bytes, and 3000 more make 3864. One doubling to 2048 is
    // not enough, so growth must repeat.
    set.SetString(1, huge.c_str());
    EXPECT_EQ(set.GetString(1), huge);
    EXPECT_EQ(set.GetCapacity(), 4096);
    ExpectOthersIntact();
}

TEST_F(CVarSetSetString, NullTextClearsTheString) {
    set.SetString(1, nullptr);
    EXPECT_STREQ(set.GetString(1), "");
    ExpectOthersIntact();
}

TEST_F(CVarSetAllTypes, AttachRoundTripKeepsCountValuesAndBytes) {
    const Bytes stored = StoredBytes(set);
    // Pointers and bools are not loadable; drop them from the stored copy.
    CVarSet loadable;
    CVarSet::AddInt(loadable, -7);
    CVarSet::AddFloat(loadable, 2.5f);
    CVarSet::AddString(loadable, "text");
    AddData(loadable, "\x01\x02\x03", 3);
    loadable.AddItem(IVarSet::kTypeRecord, 4);
    const Bytes bytes = StoredBytes(loadable);

    CVarSet loaded;
    ASSERT_EQ(loaded.Attach(bytes.data(), static_cast<int>(bytes.size())), 5);
    EXPECT_EQ(loaded.GetSize(), static_cast<int>(bytes.size()));
    EXPECT_EQ(loaded.GetInt(0), -7);
    EXPECT_EQ(loaded.GetFloat(1), 2.5f);
    EXPECT_STREQ(loaded.GetString(2), "text");
    EXPECT_EQ(loaded.GetData(3)[2], 3);
    EXPECT_EQ(loaded.GetType(4), IVarSet::kTypeRecord);
    // Byte equality holds because the address bytes of strings and data are zero both when stored
    // and after loading.
    EXPECT_EQ(StoredBytes(loaded), bytes);

    // The whole typed set, bool and pointer included, is refused.
    CVarSet refused;
    EXPECT_EQ(refused.Attach(stored.data(), static_cast<int>(stored.size())), -1);
}

TEST(CVarSetTest, AttachOfLargeGrownSetRoundTrips) {
    CVarSet set;
    for (int i = 0; i < 6; ++i) CVarSet::AddString(set, std::to_string(i).c_str());
    const std::string longText(500, 'q');
    // Item 2 grows to 256 + 500 = 756 payload bytes, so the loader must step by each record's
    // stored size and not by a fixed 272.
    set.SetString(2, longText.c_str());
    CVarSet::AddInt(set, 77);
    const Bytes bytes = StoredBytes(set);
    ASSERT_GT(bytes.size(), 1024u);

    CVarSet loaded;
    ASSERT_EQ(loaded.Attach(bytes.data(), static_cast<int>(bytes.size())), 7);
    EXPECT_EQ(loaded.GetString(2), longText);
    EXPECT_STREQ(loaded.GetString(5), "5");
    EXPECT_EQ(loaded.GetInt(6), 77);
    EXPECT_EQ(StoredBytes(loaded), bytes);

    // A loaded set still takes new items.
    CVarSet::AddString(loaded, "more");
    CVarSet::AddInt(loaded, 8);
    EXPECT_STREQ(loaded.GetString(7), "more");
    EXPECT_EQ(loaded.GetInt(8), 8);
    EXPECT_EQ(loaded.GetString(2), longText);
}

TEST(CVarSetTest, AttachIgnoresAndZeroesStoredAddressBytes) {
    const Bytes text = {'o', 'k', 0, 0};
    // The value fills bytes 8 to 15 of the string record, where it must not be used as an address.
    // With 4 payload bytes that record is 20 long, so the next one starts at an offset that is no
    // multiple of 8.
    const Bytes bytes = Concat({Record(3, 4, 0x1122334455667788ull, text), Record(0, 4, 5)});
    CVarSet loaded;
    ASSERT_EQ(loaded.Attach(bytes.data(), static_cast<int>(bytes.size())), 2);
    EXPECT_STREQ(loaded.GetString(0), "ok");
    EXPECT_EQ(loaded.GetInt(1), 5);
    ExpectAddressBytesZero(loaded);
}

TEST(CVarSetTest, AttachRejectsDamagedBuffers) {
    const Bytes goodInt = Record(0, 4, 3);
    struct Case {
        const char* what;
        Bytes bytes;
        int walked;  // records readable after the refusal
    };
    // The good int in front shows that records before the damage stay readable after a refusal.
    // Sizes are checked against the bytes left: one case claims 256 with 100 present, another
    // 65535 with 8.
    const Case cases[] = {
        {"bool item", Concat({goodInt, Record(6, 1, 1)}), 1},
        {"pointer item", Concat({goodInt, Record(8, 8, 0x1234)}), 1},
        {"unknown code", Concat({goodInt, Record(2, 4)}), 1},
        {"header cut short", Concat({goodInt, Bytes(goodInt.begin(), goodInt.begin() + 10)}), 1},
        {"string past end", Concat({goodInt, Record(3, 256, 0, Bytes(100, 'a'))}), 1},
        {"data past end", Concat({Record(4, 0xffff, 0, Bytes(8, 1))}), 0},
        {"trailing byte", Concat({goodInt, Bytes(1, 0)}), 1},
    };
    for (const Case& c : cases) {
        CVarSet loaded;
        EXPECT_EQ(loaded.Attach(c.bytes.data(), static_cast<int>(c.bytes.size())), -1) << c.what;
        EXPECT_EQ(loaded.GetCount(), c.walked) << c.what;
        if (c.walked > 0) {
            EXPECT_EQ(loaded.GetInt(0), 3) << c.what;
        }
    }
    CVarSet empty;
    // Null is accepted only with size 0, as an empty load. A negative size is refused even with a
    // valid pointer.
    EXPECT_EQ(empty.Attach(nullptr, 0), 0);
    EXPECT_EQ(empty.Attach(nullptr, 16), -1);
    EXPECT_EQ(empty.Attach(goodInt.data(), -1), -1);
}

TEST(CVarSetTest, LoadedStringsNeverReadPastTheirRecord) {
    // No terminator within the record, and an empty reserve at the very end.
    const Bytes bytes = Concat({Record(3, 4, 0, Bytes(4, 'z')), Record(3, 0)});
    CVarSet loaded;
    // Attach accepts both records because their sizes fit the buffer. The missing terminator
    // matters only when the text is read, which gives an empty string instead of zzzz.
    ASSERT_EQ(loaded.Attach(bytes.data(), static_cast<int>(bytes.size())), 2);
    EXPECT_STREQ(loaded.GetString(0), "");
    EXPECT_STREQ(loaded.GetString(1), "");

    // A too-small loaded string grows for a new text.
    loaded.SetString(1, "filled");
    EXPECT_STREQ(loaded.GetString(1), "filled");
}

TEST_F(CVarSetAllTypes, AssignCopiesValuesAndDropsData) {
    CVarSet copy;
    CVarSet::AddInt(copy, 555);  // replaced
    copy.Assign(set);
    // Seven items become six because the data item is left out, so later ones move down: the bool
    // goes from 4 to 3. The record item arrives as an int 0.
    ASSERT_EQ(copy.GetCount(), 6);
    const int expectedTypes[] = {0, 1, 3, 6, 8, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(copy.GetType(i), expectedTypes[i]) << i;
    EXPECT_EQ(copy.GetInt(0), -7);
    EXPECT_EQ(copy.GetFloat(1), 2.5f);
    EXPECT_STREQ(copy.GetString(2), "text");
    EXPECT_FALSE(copy.GetBool(3));
    EXPECT_EQ(copy.GetPointer(4), &g_pointee);
    EXPECT_EQ(copy.GetInt(5), 0);

    // Source and target are the same set here; clearing the target before reading the source would
    // leave nothing to copy.
    copy.Assign(copy);
    EXPECT_EQ(copy.GetCount(), 6);
}

}  // namespace
