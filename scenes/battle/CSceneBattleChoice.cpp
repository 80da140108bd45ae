/*
 * Asks the player a question with up to two answers, each of them a battle event, and enables the
 * event of the chosen answer. OnEntry pauses the battle, builds one row per answer and stores the
 * event id as the button's tag. OnOption copies the pressed tag into m_selected and unlocks the OK
 * button, and OnOk looks the event up again by that id. No event pointer is kept between these
 * steps; the id is the only link. OnExit resumes the battle.
 */
#include "battle/CSceneBattleChoice.h"

#include <algorithm>

#include "CElement.h"
#include "CKernel.h"
#include "base/knLog.h"
#include "battle/BattleScreenParts.h"
#include "battle/CSceneBattleRound.h"
#include "builders/BuilderTools.h"
#include "controller/CBattleGameController.h"
#include "model/CBattleInfo.h"
#include "model/events/CBattleEventInfo.h"
#include "profile/CEntityConquest.h"
#include "util/CVarSet.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

using namespace PublicMethod;

namespace {

// Added to the common text width: 90 for a row's background and button, 160 for the whole form. A
// text width of 400, if within the limits, gives 490 and 560.
constexpr float kOptionExtra = 90.0f;
constexpr float kFormExtra = 160.0f;
constexpr uint32_t kSelectedColour = 0xff39bce7u;
constexpr uint32_t kOptionColour = 0xff554c3au;

}  // namespace

// ---- Choice ----

bool CSceneBattleChoice::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_option", &CSceneBattleChoice::OnOption);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_ok", &CSceneBattleChoice::OnOk);
    return true;
}

bool CSceneBattleChoice::OnEntry(const IVarSet& arguments) {
    BattleScreens::PauseBattle(m_kernel, true);
    if (!LoadForm("form_battle_choice", true)) return false;
    const CBattleInfo* battle = BattleScreens::GetBattle(m_kernel);
    // The arguments are three event ids: the question, then the two answers. With another count,
    // or without a battle, the form stays as loaded and the entry still succeeds.
    if (arguments.GetCount() != 3 || battle == nullptr) return true;
    const CBattleEventInfo* question = battle->GetEvent(arguments.GetInt(0));
    const CBattleEventInfo* answers[] = {battle->GetEvent(arguments.GetInt(1)),
                                         battle->GetEvent(arguments.GetInt(2))};
    if (question == nullptr) {
        // The battle's data names a question it does not hold: ask nothing rather than fail.
        KN_LOG_WARNING("SceneBattleChoice: no question event %d; the question stays empty",
                       arguments.GetInt(0));
    }
    SetRawText(FindElement("lbl_question"), question != nullptr ? question->GetText() : std::string());
    auto* rows = FindChild<CRepeater>(m_form, "rpt_items");
    float widest = 0.0f;
    if (rows != nullptr) {
        rows->SetItemCount(0, true);
        for (const CBattleEventInfo* answer : answers) {
            // An id the battle does not know simply gets no row, so the list may hold one answer
            // or none.
            if (answer == nullptr) continue;
            CElement* row = rows->AddItems(1);
            if (row == nullptr) continue;
            // OnOption and OnOk know the answer only by this tag; 0 is reserved for no choice.
            if (CElement* button = row->FindElement("btn_option")) button->SetTag(answer->GetId());
            auto* label = FindChild<CLabel>(row, "lbl_option");
            SetRawText(label, answer->GetText());
            // The layout runs before the measurement so that the width belongs to the text just
            // set.
            m_form->DoLayout();
            if (label != nullptr) widest = std::max(widest, label->GetTextWidth(true));
        }
    }
    // All rows share the widest text's width, held between the two limits. With no rows the widest
    // is 0 and the minimum applies.
    const float width = std::clamp(widest, kMinWidth, kMaxWidth);
    // A second pass is needed because the common width is known only after the last answer has
    // been measured.
    for (int i = 0; rows != nullptr && i < rows->GetItemCount(); ++i) {
        CElement* row = rows->GetItem(i);
        if (CElement* label = row->FindElement("lbl_option")) label->SetWidth(width);
        if (CElement* back = row->FindElement("img_itembg")) back->SetWidth(width + kOptionExtra);
        if (CElement* button = row->FindElement("btn_option")) button->SetWidth(width + kOptionExtra);
    }
    m_form->SetWidth(width + kFormExtra);
    // Locked until OnOption has taken a choice.
    if (CElement* ok = FindElement("btn_ok")) ok->SetEnable(false);
    return true;
}

void CSceneBattleChoice::OnOption(CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
    auto* self = static_cast<CSceneBattleChoice*>(scene);
    // A missing sender or a tag of 0 clears the choice and ends here, leaving the rows' look
    // unchanged.
    self->m_selected = sender != nullptr ? sender->GetTag() : 0;
    if (self->m_selected == 0) return;
    auto* rows = FindChild<CRepeater>(self->m_form, "rpt_items");
    // Every tagged row is recoloured, not just the pressed one, so that the earlier choice loses
    // its highlight.
    for (int i = 0; rows != nullptr && i < rows->GetItemCount(); ++i) {
        CElement* row = rows->GetItem(i);
        const CElement* button = row->FindElement("btn_option");
        if (button == nullptr || button->GetTag() == 0) continue;
        const bool chosen = button->GetTag() == self->m_selected;
        SetImageOf(row, "img_itembg", chosen ? "expedition_buff_itembg2.png" : "expedition_buff_itembg1.png");
        if (auto* label = FindChild<CLabel>(row, "lbl_option"))
            label->SetColor(chosen ? kSelectedColour : kOptionColour);
    }
    if (CElement* ok = self->FindElement("btn_ok")) ok->SetEnable(true);
}

// With answers 11 and 12 and a tap on the second, m_selected is 12: event 12 is enabled and event
// 11 is left as it was. Without a choice or a matching event no event changes, yet autosave is
// still restored and the screen closes.
void CSceneBattleChoice::OnOk(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    auto* self = static_cast<CSceneBattleChoice*>(scene);
    CBattleGameController* controller = BattleScreens::GetGameController(kernel);
    CBattleInfo* battle = controller != nullptr ? controller->GetBattle() : nullptr;
    if (CBattleEventInfo* chosen =
            battle != nullptr && self->m_selected != 0 ? battle->GetEvent(self->m_selected) : nullptr)
        chosen->SetDisabled(false);
    // The controller cleared its event flag (the autosave switch) when it asked.
    if (controller != nullptr) controller->SetAutoSaveEnabled(true);
    BattleScreens::CloseSelf(kernel, self->m_name);
}

// Resumes the battle that OnEntry paused, whichever way the screen closes.
void CSceneBattleChoice::OnExit() {
    UnloadForm();
    BattleScreens::PauseBattle(m_kernel, false);
}
