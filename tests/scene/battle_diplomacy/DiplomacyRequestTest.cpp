// The offer, request, invitation and vassal-order dialogs on the demo
// conquest battle: their figures, their answers and the automatic answer.

#include <cmath>
#include <string>
#include <vector>

#include "battle/diplomacy/CSceneDiplomacyBeRequest.h"
#include "battle/diplomacy/CSceneDiplomacyInvite.h"
#include "battle/diplomacy/CSceneDiplomacyJoinBattle.h"
#include "battle/diplomacy/CSceneDiplomacyOperation.h"
#include "battle/diplomacy/CSceneDiplomacySlaveOrderAttackEnemy.h"
#include "command/BattleStateCommands.h"
#include "controller/EBattleEvent.h"
#include "scene/battle_diplomacy/DiplomacyFixture.h"
#include "widgets/CScrollViewer.h"

namespace {

// The value label in the cost row has this colour while the coin falls short and kBlack once it is
// covered. The tests compare the packed values exactly, so a change of shade in the dialog has to
// be repeated here.
constexpr uint32_t kRed = 0xff041ba9u;
constexpr uint32_t kBlack = 0xff000000u;

class DiplomacyRequestTest : public DiplomacyDialogTest {
protected:
    // The arguments have no names, so the order they are added in is the contract: function,
    // asking faction, asked faction. Factions go in as pointers here, whereas OpenRequest passes
    // the sender by its id.
    CSceneBase* OpenOperation(int function) {
        CVarSet arguments;
        CVarSet::AddInt(arguments, function);
        CVarSet::AddPointer(arguments, player);
        CVarSet::AddPointer(arguments, computer);
        return harness->Open(CSceneDiplomacyOperation::kName, arguments);
    }
    // Read by position as kind, sender id, coin, food. The war notice is opened without this
    // helper because it carries only the first two.
    CSceneBase* OpenRequest(int kind, int coin, int food) {
        CVarSet arguments;
        CVarSet::AddInt(arguments, kind);
        CVarSet::AddInt(arguments, computer->GetId());
        CVarSet::AddInt(arguments, coin);
        CVarSet::AddInt(arguments, food);
        return harness->Open(CSceneDiplomacyBeRequest::kName, arguments);
    }
    bool IsOpen(const char* name) const { return harness->GetManager()->FindScene(name) != nullptr; }
    // Counts one command type among all that were pushed, for tests where other commands may be
    // pushed as well.
    int Count(int type) const {
        int count = 0;
        for (int pushed : Pushed()) count += pushed == type ? 1 : 0;
        return count;
    }
    // A third faction at war with the player, holding no ground.
    CBattleFactionInfo* AddEnemy(int id) {
        // The id must be new to the battle; the tests use 3 and up. The id doubles as the group,
        // so enemies with different ids are never in one group. Only the relation with the player
        // is set, and a test that needs one with the computer sets it itself.
        CBattleFactionInfo* enemy = CBattleFactionInfo::Create(*battle, id);
        enemy->SetCountryId(computer->GetCountryId());
        SetFactionGroup(*enemy, id);
        battle->GetRelation(player->GetId(), id)->Agreement = 0;
        return enemy;
    }
};

// Walks two points of the favour scale: -100 gives chance 0 and a disabled OK, 0 gives chance 100
// and an enabled one.
TEST_F(DiplomacyRequestTest, APeaceOfferFromTheBottomOfTheScaleCannotSucceed) {
    struct SCase {
        int favour;
        int chance;
    };
    for (const SCase c : {SCase{-100, 0}, SCase{0, 100}}) {
        SCOPED_TRACE(c.favour);
        Relation().Agreement = 0;
        Relation().Favor = c.favour;
        auto* dialog =
            dynamic_cast<CSceneDiplomacyOperation*>(OpenOperation(CSceneDiplomacyOperation::kSignPeace));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetChance(), c.chance);
        EXPECT_EQ(harness->Find("btn_ok")->IsEnabled(), c.chance > 0);
        // The dialog is closed and one step run before the next round, so that each favour is read
        // by a newly opened dialog.
        harness->GetManager()->CloseScene(CSceneDiplomacyOperation::kName);
        harness->Step();
    }
}

