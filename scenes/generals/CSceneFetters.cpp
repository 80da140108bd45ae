/*
 * Shows one fetter at a time: the heads of its generals, its stages and whether the owned
 * generals' summed title levels reach them. OnEntry builds a list sorted by id, and the arrows,
 * the popup list and the drawing all work on positions or entries in it. Evaluate is the single
 * source of the ownership and stage state, and DrawFetter puts that state on the form. A change of
 * fetter fades the old heads out, redraws in the fade's callback and fades the new ones in.
 * Running animations are counted in m_running, and input stays locked until the count is back at
 * 0.
 */
#include "generals/CSceneFetters.h"

#include <algorithm>
#include <memory>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "anim/CGUIActionManager.h"
#include "builders/BuilderTools.h"
#include "builders/GeneralBuilders.h"
#include "builders/LabelBuilders.h"
#include "builders/SkeletonBuilders.h"
#include "builders/TipBuilders.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/TableLoad.h"
#include "data/TroopTables.h"
#include "dialogs/CSceneTip.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/CGeneralBank.h"
#include "util/CVarSet.h"
#include "widgets/CButton.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollViewer.h"
#include "widgets/CSkeletonAnimation.h"

using PublicMethod::FindChild;
using PublicMethod::Format;
using PublicMethod::SetImageOf;
using PublicMethod::SetRawText;
using PublicMethod::SetTextKey;
using PublicMethod::SetVisibleOf;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
// Action ids for CreateAction. Each must match the class its result is cast to: 4 for CUIHeight, 6
// for CUIFade, 36 for CUICallFunc; static_cast would not notice a mismatch.
constexpr int kHeightAction = 4;
constexpr int kFadeAction = 6;
constexpr int kCallAction = 36;
constexpr float kFadeInTime = 0.5f;
constexpr float kFadeOutTime = 0.2f;
constexpr float kPanelTime = 0.3f;
constexpr float kTipShiftY = 60.0f;
// The general information screen's modes: a bank general, a general row.
constexpr int kInfoOfBankGeneral = 2;
constexpr int kInfoOfSetting = 0;
constexpr uint32_t kCurrentItemName = 0xFF000000u;
constexpr uint32_t kOtherItemName = 0xFFE9F0EFu;
constexpr const char* kInfoScene = "SceneGeneralBattleInfo";
// Both the unlit and the lit effect use this skeleton; only the skin tells them apart.
constexpr const char* kUnlitSkeleton = "effect_ui31";
constexpr const char* kUnlitSkin = "Style2";
constexpr const char* kLitSkin = "Style1";

CSceneFetters* Self(CSceneBase* scene) { return static_cast<CSceneFetters*>(scene); }

void SetColourOf(const CElement* root, const char* name, uint32_t colour) {
    if (CElement* element = FindChild(root, name)) element->SetColor(colour);
}

// Sets the text colour of a label, unlike SetColourOf, which sets the colour of the element
// itself; anything that is not a CLabel is left alone.
void SetLabelColour(CElement* label, uint32_t colour) {
    if (auto* text = dynamic_cast<CLabel*>(label)) text->SetTextColor(colour);
}

// A stage needs an entry in both lists, so a stage past the end of the shorter one gives an empty
// text. That lets DrawFetter ask for stage 0 of a fetter that has no stages.
std::string StageText(CKernel* kernel, const SFetterSetting& fetter, size_t stage) {
    if (stage >= fetter.TitleLvs.size() || stage >= fetter.BuffIds.size()) return {};
    std::string text;
    PublicMethod::FormatFetterStageText(kernel, fetter.TitleLvs[stage], fetter.BuffIds[stage], text);
    return text;
}

}  // namespace

