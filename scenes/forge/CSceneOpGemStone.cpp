/*
 * Shows one equipment piece with its card, its own bonuses on the left and the combined bonuses on
 * the right. Rebuild is the centre: it redraws everything from the item and the inserted stones,
 * and runs on entry, after gem actions and on the gem-changed event. Slot clicks only move the
 * selection and its marks, while the picker and the handbook are separate scenes that receive the
 * item pointer.
 */
#include "forge/CSceneOpGemStone.h"

#include <string>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "SceneEvent.h"
#include "builders/BuilderTools.h"
#include "builders/EquipInfoBuilders.h"
#include "builders/ItemBuilders.h"
#include "builders/ItemInfoBuilders.h"
#include "builders/LocalText.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/ItemTables.h"
#include "forge/GemStoneParts.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "profile/CItemBank.h"
#include "util/CVarSet.h"
#include "widgets/CRepeater.h"

using PublicMethod::FindChild;
using PublicMethod::Format;
using PublicMethod::SetVisibleOf;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;

CSceneOpGemStone* Self(CSceneBase* scene) { return static_cast<CSceneOpGemStone*>(scene); }

// Used before each fill, since Rebuild runs repeatedly on the same form and rows of the previous
// pass must not remain.
void EmptyList(CElement* panel, const char* name) {
    if (auto* rows = FindChild<CRepeater>(panel, name)) rows->SetItemCount(0, true);
}

}  // namespace

bool CSceneOpGemStone::Init(CKernel* kernel) {
    // Without a corps the item bank stays null, and Rebuild takes that as having no piece to show.
    if (CCorps* corps = GetCurrentCorps(kernel)) {
        m_itemBank = &corps->GetItemBank();
        m_bag = &m_itemBank->GetBag();
    }
    RegisterGuiEvent(kClick, "btn_take_down", [](CKernel* kernel, CElement*, CSceneBase* scene) {
        auto* self = Self(scene);
        if (self->m_itemBank == nullptr) return;
        RaiseSceneEvent("SceneEvent_PACK", nullptr);
        // Event payloads are plain void pointers, so the const has to be cast away to pass the
        // setting along.
        RaiseSceneEvent("SceneEvent_EquipGemStoneChanged", const_cast<SItemSetting*>(self->m_item));
        self->Rebuild();
        if (kernel != nullptr) kernel->PlaySound("shovel.wav");
    });
    RegisterGuiEvent(kClick, "btn_auto_best_gemstone", [](CKernel* kernel, CElement*, CSceneBase* scene) {
        auto* self = Self(scene);
        std::vector<int> better;
        // The same query enables the button in Rebuild. Asked again at the click, a negative
        // answer ends the handler before any event or sound.
        if (!GemStones::FindBetterGemstones(kernel, self->m_inserted, better)) return;
        self->Rebuild();
        RaiseSceneEvent("SceneEvent_EquipGemStoneChanged", const_cast<SItemSetting*>(self->m_item));
        if (kernel != nullptr) kernel->PlaySound("sfx_jewel.wav");
    });
    RegisterGuiEvent(kClick, "btn_add", [](CKernel*, CElement* sender, CSceneBase* scene) {
        // The button's tag is the slot number, here and for "btn_gemstone" below.
        if (sender != nullptr) Self(scene)->OpenPicker(sender->GetTag());
    });
    RegisterGuiEvent(kClick, "btn_gemstone", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr) Self(scene)->SelectSlot(sender->GetTag());
    });
    RegisterGuiEvent(kClick, "btn_gemstone_handbook", [](CKernel*, CElement*, CSceneBase* scene) {
        CVarSet arguments;
        CVarSet::AddPointer(arguments, const_cast<SItemSetting*>(Self(scene)->m_item));
        if (ISceneManager* manager = scene->GetSceneManager()) manager->OpenScene("SceneGemStoneEffect", arguments);
    });
    // The card's picture does nothing: the layout keeps it disabled.
    RegisterGuiEvent(kClick, "btn_gem_stone", [](CKernel*, CElement*, CSceneBase*) {});
    // The scene hears its own event too, so raising it leads back to Rebuild. Rebuild must
    // therefore not raise this event, or the two would call each other without end.
    SubscribeSceneEvent("SceneEvent_EquipGemStoneChanged", [](CKernel*, const char*, void*, void* user) {
        static_cast<CSceneOpGemStone*>(user)->Rebuild();
    });
    return true;
}

