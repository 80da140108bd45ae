#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CBattleSideMaps.h"
#include "CEntityFactory.h"
#include "CGuiManager.h"
#include "CKernel.h"
#include "ProfileFixtures.h"
#include "RecordingUserActions.h"
#include "RegisterCreators.h"
#include "SceneHarness.h"
#include "ScreenCheck.h"
#include "SkipOrFail.h"
#include "TestPaths.h"
#include "anim/CGUIActionManager.h"
#include "campaign/CSceneCampaignBranchInfo.h"
#include "campaign/CSceneCampaignChapter.h"
#include "campaign/CSceneCampaignEnding.h"
#include "campaign/CSceneCampaignMain.h"
#include "campaign/CampaignParts.h"
#include "controller/CBattleController.h"
#include "controller/CBattleGameController.h"
#include "data/CDataSystem.h"
#include "data/StageTables.h"
#include "empire/CEntityEmpire.h"
#include "layers/CMapGridLayer.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "platform/knScreenshot.h"
#include "profile/CEntityStage.h"
#include "util/CVarSet.h"
#include "weather/vWeatherSubSystem.h"
#include "widgets/CImage.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollViewer.h"

namespace {

using TInts = std::vector<int>;

void Fill(CVarSet& set, const TInts& values) {
    for (int value : values) CVarSet::AddInt(set, value);
}

// The game's own screens, entities and demo tables on a writable folder of
// the test's own, so that the player's records go through the saves.
class CampaignScreensTest : public ::testing::Test {
protected:
    CWritableFolder m_folder;
    std::unique_ptr<CSceneHarness> m_game;

