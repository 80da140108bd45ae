// The dialogs of the three conquest roles over the demo conquest: military
// merit (role 3), popular support (role 2) and arrogance (role 1).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/dialogs/CSceneBattleArrogance.h"
#include "battle/dialogs/CSceneBattleMilitaryMerit.h"
#include "battle/dialogs/CSceneBattlePopularSupport.h"
#include "scene/battle_dialogs/BattleDialogFixture.h"
#include "widgets/CImage.h"
#include "widgets/CRepeaterItem.h"
#include "widgets/CSkeletonAnimation.h"

namespace {

// Opens the dialogs of the three conquest roles and checks how the player's feat points, which
// each dialog shows under its own name, decide what can be bought or which level is reached. Every
// role has a fixture whose Role() picks it. The points are set before a dialog opens. Purchases go
// through the rows' buttons, after which the tests read the points left and the same rows again.
// Kept item pointers show whether a list was refreshed in place or rebuilt.
bool Lit(const CElement* row) {
    const auto* light =
        row != nullptr ? dynamic_cast<const CSkeletonAnimation*>(row->FindElement("skel_light")) : nullptr;
    // A missing row, or a row without the light, counts as unlit, so a false result does not show
    // that the row exists.
    return light != nullptr && light->IsVisible();
}

// Asks for a button that can really be used, both shown and enabled. False therefore covers a
// hidden button, a disabled one and a missing row alike; where the difference matters, the tests
// ask the element itself.
bool ButtonEnabled(const CElement* row, const char* name) {
    const CElement* button = row != nullptr ? row->FindElement(name) : nullptr;
    return button != nullptr && button->IsEnabled() && button->IsVisible();
}

// ---- Military merit ----

class MilitaryMeritTest : public ConquestDialogTest {
protected:
    int Role() const override { return 3; }
    CSceneBattleMilitaryMerit* merit = nullptr;

