/*
 * Plays a queue of spoken lines in a panel on the left or right, with bars that slide in before
 * the first line and out after the last. OnEntry queues the lines and fills the first panel;
 * StartLine types the text; a tap or, in automatic mode, the timer leads to Advance, which takes
 * the next line or ends the talk. The slides hand over through callbacks, so StartLine and
 * CloseSelf may run well after the call that scheduled them. Without an action manager the slides
 * and the typing are skipped.
 */
#include "battle/CSceneBattleTalk.h"

#include "CElement.h"
#include "CKernel.h"
#include "anim/CGUIActionManager.h"
#include "anim/CGuideSystem.h"
#include "anim/CUIAction.h"
#include "battle/BattleScreenParts.h"
#include "battle/BattleDialogTools.h"
#include "builders/BuilderTools.h"
#include "builders/GeneralBuilders.h"
#include "controller/CBattleGameController.h"
#include "data/TroopTables.h"
#include "dialogs/CSceneConfirm.h"
#include "model/CBattleInfo.h"
#include "ports/IMovieHooks.h"
#include "ports/IProgress.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"
#include "widgets/CLabel.h"

using namespace PublicMethod;

namespace {

// Ids by which the action manager creates its actions. The static casts in this code rely on each
// id giving the matching class, so id and cast must change together.
constexpr int kDelayAction = 12;
constexpr int kTypingAction = 15;
constexpr int kCallAction = 36;

// The bottom bar's move, then the rest, then the call.
void RunThen(CGUIActionManager& actions, CElement* element, CUIAction* move, float wait,
             std::function<void()> then) {
    // The actions run in the order they are added. A wait of 0 leaves the delay out, so the call
    // follows the move directly.
    CVarSet list;
    CVarSet::AddPointer(list, move);
    if (wait > 0.0f) {
        CUIAction* delay = actions.CreateAction(kDelayAction);
        delay->Prepare(wait);
        CVarSet::AddPointer(list, delay);
    }
    auto* call = static_cast<CUICallFunc*>(actions.CreateAction(kCallAction));
    call->callback = std::move(then);
    CVarSet::AddPointer(list, call);
    // The call is part of the sequence: if none is created, neither the move nor the call happens.
    if (CUISequence* sequence = actions.CreateSequence(list)) sequence->Run(element);
}

// Where the bottom bar rests: at the form's foot (moves take places in the
// form, not offsets from the layout).
float BottomRestY(const CElement* form, const CElement* bar) {
    // A form 640 high with a bar 160 high rests the bar at 480. With either one missing the answer
    // is 0.
    return form != nullptr && bar != nullptr ? form->GetHeight() - bar->GetHeight() : 0.0f;
}

bool IsGuideRunning(CKernel* kernel) {
    const auto* guide = kernel != nullptr ? dynamic_cast<CGuideSystem*>(kernel->GetGuideSystem()) : nullptr;
    // Counts as running while the guide has a context or is shading; either one is enough.
    return guide != nullptr && (guide->GetContext() != nullptr || guide->IsShading());
}

// Opens the confirmation with the skip text and its apply action.
void AskSkip(CKernel* kernel, std::function<void()> apply) {
    ISceneManager* manager = kernel != nullptr ? kernel->GetSceneManager() : nullptr;
    auto* confirm = manager != nullptr
                        ? dynamic_cast<CSceneConfirm*>(manager->OpenScene("SceneConfirm", CVarSet()))
                        : nullptr;
    // If the confirmation cannot be opened, the action is dropped without being run: nothing is
    // skipped unasked.
    if (confirm == nullptr) return;
    SetTextKey(confirm->GetInfoLabel(), "confirm_skip_guide");
    confirm->SetApplyAction(std::move(apply), "");
}

}  // namespace

bool CSceneBattleTalk::Init(CKernel* /*kernel*/) {
    // May be null. The methods that animate test it and fall back to showing or closing at once.
    m_actions = CGUIActionManager::GetCurrent();
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_skip_guide", &CSceneBattleTalk::GuiEvent_OnBtnSkipGuideClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_exit_guide", &CSceneBattleTalk::GuiEvent_OnBtnExitGuideClick);
    return true;
}

