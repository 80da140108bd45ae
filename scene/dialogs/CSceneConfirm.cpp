/*
 * Asks a question with an apply and a cancel button and runs the action the opener stored for the
 * chosen one. Button clicks, the back key and the automatic answer all end in Click, which closes
 * the scene and then runs the action. A hidden cancel button counts as not offered, both for the
 * back key and for the automatic answer. A battle paused on entry is resumed on exit.
 */
#include "dialogs/CSceneConfirm.h"

#include "CElement.h"
#include "SGuiEventRecord.h"
#include "ports/IBattlePause.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"

bool CSceneConfirm::Init(CKernel* /*kernel*/) {
    m_applyAction = nullptr;
    m_cancelAction = nullptr;
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_apply", &CSceneConfirm::GuiEvent_OnBtnApplyClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_cancel", &CSceneConfirm::GuiEvent_OnBtnCancelClick);
    return true;
}

bool CSceneConfirm::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneConfirm::OnEntry(const IVarSet& arguments) {
    m_pauseBattle = arguments.GetCount() > 0 ? arguments.GetBool(0) : true;
    if (m_pauseBattle) {
        if (IBattlePause* battle = IBattlePause::Find(m_kernel)) battle->SetPaused(true);
    }
    if (!LoadForm(m_name, true)) return false;
    m_info = FindElement("lbl_info");
    m_apply = FindElement("btn_apply");
    m_cancel = FindElement("btn_cancel");
    return true;
}

void CSceneConfirm::OnUpdate(CKernel* /*kernel*/, float dt) {
    // Only time on a computer's turn adds up; other frames leave the sum as it stands. With steps
    // of 0.5 the third reaches 1.5, which is not above the delay, so the fourth answers.
    if (m_autoAnswerTime < 0.0f || m_closing) return;
    const IBattlePause* battle = IBattlePause::Find(m_kernel);
    if (battle == nullptr || !battle->IsComputerActing()) return;
    m_autoAnswerTime += dt;
    if (m_autoAnswerTime <= kAutoAnswerDelay) return;
    // Marked as answered before Click, so a later update cannot answer a second time.
    m_autoAnswerTime = -1.0f;
    if (m_cancel != nullptr && m_cancel->IsVisible()) {
        Click(m_cancelAction);
    } else {
        Click(m_applyAction);
    }
}

void CSceneConfirm::OnExit() {
    UnloadForm();
    // The elements came from the form just unloaded, so the pointers must not outlast it.
    m_info = m_apply = m_cancel = nullptr;
    if (m_pauseBattle) {
        if (IBattlePause* battle = IBattlePause::Find(m_kernel)) battle->SetPaused(false);
    }
}

// The back key answers as "btn_cancel" does, while that button is offered.
bool CSceneConfirm::OnBack(CKernel* /*kernel*/) {
    if (m_cancel != nullptr && m_cancel->IsVisible() && m_cancel->IsEnabled()) Click(m_cancelAction);
    return false;
}

void CSceneConfirm::Click(const Action& action) {
    // The close comes before the action, and an empty action makes the click a plain close.
    if (m_closeOnClick) {
        if (ISceneManager* manager = GetSceneManager()) manager->CloseScene(m_name);
    }
    // A copy: the action may open another scene, which may outlive this one.
    if (const Action run = action) run();
}

void CSceneConfirm::GuiEvent_OnBtnApplyClick(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
    auto* confirm = static_cast<CSceneConfirm*>(scene);
    confirm->Click(confirm->m_applyAction);
}

void CSceneConfirm::GuiEvent_OnBtnCancelClick(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
    auto* confirm = static_cast<CSceneConfirm*>(scene);
    confirm->Click(confirm->m_cancelAction);
}

void CSceneConfirm::SetAction(CElement* button, Action& slot, Action action, const std::string& captionKey) {
    // Stored ahead of the caption tests, so the action takes effect even when the button is
    // missing or keeps its caption.
    slot = std::move(action);
    if (captionKey.empty() || button == nullptr) return;
    button->SetText(captionKey);
    // The caption the layout gave the button: its first child.
    if (CElement* caption = button->GetFirstChild()) caption->Hide();
}

void CSceneConfirm::SetApplyAction(Action action, const std::string& captionKey) {
    SetAction(m_apply, m_applyAction, std::move(action), captionKey);
}

void CSceneConfirm::SetCancelAction(Action action, const std::string& captionKey) {
    SetAction(m_cancel, m_cancelAction, std::move(action), captionKey);
}

void CSceneConfirm::ShowOnly(CElement* button) {
    if (button == nullptr) return;
    // Hiding the cancel button also silences the back key and turns the automatic answer into
    // apply.
    for (CElement* other : {m_apply, m_cancel})
        if (other != nullptr && other != button) other->SetVisible(false);
    // The layout places each button by its left margin: centred, it keeps none.
    SGuiEdges margin = button->GetMargin();
    margin.left = 0.0f;
    margin.right = 0.0f;
    button->SetMargin(margin);
    button->SetHAlign(CElement::kAlignCenter);
}
