#include "data/DataTableAccess.h"
#include "data/ItemTables.h"
#include "data/TableLoad.h"
#include "data/TroopTables.h"
#include "empire/CSceneGift.h"
#include "empire/CScenePrincess.h"
#include "empire/EmpireCastleFixture.h"
#include "empire/EmpireCastleRules.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/CGeneralBank.h"
#include "profile/CItemInfo.h"
#include "profile/CItemStorage.h"
#include "widgets/CRepeater.h"

namespace {

// Every gift item has a cell: 24 at least, else whole rows of 4.
TEST(EmpireGiftRules, EveryGiftItemHasACellAndTheCountStaysInStock) {
    struct SCells {
        int items, cells;
    };
    for (const SCells& c : {SCells{0, 24}, SCells{24, 24}, SCells{25, 28}, SCells{30, 32}, SCells{96, 96},
                            SCells{97, 100}})
        EXPECT_EQ(GiftGridCells(c.items), c.cells) << c.items;
    struct SCount {
        int count, delta, stock, result;
    };
    for (const SCount& c : {SCount{0, 0, 5, 1}, SCount{1, -1, 5, 1}, SCount{5, 1, 5, 5}, SCount{9, 0, 3, 3},
                            SCount{2, 1, 5, 3}, SCount{1, 1, 0, 0}})
        EXPECT_EQ(ClampGiftCount(c.count, c.delta, c.stock), c.result)
            << c.count << " " << c.delta << " " << c.stock;
    for (int item : {599, 700, 1601}) EXPECT_FALSE(IsGiftItem(item)) << item;
    for (int item : {600, 650, 699}) EXPECT_TRUE(IsGiftItem(item)) << item;
}

// The hold: past 0.5 s each 0.1 s step counts; its releasing click adds
// nothing, and a short click after it adds one again.
TEST(EmpireGiftRules, AHeldButtonRepeatsAndItsReleaseAddsNothing) {
    CGiftHold hold;
    hold.Press(1);
    int total = 0;
    for (int frame = 0; frame < 30; ++frame) total += hold.Update(1.0f / 60.0f, true);
    EXPECT_EQ(total, 0);  // 0.5 s: not yet
    for (int frame = 0; frame < 27; ++frame) total += hold.Update(1.0f / 60.0f, true);
    EXPECT_EQ(total, 4);  // 0.95 s: 0.6, 0.7, 0.8 and 0.9 crossed
    EXPECT_EQ(hold.Click(1), 0);
    // Short clicks never add up to a hold.
    for (int click = 0; click < 8; ++click) {
        hold.Press(-1);
        for (int frame = 0; frame < 6; ++frame) EXPECT_EQ(hold.Update(1.0f / 60.0f, true), 0);
        EXPECT_EQ(hold.Click(-1), -1) << click;
    }
    // A released button counts no more.
    hold.Press(1);
    EXPECT_EQ(hold.Update(2.0f, false), 0);
}

class EmpirePrincessTest : public EmpireCastleTest {
protected:
    static constexpr int kPrincess = 1;
    static constexpr int kRation = 1101;

