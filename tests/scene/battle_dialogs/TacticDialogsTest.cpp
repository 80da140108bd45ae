// The tactic cards and the aid legion dialog over the demo battle.
#include <gtest/gtest.h>

#include <string>

#include "battle/BattleDialogTools.h"
#include "battle/dialogs/CSceneSupport.h"
#include "battle/dialogs/CSceneTactic.h"
#include "command/BattleLegionCommands.h"
#include "command/BattleStateCommands.h"
#include "controller/EBattleEvent.h"
#include "data/TroopTables.h"
#include "scene/battle_dialogs/BattleDialogFixture.h"
#include "widgets/CRepeaterItem.h"

namespace {

// Checks the tactic cards and the aid legion scene over the demo battle. Player or area state is
// set before a scene opens, a button queues a command, and the command is run before its effect is
// read. The card tests take their tactic and its cost from the list CSceneTactic gives for the
// player, so they hold for whatever costs the demo tables carry.
class TacticDialogTest : public BattleDialogTest {
protected:
    // Searches by tag, not position; a missing repeater or an unknown tactic gives null, which
    // callers assert on.
    CRepeaterItem* Card(int tacticId) const {
        CRepeater* cards = Repeater("rpt_card");
        for (int i = 0; cards != nullptr && i < cards->GetItemCount(); ++i) {
            if (cards->GetItem(i)->GetTag() == tacticId) return cards->GetItem(i);
        }
        return nullptr;
    }
};

TEST_F(TacticDialogTest, TheCostColourAndTheUseButtonFollowTheMana) {
    const std::vector<CSceneTactic::SEntry> list = CSceneTactic::GetTacticList(kernel, player);
    ASSERT_FALSE(list.empty());
    const CSceneTactic::SEntry& first = list.front();
    // A blocked tactic keeps its button disabled whatever the mana, which would spoil the second
    // row.
    ASSERT_FALSE(first.blocked);
    // The rows sit on both sides of the limit: for a cost of 30 they are 29, one short, and 30,
    // which must already be enough.
    const struct {
        int mana;
        uint32_t colour;
        bool enabled;
    } cases[] = {
        {first.cost - 1, 0xff041ba9u, false},
        {first.cost, 0xff078c0du, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.mana);
        // Set before opening, so each row checks a newly opened scene.
        player->SetMana(row.mana);
        ASSERT_NE(harness->Open(CSceneTactic::kName), nullptr);
        CRepeaterItem* card = Card(first.tactic->Id);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->FindElement("lbl_card_cost")->GetColor(), row.colour);
        EXPECT_EQ(card->FindElement("btn_use")->IsEnabled(), row.enabled);
        // Enabled and visible are separate states: the button stays hidden until its card is
        // chosen, even when the mana suffices.
        EXPECT_FALSE(card->FindElement("btn_use")->IsVisible());
        harness->GetManager()->CloseScene(CSceneTactic::kName);
        harness->Step();
    }
}

