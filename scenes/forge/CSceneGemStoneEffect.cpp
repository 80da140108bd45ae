/*
 * Builds a browsable table of gem stone formulas and marks which of them the player's bag can
 * fill. Entry loads the form, turns the data tables into m_rows and then selects the first row, so
 * the rows must exist before any selection. Row and cell buttons carry ids in their tags, and
 * clicks come back through those tags to SelectFormula or the item tip. Each selection also
 * re-evaluates the auto button, whose enabled state in turn decides whether AutoFill acts. Formula
 * and item pointers refer to table settings and are not owned here.
 */
#include "forge/CSceneGemStoneEffect.h"

#include <string>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "SceneEvent.h"
#include "builders/BuilderTools.h"
#include "builders/EquipInfoBuilders.h"
#include "builders/ItemBuilders.h"
#include "builders/LocalText.h"
#include "builders/TipBuilders.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/ItemTables.h"
#include "forge/GemStoneParts.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "profile/CItemBank.h"
#include "util/StringUtils.h"
#include "widgets/CImage.h"
#include "widgets/CRepeater.h"

using PublicMethod::FindChild;
using PublicMethod::Format;
using PublicMethod::SetRawText;
using PublicMethod::SetVisibleOf;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
// Packed ABGR, lowest byte red: names and descriptions of open rows, then of closed ones. The open
// name is a deep blue (ARGB 0xff1a4f80), not the light blue of the design, which the light row would hide.
constexpr uint32_t kOpenName = 0xff804f1au;
// Reading from the low byte gives red 0x43, green 0x4d and blue 0x52, with a full alpha byte on
// top.
constexpr uint32_t kOpenDesc = 0xff524d43u;
constexpr uint32_t kClosedName = 0xff2f2f2fu;
constexpr uint32_t kClosedDesc = 0xff4a4a4au;

CSceneGemStoneEffect* Self(CSceneBase* scene) { return static_cast<CSceneGemStoneEffect*>(scene); }

// The stone that pictures a type at a level: the first stone row of the type whose item has that level.
const SItemSetting* PictureStone(CDataSystem& data, int type, int level) {
    // The item is looked up only when the type matches, and the first hit in map order wins. Null
    // means that no stone of this type has the level, which callers have to handle.
    for (const auto& [id, stone] : GetDataTable<SGemstoneTable>(data).Map) {
        const SItemSetting* item = stone->Type == type ? data.GetItemSetting(id) : nullptr;
        if (item != nullptr && item->Level == level) return item;
    }
    return nullptr;
}

}  // namespace

bool CSceneGemStoneEffect::Init(CKernel* kernel) {
    // Without a corps the bank stays null. The table is still built then, but with every formula
    // closed and the auto button disabled.
    if (CCorps* corps = GetCurrentCorps(kernel)) {
        m_itemBank = &corps->GetItemBank();
        m_bag = &m_itemBank->GetBag();
    }
    RegisterGuiEvent(kClick, "btn_grid", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        PublicMethod::ShowItemTipById(kernel, sender);
    });
    // The tag is the formula's id, written by FillRow, and not the row index, because rows are
    // regrouped and an index would not match table order.
    RegisterGuiEvent(kClick, "btn_gemstone_type", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr) Self(scene)->SelectFormula(sender->GetTag());
    });
    RegisterGuiEvent(kClick, "btn_auto_op", [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->AutoFill(); });
    return true;
}

bool CSceneGemStoneEffect::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneGemStoneEffect::OnEntry(const IVarSet& arguments) {
    // A form that fails to load ends the entry before any row is built, since everything after it
    // looks up elements of that form.
    if (!LoadForm(kForm, true)) return false;
    m_item = arguments.GetCount() > 0 ? static_cast<const SItemSetting*>(arguments.GetPointer(0)) : nullptr;
    BuildFormulaTable();
    // Fillable formulas come first, so this picks the first of them if there is one. Id 0 stands
    // in for an empty table and leaves nothing selected.
    SelectFormula(m_rows.empty() ? 0 : m_rows.front().formula->Id);
    return true;
}

void CSceneGemStoneEffect::OnExit() { UnloadForm(); }

// Clears m_rows before the early return, so a missing list or data system leaves an empty table
// and not the previous one. FillRow relies on this method having checked the kernel and data
// system.
void CSceneGemStoneEffect::BuildFormulaTable() {
    m_rows.clear();
    CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    auto* list = dynamic_cast<CRepeater*>(FindElement("rpt_gemstone_type"));
    if (data == nullptr || list == nullptr) return;
    // The piece keeps no stones: no formula is the current one.
    m_current = data->FindGemstoneFormula({});
    std::vector<const SGemstoneFormulaSetting*> formulas;
    GetAllGemstoneFormulas(*data, formulas);
    std::vector<SRow> open;
    std::vector<SRow> closed;
    for (const SGemstoneFormulaSetting* formula : formulas) {
        SRow row;
        row.formula = formula;
        std::vector<int> chosen;
        if (m_itemBank != nullptr) row.satisfiable = GemStones::CanFillGemstoneFormula(m_kernel, formula, chosen);
        // Gives held exactly one flag per listed type, which lets FillRow index it without a
        // check. With three types and chosen = {12, 0}, the flags are true, false, false: a zero
        // and a missing entry both count as not held.
        for (size_t i = 0; i < formula->GemstoneTypes.size(); ++i)
            row.held.push_back(i < chosen.size() && chosen[i] > 0);
        (row.satisfiable ? open : closed).push_back(row);
    }
    // Joining two lists keeps table order inside each group: closed A, open B, closed C, open D
    // becomes B, D, A, C.
    m_rows = open;
    m_rows.insert(m_rows.end(), closed.begin(), closed.end());
    list->SetItemCount(static_cast<int>(m_rows.size()), true);
    // List item i shows m_rows[i]. SelectFormula depends on this pairing when it moves the mark,
    // so a change of order needs a redraw.
    for (size_t i = 0; i < m_rows.size(); ++i) FillRow(list->GetItem(static_cast<int>(i)), m_rows[i]);
    m_form->DoLayout();
}