// Works from its arguments alone, so the popup list can use it for fetters that are not on screen.
// A null bank counts as owning nothing.
CSceneFetters::SFetterState CSceneFetters::Evaluate(const CDataSystem& data, const CGeneralBank* bank,
                                                    const SFetterSetting& fetter) {
    SFetterState state;
    // A fetter without generals is never complete.
    bool all = !fetter.GeneralIds.empty();
    for (const int id : fetter.GeneralIds) {
        const CBankGeneralInfo* general = bank != nullptr ? bank->GetGeneral(id) : nullptr;
        // Owned means a row in the general table and an unlocked entry in the bank; FillHead and
        // OpenGeneral apply the same rule.
        const bool owned =
            FindRow(data.GetGeneralTable().Map, id) != nullptr && general != nullptr && !general->IsLocked();
        // The loop goes on after a missing general, so owned and titleSum cover all the owned ones
        // even when the fetter is incomplete.
        if (!owned) {
            all = false;
            continue;
        }
        ++state.owned;
        state.titleSum += general->GetTitleLevel();
    }
    state.allOwned = all;
    // An incomplete fetter reaches no stage, however high its title sum is.
    if (!all) return state;
    // Keeps the last stage whose level is covered. With levels 5, 10, 20 and a sum of 12, stages 0
    // and 1 pass and reached ends at 1; with a sum of 4 it keeps its initial value.
    for (size_t i = 0; i < fetter.TitleLvs.size() && i < fetter.BuffIds.size(); ++i) {
        if (fetter.TitleLvs[i] <= state.titleSum) state.reached = static_cast<int>(i);
    }
    state.inForce = !fetter.TitleLvs.empty() && state.titleSum >= fetter.TitleLvs[0];
    return state;
}

bool CSceneFetters::Init(CKernel* kernel) {
    SetupTopBar();
    // The bank is borrowed from the corps and looked up just once, here. If there is no corps,
    // m_bank is not set by this line and a null bank shows the generals as missing.
    if (CCorps* corps = GetCurrentCorps(kernel)) m_bank = &corps->GetBanks().GetGeneralBank();
    RegisterGuiEvent(kClick, "btn_fetter_tips",
                     [](CKernel*, CElement* sender, CSceneBase* scene) { Self(scene)->ShowTips(sender); });
    // The tag is the general id that FillHead put on the button.
    RegisterGuiEvent(kClick, "btn_general_head", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr) Self(scene)->OpenGeneral(sender->GetTag());
    });
    RegisterGuiEvent(kClick, "btn_left",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->ShowPrevious(); });
    RegisterGuiEvent(kClick, "btn_right",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->ShowNext(); });
    RegisterGuiEvent(kClick, "btn_bottom_tips", [](CKernel*, CElement*, CSceneBase* scene) {
        Self(scene)->SetExpanded(!Self(scene)->IsExpanded());
    });
    RegisterGuiEvent(kClick, "btn_fetter_select",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->ShowFetterList(); });
    // The list is closed first, which shows the heads again, so that the fade-out in SelectFetter
    // starts from visible heads. The tag is the fetter id set in ShowFetterList.
    RegisterGuiEvent(kClick, "btn_fetter_item", [](CKernel*, CElement* sender, CSceneBase* scene) {
        Self(scene)->HideFetterList();
        if (sender != nullptr) Self(scene)->SelectFetter(sender->GetTag());
    });
    RegisterGuiEvent(kClick, "btn_fetter_content_close",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->HideFetterList(); });
    for (const char* event : {"SceneEvent_GeneralBank", "SceneEvent_BankGeneralChanged"}) {
        SubscribeSceneEvent(event, [](CKernel*, const char*, void*, void* user) {
            auto* self = static_cast<CSceneFetters*>(user);
            // Without a form there is nothing to redraw; the next OnEntry reads the bank's state
            // anyway.
            if (self->GetForm() != nullptr) self->Refresh();
        });
    }
    return true;
}

bool CSceneFetters::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneFetters::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    PublicMethod::FitElementToScreen(m_kernel, FindElement("img_back"), 1334.0f, 750.0f);
    SetVisibleOf(m_form, "gb_purchase", false);
    // The state of an earlier visit is dropped, as m_group would point into a form that has been
    // unloaded.
    m_fetters.clear();
    m_fetter = nullptr;
    m_group = nullptr;
    m_expanded = false;
    if (CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr)
        GetAllFetters(*data, m_fetters);
    // The order by id decides the neighbours for the arrows, the rows of the popup list and the
    // fetter shown by default.
    std::sort(m_fetters.begin(), m_fetters.end(),
              [](const SFetterSetting* a, const SFetterSetting* b) { return a->Id < b->Id; });
    // The first argument is the id of the fetter to show. An unknown id leaves m_fetter null
    // instead of falling back to the first one; then nothing is drawn, and the arrows and the list
    // do not respond.
    if (arguments.GetCount() > 0) {
        const int id = arguments.GetInt(0);
        const auto found = std::find_if(m_fetters.begin(), m_fetters.end(),
                                        [id](const SFetterSetting* fetter) { return fetter->Id == id; });
        m_fetter = found != m_fetters.end() ? *found : nullptr;
    } else if (!m_fetters.empty()) {
        m_fetter = m_fetters.front();
    }
    // Starts the countdown that OnUpdate runs down once for this entry.
    m_removalTimer = kRemovalDelay;
    if (DrawFetter()) Fade(m_group, 0, 255, kFadeInTime, nullptr);
    return true;
}

