/*
 * Shows the piece a general wears in one slot and offers to upgrade, replace or remove it. Entry
 * resolves the place, general and slot, and Refresh then redraws everything from the general's
 * current equipment, both on entry and when that general is reported as changed. The piece itself
 * is never stored: the handlers ask the general for it again, so they act on what is worn at the
 * time of the click. Upgrading and replacing open other scenes, while removal is done here and
 * closes the scene.
 */
#include "forge/CSceneEquipInfo.h"

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "builders/BuilderTools.h"
#include "builders/EquipInfoBuilders.h"
#include "builders/ModeBarBuilders.h"
#include "data/CDataSystem.h"
#include "data/ItemTables.h"
#include "ports/ISceneManager.h"
#include "profile/CEquipmentInfo.h"
#include "profile/CGeneralInfo.h"
#include "util/CVarSet.h"
#include "widgets/CImage.h"

using PublicMethod::FindChild;
using PublicMethod::SetVisibleOf;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr int kForgeUpgradeMode = 2;

CSceneEquipInfo* Self(CSceneBase* scene) { return static_cast<CSceneEquipInfo*>(scene); }

}  // namespace

bool CSceneEquipInfo::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(kClick, "btn_upgrade", [](CKernel*, CElement* sender, CSceneBase* scene) {
        Self(scene)->OnUpgradeClicked(sender);
    });
    RegisterGuiEvent(kClick, "btn_replace",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->OnReplaceClicked(); });
    RegisterGuiEvent(kClick, "btn_unequip",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->OnUnequipClicked(); });
    // The event's data is compared with the shown general, so changes to other generals cause no
    // redraw.
    SubscribeSceneEvent("SceneEvent_BankGeneralChanged", [](CKernel*, const char*, void* data, void* user) {
        auto* self = static_cast<CSceneEquipInfo*>(user);
        if (self->GetGeneral() != nullptr && data == self->GetGeneral()) self->Refresh();
    });
    return true;
}

bool CSceneEquipInfo::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneEquipInfo::OnEntry(const IVarSet& arguments) {
    if (GetForm() != nullptr) return true;
    if (!LoadForm(kForm, true)) return false;
    SetVisibleOf(m_form, "inner_background", false);
    if (arguments.GetCount() < 2) return true;
    m_place = EquipSlots::FindPlace(m_kernel);
    m_general = EquipSlots::FindGeneral(m_kernel, m_place, arguments.GetPointer(0));
    const int slot = arguments.GetInt(1);
    // An invalid slot drops the general as well, and m_slot is assigned only after it passes the
    // range check. A non-null general therefore means the slot is usable.
    if (m_general == nullptr || slot < 0 || slot >= EquipSlots::kSlots) {
        m_general = nullptr;
    } else {
        m_slot = slot;
        if (m_slot == EquipSlots::kRuneSlot) SetTitle("rune_title");
    }
    Refresh();
    return true;
}