    // The points are set first so that the dialog opens with them. The assertion ends only this
    // helper, which is why the tests wrap the call in ASSERT_NO_FATAL_FAILURE before they use the
    // dialog.
    void Open(int feat) {
        player->SetFeat(feat);
        merit = dynamic_cast<CSceneBattleMilitaryMerit*>(harness->Open(CSceneBattleMilitaryMerit::kName));
        ASSERT_NE(merit, nullptr);
    }
    // The button's name depends on the list: "rpt_tab" holds "btn_tab" and the other list
    // "btn_sub_tab". Comparing with a std::string compares the text and not the two pointers. Null
    // when no item has the tag.
    CElement* TabButton(const char* repeater, int tag) const {
        CRepeaterItem* item = ItemTagged(Repeater(repeater), tag);
        return item != nullptr
                   ? item->FindElement(repeater == std::string("rpt_tab") ? "btn_tab" : "btn_sub_tab")
                   : nullptr;
    }
    // Sends the event to the button of the tagged item, since the tabs of one list share the
    // button's name.
    void ClickTab(const char* repeater, int tag) {
        CElement* button = TabButton(repeater, tag);
        ASSERT_NE(button, nullptr);
        harness->Top()->DispatchGuiEvent(2, button, 0);
    }
};

TEST_F(MilitaryMeritTest, EachSubTabListsItsOffersAndTheBuffsAboveTheTradeLevelComeLast) {
    ASSERT_NO_FATAL_FAILURE(Open(35));
    EXPECT_FALSE(controller->IsPaused());
    EXPECT_TRUE(Visible("gbox_mission"));
    EXPECT_FALSE(Visible("gbox_exchange"));
    ClickTab("rpt_tab", 1);
    EXPECT_TRUE(Visible("gbox_exchange"));
    EXPECT_EQ(TextAt("lbl_military_merit"), "Military merit: 35");
    // The offers are given in the order they must appear in, so each case checks the sorting as
    // well as the contents.
    const struct {
        int subTab;
        const char* group;
        const char* rows;
        std::vector<int> offers;
    } cases[] = {
        {0, "gbox_exchange_troop", "rpt_exchange_troop", {911}},
        {1, "gbox_exchange_res", "rpt_exchange_res", {912}},
        // 914 needs trade level 5 and stands first in the table.
        {2, "gbox_exchange_buff", "rpt_exchange_buff", {913, 914}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.subTab);
        // Sub tab 0 is already selected when the exchange opens, so the first case checks what is
        // shown without a click of its own.
        if (row.subTab != merit->GetSubTab()) ClickTab("rpt_sub_tab", row.subTab);
        EXPECT_TRUE(Visible(row.group));
        EXPECT_EQ(Tags(Repeater(row.rows)), row.offers);
    }
    // Costs against 35 merit: 30 and 20 are covered, 40 is not, 10 is.
    ClickTab("rpt_sub_tab", 0);
    CRepeaterItem* troop = ItemTagged(Repeater("rpt_exchange_troop"), 911);
    ASSERT_NE(troop, nullptr);
    EXPECT_EQ(TextOf(troop->FindElement("lbl_cost")), "30");
    EXPECT_EQ(TextOf(troop->FindElement("lbl_has_count")), "Held: 0");
    EXPECT_EQ(TextOf(troop->FindElement("lbl_troop_name")), Local("troop_name_11101"));
    EXPECT_TRUE(ButtonEnabled(troop, "btn_exchange"));
    ClickTab("rpt_sub_tab", 1);
    CRepeaterItem* coin = ItemTagged(Repeater("rpt_exchange_res"), 912);
    EXPECT_EQ(TextOf(coin->FindElement("lbl_count")), "150");
    ClickTab("rpt_sub_tab", 2);
    CRepeater* buffs = Repeater("rpt_exchange_buff");
    // Offer 913 costs 40, more than the 35 held.
    EXPECT_FALSE(ButtonEnabled(ItemTagged(buffs, 913), "btn_exchange"));
    // The button follows the merit alone: 10 of 35 is covered, so it is enabled although the trade
    // level is too low. The level is judged when the exchange is made.
    EXPECT_TRUE(ButtonEnabled(ItemTagged(buffs, 914), "btn_exchange"));
    EXPECT_EQ(TextOf(ItemTagged(buffs, 913)->FindElement("lbl_buff_str")), Local("trade_item_desc_913"));
}

TEST_F(MilitaryMeritTest, TheSelectedTabOrSubTabClickedRebuildsNothing) {
    ASSERT_NO_FATAL_FAILURE(Open(100));
    ClickTab("rpt_tab", 1);
    // The address of the first item stands for the whole list. If the clicks below rebuilt it, a
    // different item would be expected in its place.
    const CRepeaterItem* first = Repeater("rpt_exchange_troop")->GetItem(0);
    ClickTab("rpt_tab", 1);
    ClickTab("rpt_sub_tab", 0);
    EXPECT_EQ(Repeater("rpt_exchange_troop")->GetItem(0), first);
    EXPECT_EQ(merit->GetTab(), 1);
    EXPECT_EQ(merit->GetSubTab(), 0);
}

TEST_F(MilitaryMeritTest, AnExchangeRefreshesTheRowsInPlaceAndLightsOnlyTheBoughtOne) {
    ASSERT_NO_FATAL_FAILURE(Open(100));
    ClickTab("rpt_tab", 1);
    CRepeaterItem* troop = ItemTagged(Repeater("rpt_exchange_troop"), 911);
    ASSERT_NE(troop, nullptr);
    Click(troop, "btn_exchange");
    // 100 less the price of 30.
    EXPECT_EQ(player->GetFeat(), 70);
    // The row is still the same object after the purchase, so the pointer may go on being used for
    // the count and the light.
    EXPECT_EQ(ItemTagged(Repeater("rpt_exchange_troop"), 911), troop);
    EXPECT_EQ(TextOf(troop->FindElement("lbl_has_count")), "Held: 1");
    EXPECT_TRUE(Lit(troop));
    EXPECT_EQ(TextAt("lbl_military_merit"), "Military merit: 70");

    ClickTab("rpt_sub_tab", 2);
    CRepeater* buffs = Repeater("rpt_exchange_buff");
    CRepeaterItem* market = ItemTagged(buffs, 913);
    Click(market, "btn_exchange");
    // 70 less the price of 40.
    EXPECT_EQ(player->GetFeat(), 30);
    EXPECT_TRUE(Lit(market));
    EXPECT_FALSE(Lit(ItemTagged(buffs, 914)));
    // The income rise runs for its rounds: no second purchase meanwhile.
    EXPECT_FALSE(market->FindElement("btn_exchange")->IsVisible());
    EXPECT_EQ(TextOf(market->FindElement("lbl_left_round")), "3 rounds left");
    // The offer beside it costs 10 of the 30 left, so the purchase has not blocked the whole list.
    EXPECT_TRUE(ButtonEnabled(ItemTagged(buffs, 914), "btn_exchange"));
}

TEST_F(MilitaryMeritTest, AnExchangeTheCommandRefusesChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(Open(100));
    ClickTab("rpt_tab", 1);
    ClickTab("rpt_sub_tab", 2);
    // The price of 10 is well within 100 merit, so a refusal here cannot come from the cost.
    CRepeaterItem* stipend = ItemTagged(Repeater("rpt_exchange_buff"), 914);
    ASSERT_NE(stipend, nullptr);
    Click(stipend, "btn_exchange");  // trade level 5 needed
    EXPECT_EQ(player->GetFeat(), 100);
    EXPECT_FALSE(Lit(stipend));
}

// ---- Popular support ----

class PopularSupportTest : public ConquestDialogTest {
protected:
    int Role() const override { return 2; }
    CSceneBattlePopularSupport* support = nullptr;