    void SetUp() override { Start(); }
    void TearDown() override {
        m_game.reset();
        ForgetTableScreens(Screens());
        ForgetTableScreens({"SceneMain"});
    }
    static std::vector<std::string> Screens() {
        std::vector<std::string> names = BattleScreenNames();
        names.push_back("SceneBattleGame");
        return names;
    }
    void Start() {
        m_game.reset();
        UseTableScreens(Screens());
        CRecordingUserActions::Posts().clear();
        m_game = std::make_unique<CSceneHarness>([](CEntityFactory& factory) {
            RegisterCreators(factory);
            factory.Register<CRecordingUserActions>("UserActionSystem");
        });
    }
    CKernel* Kernel() const { return m_game->GetKernel(); }
    const CDataSystem* Data() const { return Kernel()->GetDataSystem(); }
    CEntityStage& Stage() const { return *Campaign::StageEntity(Kernel()); }
    std::string TopName() const { return m_game->Top() != nullptr ? m_game->Top()->GetName() : ""; }
    template <class T>
    T* Screen(const char* name) const {
        return dynamic_cast<T*>(m_game->GetManager()->FindScene(name));
    }
    CSceneCampaignChapter* Chapters() const {
        return Screen<CSceneCampaignChapter>(CSceneCampaignChapter::kName);
    }
    CSceneCampaignMain* Stages() const { return Screen<CSceneCampaignMain>(CSceneCampaignMain::kName); }
    std::string Text(const std::string& path) const {
        const auto* label = dynamic_cast<const CLabel*>(m_game->Find(path));
        return label != nullptr ? label->GetText() : std::string("<none>");
    }
    // Changes to the screen as the game does and waits until it is on top.
    bool Go(const std::string& name, const TInts& values, int mode = 0) {
        CVarSet arguments;
        Fill(arguments, values);
        m_game->Change(name, arguments, mode);
        return Settled(name);
    }
    // Once the change's loading transition is over, the screen on top.
    bool Settled(const std::string& name) {
        return m_game->StepUntil(
            [this, name] { return m_game->GetManager()->GetModalScene() == nullptr && TopName() == name; },
            600);
    }
    CSceneBase* OpenWith(const std::string& name, const TInts& values) {
        CVarSet arguments;
        Fill(arguments, values);
        return m_game->Open(name, arguments);
    }
    // The card's own button clicked, as the GUI raises it.
    void ClickCard(int index) {
        auto* cards = dynamic_cast<CRepeater*>(m_game->Find("rpt_chapter"));
        ASSERT_NE(cards, nullptr);
        ASSERT_NE(cards->GetItem(index), nullptr);
        CGuiManager::GetInstance()->OnEvent(SGuiEventRecord::GuiEvent(
            SGuiEventRecord::kEventClick, cards->GetItem(index)->FindElement("btn_chapter"), 0));
        m_game->Step();
    }
    // A touch at the middle of the element, as the player's finger.
    void TouchElement(const CElement* element) {
        ASSERT_NE(element, nullptr);
        const SGuiRect& bounds = element->GetScreenBounds();
        m_game->Touch(1, kTouchBegan, bounds.x + bounds.w * 0.5f, bounds.y + bounds.h * 0.5f);
        m_game->Touch(1, kTouchEnded, bounds.x + bounds.w * 0.5f, bounds.y + bounds.h * 0.5f);
        m_game->Step();
    }
    void WinStages(std::initializer_list<int> ids) {
        for (int id : ids) {
            Stage().RecordStage(id, 0, 1);
            for (const int next : Campaign::FindStage(Data(), id)->NextIds) Stage().UnlockStage(next);
        }
    }
};

TEST_F(CampaignScreensTest, TheOpeningModeChoosesTheChapter) {
    WinStages({1, 2, 3});
    struct SRow {
        const char* name;
        TInts arguments;
        int chapter;
    };
    const SRow rows[] = {
        {"progress", TInts({0}), 2},
        {"given chapter", TInts({1, 1}), 1},
        {"given hard chapter", TInts({1, 11}), 11},
        {"gift check after the progress", TInts({2}), 2},
        {"unknown chapter", TInts({1, 999}), 1},
        {"unknown mode", TInts({7, 2}), 1},
        {"no arguments", {}, 2},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(Go(CSceneCampaignChapter::kName, row.arguments));
        ASSERT_NE(Chapters()->GetCurrentChapter(), nullptr);
        EXPECT_EQ(Chapters()->GetCurrentChapter()->Id, row.chapter);
    }
}

TEST_F(CampaignScreensTest, TheDifficultyCycleLandsEachBadgeInItsSlot) {
    ASSERT_TRUE(Go(CSceneCampaignChapter::kName, TInts({1, 1})));
    auto* group = m_game->Find("group_difficult");
    ASSERT_NE(group, nullptr);
    const auto badge = [group](int i) { return group->FindElement("img_difficult" + std::to_string(i)); };
    for (const int expected : {2, 3, 1, 2}) {
        SCOPED_TRACE(expected);
        ASSERT_TRUE(m_game->Click("btn_difficult"));
        // A second click while the badges move is ignored.
        m_game->Step();
        ASSERT_TRUE(m_game->Click("btn_difficult"));
        m_game->Wait(0.4f);
        EXPECT_EQ(Chapters()->GetCurrentChapter()->Difficulty, expected);
        int order[3];
        CSceneCampaignChapter::BadgeOrder(expected, order);
        const CSceneCampaignChapter::SSlot slots[] = {CSceneCampaignChapter::kFrontSlot,
                                                      CSceneCampaignChapter::kNextSlot,
                                                      CSceneCampaignChapter::kBackSlot};
        for (int s = 0; s < 3; ++s) {
            const CElement* element = badge(order[s]);
            ASSERT_NE(element, nullptr);
            EXPECT_NEAR(element->GetX(), slots[s].x, 0.5f) << "slot " << s;
            EXPECT_NEAR(element->GetY(), slots[s].y, 0.5f) << "slot " << s;
            EXPECT_NEAR(element->GetWidth(), slots[s].size, 0.5f) << "slot " << s;
        }
        const std::string names[] = {"", "Normal", "Hard", "Hell"};
        EXPECT_EQ(Text("lbl_diffculty"), names[expected]);
    }
}

// The badges' move holds further clicks for its 0.3 s: a click after the
// button's own short lock but within the move is dropped, one after it turns again.
TEST_F(CampaignScreensTest, ADifficultyClickDuringTheBadgesMoveIsDropped) {
    struct SRow {
        float gap;
        int difficulty;
    };
    for (const SRow& row : {SRow{0.15f, 2}, SRow{0.25f, 2}, SRow{0.4f, 3}}) {
        SCOPED_TRACE(row.gap);
        ASSERT_TRUE(Go(CSceneCampaignChapter::kName, TInts({1, 1})));
        m_game->Wait(0.5f);
        ASSERT_EQ(Chapters()->GetCurrentChapter()->Difficulty, 1);
        ASSERT_TRUE(m_game->Click("btn_difficult"));
        m_game->Wait(row.gap);
        ASSERT_TRUE(m_game->Click("btn_difficult"));
        m_game->Wait(0.5f);
        EXPECT_EQ(Chapters()->GetCurrentChapter()->Difficulty, row.difficulty);
    }
}

TEST_F(CampaignScreensTest, TheBadgeOrderFollowsTheDifficulty) {
    struct SRow {
        int difficulty;
        int front, next, back;
    };
    for (const SRow& row : {SRow{1, 1, 2, 3}, SRow{2, 2, 3, 1}, SRow{3, 3, 1, 2}}) {
        int order[3];
        CSceneCampaignChapter::BadgeOrder(row.difficulty, order);
        EXPECT_EQ(order[0], row.front);
        EXPECT_EQ(order[1], row.next);
        EXPECT_EQ(order[2], row.back);
    }
}

TEST_F(CampaignScreensTest, ScrollingToAChapterEndsAtItsInsetFromAnyStart) {
    ASSERT_TRUE(Go(CSceneCampaignChapter::kName, TInts({1, 1})));
    auto* strip = dynamic_cast<CScrollViewer*>(m_game->Find("sclv_chapter"));
    ASSERT_NE(strip, nullptr);
    const float width = dynamic_cast<CRepeater*>(m_game->Find("rpt_chapter"))->GetItemWidth();
    // Two normal chapters: the strip can start anywhere from its end to its start.
    for (const float start : {0.0f, -40.0f, -200.0f}) {
        SCOPED_TRACE(start);
        strip->ScrollBy({start - strip->GetScrollOffset().x, 0.0f}, true);
        m_game->Step();
        Chapters()->ScrollToChaper(2, 0.3f);
        m_game->Wait(0.4f);
        const float target = CSceneCampaignChapter::ScrollTarget(2, width);
        // The strip holds its offset between its end and 0.
        EXPECT_NEAR(strip->GetScrollOffset().x, std::max(target, strip->GetScrollOffset().x), 0.5f);
        EXPECT_LE(strip->GetScrollOffset().x, 0.0f);
    }
    EXPECT_FLOAT_EQ(CSceneCampaignChapter::ScrollTarget(1, 260.0f), 50.0f);
    EXPECT_FLOAT_EQ(CSceneCampaignChapter::ScrollTarget(3, 260.0f), 50.0f - 520.0f);
}

// While a finger drags the chapter strip, the tab follows the card coming
// into view: dragged back, the card at the left edge once more than 0.4 of
// it shows (its start less than 0.6 of a card out); dragged on, the card at
// the right edge once more than 0.4 of it shows.
TEST_F(CampaignScreensTest, TheTabsFollowTheCardsTheStripIsDraggedTo) {
    struct SRow {
        const char* name;
        int chapter;  // where the strip starts, on its tab
        bool back;
        float part;  // of the card at the edge, out of view going back, in view going on
        int group;   // the tab after the drag
    };
    const SRow rows[] = {
        {"back, 0.58 out", 2, true, 0.58f, 1},  {"back, 0.62 out", 2, true, 0.62f, 2},
        {"back, 0.2 out", 2, true, 0.2f, 1},    {"on, 0.42 in", 1, false, 0.42f, 2},
        {"on, 0.38 in", 1, false, 0.38f, 1},    {"on, 0.8 in", 1, false, 0.8f, 2},
    };
    const float s = CGuiManager::GetContentScale();
    constexpr float kDrag = 20.0f;
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(Go(CSceneCampaignChapter::kName, TInts({1, row.chapter})));
        m_game->Wait(0.5f);
        ASSERT_EQ(Chapters()->GetCurrentChapter()->Group, row.chapter);
        // A strip narrower than its two cards, so that it scrolls.
        auto* strip = dynamic_cast<CScrollViewer*>(m_game->Find("sclv_chapter"));
        ASSERT_NE(strip, nullptr);
        strip->SetWidth(300.0f);
        Chapters()->GetForm()->DoLayout();
        m_game->Step();
        const float card = dynamic_cast<CRepeater*>(m_game->Find("rpt_chapter"))->GetItemWidth();
        const float target = row.back ? -row.part * card : strip->GetWidth() - (1.0f + row.part) * card;
        const float start = row.back ? target - kDrag : target + kDrag;
        strip->ScrollBy({strip->GetScrollOffset().x - start, 0.0f}, true);
        m_game->Step();
        ASSERT_NEAR(strip->GetScrollOffset().x, start, 0.01f);
        const SGuiRect& bounds = strip->GetScreenBounds();
        const float x = bounds.x + bounds.w * 0.5f;
        const float y = bounds.y + bounds.h * 0.5f;
        m_game->Touch(7, kTouchBegan, x, y);
        m_game->Step();
        m_game->Touch(7, kTouchMoved, x + (row.back ? kDrag : -kDrag) * s, y);
        m_game->Step();
        m_game->Step();
        EXPECT_NEAR(strip->GetScrollOffset().x, target, 0.01f);
        EXPECT_EQ(Chapters()->GetCurrentChapter()->Group, row.group);
        m_game->Touch(7, kTouchEnded, x + (row.back ? kDrag : -kDrag) * s, y);
        m_game->Step();
    }
}

