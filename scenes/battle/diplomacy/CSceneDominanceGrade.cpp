/*
 * Shows the player's faction its dominance grade, the power needed for the next one, and what the
 * grades in the table grant. OnEntry fills the header and creates one list item per table row,
 * tagged with the grade id; RefreshGrades then looks the row up by that tag and draws it as
 * reached or not. A click on a reached grade that has no choice yet opens the option dialog. When
 * the command that stores the choice finishes, an event runs RefreshGrades again, so that method
 * must be repeatable on the same items.
 */
#include "battle/diplomacy/CSceneDominanceGrade.h"

#include <algorithm>

#include "CElement.h"
#include "CGuiManager.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "battle/BattleDialogTools.h"
#include "builders/BuilderTools.h"
#include "builders/DiplomacyBuilders.h"
#include "builders/LabelBuilders.h"
#include "builders/LocalText.h"
#include "command/BattleStateCommands.h"
#include "controls/CGroupRepeater.h"
#include "data/ConquestTables.h"
#include "dialogs/CSceneTip.h"
#include "model/CBattleInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "util/CVarSet.h"
#include "widgets/CImage.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

using namespace BattleDialogs;
using PublicMethod::FindChild;
using PublicMethod::Format;

namespace {

constexpr uint32_t kWhite = Rgb(255, 255, 255);

// Grade ids count from 1 while the array counts from 0: id 3 reads index 2 and gives 22. Ids
// outside 1 to 6, such as 0 or 7, give 28.
float GradeBadgeWidth(int gradeId) {
    static const float kWidths[] = {10, 16, 22, 26, 20, 26};
    return gradeId >= 1 && gradeId <= 6 ? kWidths[gradeId - 1] : 28.0f;
}

// A null element or one that is not an image fails the cast and is skipped, so callers can pass
// the result of a lookup directly.
void SetGray(CElement* element, bool gray) {
    if (auto* image = dynamic_cast<CImage*>(element)) image->SetGray(gray);
}

// Finds a grade by its id. Callers must test for null, which stands for a missing data system, an
// unknown id or an empty map entry.
const SDominanceGradeSetting* FindGradeRow(CKernel* kernel, int id) {
    if (kernel == nullptr || kernel->GetDataSystem() == nullptr) return nullptr;
    const auto& map = GetDataTable<SDominanceGradeTable>(*kernel->GetDataSystem()).Map;
    const auto found = map.find(id);
    return found != map.end() ? found->second : nullptr;
}

}  // namespace

int GetDominanceGradeRow(CKernel* kernel, const SDominanceGradeSetting* grade) {
    if (kernel == nullptr || kernel->GetDataSystem() == nullptr || grade == nullptr) return -1;
    const auto& list = GetDataTable<SDominanceGradeTable>(*kernel->GetDataSystem()).List;
    // Compares pointers, not ids, so the grade must be the table's own object; a copy with equal
    // fields would give -1.
    const auto found = std::find(list.begin(), list.end(), grade);
    return found != list.end() ? static_cast<int>(found - list.begin()) : -1;
}

bool IsDominanceGradeReached(CKernel* kernel, const CBattleFactionInfo& faction,
                             const SDominanceGradeSetting& grade) {
    const int current = GetDominanceGradeRow(kernel, faction.GetDominanceGrade());
    // The first test matters when neither grade is in the table, since -1 >= -1 would count as
    // reached. With the current grade in row 2, rows 0 to 2 are reached and row 3 is not.
    return current >= 0 && current >= GetDominanceGradeRow(kernel, &grade);
}

CSceneDominanceGrade::CSceneDominanceGrade() { m_name = kName; }

bool CSceneDominanceGrade::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_info", &GuiEvent_OnBtnInfoClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_option", &GuiEvent_OnBtnOptionClick);
    // The lambda captures nothing and finds the scene through userData. It casts data to
    // IBattleCommand, so this event must carry such a pointer, and it reacts to one command type
    // to avoid redrawing after unrelated commands.
    SubscribeSceneEvent("FinishCommand", [](CKernel*, const char*, void* data, void* userData) {
        const auto* command = static_cast<const IBattleCommand*>(data);
        if (command != nullptr && command->GetType() == CBattleChooseDominanceOptionCommand::kType)
            static_cast<CSceneDominanceGrade*>(userData)->RefreshGrades();
    });
    return true;
}

