#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CBattleGameMap.h"
#include "CEntityCamera.h"
#include "CEntityFactory.h"
#include "CKernel.h"
#include "CSceneManager.h"
#include "CScenePlaceholder.h"
#include "RegisterMapCreators.h"
#include "RegisterScenes.h"
#include "SceneHarness.h"
#include "TestPaths.h"
#include "battle/hud/CSceneBattleGame.h"
#include "command/IBattleCommand.h"
#include "controller/CBattleGameController.h"
#include "controller/EBattleEvent.h"
#include "input/knTouchTracker.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "platform/knScreenshot.h"

// The demo battle on the game's own battle screen, reached the way the game
// changes screens, with taps through the touch tracker and the kernel.
class BattleHudFixture : public ::testing::Test {
protected:
    // The type of each command pushed (event 11), noted as it comes: the
    // command itself is gone once it has run.
    // Not the harness's own recorder: that one must not outlive its
    // controller, and leaving the battle deletes it.
    class CCommandLog : public IObserver {
    public:
        std::vector<int> types;
        std::vector<int> events;
        void OnNotify(int eventId, void* data) override {
            events.push_back(eventId);
            if (eventId == BattleEvent::kCommandPushed && data != nullptr)
                types.push_back(static_cast<const IBattleCommand*>(data)->GetType());
        }
        int Count(int eventId) const {
            return static_cast<int>(std::count(events.begin(), events.end(), eventId));
        }
    };

    std::unique_ptr<CSceneHarness> m_harness;
    CSceneBattleGame* m_hud = nullptr;
    CCommandLog m_commands;

    // With a device the frames are drawn (screenshots); without one they are not.
    void Start(bool withDevice = false, const CVarSet& arguments = CVarSet()) {
        ASSERT_TRUE(SetScreenCreator(CSceneBattleGame::kName, [] {
            return std::unique_ptr<ICreator>(std::make_unique<CSceneCreator<CSceneBattleGame>>());
        }));
        m_harness = std::make_unique<CSceneHarness>(
            [](CEntityFactory& factory) { RegisterMapCreators(factory); }, withDevice);
        m_harness->Change(CSceneBattleGame::kName, arguments);
        ASSERT_TRUE(m_harness->StepUntil([this] { return FindHud() != nullptr; }, 600));
        m_hud = FindHud();
        ASSERT_NE(m_hud, nullptr);
        ASSERT_NE(Controller(), nullptr);
        Controller()->AddObserver(&m_commands);
        ASSERT_TRUE(m_harness->StepUntil([this] { return Controller()->IsStarted(); }, 600));
        ASSERT_TRUE(WaitPlayerTurn(2400));
    }

    // Screens of later work are placeholders; a test closes them by back.
    bool CloseTopPlaceholder() {
        auto* placeholder = dynamic_cast<CScenePlaceholder*>(m_harness->Top());
        if (placeholder == nullptr) return false;
        placeholder->OnBack(Kernel());
        return true;
    }
    void TearDown() override {
        if (m_harness != nullptr && Controller() != nullptr) Controller()->RemoveObserver(&m_commands);
        m_harness.reset();
    }

    CSceneBattleGame* FindHud() const {
        CSceneManager* manager = m_harness->GetManager();
        return manager != nullptr
                   ? dynamic_cast<CSceneBattleGame*>(manager->FindScene(CSceneBattleGame::kName))
                   : nullptr;
    }
    CKernel* Kernel() const { return m_harness->GetKernel(); }
    CBattleGameController* Controller() const {
        return dynamic_cast<CBattleGameController*>(Kernel()->PeekBattleGameController());
    }
    CBattleInfo* Battle() const { return Controller() != nullptr ? Controller()->GetBattle() : nullptr; }
    CEntityCamera* Camera() const { return dynamic_cast<CEntityCamera*>(Kernel()->GetCamera()); }

    bool ScreenPoint(const CBattleAreaInfo& area, float& x, float& y) const {
        if (area.GetCells().empty()) return false;
        const SBattlePointF centre = area.GetCells().front()->GetCenter();
        x = centre.X;
        y = centre.Y;
        Camera()->WorldToScreen(x, y);
        const float margin = 40.0f;
        return x > margin && y > margin && x < Camera()->GetViewWidth() - margin &&
               y < Camera()->GetViewHeight() - margin;
    }
    bool IsOnScreen(const CBattleAreaInfo& area) const {
        float x = 0.0f;
        float y = 0.0f;
        return ScreenPoint(area, x, y);
    }

    // The frame as drawn, written beside the build as battle_screens/NAME.png;
    // the picture, for probes.
    CSceneHarness::SPicture Shoot(const std::string& name) {
        const CSceneHarness::SPicture picture = m_harness->Screenshot();
        EXPECT_EQ(picture.width, CSceneHarness::kWidth) << name;
        const std::filesystem::path folder = std::filesystem::path(testsupport::BinaryDir()) / "battle_screens";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(WritePngScreenshot((folder / (name + ".png")).string(), picture.width, picture.height,
                                       picture.rgba))
            << name;
        return picture;
    }
    // Whether any pixel of the picture is not black.
    static bool IsDrawn(const CSceneHarness::SPicture& picture) {
        for (size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
            if (picture.rgba[i] != 0 || picture.rgba[i + 1] != 0 || picture.rgba[i + 2] != 0) return true;
        }
        return false;
    }

    // A tap at the screen point of the area's first cell centre, through the camera.
    void TapArea(int areaId) {
        CBattleAreaInfo* area = Battle() != nullptr ? Battle()->GetArea(areaId) : nullptr;
        ASSERT_NE(area, nullptr) << areaId;
        ASSERT_FALSE(area->GetCells().empty()) << areaId;
        float x = 0.0f;
        float y = 0.0f;
        // Off the screen the player scrolls to it first, within the map's
        // bounds (past them the camera springs back and holds the input).
        if (!ScreenPoint(*area, x, y)) {
            const SBattlePointF centre = area->GetCells().front()->GetCenter();
            Camera()->LookAt(true, centre.X, centre.Y);
            ScreenPoint(*area, x, y);
        }
        knTouchTracker& tracker = knTouchTracker::GetInstance();
        Kernel()->OnTouchBegan(tracker.TouchBegan(x, y), x, y);
        Kernel()->OnTouchEnded(tracker.TouchEnded(x, y), x, y);
        m_harness->Step();
    }

    // The commands pushed so far (event 11), as their types.
    const std::vector<int>& CommandLog() const { return m_commands.types; }

    bool IsPlayerTurnOpen() const {
        CBattleGameController* controller = Controller();
        CBattleInfo* battle = Battle();
        if (controller == nullptr || battle == nullptr) return false;
        const CBattleFactionInfo* current = battle->GetCurrentFaction();
        return current != nullptr && current == battle->GetPlayerFaction() && !controller->IsInputBlocked() &&
               controller->GetPendingCount() == 0 && controller->GetCurrentCommand() == nullptr &&
               !controller->IsAutoFinish() && m_harness->Top() == m_hud;
    }
    // Frames until the player may act, or the battle has ended; false when neither came.
    bool WaitPlayerTurn(int frames = 20000) {
        return m_harness->StepUntil(
            [this] {
                if (CloseTopPlaceholder()) return false;
                return FindHud() == nullptr || Battle() == nullptr || Battle()->GetStatus() >= 20 ||
                       IsPlayerTurnOpen();
            },
            frames);
    }
};