TEST_F(CampaignScreensTest, ComingSoonMarksLateChapters) {
    struct SRow {
        int id, baseId, difficulty;
        bool soon;
    };
    const SRow rows[] = {
        {1, 1, 1, false},   {20, 20, 1, false}, {21, 21, 1, true},  {121, 21, 2, true},
        {108, 8, 3, false}, {109, 9, 3, true},  {150, 50, 3, true}, {11, 1, 2, false},
    };
    for (const SRow& row : rows) {
        SChapterSetting chapter;
        chapter.Id = row.id;
        chapter.BaseId = row.baseId;
        chapter.Difficulty = row.difficulty;
        EXPECT_EQ(Campaign::IsComingSoon(chapter), row.soon) << row.id;
    }
}

TEST_F(CampaignScreensTest, TheCardsShowLocksAndCounts) {
    WinStages({1});
    ASSERT_TRUE(Go(CSceneCampaignChapter::kName, TInts({1, 1})));
    auto* cards = dynamic_cast<CRepeater*>(m_game->Find("rpt_chapter"));
    ASSERT_NE(cards, nullptr);
    ASSERT_EQ(cards->GetItemCount(), 2);
    const CElement* first = cards->GetItem(0);
    const CElement* second = cards->GetItem(1);
    EXPECT_EQ(dynamic_cast<CLabel*>(first->FindElement("lbl_stage"))->GetText(), "1/3");
    EXPECT_FALSE(first->FindElement("group_lock")->IsVisible());
    EXPECT_TRUE(second->FindElement("group_lock")->IsVisible());
    EXPECT_FALSE(second->FindElement("btn_chapter")->IsEnabled());
    // The open card leads to its furthest open stage.
    ClickCard(0);
    ASSERT_TRUE(Settled(CSceneCampaignMain::kName));
    EXPECT_EQ(Stages()->GetSelectedStage()->Id, 2);
}

TEST_F(CampaignScreensTest, TheStageArgumentFallsBackToTheChapterOrTheChapterScreen) {
    WinStages({1});
    struct SRow {
        const char* name;
        int argument;
        const char* screen;
        int stage;
    };
    const SRow rows[] = {
        {"a stage", 3, CSceneCampaignMain::kName, 3},
        {"a chapter's id with no stage of that id", 0, CSceneCampaignChapter::kName, 0},
        {"an unknown id", 77, CSceneCampaignChapter::kName, 0},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(Go(CSceneCampaignChapter::kName, TInts({1, 1})));
        CVarSet arguments;
        Fill(arguments, {0, row.argument});
        m_game->Change(CSceneCampaignMain::kName, arguments, 2);
        ASSERT_TRUE(Settled(row.screen));
        if (row.stage != 0) {
            EXPECT_EQ(Stages()->GetSelectedStage()->Id, row.stage);
        }
    }
    // A chapter id in the stage slot: its first open stage, else its first stage.
    EXPECT_EQ(Campaign::ResolveStage(Data(), &Stage(), 12), 0);
    EXPECT_EQ(Campaign::ResolveStage(Data(), &Stage(), 4), 4);
    EXPECT_EQ(Campaign::LastOpenStage(Data(), &Stage(), 2), 0);
    EXPECT_EQ(Campaign::LastOpenStage(Data(), &Stage(), 1), 2);
}