bool CSceneDominanceGrade::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm(kForm, true)) return false;
    CBattleInfo* battle = Battle(GetKernel());
    m_faction = battle != nullptr ? battle->GetPlayerFaction() : nullptr;
    // FillHeader uses m_faction without a test, so a missing faction has to end the method here,
    // with the form left open.
    if (m_faction == nullptr) return true;
    FillHeader();
    auto* grades = dynamic_cast<CRepeater*>(FindElement("rpt_grade"));
    CDataSystem* data = GetKernel() != nullptr ? GetKernel()->GetDataSystem() : nullptr;
    if (grades != nullptr && data != nullptr) {
        // Empties the list before the items are added, so that items already in it are not mixed
        // with the tagged ones.
        grades->SetItemCount(0, true);
        for (const SDominanceGradeSetting* row : GetDataTable<SDominanceGradeTable>(*data).List) {
            // A skipped null row shifts the later items, so an item's index need not equal its
            // table row. That is why the grade id is kept in the tag.
            if (row == nullptr) continue;
            if (CElement* item = grades->AddItems(1)) item->SetTag(row->Id);
        }
    }
    RefreshGrades();
    return true;
}

void CSceneDominanceGrade::FillHeader() {
    const SDominanceGradeSetting* grade = m_faction->GetDominanceGrade();
    if (grade == nullptr) return;
    SetImage(FindElement("img_cur_grade_ico_back"), Format("ui_ico_diplomacy_power_back_%d.png", grade->Id));
    SetImage(FindElement("img_cur_grade_vesk"), Format("ui_ico_vesk_%d.png", grade->Id));
    if (CElement* border = FindElement("gbox_cur_grade_vesk_border"))
        border->SetWidth(GradeBadgeWidth(grade->Id));
    SetLabelKey(FindElement("lbl_cur_grade_name"), Format("dominance_grade_%d", grade->Id));
    int target = grade->UpPower;
    // A grade without a power target of its own borrows the one from the id just below. If grade 6
    // has UpPower 0 and grade 5 has 900, a power of 1000 shows as "1000/900". If that id is not
    // found, the target stays below 1.
    if (target < 1) {
        if (const SDominanceGradeSetting* previous = FindGradeRow(GetKernel(), grade->Id - 1))
            target = previous->UpPower;
    }
    const int power = m_faction->GetPower();
    SetLabelText(FindElement("lbl_upgrade_info"), Format("%d/%d", power, target));
    PublicMethod::SetBarMaskRatio(FindElement("gbox_bar_info"), static_cast<float>(power),
                                  static_cast<float>(target));
}