void CSceneFetters::OnExit() {
    // Actions are stopped before the form goes, since they work on its elements.
    if (CGUIActionManager* actions = CGUIActionManager::GetCurrent(); actions != nullptr && m_form != nullptr)
        actions->StopActionsInTree(m_form);
    // A stopped action no longer reaches its callback and so never calls EndTransition; the lock
    // is therefore released here and the count cleared.
    if (m_running > 0 && m_kernel != nullptr) m_kernel->SetInputLocked(false);
    m_running = 0;
    m_group = nullptr;
    UnloadForm();
}

void CSceneFetters::OnUpdate(CKernel* /*kernel*/, float dt) {
    // Zero or less means that no removal is pending, so the work below happens once per OnEntry.
    if (m_removalTimer <= 0.0f) return;
    m_removalTimer -= dt;
    if (m_removalTimer > 0.0f) return;
    m_removalTimer = 0.0f;
    ISceneManager* manager = GetSceneManager();
    // Removes the general information scene if the manager still has one when the delay has run
    // out.
    if (manager != nullptr && manager->FindScene(kInfoScene) != nullptr) manager->RemoveScene(kInfoScene);
}

bool CSceneFetters::OnBack(CKernel* /*kernel*/) { return CloseAtOnce(); }

// ---- Drawing ----

bool CSceneFetters::DrawFetter() {
    // Returns false before touching the form when there is no data, no fetter or no group for this
    // number of generals; ChangeTo uses that result to bring the old heads back.
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (data == nullptr || m_fetter == nullptr) return false;
    // The form has one group per number of generals: a fetter with 3 generals uses
    // gbox_general_group_3 and its heads 0 to 2.
    CElement* group =
        FindElement(Format("gbox_general_group_%d", static_cast<int>(m_fetter->GeneralIds.size())));
    if (group == nullptr) return false;
    // Fetters with equally many generals share a group, so the previous one is hidden only when it
    // is a different element.
    if (m_group != nullptr && m_group != group) m_group->SetVisible(false);
    m_group = group;
    group->SetVisible(true);
    const SFetterState state = Evaluate(*data, m_bank, *m_fetter);
    for (size_t i = 0; i < m_fetter->GeneralIds.size(); ++i) {
        FillHead(FindChild(group, Format("gbox_general_head_%d", static_cast<int>(i)).c_str()),
                 m_fetter->GeneralIds[i]);
    }
    // Both effects are hidden first, so at most one is visible afterwards, and none if the
    // skeleton can't be shown.
    SetVisibleOf(m_form, "skel_animation", false);
    SetVisibleOf(m_form, "skel_animation_light", false);
    SetTextKey(FindElement("lbl_cur_fetter_name"), Format("fetters_%d", m_fetter->Id));
    UpdateArrows();
    auto* unlit = dynamic_cast<CSkeletonAnimation*>(FindElement("skel_animation"));
    auto* lit = dynamic_cast<CSkeletonAnimation*>(FindElement("skel_animation_light"));
    CElement* effect = FindElement("lbl_title_effect");
    // The lit effect depends on owning all the generals, not on a stage. A complete fetter below
    // its first level has the lit effect next to a grey stage text.
    if (!state.allOwned) {
        if (PublicMethod::ShowSkeletonEffect(m_kernel, unlit, kUnlitSkeleton, kUnlitSkin, 0, nullptr))
            SetVisibleOf(m_form, "skel_animation", true);
    } else if (PublicMethod::ShowSkeletonEffect(m_kernel, lit, kUnlitSkeleton, kLitSkin, 0, nullptr)) {
        SetVisibleOf(m_form, "skel_animation_light", true);
    }
    SetTextKey(FindElement("lbl_title_name"), Format("fetters_%d", m_fetter->Id));
    // The title shows the highest stage reached; before that, the first stage in grey as the one
    // to aim for.
    if (state.allOwned && state.reached >= 0) {
        SetRawText(effect, StageText(m_kernel, *m_fetter, static_cast<size_t>(state.reached)));
        SetLabelColour(effect, kLit);
    } else {
        SetRawText(effect, StageText(m_kernel, *m_fetter, 0));
        SetLabelColour(effect, kGrey);
    }
    FillStages(state);
    return true;
}

