/*
 * Drives the bag screen and the count picker inside a running game and compares what they list and
 * sell with the state of the corps behind them. A test opens a scene through the fixture, turns an
 * item id into a position, selects it, presses elements by name, and then reads gold, stacks,
 * boxes and selection back. The tab lists, the padding and the slider's count are also checked as
 * static functions, apart from the screen that uses them. Tests that check gold set it first, so
 * the sums can be exact.
 */
#include "forge/CScenePack.h"
#include "forge/CSceneSplitCount.h"
#include "forge/EquipSlotRules.h"
#include "forge/ForgeFixture.h"
#include "widgets/CSlider.h"

// The bag over the demo profile: ten plain items (six rations 1101 at 25 gold
// and one banner 1102 at 60 among them), the blade 5201, the helm 5211, the
// rune 5231, the set's mount 5241 (60 gold) and seal 5251; general 1001
// wears the blade 5202.
namespace {

class CPackTest : public CForgeTest {
protected:
    CScenePack* OpenPack() { return OpenScreen<CScenePack>(CScenePack::kName); }
    static std::vector<int> Ids(const std::vector<SBagGridEntry>& entries) {
        std::vector<int> ids;
        for (const SBagGridEntry& entry : entries) {
            // The piece's setting wins when an entry has one, otherwise the entry's own item is
            // used. An entry without either still adds a 0, so positions in the result match
            // positions in the entries.
            const SItemSetting* item = entry.piece != nullptr ? entry.piece->GetItemSetting() : entry.item;
            ids.push_back(item != nullptr ? item->Id : 0);
        }
        return ids;
    }
    // Gives the first match, or -1. Positions shift when the list is rebuilt, so tests look an id
    // up again after a sale or a tab change.
    int IndexOfItem(const CScenePack& pack, int id) {
        const std::vector<int> ids = Ids(pack.GetEntries());
        const auto found = std::find(ids.begin(), ids.end(), id);
        return found != ids.end() ? static_cast<int>(found - ids.begin()) : -1;
    }
    // Counts filled and empty cells together. Without the grid it gives -1, which no real count
    // can equal.
    int GridCells() {
        auto* grid = dynamic_cast<CRepeater*>(Game()->Find("rpt_grids"));
        return grid != nullptr ? grid->GetItemCount() : -1;
    }
    CSceneSplitCount* OpenPicker(int mode, int itemId, int maximum) {
        CVarSet arguments;
        // The values carry no names, so their order is what tells them apart: mode, item id,
        // maximum.
        CVarSet::AddInt(arguments, mode);
        CVarSet::AddInt(arguments, itemId);
        CVarSet::AddInt(arguments, maximum);
        return OpenScreen<CSceneSplitCount>(CSceneSplitCount::kName, arguments);
    }
    // The slider moved as the GUI reports it.
    void Slide(CSceneSplitCount& picker, float value) {
        auto* slider = dynamic_cast<CSlider*>(picker.FindElement("sld_res"));
        // A failed assertion leaves only this helper, and the calling test goes on.
        ASSERT_NE(slider, nullptr);
        // The value is set before the event goes out, so a handler that reads the slider finds the
        // new one.
        slider->SetValue(value);
        picker.DispatchGuiEvent(CSlider::kEventValueChanged, slider, 0);
    }
};

// ---- Tabs ----

TEST_F(CPackTest, TheItemTabKeepsPlainIndexedItemsInIdOrder) {
    // A plain item the data gives no place in the bag's order.
    SItemSetting unplaced;
    unplaced.Id = 150;
    unplaced.Category = 0;
    // The zero index is what keeps this item out. Its id 150 would otherwise put it between 101
    // and 203.
    unplaced.Index = 0;
    unplaced.StackSize = 9;
    Bag().AddItem(&unplaced, 3);
    EXPECT_EQ(Ids(CScenePack::BuildItemTab(Bag())),
              (std::vector<int>{21, 101, 203, 215, 220, 401, 402, 601, 602, 1101, 1102, 7101, 7201, 7301}))
        << "fragments (3), blueprints (4) and the unplaced item stay out";
    CScenePack* pack = OpenPack();
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->GetTab(), 0);
    EXPECT_EQ(pack->GetSelection(), 0);
    EXPECT_EQ(GridCells(), 24);
    // Fourteen entries in 24 cells leave 24 - 14 = 10.
    EXPECT_EQ(EmptyCells(), 10);
    EXPECT_TRUE(Game().IsShown("gbox_pack_item_info"));
    // The row is the test's own: its stack goes before the row does.
    Bag().RemoveItem(150, 3);
}

