/*
 * Shows what the next level of one troop brings and costs, and buys it. Refresh compares the
 * troop's current level row with the following one and fills either the upgrade frame or, when
 * there is no following row, the maximum level frame; m_frame remembers which is shown so that the
 * cost can be redrawn alone. Upgrade checks the price and then calls Buy, which can also be
 * reached from a confirmed message box. Buy pays, stores the new level row and calls Refresh
 * again, so the panel moves on to the level after it.
 */
#include "troops/CSceneTroopUpgradeDetails.h"

#include <algorithm>
#include <set>
#include <vector>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "builders/BuilderTools.h"
#include "builders/CostBuilders.h"
#include "builders/TipBuilders.h"
#include "builders/LocalText.h"
#include "builders/SkeletonBuilders.h"
#include "builders/TroopBuilders.h"
#include "corps/CCorps.h"
#include "corps/CostPayment.h"
#include "data/CDataSystem.h"
#include "data/TroopTables.h"
#include "dialogs/CSceneMessageBox.h"
#include "ports/IUserActions.h"
#include "profile/CTroopBank.h"
#include "troops/TroopScreens.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"
#include "widgets/CSkeletonAnimation.h"

using PublicMethod::FindChild;
using PublicMethod::Format;
using PublicMethod::SetImageOf;
using PublicMethod::SetRawText;
using PublicMethod::SetTextKey;
using PublicMethod::SetVisibleOf;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
// The low byte of the value is the first number of the triple: 0x37 is 55, 0x49 is 73 and 0x53 is
// 83. A new colour has to be written in the same order.
constexpr uint32_t kSameColour = 0xff534937u;    // (55, 73, 83)
constexpr uint32_t kChangedColour = 0xff138f17u; // (23, 143, 19)
constexpr float kAttrTipWidth = 300.0f;

CSceneTroopUpgradeDetails* Self(CSceneBase* scene) { return static_cast<CSceneTroopUpgradeDetails*>(scene); }

// The order is shared with the cases of PropertyOf, the "troop_prop_" text keys and the tags that
// the property tip reads, so all of them must change together.
constexpr const char* kPropertyIcons[] = {
    "ui_ico_troop_prop_strength.png",
    "ui_ico_troop_prop_attack.png",
    "ui_ico_troop_prop_defence.png",
    "ui_ico_troop_prop_critical_percent.png",
};

// The four rows' shown value of a troop at a level row, and the number that
// tells whether it grows.
struct SPropValue {
    std::string text;
    // Base value and level bonus together; it decides whether the arrow is shown. For attack it is
    // the upper end of the range.
    int measure = 0;
    // The level's part alone; a difference between two levels changes the text colour.
    int bonus = 0;
};

// Adds the level's bonus to the troop's base value. With attack 10 to 15 and a bonus of 3 the text
// is "13-18", the measure 18 and the bonus 3. Index 3 falls to the default case, and the callers
// pass only 0 to 3.
SPropValue PropertyOf(const STroopSetting& troop, const STroopLevelSetting& row, int index) {
    switch (index) {
        case 0:
            return {Format("%d", troop.Strength + row.PlusStrength), troop.Strength + row.PlusStrength,
                    row.PlusStrength};
        case 1:
            return {Format("%d-%d", troop.MinAttack + row.PlusAttack, troop.MaxAttack + row.PlusAttack),
                    troop.MaxAttack + row.PlusAttack, row.PlusAttack};
        case 2:
            return {Format("%d", troop.Defence + row.PlusDefence), troop.Defence + row.PlusDefence,
                    row.PlusDefence};
        default:
            return {Format("%d%%", troop.CriticalPercent + row.PlusCriticalPercent),
                    troop.CriticalPercent + row.PlusCriticalPercent, row.PlusCriticalPercent};
    }
}

// Returns the ids of the first list that the second lacks, in their original order: {1, 2, 3}
// against {2, 4} gives {1, 3}. Swapping the arguments turns lost attributes into gained ones.
std::vector<int> Missing(const std::vector<int>& from, const std::vector<int>& in) {
    std::vector<int> out;
    for (int id : from) {
        if (std::find(in.begin(), in.end(), id) == in.end()) out.push_back(id);
    }
    return out;
}

