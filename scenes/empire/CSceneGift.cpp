/*
 * Lets the player pick one gift item and a count, and hands both to the empire entity. Init
 * collects the items and OnEntry takes the princess, fills the grid and selects the first item.
 * Select and ChangeCount then keep the selected item, its highlighted cell and the count in step.
 * The plus and minus buttons feed m_hold, which turns clicks and long presses into count changes,
 * and Present ends the scene whether or not the gift was accepted.
 */
#include "empire/CSceneGift.h"

#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "builders/BuilderTools.h"
#include "builders/ItemBuilders.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/EmpireTables.h"
#include "data/ItemTables.h"
#include "empire/CEntityEmpire.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "profile/CItemInfo.h"
#include "profile/CItemStorage.h"
#include "widgets/CButton.h"
#include "widgets/CRepeater.h"

using namespace PublicMethod;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr int kPress = SGuiEventRecord::kEventPressed;

CSceneGift* Self(CSceneBase* scene) { return static_cast<CSceneGift*>(scene); }
// Only btn_sub counts down; any other sender, null included, counts up.
int Direction(const CElement* sender) { return sender != nullptr && sender->GetId() == "btn_sub" ? -1 : 1; }

}  // namespace

bool CSceneGift::Init(CKernel* kernel) {
    m_empire = kernel != nullptr ? dynamic_cast<CEntityEmpire*>(kernel->GetEntity(CEntityEmpire::kName)) : nullptr;
    CollectItems();
    // The tag is an index into m_items, written by FillGrid. The range check covers a null sender
    // (-1) and cells beyond the last item.
    RegisterGuiEvent(kClick, "btn_cell_item", [](CKernel*, CElement* sender, CSceneBase* scene) {
        CSceneGift* self = Self(scene);
        const int index = sender != nullptr ? sender->GetTag() : -1;
        if (index >= 0 && index < static_cast<int>(self->m_items.size()))
            self->Select(sender->GetParent(), self->m_items[static_cast<size_t>(index)]);
    });
    RegisterGuiEvent(kClick, "btn_select", [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->Present(); });
    for (const char* name : {"btn_add", "btn_sub"}) {
        // A press starts the hold and remembers the button for OnUpdate; the click that ends it
        // forgets the button again. When Click returns 0, neither the count changes nor the sound
        // plays.
        RegisterGuiEvent(kPress, name, [](CKernel*, CElement* sender, CSceneBase* scene) {
            Self(scene)->m_hold.Press(Direction(sender));
            Self(scene)->m_heldButton = sender;
        });
        RegisterGuiEvent(kClick, name, [](CKernel* kernel, CElement* sender, CSceneBase* scene) {
            CSceneGift* self = Self(scene);
            self->m_heldButton = nullptr;
            const int change = self->m_hold.Click(Direction(sender));
            if (change == 0) return;
            self->ChangeCount(change);
            if (kernel != nullptr) kernel->PlaySound("sfx_click.wav");
        });
    }
    return true;
}

void CSceneGift::Close() {
    if (IsClosing()) return;
    if (ISceneManager* manager = GetSceneManager()) manager->CloseScene(m_name);
}

// Keeps pointers to the corps' items, not copies, so those items must outlive their use here.
// Items with a count of 0 are filtered out. The sort is stable: ids 603, 601, 603 become 601, 603,
// 603, with the two equal ones in their former order. Without a corps the list is empty.
void CSceneGift::CollectItems() {
    m_items.clear();
    const CCorps* corps = GetCurrentCorps(m_kernel);
    if (corps == nullptr) return;
    std::vector<const CItemInfo*> all;
    corps->GetItemStorage().GetAllItemsSorted(all, [](const CItemInfo& item) {
        return IsGiftItem(item.GetItemId()) && item.GetCount() > 0;
    });
    // Ascending item id.
    std::stable_sort(all.begin(), all.end(),
                     [](const CItemInfo* a, const CItemInfo* b) { return a->GetItemId() < b->GetItemId(); });
    m_items = std::move(all);
}

bool CSceneGift::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    // Without a princess the form still opens, but the grid is not filled and nothing is selected,
    // so Present gives nothing.
    if (arguments.GetCount() < 1 || arguments.GetPointer(0) == nullptr) return true;
    m_princess = static_cast<const SPrincessSetting*>(arguments.GetPointer(0));
    FillGrid();
    ShowCount();
    // With no items, selecting null switches the form to its empty box and disables btn_select.
    if (m_items.empty()) {
        Select(nullptr, nullptr);
    } else if (auto* grid = dynamic_cast<CRepeater*>(FindElement("rpt_grid"))) {
        Select(grid->GetItem(0), m_items.front());
    }
    return true;
}

