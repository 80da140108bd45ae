// The diplomacy, dominance and province dialogs reached from the battle HUD
// in the demo conquest, each change made through its battle command.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "SceneEvent.h"
#include "battle/diplomacy/CSceneDiplomacyBeRequest.h"
#include "battle/diplomacy/CSceneDiplomacyMain.h"
#include "battle/diplomacy/CSceneDominanceGrade.h"
#include "battle/diplomacy/CSceneDominanceJob.h"
#include "battle/diplomacy/CSceneProvinceBuff.h"
#include "battle_screens/BattleHudFixture.h"
#include "command/BattleDiplomacyCommands.h"
#include "command/BattleStateCommands.h"
#include "controller/EBattleEvent.h"
#include "model/faction/SBattleRelation.h"
#include "support/SkipOrFail.h"
#include "util/CVarSet.h"
#include "widgets/CRepeater.h"

namespace {

// Drives the dialogs by taps on their elements and then waits for the battle command each one
// pushes. StartConquest has to run first: it creates the harness, the HUD and both factions used
// by the helpers and tests.
class DiplomacyHudTest : public BattleHudFixture {
protected:
    // Both belong to the battle and are null until StartConquest has reached the player's first
    // turn.
    CBattleFactionInfo* player = nullptr;
    CBattleFactionInfo* computer = nullptr;

