#include <functional>
#include <string>
#include <vector>

#include "RecordingUserActions.h"
#include "SceneHarness.h"
#include "builders/LocalText.h"
#include "controller/CBattleGameController.h"
#include "data/SBag.h"
#include "data/StageTables.h"
#include "empire/CSceneEmpireCastle.h"
#include "empire/CSceneGeneralLegend.h"
#include "empire/CSceneLibrary.h"
#include "empire/CSceneLibraryMain.h"
#include "empire/EmpireCastleFixture.h"
#include "image/knImage.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "profile/CEntityStage.h"
#include "widgets/CImage.h"
#include "widgets/CRepeater.h"

namespace {

namespace pb = Game::ProtoBuf;

// Demo legends: normal 401 (stages 4011, 4012) and 403 (4031) on tab 0, 402
// (4021, opened by 4012) on tab 1; hard 411 (4111, opened by 4012) of 401
// on tab 0 and 412 (4121, opened by 4021) of 402 on tab 1. A new player has
// 4011 and 4031 open.
constexpr int kMira = 401;
constexpr int kTorvin = 402;
constexpr int kIlka = 403;
constexpr int kMiraHard = 411;
constexpr int kTorvinHard = 412;

class EmpireLibraryTest : public EmpireCastleTest {
protected:
    // A profile of its own for each case of a table.
    std::unique_ptr<CWritableFolder> m_caseFolder;