TEST_F(DiplomacyRequestTest, OkOfAnOfferPushesTheSigningAndCloses) {
    Relation().Favor = 0;
    ASSERT_NE(OpenOperation(CSceneDiplomacyOperation::kSignPeace), nullptr);
    ASSERT_TRUE(harness->Click("btn_ok"));
    EXPECT_EQ(Pushed(), std::vector<int>{CBattleSignAgreementCommand::kType});
    harness->Wait(0.3f);
    EXPECT_FALSE(IsOpen(CSceneDiplomacyOperation::kName));
}

TEST_F(DiplomacyRequestTest, ACallToSurrenderCostsTwiceTheBaseCoinAndNoFood) {
    auto* dialog = dynamic_cast<CSceneDiplomacyOperation*>(OpenOperation(CSceneDiplomacyOperation::kExhort));
    ASSERT_NE(dialog, nullptr);
    // The cast cuts the fraction before the doubling. With an income of 101 the base is 260.6, cut
    // to 260, and the cost is 520; doubling first would give 521.
    const int base = static_cast<int>(0.6f * static_cast<float>(player->GetIncomeCoin(true)) + 200.0f);
    EXPECT_EQ(dialog->GetCoin(), 2 * base);
    EXPECT_EQ(Text("lbl_coin"), std::to_string(2 * base));
    EXPECT_TRUE(Shown("gbox_cost_coin"));
    EXPECT_FALSE(Shown("gbox_cost_food"));
}

TEST_F(DiplomacyRequestTest, AnExtortionTheCoinDoesNotCoverWaitsForAnExchange) {
    // One coin less than the 300 demanded, the nearest amount that still falls short.
    player->SetCoin(299);
    ASSERT_NE(OpenRequest(CSceneDiplomacyBeRequest::kKindExtort, 300, 0), nullptr);
    EXPECT_TRUE(controller->IsPaused());
    EXPECT_EQ(ItemChild("rpt_res", 0, "lbl_value")->GetColor(), kRed);
    EXPECT_FALSE(harness->Find("btn_ok")->IsEnabled());
    // Click returns true for the disabled button too, so its result says nothing about an effect.
    // The empty command list is the real check.
    ASSERT_TRUE(harness->Click("btn_ok"));
    EXPECT_TRUE(Pushed().empty());

    ASSERT_TRUE(harness->Click("btn_exchange_res"));
    ASSERT_TRUE(IsOpen("SceneExchangeRes"));
    // The coin is set directly instead of trading in the exchange scene. What is tested is that
    // the request dialog reads the coin again once that scene has closed, without being reopened.
    player->SetCoin(300);
    harness->GetManager()->CloseScene("SceneExchangeRes");
    harness->Wait(0.3f);
    EXPECT_EQ(ItemChild("rpt_res", 0, "lbl_value")->GetColor(), kBlack);
    EXPECT_TRUE(harness->Find("btn_ok")->IsEnabled());
    ASSERT_TRUE(harness->Click("btn_ok"));
    EXPECT_EQ(Pushed(), std::vector<int>{CBattleRespondAssistCommand::kType});
    harness->Wait(0.3f);
    EXPECT_FALSE(IsOpen(CSceneDiplomacyBeRequest::kName));
    EXPECT_FALSE(controller->IsPaused());
}

// The waits fence in the delay: nothing is answered after 1.4 seconds, one answer is there after
// 1.65, and two more seconds add no second one.
TEST_F(DiplomacyRequestTest, UnderAutoPlayThePlanRefusesAPeaceOfferOnceAfterTheDelay) {
    // The pending request is entered in the player's list before the dialog opens, as the dialog
    // itself gets only ids and amounts.
    player->AddRequirement(computer->GetId())->NewAgreement = 1;
    controller->SetAutoMode(true);
    ASSERT_TRUE(controller->IsAutoMode());
    kernel->GetSettings().SetInt("DiplomacyPlan", 2);
    ASSERT_NE(OpenRequest(4, 100, 0), nullptr);
    EXPECT_TRUE(controller->IsPaused());
    harness->Wait(1.4f);
    EXPECT_EQ(Count(CBattleRespondAssistCommand::kType), 0);
    EXPECT_TRUE(IsOpen(CSceneDiplomacyBeRequest::kName));
    harness->Wait(0.25f);
    EXPECT_EQ(Count(CBattleRespondAssistCommand::kType), 1);
    harness->Wait(2.0f);
    EXPECT_EQ(Count(CBattleRespondAssistCommand::kType), 1);
    EXPECT_FALSE(IsOpen(CSceneDiplomacyBeRequest::kName));
    EXPECT_FALSE(controller->IsPaused());
}