// Can run repeatedly: the panels and the upgrade button are hidden first and shown again only if
// the current piece calls for them. Without a form it does nothing.
void CSceneEquipInfo::Refresh() {
    if (m_form == nullptr) return;
    const CEquipmentInfo* piece = m_general != nullptr ? m_general->GetEquipment(m_slot) : nullptr;
    SetVisibleOf(m_form, "gbox_equip", false);
    SetVisibleOf(m_form, "gbox_rune", false);
    SetVisibleOf(m_form, "gbox_empty_info", piece == nullptr);
    if (piece != nullptr && m_slot == EquipSlots::kRuneSlot) {
        CElement* rune = FindElement("gbox_rune");
        if (rune != nullptr) rune->SetVisible(true);
        PublicMethod::ShowRuneInfo(m_kernel, m_form, rune, piece, PublicMethod::SEffectCodes{});
    } else if (piece != nullptr) {
        CElement* panel = FindElement("gbox_equip");
        if (panel != nullptr) panel->SetVisible(true);
        const int team = EquipSlots::TeamOf(piece);
        std::vector<int> owned;
        std::vector<int> worn;
        if (team > 0) {
            PublicMethod::CollectOwnedEquipTeamPieces(m_kernel, team, owned);
            m_general->GetEquippedOfTeam(team, worn);
        }
        PublicMethod::ShowOwnedEquipmentInfo(m_kernel, m_form, panel, piece, owned, worn,
                                             PublicMethod::SEffectCodes{});
    }
    CElement* upgrade = FindElement("btn_upgrade");
    if (upgrade != nullptr) upgrade->SetVisible(false);
    CElement* unequip = FindElement("btn_unequip");
    if (unequip != nullptr) unequip->SetEnable(piece != nullptr);
    if (CElement* replace = FindElement("btn_replace")) replace->SetEnable(m_general != nullptr);
    // Battle rules override the button states set just above. The upgrade button stays hidden in a
    // rogue battle; outside one it appears only for items that have levels.
    if (m_place.rogue != nullptr) {
        const bool allowed = EquipSlots::CanChangeInBattle(m_general);
        if (unequip != nullptr) unequip->SetEnable(piece != nullptr && allowed);
        if (CElement* replace = FindElement("btn_replace")) replace->SetEnable(allowed);
    } else if (piece != nullptr && upgrade != nullptr && m_kernel != nullptr &&
               m_kernel->GetDataSystem() != nullptr &&
               IsLeveledItem(*m_kernel->GetDataSystem(), piece->GetItemId())) {
        upgrade->SetVisible(true);
        // Without a forge the button is only greyed, not disabled, so that a click still arrives
        // and OnUpgradeClicked can show the tip about the needed forge.
        if (auto* back = FindChild<CImage>(upgrade, "img_upgrade_btn_back"))
            back->SetGray(!PublicMethod::EmpireHasFacilityType(m_kernel, EquipSlots::kForgeFacility));
    }
    m_form->DoLayout();
}

void CSceneEquipInfo::OnUpgradeClicked(CElement* button) {
    CEquipmentInfo* piece = m_general != nullptr ? m_general->GetEquipment(m_slot) : nullptr;
    if (piece == nullptr || m_place.rogue != nullptr) return;
    if (!PublicMethod::EmpireHasFacilityType(m_kernel, EquipSlots::kForgeFacility)) {
        EquipSlots::ShowNeedForgeTip(this, button);
        return;
    }
    // The forge receives the mode first and the piece second.
    CVarSet arguments;
    CVarSet::AddInt(arguments, kForgeUpgradeMode);
    CVarSet::AddPointer(arguments, piece);
    if (ISceneManager* manager = GetSceneManager()) manager->OpenScene("SceneForge", arguments);
}

// Passes general and then slot, the order in which the equip scene reads its arguments. An empty
// slot is allowed, since that scene can also fill one.
void CSceneEquipInfo::OnReplaceClicked() {
    if (m_general == nullptr) return;
    CVarSet arguments;
    CVarSet::AddPointer(arguments, m_general);
    CVarSet::AddInt(arguments, m_slot);
    if (ISceneManager* manager = GetSceneManager()) manager->OpenScene("SceneEquip", arguments);
}

void CSceneEquipInfo::OnUnequipClicked() {
    CEquipmentInfo* piece = m_general != nullptr ? m_general->GetEquipment(m_slot) : nullptr;
    if (piece == nullptr || m_place.bag == nullptr) return;
    if (m_place.rogue != nullptr) {
        // The permission is tested before the take-off is attempted, because the second call would
        // already act on the battle.
        if (!EquipSlots::CanChangeInBattle(m_general) ||
            !EquipSlots::TakeOffInBattle(*m_place.rogue, *m_general, piece))
            return;
    } else {
        // If the removal is refused, nothing is reported or saved and the scene stays open.
        if (!EquipSlots::Unequip(*m_place.bag, *m_general, piece)) return;
        EquipSlots::GeneralChanged(m_general);
        EquipSlots::SaveProfile(m_kernel);
    }
    if (ISceneManager* manager = GetSceneManager()) manager->CloseScene(kName);
}
