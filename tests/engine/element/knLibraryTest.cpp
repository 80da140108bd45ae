/*
 * Checks how knLibrary turns a binary element file into linked item, layer, frame and entry
 * tables, and which input it refuses. A test fills a Library description, builds it into Bytes,
 * may spoil or cut those bytes, and passes them to knLibrary::Parse. Refusal has two levels:
 * broken counts, offsets or indices fail the whole file, while an item that loops, nests too deep
 * or grows too wide is marked by IsRefused and the rest of the file stays usable. Two tests go on
 * to build a knElementNode from the parsed library, to show that Create follows those marks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "element/knElementNode.h"
#include "element/knLibrary.h"
#include "engine/element/ElementBytes.h"

using namespace elementtest;

namespace {

// A refused file comes back as null and its half-read library is dropped, so callers compare with
// nullptr. A test that needs the state left behind by a failed Parse has to hold its own
// knLibrary.
std::unique_ptr<knLibrary> Parse(const Bytes& bytes) {
    auto library = std::make_unique<knLibrary>();
    if (!library->Parse(bytes.Copy(), bytes.data.size(), "test")) return nullptr;
    return library;
}

std::unique_ptr<knLibrary> Parse(const Library& description) { return Parse(description.Build()); }

Item Image(const std::string& name) {
    Item item;
    item.name = name;
    item.image = true;
    return item;
}

// The nesting is layers, then the frames of each layer, then the entries of each frame. An entry
// is a pair: the element's index first, the index of the placed item second.
Item Container(const std::string& name, int32_t length, std::vector<std::vector<Frame>> layers) {
    Item item;
    item.name = name;
    item.length = length;
    item.layers = std::move(layers);
    return item;
}

// img (an image) and c, a container of length 4 placing img once.
Library Small() {
    Library library;
    library.items = {Image("img"), Container("c", 4, {{Frame{0, {{0, 0}}}}})};
    // The entry of c names element 0, so one element record has to exist.
    library.elements.resize(1);
    return library;
}

}  // namespace

TEST(knLibraryTest, Version3OpacityBecomesTheAlphaOfWhite) {
    struct Case {
        float opacity;
        uint32_t colour;
    } cases[] = {
        {0.5f, 0x7FFFFFFFu},
        {1.0f, 0xFFFFFFFFu},
        {0.0f, 0x00FFFFFFu},
        {0.999f, 0xFEFFFFFFu},  // truncated, not rounded
        // Out of range and NaN are clamped before the conversion.
        {2.0f, 0xFFFFFFFFu},
        {-0.5f, 0x00FFFFFFu},
        {std::numeric_limits<float>::quiet_NaN(), 0x00FFFFFFu},
    };
    Library description = Small();
    description.version = 3;
    // Each case gets an element of its own, so element i answers for cases[i]. With 0.5 the alpha
    // is 0.5 * 255 = 127.5, cut to 127 = 0x7F; with 0.999 it is 254.7, cut to 254 = 0xFE.
    description.elements.clear();
    for (const Case& c : cases) {
        Element element;
        element.opacity = c.opacity;
        description.elements.push_back(element);
    }
    auto library = Parse(description);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->GetVersion(), 3u);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(library->GetElement(static_cast<int32_t>(i)).colour, cases[i].colour) << cases[i].opacity;
    }

    // Version 4 keeps the colour word as it is.
    description.version = 4;
    description.elements = {Element{}};
    description.elements[0].colour = 0x7F102030u;
    library = Parse(description);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->GetElement(0).colour, 0x7F102030u);
}

TEST(knLibraryTest, LinksTheRecordsInFileOrderAndTheLaterNameWins) {
    Library description;
    description.items = {
        Image("dup"),
        Container("two", 6, {{Frame{0, {{0, 0}}}, Frame{3, {{0, 0}, {0, 0}}}}, {Frame{0, {{0, 0}}}}}),
        Container("dup", 2, {{Frame{0, {}}}}),
    };
    description.elements.resize(1);
    auto library = Parse(description);
    ASSERT_NE(library, nullptr);
    // Items 0 and 2 share the name, and the lookup gives the later one. Item 0 can still be
    // reached by its index.
    EXPECT_EQ(library->FindItem("dup"), 2);
    EXPECT_EQ(library->FindItem("two"), 1);
    EXPECT_EQ(library->FindItem("none"), -1);
    // The file's values of the computed fields are ignored.
    const knItemRecord& two = library->GetItem(1);
    // The first indices are running sums over the records before. The image takes no layer, so
    // "two" starts at layer 0 and, having two layers, puts the second "dup" at layer 2.
    EXPECT_EQ(two.firstLayer, 0);
    EXPECT_EQ(library->GetItem(2).firstLayer, 2);
    EXPECT_EQ(library->GetLayer(0).firstFrame, 0);
    EXPECT_EQ(library->GetLayer(1).firstFrame, 2);
    EXPECT_EQ(library->GetLayer(2).firstFrame, 3);
    // The frames hold 1, 2, 1 and 0 entries, which gives the starts 0, 1, 3 and 4. The last frame
    // is empty, and its start is one past the last entry, so the entry count must be looked at
    // before the start is used.
    EXPECT_EQ(library->GetFrame(0).firstEntry, 0);
    EXPECT_EQ(library->GetFrame(1).firstEntry, 1);
    EXPECT_EQ(library->GetFrame(2).firstEntry, 3);
    EXPECT_EQ(library->GetFrame(3).firstEntry, 4);
    EXPECT_FLOAT_EQ(library->GetFrameRate(), 10.0f);
}

TEST(knLibraryTest, BadCountsOffsetsAndIndicesAreRefused) {
    const Bytes base = Small().Build();
    // The unspoilt file has to parse first, otherwise the refusals below would prove nothing about
    // the single value each case changes.
    ASSERT_NE(Parse(base), nullptr);
    // Byte offset of the second item record, the container c. The cases write to its table slot at
    // +0, name at +4, layer count at +32, keyframe total at +36 and entry total at +40; in the
    // good file the last three are 1.
    const size_t item1 = base.Record(kItems, 56, 1);
    struct Case {
        const char* what;
        std::function<void(Bytes&)> spoil;
    } cases[] = {
        {"magic", [](Bytes& b) { b.Put32(0, 0x454C4943); }},
        {"version 2", [](Bytes& b) { b.Put32(4, 2); }},
        {"version 5", [](Bytes& b) { b.Put32(4, 5); }},
        {"no chunks", [](Bytes& b) { b.Put16(14, 0); }},
        {"the walk stops before the names", [](Bytes& b) { b.Put16(14, 5); }},
        {"first chunk past the end", [](Bytes& b) { b.Put16(12, 0xFFF0); }},
        {"a missing chunk", [](Bytes& b) { b.Put32(b.chunks.at(kFrames), 0x41414141); }},
        {"a chunk size that stops the walk", [](Bytes& b) { b.Put32(b.chunks.at(kItems) + 4, 0); }},
        {"items past the end", [](Bytes& b) { b.Put32(b.chunks.at(kItems) + 8, 1000); }},
        {"elements past the end", [](Bytes& b) { b.Put32(b.chunks.at(kElements) + 8, 0x7FFFFFFF); }},
        {"a negative count", [](Bytes& b) { b.Put32(b.chunks.at(kLayers) + 8, 0x80000000u); }},
        {"a huge count", [](Bytes& b) { b.Put32(b.chunks.at(kIndex) + 8, 0xFFFFFFFFu); }},
        {"table slot out of range", [item1](Bytes& b) { b.Put32(item1, 2); }},
        {"negative table slot", [item1](Bytes& b) { b.Put32(item1, 0xFFFFFFFFu); }},
        {"name outside the names", [item1](Bytes& b) { b.Put32(item1 + 4, 400); }},
        {"name without its end", [](Bytes& b) { b.data.pop_back(); }},
        {"more layers than there are", [item1](Bytes& b) { b.Put32(item1 + 32, 2); }},
        {"negative layer count", [item1](Bytes& b) { b.Put32(item1 + 32, 0xFFFFFFFFu); }},
        {"more keyframes than there are", [](Bytes& b) { b.Put32(b.Record(kLayers, 8, 0), 2); }},
        {"negative keyframe count", [](Bytes& b) { b.Put32(b.Record(kLayers, 8, 0), 0xFFFFFFFFu); }},
        {"more entries than there are", [](Bytes& b) { b.Put16(b.Record(kFrames, 8, 0) + 2, 9); }},
        {"keyframe total differs", [item1](Bytes& b) { b.Put32(item1 + 36, 2); }},
        {"entry total differs", [item1](Bytes& b) { b.Put32(item1 + 40, 0); }},
    };
    for (const Case& c : cases) {
        // Each case spoils a fresh copy, so the damage does not add up from row to row.
        Bytes spoilt = base;
        c.spoil(spoilt);
        EXPECT_EQ(Parse(spoilt), nullptr) << c.what;
    }
    // A refused file leaves the library empty.
    knLibrary library;
    Bytes spoilt = base;
    // The same wrong keyframe total as in the table, this time with the library kept so that its
    // state after the failure can be read.
    spoilt.Put32(item1 + 36, 2);
    EXPECT_FALSE(library.Parse(spoilt.Copy(), spoilt.data.size()));
    EXPECT_EQ(library.GetItemCount(), 0);
    EXPECT_EQ(library.FindItem("c"), -1);
}

TEST(knLibraryTest, EveryCutOfAFileIsReadSafely) {
    const Bytes base = Small().Build();
    // Starts at size 0, so the empty file is covered as well as cuts inside the header, the chunks
    // and the names.
    for (size_t size = 0; size < base.data.size(); ++size) {
        Bytes cut = base;
        cut.data.resize(size);
        auto library = std::make_unique<knLibrary>();
        const bool read = library->Parse(cut.Copy(), size);
        // The last name ends the file: every shorter file loses its end.
        EXPECT_FALSE(read) << size;
    }
}

TEST(knLibraryTest, FrameRatesThatWouldHangOrStallAreTamed) {
    struct Case {
        float fps;
        float expected;
    } cases[] = {
        {24.0f, 24.0f},
        {0.0f, 0.0f},
        {-5.0f, 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {std::numeric_limits<float>::infinity(), 0.0f},
        {1e9f, knLibrary::kMaxFrameRate},
    };
    // A bad rate does not refuse the file: negative and non-finite rates become 0, and a huge one
    // is lowered to kMaxFrameRate.
    for (const Case& c : cases) {
        Library description = Small();
        description.fps = c.fps;
        auto library = Parse(description);
        ASSERT_NE(library, nullptr) << c.fps;
        EXPECT_EQ(library->GetFrameRate(), c.expected) << c.fps;
    }
}

TEST(knLibraryTest, ItemsThatContainThemselvesAreRefused) {
    Library description;
    // "self" places itself, "a" and "b" place each other, and "outer" is in no loop but reaches
    // one through "a". "ok" places the image and an index past the last item, which is not a
    // reason to refuse it.
    description.items = {
        Container("self", 2, {{Frame{0, {{0, 0}}}}}),
        Container("a", 2, {{Frame{0, {{0, 2}}}}}),
        Container("b", 2, {{Frame{0, {{0, 1}}}}}),
        Container("outer", 2, {{Frame{0, {{0, 4}, {0, 1}}}}}),
        Image("img"),
        Container("ok", 2, {{Frame{0, {{0, 4}, {0, 99}}}}}),
    };
    description.elements.resize(1);
    auto library = Parse(description);
    ASSERT_NE(library, nullptr);
    const bool refused[] = {true, true, true, true, false, false};
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(library->IsRefused(i), refused[i]) << library->GetItemName(i);

    knElementNode node;
    for (const char* name : {"self", "a", "b", "outer"}) {
        EXPECT_FALSE(node.Create(name, *library)) << name;
        EXPECT_TRUE(node.IsEmpty());
        // Playing and updating a node whose Create failed must be harmless: Update reports false
        // and returns, even for a long time step.
        node.Play();
        EXPECT_FALSE(node.Update(10.0f));
    }
    ASSERT_TRUE(node.Create("ok", *library));
    ASSERT_EQ(node.GetChildCount(), 2);
    EXPECT_FALSE(node.GetChild(0)->IsEmpty());
    // An index entry naming no item leaves its child empty.
    EXPECT_TRUE(node.GetChild(1)->IsEmpty());
}

TEST(knLibraryTest, ItemsNestedTooDeepOrTooWideAreRefused) {
    // A chain: item i holds item i + 1, the last one an image.
    constexpr int kChain = knLibrary::kMaxDepth + 72;
    Library chain;
    for (int i = 0; i < kChain - 1; ++i) {
        chain.items.push_back(Container("c" + std::to_string(i), 1, {{Frame{0, {{0, i + 1}}}}}));
    }
    chain.items.push_back(Image("end"));
    chain.elements.resize(1);
    auto library = Parse(chain);
    ASSERT_NE(library, nullptr);
    // Item i is kChain - i levels deep.
    const int firstKept = kChain - knLibrary::kMaxDepth;
    EXPECT_TRUE(library->IsRefused(0));
    EXPECT_TRUE(library->IsRefused(firstKept - 1));
    EXPECT_FALSE(library->IsRefused(firstKept));
    knElementNode node;
    EXPECT_FALSE(node.Create("c0", *library));
    EXPECT_TRUE(node.Create("c" + std::to_string(firstKept), *library));

    // Four levels of a hundred children: a million nodes at the top.
    Library wide;
    // Depth is no problem here, the node count is: w0 would need 1 + 100 + 10,000 + 1,000,000
    // nodes, w1 needs 10,101. The file itself stays small, because the hundred entries of a frame
    // name the same item.
    for (int level = 0; level < 3; ++level) {
        Frame frame;
        for (int k = 0; k < 100; ++k) frame.entries.push_back({0, level + 1});
        wide.items.push_back(Container("w" + std::to_string(level), 1, {{frame}}));
    }
    wide.items.push_back(Image("leaf"));
    wide.elements.resize(1);
    library = Parse(wide);
    ASSERT_NE(library, nullptr);
    EXPECT_TRUE(library->IsRefused(0));
    EXPECT_FALSE(library->IsRefused(1));
    EXPECT_TRUE(node.Create("w1", *library));
    EXPECT_EQ(node.GetChildCount(), 100);
}
