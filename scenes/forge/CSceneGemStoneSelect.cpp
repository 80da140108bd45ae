/*
 * Shows the gem stones in the player's bag as a grid and lets one be picked. Entry fills m_entries
 * from the bag, sorts them by item id and selects the first, which also fills the info panel. Cell
 * tags are indices into m_entries, so that vector must stay unchanged between FillGrid and a
 * click. Confirming raises the change events, plays the sound and closes the scene.
 */
#include "forge/CSceneGemStoneSelect.h"

#include <algorithm>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "SceneEvent.h"
#include "builders/BuilderTools.h"
#include "builders/ItemInfoBuilders.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/ItemTables.h"
#include "forge/GemStoneParts.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "profile/CItemBank.h"
#include "profile/CItemInfo.h"
#include "widgets/CRepeater.h"

using PublicMethod::FindChild;
using PublicMethod::SetVisibleOf;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;

CSceneGemStoneSelect* Self(CSceneBase* scene) { return static_cast<CSceneGemStoneSelect*>(scene); }

}  // namespace

bool CSceneGemStoneSelect::Init(CKernel* kernel) {
    m_corps = GetCurrentCorps(kernel);
    if (m_corps != nullptr) {
        m_itemBank = &m_corps->GetItemBank();
        m_bag = &m_itemBank->GetBag();
    }
    // The tag is an index into m_entries here, not an item id.
    RegisterGuiEvent(kClick, "btn_grid", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr) Self(scene)->Select(sender->GetTag());
    });
    RegisterGuiEvent(kClick, "btn_select", [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->Confirm(); });
    return true;
}

bool CSceneGemStoneSelect::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneGemStoneSelect::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    m_item = arguments.GetCount() > 0 ? static_cast<const SItemSetting*>(arguments.GetPointer(0)) : nullptr;
    m_slot = arguments.GetCount() > 1 ? arguments.GetInt(1) : -1;
    FillGrid();
    // Resets the index before Select, because with an empty bag Select is not called and an index
    // from an earlier opening would otherwise remain. At -1, Confirm refuses.
    m_selected = -1;
    if (!m_entries.empty()) Select(0);
    else SetVisibleOf(m_form, "gbox_gemstone", false);
    if (CElement* select = FindElement("btn_select")) select->SetEnable(!m_entries.empty());
    return true;
}

void CSceneGemStoneSelect::OnExit() { UnloadForm(); }

void CSceneGemStoneSelect::FillGrid() {
    m_entries.clear();
    auto* grid = dynamic_cast<CRepeater*>(FindElement("rpt_grids"));
    if (grid == nullptr) return;
    CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    // With no bag or no data the entries stay empty, yet the grid is still laid out with filler
    // cells.
    if (m_bag != nullptr && data != nullptr) {
        const auto& stones = GetDataTable<SGemstoneTable>(*data).Map;
        std::vector<const CItemInfo*> stacks;
        m_bag->GetAllItemsSorted(stacks);
        for (const CItemInfo* stack : stacks) {
            // Keeping only stacks with a setting guarantees a non-null item in each entry, which
            // the sort below dereferences.
            const SItemSetting* item = stack->GetItemSetting();
            // Only stones go into a gem slot.
            if (stack->GetCount() > 0 && item != nullptr && stones.count(item->Id) != 0) {
                PublicMethod::SItemGridEntry entry;
                entry.item = item;
                entry.count = stack->GetCount();
                entry.alwaysCount = true;
                m_entries.push_back(entry);
            }
        }
    }
    // Several stacks of one stone stay separate entries, and the stable sort keeps their bag
    // order: ids 7, 3, 7 become 3, 7, 7, with the first 7 still ahead of the second.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const auto& a, const auto& b) { return a.item->Id < b.item->Id; });
    // The grid is padded beyond the entries. Three stones give 25 cells, of which indices 3 to 24
    // are fillers.
    const int cells = GemStones::PickerCellCount(static_cast<int>(m_entries.size()));
    grid->SetItemCount(cells, true);
    for (int i = 0; i < cells; ++i) {
        CElement* cell = grid->GetItem(i);
        CElement* button = FindChild(cell, "btn_grid");
        const bool filler = i >= static_cast<int>(m_entries.size());
        for (const char* part : {"img_icon_back", "img_icon", "lbl_count", "img_count_back"})
            SetVisibleOf(cell, part, !filler);
        SetVisibleOf(cell, "img_sel", false);
        if (button != nullptr) {
            // Hiding the button makes a filler unclickable. Its tag would be refused by Select as
            // well, since it is not below the entry count.
            button->SetVisible(!filler);
            button->SetTag(i);
        }
        if (!filler) PublicMethod::FillItemGridCell(m_kernel, cell, m_entries[static_cast<size_t>(i)]);
    }
    m_form->DoLayout();
}

void CSceneGemStoneSelect::Select(int index) {
    // Besides negative values this rejects indices past the last entry, so the unchecked access
    // below stays in range.
    if (index < 0 || index >= static_cast<int>(m_entries.size())) return;
    m_selected = index;
    if (auto* grid = dynamic_cast<CRepeater*>(FindElement("rpt_grids"))) {
        // Walks all cells, fillers included, so that the previous mark goes out in the same pass
        // that sets the new one.
        for (int i = 0; i < grid->GetItemCount(); ++i) SetVisibleOf(grid->GetItem(i), "img_sel", i == index);
    }
    CElement* panel = FindElement("gbox_gemstone");
    // OnEntry may have hidden the panel for an empty bag, so it is shown again before it is
    // filled.
    if (panel != nullptr) panel->SetVisible(true);
    PublicMethod::FillGemstoneInfoPanel(m_kernel, panel, m_entries[static_cast<size_t>(index)].item);
    if (m_form != nullptr) m_form->DoLayout();
}

bool CSceneGemStoneSelect::Confirm() {
    // Covers the untouched -1 as well as an index beyond the list; in these cases no event is
    // raised and the picker stays open.
    if (m_selected < 0 || m_selected >= static_cast<int>(m_entries.size()) ||
        m_entries[static_cast<size_t>(m_selected)].item == nullptr)
        return false;
    // Both events go out before the scene is closed, while its members are still in place for
    // listeners.
    RaiseSceneEvent("SceneEvent_EquipGemStoneChanged", const_cast<SItemSetting*>(m_item));
    RaiseSceneEvent("SceneEvent_PACK", nullptr);
    if (m_kernel != nullptr) m_kernel->PlaySound("sfx_jewel.wav");
    if (ISceneManager* manager = GetSceneManager()) manager->CloseScene(kName);
    return true;
}
