/*
 * Lists the pieces that fit one slot of a general and puts the chosen one on. Entry resolves where
 * the pieces live, either the profile or a rogue battle, then builds the candidates, picks a
 * starting selection and draws grid, marks and info panel in that order. The index into
 * m_candidates ties everything together: it is the cell's position, its button's tag and the
 * selection. The click handlers check the state again themselves and take the battle or the
 * profile route depending on m_place.rogue.
 */
#include "forge/CSceneEquip.h"

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "builders/BuilderTools.h"
#include "builders/EquipInfoBuilders.h"
#include "builders/GridBuilders.h"
#include "corps/CCorps.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/CEquipmentInfo.h"
#include "profile/CGeneralBank.h"
#include "profile/CItemStorage.h"
#include "util/CVarSet.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollViewer.h"

using PublicMethod::FindChild;
using PublicMethod::Format;
using PublicMethod::SetImageOf;
using PublicMethod::SetVisibleOf;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;

CSceneEquip* Self(CSceneBase* scene) { return static_cast<CSceneEquip*>(scene); }

// Fills the rune panel or the equipment panel according to the slot. For a piece that belongs to a
// team, the owned and worn members are collected too; with a team of 0 or less both lists stay
// empty and the lookups are skipped.
void ShowPieceInfo(CKernel* kernel, CElement* form, const CGeneralInfo& general, const CEquipmentInfo* piece,
                   int slot) {
    if (slot == EquipSlots::kRuneSlot) {
        CElement* rune = PublicMethod::FindChild(form, "gbox_rune");
        if (rune != nullptr) rune->SetVisible(true);
        PublicMethod::ShowRuneInfo(kernel, form, rune, piece, PublicMethod::SEffectCodes{});
        return;
    }
    CElement* panel = PublicMethod::FindChild(form, "gbox_equip");
    if (panel != nullptr) panel->SetVisible(true);
    const int team = EquipSlots::TeamOf(piece);
    std::vector<int> owned;
    std::vector<int> worn;
    if (team > 0) {
        PublicMethod::CollectOwnedEquipTeamPieces(kernel, team, owned);
        general.GetEquippedOfTeam(team, worn);
    }
    PublicMethod::ShowOwnedEquipmentInfo(kernel, form, panel, piece, owned, worn,
                                         PublicMethod::SEffectCodes{});
}

}  // namespace

bool CSceneEquip::Init(CKernel* kernel) {
    m_corps = GetCurrentCorps(kernel);
    // The cells' buttons share one name, so a single handler serves the whole grid and the
    // sender's tag tells which candidate was clicked.
    RegisterGuiEvent(kClick, "btn_grid", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr) Self(scene)->Select(sender->GetTag());
    });
    RegisterGuiEvent(kClick, "btn_equip",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->OnEquipClicked(); });
    RegisterGuiEvent(kClick, "btn_replace",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->OnReplaceClicked(); });
    return true;
}

bool CSceneEquip::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneEquip::OnEntry(const IVarSet& arguments) {
    // With a form already loaded, entry keeps the current general, list and selection and ignores
    // the new arguments.
    if (GetForm() != nullptr) return true;
    if (!LoadForm(kForm, true)) return false;
    SetVisibleOf(m_form, "inner_background", false);
    if (arguments.GetCount() < 2) return true;
    m_place = EquipSlots::FindPlace(m_kernel);
    m_itemStorage = m_place.bag;
    m_generalBank = m_place.bank;
    // Only a general of the player's (or of this rogue battle) is read.
    m_general = EquipSlots::FindGeneral(m_kernel, m_place, arguments.GetPointer(0));
    const int slot = arguments.GetInt(1);
    // The slot comes from the caller and is checked before it reaches GetEquipment or the
    // candidate builders. On failure the general is cleared too, which makes the panel show its
    // empty state and the click handlers do nothing.
    if (m_general == nullptr || slot < 0 || slot >= EquipSlots::kSlots) {
        m_general = nullptr;
        RefreshInfoPanel();
        return true;
    }
    m_slot = slot;
    if (m_slot == EquipSlots::kRuneSlot) SetTitle("rune_title");
    BuildList();
    m_selection = -1;
    const CEquipmentInfo* own = m_general->GetEquipment(m_slot);
    // Preselects the piece the general already wears in this slot; the loop condition stops at the
    // first match. If that piece is candidate 2 the selection is 2, if nothing matches it falls
    // back to 0, and with no candidates it stays -1.
    for (size_t i = 0; i < m_candidates.size() && m_selection < 0; ++i) {
        if (own != nullptr && m_candidates[i].piece == own) m_selection = static_cast<int>(i);
    }
    if (m_selection < 0 && !m_candidates.empty()) m_selection = 0;
    FillGrid();
    RefreshMarks();
    RefreshInfoPanel();
    return true;
}

