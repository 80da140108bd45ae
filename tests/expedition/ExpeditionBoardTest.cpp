#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RegisterMapCreators.h"
#include "battle/hud/CSceneBattleGame.h"
#include "controller/CBattleGameController.h"
#include "controls/CLinesBox.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/ExpeditionTables.h"
#include "expedition/CEntityExpedition.h"
#include "expedition/CSceneExpedition.h"
#include "expedition/CSceneExpeditionSelectBuff.h"
#include "expedition/ExpeditionFixture.h"
#include "model/CBattleInfo.h"
#include "player/CEntityMultiplayer.h"
#include "runtime/CEntityScheduler.h"
#include "scenes/FrontFixture.h"
#include "spine/SkeletonCache.h"
#include "util/StringUtils.h"
#include "widgets/CImage.h"
#include "widgets/CScrollViewer.h"

namespace pb = Game::ProtoBuf;

namespace {

using ExpeditionBoardTest = ExpeditionFixture;

// Taps on the nodes: a locked or passed node does nothing; an open node is
// entered and acted on at once, by the screen its kind opens.
TEST_F(ExpeditionBoardTest, NodeTapsEnterOpenNodesAndOpenTheirScreen) {
    struct SCase {
        const char* what;
        int node;
        bool passStart;
        int stateAfter;
        const char* opens;
    };
    const SCase cases[] = {
        {"a locked buff node", kBuff, false, CEntityExpedition::kLocked, CSceneExpedition::kName},
        {"a locked final node", kFinal, true, CEntityExpedition::kLocked, CSceneExpedition::kName},
        {"a passed start node", kStart, true, CEntityExpedition::kPassed, CSceneExpedition::kName},
        {"an open buff node", kBuff, true, CEntityExpedition::kEntered, "SceneExpeditionSelectBuff"},
        {"an open event node", kEvent, true, CEntityExpedition::kEntered, "SceneExpeditionEvent"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        ASSERT_NE(Entity().OpenExpedition(kCity), nullptr);
        Expedition().Reset();
        if (c.passStart) PassStart();
        ASSERT_NE(OpenBoard(), nullptr);
        Tap(Node(c.node));
        EXPECT_EQ(State(c.node), c.stateAfter);
        EXPECT_EQ(TopName(), c.opens);
        if (c.node == kBuff && c.stateAfter == CEntityExpedition::kEntered) {
            const pb::ExpeditionNodeArgs* node = Expedition().FindNode(kBuff);
            ASSERT_NE(node, nullptr);
            EXPECT_GT(node->listbuff_size(), 0);
            EXPECT_LE(node->listbuff_size(), CEntityExpedition::kMaxOffers);
        }
        if (c.node == kEvent && c.stateAfter == CEntityExpedition::kEntered) {
            const pb::ExpeditionNodeArgs* node = Expedition().FindNode(kEvent);
            ASSERT_NE(node, nullptr);
            EXPECT_GT(node->eventid(), 0);
        }
    }
}

// The board draws each node at its kind's size and picture, and lights the
// roads that leave a passed node for one that is not locked.
TEST_F(ExpeditionBoardTest, TheBoardShowsNodeSizesPicturesAndLitRoads) {
    ASSERT_NE(Entity().OpenExpedition(kCity), nullptr);
    PassStart();
    ASSERT_NE(OpenBoard(), nullptr);
    ASSERT_NE(Node(kFinal), nullptr);
    EXPECT_FLOAT_EQ(Node(kFinal)->GetWidth(), 110.0f);
    EXPECT_FLOAT_EQ(Node(kBattle)->GetWidth(), 80.0f);
    EXPECT_EQ(NodeImage(kStart), "expedition_node_1_1.png");
    EXPECT_EQ(NodeImage(kBuff), "expedition_node_2_1.png") << "open";
    EXPECT_EQ(NodeImage(kBattle), "expedition_node_4_0.png") << "locked";
    EXPECT_EQ(NodeImage(kFinal), "expedition_node_6_1.png") << "the final node is always lit";
    EXPECT_TRUE(Node(kStart)->FindElement("img_finished")->IsVisible());
    EXPECT_FALSE(Node(kBuff)->FindElement("img_finished")->IsVisible());

    const auto* box = dynamic_cast<const CLinesBox*>(Game()->Find("line_box"));
    ASSERT_NE(box, nullptr);
    // 101 to 102 and 103, 102 and 103 to 104, 104 to the camp 107, on to 105, 105 to 106.
    ASSERT_EQ(box->GetLines().size(), 7u);
    int lit = 0;
    for (const CLinesBox::SPath& path : box->GetLines()) {
        const bool fromStart = path.from.x == 100.0f && path.from.y == 300.0f;
        EXPECT_EQ(path.color, fromStart ? 0xFFFFFFFFu : 0x50FFFFFFu) << path.from.x << "," << path.from.y;
        if (path.color == 0xFFFFFFFFu) ++lit;
    }
    EXPECT_EQ(lit, 2);
}

// The weekly timer counts to the next Monday 00:00 UTC.
TEST_F(ExpeditionBoardTest, TheTimerCountsToTheNextMonday) {
    const int64_t monday = CEntityExpedition::kWeekOrigin + 2900 * CEntityExpedition::kWeekLength;
    struct SCase {
        int64_t time;
        int64_t left;
    };
    const SCase cases[] = {{monday + 1, 604799},
                           {monday, 604800},
                           {monday - 1, 1},
                           {monday + 3 * 86400 + 3600, 604800 - 3 * 86400 - 3600}};
    for (const SCase& c : cases) EXPECT_EQ(CSceneExpedition::SecondsToWeekEnd(c.time), c.left) << c.time;
    m_clock = monday + 1;
    Kernel()->SetServerTime(m_clock);
    ASSERT_NE(OpenBoard(), nullptr);
    EXPECT_EQ(Game().TextOf("lbl_timer"), Kernel()->FormatText("reset_expedition", FormatClock(604799)));
}

// The back key leaves for the empire; the board's reset empties the expedition.
TEST_F(ExpeditionBoardTest, BackLeavesForTheEmpireAndResetStartsAnew) {
    ASSERT_NE(Entity().OpenExpedition(kCity), nullptr);
    PassStart();
    ASSERT_NE(OpenBoard(), nullptr);
    ASSERT_TRUE(Game().Press("btn_reset"));
    EXPECT_EQ(State(kStart), CEntityExpedition::kOpen);
    EXPECT_EQ(State(kBuff), CEntityExpedition::kLocked);
    EXPECT_EQ(NodeImage(kBuff), "expedition_node_2_0.png");
    Kernel()->OnBackKey();
    ASSERT_TRUE(Game()->StepUntil([this] { return Game().IsOpen("SceneEmpireGame"); }, 600));
}

// An expedition stage from the board: the battle of the node's stage in the
// expedition's mode; its win passes the node, which a restart keeps, and the
// board comes back at the scroll it had.
TEST_F(ExpeditionBoardTest, AStageWonFromTheBoardPassesItsNodeAcrossARestart) {
    ASSERT_NE(Entity().OpenExpedition(kCity), nullptr);
    CSceneExpedition* board = OpenBoard();
    ASSERT_NE(board, nullptr);
    auto* scroll = dynamic_cast<CScrollViewer*>(Game()->Find("sclv_node"));
    ASSERT_NE(scroll, nullptr);
    CSceneExpedition::SetSavedScroll(-1.0f);
    Tap(Node(kStart));
    EXPECT_EQ(CSceneExpedition::GetSavedScroll(), scroll->GetScrollOffset().x);
    ASSERT_TRUE(Game()->StepUntil(
        [this] { return Controller() != nullptr && Controller()->GetBattle() != nullptr; }, 1200));
    EXPECT_EQ(Controller()->GetBattle()->GetDocumentPath(), "battle/battle3001.btlx");
    EXPECT_EQ(Controller()->GetBattle()->GetRefStageId(), 3001);
    EXPECT_EQ(Controller()->GetBattle()->GetGameMode(), 5);
    EXPECT_EQ(Entity().GetCurrentExpeditionId(), kCity);
    EXPECT_EQ(Entity().GetCurrentNodeId(), kStart);
    // The HUD's fight button ends the deployment and begins the expedition's battle.
    ASSERT_TRUE(Controller()->IsEmbattlePhase());
    ASSERT_TRUE(Game()->StepUntil(
        [this] { return Game().IsShown("btn_challenge") && !Controller()->IsInputBlocked(); }, 1200));
    // The HUD takes taps once it has come in.
    Game()->Wait(1.0f);
    ASSERT_TRUE(Game().Press("btn_challenge"));
    EXPECT_TRUE(Game()->StepUntil([this] { return !Controller()->IsEmbattlePhase(); }, 600));
    // The battle's end as the controller reports it: a win.
    Entity().UpdateFromBattle({}, true);
    pb::ExpeditionNodeArgs* node = Expedition().FindNode(kStart);
    ASSERT_NE(node, nullptr);
    // A won battle with offers waits for the choice; take the first.
    if (!node->finished()) {
        ASSERT_GT(node->listbuff_size(), 0);
        ASSERT_TRUE(Entity().ChooseOfferedBuff(kCity, kStart, node->listbuff(0)));
    }
    Kernel()->GetDataSystem()->SaveAll();
    Start();
    ASSERT_NE(Entity().GetExpedition(kCity), nullptr);
    EXPECT_EQ(State(kStart), CEntityExpedition::kPassed);
    EXPECT_EQ(State(kBuff), CEntityExpedition::kOpen);
    ASSERT_NE(OpenBoard(true), nullptr);
    EXPECT_NE(Node(kStart)->FindElement("img_finished"), nullptr);
    EXPECT_TRUE(Node(kStart)->FindElement("img_finished")->IsVisible());
}

// The buff choice: two picks with privilege 9 on a node that is not a buff
// node, else one; a new pick pushes out the oldest; confirming takes only
// the picked buffs and passes the node.
TEST_F(ExpeditionBoardTest, TheBuffChoiceKeepsTheNewestPicksAndPassesTheNode) {
    struct SPicks {
        bool privilege;
        int type;
        int picks;
    };
    const SPicks picks[] = {{false, 1, 1}, {false, 2, 1}, {true, 2, 1}, {true, 1, 2}, {true, 4, 2}};
    for (const SPicks& c : picks)
        EXPECT_EQ(CSceneExpeditionSelectBuff::PicksFor(c.privilege, c.type), c.picks) << c.privilege << " " << c.type;

    ASSERT_NE(Entity().OpenExpedition(kCity), nullptr);
    GetCurrentCorps(Kernel())->AddPrivilege(CSceneExpeditionSelectBuff::kTwoPicksPrivilege);
    ASSERT_TRUE(Entity().EnterNode(kCity, kStart));
    // A won start battle offers three buffs of its level.
    pb::ExpeditionNodeArgs* node = Expedition().FindNode(kStart);
    node->clear_listbuff();
    for (int buff : {1, 2, 3}) node->add_listbuff(buff);
    const SExpeditionSetting* row = GetDataTable<SExpeditionTable>(*Kernel()->GetDataSystem()).Map.at(kStart);
    CVarSet arguments;
    CVarSet::AddPointer(arguments, const_cast<SExpeditionSetting*>(row));
    auto* screen = dynamic_cast<CSceneExpeditionSelectBuff*>(Game()->Open(CSceneExpeditionSelectBuff::kName, arguments));
    ASSERT_NE(screen, nullptr);
    Game()->Wait(0.3f);
    EXPECT_EQ(screen->GetPicks(), 2);
    EXPECT_EQ(Game().TextOf("lbl_title"), Kernel()->FormatText("expedition_select_buff_title", 2));
    EXPECT_EQ(screen->GetSelected(), (std::deque<int>{0, 1}));
    screen->Select(2);
    EXPECT_EQ(screen->GetSelected(), (std::deque<int>{1, 2}));
    screen->Select(1);
    EXPECT_EQ(screen->GetSelected(), (std::deque<int>{1, 2})) << "a picked buff stays as it is";
    ASSERT_TRUE(Game().Press("btn_confirm"));
    EXPECT_TRUE(Expedition().FindNode(kStart)->finished());
    EXPECT_FALSE(Expedition().HasBuff(1));
    EXPECT_TRUE(Expedition().HasBuff(2));
    EXPECT_FALSE(Game().IsOpen(CSceneExpeditionSelectBuff::kName));
}

// One offered buff with two picks: it alone is picked and taken.
TEST_F(ExpeditionBoardTest, ASingleOfferIsTakenAloneWithTwoPicks) {
    ASSERT_NE(Entity().OpenExpedition(kCity), nullptr);
    GetCurrentCorps(Kernel())->AddPrivilege(CSceneExpeditionSelectBuff::kTwoPicksPrivilege);
    ASSERT_TRUE(Entity().EnterNode(kCity, kStart));
    pb::ExpeditionNodeArgs* node = Expedition().FindNode(kStart);
    node->clear_listbuff();
    node->add_listbuff(1);
    ASSERT_NE(OpenBoard(), nullptr);
    // The board offers the open choice again on entry.
    ASSERT_TRUE(Game()->StepUntil([this] { return Game().IsOpen(CSceneExpeditionSelectBuff::kName); }, 60));
    auto* screen =
        dynamic_cast<CSceneExpeditionSelectBuff*>(Game()->GetManager()->FindScene(CSceneExpeditionSelectBuff::kName));
    ASSERT_NE(screen, nullptr);
    Game()->Wait(0.3f);
    EXPECT_EQ(screen->GetSelected(), (std::deque<int>{0}));
    ASSERT_TRUE(Game().Press("btn_confirm"));
    EXPECT_TRUE(Expedition().HasBuff(1));
    EXPECT_EQ(Expedition().GetArgs().buff_size(), 1);
    EXPECT_EQ(State(kBuff), CEntityExpedition::kOpen) << "the board follows the passed node";
    EXPECT_EQ(NodeImage(kBuff), "expedition_node_2_1.png");
}

}  // namespace