    // Opens the dialog and goes on to tab 1, the one with the policies, because the tests that
    // follow read the policy chains. The last assertion makes sure that the switch took place.
    void Open(int points) {
        player->SetFeat(points);
        support = dynamic_cast<CSceneBattlePopularSupport*>(harness->Open(CSceneBattlePopularSupport::kName));
        ASSERT_NE(support, nullptr);
        CRepeaterItem* tab = ItemTagged(Repeater("rpt_tab"), 1);
        ASSERT_NE(tab, nullptr);
        harness->Top()->DispatchGuiEvent(2, tab->FindElement("btn_tab"), 0);
        ASSERT_EQ(support->GetTab(), 1);
    }
    // The policy rows of each chain, by id.
    std::vector<std::vector<int>> Chains() const {
        // The lists are nested: every item of the outer list holds an "rpt_policy" of its own. The
        // result keeps the order of the chains and of the rows in them, so comparing it checks
        // both.
        std::vector<std::vector<int>> chains;
        CRepeater* groups = Repeater("rpt_policy_group");
        for (int i = 0; groups != nullptr && i < groups->GetItemCount(); ++i)
            chains.push_back(Tags(dynamic_cast<CRepeater*>(groups->GetItem(i)->FindElement("rpt_policy"))));
        return chains;
    }
    // Looks through all chains for the id, so a caller need not know which chain the policy is in.
    // Null when none has it.
    CRepeaterItem* Policy(int id) const {
        CRepeater* groups = Repeater("rpt_policy_group");
        for (int i = 0; groups != nullptr && i < groups->GetItemCount(); ++i) {
            auto* chain = dynamic_cast<CRepeater*>(groups->GetItem(i)->FindElement("rpt_policy"));
            if (CRepeaterItem* row = ItemTagged(chain, id)) return row;
        }
        return nullptr;
    }
    CElement* OpenTip() {
        CElement* button = Find("btn_tips");
        // EXPECT is used because an ASSERT returns without a value and would not compile in a
        // function that returns a pointer.
        EXPECT_NE(button, nullptr);
        harness->Top()->DispatchGuiEvent(2, button, 0);
        // One step lets the tip come up before the top scene is read. Any other scene on top gives
        // null, which the tests assert on.
        harness->Step(1);
        CSceneBase* top = harness->Top();
        return top != nullptr && top->GetName() == "SceneTip" ? top->GetForm() : nullptr;
    }
};

TEST_F(PopularSupportTest, WithNothingBoughtFollowUpsAreMaskedAndRootsWaitForTheirCost) {
    ASSERT_NO_FATAL_FAILURE(Open(35));
    EXPECT_FALSE(controller->IsPaused());
    EXPECT_EQ(Chains(), (std::vector<std::vector<int>>{{921, 922}, {923}}));
    EXPECT_EQ(TextAt("lbl_popular_support"), "Popular support: 35");
    // Masked and disabled are two separate states: a follow-up whose predecessor is missing is
    // masked, while a root that is too expensive is merely disabled.
    const struct {
        int policy;
        bool enabled;
        bool masked;
    } cases[] = {
        {921, true, false},   // root, 30 <= 35
        {922, false, true},   // follows 921, not bought
        {923, false, false},  // root, 100 > 35
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.policy);
        CRepeaterItem* item = Policy(row.policy);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->FindElement("btn_policy")->IsEnabled(), row.enabled);
        EXPECT_EQ(item->FindElement("img_mask")->IsVisible(), row.masked);
        EXPECT_FALSE(item->FindElement("img_ok")->IsVisible());
        EXPECT_EQ(TextOf(item->FindElement("lbl_policy_title")),
                  Local("policy_title_" + std::to_string(row.policy)));
    }
}