void CSceneFetters::FillHead(CElement* head, int generalId) const {
    if (head == nullptr) return;
    // Relies on DrawFetter having checked the kernel and its data system.
    const CDataSystem* data = m_kernel->GetDataSystem();
    const SGeneralSetting* setting = FindRow(data->GetGeneralTable().Map, generalId);
    CBankGeneralInfo* general = m_bank != nullptr ? m_bank->GetGeneral(generalId) : nullptr;
    const bool owned = setting != nullptr && general != nullptr && !general->IsLocked();
    // Lets the click handler pass the general id to OpenGeneral.
    if (CElement* button = FindChild(head, "btn_general_head")) button->SetTag(generalId);
    SetImageOf(head, "img_quality",
               setting != nullptr ? Format("general_quality_%d.png", setting->Quality) : "");
    // Heads are reused from fetter to fetter; without clearing, a missing general would keep the
    // stars of the one shown here before.
    if (auto* stars = dynamic_cast<CRepeater*>(FindChild(head, "rpt_title"))) stars->SetItemCount(0, true);
    CElement* name = FindChild(head, "lbl_name");
    if (owned) {
        PublicMethod::SetGeneralHeadImage(FindChild(head, "img_head"), general);
        PublicMethod::ShowTitleStars(FindChild(head, "rpt_title"), general->GetTitleId());
        PublicMethod::SetGeneralNameLabel(name, general);
        SetVisibleOf(head, "gbox_lock", false);
        SetColourOf(head, "img_head", kOwnedTint);
        SetColourOf(head, "img_frame", kOwnedTint);
        SetLabelColour(name, kOwnedName);
        return;
    }
    // A missing general is drawn from its table row, with the lock and the darker tint; without a
    // row the picture and the name are emptied, so nothing of the previous general remains.
    PublicMethod::SetTextureOf(FindChild(head, "img_head"), setting != nullptr
                                                                ? PublicMethod::GeneralHeadFile(setting->Icon)
                                                                : std::string());
    if (setting != nullptr) {
        SetTextKey(name, setting->Text);
    } else {
        SetRawText(name, "");
    }
    SetVisibleOf(head, "gbox_lock", true);
    SetColourOf(head, "img_head", kMissingTint);
    SetColourOf(head, "img_frame", kMissingTint);
    SetLabelColour(name, kMissingName);
}

// Rebuilds the list as a heading row with the fetter's name followed by one row per stage.
void CSceneFetters::FillStages(const SFetterState& state) {
    auto* rows = dynamic_cast<CRepeater*>(FindElement("rpt_buff_desc"));
    if (rows == nullptr) return;
    rows->SetItemCount(0, true);
    if (CElement* first = rows->AddItems(1))
        SetTextKey(FindChild(first, "lbl_buff_desc"), Format("fetters_%d", m_fetter->Id));
    for (size_t i = 0; i < m_fetter->BuffIds.size() && i < m_fetter->TitleLvs.size(); ++i) {
        CElement* row = rows->AddItems(1);
        if (row == nullptr) continue;
        CElement* label = FindChild(row, "lbl_buff_desc");
        SetRawText(label, StageText(m_kernel, *m_fetter, i));
        const bool reached = m_fetter->TitleLvs[i] <= state.titleSum;
        // An incomplete fetter has all its stages grey, even those its title sum would cover. Once
        // complete, with a sum of 12 and levels 5, 10, 20, the first two are lit and the third
        // gets kBelow.
        SetLabelColour(label, !state.allOwned ? kGrey : reached ? kLit : kBelow);
    }
    // Includes the heading: 3 stages make 4 rows, provided each row could be added. AnimatePanel
    // derives the expanded height from this count, so the stages must be filled before the panel
    // opens.
    m_stageRows = rows->GetItemCount();
    rows->SetHeight(kPanelHeight + static_cast<float>(m_stageRows - 1) * kRowHeight);
}

