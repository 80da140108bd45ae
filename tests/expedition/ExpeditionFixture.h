/*
 * Runs the game's front end in a test harness and gives tests short ways to open the expedition
 * board, find and tap its nodes, and read back what the entity holds. SetUp registers the screens
 * and calls Start, which builds the harness; the accessors below it reach through that harness and
 * need it to be alive. A test calls OpenExpedition on the entity before Expedition, State or
 * PassStart, because those dereference the city's expedition unchecked. Calling Start again acts
 * as a restart over the same folder and invalidates pointers taken earlier.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RegisterMapCreators.h"
#include "battle/hud/CSceneBattleGame.h"
#include "controller/CBattleGameController.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/ExpeditionTables.h"
#include "data/TableLoad.h"
#include "expedition/CEntityExpedition.h"
#include "expedition/CSceneExpedition.h"
#include "model/CBattleInfo.h"
#include "player/CEntityMultiplayer.h"
#include "runtime/CEntityScheduler.h"
#include "scenes/FrontFixture.h"
#include "spine/SkeletonCache.h"
#include "widgets/CImage.h"

// The demo expedition's city and nodes.
inline constexpr int kCity = 1004;
inline constexpr int kStart = 101;
inline constexpr int kBuff = 102;
inline constexpr int kEvent = 103;
inline constexpr int kBattle = 104;
inline constexpr int kGuardian = 105;
inline constexpr int kFinal = 106;
// The camp has the highest number but not the last place: the road runs 104, 107, 105, 106.
inline constexpr int kCamp = 107;

// The expedition board of the demo's expedition city over a new player's
// profile in a writable folder of the case's own, with the game's battle
// screen; the server's clock is the case's own.
class ExpeditionFixture : public ::testing::Test {
protected:
    struct SSkeletonCacheAgain {
        SSkeletonCacheAgain() { spine::SkeletonCache::AllowRecreateForTests(); }
    };
    // Declared ahead of m_game, so its constructor has run before a harness exists.
    SSkeletonCacheAgain m_cache;
    CWritableFolder m_folder;
    std::unique_ptr<CFrontHarness> m_game;
    int64_t m_clock = CFrontHarness::kNoon;

    void SetUp() override {
        UseTableScreens(BattleScreenNames());
        ASSERT_TRUE(SetScreenCreator(CSceneBattleGame::kName, [] {
            return std::unique_ptr<ICreator>(std::make_unique<CSceneCreator<CSceneBattleGame>>());
        }));
        Start();
    }
    void Start() {
        // The old harness is destroyed before the new one is built; assigning alone would keep
        // both alive during construction.
        m_game.reset();
        m_game = std::make_unique<CFrontHarness>(true, [](CEntityFactory& factory) {
            RegisterMapCreators(factory);
            factory.Register<CEntityScheduler>("Scheduler");
        });
        Kernel()->GetSettings().SetInt("ShowAgreement", 0);
        // The lambda reads m_clock at each call, so a test moves this clock by changing the field;
        // the server time is a separate value and must be set again.
        Kernel()->SetUtcClock([this] { return m_clock; });
        Kernel()->SetServerTime(m_clock);
    }
    void TearDown() override {
        // The harness goes first, while the creators it was set up with are still registered.
        m_game.reset();
        ForgetTableScreens(BattleScreenNames());
        ForgetScreenCreator(CSceneBattleGame::kName);
    }

    CKernel* Kernel() const { return m_game->Kernel(); }
    CFrontHarness& Game() const { return *m_game; }
    CEntityExpedition& Entity() const { return *m_game->Entity<CEntityExpedition>(CEntityExpedition::kName); }
    CExpedition& Expedition() const { return *Entity().GetExpedition(kCity); }
    int State(int node) const { return Entity().GetNodeStatus(Expedition(), node); }

    CSceneExpedition* OpenBoard(bool restore = false) {
        CVarSet arguments;
        CVarSet::AddInt(arguments, kCity);
        if (restore) CVarSet::AddBool(arguments, true);
        if (!Game().ChangeTo(CSceneExpedition::kName, arguments, 1)) return nullptr;
        Game()->Wait(0.2f);
        return dynamic_cast<CSceneExpedition*>(Game()->GetManager()->FindScene(CSceneExpedition::kName));
    }
    CElement* Node(int id) const {
        const CElement* group = Game()->Find("group_nodes");
        if (group == nullptr) return nullptr;
        // The nodes share one element id, so the tag, which holds the node's number, tells them
        // apart.
        for (const auto& child : group->GetChildren())
            if (child->GetId() == "btn_node" && child->GetTag() == id) return child.get();
        return nullptr;
    }
    std::string NodeImage(int id) const {
        const CElement* node = Node(id);
        const auto* image =
            node != nullptr ? dynamic_cast<const CImage*>(node->FindElement("img_node")) : nullptr;
        return image != nullptr ? image->GetSourceName() : std::string("(none)");
    }
    // A tap at the element's centre, through the touch path.
    void Tap(const CElement* element) {
        // A failed assertion here leaves only Tap; the calling test goes on.
        ASSERT_NE(element, nullptr);
        const SGuiRect& bounds = element->GetScreenBounds();
        const float x = bounds.x + bounds.w * 0.5f;
        const float y = bounds.y + bounds.h * 0.5f;
        Game()->Touch(1, kTouchBegan, x, y);
        Game()->Touch(1, kTouchEnded, x, y);
        Game()->Wait(0.4f);
    }
    std::string TopName() const {
        const CSceneBase* top = Game()->Top();
        return top != nullptr ? top->GetName() : std::string();
    }
    // Passes the start node as its won battle would, taking no buff.
    void PassStart() {
        ASSERT_TRUE(Entity().EnterNode(kCity, kStart));
        Game::ProtoBuf::ExpeditionNodeArgs* node = Expedition().FindNode(kStart);
        ASSERT_NE(node, nullptr);
        ASSERT_TRUE(Entity().PassNode(Expedition(), kStart));
    }
    const SExpeditionSetting* Row(int node) const {
        return FindRow(GetDataTable<SExpeditionTable>(*Kernel()->GetDataSystem()).Map, node);
    }
    CBattleGameController* Controller() const {
        // Null while there is no controller or it is of another type, so waiting loops test it
        // before use.
        return dynamic_cast<CBattleGameController*>(Kernel()->PeekBattleGameController());
    }
};