void CSceneGemStoneEffect::FillRow(CElement* element, const SRow& row) {
    CDataSystem* data = m_kernel->GetDataSystem();
    const SGemstoneFormulaSetting* formula = row.formula;
    if (CElement* button = FindChild(element, "btn_gemstone_type")) button->SetTag(formula->Id);
    // Rows start unmarked; OnEntry calls SelectFormula after the table is built, and that sets the
    // mark.
    SetVisibleOf(element, "img_sel", false);
    if (auto* cells = FindChild<CRepeater>(element, "rpt_gemstone")) {
        cells->SetItemCount(static_cast<int>(formula->GemstoneTypes.size()), true);
        for (size_t i = 0; i < formula->GemstoneTypes.size(); ++i) {
            CElement* cell = cells->GetItem(static_cast<int>(i));
            const SItemSetting* stone = PictureStone(*data, formula->GemstoneTypes[i], formula->NeedLevel);
            PublicMethod::SetItemIcon(FindChild(cell, "img_icon"), stone);
            // A type without a picture stone gets tag 0, so the button does not keep an id from
            // elsewhere.
            if (CElement* button = FindChild(cell, "btn_grid")) button->SetTag(stone != nullptr ? stone->Id : 0);
            SetVisibleOf(cell, "img_cur_type", formula == m_current);
            SetVisibleOf(cell, "img_mask", !row.held[i]);
        }
    }
    const std::string current = formula == m_current ? PublicMethod::Localise(m_kernel, "cur_gemstone_formula") : "";
    std::string name;
    std::string desc;
    // A skill takes precedence: a formula with both a skill and buffs shows the skill alone, and
    // one with neither leaves both texts empty.
    if (formula->SkillId > 0) {
        name = PublicMethod::Localise(m_kernel, "add_skill") + PublicMethod::GetSkillNameById(m_kernel, formula->SkillId);
        const std::string text = PublicMethod::Localise(m_kernel, Format("skill_desc_%d", formula->SkillId));
        // The placeholders receive the opening and closing parts of an inline colour tag, not
        // numbers.
        desc = ReplacePlaceholders(text.c_str(), {"[#148E0F#", "]"});
    } else if (!formula->BuffIds.empty()) {
        name = PublicMethod::Localise(m_kernel, "add_prop");
        desc = PublicMethod::JoinBuffNames(m_kernel, formula->BuffIds);
    }
    CElement* nameLabel = FindChild(element, "lbl_skill_name");
    CElement* descLabel = FindChild(element, "lbl_skill_desc");
    SetRawText(nameLabel, name + current);
    SetRawText(descLabel, desc);
    if (nameLabel != nullptr) nameLabel->SetColor(row.satisfiable ? kOpenName : kClosedName);
    if (descLabel != nullptr) descLabel->SetColor(row.satisfiable ? kOpenDesc : kClosedDesc);
    for (const char* part : {"img_left", "img_right", "img_type_name_back", "img_row_back", "img_grids_back"}) {
        if (auto* image = dynamic_cast<CImage*>(FindChild(element, part))) image->SetGray(!row.satisfiable);
    }
}

// Finds the formula by id among the built rows. An id that matches no row clears the selection and
// hides all marks. The selection is recorded even when the list widget is absent, and the button
// is refreshed last because it reads m_selected.
void CSceneGemStoneEffect::SelectFormula(int formulaId) {
    m_selected = nullptr;
    auto* list = dynamic_cast<CRepeater*>(FindElement("rpt_gemstone_type"));
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const bool chosen = m_rows[i].formula->Id == formulaId;
        if (chosen) m_selected = m_rows[i].formula;
        if (list != nullptr) SetVisibleOf(list->GetItem(static_cast<int>(i)), "img_sel", chosen);
    }
    RefreshAutoButton();
}

void CSceneGemStoneEffect::RefreshAutoButton() {
    CElement* button = FindElement("btn_auto_op");
    if (button == nullptr) return;
    std::vector<int> chosen;
    button->SetEnable(m_selected != nullptr && m_itemBank != nullptr && m_selected->GemstoneTypes.empty() &&
                      GemStones::CanFillGemstoneFormula(m_kernel, m_selected, chosen));
}

bool CSceneGemStoneEffect::AutoFill() {
    CElement* button = FindElement("btn_auto_op");
    // The button's state is the gate for direct calls too, so RefreshAutoButton must have run for
    // the current selection.
    if (button == nullptr || !button->IsEnabled()) return false;
    // The cast only fits the event's pointer parameter; m_item is a const setting that listeners
    // should treat as read-only.
    RaiseSceneEvent("SceneEvent_EquipGemStoneChanged", const_cast<SItemSetting*>(m_item));
    RaiseSceneEvent("SceneEvent_PACK", nullptr);
    if (ISceneManager* manager = GetSceneManager()) manager->CloseScene(kName);
    if (m_kernel != nullptr) m_kernel->PlaySound("sfx_jewel.wav");
    return true;
}