void FillAttributes(CKernel* kernel, CElement* list, const std::vector<int>& ids) {
    auto* repeater = dynamic_cast<CRepeater*>(list);
    if (repeater == nullptr) return;
    // Clearing first means that an empty id list leaves an empty strip, which the maximum level
    // frame relies on.
    repeater->SetItemCount(0, true);
    for (int id : ids) {
        CElement* button = FindChild(repeater->AddItems(1), "btn_attr");
        if (button == nullptr) continue;
        // The attribute tip handler takes the id from this tag and ignores values below 1.
        button->SetTag(id);
        PublicMethod::FillTroopAttributeIcon(kernel, button, id);
    }
}

}  // namespace

bool CSceneTroopUpgradeDetails::Init(CKernel* kernel) {
    m_corps = TroopScreens::Corps(kernel);
    m_store = TroopScreens::TroopStore(kernel);
    RegisterGuiEvent(kClick, "btn_upgrade",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->Upgrade(); });
    RegisterGuiEvent(kClick, "btn_cost_item", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        PublicMethod::ShowItemTipById(kernel, sender);
    });
    RegisterGuiEvent(kClick, "btn_prop_icon", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        if (sender != nullptr && sender->GetTag() >= 0)
            PublicMethod::ShowTroopPropertyTip(kernel, sender, sender->GetTag());
    });
    RegisterGuiEvent(kClick, "btn_attr", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        if (sender != nullptr && sender->GetTag() >= 1)
            PublicMethod::ShowTroopAttributeTip(kernel, sender, sender->GetTag(), kAttrTipWidth, 0.0f);
    });
    RegisterGuiEvent(CSceneMessageBox::kAnswerKind, std::to_string(CSceneMessageBox::kAnswerOk),
                     [](CKernel* kernel, CElement*, CSceneBase* scene) {
                         if (kernel == nullptr) return;
                         // All message boxes share this answer event, so the stored id tells them
                         // apart. One box leads straight to the purchase, with no second price
                         // check and no cost report; the others go to the common resource prompt
                         // handling.
                         const int box = kernel->GetSettings().GetInt("MsgBoxId");
                         if (box == PublicMethod::kGoldMissingMedalsCoverBox)
                             Self(scene)->Buy(false);
                         else
                             PublicMethod::OnResourcePromptResult(kernel, scene, box);
                     });
    return true;
}

bool CSceneTroopUpgradeDetails::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneTroopUpgradeDetails::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    if (arguments.GetCount() > 0)
        m_troop = TroopScreens::TroopRow(TroopScreens::Data(m_kernel), arguments.GetInt(0));
    // The troop may be null here, for instance when the scene is opened without arguments; Refresh
    // then leaves both frames hidden.
    Refresh();
    return true;
}

void CSceneTroopUpgradeDetails::OnExit() { UnloadForm(); }

// Only the cost panel is redrawn, because the levels shown do not depend on the closed scene. At
// the top level the next row is null and FillCost does nothing.
void CSceneTroopUpgradeDetails::OnChildSceneClosed(const std::string& /*name*/) {
    if (m_troop != nullptr)
        FillCost(TroopScreens::GetNextTroopLevel(TroopScreens::Data(m_kernel), m_store, m_troop->Id));
}

void CSceneTroopUpgradeDetails::Refresh() {
    CElement* upgrade = FindElement(kUpgradeFrame);
    CElement* top = FindElement(kMaxLevelFrame);
    // Both frames are hidden before one is chosen, so the upgrade frame disappears when a purchase
    // reaches the last level.
    if (upgrade != nullptr) upgrade->SetVisible(false);
    if (top != nullptr) top->SetVisible(false);
    // Reset before the early returns, so that a later FillCost does not draw into a frame that is
    // no longer shown.
    m_frame = nullptr;
    const CDataSystem* data = TroopScreens::Data(m_kernel);
    const STroopLevelSetting* current =
        m_troop != nullptr ? TroopScreens::CurrentLevel(data, m_store, m_troop->Id) : nullptr;
    if (current == nullptr) return;
    const STroopLevelSetting* next = TroopScreens::GetNextTroopLevel(data, m_store, m_troop->Id);
    // No following row means the troop is at its highest level.
    m_frame = next != nullptr ? upgrade : top;
    if (m_frame == nullptr) return;
    m_frame->SetVisible(true);
    if (next != nullptr)
        FillUpgradeFrame(m_frame, *current, *next);
    else
        FillMaxLevelFrame(m_frame, *current);
    if (CElement* form = GetForm()) {
        // The form takes the size of the chosen frame, so it has to be set again whenever the
        // frame changes.
        form->SetWidth(m_frame->GetWidth());
        form->SetHeight(m_frame->GetHeight());
    }
}

