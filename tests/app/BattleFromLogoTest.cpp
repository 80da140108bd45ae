#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "CBattleGameMap.h"
#include "CEntityCamera.h"
#include "CEntityFactory.h"
#include "CKernel.h"
#include "EnemyDistance.h"
#include "Game.pb.h"
#include "RegisterCreators.h"
#include "SceneHarness.h"
#include "SkipOrFail.h"
#include "TestPaths.h"
#include "ViewController.h"
#include "battle/CSceneBattleTalk.h"
#include "battle/hud/CSceneBattleGame.h"
#include "campaign/CSceneCampaignMain.h"
#include "controller/CBattleController.h"
#include "controller/CBattleGameController.h"
#include "data/CDataSystem.h"
#include "data/StageTables.h"
#include "data/TableLoad.h"
#include "dialogs/CSceneConfirm.h"
#include "input/knTouchTracker.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "online/CSceneLoading.h"
#include "online/CSceneLogo.h"
#include "platform/knNotificationCenter.h"
#include "platform/knScreenshot.h"
#include "widgets/CImage.h"
#include "widgets/CLabel.h"

namespace {

// The game as it starts (logo, loading screen, the demo battle), played by
// touches only: taps on the drawn map and the HUD, "btn_ok" on each round
// notice, a tap on each talk, while the computer factions take their turns.
class BattleFromLogo : public ::testing::Test {
protected:
    std::unique_ptr<CSceneHarness> m_harness;
    std::vector<std::string> m_screensSeen;
    int m_playerTurns = 0;
    int m_talksClosed = 0;
    int m_talkTaps = 0;
    std::vector<std::string> m_talkLines;
    // The speaker's name of each talk line read, and whether its picture was drawn.
    std::vector<std::string> m_talkSpeakers;
    std::vector<bool> m_talkPortraits;
    int m_roundsClosed = 0;
    std::string m_shotPrefix;
    bool m_readmeFirstTurn = false;

    void SetUp() override {
        // Each case starts as a new player: a battle won by an earlier case
        // would otherwise send its profile's generals into this one.
        if (const char* home = std::getenv("XDG_DATA_HOME")) {
            std::error_code error;
            std::filesystem::remove_all(std::filesystem::path(home) / "marchfield", error);
        }
        // The battle the logo leads into, as "--battle battle1" names it.
        CSceneLogo::SetFirstBattle("battle/battle1.btlx", 1);
        m_harness =
            std::make_unique<CSceneHarness>([](CEntityFactory& factory) { RegisterCreators(factory); }, true);
    }
    void TearDown() override {
        m_harness.reset();
        CSceneLogo::SetFirstBattle("", 0);
    }

    ISceneManager* Scenes() const { return m_harness->GetManager(); }
    CKernel* Kernel() const { return m_harness->GetKernel(); }
    CSceneBattleGame* Hud() const {
        return dynamic_cast<CSceneBattleGame*>(Scenes()->FindScene(CSceneBattleGame::kName));
    }
    CBattleGameController* Controller() const {
        return dynamic_cast<CBattleGameController*>(Kernel()->PeekBattleGameController());
    }
    CBattleInfo* Battle() const { return Controller() != nullptr ? Controller()->GetBattle() : nullptr; }
    CEntityCamera* Camera() const { return dynamic_cast<CEntityCamera*>(Kernel()->GetCamera()); }
    std::string TopName() const { return m_harness->Top() != nullptr ? m_harness->Top()->GetName() : ""; }

    // From the logo through the loading screen to the battle screen.
    void StartTheGame() {
        ASSERT_TRUE(m_harness->StepUntil([this] { return Scenes()->FindScene("SceneLogo") != nullptr; }));
        ASSERT_TRUE(m_harness->StepUntil(
            [this] { return dynamic_cast<CSceneLoading*>(Scenes()->GetModalScene()) != nullptr; }, 1200));
        ASSERT_TRUE(m_harness->StepUntil(
            [this] { return Scenes()->GetModalScene() == nullptr && Hud() != nullptr; }, 1200));
        ASSERT_NE(Controller(), nullptr);
        ASSERT_NE(Battle(), nullptr);
    }