// Rebuilding replaces the vector's contents, so pointers obtained from GetSelected before this
// call must not be used after it.
void CSceneEquip::BuildList() {
    m_candidates.clear();
    if (m_general == nullptr || m_itemStorage == nullptr) return;
    if (m_slot == EquipSlots::kRuneSlot) {
        // Outside a rogue battle the runes need the bank as well.
        if (m_place.rogue == nullptr && m_generalBank == nullptr) return;
        m_candidates = EquipSlots::BuildRuneCandidates(*m_itemStorage, m_generalBank, *m_general);
    } else {
        m_candidates =
            EquipSlots::BuildEquipmentCandidates(*m_itemStorage, m_generalBank, *m_general, m_slot);
    }
}

// Draws one cell for each candidate and then empty padding cells. Candidates come first so that a
// cell's position equals its candidate's index, which RefreshMarks and Select rely on when they
// call GetItem.
void CSceneEquip::FillGrid() {
    auto* grid = dynamic_cast<CRepeater*>(FindElement("rpt_grids"));
    if (grid == nullptr) return;
    grid->SetItemCount(0, true);
    const int count = static_cast<int>(m_candidates.size());
    for (int i = 0; i < count; ++i) {
        CElement* cell = grid->AddItems(1);
        if (cell == nullptr) continue;
        const SBagGridEntry& entry = m_candidates[static_cast<size_t>(i)];
        SetImageOf(cell, "img_grid_back", "ui_bg_grid.png");
        // Padding cells hide these same parts, so a filled cell switches them on explicitly before
        // its contents are set.
        for (const char* part : {"img_icon_back", "img_icon"}) SetVisibleOf(cell, part, true);
        SetVisibleOf(cell, "lbl_count", true);
        PublicMethod::SItemGridEntry fill;
        // A wearer that is not a bank general casts to null, and the cell is then filled without a
        // general.
        fill.general = dynamic_cast<const CBankGeneralInfo*>(entry.wearer);
        fill.record = entry.piece;
        fill.count = entry.count;
        fill.redPoint = entry.newMark;
        PublicMethod::FillItemGridCell(m_kernel, cell, fill);
        // A piece is one: its level has the count's place.
        if (entry.piece != nullptr) SetVisibleOf(cell, "lbl_count", false);
        SetVisibleOf(cell, "img_item_green_point", false);
        SetVisibleOf(cell, "img_item_green_point", EquipSlots::IsLinkedGeneral(entry.piece, m_general));
        if (CElement* button = FindChild(cell, "btn_grid")) {
            button->SetVisible(true);
            // Select receives this tag and uses it directly as an index into m_candidates.
            button->SetTag(i);
        }
    }
    // Padding cells show the slot's own empty picture: slot 2 uses ui_bg_equip_pos_2.png, while
    // the rune slot takes the plain grid background.
    const std::string emptyBack = m_slot == EquipSlots::kRuneSlot ? std::string("ui_bg_grid.png")
                                                                  : Format("ui_bg_equip_pos_%d.png", m_slot);
    for (int i = 0, padding = EquipSlots::GetGridPadding(count); i < padding; ++i) {
        CElement* cell = grid->AddItems(1);
        if (cell == nullptr) continue;
        for (const char* part :
             {"img_icon_back", "img_icon", "img_count_back", "lbl_count", "lbl_level", "gbox_general_info",
              "img_sel", "img_item_red_point", "img_item_green_point", "img_fragment", "lbl_grid_item_name"})
            SetVisibleOf(cell, part, false);
        SetImageOf(cell, "img_grid_back", emptyBack);
        // With its button hidden a padding cell cannot be clicked, so no tag is needed for it.
        SetVisibleOf(cell, "btn_grid", false);
    }
    if (auto* scroll = dynamic_cast<CScrollViewer*>(FindElement("sclv_items")))
        scroll->ScrollToStart(1, true);
    if (m_form != nullptr) m_form->DoLayout();
}

// Marks the selected cell and clears the others. The check against the candidate count keeps
// padding cells unmarked.
void CSceneEquip::RefreshMarks() {
    auto* grid = dynamic_cast<CRepeater*>(FindElement("rpt_grids"));
    if (grid == nullptr) return;
    const int count = static_cast<int>(m_candidates.size());
    for (int i = 0; i < grid->GetItemCount(); ++i)
        SetVisibleOf(grid->GetItem(i), "img_sel", i < count && i == m_selection);
}

// Null when nothing is selected or the index lies outside the list, so callers need only one
// check. The entry remains owned by m_candidates.
const SBagGridEntry* CSceneEquip::GetSelected() const {
    if (m_selection < 0 || m_selection >= static_cast<int>(m_candidates.size())) return nullptr;
    return &m_candidates[static_cast<size_t>(m_selection)];
}