bool CSceneBattleTalk::OnEntry(const IVarSet& arguments) {
    CBattleGameController* controller = BattleScreens::GetGameController(m_kernel);
    // Takes the pause only when nobody else holds it and remembers that. OnExit gives back just
    // this pause, so a battle that was already paused stays so.
    if (controller != nullptr && !controller->IsPaused()) {
        controller->SetPaused(true);
        m_pausedByMe = true;
    }
    if (!LoadForm("form_battle_talk", true)) return false;
    const int count = arguments.GetCount();
    // Arguments come in threes (text key, general id, right side) followed by one flag, so the
    // count leaves a remainder of 1: seven arguments are two lines and the flag. With another
    // count the scene opens without lines.
    if (count < 1 || count % 3 != 1) return true;
    // Read before the first panel is filled, because FillPanel uses it to show or hide the top
    // fill.
    m_noBars = arguments.GetBool(count - 1);
    for (int i = 0; i + 2 < count; i += 3) {
        const char* key = arguments.GetString(i);
        m_lines.push_back({key != nullptr ? key : "", arguments.GetInt(i + 1), arguments.GetBool(i + 2)});
    }
    if (!m_lines.empty()) {
        FillPanel(m_lines.front());
        // Puts the bars outside their resting places before the slide starts, so they are not seen
        // in position first.
        if (CElement* top = FindElement("img_top_back")) top->SetY(-kBarHeight);
        if (CElement* bottom = FindElement("gbox_bottom_back"))
            bottom->SetY(BottomRestY(m_form, bottom) + kBarHeight);
        // Removed only after FillPanel, which works on a reference to this very entry. Advance
        // keeps the same order.
        m_lines.pop_front();
        if (m_noBars) {
            ResetBars();
        } else {
            SlideIn();
        }
    }
    const CBattleInfo* battle = BattleScreens::GetBattle(m_kernel);
    // One button at most is shown here: a running guide offers to skip it, otherwise the tutorial
    // stage offers to leave.
    if (IsGuideRunning(m_kernel)) {
        SetVisibleOf(m_form, "btn_skip_guide", true);
    } else if (battle != nullptr && battle->GetRefStageId() == kTutorialStage) {
        SetVisibleOf(m_form, "btn_exit_guide", true);
    }
    if (m_kernel != nullptr) m_kernel->PlaySound("sfx_switch3.wav");
    return true;
}

CElement* CSceneBattleTalk::FillPanel(const SLine& line) {
    // Both sides are hidden and the speaking one is shown at the end, so at most one is visible.
    // SlideOut finds the current panel by that.
    SetVisibleOf(m_form, "gbox_left", false);
    SetVisibleOf(m_form, "gbox_right", false);
    CElement* panel = FindElement(line.right ? "gbox_right" : "gbox_left");
    m_panel = panel;
    if (panel == nullptr) return nullptr;
    m_content = FindChild<CLabel>(panel, "lbl_talk_content");
    SetRawText(m_content, Localise(m_kernel, line.textKey));
    SetVisibleOf(panel, "img_top_fill", !m_noBars);
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    const SGeneralSetting* general = nullptr;
    if (data != nullptr) {
        const auto found = GetDataTable<SGeneralTable>(*data).Map.find(line.generalId);
        if (found != GetDataTable<SGeneralTable>(*data).Map.end()) general = found->second;
    }
    // Name and picture are reloaded only when the speaker or the side changes. General 5 twice on
    // the left loads once; the same general on the right loads again, since that is another panel.
    // A general missing from the table leaves both as they were.
    if (general != nullptr && (!m_hasSpeaker || general->Id != m_lastGeneral || line.right != m_lastRight)) {
        SetRawText(panel->FindElement("lbl_general_name"), GetGeneralSettingName(m_kernel, general));
        ShowGeneralBodyImage(m_kernel, panel, general, nullptr);
        m_lastGeneral = general->Id;
        m_lastRight = line.right;
        m_hasSpeaker = true;
    }
    panel->Show();
    return panel;
}

void CSceneBattleTalk::ResetBars() {
    for (const char* name : {"img_top_back", "gbox_bottom_back"}) {
        if (CElement* bar = FindElement(name)) {
            bar->SetMargin({0.0f, 0.0f, 0.0f, 0.0f});
            // Back on its layout place, laid out yet or not.
            bar->SetY(bar->GetLayoutOffset().y);
        }
    }
    // Starting the line belongs to the reset: this is the way in for talks without bars, for a
    // slide that cannot run and for every line after the first.
    StartLine();
}