    void Note(const std::string& name) {
        if (!name.empty() && (m_screensSeen.empty() || m_screensSeen.back() != name))
            m_screensSeen.push_back(name);
    }

    void TapAt(float x, float y) {
        knTouchTracker& tracker = knTouchTracker::GetInstance();
        Kernel()->OnTouchBegan(tracker.TouchBegan(x, y), x, y);
        Kernel()->OnTouchEnded(tracker.TouchEnded(x, y), x, y);
        m_harness->Step();
    }

    // Closes what sits over the battle screen the way a player would; false
    // when nothing did.
    bool AnswerTop() {
        const std::string top = TopName();
        Note(top);
        if (top == "SceneBattleRound") {
            m_harness->Wait(0.2f);
            if (!m_harness->Click("btn_ok")) return false;
            ++m_roundsClosed;
            return true;
        }
        if (top == "SceneBattleTalk") {
            auto* talk = dynamic_cast<CSceneBattleTalk*>(m_harness->Top());
            // A tap completes the typing line, the next one moves on.
            for (int taps = 0; taps < 3 && TopName() == "SceneBattleTalk"; ++taps) {
                TapAt(CSceneHarness::kWidth * 0.5f, CSceneHarness::kHeight * 0.5f);
                ++m_talkTaps;
                if (taps == 0 && TopName() == "SceneBattleTalk" && talk != nullptr &&
                    talk->GetContentLabel() != nullptr) {
                    m_talkLines.push_back(talk->GetContentLabel()->GetStringValue());
                    NoteSpeaker(*talk);
                }
                m_harness->Wait(0.1f);
            }
            ++m_talksClosed;
            return true;
        }
        if (top == "SceneBattleNotice") {
            TapAt(CSceneHarness::kWidth * 0.5f, CSceneHarness::kHeight * 0.5f);
            return true;
        }
        if (top == "SceneConfirm") return m_harness->Click("btn_apply");
        return false;
    }

    // The shown panel's speaker: its name and whether its body picture loaded.
    void NoteSpeaker(CSceneBattleTalk& talk) {
        for (const char* side : {"gbox_left", "gbox_right"}) {
            CElement* panel = talk.FindElement(side);
            if (panel == nullptr || !panel->IsVisible()) continue;
            const auto* name = dynamic_cast<const CLabel*>(panel->FindElement("lbl_general_name"));
            const auto* body = dynamic_cast<const CImage*>(panel->FindElement("img_general_body_photo"));
            m_talkSpeakers.push_back(name != nullptr ? name->GetStringValue() : "");
            m_talkPortraits.push_back(body != nullptr && body->IsVisible() && body->GetTexture() != nullptr);
        }
    }

    bool IsResult(const std::string& name) const {
        return name == "SceneBattleVictory" || name == "SceneBattleFailure";
    }

    bool IsPlayerTurnOpen() const {
        CBattleGameController* controller = Controller();
        CBattleInfo* battle = Battle();
        if (controller == nullptr || battle == nullptr || m_harness->Top() != Hud()) return false;
        const CBattleFactionInfo* current = battle->GetCurrentFaction();
        return current != nullptr && current == battle->GetPlayerFaction() && !controller->IsInputBlocked() &&
               controller->GetPendingCount() == 0 && controller->GetCurrentCommand() == nullptr &&
               !controller->IsAutoFinish();
    }

    // Frames, answering screens over the battle, until the player may act or
    // a result screen is up; false when neither came.
    bool WaitPlayerTurnOrResult(int frames = 20000) {
        return m_harness->StepUntil(
            [this] {
                if (IsResult(TopName())) return true;
                if (AnswerTop()) return false;
                return IsPlayerTurnOpen();
            },
            frames);
    }