    // The first princess's tasks done: she is obtained.
    void ObtainPrincess() {
        Corps().SetGold(Corps().GetGold() + 5000);
        ASSERT_TRUE(Empire().BuyCity(1003));
        ASSERT_TRUE(Empire().DoTask(1003, 1));
        Empire().RegenerateTasks(true);
        Game::ProtoBuf::ProgressArgs progress;
        Empire().Save(&progress);
        for (auto& princess : *progress.mutable_empire()->mutable_princesses())
            if (princess.princessid() == kPrincess) {
                princess.set_purchased(true);
                princess.set_taskindex(2);
                princess.set_favor(0);
            }
        Empire().Load(progress);
        ASSERT_EQ(Empire().CountObtainedPrincesses(), 1);
    }
    const SPrincessSetting* Row(int id) const {
        return FindRow(GetDataTable<SPrincessTable>(*Kernel()->GetDataSystem()).Map, id);
    }
    CSceneGift* OpenGift(int princess) {
        CVarSet arguments;
        CVarSet::AddPointer(arguments, const_cast<SPrincessSetting*>(Row(princess)));
        return OpenScreen<CSceneGift>(CSceneGift::kName, arguments);
    }
    int Favor() const { return Empire().GetPrincesses().at(kPrincess).favor(); }
};

// The list: the obtained princess first and selectable, the other locked with
// her tasks done out of all; selecting the locked one clears the selection.
TEST_F(EmpirePrincessTest, OnlyAnObtainedPrincessIsSelected) {
    ObtainPrincess();
    auto* screen = OpenScreen<CScenePrincess>(CScenePrincess::kName);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->GetList().size(), 2u);
    EXPECT_EQ(screen->GetList()[0]->Id, kPrincess);
    EXPECT_EQ(screen->GetSelected(), screen->GetList()[0]);
    Game()->Wait(1.0f);
    EXPECT_EQ(Game().TextOf("lbl_favor"), "0/100");
    EXPECT_EQ(Game().TextOf("lbl_dropdown_current"), "Ilka Dunmere");
    auto* list = dynamic_cast<CRepeater*>(Game()->Find("rpt_princess"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItem(0)->FindElement("lbl_name")->GetText(), "Ilka Dunmere");
    EXPECT_TRUE(list->GetItem(0)->FindElement("btn_princess_item")->IsEnabled());
    EXPECT_EQ(list->GetItem(1)->FindElement("lbl_name")->GetText(), "Nessa Thornfield(0/2)");
    EXPECT_FALSE(list->GetItem(1)->FindElement("btn_princess_item")->IsEnabled());
    EXPECT_TRUE(list->GetItem(1)->FindElement("img_lock")->IsVisible());
    EXPECT_EQ(Empire().GetLastPrincessNum(), 1u);
    ASSERT_TRUE(Game().Press("btn_dropdown_open"));
    EXPECT_TRUE(Shown("group_dropdown"));
    screen->Select(screen->GetList()[1]);
    EXPECT_EQ(screen->GetSelected(), nullptr);
    EXPECT_TRUE(screen->IsFading());
    Game()->Wait(1.0f);
    EXPECT_FALSE(screen->IsFading());
    EXPECT_FALSE(Shown("lbl_dropdown_current"));
    // Selecting her again fades her in; selecting her twice plays nothing.
    screen->Select(screen->GetList()[0]);
    Game()->Wait(1.0f);
    screen->Select(screen->GetList()[0]);
    EXPECT_FALSE(screen->IsFading());
}

// No princess won yet: the hall shows her locked list, and no empty panel
// whose buttons would do nothing.
TEST_F(EmpirePrincessTest, WithNoPrincessWonTheHallShowsNoEmptyPanel) {
    auto* screen = OpenScreen<CScenePrincess>(CScenePrincess::kName);
    ASSERT_NE(screen, nullptr);
    ASSERT_FALSE(screen->GetList().empty());
    EXPECT_EQ(screen->GetSelected(), nullptr);
    EXPECT_FALSE(Shown("group_info"));
    EXPECT_FALSE(Shown("btn_present"));
    EXPECT_TRUE(Shown("btn_dropdown_open"));
}

// Gifts: n x int((1 + p / 100) x base) favour; crossing the need k times pays
// k rewards and keeps the rest; kept after a restart.
TEST_F(EmpirePrincessTest, GiftsAddFavourAndAFullFavourPaysPerStep) {
    ObtainPrincess();
    ASSERT_NE(OpenScreen<CScenePrincess>(CScenePrincess::kName), nullptr);
    ASSERT_TRUE(Game().Press("btn_present"));
    auto* gift = dynamic_cast<CSceneGift*>(Top());
    ASSERT_NE(gift, nullptr);
    ASSERT_EQ(gift->GetItems().size(), 2u);
    EXPECT_EQ(gift->GetSelected()->GetItemId(), 601);
    EXPECT_EQ(gift->GetCount(), 1);
    // 601: 15 x 1.5 = 22 each; two of them.
    ASSERT_TRUE(Game().Press("btn_add"));
    EXPECT_EQ(gift->GetCount(), 2);
    ASSERT_TRUE(Game().Press("btn_select"));
    EXPECT_FALSE(Game().IsOpen(CSceneGift::kName));
    EXPECT_EQ(Favor(), 44);
    EXPECT_EQ(Corps().GetItemCount(601), 4);
    // Eight more: 44 + 176 = 220 = 2 x 100 + 20, two rewards at once.
    const int rations = Corps().GetItemCount(kRation);
    Corps().GetItemStorage().AddItem(FindRow(GetDataTable<SItemTable>(*Kernel()->GetDataSystem()).Map, 601), 10);
    EXPECT_TRUE(Empire().GiveGift(kPrincess, 601, 8));
    EXPECT_EQ(Favor(), 20);
    EXPECT_EQ(Corps().GetItemCount(kRation), rations + 2);
    // 602: 15 x (1 + 100 / 100) = 30 each.
    EXPECT_TRUE(Empire().GiveGift(kPrincess, 602, 2));
    EXPECT_EQ(Favor(), 80);
    EXPECT_EQ(Corps().GetItemCount(kRation), rations + 2);
    // An item she does not favour gives nothing and is refused.
    EXPECT_FALSE(Empire().GiveGift(kPrincess, 603, 1));
    Game()->Wait(2.0f);
    EXPECT_EQ(Game().TextOf("lbl_favor"), "80/100");
    Kernel()->GetDataSystem()->SaveAll();
    Start();
    EXPECT_EQ(Favor(), 80);
    EXPECT_EQ(Corps().GetItemCount(601), 6);
}

// The count stays within 1 and the selected item's stock, also when another
// item is chosen; the hold's release adds nothing through the touch path.
TEST_F(EmpirePrincessTest, TheGiftCountStaysInTheStockOfTheChosenItem) {
    ObtainPrincess();
    CSceneGift* gift = OpenGift(kPrincess);
    ASSERT_NE(gift, nullptr);
    ASSERT_TRUE(Game().Press("btn_sub"));
    EXPECT_EQ(gift->GetCount(), 1);
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(Game().Press("btn_add"));
    EXPECT_EQ(gift->GetCount(), 6);
    gift->Select(nullptr, gift->GetItems()[1]);  // 602, three in stock
    EXPECT_EQ(gift->GetCount(), 3);
    EXPECT_EQ(Game().TextOf("lbl_amount"), "3");
    gift->Select(nullptr, gift->GetItems()[0]);
    ASSERT_TRUE(Game().Press("btn_sub"));
    EXPECT_EQ(gift->GetCount(), 2);
    // Held for a second: the count runs up, the release adds nothing more.
    const SGuiRect bounds = Game()->Find("btn_add")->GetScreenBounds();
    const float x = bounds.x + bounds.w * 0.5f;
    const float y = bounds.y + bounds.h * 0.5f;
    Game()->Touch(1, kTouchBegan, x, y);
    Game()->Wait(0.7f);
    const int held = gift->GetCount();
    EXPECT_GT(held, 2);
    Game()->Touch(1, kTouchEnded, x, y);
    Game()->Wait(0.2f);
    EXPECT_EQ(gift->GetCount(), held);
    ASSERT_TRUE(Game().Press("btn_sub"));
    EXPECT_EQ(gift->GetCount(), held - 1);
}

// The picker keeps its window's back: the hall's text and buttons under it do
// not show between its cells.
TEST_F(EmpirePrincessTest, TheGiftPickerHidesTheHallUnderIt) {
    ObtainPrincess();
    ASSERT_NE(OpenScreen<CScenePrincess>(CScenePrincess::kName), nullptr);
    CSceneGift* gift = OpenGift(kPrincess);
    ASSERT_NE(gift, nullptr);
    CElement* back = gift->GetForm() != nullptr ? gift->GetForm()->FindElement("inner_background") : nullptr;
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->IsVisible());
}

