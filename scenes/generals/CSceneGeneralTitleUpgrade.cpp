/*
 * Fills one of two celebration forms, then plays a chain of timed animations that ends by giving
 * the player the button that closes the screen. Entry finds the general in the bank, loads the
 * form for the mode, fills the ability and text rows from the data tables and only then sizes the
 * backdrop and starts the animations, since both need the filled form. The last timed step lights
 * the general's title star, raises the changed event and fades in the closing text. Steps that run
 * late hold a handle to the screen rather than a bare pointer, because it may close before they
 * fire.
 */
#include "generals/CSceneGeneralTitleUpgrade.h"

#include <string>

#include "CElement.h"
#include "SGuiEventRecord.h"
#include "SScreenLayout.h"
#include "anim/CGUIActionManager.h"
#include "anim/CUIAction.h"
#include "base/knLog.h"
#include "builders/BuilderTools.h"
#include "builders/GeneralBuilders.h"
#include "builders/ItemBuilders.h"
#include "builders/SkeletonBuilders.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/TroopTables.h"
#include "generals/GeneralScreens.h"
#include "ports/ISceneManager.h"
#include "ports/IScheduler.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/CGeneralBank.h"
#include "util/CVarSet.h"
#include "widgets/CRepeater.h"
#include "widgets/CSkeletonAnimation.h"

using namespace PublicMethod;

namespace {

// Each action number below must stay paired with the class Make is given for it: move with
// CUIMove, width with CUIWidth, fade with CUIFade, call with CUICallFunc; a delay is a plain
// CUIAction.
constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr int kMoveAction = 2;
constexpr int kWidthAction = 3;
constexpr int kFadeAction = 6;
constexpr int kDelayAction = 12;
constexpr int kCallAction = 36;
constexpr float kNameBackWidth = 540.0f;
constexpr float kHeadOffset = 77.0f;
constexpr float kStarRise = 10.0f;
constexpr float kNameStarDelay = 0.2f;
constexpr float kStarLightDelay = 0.2f;
// A fade starts from alpha 1 of 255.
constexpr float kFadeStart = 1.0f / 255.0f;

// Looks up a table row by id and gives null for an unknown id, so the fill methods can gather
// their rows first and test them together. The map's values must be pointers.
template <class Map>
auto RowOf(const Map& rows, int id) -> decltype(rows.begin()->second) {
    const auto found = rows.find(id);
    return found != rows.end() ? found->second : nullptr;
}

// The cast is unchecked: the type number alone decides what CreateAction builds, so T has to be
// the class that belongs to it.
template <class T>
T* Make(CGUIActionManager* actions, int type, float duration) {
    auto* action = static_cast<T*>(actions->CreateAction(type));
    if (action != nullptr) action->Prepare(duration);
    return action;
}

// Alpha runs here in steps of 255, from 1 to 255, and delta is the difference of the two. The
// start matches kFadeStart, which callers set beforehand, so nothing jumps when the fade begins.
CUIAction* Fade(CGUIActionManager* actions, float duration) {
    auto* fade = Make<CUIFade>(actions, kFadeAction, duration);
    fade->from = 1;
    fade->to = 255;
    fade->delta = 254;
    return fade;
}

CUIAction* Delay(CGUIActionManager* actions, float duration) {
    return Make<CUIAction>(actions, kDelayAction, duration);
}

// An action of no length that runs the callback when its turn comes; in a sequence it marks the
// end of the step before it.
CUIAction* Call(CGUIActionManager* actions, std::function<void()> callback) {
    auto* call = Make<CUICallFunc>(actions, kCallAction, 0.0f);
    call->callback = std::move(callback);
    return call;
}

// The element moves from (dx, dy) off its place back onto it while it fades
// in. The place is read when the action starts: by then the form is laid out.
CUIAction* MoveAndFadeIn(CGUIActionManager* actions, CElement* element, float dx, float dy, float duration) {
    return Call(actions, [actions, element, dx, dy, duration] {
        // With dx -77 and dy 77, an element laid out at (100, 200) starts at (23, 277) and travels
        // by (77, -77) back to its place.
        auto* move = Make<CUIMove>(actions, kMoveAction, duration);
        move->toX = element->GetX();
        move->toY = element->GetY();
        move->fromX = move->toX + dx;
        move->fromY = move->toY + dy;
        move->deltaX = -dx;
        move->deltaY = -dy;
        element->SetX(move->fromX);
        element->SetY(move->fromY);
        // The spawn runs on its own, apart from the action that called this. A sequence holding
        // this step therefore does not wait for the move to end.
        if (CUIAction* both = actions->CreateSpawn(move, Fade(actions, duration))) both->Run(element);
    });
}

// The steps run in the order they are listed, as the pointers are added to the list one after
// another.
CUIAction* Sequence(CGUIActionManager* actions, std::initializer_list<CUIAction*> steps) {
    CVarSet list;
    for (CUIAction* step : steps) CVarSet::AddPointer(list, step);
    return actions->CreateSequence(list);
}

void Run(CGUIActionManager* actions, CElement* element, CUIAction* action) {
    if (action != nullptr) action->Run(element);
    (void)actions;
}

}  // namespace

