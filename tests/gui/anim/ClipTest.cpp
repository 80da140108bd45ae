/*
 * Turns short clip texts into bytes and checks what the clip reader makes of them, whole, altered
 * or cut short. Text goes through Compile() and its bytes through Parse(), so writer and reader
 * are tested against each other, and the checks look at the groups, tracks, keys and events that
 * come out. The last test instead writes compiled bytes into a temporary bundle and loads them by
 * name through the cache, which is the current instance only while it lives.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PackedBundle.h"
#include "UIClip.h"
#include "anim/CUIAnimData.h"

namespace {

// A failed compile is recorded but does not end the test: the bytes are returned all the same, so
// later checks may fail in its wake.
std::vector<uint8_t> Compile(const std::string& text) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(uiclip::Compile(text, bytes, error)) << error;
    return bytes;
}

// Checks nothing itself: callers judge a cut or odd clip by what the data holds afterwards.
CUIAnimData Parse(const std::vector<uint8_t>& bytes) {
    CUIAnimData data("test");
    data.Parse(bytes.data(), bytes.size());
    return data;
}

// The length of 2 makes times differ from positions: an event at position 1 gets the time 1 / 2 =
// 0.5. There is no version line, so each user puts its own in front.
const char* kHeader = "length 2\nspeed 1\nloop 1\npauseWhenHidden 0\nsync 1\n";

TEST(ClipFileTest, OnlyVersion10002AndAboveCarryTheSyncByte) {
    const std::string body = std::string(kHeader) + "group g\ntrack alpha\nkey 0 1 1 0.5\n";
    const std::vector<uint8_t> old = Compile("version 10001\n" + body);
    const std::vector<uint8_t> current = Compile("version 10002\n" + body);
    // Both texts say sync 1, but only the newer clip stores it, hence the single extra byte.
    ASSERT_EQ(current.size(), old.size() + 1);
    const CUIAnimData a = Parse(old);
    const CUIAnimData b = Parse(current);
    EXPECT_FALSE(a.syncToClock);
    EXPECT_TRUE(b.syncToClock);
    // Taking that byte from the old clip, or missing it in the new one, would shift what follows
    // by one, so the same fields are checked in both.
    for (const CUIAnimData* data : {&a, &b}) {
        EXPECT_FLOAT_EQ(data->length, 2.0f);
        EXPECT_EQ(data->loopMode, 1u);
        EXPECT_FALSE(data->pauseWhenHidden);
        ASSERT_EQ(data->groups.size(), 1u);
        EXPECT_EQ(data->groups[0]->elementName, "g");
        ASSERT_EQ(data->groups[0]->tracks.size(), 1u);
        ASSERT_EQ(data->groups[0]->tracks[0]->keys.size(), 1u);
        EXPECT_FLOAT_EQ(data->groups[0]->tracks[0]->keys[0]->GetFloat(0), 0.5f);
    }
}

TEST(ClipFileTest, KeysReadTheirCurvesAndValuesWithinTheData) {
    // A Bezier on the diagonal is linear; a key of an unknown value type is
    // dropped and the next one read from the following bytes.
    const CUIAnimData data = Parse(Compile(std::string("version 10002\n") + kHeader +
                                           "group g\ntrack alpha\n"
                                           "key 0 27 1 0.25 0.25 0.75 0.75 0.1\n"
                                           "key 0.5 27 1 0.1 0.2 0.3 0.4 0.2\n"
                                           "key 1 1 9\n"
                                           "key 2 1 1 0.9\n"));
    // at() throws on a missing group or track, which fails the test, where [] would be undefined.
    const auto& keys = data.groups.at(0)->tracks.at(0)->keys;
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0]->curve, 1);
    EXPECT_EQ(keys[1]->curve, 27);
    // The last of the four curve numbers is y2; the key's value, 0.2, comes after them.
    EXPECT_FLOAT_EQ(keys[1]->y2, 0.4f);
    EXPECT_FLOAT_EQ(keys[2]->position, 2.0f);
    // Position 2 divided by the length of 2.
    EXPECT_FLOAT_EQ(keys[2]->time, 1.0f);
    EXPECT_FLOAT_EQ(keys[2]->GetFloat(0), 0.9f);
    // A one-float value read as more floats gives 0, never bytes past it.
    EXPECT_EQ(keys[2]->GetFloat(1), 0.0f);
}

TEST(ClipFileTest, ASpiralKeyWithTwelveBytesLeftBecomesLinearAndReadsItsValue) {
    std::vector<uint8_t> bytes = Compile(std::string("version 10002\n") + kHeader +
                                         "group g\ntrack radianCenter\nkey 0 1 4 1 2 3\n");
    // Drop the event count so that 12 bytes follow the key's value type, and
    // make its curve 25.
    bytes.resize(bytes.size() - 4);
    // Back over the value's three floats (12 bytes), then over the value type and the curve, four
    // bytes each, the curve being the first of the two.
    const size_t curveAt = bytes.size() - 12 - 8;
    const int32_t spiral = 25;
    // Copied bytewise, because this offset need not be aligned for an int32_t.
    std::memcpy(&bytes[curveAt], &spiral, 4);
    const CUIAnimData data = Parse(bytes);
    const auto& keys = data.groups.at(0)->tracks.at(0)->keys;
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0]->curve, 1);
    EXPECT_FLOAT_EQ(keys[0]->GetFloat(0), 1.0f);
    EXPECT_FLOAT_EQ(keys[0]->GetFloat(2), 3.0f);
    EXPECT_TRUE(data.events.empty());
}

TEST(ClipFileTest, ATrackOfAnUnknownPropertyIsSkippedAndTheRestLoads) {
    const CUIAnimData data = Parse(Compile(std::string("version 10002\n") + kHeader +
                                           "group g\ntrack glow\nkey 0 1 0 1\nkey 1 1 0 0\n"
                                           "track alpha\nkey 0 1 1 1\n"
                                           "event 1 RaiseSound sfx_pop2.wav\n"));
    const auto& tracks = data.groups.at(0)->tracks;
    // The text has two tracks. Both keys of glow must still be stepped over, or alpha and the
    // event would be read from the wrong bytes.
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_EQ(tracks[0]->property, kAnimAlpha);
    ASSERT_EQ(data.events.size(), 1u);
    EXPECT_EQ(data.events[0].commands, "RaiseSound");
    EXPECT_EQ(data.events[0].arguments, "sfx_pop2.wav");
    EXPECT_FLOAT_EQ(data.events[0].time, 0.5f);
}

TEST(ClipFileTest, EveryTruncationOfAClipLoadsWhatLiesWithinIt) {
    const std::vector<uint8_t> full = Compile(std::string("version 10002\n") + kHeader +
                                              "group g\ntrack pos\nkey 0 25 6 3 4 2 0 0 0 0 0\n"
                                              "key 1 1 6 10 10 10 10\ngroup\ntrack visible\nkey 0 0 0 1\n"
                                              "event 0.5 PlayClip;RaiseSound g,pulse;sfx_pop2.wav\n");
    size_t lastKeys = 0;
    // Runs from no bytes to the uncut clip, both included, so lastKeys ends as the full count: two
    // keys under pos and one under visible.
    for (size_t size = 0; size <= full.size(); ++size) {
        // A copy, not a smaller size over full, so the bytes after the cut are not there to be
        // read by mistake.
        const std::vector<uint8_t> part(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size));
        const CUIAnimData data = Parse(part);
        size_t keys = 0;
        for (const auto& group : data.groups)
            for (const auto& track : group->tracks) keys += track->keys.size();
        // One more byte may complete a key but must never cost one already read.
        EXPECT_GE(keys, lastKeys) << size;
        lastKeys = keys;
        if (size < 4) {
            // size == 0 is tested first, since an empty vector has no part[0].
            EXPECT_EQ(data.pauseWhenHidden, size == 0 || part[0] != 0) << size;
        }
    }
    EXPECT_EQ(lastKeys, 3u);
    EXPECT_EQ(Parse(full).events.size(), 1u);
}

TEST(ClipFileTest, TheCacheReadsAClipOnceAndForgetsMissingOnes) {
    // mkdtemp() fills in the X's in place, so this must be a writable array, not a pointer to a
    // literal.
    char pattern[] = "/tmp/mf_clip_cache_XXXXXX";
    const std::filesystem::path root = mkdtemp(pattern);
    std::filesystem::create_directories(root / "ui_anim");
    const std::vector<uint8_t> bytes = Compile("length 1\ngroup\ntrack alpha\nkey 0 1 1 1\n");
    for (const char* name : {"ui_anim/glow.bin", "ui_anim/glow.v2"}) {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the cache reads it.
        std::ofstream(root / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    CPackedBundle::Use(root.string());
    {
        // The inner braces end the cache's life before the check that GetInstance() is null again.
        CUIAnimDataCache cache;
        EXPECT_EQ(CUIAnimDataCache::GetInstance(), &cache);
        CUIAnimData* first = cache.Load("glow");
        ASSERT_NE(first, nullptr);
        // The same pointer, not an equal copy: the clip is not loaded a second time.
        EXPECT_EQ(cache.Load("glow"), first);
        EXPECT_NE(cache.Load("glow.v2"), nullptr);
        EXPECT_EQ(cache.Load("missing"), nullptr);
        // glow and glow.v2 are separate entries; the repeated and the missing name add none.
        EXPECT_EQ(cache.GetCount(), 2u);
    }
    EXPECT_EQ(CUIAnimDataCache::GetInstance(), nullptr);
    // A name with a dot keeps its own ending, which is how glow.v2 was found without .bin.
    EXPECT_EQ(CUIAnimData::PathOf("a.b"), "ui_anim/a.b");
    CPackedBundle::Use("");
    std::filesystem::remove_all(root);
}

}  // namespace
