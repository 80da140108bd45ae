/*
 * Fills the parts common to gem stone screens: the item card, the list of extra rows and the stone
 * queries. Functions that append rows finish with FitPlusRows, which sizes the whole list again.
 * The stone queries gather the held stones anew on each call and leave the choice to the
 * PublicMethod helpers, so nothing is cached between calls.
 */
#include "forge/GemStoneParts.h"

#include <string>

#include "CElement.h"
#include "CKernel.h"
#include "builders/BuilderTools.h"
#include "builders/ItemBuilders.h"
#include "builders/LocalText.h"
#include "data/CDataSystem.h"
#include "data/ItemTables.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

using PublicMethod::FindChild;
using PublicMethod::Format;
using PublicMethod::SetImageOf;
using PublicMethod::SetRawText;

namespace GemStones {

namespace {

constexpr float kPlusDescWidth = 340.0f;

}  // namespace

// Examples: 10 or 25 entries give 25 cells, 26 give 30 and 30 give 35. Exactly 25 needs its own
// case, as the formula below would turn it into 30.
int PickerCellCount(int entries) {
    if (entries < kLeastCells) return kLeastCells;
    if (entries == kLeastCells) return kLeastCells;
    return entries + kCellsPerRow - entries % kCellsPerRow;
}

// A null item resets the card: the name is emptied and the quality picture becomes number 0.
void FillEquipmentCard(CKernel* kernel, CElement* card, const SItemSetting* item) {
    if (card == nullptr) return;
    SetRawText(FindChild(card, "lbl_item_name"), item != nullptr ? PublicMethod::GetItemDisplayName(kernel, item) : "");
    PublicMethod::SetItemPhoto(FindChild(card, "img_sel_item_icon"), item);
    SetImageOf(card, "img_item_quality", Format("ui_bg_equip_%d.png", item != nullptr ? item->Quality : 0));
    if (auto* slots = FindChild<CRepeater>(card, "rpt_slots")) slots->SetItemCount(0, true);
}

void AddColouredTextRow(CElement* form, CElement* repeater, const std::string& text, uint32_t colour) {
    auto* rows = dynamic_cast<CRepeater*>(repeater);
    if (rows == nullptr) return;
    CElement* row = rows->AddItems(1);
    // Emptying the level text is what makes FitPlusRows hide that label and widen the description.
    SetRawText(FindChild(row, "lbl_need_equip_level"), "");
    if (auto* label = FindChild<CLabel>(row, "lbl_plus_desc")) {
        SetRawText(label, text);
        label->SetColor(colour);
    }
    FitPlusRows(form, repeater);
}

// Does nothing unless the row names a general. With a general but no skill, no row is added, yet
// the existing rows are still fitted.
void FillEquipmentPlusRows(CKernel* kernel, CElement* form, CElement* repeater, const SEquipmentSetting* equipment) {
    auto* rows = dynamic_cast<CRepeater*>(repeater);
    if (rows == nullptr || equipment == nullptr || equipment->GeneralId <= 0) return;
    // The skill the piece raises for its own general.
    if (equipment->UpSkillId > 0) {
        CElement* row = rows->AddItems(1);
        SetRawText(FindChild(row, "lbl_need_equip_level"), "");
        SetRawText(FindChild(row, "lbl_plus_desc"), PublicMethod::Localise(kernel, "add_skill") +
                                                       PublicMethod::GetSkillNameById(kernel, equipment->UpSkillId));
    }
    FitPlusRows(form, repeater);
}

// Safe to repeat, because widths and heights are set outright and not added to. Rows without a
// description label are skipped.
void FitPlusRows(CElement* form, CElement* repeater) {
    auto* rows = dynamic_cast<CRepeater*>(repeater);
    if (rows == nullptr) return;
    for (int i = 0; i < rows->GetItemCount(); ++i) {
        CElement* row = rows->GetItem(i);
        auto* need = FindChild<CLabel>(row, "lbl_need_equip_level");
        auto* desc = FindChild<CLabel>(row, "lbl_plus_desc");
        if (desc == nullptr) continue;
        if (need == nullptr || need->GetText().empty()) {
            if (need != nullptr) need->SetVisible(false);
            desc->SetWidth(kPlusDescWidth);
        }
        // The layout must run between setting the width and reading the text height, since the
        // width decides how the text wraps. With a null form the height is read without this pass.
        if (form != nullptr) form->DoLayout();
        row->SetHeight(desc->GetTextHeight());
    }
}

bool CollectHeldGemstones(CKernel* kernel, std::vector<PublicMethod::SOwnedGemstone>& out) {
    return PublicMethod::CollectOwnedGemstones(kernel, out);
}

// A null formula returns false and leaves out untouched.
bool CanFillGemstoneFormula(CKernel* kernel, const SGemstoneFormulaSetting* formula, std::vector<int>& out) {
    std::vector<PublicMethod::SOwnedGemstone> held;
    CollectHeldGemstones(kernel, held);
    return formula != nullptr && PublicMethod::PickGemstonesForFormula(formula, held, out);
}

bool FindBetterGemstones(CKernel* kernel, const std::vector<int>& inserted, std::vector<int>& out) {
    std::vector<PublicMethod::SOwnedGemstone> held;
    // When the held stones cannot be collected, out is left as the caller passed it.
    if (!CollectHeldGemstones(kernel, held)) return false;
    return PublicMethod::ChooseBestGemstones(kernel, held, inserted, out);
}

void CollectGemstoneBonuses(CKernel* kernel, const std::vector<int>& stones, std::vector<int>& out) {
    PublicMethod::SumGemstoneStats(kernel, stones, out);
}

}  // namespace GemStones