TEST_F(PopularSupportTest, ABoughtPolicyIsMarkedAndLitOnceAndItsFollowUpOpens) {
    ASSERT_NO_FATAL_FAILURE(Open(75));
    CRepeaterItem* granaries = Policy(921);
    ASSERT_NE(granaries, nullptr);
    Click(granaries, "btn_policy");
    // 75 less the price of 30. The 45 left cover policy 922 at 40 but not policy 923 at 100, which
    // the last two checks rely on.
    EXPECT_EQ(player->GetFeat(), 45);
    EXPECT_EQ(Policy(921), granaries);  // the chains stay
    EXPECT_TRUE(granaries->FindElement("img_ok")->IsVisible());
    EXPECT_FALSE(granaries->FindElement("btn_policy")->IsVisible());
    EXPECT_TRUE(Lit(granaries));
    EXPECT_FALSE(Lit(Policy(922)));
    EXPECT_FALSE(Policy(922)->FindElement("img_mask")->IsVisible());
    EXPECT_TRUE(ButtonEnabled(Policy(922), "btn_policy"));  // 40 <= 45
    EXPECT_FALSE(ButtonEnabled(Policy(923), "btn_policy"));
}

TEST_F(PopularSupportTest, TheTabShownClickedAgainDoesNothing) {
    ASSERT_NO_FATAL_FAILURE(Open(35));
    // The first chain's address is kept, as a rebuilt list would be expected to hold another item.
    const CRepeaterItem* first = Repeater("rpt_policy_group")->GetItem(0);
    Click(ItemTagged(Repeater("rpt_tab"), 1), "btn_tab");
    EXPECT_EQ(Repeater("rpt_policy_group")->GetItem(0), first);
    EXPECT_TRUE(Visible("gbox_policy"));
    EXPECT_FALSE(Visible("gbox_mission"));
}

TEST_F(PopularSupportTest, TheTipListsThePopularSupportBuffsAndIsSizedToThem) {
    ASSERT_NO_FATAL_FAILURE(Open(75));
    CElement* tip = OpenTip();
    ASSERT_NE(tip, nullptr);
    // 52 is the height without any line. The one line listed later adds 22 and makes it 74.
    EXPECT_FLOAT_EQ(tip->GetHeight(), 52.0f);
    EXPECT_EQ(TextOf(tip->FindElement("lbl_name")), Local("popular_support_tips"));
    EXPECT_TRUE(tip->FindElement("rpt_desc")->GetChildren().empty());
    harness->GetManager()->CloseScene("SceneTip");
    // The first tip has to be gone before the second is opened, or the later checks could read the
    // old one.
    ASSERT_TRUE(WaitClosed("SceneTip"));

    Click(Policy(921), "btn_policy");  // grants a marked buff
    Click(Policy(923), "btn_policy");  // refused: 100 > 45
    player->SetFeat(200);
    Click(Policy(923), "btn_policy");  // grants an unmarked one
    // Proves that policy 923 was really bought. Without this, its absence from the tip could
    // simply mean that the purchase had failed.
    ASSERT_EQ(player->GetTradeRecords().count(923), 1u);
    tip = OpenTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_FLOAT_EQ(tip->GetHeight(), 74.0f);
    // Two policies are held by now but one line is listed, because the buff of 923 is not marked
    // for this tip.
    EXPECT_EQ(ListTexts("rpt_desc", "lbl_desc"), std::vector<std::string>{Local("buff_name_23011")});
}

// ---- Arrogance ----

class ArroganceTest : public ConquestDialogTest {
protected:
    int Role() const override { return 1; }
    static constexpr int kCap = 1000;
    void SetUp() override {
        ConquestDialogTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so it is checked here
        // before the player is used.
        if (HasFatalFailure()) return;
        // The cap is where the last level's bar ends, so the widths expected for values above 600
        // depend on it.
        player->GetProps().MaxFeat = kCap;
    }
};