TEST_F(CampaignScreensTest, TheStageSwitchLocksTouchesAndRestoresTheWorld) {
    WinStages({1});
    ASSERT_TRUE(Go(CSceneCampaignMain::kName, TInts({0, 1})));
    CSceneCampaignMain* screen = Stages();
    // An open stage's label keeps the second font; a locked one keeps its layout's.
    auto* rows = dynamic_cast<CRepeater*>(screen->FindElement("rpt_stage"));
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->GetItemCount(), 3);
    for (int i = 0; i < 3; ++i) {
        auto* label = dynamic_cast<CLabel*>(rows->GetItem(i)->FindElement("lbl_stage"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetFont2() == "font_text_2o", i < 2) << i;
    }
    // The previews change their weather quickly.
    EXPECT_FLOAT_EQ(vWeatherSubSystem::GetFallFadeTime(), 0.1f);
    EXPECT_FLOAT_EQ(vWeatherSubSystem::GetGroundFadeTime(), 0.1f);
    auto* map = dynamic_cast<CBattleSumMap*>(Kernel()->GetEntity(CSceneCampaignMain::kMapName));
    ASSERT_NE(map, nullptr);
    std::vector<CMapGridAnnotationLayer*> annotations;
    for (int i = 0; i < 3; ++i) {
        annotations.push_back(dynamic_cast<CMapGridAnnotationLayer*>(
            map->FindLayer("MapGridAnnotationLayer" + std::to_string(i))));
        ASSERT_NE(annotations.back(), nullptr) << i;
    }
    // The first map's arrows have grown and its marks popped in.
    m_game->Wait(1.5f);
    for (const CMapGridAnnotationLayer* layer : annotations) ASSERT_FLOAT_EQ(layer->GetGrowTime(), 1.0f);
    const int hiding = Kernel()->GetWorldHiding();
    ASSERT_TRUE(screen->SelectStage(2));
    EXPECT_EQ(screen->GetSwitchState(), CSceneCampaignMain::kHiding);
    EXPECT_TRUE(Kernel()->IsInputLocked());
    EXPECT_EQ(Kernel()->GetWorldHiding(), hiding + 1);
    EXPECT_FALSE(screen->AreAnnotationsShown());
    // A second selection while switching is ignored.
    EXPECT_FALSE(screen->SelectStage(3));
    std::vector<int> states{screen->GetSwitchState()};
    // The new map's annotations start over as the panels come back.
    std::vector<float> growOnShowing;
    // Stage 2 has no preview file of its own: its battle, read in the
    // background meanwhile, is the map the switch takes.
    std::string preloaded;
    ASSERT_TRUE(m_game->StepUntil(
        [&] {
            if (screen->GetSwitchState() == CSceneCampaignMain::kHiding)
                preloaded = CBattleController::GetPreloadedPath();
            if (states.back() != screen->GetSwitchState()) {
                states.push_back(screen->GetSwitchState());
                if (states.back() == CSceneCampaignMain::kShowing) {
                    for (const CMapGridAnnotationLayer* layer : annotations) {
                        growOnShowing.push_back(layer->GetGrowTime());
                        EXPECT_FALSE(layer->IsMarksShown());
                    }
                }
            }
            return screen->GetSwitchState() == CSceneCampaignMain::kIdle;
        },
        300));
    ASSERT_EQ(growOnShowing.size(), 3u);
    for (const float grow : growOnShowing) EXPECT_LT(grow, 0.1f);
    EXPECT_EQ(preloaded, "battle/battle5.btlx");
    EXPECT_EQ(CBattleController::GetPreloadParameters().first, 2) << "the preload carries the stage";
    EXPECT_EQ(CBattleController::GetPreloadedPath(), "") << "the preload was taken";
    const auto* controller = dynamic_cast<CBattleController*>(Kernel()->PeekBattleController());
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GetBattle()->GetDocumentPath(), "battle/battle5.btlx");
    for (size_t i = 1; i < states.size(); ++i) EXPECT_GT(states[i] == 0 ? 5 : states[i], states[i - 1]);
    EXPECT_EQ(states.back(), CSceneCampaignMain::kIdle);
    EXPECT_FALSE(Kernel()->IsInputLocked());
    EXPECT_EQ(Kernel()->GetWorldHiding(), hiding);
    EXPECT_TRUE(screen->AreAnnotationsShown());
    EXPECT_EQ(screen->GetSelectedStage()->Id, 2);
    EXPECT_EQ(Text("lbl_sel_stage_name"), "The Northern Conquest");
    // A locked stage, the selected one and another chapter's cannot be chosen.
    EXPECT_FALSE(screen->SelectStage(3));
    EXPECT_FALSE(screen->SelectStage(2));
    EXPECT_FALSE(screen->SelectStage(4));

    // Leaving mid-switch gives back the touches and the world.
    ASSERT_TRUE(screen->SelectStage(1));
    ASSERT_EQ(Kernel()->GetWorldHiding(), hiding + 1);
    ASSERT_TRUE(Go(CSceneCampaignChapter::kName, TInts({1, 1})));
    EXPECT_FALSE(Kernel()->IsInputLocked());
    EXPECT_EQ(Kernel()->GetWorldHiding(), hiding);
    // The battles' own weather fades are back.
    EXPECT_FLOAT_EQ(vWeatherSubSystem::GetFallFadeTime(), 1.0f);
    EXPECT_FLOAT_EQ(vWeatherSubSystem::GetGroundFadeTime(), 5.0f);
}

// A long chapter's list opens at its end when the chosen stage is its
// seventh or later, else at its start.
TEST_F(CampaignScreensTest, TheStageListOpensAtItsEndFromTheSeventhStage) {
    std::vector<const SStageSetting*> stages = Campaign::ChapterStages(Data(), 101);
    ASSERT_GE(stages.size(), 9u) << "the demo's long chapter";
    for (const SStageSetting* stage : stages) {
        Stage().UnlockStage(stage->Id);
        Stage().RecordStage(stage->Id, 0, 1);
    }
    struct SRow {
        int index;  // from 1
        bool atEnd;
    };
    for (const SRow& row : {SRow{1, false}, SRow{6, false}, SRow{7, true}, SRow{9, true}}) {
        SCOPED_TRACE(row.index);
        const int id = stages[static_cast<std::size_t>(row.index - 1)]->Id;
        ASSERT_TRUE(Go(CSceneCampaignMain::kName, TInts({0, id})));
        ASSERT_EQ(Stages()->GetSelectedStage()->Id, id);
        // The title names the chapter by its own id.
        EXPECT_EQ(Text("lbl_title"), "The Western March");
        auto* scroll = dynamic_cast<CScrollViewer*>(m_game->Find("sclv_stage"));
        ASSERT_NE(scroll, nullptr);
        m_game->Step();
        const float shown = scroll->GetScrollOffset().y;
        scroll->ScrollToEnd(1, true);
        const float end = scroll->GetScrollOffset().y;
        ASSERT_LT(end, 0.0f) << "the list is longer than its view";
        EXPECT_FLOAT_EQ(shown, row.atEnd ? end : 0.0f);
    }
}