void CSceneBattleTalk::SlideIn() {
    CElement* top = FindElement("img_top_back");
    CElement* bottom = FindElement("gbox_bottom_back");
    // Normally the line starts from the slide's callback. If the slide cannot run, it has to start
    // here, or the talk would wait forever.
    if (m_actions == nullptr || top == nullptr || bottom == nullptr) {
        ResetBars();
        return;
    }
    BattleDialogs::MakeMove(*m_actions, top->GetX(), -kBarHeight, top->GetX(), 0.0f, kBarTime)->Run(top);
    const float rest = BottomRestY(m_form, bottom);
    // The callback holds an alive handle instead of the scene's pointer, because the scene may be
    // gone before the move and the pause are over.
    RunThen(*m_actions, bottom,
            BattleDialogs::MakeMove(*m_actions, 0.0f, rest + kBarHeight, 0.0f, rest, kBarTime), kBarPause,
            [alive = GetAliveHandle()] {
                if (auto* scene = alive.Get<CSceneBattleTalk>()) scene->StartLine();
            });
}

void CSceneBattleTalk::SlideOut() {
    // Runs once. The flag also makes OnTouchEnded ignore taps during the slide, and the timer is
    // switched off so that automatic mode does not advance again.
    if (m_slidingOut) return;
    m_slidingOut = true;
    m_advanceTimer = -1.0f;
    CElement* panel = FindElement("gbox_left");
    if (panel == nullptr || !panel->IsVisible()) panel = FindElement("gbox_right");
    CElement* top = FindElement("img_top_back");
    CElement* bottom = FindElement("gbox_bottom_back");
    // With no visible panel, bar or action manager there is nothing to animate, so the scene
    // closes directly.
    if (panel == nullptr || !panel->IsVisible() || m_actions == nullptr || top == nullptr ||
        bottom == nullptr) {
        CloseSelf();
        return;
    }
    // Picture and text go first, so that only the bars are seen leaving.
    SetVisibleOf(panel, "gbox_general_body", false);
    SetVisibleOf(panel, "gbox_content", false);
    BattleDialogs::MakeMove(*m_actions, top->GetX(), 0.0f, top->GetX(), -kBarHeight, kBarTime)->Run(top);
    const float rest = BottomRestY(m_form, bottom);
    RunThen(*m_actions, bottom,
            BattleDialogs::MakeMove(*m_actions, 0.0f, rest, 0.0f, rest + kBarHeight, kBarTime), 0.0f,
            [alive = GetAliveHandle()] {
                if (auto* scene = alive.Get<CSceneBattleTalk>()) scene->CloseSelf();
            });
}

void CSceneBattleTalk::StartLine() {
    // Until this is set, taps do nothing, so the opening slide cannot be cut short.
    m_started = true;
    if (m_panel != nullptr) SetVisibleOf(m_panel, "gbox_content", true);
    // Cleared before the old action is stopped and before the early returns, so the pointer does
    // not outlive the action it named.
    m_typing = nullptr;
    if (m_actions == nullptr || m_content == nullptr) return;
    // Before the new one exists: it reaches the label too and would go with the rest.
    m_actions->StopActionsOf(m_content);
    auto* typing = static_cast<CUIDynamicLabel*>(m_actions->CreateAction(kTypingAction));
    // If the typing cannot be set up, m_typing stays null; IsTyping then says no and the next tap
    // moves on.
    if (typing == nullptr || !typing->InitWithSpeed(m_content, kTypingSpeed)) return;
    m_typingTime = typing->duration;
    // In automatic mode the line stays for its typing time plus the hold: 2 s of typing advance 2
    // s plus kLineHold after the start.
    m_advanceTimer = m_typingTime + kLineHold;
    typing->Run(m_content);
    m_typing = typing;
}