// The tactic button: a card chosen, "btn_use" queues the tactic, the mana is
// paid and the bar slides from the old to the new mana in 0.3 s.
TEST_F(TacticDialogTest, UsingATacticPaysTheManaAndSlidesTheBar) {
    const std::vector<CSceneTactic::SEntry> list = CSceneTactic::GetTacticList(kernel, player);
    ASSERT_FALSE(list.empty());
    const int id = list.front().tactic->Id;
    const int cost = list.front().cost;
    const int maximum = player->GetProps().MaxMana;
    // A maximum above the cost keeps the remaining mana, and so the target width below, greater
    // than zero.
    ASSERT_GT(maximum, cost);
    player->SetMana(maximum);
    auto* dialog = dynamic_cast<CSceneTactic*>(harness->Open(CSceneTactic::kName));
    ASSERT_NE(dialog, nullptr);
    CRepeaterItem* card = Card(id);
    ASSERT_NE(card, nullptr);
    harness->Top()->DispatchGuiEvent(2, card->FindElement("btn_card"), 0);
    EXPECT_EQ(dialog->GetSelectedTacticId(), id);
    // Looked up again after the event, so the test does not depend on the repeater keeping its
    // items through a selection.
    card = Card(id);
    ASSERT_TRUE(card->FindElement("btn_use")->IsVisible());
    ASSERT_TRUE(card->FindElement("img_sel")->IsVisible());
    CElement* bar = Find("gbox_bar_info");
    CElement* mask = Find("gbox_bar_mask");
    const float full = bar->GetWidth();
    // Mana equals the maximum here, so the mask must span the whole bar before the slide.
    EXPECT_FLOAT_EQ(mask->GetWidth(), full);

    ASSERT_TRUE(harness->WatchBattle());
    harness->Top()->DispatchGuiEvent(2, card->FindElement("btn_use"), 0);
    EXPECT_EQ(harness->GetBattleEvents().Count(BattleEvent::kCommandPushed), 1);
    ASSERT_TRUE(RunCommands());
    EXPECT_EQ(player->GetMana(), maximum - cost);
    EXPECT_EQ(TextAt("lbl_bar_info"), std::to_string(maximum - cost) + "/" + std::to_string(maximum));
    EXPECT_EQ(harness->Top()->GetName(), CSceneTactic::kName);
    // With a maximum of 100, a cost of 30 and a bar 200 wide, the target is 200 * 70 / 100 = 140.
    const float target = full * static_cast<float>(maximum - cost) / static_cast<float>(maximum);
    // The label already gives the new mana while the mask is still wider than its target, which
    // shows that the bar slides and does not jump.
    EXPECT_GT(mask->GetWidth(), target);
    // The extra 0.05 s carries the wait past the end of the slide.
    harness->Wait(CSceneTactic::kBarSeconds + 0.05f);
    EXPECT_NEAR(mask->GetWidth(), target, 0.01f);
    // The tactic is running now: its card is blocked.
    card = Card(id);
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->FindElement("btn_use")->IsEnabled());
}

using SupportDialogTest = BattleDialogTest;

// The area bar's aid button: OK places the aid legion and closes.
TEST_F(SupportDialogTest, OkPlacesTheAidLegionAndCloses) {
    CBattleAreaInfo* area = Area(101);
    // Any legion standing on 101 is moved to 104, so the one found there at the end can only be
    // the aid legion.
    if (CBattleLegionInfo* legion = area->GetLegion()) legion->SetArea(Area(104));
    // The scene takes the troop from the player's properties, so this comes before opening; the
    // same id gives the name on the card and the troop checked at the end.
    player->GetProps().AidTroopId = 11301;
    ASSERT_NE(OpenWith(CSceneSupport::kName, area), nullptr);
    EXPECT_EQ(TextAt("gbox_troop_card/lbl_troop_name"), Local("troop_name_11301"));
    EXPECT_TRUE(harness->Find("gbox_troop_card")->IsVisible());
    ASSERT_TRUE(harness->WatchBattle());
    ASSERT_TRUE(harness->Click("btn_ok"));
    EXPECT_TRUE(WaitClosed(CSceneSupport::kName));
    ASSERT_EQ(harness->GetBattleEvents().Count(BattleEvent::kCommandPushed), 1);
    EXPECT_EQ(static_cast<const IBattleCommand*>(harness->GetBattleEvents().events.front().second)->GetType(),
              CBattleAcceptAidCommand::kType);
    ASSERT_TRUE(RunCommands());
    ASSERT_NE(area->GetLegion(), nullptr);
    EXPECT_TRUE(area->GetLegion()->HasTroop(11301));
}

// No aid troop to offer: the card is left out rather than shown as an empty frame.
TEST_F(SupportDialogTest, WithNoAidTroopTheCardIsLeftOut) {
    player->GetProps().AidTroopId = 0;
    ASSERT_NE(OpenWith(CSceneSupport::kName, Area(101)), nullptr);
    // The frame must exist, so the next check proves it hidden, not merely absent.
    ASSERT_NE(harness->Find("gbox_troop_card"), nullptr);
    EXPECT_FALSE(harness->Find("gbox_troop_card")->IsVisible());
}

}  // namespace
