/*
 * Drives the rogue screens of a running game for the tests built on it. Start() builds the game,
 * OpenScreen() brings up a screen, and Tap() or the harness acts on it. Helpers such as SetBonus()
 * and WriteSave() put a saved state in place before a screen opens, while Controller(), Battle()
 * and Hud() look up the running battle anew on each call. The folder and the clock live outside
 * the game object, so they outlast a second Start().
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "CBattleFile.h"
#include "Game.pb.h"
#include "RegisterMapCreators.h"
#include "battle/hud/CSceneBattleGame.h"
#include "controller/CBattleGameController.h"
#include "data/CDataSystem.h"
#include "file/knFileUtils.h"
#include "model/CBattleInfo.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/CEntityRogue.h"
#include "profile/CGeneralBank.h"
#include "rogue/CSceneRogue.h"
#include "rogue/CSceneRogueHandbook.h"
#include "rogue/CSceneRogueRelicSelect.h"
#include "runtime/CEntityScheduler.h"
#include "scenes/FrontFixture.h"
#include "spine/SkeletonCache.h"
#include "widgets/CImage.h"

// The rogue screens over the demo profile of a new player, in a writable
// folder of the test's own, with the game's battle screen and its map; the
// server's clock is the case's own.
class RogueScreensTest : public ::testing::Test {
protected:
    // Member order matters: this runs before m_game is built, and gtest makes a new fixture for
    // each test, so the cache is allowed again each time.
    struct SSkeletonCacheAgain {
        SSkeletonCacheAgain() { spine::SkeletonCache::AllowRecreateForTests(); }
    };
    SSkeletonCacheAgain m_cache;
    CWritableFolder m_folder;
    std::unique_ptr<CFrontHarness> m_game;
    int64_t m_clock = CFrontHarness::kNoon;

    // In the order of the stage screen's list: the tests expect these at indexes 0, 1 and 2.
    static constexpr int kFirstStage = 9101;
    static constexpr int kSecondStage = 9102;
    static constexpr int kThirdStage = 9103;
    // A general of quality 4 with fragments of his own (item 3001).
    static constexpr int kBonusGeneral = 3001;

    void SetUp() override {
        // Both registrations come before Start(), so the screens have their creators by the time
        // the game exists.
        UseTableScreens(BattleScreenNames());
        ASSERT_TRUE(SetScreenCreator(CSceneBattleGame::kName, [] {
            return std::unique_ptr<ICreator>(std::make_unique<CSceneCreator<CSceneBattleGame>>());
        }));
        Start();
    }
    // The game (again) on the case's writable folder.
    void Start() {
        // The old game must be gone before the new one is built; the assignment alone would
        // construct the second while the first still lives.
        m_game.reset();
        m_game = std::make_unique<CFrontHarness>(true, [](CEntityFactory& factory) {
            RegisterMapCreators(factory);
            factory.Register<CEntityScheduler>("Scheduler");
        });
        Kernel()->GetSettings().SetInt("ShowAgreement", 0);
        // The lambda reads m_clock at each call, so a test moves time by changing the member. The
        // server time below is set just once per Start().
        Kernel()->SetUtcClock([this] { return m_clock; });
        Kernel()->SetServerTime(m_clock);
    }
    void TearDown() override {
        // The game goes first, while the creators of its screens are still registered.
        m_game.reset();
        ForgetTableScreens(BattleScreenNames());
        ForgetScreenCreator(CSceneBattleGame::kName);
    }

    // This and the accessors below dereference m_game, so they hold only between Start() and
    // TearDown().
    CKernel* Kernel() const { return m_game->Kernel(); }
    CFrontHarness& Game() const { return *m_game; }
    CDataSystem& Data() const { return *Kernel()->GetDataSystem(); }
    CEntityRogue& Rogue() const { return *m_game->Entity<CEntityRogue>(CEntityRogue::kName); }
    CGeneralBank& Bank() const { return Game().Corps()->GetBanks().GetGeneralBank(); }
    int64_t Now() const { return Kernel()->GetServerTime(); }

    template <class T>
    T* OpenScreen(const char* name, const CVarSet& arguments = CVarSet()) {
        // Null when the opened scene is of another type, so callers check the result before use.
        auto* screen = dynamic_cast<T*>(Game()->Open(name, arguments));
        Game()->Wait(0.2f);
        return screen;
    }
    // With 0 no argument is passed at all, and the screen picks its own stage.
    CSceneRogue* OpenRogue(int stageId = 0) {
        CVarSet arguments;
        if (stageId != 0) CVarSet::AddInt(arguments, stageId);
        return OpenScreen<CSceneRogue>(CSceneRogue::kName, arguments);
    }
    void CloseAll() {
        Game()->GetManager()->CloseAllScenes(nullptr);
        Game()->Wait(0.2f);
    }

    // The bonus record of the stage as a save would bring it.
    void SetBonus(int stageId, int itemId, int64_t refreshTime, bool enabled) {
        Game::ProtoBuf::ProgressArgs progress;
        // The whole progress is saved, edited and loaded back, so the other records keep their
        // values; a stage without a record changes nothing.
        Rogue().Save(&progress);
        for (Game::ProtoBuf::RogueBonusArgs& bonus : *progress.mutable_roguebonuses()) {
            if (bonus.stageid() != stageId) continue;
            bonus.set_itemid(itemId);
            bonus.set_refreshtime(static_cast<int32_t>(refreshTime));
            bonus.set_enabled(enabled);
        }
        Rogue().Load(progress);
    }
    void OwnGeneral(int id) {
        if (Bank().GetGeneral(id) == nullptr)
            Bank().AddGeneral(std::make_unique<CBankGeneralInfo>(Data(), id));
    }

    std::string SavePath() const { return knFileUtils::GetInstance()->GetWritablePath("rogue.sav"); }
    // A rogue save of the stage, as the battle writes it.
    void WriteSave(int stageId) const {
        Game::ProtoBuf::BattleArgs battle;
        battle.set_gamemode(4);
        battle.set_refstageid(stageId);
        ASSERT_TRUE(CBattleFile::SaveBattle(SavePath(), battle));
    }

    bool Shown(const std::string& path) const { return Game().IsShown(path); }
    std::string ImageOf(const std::string& path) const {
        const auto* image = dynamic_cast<const CImage*>(Game()->Find(path));
        // A missing element or one that is no image gives a readable mismatch instead of a crash.
        return image != nullptr ? image->GetSourceName() : std::string("(none)");
    }
    // A tap at the element's centre, through the touch path.
    void Tap(const CElement* element) {
        // A failure here leaves only Tap(), not the calling test.
        ASSERT_NE(element, nullptr);
        const SGuiRect& bounds = element->GetScreenBounds();
        // The point is worked out once, so press and release fall on the same spot: x 100 and
        // width 40 give 120.
        const float x = bounds.x + bounds.w * 0.5f;
        const float y = bounds.y + bounds.h * 0.5f;
        Game()->Touch(1, kTouchBegan, x, y);
        Game()->Touch(1, kTouchEnded, x, y);
        Game()->Wait(0.4f);
    }

    CBattleGameController* Controller() const {
        return dynamic_cast<CBattleGameController*>(Kernel()->PeekBattleGameController());
    }
    CBattleInfo* Battle() const { return Controller() != nullptr ? Controller()->GetBattle() : nullptr; }
    CSceneBattleGame* Hud() const {
        return dynamic_cast<CSceneBattleGame*>(Game()->GetManager()->FindScene(CSceneBattleGame::kName));
    }
    // The battle screen ready, the controller free on the player's turn.
    bool WaitPlayerTurn(int frames = 2400) {
        return Game()->StepUntil(
            [this] {
                CBattleGameController* controller = Controller();
                CBattleInfo* battle = Battle();
                if (Hud() == nullptr || controller == nullptr || battle == nullptr ||
                    !controller->IsStarted())
                    return false;
                // Any other scene on top is dismissed with the back key and the check starts over.
                // The relic choice is spared, because going back from it would start the battle;
                // while it stays open the wait cannot succeed.
                if (Game()->Top() != Hud() && Game()->Top() != nullptr &&
                    Game()->Top()->GetName() != CSceneRogueRelicSelect::kName) {
                    Kernel()->OnBackKey();
                    Game()->Wait(0.2f);
                    return false;
                }
                // The faction alone is not enough: commands may still be queued or running on the
                // player's own turn.
                return battle->GetCurrentFaction() == battle->GetPlayerFaction() &&
                       !controller->IsInputBlocked() && controller->GetPendingCount() == 0 &&
                       controller->GetCurrentCommand() == nullptr && Game()->Top() == Hud();
            },
            frames);
    }
};