void CSceneDominanceGrade::RefreshGrades() {
    CKernel* kernel = GetKernel();
    auto* grades = dynamic_cast<CRepeater*>(FindElement("rpt_grade"));
    if (m_faction == nullptr || m_faction->GetDominanceGrade() == nullptr || grades == nullptr) return;
    for (int i = 0; i < grades->GetItemCount(); ++i) {
        CElement* item = grades->GetItem(i);
        const SDominanceGradeSetting* row = item != nullptr ? FindGradeRow(kernel, item->GetTag()) : nullptr;
        if (row == nullptr) continue;
        // Decides the whole look of the item: full colour when reached, and grey images, a
        // half-transparent border and dim text when not.
        const bool reached = IsDominanceGradeReached(kernel, *m_faction, *row);
        SetImage(FindChild(item, "img_grade_back"), Format("ui_diplomacy_power_back_%d.png", row->Id));
        SetImage(FindChild(item, "img_grade_vesk"), Format("ui_ico_vesk_%d.png", row->Id));
        SetLabelKey(FindChild(item, "lbl_grade_name"), Format("dominance_grade_%d", row->Id));
        if (CElement* border = FindChild(item, "img_grade_back_border"))
            border->SetColor(reached ? kWhite : Rgb(255, 255, 255, 128));
        for (const char* name : {"img_grade_back_border", "img_grade_back",
                                 "img_grade_icon_big", "img_grade_vesk"})
            SetGray(FindChild(item, name), !reached);
        SetLabelColour(FindChild(item, "lbl_grade_name"),
                       reached ? kPanelText : kPanelDim);

        CElement* option = FindChild(item, "gbox_option");
        CElement* optionBorder = FindChild(option, "img_option_border");
        if (optionBorder != nullptr) optionBorder->SetColor(reached ? kWhite : Rgb(255, 255, 255, 60));
        auto* rows = dynamic_cast<CVGroupRepeater*>(FindChild(option, "rpt_desc"));
        // Without this, a second refresh would add the same lines again below the old ones.
        if (rows != nullptr) rows->ClearItems();
        // The two limits come first, followed by one line for each constant buff, so a grade with
        // three such buffs gets five lines.
        std::vector<std::string> texts = {
            PublicMethod::FormatLocal(kernel, "max_general_count", {row->GeneralCount}),
            PublicMethod::FormatLocal(kernel, "max_job_count", {row->JobCount})};
        for (int buff : row->ConstantBuffIds)
            texts.push_back(PublicMethod::Localise(kernel, Format("buff_name_%d", buff)));
        for (const std::string& text : texts) {
            CElement* line = PublicMethod::AddGroupRows(rows, 1);
            auto* label = dynamic_cast<CLabel*>(FindChild(line, "lbl_option"));
            SetLabelText(label, text);
            SetLabelColour(label, reached ? kBlack : kPanelDim);
            // The label's text height is read on the next line, so layout has to take in the new
            // text first. The row is then made as high as its text.
            if (m_form != nullptr) m_form->DoLayout();
            if (label != nullptr && line != nullptr) line->SetHeight(label->GetTextHeight());
        }

        CElement* button = FindChild(item, "btn_option");
        // Grades without optional buffs end here, and their button keeps the state it already has.
        if (button == nullptr || row->OptionalBuffIds.empty()) continue;
        button->SetVisible(true);
        button->SetTag(row->Id);
        // Enabled first and disabled again below for unreached grades, so a grade reached since
        // the last refresh becomes clickable.
        button->SetEnable(true);
        auto* label = dynamic_cast<CLabel*>(FindChild(button, "lbl_option"));
        const int chosen = m_faction->GetDominanceOption(row->Id);
        // The stored choice is an index into OptionalBuffIds, not a buff id. With ids {11, 12,
        // 13}, a choice of 1 shows "buff_name_12", while -1 or 3 shows the prompt to select.
        if (chosen < 0 || chosen >= static_cast<int>(row->OptionalBuffIds.size())) {
            SetLabelKey(label, "click_to_select");
            SetLabelColour(label, Rgb(0xFE, 0xBB, 0x2B));
        } else {
            SetLabelKey(label, Format("buff_name_%d", row->OptionalBuffIds[static_cast<size_t>(chosen)]));
            SetLabelColour(label, Rgb(0xDC, 0xD5, 0xC0));
        }
        // This comes after the text colours above because an unreached grade must replace them
        // with the dim one.
        if (reached) {
            SetImage(optionBorder, "ui_bg_diplomacy_power_back_2.png");
            if (optionBorder != nullptr) optionBorder->SetColor(kWhite);
            if (label != nullptr) label->SetFont("font_text_2o");
        } else {
            SetImage(optionBorder, "ui_bg_diplomacy_power_back_1.png");
            if (optionBorder != nullptr) optionBorder->SetColor(Rgb(255, 255, 255, 60));
            SetLabelColour(label, kPanelDim);
            if (label != nullptr) label->SetFont("font_text_2");
            button->SetEnable(false);
        }
    }
}

void CSceneDominanceGrade::GuiEvent_OnBtnInfoClick(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    // The scene is opened first and filled afterwards, since ShowNameTip belongs to CSceneTip. A
    // failed cast leaves nothing to fill.
    auto* tip = dynamic_cast<CSceneTip*>(OpenOver(scene, CSceneTip::kName, CVarSet()));
    if (tip == nullptr || kernel == nullptr) return;
    // The tip is placed at the last touch point, not at the button's own position.
    const auto& touch = CGuiManager::GetInstance()->GetLastTouch();
    tip->ShowNameTip("dominance_grade_desc", touch.x, touch.y, true, 300.0f, 0.0f, 0);
}

void CSceneDominanceGrade::GuiEvent_OnBtnOptionClick(CKernel* kernel, CElement* sender, CSceneBase* scene) {
    auto* dialog = dynamic_cast<CSceneDominanceGrade*>(scene);
    // Tags hold grade ids, which start at 1, so a button whose tag is 0 or less is ignored.
    if (dialog == nullptr || sender == nullptr || dialog->m_faction == nullptr || sender->GetTag() <= 0)
        return;
    const SDominanceGradeSetting* row = FindGradeRow(kernel, sender->GetTag());
    // Only a reached grade without a choice opens its options.
    if (row == nullptr || !IsDominanceGradeReached(kernel, *dialog->m_faction, *row)) return;
    // A choice of 0 or more is already stored, index 0 being a real option, so the grade cannot be
    // chosen again from here.
    if (dialog->m_faction->GetDominanceOption(row->Id) >= 0) return;
    CVarSet items;
    // The option dialog reads the grade id from item 0, so it must be the first item added.
    CVarSet::AddInt(items, row->Id);
    OpenOver(dialog, "SceneDominanceGradeOption", items);
}
