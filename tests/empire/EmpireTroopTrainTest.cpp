#include <algorithm>
#include <filesystem>

#include "builders/BuilderTools.h"
#include "empire/CSceneEmpireGame.h"
#include "empire/CSceneEmpireTroopTrain.h"
#include "empire/EmpireCastleFixture.h"
#include "input/knTouchTracker.h"
#include "profile/CEntityStage.h"
#include "widgets/CRepeater.h"

namespace {

// The demo training ground: infantry trains Spearmen in 5001 and the Home
// Guard in 5002, both owned, and the shield wall 5003 follows both; archers
// train in 5011, then volleys 5012; siege engines (not owned) in 5021, a
// chapter without sweep rewards. Galleys and warships have no training.
constexpr int kSpears = 5001;
constexpr int kGuard = 5002;
constexpr int kShieldWall = 5003;
constexpr int kArchery = 5011;
constexpr int kVolley = 5012;
constexpr int kSiege = 5021;
constexpr int kTrainingCity = 1011;

class EmpireTroopTrainTest : public EmpireCastleTest {
protected:
    // A new player again: the last case's save goes with the game.
    void NewPlayer() {
        m_game.reset();
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path()))
            std::filesystem::remove_all(entry.path(), ignored);
        Start();
    }
    CEntityStage& Stage() const { return *Game().Entity<CEntityStage>(CEntityStage::kName); }
    CSceneEmpireTroopTrain* OpenTraining() {
        return OpenScreen<CSceneEmpireTroopTrain>(CSceneEmpireTroopTrain::kName);
    }
    static std::vector<int> Ids(const std::vector<CSceneEmpireTroopTrain::SEntry>& cards) {
        std::vector<int> ids;
        for (const auto& card : cards) ids.push_back(card.stageId);
        return ids;
    }
    // The shown card of the stage, in the list the player sees.
    CElement* Card(int stageId) const {
        auto* cards = dynamic_cast<CRepeater*>(Game()->Find("rpt_troop"));
        for (int i = 0; cards != nullptr && i < cards->GetItemCount(); ++i) {
            if (cards->GetItem(i) != nullptr && cards->GetItem(i)->GetTag() == stageId)
                return cards->GetItem(i);
        }
        return nullptr;
    }
    // A touch on the element's centre, as the player's finger gives it.
    void Tap(const CElement* element) {
        ASSERT_NE(element, nullptr);
        const SGuiRect& bounds = element->GetScreenBounds();
        const float x = bounds.x + bounds.w * 0.5f;
        const float y = bounds.y + bounds.h * 0.5f;
        knTouchTracker& tracker = knTouchTracker::GetInstance();
        Kernel()->OnTouchBegan(tracker.TouchBegan(x, y), x, y);
        Kernel()->OnTouchEnded(tracker.TouchEnded(x, y), x, y);
        Game()->Wait(0.5f);
    }
    void TapCard(int stageId) { Tap(PublicMethod::FindChild(Card(stageId), "btn_troop")); }
    void CloseTip() {
        Game()->GetManager()->CloseScene("SceneTip");
        Game()->Wait(0.3f);
    }
};

// Open stages first, then owned troops, troops still to unlock, and closed
// stages last, each group in table order.
TEST_F(EmpireTroopTrainTest, EachTabListsOpenStagesOwnedTroopsTroopsToUnlockThenClosedStages) {
    struct SCase {
        const char* name;
        std::vector<int> cleared;
        std::vector<int> lost;
        int type;
        std::vector<int> order;
    };
    const SCase cases[] = {
        {"a new player's infantry", {}, {}, 1, {kSpears, kGuard, kShieldWall}},
        {"the home guard not owned", {}, {12101}, 1, {kSpears, kGuard, kShieldWall}},
        {"the shield wall's trainings cleared", {kSpears, kGuard}, {}, 1, {kShieldWall, kSpears, kGuard}},
        {"one of its trainings cleared", {kSpears}, {}, 1, {kSpears, kGuard, kShieldWall}},
        {"archers before volleys", {}, {}, 2, {kArchery, kVolley}},
        {"volleys opened", {kArchery}, {}, 2, {kVolley, kArchery}},
        {"archers lost, volleys opened", {kArchery}, {11201}, 2, {kVolley, kArchery}},
        {"siege engines to unlock", {}, {}, 4, {kSiege}},
        {"no galley training", {}, {}, 5, {}},
    };
    for (const SCase& c : cases) {
        NewPlayer();
        for (int stage : c.cleared) Stage().RecordStage(stage, 0, 1);
        for (int troop : c.lost) Corps().RemoveTroop(troop);
        CSceneEmpireTroopTrain* screen = OpenTraining();
        ASSERT_NE(screen, nullptr) << c.name;
        EXPECT_EQ(Ids(screen->GetCards(c.type)), c.order) << c.name;
        screen->SelectType(c.type);
        ASSERT_EQ(screen->GetCurrentType(), c.type);
        for (int stage : c.order) {
            ASSERT_NE(Card(stage), nullptr) << c.name << " " << stage;
            const auto& cards = screen->GetCards(c.type);
            const auto entry = std::find_if(cards.begin(), cards.end(),
                                            [stage](const auto& e) { return e.stageId == stage; });
            EXPECT_EQ(Card(stage)->FindElement("img_lock")->IsVisible(), !screen->IsUnlocked(*entry))
                << c.name;
        }
    }
}

