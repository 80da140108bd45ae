// The definition files as the data system reads them: their place in Init's
// order, the links into the tables read before them, and their release.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/EmpireTables.h"
#include "data/TroopTables.h"
#include "defs/CBuffDefinitions.h"
#include "defs/CIconDefinitions.h"
#include "defs/CMovieDefinitions.h"
#include "defs/CPolyMapDefinitions.h"
#include "defs/CRiverDefinitions.h"
#include "defs/CSkeletonDefinitions.h"
#include "defs/CStrategyDefinitions.h"
#include "kernel_data/TableBundle.h"

namespace {

// Writes small XML and JSON files into a bundle, runs the data system's Init and Exit over them,
// and checks the pointers and sets that come out. The files must be written before Init, which is
// what reads them. The behaviour tree loader is filed through a static call on CDataSystem rather
// than on m_data, so it would outlast a test, and TearDown puts an empty one back.
class DefinitionFilesTest : public DataTablesTest {
protected:
    // The loader filed by the last test refers to a local of the test body, which is gone by the
    // time this runs. The empty loader keeps a later Init in the same process from calling it.
    void TearDown() override {
        DataTablesTest::TearDown();
        CDataSystem::SetBehaviorDomainLoader({});
    }
};

TEST_F(DefinitionFilesTest, InitReadsEachFileBeforeTheTablesThatNameIt) {
    // One name is for the display row and the other for the troop. Both links can only be set if
    // the skeletons are already read when those tables are.
    m_bundle.WriteDefinition(
        "config/def_skels.xml",
        R"(<skeletons><skeleton name="sk_fire"/><skeleton name="sk_foot"/></skeletons>)");
    // The row 10005 names no skeleton but is still a row, so buff 10002 has something to point at.
    m_bundle.WriteTable("BuffDisplay", R"([{"Id": 10001, "Skel": "sk_fire"}, {"Id": 10005, "Skel": ""}])");
    // 10001 takes the display row of its own id; 10002 names another; 10003
    // names none that exists; 10004 derives from a buff with a display.
    m_bundle.WriteDefinition("config/def_buffs.xml", R"(<buffs>
        <buff id="10001"><results><troop func="Props.Attack+" args="1"/></results></buff>
        <buff id="10002" display="10005"/>
        <buff id="10003" display="777"/>
        <buff id="10004" base="10001"/>
    </buffs>)");
    m_bundle.WriteTable("Troop", R"([{"Id": 1, "Skeleton": "sk_foot"}])");
    ASSERT_TRUE(m_data.Init(nullptr));

    const SSkeletonSetting* fire = m_data.FindSkeletonSetting("sk_fire");
    // Stops here on null, since the comparison with Skel below would also hold for two null
    // pointers.
    ASSERT_NE(fire, nullptr);
    const auto& displays = m_data.GetBuffDisplayTable().Map;
    EXPECT_EQ(displays.at(10001)->Skel, fire);
    EXPECT_EQ(m_data.GetTroopTable().Map.at(1)->Skeleton, m_data.FindSkeletonSetting("sk_foot"));

    const CBuffDefinitions& buffs = m_data.GetBuffDefinitions();
    // A display id that matches no row, as in 10003, costs the buff its display and not its place
    // in the set.
    ASSERT_EQ(buffs.GetBuffs().size(), 4u);
    EXPECT_EQ(buffs.Find(10001)->Display, displays.at(10001));
    EXPECT_EQ(buffs.Find(10002)->Display, displays.at(10005));
    EXPECT_EQ(buffs.Find(10003)->Display, nullptr);
    // A derived buff inherits entries only, not the display of its base.
    EXPECT_EQ(buffs.Find(10004)->Display, nullptr);
    // 10004 writes no results of its own, so the one entry is the Attack entry of 10001.
    EXPECT_EQ(buffs.Find(10004)->Results.size(), 1u);
}

// Each set is shown to be filled before Exit, otherwise finding it empty afterwards would prove
// nothing.
TEST_F(DefinitionFilesTest, ExitEmptiesEveryDefinitionSet) {
    m_bundle.WriteDefinition("config/def_skels.xml", R"(<skeletons><skeleton name="sk"/></skeletons>)");
    // The binding puts the buff into the bound set as well, so the release of both containers is
    // seen.
    m_bundle.WriteDefinition("config/def_buffs.xml", R"(<buffs><buff id="10001" binding="1"/></buffs>)");
    m_bundle.WriteDefinition("config/def_guidances.xml", R"(<guidances><guidance id="4" batch="2"/>
                                                           <guidance id="5" batch="2"/></guidances>)");
    m_bundle.WriteDefinition("config/def_icons.xml", R"(<icons><icon name="troop"/></icons>)");
    m_bundle.WriteDefinition("config/def_rivers.xml", R"(<rivers><river id="3"/></rivers>)");
    m_bundle.WriteDefinition("config/def_movies.xml", R"(<movies><movie id="6"><clip/></movie></movies>)");
    m_bundle.WriteDefinition("config/def_strategy.xml", R"(<root><hierarchy><node type="a"/></hierarchy>
        <strategies><s id="1" group="1" type="a"/></strategies></root>)");
    m_bundle.WriteDefinition("config/def_polymap.xml",
                             R"(<root><points num="1"><p id="9"/></points></root>)");
    ASSERT_TRUE(m_data.Init(nullptr));
    EXPECT_EQ(m_data.GetSkeletonDefinitions().GetSettings().size(), 1u);
    EXPECT_EQ(m_data.GetBuffDefinitions().GetBoundBuffs().size(), 1u);
    // The argument is a guidance id, not a batch number: id 4 lies in batch 2, which also holds 5.
    // The sort keeps the test free of the order in which the batch is stored.
    std::vector<int> batch = m_data.GetGuidanceBatch(4);
    std::sort(batch.begin(), batch.end());
    EXPECT_EQ(batch, (std::vector<int>{4, 5}));
    EXPECT_NE(m_data.GetIconDefinitions().Find("troop"), nullptr);
    EXPECT_NE(m_data.GetRiverDefinitions().Find(3), nullptr);
    EXPECT_NE(m_data.GetMovieDefinitions().Find(6), nullptr);
    EXPECT_EQ(m_data.GetStrategyDefinitions().GetRoots().size(), 1u);
    EXPECT_NE(m_data.GetStrategyDefinitions().FindGroup(1), nullptr);
    EXPECT_EQ(m_data.GetPolyMapDefinitions().GetPoints().size(), 1u);

    m_data.Exit(nullptr);
    EXPECT_TRUE(m_data.GetSkeletonDefinitions().GetSettings().empty());
    EXPECT_TRUE(m_data.GetSkeletonDefinitions().GetSettingsByName().empty());
    EXPECT_TRUE(m_data.GetBuffDefinitions().GetBuffs().empty());
    EXPECT_TRUE(m_data.GetBuffDefinitions().GetBoundBuffs().empty());
    // An id that is no longer known gives an empty batch.
    EXPECT_TRUE(m_data.GetGuidanceBatch(4).empty());
    EXPECT_TRUE(m_data.GetIconDefinitions().GetIcons().empty());
    EXPECT_TRUE(m_data.GetRiverDefinitions().GetRivers().empty());
    EXPECT_TRUE(m_data.GetMovieDefinitions().GetMovies().empty());
    EXPECT_TRUE(m_data.GetStrategyDefinitions().GetRoots().empty());
    EXPECT_TRUE(m_data.GetStrategyDefinitions().GetGroupList().empty());
    EXPECT_TRUE(m_data.GetPolyMapDefinitions().GetPoints().empty());
}

TEST_F(DefinitionFilesTest, TheBehaviourTreesGoThroughTheFiledLoader) {
    ASSERT_TRUE(m_data.Init(nullptr));
    EXPECT_EQ(m_data.GetBehaviorDomain(), nullptr);  // no loader, no domain
    m_data.Exit(nullptr);

    // Declared ahead of the loader, which keeps a reference to it and fills it during both calls
    // of Init below.
    std::vector<std::string> asked;
    CDataSystem::SetBehaviorDomainLoader([&asked](const char* fileName) {
        asked.emplace_back(fileName);
        // An empty handle is a valid answer: Init still returns true without a domain.
        return CBehaviorTreeDefinitions::DomainHandle(nullptr, nullptr);
    });
    // The loader is filed once and serves both readings. Two equal entries show that Init asks for
    // the file again after an Exit.
    ASSERT_TRUE(m_data.Init(nullptr));
    m_data.Exit(nullptr);
    ASSERT_TRUE(m_data.Init(nullptr));
    EXPECT_EQ(asked, (std::vector<std::string>{"config/def_bt.xml", "config/def_bt.xml"}));
}

}  // namespace