void CSceneFetters::UpdateArrows() {
    // An index of -1 hides both arrows.
    const int index = IndexOf(m_fetter);
    SetVisibleOf(m_form, "btn_left", index > 0);
    SetVisibleOf(m_form, "btn_right", index >= 0 && index + 1 < static_cast<int>(m_fetters.size()));
}

// Gives the position in the sorted list, or -1 for null or for a fetter that is not in it.
int CSceneFetters::IndexOf(const SFetterSetting* fetter) const {
    const auto found = std::find(m_fetters.begin(), m_fetters.end(), fetter);
    return fetter != nullptr && found != m_fetters.end() ? static_cast<int>(found - m_fetters.begin()) : -1;
}

// Redraws in place without a fade, for changes in the bank while the screen is open.
void CSceneFetters::Refresh() {
    if (m_fetter != nullptr) DrawFetter();
}

// ---- Changing the fetter ----

void CSceneFetters::ShowPrevious() {
    // The arrows do not wrap round: the first fetter has no previous one, and the last has no
    // next.
    const int index = IndexOf(m_fetter);
    if (index > 0) ChangeTo(m_fetters[static_cast<size_t>(index) - 1]);
}

void CSceneFetters::ShowNext() {
    const int index = IndexOf(m_fetter);
    if (index >= 0 && index + 1 < static_cast<int>(m_fetters.size()))
        ChangeTo(m_fetters[static_cast<size_t>(index) + 1]);
}

void CSceneFetters::SelectFetter(int fetterId) {
    const auto found =
        std::find_if(m_fetters.begin(), m_fetters.end(),
                     [fetterId](const SFetterSetting* fetter) { return fetter->Id == fetterId; });
    // Choosing the fetter already shown does nothing, so it does not fade out and in again.
    if (found != m_fetters.end() && *found != m_fetter) ChangeTo(*found);
}

void CSceneFetters::ChangeTo(const SFetterSetting* fetter) {
    // Without a drawn group there is nothing to fade from, so the change is refused.
    if (fetter == nullptr || m_fetter == nullptr || m_group == nullptr) return;
    if (m_expanded) SetExpanded(false);
    // The callbacks can run after the scene is gone. The handle is tested before any member is
    // touched, and m_form after it, because the scene may outlive its form.
    const CSceneAliveHandle alive = GetAliveHandle();
    CElement* old = m_group;
    // Set before the fade starts, since Fade calls its callback at once when it can't animate, and
    // DrawFetter reads m_fetter there.
    m_fetter = fetter;
    Fade(old, 255, 0, kFadeOutTime, [this, alive, old]() {
        if (!alive.IsAlive() || m_form == nullptr) return;
        if (DrawFetter()) {
            Fade(m_group, 0, 255, kFadeInTime, nullptr);
        } else if (old != nullptr) {
            // The fade-out left the old group at alpha 0; if the new fetter can't be drawn, the
            // old heads would otherwise stay invisible.
            old->SetAlpha(1.0f);
        }
    });
    // The effect area fades separately but for the same times, so its switch of skeleton happens
    // while it is faded out.
    CElement* animation = FindElement("gbox_animation");
    Fade(animation, 255, 0, kFadeOutTime, [this, alive, animation]() {
        if (alive.IsAlive() && m_form != nullptr) Fade(animation, 0, 255, kFadeInTime, nullptr);
    });
}

// ---- The stage panel ----

void CSceneFetters::SetExpanded(bool expanded) {
    // Asking for the current state is ignored, which keeps the animation from starting twice for
    // one change.
    if (expanded == m_expanded || m_fetter == nullptr) return;
    m_expanded = expanded;
    AnimatePanel(expanded, nullptr);
}