    // The frame as drawn (at a player turn start, or the result), kept beside the build.
    void Shoot() {
        const CSceneHarness::SPicture picture = Shoot(m_shotPrefix + std::to_string(m_playerTurns));
        // The player's first turn of the demo battle is the README's picture of the HUD.
        // The HUD's end-turn and pause buttons.
        if (m_playerTurns == 1 && m_readmeFirstTurn)
            WriteReadmeShot("battle_hud", picture, {{1080, 700, 192, 128, 48}, {1250, 44, 58, 110, 165}});
    }
    CSceneHarness::SPicture Shoot(const std::string& name) {
        const CSceneHarness::SPicture picture = m_harness->Screenshot();
        EXPECT_EQ(picture.width, CSceneHarness::kWidth);
        bool drawn = false;
        for (size_t i = 0; i + 3 < picture.rgba.size() && !drawn; i += 4)
            drawn = picture.rgba[i] != 0 || picture.rgba[i + 1] != 0 || picture.rgba[i + 2] != 0;
        EXPECT_TRUE(drawn) << name;
        const std::filesystem::path folder = std::filesystem::path(testsupport::BinaryDir()) / "battle_from_logo";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(WritePngScreenshot((folder / (name + ".png")).string(), picture.width, picture.height,
                                       picture.rgba))
            << name;
        return picture;
    }
    // A README picture, where scripts/screenshots.sh takes its small copy, with
    // a few pixels that tell it is the screen named. The copy under docs/ may
    // lag behind the look, not be missing.
    struct SProbe {
        int x;
        int y;
        int red;
        int green;
        int blue;
    };
    static void WriteReadmeShot(const std::string& name, const CSceneHarness::SPicture& picture,
                                const std::vector<SProbe>& probes) {
        const std::filesystem::path folder = std::filesystem::path(testsupport::BinaryDir()) / "screenshots";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(WritePngScreenshot((folder / (name + ".png")).string(), picture.width, picture.height,
                                       picture.rgba))
            << name;
        constexpr int kTolerance = 24;
        for (const SProbe& probe : probes) {
            const uint32_t pixel = picture.At(probe.x, probe.y);
            const int got[3] = {static_cast<int>(pixel & 0xFFu), static_cast<int>((pixel >> 8) & 0xFFu),
                                static_cast<int>((pixel >> 16) & 0xFFu)};
            const int want[3] = {probe.red, probe.green, probe.blue};
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(got[c], want[c], kTolerance) << name << " at (" << probe.x << ", " << probe.y
                                                         << "): " << got[0] << " " << got[1] << " " << got[2];
            }
        }
        EXPECT_TRUE(std::filesystem::is_regular_file(testsupport::SourceDir() + "/docs/" + name + ".png"))
            << "docs/" << name << ".png is missing: run scripts/screenshots.sh --docs";
    }

    float DistanceToEnemy(const CBattleAreaInfo& area) const {
        return SquaredDistanceToEnemy(*Battle(), area);
    }

    // A tap on the area's first cell, scrolled into view first when off the screen.
    void TapArea(const CBattleAreaInfo& area) {
        const SBattlePointF centre = area.GetCells().front()->GetCenter();
        float x = centre.X;
        float y = centre.Y;
        Camera()->WorldToScreen(x, y);
        const float margin = 40.0f;
        if (x < margin || y < margin || x > Camera()->GetViewWidth() - margin ||
            y > Camera()->GetViewHeight() - margin) {
            Camera()->LookAt(false, centre.X, centre.Y);
            x = centre.X;
            y = centre.Y;
            Camera()->WorldToScreen(x, y);
        }
        TapAt(x, y);
        // A player's next tap comes a moment later.
        m_harness->Wait(0.3f);
    }