// A stage's stars show once it is cleared: the gold picture when every
// star goal was met, the plain one otherwise; none on a stage not yet won.
TEST_F(CampaignScreensTest, TheStageStarsShowTheClearAndEveryGoal) {
    Stage().RecordStage(1, 0, 0x7);
    Stage().UnlockStage(2);
    Stage().RecordStage(2, 0, 0x3);
    Stage().UnlockStage(3);
    ASSERT_TRUE(Go(CSceneCampaignMain::kName, TInts({0, 3})));
    auto* rows = dynamic_cast<CRepeater*>(m_game->Find("rpt_stage"));
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->GetItemCount(), 3);
    struct SRow {
        bool shown;
        const char* picture;
    };
    const SRow expected[] = {{true, "stage_star2.png"}, {true, "stage_star1.png"}, {false, ""}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto* stars = dynamic_cast<const CImage*>(rows->GetItem(i)->FindElement("img_stars"));
        ASSERT_NE(stars, nullptr);
        EXPECT_EQ(stars->IsVisible(), expected[i].shown);
        if (expected[i].shown) {
            EXPECT_EQ(stars->GetSourceName(), expected[i].picture);
        }
    }
}

// Back, whether the key or the top bar's button, waits while the stages
// switch: the touches are locked and the screen stays.
TEST_F(CampaignScreensTest, BackDuringAStageSwitchStays) {
    WinStages({1});
    ASSERT_TRUE(Go(CSceneCampaignMain::kName, TInts({0, 1})));
    m_game->Wait(0.5f);
    CSceneCampaignMain* screen = Stages();
    ASSERT_TRUE(screen->SelectStage(2));
    ASSERT_NE(screen->GetSwitchState(), CSceneCampaignMain::kIdle);
    Kernel()->OnBackKey();
    m_game->Raise(SGuiEventRecord::kEventClick, "btn_back");
    m_game->Step();
    EXPECT_NE(m_game->GetManager()->GetChangeTarget(), CSceneCampaignChapter::kName);
    ASSERT_TRUE(m_game->StepUntil([&] { return screen->GetSwitchState() == CSceneCampaignMain::kIdle; }, 300));
    EXPECT_EQ(TopName(), CSceneCampaignMain::kName);
    // Once it is over, back leaves for the chapters.
    m_game->Raise(SGuiEventRecord::kEventClick, "btn_back");
    ASSERT_TRUE(Settled(CSceneCampaignChapter::kName));
}

TEST_F(CampaignScreensTest, ThePreviewMapIsTheSelectedStagesBattle) {
    ASSERT_TRUE(Go(CSceneCampaignMain::kName, TInts({0, 1})));
    auto* controller = dynamic_cast<CBattleController*>(Kernel()->PeekBattleController());
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->GetBattle(), nullptr);
    EXPECT_EQ(controller->GetBattle()->GetDocumentPath(), "battle/battle1.btlx");
    EXPECT_NE(Kernel()->GetEntity(CSceneCampaignMain::kMapName), nullptr);
    // Back leaves for the chapter screen on this chapter, and the map goes with the screen.
    ASSERT_TRUE(m_game->GetManager()->FindScene(CSceneCampaignMain::kName)->OnBack(Kernel()));
    ASSERT_TRUE(Settled(CSceneCampaignChapter::kName));
    EXPECT_EQ(Chapters()->GetCurrentChapter()->Id, 1);
    EXPECT_EQ(Kernel()->GetEntity(CSceneCampaignMain::kMapName), nullptr);
}

TEST_F(CampaignScreensTest, TheEndingTypesItsTextAndLeadsToItsChapter) {
    struct SRow {
        const char* name;
        int chapter;
        bool opensChapters;
    };
    for (const SRow& row :
         {SRow{"chapter 2", 2, true}, SRow{"no chapter", 0, false}, SRow{"below 0", -3, false}}) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(Go(CSceneCampaignMain::kName, TInts({0, 1})));
        ASSERT_NE(OpenWith(CSceneCampaignEnding::kName, {row.chapter}), nullptr);
        m_game->Step();
        auto* label = dynamic_cast<CLabel*>(m_game->Find("lbl_chapter_desc"));
        ASSERT_NE(label, nullptr);
        m_game->Wait(2.5f);
        const std::string half = label->GetStringValue();
        m_game->Wait(3.0f);
        const std::string whole = label->GetStringValue();
        EXPECT_LT(half.size(), whole.size());
        EXPECT_GT(half.size(), 0u);
        ASSERT_TRUE(m_game->Click("btn_ok"));
        m_game->Wait(0.3f);
        EXPECT_EQ(m_game->GetManager()->FindScene(CSceneCampaignEnding::kName), nullptr);
        EXPECT_EQ(TopName(), row.opensChapters ? CSceneCampaignChapter::kName : CSceneCampaignMain::kName);
        if (row.opensChapters) {
            EXPECT_EQ(Chapters()->GetCurrentChapter()->Id, row.chapter);
        }
    }
}

TEST_F(CampaignScreensTest, TheInformationScreensTellWhatAChapterNeeds) {
    WinStages({1, 2, 3});
    struct SRow {
        const char* screen;
        int chapter;
        bool ok;
        const char* need;
    };
    const SRow rows[] = {
        {CSceneCampaignBranchInfo::kName, 2, true, ""},
        {"SceneCampaignMainInfo", 2, true, ""},
        {CSceneCampaignBranchInfo::kName, 12, false, "Clear a normal chapter first"},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.screen);
        ASSERT_TRUE(Go(CSceneCampaignChapter::kName, TInts({0})));
        ASSERT_NE(OpenWith(row.screen, {row.chapter}), nullptr);
        m_game->Step();
        EXPECT_EQ(m_game->Find("btn_ok")->IsVisible(), row.ok);
        EXPECT_EQ(Text("lbl_chapter_unlock_need"), row.need);
        if (row.ok) {
            ASSERT_TRUE(m_game->Click("btn_ok"));
            ASSERT_TRUE(Settled(CSceneCampaignMain::kName));
            EXPECT_EQ(Stages()->GetChapter()->Id, 1) << "the chapter's id names stage 2 of the first chapter";
        }
    }
}