void CSceneTroopUpgradeDetails::FillUpgradeFrame(CElement* frame, const STroopLevelSetting& current,
                                                 const STroopLevelSetting& next) {
    SetRawText(FindChild(frame, "lbl_cur_level"), Format("Lv.%d", current.Level));
    SetRawText(FindChild(frame, "lbl_next_level"), Format("Lv.%d", next.Level));
    CElement* card = FindChild(frame, "gbox_troop_card");
    PublicMethod::FillTroopCard(card, m_troop, "", current.Level, 1, nullptr, true);
    SetImageOf(card, "img_troop_icon", m_troop->Icon);
    auto* rows = FindChild<CRepeater>(frame, "rpt_props");
    if (rows != nullptr) {
        rows->SetItemCount(0, true);
        for (int index = 0; index < 4; ++index) {
            CElement* row = rows->AddItems(1);
            if (row == nullptr) continue;
            SetVisibleOf(row, "gbox_troop_prop", true);
            SetVisibleOf(row, "gbox_troop_attr", false);
            const SPropValue now = PropertyOf(*m_troop, current, index);
            const SPropValue then = PropertyOf(*m_troop, next, index);
            if (CElement* icon = FindChild(row, "btn_prop_icon")) icon->SetTag(index);
            SetImageOf(row, "img_prop_icon", kPropertyIcons[index]);
            SetTextKey(FindChild(row, "lbl_prop_name"), Format("troop_prop_%d", index));
            SetRawText(FindChild(row, "lbl_prop_cur_value"), now.text);
            CElement* after = FindChild(row, "lbl_prop_add_value");
            SetRawText(after, then.text);
            // Colour and arrow follow different tests. A strength bonus going from 10 to 15 on a
            // base of 100 shows 110 and 115 in the changed colour with an arrow; a bonus that fell
            // would be coloured too, but without the arrow.
            if (after != nullptr) after->SetColor(then.bonus == now.bonus ? kSameColour : kChangedColour);
            SetVisibleOf(row, "gbox_arrow", then.measure > now.measure);
        }
        // Attributes held at both levels are left out. With {1, 2} now and {2, 3} next, the row
        // shows 1 as lost and 3 as gained; if nothing differs, no row is added.
        const std::vector<int> lost = Missing(current.AttrIds, next.AttrIds);
        const std::vector<int> gained = Missing(next.AttrIds, current.AttrIds);
        if (!lost.empty() || !gained.empty()) {
            if (CElement* row = rows->AddItems(1)) {
                SetVisibleOf(row, "gbox_troop_prop", false);
                SetVisibleOf(row, "gbox_troop_attr", true);
                FillAttributes(m_kernel, FindChild(row, "rpt_cur_attrs"), lost);
                FillAttributes(m_kernel, FindChild(row, "rpt_next_attrs"), gained);
            }
        }
    }
    // Draws into m_frame, which Refresh has set before calling this method.
    FillCost(&next);
    CElement* button = FindChild(frame, "btn_upgrade");
    CElement* unlock = FindChild(frame, "img_unlock");
    // The frame is reused after each purchase, so both are hidden before the check below shows the
    // one that applies.
    if (button != nullptr) button->SetVisible(false);
    if (unlock != nullptr) unlock->SetVisible(false);
    // The chapter is tested only if the level asks for one and the "Stage" entity exists; without
    // that entity the upgrade button is shown.
    if (next.NeedChapterId > 0 && m_kernel != nullptr && m_kernel->GetEntity("Stage") != nullptr &&
        !TroopScreens::IsChapterOpen(m_kernel, next.NeedChapterId)) {
        auto* need = FindChild<CLabel>(frame, "lbl_unlock_need");
        SetRawText(need, PublicMethod::FormatLocal(m_kernel, "need_chapter", {next.NeedChapterId}));
        if (unlock != nullptr) {
            unlock->SetVisible(true);
            // The box grows with its text and a margin of 30, but not below the minimum: a text
            // 200 wide asks for 230, and a missing label asks for 0 and gets kMinUnlockWidth.
            const float width = need != nullptr ? need->GetTextWidth(false) + 30.0f : 0.0f;
            unlock->SetWidth(std::max(width, kMinUnlockWidth));
        }
    } else if (button != nullptr) {
        button->SetVisible(true);
        button->SetEnable(true);
    }
}

