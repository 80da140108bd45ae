/*
 * Spends experience items on one general, either singly from a grid cell or towards a target level
 * from the upgrade buttons. The clicks registered in Init lead to UseItem or RaiseBy, which leave
 * the work to UseExpItem or UpgradeGeneralToLevel and save the profile when the result is kUsed.
 * Item counts, the level-up sound and the ability gain are not refreshed by those methods but by
 * scene event subscriptions. m_lastItem carries the chosen item from a failed attempt to the
 * purchase page that opens when the player confirms the box.
 */
#include "generals/CSceneGeneralExpItem.h"

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "anim/CGUIActionManager.h"
#include "anim/CUIAction.h"
#include "builders/BuilderTools.h"
#include "builders/CostBuilders.h"
#include "builders/GridBuilders.h"
#include "corps/CCorps.h"
#include "corps/GeneralUpgrades.h"
#include "data/CDataSystem.h"
#include "data/TroopTables.h"
#include "dialogs/CSceneMessageBox.h"
#include "generals/GeneralScreens.h"
#include "profile/CBankGeneralInfo.h"
#include "util/CVarSet.h"

using PublicMethod::FindChild;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr int kFiveLevels = 5;
constexpr float kTipWidth = 260.0f;
constexpr int kFadeAction = 6;
constexpr int kDelayAction = 12;
constexpr int kCallAction = 36;

// Returns null for a level that has no row, so a caller must check the result before reading
// PlusAbility.
const SGeneralLevelSetting* LevelRow(const CDataSystem& data, int level) {
    const auto& rows = data.GetGeneralLevelTable().Map;
    const auto found = rows.find(level);
    return found != rows.end() ? found->second : nullptr;
}

}  // namespace

bool CSceneGeneralExpItem::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(kClick, "btn_grid", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr) static_cast<CSceneGeneralExpItem*>(scene)->UseItem(sender, sender->GetTag());
    });
    RegisterGuiEvent(kClick, "btn_upgrade_one_level", [](CKernel*, CElement* sender, CSceneBase* scene) {
        static_cast<CSceneGeneralExpItem*>(scene)->RaiseBy(sender, 1);
    });
    RegisterGuiEvent(kClick, "btn_upgrade_five_level", [](CKernel*, CElement* sender, CSceneBase* scene) {
        static_cast<CSceneGeneralExpItem*>(scene)->RaiseBy(sender, kFiveLevels);
    });
    // Zero is not a step here: RaiseBy takes it as a request for the general's level cap.
    RegisterGuiEvent(kClick, "btn_upgrade_max_level", [](CKernel*, CElement* sender, CSceneBase* scene) {
        static_cast<CSceneGeneralExpItem*>(scene)->RaiseBy(sender, 0);
    });
    // The registration matches any OK answer, so the MsgBoxId setting has to tell which box was
    // answered. Without that check, OK in a different box would open the purchase page too.
    RegisterGuiEvent(CSceneMessageBox::kAnswerKind, std::to_string(CSceneMessageBox::kAnswerOk),
                     [](CKernel* kernel, CElement*, CSceneBase* scene) {
                         if (kernel == nullptr || kernel->GetSettings().GetInt("MsgBoxId") != kNoItemBox)
                             return;
                         // After RaiseBy this is 0, since no single item was picked, and the page
                         // of the small item is opened instead.
                         const int item = static_cast<CSceneGeneralExpItem*>(scene)->m_lastItem;
                         PublicMethod::OpenPurchasePage(kernel, item != 0 ? item : kSmallExpItem);
                     });
    SubscribeSceneEvent("SceneEvent_PACK", [](CKernel*, const char*, void*, void* user) {
        static_cast<CSceneGeneralExpItem*>(user)->FillCells();
    });
    // The event data is read as a pointer to the number of levels gained. A null pointer becomes
    // 0, which ShowAbilityGain ignores.
    SubscribeSceneEvent("SceneEvent_BankGeneralLevelChanged",
                        [](CKernel*, const char*, void* data, void* user) {
                            static_cast<CSceneGeneralExpItem*>(user)->ShowAbilityGain(
                                data != nullptr ? *static_cast<int*>(data) : 0);
                        });
    SubscribeSceneEvent("SceneEvent_BankGeneralExpChanged", [](CKernel* kernel, const char*, void*, void*) {
        if (kernel != nullptr) kernel->PlaySound("sfx_lvup3.wav");
    });
    return true;
}

bool CSceneGeneralExpItem::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneGeneralExpItem::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    if (CElement* title = FindElement("inner_win_title")) {
        title->SetWidth(600.0f);
        title->SetHeight(44.0f);
    }
    // Without an argument m_general keeps its value, null at first, and UseItem and RaiseBy then
    // do nothing.
    if (arguments.GetCount() > 0) m_general = static_cast<CBankGeneralInfo*>(arguments.GetPointer(0));
    FillCells();
    return true;
}

void CSceneGeneralExpItem::OnExit() { UnloadForm(); }

// Runs on entry and again on each pack event, so the counts follow the items as they are spent. A
// missing corps shows a count of 0, while a missing data system leaves the cells untouched.
void CSceneGeneralExpItem::FillCells() {
    const CCorps* corps = GeneralScreens::Corps(m_kernel);
    CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    const std::pair<const char*, int> cells[] = {{"gbox_grid_info1", kSmallExpItem},
                                                 {"gbox_grid_info2", kLargeExpItem}};
    for (const auto& [name, itemId] : cells) {
        CElement* cell = FindElement(name);
        if (cell == nullptr || data == nullptr) continue;
        PublicMethod::SItemGridEntry entry;
        entry.item = data->GetItemSetting(itemId);
        entry.count = corps != nullptr ? corps->GetItemCount(itemId) : 0;
        entry.alwaysCount = true;
        PublicMethod::FillItemGridCell(m_kernel, cell, entry);
        PublicMethod::SetRawText(FindChild(cell, "lbl_grid_item_name"),
                                 PublicMethod::GetItemDisplayNameById(m_kernel, itemId));
        if (CElement* button = FindChild(cell, "btn_grid")) {
            button->SetVisible(true);
            // The tag is what the btn_grid handler passes to UseItem as the item id.
            button->SetTag(itemId);
        }
    }
}