bool CSceneOpGemStone::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneOpGemStone::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    // The pointer's type can't be checked, so the opener must pass an SItemSetting. The scene only
    // borrows it, and it has to stay valid for as long as the scene may rebuild.
    m_item = arguments.GetCount() > 0 ? static_cast<const SItemSetting*>(arguments.GetPointer(0)) : nullptr;
    Rebuild();
    return true;
}

void CSceneOpGemStone::OnExit() { UnloadForm(); }

void CSceneOpGemStone::Rebuild() {
    // The gem-changed event can arrive while no form is loaded, and the layout at the end needs
    // one.
    if (m_form == nullptr) return;
    // This clears the member itself, so the picker and the handbook would also get a null item
    // from here on.
    if (m_itemBank == nullptr) m_item = nullptr;
    GemStones::FillEquipmentCard(m_kernel, FindElement("gbox_grid_card_info"), m_item);
    // No cells: the piece keeps no slots or stones.
    if (auto* cells = dynamic_cast<CRepeater*>(FindElement("rpt_grids"))) cells->SetItemCount(0, true);
    SetVisibleOf(m_form, "lbl_no_slot", true);
    // Only the yes or no of the query matters here; the list it fills is dropped.
    std::vector<int> better;
    if (CElement* best = FindElement("btn_auto_best_gemstone"))
        best->SetEnable(m_item != nullptr && GemStones::FindBetterGemstones(m_kernel, m_inserted, better));
    if (CElement* card = FindElement("btn_gem_stone")) card->SetEnable(false);
    FillLeft();
    FillRight();
    RefreshMarks();
    // Layout comes last, after the panels have their final rows and labels.
    m_form->DoLayout();
}

// The piece's own bonuses: the plus rows are filled only for equipment that IsGeneralEquipment
// accepts. Without an item or an equipment row both lists stay empty.
void CSceneOpGemStone::FillLeft() {
    CElement* left = FindElement("gbox_left");
    EmptyList(left, "rpt_base_prop");
    EmptyList(left, "rpt_plus");
    const SEquipmentSetting* equipment =
        m_item != nullptr ? PublicMethod::FindEquipmentSetting(m_kernel, m_item->Id) : nullptr;
    if (equipment != nullptr && PublicMethod::IsGeneralEquipment(m_kernel, m_item))
        GemStones::FillEquipmentPlusRows(m_kernel, m_form, FindChild(left, "rpt_plus"), equipment);
    auto* plus = FindChild<CRepeater>(left, "rpt_plus");
    // Decided by the rows actually present after filling, so a piece that yields none also gets
    // the "none" label. A missing list counts as empty.
    SetVisibleOf(left, "lbl_left_none", plus == nullptr || plus->GetItemCount() == 0);
}