    void SetUp() override { Start(); }
    void StartFresh() {
        m_game.reset();
        m_caseFolder.reset();
        m_caseFolder = std::make_unique<CWritableFolder>();
        Start();
    }
    // The castle's game, its statistics kept for the test to read.
    void Start() {
        m_game.reset();
        CRecordingUserActions::Posts().clear();
        m_game = std::make_unique<CFrontHarness>(true, [](CEntityFactory& factory) {
            RegisterMapCreators(factory);
            factory.Register<CRecordingUserActions>("UserActionSystem");
        });
        Kernel()->GetSettings().SetInt("ShowAgreement", 0);
        Kernel()->SetServerTime(CFrontHarness::kNoon);
    }
    CEntityDailyTask& Tasks() const { return *Game().Entity<CEntityDailyTask>(CEntityDailyTask::kName); }
    CEntityStage& Stage() const { return *Game().Entity<CEntityStage>(CEntityStage::kName); }
    CSceneLibrary* OpenLibrary(std::vector<int> values = {}) {
        CVarSet arguments;
        for (int value : values) CVarSet::AddInt(arguments, value);
        return OpenScreen<CSceneLibrary>(CSceneLibrary::kName, arguments);
    }
    CSceneGeneralLegend* OpenLegend(int chapter) {
        CVarSet arguments;
        CVarSet::AddInt(arguments, chapter);
        return OpenScreen<CSceneGeneralLegend>(CSceneGeneralLegend::kName, arguments);
    }
    CSceneLibrary* Library() const {
        return dynamic_cast<CSceneLibrary*>(Game()->GetManager()->FindScene(CSceneLibrary::kName));
    }
    // Clears the stages as their battles' wins would, opening what follows.
    void Clear(std::initializer_list<int> stages, int stars = 0) {
        const CDataSystem& data = *Kernel()->GetDataSystem();
        for (int id : stages) {
            Stage().RecordStage(id, 0, stars);
            for (int next : FindStageById(data, id)->NextIds) Stage().UnlockStage(next);
        }
    }
    void LookAt(std::initializer_list<int> chapters) {
        for (int id : chapters) Empire().SetLegendClicked(id);
    }
    CRepeater* List(const char* name) const { return dynamic_cast<CRepeater*>(Game()->Find(name)); }
    // The chapter ids of the library's cards, in their order.
    std::vector<int> Cards() const {
        std::vector<int> ids;
        if (CRepeater* cards = List("rpt_items"))
            for (int i = 0; i < cards->GetItemCount(); ++i)
                ids.push_back(cards->GetItem(i)->FindElement("btn_chapter")->GetTag());
        return ids;
    }
    CElement* Card(int chapter) const {
        CRepeater* cards = List("rpt_items");
        for (int i = 0; cards != nullptr && i < cards->GetItemCount(); ++i)
            if (cards->GetItem(i)->FindElement("btn_chapter")->GetTag() == chapter) return cards->GetItem(i);
        return nullptr;
    }
    CElement* Tab(int index) const {
        CRepeater* tabs = List("rpt_tab");
        for (int i = 0; tabs != nullptr && i < tabs->GetItemCount(); ++i)
            if (tabs->GetItem(i)->FindElement("btn_tab")->GetTag() == index) return tabs->GetItem(i);
        return nullptr;
    }
    CElement* Marker(int index) const {
        CRepeater* markers = List("rpt_stage");
        return markers != nullptr ? markers->GetItem(index) : nullptr;
    }
    static std::string ImageOf(const CElement* root, const char* name) {
        const auto* image = root != nullptr ? dynamic_cast<const CImage*>(root->FindElement(name)) : nullptr;
        return image != nullptr && image->GetSprite() != nullptr ? image->GetSprite()->GetName() : "(none)";
    }
    static bool Visible(const CElement* root, const char* name) {
        const CElement* element = root != nullptr ? root->FindElement(name) : nullptr;
        return element != nullptr && element->IsVisible();
    }
    // A click on a button of the top screen's lists.
    bool Tap(CElement* button) {
        if (button == nullptr || Top() == nullptr) return false;
        const bool heard = Top()->DispatchGuiEvent(SGuiEventRecord::kEventClick, button, 0);
        Game()->Wait(0.5f);
        return heard;
    }
};

// ---- The library ----

// Without arguments the library picks the first chapter of the tab that is
// new, else unlocked and not completed, else of the tab, else of the group.
TEST_F(EmpireLibraryTest, TheDefaultChapterTakesTheFirstTestAnyChapterPasses) {
    struct SCase {
        const char* name;
        std::function<void()> profile;
        int tab;
        bool hard;
        int chosen;
    };
    const SCase cases[] = {
        {"a new player: the first new chapter", [] {}, 0, false, kMira},
        {"the new one beats the group's order", [this] { LookAt({kMira}); }, 0, false, kIlka},
        {"none new: unlocked and not completed",
         [this] {
             LookAt({kMira, kIlka});
             Clear({4011, 4012});
         },
         0, false, kIlka},
        {"all completed: the tab's first",
         [this] {
             LookAt({kMira, kIlka});
             Clear({4011, 4012, 4031});
         },
         0, false, kMira},
        {"a tab of locked chapters: the tab's first", [] {}, 1, false, kTorvin},
        {"a hard tab: its only chapter", [] {}, 0, true, kMiraHard},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartFresh();
        c.profile();
        CSceneLibrary* library = OpenLibrary();
        ASSERT_NE(library, nullptr);
        if (c.hard) {
            library->SwitchDifficulty();
            Game()->Wait(0.5f);
        }
        if (c.tab != 0) library->SwitchTab(c.tab);
        ASSERT_NE(library->GetSelectedChapter(), nullptr);
        EXPECT_EQ(library->GetSelectedChapter()->Id, c.chosen);
        EXPECT_EQ(library->GetCurrentTab(), c.tab);
    }
}

// The cards of the tab and difficulty: lock, count, sweep, done and new marks.
TEST_F(EmpireLibraryTest, TheCardsShowTheTabsChaptersWithTheirMarks) {
    Clear({4011, 4012}, 0x7);
    LookAt({kIlka});
    ASSERT_NE(OpenLibrary(), nullptr);
    EXPECT_EQ(Cards(), std::vector<int>({kMira, kIlka}));
    CElement* mira = Card(kMira);
    EXPECT_EQ(mira->FindElement("lbl_chapter")->GetText(), Game().Local("general_legend_401"));
    EXPECT_EQ(mira->FindElement("lbl_num")->GetText(), "2/2");
    EXPECT_TRUE(Visible(mira, "btn_sweep"));
    EXPECT_TRUE(Visible(mira, "img_ok"));
    EXPECT_FALSE(Visible(mira, "img_lock"));
    EXPECT_FALSE(Visible(mira, "img_new")) << "its first stage is cleared";
    CElement* ilka = Card(kIlka);
    EXPECT_EQ(ilka->FindElement("lbl_num")->GetText(), "0/1");
    EXPECT_FALSE(Visible(ilka, "btn_sweep"));
    EXPECT_FALSE(Visible(ilka, "img_new")) << "looked at";
    EXPECT_EQ(ImageOf(mira, "img_scroll"), "library_scroll_1.png");
    EXPECT_EQ(ImageOf(Tab(0), "img_tab_back"), "ui_bg_tab_3_sel.png");
    EXPECT_EQ(ImageOf(Tab(1), "img_tab_back"), "ui_bg_tab_3.png");
    EXPECT_EQ(ImageOf(Tab(1), "img_tab_icon"), "ui_ico_vesk_2.png");

    // Tab 1: Torvin, opened by 4012, is new there, and badges its tab.
    EXPECT_TRUE(Visible(Tab(1), "img_tab_dot"));
    EXPECT_FALSE(Visible(Tab(0), "img_tab_dot"));
    ASSERT_TRUE(Tap(Tab(1)->FindElement("btn_tab")));
    EXPECT_EQ(Cards(), std::vector<int>({kTorvin}));
    EXPECT_TRUE(Visible(Card(kTorvin), "img_new"));
    // Hard on tab 1: Torvin's hard chapter; on tab 0 it would be Mira's.
    ASSERT_TRUE(Game().Press("btn_difficult"));
    EXPECT_EQ(Cards(), std::vector<int>({kTorvinHard}));
    EXPECT_EQ(ImageOf(Card(kTorvinHard), "img_scroll"), "library_scroll_2.png");
    EXPECT_TRUE(Visible(Card(kTorvinHard), "img_lock"));
    const auto* scroll = dynamic_cast<const CImage*>(Card(kTorvinHard)->FindElement("img_scroll"));
    EXPECT_TRUE(scroll->IsGray());
    EXPECT_EQ(Game().TextOf("lbl_diffculty"), Game().Local("hard"));
}

// A tab without chapters of the difficulty keeps the cards it had.
TEST_F(EmpireLibraryTest, ATabWithoutChaptersOfTheDifficultyKeepsThePreviousCards) {
    CSceneLibrary* library = OpenLibrary();
    ASSERT_NE(library, nullptr);
    library->SwitchTab(1);
    ASSERT_EQ(Cards(), std::vector<int>({kTorvin}));
    library->SwitchTab(5);
    EXPECT_EQ(Cards(), std::vector<int>({kTorvin}));
    EXPECT_EQ(library->GetSelectedChapter()->Id, kMira) << "the group's first";
    EXPECT_EQ(ImageOf(Tab(1), "img_tab_back"), "ui_bg_tab_3.png");
}

// A locked normal chapter names itself; a hard one whose own unlock holds
// is still locked while its normal chapter is, and names that one.
TEST_F(EmpireLibraryTest, ALockedChaptersTipNamesWhatOpensIt) {
    Stage().SetChapterUnlocked(kTorvinHard, true);
    CSceneLibrary* library = OpenLibrary();
    ASSERT_NE(library, nullptr);
    const CDataSystem& data = *Kernel()->GetDataSystem();
    EXPECT_FALSE(library->IsOpen(*FindChapterById(data, kTorvinHard)));
    EXPECT_TRUE(library->IsOpen(*FindChapterById(data, kMira)));
    struct SCase {
        const char* name;
        int tab;
        bool hard;
        int chapter;
        std::string text;
    };
    const SCase cases[] = {
        {"a normal chapter", 1, false, kTorvin,
         PublicMethod::FormatLocal(Kernel(), "unlock_need_general", {Game().Local("general_legend_402")})},
        {"a hard chapter", 1, true, kTorvinHard,
         PublicMethod::FormatLocal(Kernel(), "unlock_need_chapter", {Game().Local("general_legend_402")})},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CloseAll();
        library = OpenLibrary();
        if (c.hard) {
            ASSERT_TRUE(Game().Press("btn_difficult"));
        }
        library->SwitchTab(c.tab);
        ASSERT_TRUE(Visible(Card(c.chapter), "img_lock"));
        ASSERT_TRUE(Tap(Card(c.chapter)->FindElement("btn_chapter")));
        ASSERT_EQ(Top()->GetName(), "SceneTip");
        EXPECT_EQ(Game().TextOf("lbl_name"), c.text);
        EXPECT_FLOAT_EQ(Top()->GetForm()->GetY(), 300.0f);
        EXPECT_FALSE(Game().IsOpen(CSceneGeneralLegend::kName));
        EXPECT_FALSE(Empire().IsLegendClicked(c.chapter));
    }
}

// The switch runs for 0.3 s; a tap meanwhile does nothing.
TEST_F(EmpireLibraryTest, ASecondDifficultyTapWithinTheSwitchIsIgnored) {
    CSceneLibrary* library = OpenLibrary();
    ASSERT_NE(library, nullptr);
    ASSERT_TRUE(Game()->Click("btn_difficult"));
    Game()->Wait(0.1f);
    EXPECT_EQ(library->GetSelectedChapter()->Id, kMiraHard);
    ASSERT_TRUE(Game()->Click("btn_difficult"));
    Game()->Wait(0.1f);
    EXPECT_EQ(library->GetSelectedChapter()->Id, kMiraHard) << "the second tap came within 0.3 s";
    Game()->Wait(0.3f);
    EXPECT_EQ(Game().TextOf("lbl_diffculty"), Game().Local("hard"));
    ASSERT_TRUE(Game()->Click("btn_difficult"));
    Game()->Wait(0.5f);
    EXPECT_EQ(library->GetSelectedChapter()->Id, kMira);
    EXPECT_EQ(Game().TextOf("lbl_diffculty"), Game().Local("normal"));
}

// An entry with a chapter id shows its tab and difficulty and opens its
// legend at once; the castle's return from a legend battle does the same.
TEST_F(EmpireLibraryTest, AnEntryWithAChapterOpensItsLegendAtOnce) {
    ASSERT_NE(OpenLibrary({kTorvinHard}), nullptr);
    EXPECT_EQ(Top()->GetName(), CSceneGeneralLegend::kName);
    ASSERT_NE(Library(), nullptr);
    EXPECT_EQ(Library()->GetSelectedChapter()->Id, kTorvinHard);
    EXPECT_EQ(Library()->GetCurrentTab(), 1);
    EXPECT_EQ(Cards(), std::vector<int>({kTorvinHard}));
    CloseAll();

    CVarSet back;
    CVarSet::AddInt(back, 4);
    CVarSet::AddInt(back, kMira);
    ASSERT_NE(OpenScreen(CSceneEmpireCastle::kName, back), nullptr);
    EXPECT_EQ(Game()->Stack(), std::vector<std::string>({CSceneEmpireCastle::kName, CSceneLibraryMain::kName,
                                                         CSceneLibrary::kName, CSceneGeneralLegend::kName}));
    CloseAll();
    // A chapter that is no legend is logged and the library opens as without one.
    ASSERT_NE(OpenLibrary({1}), nullptr);
    EXPECT_EQ(Top()->GetName(), CSceneLibrary::kName);
    EXPECT_EQ(Library()->GetSelectedChapter()->Id, kMira);
}

// A tapped open chapter is looked at for good: its new mark, the tab's and
// the entrance's badges go, and its legend opens.
TEST_F(EmpireLibraryTest, LookingAtAChapterClearsItsBadgesAcrossARestart) {
    LookAt({kIlka});
    ASSERT_NE(OpenScreen(CSceneLibraryMain::kName), nullptr);
    EXPECT_TRUE(Shown("img_library_dot"));
    ASSERT_TRUE(Game().Press("btn_library"));
    ASSERT_EQ(Top()->GetName(), CSceneLibrary::kName);
    EXPECT_TRUE(Visible(Card(kMira), "img_new"));
    EXPECT_TRUE(Visible(Tab(0), "img_tab_dot"));
    ASSERT_TRUE(Tap(Card(kMira)->FindElement("btn_chapter")));
    EXPECT_EQ(Top()->GetName(), CSceneGeneralLegend::kName);
    EXPECT_FALSE(Visible(Card(kMira), "img_new"));
    EXPECT_FALSE(Visible(Tab(0), "img_tab_dot"));
    Game()->GetManager()->CloseScene(CSceneGeneralLegend::kName);
    Game()->GetManager()->CloseScene(CSceneLibrary::kName);
    Game()->Wait(0.5f);
    EXPECT_FALSE(Shown("img_library_dot"));
    Kernel()->GetDataSystem()->SaveAll();

    Start();
    EXPECT_TRUE(Empire().IsLegendClicked(kMira));
    ASSERT_NE(OpenScreen(CSceneLibraryMain::kName), nullptr);
    EXPECT_FALSE(Shown("img_library_dot"));
}

// ---- A legend's stages ----

// The current stage is the last open one; markers, text and fight follow it.
TEST_F(EmpireLibraryTest, TheLegendStartsOnItsLastOpenStage) {
    struct SCase {
        const char* name;
        std::initializer_list<int> cleared;
        int chapter;
        int current;
        bool fight;
    };
    const SCase cases[] = {
        {"a new player", {}, kMira, 4011, true},
        {"the first stage won", {4011}, kMira, 4012, true},
        {"every stage won", {4011, 4012}, kMira, 4012, true},
        {"no stage open", {}, kTorvin, 0, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartFresh();
        Clear(c.cleared);
        CSceneGeneralLegend* legend = OpenLegend(c.chapter);
        ASSERT_NE(legend, nullptr);
        EXPECT_EQ(legend->GetCurrentStage(), c.current);
        EXPECT_EQ(Enabled("btn_fight"), c.fight);
        const CDataSystem& data = *Kernel()->GetDataSystem();
        EXPECT_EQ(Game().TextOf("lbl_stage_desc"),
                  c.current != 0 ? Game().Local("stage_intro_" + std::to_string(c.current)) : "");
        std::vector<const SStageSetting*> stages;
        GetStagesOfChapter(data, stages, c.chapter);
        ASSERT_EQ(List("rpt_stage")->GetItemCount(), static_cast<int>(stages.size()));
        for (int i = 0; i < static_cast<int>(stages.size()); ++i) {
            const CElement* marker = Marker(i);
            const bool current = stages[i]->Id == c.current;
            const bool open = Stage().GetStatus(stages[i]->Id) >= 0;
            EXPECT_EQ(ImageOf(marker, "img_stage"),
                      current ? "general_legend_stage1.png" : "general_legend_stage2.png")
                << i;
            EXPECT_EQ(dynamic_cast<const CImage*>(marker->FindElement("img_stage"))->IsGray(),
                      !open && !current)
                << i;
            EXPECT_EQ(marker->FindElement("lbl_num")->GetText(),
                      Game().Local("tc_num_" + std::to_string(i + 1)));
        }
    }
}

// A locked marker chosen shows the locked current picture and no fight;
// sweeping waits for the last stage; a perfect stage is marked.
TEST_F(EmpireLibraryTest, ALockedMarkerKeepsTheFightOffAndTheSweepWaitsForTheLastStage) {
    ASSERT_NE(OpenLegend(kMira), nullptr);
    EXPECT_FALSE(Enabled("btn_sweep"));
    ASSERT_TRUE(Tap(Marker(1)->FindElement("btn_stage")));
    EXPECT_EQ(ImageOf(Marker(1), "img_stage"), "general_legend_stage3.png");
    EXPECT_EQ(ImageOf(Marker(0), "img_stage"), "general_legend_stage2.png");
    EXPECT_FALSE(Enabled("btn_fight"));
    EXPECT_EQ(Game().TextOf("lbl_stage_desc"), Game().Local("stage_intro_4012"));
    CloseAll();

    Clear({4011}, 0x7);
    Clear({4012}, 0x1);
    ASSERT_NE(OpenLegend(kMira), nullptr);
    EXPECT_TRUE(Enabled("btn_sweep"));
    EXPECT_TRUE(Visible(Marker(0), "img_ok"));
    EXPECT_FALSE(Visible(Marker(1), "img_ok"));
}

// Fight posts the start and changes to the battle through the loading
// screen on the stage's own file.
TEST_F(EmpireLibraryTest, FightStartsTheStagesBattleAndPostsItsStart) {
    struct SBattleScreen {
        SBattleScreen() { UseTableScreens({"SceneBattleGame"}); }
        ~SBattleScreen() { ForgetTableScreens({"SceneBattleGame"}); }
    } battleScreen;
    Start();
    CRecordingUserActions::Posts().clear();
    ASSERT_NE(OpenLegend(kMira), nullptr);
    ASSERT_TRUE(Game()->Click("btn_fight"));
    EXPECT_EQ(Game()->GetManager()->GetChangeTarget(), "SceneBattleGame");
    std::vector<CRecordingUserActions::SPost> starts;
    for (const auto& post : CRecordingUserActions::Posts())
        if (post.kind == "stage") starts.push_back(post);
    EXPECT_EQ(starts, std::vector<CRecordingUserActions::SPost>({{"stage", {3, 4011, 0, 1, 0}, ""}}));
    CBattleGameController* controller = nullptr;
    ASSERT_TRUE(Game()->StepUntil(
        [&] {
            controller = dynamic_cast<CBattleGameController*>(Kernel()->PeekBattleGameController());
            return controller != nullptr && controller->GetBattle() != nullptr && Top() != nullptr &&
                   Top()->GetName() == "SceneBattleGame";
        },
        1200));
    EXPECT_EQ(controller->GetBattle()->GetDocumentPath(), "battle/battle401.btlx");
    EXPECT_EQ(controller->GetBattle()->GetRefStageId(), 4011);
    EXPECT_EQ(controller->GetBattle()->GetGameMode(), 2);
    m_game.reset();
}

// The preview shows what the stage has still to give; only a stage the
// entity gives nothing for (unknown or locked) falls back to the row's whole
// reward.
TEST_F(EmpireLibraryTest, TheRewardPreviewFallsBackToTheRowOnlyForAStageTheEntityDoesNotGive) {
    const CDataSystem& data = *Kernel()->GetDataSystem();
    SBag whole;
    for (const SBag& group : FindStageById(data, 4012)->RewardNums) whole.Add(group);
    struct SCase {
        const char* name;
        int stage;
        int stars;
        bool fallback;
    };
    const SCase cases[] = {
        {"an open stage", 4011, -1, false},
        {"a stage with every goal earned", 4011, 0x7, false},
        {"a locked stage", 4012, -1, true},
        {"an unknown stage", 9999, -1, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartFresh();
        if (c.stars >= 0) Stage().RecordStage(c.stage, 0, c.stars);
        SBag expected;
        if (c.fallback) {
            expected = whole;
        } else {
            Stage().GetStageRewards(c.stage, 0, 0, expected);
        }
        SBag bag;
        CSceneGeneralLegend::FillPreview(Kernel(), &Stage(), c.stage, bag);
        EXPECT_EQ(bag, expected);
    }
    // Every goal earned leaves less than the row's whole reward.
    Start();
    Stage().RecordStage(4011, 0, 0x7);
    SBag earned;
    CSceneGeneralLegend::FillPreview(Kernel(), &Stage(), 4011, earned);
    SBag first;
    for (const SBag& group : FindStageById(*Kernel()->GetDataSystem(), 4011)->RewardNums) first.Add(group);
    EXPECT_NE(earned, first);
    // Through the button: the reward screen opens over the legend.
    ASSERT_NE(OpenLegend(kMira), nullptr);
    ASSERT_TRUE(Game().Press("btn_reward"));
    EXPECT_EQ(Top()->GetName(), "SceneRewardInfo");
}

// ---- Fought and swept from the library ----

// The library's way from the castle: a legend stage won through its battle
// screen completes the chapter, the win brings the player back to the
// legend, its sweep pays, and the clear and the sweep are there after a
// restart.
TEST_F(EmpireLibraryTest, ALegendStageIsFoughtAndSweptFromTheLibraryAndKept) {
    struct SBattleScreens {
        std::vector<std::string> names;
        SBattleScreens() : names(BattleScreenNames()) {
            names.push_back("SceneBattleGame");
            UseTableScreens(names);
        }
        ~SBattleScreens() { ForgetTableScreens(names); }
    } battleScreens;
    StartFresh();
    // A castle at level 2 with its library built, and the legend's first stage won.
    Game::ProtoBuf::ProgressArgs progress;
    SetCastleLevel(2);
    Empire().Save(&progress);
    progress.mutable_empire()->add_buildings()->set_buildingid(7);
    Empire().Load(progress);
    ASSERT_EQ(Empire().GetBuildingLevel(CSceneEmpireCastle::kLibrary), 1);
    Clear({4011});
    ASSERT_TRUE(Game().ChangeTo(CSceneEmpireCastle::kName));
    Game()->Wait(0.5f);
    ASSERT_TRUE(Game().Press("btn_img_library"));
    ASSERT_EQ(Top()->GetName(), CSceneLibraryMain::kName);
    ASSERT_TRUE(Game().Press("btn_library"));
    ASSERT_EQ(Top()->GetName(), CSceneLibrary::kName);
    ASSERT_TRUE(Tap(Card(kMira)->FindElement("btn_chapter")));
    auto* legend = dynamic_cast<CSceneGeneralLegend*>(Top());
    ASSERT_NE(legend, nullptr);
    ASSERT_EQ(legend->GetCurrentStage(), 4012);
    EXPECT_FALSE(Enabled("btn_sweep"));
    ASSERT_TRUE(Game()->Click("btn_fight"));

    CBattleGameController* controller = nullptr;
    ASSERT_TRUE(Game()->StepUntil(
        [&] {
            controller = dynamic_cast<CBattleGameController*>(Kernel()->PeekBattleGameController());
            return controller != nullptr && controller->GetBattle() != nullptr && controller->IsStarted();
        },
        1200));
    CBattleInfo* battle = controller->GetBattle();
    EXPECT_EQ(battle->GetRefStageId(), 4012);
    // What opens over the battle is answered as a player would; once the
    // challenge has begun and the player may act, the key areas are the
    // player's and the turn is ended.
    bool ended = false;
    ASSERT_TRUE(Game()->StepUntil(
        [&] {
            const std::string top = Top() != nullptr ? Top()->GetName() : "";
            if (top == "SceneBattleRound" || top == "SceneBattleTalk") {
                Game()->Wait(0.3f);
                Game()->Touch(1, kTouchBegan, 667.0f, 375.0f);
                Game()->Touch(1, kTouchEnded, 667.0f, 375.0f);
                Game()->Raise(SGuiEventRecord::kEventClick, "btn_ok");
            } else if (top == "SceneConfirm") {
                Game()->Wait(0.3f);
                Game()->Click("btn_apply");
            } else if (top == "SceneBattleGame" && controller->IsDeployPhase() &&
                       controller->GetCurrentCommand() == nullptr && !controller->IsInputBlocked()) {
                // A legend is a challenge: the player starts it once the generals stand.
                Game()->Wait(0.3f);
                Game()->Click("btn_challenge");
            } else if (!ended && top == "SceneBattleGame" && battle->GetPlayerFaction() != nullptr &&
                       battle->GetCurrentFaction() == battle->GetPlayerFaction() &&
                       controller->GetCurrentCommand() == nullptr && controller->GetPendingCount() == 0 &&
                       !controller->IsInputBlocked()) {
                for (CBattleAreaInfo* area : battle->GetAreaList())
                    if (area != nullptr && area->IsKey())
                        area->SetFactionId(battle->GetPlayerFaction()->GetId());
                Game()->Wait(0.3f);
                ended = Game()->Click("btn_end");
            }
            return top == "SceneBattleVictory";
        },
        3000))
        << (Top() != nullptr ? Top()->GetName() : "");
    Game()->Wait(1.0f);
    ASSERT_TRUE(Game()->Click("btn_close"));
    // Back in the castle, on the library and the legend of the chapter.
    ASSERT_TRUE(Game()->StepUntil(
        [&] {
            return Game()->GetManager()->GetModalScene() == nullptr && Top() != nullptr &&
                   Top()->GetName() == CSceneGeneralLegend::kName;
        },
        1200))
        << testing::PrintToString(Game()->Stack());
    // The notice of the legends the win opened waits under the library.
    const std::vector<std::string> stack = Game()->Stack();
    ASSERT_GE(stack.size(), 4u);
    EXPECT_EQ(stack.front(), CSceneEmpireCastle::kName);
    EXPECT_EQ(std::vector<std::string>(stack.end() - 3, stack.end()),
              std::vector<std::string>(
                  {CSceneLibraryMain::kName, CSceneLibrary::kName, CSceneGeneralLegend::kName}));
    EXPECT_GT(Stage().GetStatus(4012), 0);
    EXPECT_TRUE(Stage().IsChapterCompleted(kMira));
    Game()->Wait(0.5f);
    // Several screens of the stack have a sweep button: the legend's own.
    CElement* sweep = Top()->FindElement("btn_sweep");
    ASSERT_NE(sweep, nullptr);
    ASSERT_TRUE(sweep->IsEnabled());
    ASSERT_TRUE(Tap(sweep));
    // The sweep opens once the server's time is known.
    if (!Kernel()->IsSynchronised()) {
        PayCenter::IntRtArgs time;
        time.set_code(1);
        time.set_value(static_cast<int32_t>(CFrontHarness::kNoon));
        ASSERT_TRUE(Game().Answer(CSceneBase::kCommandGetUtcTime, &time));
        Game()->Wait(0.5f);
    }
    ASSERT_EQ(Top()->GetName(), "SceneSweep") << testing::PrintToString(Game()->Stack());
    const int gold = Corps().GetGold();
    ASSERT_TRUE(Tap(Top()->FindElement("btn_sweep")));
    EXPECT_EQ(Corps().GetGold(), gold + 150);
    EXPECT_EQ(Tasks().GetSweepTimes(kMira), 1);

    Start();
    EXPECT_GT(Stage().GetStatus(4012), 0);
    EXPECT_EQ(Stage().GetStatus(4021), 0) << "the next legend opened";
    EXPECT_EQ(Tasks().GetSweepTimes(kMira), 1);
    ASSERT_NE(OpenLibrary(), nullptr);
    EXPECT_TRUE(Visible(Card(kMira), "btn_sweep"));
    EXPECT_EQ(Card(kMira)->FindElement("lbl_num")->GetText(), "2/2");
}

}  // namespace
