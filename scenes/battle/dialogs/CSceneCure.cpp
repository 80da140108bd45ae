/*
 * Runs the dialog that spends a cure item on one battle area. OnEntry keeps the area, builds a
 * cell for each cure item and selects the first. Clicks move m_selectedItemId, which ShowSelection
 * turns into the highlight, the description and the OK caption. OK either hands the item to the
 * battle controller and closes, or asks about the shop, and the answer to that box comes back as a
 * separate event.
 */
#include "battle/dialogs/CSceneCure.h"

#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "battle/BattleDialogTools.h"
#include "builders/BuilderTools.h"
#include "builders/CostBuilders.h"
#include "builders/GridBuilders.h"
#include "controller/CBattleGameController.h"
#include "data/ItemTables.h"
#include "dialogs/CSceneMessageBox.h"
#include "model/CBattleInfo.h"
#include "ports/IPlayerItems.h"
#include "util/IVarSet.h"
#include "widgets/CRepeater.h"
#include "widgets/CRepeaterItem.h"

using namespace PublicMethod;
using namespace BattleDialogs;

bool CSceneCure::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_grid", &CSceneCure::GuiEvent_OnBtnGridClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_ok", &CSceneCure::GuiEvent_OnBtnOkClick);
    // The message box answer arrives as an event of its own kind, with the answer number as text
    // where the clicks have a button name.
    RegisterGuiEvent(CSceneMessageBox::kAnswerKind, std::to_string(CSceneMessageBox::kAnswerOk),
                     &CSceneCure::GuiEvent_OnMessageBoxOk);
    return true;
}

bool CSceneCure::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneCure::OnEntry(const IVarSet& arguments) {
    if (!LoadForm("form_cure", true)) return false;
    // The cast is unchecked, so argument 0 must be a CBattleAreaInfo. Without it m_area is null
    // and OK does nothing.
    m_area = arguments.GetCount() > 0 ? static_cast<CBattleAreaInfo*>(arguments.GetPointer(0)) : nullptr;
    FillGrid();
    m_selectedItemId = kCureItems[0];
    ShowSelection();
    return true;
}

// A missing entity, or one that is not an IPlayerItems, counts as 0.
int CSceneCure::GetHeldCount(int itemId) const {
    CBattleGameController* controller = GameController(m_kernel);
    if (controller != nullptr && controller->GetBattle()->GetMode() == EGameMode::kRogue)
        return controller->GetBattle()->GetPack().GetItemCount(itemId);
    const auto* items =
        m_kernel != nullptr ? dynamic_cast<const IPlayerItems*>(m_kernel->GetEntity("Multiplayer")) : nullptr;
    return items != nullptr ? items->GetItemCount(itemId) : 0;
}

void CSceneCure::FillGrid() {
    auto* grid = FindChild<CRepeater>(m_form, "rpt_item");
    if (grid == nullptr || m_kernel->GetDataSystem() == nullptr) return;
    // Emptied first, because the grid is filled again whenever a child scene closes and the cells
    // would pile up.
    grid->SetItemCount(0, true);
    for (int id : kCureItems) {
        CRepeaterItem* cell = grid->AddItems(1);
        if (cell == nullptr) continue;
        cell->SetTag(id);
        SItemGridEntry entry;
        entry.item = GetItemSetting(*m_kernel->GetDataSystem(), id);
        entry.count = GetHeldCount(id);
        entry.alwaysCount = true;
        FillItemGridCell(m_kernel, cell, entry);
        // The id sits on both tags: ShowSelection compares the cell's, the click handler reads the
        // button's.
        if (CElement* button = FindChild(cell, "btn_grid")) button->SetTag(id);
    }
}

void CSceneCure::ShowSelection() {
    if (auto* grid = FindChild<CRepeater>(m_form, "rpt_item")) {
        for (int i = 0; i < grid->GetItemCount(); ++i)
            SetVisibleOf(grid->GetItem(i), "img_sel", grid->GetItem(i)->GetTag() == m_selectedItemId);
    }
    SetTextKey(FindChild(m_form, "lbl_sel_desc"), Format("item_desc_%d", m_selectedItemId));
    // The same test as in the OK handler, so the caption tells which branch a click takes.
    if (CElement* ok = FindChild(m_form, "btn_ok"))
        ok->SetText(GetHeldCount(m_selectedItemId) > 0 ? "use" : "buy_item");
}

// A purchase may have changed the counts, so both the cells and the OK caption are redone.
void CSceneCure::OnChildSceneClosed(const std::string& /*name*/) {
    FillGrid();
    ShowSelection();
}

void CSceneCure::GuiEvent_OnBtnGridClick(CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
    auto* cure = static_cast<CSceneCure*>(scene);
    if (sender == nullptr || sender->GetTag() == cure->m_selectedItemId) return;
    cure->m_selectedItemId = sender->GetTag();
    cure->ShowSelection();
}

void CSceneCure::GuiEvent_OnBtnOkClick(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    auto* cure = static_cast<CSceneCure*>(scene);
    CBattleGameController* controller = GameController(kernel);
    if (controller == nullptr || cure->m_area == nullptr) return;
    if (cure->GetHeldCount(cure->m_selectedItemId) < 1) {
        ShowMessageBox(cure, kShopBox, "remind", "item_not_enough", false, true);
        return;
    }
    controller->UseItemOnArea(cure->m_area, cure->m_selectedItemId);
    CloseSelf(cure);
}

void CSceneCure::GuiEvent_OnMessageBoxOk(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    auto* cure = static_cast<CSceneCure*>(scene);
    // Other message boxes raise the same answer event, so the id of the box is compared before the
    // shop opens.
    if (kernel == nullptr || kernel->GetSettings().GetInt("MsgBoxId") != kShopBox) return;
    OpenPurchasePage(kernel, cure->m_selectedItemId > 0 ? cure->m_selectedItemId : kCureItems[0]);
}
