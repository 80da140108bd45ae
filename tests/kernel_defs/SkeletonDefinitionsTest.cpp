/*
 * Feeds short XML texts to one skeleton holder and checks what it stores: attributes, defaults,
 * skin pairs, low-memory names, duplicates and filtering. The Load helper supplies the root
 * element, so each test writes only the children. Loading does not empty the holder first, so
 * tests that run through a table call Clear before each row.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "defs/CSkeletonDefinitions.h"

namespace {

class SkeletonDefinitionsTest : public ::testing::Test {
protected:
    CSkeletonDefinitions skeletons;

    void Load(const std::string& body) {
        // The joined string is a temporary that lives until the end of this statement, so the
        // pointer from c_str() is valid for the whole call.
        skeletons.LoadText(("<skeletons>" + body + "</skeletons>").c_str());
    }
};

TEST_F(SkeletonDefinitionsTest, AttributesAndDefaults) {
    Load(
        R"(<skeleton name="a" skel="a.skel" skel-r="a_r.skel" atlas="a.atlas" skin="Day" scale="0.5" mix="0.2"
                      offset-x="1" offset-y="2" offset-z="3" ui-scale="2" ui-offset-x="4" ui-offset-y="5"
                      ui-offset-z="6"/>
            <skeleton name="b"/>)");
    const SSkeletonSetting* a = skeletons.Find("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Skel, "a.skel");
    EXPECT_EQ(a->SkelR, "a_r.skel");
    EXPECT_EQ(a->Atlas, "a.atlas");
    EXPECT_EQ(a->Skin, "Day");
    EXPECT_FLOAT_EQ(a->Scale, 0.5f);
    EXPECT_FLOAT_EQ(a->Mix, 0.2f);
    EXPECT_FLOAT_EQ(a->OffsetX, 1.0f);
    EXPECT_FLOAT_EQ(a->OffsetY, 2.0f);
    EXPECT_FLOAT_EQ(a->OffsetZ, 3.0f);
    EXPECT_FLOAT_EQ(a->UiScale, 2.0f);
    EXPECT_FLOAT_EQ(a->UiOffsetX, 4.0f);
    EXPECT_FLOAT_EQ(a->UiOffsetY, 5.0f);
    EXPECT_FLOAT_EQ(a->UiOffsetZ, 6.0f);
    const SSkeletonSetting* b = skeletons.Find("b");
    ASSERT_NE(b, nullptr);
    // A skeleton with nothing but a name gets neutral values: both scales are 1, the mix is 0, and
    // the texts and skin pairs are empty.
    EXPECT_FLOAT_EQ(b->Scale, 1.0f);
    EXPECT_FLOAT_EQ(b->UiScale, 1.0f);
    EXPECT_FLOAT_EQ(b->Mix, 0.0f);
    EXPECT_TRUE(b->Skel.empty());
    EXPECT_TRUE(b->RefSkins.empty());
    // An empty name is looked up like an unknown one and gives null.
    EXPECT_EQ(skeletons.Find(""), nullptr);
    EXPECT_EQ(skeletons.Find("c"), nullptr);
}

TEST_F(SkeletonDefinitionsTest, RefSkinsAreReadInPairs) {
    using Map = std::map<std::string, std::string>;
    std::string many;
    // Builds 34 names, s0 to s33, with a trailing comma, which is 17 full pairs.
    for (int i = 0; i < 34; ++i) many += "s" + std::to_string(i) + ",";
    Map first16;
    // Only the first 32 names count, giving 16 pairs from s0 with s1 up to s30 with s31; s32 and
    // s33 are dropped.
    for (int i = 0; i < 32; i += 2) first16["s" + std::to_string(i)] = "s" + std::to_string(i + 1);
    struct Row {
        std::string text;
        Map expected;
    };
    // Empty pieces are skipped before pairing, so "a,,,b" is still the pair a and b. An odd name
    // at the end gets an empty partner, and a repeated key keeps its last value, so "a,b,a,c"
    // leaves a with c.
    const Row rows[] = {
        {"a,b,c,d", {{"a", "b"}, {"c", "d"}}},
        {"a,b,c", {{"a", "b"}, {"c", ""}}},
        {"a,,,b", {{"a", "b"}}},
        {",a,b,", {{"a", "b"}}},
        {"a,b,a,c", {{"a", "c"}}},
        {"", {}},
        {many, first16},
    };
    for (const Row& row : rows) {
        skeletons.Clear();
        Load("<skeleton name=\"k\" ref-skins=\"" + row.text + "\"/>");
        const SSkeletonSetting* setting = skeletons.Find("k");
        ASSERT_NE(setting, nullptr);
        // Copied into an ordered map so that the comparison does not depend on the container the
        // setting uses.
        const Map got(setting->RefSkins.begin(), setting->RefSkins.end());
        EXPECT_EQ(got, row.expected) << row.text;
    }
}

TEST_F(SkeletonDefinitionsTest, LowMemoryModeUsesTheMiniFilesWhereAllowed) {
    struct Row {
        bool lowMemory;
        const char* allow;
        bool mini;
    };
    // Both conditions are needed: the mode must be on and the element must allow it with "true" or
    // "1". A missing attribute, given as nullptr, counts as not allowed.
    const Row rows[] = {{false, "true", false},
                        {true, "true", true},
                        {true, "1", true},
                        {true, "false", false},
                        {true, nullptr, false}};
    for (const Row& row : rows) {
        skeletons.Clear();
        // The mode is set before the text is loaded, because the stored file names checked below
        // already carry the prefix.
        skeletons.SetLowMemory(row.lowMemory);
        std::string element =
            R"(<skeleton name="k" skel="k.skel" skel-r="k_r.skel" atlas="k.atlas" skin="Day")";
        if (row.allow != nullptr) element += std::string(" allow-low-memory=\"") + row.allow + "\"";
        Load(element + "/>");
        const SSkeletonSetting& setting = *skeletons.Find("k");
        // With the mini files in use, "k.skel" is stored as "[mini]k.skel". The skin is a name
        // inside the skeleton and not a file, so it stays "Day".
        const std::string prefix = row.mini ? "[mini]" : "";
        EXPECT_EQ(setting.Skel, prefix + "k.skel") << row.lowMemory << row.allow;
        EXPECT_EQ(setting.SkelR, prefix + "k_r.skel");
        EXPECT_EQ(setting.Atlas, prefix + "k.atlas");
        EXPECT_EQ(setting.Skin, "Day");
    }
}

TEST_F(SkeletonDefinitionsTest, ALaterNameTakesTheMapAndBothStayListed) {
    // The element called other counts too, so the tag name does not matter. Three settings are
    // listed under two names, and Find returns the last one read for k.
    Load(R"(<skeleton name="k" skel="1"/><other name="j"/><skeleton name="k" skel="2"/>)");
    ASSERT_EQ(skeletons.GetSettings().size(), 3u);
    EXPECT_EQ(skeletons.GetSettingsByName().size(), 2u);
    EXPECT_EQ(skeletons.Find("k")->Skel, "2");
    EXPECT_EQ(skeletons.GetSettings()[0]->Skel, "1");
    EXPECT_EQ(skeletons.Find("k"), skeletons.GetSettings()[2].get());
}

TEST_F(SkeletonDefinitionsTest, FilterBySettingInFileOrder) {
    Load(R"(<skeleton name="a" skin="Day"/><skeleton name="b"/><skeleton name="c" skin="Day"/>)");
    const auto hasSkin = [](const SSkeletonSetting* setting) { return !setting->Skin.empty(); };
    // The null entry put in beforehand must be gone after the call, which shows that the output is
    // replaced and not appended to.
    std::vector<const SSkeletonSetting*> out = {nullptr};
    EXPECT_EQ(skeletons.GetSkeletonSettings(&out, hasSkin), 2);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0]->Name, "a");
    EXPECT_EQ(out[1]->Name, "c");
    // Without an output vector the call only counts the matches. An empty filter matches nothing,
    // yet it still clears the output.
    EXPECT_EQ(skeletons.GetSkeletonSettings(nullptr, hasSkin), 2);
    EXPECT_EQ(skeletons.GetSkeletonSettings(&out, {}), 0);
    EXPECT_TRUE(out.empty());
}

TEST_F(SkeletonDefinitionsTest, BrokenTextDefinesNothingAndClearEmpties) {
    // The inner skeleton element is never closed, so the text is not well-formed XML and even the
    // setting named in it must not appear.
    skeletons.LoadText("<skeletons><skeleton name=\"a\"></skeletons>");
    EXPECT_TRUE(skeletons.GetSettings().empty());
    Load(R"(<skeleton name="a"/>)");
    skeletons.Clear();
    EXPECT_TRUE(skeletons.GetSettings().empty());
    EXPECT_EQ(skeletons.Find("a"), nullptr);
}

}  // namespace