void CSceneTroopUpgradeDetails::FillMaxLevelFrame(CElement* frame, const STroopLevelSetting& current) {
    SetRawText(FindChild(frame, "lbl_cur_level"), Format("Lv.%d", current.Level));
    CElement* card = FindChild(frame, "gbox_troop_card");
    PublicMethod::FillTroopCard(card, m_troop, "", current.Level, 1, nullptr, true);
    SetImageOf(card, "img_troop_icon", m_troop->Icon);
    auto* rows = FindChild<CRepeater>(frame, "rpt_props");
    if (rows == nullptr) return;
    rows->SetItemCount(0, true);
    for (int index = 0; index < 4; ++index) {
        CElement* row = rows->AddItems(1);
        if (row == nullptr) continue;
        SetVisibleOf(row, "gbox_troop_prop", true);
        SetVisibleOf(row, "gbox_troop_attr", false);
        if (CElement* icon = FindChild(row, "btn_prop_icon")) icon->SetTag(index);
        SetImageOf(row, "img_prop_icon", kPropertyIcons[index]);
        SetTextKey(FindChild(row, "lbl_prop_name"), Format("troop_prop_%d", index));
        SetRawText(FindChild(row, "lbl_prop_cur_value"), PropertyOf(*m_troop, current, index).text);
    }
    // Unlike the upgrade frame, this one lists every attribute of the current level, and the row
    // is added even when there are none. The next strip is emptied because no level follows.
    if (CElement* row = rows->AddItems(1)) {
        SetVisibleOf(row, "gbox_troop_prop", false);
        SetVisibleOf(row, "gbox_troop_attr", true);
        FillAttributes(m_kernel, FindChild(row, "rpt_cur_attrs"), current.AttrIds);
        FillAttributes(m_kernel, FindChild(row, "rpt_next_attrs"), {});
    }
}

void CSceneTroopUpgradeDetails::FillCost(const STroopLevelSetting* next) {
    if (m_frame == nullptr || next == nullptr) return;
    PublicMethod::ShowCostPanel(m_kernel, FindChild(m_frame, "gbox_cost"), next->CostGold, 0, &next->UpCostNums,
                                false);
}

void CSceneTroopUpgradeDetails::Upgrade() {
    if (m_store == nullptr || m_troop == nullptr) return;
    const STroopLevelSetting* next =
        TroopScreens::GetNextTroopLevel(TroopScreens::Data(m_kernel), m_store, m_troop->Id);
    if (next == nullptr) return;
    const TroopScreens::SLevelPrice price = TroopScreens::PriceOf(*next);
    // When the check fails nothing is bought here. A message box confirmed afterwards can still
    // lead to Buy through the handler in Init.
    if (!PublicMethod::CheckCostAffordable(m_kernel, this, price.medals, price.gold, price.items, 1))
        return;
    Buy(true);
}

bool CSceneTroopUpgradeDetails::Buy(bool report) {
    if (m_store == nullptr || m_troop == nullptr || m_corps == nullptr) return false;
    // The next row is read again instead of being handed over, because a message box may have been
    // open since Upgrade looked it up.
    const STroopLevelSetting* next =
        TroopScreens::GetNextTroopLevel(TroopScreens::Data(m_kernel), m_store, m_troop->Id);
    if (next == nullptr) return false;
    const TroopScreens::SLevelPrice price = TroopScreens::PriceOf(*next);
    // Payment comes before the level change: if it fails, the method leaves with the level, the
    // saved data and the panel untouched.
    if (!PayCost(*m_corps, price.medals, price.gold, price.items, 1, nullptr, nullptr))
        return false;
    // The new row is stored before the event is raised, so listeners read the new level, and
    // before the save, so the payment and the level are written together.
    m_store->SetTroopLevelRow(m_troop->Id, next);
    RaiseSceneEvent("SceneEvent_TroopChanged", nullptr);
    if (CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr) data->SaveAll();
    // Reads the levels anew: after buying level 4 the panel shows 4 as current and 5 as next, or
    // the maximum level frame if there is no 5.
    Refresh();
    if (m_kernel != nullptr) m_kernel->PlaySound("sfx_lvup3.wav");
    if (report) {
        // The local row still points to the level just bought, although Refresh has already moved
        // the panel on, so the reported level is the new one.
        if (IUserActions* actions = GetUserActions(m_kernel))
            actions->PostCostAction(kCostType, m_troop->Id, kCostDo, next->Level);
    }
    if (auto* light = dynamic_cast<CSkeletonAnimation*>(FindElement("skel_anim_up_light")))
        PublicMethod::ShowSkeletonEffect(m_kernel, light, "effect_ui8", "default", 0, nullptr);
    return true;
}