void CSceneFetters::AnimatePanel(bool expand, const std::function<void()>& then) {
    CElement* panel = FindElement("btn_bottom_tips");
    if (panel == nullptr) return;
    // The collapsed height already stands for two rows: with 3 stages m_stageRows is 4 and the
    // panel grows by 2 row heights.
    const float target =
        expand ? kPanelHeight + static_cast<float>(m_stageRows - 2) * kRowHeight : kPanelHeight;
    const CSceneAliveHandle alive = GetAliveHandle();
    // The full list and the single description change places only once the panel has its final
    // height.
    auto finish = [this, alive, expand, then]() {
        if (!alive.IsAlive() || m_form == nullptr) return;
        SetVisibleOf(m_form, "rpt_buff_desc", expand);
        SetVisibleOf(m_form, "gbox_one_desc", !expand);
        if (then) then();
    };
    CGUIActionManager* actions = CGUIActionManager::GetCurrent();
    auto* grow = actions != nullptr ? static_cast<CUIHeight*>(actions->CreateAction(kHeightAction)) : nullptr;
    auto* call = actions != nullptr ? static_cast<CUICallFunc*>(actions->CreateAction(kCallAction)) : nullptr;
    // When the actions can't be had, the panel jumps to its end state. No transition has begun
    // yet, so the input lock is not involved.
    if (grow == nullptr || call == nullptr) {
        panel->SetHeight(target);
        finish();
        return;
    }
    grow->Prepare(kPanelTime);
    // Starts from the current height, not from a fixed one, so the panel does not jump when it
    // begins to move.
    grow->from = panel->GetHeight();
    grow->to = target;
    grow->delta = grow->to - grow->from;
    BeginTransition();
    call->callback = [this, alive, finish]() {
        finish();
        // Tested again because finish returns quietly for a dead scene, and EndTransition uses
        // members. The lock is given up after the rows have changed places.
        if (alive.IsAlive()) EndTransition();
    };
    CVarSet steps;
    // The order in the list is the order of play: the height first, then the callback.
    CVarSet::AddPointer(steps, grow);
    CVarSet::AddPointer(steps, call);
    actions->StopActionsOf(panel);
    if (CUIAction* run = actions->CreateSequence(steps)) run->Run(panel);
}

// ---- Transitions ----

void CSceneFetters::Fade(CElement* element, int from, int to, float seconds,
                         const std::function<void()>& then) {
    // With no element, or with no actions below, the callback runs before Fade returns; callers
    // must have their state ready before the call.
    if (element == nullptr) {
        if (then) then();
        return;
    }
    // Set at once, so that new heads do not flash at full strength before the first step. The
    // arguments run from 0 to 255 and the element's alpha from 0 to 1, so 255 becomes 1.0.
    element->SetAlpha(static_cast<float>(from) / 255.0f);
    CGUIActionManager* actions = CGUIActionManager::GetCurrent();
    auto* fade = actions != nullptr ? static_cast<CUIFade*>(actions->CreateAction(kFadeAction)) : nullptr;
    auto* call = actions != nullptr ? static_cast<CUICallFunc*>(actions->CreateAction(kCallAction)) : nullptr;
    if (fade == nullptr || call == nullptr) {
        element->SetAlpha(static_cast<float>(to) / 255.0f);
        if (then) then();
        return;
    }
    fade->Prepare(seconds);
    fade->from = from;
    fade->to = to;
    // The change over the whole fade, negative when fading out: from 255 to 0 gives -255.
    fade->delta = to - from;
    BeginTransition();
    const CSceneAliveHandle alive = GetAliveHandle();
    call->callback = [this, alive, then]() {
        if (!alive.IsAlive()) return;
        // The finished fade is taken off the count before the callback, which may start the next
        // fade and count that one itself.
        EndTransition();
        if (then) then();
    };
    CVarSet steps;
    CVarSet::AddPointer(steps, fade);
    CVarSet::AddPointer(steps, call);
    if (CUIAction* run = actions->CreateSequence(steps)) run->Run(element);
}

// Counts overlapping animations. When ChangeTo animates both areas the count is 2; the first
// callback lowers it to 1 and its fade-in raises it to 2 again, so input stays locked until the
// last fade-in ends. Each call needs one EndTransition.
void CSceneFetters::BeginTransition() {
    ++m_running;
    if (m_kernel != nullptr) m_kernel->SetInputLocked(true);
}

void CSceneFetters::EndTransition() {
    // The count never goes below 0, so an extra call can't upset the balance of later animations.
    if (m_running > 0) --m_running;
    if (m_running == 0 && m_kernel != nullptr) m_kernel->SetInputLocked(false);
}

// ---- Popups and tips ----