// The side column and the bottom bar of both campaign screens: each shown
// button, touched where it is drawn, opens its screen (a stand-in where the
// screen is not built yet); the bottom bar's generals, troops and recruiting
// ask for the second chapter first, and the free gift for a ready video.
TEST_F(CampaignScreensTest, TheModeBarsOpenTheirScreens) {
    const char* chapters = CSceneCampaignChapter::kName;
    const char* stages = CSceneCampaignMain::kName;
    struct SRow {
        const char* screen;
        const char* button;
        bool secondChapter;
        const char* opens;
    };
    const SRow rows[] = {
        {chapters, "btn_fetters", false, "SceneFetters"},
        {chapters, "btn_stage_reward", false, "SceneStageReward"},
        {chapters, "btn_ad", false, "SceneTip"},
        {chapters, "btn_achievement", false, "SceneAchievement"},
        {chapters, "btn_bottom_barracks", false, "SceneTip"},
        {chapters, "btn_bottom_soldier", false, "SceneTip"},
        {chapters, "btn_bottom_item", false, "ScenePack"},
        {chapters, "btn_bottom_luck_draw", false, "SceneTip"},
        {stages, "btn_fetters", false, "SceneFetters"},
        {stages, "btn_stage_reward", false, "SceneStageReward"},
        {stages, "btn_achievement", false, "SceneAchievement"},
        {chapters, "btn_bottom_barracks", true, "SceneBarracks"},
        {chapters, "btn_bottom_soldier", true, "SceneTroopMain"},
        {chapters, "btn_bottom_luck_draw", true, "SceneGeneralLuckyDraw"},
    };
    bool opened = false;
    for (const SRow& row : rows) {
        SCOPED_TRACE(std::string(row.screen) + " " + row.button);
        if (row.secondChapter && !opened) {
            WinStages({1, 2, 3});
            opened = true;
        }
        ASSERT_TRUE(Go(row.screen, row.screen == chapters ? TInts({1, 1}) : TInts({0, 1})));
        // The bars' buttons have popped in.
        m_game->Wait(1.0f);
        const CElement* button = m_game->Find(row.button);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->IsVisible() && button->GetParent()->IsVisible());
        ASSERT_TRUE(m_game->Click(row.button));
        EXPECT_TRUE(m_game->StepUntil([&] { return TopName() == row.opens; }, 60)) << TopName();
        m_game->GetManager()->CloseScene(row.opens);
        ASSERT_TRUE(m_game->StepUntil([&] { return TopName() == row.screen; }, 60)) << TopName();
    }
    // The stage screen has no bottom bar; the shop follows the empire's
    // workshop, which a new empire owns.
    ASSERT_TRUE(Go(stages, TInts({0, 1})));
    EXPECT_EQ(m_game->Find("gbox_bottom_btns_border"), nullptr);
    ASSERT_TRUE(Go(chapters, TInts({1, 1})));
    ASSERT_NE(m_game->Find("btn_bottom_shop"), nullptr);
    EXPECT_TRUE(m_game->Find("btn_bottom_shop")->GetParent()->IsVisible());
    // An empire saved without its workshop has no shop button.
    auto* empire = dynamic_cast<CEntityEmpire*>(Kernel()->GetEntity(CEntityEmpire::kName));
    ASSERT_NE(empire, nullptr);
    Game::ProtoBuf::ProgressArgs progress;
    empire->Save(&progress);
    progress.mutable_empire()->clear_buildings();
    empire->Load(progress);
    ASSERT_TRUE(Go(stages, TInts({0, 1})));
    ASSERT_TRUE(Go(chapters, TInts({1, 1})));
    ASSERT_NE(m_game->Find("btn_bottom_shop"), nullptr);
    EXPECT_FALSE(m_game->Find("btn_bottom_shop")->GetParent()->IsVisible());
}

// Fight starts the selected stage through the profile: the battle of the
// stage's file, and the start in the statistics; a stage a conquest owns
// posts its start once a side is chosen.
TEST_F(CampaignScreensTest, FightStartsTheSelectedStageThroughTheProfile) {
    WinStages({1});
    struct SRow {
        const char* name;
        int stage;
        const char* file;
        bool posted;
    };
    const SRow rows[] = {
        {"a campaign stage", 1, "battle/battle1.btlx", true},
        {"another campaign stage", 2, "battle/battle5.btlx", true},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(Go(CSceneCampaignMain::kName, TInts({0, row.stage})));
        CRecordingUserActions::Posts().clear();
        ASSERT_TRUE(m_game->Click("btn_stage_fight"));
        CBattleGameController* controller = nullptr;
        ASSERT_TRUE(m_game->StepUntil(
            [&] {
                controller = dynamic_cast<CBattleGameController*>(Kernel()->PeekBattleGameController());
                return controller != nullptr && controller->GetBattle() != nullptr &&
                       TopName() == "SceneBattleGame";
            },
            1200))
            << TopName();
        EXPECT_EQ(controller->GetBattle()->GetDocumentPath(), row.file);
        EXPECT_EQ(controller->GetBattle()->GetRefStageId(), row.stage);
        std::vector<CRecordingUserActions::SPost> starts;
        for (const auto& post : CRecordingUserActions::Posts())
            if (post.kind == "stage") starts.push_back(post);
        if (row.posted) {
            EXPECT_EQ(starts,
                      std::vector<CRecordingUserActions::SPost>({{"stage", {1, row.stage, 0, 1, 0}, ""}}));
        } else {
            EXPECT_TRUE(starts.empty());
        }
    }
    CRecordingUserActions::Posts().clear();
    EXPECT_TRUE(Stage().StartStage(8));
    EXPECT_TRUE(CRecordingUserActions::Posts().empty()) << "the demo conquest's stage";
    // Neither a locked stage nor an unknown one starts.
    EXPECT_FALSE(Stage().StartStage(3));
    EXPECT_FALSE(Stage().StartStage(99));
}