// Levels at 100, 300 and 600, the last one up to the cap of 1000.
TEST_F(ArroganceTest, TheLevelReachedIsInColourAndEachBarFillsWithinItsLevel) {
    // A bar is 210 wide and fills from its own level's threshold to the next one. At 450 the
    // second bar has (450 - 300) / (600 - 300), which is half or 105. At 800 the third has (800 -
    // 600) / (1000 - 600), again 105. A value equal to a threshold reaches that level with its bar
    // still empty, as 100 and 300 show.
    const struct {
        int value;
        int current;  // index of the current level, -1 none
        std::vector<float> bars;
    } cases[] = {
        {50, -1, {0.0f, 0.0f, 0.0f}},       {100, 0, {0.0f, 0.0f, 0.0f}},
        {300, 1, {210.0f, 0.0f, 0.0f}},     {450, 1, {210.0f, 105.0f, 0.0f}},
        {800, 2, {210.0f, 210.0f, 105.0f}}, {kCap, 2, {210.0f, 210.0f, 210.0f}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.value);
        player->SetFeat(row.value);
        auto* arrogance = dynamic_cast<CSceneBattleArrogance*>(harness->Open(CSceneBattleArrogance::kName));
        ASSERT_NE(arrogance, nullptr);
        EXPECT_EQ(TextAt("lbl_cur"), "Arrogance: " + std::to_string(row.value));
        CRepeater* bars = Repeater("rpt_bar");
        CRepeater* infos = Repeater("rpt_info");
        ASSERT_EQ(bars->GetItemCount(), 3);
        ASSERT_EQ(infos->GetItemCount(), 3);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_FLOAT_EQ(bars->GetItem(i)->FindElement("gbox_bar_mask")->GetWidth(), row.bars[i]);
            auto* back = dynamic_cast<CImage*>(infos->GetItem(i)->FindElement("img_info_back"));
            ASSERT_NE(back, nullptr);
            // With a current index of -1 no level matches, so all three have to be grey.
            EXPECT_EQ(back->IsGray(), i != row.current);
        }
        // The second bar is labelled with the value its level starts at, whatever the player
        // holds.
        EXPECT_EQ(TextOf(bars->GetItem(1)->FindElement("lbl_bar_value")), "300");
        harness->GetManager()->CloseScene(CSceneBattleArrogance::kName);
        // The next case opens the same scene, so the old one has to be gone before the points
        // change.
        ASSERT_TRUE(WaitClosed(CSceneBattleArrogance::kName));
    }
}

TEST_F(ArroganceTest, ALevelWithoutEffectsSaysSoAndTheOthersShowThreeLines) {
    player->SetFeat(300);
    ASSERT_NE(harness->Open(CSceneBattleArrogance::kName), nullptr);
    CRepeater* infos = Repeater("rpt_info");
    ASSERT_EQ(infos->GetItemCount(), 3);
    EXPECT_TRUE(infos->GetItem(0)->FindElement("lbl_nothing")->IsVisible());
    // The line list is there but empty, and the "nothing" label takes its place.
    EXPECT_EQ(dynamic_cast<CRepeater*>(infos->GetItem(0)->FindElement("rpt_desc"))->GetItemCount(), 0);
    auto* proud = dynamic_cast<CRepeater*>(infos->GetItem(1)->FindElement("rpt_desc"));
    ASSERT_EQ(proud->GetItemCount(), 3);
    EXPECT_FALSE(infos->GetItem(1)->FindElement("lbl_nothing")->IsVisible());
    // The text keys count the lines from 0, so the third line of level 942 ends in 2.
    EXPECT_EQ(TextOf(proud->GetItem(2)->FindElement("lbl_buff_desc")), Local("arrogance_desc_942_2"));
    EXPECT_EQ(TextOf(infos->GetItem(1)->FindElement("lbl_name")), Local("arrogance_name_942"));
}

TEST_F(ArroganceTest, WithoutARoleNoLevelIsListed) {
    // The role is cleared after the set-up and before the dialog opens. The dialog must still
    // open, just with no levels to list.
    Countries().Owned.back()->Role = 0;
    auto* arrogance = dynamic_cast<CSceneBattleArrogance*>(harness->Open(CSceneBattleArrogance::kName));
    ASSERT_NE(arrogance, nullptr);
    EXPECT_TRUE(arrogance->GetLevels().empty());
    EXPECT_EQ(Repeater("rpt_info")->GetItemCount(), 0);
}

TEST_F(ArroganceTest, TheInfoButtonExplainsArroganceInATipOfItsWidth) {
    ASSERT_NE(harness->Open(CSceneBattleArrogance::kName), nullptr);
    ASSERT_TRUE(harness->Click("btn_info"));
    CSceneBase* top = harness->Top();
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(top->GetName(), "SceneTip");
    ASSERT_NE(top->GetForm(), nullptr);
    EXPECT_FLOAT_EQ(top->GetForm()->GetWidth(), 300.0f);
    // The explanation itself is put in the tip's name label.
    EXPECT_EQ(TextOf(top->GetForm()->FindElement("lbl_name")), Local("arrogance_tip"));
}

}  // namespace