    // One legion's move by two taps: an empty enemy area in reach is taken
    // (the key one first), else the weakest enemy in reach is struck, else the
    // legion marches to the free area nearest the enemy.
    bool PlayLegion(CBattleLegionInfo& legion) {
        CBattleAreaInfo* from = legion.GetArea();
        if (from == nullptr || from->GetCells().empty()) return false;
        const CBattleFactionInfo* player = Battle()->GetPlayerFaction();
        std::vector<CBattleAreaInfo*> free;
        Controller()->GetReachableFreeAreas(from, free);
        CBattleAreaInfo* target = nullptr;
        for (CBattleAreaInfo* area : free) {
            if (area->GetFaction() == nullptr || area->GetFaction() == player) continue;
            if (target == nullptr || (area->IsKey() && !target->IsKey())) target = area;
        }
        if (target == nullptr) {
            std::vector<CBattleAreaInfo*> enemies;
            Controller()->GetEnemyAreasInRange(&legion, from, enemies);
            for (CBattleAreaInfo* area : enemies) {
                if (area->GetLegion() == nullptr) continue;
                if (target == nullptr ||
                    area->GetLegion()->GetStrength() < target->GetLegion()->GetStrength())
                    target = area;
            }
        }
        if (target == nullptr) {
            for (CBattleAreaInfo* area : free) {
                if (target == nullptr || DistanceToEnemy(*area) < DistanceToEnemy(*target)) target = area;
            }
            if (target != nullptr && DistanceToEnemy(*target) >= DistanceToEnemy(*from)) target = nullptr;
        }
        if (target == nullptr || target->GetCells().empty()) return false;
        CSceneBattleGame* hud = Hud();
        hud->GetMap()->SetSelectedArea(nullptr);
        TapArea(*from);
        if (hud->GetMap()->GetSelectedArea() != from) return false;
        TapArea(*target);
        // A march or an attack leaves the legion no longer idle.
        const std::vector<CBattleLegionInfo*> idle = hud->GetIdleLegions();
        if (Controller()->GetCurrentCommand() == nullptr && Controller()->GetPendingCount() == 0 &&
            std::find(idle.begin(), idle.end(), &legion) != idle.end()) {
            hud->GetMap()->SetSelectedArea(nullptr);
            return false;
        }
        return WaitPlayerTurnOrResult(6000);
    }

    // Ends the turn by "btn_end" (confirmed when legions are idle).
    void EndTurn() {
        ASSERT_TRUE(m_harness->Click("btn_end"));
        m_harness->Step();
        if (dynamic_cast<CSceneConfirm*>(m_harness->Top()) != nullptr) {
            ASSERT_TRUE(m_harness->Click("btn_apply"));
        }
        CBattleFactionInfo* player = Battle()->GetPlayerFaction();
        ASSERT_TRUE(m_harness->StepUntil(
            [this, player] { return IsResult(TopName()) || Battle()->GetCurrentFaction() != player; }, 6000));
    }

    // Plays (or, without marches, only ends) turns until a result screen is up.
    void PlayToTheResult(bool march, int maxTurns) {
        while (m_playerTurns < maxTurns) {
            ASSERT_TRUE(WaitPlayerTurnOrResult()) << "stack " << ::testing::PrintToString(m_harness->Stack());
            if (IsResult(TopName())) return;
            ++m_playerTurns;
            Shoot();
            for (int moves = 0; march && moves < 12 && IsPlayerTurnOpen(); ++moves) {
                bool moved = false;
                for (CBattleLegionInfo* legion : Hud()->GetIdleLegions()) {
                    if (PlayLegion(*legion)) {
                        moved = true;
                        break;
                    }
                }
                if (!moved) break;
            }
            if (IsResult(TopName())) return;
            ASSERT_TRUE(WaitPlayerTurnOrResult(6000));
            if (IsResult(TopName())) return;
            EndTurn();
        }
    }

    // Leaves the result screen by "btn_close" once its title has played;
    // the battle screen goes and the one the battle's exit names comes. A
    // won stage asks the new player for a review there, which the back key
    // leaves.
    void LeaveByClose(const std::string& exitScreen, bool won) {
        m_harness->Wait(1.5f);
        ASSERT_TRUE(m_harness->Click("btn_close")) << TopName();
        ASSERT_TRUE(m_harness->StepUntil(
            [this] { return Hud() == nullptr && Scenes()->GetModalScene() == nullptr; }, 1200))
            << ::testing::PrintToString(m_harness->Stack());
        if (won) {
            EXPECT_EQ(m_harness->Stack(), (std::vector<std::string>{exitScreen, "SceneReview"}));
            m_harness->GetKernel()->OnBackKey();
            m_harness->Wait(0.5f);
        }
        EXPECT_EQ(m_harness->Stack(), std::vector<std::string>{exitScreen});
        // The campaign's stage screen over the stage's own map.
        const auto* stages = dynamic_cast<CSceneCampaignMain*>(m_harness->Top());
        ASSERT_NE(stages, nullptr);
        ASSERT_NE(stages->GetSelectedStage(), nullptr);
    }