// The result travels as an int and is cast back to EExpResult here. False means no limit was
// reported, not that an item was used, so both callers still compare with kUsed before they save.
bool CSceneGeneralExpItem::StopAtLimit(CElement* sender, int result) {
    switch (static_cast<EExpResult>(result)) {
        case EExpResult::kTopLevel:
            GeneralScreens::ShowTipAbove(this, sender, "general_level_is_max", kTipWidth);
            return true;
        case EExpResult::kTitleCap:
            GeneralScreens::ShowTipAbove(this, sender, "general_level_be_title_limit", kTipWidth);
            return true;
        case EExpResult::kNoItem:
            ShowMessageBox(this, kNoItemBox, "remind", "item_not_enough", false, true);
            return true;
        default:
            return false;
    }
}

void CSceneGeneralExpItem::UseItem(CElement* sender, int itemId) {
    CCorps* corps = GeneralScreens::Corps(m_kernel);
    // A value of 0 marks an id that gives no experience, so such a tag is dropped before
    // m_lastItem changes.
    if (m_general == nullptr || corps == nullptr || GetExpItemValue(itemId) == 0) return;
    // Must be set before StopAtLimit can show the none-held box, because the OK handler reads it
    // to choose the purchase page.
    m_lastItem = itemId;
    const EExpResult result = UseExpItem(*corps, *m_general, itemId, 1);
    if (StopAtLimit(sender, static_cast<int>(result))) return;
    if (result == EExpResult::kUsed) GeneralScreens::SaveProfile(m_kernel);
}

void CSceneGeneralExpItem::RaiseBy(CElement* sender, int levels) {
    CCorps* corps = GeneralScreens::Corps(m_kernel);
    if (m_general == nullptr || corps == nullptr) return;
    m_lastItem = 0;
    // At level 12, levels 5 gives target 17; levels 0 gives whatever GetLevelCap returns.
    const int target = levels > 0 ? m_general->GetLevel() + levels : m_general->GetLevelCap();
    const EExpResult result = UpgradeGeneralToLevel(*corps, *m_general, target);
    if (StopAtLimit(sender, static_cast<int>(result))) return;
    if (result == EExpResult::kUsed) GeneralScreens::SaveProfile(m_kernel);
}

// Shows how much the abilities rose, and expects the general to hold its new level already, since
// the old one is worked out backwards from it. A gain of 3 at level 15 compares the rows of levels
// 12 and 15.
void CSceneGeneralExpItem::ShowAbilityGain(int levelsGained) {
    if (m_general == nullptr || levelsGained <= 0 || m_kernel == nullptr ||
        m_kernel->GetDataSystem() == nullptr)
        return;
    const int level = m_general->GetLevel();
    const int old = level - levelsGained;
    // A gain as large as the level itself would point below level 1, so nothing is shown.
    if (old < 1) return;
    const SGeneralLevelSetting* from = LevelRow(*m_kernel->GetDataSystem(), old);
    const SGeneralLevelSetting* to = LevelRow(*m_kernel->GetDataSystem(), level);
    CElement* box = FindElement("gbox_up_info");
    if (from == nullptr || to == nullptr || box == nullptr) return;
    // The gain is the difference between two table rows, not a sum over the levels passed:
    // PlusAbility 24 at the old level and 30 at the new one gives "+6". The same text goes into
    // all four labels.
    const std::string gain = PublicMethod::Format("+%d", to->PlusAbility - from->PlusAbility);
    for (int i = 1; i <= 4; ++i) {
        CElement* item = FindChild(box, PublicMethod::Format("gbox_up_item_%d", i).c_str());
        PublicMethod::SetRawText(FindChild(item, "lbl_up_value"), gain);
    }
    box->SetVisible(true);
    CGUIActionManager* actions = CGUIActionManager::GetCurrent();
    if (actions == nullptr) return;
    // A second level gain can arrive while the box is still showing the first. The earlier
    // sequence has to be stopped, or its closing callback would hide the box in the middle of the
    // new one.
    actions->StopActionsOf(box);
    // Fade in over 0.2 s, hold 0.5 s, fade out over 0.2 s, then hidden.
    const auto fade = [actions](int from, int to) {
        auto* step = static_cast<CUIFade*>(actions->CreateAction(kFadeAction));
        step->Prepare(0.2f);
        step->from = from;
        step->to = to;
        step->delta = to - from;
        return step;
    };
    CUIAction* hold = actions->CreateAction(kDelayAction);
    hold->Prepare(0.5f);
    auto* hide = static_cast<CUICallFunc*>(actions->CreateAction(kCallAction));
    hide->callback = [box] { box->SetVisible(false); };
    // The order of the pointers is the order of play, about 0.9 s in all, and hiding must come
    // last.
    CVarSet steps;
    CVarSet::AddPointer(steps, fade(1, 255));
    CVarSet::AddPointer(steps, hold);
    CVarSet::AddPointer(steps, fade(255, 1));
    CVarSet::AddPointer(steps, hide);
    if (CUIAction* run = actions->CreateSequence(steps)) run->Run(box);
}