TEST_F(CPackTest, TheEquipmentTabGroupsSetsThenLoosePiecesByQualityThenWornOnes) {
    // The bank of generals is passed along with the bag because 5202 is worn and not in the bag.
    // It comes last even though its id is lower than those of the set pieces. The rune is missing
    // here and has a list of its own below.
    EXPECT_EQ(Ids(CScenePack::BuildEquipmentTab(Bag(), &Corps().GetBanks().GetGeneralBank())),
              (std::vector<int>{5241, 5251, 5201, 5211, 5202}));
    EXPECT_EQ(Ids(CScenePack::BuildRuneTab(Bag(), &Corps().GetBanks().GetGeneralBank())),
              (std::vector<int>{5231}));
    CScenePack* pack = OpenPack();
    ASSERT_NE(pack, nullptr);
    // The tab's button as a touch reaches it.
    auto* tabs = dynamic_cast<CRepeater*>(Game()->Find("rpt_tab"));
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->GetItemCount(), CScenePack::kTabs);
    // The button is looked up inside row 1, since the name alone does not say which tab is meant.
    pack->DispatchGuiEvent(SGuiEventRecord::kEventClick, PublicMethod::FindChild(tabs->GetItem(1), "btn_tab"),
                           0);
    EXPECT_EQ(pack->GetTab(), 1);
    EXPECT_EQ(pack->GetEntries().size(), 5u);
    EXPECT_TRUE(Game().IsShown("gbox_pack_equip_info"));
}

