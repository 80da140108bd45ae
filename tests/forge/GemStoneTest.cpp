#include <map>
#include <string>
#include <vector>

#include "SGuiEventRecord.h"
#include "SceneEvent.h"
#include "builders/ItemBuilders.h"
#include "dialogs/CSceneMessageBox.h"
#include "forge/CSceneAddGemStoneSlot.h"
#include "forge/CSceneGemStoneEffect.h"
#include "forge/CSceneGemStoneSelect.h"
#include "forge/CSceneOpGemStone.h"
#include "forge/ForgeFixture.h"
#include "forge/GemStoneParts.h"
#include "widgets/CImage.h"

namespace {

// The demo stones: rubies 7101/7102 (type 1), sapphires 7201/7202 (type 2)
// and jades 7301/7302 (type 3), levels 1 and 2. Formulas: 1 = types 1+2 from
// level 1, 2 = 1+3 from level 2, 3 = 2+3 from level 1, 4 = 1+2+3 from level 2.
// The new player holds two 7101, one 7201 and one 7301.
constexpr int kStones[] = {7101, 7102, 7201, 7202, 7301, 7302};

class GemStoneTest : public CForgeTest {
protected:
    void HoldOnly(const std::map<int, int>& held) {
        for (int stone : kStones) SetItem(stone, held.count(stone) != 0 ? held.at(stone) : 0);
    }
    void AddPiece(CVarSet& arguments) {
        CVarSet::AddPointer(arguments, const_cast<SItemSetting*>(Data().GetItemSetting(5201)));
    }
    int ShownButtons(const char* list, const char* button) {
        auto* grid = dynamic_cast<CRepeater*>(Game()->Find(list));
        int shown = 0;
        for (int i = 0; grid != nullptr && i < grid->GetItemCount(); ++i) {
            const CElement* found = PublicMethod::FindChild(grid->GetItem(i), button);
            shown += found != nullptr && found->IsVisible() ? 1 : 0;
        }
        return shown;
    }
};

// The handbook lists the formulas the held stones can fill first, each part
// in table order; the others are masked where no stone fits and drawn grey.
TEST_F(GemStoneTest, TheHandbookListsTheSatisfiableFormulasFirst) {
    const struct {
        const char* name;
        std::map<int, int> held;
        std::vector<int> order;
        std::vector<bool> open;
    } cases[] = {
        {"no stones", {}, {1, 2, 3, 4}, {false, false, false, false}},
        {"a new player's", {{7101, 2}, {7201, 1}, {7301, 1}}, {1, 3, 2, 4}, {true, true, false, false}},
        {"one of each at level 2", {{7102, 1}, {7202, 1}, {7302, 1}}, {1, 2, 3, 4}, {true, true, true, true}},
        {"a stone used once only", {{7102, 1}, {7202, 1}}, {1, 2, 3, 4}, {true, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HoldOnly(c.held);
        CVarSet arguments;
        AddPiece(arguments);
        auto* handbook = OpenScreen<CSceneGemStoneEffect>(CSceneGemStoneEffect::kName, arguments);
        ASSERT_NE(handbook, nullptr);
        const auto& rows = handbook->GetRows();
        ASSERT_EQ(rows.size(), c.order.size());
        auto* list = dynamic_cast<CRepeater*>(Game()->Find("rpt_gemstone_type"));
        ASSERT_NE(list, nullptr);
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(rows[i].formula->Id, c.order[i]);
            EXPECT_EQ(rows[i].satisfiable, c.open[i]);
            CElement* row = list->GetItem(static_cast<int>(i));
            auto* back = dynamic_cast<CImage*>(PublicMethod::FindChild(row, "img_row_back"));
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->IsGray(), !c.open[i]);
            // An open row has a stone on every cell; a closed one masks at least one.
            int masked = 0;
            auto* cells = PublicMethod::FindChild<CRepeater>(row, "rpt_gemstone");
            for (int k = 0; cells != nullptr && k < cells->GetItemCount(); ++k)
                masked += PublicMethod::FindChild(cells->GetItem(k), "img_mask")->IsVisible() ? 1 : 0;
            EXPECT_EQ(masked == 0, c.open[i]);
        }
        EXPECT_EQ(handbook->GetSelected(), rows.front().formula) << "the first row is selected";
        // Every demo formula lists stone types: setting them all at once stays off.
        EXPECT_FALSE(Game()->Find("btn_auto_op")->IsEnabled());
        EXPECT_FALSE(handbook->AutoFill());
        Game()->GetManager()->CloseScene(CSceneGemStoneEffect::kName);
        Game()->Wait(0.5f);
    }
}

TEST_F(GemStoneTest, APickerGridHasTwentyFiveCellsAtLeastThenWholeRowsWithRoomAfter) {
    const std::pair<int, int> counts[] = {{0, 25}, {3, 25}, {24, 25}, {25, 25}, {26, 30}, {29, 30}, {30, 35}};
    for (const auto& [entries, cells] : counts) EXPECT_EQ(GemStones::PickerCellCount(entries), cells) << entries;

    // On screen: the held stones only, in id order, the first selected.
    SetItem(7202, 4);
    CVarSet arguments;
    AddPiece(arguments);
    CVarSet::AddInt(arguments, 2);
    auto* picker = OpenScreen<CSceneGemStoneSelect>(CSceneGemStoneSelect::kName, arguments);
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->GetEntries().size(), 4u);
    std::vector<int> ids;
    for (const auto& entry : picker->GetEntries()) ids.push_back(entry.item->Id);
    EXPECT_EQ(ids, (std::vector<int>{7101, 7201, 7202, 7301}));
    auto* grid = dynamic_cast<CRepeater*>(Game()->Find("rpt_grids"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetItemCount(), 25);
    EXPECT_EQ(ShownButtons("rpt_grids", "btn_grid"), 4);
    EXPECT_EQ(picker->GetSelected(), 0);
    EXPECT_EQ(Game().TextOf("lbl_name_title"), Game().Local("item_7101"));
    picker->Select(-1);
    EXPECT_EQ(picker->GetSelected(), 0) << "a negative cell is ignored";
    picker->Select(2);
    EXPECT_EQ(Game().TextOf("lbl_name_title"), Game().Local("item_7202"));
    Game()->ClearSounds();
    ASSERT_TRUE(Game().Press("btn_select"));
    EXPECT_FALSE(Game().IsOpen(CSceneGemStoneSelect::kName));
    EXPECT_TRUE(Played("sfx_jewel.wav"));
    EXPECT_EQ(Items(7202), 4) << "choosing a stone uses none";
}

TEST_F(GemStoneTest, WithoutStonesThePickerOffersNothingToChoose) {
    HoldOnly({});
    CVarSet arguments;
    AddPiece(arguments);
    CVarSet::AddInt(arguments, 0);
    auto* picker = OpenScreen<CSceneGemStoneSelect>(CSceneGemStoneSelect::kName, arguments);
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->GetEntries().empty());
    EXPECT_EQ(ShownButtons("rpt_grids", "btn_grid"), 0);
    EXPECT_FALSE(Game().IsShown("gbox_gemstone"));
    EXPECT_FALSE(Game()->Find("btn_select")->IsEnabled());
    EXPECT_FALSE(picker->Confirm());
}