// A campaign battle left midway is continued from the stage screen; Fight
// with that save waiting asks first, and each answer does what it says.
TEST_F(CampaignScreensTest, TheSavedBattleContinuesAndFightAsksBeforeReplacingIt) {
    const auto battleOnTop = [this]() -> CBattleGameController* {
        CBattleGameController* controller = nullptr;
        const bool started = m_game->StepUntil(
            [&] {
                controller = dynamic_cast<CBattleGameController*>(Kernel()->PeekBattleGameController());
                return controller != nullptr && controller->GetBattle() != nullptr &&
                       TopName() == "SceneBattleGame";
            },
            1200);
        return started ? controller : nullptr;
    };
    const std::string save = (m_folder.Path() / "campaign.sav").string();
    ASSERT_TRUE(Go(CSceneCampaignMain::kName, TInts({0, 1})));
    // Nothing saved: no panel, and Continue starts nothing.
    EXPECT_FALSE(m_game->Find("gbox_load_info")->IsVisible());
    EXPECT_FALSE(Stage().LoadBattleSave(GameModeToInt(EGameMode::kCampaign), 0));
    // A damaged save is kept and not played.
    m_folder.Write("campaign.sav", "not a battle");
    ASSERT_TRUE(Go(CSceneCampaignMain::kName, TInts({0, 1})));
    ASSERT_TRUE(m_game->Find("gbox_load_info")->IsVisible());
    m_game->Wait(0.5f);
    ASSERT_TRUE(m_game->Click("btn_load"));
    m_game->Wait(0.5f);
    EXPECT_EQ(TopName(), CSceneCampaignMain::kName);
    EXPECT_EQ(m_folder.Read("campaign.sav"), "not a battle");

    ASSERT_TRUE(m_game->Click("btn_stage_fight"));
    CBattleGameController* controller = battleOnTop();
    ASSERT_NE(controller, nullptr);
    // The battle as the automatic save keeps it, three rounds in; then the
    // player leaves for the stage screen.
    controller->GetBattle()->SetCurrentRound(3);
    controller->GetBattle()->SetTemplatePath(controller->GetBattle()->GetDocumentPath());
    ASSERT_TRUE(controller->SaveBattle(save));
    ASSERT_TRUE(Go(CSceneCampaignMain::kName, TInts({0, 1})));
    ASSERT_TRUE(m_game->Find("gbox_load_info")->IsVisible());
    ASSERT_TRUE(m_game->Find("gbox_campaign_load_info")->IsVisible());

    ASSERT_TRUE(m_game->Click("btn_load"));
    controller = battleOnTop();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GetBattle()->GetCurrentRound(), 3);
    EXPECT_EQ(controller->GetBattle()->GetRefStageId(), 1) << "the save keeps its stage";
    EXPECT_EQ(controller->GetBattle()->GetTemplatePath(), "battle/battle1.btlx");

    struct SRow {
        const char* answer;
        bool starts;
    };
    const SRow rows[] = {{"btn_cancel", false}, {"btn_apply", true}};
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.answer);
        ASSERT_TRUE(Go(CSceneCampaignMain::kName, TInts({0, 1})));
        m_game->ClearSounds();
        ASSERT_TRUE(m_game->Click("btn_stage_fight"));
        ASSERT_TRUE(m_game->StepUntil([this] { return TopName() == "SceneConfirm"; }, 60)) << TopName();
        EXPECT_EQ(Text("lbl_info"), "The saved battle will be lost. Start anyway?");
        m_game->Wait(0.5f);
        ASSERT_TRUE(m_game->Click(row.answer));
        if (row.starts) {
            controller = battleOnTop();
            ASSERT_NE(controller, nullptr);
            EXPECT_LE(controller->GetBattle()->GetCurrentRound(), 1) << "a new battle of the stage";
            EXPECT_EQ(controller->GetBattle()->GetDocumentPath(), "battle/battle1.btlx");
            EXPECT_EQ(controller->GetBattle()->GetRefStageId(), 1);
        } else {
            ASSERT_TRUE(Settled(CSceneCampaignMain::kName)) << TopName();
            m_game->Wait(0.5f);
            EXPECT_EQ(TopName(), CSceneCampaignMain::kName);
            EXPECT_TRUE(std::filesystem::exists(save));
        }
    }
}

// Each campaign stage has one reward row per star goal its battle sets at
// the stage's difficulty, so that every row can be earned and every goal pays.
TEST_F(CampaignScreensTest, EveryStageHasARewardRowPerStarGoal) {
    ASSERT_TRUE(Go(CSceneCampaignMain::kName, TInts({0, 1})));
    auto* controller = dynamic_cast<CBattleController*>(Kernel()->PeekBattleController());
    ASSERT_NE(controller, nullptr);
    for (const auto& [id, stage] : Data()->GetStageTable().Map) {
        if (Campaign::FindChapter(Data(), stage->ChapterId) == nullptr) continue;
        SCOPED_TRACE("stage " + std::to_string(id) + " " + stage->BattleFile);
        ASSERT_TRUE(controller->LoadBattle(stage->BattleFile));
        CBattleInfo* battle = controller->GetBattle();
        battle->SetDifficulty(stage->Difficulty);
        EXPECT_EQ(static_cast<std::size_t>(battle->GetStarGoals(nullptr)), stage->RewardNums.size());
    }
}