// The product is taken before the division, so only the final fraction is dropped: base 85 with 10
// percent gives 9350 / 100 = 93, and a level plus of 7 makes 100. An ability number outside the
// row's list counts as base 0, which leaves just the level's plus.
int CSceneGeneralTitleUpgrade::AbilityValue(const SGeneralSetting& setting, int ability,
                                            const SGeneralTitleSetting& title,
                                            const SGeneralLevelSetting& level) {
    const int base = ability >= 1 && ability <= static_cast<int>(setting.Abilities.size())
                         ? setting.Abilities[static_cast<size_t>(ability - 1)]
                         : 0;
    return base * (100 + title.PlusAbilityPercent) / 100 + level.PlusAbility;
}

// Without a corps the bank stays null, and OnEntry then refuses to open the screen.
bool CSceneGeneralTitleUpgrade::Init(CKernel* kernel) {
    if (CCorps* corps = GeneralScreens::Corps(kernel)) m_bank = &corps->GetBanks().GetGeneralBank();
    RegisterGuiEvent(kClick, "btn_close_form", [](CKernel*, CElement*, CSceneBase* scene) {
        if (ISceneManager* manager = scene->GetSceneManager()) manager->CloseScene(kName);
    });
    return true;
}

// Each false return here comes before any animation starts. The general is looked up in the bank
// again on entry and must be there and not locked, in both modes.
bool CSceneGeneralTitleUpgrade::OnEntry(const IVarSet& arguments) {
    if (arguments.GetCount() < 2 || m_kernel == nullptr || m_kernel->GetDataSystem() == nullptr ||
        m_bank == nullptr)
        return false;
    m_mode = arguments.GetInt(0) == 1 ? 1 : 0;
    const int generalId = arguments.GetInt(1);
    CBankGeneralInfo* general = m_bank->GetGeneral(generalId);
    if (general == nullptr || general->IsLocked()) {
        KN_LOG_WARNING("SceneGeneralTitleUpgrade: general %d is not owned", generalId);
        return false;
    }
    m_general = general;
    if (!LoadForm(m_mode == 1 ? kTitleForm : kGetForm, true)) return false;
    m_kernel->PlaySound(kSound);
    // The close button stays hidden until FadeInCloseText shows it. As OnBack refuses too, the
    // player cannot leave before the animations have run.
    SetVisibleOf(GetForm(), "btn_close_form", false);
    m_filled = m_mode == 1 ? FillTitleUpgrade() : FillGeneralGet(generalId);
    if (!m_filled) {
        KN_LOG_WARNING("SceneGeneralTitleUpgrade: a table row of general %d is missing", generalId);
        return false;
    }
    // The backdrop's height comes from the number of items in the list, so this has to follow the
    // fill. The light behind the name is played just for a newly obtained general.
    FitBackAnimation();
    PlayAnimations(m_mode == 0);
    return true;
}

void CSceneGeneralTitleUpgrade::OnAfterEntry(bool entered) {
    // A screen with nothing to show leaves at once rather than strand the player.
    if (entered) return;
    if (ISceneManager* manager = GetSceneManager()) manager->CloseScene(kName);
}