TEST_F(CPackTest, EmptyCellsMakeUp24CellsThenWholeRows) {
    const struct {
        int tab;
        int count;
        int padding;
    } cases[] = {{0, 0, 24}, {0, 23, 1}, {0, 24, 0}, {0, 25, 3}, {0, 28, 0},
                 {1, 0, 24}, {1, 24, 0}, {1, 25, 3}, {1, 28, 4}, {2, 28, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(CScenePack::GetPadding(c.tab, c.count), c.padding) << c.tab << " " << c.count;
    // 27 bag blades and the worn one: 28 pieces, a whole empty row after them.
    FillBag(5201, 27);
    CScenePack* pack = OpenPack();
    ASSERT_NE(pack, nullptr);
    pack->SwitchTab(1);
    EXPECT_EQ(pack->GetEntries().size(), 28u);
    EXPECT_EQ(GridCells(), 32);
    EXPECT_EQ(EmptyCells(), 4);
}

// ---- Sales ----

TEST_F(CPackTest, ASingleItemSellsThroughBox13AndTheSelectionMovesToTheNewLast) {
    Corps().SetGold(1000);
    // The new player's gem stones come after the banner by id; they go first.
    for (const auto& [id, count] : {std::pair{7101, 2}, {7201, 1}, {7301, 1}}) Bag().RemoveItem(id, count);
    CScenePack* pack = OpenPack();
    ASSERT_NE(pack, nullptr);
    const int banner = IndexOfItem(*pack, 1102);
    ASSERT_EQ(banner, static_cast<int>(pack->GetEntries().size()) - 1) << "the last by id";
    // Selling the last entry is the edge case: its position then lies past the end, and the
    // selection must fall back to the new size - 1.
    pack->Select(banner);
    ASSERT_TRUE(Game().IsShown("btn_sell_item"));
    ASSERT_TRUE(Game().Press("btn_sell_item"));
    // A single item goes straight to the box, while a stack such as the six rations opens the
    // count picker first.
    ASSERT_EQ(BoxId(), CScenePack::kSellBox);
    ASSERT_FALSE(Game()->GetBoxes().empty());
    EXPECT_EQ(Game()->GetBoxes().back().text, "Sell for 60 gold?");
    EXPECT_EQ(Corps().GetGold(), 1000) << "nothing sold before the answer";
    ASSERT_TRUE(Game().Press("btn_ok"));
    EXPECT_EQ(Corps().GetGold(), 1060);
    EXPECT_EQ(Items(1102), 0);
    EXPECT_EQ(pack->GetSelection(), static_cast<int>(pack->GetEntries().size()) - 1);
    EXPECT_EQ(IndexOfItem(*pack, 1102), -1);
    EXPECT_TRUE(Played("sfx_golddrop.wav"));

    // The sale is there after a restart.
    m_game.reset();
    // The old game is destroyed before this one starts, so the values below can only come from
    // what was saved. The pack pointer belongs to the old game and must not be used from here on.
    m_game = std::make_unique<CFrontHarness>();
    EXPECT_EQ(Corps().GetGold(), 1060);
    EXPECT_EQ(Items(1102), 0);
}

TEST_F(CPackTest, NearTheGoldCapTheBoxWarnsAndTheSaleStopsAt9999999) {
    // The banner is worth 60 but only 10 fit under the cap, so the sale pays 10 and the other 50
    // are lost.
    Corps().SetGold(CCorps::kMaxMoney - 10);
    CScenePack* pack = OpenPack();
    ASSERT_NE(pack, nullptr);
    pack->Select(IndexOfItem(*pack, 1102));
    ASSERT_TRUE(Game().Press("btn_sell_item"));
    ASSERT_FALSE(Game()->GetBoxes().empty());
    EXPECT_NE(Game()->GetBoxes().back().text.find("9,999,999"), std::string::npos)
        << Game()->GetBoxes().back().text;
    ASSERT_TRUE(Game().Press("btn_ok"));
    EXPECT_EQ(Corps().GetGold(), CCorps::kMaxMoney);
    EXPECT_EQ(Items(1102), 0) << "the warning does not stop the sale";
}

TEST_F(CPackTest, OnlyABagMountOfQualityFourOrLessWithAPriceSells) {
    Corps().SetGold(0);
    CScenePack* pack = OpenPack();
    ASSERT_NE(pack, nullptr);
    pack->SwitchTab(1);
    const struct {
        int id;
        bool sells;
    } cases[] = {{5241, true}, {5251, false}, {5201, false}, {5202, false}};
    for (const auto& c : cases) {
        pack->Select(IndexOfItem(*pack, c.id));
        // Each pass changes the selection, so this also checks that the button hides again after
        // the mount has shown it.
        EXPECT_EQ(Game().IsShown("gbox_pack_equip_info/btn_sell_equip"), c.sells) << c.id;
    }
    // The loop ended on the worn blade, so the mount has to be selected again before the press.
    pack->Select(IndexOfItem(*pack, 5241));
    ASSERT_TRUE(Game().Press("gbox_pack_equip_info/btn_sell_equip"));
    ASSERT_EQ(BoxId(), CScenePack::kSellBox);
    ASSERT_TRUE(Game().Press("btn_ok"));
    EXPECT_EQ(Corps().GetGold(), 60);
    EXPECT_EQ(CountPieces(5241), 0);
    // A worn piece is refused by the sale itself.
    EXPECT_FALSE(Corps().SellEquipment(General(1001)->GetEquipment(0)));
}

TEST_F(CPackTest, UnequipInTheBagKeepsThePieceSelected) {
    CScenePack* pack = OpenPack();
    ASSERT_NE(pack, nullptr);
    pack->SwitchTab(1);
    // Taken before the press, because the slot is null afterwards. Comparing addresses shows that
    // the very same piece moved to the bag.
    CEquipmentInfo* worn = General(1001)->GetEquipment(0);
    pack->Select(IndexOfItem(*pack, 5202));
    ASSERT_TRUE(Game().Press("gbox_pack_equip_info/btn_unequip"));
    EXPECT_EQ(General(1001)->GetEquipment(0), nullptr);
    EXPECT_EQ(BagPiece(5202), worn);
    ASSERT_NE(pack->GetSelected(), nullptr);
    EXPECT_EQ(pack->GetSelected()->piece, worn);
    // The selected entry must be a fresh one: same piece, but no wearer any more.
    EXPECT_EQ(pack->GetSelected()->wearer, nullptr);
}

// ---- The count picker ----

TEST_F(CPackTest, ThePickerSellsTruncOfTheSlidersShareOfTheMaximum) {
    CSceneSplitCount* picker = OpenPicker(CSceneSplitCount::kSellItem, 1101, 6);
    ASSERT_NE(picker, nullptr);
    const struct {
        float value;
        int count;
    } cases[] = {{0.0f, 0}, {16.0f, 0}, {17.0f, 1}, {33.0f, 1}, {50.0f, 3}, {99.0f, 5}, {100.0f, 6}};
    for (const auto& c : cases) {
        EXPECT_EQ(CSceneSplitCount::CountForValue(c.value, 6), c.count) << c.value;
        Slide(*picker, c.value);
        EXPECT_EQ(picker->GetCount(), c.count) << c.value;
        EXPECT_EQ(Game().TextOf("lbl_split_count"), std::to_string(c.count));
        // A count of zero must leave nothing to confirm.
        EXPECT_EQ(Game()->Find("btn_ok")->IsEnabled(), c.count > 0) << c.value;
    }
    // The last case left the slider at 100, so the text is for 6 rations at 25 gold.
    EXPECT_EQ(Game().TextOf("lbl_tips"), "Sell for 150 gold?");
}

TEST_F(CPackTest, AStackSellsThroughThePickerAndTheBagHearsIt) {
    Corps().SetGold(100);
    CScenePack* pack = OpenPack();
    ASSERT_NE(pack, nullptr);
    pack->Select(IndexOfItem(*pack, 1101));
    ASSERT_TRUE(Game().Press("btn_sell_item"));
    // The picker lies over the bag, which stays open and is read again after the sale.
    auto* picker = dynamic_cast<CSceneSplitCount*>(Game()->Top());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->GetMaximum(), 6);
    Slide(*picker, 50.0f);
    ASSERT_TRUE(Game().Press("btn_ok"));
    EXPECT_FALSE(Game().IsOpen(CSceneSplitCount::kName));
    // Half of six is 3 rations, and 100 + 3 * 25 = 175.
    EXPECT_EQ(Corps().GetGold(), 175);
    EXPECT_EQ(Items(1101), 3);
    const int rations = IndexOfItem(*pack, 1101);
    ASSERT_GE(rations, 0);
    EXPECT_EQ(pack->GetEntries()[static_cast<size_t>(rations)].count, 3) << "the bag rebuilt on the event";
}

TEST_F(CPackTest, ThePickersOkSellsInTheSellItemModeOnly) {
    Corps().SetGold(0);
    for (int mode :
         {CSceneSplitCount::kSplit, CSceneSplitCount::kSellEquipment, CSceneSplitCount::kExchange}) {
        CSceneSplitCount* picker = OpenPicker(mode, 1101, 6);
        ASSERT_NE(picker, nullptr);
        // With the slider at its end the count is 6, so a refusal below comes from the mode and
        // not from an empty count.
        Slide(*picker, 100.0f);
        picker->OnOkClicked();
        EXPECT_FALSE(picker->Sell()) << mode;
        EXPECT_EQ(Items(1101), 6) << mode;
        Game()->GetManager()->CloseScene(CSceneSplitCount::kName);
        // The next mode opens a scene of the same name, so the closed one gets time to go first.
        Game()->Wait(0.5f);
    }
    EXPECT_EQ(Corps().GetGold(), 0);
}

TEST_F(CPackTest, TheCorpsRefusesASaleWithoutAPriceOrBeyondTheStack) {
    Corps().SetGold(0);
    const struct {
        int id;
        int count;
    } refused[] = {{220, 1}, {1101, 7}, {1101, 0}, {9999, 1}};
    for (const auto& c : refused) EXPECT_FALSE(Corps().SellItem(c.id, c.count)) << c.id << " x" << c.count;
    EXPECT_EQ(Corps().GetGold(), 0);
    // A refusal must be complete. The request for seven may not sell the six that are there.
    EXPECT_EQ(Items(1101), 6);
    EXPECT_EQ(Items(220), 12);
}

// ---- The way to the shop ----

TEST_F(CPackTest, GoToClosesTheBagAndOpensTheShopOnTheItemOnceTheServersTimeIsKnown) {
    CScenePack* pack = OpenPack();
    ASSERT_NE(pack, nullptr);
    pack->Select(IndexOfItem(*pack, 101));
    ASSERT_TRUE(Game().IsShown("btn_item_goto"));
    ASSERT_TRUE(Game().Press("btn_item_goto"));
    EXPECT_FALSE(Game().IsOpen(CScenePack::kName));
    EXPECT_FALSE(Game().IsOpen("SceneItemShop")) << "not before the delay";
    // This lets the delay run out before the time is answered, and the second wait gives the shop
    // time to open.
    Game()->Wait(0.3f);
    PayCenter::IntRtArgs time;
    time.set_code(1);
    time.set_value(static_cast<int32_t>(CFrontHarness::kNoon));
    Game().Answer(11, &time);
    Game()->Wait(0.5f);
    EXPECT_TRUE(Game().IsOpen("SceneItemShop"));
    // Items other than the two shop currencies show no way there.
    ASSERT_NE(OpenPack(), nullptr);
    // The first bag was closed on the way to the shop, so its pointer is stale and the new scene
    // is taken from the top.
    auto* again = dynamic_cast<CScenePack*>(Game()->Top());
    ASSERT_NE(again, nullptr);
    again->Select(IndexOfItem(*again, 1101));
    EXPECT_FALSE(Game().IsShown("btn_item_goto"));
}

}  // namespace
