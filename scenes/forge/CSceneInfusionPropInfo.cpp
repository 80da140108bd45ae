/*
 * Lists the possible infusions of one equipment type, each with its buff names and a quality mark.
 * Entry first adds and fills the rows, then lays the form out, and only then measures the texts to
 * size each row and the list.
 */
#include "forge/CSceneInfusionPropInfo.h"

#include <cmath>

#include "CElement.h"
#include "CKernel.h"
#include "builders/BuilderTools.h"
#include "builders/EquipInfoBuilders.h"
#include "controls/CGroupRepeater.h"
#include "data/CDataSystem.h"
#include "data/ItemTables.h"
#include "widgets/CLabel.h"

using PublicMethod::FindChild;

namespace {

constexpr float kRowWidth = 880.0f;
constexpr float kRowPadding = 10.0f;

// The mark of an infusion's quality; other qualities keep the layout's.
const char* QualityImage(int quality) {
    // Null tells the caller to leave the image alone.
    switch (quality) {
        case 1:
            return "ui_ico_diplomacy_power_back_2.png";
        case 2:
            return "ui_ico_diplomacy_power_back_3.png";
        case 3:
            return "ui_ico_diplomacy_power_back_5.png";
        default:
            return nullptr;
    }
}

}  // namespace

bool CSceneInfusionPropInfo::Init(CKernel* /*kernel*/) { return true; }

bool CSceneInfusionPropInfo::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneInfusionPropInfo::OnEntry(const IVarSet& arguments) {
    // An open form is left as it is, so a repeated entry does not rebuild the list.
    if (GetForm() != nullptr) return true;
    if (!LoadForm(kForm, true)) return false;
    auto* list = dynamic_cast<CVGroupRepeater*>(FindElement("rpt_prop"));
    if (list != nullptr) list->ClearItems();
    m_rows.clear();
    const int type = arguments.GetCount() > 0 ? arguments.GetInt(0) : 0;
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    // Still reports success: the window opens with an empty list.
    if (data == nullptr || list == nullptr) return true;
    std::vector<std::pair<CElement*, CLabel*>> rows;
    for (const SEquipmentInfusionSetting* row : GetDataTable<SEquipmentInfusionTable>(*data).List) {
        // Rows without buffs are skipped because they would have no text to show.
        if (row == nullptr || row->BuffIds.empty() || row->Type != type) continue;
        // The id is recorded before the element exists, so m_rows holds each matching infusion
        // even if AddItem returns null.
        m_rows.push_back(row->Id);
        CElement* item = list->AddItem();
        if (item == nullptr) continue;
        if (const char* image = QualityImage(row->Quality)) PublicMethod::SetImageOf(item, "img_prop", image);
        auto* label = FindChild<CLabel>(item, "lbl_prop");
        PublicMethod::SetRawText(label, PublicMethod::JoinBuffNames(m_kernel, row->BuffIds));
        rows.emplace_back(item, label);
    }
    // This layout has to precede the measuring, as the text height depends on the width the label
    // is given.
    m_form->DoLayout();
    float total = 0.0f;
    for (auto& [item, label] : rows) {
        // Rounding up keeps the last line from being cut: a text of 37.2 becomes 38, and its row
        // 48 with the padding.
        const float text = label != nullptr ? std::ceil(label->GetTextHeight()) : 0.0f;
        if (label != nullptr) label->SetHeight(text);
        item->SetWidth(kRowWidth);
        item->SetHeight(text + kRowPadding);
        total += text + kRowPadding;
    }
    // The list takes the sum of its rows, so rows of 48 and 29 make 77; the second layout then
    // places them at their final sizes.
    list->SetHeight(total);
    m_form->DoLayout();
    return true;
}

void CSceneInfusionPropInfo::OnExit() { UnloadForm(); }
