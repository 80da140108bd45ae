/*
 * Checks the widgets that show a price and the checks that decide whether the player can pay it,
 * all against a fake wallet held in `corps`. The tests set what is held, call one builder or
 * check, then read the result back from the elements on the demo form or from the message box that
 * came up. Panels are refilled in place by repeated calls, so later cases also show that rows of
 * an earlier case do not survive. A refused check is followed further, from its box through the
 * prompt handler to the next box or the store. The remaining tests cover text formatting, holding
 * limits, grants and recruiting, which need no form.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "WalletFixture.h"
#include "builders/BuilderTools.h"
#include "builders/CostBuilders.h"
#include "builders/LocalText.h"
#include "controls/CGroupRepeater.h"
#include "dialogs/CSceneMessageBox.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

using namespace PublicMethod;

namespace {

// Type 2 is gold and type 1 is medals. A zero amount is not added at all, so `Price(0, 5)` holds a
// single currency entry, while `Price(0, 0)` without items stays an empty bag.
SBag Price(int gold, int medals, std::vector<SIntTriple> items = {}) {
    SBag bag;
    if (gold != 0) bag.AddByType(2, gold);
    if (medals != 0) bag.AddByType(1, medals);
    bag.Items = std::move(items);
    return bag;
}

// Gives null for a null row, and also when the row has no such element or it is not a label, since
// dynamic_cast passes null through. Check the row count before using the result.
const CLabel* ValueLabel(const CElement* row) {
    return row != nullptr ? dynamic_cast<const CLabel*>(row->FindElement("lbl_cost_item_value")) : nullptr;
}

// The panels build their lists with two unrelated repeater types, and this hides the difference.
// Something that is neither, null included, gives an empty vector. The pointers still belong to
// the list, so the tests collect them anew after each fill.
std::vector<const CElement*> Rows(const CElement* list) {
    std::vector<const CElement*> rows;
    if (const auto* group = dynamic_cast<const CVGroupRepeater*>(list)) {
        for (const CElement* row : group->GetItems()) rows.push_back(row);
    } else if (const auto* repeater = dynamic_cast<const CRepeater*>(list)) {
        for (int i = 0; i < repeater->GetItemCount(); ++i) rows.push_back(repeater->GetItem(i));
    }
    return rows;
}

}  // namespace

class CostPanelTest : public WalletTest {
protected:
    CElement* panel = nullptr;
    CElement* pricePanel = nullptr;

    // The base set-up has to run first because `OpenForm` and `harness` depend on it. The fatal
    // asserts keep a test body from running with a null panel, as gtest skips the body after a
    // fatal failure here.
    void SetUp() override {
        WalletTest::SetUp();
        ASSERT_NE(OpenForm("form_cost_demo"), nullptr);
        panel = harness->Find("gbox_cost_panel");
        pricePanel = harness->Find("gbox_price_panel");
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(pricePanel, nullptr);
    }
    CElement* In(CElement* root, const char* name) const { return root->FindElement(name); }
};

// Both panels are held to the same boundary: a price of 300 is short at 299 held, and enough at
// 300 and 301. Equality counts as enough, so a comparison with the wrong strictness fails on the
// first case.
TEST_F(CostPanelTest, CurrencyAmountsAreRedOnlyWhenLessIsHeld) {
    struct SCase {
        int held;
        uint32_t colour;
    };
    for (const SCase& c :
         {SCase{300, kCostEnoughColour}, SCase{299, kCostShortColour}, SCase{301, kCostEnoughColour}}) {
        corps->gold = c.held;
        const SBag price = Price(300, 0);
        ShowCostPanel(kernel, panel, 0, 0, &price, false);
        const auto rows = Rows(In(panel, "rpt_cost_value"));
        ASSERT_EQ(rows.size(), 1u) << c.held;
        EXPECT_EQ(ValueLabel(rows[0])->GetStringValue(), "300");
        EXPECT_EQ(ValueLabel(rows[0])->GetColor(), c.colour) << c.held;
        EXPECT_FLOAT_EQ(rows[0]->GetWidth(), 190.0f);
        EXPECT_FLOAT_EQ(rows[0]->GetHeight(), 50.0f);

        // The price panel is filled from the same bag with multiplier 1, so its colour must agree
        // with the cost panel's for the same gold held.
        FillPriceRows(kernel, pricePanel, 0, 0, &price, 1);
        const auto priceRows = Rows(In(pricePanel, "rpt_cost_value"));
        ASSERT_EQ(priceRows.size(), 1u);
        EXPECT_EQ(ValueLabel(priceRows[0])->GetColor(), c.colour) << c.held;
    }
}

// The currency row is 190 wide, which leaves 270 of the 460 for three item cells, or 90 apiece.
// Items that are not held, here 5003 and 1012, still take up their cell. The returned width is
// also the one given to the panel and its border.
TEST_F(CostPanelTest, AutoSizeAddsTheItemCellsToTheCurrencyList) {
    corps->items = {{5001, 1}};
    const SBag price = Price(100, 0, {{5001, 1}, {5003, 2}, {1012, 1}});
    EXPECT_FLOAT_EQ(ShowCostPanel(kernel, panel, 0, 0, &price, true), 460.0f);
    EXPECT_FLOAT_EQ(panel->GetWidth(), 460.0f);
    EXPECT_FLOAT_EQ(In(panel, "gbox_cost_border")->GetWidth(), 460.0f);
    // Without the flag nothing is resized and 0 comes back; the border takes the panel's width.
    panel->SetWidth(500.0f);
    EXPECT_FLOAT_EQ(ShowCostPanel(kernel, panel, 0, 0, &price, false), 0.0f);
    EXPECT_FLOAT_EQ(panel->GetWidth(), 500.0f);
    EXPECT_FLOAT_EQ(In(panel, "gbox_cost_border")->GetWidth(), 500.0f);
}

// Three situations in one bag: 5001 is held 2 of 2 and counts as enough, 5003 is held 1 of 2 and
// is short, and 5301 is asked for 0 times and is dropped. The cells keep the order of the bag, so
// index 0 is 5001.
TEST_F(CostPanelTest, ItemCountsAreColouredByWhatIsHeld) {
    corps->items = {{5001, 2}, {5003, 1}};
    const SBag price = Price(0, 0, {{5001, 2}, {5003, 2}, {5301, 0}});
    ShowCostPanel(kernel, panel, 0, 0, &price, false);
    const auto cells = Rows(In(panel, "rpt_cost_item"));
    ASSERT_EQ(cells.size(), 2u) << "a count of 0 makes no cell";
    const auto* first = dynamic_cast<const CLabel*>(cells[0]->FindElement("lbl_cost_item_count"));
    const auto* second = dynamic_cast<const CLabel*>(cells[1]->FindElement("lbl_cost_item_count"));
    EXPECT_EQ(first->GetColor(), kCostItemEnoughColour);
    EXPECT_EQ(second->GetColor(), kCostShortColour);
    // The button carries the item id as its tag, which ties a cell to its item.
    EXPECT_EQ(cells[0]->FindElement("btn_cost_item")->GetTag(), 5001);
    EXPECT_TRUE(Rows(In(panel, "rpt_cost_value")).empty()) << "no currency rows for a bag of items";

    // The price rows multiply and write the count as rich text.
    FillPriceRows(kernel, pricePanel, 0, 0, &price, 1);
    const auto priced = Rows(In(pricePanel, "rpt_cost_item"));
    ASSERT_EQ(priced.size(), 2u);
    // Here the colour is part of the string instead of a property of the label, so the test
    // compares text. The number shown is the count asked for, 2 in both cells, although only one
    // 5003 is held.
    EXPECT_EQ(dynamic_cast<const CLabel*>(priced[0]->FindElement("lbl_cost_item_count"))->GetStringValue(),
              "[#040404#2]");
    EXPECT_EQ(dynamic_cast<const CLabel*>(priced[1]->FindElement("lbl_cost_item_count"))->GetStringValue(),
              "[#A91B04#2]");
}

// An amount shown is (price + extra) * multiplier, with gold above medals. For "extras add" that
// is (100 + 20) * 2 = 240 and (2 + 1) * 2 = 6, so the extras are multiplied too. An amount of 0
// makes no row, and "nothing" therefore has to remove the two rows left by the case before it.
TEST_F(CostPanelTest, RowsFollowTheAmountsAskedFor) {
    struct SCase {
        const char* name;
        int extraGold;
        int extraMedals;
        SBag price;
        int multiplier;
        std::vector<std::string> values;
    };
    const SCase cases[] = {
        {"times three", 0, 0, Price(100, 0), 3, {"300"}},
        {"only medals", 0, 0, Price(0, 5), 1, {"5"}},
        {"extras add", 20, 1, Price(100, 2), 2, {"240", "6"}},
        {"nothing", 0, 0, Price(0, 0), 1, {}},
        // Counted in 64 bits and held at the largest int.
        {"huge", 0, 0, Price(INT_MAX, 0), 2, {std::to_string(INT_MAX)}},
    };
    for (const SCase& c : cases) {
        FillPriceRows(kernel, pricePanel, c.extraGold, c.extraMedals, &c.price, c.multiplier);
        const auto rows = Rows(In(pricePanel, "rpt_cost_value"));
        // Fatal on purpose: the loop below indexes both lists by the same `i`, and a differing
        // count would read past the end of one of them.
        ASSERT_EQ(rows.size(), c.values.size()) << c.name;
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(ValueLabel(rows[i])->GetStringValue(), c.values[i]) << c.name;
    }
    // The panel of fixed rows: 160 wide, medals from above 0.
    const SBag medalsOnly = Price(0, 5);
    ShowFixedCostPanel(kernel, panel, &medalsOnly);
    const auto fixed = Rows(In(panel, "rpt_cost_value"));
    ASSERT_EQ(fixed.size(), 1u);
    EXPECT_FLOAT_EQ(fixed[0]->GetWidth(), 160.0f);
    // Without a player the panels stay empty.
    corps->hasPlayer = false;
    // The "huge" case left one row in this panel, so an empty list here means the call cleared the
    // old content before giving up on the absent player.
    FillPriceRows(kernel, pricePanel, 0, 0, &medalsOnly, 1);
    EXPECT_TRUE(Rows(In(pricePanel, "rpt_cost_value")).empty());
}

// ---- Cost checks ----

class CostCheckTest : public WalletTest {
protected:
    CSceneBase* host = nullptr;

    // The texts with placeholders are set here so that the expected box texts can be written out
    // in full. `medal_not_enough` takes no argument and is compared through `Localise` instead.
    void SetUp() override {
        WalletTest::SetUp();
        SetString("gold_not_enough", "Buy the gold for %d medals?");
        SetString("item_not_enough_3", "You need more %s.");
        SetString("item_5001", "Sword");
        host = OpenForm("form_cost_demo");
        ASSERT_NE(host, nullptr);
    }

    // The box the check opened (id 0 when none), read off the screen itself:
    // a new box may come up at the address of the one closed before it.
    CSceneHarness::SBox OpenedBox() const {
        CSceneHarness::SBox box;
        auto* screen = dynamic_cast<CSceneBase*>(harness->GetManager()->FindScene(CSceneMessageBox::kName));
        if (screen == nullptr) return box;
        // The id is read only once a box is known to be on the screen; with no box the default
        // `SBox` is returned, whatever the setting still holds.
        box.id = kernel->GetSettings().GetInt("MsgBoxId");
        if (const auto* title = dynamic_cast<const CLabel*>(screen->FindElement("lbl_window_title")))
            box.titleKey = title->GetText();
        // The message may sit in either of two places in the label: `GetText` is preferred, and
        // `GetStringValue` is used when that is empty.
        if (const auto* info = dynamic_cast<const CLabel*>(screen->FindElement("lbl_info")))
            box.text = info->GetText().empty() ? info->GetStringValue() : info->GetText();
        return box;
    }

    // Runs one check from a clean state and returns the box it led to, with the verdict in
    // `result`. The id is reset to 0 beforehand so that an id from an earlier case cannot be taken
    // for this one's, and the step lets a requested box appear before it is read.
    CSceneHarness::SBox Check(int medalPrice, int goldPrice, const std::vector<SIntTriple>& items,
                              int multiplier, bool* result) {
        kernel->SetIntProperty("MsgBoxId", 0);
        *result = CheckCostAffordable(kernel, host, medalPrice, goldPrice, items, multiplier);
        harness->Step();
        const CSceneHarness::SBox box = OpenedBox();
        // Close it again so the next case starts on the host.
        harness->GetManager()->CloseScene(CSceneMessageBox::kName);
        // Closing is not finished when `CloseScene` returns, so this steps on until the box is
        // gone. Otherwise the next case could read the old box. It holds as well when the check
        // opened nothing.
        EXPECT_TRUE(harness->StepUntil(
            [this] { return harness->GetManager()->FindScene(CSceneMessageBox::kName) == nullptr; }));
        return box;
    }
};

// Missing gold can be bought at 200 per medal, rounded up: 1 and 200 short cost 1 medal, 201 short
// costs 2. Which gold box opens depends on whether the medals left after the price itself cover
// that. In "medals of the price", 3 held minus 2 leaves 1, but 300 gold needs 2. Missing items are
// reported ahead of missing medals. A negative price or a multiplier of 0 is refused without a
// box, however much is held.
TEST_F(CostCheckTest, TheFirstMissingResourceOpensItsBox) {
    struct SCase {
        const char* name;
        int gold;
        int medals;
        std::map<int, int> items;
        int medalPrice;
        int goldPrice;
        std::vector<SIntTriple> cost;
        int multiplier;
        bool affordable;
        int box;  // 0: none
        std::string text;
    };
    const SCase cases[] = {
        {"free", 0, 0, {}, 0, 0, {}, 1, true, 0, ""},
        {"held exactly", 300, 5, {{5001, 2}}, 5, 300, {{5001, 2}}, 1, true, 0, ""},
        {"1 gold short",
         299,
         1,
         {},
         0,
         300,
         {},
         1,
         false,
         kGoldMissingMedalsCoverBox,
         "Buy the gold for 1 medals?"},
        {"201 gold short, 1 medal",
         0,
         1,
         {},
         0,
         201,
         {},
         1,
         false,
         kGoldAndMedalsMissingBox,
         "Buy the gold for 2 medals?"},
        {"200 gold short",
         0,
         1,
         {},
         0,
         200,
         {},
         1,
         false,
         kGoldMissingMedalsCoverBox,
         "Buy the gold for 1 medals?"},
        // The medals of the price count before the exchange.
        {"medals of the price",
         0,
         3,
         {},
         2,
         300,
         {},
         1,
         false,
         kGoldAndMedalsMissingBox,
         "Buy the gold for 2 medals?"},
        {"medals short",
         1000,
         0,
         {},
         1,
         10,
         {},
         1,
         false,
         kMedalMissingBox,
         Localise(kernel, "medal_not_enough")},
        {"items and medals short",
         0,
         0,
         {{5001, 1}},
         5,
         0,
         {{5001, 2}},
         1,
         false,
         kItemMissingBox,
         "You need more Sword."},
        {"times two",
         0,
         0,
         {{5001, 3}},
         0,
         0,
         {{5001, 2}},
         2,
         false,
         kItemMissingBox,
         "You need more Sword."},
        {"negative gold", 1000, 1000, {}, 0, -1, {}, 1, false, 0, ""},
        {"negative medals", 1000, 1000, {}, -1, 0, {}, 1, false, 0, ""},
        {"no units", 1000, 1000, {}, 0, 0, {}, 0, false, 0, ""},
        // Above the int range: counted in 64 bits, never wrapped into a price that seems paid.
        {"wide price",
         0,
         0,
         {},
         0,
         INT_MAX,
         {},
         3,
         false,
         kGoldAndMedalsMissingBox,
         "Buy the gold for 32212255 medals?"},
        {"exact exchange",
         0,
         0,
         {},
         0,
         1677721700,
         {},
         2,
         false,
         kGoldAndMedalsMissingBox,
         "Buy the gold for 16777217 medals?"},
    };
    for (const SCase& c : cases) {
        corps->gold = c.gold;
        corps->medals = c.medals;
        corps->items = c.items;
        bool affordable = false;
        const CSceneHarness::SBox box = Check(c.medalPrice, c.goldPrice, c.cost, c.multiplier, &affordable);
        EXPECT_EQ(affordable, c.affordable) << c.name;
        EXPECT_EQ(box.id, c.box) << c.name;
        // Cases without a box have no title or text to compare.
        if (c.box == 0) continue;
        EXPECT_EQ(box.titleKey, Localise(kernel, "remind")) << c.name;
        EXPECT_EQ(box.text, c.text) << c.name;
    }
    // Without a scene nothing opens; without a corps every check fails.
    corps->gold = 0;
    EXPECT_FALSE(CheckCostAffordable(kernel, nullptr, 0, 10, {}, 1));
    corps->hasPlayer = false;
    // The price is 0, which a present corps could pay, so only the absent player can cause the
    // refusal.
    EXPECT_FALSE(CheckCostAffordable(kernel, host, 0, 0, {}, 1));
    harness->Step();
    EXPECT_EQ(OpenedBox().id, 0);
}

// Follows the chain of prompts: answering the gold box when medals are missing too opens the medal
// box, and answering that one opens the store. `GetBoxes` keeps the boxes opened so far, so
// `back()` is the latest.
TEST_F(CostCheckTest, TheGoldPromptLeadsToTheMedalPromptAndTheStore) {
    corps->gold = 0;
    corps->medals = 0;
    EXPECT_FALSE(CheckCostAffordable(kernel, host, 0, 500, {}, 1));
    harness->Step();
    ASSERT_EQ(harness->GetBoxes().back().id, kGoldAndMedalsMissingBox);
    OnResourcePromptResult(kernel, host, kGoldAndMedalsMissingBox);
    harness->Step();
    EXPECT_EQ(harness->GetBoxes().back().id, kMedalMissingBox);
    EXPECT_EQ(harness->GetBoxes().back().text, Localise(kernel, "medal_not_enough"));
    // The server time is known: the store opens at once.
    kernel->SetServerTime(1700000000);
    OnResourcePromptResult(kernel, host, kMedalMissingBox);
    harness->Step();
    ASSERT_EQ(harness->Top()->GetSceneName(), "ScenePurchase");

    // An item box remembers the item on the form and sends the player to its page.
    corps->items.clear();
    EXPECT_FALSE(CheckCostAffordable(kernel, host, 0, 0, {{5001, 1}}, 1));
    EXPECT_EQ(host->GetForm()->GetTag(), 5001);
    // Counted before the step, while the item box just requested is not yet listed. The step then
    // adds that one box, and a second would mean that the prompt handler had opened one of its
    // own.
    const size_t boxes = harness->GetBoxes().size();
    OnResourcePromptResult(kernel, host, kGoldMissingMedalsCoverBox);
    harness->Step();
    EXPECT_EQ(harness->GetBoxes().size(), boxes + 1) << "box 17 is the asking screen's own; only box 20 came";
}

// The 3000-character name would overrun or be shortened by a modest fixed buffer. The second half
// passes 2 to the power of 40 to a plain `%d`, so the argument has to keep its 64 bits whatever
// the placeholder says.
TEST_F(WalletTest, PromptTextsAreNeverCut) {
    SetString("item_not_enough_3", "You do not have enough %s. Get more?");
    const std::string name(3000, 'y');
    EXPECT_EQ(FormatLocal(kernel, "item_not_enough_3", {name}),
              "You do not have enough " + name + ". Get more?");
    SetString("gold_not_enough", "%d");
    EXPECT_EQ(FormatLocal(kernel, "gold_not_enough", {int64_t{1} << 40}), "1099511627776");
}

// Reaching a limit exactly is allowed and only passing it is refused: limit - 10 plus 10 is fine.
// A gain of 0 or less is not refused, even when the wallet is already full.
TEST_F(WalletTest, LimitsGuardTheGains) {
    corps->gold = kGoldLimit;
    EXPECT_TRUE(WouldExceedGoldCap(kernel, 1));
    EXPECT_FALSE(WouldExceedGoldLimit(kernel, 0));
    EXPECT_FALSE(WouldExceedGoldLimit(kernel, -5));
    corps->gold = kGoldLimit - 10;
    EXPECT_FALSE(WouldExceedGoldLimit(kernel, 10));
    EXPECT_TRUE(WouldExceedGoldLimit(kernel, INT_MAX)) << "no wrap-around";

    LoadTables({{"Item", R"([{"Id": 5001, "Category": 0, "StackSize": 10},
                            {"Id": 5102, "BaseId": 5100, "Category": 1, "StackSize": 3},
                            {"Id": 1012, "Category": 3, "StackSize": 999}])"}});
    corps->items = {{5001, 8}, {5102, 0}};
    corps->totals = {{5100, 2}};
    // Item 5001 stacks to 10 with 8 held, so 2 more fit and 3 do not. For 5102 the count comes
    // from `totals` under its base id 5100: 2 + 2 passes the limit of 3, while 2 + 1 just meets
    // it.
    EXPECT_FALSE(WouldExceedItemLimit(kernel, 5001, 2));
    EXPECT_TRUE(WouldExceedItemLimit(kernel, 5001, 3));
    EXPECT_TRUE(WouldExceedItemLimit(kernel, 5102, 2)) << "equipment counts its worn pieces of the base";
    EXPECT_FALSE(WouldExceedItemLimit(kernel, 5102, 1));
    EXPECT_FALSE(WouldExceedItemLimit(kernel, 4242, 1)) << "unknown item";
    EXPECT_FALSE(WouldExceedItemLimit(kernel, 5001, 0));

    // The second argument multiplies each count. With 8 held, 4 * 2 is covered and 3 * 3 is not;
    // an empty list needs nothing and is satisfied at any multiplier.
    EXPECT_TRUE(HasAllBagItems(kernel, {}, 5));
    EXPECT_TRUE(HasAllBagItems(kernel, {{5001, 4}}, 2));
    EXPECT_FALSE(HasAllBagItems(kernel, {{5001, 3}}, 3));
    EXPECT_TRUE(BagHasItem({{5001, 1}, {5102, 1}}, 5102));
    EXPECT_FALSE(BagHasItem({{5001, 1}}, 5102));
}

// The last argument of `GrantBag` decides whether the gain is also shown to the player: `shown`
// stays at 1 after the second grant, although the bag was applied again. An empty bag is refused.
TEST_F(WalletTest, GrantsAndSoulRecruitsNeedACorps) {
    SBag bag = Price(50, 2);
    EXPECT_TRUE(GrantBag(kernel, &bag, true));
    EXPECT_EQ(corps->gold, 50);
    ASSERT_EQ(corps->shown.size(), 1u);
    EXPECT_TRUE(GrantBag(kernel, &bag, false));
    EXPECT_EQ(corps->shown.size(), 1u);
    const SBag empty;
    EXPECT_FALSE(GrantBag(kernel, &empty, true));

    // Souls of item 1012 against the first title's cost of 10.
    LoadTables({{"GeneralTitle", R"([{"Id": 1, "Level": 1, "UpCostSoul": 10}])"}});
    corps->items = {{1012, 9}};
    EXPECT_FALSE(CanRecruitGeneralFromSouls(kernel, 1012));
    corps->items = {{1012, 10}};
    EXPECT_TRUE(CanRecruitGeneralFromSouls(kernel, 1012));
    EXPECT_FALSE(CanRecruitGeneralFromSouls(kernel, 5001)) << "not a soul";
    Own(1012);
    EXPECT_FALSE(CanRecruitGeneralFromSouls(kernel, 1012)) << "already in the bank";

    corps->hasPlayer = false;
    EXPECT_FALSE(GrantBag(kernel, &bag, true));
    // Two entries for four calls: neither the empty bag nor the grant without a player reached the
    // wallet.
    EXPECT_EQ(corps->applied.size(), 2u);
}