// Compares the general's present title with the one whose id is one lower. The bank already holds
// the new title, so the old one has to be worked out from it; a title with no row below it makes
// the fill fail.
bool CSceneGeneralTitleUpgrade::FillTitleUpgrade() {
    const CDataSystem& data = *m_kernel->GetDataSystem();
    // A general wearing a skin is measured by the skin's row when there is one, otherwise by its
    // own row.
    const SGeneralSetting* setting = m_general->GetSkin() > 0 && m_general->GetDisplaySetting() != nullptr
                                         ? m_general->GetDisplaySetting()
                                         : m_general->GetSetting();
    const SGeneralLevelSetting* level = RowOf(data.GetGeneralLevelTable().Map, m_general->GetLevel());
    const SGeneralTitleSetting* title = m_general->GetTitle();
    const SGeneralTitleSetting* old =
        title != nullptr ? RowOf(data.GetGeneralTitleTable().Map, title->Id - 1) : nullptr;
    if (setting == nullptr || level == nullptr || title == nullptr || old == nullptr) return false;
    SetGeneralNameLabel(FindElement("lbl_general_name"), m_general);
    // The stars are drawn for the old title; PlaySpineStarAnim lights the new one at the end of
    // the animations.
    ShowTitleStars(FindElement("rpt_title"), old->Id);
    ShowGeneralBody(m_kernel, GetForm(), m_general, nullptr);
    // Both values of a row use the same level, so the difference between them is due to the title
    // alone.
    std::vector<SAbilityRow> rows;
    for (int i = 1; i <= kAbilityCount; ++i)
        rows.push_back({AbilityValue(*setting, i, *old, *level), AbilityValue(*setting, i, *title, *level)});
    // The row shows the gain and not the new level: a title with 3 after one with 1 gives "+2".
    // The text rows must be gathered before FillRows, which counts them.
    if (title->PlusActiveSkillLevel > old->PlusActiveSkillLevel)
        m_textRows.push_back(
            {"active_skill_level", Format("+%d", title->PlusActiveSkillLevel - old->PlusActiveSkillLevel)});
    const int count = title->SkillCount;
    // The title's skill count says how many of the general's skills are open, so the newest is at
    // count - 1: going from 2 to 3 names SkillIds[2]. The row is left out when the general has
    // fewer skills than the count or the id is not positive.
    if (count > 0 && count > old->SkillCount && static_cast<int>(setting->SkillIds.size()) >= count) {
        const int skill = setting->SkillIds[static_cast<size_t>(count - 1)];
        if (skill > 0) m_textRows.push_back({"unlock_skill", GetSkillNameById(m_kernel, skill)});
    }
    FillRows(rows, true);
    return true;
}

// Shows the general as its table row starts it, with the row's own level and title, and not the
// state held in the bank.
bool CSceneGeneralTitleUpgrade::FillGeneralGet(int generalId) {
    const CDataSystem& data = *m_kernel->GetDataSystem();
    const SGeneralSetting* setting = RowOf(data.GetGeneralTable().Map, generalId);
    if (setting == nullptr) return false;
    const SGeneralLevelSetting* level = RowOf(data.GetGeneralLevelTable().Map, setting->Level);
    const SGeneralTitleSetting* title = RowOf(data.GetGeneralTitleTable().Map, setting->TitleId);
    if (level == nullptr || title == nullptr) return false;
    SetTextKey(FindElement("lbl_general_name"), setting->Text);
    ShowTitleStars(FindElement("rpt_title"), setting->TitleId);
    ShowGeneralBodyImage(m_kernel, GetForm(), setting, nullptr);
    std::vector<SAbilityRow> rows;
    for (int i = 1; i <= kAbilityCount; ++i) {
        const int value = AbilityValue(*setting, i, *title, *level);
        // There is nothing to compare with, so both values are the same and FillRows is told to
        // hide the new value and the arrow.
        rows.push_back({value, value});
    }
    FillRows(rows, false);
    return true;
}