void CSceneFetters::ShowFetterList() {
    if (m_fetter == nullptr) return;
    // The two popups are not shown together.
    if (CElement* skins = FindElement("gbox_skin_content_border"); skins != nullptr && skins->IsVisible())
        skins->SetVisible(false);
    SetVisibleOf(m_form, "gbox_fetter_content_border", true);
    // The list stands where the heads are; they come back when it closes.
    if (m_group != nullptr) m_group->SetVisible(false);
    auto* rows = dynamic_cast<CRepeater*>(FindElement("rpt_fetter"));
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (rows == nullptr || data == nullptr) return;
    rows->SetItemCount(static_cast<int>(m_fetters.size()), true);
    for (int i = 0; i < rows->GetItemCount(); ++i) {
        const SFetterSetting* fetter = m_fetters[static_cast<size_t>(i)];
        CElement* row = rows->GetItem(i);
        const bool current = fetter == m_fetter;
        if (auto* button = dynamic_cast<GUI::CButton*>(FindChild(row, "btn_fetter_item"))) {
            // The tag carries the fetter id to the click handler, which passes it to SelectFetter.
            button->SetTag(fetter->Id);
            button->SetNormalImage(current ? "ui_pnl_tips_2.png" : "ui_pnl_tips_1.png");
        }
        SetVisibleOf(row, "img_fetter_current", current);
        CElement* name = FindChild(row, "lbl_fetter_name");
        SetTextKey(name, Format("fetters_%d", fetter->Id));
        SetLabelColour(name, current ? kCurrentItemName : kOtherItemName);
        // The lock disappears only when the fetter is in force: owning all its generals is not
        // enough while their title sum is below the first level.
        SetVisibleOf(row, "img_fetter_lock", !Evaluate(*data, m_bank, *fetter).inForce);
    }
    // The rows have just been created, so the form is laid out before the scrolling below uses
    // their sizes.
    if (CElement* form = GetForm()) form->DoLayout();
    if (auto* viewer = dynamic_cast<CScrollViewer*>(FindElement("sclv_fetters"))) {
        viewer->ScrollToStart(1, true);
        const float rowHeight = rows->GetItemHeight();
        // The offset of the current row is its index times the row height: index 4 with rows 60
        // high lies at 240.
        viewer->ScrollToShow(1, rowHeight * static_cast<float>(IndexOf(m_fetter)), rowHeight);
    }
}

void CSceneFetters::HideFetterList() {
    // Also shows the group again, undoing what ShowFetterList did; callers need not know whether
    // the list is open.
    SetVisibleOf(m_form, "gbox_fetter_content_border", false);
    if (m_group != nullptr) m_group->SetVisible(true);
}

void CSceneFetters::OpenGeneral(int generalId) {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    ISceneManager* manager = GetSceneManager();
    if (data == nullptr || manager == nullptr) return;
    CVarSet arguments;
    CBankGeneralInfo* general = m_bank != nullptr ? m_bank->GetGeneral(generalId) : nullptr;
    const SGeneralSetting* setting = FindRow(data->GetGeneralTable().Map, generalId);
    if (general != nullptr && !general->IsLocked() && setting != nullptr) {
        // The mode comes first and tells the other screen what the pointer is: mode 2 goes with a
        // bank general, mode 0 with a table row. A locked bank general is opened by its row.
        CVarSet::AddInt(arguments, kInfoOfBankGeneral);
        CVarSet::AddPointer(arguments, general);
    } else if (setting != nullptr) {
        CVarSet::AddInt(arguments, kInfoOfSetting);
        // The cast only serves to pass the pointer through the argument set; the row belongs to
        // the general table.
        CVarSet::AddPointer(arguments, const_cast<SGeneralSetting*>(setting));
    } else {
        // An id without a table row opens nothing, even if the bank has a general for it.
        return;
    }
    manager->OpenScene(kInfoScene, arguments);
}

void CSceneFetters::ShowTips(CElement* button) {
    CSceneTip* tip = PublicMethod::OpenTipScene(m_kernel);
    if (tip == nullptr) return;
    // The centre of the 1334 x 750 design area, used when no button is given; otherwise the tip is
    // placed by the button's centre.
    float x = 667.0f;
    float y = 375.0f;
    if (button != nullptr) {
        const SGuiRect bounds = button->GetDesignBounds();
        x = bounds.x + bounds.w * 0.5f;
        y = bounds.y + bounds.h * 0.5f;
    }
    tip->ShowNameTip("fetters_tips", x, y, true, 520.0f, 0.0f, 0xffffffffu);
    // Moves the form once the tip has been placed, by 60 units along y only.
    tip->MoveFormBy(0.0f, kTipShiftY);
}