// Hides every box first and then shows the ones that apply, so nothing remains from the previous
// selection. With nothing to show, the equip button stays visible but disabled and replace is
// hidden.
void CSceneEquip::RefreshInfoPanel() {
    if (m_form == nullptr) return;
    for (const char* box : {"gbox_empty_info", "gbox_equip", "gbox_rune", "img_info_back"})
        SetVisibleOf(m_form, box, false);
    CElement* equip = FindElement("btn_equip");
    CElement* replace = FindElement("btn_replace");
    const SBagGridEntry* selected = GetSelected();
    if (selected == nullptr || selected->piece == nullptr || m_general == nullptr) {
        SetVisibleOf(m_form, "gbox_empty_info", true);
        if (equip != nullptr) {
            equip->SetVisible(true);
            equip->SetEnable(false);
        }
        if (replace != nullptr) replace->SetVisible(false);
        m_form->DoLayout();
        return;
    }
    SetVisibleOf(m_form, "img_info_back", true);
    ShowPieceInfo(m_kernel, m_form, *m_general, selected->piece, m_slot);
    // Exactly one of the two buttons is shown. Replace appears when the slot is filled or another
    // general wears the selected piece, even if this general's slot is empty; equip needs both an
    // empty slot and an unworn piece.
    const bool swap = m_general->GetEquipment(m_slot) != nullptr || selected->wearer != nullptr;
    if (equip != nullptr) {
        equip->SetVisible(!swap);
        equip->SetEnable(true);
    }
    if (replace != nullptr) {
        replace->SetVisible(swap);
        // The general's own piece cannot replace itself.
        replace->SetEnable(selected->piece != m_general->GetEquipment(m_slot));
    }
    // Comes after the normal button state because it overrides it: in a rogue battle a general
    // that may not change now gets both buttons disabled, whichever one is visible.
    if (m_place.rogue != nullptr && !EquipSlots::CanChangeInBattle(m_general)) {
        if (equip != nullptr) equip->SetEnable(false);
        if (replace != nullptr) replace->SetEnable(false);
    }
    m_form->DoLayout();
}

void CSceneEquip::Select(int index) {
    if (index < 0 || index >= static_cast<int>(m_candidates.size())) return;
    m_selection = index;
    SBagGridEntry& entry = m_candidates[static_cast<size_t>(index)];
    // Looking at a new piece removes its new mark for good. The profile is saved only when the
    // mark was really set, so further clicks on the same piece cause no save.
    if (entry.piece != nullptr && entry.piece->IsNew()) {
        entry.piece->SetNew(false);
        EquipSlots::SaveProfile(m_kernel);
    }
    if (auto* grid = dynamic_cast<CRepeater*>(FindElement("rpt_grids")))
        SetVisibleOf(grid->GetItem(index), "img_item_red_point", false);
    RefreshMarks();
    RefreshInfoPanel();
}

// Accepts only the case in which the equip button is shown: an unworn piece and an empty slot. The
// checks are repeated here so that the handler does not depend on the button's state.
void CSceneEquip::OnEquipClicked() {
    const SBagGridEntry* selected = GetSelected();
    if (m_general == nullptr || m_itemStorage == nullptr || selected == nullptr ||
        selected->piece == nullptr || selected->wearer != nullptr ||
        m_general->GetEquipment(m_slot) != nullptr)
        return;
    if (m_place.rogue != nullptr) {
        // A refused take-on leaves the scene open and plays no sound. The battle route neither
        // reports a changed general nor saves the profile, unlike the bag route below.
        if (!EquipSlots::TakeOnInBattle(*m_place.rogue, *m_general, selected->piece)) return;
    } else {
        if (!EquipSlots::EquipFromBag(*m_itemStorage, *m_general, selected->piece)) return;
        EquipSlots::GeneralChanged(m_general);
        EquipSlots::SaveProfile(m_kernel);
    }
    if (m_kernel != nullptr) m_kernel->PlaySound("sfx_occupy.wav");
    if (ISceneManager* manager = GetSceneManager()) manager->CloseScene(kName);
}

// Handles a filled slot as well as a piece taken from another general. In battle only the piece is
// passed on, and the wearer plays no part.
void CSceneEquip::OnReplaceClicked() {
    const SBagGridEntry* selected = GetSelected();
    if (m_general == nullptr || m_itemStorage == nullptr || selected == nullptr || selected->piece == nullptr)
        return;
    CEquipmentInfo* piece = selected->piece;
    CGeneralInfo* wearer = selected->wearer;
    if (m_place.rogue != nullptr) {
        if (!EquipSlots::TakeOnInBattle(*m_place.rogue, *m_general, piece)) return;
    } else {
        // The wearer is looked up again: the list may be older than the bank.
        wearer = EquipSlots::FindWearer(m_generalBank, piece);
        // The general's own piece would be swapped with itself, so this ends before anything
        // changes.
        if (wearer == m_general) return;
        if (!EquipSlots::ReplaceWith(*m_itemStorage, *m_general, piece, wearer)) return;
        EquipSlots::GeneralChanged(m_general);
        // Taking a piece from another general changes two of them, so both are reported before the
        // single save.
        if (wearer != nullptr) EquipSlots::GeneralChanged(wearer);
        EquipSlots::SaveProfile(m_kernel);
    }
    if (m_kernel != nullptr) m_kernel->PlaySound("sfx_occupy.wav");
    if (ISceneManager* manager = GetSceneManager()) {
        // The slot's info scene is closed together with this one, whereas putting a piece into an
        // empty slot closes only this scene.
        manager->CloseScene(kName);
        manager->CloseScene("SceneEquipInfo");
    }
}
