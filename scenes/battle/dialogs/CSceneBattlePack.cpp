/*
 * Lists the stacks of the battle's pack in a grid, keeps one item selected and casts it on an area
 * when the use button is clicked. OnEntry settles the area, fills the grid and only then picks the
 * first item, because the selection comes from the ids FillGrid collects. A click on a cell
 * changes the selected id and redraws through ShowSelection, which also decides whether the use
 * button is enabled. Item ids travel as widget tags from the grid to the click handler.
 */
#include "battle/dialogs/CSceneBattlePack.h"

#include <memory>

#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "battle/BattleDialogTools.h"
#include "builders/BuilderTools.h"
#include "builders/GridBuilders.h"
#include "command/BattleRogueCommands.h"
#include "controller/CBattleGameController.h"
#include "data/ItemTables.h"
#include "model/CBattleInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "util/IVarSet.h"
#include "widgets/CRepeater.h"
#include "widgets/CRepeaterItem.h"

using namespace PublicMethod;
using namespace BattleDialogs;

bool CSceneBattlePack::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_grid", &CSceneBattlePack::GuiEvent_OnBtnGridClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_use", &CSceneBattlePack::GuiEvent_OnBtnUseClick);
    return true;
}

bool CSceneBattlePack::OnEntry(const IVarSet& arguments) {
    if (!LoadPausing("form_battle_pack")) return false;
    CBattleGameController* controller = GameController(m_kernel);
    // A null pointer in argument 0 falls back to the focus area just as a missing argument does.
    // The area can still be null afterwards; the dialog then opens, but the use button stays
    // disabled.
    m_area = arguments.GetCount() > 0 ? static_cast<CBattleAreaInfo*>(arguments.GetPointer(0)) : nullptr;
    if (m_area == nullptr && controller != nullptr) m_area = controller->GetFocusArea();
    FillGrid();
    // An id of 0 means that nothing is selected, which is the state of an empty pack.
    m_selectedItemId = m_itemIds.empty() ? 0 : m_itemIds.front();
    ShowSelection();
    return true;
}

// Ids and cells are added in step, so m_itemIds[i] belongs to cell i. Both are emptied before the
// controller and data are checked, so an early return leaves no stale entries.
void CSceneBattlePack::FillGrid() {
    m_itemIds.clear();
    auto* grid = FindChild<CRepeater>(m_form, "rpt_item");
    CBattleGameController* controller = GameController(m_kernel);
    if (grid == nullptr) return;
    grid->SetItemCount(0, true);
    if (controller == nullptr || m_kernel->GetDataSystem() == nullptr) return;
    for (const auto& stack : controller->GetBattle()->GetPack().GetAllItems()) {
        const int id = stack->GetItemId();
        const int count = stack->GetCount();
        const SItemSetting* item = stack->GetItemSetting();
        // A stack without a setting or with no count left gets neither a cell nor an id: counts of
        // 3, 0 and 5 give two cells with no gap between them.
        CRepeaterItem* cell = item != nullptr && count > 0 ? grid->AddItems(1) : nullptr;
        if (cell == nullptr) continue;
        m_itemIds.push_back(id);
        cell->SetTag(id);
        SItemGridEntry entry;
        entry.item = item;
        entry.count = count;
        entry.alwaysCount = true;
        FillItemGridCell(m_kernel, cell, entry);
        // The button carries the id as well as the cell: the click handler reads the tag of its
        // sender, while ShowSelection reads the tag of the cell.
        if (CElement* button = FindChild(cell, "btn_grid")) button->SetTag(id);
    }
    SetVisibleOf(m_form, "lbl_empty", m_itemIds.empty());
}

void CSceneBattlePack::ShowSelection() {
    if (auto* grid = FindChild<CRepeater>(m_form, "rpt_item")) {
        // The mark follows the item id rather than the position, so two stacks of the same item
        // would both be marked.
        for (int i = 0; i < grid->GetItemCount(); ++i)
            SetVisibleOf(grid->GetItem(i), "img_sel", grid->GetItem(i)->GetTag() == m_selectedItemId);
    }
    SetTextKey(FindChild(m_form, "lbl_sel_desc"),
               m_selectedItemId > 0 ? Format("item_desc_%d", m_selectedItemId) : std::string());
    CElement* use = FindChild(m_form, "btn_use");
    if (use == nullptr) return;
    const SItemSetting* item = m_selectedItemId > 0 && m_kernel->GetDataSystem() != nullptr
                                   ? GetItemSetting(*m_kernel->GetDataSystem(), m_selectedItemId)
                                   : nullptr;
    const CBattleFactionInfo* faction = PlayerFaction(m_kernel);
    // The item needs a skill, a target area and enough mana; having exactly the cost is enough, so
    // 30 mana pays for a cost of 30 and 29 does not.
    use->SetEnable(item != nullptr && item->SkillId > 0 && m_area != nullptr && faction != nullptr &&
                   faction->GetMana() >= item->CostMana);
}

void CSceneBattlePack::GuiEvent_OnBtnGridClick(CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
    auto* pack = static_cast<CSceneBattlePack*>(scene);
    if (sender == nullptr || sender->GetTag() == pack->m_selectedItemId) return;
    pack->m_selectedItemId = sender->GetTag();
    pack->ShowSelection();
}

void CSceneBattlePack::GuiEvent_OnBtnUseClick(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    auto* pack = static_cast<CSceneBattlePack*>(scene);
    CBattleGameController* controller = GameController(kernel);
    if (controller == nullptr || pack->m_area == nullptr || pack->m_selectedItemId <= 0) return;
    const SItemSetting* item = GetItemSetting(controller->GetBattle()->GetData(), pack->m_selectedItemId);
    if (item == nullptr) return;
    // Ownership of the command passes to the controller. No result is looked at here, so the
    // dialog closes once the command is queued, unlike the trade dialogs, which wait for success.
    controller->PushCommand(std::make_unique<CBattleUseItemCommand>(*controller, pack->m_area, item));
    CloseSelf(pack);
}