// Adds up what the inserted stones give, then the skill and buffs of a matching formula, then the
// piece's own plus rows.
void CSceneOpGemStone::FillRight() {
    CElement* right = FindElement("gbox_right");
    EmptyList(right, "rpt_base_prop");
    EmptyList(right, "rpt_plus");
    const SEquipmentSetting* equipment =
        m_item != nullptr ? PublicMethod::FindEquipmentSetting(m_kernel, m_item->Id) : nullptr;
    CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (equipment != nullptr && data != nullptr) {
        std::vector<int> bonuses;
        // The entries are read below by fixed position up to index 7 without a size check, so this
        // call has to leave at least eight values.
        GemStones::CollectGemstoneBonuses(m_kernel, m_inserted, bonuses);
        // The sums are put into a temporary gemstone row so that the filler for gemstone
        // properties can show them as if they were one stone.
        SGemstoneSetting total;
        total.PlusInfantry = bonuses[0];
        total.PlusCavalry = bonuses[1];
        total.PlusArcher = bonuses[2];
        total.PlusMorale = bonuses[3];
        total.PlusBusiness = bonuses[4];
        total.DamageDeepen = bonuses[6];
        total.DamageResist = bonuses[7];
        PublicMethod::FillGemstonePropRows(m_kernel, FindChild(right, "rpt_base_prop"), &total);
        CElement* plus = FindChild(right, "rpt_plus");
        // No matching formula gives a null pointer, and the formula rows are left out.
        if (const SGemstoneFormulaSetting* formula = data->FindGemstoneFormula(m_inserted)) {
            // Ids of 0 or less mean that the formula has no skill; the buff ids below follow the
            // same rule.
            if (formula->SkillId > 0)
                GemStones::AddColouredTextRow(m_form, plus,
                                              PublicMethod::Localise(m_kernel, "add_skill") +
                                                  PublicMethod::GetSkillNameById(m_kernel, formula->SkillId),
                                              kFormulaColour);
            // Each buff id selects its own text key: buff 12 is shown with "buff_name_12".
            for (int buff : formula->BuffIds) {
                if (buff > 0)
                    GemStones::AddColouredTextRow(m_form, plus,
                                                  PublicMethod::Localise(m_kernel, Format("buff_name_%d", buff)),
                                                  kFormulaColour);
            }
        }
        // Written to the same list as the formula rows, so this call has to come after them to
        // keep the formula on top.
        if (PublicMethod::IsGeneralEquipment(m_kernel, m_item))
            GemStones::FillEquipmentPlusRows(m_kernel, m_form, plus, equipment);
    }
    auto* props = FindChild<CRepeater>(right, "rpt_base_prop");
    auto* plus = FindChild<CRepeater>(right, "rpt_plus");
    // The label needs both lists to be empty; a single row in either one hides it.
    SetVisibleOf(right, "lbl_right_none", (props == nullptr || props->GetItemCount() == 0) &&
                                              (plus == nullptr || plus->GetItemCount() == 0));
}

void CSceneOpGemStone::RefreshMarks() {
    CElement* takeDown = FindElement("btn_take_down");
    // Disabled first and enabled again only by a selected cell in the loop, so with no cells the
    // button stays off.
    if (takeDown != nullptr) takeDown->SetEnable(false);
    auto* cells = dynamic_cast<CRepeater*>(FindElement("rpt_grids"));
    for (int i = 0; cells != nullptr && i < cells->GetItemCount(); ++i) {
        CElement* cell = cells->GetItem(i);
        const CElement* button = FindChild(cell, "btn_gemstone");
        // The slot is matched through the button's tag, not the cell's position, and a hidden cell
        // never counts as selected.
        const bool selected = cell->IsVisible() && button != nullptr && button->GetTag() == m_selectedSlot;
        SetVisibleOf(cell, "img_sel", selected);
        if (selected && takeDown != nullptr) takeDown->SetEnable(true);
    }
}

void CSceneOpGemStone::SelectSlot(int slot) {
    // The slot is stored unchecked: a number that no visible cell carries simply marks nothing.
    m_selectedSlot = slot;
    RefreshMarks();
}

void CSceneOpGemStone::OpenPicker(int slot) {
    // The slot is selected before the picker opens, so its mark already shows. The picker gets the
    // item first and the slot second.
    SelectSlot(slot);
    CVarSet arguments;
    CVarSet::AddPointer(arguments, const_cast<SItemSetting*>(m_item));
    CVarSet::AddInt(arguments, slot);
    if (ISceneManager* manager = GetSceneManager()) manager->OpenScene("SceneGemStoneSelect", arguments);
}