// The forge's Gems button opens the piece's gem screen. A piece keeps no
// stones: no gem cell shows and the actions that would change them stay off;
// the handbook opens for the same piece.
TEST_F(GemStoneTest, TheForgesGemsButtonOpensThePieceWithItsInertActionsDisabled) {
    CEquipmentInfo* blade = General(1001)->GetEquipment(0);
    ASSERT_NE(blade, nullptr);
    CSceneForge* forge = OpenForgeOn(CSceneForge::kInfusion, blade);
    ASSERT_NE(forge, nullptr);
    forge->SelectGridEntry(IndexOf(*forge, blade));
    ASSERT_TRUE(Game().IsShown("btn_gem_stones"));
    ASSERT_TRUE(Game().Press("btn_gem_stones"));
    auto* gems = dynamic_cast<CSceneOpGemStone*>(Game()->Top());
    ASSERT_NE(gems, nullptr) << TopName();
    EXPECT_EQ(gems->GetItem(), blade->GetItemSetting());
    EXPECT_EQ(Game().TextOf("lbl_item_name"), PublicMethod::GetItemDisplayName(Kernel(), blade->GetItemSetting()));
    EXPECT_EQ(ShownButtons("rpt_grids", "btn_gemstone"), 0);
    EXPECT_TRUE(Game().IsShown("lbl_no_slot"));
    EXPECT_TRUE(Game().IsShown("lbl_right_none"));
    for (const char* inert : {"btn_take_down", "btn_auto_best_gemstone", "btn_gem_stone"}) {
        SCOPED_TRACE(inert);
        EXPECT_FALSE(Game()->Find(inert)->IsEnabled());
    }
    // A slot chosen by hand still finds no cell to mark.
    gems->SelectSlot(0);
    EXPECT_FALSE(Game()->Find("btn_take_down")->IsEnabled());
    // The stones changed elsewhere: the screen builds again and stays whole.
    RaiseSceneEvent("SceneEvent_EquipGemStoneChanged", nullptr);
    EXPECT_FALSE(Game()->Find("btn_auto_best_gemstone")->IsEnabled());

    ASSERT_TRUE(Game().Press("btn_gemstone_handbook"));
    EXPECT_EQ(TopName(), CSceneGemStoneEffect::kName);
}

// The add-slot dialog, which no screen hands a piece: its OK stays off; the
// message boxes it hears close it (17, the bag told when the flag is 0) or
// leave it (19).
TEST_F(GemStoneTest, TheAddSlotDialogWithoutAPieceOnlyClosesOnItsBox) {
    const struct {
        int flag;
        int box;
        bool closes;
    } cases[] = {{0, 17, true}, {1, 17, true}, {0, 19, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "flag " << c.flag << ", box " << c.box);
        CVarSet arguments;
        CVarSet::AddInt(arguments, c.flag);
        auto* dialog = OpenScreen<CSceneAddGemStoneSlot>(CSceneAddGemStoneSlot::kName, arguments);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetFlag(), c.flag);
        EXPECT_FALSE(Game()->Find("btn_ok")->IsEnabled());
        EXPECT_FALSE(Game().IsShown("gbox_grid_card_info"));
        EXPECT_FALSE(dialog->Confirm());
        Kernel()->GetSettings().SetInt("MsgBoxId", c.box);
        dialog->DispatchGuiEvent(CSceneMessageBox::kAnswerKind, nullptr, CSceneMessageBox::kAnswerOk);
        Game()->Wait(0.5f);
        EXPECT_EQ(Game().IsOpen(CSceneAddGemStoneSlot::kName), !c.closes);
        Game()->GetManager()->CloseScene(CSceneAddGemStoneSlot::kName);
        Game()->Wait(0.5f);
    }
}

}  // namespace
