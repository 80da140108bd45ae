/*
 * Runs the handbook, the soul shop and the fragment purchase against a live game. A test bends the
 * profile or the loaded tables, opens a screen through the base fixture, touches its widgets, then
 * reads back labels, card tags and the profile. Some tests call the static rules behind a screen
 * instead of opening it. Table rows are edited in place, so a change stays in force until it is
 * put back.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "RecordingUserActions.h"
#include "battle/dialogs/CSceneGeneralBattleInfo.h"
#include "builders/LocalText.h"
#include "data/TableLoad.h"
#include "generals/CSceneExchangeSomeItem.h"
#include "generals/CSceneGeneralHandbook.h"
#include "generals/CSceneGeneralItemShop.h"
#include "generals/GeneralScreens.h"
#include "generals/GeneralsFixture.h"
#include "profile/CItemBank.h"
#include "widgets/CImage.h"
#include "widgets/CRepeater.h"
#include "widgets/CSlider.h"

namespace {

// The handbook, the soul shop and the fragment purchase over the new
// player's profile: generals 1001, 1002, 1003, 2002 and 3001 owned,
// fragments 2001 (5 souls) and 2002 (3 souls) on sale.
class GeneralShopsTest : public CGeneralsTest {
protected:
    // Casts const away to edit the very row the game reads. The pointer is dereferenced unchecked,
    // so the id must be in the item table.
    SItemSetting& ItemRow(int id) { return *const_cast<SItemSetting*>(Data().GetItemSetting(id)); }
    int Souls() const { return Game().Corps()->GetItemBank().GetLuckSoul(); }
    void SetSouls(int souls) { Game().Corps()->GetItemBank().SetLuckSoul(souls); }

    // Reads the ids from the cards' tags in list order. A missing list also gives an empty vector.
    std::vector<int> CardIds(const char* list) const {
        std::vector<int> ids;
        auto* cards = dynamic_cast<CRepeater*>(Game()->Find(list));
        if (cards == nullptr) return ids;
        for (int i = 0; i < cards->GetItemCount(); ++i) ids.push_back(cards->GetItem(i)->GetTag());
        return ids;
    }
    CElement* Card(const char* list, int generalId) const {
        auto* cards = dynamic_cast<CRepeater*>(Game()->Find(list));
        for (int i = 0; cards != nullptr && i < cards->GetItemCount(); ++i)
            if (cards->GetItem(i)->GetTag() == generalId) return cards->GetItem(i);
        return nullptr;
    }
    // A widget that is not found counts as disabled, so false does not prove that it exists.
    bool Enabled(const char* name) const {
        const CElement* element = Game()->Find(name);
        return element != nullptr && element->IsEnabled();
    }
    // A touch on the card's head, as the player taps it.
    void TapHead(int generalId) {
        CElement* card = Card("rpt_generals", generalId);
        ASSERT_NE(card, nullptr) << generalId;
        // Began and ended at one point make a tap, 30% into the head: at x = 100 and 50 wide, 115.
        // An ASSERT leaves just this helper, so the caller must check the outcome itself.
        const SGuiRect at = card->FindElement("btn_general_head")->GetScreenBounds();
        Game()->Touch(1, kTouchBegan, at.x + at.w * 0.3f, at.y + at.h * 0.3f);
        Game()->Touch(1, kTouchEnded, at.x + at.w * 0.3f, at.y + at.h * 0.3f);
        Game()->Wait(0.3f);
    }
    CSceneExchangeSomeItem* OpenPurchase(int itemId) {
        CVarSet arguments;
        CVarSet::AddInt(arguments, itemId);
        return OpenScreen<CSceneExchangeSomeItem>(CSceneExchangeSomeItem::kName, arguments);
    }
};

// Keeps the rows' order, so comparing the ids checks the sorting too.
std::vector<int> Ids(const std::vector<const SGeneralSetting*>& rows) {
    std::vector<int> ids;
    for (const SGeneralSetting* row : rows) ids.push_back(row->Id);
    return ids;
}

// ---- The handbook ----

TEST_F(GeneralShopsTest, TheHandbookListsPoolZeroThenSourceThreeByQualityAndLocksWhatIsNotOwned) {
    auto* handbook = OpenScreen<CSceneGeneralHandbook>(CSceneGeneralHandbook::kName);
    ASSERT_NE(handbook, nullptr);
    EXPECT_EQ(handbook->GetTab(), 5);
    // No general of quality 5: an empty list, and the panel says so.
    EXPECT_TRUE(CardIds("rpt_generals").empty());
    EXPECT_TRUE(Game().IsShown("lbl_handbook_empty"));
    struct SCase {
        int quality;
        std::vector<int> ids;
        std::vector<int> locked;
    };
    const SCase cases[] = {
        {4, {3001, 1001, 1004}, {1004}},
        // Pool 0's 2001 and 2002 first, then source type 3 by id.
        {3, {2001, 2002, 1002, 1003}, {2001}},
        {2, {3002}, {3002}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.quality);
        handbook->SelectTab(c.quality);
        Game()->Step();
        EXPECT_EQ(CardIds("rpt_generals"), c.ids);
        EXPECT_FALSE(Game().IsShown("lbl_handbook_empty"));
        for (int id : c.ids) {
            CElement* card = Card("rpt_generals", id);
            ASSERT_NE(card, nullptr) << id;
            const bool locked = std::find(c.locked.begin(), c.locked.end(), id) != c.locked.end();
            EXPECT_EQ(card->FindElement("img_lock")->IsVisible(), locked) << id;
        }
    }
    // The tab's back lights the chosen quality only.
    auto* tabs = dynamic_cast<CRepeater*>(Game()->Find("rpt_tab"));
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->GetItemCount(), 4);
    // The last case chose quality 2, so index 3 must carry the selected picture and the other tabs
    // the plain one.
    for (int i = 0; i < 4; ++i) {
        const auto* back = dynamic_cast<const CImage*>(tabs->GetItem(i)->FindElement("img_general_tab_back"));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetSourceName(), i == 3 ? "ui_bg_tab_3_sel.png" : "ui_bg_tab_3_unsel.png") << i;
    }
}

TEST_F(GeneralShopsTest, AGeneralOfPoolZeroWithSourceThreeIsListedTwice) {
    // 2001 is in pool 0 already; source type 3 puts it under the second rule as well. Duplicates
    // are kept, so it leads the list and also ends it, after 1003.
    const_cast<SGeneralSetting*>(FindRow(Data().GetGeneralTable().Map, 2001))->SourceType = 3;
    const CSceneGeneralHandbook::TCatalogue catalogue = CSceneGeneralHandbook::BuildCatalogue(Data());
    ASSERT_EQ(catalogue.count(3), 1u);
    EXPECT_EQ(Ids(catalogue.at(3)), (std::vector<int>{2001, 2002, 1002, 1003, 2001}));
    // A quality without generals has no key, so at(5) would throw.
    EXPECT_EQ(catalogue.count(5), 0u);
}

TEST_F(GeneralShopsTest, AHandbookHeadOpensTheGeneralsInformationFromItsRowAndBackCloses) {
    auto* handbook = OpenScreen<CSceneGeneralHandbook>(CSceneGeneralHandbook::kName);
    ASSERT_NE(handbook, nullptr);
    // The opening tab, quality 5, is empty here, so there would be no head to press.
    handbook->SelectTab(4);
    Game()->Wait(0.3f);
    ASSERT_TRUE(Game().Press("btn_general_head"));
    auto* info = dynamic_cast<CSceneGeneralBattleInfo*>(
        Game()->GetManager()->FindScene(CSceneGeneralBattleInfo::kName));
    ASSERT_NE(info, nullptr);
    Game()->GetManager()->CloseScene(CSceneGeneralBattleInfo::kName);
    Game()->Wait(0.5f);
    // Back closes the handbook at once.
    handbook->OnBack(Kernel());
    Game()->Wait(0.3f);
    EXPECT_FALSE(Game().IsOpen(CSceneGeneralHandbook::kName));
}

// ---- The soul shop ----

TEST_F(GeneralShopsTest, TheShopSellsFragmentsOfTheDrawWithAPriceAndDropsThoseWhoseNeededGeneralIsNotOwned) {
    // Builds the goods anew on each call, so a case sees its own edits to the rows.
    const auto goods = [this] {
        return Ids(CSceneGeneralItemShop::BuildGoods(
            Data(), [this](int id) { return GeneralScreens::OwnedGeneral(Kernel(), id) != nullptr; }));
    };
    EXPECT_EQ(goods(), (std::vector<int>{2001, 2002}));
    struct SCase {
        const char* what;
        int item;
        int price;
        int needs;
        std::vector<int> ids;
    };
    // The base list is 2001 and 2002. Item 1101 gets a price and needs no general, yet stays out:
    // a price alone does not put a fragment on sale.
    const SCase cases[] = {
        {"needs an owned general", 2001, 5, 1001, {2001, 2002}},
        {"needs a general not owned", 2001, 5, 1004, {2002}},
        {"no soul price", 2002, 0, 0, {2001}},
        {"no lucky-draw row names it", 1101, 30, 0, {2001, 2002}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SItemSetting& row = ItemRow(c.item);
        // A copy, not a reference, so that the row can be restored and the next case starts from
        // the original table.
        const SItemSetting saved = row;
        row.PriceSoul = c.price;
        row.NeedGeneralId = c.needs;
        EXPECT_EQ(goods(), c.ids);
        row = saved;
    }
    // A locked general counts as not owned.
    ItemRow(2001).NeedGeneralId = 1001;
    General(1001)->SetLocked(true);
    // Braces make a list of the one id 2002; parentheses would make 2002 zeros.
    EXPECT_EQ(goods(), std::vector<int>{2002});
}

TEST_F(GeneralShopsTest, TheBuyButtonWaitsForAChoiceAndForSoulsEnoughForTheFragment) {
    SetSouls(12);
    auto* shop = OpenScreen<CSceneGeneralItemShop>(CSceneGeneralItemShop::kName);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(Game().TextOf("lbl_total_soul"), "12");
    // Nothing chosen: no price, no purchase.
    EXPECT_EQ(Game().TextOf("lbl_soul_cost"), "0");
    EXPECT_FALSE(Enabled("btn_buy"));
    TapHead(2001);
    ASSERT_EQ(shop->GetSelected(), 2001);
    EXPECT_EQ(Game().TextOf("lbl_soul_cost"), "5");
    EXPECT_TRUE(Enabled("btn_buy"));
    EXPECT_TRUE(Card("rpt_generals", 2001)->FindElement("btn_general_info")->IsVisible());
    EXPECT_FALSE(Card("rpt_generals", 2002)->FindElement("btn_general_info")->IsVisible());
    struct SCase {
        int souls;
        bool enabled;
    };
    // The price is 5, so exactly 5 souls still buy and 4 do not.
    for (const SCase& c : {SCase{5, true}, SCase{4, false}, SCase{0, false}}) {
        SCOPED_TRACE(c.souls);
        SetSouls(c.souls);
        // The bag's change event redraws the total and the cost.
        Game().Corps()->GetItemStorage().AddItem(Data().GetItemSetting(401), 1);
        Game()->Step();
        EXPECT_EQ(Game().TextOf("lbl_total_soul"), std::to_string(c.souls));
        EXPECT_EQ(Enabled("btn_buy"), c.enabled);
    }
    // The last case left 0 souls and a disabled button, so the souls are raised and redrawn before
    // the press.
    SetSouls(12);
    Game().Corps()->GetItemStorage().AddItem(Data().GetItemSetting(401), 1);
    Game()->Step();
    ASSERT_TRUE(Game().Press("btn_buy"));
    EXPECT_TRUE(Game().IsOpen(CSceneExchangeSomeItem::kName));
}

// ---- The fragment purchase ----

TEST_F(GeneralShopsTest, TheMostToBuyIsWhatTheSoulsPayForWholly) {
    struct SCase {
        int souls, price, max;
    };
    // Rounded down: 50 souls at 20 buy 2, 19 buy none. A price of 0 or less gives 0 instead of a
    // division by zero, and negative souls do not give a negative count.
    const SCase cases[] = {{50, 20, 2}, {40, 20, 2}, {19, 20, 0}, {0, 15, 0},
                           {50, 0, 0},  {50, -3, 0}, {-5, 10, 0}};
    for (const SCase& c : cases)
        EXPECT_EQ(CSceneExchangeSomeItem::MaxCount(c.souls, c.price), c.max) << c.souls << " / " << c.price;
}

TEST_F(GeneralShopsTest, BuyingTakesTheSoulsAddsTheFragmentsAndIsThereAfterARestart) {
    // The recorder has to be registered while a game is built, so the fixture's game is ended and
    // replaced. Posts are static and may still hold an earlier test's, hence the clearing.
    m_game.reset();
    CRecordingUserActions::Posts().clear();
    m_game = std::make_unique<CFrontHarness>(
        false, [](CEntityFactory& factory) { factory.Register<CRecordingUserActions>("UserActionSystem"); });
    const int held = Items(2001);
    SetSouls(12);
    auto* purchase = OpenPurchase(2001);
    ASSERT_NE(purchase, nullptr);
    // 12 souls at 5 each pay for 2. The count starts at 0, so there is nothing to take away or buy
    // yet.
    EXPECT_EQ(purchase->GetMaxCount(), 2);
    EXPECT_EQ(purchase->GetCount(), 0);
    EXPECT_FALSE(Enabled("btn_dec"));
    EXPECT_FALSE(Enabled("btn_buy"));
    EXPECT_EQ(Game().TextOf("lbl_tips"), PublicMethod::FormatLocal(Kernel(), "item_has", {held}));
    ASSERT_TRUE(Game().Press("btn_add"));
    ASSERT_TRUE(Game().Press("btn_add"));
    EXPECT_EQ(purchase->GetCount(), 2);
    EXPECT_FALSE(Enabled("btn_add"));
    EXPECT_EQ(Game().TextOf("lbl_split_count"), "2");
    EXPECT_EQ(Game().TextOf("lbl_soul_cost"), "10");
    ASSERT_TRUE(Game().Press("btn_buy"));
    // A purchase that succeeds closes the screen; 12 - 2 x 5 leaves 2 souls.
    EXPECT_FALSE(Game().IsOpen(CSceneExchangeSomeItem::kName));
    EXPECT_EQ(Souls(), 2);
    EXPECT_EQ(Items(2001), held + 2);
    EXPECT_EQ(Kernel()->GetSettings().GetInt("Item1004"), 2);
    std::vector<CRecordingUserActions::SPost> costs;
    for (const auto& post : CRecordingUserActions::Posts())
        if (post.kind == "cost") costs.push_back(post);
    EXPECT_EQ(costs, (std::vector<CRecordingUserActions::SPost>{{"cost", {7, 2001, 1, 2}, {}}}));
    // A new game on the same folder.
    m_game.reset();
    // The old game was reset first: assigning straight away would build the new one while the old
    // was still alive on the same folder.
    m_game = std::make_unique<CFrontHarness>();
    EXPECT_EQ(Souls(), 2);
    EXPECT_EQ(Items(2001), held + 2);
}

TEST_F(GeneralShopsTest, ACountOfOnePriceStartsAtOneAndAFragmentWithoutAPriceCannotBeBought) {
    SetSouls(5);
    auto* purchase = OpenPurchase(2001);
    ASSERT_NE(purchase, nullptr);
    // 5 souls at 5 allow exactly one, so the count starts at 1 rather than 0 and can be bought at
    // once.
    EXPECT_EQ(purchase->GetMaxCount(), 1);
    EXPECT_EQ(purchase->GetCount(), 1);
    EXPECT_TRUE(Enabled("btn_buy"));
    EXPECT_FALSE(Enabled("btn_add"));
    Game()->GetManager()->CloseScene(CSceneExchangeSomeItem::kName);
    Game()->Wait(0.5f);

    ItemRow(2002).PriceSoul = 0;
    const int held = Items(2002);
    purchase = OpenPurchase(2002);
    ASSERT_NE(purchase, nullptr);
    EXPECT_EQ(purchase->GetMaxCount(), 0);
    for (const char* button : {"btn_add", "btn_dec", "btn_buy"}) EXPECT_FALSE(Enabled(button)) << button;
    // Even a slider pushed by hand buys nothing.
    dynamic_cast<CSlider*>(Game()->Find("sld_res"))->SetValue(3.0f);
    // Called directly, past the disabled button, so Buy() must refuse by itself and leave souls
    // and fragments alone.
    EXPECT_FALSE(purchase->Buy());
    EXPECT_EQ(Souls(), 5);
    EXPECT_EQ(Items(2002), held);
}

TEST_F(GeneralShopsTest, APurchaseOfAnUnknownItemShowsNothingToBuy) {
    // The screen still opens for an id without an item, with a maximum of 0.
    auto* purchase = OpenPurchase(987654);
    ASSERT_NE(purchase, nullptr);
    EXPECT_EQ(purchase->GetMaxCount(), 0);
    EXPECT_FALSE(purchase->Buy());
    EXPECT_FALSE(Enabled("btn_buy"));
}

}  // namespace
