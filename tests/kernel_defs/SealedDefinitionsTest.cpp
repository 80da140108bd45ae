/*
 * Loads the demo definition files from the sealed bundle through their own holders and checks that
 * the contents arrive. The bundle member is constructed before each test body, and LoadFile is
 * then called with no path, so the bundle in use decides what is read. The expected ids, names and
 * counts mirror the demo data, so a change to that data needs the same change here.
 */
#include <gtest/gtest.h>

#include <string>

#include "PackedBundle.h"
#include "TestPaths.h"
#include "defs/CBuffDefinitions.h"
#include "defs/CGuidanceDefinitions.h"
#include "defs/CIconDefinitions.h"
#include "defs/CMovieDefinitions.h"
#include "defs/CPolyMapDefinitions.h"
#include "defs/CRiverDefinitions.h"
#include "defs/CSkeletonDefinitions.h"
#include "defs/CStrategyDefinitions.h"

namespace {

// Reads the demo definitions as the build sealed them into the bundle folder.
class SealedDefinitionsTest : public ::testing::Test {
protected:
    CPackedBundle m_bundle;
};

TEST_F(SealedDefinitionsTest, DemoBuffsResolveTheirBasesAndBindings) {
    CBuffDefinitions buffs;
    buffs.LoadFile();
    // Stopping here gives one clear message instead of a failed lookup for each id below.
    ASSERT_FALSE(buffs.GetBuffs().empty()) << "sealed def_buffs.xml not found or rejected";
    for (const int id :
         {11001, 11002, 11003, 11101, 11102, 11103, 22001, 22008, 30001, 30004, 40001, 40004}) {
        EXPECT_NE(buffs.Find(id), nullptr) << id;
    }
    // Hills derive from forest and change its defence in place.
    const SBuffSetting& hills = *buffs.Find(11002);
    // A changed result keeps its place, so the new argument 15 is found at index 0, whereas the
    // result that mountains append comes last, at index 1.
    ASSERT_EQ(hills.Results.size(), 2u);
    EXPECT_EQ(hills.Results[0]->Args, (std::vector<int>{15}));
    // Mountains append a negative form.
    const SBuffSetting& mountains = *buffs.Find(11003);
    ASSERT_EQ(mountains.Results.size(), 2u);
    EXPECT_EQ(mountains.Results[1]->Func, "Props.MaxMobility+");
    EXPECT_EQ(mountains.Results[1]->FirstArg, -1);
    // The two fours are unrelated: the first counts the bound buffs, the second is the Binding
    // value each of them must carry.
    EXPECT_EQ(buffs.GetBoundBuffs().size(), 4u);
    for (const SBuffSetting* bound : buffs.GetBoundBuffs()) EXPECT_EQ(bound->Binding, 4);
}

TEST_F(SealedDefinitionsTest, EveryDemoFileLoads) {
    CMovieDefinitions movies;
    movies.LoadFile();
    EXPECT_TRUE(movies.GetMovies().empty());

    CSkeletonDefinitions skeletons;
    skeletons.LoadFile();
    for (const char* name : {"troop_infantry", "troop_archer", "troop_cavalry", "troop_siege", "troop_galley",
                             "troop_warship", "flag"}) {
        EXPECT_NE(skeletons.Find(name), nullptr) << name;
    }
    const SSkeletonSetting* cavalry = skeletons.Find("troop_cavalry");
    ASSERT_NE(cavalry, nullptr);
    // A RefSkins value is itself a skeleton name, so the entry for Elite must lead to another
    // loaded setting. The count is asserted first because at() throws on a missing key.
    ASSERT_EQ(cavalry->RefSkins.count("Elite"), 1u);
    EXPECT_NE(skeletons.Find(cavalry->RefSkins.at("Elite")), nullptr);

    CRiverDefinitions rivers;
    rivers.LoadFile();
    EXPECT_EQ(rivers.GetRivers().size(), 1u);

    CPolyMapDefinitions map;
    map.LoadFile();
    EXPECT_EQ(map.GetVertices().size(), 11u);
    EXPECT_EQ(map.GetPolygons().size(), 3u);
    EXPECT_EQ(map.GetPoints().size(), 11u);
    EXPECT_EQ(map.GetCurves().size(), 5u);

    CIconDefinitions icons;
    icons.LoadFile();
    EXPECT_FALSE(icons.GetIcons().empty());

    CStrategyDefinitions strategies;
    strategies.LoadFile();
    EXPECT_EQ(strategies.GetRoots().size(), 1u);
    EXPECT_FALSE(strategies.GetSettingList().empty());
    EXPECT_NE(strategies.FindGroup(1), nullptr);

    CGuidanceDefinitions guidances;
    guidances.LoadFile();
    // The argument is a guidance id, not a batch number: guidance 1 shares its batch with one
    // other.
    EXPECT_EQ(guidances.GetGuidanceBatch(1).size(), 2u);
}

TEST_F(SealedDefinitionsTest, AMissingFileDefinesNothing) {
    // The switch comes before LoadFile, so both holders look in a folder that does not exist and
    // must stay empty.
    CPackedBundle::Use(testsupport::BinaryDir() + "/no-such-bundle");
    CBuffDefinitions buffs;
    buffs.LoadFile();
    EXPECT_TRUE(buffs.GetBuffs().empty());
    CStrategyDefinitions strategies;
    strategies.LoadFile();
    EXPECT_TRUE(strategies.GetRoots().empty());
}

}  // namespace
