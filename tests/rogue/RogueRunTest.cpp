#include <filesystem>

#include "rogue/RogueFixture.h"
#include "widgets/CRepeater.h"

namespace {

// A rogue run as a player plays it: the stage screen's fight, the relic
// choice at the battle's start, a turn, the way back to the stage screen,
// and the saved run resumed from there.
class RogueRunTest : public RogueScreensTest {
protected:
    // The stage screen's fight to the battle's deployment.
    void StartFirstStage() {
        ASSERT_NE(OpenRogue(kFirstStage), nullptr);
        ASSERT_TRUE(Game().Press("btn_fight"));
        ASSERT_TRUE(Game()->StepUntil(
            [this] { return Hud() != nullptr && Controller() != nullptr && Controller()->IsStarted(); },
            1200));
        ASSERT_EQ(Battle()->GetGameMode(), 4);
        ASSERT_EQ(Battle()->GetRefStageId(), kFirstStage);
        ASSERT_TRUE(WaitPlayerTurn());
        ASSERT_TRUE(Controller()->IsDeployPhase());
        ASSERT_TRUE(Battle()->GetRelics().empty());
        // The player's generals go to their places, then the fight is called.
        if (Game().IsShown("btn_challenge_auto_embattle")) {
            ASSERT_TRUE(Game().Press("btn_challenge_auto_embattle"));
            ASSERT_TRUE(WaitPlayerTurn());
        }
        // The fight button takes taps once the deployment's bar has settled.
        Game()->Wait(2.0f);
        ASSERT_TRUE(Game().Press("btn_challenge"));
        ASSERT_TRUE(Game()->StepUntil([this] { return Game().IsOpen(CSceneRogueRelicSelect::kName); }, 120));
    }
    CElement* RelicCell(int type) const {
        auto* grid = dynamic_cast<CRepeater*>(Game()->Find("rpt_grids"));
        for (int i = 0; grid != nullptr && i < grid->GetItemCount(); ++i) {
            CElement* button = grid->GetItem(i)->FindElement("btn_grid");
            if (button != nullptr && button->IsVisible() && button->GetTag() == type) return button;
        }
        return nullptr;
    }
    static std::set<int> RelicTypes(const CBattleInfo& battle) {
        std::set<int> types;
        for (const CBattleInfo::SRelic& relic : battle.GetRelics()) types.insert(relic.type);
        return types;
    }
    Game::ProtoBuf::BattleArgs ReadSave() const {
        Game::ProtoBuf::BattleArgs battle;
        EXPECT_TRUE(CBattleFile::LoadBattle(SavePath(), &battle));
        return battle;
    }
};

// The fight of the relic choice hands the chosen relic to the battle before
// it closes the deployment: the relic is in the battle (a choice after the
// deployment is refused) and the battle proper has begun.
TEST_F(RogueRunTest, TheRelicChoicesFightTakesTheRelicsThenStartsTheBattle) {
    ASSERT_TRUE(Rogue().AddRelicExp(5550100, 1));
    ASSERT_TRUE(Rogue().AddRelicExp(5550200, 1));
    StartFirstStage();
    Tap(RelicCell(2));
    ASSERT_TRUE(Game().Press("btn_fight"));
    EXPECT_FALSE(Game().IsOpen(CSceneRogueRelicSelect::kName));
    ASSERT_TRUE(WaitPlayerTurn());
    EXPECT_FALSE(Controller()->IsDeployPhase());
    EXPECT_EQ(RelicTypes(*Battle()), std::set<int>{2});
}

// Back from the choice starts the battle too, with the relics chosen so far.
TEST_F(RogueRunTest, BackFromTheRelicChoiceStartsTheBattleWithTheRelicsChosenSoFar) {
    ASSERT_TRUE(Rogue().AddRelicExp(5550100, 1));
    StartFirstStage();
    Tap(RelicCell(1));
    Kernel()->OnBackKey();
    Game()->Wait(0.6f);
    EXPECT_FALSE(Game().IsOpen(CSceneRogueRelicSelect::kName));
    ASSERT_TRUE(WaitPlayerTurn());
    EXPECT_FALSE(Controller()->IsDeployPhase());
    EXPECT_EQ(RelicTypes(*Battle()), std::set<int>{1});
}

// The loop: a run saved after its first turn, left through the pause menu,
// and resumed from the stage screen goes on from the very state it was saved in.
TEST_F(RogueRunTest, ARunSavedMidwayAndLoadedFromTheStageScreenGoesOnIdentically) {
    ASSERT_TRUE(Rogue().AddRelicExp(5550100, 1));
    StartFirstStage();
    Tap(RelicCell(1));
    ASSERT_TRUE(Game().Press("btn_fight"));
    ASSERT_TRUE(WaitPlayerTurn());
    ASSERT_GE(Battle()->GetCurrentRound(), 2);
    // The turn's end wrote the save.
    ASSERT_TRUE(std::filesystem::exists(SavePath()));
    const Game::ProtoBuf::BattleArgs saved = ReadSave();
    EXPECT_EQ(saved.refstageid(), kFirstStage);
    EXPECT_EQ(saved.roguerelics_size(), 1);

    // The pause menu's exit goes straight to the stage screen.
    ASSERT_TRUE(Game().Press("btn_pause"));
    ASSERT_TRUE(Game().Press("btn_exit"));
    ASSERT_TRUE(
        Game()->StepUntil([this] { return Game().IsOpen(CSceneRogue::kName) && Hud() == nullptr; }, 600));
    const auto* screen = dynamic_cast<CSceneRogue*>(Game()->GetManager()->FindScene(CSceneRogue::kName));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetIndex(), 0) << "the stage of the run";
    ASSERT_TRUE(Game().IsShown("btn_load"));
    EXPECT_EQ(ImageOf("img_load_ico"), "ui_ico_load.png");
    // What the stage screen resumes: the run as it was left.
    const Game::ProtoBuf::BattleArgs left = ReadSave();
    EXPECT_GE(left.currentround(), saved.currentround());

    // Taps count once the change of screens has faded out.
    Game()->Wait(2.0f);
    ASSERT_TRUE(Game().Press("btn_load"));
    ASSERT_TRUE(Game()->StepUntil(
        [this] { return Hud() != nullptr && Controller() != nullptr && Controller()->IsStarted(); }, 1200));
    ASSERT_TRUE(WaitPlayerTurn());
    EXPECT_FALSE(Controller()->IsDeployPhase());
    EXPECT_FALSE(Game().IsOpen(CSceneRogueRelicSelect::kName)) << "a resumed run takes no new relics";
    EXPECT_EQ(Battle()->GetRefStageId(), kFirstStage);
    EXPECT_EQ(Battle()->GetCurrentRound(), left.currentround());
    EXPECT_EQ(RelicTypes(*Battle()), std::set<int>{1});
    // The resumed battle saves back what it was resumed from.
    const std::string again = SavePath() + ".again";
    ASSERT_TRUE(Controller()->SaveBattle(again));
    Game::ProtoBuf::BattleArgs resumed;
    ASSERT_TRUE(CBattleFile::LoadBattle(again, &resumed));
    EXPECT_EQ(resumed.SerializeAsString(), left.SerializeAsString());
}

}  // namespace
