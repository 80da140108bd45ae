/*
 * Lets the player choose one optional buff of a dominance grade and pushes the choice as a battle
 * command. OnEntry lists the grade's options, measures their texts and sizes the rows and the form
 * to the widest one. Select moves the highlight and enables OK, and the OK handler sends the grade
 * id with the option index and closes the dialog. The index travels in the button tag from the
 * list through m_selection to the command.
 */
#include "battle/diplomacy/CSceneDominanceGradeOption.h"

#include <algorithm>
#include <memory>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "battle/BattleDialogTools.h"
#include "builders/BuilderTools.h"
#include "command/BattleStateCommands.h"
#include "controller/CBattleGameController.h"
#include "data/ConquestTables.h"
#include "model/CBattleInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

using namespace BattleDialogs;
using PublicMethod::FindChild;
using PublicMethod::Format;

CSceneDominanceGradeOption::CSceneDominanceGradeOption() { m_name = kName; }

bool CSceneDominanceGradeOption::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_option", &GuiEvent_OnBtnOptionClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_ok", &GuiEvent_OnBtnOkClick);
    return true;
}

bool CSceneDominanceGradeOption::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    // Without arguments the form opens unfilled, and the code that sizes it and disables OK is not
    // reached.
    if (arguments.GetCount() == 0) return true;
    m_gradeId = IntItem(arguments, 0);
    auto* options = dynamic_cast<CRepeater*>(FindElement("rpt_option"));
    // Emptied before the checks below, so an early return shows no options.
    if (options != nullptr) options->SetItemCount(0, true);
    CBattleInfo* battle = Battle(GetKernel());
    m_faction = battle != nullptr ? battle->GetPlayerFaction() : nullptr;
    CDataSystem* data = GetKernel() != nullptr ? GetKernel()->GetDataSystem() : nullptr;
    if (m_faction == nullptr || data == nullptr || options == nullptr) return true;
    const auto& map = GetDataTable<SDominanceGradeTable>(*data).Map;
    const auto found = map.find(m_gradeId);
    if (found == map.end() || found->second == nullptr) return true;
    const SDominanceGradeSetting& grade = *found->second;
    float widest = 0.0f;
    for (size_t i = 0; i < grade.OptionalBuffIds.size(); ++i) {
        CElement* item = options->AddItems(1);
        // The tag is the position in OptionalBuffIds, which is the value the command receives, not
        // the buff id.
        if (CElement* button = FindChild(item, "btn_option")) button->SetTag(static_cast<int>(i));
        auto* label = dynamic_cast<CLabel*>(FindChild(item, "lbl_option"));
        SetLabelKey(label, Format("buff_name_%d", grade.OptionalBuffIds[i]));
        // The text width is measured right after this, so layout runs for each new label.
        if (m_form != nullptr) m_form->DoLayout();
        if (label != nullptr) widest = std::max(widest, label->GetTextWidth(true));
    }
    // One width serves the whole list so that the rows line up. With no options, widest stays 0
    // and the minimum applies; very long texts are held at the maximum.
    const float labelWidth = std::clamp(widest, kMinLabelWidth, kMaxLabelWidth);
    for (int i = 0; i < options->GetItemCount(); ++i) {
        CElement* item = options->GetItem(i);
        if (CElement* label = FindChild(item, "lbl_option")) label->SetWidth(labelWidth);
        // The background and button are 90 wider than the label and the form 160 wider: a label of
        // 200 gives 290 and 360. Changing one margin alone alters the gap between row and form.
        if (CElement* back = FindChild(item, "img_itembg")) back->SetWidth(labelWidth + 90.0f);
        if (CElement* button = FindChild(item, "btn_option")) button->SetWidth(labelWidth + 90.0f);
    }
    if (m_form != nullptr) {
        m_form->SetWidth(labelWidth + 160.0f);
        // Takes the first row's height for the whole list. Three rows of 50 give 150 plus
        // kFrameHeight; an empty list leaves the frame height alone.
        const float itemHeight = options->GetItem(0) != nullptr ? options->GetItem(0)->GetHeight() : 0.0f;
        m_form->SetHeight(static_cast<float>(options->GetItemCount()) * itemHeight + kFrameHeight);
        m_form->DoLayout();
    }
    // Nothing is selected yet, so OK waits until Select accepts an option.
    if (CElement* ok = FindElement("btn_ok")) ok->SetEnable(false);
    return true;
}

void CSceneDominanceGradeOption::Select(int index) {
    // A repeated click on the chosen option changes nothing, so the rows are not redrawn. A
    // negative index is refused because the OK handler treats it as no choice.
    if (index < 0 || index == m_selection) return;
    m_selection = index;
    auto* options = dynamic_cast<CRepeater*>(FindElement("rpt_option"));
    for (int i = 0; options != nullptr && i < options->GetItemCount(); ++i) {
        CElement* item = options->GetItem(i);
        CElement* button = FindChild(item, "btn_option");
        // Compares tags, so setting one row as chosen also returns the previous one to its normal
        // look. A row without a button counts as not chosen.
        const bool chosen = button != nullptr && button->GetTag() == m_selection;
        SetImage(FindChild(item, "img_itembg"),
                 chosen ? "expedition_buff_itembg2.png" : "expedition_buff_itembg1.png");
        SetLabelColour(FindChild(item, "lbl_option"), chosen ? Rgb(0xE7, 0xBC, 0x39) : kTextBlue);
    }
    if (CElement* ok = FindElement("btn_ok")) ok->SetEnable(true);
}

void CSceneDominanceGradeOption::GuiEvent_OnBtnOptionClick(CKernel*, CElement* sender, CSceneBase* scene) {
    auto* dialog = dynamic_cast<CSceneDominanceGradeOption*>(scene);
    if (dialog != nullptr && sender != nullptr) dialog->Select(sender->GetTag());
}

void CSceneDominanceGradeOption::GuiEvent_OnBtnOkClick(CKernel* kernel, CElement*, CSceneBase* scene) {
    auto* dialog = dynamic_cast<CSceneDominanceGradeOption*>(scene);
    CBattleGameController* controller = Controller(kernel);
    // A grade id of 0 or less or a missing selection sends nothing and leaves the dialog open.
    if (dialog == nullptr || controller == nullptr || dialog->m_gradeId <= 0 || dialog->m_selection < 0)
        return;
    // The grade list listens for this command type to finish and then redraws, so this dialog does
    // not have to call it.
    controller->PushCommand(std::make_unique<CBattleChooseDominanceOptionCommand>(
        *controller, dialog->m_gradeId, dialog->m_selection));
    CloseSelf(dialog);
}