// The lost troop is a troop card to unlock: it sits after the owned one and
// its training stays shut.
TEST_F(EmpireTroopTrainTest, ATroopCardTrainsOnlyAnOwnedTroop) {
    Corps().RemoveTroop(12101);
    OpenTraining();
    EXPECT_EQ(Ids(dynamic_cast<CSceneEmpireTroopTrain*>(Top())->GetCards(1)),
              (std::vector<int>{kSpears, kGuard, kShieldWall}));
    EXPECT_FALSE(Enabled("btn_troops_train"));
    TapCard(kSpears);
    EXPECT_TRUE(Enabled("btn_troops_train"));
    EXPECT_FALSE(Game().IsOpen("SceneTip"));
    TapCard(kGuard);
    EXPECT_FALSE(Enabled("btn_troops_train"));
    EXPECT_TRUE(Game().IsOpen("SceneTip"));
}

// The two tips: the trainings a closed stage waits for (green when cleared),
// and the troop an open training needs first.
TEST_F(EmpireTroopTrainTest, ALockedCardTellsWhatItWaitsFor) {
    Stage().RecordStage(kSpears, 0, 1);
    CSceneEmpireTroopTrain* screen = OpenTraining();
    ASSERT_NE(screen, nullptr);
    const std::string waits = Game().Local("train_stage_lock_desc_2") + "[br][#148E0F#" +
                              Game().Local("troop_name_11101") + "][br][#A9210C#" +
                              Game().Local("troop_name_12101") + "]";
    EXPECT_EQ(screen->GetLockText(kShieldWall), waits);
    EXPECT_EQ(screen->GetLockText(kSiege), Game().Local("train_stage_lock_desc_1") + "[br][#A9210C#" +
                                               Game().Local("troop_name_11401") + "]");
    EXPECT_EQ(screen->GetLockText(kSpears), "");

    TapCard(kShieldWall);
    ASSERT_TRUE(Game().IsOpen("SceneTip"));
    EXPECT_EQ(Game().TextOf("lbl_name"), waits);
    CloseTip();
    // The selected card again: nothing, no second tip.
    TapCard(kShieldWall);
    EXPECT_FALSE(Game().IsOpen("SceneTip"));
    TapCard(kSpears);
    EXPECT_FALSE(Game().IsOpen("SceneTip"));

    screen->SelectType(4);
    TapCard(kSiege);
    ASSERT_TRUE(Game().IsOpen("SceneTip"));
    EXPECT_NE(Game().TextOf("lbl_name").find(Game().Local("troop_name_11401")), std::string::npos);
}

// Sweeps need the chapter completed and sweep rewards in it; tabs clear the choice.
TEST_F(EmpireTroopTrainTest, SweepShowsForACompletedChapterWithSweepRewards) {
    struct SCase {
        const char* name;
        std::vector<int> cleared;
        int type, stage;
        bool sweep;
    };
    const SCase cases[] = {
        {"chapter not done", {kSpears}, 1, kSpears, false},
        {"the chapter's last stage cleared", {kSpears, kGuard, kShieldWall}, 1, kSpears, true},
        {"volleys cleared", {kArchery, kVolley}, 2, kVolley, true},
        {"siege cleared, no sweep rewards", {kSiege}, 4, kSiege, false},
    };
    for (const SCase& c : cases) {
        NewPlayer();
        Corps().AddTroop(11401);
        for (int stage : c.cleared) Stage().RecordStage(stage, 0, 1);
        CSceneEmpireTroopTrain* screen = OpenTraining();
        ASSERT_NE(screen, nullptr);
        screen->SelectType(c.type);
        EXPECT_FALSE(Shown("btn_sweep")) << c.name;
        TapCard(c.stage);
        EXPECT_EQ(Shown("btn_sweep"), c.sweep) << c.name;
        EXPECT_TRUE(Shown(std::string("rpt_troop")));
        if (!c.sweep) continue;
        ASSERT_TRUE(Game()->Click("btn_sweep"));
        Game()->Wait(0.5f);
        EXPECT_TRUE(Game().IsOpen("SceneSweep")) << c.name;
    }
    NewPlayer();
    CSceneEmpireTroopTrain* screen = OpenTraining();
    TapCard(kSpears);
    EXPECT_EQ(screen->GetSelectedId(), kSpears);
    screen->SelectType(2);
    EXPECT_EQ(screen->GetSelectedId(), 0);
    EXPECT_FALSE(Enabled("btn_troops_train"));
}

// From the main menu of a new player: the empire card, the training city
// on the map, a card and Train, which starts the card's battle.
TEST_F(EmpireTroopTrainTest, TheTrainingCityLeadsToTheCardsBattle) {
    // The empire's card opens with the campaign's second chapter.
    Stage().SetChapterUnlocked(2, true);
    ASSERT_TRUE(Game().ChangeTo("SceneMain"));
    Game()->Wait(0.5f);
    for (int i = 0; i < 5 && Top() != nullptr && Top()->GetName() != "SceneMain"; ++i) {
        Game()->GetManager()->RemoveScene(Top()->GetName());
        Game()->Wait(0.3f);
    }
    ASSERT_TRUE(Game().Press("btn_empire"));
    ASSERT_TRUE(
        Game()->StepUntil([this] { return Top() != nullptr && Top()->GetName() == "SceneEmpireGame"; }, 300));
    Game()->Wait(1.0f);
    auto* map = dynamic_cast<CSceneEmpireGame*>(Top());
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(Empire().IsUnlocked(kTrainingCity));
    map->DispatchCity(kTrainingCity);
    Game()->Wait(0.5f);
    ASSERT_TRUE(Game().IsOpen(CSceneEmpireTroopTrain::kName));
    TapCard(kSpears);
    ASSERT_TRUE(Enabled("btn_troops_train"));
    ASSERT_TRUE(Game()->Click("btn_troops_train"));
    EXPECT_TRUE(Game()->StepUntil(
        [this] { return Game().IsOpen("SceneBattleGame") || Game().IsOpen("SceneLoading"); }));
}

}  // namespace