// The grid can have more cells than there are items. With 3 items, cells 0 to 2 are filled, and
// from cell 3 on the button, icon and count are hidden, leaving only the background.
void CSceneGift::FillGrid() {
    auto* grid = dynamic_cast<CRepeater*>(FindElement("rpt_grid"));
    if (grid == nullptr) return;
    // Every gift item has its cell, however many there are.
    grid->SetItemCount(GiftGridCells(static_cast<int>(m_items.size())), true);
    for (int i = 0; i < grid->GetItemCount(); ++i) {
        CElement* cell = grid->GetItem(i);
        const bool filled = i < static_cast<int>(m_items.size());
        const CItemInfo* item = filled ? m_items[static_cast<size_t>(i)] : nullptr;
        if (CElement* button = FindChild(cell, "btn_cell_item")) {
            button->SetVisible(filled);
            button->SetTag(i);
        }
        SetVisibleOf(cell, "img_sel", false);
        SetVisibleOf(cell, "img_icon", filled);
        // The test of filled comes first because item is null for an empty cell.
        SetVisibleOf(cell, "img_count_back", filled && item->GetCount() > 0);
        SetVisibleOf(cell, "lbl_count", filled);
        SetImageOf(cell, "img_icon_back", "ui_ico_equip_back_0.png");
        if (!filled) continue;
        SetItemIcon(FindChild(cell, "img_icon"), item->GetItemSetting());
        SetRawText(FindChild(cell, "lbl_count"), Format("%d", item->GetCount()));
    }
    if (m_form != nullptr) m_form->DoLayout();
}

// The old cell's mark is removed before m_selectedCell is replaced, otherwise two cells would stay
// marked. A null item also drops the cell, whatever was passed.
void CSceneGift::Select(CElement* cell, const CItemInfo* item) {
    if (m_selectedCell != nullptr) SetVisibleOf(m_selectedCell, "img_sel", false);
    m_selected = item;
    m_selectedCell = item != nullptr ? cell : nullptr;
    SetVisibleOf(m_form, "gbox_item", item != nullptr);
    SetVisibleOf(m_form, "gbox_empty", item == nullptr);
    if (CElement* select = FindElement("btn_select")) select->SetEnable(item != nullptr);
    if (item == nullptr) return;
    const SItemSetting* row = item->GetItemSetting();
    SetRawText(FindElement("lbl_item_name"), GetItemDisplayName(m_kernel, row));
    SetEquipBackBig(FindElement("img_item_quality"), row);
    SetItemPhoto(FindElement("img_sel_item_icon"), row);
    // The text key uses the row's BaseId when it is positive, else the item's own id: item 612
    // with BaseId 0 reads item_desc_612.
    const int descId = row != nullptr && row->BaseId > 0 ? row->BaseId : item->GetItemId();
    SetTextKey(FindElement("lbl_item_desc"), Format("item_desc_%d", descId));
    // A change of 0 puts the count kept from the previous item through ClampGiftCount again, now
    // with this item's stock, and redraws the label. m_selected must already be the new item.
    ChangeCount(0);
    if (m_selectedCell != nullptr) SetVisibleOf(m_selectedCell, "img_sel", true);
}

void CSceneGift::ChangeCount(int delta) {
    if (m_selected == nullptr) return;
    m_count = ClampGiftCount(m_count, delta, m_selected->GetCount());
    ShowCount();
}

void CSceneGift::ShowCount() { SetRawText(FindElement("lbl_amount"), Format("%d", m_count)); }

// Drives the repeat while a button is held. m_hold is updated every time, also with no held button
// or one no longer pressed; it is then told that nothing is pressed.
void CSceneGift::OnUpdate(CKernel* /*kernel*/, float dt) {
    const auto* button = dynamic_cast<const GUI::CButton*>(m_heldButton);
    const int change = m_hold.Update(dt, button != nullptr && button->IsPressed());
    if (change != 0) ChangeCount(change);
}

// False also covers a missing item, princess or empire. Data is saved only after an accepted gift,
// and before the scene is closed.
bool CSceneGift::Present() {
    if (IsClosing()) return false;
    bool given = false;
    if (m_selected != nullptr && m_princess != nullptr && m_empire != nullptr) {
        given = m_empire->GiveGift(m_princess->Id, m_selected->GetItemId(), m_count);
        if (given)
            if (CDataSystem* data = m_kernel->GetDataSystem()) data->SaveAll();
    }
    Close();
    return given;
}