// Without gift items: 24 empty cells, the empty note, no present.
TEST_F(EmpirePrincessTest, NoGiftItemsLeaveTheGridEmpty) {
    ObtainPrincess();
    Corps().GetItemStorage().RemoveItem(601, 6);
    Corps().GetItemStorage().RemoveItem(602, 3);
    CSceneGift* gift = OpenGift(kPrincess);
    ASSERT_NE(gift, nullptr);
    EXPECT_TRUE(gift->GetItems().empty());
    EXPECT_EQ(dynamic_cast<CRepeater*>(Game()->Find("rpt_grid"))->GetItemCount(), 24);
    EXPECT_TRUE(Shown("gbox_empty"));
    EXPECT_FALSE(Shown("gbox_item"));
    EXPECT_FALSE(Enabled("btn_select"));
    EXPECT_FALSE(Shown("btn_cell_item"));
}

// At the top title the hall asks first; the gift picker opens on OK.
TEST_F(EmpirePrincessTest, AtTheTopTitleTheHallAsksBeforeTheGifts) {
    ObtainPrincess();
    CBankGeneralInfo* general = Corps().GetBanks().GetGeneralBank().GetGeneral(2002);
    ASSERT_NE(general, nullptr);
    int top = 0;
    for (const auto& [id, row] : GetDataTable<SGeneralTitleTable>(*Kernel()->GetDataSystem()).Map)
        if (row->Level > top) top = id;
    general->SetTitleId(top);
    ASSERT_NE(OpenScreen<CScenePrincess>(CScenePrincess::kName), nullptr);
    ASSERT_TRUE(Game().Press("btn_present"));
    EXPECT_FALSE(Game().IsOpen(CSceneGift::kName));
    EXPECT_TRUE(Game().IsOpen("SceneMessageBox"));
    EXPECT_EQ(Kernel()->GetSettings().GetInt("MsgBoxId"), CScenePrincess::kTopTitleBox);
    ASSERT_TRUE(Game().Press("btn_ok"));
    Game()->Wait(0.5f);
    EXPECT_TRUE(Game().IsOpen(CSceneGift::kName));
}

}  // namespace