    bool Seen(const std::string& name) const {
        return std::find(m_screensSeen.begin(), m_screensSeen.end(), name) != m_screensSeen.end();
    }
};

// A battle named on the command line plays the stage its own file names,
// so its notices carry that stage's name, not the first stage's.
TEST_F(BattleFromLogo, ANamedBattlePlaysTheStageItsFileNames) {
    if (!m_harness->HasDevice()) MF_SKIP_OR_FAIL("no headless context: " << m_harness->GetDeviceError());
    for (const char* file : {"battle/battle2.btlx", "battle/battle5.btlx"}) {
        SCOPED_TRACE(file);
        TearDown();
        SetUp();
        // The stage the file names, handed to the logo as "--battle" hands it.
        Game::ProtoBuf::BattleArgs args;
        ASSERT_TRUE(CBattleController::ReadBattleArgs(file, &args));
        const int stage = args.refstageid();
        CSceneLogo::SetFirstBattle(file, stage);
        StartTheGame();
        ASSERT_NE(Battle(), nullptr);
        EXPECT_EQ(Battle()->GetRefStageId(), stage);
        // That stage's row plays this very file, so its name and goals are the file's own.
        const SStageSetting* row = FindRow(GetDataTable<SStageTable>(*Kernel()->GetDataSystem()).Map, stage);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->BattleFile, file);
        // The loading screen read the file under its cover in the (path, stage, flag) form.
        const CBattleController::SPreloadParameters preload = CBattleController::GetPreloadParameters();
        EXPECT_FALSE(preload.withText);
        EXPECT_EQ(preload.first, stage);
        EXPECT_EQ(preload.second, 0);
    }
}

constexpr int kWinningSeed = 1;

// The skirmish (as "marchfield --battle battle5" names it) is won by taking
// the ford: the south's band there is struck down, then a legion marches in.
TEST_F(BattleFromLogo, TheSkirmishIsWonByTouchesAndLeftByClose) {
    if (!m_harness->HasDevice()) MF_SKIP_OR_FAIL("no headless context: " << m_harness->GetDeviceError());
    m_shotPrefix = "won_turn_";
    CSceneLogo::SetFirstBattle("battle/battle5.btlx", 1);
    // The computers' play follows the battle's seed, and with some seeds
    // (15 and 16 of the first 16) they take the ford from these touches:
    // this case plays one seed where the ford holds.
    Kernel()->GetSettings().SetInt("LastRootSeed", kWinningSeed);
    StartTheGame();
    ASSERT_EQ(Battle()->GetRootSeed(), kWinningSeed);
    PlayToTheResult(true, 40);
    ASSERT_EQ(TopName(), "SceneBattleVictory") << ::testing::PrintToString(m_screensSeen);
    // A round notice opened at each of the player's turns, and the south's word came as a talk.
    EXPECT_GT(m_playerTurns, 1);
    EXPECT_EQ(m_roundsClosed, m_playerTurns);
    EXPECT_TRUE(Seen("SceneBattleTalk")) << ::testing::PrintToString(m_screensSeen);
    EXPECT_EQ(m_talksClosed, 1);
    // One tap completed the typing line, the next closed the talk.
    EXPECT_EQ(m_talkTaps, 2);
    // The south's word at round 3, in the player's language.
    EXPECT_EQ(m_talkLines, std::vector<std::string>{
                               "The south sends word: hold your capital, and our riders will come to you."});
    // Said by someone the player sees: a name and a picture.
    ASSERT_EQ(m_talkSpeakers.size(), 1u);
    EXPECT_FALSE(m_talkSpeakers[0].empty());
    EXPECT_TRUE(m_talkPortraits[0]);
    EXPECT_FALSE(Seen("SceneBattleFailure"));
    m_harness->Wait(1.5f);
    // The title bar, the dark panel and the button of the victory screen.
    WriteReadmeShot("victory", Shoot("victory"),
                    {{560, 60, 200, 160, 80}, {667, 400, 26, 34, 48}, {600, 655, 58, 110, 165}});
    // The campaign stage leaves for the campaign's next stage.
    LeaveByClose("SceneCampaignMain", true);
}