void CSceneGeneralTitleUpgrade::FillRows(const std::vector<SAbilityRow>& rows, bool compare) {
    // Kept before the list is looked for, so GetAbilityRows answers even when the form has no
    // "rpt_info".
    m_abilities = rows;
    auto* list = dynamic_cast<CRepeater*>(FindElement("rpt_info"));
    if (list == nullptr) return;
    const int abilities = static_cast<int>(rows.size());
    // One list holds both kinds of row. With four abilities and one text row it has five items,
    // the text row being item 4.
    list->SetItemCount(abilities + static_cast<int>(m_textRows.size()), true);
    for (int i = 0; i < abilities; ++i) {
        CElement* item = list->GetItem(i);
        // Every item carries both layouts, so one is shown and the other hidden for each row.
        SetVisibleOf(item, "gbox_info_2", true);
        SetVisibleOf(item, "gbox_info_3", false);
        SetImageOf(item, "img_icon", Format("ui_ico_general_ability_%d.png", i + 1));
        SetTextKey(FindChild(item, "lbl_name"), Format("ability_name_%d", i + 1));
        const SAbilityRow& row = rows[static_cast<size_t>(i)];
        SetRawText(FindChild(item, "lbl_old_value"), Format("%d", row.oldValue));
        SetVisibleOf(item, "lbl_new_value", compare);
        if (compare) SetRawText(FindChild(item, "lbl_new_value"), Format("%d", row.newValue));
        // The arrow marks a real rise; a value that rounding leaves unchanged gets none.
        SetVisibleOf(item, "gbox_arrow", compare && row.newValue > row.oldValue);
    }
    for (size_t i = 0; i < m_textRows.size(); ++i) {
        CElement* item = list->GetItem(abilities + static_cast<int>(i));
        SetVisibleOf(item, "gbox_info_2", false);
        SetVisibleOf(item, "gbox_info_3", true);
        SetTextKey(FindChild(item, "lbl_desc_1"), m_textRows[i].caption);
        SetRawText(FindChild(item, "lbl_desc_2"), m_textRows[i].value);
    }
}

// Five items of height 40 make a backdrop 200 high.
void CSceneGeneralTitleUpgrade::FitBackAnimation() {
    auto* list = dynamic_cast<CRepeater*>(FindElement("rpt_info"));
    CElement* back = FindElement("gbox_back_anim");
    if (list == nullptr || back == nullptr) return;
    back->SetHeight(list->GetItemHeight() * static_cast<float>(list->GetItemCount()));
}

void CSceneGeneralTitleUpgrade::PlayAnimations(bool nameLight) {
    CGUIActionManager* actions = CGUIActionManager::GetCurrent();
    // With no action manager nothing can be timed, so the screen goes straight to the last step,
    // which still brings up the close button.
    if (actions == nullptr) {
        PlaySpineStarAnim();
        return;
    }
    const SScreenLayout& screen = m_kernel->GetScreen();
    const float screenWidth = screen.sizeWidth > 0 ? static_cast<float>(screen.sizeWidth) : kDesignWidth;
    // A preset outside the table falls back to the first one, which keeps the index below in
    // range.
    const int preset = screen.preset >= 0 && screen.preset < kScreenPresetCount ? screen.preset : 0;
    const auto widen = [actions](CElement* element, float to) {
        if (element == nullptr) return;
        // Earlier actions on the element are stopped first, or they would go on changing it
        // alongside the new ones.
        actions->StopActionsOf(element);
        auto* width = Make<CUIWidth>(actions, kWidthAction, 0.3f);
        width->from = 1.0f;
        width->to = to;
        width->delta = to - 1.0f;
        element->SetWidth(1.0f);
        width->Run(element);
    };
    widen(FindElement("gbox_back_anim"), screenWidth);
    widen(FindElement("gbox_name_back_anim"), kNameBackWidth + kScreenPresets[preset].insets[0]);
    if (CElement* head = FindElement("gbox_general_head_anim")) {
        actions->StopActionsOf(head);
        // Set at once and not by the fade, so the element is all but invisible before its action
        // begins. The delayed groups below rely on this during their wait.
        head->SetAlpha(kFadeStart);
        Run(actions, head, MoveAndFadeIn(actions, head, -kHeadOffset, kHeadOffset, 0.3f));
    }
    if (CElement* star = FindElement("gbox_name_star_anim")) {
        actions->StopActionsOf(star);
        star->SetAlpha(kFadeStart);
        Run(actions, star,
            Sequence(actions,
                     {Delay(actions, kNameStarDelay), MoveAndFadeIn(actions, star, 0.0f, kStarRise, 0.3f)}));
    }
    if (nameLight) {
        if (auto* light = dynamic_cast<CSkeletonAnimation*>(FindElement("skel_anim_name_light"))) {
            actions->StopActionsOf(light);
            CKernel* kernel = m_kernel;
            Run(actions, light, Sequence(actions, {Delay(actions, 0.4f), Call(actions, [kernel, light] {
                                                       ShowSkeletonEffect(kernel, light, kNameLight, "", 0,
                                                                          [](CSkeletonAnimation* effect) {
                                                                              effect->SetAnimation("default",
                                                                                                   false);
                                                                              effect->Play();
                                                                          });
                                                   })}));
        }
    }
    // The end of this sequence carries the screen on to the star and the close button. The handle
    // is asked for the scene at that moment, so nothing happens if it has gone by then.
    if (CElement* props = FindElement("gbox_prop_anim")) {
        actions->StopActionsOf(props);
        props->SetAlpha(kFadeStart);
        Run(actions, props,
            Sequence(actions,
                     {Delay(actions, 0.5f), Fade(actions, 0.3f), Call(actions, [alive = GetAliveHandle()] {
                          if (auto* scene = alive.Get<CSceneGeneralTitleUpgrade>())
                              scene->PlaySpineStarAnim();
                      })}));
    }
}

