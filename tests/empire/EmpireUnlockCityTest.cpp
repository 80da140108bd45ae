#include "empire/CSceneEmpireUnlockCity.h"
#include "empire/EmpireCastleFixture.h"
#include "empire/EmpireCastleRules.h"
#include "profile/CEntityStage.h"

namespace {

// The body text key of a city built for gold: Nation x Type x gold.
TEST(EmpireUnlockRules, TheBuildTextKeyFollowsNationTypeAndGold) {
    struct SCase {
        int nation, type;
        bool enough;
        const char* key;
    };
    const SCase cases[] = {
        {1, 11, false, "empire_build_city_desc_11_1"}, {1, 11, true, "empire_build_city_desc_11_2"},
        {1, 12, false, "empire_build_city_desc_12_1"}, {1, 12, true, "empire_build_city_desc_12_2"},
        {1, 10, false, "empire_build_city_desc_6"},    {1, 10, true, "empire_build_city_desc_7"},
        {1, 2, false, "empire_build_city_desc_0"},     {1, 7, true, "empire_build_city_desc_1"},
        {2, 11, false, "empire_build_city_desc_4"},    {3, 4, true, "empire_build_city_desc_5"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(UnlockCityTextKey(c.nation, c.type, c.enough), c.key) << c.nation << " " << c.type;
    struct SSize {
        int level;
        const char* key;
    };
    for (const SSize& s : {SSize{1, "empire_small_city"}, SSize{2, "empire_small_city"}, SSize{3, "empire_medium_city"},
                           SSize{4, "empire_medium_city"}, SSize{5, "empire_large_city"}})
        EXPECT_STREQ(CitySizeKey(s.level), s.key) << s.level;
}

// The siege's target: the first stage below 1 and the stages from it to the end.
TEST(EmpireUnlockRules, TheSiegeTargetIsTheFirstUnclearedStage) {
    struct SCase {
        const char* name;
        std::vector<int> statuses;  // of stages 1, 2, 3 ...
        int stage, remaining;
    };
    const SCase cases[] = {
        {"none cleared", {-1, -1, -1}, 1, 3},
        {"the first cleared", {0x100, 0, -1}, 2, 2},
        {"a gap counts from the first uncleared", {0x100, 0, 0x100}, 2, 2},
        {"only the last left", {0x101, 0x100, 0}, 3, 1},
        {"all cleared", {0x100, 0x100, 0x100}, 0, 0},
        {"no stages", {}, 0, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> ids;
        for (size_t i = 0; i < c.statuses.size(); ++i) ids.push_back(static_cast<int>(i) + 1);
        const SSiegeTarget target = FindSiegeTarget(ids, [&c](int id) { return c.statuses[static_cast<size_t>(id - 1)]; });
        EXPECT_EQ(target.stage, c.stage);
        EXPECT_EQ(target.remaining, c.remaining);
    }
    EXPECT_EQ(StripLevelMark("Pikemen Lv.2", 2), "Pikemen");
    EXPECT_EQ(StripLevelMark("Lv 3 Archers", 3), " Archers");
    EXPECT_EQ(StripLevelMark("Riders Lv. 12", 12), "Riders");
    EXPECT_EQ(StripLevelMark("Riders Lv2", 3), "Riders Lv2");
}

class EmpireUnlockCityTest : public EmpireCastleTest {
protected:
    static constexpr int kSiegeCity = 1004;  // one stage, stage 1
    static constexpr int kBuyCity = 1003;    // a princess city for 800 gold
    CEntityStage& Stages() const { return *m_game->Entity<CEntityStage>(CEntityStage::kName); }

    CSceneEmpireUnlockCity* OpenCity(int cityId) {
        CVarSet arguments;
        CVarSet::AddInt(arguments, 0);
        CVarSet::AddPointer(arguments, Empire().FindCity(cityId));
        CVarSet::AddInt(arguments, cityId);
        return OpenScreen<CSceneEmpireUnlockCity>(CSceneEmpireUnlockCity::kName, arguments);
    }
    bool BattleAsked() const { return Game().IsOpen("SceneBattleGame") || Game().IsOpen("SceneLoading"); }
};

// A siege city: its text counts the battles left; the siege starts its stage
// and keeps the map's camera; all cleared, the siege does nothing.
TEST_F(EmpireUnlockCityTest, ASiegeStartsTheFirstUnclearedStage) {
    ASSERT_TRUE(Empire().IsKnown(kSiegeCity));
    ASSERT_FALSE(Empire().IsUnlocked(kSiegeCity));
    CSceneEmpireUnlockCity* screen = OpenCity(kSiegeCity);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(Shown("group_siege"));
    EXPECT_FALSE(Shown("group_build"));
    EXPECT_EQ(screen->GetTargetStage(), 1);
    EXPECT_EQ(screen->GetRemaining(), 1);
    EXPECT_NE(Game().TextOf("lbl_content").find(Game().Local("city_name_1004")), std::string::npos);
    EXPECT_EQ(Game().TextOf("lbl_general_name"), "Warden Corwen");
    EXPECT_FALSE(Empire().HasSavedCamera());
    ASSERT_TRUE(screen->Siege());
    EXPECT_EQ(Empire().GetBesiegedStage(), 1);
    EXPECT_TRUE(Empire().HasSavedCamera());

    // The battle replaces every screen: the rest is a new game's.
    Start();
    Stages().RecordStage(1, 0, 0);
    screen = OpenCity(kSiegeCity);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetTargetStage(), 0);
    EXPECT_EQ(screen->GetRemaining(), 0);
    EXPECT_FALSE(screen->Siege());
}

// An invaded city: its invasion stage opens again and starts.
TEST_F(EmpireUnlockCityTest, AnInvadedCitysStageOpensAgainAndStarts) {
    Game::ProtoBuf::ProgressArgs progress;
    Empire().Save(&progress);
    // The home city is held by country 2, its own invasion's root, with stage 3.
    for (Game::ProtoBuf::EmpireCityArgs& city : *progress.mutable_empire()->mutable_cities()) {
        if (city.cityid() != 1001) continue;
        city.set_invasioncountryid(2);
        city.set_invasionrootcityid(1001);
        city.set_stageid(3);
    }
    Empire().Load(progress);
    Stages().RecordStage(3, 0, 0);
    ASSERT_GT(Stages().GetStatus(3), 0);
    CSceneEmpireUnlockCity* screen = OpenCity(1001);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(Shown("group_siege"));
    EXPECT_NE(Game().TextOf("lbl_content").find(Game().Local("country_2")), std::string::npos);
    EXPECT_TRUE(screen->Siege());
    EXPECT_EQ(Stages().GetStatus(3), 0);
    EXPECT_TRUE(Empire().HasSavedCamera());
}

// A city for gold: exactly the gold builds it, and it is kept after a restart;
// a notice shows its text alone.
TEST_F(EmpireUnlockCityTest, ACityBuiltWithTheExactGoldIsKept) {
    Corps().SetGold(Empire().GetCityBuildCost(kBuyCity));
    ASSERT_NE(OpenCity(kBuyCity), nullptr);
    EXPECT_FALSE(Shown("group_siege"));
    EXPECT_TRUE(Shown("group_build"));
    EXPECT_TRUE(Enabled("btn_build"));
    EXPECT_NE(Game().TextOf("lbl_content").find("Ilka Dunmere"), std::string::npos);
    ASSERT_TRUE(Game().Press("btn_build"));
    EXPECT_FALSE(Game().IsOpen(CSceneEmpireUnlockCity::kName));
    EXPECT_TRUE(Empire().IsUnlocked(kBuyCity));
    EXPECT_EQ(Corps().GetGold(), 0);
    Start();
    EXPECT_TRUE(Empire().IsUnlocked(kBuyCity));

    // One gold short: the button is off and the text says so.
    Corps().SetGold(Empire().GetCityBuildCost(1002) - 1);
    ASSERT_NE(OpenCity(1002), nullptr);
    EXPECT_FALSE(Enabled("btn_build"));
    CloseAll();

    CVarSet notice;
    CVarSet::AddInt(notice, 1);
    CVarSet::AddString(notice, "empire_city_invasion_tips");
    ASSERT_NE(OpenScreen(CSceneEmpireUnlockCity::kName, notice), nullptr);
    EXPECT_EQ(Game().TextOf("lbl_content"), Game().Local("empire_city_invasion_tips"));
    EXPECT_FALSE(Shown("group_action"));
    EXPECT_TRUE(Shown("btn_exit"));
    ASSERT_TRUE(Game().Press("btn_exit"));
    EXPECT_FALSE(Game().IsOpen(CSceneEmpireUnlockCity::kName));
}

}  // namespace