// The loading screen's cover shows one of the marked generals: its name and
// its body picture.
TEST_F(BattleFromLogo, TheLoadingScreenShowsAGeneralWithHisPicture) {
    if (!m_harness->HasDevice()) MF_SKIP_OR_FAIL("no headless context: " << m_harness->GetDeviceError());
    ASSERT_TRUE(m_harness->StepUntil(
        [this] { return dynamic_cast<CSceneLoading*>(Scenes()->GetModalScene()) != nullptr; }, 1200));
    auto* loading = dynamic_cast<CSceneLoading*>(Scenes()->GetModalScene());
    ASSERT_NE(loading, nullptr);
    const auto* body = dynamic_cast<const CImage*>(loading->FindElement("img_general_body_photo"));
    const auto* name = dynamic_cast<const CLabel*>(loading->FindElement("lbl_general_name"));
    ASSERT_NE(body, nullptr);
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(m_harness->StepUntil([body] { return body->GetTexture() != nullptr; }, 30))
        << body->GetSourceName();
    EXPECT_EQ(body->GetSourceName().find(".png.png"), std::string::npos) << body->GetSourceName();
    EXPECT_FALSE(name->GetStringValue().empty());
}

// The host's back key (Esc) goes to the screen on top: the round notice
// closes, on the battle screen the pause menu opens, and closes again.
TEST_F(BattleFromLogo, TheHostsBackKeyClosesTheTopScreenAndPausesTheBattle) {
    if (!m_harness->HasDevice()) MF_SKIP_OR_FAIL("no headless context: " << m_harness->GetDeviceError());
    StartTheGame();
    knNotificationCenter notifications;
    ViewController view(notifications);
    // Whatever opens over the battle on the way to the player's turn goes by Esc (a talk by a tap).
    ASSERT_TRUE(m_harness->StepUntil(
        [&] {
            if (IsPlayerTurnOpen()) return true;
            if (m_harness->Top() != Hud() && m_harness->Top() != nullptr) {
                if (TopName() == "SceneBattleTalk") return !AnswerTop();
                view.DispatchBack();
                m_harness->Wait(0.2f);
            }
            return false;
        },
        4000));
    view.DispatchBack();
    m_harness->Wait(0.3f);
    EXPECT_EQ(TopName(), "SceneBattlePause");
    view.DispatchBack();
    m_harness->Wait(0.3f);
    EXPECT_EQ(m_harness->Top(), Hud());
}

// The demo battle, where the player only ends turns: the key areas are never
// taken, and the failure screen comes when the computers take the player's
// last hold or the rounds run out.
constexpr int kLosingSeed = 1;

TEST_F(BattleFromLogo, OnlyEndingTurnsLosesTheDemoBattle) {
    if (!m_harness->HasDevice()) MF_SKIP_OR_FAIL("no headless context: " << m_harness->GetDeviceError());
    m_shotPrefix = "lost_turn_";
    m_readmeFirstTurn = true;
    // The computers' play follows the battle's seed, and with some seeds the
    // player's ally takes the goal alone: this case plays one seed where it
    // does not.
    Kernel()->GetSettings().SetInt("LastRootSeed", kLosingSeed);
    StartTheGame();
    ASSERT_EQ(Battle()->GetRootSeed(), kLosingSeed);
    PlayToTheResult(false, 60);
    ASSERT_EQ(TopName(), "SceneBattleFailure") << ::testing::PrintToString(m_screensSeen);
    EXPECT_GT(m_playerTurns, 3);
    EXPECT_LE(m_playerTurns, Battle()->GetMaxRound());
    EXPECT_EQ(m_roundsClosed, m_playerTurns);
    EXPECT_TRUE(Seen("SceneBattleTalk")) << ::testing::PrintToString(m_screensSeen);
    EXPECT_FALSE(Seen("SceneBattleVictory"));
    m_harness->Wait(1.5f);
    Shoot("failure");
    LeaveByClose("SceneCampaignMain", false);
}

}  // namespace