// A stage won through the battle screen: cleared, the next open, and both
// kept across a restart. The player goes by touches from the main menu and
// the chapter strip and wins by the stage's own goal, checked by the game
// after the turn ends.
TEST_F(CampaignScreensTest, AWonStageIsClearedAndOpensTheNextAcrossARestart) {
    UseTableScreens({"SceneMain"});
    Kernel()->GetSettings().SetInt("ShowAgreement", 0);
    m_game->Change("SceneMain", CVarSet(), 0);
    // The day's gift greets a new player first; it is closed as a player would.
    ASSERT_TRUE(m_game->StepUntil(
        [&] {
            if (m_game->GetManager()->GetModalScene() != nullptr) return false;
            if (TopName() == "SceneDailyGift") Kernel()->OnBackKey();
            return TopName() == "SceneMain";
        },
        600))
        << TopName();
    m_game->Wait(0.5f);
    TouchElement(m_game->Find("btn_campaign"));
    ASSERT_TRUE(Settled(CSceneCampaignChapter::kName)) << TopName();
    m_game->Wait(0.5f);
    auto* cards = dynamic_cast<CRepeater*>(m_game->Find("rpt_chapter"));
    ASSERT_NE(cards, nullptr);
    ASSERT_NE(cards->GetItem(0), nullptr);
    TouchElement(cards->GetItem(0)->FindElement("btn_chapter"));
    ASSERT_TRUE(Settled(CSceneCampaignMain::kName)) << TopName();
    ASSERT_EQ(Stages()->GetSelectedStage()->Id, 1);
    m_game->Wait(0.5f);
    ASSERT_TRUE(m_game->Click("btn_stage_fight"));
    CBattleGameController* controller = nullptr;
    ASSERT_TRUE(m_game->StepUntil(
        [&] {
            controller = dynamic_cast<CBattleGameController*>(Kernel()->PeekBattleGameController());
            return controller != nullptr && controller->GetBattle() != nullptr && controller->IsStarted();
        },
        1200));
    CBattleInfo* battle = controller->GetBattle();
    EXPECT_EQ(battle->GetRefStageId(), 1);
    // The round notice and talks that open over the battle are answered as a
    // player would; once the player may act, the key areas are the player's
    // (the ford taken) and the turn is ended by its button.
    bool ended = false;
    ASSERT_TRUE(m_game->StepUntil(
        [&] {
            const std::string top = TopName();
            if (top == "SceneBattleRound" || top == "SceneBattleTalk") {
                m_game->Wait(0.3f);
                m_game->Touch(1, kTouchBegan, 667.0f, 375.0f);
                m_game->Touch(1, kTouchEnded, 667.0f, 375.0f);
                m_game->Raise(SGuiEventRecord::kEventClick, "btn_ok");
            } else if (top == "SceneConfirm") {
                m_game->Wait(0.3f);
                m_game->Click("btn_apply");
            } else if (!ended && top == "SceneBattleGame" && battle->GetPlayerFaction() != nullptr &&
                       battle->GetCurrentFaction() == battle->GetPlayerFaction() &&
                       controller->GetCurrentCommand() == nullptr && controller->GetPendingCount() == 0 &&
                       !controller->IsInputBlocked()) {
                for (CBattleAreaInfo* area : battle->GetAreaList()) {
                    if (area != nullptr && area->IsKey()) area->SetFactionId(battle->GetPlayerFaction()->GetId());
                }
                m_game->Wait(0.3f);
                ended = m_game->Click("btn_end");
            }
            return top == "SceneBattleVictory";
        },
        3000))
        << TopName();
    EXPECT_TRUE(ended);
    m_game->Wait(1.0f);
    ASSERT_TRUE(m_game->Click("btn_close"));
    // The won stage was a review opportunity: the unrated player is asked
    // once the stage screen is back; the back key leaves the rating unset.
    ASSERT_TRUE(Settled("SceneReview")) << TopName();
    EXPECT_EQ(m_game->Stack().front(), CSceneCampaignMain::kName);
    Kernel()->OnBackKey();
    ASSERT_TRUE(Settled(CSceneCampaignMain::kName));
    EXPECT_EQ(Stages()->GetSelectedStage()->Id, 2);
    // Coming back without a new win asks nothing.
    ASSERT_TRUE(Go(CSceneCampaignMain::kName, TInts({0, 2})));
    m_game->Wait(0.5f);
    EXPECT_EQ(TopName(), CSceneCampaignMain::kName);
    EXPECT_GT(Stage().GetStatus(1), 0);
    EXPECT_EQ(Stage().GetStatus(2), 0);

    Start();
    EXPECT_GT(Stage().GetStatus(1), 0);
    EXPECT_EQ(Stage().GetStatus(2), 0);
    EXPECT_EQ(Stage().GetStatus(3), -1);
    ASSERT_TRUE(Go(CSceneCampaignChapter::kName, TInts({0})));
    cards = dynamic_cast<CRepeater*>(m_game->Find("rpt_chapter"));
    ASSERT_NE(cards, nullptr);
    EXPECT_EQ(cards->GetItem(0)->FindElement("lbl_stage")->GetText(), "1/3");
}

}  // namespace

namespace {

// The chapter strip and a chapter's stages drawn on the headless device: the
// README's pictures, with the map drawn behind the stage list.
TEST(CampaignPicturesTest, TheChapterAndStageScreensDraw) {
    CWritableFolder folder;
    UseTableScreens({"SceneBattleGame"});
    auto game =
        std::make_unique<CSceneHarness>([](CEntityFactory& factory) { RegisterCreators(factory); }, true);
    if (!game->HasDevice()) MF_SKIP_OR_FAIL("no headless context: " << game->GetDeviceError());
    const std::filesystem::path out = std::filesystem::path(testsupport::BinaryDir()) / "screenshots";
    std::filesystem::create_directories(out);
    struct SRow {
        const char* screen;
        TInts arguments;
        const char* file;
    };
    const SRow rows[] = {
        {CSceneCampaignChapter::kName, {0}, "campaign_chapters"},
        {CSceneCampaignMain::kName, {0, 1}, "campaign_stages"},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.file);
        CVarSet arguments;
        Fill(arguments, row.arguments);
        game->Change(row.screen, arguments);
        ASSERT_TRUE(game->StepUntil(
            [&] {
                return game->GetManager()->GetModalScene() == nullptr && game->Top() != nullptr &&
                       game->Top()->GetName() == row.screen;
            },
            600));
        game->Wait(1.0f);
        if (auto* chapters = dynamic_cast<CSceneCampaignChapter*>(game->Top())) {
            // The frame and the normal chapters' pictures stay loaded while the strip shows.
            std::vector<std::string> names;
            for (const auto& texture : chapters->GetPreloadedTextures()) names.push_back(texture->GetName());
            EXPECT_EQ(names, std::vector<std::string>({"image/chapter/chapter_frame.png",
                                                       "image/chapter/chapter_1.png",
                                                       "image/chapter/chapter_2.png"}));
        }
        // Drawn as the player sees it: every shown button handled, no key
        // on screen, text in its panels, pictures found, buttons apart.
        for (const std::string& fault : CheckScreen(*game, *game->Top())) ADD_FAILURE() << fault;
        const CSceneHarness::SPicture picture = game->Screenshot();
        ASSERT_EQ(picture.width, CSceneHarness::kWidth);
        EXPECT_TRUE(WritePngScreenshot((out / (std::string(row.file) + ".png")).string(), picture.width,
                                       picture.height, picture.rgba));
        // Something other than black in the middle of the screen.
        const uint32_t middle = picture.At(CSceneHarness::kWidth / 2, CSceneHarness::kHeight / 2);
        EXPECT_NE(middle & 0xFFFFFFu, 0u);
    }
    game.reset();
    ForgetTableScreens({"SceneBattleGame"});
}

}  // namespace