    // With a drawing device, for the screenshots of the dialogs.
    void StartConquest(bool device = false) {
        ASSERT_TRUE(SetScreenCreator(CSceneBattleGame::kName, [] {
            return std::unique_ptr<ICreator>(std::make_unique<CSceneCreator<CSceneBattleGame>>());
        }));
        m_harness = std::make_unique<CSceneHarness>(
            [](CEntityFactory& factory) { RegisterMapCreators(factory); }, device);
        if (device && !m_harness->HasDevice())
            MF_SKIP_OR_FAIL("no headless context: " << m_harness->GetDeviceError());
        CVarSet arguments;
        CVarSet::AddString(arguments, "battle/battle2.btlx");
        m_harness->Change(CSceneBattleGame::kName, arguments);
        ASSERT_TRUE(m_harness->StepUntil([this] { return FindHud() != nullptr; }, 600));
        m_hud = FindHud();
        ASSERT_NE(Controller(), nullptr);
        // Added before the wait for the start, so the observer also hears what the controller
        // announces while the battle is starting.
        Controller()->AddObserver(&m_commands);
        ASSERT_TRUE(m_harness->StepUntil([this] { return Controller()->IsStarted(); }, 600));
        // Dialog commands are the player's own, so the tests begin only when the turn is the
        // player's.
        ASSERT_TRUE(WaitPlayerTurn(2400));
        ASSERT_EQ(Battle()->GetGameMode(), 1);
        player = Battle()->GetPlayerFaction();
        computer = Battle()->GetFirstAIFaction();
        ASSERT_NE(computer, nullptr);
    }
    bool TopIs(const char* name) const {
        return m_harness->Top() != nullptr && m_harness->Top()->GetName() == name;
    }
    // A tap on the element of that name and tag under the list; false without one.
    bool TapNamed(const char* list, const char* name, int tag) {
        // Searches the tree depth first with an explicit stack. A list that does not exist puts a
        // null on the stack, which is skipped, so the result is false and not a crash.
        CElement* root = m_hud->FindElement(list);
        std::vector<CElement*> open = {root};
        CElement* found = nullptr;
        while (!open.empty() && found == nullptr) {
            CElement* element = open.back();
            open.pop_back();
            if (element == nullptr) continue;
            // Rows of a list share one element name and differ by tag, so both must match. Only
            // the element's own visibility is tested, not that of its parents.
            if (element->GetId() == name && element->GetTag() == tag && element->IsVisible()) found = element;
            for (const auto& child : element->GetChildren()) open.push_back(child.get());
        }
        if (found == nullptr) return false;
        // The tap goes to the centre of the bounds on screen: with x 100 and w 40 it lands at 120.
        const SGuiRect& bounds = found->GetScreenBounds();
        const float x = bounds.x + bounds.w * 0.5f;
        const float y = bounds.y + bounds.h * 0.5f;
        knTouchTracker& tracker = knTouchTracker::GetInstance();
        // The tracker hands out the touch that the kernel is given, so each kernel call wraps its
        // tracker call. Beginning and ending at the same point makes it a tap and not a drag, and
        // the step after it lets the scene react.
        Kernel()->OnTouchBegan(tracker.TouchBegan(x, y), x, y);
        Kernel()->OnTouchEnded(tracker.TouchEnded(x, y), x, y);
        m_harness->Step();
        return true;
    }
    // Picks the element by its row in the repeater, where TapNamed goes by tag. Any missing link,
    // be it the repeater, the item or the named child, gives false; visibility is not checked
    // here.
    bool ClickItem(const char* repeater, int index, const char* name) {
        auto* list = dynamic_cast<CRepeater*>(m_harness->Find(repeater));
        CElement* item = list != nullptr ? list->GetItem(index) : nullptr;
        CElement* element = item != nullptr ? item->FindElement(name) : nullptr;
        if (element == nullptr) return false;
        const SGuiRect& bounds = element->GetScreenBounds();
        const float x = bounds.x + bounds.w * 0.5f;
        const float y = bounds.y + bounds.h * 0.5f;
        knTouchTracker& tracker = knTouchTracker::GetInstance();
        Kernel()->OnTouchBegan(tracker.TouchBegan(x, y), x, y);
        Kernel()->OnTouchEnded(tracker.TouchEnded(x, y), x, y);
        m_harness->Step();
        return true;
    }
    // Frames until the command of the type has been pushed and the queue is empty again.
    bool RanCommand(int type) {
        return m_harness->StepUntil(
            [&] {
                const auto& log = CommandLog();
                return std::find(log.begin(), log.end(), type) != log.end() &&
                       Controller()->GetCurrentCommand() == nullptr && Controller()->GetPendingCount() == 0;
            },
            600);
    }
    // Needs a scene on top, since the top is used without a null check. The wait gives the closing
    // time to finish before the next tap.
    void CloseTop() {
        m_harness->GetManager()->CloseScene(m_harness->Top()->GetName());
        m_harness->Wait(0.3f);
    }
};

// The steps share one battle and build on each other: each must leave the battle scene reachable
// for the next, which is why dialogs are closed in between.
TEST_F(DiplomacyHudTest, EveryDialogOfTheConquestChangesTheBattleThroughItsCommand) {
    StartConquest(true);
    CBattleGameMap* map = m_hud->GetMap();
    ASSERT_NE(map, nullptr);

    // The panel on the computer faction, from its row of the report's diplomacy tab.
    ASSERT_TRUE(m_harness->Click("btn_switch_report_visible"));
    m_harness->Wait(0.3f);
    ASSERT_TRUE(TapNamed("rpt_report_tab", "btn_report_tab", 2));
    m_harness->Wait(0.2f);
    // The tag of a row in this list is the faction's ID, which selects the computer's row whatever
    // its position.
    ASSERT_TRUE(TapNamed("rpt_diplomacy_infos", "btn_report_diplomacy", computer->GetId()));
    m_harness->Wait(0.2f);
    ASSERT_TRUE(TopIs(CSceneDiplomacyMain::kName));
    EXPECT_EQ(dynamic_cast<CSceneDiplomacyMain*>(m_harness->Top())->GetSelectedFaction(), computer);
    // The camera went to the faction first; its buttons wait for it.
    ASSERT_TRUE(m_harness->StepUntil([this] { return !Controller()->IsInputBlocked(); }, 600));
    Shoot("diplomacy_panel");

    // A gift of coin.
    SBattleRelation& relation = *Battle()->GetRelation(player->GetId(), computer->GetId());
    const int favour = relation.Favor;
    ASSERT_TRUE(m_harness->Click("btn_diplomacy_func_6"));
    // The box opens with nothing chosen and its OK greyed; a chosen gift the
    // player can pay for lights it.
    ASSERT_NE(m_harness->Find("btn_send_gift"), nullptr);
    EXPECT_FALSE(m_harness->Find("btn_send_gift")->IsEnabled());
    ASSERT_TRUE(ClickItem("rpt_gift", 0, "btn_gift"));
    EXPECT_TRUE(m_harness->Find("btn_send_gift")->IsEnabled());
    Shoot("diplomacy_gift");
    ASSERT_TRUE(m_harness->Click("btn_send_gift"));
    ASSERT_TRUE(RanCommand(CBattleSendGiftCommand::kType));
    EXPECT_GT(relation.Favor, favour);

    // An offer of peace, signed for certain at a high favour.
    relation.Favor = 100;
    ASSERT_TRUE(m_harness->StepUntil([this] { return !Controller()->IsInputBlocked(); }, 600));
    // The favour was set directly on the relation, with no command to announce it, so the open
    // panel is told to read it again before the offer is clicked.
    dynamic_cast<CSceneDiplomacyMain*>(m_harness->Top())->Refresh();
    m_harness->Wait(0.5f);
    ASSERT_TRUE(m_harness->Click("btn_diplomacy_func_4"));
    ASSERT_TRUE(TopIs("SceneDiplomacyOperation"));
    Shoot("diplomacy_operation");
    ASSERT_TRUE(m_harness->Click("btn_ok"));
    ASSERT_TRUE(RanCommand(CBattleSignAgreementCommand::kType));
    EXPECT_EQ(relation.Agreement, 1);
    m_harness->Wait(0.3f);
    // The operation box has closed itself by now and the panel is on top again; its return button
    // leads back to the battle.
    ASSERT_TRUE(m_harness->Click("btn_return"));
    m_harness->Wait(0.3f);
    ASSERT_TRUE(TopIs(CSceneBattleGame::kName));

    // A demand of the computer, paid.
    SBattleRequirement* request = player->AddRequirement(computer->GetId());
    request->NeedCoin = 10;
    CVarSet demand;
    for (int value : {CSceneDiplomacyBeRequest::kKindExtort, computer->GetId(), 10, 0})
        CVarSet::AddInt(demand, value);
    ASSERT_NE(m_hud->OpenBattleDialog(CSceneDiplomacyBeRequest::kName, demand), nullptr);
    m_harness->Step();
    Shoot("diplomacy_request");
    ASSERT_TRUE(m_harness->Click("btn_ok"));
    ASSERT_TRUE(RanCommand(CBattleRespondAssistCommand::kType));
    EXPECT_TRUE(player->GetRequirements().empty());
    m_harness->Wait(0.3f);

    // A grade option.
    ASSERT_TRUE(m_harness->Click("btn_dominance_grade"));
    ASSERT_TRUE(TopIs(CSceneDominanceGrade::kName));
    ASSERT_TRUE(ClickItem("rpt_grade", 0, "btn_option"));
    ASSERT_TRUE(TopIs("SceneDominanceGradeOption"));
    ASSERT_TRUE(ClickItem("rpt_option", 0, "btn_option"));
    Shoot("dominance_grade_option");
    ASSERT_TRUE(m_harness->Click("btn_ok"));
    ASSERT_TRUE(RanCommand(CBattleChooseDominanceOptionCommand::kType));
    // Grades count from 1 and options from 0: the first row of the grade list is grade 1 and the
    // first row of its options is option 0.
    EXPECT_EQ(player->GetDominanceOption(1), 0);
    m_harness->Wait(0.3f);
    CloseTop();

    // A job given up.
    ASSERT_NE(player->AddGeneral(1001), nullptr);
    player->AddDominanceJob(1)->GeneralId = 1001;
    ASSERT_TRUE(m_harness->Click("btn_dominance_job"));
    ASSERT_TRUE(TopIs(CSceneDominanceJob::kName));
    Shoot("dominance_job");
    ASSERT_TRUE(ClickItem("rpt_job", 0, "btn_remove_general"));
    ASSERT_TRUE(RanCommand(CBattleCancelDominanceJobCommand::kType));
    EXPECT_TRUE(player->GetDominanceJobs().empty());
    // Giving up the job leaves the dialog open, so it is closed here to make the HUD's next button
    // reachable.
    CloseTop();

    // A province managed; the red point tells there is one to manage.
    CElement* point = m_harness->Find("btn_province_buff/img_red_point");
    ASSERT_NE(point, nullptr);
    EXPECT_TRUE(point->IsVisible());
    ASSERT_TRUE(m_harness->Click("btn_province_buff"));
    // Opening the dialog is already enough to put out the point, before any province is managed;
    // the last check makes sure it does not return after the dialog has closed.
    EXPECT_FALSE(point->IsVisible());
    ASSERT_TRUE(TopIs(CSceneProvinceBuff::kName));
    Shoot("province_buff");
    ASSERT_TRUE(ClickItem("rpt_province", 0, "btn_use"));
    ASSERT_TRUE(m_harness->Click("btn_ok"));
    ASSERT_TRUE(RanCommand(CBattleManageProvinceCommand::kType));
    // The first row of the list is province 4, which now has its entry among the managed ones.
    EXPECT_EQ(player->GetProvinceManagers().count(4), 1u);
    CloseTop();
    EXPECT_FALSE(point->IsVisible());
}

TEST_F(DiplomacyHudTest, UnderAutoPlayARequestOpensAtOnceAndThePlanAnswersIt) {
    StartConquest();
    // Set before the request opens, so that the dialog can be answered without a click.
    Kernel()->GetSettings().SetInt("DiplomacyPlan", 1);
    SBattleRequirement* request = player->AddRequirement(computer->GetId());
    // The same request is raised twice below, so auto-play is the only thing that differs between
    // the two outcomes.
    request->NewAgreement = 1;
    request->SendCoin = 40;
    // Without auto-play the request waits for the player.
    Controller()->NotifyObservers(BattleEvent::kDiplomacyRequest, request);
    m_harness->Step();
    EXPECT_TRUE(TopIs(CSceneBattleGame::kName));
    Controller()->SetAutoMode(true);
    Controller()->NotifyObservers(BattleEvent::kDiplomacyRequest, request);
    m_harness->Step();
    ASSERT_TRUE(TopIs(CSceneDiplomacyBeRequest::kName));
    // The battle stands still while the request is open, yet the answer must still get through as
    // a command.
    EXPECT_TRUE(Controller()->IsPaused());
    // The answer must come within 1.7 seconds and the dialog must be gone 0.3 seconds later, 2
    // seconds in all.
    m_harness->Wait(1.7f);
    const auto& log = CommandLog();
    EXPECT_NE(std::find(log.begin(), log.end(), CBattleRespondAssistCommand::kType), log.end());
    m_harness->Wait(0.3f);
    EXPECT_EQ(m_harness->GetManager()->FindScene(CSceneDiplomacyBeRequest::kName), nullptr);
}

TEST_F(DiplomacyHudTest, GoingToTheMasterOfAVassalReopensThePanelOnTheMaster) {
    StartConquest();
    // A third faction is made by hand and grouped under the computer's ID, which makes the
    // computer its master. The event then carries the vassal itself, so the panel opens on it and
    // not on the computer.
    CBattleFactionInfo* vassal = CBattleFactionInfo::Create(*Battle(), 3);
    vassal->SetCountryId(computer->GetCountryId());
    SetFactionGroup(*vassal, computer->GetId());
    RaiseSceneEvent("SceneEvent_GoToFaction", vassal);
    m_harness->Wait(0.2f);
    ASSERT_TRUE(TopIs(CSceneDiplomacyMain::kName));
    ASSERT_TRUE(m_harness->StepUntil([this] { return !Controller()->IsInputBlocked(); }, 600));
    m_harness->Wait(0.5f);
    ASSERT_TRUE(m_harness->Click("btn_diplomacy_func_13"));
    m_harness->Wait(0.5f);
    auto* panel = dynamic_cast<CSceneDiplomacyMain*>(m_harness->Top());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetSelectedFaction(), computer);
    // The panel must be reopened and not stacked: a second one over the vassal's would give a
    // count of 2.
    const std::vector<std::string> stack = m_harness->Stack();
    EXPECT_EQ(std::count(stack.begin(), stack.end(), CSceneDiplomacyMain::kName), 1);
}

}  // namespace