bool CSceneBattleTalk::IsTyping() const {
    if (m_actions == nullptr || m_content == nullptr) return false;
    for (const auto& action : m_actions->GetRunning()) {
        // m_typing may name an action that no longer exists, so its address is compared with the
        // running ones before anything is read through it. The type test rejects a different kind
        // of action at the same address. Use m_typing only after this returns true.
        if (action.get() == m_typing && action->typeId == kTypingAction && !action->IsDone()) return true;
    }
    return false;
}

void CSceneBattleTalk::Advance() {
    if (!m_lines.empty()) {
        if (m_kernel != nullptr) m_kernel->PlaySound("sfx_click2.wav");
        FillPanel(m_lines.front());
        m_lines.pop_front();
        // The bars are already in place for a later line, so it starts without a slide; ResetBars
        // calls StartLine.
        ResetBars();
        return;
    }
    if (m_noBars) {
        CloseSelf();
    } else {
        SlideOut();
    }
}

void CSceneBattleTalk::CloseSelf() { BattleScreens::CloseSelf(m_kernel, m_name); }

void CSceneBattleTalk::OnUpdate(CKernel* kernel, float dt) {
    const CBattleGameController* controller = BattleScreens::GetGameController(kernel);
    // The time left is kept while automatic mode is off, and counting goes on from there when it
    // is switched on.
    if (m_advanceTimer < 0.0f || controller == nullptr || !controller->IsAutoMode()) return;
    m_advanceTimer -= dt;
    if (m_advanceTimer >= 0.0f) return;
    // Must come before Advance, which may start a line and set a new time; done afterwards, it
    // would wipe that time out.
    m_advanceTimer = -1.0f;
    Advance();
}

void CSceneBattleTalk::OnTouchEnded(CKernel* /*kernel*/, int /*id*/, float /*x*/, float /*y*/) {
    if (m_closing) return;
    // With no label or no action manager no line can be typed, so a tap ends the whole talk,
    // queued lines included.
    if (m_actions == nullptr || m_content == nullptr) {
        CloseSelf();
        return;
    }
    if (!m_started || m_slidingOut) return;
    // The first tap completes the line being typed and the next one moves on. Marking the action
    // done is what lets that second tap reach Advance.
    if (IsTyping()) {
        m_typing->Update(1.0f);
        m_typing->done = true;
        // Replaces the remaining typing time, so automatic mode waits this hold from the tap
        // onwards.
        m_advanceTimer = kCompletedHold;
        if (m_kernel != nullptr) m_kernel->PlaySound("sfx_click2.wav");
        return;
    }
    Advance();
}

void CSceneBattleTalk::OnExit() {
    UnloadForm();
    if (m_pausedByMe) BattleScreens::PauseBattle(m_kernel, false);
}

void CSceneBattleTalk::GuiEvent_OnBtnSkipGuideClick(CKernel* kernel, CElement* /*sender*/,
                                                    CSceneBase* scene) {
    // Tested again on the click, as the guide may have ended since the button was shown.
    if (!IsGuideRunning(kernel)) return;
    // The action runs when the question is confirmed, and the talk may have closed by then. The
    // handle guards the final close, while the kernel is held as a plain pointer and must outlive
    // the question.
    AskSkip(kernel, [kernel, alive = scene->GetAliveHandle()] {
        if (auto* progress = dynamic_cast<IProgress*>(kernel->GetEntity("Progress")))
            progress->CloseGuidance(progress->GetCurrentGuide(), true);
        if (auto* guide = dynamic_cast<CGuideSystem*>(kernel->GetGuideSystem()))
            guide->SetTutorialMode(false);
        // The open save transaction is ended along with the guide, before the talk closes.
        if (CBattleGameController* controller = BattleScreens::GetGameController(kernel))
            controller->EndSaveTransaction();
        if (auto* movie = dynamic_cast<IMovieHooks*>(kernel->GetMovie())) movie->StopAll();
        if (alive.IsAlive()) BattleScreens::CloseSelf(kernel, kName);
    });
}

void CSceneBattleTalk::GuiEvent_OnBtnExitGuideClick(CKernel* kernel, CElement* /*sender*/,
                                                    CSceneBase* /*scene*/) {
    // Looks the controller up at confirmation time and touches nothing of the talk scene, so no
    // alive handle is needed.
    AskSkip(kernel, [kernel] {
        if (CBattleGameController* controller = BattleScreens::GetGameController(kernel))
            controller->ExitBattle(0);
    });
}