void CSceneGeneralTitleUpgrade::PlaySpineStarAnim() {
    // Stars are counted from 0 and titles from 1, so title 3 lights item 2. Without a general the
    // index is -1 and no star is touched.
    const int index = m_general != nullptr ? m_general->GetTitleId() - 1 : -1;
    auto* stars = dynamic_cast<CRepeater*>(FindElement("rpt_title"));
    CElement* star = index >= 0 && stars != nullptr ? stars->GetItem(index) : nullptr;
    if (star != nullptr) {
        CKernel* kernel = m_kernel;
        // Both ways in ask after this screen again: it may have closed meanwhile.
        const auto light = [alive = GetAliveHandle(), star] {
            // The star belongs to this screen's form, so it is touched only once the screen is
            // known to be there and not closing.
            const CSceneBase* scene = alive.Get();
            if (scene == nullptr || scene->IsClosing()) return;
            SetImageOf(star, "img_title_star", "ui_ico_star.png");
        };
        auto* effect = FindChild<CSkeletonAnimation>(star, "skel_anim_star");
        const bool loading =
            ShowSkeletonEffect(kernel, effect, kStarEffect, "", 0, [kernel, light](CSkeletonAnimation* e) {
                e->SetAnimation("default", false);
                e->Play();
                // The lit picture is put in shortly after the effect starts, so that it appears
                // under the effect; without a scheduler it is put in at once.
                auto* scheduler =
                    kernel != nullptr ? dynamic_cast<IScheduler*>(kernel->GetEntity("Scheduler")) : nullptr;
                if (scheduler != nullptr)
                    scheduler->ScheduleCallback(kStarLightDelay, light);
                else
                    light();
            });
        // When the effect is not on its way its callback cannot be counted on, so the star is lit
        // directly.
        if (!loading) light();
    }
    // Runs whether or not a star was found, and does not wait for the effect, so a missing picture
    // never keeps the close button hidden.
    FadeInCloseText();
    RaiseSceneEvent(kChangedEvent, this);
}

void CSceneGeneralTitleUpgrade::FadeInCloseText() {
    CElement* text = FindElement("lbl_close_text");
    CGUIActionManager* actions = CGUIActionManager::GetCurrent();
    const auto show = [alive = GetAliveHandle()] {
        if (CSceneBase* scene = alive.Get()) SetVisibleOf(scene->GetForm(), "btn_close_form", true);
    };
    // If the text cannot be faded in, the button is shown straight away so that the player can
    // still leave.
    if (text == nullptr || actions == nullptr) {
        show();
        return;
    }
    actions->StopActionsOf(text);
    text->SetVisible(true);
    text->SetAlpha(kFadeStart);
    // The button appears only after the full second of the fade.
    Run(actions, text, Sequence(actions, {Fade(actions, 1.0f), Call(actions, show)}));
}