TEST_F(DiplomacyRequestTest, WithoutAPlanNothingAnswersAndTheBackKeyLeavesAnOfferOpen) {
    controller->SetAutoMode(true);
    kernel->GetSettings().SetInt("DiplomacyPlan", 0);
    CSceneBase* dialog = OpenRequest(4, 100, 0);
    ASSERT_NE(dialog, nullptr);
    harness->Wait(2.0f);
    EXPECT_TRUE(Pushed().empty());
    dialog->OnBack(kernel);
    harness->Step();
    EXPECT_TRUE(IsOpen(CSceneDiplomacyBeRequest::kName));
}

TEST_F(DiplomacyRequestTest, AWarNoticeClosesByItselfOnlyUnderAutoPlay) {
    CVarSet arguments;
    CVarSet::AddInt(arguments, CSceneDiplomacyBeRequest::kKindDeclareWar);
    CVarSet::AddInt(arguments, computer->GetId());
    ASSERT_NE(harness->Open(CSceneDiplomacyBeRequest::kName, arguments), nullptr);
    harness->Wait(2.0f);
    EXPECT_TRUE(IsOpen(CSceneDiplomacyBeRequest::kName));
    // Auto mode is switched on while the notice is already open, so the dialog has to follow the
    // mode as it runs and not just read it on opening.
    controller->SetAutoMode(true);
    harness->Wait(1.6f);
    EXPECT_FALSE(IsOpen(CSceneDiplomacyBeRequest::kName));
    EXPECT_TRUE(Pushed().empty());
}

TEST_F(DiplomacyRequestTest, AJoinBattleAnswerRunsAtOnceAndTellsTheRequestList) {
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept);
        // Each round gets an enemy of its own, 3 and then 4, so the war declared in the accepted
        // round cannot affect the refused one.
        CBattleFactionInfo* enemy = AddEnemy(accept ? 3 : 4);
        battle->GetRelation(computer->GetId(), enemy->GetId())->Agreement = 0;
        battle->GetRelation(player->GetId(), enemy->GetId())->Agreement = 1;
        Relation().Agreement = 1;
        SBattleRequirement* request = player->AddRequirement(computer->GetId());
        request->AimFactionId = enemy->GetId();
        // The same 50 coins are passed to the dialog below. The list entry and the dialog
        // arguments must agree in target and amount.
        request->SendCoin = 50;
        CVarSet arguments;
        for (int value : {computer->GetId(), enemy->GetId(), 50, 0}) CVarSet::AddInt(arguments, value);
        ASSERT_NE(harness->Open(CSceneDiplomacyJoinBattle::kName, arguments), nullptr);
        EXPECT_TRUE(controller->IsPaused());
        EXPECT_TRUE(Shown("gbox_res"));
        // Events, coin and declarations are noted before the click and compared as differences, so
        // whatever an earlier round left behind does not count.
        const int before = harness->GetBattleEvents().Count(BattleEvent::kDiplomacyChanged);
        const int coin = player->GetCoin();
        const int wars = Count(CBattleDeclareWarCommand::kType);
        ASSERT_TRUE(harness->Click(accept ? "btn_ok" : "btn_cancel"));
        // Run at once, not queued; an accepted call queues the declaration of war.
        EXPECT_TRUE(player->GetRequirements().empty());
        EXPECT_EQ(Count(CBattleRespondAssistCommand::kType), 0);
        EXPECT_EQ(Count(CBattleDeclareWarCommand::kType) - wars, accept ? 1 : 0);
        EXPECT_EQ(player->GetCoin(), accept ? coin + 50 : coin);
        EXPECT_GT(harness->GetBattleEvents().Count(BattleEvent::kDiplomacyChanged), before);
        harness->Wait(0.3f);
        EXPECT_FALSE(IsOpen(CSceneDiplomacyJoinBattle::kName));
        EXPECT_FALSE(controller->IsPaused());
        // The queued declaration takes effect only here. The relation was set to 1 above, so a 0
        // afterwards can come only from the command.
        RunCommands();
        if (accept) {
            EXPECT_EQ(battle->GetRelation(player->GetId(), enemy->GetId())->Agreement, 0);
        }
    }
}

TEST_F(DiplomacyRequestTest, AnAttackOrderOpensOnTheEnemyTheVassalAlreadyAttacks) {
    MakeVassal(*computer, *player);
    // Ids 3 to 16 make 14 rows in id order, so the row is the id minus 3: the target 9 is row 6
    // and enemy 10 is row 7.
    for (int id = 3; id <= 16; ++id) AddEnemy(id);
    computer->SetSlaveOrder(2);
    computer->SetSlaveTargetFactionId(9);
    auto* dialog = dynamic_cast<CSceneDiplomacySlaveOrderAttackEnemy*>(
        OpenWith(CSceneDiplomacySlaveOrderAttackEnemy::kName, computer));
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->GetTarget(), nullptr);
    EXPECT_EQ(dialog->GetTarget()->GetId(), 9);
    EXPECT_TRUE(ItemChild("rpt_attack_country", 6, "img_sel")->IsVisible());
    EXPECT_FALSE(ItemChild("rpt_attack_country", 0, "img_sel")->IsVisible());
    auto* scroll = dynamic_cast<CScrollViewer*>(harness->Find("sclv_item"));
    ASSERT_NE(scroll, nullptr);
    // Its row at the top: scrolled by six rows.
    EXPECT_FLOAT_EQ(std::fabs(scroll->GetScrollOffset().y), 6 * 48.0f);

    // Another enemy, confirmed through box 32.
    ASSERT_TRUE(ClickElement(ItemChild("rpt_attack_country", 7, "btn_attack_country")));
    EXPECT_EQ(dialog->GetTarget()->GetId(), 10);
    ASSERT_TRUE(harness->Click("btn_ok"));
    ASSERT_FALSE(harness->GetBoxes().empty());
    EXPECT_EQ(harness->GetBoxes().back().id, CSceneDiplomacySlaveOrderAttackEnemy::kBoxConfirm);
    // The same name now reaches the button of the confirmation box. The first click only opened
    // that box, and a single order is pushed in all.
    ASSERT_TRUE(harness->Click("btn_ok"));
    EXPECT_EQ(Pushed(), std::vector<int>{CBattleIssueOrderCommand::kType});
    RunCommands();
    EXPECT_EQ(computer->GetSlaveTargetFactionId(), 10);
}

TEST_F(DiplomacyRequestTest, AnInvitationShowsItsChanceAtMostAHundredPerCent) {
    SetString("invite_join_battle_desc3", "Chance %s");
    CBattleFactionInfo* enemy = AddEnemy(3);
    Relation().Agreement = 3;
    battle->GetRelation(computer->GetId(), enemy->GetId())->Agreement = 1;
    player->SetCoin(50000);
    auto* dialog = dynamic_cast<CSceneDiplomacyInvite*>(OpenWith(CSceneDiplomacyInvite::kName, computer));
    ASSERT_NE(dialog, nullptr);
    // The dialog can open without a target, which would leave the loop below nothing to compare,
    // so the test fails here with a reason.
    if (dialog->GetTarget() == nullptr) GTEST_FAIL() << "the demo gives no target to invite against";
    for (int option : {0, 1, 2}) {
        ASSERT_TRUE(ClickElement(ItemChild("rpt_invite_cost", option, "btn_invite_cost")));
        // This command is built only to ask for its chance and is never pushed, so the single push
        // expected at the end is the dialog's own. A chance of 130 would have to read as "Chance
        // 100%".
        const int chance = CBattleUniteAllianceCommand(*controller, computer, enemy, option).GetChance();
        EXPECT_EQ(Text("lbl_success_desc"), "Chance " + std::to_string(std::min(chance, 100)) + "%")
            << option;
        EXPECT_TRUE(ItemChild("rpt_invite_cost", option, "img_sel")->IsVisible());
    }
    ASSERT_TRUE(harness->Click("btn_ok"));
    EXPECT_EQ(Pushed(), std::vector<int>{CBattleUniteAllianceCommand::kType});
}

}  // namespace
